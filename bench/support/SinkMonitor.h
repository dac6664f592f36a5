#pragma once
// The null sink's monitor, recorded in ~2 ms pieces, with the time each
// piece arrived: benchmarks time sound and silence at the sink with it.
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace sinkbench {

using Clock = std::chrono::steady_clock;
constexpr int Rate = 22050;
constexpr int Threshold = 200; // a sample above this is sound

// Records the null sink's monitor in ~2 ms pieces and remembers, for every
// sample, when it arrived.
class Monitor {
public:
    bool start()
    {
        pa_sample_spec format{PA_SAMPLE_S16NE, Rate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = 2 * Rate / 1000 * 2;
        int err = 0;
        m_pa = pa_simple_new(nullptr, "vocarn-bench", PA_STREAM_RECORD, "vocarn_null.monitor", "monitor", &format,
                             nullptr, &attr, &err);
        if (!m_pa)
            return false;
        m_thread = std::thread([this] { run(); });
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
    // Time of the first sample above the threshold that arrived after t.
    std::optional<Clock::time_point> firstSoundAfter(Clock::time_point t)
    {
        std::lock_guard lock(m_mutex);
        for (const auto &c : m_chunks) {
            if (c.arrived < t)
                continue;
            for (size_t i = 0; i < c.samples.size(); ++i)
                if (std::abs(c.samples[i]) > Threshold)
                    return c.arrived - std::chrono::microseconds(int64_t((c.samples.size() - i) * 1e6 / Rate));
        }
        return std::nullopt;
    }
    // Time of the last sample above the threshold that arrived in [from, to].
    std::optional<Clock::time_point> lastSoundBetween(Clock::time_point from, Clock::time_point to)
    {
        std::lock_guard lock(m_mutex);
        std::optional<Clock::time_point> last;
        for (const auto &c : m_chunks) {
            if (c.arrived < from || c.arrived > to)
                continue;
            for (size_t i = 0; i < c.samples.size(); ++i)
                if (std::abs(c.samples[i]) > Threshold)
                    last = c.arrived - std::chrono::microseconds(int64_t((c.samples.size() - i) * 1e6 / Rate));
        }
        return last;
    }
    bool soundIn(Clock::time_point from, Clock::time_point to) { return lastSoundBetween(from, to).has_value(); }
    // Times of the first sample above the threshold after at least
    // silenceMs of samples below it (the starts of words said with pauses).
    // A piece can only arrive after it was played, and a busy machine makes
    // pieces arrive late and in bursts: each piece's time is taken as the
    // earliest its own arrival and every later arrival allow.
    std::vector<Clock::time_point> onsets(int silenceMs)
    {
        std::lock_guard lock(m_mutex);
        std::vector<Clock::time_point> ends(m_chunks.size());
        for (size_t k = m_chunks.size(); k-- > 0;) {
            ends[k] = m_chunks[k].arrived;
            if (k + 1 < m_chunks.size()) {
                const auto later = ends[k + 1] - std::chrono::microseconds(int64_t(m_chunks[k + 1].samples.size() * 1e6 / Rate));
                ends[k] = std::min(ends[k], later);
            }
        }
        std::vector<Clock::time_point> found;
        const size_t quietNeeded = size_t(silenceMs) * Rate / 1000;
        size_t quiet = quietNeeded;
        for (size_t k = 0; k < m_chunks.size(); ++k) {
            const auto &c = m_chunks[k];
            for (size_t i = 0; i < c.samples.size(); ++i) {
                if (std::abs(c.samples[i]) <= Threshold) {
                    ++quiet;
                    continue;
                }
                if (quiet >= quietNeeded)
                    found.push_back(ends[k] - std::chrono::microseconds(int64_t((c.samples.size() - i) * 1e6 / Rate)));
                quiet = 0;
            }
        }
        return found;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_chunks.clear();
    }

private:
    struct Chunk {
        Clock::time_point arrived;
        std::vector<int16_t> samples;
    };
    void run()
    {
        std::vector<int16_t> buf(Rate * 2 / 1000);
        while (!m_quit) {
            int err = 0;
            if (pa_simple_read(m_pa, buf.data(), buf.size() * 2, &err) < 0)
                return;
            const auto now = Clock::now();
            std::lock_guard lock(m_mutex);
            m_chunks.push_back({now, buf});
            if (m_chunks.size() > 60000)
                m_chunks.erase(m_chunks.begin(), m_chunks.begin() + 30000);
        }
    }
    pa_simple *m_pa = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    std::vector<Chunk> m_chunks;
};


} // namespace sinkbench
