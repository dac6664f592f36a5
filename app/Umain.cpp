// The main window's lifecycle: start-up, shut-down, the tray, and the few
// commands the window answers itself (bars, help, about, languages).
#include "Umain.h"

#include "Icons.h"
#include "UAbout.h"

#include <dialogs/Dialogs.h>
#include <documents/convert/DocumentConverters.h>
#include <documents/Documents.h>
#include <windows-only/installtts/InstallTTS.h>
#include <echo/KeyHookLink.h>
#include <echo/KeyNames.h>
#include <pronunciation/PronunciationFile.h>
#include <speech/Reader.h>
#include <speech/SpVoice.h>
#include <speech/ui/VoiceControls.h>
#include <speech/ui/AudioExporter.h>
#include <speech/ui/WavExporter.h>
#include <echo/XkbCharacterKeys.h>
#include <windows-only/installtts/TokenRegistry.h>
#include <common/AppFolder.h>
#include <common/HandlerGuard.h>
#include <common/Platform.h>
#include <documents/Documents.h>
#include <echo/ClipboardWatcher.h>
#include <echo/KeyEcho.h>
#include <echo/KeyMessageFilter.h>
#include <editor/Formatting.h>
#include <languages/UnicodeLanguage.h>
#include <settings/GetPath.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>

TFmain::TFmain(const MainServices &services, QWidget *parent)
    : QMainWindow(parent), m_services(services), m_dialogs(*services.dialogs), m_platform(*services.platform)
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("Vocarn"));
    setWindowIcon(Icons::appIcon());
    // Designed client area; position and normal size are the window manager's.
    resize(1028, 732);
    setWindowState(Qt::WindowMaximized);

    setupUi(this);
    createSubsystems();
    bindCommands();

    startUp();
}

TFmain::~TFmain() = default;

void TFmain::setAbout(TFAbout *about)
{
    m_about = about;
}

void TFmain::step(const QString &name)
{
    m_trace << name;
    if (m_services.stepObserver)
        m_services.stepObserver(name);
}

// ---------------------------------------------------------------- start-up

void TFmain::startUp()
{
    runGuarded(m_dialogs, [this] {
        step(QStringLiteral("localeTest"));
        if (m_platform.languageId() == QLatin1String("0804")) {
            m_dialogs.message(QStringLiteral("Vocarn do not support this platform!"), QStringLiteral("Vocarn"));
            // Only a request: the remaining steps still run and the loop
            // ends as soon as it starts.
            m_terminateRequested = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        step(QStringLiteral("readSettings"));
        readSettings();
        step(QStringLiteral("acceptDrops"));
        setAcceptDrops(true);
        if (m_platform.osMajorVersion() == 5) {
            step(QStringLiteral("installVoices"));
            InstallTTS::InstallVoicesAtStartup(m_platform.osMajorVersion(), tokenRegistry(),
                                               InstallTTS::Paths{applicationFolder(), QString()});
        }
        step(QStringLiteral("fillVoices"));
        // Event interests, the list and the chosen voice.
        m_voiceControls->fillAtStartUp(m_stored.engine);
        step(QStringLiteral("applyRateVolume"));
        m_voiceControls->applyRateAndVolume(m_stored.rate, m_stored.volume);
        step(QStringLiteral("StartKeyHook"));
        startKeyHook();
        step(QStringLiteral("applyBars"));
        applyBars();
        step(QStringLiteral("applyEchoOptions"));
        m_keyEcho->applyStored(m_stored.keyEchoMode, m_stored.showKeyWord, m_stored.showClipBrdText,
                               m_stored.speakClipBrd);
        step(QStringLiteral("applyFont"));
        applyFont();
        step(QStringLiteral("applyColor"));
        applyColor();
        step(QStringLiteral("applyWordWrap"));
        m_formatting->setWordWrap(m_stored.wordWrapOn());
        step(QStringLiteral("joinClipboardChain"));
        m_clipWatcher->join();
        step(QStringLiteral("loadHistory"));
        m_documents->loadHistory(DataFolder());
        step(QStringLiteral("oleInitialize"));
    });
}

// ---------------------------------------------------------------- shut-down

void TFmain::closeEvent(QCloseEvent *event)
{
    if (!m_closeStageDone) {
        m_closeStageDone = true;
        closeStage();
    }
    event->accept();
    // Closing the main window ends the program, also while other windows
    // (the about box, the tray) are still around.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TFmain::closeStage()
{
    runGuarded(m_dialogs, [this] {
        step(QStringLiteral("oleUninitialize"));
        step(QStringLiteral("leaveClipboardChain"));
        m_clipWatcher->leave();
        step(QStringLiteral("skipSpeech"));
        SpVoice1->Skip(QStringLiteral("Sentence"), 2147483647);
        step(QStringLiteral("StopKeyHook"));
        stopKeyHook();
    });
}

void TFmain::finishShutdown()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    runGuarded(m_dialogs, [this] {
        if (m_platform.osMajorVersion() == 5) {
            step(QStringLiteral("removeVoices"));
            InstallTTS::RemoveVoicesAtShutdown(m_platform.osMajorVersion(), tokenRegistry());
        }
        step(QStringLiteral("writeSettings"));
        writeShutdownSettings(settingsFilePath(), shutdownValues());
    });
    // The history is the user's too: it is written even when set.ini could
    // not be, and its own failure is reported on its own.
    runGuarded(m_dialogs, [this] {
        step(QStringLiteral("writeHistory"));
        m_documents->saveHistory(DataFolder());
        step(QStringLiteral("hideTray"));
        TrayIcon1->hide();
    });
}

// ---------------------------------------------------------------- tray

void TFmain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)
        && m_platform.systemTrayAvailable()) {
        // Minimising hides to the tray; the window keeps its maximized or
        // normal state for when it comes back. Without a tray to come back
        // from, the window minimises as any other.
        auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const Qt::WindowStates keep = change->oldState() & ~Qt::WindowMinimized;
        QTimer::singleShot(0, this, [this, keep] { hideToTray(keep); });
    }
    QMainWindow::changeEvent(event);
}

void TFmain::hideToTray(Qt::WindowStates keep)
{
    // Leave the minimized state first: changing the state of a hidden
    // window would map it again on X11.
    m_trayState = keep;
    setWindowState(keep);
    hide();
    // Should the tray go away meanwhile, the window comes back by itself.
    if (!m_trayWatch) {
        m_trayWatch = new QTimer(this);
        m_trayWatch->setInterval(500);
        connect(m_trayWatch, &QTimer::timeout, this, [this] {
            if (isVisible())
                m_trayWatch->stop();
            else if (!m_platform.systemTrayAvailable())
                restoreFromTray();
        });
    }
    m_trayWatch->start();
}

void TFmain::restoreFromTray()
{
    if (m_trayWatch)
        m_trayWatch->stop();
    if (!isVisible()) {
        // Ask for the kept state again as the window comes back: the window
        // manager may have dropped it while the window was withdrawn.
        if (m_trayState & Qt::WindowFullScreen)
            showFullScreen();
        else if (m_trayState & Qt::WindowMaximized)
            showMaximized();
        else
            showNormal();
    } else if (windowState() & Qt::WindowMinimized) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    raise();
    activateWindow();
}

// ---------------------------------------------------------------- view, help, about, languages

void TFmain::toggleBar(QAction *item, QWidget *bar)
{
    item->setChecked(!item->isChecked());
    bar->setVisible(item->isChecked());
}

void TFmain::showHelp()
{
    m_dialogs.message(helpText(QStringLiteral(VOCARN_SUPPORT_EMAIL)), QStringLiteral("Vocarn Help"), nullptr);
}

void TFmain::showAbout()
{
    if (m_about && !m_about->isVisible())
        m_dialogs.execModal(m_about);
}

void TFmain::applyLanguage(QAction *item)
{
    UnicodeLanguage language({this, m_about.data()}, applicationFolder());
    language.ApplyLanguageItem(item->text(), m_languageName);
}

// ---------------------------------------------------------------- key hook

void TFmain::startKeyHook()
{
    // No library, no export or no X display: no key echo, and no message.
    // A shared block that cannot be made safely: no key echo, and the user
    // is told why once the window is up.
    m_keyHook->StartKeyHook(applicationFolder(), KeyHookLink::windowIdOf(this));
    m_keyFilter->setCookie(m_keyHook->cookie());
    m_keyFilter->install();
    if (const QString why = m_keyHook->failure(); !why.isEmpty())
        QTimer::singleShot(0, this, [this, why] {
            m_dialogs.message(QStringLiteral("Key echo cannot start: %1.").arg(why), QStringLiteral("Vocarn"), this);
        });
}

void TFmain::stopKeyHook()
{
    m_keyHook->StopKeyHook();
    m_keyFilter->remove();
}
