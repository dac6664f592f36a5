#pragma once
#include <QString>
#include <Qt>

#include <functional>

class DocumentLoader;
class HistoryList;
class QComboBox;

// The address request of the address bar `CUrl`: an existing file is
// opened, anything else goes to the browser and into the history.
class AddressBar {
public:
    AddressBar(QComboBox *url, DocumentLoader &loader, HistoryList &history,
               std::function<void(const QString &)> navigate);

    void BtnGoClick();
    // Runs the request for Enter (Return or the keypad's Enter), whatever the
    // modifiers; other keys are left to the combo box. Never consumes the key.
    void CUrlKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The user picked a history entry; the bar's text is that entry by now.
    void CUrlSelect();

    // The request itself. Errors of the file branch propagate; errors of the
    // browser branch are dropped.
    void addressRequest();

    // True for an existing file, false for a folder or nothing.
    static bool isExistingFile(const QString &name);

private:
    QComboBox *m_url;
    DocumentLoader &m_loader;
    HistoryList &m_history;
    std::function<void(const QString &)> m_navigate;
};
