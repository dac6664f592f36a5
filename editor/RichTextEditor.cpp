#include "RichTextEditor.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocumentWriter>

namespace {

const QString PlainText = QStringLiteral("text/plain");
const QString Html = QStringLiteral("text/html");
const QString OpenDocumentText = QStringLiteral("application/vnd.oasis.opendocument.text");

bool canWriteOpenDocument()
{
    return QTextDocumentWriter::supportedDocumentFormats().contains("ODF");
}

} // namespace

SelectionMimeData::SelectionMimeData(const QTextDocumentFragment &fragment) : m_fragment(fragment) {}

QStringList SelectionMimeData::formats() const
{
    QStringList offered{PlainText, Html};
    if (canWriteOpenDocument())
        offered << OpenDocumentText;
    return offered;
}

bool SelectionMimeData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant SelectionMimeData::made(const QString &mimeType) const
{
    const qsizetype i = m_made.indexOf(mimeType);
    if (i >= 0)
        return m_data.at(i);
    QVariant data;
    if (mimeType == PlainText) {
        data = m_fragment.toPlainText();
    } else if (mimeType == Html) {
        data = m_fragment.toHtml();
    } else {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "ODF");
        writer.write(m_fragment);
        data = bytes;
    }
    m_made << mimeType;
    m_data << data;
    return data;
}

QVariant SelectionMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (!hasFormat(mimeType))
        return {};
    const QVariant data = made(mimeType);
    if (data.metaType() == type)
        return data;
    if (type.id() == QMetaType::QByteArray && data.metaType().id() == QMetaType::QString)
        return data.toString().toUtf8();
    return data;
}

RichTextEditor::RichTextEditor(QWidget *parent) : QTextEdit(parent) {}

QMimeData *RichTextEditor::createMimeDataFromSelection() const
{
    return new SelectionMimeData(textCursor().selection());
}

void RichTextEditor::insertFromMimeData(const QMimeData *source)
{
    const auto *own = qobject_cast<const SelectionMimeData *>(source);
    if (!own || !acceptRichText() || isReadOnly()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertFragment(own->fragment());
    setTextCursor(cursor);
    ensureCursorVisible();
}
