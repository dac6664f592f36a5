#include "FindReplace.h"

#include <common/HandlerGuard.h>

#include "EditorText.h"
#include "FindDialogs.h"
#include "TextSearch.h"

#include <dialogs/Dialogs.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <optional>

namespace {

void showModeless(QDialog *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// Up to two characters of the document just before `position`, as the
// search sees them.
QString charactersBefore(const QTextDocument *document, qsizetype position)
{
    QString before;
    for (qsizetype p = qMax<qsizetype>(0, position - 2); p < position; ++p) {
        before += searchableCharacter(document->characterAt(int(p)));
    }
    return before;
}

// Holds the document's layout back while it lives: a document with a null
// page size is not laid out, and restoring the size lays it out once. Many
// edits in a row then cost one layout instead of one each.
class LayoutPause {
public:
    explicit LayoutPause(QTextDocument *document) : m_document(document), m_pageSize(document->pageSize())
    {
        m_document->setPageSize(QSizeF(0, 0));
    }
    ~LayoutPause() { m_document->setPageSize(m_pageSize); }
    LayoutPause(const LayoutPause &) = delete;
    LayoutPause &operator=(const LayoutPause &) = delete;

private:
    QTextDocument *m_document;
    QSizeF m_pageSize;
};

} // namespace

FindReplace::FindReplace(QTextEdit *editor, Dialogs &dialogs, QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_editor(editor), m_dialogs(dialogs), m_dialogParent(dialogParent)
{
}

FindReplace::~FindReplace()
{
    delete FindDialog1;
    delete ReplaceDialog1;
}

QWidget *FindReplace::dialogParent() const
{
    if (m_dialogParent)
        return m_dialogParent;
    return m_editor ? m_editor->window() : nullptr;
}

FindDialog *FindReplace::findDialog()
{
    if (!FindDialog1) {
        FindDialog1 = new FindDialog(dialogParent());
        connect(FindDialog1, &FindDialog::findNext, this, guarded(m_dialogs, [this] { findNext(); }));
    }
    return FindDialog1;
}

ReplaceDialog *FindReplace::replaceDialog()
{
    if (!ReplaceDialog1) {
        ReplaceDialog1 = new ReplaceDialog(dialogParent());
        connect(ReplaceDialog1, &ReplaceDialog::replace, this,
                guarded(m_dialogs, [this](bool replaceAll) { replace(replaceAll); }));
    }
    return ReplaceDialog1;
}

void FindReplace::showFindDialog()
{
    showModeless(findDialog());
}

void FindReplace::showReplaceDialog()
{
    showModeless(replaceDialog());
}

void FindReplace::findNext()
{
    FindDialog *dialog = findDialog();
    if (!m_editor)
        return;
    const QString what = dialog->findText();
    const QString text = searchableText(m_editor->document());
    const qsizetype start = selectionEnd(m_editor);
    const qsizetype position = findText(text, start, text.size() - start, what, dialog->options());
    if (position == NotFound) {
        selectRange(m_editor, start, 0);
        m_dialogs.message(QStringLiteral("Not Find:") + what, QStringLiteral("Error"), dialog);
        return;
    }
    m_editor->setFocus();
    selectRange(m_editor, position, what.size());
}

void FindReplace::replace(bool replaceAll)
{
    ReplaceDialog *dialog = replaceDialog();
    if (!m_editor)
        return;
    const QString what = dialog->findText();
    const QString with = dialog->replaceText();
    const SearchOptions options = dialog->options();
    QTextDocument *document = m_editor->document();

    // The search runs on a copy of the text taken once. Every edit lies
    // before the point where the next search starts, so the rest of the copy
    // stays true; `shift` maps its positions to the document's.
    const QString text = searchableText(document);
    qsizetype start = selectionEnd(m_editor);
    qsizetype position = findText(text, start, text.size() - start, what, options);
    qsizetype shift = 0;
    qsizetype lastInsert = -1;
    QTextCursor edit(document);
    std::optional<LayoutPause> pause;
    if (replaceAll && position != NotFound)
        pause.emplace(document);
    while (position != NotFound) {
        const qsizetype at = position + shift;
        // One undoable edit. Inside an edit block the cursor does not work
        // out its screen column after each step (that would lay out the
        // whole paragraph every time).
        edit.beginEditBlock();
        edit.setPosition(int(at));
        edit.setPosition(int(at + what.size()), QTextCursor::KeepAnchor);
        edit.insertText(with);
        edit.endEditBlock();
        lastInsert = at;
        shift += with.size() - what.size();

        // Search on after the inserted text.
        start = position + what.size();
        position = findTextAfter(charactersBefore(document, start + shift), text, start, text.size() - start,
                                 what, options);
        if (!replaceAll)
            break;
    }
    pause.reset();
    if (lastInsert >= 0)
        selectRange(m_editor, lastInsert, with.size());
    if (position == NotFound)
        m_dialogs.message(QStringLiteral("Replace Finshed!"), QStringLiteral("Vocarn"), dialog);
}
