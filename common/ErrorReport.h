#pragma once
#include <QString>

// Where a handler's error goes: the application's standard error report.
class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    virtual void error(const QString &text) = 0;
};
