// Entry point: the application, the main window, the about box, the loop.
#include "UAbout.h"
#include "Umain.h"

#include <Platform.h>
#include <QtDialogs.h>

#include <QApplication>
#include <SynthEngines.h>

#include <thread>

int main(int argc, char *argv[])
{
    // The speech engine loads its data while Qt and the window are set up;
    // the voice list waits for it if it is not done by then.
    std::thread speechWarmUp([] { SynthEngines::instance().espeakAvailable(); });

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vocarn"));
    // The main window decides when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    DesktopPlatform platform;
    MainServices services;
    services.dialogs = &dialogs;
    services.platform = &platform;

    auto *Fmain = new TFmain(services);
    auto *FAbout = new TFAbout(platform, QStringLiteral(VOCARN_HOME_PAGE), QStringLiteral(VOCARN_SUPPORT_EMAIL));
    Fmain->setAbout(FAbout);
    speechWarmUp.join();
    Fmain->show();

    const int rc = app.exec();

    Fmain->TntFormDestroy();
    delete FAbout;
    delete Fmain;
    return rc;
}
