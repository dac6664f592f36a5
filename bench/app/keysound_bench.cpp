// Key press to first sound: presses a letter key through XTEST while the
// program runs with key echo on, and times the first sample above a
// threshold on the null sink's monitor. Prints the median, 95th percentile
// and maximum of N presses, and the same for each hop on the way, seen from
// outside the program through the X RECORD extension:
//   press     XTEST request -> the X server reports the key (what Key.so sees)
//   hook      the key -> the key message delivered to the program's window
//             (Key.so's capture thread and its send; first and last message)
//   program   the last key message -> first sound at the sink (Qt's event
//             threads, key echo, the voice, the synthesis thread, PulseAudio)
//
//   bench_keysound <presses>     (DISPLAY and PULSE_SERVER of the desktop)
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <SinkMonitor.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using Clock = sinkbench::Clock;

using sinkbench::Monitor;

namespace {

constexpr long KeyMessage = 0x1400;

// Times, from the X server's RECORD stream, when it reported a key press and
// when it delivered key messages to any window.
class HopRecorder {
public:
    bool start()
    {
        m_control = XOpenDisplay(nullptr);
        m_data = XOpenDisplay(nullptr);
        if (!m_control || !m_data)
            return false;
        XRecordRange *range = XRecordAllocRange();
        range->device_events.first = KeyPress;
        range->device_events.last = KeyPress;
        range->delivered_events.first = ClientMessage;
        range->delivered_events.last = ClientMessage;
        XRecordClientSpec clients = XRecordAllClients;
        m_context = XRecordCreateContext(m_control, 0, &clients, 1, &range, 1);
        XFree(range);
        if (!m_context)
            return false;
        XSync(m_control, False);
        m_thread = std::thread([this] { XRecordEnableContext(m_data, m_context, &HopRecorder::recorded, XPointer(this)); });
        return true;
    }
    ~HopRecorder()
    {
        if (m_context) {
            XRecordDisableContext(m_control, m_context);
            XSync(m_control, False);
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_context)
            XRecordFreeContext(m_control, m_context);
        if (m_data)
            XCloseDisplay(m_data);
        if (m_control)
            XCloseDisplay(m_control);
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_key.reset();
        m_messages.clear();
    }
    std::optional<Clock::time_point> key()
    {
        std::lock_guard lock(m_mutex);
        return m_key;
    }
    std::vector<Clock::time_point> messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    static void recorded(XPointer self, XRecordInterceptData *data)
    {
        auto *r = reinterpret_cast<HopRecorder *>(self);
        const auto now = Clock::now();
        if (data->category == XRecordFromServer && data->data_len * 4 >= 32) {
            const auto *bytes = reinterpret_cast<const unsigned char *>(data->data);
            const int type = bytes[0] & 0x7F;
            std::lock_guard lock(r->m_mutex);
            if (type == KeyPress && !r->m_key) {
                r->m_key = now;
            } else if (type == ClientMessage) {
                uint32_t first = 0;
                std::memcpy(&first, bytes + 12, 4);
                if (first == KeyMessage)
                    r->m_messages.push_back(now);
            }
        }
        XRecordFreeData(data);
    }

    Display *m_control = nullptr;
    Display *m_data = nullptr;
    XRecordContext m_context = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::optional<Clock::time_point> m_key;
    std::vector<Clock::time_point> m_messages;
};

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void printSpread(const char *what, std::vector<double> v)
{
    if (v.empty()) {
        std::printf("  %-44s (none)\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("  %-44s median %6.1f ms  p95 %6.1f  max %6.1f  (n=%zu)\n", what, v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back(), v.size());
}

// The program's own hop timestamps (VOCARN_HOP_TRACE, written by the
// program as "<hop> <CLOCK_MONOTONIC ns>" lines, the clock of Clock).
class ProgramHops {
public:
    static constexpr const char *Names[] = {"filter", "handle", "enqueue", "synth", "push", "write"};
    static constexpr int Count = 6;

    explicit ProgramHops(const char *path) : m_file(path && *path ? std::fopen(path, "r") : nullptr) {}
    ~ProgramHops()
    {
        if (m_file)
            std::fclose(m_file);
    }
    bool open() const { return m_file != nullptr; }
    // The hops of the key's echo among those written since the last call,
    // from `from` on: the first speech queued, the key message handled and
    // filtered last before it, and the first of each later hop.
    std::array<std::optional<Clock::time_point>, Count> since(Clock::time_point from)
    {
        std::array<std::optional<Clock::time_point>, Count> at;
        if (!m_file)
            return at;
        std::clearerr(m_file);
        std::vector<Clock::time_point> all[Count];
        char name[32];
        long long ns = 0;
        while (std::fscanf(m_file, "%31s %lld", name, &ns) == 2) {
            const Clock::time_point t{std::chrono::nanoseconds(ns)};
            for (int i = 0; i < Count; ++i)
                if (std::strcmp(name, Names[i]) == 0 && t >= from)
                    all[i].push_back(t);
        }
        constexpr int Queued = 2;
        if (all[Queued].empty())
            return at;
        at[Queued] = all[Queued].front();
        for (int i = Queued - 1; i >= 0; --i)
            for (Clock::time_point t : all[i])
                if (t <= *at[i + 1])
                    at[i] = t;
        for (int i = Queued + 1; i < Count; ++i)
            for (Clock::time_point t : all[i])
                if (at[i - 1] && t >= *at[i - 1]) {
                    at[i] = t;
                    break;
                }
        return at;
    }

private:
    std::FILE *m_file;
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
    HopRecorder hops;
    const bool traced = hops.start();
    if (!traced)
        std::fprintf(stderr, "no X RECORD: hops are not traced\n");
    const KeyCode key = XKeysymToKeycode(dpy, XK_a);
    std::vector<double> delays, pressHop, firstMessageHop, lastMessageHop, programHop;
    // Inside the program: key message -> each of its hops -> sound.
    ProgramHops inside(std::getenv("VOCARN_HOP_TRACE"));
    std::vector<double> insideHop[ProgramHops::Count + 1];
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        // Wait for 600 ms of quiet (at most 5 s) before the next press.
        const auto waitUntil = Clock::now() + std::chrono::seconds(5);
        while (monitor.soundIn(Clock::now() - std::chrono::milliseconds(600), Clock::now())
               && Clock::now() < waitUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        monitor.clear();
        hops.clear();
        const auto t0 = Clock::now();
        inside.since(Clock::now()); // skips what came before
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
        const auto keyAt = hops.key();
        std::vector<Clock::time_point> messages = hops.messages();
        std::erase_if(messages, [&](Clock::time_point m) { return m > *heard; });
        if (keyAt && !messages.empty()) {
            pressHop.push_back(msBetween(t0, *keyAt));
            firstMessageHop.push_back(msBetween(*keyAt, messages.front()));
            lastMessageHop.push_back(msBetween(*keyAt, messages.back()));
            programHop.push_back(msBetween(messages.back(), *heard));
        }
        if (inside.open()) {
            const auto at = inside.since(t0);
            std::optional<Clock::time_point> before = messages.empty() ? std::nullopt
                                                                        : std::optional(messages.back());
            bool whole = true;
            for (int h = 0; h < ProgramHops::Count; ++h)
                whole = whole && at[h] && *at[h] <= *heard;
            if (whole && before) {
                for (int h = 0; h < ProgramHops::Count; ++h) {
                    insideHop[h].push_back(msBetween(*before, *at[h]));
                    before = at[h];
                }
                insideHop[ProgramHops::Count].push_back(msBetween(*before, *heard));
            }
        }
    }
    XCloseDisplay(dpy);
    if (delays.empty()) {
        std::fprintf(stderr, "no key was heard\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    std::printf("key press -> first sound: median %.1f ms, min %.1f, max %.1f, p95 %.1f (%zu heard, %d missed; "
                "goal p95 <= 15 ms, max <= 40 ms)\n",
                delays[delays.size() / 2], delays.front(), delays.back(),
                delays[std::min(delays.size() - 1, delays.size() * 95 / 100)], delays.size(), missed);
    if (traced) {
        std::printf("hops (X RECORD timestamps; presses with a key message before the sound):\n");
        printSpread("press: XTEST -> key reported by the server", pressHop);
        printSpread("hook: key -> first key message delivered", firstMessageHop);
        printSpread("hook: key -> last key message before sound", lastMessageHop);
        printSpread("program: last key message -> first sound", programHop);
    }
    if (inside.open()) {
        std::printf("inside the program (its VOCARN_HOP_TRACE timestamps; presses with every hop):\n");
        const char *steps[] = {"key message sent -> its X event filtered", "filtered -> handled (queued call)",
                               "handled -> speech queued", "queued -> synthesis thread starts",
                               "synthesis -> first block to the sound device", "block -> written to the server",
                               "written -> first sound at the sink"};
        for (int h = 0; h <= ProgramHops::Count; ++h)
            printSpread(steps[h], insideHop[h]);
    }
    return 0;
}
