#pragma once
#include <QString>
#include <QStringList>

class QComboBox;

// The address history: the item list of the address bar `CUrl`, oldest
// first, and its file files.ini in the data folder.
class HistoryList {
public:
    // Makes the combo box editable, keeps Enter from adding items on its own,
    // and completes typed text from the history.
    explicit HistoryList(QComboBox *url);

    // Appends the name unless an entry equals it exactly (an empty name is
    // always appended). The bar's text is not changed.
    void add(const QString &name);

    // Shows a name in the bar.
    void showName(const QString &name);

    QStringList entries() const;

    // When files.ini exists in the folder, the history is replaced by its
    // lines. Throws VocarnError when the file exists but cannot be read.
    void load(const QString &dataFolder);

    // When the history holds entries, writes its eleven newest to files.ini
    // (atomically); an empty history writes nothing. Throws VocarnError
    // "Cannot create file ..." when the file cannot be written.
    void save(const QString &dataFolder);

    static QString historyFile(const QString &dataFolder);

private:
    void setEntries(const QStringList &entries);

    QComboBox *m_url;
};
