#pragma once
#include <editor/CopiedText.h>

#include <QMimeData>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>

class ErrorReport;

// What the editor puts on the clipboard (and drags): the copied stretch
// with its formatting, offered as plain text, HTML and OpenDocument text,
// each made only when a reader asks for it. A clipboard reader that wants
// the text (the clipboard echo, a terminal) costs no more than the text;
// HTML and OpenDocument are made for the programs that paste them.
//
// A copy is a snapshot: it keeps what was selected when it was made. The
// X11 PRIMARY selection is served live instead: it holds a cursor on the
// selected stretch, and each request is answered with that stretch as it
// stands at the time of the request (so selecting costs nothing until a
// program asks; edits inside the stretch show, removing it leaves nothing).
class SelectionMimeData : public QMimeData {
    Q_OBJECT
public:
    // A snapshot of a copied stretch.
    explicit SelectionMimeData(const QTextDocumentFragment &fragment, qsizetype length = -1);
    // A snapshot of the selected stretch (live: the stretch between
    // selection's anchor and position, followed through later edits).
    enum Kind { Snapshot, Live };
    SelectionMimeData(const QTextCursor &selection, Kind kind);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

    // The copied stretch itself; for the live selection, the stretch as it
    // stands now.
    QTextDocumentFragment fragment() const;
    // Pastes the stretch (formatting and all) over cursor's selection, as
    // one edit, as QTextCursor::insertFragment(fragment()) does.
    void pasteInto(QTextCursor &cursor) const;
    // Its length in characters (paragraph breaks count one each).
    qsizetype length() const;
    bool isLive() const { return m_live; }
    // A live selection becomes a snapshot of what it holds now.
    void freeze();
    // The formats made so far, in the order they were asked for (a live
    // selection makes each anew at every request and keeps none).
    QStringList madeFormats() const { return m_made; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    // Text formats as QString, the others as bytes.
    QVariant made(const QString &mimeType) const;
    static QVariant make(const QString &mimeType, const QTextDocumentFragment &fragment);
    // Holds what selection selects: flat where it can, else as a fragment.
    void takeSnapshot(const QTextCursor &selection);

    // The live stretch as it stands now (a null cursor when it is empty).
    QTextCursor liveSelection() const;

    bool m_live = false;
    // Live only: the ends of the stretch. Text typed just before or just
    // after it stays outside.
    QTextCursor m_start;
    QTextCursor m_end;
    std::optional<CopiedText> m_copied; // snapshot only: the stretch held flat,
    QTextDocumentFragment m_fragment;   // or as a fragment where it cannot be
    qsizetype m_length = 0;             // snapshot only
    mutable QStringList m_made;
    mutable QVariantList m_data; // beside m_made
};

// The most characters the editor holds after a paste or a drop. Qt's text
// layout does not scale past about half a million lines: a paste that took
// a text of 250,000 short paragraphs to 500,000 was laid out in 7 s, the
// next one, to a million, had not ended after six minutes (likely because
// its line positions are 26.6 fixed point, which ends at about 8.4 million
// pixels: some 490,000 lines of 17 pixels). 8 M characters stay below that
// unless the lines average fewer than about 16 characters.
constexpr qsizetype maxEditorCharacters = qsizetype(8) * 1024 * 1024;
// A paste this small is laid out at once whatever the text's length, so it
// always goes in, even into a text opened past the bound.
constexpr qsizetype smallPasteCharacters = qsizetype(64) * 1024;

// The window's rich-text editor: a QTextEdit whose copies make each format
// only on demand, which pastes its own copies as they are (formatting and
// all) without a detour through HTML, and which serves the X11 PRIMARY
// selection live.
//
// A paste or drop larger than smallPasteCharacters that would take the text
// past maxEditorCharacters is refused with a message that states the limit;
// the text stays as it was.
class RichTextEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEditor(QWidget *parent = nullptr);

    // Where the message about a refused paste goes (none: not shown).
    void setErrorReport(ErrorReport *report) { m_report = report; }
    // The message for a paste that would make the text `total` characters.
    static QString tooLargeMessage(qsizetype total);

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    // Qt sets the PRIMARY selection from these (after selecting keys, Select
    // All, a mouse selection); Copy and Cut keys and drags take snapshots.
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The characters the source would add when pasted here.
    qsizetype pastedLength(const QMimeData *source) const;
    // A live selection that has become the clipboard's is made a snapshot.
    void freezeClipboard();

    bool m_servingSelection = false;
    ErrorReport *m_report = nullptr;
};
