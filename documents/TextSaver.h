#pragma once
#include <QPointer>
#include <QString>

class Dialogs;
class EditorFile;
class FileDialogTexts;
class QTextEdit;
class QWidget;

// File > Save: one save dialog; the extension sets the editor's text mode
// and so the format.
class TextSaver {
public:
    TextSaver(EditorFile &file, Dialogs &dialogs, QWidget *dialogParent = nullptr);

    // Asks for a name; the file's own name (not its folders) is lower-cased,
    // ".rtf" turns the text mode off and writes RTF, anything else turns it on
    // and writes UTF-16 text. Errors end the call as VocarnError.
    void save();

    // Saves under a name already chosen (the steps after the dialog).
    void saveAs(const QString &chosenName);

    static QString saveFilter();

    // The save dialog's title and file types, read each time it is shown
    // (the window's SaveDialogTxt); none: no title and saveFilter().
    void setDialogTexts(const FileDialogTexts *saveDialog);

private:
    EditorFile &m_file;
    Dialogs &m_dialogs;
    QWidget *m_dialogParent;
    QPointer<const FileDialogTexts> m_saveTexts;
};

// The toolbar's and the tray's Paste: the editor takes the focus when its
// window is shown (not while it is hidden in the tray), then pastes at the
// caret, replacing the selection.
void pasteIntoEditor(QTextEdit *editor);
