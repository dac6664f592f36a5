#pragma once
// Small helpers the RTF tests share: fixtures and what a document holds.
#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace rtftest {

inline QString dataFile(const QString &name)
{
    return qEnvironmentVariable("VOCARN_SOURCE_DIR") + QStringLiteral("/tests/data/documents/") + name;
}

inline QByteArray readData(const QString &name)
{
    QFile f(dataFile(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

inline QStringList paragraphs(const QTextDocument &doc)
{
    QStringList list;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        list << b.text();
    return list;
}

// The format of the first character of `word` in the document.
inline QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    const QTextCursor found = doc.find(word);
    if (found.isNull())
        qFatal("text not found: %s", qPrintable(word));
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

inline Qt::Alignment alignmentOf(const QTextDocument &doc, const QString &word)
{
    return doc.find(word).block().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

inline QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace rtftest
