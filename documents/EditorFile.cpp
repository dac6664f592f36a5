#include "EditorFile.h"

#include <common/FileAccess.h>
#include "OneLineBlocks.h"
#include "RtfReader.h"
#include "RtfTokenizer.h"
#include "RtfWriter.h"
#include "TextCodec.h"
#include <common/VocarnError.h>

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

namespace {

QString fullPath(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

// The user state that marks a paragraph continuing a long line.
constexpr int kContinuesLine = 0x4c4e;

// Breaks lines longer than displayChunk; the numbers of the paragraphs
// that continue a line go to continuing.
QString breakLongLines(const QString &text, QList<int> &continuing)
{
    // Most texts have no such line: look before copying anything.
    bool anyLong = false;
    for (qsizetype start = 0; start <= text.size() && !anyLong;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        anyLong = end - start > displayChunk;
        start = end + 1;
    }
    if (!anyLong)
        return text;

    QString out;
    out.reserve(text.size() + text.size() / (displayChunk / 2) + 16);
    int block = 0;
    const qsizetype n = text.size();
    for (qsizetype lineStart = 0; lineStart <= n;) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = n;
        qsizetype pos = lineStart;
        while (lineEnd - pos > displayChunk) {
            qsizetype cut = pos + displayChunk;
            // After the last blank of the chunk's second half, if any.
            const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), cut - 1);
            if (blank >= pos + displayChunk / 2)
                cut = blank + 1;
            else if (text.at(cut - 1).isHighSurrogate())
                --cut;
            out.append(QStringView(text).mid(pos, cut - pos));
            out.append(QLatin1Char('\n'));
            continuing.append(++block);
            pos = cut;
        }
        out.append(QStringView(text).mid(pos, lineEnd - pos));
        if (lineEnd < n)
            out.append(QLatin1Char('\n'));
        ++block;
        lineStart = lineEnd + 1;
    }
    return out;
}

QString cleanLine(QString line)
{
    line.remove(QChar(QChar::LineSeparator));
    line.remove(QChar(QChar::ObjectReplacementCharacter));
    return line;
}

} // namespace

void EditorFile::LoadFromFile(const QString &fileName)
{
    // Only regular files, opened without blocking, and no larger than the
    // bound: a pipe, a device or a huge sparse file named .txt can neither
    // freeze the window nor fill the memory.
    const FileCheck read = readRegularFile(fileName, maxDocumentBytes);
    if (read.status == FileCheck::ReadFailed)
        throw VocarnError(QStringLiteral("Failed to Load Stream"));
    if (!read.ok()) {
        throw VocarnError(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath(fileName), read.reason()));
    }
    loadBytes(read.bytes);
}

void EditorFile::loadBytes(const QByteArray &bytes)
{
    if (!m_plainText && looksLikeRtf(bytes)) {
        QTextDocument *document = m_editor->document();
        m_editor->clear();
        const bool undo = document->isUndoRedoEnabled();
        document->setUndoRedoEnabled(false);
        {
            // Emptying the document inside the edit block makes the change
            // cover the whole document, which the editor lays out lazily
            // (as for setPlainText) instead of all at once.
            QTextCursor edit(document);
            edit.beginEditBlock();
            document->clear();
            readRtf(bytes, document);
            edit.endEditBlock();
        }
        document->setUndoRedoEnabled(undo);
        m_editor->moveCursor(QTextCursor::Start);
        return;
    }
    QString text = m_plainText ? decodeByBom(bytes) : decode8Bit(bytes);
    if (!m_plainText && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Lines end at CR LF, CR or LF; a break at the very end ends the last
    // line and starts no new one.
    text = normalizeLineBreaks(text);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QList<int> continuing;
    text = breakLongLines(text, continuing);
    m_editor->setPlainText(text);
    QTextDocument *document = m_editor->document();
    for (int number : continuing)
        document->findBlockByNumber(number).setUserState(kContinuesLine);
}

bool continuesPreviousLine(const QTextBlock &block)
{
    return block.userState() == kContinuesLine;
}

QByteArray EditorFile::saveBytes() const
{
    if (m_plainText)
        return encodeUtf16LeLines(displayedLines(m_editor));
    QTextDocument *document = m_editor->document();
    QList<int> continuing;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (continuesPreviousLine(block) && block.blockNumber() > 0)
            continuing.append(block.blockNumber());
    }
    if (continuing.isEmpty())
        return writeRtf(document);
    // Long lines shown as several paragraphs are one paragraph in the file.
    std::unique_ptr<QTextDocument> joined(document->clone());
    QTextCursor join(joined.get());
    join.beginEditBlock();
    for (auto it = continuing.crbegin(); it != continuing.crend(); ++it) {
        join.setPosition(joined->findBlockByNumber(*it).position() - 1);
        join.deleteChar();
    }
    join.endEditBlock();
    return writeRtf(joined.get());
}

void EditorFile::SaveToFile(const QString &fileName)
{
    const QByteArray bytes = saveBytes();
    // Every write is checked; only a complete file replaces the old one.
    if (const int error = writeFileAtomically(fileName, bytes, true)) {
        throw VocarnError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(fullPath(fileName), systemErrorText(error)));
    }
}

QStringList displayedLines(const QTextEdit *editor)
{
    QTextDocument *document = editor->document();
    const bool wrapped = editor->lineWrapMode() != QTextEdit::NoWrap;
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    OneLineBlocks oneLine(editor);
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (wrapped && !oneLine.fitsOnOneLine(block)) {
            // Asking for the block's rectangle lays it out at the editor's width.
            layout->blockBoundingRect(block);
            const QTextLayout *blockLayout = block.layout();
            if (blockLayout && blockLayout->lineCount() > 1) {
                for (int i = 0; i < blockLayout->lineCount(); ++i) {
                    const QTextLine line = blockLayout->lineAt(i);
                    lines.append(cleanLine(text.mid(line.textStart(), line.textLength())));
                }
                continue;
            }
        }
        const QStringList parts = text.split(QChar(QChar::LineSeparator));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i == 0 && !wrapped && !lines.isEmpty() && continuesPreviousLine(block))
                lines.last() += cleanLine(parts[i]);
            else
                lines.append(cleanLine(parts[i]));
        }
    }
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}
