#pragma once
// The text the WAV benchmarks convert: sentences of eight to twelve words
// from a small vocabulary, the same text on every run.
#include <QLatin1String>
#include <QString>

#include <algorithm>

namespace BenchText {

inline const char *const Words[] = {"morning", "river",  "garden", "yellow",  "quickly", "mountain",
                                    "window",  "letter", "silver", "people",  "travel",  "number",
                                    "orange",  "simple", "market", "winter",  "forest",  "answer",
                                    "bridge",  "candle", "pocket", "summer",  "thunder", "village"};
constexpr int WordCount = sizeof(Words) / sizeof(Words[0]);

// `total` words in all.
inline QString make(int total)
{
    QString text;
    int n = 0;
    unsigned seed = 12345;
    while (n < total) {
        const int len = std::min(8 + int(seed % 5), total - n);
        QString sentence;
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245u + 12345u;
            sentence += QLatin1String(Words[(seed >> 16) % WordCount]);
            sentence += i + 1 < len ? QStringLiteral(" ") : QStringLiteral(". ");
        }
        sentence[0] = sentence[0].toUpper();
        text += sentence;
        n += len;
    }
    return text;
}

} // namespace BenchText
