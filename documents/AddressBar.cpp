#include "AddressBar.h"

#include "DocumentLoader.h"
#include "FileNames.h"
#include <common/HandlerGuard.h>
#include "HistoryList.h"

#include <QComboBox>
#include <QFileInfo>

AddressBar::AddressBar(QComboBox *url, DocumentLoader &loader, HistoryList &history,
                       std::function<void(const QString &)> navigate)
    : m_url(url), m_loader(loader), m_history(history), m_navigate(std::move(navigate))
{
}

bool AddressBar::isExistingFile(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QFileInfo info(name);
    return info.exists() && !info.isDir();
}

void AddressBar::addressRequest()
{
    const QString text = m_url->currentText();
    if (text.isEmpty())
        return;
    const QString trimmed = trimControls(text);
    // File names tell case apart here: the file is opened under the name
    // typed; only its extension is compared without case.
    if (isExistingFile(trimmed)) {
        m_loader.openDocument(trimmed);
        return;
    }
    runSilently([&] {
        if (m_navigate)
            m_navigate(trimmed);
        m_history.add(trimmed);
    });
}
