// One copy of the program's key echo, for tests that run several at once:
// a window, the link to the real Key.so in the application folder (argv[1])
// and the key message filter. Prints "ready" once linked (or "failed: ..."),
// then each echoed key name on a line of its own. Ends cleanly, with
// KeyHookLink::stop, when its standard input closes.
#include <echo/KeyHookLink.h>
#include <echo/KeyMessageFilter.h>
#include <echo/KeyNames.h>
#include <echo/XkbCharacterKeys.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWidget window;
    window.setWindowTitle("Vocarn echo copy");
    window.show();

    auto layout = XkbCharacterKeys::forApplication();
    KeyNameLookup names(layout.get());
    KeyMessageFilter filter(&names, [](const QString &name, KeyClass) {
        std::printf("%s\n", name.toUtf8().constData());
        std::fflush(stdout);
    });
    KeyHookLink link;
    link.start(QString::fromLocal8Bit(argv[1]), KeyHookLink::windowIdOf(&window));
    filter.setCookie(link.cookie());
    if (!filter.install() || !link.isLinked()) {
        std::printf("failed: %s\n", link.failure().toUtf8().constData());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    const int rc = app.exec();
    link.stop();
    return rc;
}
