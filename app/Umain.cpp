// The main window's lifecycle and the handlers it owns itself. Handlers of
// other subsystems are one-line calls into them.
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
#include <common/HandlerGuard.h>
#include <common/Platform.h>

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

    createControls();
    createMainMenu();
    createEditorMenu();
    createTray();
    createSubsystems();

    TntFormCreate();
}

TFmain::~TFmain() = default;

void TFmain::setAbout(TFAbout *about)
{
    FAbout = about;
}

void TFmain::guarded(const std::function<void()> &handler)
{
    runGuarded(m_dialogs, handler);
}

void TFmain::step(const QString &name)
{
    m_trace << name;
    if (m_services.stepObserver)
        m_services.stepObserver(name);
}

// ---------------------------------------------------------------- start-up

void TFmain::TntFormCreate()
{
    guarded([this] {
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
            InstallTTS::InstallVoicesAtStartup(m_platform.osMajorVersion(), tokenRegistry(), voicePaths());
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
        applyEchoOptions();
        step(QStringLiteral("applyFont"));
        applyFont();
        step(QStringLiteral("applyColor"));
        applyColor();
        step(QStringLiteral("applyWordWrap"));
        applyWordWrap();
        step(QStringLiteral("joinClipboardChain"));
        joinClipboardChain();
        step(QStringLiteral("loadHistory"));
        loadHistory();
        step(QStringLiteral("oleInitialize"));
    });
}

// ---------------------------------------------------------------- shut-down

void TFmain::closeEvent(QCloseEvent *event)
{
    if (!m_closeStageDone) {
        m_closeStageDone = true;
        TntFormClose();
    }
    event->accept();
    // Closing the main window ends the program, also while other windows
    // (the about box, the tray) are still around.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TFmain::TntFormClose()
{
    guarded([this] {
        step(QStringLiteral("oleUninitialize"));
        step(QStringLiteral("leaveClipboardChain"));
        leaveClipboardChain();
        step(QStringLiteral("skipSpeech"));
        SpVoice1->Skip(QStringLiteral("Sentence"), 2147483647);
        step(QStringLiteral("StopKeyHook"));
        stopKeyHook();
    });
}

void TFmain::TntFormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    guarded([this] {
        if (m_platform.osMajorVersion() == 5) {
            step(QStringLiteral("removeVoices"));
            InstallTTS::RemoveVoicesAtShutdown(m_platform.osMajorVersion(), tokenRegistry());
        }
        step(QStringLiteral("writeSettings"));
        writeSettings();
    });
    // The history is the user's too: it is written even when set.ini could
    // not be, and its own failure is reported on its own.
    guarded([this] {
        step(QStringLiteral("writeHistory"));
        saveHistory();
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

void TFmain::TrayIcon1Click()
{
    restoreFromTray();
}

void TFmain::NHideShowClick()
{
    restoreFromTray();
}

void TFmain::NExitClick()
{
    close();
}

void TFmain::NNExitClick()
{
    close();
}

// ---------------------------------------------------------------- view, help, about

void TFmain::toggleBar(QAction *item, QWidget *bar)
{
    item->setChecked(!item->isChecked());
    bar->setVisible(item->isChecked());
}

void TFmain::NToolbarClick() { toggleBar(NToolbar, PToolBar); }
void TFmain::NAddressBarClick() { toggleBar(NAddressBar, PAddressBar); }
void TFmain::NProgressbarClick() { toggleBar(NProgressbar, ProgressBar1); }
void TFmain::NPropertybarClick() { toggleBar(NPropertybar, PPropertyBar); }

void TFmain::NHelpClick()
{
    m_dialogs.message(helpText(QStringLiteral(VOCARN_SUPPORT_EMAIL)), QStringLiteral("Vocarn Help"), nullptr);
}

void TFmain::NHomePageClick()
{
    openHomePage(m_platform, QStringLiteral(VOCARN_HOME_PAGE));
}

void TFmain::NAboutClick()
{
    if (FAbout && !FAbout->isVisible())
        m_dialogs.execModal(FAbout);
}

// ---------------------------------------------------------------- later subsystems

