#pragma once
#include <QString>
#include <stdexcept>

// The error a handler raises when it cannot do its work. It carries the text
// that the standard error report shows to the user.
class VocarnError : public std::runtime_error {
public:
    explicit VocarnError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Input/output failures (a folder that cannot be made, a file that cannot be
// written) are reported the same way but can be told apart by callers.
class VocarnIoError : public VocarnError {
public:
    using VocarnError::VocarnError;
};
