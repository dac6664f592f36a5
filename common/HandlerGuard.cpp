#include "HandlerGuard.h"

#include "Dialogs.h"

QString errorText(const std::exception &e)
{
    if (auto *v = dynamic_cast<const VocarnError *>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

void runGuarded(Dialogs &dialogs, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        dialogs.error(errorText(e));
    } catch (...) {
        dialogs.error(QStringLiteral("Unknown error"));
    }
}

void runSilently(const std::function<void()> &code)
{
    try {
        code();
    } catch (...) {
    }
}
