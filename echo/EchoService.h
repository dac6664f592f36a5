#pragma once
#include "EchoControls.h"

#include <QObject>
#include <memory>

class ClipboardWatcher;
class Dialogs;
class KeyEcho;
class KeyHookLink;
class KeyMessageFilter;
class KeyNameLookup;
class QTextEdit;
class QWidget;
class XkbCharacterKeys;

// Key and clipboard echo in the program, made together: the echo options
// (KeyEcho) on their controls, key names from the keyboard map, the link
// to Key.so, the filter that turns its key messages into echo, and the
// clipboard watcher. Both kinds of echo speak through the functions given.
class EchoService : public QObject {
    Q_OBJECT
public:
    // speakKey says key names (as written); speakClipboard copied text.
    EchoService(const KeyEchoControls &controls, QTextEdit *editor, SpeakNowFn speakKey, SpeakNowFn speakClipboard,
                Dialogs &dialogs, QWidget *window);
    ~EchoService() override;

    KeyEcho &options() { return *m_keyEcho; }
    const KeyEcho &options() const { return *m_keyEcho; }
    ClipboardWatcher &clipboard() { return *m_clipWatcher; }

    // Links Key.so (from the application folder) to the window and
    // installs the key message filter. No library, no export or no X
    // display: no key echo, and no message. A shared block that cannot be
    // made safely: no key echo, and the user is told why once the window
    // is up.
    void startKeyHook(const QString &applicationFolder);
    void stopKeyHook();

private:
    Dialogs &m_dialogs;
    QWidget *m_window;
    KeyEcho *m_keyEcho;
    ClipboardWatcher *m_clipWatcher;
    std::unique_ptr<XkbCharacterKeys> m_characterKeys;
    std::unique_ptr<KeyNameLookup> m_keyNames;
    std::unique_ptr<KeyHookLink> m_keyHook;
    KeyMessageFilter *m_keyFilter;
};
