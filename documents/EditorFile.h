#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextBlock;
class QTextEdit;

// The editor's file operations and its text mode (`PlainText`): off at
// start-up, changed only by saving, read by every load.
class EditorFile {
public:
    explicit EditorFile(QTextEdit *editor) : m_editor(editor) {}

    bool plainText() const { return m_plainText; }
    void setPlainText(bool on) { m_plainText = on; }

    // Replaces the editor's whole text with the file's. Text mode off: RTF
    // when the file holds RTF, else 8-bit text. On: the byte-order mark
    // decides (FF FE, FE FF, EF BB BF), else 8-bit text. The editor is left
    // as it was when the file cannot be read. Throws VocarnError
    // "Cannot open file "<full path>". <reason>" or "Failed to Load Stream".
    void LoadFromFile(const QString &fileName);

    // The same for bytes already read.
    void loadBytes(const QByteArray &bytes);

    // Writes the editor's text: text mode on, FF FE and the displayed lines
    // in UTF-16LE each followed by CR LF; off, RTF. The file is replaced
    // atomically. Throws VocarnError "Cannot create file "<full path>".
    // <reason>" or "Failed to Save Stream".
    void SaveToFile(const QString &fileName);

    // The bytes SaveToFile writes.
    QByteArray saveBytes() const;

private:
    QTextEdit *m_editor;
    bool m_plainText = false;
};

// A text line longer than displayChunk characters is shown as several
// paragraphs of at most that length (broken after a blank where there is
// one): the editor lays out and repaints a whole paragraph for every key,
// which takes seconds for a line of megabytes. The paragraphs after the
// first are marked as continuing the one before, and saving joins them
// again where the editor would not show a break anyway (word wrap off, and
// RTF), so the file's text is unchanged.
constexpr int displayChunk = 2000;
bool continuesPreviousLine(const QTextBlock &block);

// For every key, the editor also moves the layout of every paragraph after
// the one typed in, so a key's cost grows with the number of paragraphs
// (tens of milliseconds per ten thousand). A text of more than manyLinesGrouped lines is therefore
// shown with runs of short lines in one paragraph of at most displayChunk
// characters, each line ended by a line separator; the editor shows them
// exactly as separate paragraphs. Saving writes them as separate lines
// again (as paragraphs in RTF).
constexpr int manyLinesGrouped = 5000;
bool holdsSeveralLines(const QTextBlock &block);

// The editor's lines as it displays them: with word wrap on, a paragraph
// shown on several lines gives several lines; line breaks inside a paragraph
// split it too. With word wrap off, a paragraph that continues a long line
// (see displayChunk) joins the line before. An empty last line is left out,
// so an empty editor has none.
QStringList displayedLines(const QTextEdit *editor);
