#pragma once
#include <QString>

// Name rules shared by loading and saving.

// Lower-cases the ASCII letters A-Z only; every other character is kept.
QString asciiLower(const QString &name);

// The text from the last "." to the end, lower-cased, provided that no path
// separator ("/", "\") and no ":" stands after that "."; otherwise empty.
// "notes.tar.TXT" gives ".txt", "/my.docs/readme" gives "".
QString fileExtension(const QString &name);

// The kinds of document the program loads, picked by extension.
enum class DocumentKind { None, Text, Web, Word, Pdf };

// ".txt", ".rtf", ".ini" -> Text; ".htm", ".html", ".mht", ".xml" -> Web;
// ".doc" -> Word; ".pdf" -> Pdf; anything else -> None. Case-insensitive.
DocumentKind documentKind(const QString &name);

// The same path with only its last component (the file's own name)
// lower-cased; folders are kept as given.
QString lowerFileNameOnly(const QString &path);

// Removes every character below 33 (blanks and control characters) from
// both ends.
QString trimControls(const QString &text);
