#include "Formatting.h"

#include "DateTimeText.h"
#include "EditorText.h"

#include <languages/DialogTexts.h>
#include <dialogs/Dialogs.h>

#include <QAction>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace {

// The busy cursor for as long as the object lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

Formatting::Formatting(QTextEdit *editor, Dialogs &dialogs, QAction *wordWrapItem, QObject *parent)
    : QObject(parent), m_editor(editor), m_dialogs(dialogs), m_wordWrapItem(wordWrapItem),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

QWidget *Formatting::dialogParent() const
{
    return m_editor ? m_editor->window() : nullptr;
}

// ---------------------------------------------------------------- word wrap

bool Formatting::wordWrap() const
{
    return m_editor && m_editor->lineWrapMode() != QTextEdit::NoWrap;
}

void Formatting::setWordWrap(bool on)
{
    if (m_editor)
        m_editor->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    if (m_wordWrapItem)
        m_wordWrapItem->setChecked(on);
}

void Formatting::toggleWordWrap()
{
    // A checkable item has already flipped its own mark when it runs this;
    // the editor's state decides, so the mark and the wrap always agree.
    setWordWrap(!wordWrap());
}

// ---------------------------------------------------------------- font and colours

QFont Formatting::baseFont() const
{
    return m_editor ? m_editor->document()->defaultFont() : QFont();
}

void Formatting::setBaseFont(const QFont &font)
{
    if (!m_editor)
        return;
    m_editor->setFont(font);
    m_editor->document()->setDefaultFont(font);
}

QColor Formatting::baseFontColor() const
{
    return m_editor ? m_editor->palette().color(QPalette::Text) : QColor();
}

void Formatting::setBaseFontColor(const QColor &color)
{
    if (!m_editor)
        return;
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, color);
    m_editor->setPalette(palette);
}

QColor Formatting::backgroundColor() const
{
    return m_editor ? m_editor->palette().color(QPalette::Base) : QColor();
}

void Formatting::setBackgroundColor(const QColor &color)
{
    if (!m_editor)
        return;
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, color);
    m_editor->setPalette(palette);
}

void Formatting::chooseFont()
{
    if (!m_editor)
        return;
    QFont font = baseFont();
    QColor color = baseFontColor();
    if (!m_dialogs.chooseFont(dialogParent(), font, color, DialogTexts::titleOf(m_fontTexts)) || !m_editor)
        return;
    QTextCursor cursor = m_editor->textCursor();
    if (cursor.hasSelection()) {
        QTextCharFormat format;
        format.setFont(font, QTextCharFormat::FontPropertiesAll);
        format.setForeground(color);
        cursor.mergeCharFormat(format);
    } else {
        setBaseFont(font);
        setBaseFontColor(color);
    }
}

void Formatting::chooseBackgroundColor()
{
    if (!m_editor)
        return;
    QColor color = backgroundColor();
    if (m_dialogs.chooseColor(dialogParent(), color, DialogTexts::titleOf(m_colorTexts)) && m_editor)
        setBackgroundColor(color);
}

// ---------------------------------------------------------------- alignment

Qt::Alignment Formatting::alignment() const
{
    if (!m_editor)
        return Qt::AlignLeft;
    return m_editor->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask;
}

void Formatting::align(Qt::Alignment alignment)
{
    if (!m_editor)
        return;
    QTextDocument *document = m_editor->document();
    const int anchor = m_editor->textCursor().anchor();
    const int position = m_editor->textCursor().position();
    QString text = searchableText(document);
    text.remove(QChar::ObjectReplacementCharacter);   // pictures and other objects

    // The alignment belongs to the whole editor: paragraphs without one of
    // their own (all of them after the re-set below) follow it.
    QTextOption option = document->defaultTextOption();
    option.setAlignment(alignment);
    document->setDefaultTextOption(option);

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.insertText(text, QTextCharFormat());
    cursor.endEditBlock();
    m_editor->setCurrentCharFormat(QTextCharFormat());

    // The text is the same, so the selection can stay where it was.
    const int last = document->characterCount() - 1;
    QTextCursor after(document);
    after.setPosition(qMin(anchor, last));
    after.setPosition(qMin(position, last), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(after);
}

void Formatting::alignLeft()
{
    BusyCursor busy;
    align(Qt::AlignLeft);
}

void Formatting::alignCenter()
{
    align(Qt::AlignHCenter);
}

void Formatting::alignRight()
{
    align(Qt::AlignRight);
}

// ---------------------------------------------------------------- date and time

void Formatting::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void Formatting::insertDateTime()
{
    if (!m_editor)
        return;
    const QString stamp = dateTimeText(m_clock(), QLocale::system());
    QTextCursor end(m_editor->document());
    end.movePosition(QTextCursor::End);
    // An edit block of its own, so it is not merged with typing before it.
    end.beginEditBlock();
    end.insertText(stamp);
    end.endEditBlock();
}

void Formatting::setDialogTexts(const DialogTexts *fontDialog, const DialogTexts *colorDialog)
{
    m_fontTexts = fontDialog;
    m_colorTexts = colorDialog;
}
