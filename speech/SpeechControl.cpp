#include "SpeechControl.h"

#include <algorithm>
#include <cmath>

int blockLevel(const qint16 *samples, int count)
{
    if (count <= 0)
        return 0;
    // Whole numbers: the sum is exact (as the same sum of doubles was),
    // and the loop vectorizes.
    qint64 sum = 0;
    for (int i = 0; i < count; ++i)
        sum += qint32(samples[i]) * samples[i];
    const double rms = std::sqrt(double(sum) / count);
    return std::clamp(int(std::lround(100.0 * rms / 32767.0)), 0, 100);
}

void applyVolume(const qint16 *in, qint16 *out, int count, int volume)
{
    volume = std::clamp(volume, SpeechLimits::MinVolume, SpeechLimits::MaxVolume);
    if (volume == SpeechLimits::MaxVolume) {
        std::copy_n(in, count, out);
        return;
    }
    // A linear gain: 50 halves the amplitude, 0 is silent.
    const double gain = volume / 100.0;
    for (int i = 0; i < count; ++i)
        out[i] = qint16(std::lround(in[i] * gain));
}
