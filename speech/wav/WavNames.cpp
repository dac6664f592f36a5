#include "WavNames.h"

namespace WavNames {

QString lowerCaseFileName(const QString &path)
{
    QString result = path;
    const qsizetype start = result.lastIndexOf(u'/') + 1;
    for (qsizetype i = start; i < result.size(); ++i) {
        const char16_t c = result.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            result[i] = QChar(char16_t(c - u'A' + u'a'));
    }
    return result;
}

QString trimLine(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && line.at(end - 1).unicode() <= 32)
        --end;
    return line.mid(begin, end - begin);
}

QString safeText(const QString &line)
{
    QString text = trimLine(line);
    for (QChar &c : text) {
        switch (c.unicode()) {
        case u'\\': case u'/': case u':': case u'*': case u'?':
        case u'"': case u'<': case u'>': case u'|': case u'\0':
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

namespace {

// UTF-8 length of the code point starting at i, and how many UTF-16 units
// it takes.
int utf8Length(const QString &s, qsizetype i, int *units)
{
    const char16_t c = s.at(i).unicode();
    *units = 1;
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
        *units = 2;
        return 4;
    }
    return 3; // a lone surrogate is written as U+FFFD, also three bytes
}

} // namespace

QString lineFileName(int index, const QString &line)
{
    const QString head = QString::number(index) + u'.';
    const QString tail = QStringLiteral(".wav");
    const QString text = safeText(line);
    qsizetype room = NameMax - head.toUtf8().size() - tail.size();
    qsizetype cut = 0;
    while (cut < text.size()) {
        int units = 1;
        const int bytes = utf8Length(text, cut, &units);
        if (bytes > room)
            break;
        room -= bytes;
        cut += units;
    }
    return head + text.left(cut) + tail;
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

} // namespace WavNames
