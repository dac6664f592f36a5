#include "ReadingFollower.h"

#include "EditorText.h"

#include <common/HandlerGuard.h>
#include <speech/TextPieces.h>

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <algorithm>

namespace {

// Marks the extra selection that is the word highlight among the others.
constexpr int HighlightMark = QTextFormat::UserProperty + 0x18;

// How long a reading chosen with a shortcut waits for the key's echo (ms).
constexpr int KeyEchoGrace = 150;

// Lines of context kept above the word (and below it).
constexpr int ContextLines = 2;

bool isHighlight(const QTextEdit::ExtraSelection &s)
{
    return s.format.boolProperty(HighlightMark);
}

} // namespace

ReadingFollower::ReadingFollower(QTextEdit *editor, SpeakText speak, QObject *parent)
    : QObject(parent), m_editor(editor), m_speak(std::move(speak))
{
    connect(editor->document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (m_stream != 0)
            m_edits.append({position, removed, added});
        // An edit to the part taken so far: the taking starts over (the
        // cursors have moved with the edit already).
        if (m_taking && position >= m_taking->start.position() && position < m_taking->taken.position()) {
            m_taking->taken.setPosition(m_taking->start.position());
            m_taking->text.resize(0);
        }
    });
    m_takeTimer.setSingleShot(true);
    m_takeTimer.setInterval(0);
    connect(&m_takeTimer, &QTimer::timeout, this, &ReadingFollower::takeSome);
    connect(editor, &QTextEdit::cursorPositionChanged, this, [this] { userMovedView(); });
    connect(editor->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { userMovedView(); });
    connect(editor->horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] { userMovedView(); });
    editor->viewport()->installEventFilter(this);
}

ReadingFollower::~ReadingFollower() = default;

void ReadingFollower::bindActions(QAction *fromCursorItem, QAction *popupFromCursorItem, QAction *highlightItem,
                                  ErrorReport &report)
{
    auto fromCursor = guarded(report, [this] { speakFromCursor(); });
    for (QAction *a : {fromCursorItem, popupFromCursorItem})
        if (a)
            connect(a, &QAction::triggered, this, [this, fromCursor] {
                // Chosen with its keys: key echo says the key first and
                // would cut a reading started before it short, so the
                // reading starts once the echo has had its turn.
                if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
                    QTimer::singleShot(KeyEchoGrace, this, fromCursor);
                else
                    fromCursor();
            });
    m_highlightAction = highlightItem;
    if (highlightItem) {
        highlightItem->setCheckable(true);
        highlightItem->setChecked(m_highlightWords);
        connect(highlightItem, &QAction::triggered, this,
                guarded(report, [this](bool checked) { setHighlightWords(checked); }));
    }
}

void ReadingFollower::speak()
{
    if (!m_editor)
        return;
    if (const std::optional<TextRange> range = selectionOrWholeRange(m_editor)) {
        take(range->start, range->end);
        return;
    }
    // Table cells: their text as the exports take it, read at once.
    start(selectionOrWholeText(m_editor), m_editor->textCursor().selectionStart());
}

void ReadingFollower::speakFromCursor()
{
    if (!m_editor)
        return;
    const QTextDocument *document = m_editor->document();
    take(sentenceStart(document, m_editor->textCursor().position()), int(textLength(document)));
}

void ReadingFollower::setTakingPace(int sliceLength, std::chrono::microseconds budget)
{
    m_sliceLength = std::max(sliceLength, 2);
    m_budget = budget;
}

void ReadingFollower::take(int from, int to)
{
    QTextDocument *document = m_editor->document();
    auto taking = std::make_unique<Taking>();
    taking->start = QTextCursor(document);
    taking->start.setPosition(from);
    taking->taken = taking->start;
    taking->end = QTextCursor(document);
    taking->end.setPosition(to);
    taking->text.reserve(to - from);
    m_taking = std::move(taking);
    m_takeTimer.stop();
    takeSome();
}

void ReadingFollower::takeSome()
{
    if (!m_taking || !m_editor)
        return;
    const QTextDocument *document = m_editor->document();
    QElapsedTimer clock;
    clock.start();
    Taking &t = *m_taking;
    while (t.taken.position() < t.end.position()) {
        const int from = t.taken.position();
        int to = std::min(from + m_sliceLength, t.end.position());
        if (to < t.end.position() && document->characterAt(to - 1).isHighSurrogate())
            ++to; // a surrogate pair stays in one slice
        t.text += plainText(document, from, to);
        t.taken.setPosition(to);
        if (clock.nsecsElapsed() >= std::chrono::nanoseconds(m_budget).count()) {
            if (t.taken.position() < t.end.position()) {
                m_takeTimer.start();
                return;
            }
        }
    }
    const std::unique_ptr<Taking> done = std::move(m_taking);
    start(done->text, done->start.position());
}

void ReadingFollower::start(const QString &text, int documentOffset)
{
    // Speaking releases the voice object first, which ends the reading
    // followed so far (readingReleased).
    m_taking.reset();
    m_takeTimer.stop();
    const int stream = m_speak ? m_speak(text) : 0;
    readingReleased();
    if (stream == 0)
        return;
    m_stream = stream;
    m_text = text;
    m_offset = documentOffset;
    m_followView = true;
}

void ReadingFollower::setHighlightWords(bool on)
{
    m_highlightWords = on;
    if (m_highlightAction)
        m_highlightAction->setChecked(on);
    if (!on)
        clearHighlight();
}

std::optional<std::pair<int, int>> ReadingFollower::highlight() const
{
    return m_shown;
}

void ReadingFollower::wordHeard(int stream, qint64, int textPosition, int length)
{
    if (stream != m_stream || m_stream == 0 || !m_highlightWords || !m_editor)
        return;
    if (textPosition < 0 || length <= 0 || textPosition + length > m_text.size())
        return;
    const std::optional<int> at = documentPosition(textPosition, length);
    if (!at) {
        clearHighlight(); // the word was changed or deleted
        return;
    }
    showWord(*at, length);
}

void ReadingFollower::streamEnded(int stream, qint64)
{
    if (stream == m_stream)
        readingReleased();
}

void ReadingFollower::readingReleased()
{
    m_taking.reset();
    m_takeTimer.stop();
    m_stream = 0;
    m_text.clear();
    m_edits.clear();
    clearHighlight();
}

std::optional<int> ReadingFollower::documentPosition(int textPosition, int length) const
{
    int position = m_offset + textPosition;
    for (const Edit &e : m_edits) {
        if (e.position + e.removed <= position) {
            position += e.added - e.removed; // before the word
        } else if (e.position >= position + length) {
            // after the word
        } else if (e.removed != e.added) {
            return std::nullopt; // into the word
        }
        // The same length in place: formatting, or a word typed over; the
        // text is compared below.
    }
    const QTextDocument *document = m_editor->document();
    if (position < 0 || position + length > document->characterCount() - 1)
        return std::nullopt;
    for (int i = 0; i < length; ++i) {
        QChar c = document->characterAt(position + i);
        if (c == QChar(QChar::ParagraphSeparator) || c == QChar(QChar::LineSeparator))
            c = u'\n';
        if (c != m_text.at(textPosition + i))
            return std::nullopt;
    }
    return position;
}

void ReadingFollower::showWord(int position, int length)
{
    if (m_shown && m_shown->first == position && m_shown->second == length)
        return;
    QTextEdit::ExtraSelection word;
    word.cursor = QTextCursor(m_editor->document());
    word.cursor.setPosition(position);
    word.cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    word.format.setBackground(m_color);
    word.format.setProperty(HighlightMark, true);
    QList<QTextEdit::ExtraSelection> selections = m_editor->extraSelections();
    selections.removeIf(isHighlight);
    selections.append(word);
    m_editor->setExtraSelections(selections);
    m_shown = std::make_pair(position, length);
    keepInView(position, length);
    emit highlightMoved(position, length);
}

void ReadingFollower::clearHighlight()
{
    if (!m_shown || !m_editor)
        return;
    m_shown.reset();
    QList<QTextEdit::ExtraSelection> selections = m_editor->extraSelections();
    selections.removeIf(isHighlight);
    m_editor->setExtraSelections(selections);
    emit highlightMoved(-1, 0);
}

void ReadingFollower::keepInView(int position, int length)
{
    if (!m_followView)
        return;
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(position);
    const QRect first = m_editor->cursorRect(cursor);
    cursor.setPosition(position + length);
    const QRect last = m_editor->cursorRect(cursor);
    const int line = std::max(first.height(), 1);
    const int margin = ContextLines * line;
    const int height = m_editor->viewport()->height();
    const int width = m_editor->viewport()->width();
    m_movingView = true;
    QScrollBar *vertical = m_editor->verticalScrollBar();
    // Too high, or too low: the word goes to the top, below its context.
    if (first.top() < margin || last.bottom() > height - margin)
        vertical->setValue(vertical->value() + first.top() - std::min(margin, std::max(0, height - 2 * line)));
    QScrollBar *horizontal = m_editor->horizontalScrollBar();
    if (first.left() < 0 || last.right() > width)
        horizontal->setValue(horizontal->value() + first.left() - width / 4);
    m_movingView = false;
}

void ReadingFollower::userMovedView()
{
    if (m_stream != 0 && !m_movingView)
        m_followView = false;
}

bool ReadingFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editor && watched == m_editor->viewport() && event->type() == QEvent::Wheel)
        userMovedView();
    return QObject::eventFilter(watched, event);
}
