#include "Documents.h"

#include <dialogs/Dialogs.h>

Documents::Documents(QTextEdit *editor, QComboBox *url, Dialogs &dialogs, DocumentCallbacks callbacks,
                     QWidget *dialogParent)
    : m_editor(editor),
      m_file(editor),
      m_history(url),
      m_loader(editor, m_file, m_history, dialogs, callbacks, dialogParent),
      m_address(url, m_loader, m_history, callbacks.navigate),
      m_saver(m_file, dialogs, dialogParent)
{
    if (dialogParent)
        m_input = std::make_unique<DocumentInput>(dialogParent, editor, url, m_loader, m_address, dialogs);
}
