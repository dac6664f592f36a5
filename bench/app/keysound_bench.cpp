// Key press to first sound: presses a letter key through XTEST while the
// program runs with key echo on, and times the first sample above a
// threshold on the null sink's monitor. Prints the median of N presses.
//
//   bench_keysound <presses>     (DISPLAY and PULSE_SERVER of the desktop)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <SinkMonitor.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using Clock = sinkbench::Clock;

using sinkbench::Monitor;

int main(int argc, char **argv)
{
    const int presses = argc > 1 ? std::atoi(argv[1]) : 20;
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    Monitor monitor;
    if (!monitor.start()) {
        std::fprintf(stderr, "cannot record the null sink's monitor\n");
        return 1;
    }
    const KeyCode key = XKeysymToKeycode(dpy, XK_a);
    std::vector<double> delays;
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        // Wait for 600 ms of quiet (at most 5 s) before the next press.
        const auto waitUntil = Clock::now() + std::chrono::seconds(5);
        while (monitor.soundIn(Clock::now() - std::chrono::milliseconds(600), Clock::now())
               && Clock::now() < waitUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        monitor.clear();
        const auto t0 = Clock::now();
        XTestFakeKeyEvent(dpy, key, True, 0);
        XTestFakeKeyEvent(dpy, key, False, 0);
        XFlush(dpy);
        std::optional<Clock::time_point> heard;
        while (!(heard = monitor.firstSoundAfter(t0)) && Clock::now() - t0 < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (!heard) {
            ++missed;
            continue;
        }
        delays.push_back(std::chrono::duration<double, std::milli>(*heard - t0).count());
    }
    XCloseDisplay(dpy);
    if (delays.empty()) {
        std::fprintf(stderr, "no key was heard\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    std::printf("key press -> first sound: median %.1f ms, min %.1f, max %.1f (%zu heard, %d missed)\n",
                delays[delays.size() / 2], delays.front(), delays.back(), delays.size(), missed);
    return 0;
}
