#include "EditorFile.h"

#include "FileAccess.h"
#include "RtfReader.h"
#include "RtfTokenizer.h"
#include "RtfWriter.h"
#include "TextCodec.h"
#include "VocarnError.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace {

QString fullPath(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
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
    m_editor->setPlainText(text);
}

QByteArray EditorFile::saveBytes() const
{
    if (m_plainText)
        return encodeUtf16LeLines(displayedLines(m_editor));
    return writeRtf(m_editor->document());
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
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (wrapped) {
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
        for (const QString &part : text.split(QChar(QChar::LineSeparator)))
            lines.append(cleanLine(part));
    }
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}
