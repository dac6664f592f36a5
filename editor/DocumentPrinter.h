#pragma once
#include <QString>

class QPrinter;
class QTextDocument;

// Prints the whole document with its formatting, page after page, each
// page filling the printer's printable area (no margins of its own).
// `documentName` names the print job; it is shortened to a length print
// spoolers accept. Raises VocarnError when the printer cannot be used.
void printDocument(const QTextDocument &document, QPrinter &printer, const QString &documentName);

// The job name made from the text: as it is, cut to at most 255 UTF-16
// units without splitting a character.
QString printJobName(const QString &text);
