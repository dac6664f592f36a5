// The 22,050 -> 16,000 Hz resampler of the WAV export, alone: what each
// libsoxr setting (and a direct polyphase windowed-sinc filter, as the floor
// of a purpose-built one) costs on real speech, and how far its output lies
// from the file stream's (libsoxr medium quality, 16-bit integers in and
// out, no dither, pieces of 8,192 samples).
// The speech is the benchmark text said by `espeak-ng -w` (22,050 Hz); the
// processor time of `espeak-ng -w` is printed beside it, as the scale of
// the export's budget.
// Usage: wav_resampler_bench [runs] (default 7; medians).
// The difference is the energy of (setting - stream's output) against the
// energy of the stream's output, in dB, in all and in bands of the output.
#include "BenchText.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

constexpr int InRate = 22050;
constexpr int OutRate = 16000;
constexpr size_t StreamPiece = 8192; // the file stream's writer takes about this much at once

using Samples = std::vector<short>;

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double childCpuMs()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The samples of a 16-bit mono WAV file as espeak-ng writes it.
Samples readWav(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    qsizetype at = 12;
    while (at + 8 <= all.size()) {
        quint32 size;
        std::memcpy(&size, all.constData() + at + 4, 4);
        if (all.mid(at, 4) == "data") {
            // espeak-ng writing to a pipe leaves the size open: take the rest.
            const qsizetype bytes = std::min<qsizetype>(size, all.size() - at - 8);
            Samples s(size_t(bytes / 2));
            std::memcpy(s.data(), all.constData() + at + 8, s.size() * 2);
            return s;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

struct SoxrSetting {
    const char *name;
    unsigned long recipe;
    unsigned long qualityFlags = 0;
    bool floatIo = false;
    bool dither = false;
    size_t piece = StreamPiece;
    double passbandEnd = 0; // 0: the recipe's
    double stopbandBegin = 0;
};

Samples runSoxr(const Samples &in, const SoxrSetting &s)
{
    soxr_error_t err = nullptr;
    const soxr_datatype_t type = s.floatIo ? SOXR_FLOAT32_I : SOXR_INT16_I;
    soxr_io_spec_t io = soxr_io_spec(type, type);
    if (!s.dither)
        io.flags |= SOXR_NO_DITHER;
    soxr_quality_spec_t q = soxr_quality_spec(s.recipe, s.qualityFlags);
    if (s.passbandEnd > 0)
        q.passband_end = s.passbandEnd;
    if (s.stopbandBegin > 0)
        q.stopband_begin = s.stopbandBegin;
    const soxr_runtime_spec_t rt = soxr_runtime_spec(1);
    soxr_t r = soxr_create(InRate, OutRate, 1, &err, &io, &q, &rt);
    if (err || !r) {
        std::fprintf(stderr, "%s: %s\n", s.name, err ? err : "no resampler");
        return {};
    }
    Samples out;
    out.reserve(in.size() * OutRate / InRate + 4096);
    Samples scratch(4096);
    std::vector<float> floatIn(s.piece), floatOut(4096);
    size_t pos = 0;
    for (;;) {
        const size_t n = std::min(s.piece, in.size() - pos);
        const bool end = n == 0;
        const char *p = reinterpret_cast<const char *>(in.data() + pos);
        if (s.floatIo) {
            for (size_t i = 0; i < n; ++i)
                floatIn[i] = in[pos + i] * (1.0f / 32768);
            p = reinterpret_cast<const char *>(floatIn.data());
        }
        size_t left = n;
        for (;;) {
            size_t used = 0;
            size_t made = 0;
            void *dst = s.floatIo ? static_cast<void *>(floatOut.data()) : static_cast<void *>(scratch.data());
            if (soxr_process(r, end ? nullptr : p, left, end ? nullptr : &used, dst, 4096, &made)) {
                soxr_delete(r);
                return {};
            }
            if (s.floatIo) {
                for (size_t i = 0; i < made; ++i)
                    out.push_back(short(std::lrint(std::clamp(floatOut[i] * 32768.0f, -32768.0f, 32767.0f))));
            } else {
                out.insert(out.end(), scratch.begin(), scratch.begin() + qsizetype(made));
            }
            if (end) {
                if (made == 0)
                    break;
            } else {
                p += used * (s.floatIo ? sizeof(float) : sizeof(short));
                left -= used;
                if (left == 0)
                    break;
            }
        }
        if (end)
            break;
        pos += n;
    }
    soxr_delete(r);
    return out;
}

// A polyphase windowed-sinc (Kaiser) filter for exactly 320/441: one row of
// `taps` coefficients for each of the 320 output phases, float, with four
// outputs in flight so that the multiply-adds do not wait on each other.
struct Polyphase {
    const char *name;
    int taps;        // a multiple of 8
    double passband; // Hz
    double stopband; // Hz
    double attenuation;
};

double besselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 60; ++k) {
        term *= (x / 2 / k) * (x / 2 / k);
        sum += term;
    }
    return sum;
}

std::vector<float> design(const Polyphase &p)
{
    const int n = p.taps;
    std::vector<float> h(size_t(320) * n);
    const double fc = (p.passband + p.stopband) / 2 / InRate;
    const double beta = 0.1102 * (p.attenuation - 8.7);
    for (int phase = 0; phase < 320; ++phase) {
        const double frac = phase / 320.0;
        double sum = 0;
        std::vector<double> row(n);
        for (int k = 0; k < n; ++k) {
            const double x = k - (n / 2 - 1) - frac;
            const double r = x / (n / 2.0);
            const double sinc = std::abs(x) < 1e-12 ? 2 * fc : std::sin(2 * M_PI * fc * x) / (M_PI * x);
            const double w = std::abs(r) >= 1 ? 0 : besselI0(beta * std::sqrt(1 - r * r)) / besselI0(beta);
            row[k] = sinc * w;
            sum += row[k];
        }
        for (int k = 0; k < n; ++k)
            h[size_t(phase) * n + k] = float(row[k] / sum);
    }
    return h;
}

typedef float Float8 __attribute__((vector_size(32)));
// Eight floats read from any float address.
typedef float Float8Unaligned __attribute__((vector_size(32), aligned(4)));
#define LOAD8(p) (*reinterpret_cast<const Float8Unaligned *>(p))

// With GCC on x86-64 the loop is also built for AVX2 and FMA, chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WIDE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define WIDE_CLONES
#endif

WIDE_CLONES void polyphaseBlock(const float *__restrict h, int taps, const float *__restrict x, size_t base,
                                short *__restrict out, size_t from, size_t to)
{
    auto store = [&](size_t n, const Float8 &a) {
        const float s = ((a[0] + a[4]) + (a[1] + a[5])) + ((a[2] + a[6]) + (a[3] + a[7]));
        out[n] = short(std::lrint(std::clamp(s, -32768.0f, 32767.0f)));
    };
    size_t n = from;
    for (; n + 4 <= to; n += 4) {
        const float *xp[4];
        const float *hp[4];
        for (int j = 0; j < 4; ++j) {
            const size_t num = (n + j) * 441;
            xp[j] = x + (num / 320 - base);
            hp[j] = h + (num % 320) * size_t(taps);
        }
        Float8 a0{}, a1{}, a2{}, a3{};
        for (int k = 0; k < taps; k += 8) {
            a0 += LOAD8(hp[0] + k) * LOAD8(xp[0] + k);
            a1 += LOAD8(hp[1] + k) * LOAD8(xp[1] + k);
            a2 += LOAD8(hp[2] + k) * LOAD8(xp[2] + k);
            a3 += LOAD8(hp[3] + k) * LOAD8(xp[3] + k);
        }
        store(n, a0);
        store(n + 1, a1);
        store(n + 2, a2);
        store(n + 3, a3);
    }
    for (; n < to; ++n) {
        const size_t num = n * 441;
        Float8 a{};
        for (int k = 0; k < taps; k += 8)
            a += LOAD8(h + (num % 320) * size_t(taps) + k) * LOAD8(x + (num / 320 - base) + k);
        store(n, a);
    }
}

// Streams the input in pieces like the file stream: each piece is turned
// to float (with the filter's reach of the samples around it) and filtered.
Samples runPolyphase(const Samples &in, const std::vector<float> &h, int taps)
{
    const size_t pad = size_t(taps / 2 - 1);
    const size_t total = size_t(std::llround(double(in.size()) * OutRate / InRate));
    Samples out(total);
    std::vector<float> x(StreamPiece + size_t(taps));
    size_t done = 0;
    while (done < total) {
        const size_t base = done * 441 / 320; // input index of x[pad]
        for (size_t k = 0; k < x.size(); ++k) {
            const long long j = (long long)(base + k) - (long long)pad;
            x[k] = j >= 0 && size_t(j) < in.size() ? float(in[size_t(j)]) : 0.0f;
        }
        const size_t to = std::max(done + 1, std::min(total, ((base + StreamPiece) * 320 + 440) / 441));
        polyphaseBlock(h.data(), taps, x.data(), base, out.data(), done, to);
        done = to;
    }
    return out;
}

// In-place radix-2 FFT.
void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1;
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

constexpr double BandEdges[] = {0, 6000, 7000, 7500, 8001};
constexpr int Bands = 4;

// Energy of `a - b` (or of `a` when b is null) in all and in each band.
std::vector<double> bandEnergy(const Samples &a, const Samples *b)
{
    constexpr size_t N = 4096;
    std::vector<double> e(Bands + 1, 0.0);
    std::vector<std::complex<double>> buf(N);
    const size_t n = b ? std::min(a.size(), b->size()) : a.size();
    for (size_t at = 0; at + N <= n; at += N) {
        for (size_t i = 0; i < N; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / N);
            buf[i] = w * (double(a[at + i]) - (b ? double((*b)[at + i]) : 0.0));
        }
        fft(buf);
        for (size_t k = 0; k <= N / 2; ++k) {
            const double f = double(k) * OutRate / N;
            const double p = std::norm(buf[k]);
            e[Bands] += p;
            for (int band = 0; band < Bands; ++band)
                if (f >= BandEdges[band] && f < BandEdges[band + 1])
                    e[band] += p;
        }
    }
    return e;
}

double decibels(double part, double whole)
{
    return part <= 0 ? -999.0 : 10 * std::log10(part / whole);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString textFile = dir.filePath(QStringLiteral("text.txt"));
    const QString speechFile = dir.filePath(QStringLiteral("speech.wav"));
    {
        QFile f(textFile);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(BenchText::make(2000).toUtf8());
    }
    std::vector<double> anchor;
    for (int i = 0; i < runs; ++i) {
        const double cpu0 = childCpuMs();
        QProcess p;
        p.start(QStringLiteral("espeak-ng"), {"-v", "en-us", "-w", speechFile, "-f", textFile});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "espeak-ng failed\n");
            return 1;
        }
        anchor.push_back(childCpuMs() - cpu0);
    }
    const Samples speech = readWav(speechFile);
    if (speech.empty())
        return 1;

    const SoxrSetting streams{"soxr MQ, int16, no dither (the stream's)", SOXR_MQ};
    const SoxrSetting settings[] = {
        {"soxr HQ (20-bit)", SOXR_HQ},
        {"soxr 16_BITQ (small rolloff)", SOXR_16_BITQ},
        {"soxr LQ", SOXR_LQ},
        {"soxr QQ (cubic)", SOXR_QQ},
        {"soxr MQ, TPDF dither", SOXR_MQ, 0, false, true},
        {"soxr MQ, float in and out", SOXR_MQ, 0, true},
        {"soxr MQ, pieces of 1,024", SOXR_MQ, 0, false, false, 1024},
        {"soxr MQ, pieces of 65,536", SOXR_MQ, 0, false, false, 65536},
        {"soxr MQ, steep filter", SOXR_MQ, SOXR_STEEP_FILTER},
        {"soxr MQ, pass .875, stop 1.125", SOXR_MQ, 0, false, false, StreamPiece, 0.875, 1.125},
    };
    const Polyphase polyphases[] = {
        {"polyphase 32 taps, 7.0-9.0 kHz, 70 dB", 32, 7000, 9000, 70},
        {"polyphase 48 taps, 7.0-8.5 kHz, 80 dB", 48, 7000, 8500, 80},
        {"polyphase 96 taps, 7.1-8.0 kHz, 90 dB", 96, 7100, 8000, 90},
        {"polyphase 192 taps, 7.33-8.0 kHz, 96 dB", 192, 7327, 8000, 96},
    };

    auto timed = [&](const std::function<Samples()> &run, Samples &out) {
        std::vector<double> t;
        for (int i = 0; i < runs; ++i) {
            const double c0 = processCpuMs();
            out = run();
            t.push_back(processCpuMs() - c0);
        }
        return median(t);
    };
    Samples reference;
    const double referenceMs = timed([&] { return runSoxr(speech, streams); }, reference);
    const std::vector<double> signal = bandEnergy(reference, nullptr);
    const double anchorMs = median(anchor);

    std::printf("22,050 -> 16,000 Hz of %.0f s of speech (median of %d runs)\n", double(speech.size()) / InRate,
                runs);
    std::printf("  espeak-ng -w making that speech: %.0f ms cpu; 5%% of it: %.0f ms = %.2f ns per output sample\n",
                anchorMs, anchorMs * 0.05, anchorMs * 0.05e6 / double(reference.size()));
    std::printf("  the stream's output per band, dB of all:   <6k %6.1f  6-7k %6.1f  7-7.5k %6.1f  7.5-8k %6.1f\n",
                decibels(signal[0], signal[Bands]), decibels(signal[1], signal[Bands]),
                decibels(signal[2], signal[Bands]), decibels(signal[3], signal[Bands]));
    std::printf("  %-42s %8s %7s  %s\n", "", "cpu", "of anchor",
                "difference from the stream's, dB: all | <6k 6-7k 7-7.5k 7.5-8k");
    auto row = [&](const char *name, double ms, const Samples &out) {
        if (out.empty()) {
            std::printf("  %-42s failed\n", name);
            return;
        }
        const std::vector<double> d = bandEnergy(out, &reference);
        std::printf("  %-42s %6.0f ms %6.1f%%   %6.1f | %6.1f %6.1f %6.1f %6.1f%s\n", name, ms, 100 * ms / anchorMs,
                    decibels(d[Bands], signal[Bands]), decibels(d[0], signal[Bands]), decibels(d[1], signal[Bands]),
                    decibels(d[2], signal[Bands]), decibels(d[3], signal[Bands]),
                    out.size() == reference.size() ? "" : "  (length differs)");
    };
    row(streams.name, referenceMs, reference);
    for (const SoxrSetting &s : settings) {
        Samples out;
        const double ms = timed([&] { return runSoxr(speech, s); }, out);
        row(s.name, ms, out);
    }
    for (const Polyphase &p : polyphases) {
        const std::vector<float> h = design(p);
        Samples out;
        const double ms = timed([&] { return runPolyphase(speech, h, p.taps); }, out);
        row(p.name, ms, out);
    }
    return 0;
}
