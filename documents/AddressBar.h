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

    // The request for the bar's text: Go, Enter (DocumentInput) and a picked
    // history entry (the bar's text is that entry by now). Errors of the
    // file branch propagate; errors of the browser branch are dropped.
    void addressRequest();

    // True for an existing file, false for a folder or nothing.
    static bool isExistingFile(const QString &name);

private:
    QComboBox *m_url;
    DocumentLoader &m_loader;
    HistoryList &m_history;
    std::function<void(const QString &)> m_navigate;
};
