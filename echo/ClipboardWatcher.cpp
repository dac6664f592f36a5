#include "ClipboardWatcher.h"

#include <common/HandlerGuard.h>
#include <dialogs/Dialogs.h>

#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <algorithm>

ClipboardWatcher::ClipboardWatcher(QClipboard *clipboard, QCheckBox *CBSpeakClipBrd, QCheckBox *CBShowClipBrdText,
                                   QTextEdit *RichEdit1, SpeakNowFn speakNow, Dialogs *dialogs, QObject *parent)
    : QObject(parent), m_clipboard(clipboard), m_speak(CBSpeakClipBrd), m_show(CBShowClipBrdText),
      m_editor(RichEdit1), m_speakNow(std::move(speakNow)), m_dialogs(dialogs)
{
}

void ClipboardWatcher::join()
{
    if (m_connection || !m_clipboard)
        return;
    m_connection = connect(m_clipboard, &QClipboard::dataChanged, this, &ClipboardWatcher::changed);
}

void ClipboardWatcher::leave()
{
    if (m_connection)
        disconnect(m_connection);
    m_connection = {};
}

void ClipboardWatcher::changed()
{
    if (m_dialogs)
        runGuarded(*m_dialogs, [this] { processChange(); });
    else
        processChange();
}

std::optional<QString> ClipboardWatcher::textOf(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    const QStringList formats = data->formats();
    const bool hasPlainText = std::any_of(formats.begin(), formats.end(), [](const QString &f) {
        return f == QLatin1String("text/plain") || f.startsWith(QLatin1String("text/plain;"));
    });
    if (!hasPlainText)
        return std::nullopt;
    // A file manager offers copied files as URLs with their paths as text
    // beside them: that is a file list, not text.
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty()
            && std::all_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); }))
            return std::nullopt;
    }
    return data->text();
}

void ClipboardWatcher::processChange()
{
    if (!m_clipboard)
        return;
    const bool speak = m_speak && m_speak->isChecked() && m_speakNow;
    const bool show = m_show && m_show->isChecked() && m_editor;
    if (!speak && !show)
        return;  // nothing to do with the text: it is not even taken
    const auto text = textOf(m_clipboard->mimeData(QClipboard::Clipboard));
    if (!text)
        return;
    if (speak && !m_speakNow(*text))
        return;  // the speech could not be cut short: neither spoken nor shown
    if (show) {
        QTextCursor cursor(m_editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(*text);
    }
}
