#pragma once
#include <QFile>
#include <QString>

#include <sndfile.h>

#include <cmath>
#include <vector>

// A WAV file read back with libsndfile.
struct WavFile {
    bool ok = false;
    int sampleRate = 0;
    int channels = 0;
    int format = 0;
    QString title;
    QString artist;
    std::vector<short> samples;

    static WavFile read(const QString &path)
    {
        WavFile w;
        SF_INFO info{};
        SNDFILE *sf = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (!sf)
            return w;
        w.sampleRate = info.samplerate;
        w.channels = info.channels;
        w.format = info.format;
        if (const char *t = sf_get_string(sf, SF_STR_TITLE))
            w.title = QString::fromUtf8(t);
        if (const char *a = sf_get_string(sf, SF_STR_ARTIST))
            w.artist = QString::fromUtf8(a);
        w.samples.resize(size_t(info.frames) * size_t(std::max(1, info.channels)));
        w.ok = sf_read_short(sf, w.samples.data(), sf_count_t(w.samples.size())) == sf_count_t(w.samples.size());
        sf_close(sf);
        return w;
    }

    // 16 kHz, 16-bit PCM, mono, in a WAV container.
    bool isSpeechFormat() const
    {
        return ok && sampleRate == 16000 && channels == 1 && format == (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    }
    double seconds() const { return double(samples.size()) / std::max(1, sampleRate); }
    double rms(size_t from = 0, size_t to = size_t(-1)) const
    {
        to = std::min(to, samples.size());
        if (to <= from)
            return 0;
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(to - from));
    }
    // The share of 20 ms windows that hold sound: speech has many.
    double voicedShare() const
    {
        const size_t window = size_t(sampleRate) / 50;
        if (!window || samples.size() < window)
            return 0;
        size_t voiced = 0;
        size_t total = 0;
        for (size_t at = 0; at + window <= samples.size(); at += window, ++total)
            if (rms(at, at + window) > 300)
                ++voiced;
        return double(voiced) / double(total);
    }
};

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
