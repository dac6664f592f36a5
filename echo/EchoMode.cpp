#include "EchoMode.h"

namespace {
constexpr const char *kModeTexts[] = {"None", "All", "LetterDigit", "Letter", "Digit"};
} // namespace

std::optional<EchoMode> parseEchoMode(const QString &stored)
{
    for (int i = 0; i < 5; ++i)
        if (stored == QLatin1String(kModeTexts[i]))
            return EchoMode(i);
    return std::nullopt;
}

QString echoModeText(EchoMode mode)
{
    return QLatin1String(kModeTexts[int(mode)]);
}
