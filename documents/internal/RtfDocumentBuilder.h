#pragma once
#include "RtfGroupState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

class CodepageDecoder;
class QTextDocument;

namespace rtf {

class ColorTable;
class FontTable;

// Builds the document from what the RTF reader hands it: text in runs of
// one format, paragraphs with the alignment in force at their end, table
// cells as tab-separated text, notes after the body. Reads the current
// group's state for the format, the destination and hidden text.
class DocumentBuilder {
public:
    DocumentBuilder(QTextDocument *document, const GroupStack &groups, const FontTable &fonts,
                    const ColorTable &colors, CodepageDecoder &decoder);

    // Bytes in the current font's code page, decoded together.
    void appendBytes(QByteArrayView bytes);
    void appendChar(char16_t c);
    void appendString(const QString &text);
    // A UTF-16 unit of \uN; surrogates are paired across two of them.
    void appendUnicode(int value);
    // Writes the text gathered so far in the current format.
    void flushRun();

    void paragraphBreak();
    // A paragraph's end inside a table cell: a line of its own only when
    // more text of the cell follows.
    void tableParagraphEnd();
    void cellEnd();
    void rowEnd();
    // A shape's text box is a block of its own.
    void textBoxStart();
    void noteStart();
    int noteCount() const { return int(m_notes.size()); }

    // The end of the document: what is pending, then the notes.
    void finish();

private:
    const State &top() const { return m_groups.top(); }
    void replaceLoneHighSurrogate();
    void decodePending();
    void beforeContent();
    void emitCellSeparators();
    QTextCharFormat charFormat(const CharProps &ch);
    void finishBlock();
    void appendNotes();

    QTextCursor m_cursor;
    const GroupStack &m_groups;
    const FontTable &m_fonts;
    const ColorTable &m_colors;
    CodepageDecoder &m_decoder;

    // The format last built, reused while the properties and the tables
    // stay the same (the tables are complete before the text starts).
    QTextCharFormat m_format;
    CharProps m_formatProps;
    int m_formatFontRevision = -1;
    int m_formatColorRevision = -1;
    QTextBlockFormat m_blockFormat;   // the format the current paragraph was given
    Qt::Alignment m_blockAlign = Qt::AlignLeft;
    bool m_blockAlignValid = false;   // the current paragraph's alignment is known

    QByteArray m_pendingBytes;
    int m_pendingCodepage = 0;
    QString m_run;
    char16_t m_highSurrogate = 0;
    int m_cellSeparators = 0;
    bool m_deferredBreak = false;   // a \par inside a table cell, not yet known to be more than the cell's end
    bool m_endsWithBreak = false;
    QStringList m_notes;   // footnotes and endnotes, read after the body
};

} // namespace rtf
