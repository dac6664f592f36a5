#pragma once
#include "FmainUi.h"

#include <settings/Settings.h>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class Dialogs;
class Platform;
class Subsystems;
class TFAbout;
class TokenRegistry;
class TrayKeeper;

// What the main window needs from outside. The program passes the real
// desktop; tests pass scripted ones.
struct MainServices {
    Dialogs *dialogs = nullptr;
    Platform *platform = nullptr;
    // Where voice tokens are registered; none on this platform when null.
    TokenRegistry *tokenRegistry = nullptr;
    // Called at every start-up and shut-down step with the step's name;
    // tests record the order and may raise an error from it.
    std::function<void(const QString &step)> stepObserver;
};

// The main window (object name "Fmain"): layout and lifecycle. It builds
// the controls (FmainUi), has the subsystems made with the controls each
// owns (Subsystems, which binds their commands), answers the few commands
// of its own (bars, help, about, languages, exit, the tray) and runs the
// start-up and shut-down sequences.
class TFmain : public QMainWindow, public FmainUi {
    Q_OBJECT
public:
    explicit TFmain(const MainServices &services, QWidget *parent = nullptr);
    ~TFmain() override;

    // The about box, created hidden right after the main window.
    void setAbout(TFAbout *about);

    // Opens files as dropped ones are (the command line's files).
    void openFiles(const QStringList &fileNames);

    // Second stage of shut-down, run once the message loop has ended.
    void finishShutdown();

    // True when start-up asked the application to end.
    bool terminateRequested() const { return m_terminateRequested; }

    // Names of the steps that ran, in order (start-up, close, destroy).
    const QStringList &lifecycleTrace() const { return m_trace; }

    // The text of the help box, lines joined by CR LF.
    static QString helpText(const QString &supportAddress);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The commands the window answers itself.
    void bindWindowCommands();
    TokenRegistry &tokenRegistry();

    // Settings (UmainSettings.cpp): applying what start-up read, and the
    // values shut-down stores.
    void readSettings();
    void applyBars();
    void applyFont();
    void applyColor();
    void chooseFont();
    void chooseBackgroundColor();
    ShutdownValues shutdownValues() const;

    // Lifecycle (Umain.cpp)
    void startUp();
    void closeStage();
    void step(const QString &name);
    void toggleBar(QAction *item, QWidget *bar);
    void showHelp();
    void showAbout();
    void applyLanguage(QAction *item);

    MainServices m_services;
    Dialogs &m_dialogs;
    Platform &m_platform;
    QPointer<TFAbout> m_about;
    QStringList m_trace;
    std::unique_ptr<Subsystems> m_subsystems;
    StoredSettings m_stored;                   // held for the start-up sequence
    quint32 m_fontColorValue = 0xFF000008;     // the editor font's colour (window text)
    quint32 m_backColorValue = 0xFF000005;     // the editor's background (window colour)
    QString m_languageName;   // the language last applied from a language item
    std::unique_ptr<TokenRegistry> m_noRegistry;
    bool m_terminateRequested = false;
    bool m_closeStageDone = false;
    bool m_destroyed = false;
    TrayKeeper *m_tray = nullptr;   // minimising hides to the tray
};
