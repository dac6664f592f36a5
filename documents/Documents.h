#pragma once
#include "AddressBar.h"
#include "DocumentLoader.h"
#include "EditorFile.h"
#include "HistoryList.h"
#include "TextSaver.h"

#include <Qt>

class Dialogs;
class QComboBox;
class QTextEdit;
class QWidget;

// Everything the main window needs for documents in and out, with one
// method per window handler. The parts stay reachable for the converters
// (editorFile().LoadFromFile for converted text).
class Documents {
public:
    Documents(QTextEdit *editor, QComboBox *url, Dialogs &dialogs, DocumentCallbacks callbacks,
              QWidget *dialogParent = nullptr);

    // Loading
    void OpenDocument(const QString &fileName) { m_loader.OpenDocument(fileName); }
    void BtnOpenClick() { m_loader.BtnOpenClick(); }
    void NNNOpenClick() { m_loader.NNNOpenClick(); }
    void WMDropFiles(const QStringList &fileNames) { m_loader.WMDropFiles(fileNames); }

    // Address bar and history
    void BtnGoClick() { m_address.BtnGoClick(); }
    void CUrlKeyDown(int key, Qt::KeyboardModifiers modifiers) { m_address.CUrlKeyDown(key, modifiers); }
    void CUrlSelect() { m_address.CUrlSelect(); }
    void AddToHistory(const QString &name) { m_history.AddToHistory(name); }
    void LoadHistory(const QString &dataFolder) { m_history.LoadHistory(dataFolder); }
    void SaveHistory(const QString &dataFolder) { m_history.SaveHistory(dataFolder); }

    // Saving and pasting
    void NSaveClick() { m_saver.NSaveClick(); }
    void BtnPasteClick() { pasteIntoEditor(m_editor); }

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
};
