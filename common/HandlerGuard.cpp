#include "HandlerGuard.h"

QString errorText(const std::exception &e)
{
    if (auto *v = dynamic_cast<const VocarnError *>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

void runGuarded(ErrorReport &report, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        report.error(errorText(e));
    } catch (...) {
        report.error(QStringLiteral("Unknown error"));
    }
}

void runSilently(const std::function<void()> &code)
{
    try {
        code();
    } catch (...) {
    }
}
