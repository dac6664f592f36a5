#include "RichTextEditor.h"

#include <common/ErrorReport.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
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

// Millions of characters, rounded up, so that a text just over the bound
// never reads as equal to it.
QString millions(qsizetype characters)
{
    const qsizetype million = qsizetype(1024) * 1024;
    return QStringLiteral("%1 M").arg((characters + million - 1) / million);
}

} // namespace

SelectionMimeData::SelectionMimeData(const QTextDocumentFragment &fragment, qsizetype length)
    : m_fragment(fragment), m_length(length >= 0 ? length : fragment.toPlainText().size())
{
}

SelectionMimeData::SelectionMimeData(const QTextCursor &selection, Kind kind)
{
    if (kind == Snapshot) {
        takeSnapshot(selection);
        return;
    }
    m_live = true;
    m_start = m_end = selection;
    m_start.setPosition(selection.selectionStart());
    m_end.setPosition(selection.selectionEnd());
    m_end.setKeepPositionOnInsert(true);
}

void SelectionMimeData::takeSnapshot(const QTextCursor &selection)
{
    m_copied = CopiedText::take(selection);
    if (m_copied) {
        m_length = m_copied->length();
    } else {
        m_fragment = selection.selection();
        m_length = selection.selectionEnd() - selection.selectionStart();
    }
}

QTextCursor SelectionMimeData::liveSelection() const
{
    if (m_start.isNull() || m_end.isNull() || m_end.position() <= m_start.position())
        return {};
    QTextCursor selection(m_start);
    selection.setPosition(m_end.position(), QTextCursor::KeepAnchor);
    return selection;
}

QStringList SelectionMimeData::formats() const
{
    if (m_live && liveSelection().isNull())
        return {};
    QStringList offered{PlainText, Html};
    if (canWriteOpenDocument())
        offered << OpenDocumentText;
    return offered;
}

bool SelectionMimeData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QTextDocumentFragment SelectionMimeData::fragment() const
{
    if (m_live)
        return liveSelection().selection();
    return m_copied ? m_copied->toFragment() : m_fragment;
}

void SelectionMimeData::pasteInto(QTextCursor &cursor) const
{
    if (m_live) {
        const QTextCursor selection = liveSelection();
        if (const std::optional<CopiedText> copied = CopiedText::take(selection))
            copied->insertInto(cursor);
        else if (!selection.isNull())
            cursor.insertFragment(selection.selection());
        return;
    }
    if (m_copied)
        m_copied->insertInto(cursor);
    else
        cursor.insertFragment(m_fragment);
}

qsizetype SelectionMimeData::length() const
{
    if (m_live) {
        const QTextCursor selection = liveSelection();
        return selection.selectionEnd() - selection.selectionStart();
    }
    return m_length;
}

void SelectionMimeData::freeze()
{
    if (!m_live)
        return;
    const QTextCursor selection = liveSelection();
    if (selection.isNull())
        m_length = 0;
    else
        takeSnapshot(selection);
    m_start = m_end = QTextCursor();
    m_live = false;
}

QVariant SelectionMimeData::make(const QString &mimeType, const QTextDocumentFragment &fragment)
{
    if (mimeType == PlainText)
        return fragment.toPlainText();
    if (mimeType == Html)
        return fragment.toHtml();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    writer.write(fragment);
    return bytes;
}

QVariant SelectionMimeData::made(const QString &mimeType) const
{
    if (m_live)
        return make(mimeType, liveSelection().selection());
    const qsizetype i = m_made.indexOf(mimeType);
    if (i >= 0)
        return m_data.at(i);
    QVariant data;
    if (m_copied && mimeType == PlainText)
        data = m_copied->toPlainText();
    else
        data = make(mimeType, fragment());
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

RichTextEditor::RichTextEditor(QWidget *parent) : QTextEdit(parent)
{
    // Every way of copying ends in the clipboard: whatever lands there is a
    // snapshot, even if it was made as a live selection.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &RichTextEditor::freezeClipboard);
}

void RichTextEditor::freezeClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (const auto *own = qobject_cast<const SelectionMimeData *>(data); own && own->isLive())
        const_cast<SelectionMimeData *>(own)->freeze();
}

QMimeData *RichTextEditor::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    return new SelectionMimeData(cursor, m_servingSelection ? SelectionMimeData::Live : SelectionMimeData::Snapshot);
}

void RichTextEditor::keyPressEvent(QKeyEvent *event)
{
    // Copy and Cut put a snapshot on the clipboard; every other key that
    // leaves a selection only sets the PRIMARY selection.
    const bool copies = event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut);
    m_servingSelection = !copies;
    QTextEdit::keyPressEvent(event);
    m_servingSelection = false;
}

void RichTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    m_servingSelection = true;
    QTextEdit::mouseReleaseEvent(event);
    m_servingSelection = false;
}

void RichTextEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_servingSelection = true;
    QTextEdit::mouseDoubleClickEvent(event);
    m_servingSelection = false;
}

QString RichTextEditor::tooLargeMessage(qsizetype total)
{
    return QStringLiteral("Nothing was pasted: the text would be %1 characters; a paste may take it to at most "
                          "%2 characters.")
        .arg(millions(total), millions(maxEditorCharacters));
}

qsizetype RichTextEditor::pastedLength(const QMimeData *source) const
{
    if (const auto *own = qobject_cast<const SelectionMimeData *>(source))
        return own->length();
    if (source->hasText())
        return source->text().size();
    if (acceptRichText() && source->hasHtml())
        return source->html().size();
    return 0;
}

void RichTextEditor::insertFromMimeData(const QMimeData *source)
{
    // An empty clipboard offers no format at all; Qt 6.4's own paste reads
    // the first format without looking and crashes on it.
    if (!source || isReadOnly() || source->formats().isEmpty())
        return;
    const QTextCursor at = textCursor();
    const qsizetype kept = document()->characterCount() - 1 - (at.selectionEnd() - at.selectionStart());
    const qsizetype pasted = pastedLength(source);
    const qsizetype total = kept + pasted;
    if (total > maxEditorCharacters && pasted > smallPasteCharacters) {
        m_servingSelection = false; // the message box runs an event loop of its own
        if (m_report)
            m_report->error(tooLargeMessage(total));
        return;
    }
    const auto *own = qobject_cast<const SelectionMimeData *>(source);
    if (!own || !acceptRichText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    own->pasteInto(cursor);
    setTextCursor(cursor);
    ensureCursorVisible();
}
