#include "EditorFile.h"

#include "OneLineBlocks.h"
#include "RtfReader.h"
#include "RtfTokenizer.h"
#include "RtfWriter.h"
#include "TextCodec.h"
#include "VocarnError.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <cerrno>
#include <cstring>

namespace {

QString fullPath(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    QFile file(fileName);
    if (QFileInfo(fileName).isDir()) {
        throw VocarnError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(fullPath(fileName), systemReason(EISDIR)));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw VocarnError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(fullPath(fileName), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw VocarnError(QStringLiteral("Failed to Load Stream"));
    loadBytes(bytes);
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
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    if (QFileInfo(fileName).isDir()) {
        throw VocarnError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(fullPath(fileName), systemReason(EISDIR)));
    }
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errno;
        throw VocarnError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(fullPath(fileName), error ? systemReason(error) : file.errorString()));
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw VocarnError(QStringLiteral("Failed to Save Stream"));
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
        for (const QString &part : text.split(QChar(QChar::LineSeparator)))
            lines.append(cleanLine(part));
    }
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}
