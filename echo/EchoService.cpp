#include "EchoService.h"

#include "ClipboardWatcher.h"
#include "KeyEcho.h"
#include "KeyHookLink.h"
#include "KeyMessageFilter.h"
#include "KeyNames.h"
#include "XkbCharacterKeys.h"

#include <dialogs/Dialogs.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

EchoService::EchoService(const KeyEchoControls &controls, QTextEdit *editor, SpeakNowFn speakKey,
                         SpeakNowFn speakClipboard, Dialogs &dialogs, QWidget *window)
    : QObject(window), m_dialogs(dialogs), m_window(window)
{
    m_keyEcho = new KeyEcho(controls, editor, std::move(speakKey), dialogs, this);
    m_characterKeys = XkbCharacterKeys::forApplication();
    m_keyNames = std::make_unique<KeyNameLookup>(m_characterKeys.get());
    m_keyFilter = new KeyMessageFilter(
        m_keyNames.get(), [this](const QString &name, KeyClass keyClass) { m_keyEcho->echoKey(name, keyClass); },
        &m_dialogs, this);
    m_keyHook = std::make_unique<KeyHookLink>();
    m_clipWatcher = new ClipboardWatcher(QGuiApplication::clipboard(),
                                         controls[int(EchoOption::SpeakClipboard)].box,
                                         controls[int(EchoOption::ShowClipboard)].box, editor,
                                         std::move(speakClipboard), &m_dialogs, this);
}

EchoService::~EchoService() = default;

void EchoService::startKeyHook(const QString &applicationFolder)
{
    m_keyHook->start(applicationFolder, KeyHookLink::windowIdOf(m_window));
    m_keyFilter->setCookie(m_keyHook->cookie());
    m_keyFilter->install();
    if (const QString why = m_keyHook->failure(); !why.isEmpty())
        QTimer::singleShot(0, this, [this, why] {
            m_dialogs.message(QStringLiteral("Key echo cannot start: %1.").arg(why), QStringLiteral("Vocarn"),
                              m_window);
        });
}

void EchoService::stopKeyHook()
{
    m_keyHook->stop();
    m_keyFilter->remove();
}
