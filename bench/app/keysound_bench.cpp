// Key press to first sound: presses a letter key through XTEST while the
// program runs with key echo on, and times the first sample above a
// threshold on the null sink's monitor. Prints the median of N presses.
//
//   bench_keysound <presses>     (DISPLAY and PULSE_SERVER of the desktop)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rate = 22050;
constexpr int Threshold = 200;

// Records the monitor in ~2 ms pieces and notes when each piece arrived.
class Monitor {
public:
    bool start()
    {
        pa_sample_spec spec{PA_SAMPLE_S16NE, Rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = 2 * Rate / 1000 * 2;
        int err = 0;
        m_pa = pa_simple_new(nullptr, "vocarn-keysound-bench", PA_STREAM_RECORD, "vocarn_null.monitor", "monitor",
                             &spec, nullptr, &attr, &err);
        if (!m_pa)
            return false;
        m_thread = std::thread([this] {
            std::vector<int16_t> buf(Rate * 2 / 1000);
            while (!m_quit) {
                int e = 0;
                if (pa_simple_read(m_pa, buf.data(), buf.size() * 2, &e) < 0)
                    return;
                const auto now = Clock::now();
                for (size_t i = 0; i < buf.size(); ++i) {
                    if (std::abs(buf[i]) > Threshold) {
                        std::lock_guard lock(m_mutex);
                        m_lastLoud = now - std::chrono::microseconds(int64_t((buf.size() - i) * 1e6 / Rate));
                        if (!m_firstLoud)
                            m_firstLoud = m_lastLoud;
                        break;
                    }
                }
            }
        });
        return true;
    }
    ~Monitor()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_pa)
            pa_simple_free(m_pa);
    }
    void arm()
    {
        std::lock_guard lock(m_mutex);
        m_firstLoud.reset();
    }
    std::optional<Clock::time_point> firstLoud()
    {
        std::lock_guard lock(m_mutex);
        return m_firstLoud;
    }
    bool quietFor(std::chrono::milliseconds d)
    {
        std::lock_guard lock(m_mutex);
        return !m_lastLoud || Clock::now() - *m_lastLoud > d;
    }

private:
    pa_simple *m_pa = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    std::optional<Clock::time_point> m_firstLoud, m_lastLoud;
};

} // namespace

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
        const auto waitUntil = Clock::now() + std::chrono::seconds(5);
        while (!monitor.quietFor(std::chrono::milliseconds(600)) && Clock::now() < waitUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        monitor.arm();
        const auto t0 = Clock::now();
        XTestFakeKeyEvent(dpy, key, True, 0);
        XTestFakeKeyEvent(dpy, key, False, 0);
        XFlush(dpy);
        std::optional<Clock::time_point> heard;
        while (!(heard = monitor.firstLoud()) && Clock::now() - t0 < std::chrono::seconds(2))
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
