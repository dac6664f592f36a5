// The main window's lifecycle: start-up, shut-down, the tray, and the few
// commands the window answers itself (bars, help, about, languages).
#include "Umain.h"

#include "Icons.h"
#include "TrayKeeper.h"
#include "UAbout.h"

#include <dialogs/Dialogs.h>
#include <documents/convert/DocumentConverters.h>
#include <documents/Documents.h>
#include <windows-only/installtts/InstallTTS.h>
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
#include <echo/EchoService.h>
#include <echo/KeyEcho.h>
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
    setWindowIcon(Icons::builtInAppIcon());
    // Designed client area; position and normal size are the window manager's.
    resize(1028, 732);
    setWindowState(Qt::WindowMaximized);

    setupUi(this);
    m_tray = new TrayKeeper(this, m_platform);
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
        m_echo->startKeyHook(applicationFolder());
        step(QStringLiteral("applyBars"));
        applyBars();
        step(QStringLiteral("applyEchoOptions"));
        m_echo->options().applyStored(m_stored.keyEchoMode, m_stored.showKeyWord, m_stored.showClipBrdText,
                               m_stored.speakClipBrd);
        step(QStringLiteral("applyFont"));
        applyFont();
        step(QStringLiteral("applyColor"));
        applyColor();
        step(QStringLiteral("applyWordWrap"));
        m_formatting->setWordWrap(m_stored.wordWrapOn());
        step(QStringLiteral("joinClipboardChain"));
        m_echo->clipboard().join();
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
        m_echo->clipboard().leave();
        step(QStringLiteral("skipSpeech"));
        SpVoice1->Skip(QStringLiteral("Sentence"), 2147483647);
        step(QStringLiteral("StopKeyHook"));
        m_echo->stopKeyHook();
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

