#pragma once
#include "ErrorReport.h"
#include "VocarnError.h"

#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// Runs one handler. An error that escapes it is shown through the
// standard error report and ends that handler only.
void runGuarded(ErrorReport &report, const std::function<void()> &handler);

// The handler made fit to connect to a signal: it runs under runGuarded,
// given the signal's arguments when it takes them. Every handler a control
// runs is connected through this, so that an error escaping it is reported
// instead of ending the program.
template <typename Handler>
auto guarded(ErrorReport &report, Handler handler)
{
    return [&report, handler = std::move(handler)](auto &&...args) -> void {
        runGuarded(report, [&] {
            if constexpr (std::is_invocable_v<const Handler &, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

// Runs code whose errors are dropped without a message.
void runSilently(const std::function<void()> &code);

// The text the standard error report shows for an exception.
QString errorText(const std::exception &e);
