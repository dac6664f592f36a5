#pragma once
#include "AddressBar.h"
#include "DocumentInput.h"
#include "DocumentLoader.h"
#include "EditorFile.h"
#include "HistoryList.h"
#include "TextSaver.h"

#include <Qt>

#include <memory>

class Dialogs;
class QComboBox;
class QTextEdit;
class QWidget;

// Everything the main window needs for documents in and out: one method
// per command. The parts stay reachable for the converters
// (editorFile().LoadFromFile for converted text). Given the window, it
// takes the files dropped on it and Enter in the address bar itself
// (DocumentInput).
class Documents {
public:
    Documents(QTextEdit *editor, QComboBox *url, Dialogs &dialogs, DocumentCallbacks callbacks,
              QWidget *dialogParent = nullptr);

    // Loading
    // Open (tool bar, File menu, tray): one open dialog.
    void openFromDialog() { m_loader.openFromDialog(); }
    // Dropped files and the files named on the command line, in order.
    void openFiles(const QStringList &fileNames) { m_loader.openFiles(fileNames); }

    // Address bar and history
    // Go (Enter and a picked history entry are DocumentInput's).
    void goToAddress() { m_address.addressRequest(); }
    void loadHistory(const QString &dataFolder) { m_history.load(dataFolder); }
    void saveHistory(const QString &dataFolder) { m_history.save(dataFolder); }

    // Saving and pasting
    void save() { m_saver.save(); }
    void paste() { pasteIntoEditor(m_editor); }

    EditorFile &editorFile() { return m_file; }
    DocumentLoader &loader() { return m_loader; }
    TextSaver &saver() { return m_saver; }

private:
    QTextEdit *m_editor;
    EditorFile m_file;
    HistoryList m_history;
    DocumentLoader m_loader;
    AddressBar m_address;
    TextSaver m_saver;
    std::unique_ptr<DocumentInput> m_input;
};
