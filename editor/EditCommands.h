#pragma once
#include <QObject>
#include <QPointer>

class QAction;
class QTextEdit;

// The menu items that EditCommands keeps in step with the editor. Any of
// them may be null.
struct EditActions {
    QAction *undo = nullptr;     // NUndo
    QAction *redo = nullptr;     // NRedo
    QAction *cut = nullptr;      // Ncut
    QAction *copy = nullptr;     // NCopy
    QAction *remove = nullptr;   // NDelete
};

// Edit menu and pop-up menu commands on the editor: undo, redo, the
// clipboard commands, delete and select all.
//
// After every change of the editor's content (and of its undo history) the
// undo and redo items are enabled exactly when the editor can undo or redo;
// until the first change they keep their state.
class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(QTextEdit *editor, const EditActions &actions, QObject *parent = nullptr);

    // Undo and redo; errors are dropped.
    void undo();
    void redo();
    // Only with a selection: focus the editor, then cut / copy / delete it.
    // With nothing selected nothing happens, the focus included.
    void cut();
    void copy();
    void deleteSelection();
    // Focus the editor and paste the clipboard at the caret, replacing the
    // selection.
    void paste();
    // Focus the editor and select the whole text.
    void selectAll();

    // Mouse button released over the window's own surface: Cut, Copy and
    // Delete are enabled exactly when the editor has a selection.
    void updateSelectionItems();

    // Sets the undo and redo items from the editor's undo history now.
    void refreshUndoItems();

private:
    bool hasSelection() const;

    QPointer<QTextEdit> m_editor;
    EditActions m_actions;
};
