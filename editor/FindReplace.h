#pragma once
#include <QObject>
#include <QPointer>

class Dialogs;
class FindDialog;
class QTextEdit;
class QWidget;
class ReplaceDialog;

// Edit > Find and Edit > Replace: the two non-modal dialogs and the
// forward-only search and replace on the editor.
//
// Both search from the end of the selection (the caret when nothing is
// selected) to the end of the text, never backwards and never wrapping.
class FindReplace : public QObject {
    Q_OBJECT
public:
    // The dialogs are made on first use as children of dialogParent (the
    // editor's window when null).
    FindReplace(QTextEdit *editor, Dialogs &dialogs, QWidget *dialogParent = nullptr,
                QObject *parent = nullptr);
    ~FindReplace() override;

    // Show FindDialog1 / ReplaceDialog1 (non-modal).
    void showFindDialog();
    void showReplaceDialog();

    // Find Next: selects the next occurrence and focuses the editor, or
    // leaves a caret where the search began and shows "Not Find:<text>"
    // (caption "Error").
    void findNext();

    // Replace / Replace All: replaces the next occurrence after the
    // selection (all following ones with replaceAll), each as one undoable
    // edit, and selects the last inserted text. "Replace Finshed!" follows
    // when no further occurrence is left after it.
    void replace(bool replaceAll);

    FindDialog *findDialog();
    ReplaceDialog *replaceDialog();

private:
    QWidget *dialogParent() const;

    QPointer<QTextEdit> m_editor;
    Dialogs &m_dialogs;
    QPointer<QWidget> m_dialogParent;
    QPointer<FindDialog> FindDialog1;
    QPointer<ReplaceDialog> ReplaceDialog1;
};
