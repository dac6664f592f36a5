#include "DocumentLoader.h"

#include <dialogs/Dialogs.h>
#include "EditorFile.h"
#include <common/FileAccess.h>
#include "FileNames.h"
#include "HistoryList.h"
#include <common/VocarnError.h>

#include <QFileInfo>

#include <languages/FileDialogTexts.h>

#include <QTextEdit>

namespace {

// A pipe, a device or a folder is refused before anything changes, and so
// is a text file over the size bound (maxBytes >= 0). A missing file goes
// on: the text kind reports it after clearing the editor, the browser
// shows its own error page.
void refuseSpecialFile(const QString &fileName, qint64 maxBytes = -1)
{
    const FileCheck check = checkRegularFile(fileName, maxBytes);
    if (check.status == FileCheck::NotRegular || check.status == FileCheck::TooLarge) {
        throw VocarnError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QFileInfo(fileName).absoluteFilePath(), check.reason()));
    }
}

} // namespace

DocumentLoader::DocumentLoader(QTextEdit *editor, EditorFile &file, HistoryList &history, Dialogs &dialogs,
                               DocumentCallbacks callbacks, QWidget *dialogParent)
    : m_editor(editor), m_file(file), m_history(history), m_dialogs(dialogs),
      m_callbacks(std::move(callbacks)), m_dialogParent(dialogParent)
{
}

void DocumentLoader::openDocument(const QString &fileName)
{
    switch (documentKind(fileName)) {
    case DocumentKind::Text:
        refuseSpecialFile(fileName, maxDocumentBytes);
        m_editor->clear();
        m_file.LoadFromFile(fileName);
        break;
    case DocumentKind::Web:
        refuseSpecialFile(fileName);
        if (m_callbacks.navigate)
            m_callbacks.navigate(fileName);
        break;
    case DocumentKind::Word:
        if (m_callbacks.loadWordDocument)
            m_callbacks.loadWordDocument(fileName);
        break;
    case DocumentKind::Pdf:
        if (m_callbacks.loadPdfDocument)
            m_callbacks.loadPdfDocument(fileName);
        break;
    case DocumentKind::None:
        return;
    }
    m_history.showName(fileName);
    m_history.add(fileName);
}

QString DocumentLoader::openFilter()
{
    return QStringLiteral(
        "All files (*.txt *.ini *.rtf *.doc *.pdf *.htm *.html *.mht *.xml);;"
        "Text files (*.txt);;Ini files (*.ini);;Rtf files (*.rtf);;Word files (*.doc);;"
        "Pdf files (*.pdf);;Htm files (*.htm);;Html files (*.html);;Mht files (*.mht);;"
        "Xml files (*.xml);;Any files (*)");
}

void DocumentLoader::setDialogTexts(const FileDialogTexts *openDialog)
{
    m_openTexts = openDialog;
}

void DocumentLoader::openFromDialog()
{
    QString selected;
    const QString name = m_dialogs.openFileName(m_dialogParent, DialogTexts::titleOf(m_openTexts), QString(),
                                                m_openTexts ? m_openTexts->filter() : openFilter(), &selected);
    if (name.isEmpty())
        return;
    openDocument(name);
}

void DocumentLoader::openFiles(const QStringList &fileNames)
{
    for (const QString &name : fileNames)
        openDocument(name);
}
