#include "EditorFile.h"

#include <common/FileAccess.h>
#include "internal/OneLineBlocks.h"
#include "RtfReader.h"
#include "internal/RtfTokenizer.h"
#include "internal/RtfWriter.h"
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

// The user states that mark a paragraph continuing a long line, and one
// holding several lines of the file.
constexpr int kContinuesLine = 0x4c4e;
constexpr int kHoldsLines = 0x4c47;

// Shapes the text into the paragraphs the editor shows: a line longer than
// displayChunk is broken into several (the numbers of the paragraphs that
// continue a line go to continuing), and in a text of more than
// manyLinesGrouped lines, runs of short lines share one paragraph of at
// most displayChunk characters, ended by line separators (their numbers go
// to grouped).
QString displayParagraphs(const QString &text, QList<int> &continuing, QList<int> &grouped)
{
    // Most texts need neither: look before copying anything.
    bool anyLong = false;
    qsizetype lineCount = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        anyLong = anyLong || end - start > displayChunk;
        ++lineCount;
        start = end + 1;
    }
    const bool group = lineCount > manyLinesGrouped;
    if (!anyLong && !group)
        return text;

    QString out;
    out.reserve(text.size() + text.size() / (displayChunk / 2) + 16);
    int block = 0;          // the paragraph being filled
    qsizetype filled = -1;  // its characters; -1 before the first line
    int linesInBlock = 0;
    auto endParagraph = [&] {
        if (linesInBlock > 1)
            grouped.append(block);
        out.append(QLatin1Char('\n'));
        ++block;
        linesInBlock = 0;
    };
    const qsizetype n = text.size();
    for (qsizetype lineStart = 0; lineStart <= n;) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = n;
        const qsizetype length = lineEnd - lineStart;
        if (group && filled >= 0 && filled + 1 + length <= displayChunk) {
            out.append(QChar(QChar::LineSeparator));
            out.append(QStringView(text).mid(lineStart, length));
            filled += 1 + length;
            ++linesInBlock;
        } else {
            if (filled >= 0)
                endParagraph();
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
            // Nothing joins the end of a long line.
            filled = pos == lineStart ? length : displayChunk;
            linesInBlock = 1;
        }
        lineStart = lineEnd + 1;
    }
    if (linesInBlock > 1)
        grouped.append(block);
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
    QList<int> grouped;
    text = displayParagraphs(text, continuing, grouped);
    m_editor->setPlainText(text);
    QTextDocument *document = m_editor->document();
    for (int number : continuing)
        document->findBlockByNumber(number).setUserState(kContinuesLine);
    for (int number : grouped)
        document->findBlockByNumber(number).setUserState(kHoldsLines);
}

bool continuesPreviousLine(const QTextBlock &block)
{
    return block.userState() == kContinuesLine;
}

bool holdsSeveralLines(const QTextBlock &block)
{
    return block.userState() == kHoldsLines;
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
    // Each line of a paragraph holding several is a paragraph in the file.
    const auto linesAreParagraphs = [](const QTextBlock &block) { return holdsSeveralLines(block); };
    if (continuing.isEmpty())
        return writeRtf(document, linesAreParagraphs);
    // Long lines shown as several paragraphs are one paragraph in the file.
    std::unique_ptr<QTextDocument> joined(document->clone());
    joined->setUndoRedoEnabled(false);
    QTextCursor join(joined.get());
    join.beginEditBlock();
    for (auto it = continuing.crbegin(); it != continuing.crend(); ++it) {
        join.setPosition(joined->findBlockByNumber(*it).position() - 1);
        join.deleteChar();
    }
    join.endEditBlock();
    return writeRtf(joined.get(), linesAreParagraphs);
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
        if (wrapped && !oneLine.linesFitUnwrapped(block)) {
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
