#pragma once
#include <QString>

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

// Number of cursor positions of the text (its length in characters).
qsizetype textLength(const QTextDocument *document);

// Selects from `start` over `length` characters (a caret when length is 0).
void selectRange(QTextEdit *editor, qsizetype start, qsizetype length);

// Start and end of the editor's selection (both the caret when empty).
qsizetype selectionStart(const QTextEdit *editor);
qsizetype selectionEnd(const QTextEdit *editor);
