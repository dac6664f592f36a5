#include "TextSaver.h"

#include <dialogs/Dialogs.h>
#include "EditorFile.h"
#include "FileNames.h"

#include <languages/FileDialogTexts.h>

#include <QTextEdit>

TextSaver::TextSaver(EditorFile &file, Dialogs &dialogs, QWidget *dialogParent)
    : m_file(file), m_dialogs(dialogs), m_dialogParent(dialogParent)
{
}

QString TextSaver::saveFilter()
{
    return QStringLiteral("Text files (*.txt);;Rtf files (*.rtf);;Any files (*)");
}

void TextSaver::setDialogTexts(const FileDialogTexts *saveDialog)
{
    m_saveTexts = saveDialog;
}

void TextSaver::save()
{
    QString selected;
    const QString name = m_dialogs.saveFileName(m_dialogParent, DialogTexts::titleOf(m_saveTexts), QString(),
                                                m_saveTexts ? m_saveTexts->filter() : saveFilter(),
                                                QStringLiteral(".txt"), &selected);
    if (name.isEmpty())
        return;
    saveAs(name);
}

void TextSaver::saveAs(const QString &chosenName)
{
    const QString name = lowerFileNameOnly(chosenName);
    m_file.setPlainText(fileExtension(name) != u".rtf");
    m_file.SaveToFile(name);
}

void pasteIntoEditor(QTextEdit *editor)
{
    if (editor->isVisible())
        editor->setFocus();
    editor->paste();
}
