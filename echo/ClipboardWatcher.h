#pragma once
#include "EchoControls.h"

#include <QMetaObject>
#include <QObject>
#include <optional>

class Dialogs;
class QClipboard;
class QMimeData;
class QTextEdit;

// Reads copied text aloud and/or shows it in the editor, by the switches
// Speak Clipboard Text and Show Clipboard Text (read at each change). It
// follows the CLIPBOARD selection between join() and leave().
class ClipboardWatcher : public QObject {
    Q_OBJECT
public:
    // Errors escaping a change (a failed Speak) go to dialogs' standard
    // error report when dialogs is given.
    ClipboardWatcher(QClipboard *clipboard, QCheckBox *speakBox, QCheckBox *showBox, QTextEdit *editor,
                     SpeakNowFn speakNow, Dialogs *dialogs = nullptr, QObject *parent = nullptr);

    // Start and stop following clipboard changes; each is harmless when
    // already done.
    void join();
    void leave();
    bool joined() const { return bool(m_connection); }

    // One clipboard change: text only (pictures and file lists change
    // nothing); spoken first, then shown.
    void processChange();

    // The text of clipboard data, or nullopt when it offers none.
    static std::optional<QString> textOf(const QMimeData *data);

private:
    void changed();

    QClipboard *m_clipboard;
    QCheckBox *m_speak;
    QCheckBox *m_show;
    QTextEdit *m_editor;
    SpeakNowFn m_speakNow;
    Dialogs *m_dialogs;
    QMetaObject::Connection m_connection;
};
