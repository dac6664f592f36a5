#include "HistoryList.h"

#include <common/FileAccess.h>
#include "internal/HistoryRules.h"
#include <common/VocarnError.h>

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>


namespace {

// Adding the first item to an editable combo box makes it current and
// overwrites the edit text; this keeps the text the user sees.
class KeepEditText {
public:
    explicit KeepEditText(QComboBox *box) : m_box(box), m_text(box->currentText()) {}
    ~KeepEditText()
    {
        if (m_box->currentText() != m_text)
            m_box->setEditText(m_text);
    }

private:
    QComboBox *m_box;
    QString m_text;
};

} // namespace

HistoryList::HistoryList(QComboBox *url) : m_url(url)
{
    m_url->setEditable(true);
    m_url->setInsertPolicy(QComboBox::NoInsert);
    m_url->setDuplicatesEnabled(true);
    if (QCompleter *completer = m_url->completer()) {
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchStartsWith);
    }
}

void HistoryList::add(const QString &name)
{
    if (historyHasEntry(entries(), name))
        return;
    KeepEditText keep(m_url);
    m_url->addItem(name);
}

void HistoryList::showName(const QString &name)
{
    m_url->setEditText(name);
}

QStringList HistoryList::entries() const
{
    QStringList list;
    list.reserve(m_url->count());
    for (int i = 0; i < m_url->count(); ++i)
        list.append(m_url->itemText(i));
    return list;
}

void HistoryList::setEntries(const QStringList &list)
{
    KeepEditText keep(m_url);
    m_url->clear();
    m_url->addItems(list);
}

QString HistoryList::historyFile(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("files.ini"));
}

void HistoryList::load(const QString &dataFolder)
{
    const QString name = historyFile(dataFolder);
    if (!QFileInfo::exists(name))
        return;
    const FileCheck read = readRegularFile(name, maxDocumentBytes);
    if (read.status == FileCheck::ReadFailed)
        throw VocarnError(QStringLiteral("Failed to Load Stream"));
    if (!read.ok()) {
        throw VocarnError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QFileInfo(name).absoluteFilePath(), read.reason()));
    }
    setEntries(decodeHistoryFile(read.bytes));
}

void HistoryList::save(const QString &dataFolder)
{
    const QStringList list = entries();
    if (list.isEmpty())
        return;
    const QString name = historyFile(dataFolder);
    const QByteArray bytes = encodeHistoryFile(historyEntriesToSave(list));
    if (const int error = writeFileAtomically(name, bytes)) {
        throw VocarnError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(QFileInfo(name).absoluteFilePath(), systemErrorText(error)));
    }
}
