#pragma once
#include <QByteArray>

// Sentences of common words (some accented) up to the given size: one line
// each, or all on one line.
inline QByteArray makeText(qsizetype bytes, bool oneLine = false)
{
    static const char *words[] = {"reading", "aloud", "the", "editor", "holds", "text", "from", "many", "files",
                                  "caf\xC3\xA9", "na\xC3\xAFve", "voice", "rate", "volume", "and", "speech"};
    QByteArray out;
    out.reserve(bytes + 100);
    int i = 0;
    while (out.size() < bytes) {
        for (int w = 0; w < 14; ++w) {
            out.append(words[(i * 7 + w * 3) % 16]);
            out.append(' ');
        }
        out.append(oneLine ? ". " : ".\r\n");
        ++i;
    }
    return out;
}
