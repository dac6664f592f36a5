// Entry point: the application, the main window, the about box, the loop.
#include "CommandLine.h"
#include "Icons.h"
#include "UAbout.h"
#include "Umain.h"

#include "DesktopPlatform.h"
#include <dialogs/QtDialogs.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <speech/SynthEngines.h>

#include <cstdio>
#include <thread>

int main(int argc, char *argv[])
{
    // --help and --version need no display.
    switch (WindowCommandLine::earlyAction(argc, argv)) {
    case WindowCommandLine::Action::Help:
        std::fputs(WindowCommandLine::helpText().toUtf8().constData(), stdout);
        return 0;
    case WindowCommandLine::Action::Version:
        std::fputs(WindowCommandLine::versionText().toUtf8().constData(), stdout);
        return 0;
    default:
        break;
    }

    // The speech engine loads its data while Qt and the window are set up,
    // and on after the window is shown. The voice list comes from the list
    // kept by earlier runs without waiting for it; a first run waits.
    std::thread speechWarmUp([] { SynthEngines::instance().espeakAvailable(); });

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vocarn"));
    // The main window decides when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    const WindowCommandLine commandLine =
        WindowCommandLine::parse(QApplication::arguments().mid(1), QDir::currentPath());
    if (commandLine.action == WindowCommandLine::Action::UsageError) {
        std::fprintf(stderr, "vocarn: %s\nTry 'vocarn --help'.\n", commandLine.message.toLocal8Bit().constData());
        speechWarmUp.join();
        return 2;
    }

    QtDialogs dialogs;
    DesktopPlatform platform;
    MainServices services;
    services.dialogs = &dialogs;
    services.platform = &platform;

    auto *Fmain = new TFmain(services);
    Fmain->show();
    // What the first frame does not show is made once the window is up: the
    // about box (hidden), and the icon theme's picture of the program where
    // the theme has one (the window shows the built-in copy until then).
    TFAbout *FAbout = nullptr;
    QTimer::singleShot(0, Fmain, [Fmain, &FAbout, &platform] {
        FAbout = new TFAbout(platform, QStringLiteral(VOCARN_HOME_PAGE), QStringLiteral(VOCARN_SUPPORT_EMAIL));
        Fmain->setAbout(FAbout);
        if (const QIcon themed = Icons::appIcon(); !themed.name().isEmpty())
            Fmain->setWindowIcon(themed);
    });
    // Files from the command line ("Open with") open as a drop does.
    if (!commandLine.files.isEmpty())
        QTimer::singleShot(0, Fmain, [Fmain, files = commandLine.files] { Fmain->openFiles(files); });

    const int rc = app.exec();

    speechWarmUp.join();
    Fmain->finishShutdown();
    delete FAbout;
    delete Fmain;
    return rc;
}
