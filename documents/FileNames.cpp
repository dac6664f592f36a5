#include "FileNames.h"

QString asciiLower(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return out;
}

QString fileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == u'/' || c == u'\\' || c == u':')
            return {};
    }
    return asciiLower(name.mid(dot));
}

DocumentKind documentKind(const QString &name)
{
    const QString ext = fileExtension(name);
    if (ext == u".txt" || ext == u".rtf" || ext == u".ini")
        return DocumentKind::Text;
    if (ext == u".htm" || ext == u".html" || ext == u".mht" || ext == u".xml")
        return DocumentKind::Web;
    if (ext == u".doc")
        return DocumentKind::Word;
    if (ext == u".pdf")
        return DocumentKind::Pdf;
    return DocumentKind::None;
}

QString lowerFileNameOnly(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + asciiLower(path.mid(slash + 1));
}

QString trimControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    return text.mid(begin, end - begin);
}
