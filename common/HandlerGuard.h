#pragma once
#include "ErrorReport.h"
#include "VocarnError.h"

#include <QString>
#include <exception>
#include <functional>

// Runs one handler. An error that escapes it is shown through the
// standard error report and ends that handler only.
void runGuarded(ErrorReport &report, const std::function<void()> &handler);

// Runs code whose errors are dropped without a message.
void runSilently(const std::function<void()> &code);

// The text the standard error report shows for an exception.
QString errorText(const std::exception &e);
