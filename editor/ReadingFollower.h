#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ErrorReport;
class QAction;
class QTextEdit;

// Follows the reading of the editor's text. The word being heard gets a
// highlight of its own, drawn as an extra selection, so the document, its
// formatting, the undo history and the user's selection stay as they are;
// the editor scrolls to keep it in view, unless the user scrolls or moves
// the cursor during the reading (then the view stays until the next Speak).
//
// It also starts the readings it follows: Speak (the selection, or the
// whole text) and Speak From Cursor (from the start of the sentence that
// holds the cursor to the end of the text).
//
// Positions in word events count in the text that was read; edits made
// while it is read are followed, so the highlight stays on its word or goes
// when the word was changed, and never lands on another word.
class ReadingFollower : public QObject {
    Q_OBJECT
public:
    // Reads a text aloud and returns the voice object's stream number for
    // it, 0 when nothing will be said.
    using SpeakText = std::function<int(const QString &text)>;

    // The highlight's colour unless told otherwise: a light yellow.
    static QColor defaultColor() { return QColor(0xFF, 0xF5, 0x9D); }

    ReadingFollower(QTextEdit *editor, SpeakText speak, QObject *parent = nullptr);
    ~ReadingFollower() override;

    // The items this follower answers: Speak From Cursor in the main and
    // the pop-up menu, and the Highlight Words While Reading check item
    // (its mark shows the setting). An error escaping a reading they start
    // goes to report.
    void bindActions(QAction *speakFromCursor, QAction *popupSpeakFromCursor, QAction *highlightWords,
                     ErrorReport &report);

    // Speak: the selection when there is one, else the whole text.
    void speak();
    // Speak From Cursor.
    void speakFromCursor();

    // The text to read is taken from the document a slice at a time, for
    // about `budget` in each turn of the event loop, so that a book does
    // not stall the window; a text taken within the first turn is read at
    // once. Edits made meanwhile to the part already taken start the taking
    // over; edits after it are read as they are.
    void setTakingPace(int sliceLength, std::chrono::microseconds budget);
    // Whether a reading is being taken from the document.
    bool taking() const { return bool(m_taking); }

    bool highlightWords() const { return m_highlightWords; }
    // Off takes a shown highlight away at once; on shows the next word.
    void setHighlightWords(bool on);
    QColor highlightColor() const { return m_color; }
    void setHighlightColor(const QColor &color) { m_color = color; }

    // The highlighted stretch of the document, if any.
    std::optional<std::pair<int, int>> highlight() const;
    // Whether the view still follows the words of this reading.
    bool followsView() const { return m_followView; }

public slots:
    // The voice object's word and end-of-stream events.
    void wordHeard(int stream, qint64 streamPosition, int textPosition, int length);
    void streamEnded(int stream, qint64 streamPosition);
    // The speech is over without an end of stream (Stop, another Speak).
    void readingReleased();

signals:
    // The highlight moved to [position, position + length) of the document,
    // or (position -1) went away.
    void highlightMoved(int position, int length);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Edit {
        int position;
        int removed;
        int added;
    };

    struct Taking {
        QTextCursor start; // these move with the edits
        QTextCursor taken;
        QTextCursor end;
        QString text;
    };

    void take(int start, int end);
    void takeSome();
    void start(const QString &text, int documentOffset);
    void showWord(int position, int length);
    void clearHighlight();
    void keepInView(int position, int length);
    void userMovedView();
    // The document position of a read stretch, through the edits made since;
    // none when an edit changed it.
    std::optional<int> documentPosition(int textPosition, int length) const;

    QPointer<QTextEdit> m_editor;
    SpeakText m_speak;
    QPointer<QAction> m_highlightAction;
    QColor m_color = defaultColor();
    bool m_highlightWords = true;

    // The reading being taken, and the pace.
    std::unique_ptr<Taking> m_taking;
    QTimer m_takeTimer;
    int m_sliceLength = 32 * 1024;
    std::chrono::microseconds m_budget{4000};

    // The reading followed now: its stream, the text read and where it
    // starts in the document.
    int m_stream = 0;
    QString m_text;
    int m_offset = 0;
    QList<Edit> m_edits;
    bool m_followView = true;
    bool m_movingView = false;
    std::optional<std::pair<int, int>> m_shown;
};
