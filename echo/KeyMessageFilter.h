#pragma once
#include <echo/keyhook/HookShared.h>
#include "KeyClass.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

class Dialogs;
class KeyNameLookup;

// Receives Key.so's key messages from the application's X connection and
// turns each into a cleaned key name and key class for the echo (handleKeyMessage).
// Only messages that carry this run's cookie count: any X client can send a
// client message to the window, but only our hook knows the cookie.
// Messages are taken out of the native event stream and handled as ordinary
// queued events, in the order they came. It also tells the key-name lookup
// when the keyboard layout changes.
class KeyMessageFilter : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    using EchoFn = std::function<void(const QString &name, KeyClass keyClass)>;

    // Errors escaping `echo` are shown through dialogs' standard error
    // report (runGuarded) when dialogs is given.
    KeyMessageFilter(KeyNameLookup *names, EchoFn echo, Dialogs *dialogs = nullptr,
                     QObject *parent = nullptr);
    ~KeyMessageFilter() override;

    // Starts filtering the application's native events. False when the
    // program does not run on X: no key message can arrive then.
    bool install();
    void remove();

    // The handler of one key message: looks the name up, ignores first
    // presses (bit 30 clear), cleans the name and passes it on.
    void handleKeyMessage(quint32 lParam);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    quint32 messageType() const { return m_messageType; }
    void setMessageType(quint32 atom) { m_messageType = atom; }
    void setXkbEventBase(int base) { m_xkbEventBase = base; }
    // The cookie of this run's link (KeyHookLink::cookie()); while it is
    // null no message is taken.
    void setCookie(const hookshared::Cookie &cookie) { m_cookie = cookie; }

private:
    void handle(quint32 lParam);

    KeyNameLookup *m_names;
    EchoFn m_echo;
    Dialogs *m_dialogs;
    quint32 m_messageType = 0;
    hookshared::Cookie m_cookie;
    int m_xkbEventBase = -1;
    bool m_installed = false;
};
