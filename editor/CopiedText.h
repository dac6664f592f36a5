#pragma once
#include <QList>
#include <QString>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFormat>

#include <optional>

// A copied stretch of the editor's text held flat: its characters as they
// stand in the document, and for each run of them the character format (and
// for each paragraph break the paragraph's format and the state the file
// reader left on it). Taking it and pasting it cost one pass over the
// stretch, where a QTextDocumentFragment builds a whole document of its own
// for the copy and copies that again on the paste.
//
// The result of a paste is the same as pasting QTextCursor::selection() of
// the same stretch with insertFragment(): the same text, character and
// paragraph formats and block states, one undo step. Stretches with
// anything beyond paragraphs of formatted text (tables, frames, lists,
// pictures and other objects) are not taken: take() gives nothing, and the
// caller keeps a QTextDocumentFragment for them.
class CopiedText {
public:
    // The selected stretch of `selection`, or nothing when it is empty or
    // holds more than formatted paragraphs.
    static std::optional<CopiedText> take(const QTextCursor &selection);

    // Its length in characters (paragraph breaks count one each).
    qsizetype length() const { return m_text.size(); }
    // As QTextDocumentFragment::toPlainText() gives it.
    QString toPlainText() const;
    // The same stretch as a document fragment (for HTML and OpenDocument).
    QTextDocumentFragment toFragment() const;
    // Replaces the cursor's selection with the stretch, as one edit; the
    // cursor ends after it.
    void insertInto(QTextCursor &cursor) const;

private:
    struct Run {
        qsizetype length;   // characters; a paragraph break is a run of one
        int charFormat;     // into m_formats
        int blockFormat;    // paragraph breaks: the next paragraph's format; -1 for text
        int userState;      // text: its paragraph's state (-1: none)
    };
    QString m_text;   // raw: U+2029 between paragraphs
    QList<Run> m_runs;
    QList<QTextFormat> m_formats;
    // The first paragraph's formats, given to the paragraph pasted into when
    // the paste lands at the very start of a text (as a fragment does).
    int m_firstBlockFormat = -1;
    int m_firstCharFormat = -1;
};
