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
    void openDocument(const QString &fileName) { m_loader.OpenDocument(fileName); }
    // Open (tool bar, File menu, tray): one open dialog.
    void openFromDialog() { m_loader.openFromDialog(); }
    // Dropped files and the files named on the command line, in order.
    void openFiles(const QStringList &fileNames) { m_loader.WMDropFiles(fileNames); }

    // Address bar and history
    void goToAddress() { m_address.BtnGoClick(); }
    void addressKeyPressed(int key, Qt::KeyboardModifiers modifiers) { m_address.CUrlKeyDown(key, modifiers); }
    void addressChosen() { m_address.CUrlSelect(); }
    void addToHistory(const QString &name) { m_history.AddToHistory(name); }
    void loadHistory(const QString &dataFolder) { m_history.LoadHistory(dataFolder); }
    void saveHistory(const QString &dataFolder) { m_history.SaveHistory(dataFolder); }

    // Saving and pasting
    void save() { m_saver.NSaveClick(); }
    void paste() { pasteIntoEditor(m_editor); }

    EditorFile &editorFile() { return m_file; }
    HistoryList &history() { return m_history; }
    DocumentLoader &loader() { return m_loader; }
    AddressBar &addressBar() { return m_address; }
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
