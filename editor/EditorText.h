#pragma once
#include <QString>

#include <optional>

class QTextDocument;
class QTextEdit;

// The editor's text as the search sees it: one character per cursor
// position, paragraph and line breaks as '\n', every other character as it
// is (a no-break space stays a no-break space).
QString searchableText(const QTextDocument *document);

// One character as searchableText shows it: paragraph and line breaks (and
// the frame markers of tables) as '\n', any other character as it is.
QChar searchableCharacter(QChar c);

// The text Speak reads and the exports write: the selection when it holds
// text, else the whole text; plain text with its breaks as '\n'.
QString selectionOrWholeText(const QTextEdit *editor);

// Where that text lies in the document: [start, end). A selection of table
// cells (not one stretch of the document) has none; its text is the cells'.
struct TextRange {
    int start = 0;
    int end = 0;
};
std::optional<TextRange> selectionOrWholeRange(const QTextEdit *editor);

// The plain text of the document's characters [start, end) as
// selectionOrWholeText gives it: one character for each of the document's,
// paragraph and line breaks as '\n', no-break spaces as spaces. Costs no
// more than the stretch itself, so a large text can be taken in slices.
QString plainText(const QTextDocument *document, int start, int end);

// Where the sentence that holds `position` starts (the sentence ends of
// the reading), found from the position's paragraph only.
int sentenceStart(const QTextDocument *document, int position);

// Number of cursor positions of the text (its length in characters).
qsizetype textLength(const QTextDocument *document);

// Selects from `start` over `length` characters (a caret when length is 0).
void selectRange(QTextEdit *editor, qsizetype start, qsizetype length);

// Start and end of the editor's selection (both the caret when empty).
qsizetype selectionStart(const QTextEdit *editor);
qsizetype selectionEnd(const QTextEdit *editor);
