// Time from a key press and release injected with XTEST to the key
// message handler's echo of the release, through the real Key.so (RECORD,
// shared memory, ClientMessage, native event filter, key name lookup).
// Baseline in the same run: the same key message sent straight to the
// window from another X connection, which leaves out only the capture.
//
//   bench_echo_keylatency [rounds]     (VOCARN_APPDIR: folder with Key.so)
#include <common/AppFolder.h>
#include <echo/keyhook/KeyFlags.h>
#include <echo/KeyHookLink.h>
#include <echo/keyhook/KeyMessage.h>
#include <echo/KeyMessageFilter.h>
#include <echo/KeyNames.h>
#include <echo/keyhook/ScanCode.h>
#include <echo/XkbCharacterKeys.h>
#include "XvfbServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef KeyClass  // XInput's macro, not our key class
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <xcb/xcb.h>

namespace {

struct Stats {
    double median, p95, mean;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    return {v[v.size() / 2], v[v.size() * 95 / 100], sum / v.size()};
}

// Runs `send` and waits until the echo count passes `count`; microseconds.
double timeOne(const std::function<void()> &send, const int &echoes)
{
    const int before = echoes;
    QElapsedTimer t;
    t.start();
    send();
    while (echoes == before) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (t.elapsed() > 2000)
            return -1;
    }
    return t.nsecsElapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    XvfbServer server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int rc = 0;
    {
        QApplication app(argc, argv);
        QWidget window;
        window.show();
        QCoreApplication::processEvents();

        auto layout = XkbCharacterKeys::forApplication();
        KeyNameLookup names(layout.get());
        int echoes = 0;
        KeyMessageFilter filter(&names, [&](const QString &, KeyClass) { ++echoes; });
        filter.install();
        KeyHookLink link;
        link.start(applicationFolder(), KeyHookLink::windowIdOf(&window));
        if (!link.isLinked()) {
            std::fprintf(stderr, "Key.so not linked (looked in %s)\n", qPrintable(applicationFolder()));
            return 1;
        }
        filter.setCookie(link.cookie());

        Display *dpy = XOpenDisplay(nullptr);
        const KeyCode a = XKeysymToKeycode(dpy, 'a');
        auto typeKey = [&] {
            XTestFakeKeyEvent(dpy, a, True, 0);
            XTestFakeKeyEvent(dpy, a, False, 0);
            XFlush(dpy);
        };

        xcb_connection_t *direct = xcb_connect(nullptr, nullptr);
        xcb_client_message_event_t msg;
        std::memset(&msg, 0, sizeof msg);
        msg.response_type = XCB_CLIENT_MESSAGE;
        msg.format = 32;
        msg.window = quint32(window.winId());
        msg.type = filter.messageType();
        msg.data.data32[0] = kKeyMessage;
        msg.data.data32[1] = keyflags::build(scanCodeFromEvdev(30), true, true);
        for (int i = 0; i < 3; ++i)  // the baseline message knows the cookie too
            msg.data.data32[2 + i] = link.cookie().words[std::size_t(i)];
        auto sendDirect = [&] {
            xcb_send_event(direct, 0, msg.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&msg));
            xcb_flush(direct);
        };

        for (int i = 0; i < 20; ++i) {  // warm-up: key map, connections
            timeOne(typeKey, echoes);
            timeOne(sendDirect, echoes);
        }
        std::vector<double> hook, base;
        for (int i = 0; i < rounds; ++i) {
            const double h = timeOne(typeKey, echoes);
            const double b = timeOne(sendDirect, echoes);
            if (h < 0 || b < 0) {
                std::fprintf(stderr, "a key message did not arrive\n");
                rc = 1;
                break;
            }
            hook.push_back(h);
            base.push_back(b);
        }
        if (rc == 0) {
            const Stats h = stats(hook), b = stats(base);
            std::printf("rounds %d\n", rounds);
            std::printf("key press+release -> echo via Key.so : median %7.1f us  p95 %7.1f us  mean %7.1f us\n",
                        h.median, h.p95, h.mean);
            std::printf("key message sent straight (baseline) : median %7.1f us  p95 %7.1f us  mean %7.1f us\n",
                        b.median, b.p95, b.mean);
            std::printf("ratio (median)                       : %.2f\n", h.median / b.median);
        }
        link.stop();
        xcb_disconnect(direct);
        XCloseDisplay(dpy);
    }
    server.stop();
    return rc;
}
