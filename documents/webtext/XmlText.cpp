#include "XmlText.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace {

bool isBase64Character(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
        || u == '=';
}

// Encoded data (images, attachments): only base64 characters and line
// breaks, with "words" longer than any word of a language.
bool looksLikeBase64(const QString &text)
{
    constexpr qsizetype longestWord = 40;
    qsizetype total = 0;
    qsizetype run = 0;
    qsizetype longest = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
            continue;
        }
        if (!isBase64Character(c))
            return false;
        ++total;
        longest = qMax(longest, ++run);
    }
    return total >= 2 * longestWord && longest >= longestWord;
}

} // namespace

std::optional<QString> xmlDocumentText(QByteArrayView bytes)
{
    QXmlStreamReader xml(bytes.toByteArray());
    QStringList lines;
    QString current;
    const auto endLine = [&] {
        const QString line = current.simplified();
        current.clear();
        if (!line.isEmpty() && !looksLikeBase64(line))
            lines << line;
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                return std::nullopt;
            break;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
            endLine();
            break;
        case QXmlStreamReader::Characters:
            current += xml.text();
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the document does not declare: its name stands in.
            current += QLatin1Char('&') + xml.name().toString() + QLatin1Char(';');
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    endLine();
    return lines.join(QLatin1Char('\n'));
}
