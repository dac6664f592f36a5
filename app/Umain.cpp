// The main window's lifecycle: start-up, shut-down, the tray, and the few
// commands the window answers itself (bars, help, about, languages).
#include "Umain.h"

#include "Icons.h"
#include "Subsystems.h"
#include "TrayKeeper.h"
#include "UAbout.h"

#include <common/AppFolder.h>
#include <common/HandlerGuard.h>
#include <common/Platform.h>
#include <dialogs/Dialogs.h>
#include <documents/Documents.h>
#include <echo/ClipboardWatcher.h>
#include <echo/EchoService.h>
#include <echo/KeyEcho.h>
#include <editor/EditCommands.h>
#include <editor/Formatting.h>
#include <languages/UnicodeLanguage.h>
#include <settings/GetPath.h>
#include <speech/SpVoice.h>
#include <speech/ui/VoiceControls.h>
#include <windows-only/installtts/InstallTTS.h>
#include <windows-only/installtts/TokenRegistry.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

TFmain::TFmain(const MainServices &services, QWidget *parent)
    : QMainWindow(parent), m_services(services), m_dialogs(*services.dialogs), m_platform(*services.platform)
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("Vocarn"));
    setWindowIcon(Icons::builtInAppIcon());
    // Designed client area; position and normal size are the window manager's.
    resize(1028, 732);
    setWindowState(Qt::WindowMaximized);

    setupUi(this);
    m_tray = new TrayKeeper(this, m_platform);
    m_subsystems = std::make_unique<Subsystems>(this, *this, m_dialogs, m_platform);
    bindWindowCommands();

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
        m_subsystems->voiceControls().fillAtStartUp(m_stored.engine);
        step(QStringLiteral("applyRateVolume"));
        m_subsystems->voiceControls().applyRateAndVolume(m_stored.rate, m_stored.volume);
        step(QStringLiteral("StartKeyHook"));
        m_subsystems->echo().startKeyHook(applicationFolder());
        step(QStringLiteral("applyBars"));
        applyBars();
        step(QStringLiteral("applyEchoOptions"));
        m_subsystems->echo().options().applyStored(m_stored.keyEchoMode, m_stored.showKeyWord, m_stored.showClipBrdText,
                               m_stored.speakClipBrd);
        step(QStringLiteral("applyFont"));
        applyFont();
        step(QStringLiteral("applyColor"));
        applyColor();
        step(QStringLiteral("applyWordWrap"));
        m_subsystems->formatting().setWordWrap(m_stored.wordWrapOn());
        step(QStringLiteral("joinClipboardChain"));
        m_subsystems->echo().clipboard().join();
        step(QStringLiteral("loadHistory"));
        m_subsystems->documents().loadHistory(DataFolder());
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
        m_subsystems->echo().clipboard().leave();
        step(QStringLiteral("skipSpeech"));
        m_subsystems->voice().Skip(QStringLiteral("Sentence"), 2147483647);
        step(QStringLiteral("StopKeyHook"));
        m_subsystems->echo().stopKeyHook();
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
        m_subsystems->documents().saveHistory(DataFolder());
        step(QStringLiteral("hideTray"));
        TrayIcon1->hide();
    });
}

// ---------------------------------------------------------------- the window's own commands

void TFmain::bindWindowCommands()
{
    auto bind = [this](std::initializer_list<QObject *> controls, std::function<void()> handler) {
        bindCommand(this, m_dialogs, controls, std::move(handler));
    };
    bind({NExit, NNExit}, [this] { close(); });
    bind({NFont}, [this] { chooseFont(); });
    bind({NBackColor}, [this] { chooseBackgroundColor(); });
    bind({NToolbar}, [this] { toggleBar(NToolbar, PToolBar); });
    bind({NAddressBar}, [this] { toggleBar(NAddressBar, PAddressBar); });
    bind({NProgressbar}, [this] { toggleBar(NProgressbar, ProgressBar1); });
    bind({NPropertybar}, [this] { toggleBar(NPropertybar, PPropertyBar); });
    for (QAction *item : mainLanguageItems + trayLanguageItems)
        bind({item}, [this, item] { applyLanguage(item); });
    bind({BtnHelp, NHelp, NNNHelp}, [this] { showHelp(); });
    bind({NHomePage, NNNHomePage}, [this] { openHomePage(m_platform, QStringLiteral(VOCARN_HOME_PAGE)); });
    bind({BtnAbout, NAbout, NNNAbout}, [this] { showAbout(); });
    bind({NHideShow}, [this] { m_tray->restore(); });
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_tray->restore();
    });
}

void TFmain::mouseReleaseEvent(QMouseEvent *event)
{
    QMainWindow::mouseReleaseEvent(event);
    m_subsystems->editCommands().updateSelectionItems();
}

void TFmain::openFiles(const QStringList &fileNames)
{
    runGuarded(m_dialogs, [&] { m_subsystems->documents().openFiles(fileNames); });
}

TokenRegistry &TFmain::tokenRegistry()
{
    if (m_services.tokenRegistry)
        return *m_services.tokenRegistry;
    if (!m_noRegistry)
        m_noRegistry = std::make_unique<NoTokenRegistry>();
    return *m_noRegistry;
}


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
    language.applyLanguageItem(item->text(), m_languageName);
}

