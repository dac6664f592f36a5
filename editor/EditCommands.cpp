#include "EditCommands.h"

#include <common/HandlerGuard.h>

#include <QAction>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

EditCommands::EditCommands(QTextEdit *editor, const EditActions &actions, QObject *parent)
    : QObject(parent), m_editor(editor), m_actions(actions)
{
    QTextDocument *document = editor->document();
    // The history changes after the content in some edits (undo, redo), so
    // both are watched and the items always read the current state.
    connect(document, &QTextDocument::contentsChanged, this, &EditCommands::refreshUndoItems);
    connect(document, &QTextDocument::undoAvailable, this, &EditCommands::refreshUndoItems);
    connect(document, &QTextDocument::redoAvailable, this, &EditCommands::refreshUndoItems);
}

void EditCommands::refreshUndoItems()
{
    if (!m_editor)
        return;
    const QTextDocument *document = m_editor->document();
    if (m_actions.undo)
        m_actions.undo->setEnabled(document->isUndoAvailable());
    if (m_actions.redo)
        m_actions.redo->setEnabled(document->isRedoAvailable());
}

bool EditCommands::hasSelection() const
{
    return m_editor && m_editor->textCursor().hasSelection();
}

void EditCommands::undo()
{
    runSilently([this] {
        if (m_editor)
            m_editor->undo();
    });
}

void EditCommands::redo()
{
    runSilently([this] {
        if (m_editor)
            m_editor->redo();
    });
}

void EditCommands::cut()
{
    if (!hasSelection())
        return;
    m_editor->setFocus();
    m_editor->cut();
}

void EditCommands::copy()
{
    if (!hasSelection())
        return;
    m_editor->setFocus();
    m_editor->copy();
}

void EditCommands::deleteSelection()
{
    if (!hasSelection())
        return;
    m_editor->setFocus();
    QTextCursor cursor = m_editor->textCursor();
    cursor.removeSelectedText();
    m_editor->setTextCursor(cursor);
}

void EditCommands::paste()
{
    if (!m_editor)
        return;
    m_editor->setFocus();
    m_editor->paste();
}

void EditCommands::selectAll()
{
    if (!m_editor)
        return;
    m_editor->setFocus();
    m_editor->selectAll();
}

void EditCommands::updateSelectionItems()
{
    const bool selected = hasSelection();
    for (QAction *item : {m_actions.cut, m_actions.copy, m_actions.remove}) {
        if (item)
            item->setEnabled(selected);
    }
}
