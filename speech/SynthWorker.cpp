#include "SynthWorker.h"

#include "TextPieces.h"

#include <common/HopTrace.h>

#include <speech/natural/SentenceAhead.h>

#include <sonic.h>
#include <soxr.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <climits>
#include <cmath>
#include <deque>
#include <vector>

namespace {

constexpr int LeadingSilenceLevel = 160;

double speedFactor(int rate)
{
    return std::pow(3.0, std::clamp(rate, SpeechLimits::MinRate, SpeechLimits::MaxRate) / 10.0);
}

} // namespace

// The synthesis thread's resampler from an engine's rate to the common rate.
// Designing its filter costs more than resampling a sentence, so it is made
// once per engine rate and cleared after each sentence (a cleared resampler
// gives the same samples as a new one).
class SentenceResampler {
public:
    ~SentenceResampler()
    {
        if (m_soxr)
            soxr_delete(m_soxr);
    }
    // Ready for a new sentence at `rate`; null when it cannot be made.
    soxr_t forRate(int rate)
    {
        if (m_soxr && m_rate == rate)
            return m_soxr;
        if (m_soxr)
            soxr_delete(m_soxr);
        m_rate = rate;
        soxr_error_t err = nullptr;
        soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        // No dither: the same text must give the same samples.
        io.flags |= SOXR_NO_DITHER;
        const soxr_quality_spec_t q = soxr_quality_spec(SOXR_MQ, 0);
        m_soxr = soxr_create(rate, SpeechAudio::SampleRate, 1, &err, &io, &q, nullptr);
        if (err && m_soxr) {
            soxr_delete(m_soxr);
            m_soxr = nullptr;
        }
        return m_soxr;
    }
    // The sentence is over (drained or cut short).
    void clear()
    {
        if (m_soxr)
            soxr_clear(m_soxr);
    }

private:
    soxr_t m_soxr = nullptr;
    int m_rate = 0;
};

namespace {

char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

// The UTF-16 index in text of a byte offset in its UTF-8 form.
qsizetype utf16IndexOfByte(QStringView text, qsizetype byte)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size() && bytes < byte) {
        const char32_t cp = codePointAt(text, i);
        bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        i += cp >= 0x10000 ? 2 : 1;
    }
    return i;
}

bool isWordCharacter(char32_t cp)
{
    return QChar::isLetterOrNumber(cp) || QChar::category(cp) == QChar::Mark_NonSpacing;
}

qsizetype codePointBefore(QStringView text, qsizetype i, char32_t &cp)
{
    if (i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate()) {
        cp = QChar::surrogateToUcs4(text[i - 2], text[i - 1]);
        return i - 2;
    }
    cp = text[i - 1].unicode();
    return i - 1;
}

// [start, end) as the whole word of the text it lies on: without the
// punctuation an engine counts with a word ("Dr." is "Dr", a quoted word
// loses its quotes), and with the rest of a word an engine says in parts
// ("1990" as "1" and "990"). Kept as it is when nothing in it is a letter or
// digit (an emoji); false when it holds only white space (an engine says
// an emoji as two words and places the second after it).
bool extendToWord(QStringView text, qsizetype &start, qsizetype &end)
{
    qsizetype s = start;
    while (s < end && !isWordCharacter(codePointAt(text, s)))
        s += codePointAt(text, s) >= 0x10000 ? 2 : 1;
    if (s >= end)
        return !text.mid(start, end - start).trimmed().isEmpty();
    qsizetype e = end;
    for (qsizetype i = s; i < end;) {
        const char32_t cp = codePointAt(text, i);
        i += cp >= 0x10000 ? 2 : 1;
        if (isWordCharacter(cp))
            e = i;
    }
    for (char32_t cp = 0; s > 0;) {
        const qsizetype before = codePointBefore(text, s, cp);
        if (!isWordCharacter(cp))
            break;
        s = before;
    }
    while (e < text.size() && isWordCharacter(codePointAt(text, e)))
        e += codePointAt(text, e) >= 0x10000 ? 2 : 1;
    start = s;
    end = e;
    return true;
}

// The sentence as the engine is given it, and the way back to the text.
struct SpokenSentence {
    qsizetype textStart = 0;     // in the job's text
    qsizetype textLength = 0;
    QStringView spoken;          // the text the engine says (maybe rewritten)
    std::function<qsizetype(qsizetype)> toOriginal; // empty: the identity
    bool wordsKnown = true;      // false: a rewrite without a way back
};

// Carries one sentence from an engine to the output: time stretching for
// what the engine cannot reach (and for rate changes within the sentence),
// resampling to the common rate, cutting into blocks. Speech made at the
// output's direct rate (a file at the engine's own rate) is not resampled:
// its blocks carry it as it is.
class Pipeline : public EngineSamples {
public:
    Pipeline(SpeechControl &control, const SpeakJob &job, int piece, const SpokenSentence &sentence,
             qint64 &position, double nativeFactor, SentenceResampler &resampler)
        : m_control(control), m_job(job), m_piece(piece), m_sentence(sentence), m_position(position),
          m_native(nativeFactor), m_trimLeading(position == 0 && !job.continuesStream),
          m_openingBlock(m_trimLeading), m_resampler(resampler),
          m_directRate(job.output->directRate())
    {
        m_block.generation = job.generation;
        m_block.stream = job.stream;
        m_block.piece = piece;
        m_block.sentenceStart = true;
        m_block.textStart = int(sentence.textStart);
        m_block.textLength = int(sentence.textLength);
    }

    // Engine words arrive in engine samples; they are placed in the output
    // once the samples around them are taken (the speed may change).
    void word(qint64 sample, int byteStart, int byteLength) override
    {
        if (!m_sentence.wordsKnown || byteLength <= 0)
            return;
        qsizetype start = utf16IndexOfByte(m_sentence.spoken, byteStart);
        qsizetype end = utf16IndexOfByte(m_sentence.spoken, qsizetype(byteStart) + byteLength);
        if (start >= m_sentence.spoken.size())
            return;
        if (m_sentence.toOriginal) {
            const qsizetype originalStart = m_sentence.toOriginal(start);
            end = std::max(m_sentence.toOriginal(end), originalStart + 1);
            start = originalStart;
        }
        start = std::clamp<qsizetype>(start, 0, m_sentence.textLength);
        end = std::clamp<qsizetype>(end, start, m_sentence.textLength);
        if (start >= end)
            return;
        const QStringView text = QStringView(m_job.text).mid(m_sentence.textStart, m_sentence.textLength);
        if (!extendToWord(text, start, end))
            return;
        // An engine may name one word twice (a rewritten word said as two).
        if (m_lastWordStart == m_sentence.textStart + start)
            return;
        m_lastWordStart = m_sentence.textStart + start;
        m_engineWords.push_back({sample, int(m_sentence.textStart + start), int(end - start)});
    }
    ~Pipeline() override
    {
        if (m_sonic)
            sonicDestroyStream(m_sonic);
        if (m_soxr)
            m_resampler.clear();
    }

    bool cancelled = false;
    bool failed = false;

    bool stopWanted() const
    {
        return m_job.generation != m_control.generation.load()
            || m_piece < m_control.skipTarget(m_job.generation, m_job.stream);
    }

    bool take(const qint16 *samples, int count, int sampleRate) override
    {
        if (cancelled || failed)
            return false;
        if (stopWanted()) {
            cancelled = true;
            return false;
        }
        if (!m_rateChosen) {
            m_rateChosen = true;
            if (m_directRate > 0 && sampleRate == m_directRate && blockSamplesAt(sampleRate) > 0) {
                m_outRate = sampleRate;
                m_blockSamples = blockSamplesAt(sampleRate);
                m_block.rate = sampleRate;
            }
        }
        m_engineTaken += count;
        if (m_trimLeading) {
            // The engines open a text with up to a few hundred ms of
            // silence; a text starts with its first sound instead.
            int onset = 0;
            while (onset < count && std::abs(int(samples[onset])) < LeadingSilenceLevel)
                ++onset;
            if (onset == count)
                return true;
            m_trimLeading = false;
            hopTrace("onset");
            const int keep = std::min(onset, sampleRate / 200); // 5 ms of lead-in
            samples += onset - keep;
            count -= onset - keep;
        }
        const float speed = float(speedFactor(m_control.rate.load()) / m_native);
        placeWords(m_engineTaken - count, m_engineTaken,
                   double(m_outRate) / sampleRate / (std::abs(speed - 1.0f) < 0.002f ? 1.0 : speed));
        bool going = false;
        if (!m_sonic && std::abs(speed - 1.0f) < 0.002f) {
            going = resample(samples, count, sampleRate);
        } else {
            if (!m_sonic) {
                m_sonic = sonicCreateStream(sampleRate, 1);
                m_sonicRate = sampleRate;
            }
            if (m_sonic) {
                sonicSetSpeed(m_sonic, speed);
                sonicWriteShortToStream(m_sonic, const_cast<short *>(samples), count);
                going = drainSonic();
            } else {
                going = resample(samples, count, sampleRate);
            }
        }
        return going && sendOpeningBlock();
    }

    // The rest of the sentence: empty the stretcher and resampler, pad the
    // last block.
    bool finish()
    {
        placeWords(m_engineTaken, m_engineTaken, 1.0); // words past the last sound
        if (m_sonic) {
            sonicFlushStream(m_sonic);
            if (!drainSonic())
                return false;
        }
        if (m_soxr) {
            for (;;) {
                size_t produced = 0;
                soxr_process(m_soxr, nullptr, 0, nullptr, m_resampled.data(), m_resampled.size(), &produced);
                if (produced == 0)
                    break;
                if (!frameResampled(produced))
                    return false;
            }
        }
        m_finishing = true;
        if (m_block.count > 0 || !m_outputWords.empty()) {
            std::fill(m_block.samples.begin() + m_block.count, m_block.samples.end(), qint16(0));
            m_block.count = m_blockSamples;
            return send();
        }
        return true;
    }

private:
    bool drainSonic()
    {
        qint16 buf[2048];
        for (;;) {
            const int n = sonicReadShortFromStream(m_sonic, buf, 2048);
            if (n <= 0)
                return true;
            if (!resample(buf, n, m_sonicRate))
                return false;
        }
    }

    bool resample(const qint16 *samples, int count, int sampleRate)
    {
        if (sampleRate == m_outRate)
            return frame(samples, count);
        if (!m_soxr) {
            m_soxr = m_resampler.forRate(sampleRate);
            if (!m_soxr) {
                failed = true;
                return false;
            }
            if (!primeResampler(sampleRate))
                return false;
        }
        return resampleThrough(samples, size_t(count));
    }

    // Feeds samples through the resampler and frames what it makes, less
    // the output of the priming silence.
    bool resampleThrough(const qint16 *samples, size_t count)
    {
        do {
            size_t used = 0;
            size_t produced = 0;
            if (soxr_process(m_soxr, samples, count, &used, m_resampled.data(), m_resampled.size(), &produced)) {
                failed = true;
                return false;
            }
            if (!frameResampled(produced))
                return false;
            if (used == 0 && produced == 0)
                break;
            samples += used;
            count -= used;
        } while (count > 0);
        return true;
    }

    bool frameResampled(size_t produced)
    {
        const size_t skipped = std::min(produced, m_primingOutput);
        m_primingOutput -= skipped;
        return frame(m_resampled.data() + skipped, int(produced - skipped));
    }

    // A cleared resampler makes nothing until it holds a block of input
    // (about 60 ms of 16 kHz speech), so a sentence's first sound would
    // wait for that much synthesis. Silence fed ahead of the sentence fills
    // most of the block, and its output is dropped: a whole number of the
    // rates' common periods, so the sentence comes out as from the cleared
    // resampler (to rounding) and as long, only sooner.
    bool primeResampler(int sampleRate)
    {
        const int period = sampleRate / std::gcd(sampleRate, SpeechAudio::SampleRate);
        const int wanted = sampleRate / 25; // 40 ms
        const int silence = (wanted + period - 1) / period * period;
        if (silence > 2 * wanted)
            return true;
        m_primingOutput = size_t(qint64(silence) * SpeechAudio::SampleRate / sampleRate);
        static const std::array<qint16, 1024> zeros{};
        for (int left = silence; left > 0;) {
            const int n = std::min<int>(left, int(zeros.size()));
            if (!resampleThrough(zeros.data(), size_t(n)))
                return false;
            left -= n;
        }
        return true;
    }

    // A text's first sound waits for no more synthesis than it needs: its
    // first block goes out once it holds half a block (the kept lead-in and
    // the sound's start), shorter than the blocks after it, which the sound
    // server starts playing while the rest is made. Only at the common rate,
    // where a block of any length keeps positions exact.
    bool sendOpeningBlock()
    {
        if (!m_openingBlock || m_trimLeading)
            return true;
        if (m_sent > 0 || m_outRate != SpeechAudio::SampleRate) {
            m_openingBlock = false;
            return true;
        }
        if (m_block.count < m_blockSamples / 2)
            return true;
        m_openingBlock = false;
        return send();
    }

    bool frame(const qint16 *samples, int count)
    {
        while (count > 0) {
            const int n = std::min(count, m_blockSamples - m_block.count);
            std::copy_n(samples, n, m_block.samples.begin() + m_block.count);
            m_block.count += n;
            samples += n;
            count -= n;
            if (m_block.count == m_blockSamples && !send())
                return false;
        }
        return true;
    }

    // Takes the engine words up to engine sample `to` into the output's
    // timeline; the kept samples [from, to) make `factor` output samples each.
    void placeWords(qint64 from, qint64 to, double factor)
    {
        while (!m_engineWords.empty() && (m_engineWords.front().sample < to || from == to)) {
            const EngineWord w = m_engineWords.front();
            m_engineWords.pop_front();
            const double at = m_expectedOut + double(std::max<qint64>(0, w.sample - from)) * factor;
            m_outputWords.push_back({qint64(std::llround(at)), w.textStart, w.textLength});
        }
        m_expectedOut += double(to - from) * factor;
    }

    bool send()
    {
        m_block.position = m_position;
        const qint64 blockEnd = m_sent + m_block.count;
        const bool last = m_finishing;
        while (!m_outputWords.empty() && (m_outputWords.front().sample < blockEnd || last)) {
            const OutputWord &w = m_outputWords.front();
            const qint64 offset = std::clamp<qint64>(w.sample - m_sent, 0, std::max(0, m_block.count - 1));
            // Offsets count samples at the common rate, as positions do.
            m_block.words.push_back({int(offset * SpeechAudio::SampleRate / m_outRate), w.textStart, w.textLength});
            m_outputWords.pop_front();
        }
        switch (m_job.output->push(m_block)) {
        case BlockOutput::Push::Ok:
            m_position += qint64(m_block.count) * SpeechAudio::SampleRate / m_outRate * SpeechAudio::BytesPerSample;
            m_sent += m_block.count;
            m_block.count = 0;
            m_block.sentenceStart = false;
            m_block.words.clear();
            return true;
        case BlockOutput::Push::Cancelled:
            cancelled = true;
            return false;
        case BlockOutput::Push::Failed:
            failed = true;
            return false;
        }
        return false;
    }

    struct EngineWord {
        qint64 sample;
        int textStart;
        int textLength;
    };
    struct OutputWord {
        qint64 sample; // output samples from the sentence's first
        int textStart;
        int textLength;
    };

    SpeechControl &m_control;
    const SpeakJob &m_job;
    int m_piece;
    const SpokenSentence &m_sentence;
    std::deque<EngineWord> m_engineWords;
    std::deque<OutputWord> m_outputWords;
    qsizetype m_lastWordStart = -1;
    qint64 m_engineTaken = 0;  // engine samples taken, trimmed ones too
    double m_expectedOut = 0;  // output samples they make
    qint64 m_sent = 0;         // output samples of this sentence sent
    bool m_finishing = false;
    qint64 &m_position;
    double m_native;
    bool m_trimLeading;
    bool m_openingBlock; // the text's first block is still to be sent
    sonicStream m_sonic = nullptr;
    int m_sonicRate = 0;
    SentenceResampler &m_resampler;
    soxr_t m_soxr = nullptr; // m_resampler's, once this sentence needs it
    std::array<qint16, 4096> m_resampled; // its output
    size_t m_primingOutput = 0; // its output of the priming silence still to drop
    int m_directRate;        // the output's, 0: none
    bool m_rateChosen = false;
    int m_outRate = SpeechAudio::SampleRate; // the blocks' rate
    int m_blockSamples = SpeechAudio::BlockSamples;
    AudioBlock m_block;
};

} // namespace

SynthWorker::SynthWorker(SpeechControl &control)
    : m_control(control), m_resampler(std::make_unique<SentenceResampler>())
{
    m_thread = std::thread([this] { run(); });
}

SynthWorker::~SynthWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void SynthWorker::enqueue(SpeakJob job)
{
    hopTrace("enqueue");
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void SynthWorker::wake()
{
    {
        std::lock_guard lock(m_mutex);
        const quint64 gen = m_control.generation.load();
        std::erase_if(m_jobs, [gen](const SpeakJob &j) { return j.generation != gen; });
    }
    m_wake.notify_all();
}

std::optional<std::pair<int, int>> SynthWorker::current()
{
    std::lock_guard lock(m_mutex);
    if (m_curPiece < 0 || m_curGeneration != m_control.generation.load())
        return std::nullopt;
    return std::make_pair(m_curStream, m_curPiece);
}

void SynthWorker::run()
{
    // Done here rather than at start-up, and before the first job.
    SynthEngines::instance().loadEspeakVoiceFiles();
    for (;;) {
        SpeakJob job;
        {
            std::unique_lock lock(m_mutex);
            m_curPiece = -1;
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            if (job.generation != m_control.generation.load())
                continue;
            m_curGeneration = job.generation;
            m_curStream = job.stream;
            m_curPiece = 0;
        }
        process(job);
    }
}

namespace {

// A natural voice says a sentence in one piece and tells nothing of its
// words: they are spread over the sentence's sound (from its first to its
// last audible sample) in proportion to where they stand in its text.
struct SpreadWord {
    qint64 sample = 0;
    int byteStart = 0;  // UTF-8 bytes of the sentence
    int byteLength = 0;
};

std::vector<SpreadWord> spreadWords(const QString &text, const std::vector<float> &samples)
{
    struct Run {
        qsizetype start, end;
        int byteStart, byteLength;
    };
    std::vector<Run> runs;
    int bytes = 0;
    qsizetype runStart = -1;
    int runBytes = 0;
    for (qsizetype i = 0; i <= text.size();) {
        const bool surrogatePair = i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const char32_t c = i == text.size() ? 0
            : surrogatePair ? QChar::surrogateToUcs4(text[i], text[i + 1])
                            : text[i].unicode();
        const bool inWord = i < text.size() && QChar::isLetterOrNumber(c);
        if (inWord && runStart < 0) {
            runStart = i;
            runBytes = bytes;
        } else if (!inWord && runStart >= 0) {
            runs.push_back({runStart, i, runBytes, bytes - runBytes});
            runStart = -1;
        }
        if (i == text.size())
            break;
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        i += surrogatePair ? 2 : 1;
    }
    std::vector<SpreadWord> words;
    if (runs.empty() || samples.empty())
        return words;
    constexpr float Audible = 0.01f;
    size_t first = 0;
    while (first < samples.size() && std::fabs(samples[first]) < Audible)
        ++first;
    size_t last = samples.size();
    while (last > first && std::fabs(samples[last - 1]) < Audible)
        --last;
    if (first >= last) {
        first = 0;
        last = samples.size();
    }
    const double from = double(runs.front().start);
    const double span = std::max(1.0, double(runs.back().end) - from);
    for (const Run &r : runs)
        words.push_back({qint64(first + (last - first) * ((double(r.start) - from) / span)), r.byteStart,
                         r.byteLength});
    return words;
}

} // namespace

void SynthWorker::process(const SpeakJob &job)
{
    hopTrace("synth");
    auto finishedWithoutSound = [&] { m_control.streamFinished(job.generation, job.stream); };
    if (!job.output->available()) {
        finishedWithoutSound();
        return;
    }

    SynthEngines &engines = SynthEngines::instance();
    TextPieces pieces(job.text);
    qint64 position = 0;
    qsizetype start = 0;
    qsizetype length = 0;

    // A natural voice makes each sentence whole, on a thread of its own,
    // one sentence ahead of the one being heard.
    auto stale = [this, &job] { return job.generation != m_control.generation.load() || m_quit; };
    std::unique_ptr<SentenceAhead> ahead;
    TextPieces aheadPieces(job.text);
    int requested = -1;
    std::map<int, RewrittenSentence> aheadSaid; // what each requested sentence says
    auto requestUpTo = [&](int last) {
        while (requested < last && requested != INT_MAX) {
            qsizetype s = 0;
            qsizetype l = 0;
            if (!aheadPieces.next(s, l)) {
                requested = INT_MAX;
                break;
            }
            ++requested;
            if (requested < m_control.skipTarget(job.generation, job.stream))
                continue;
            RewrittenSentence said;
            if (job.rewrite)
                said = job.rewrite(QStringView(job.text).mid(s, l), job.voiceName);
            else
                said.text = job.text.mid(s, l);
            ahead->request(requested, said.text.toUtf8(),
                           SynthEngines::nativeFactor(job.voice, speedFactor(m_control.rate.load())));
            aheadSaid[requested] = std::move(said);
        }
    };
    if (job.voice.engine == EngineVoice::Natural)
        ahead = std::make_unique<SentenceAhead>(QString::fromUtf8(job.voice.name), stale);

    for (int piece = 0; pieces.next(start, length); ++piece) {
        if (stale())
            return;
        if (piece < m_control.skipTarget(job.generation, job.stream))
            continue;
        {
            std::lock_guard lock(m_mutex);
            m_curPiece = piece;
        }
        if (ahead) {
            requestUpTo(piece + 1);
            const std::optional<AheadSentence> made = ahead->take(piece);
            if (!made)
                return; // stopped or replaced
            if (made->failed) {
                qWarning("vocarn: %s", qUtf8Printable(made->error));
                finishedWithoutSound();
                return;
            }
            const auto saidAt = aheadSaid.find(piece);
            const RewrittenSentence said = saidAt != aheadSaid.end() ? std::move(saidAt->second) : RewrittenSentence{};
            if (saidAt != aheadSaid.end())
                aheadSaid.erase(aheadSaid.begin(), std::next(saidAt));
            if (made->samples.empty())
                continue;
            const SpokenSentence sentence{start, length, said.text, said.toOriginal,
                                          !job.rewrite || bool(said.toOriginal)};
            Pipeline pipeline(m_control, job, piece, sentence, position, made->factor, *m_resampler);
            for (const SpreadWord &w : spreadWords(said.text, made->samples))
                pipeline.word(w.sample, w.byteStart, w.byteLength);
            std::vector<qint16> chunk;
            bool going = true;
            for (size_t at = 0; going && at < made->samples.size(); at += 1024) {
                const size_t n = std::min<size_t>(1024, made->samples.size() - at);
                chunk.resize(n);
                for (size_t i = 0; i < n; ++i)
                    chunk[i] = qint16(std::lround(std::clamp(made->samples[at + i], -1.0f, 1.0f) * 32767.0f));
                going = pipeline.take(chunk.data(), int(n), made->sampleRate);
            }
            if (!pipeline.failed && !pipeline.cancelled)
                pipeline.finish();
            if (pipeline.failed) {
                finishedWithoutSound();
                return;
            }
            continue;
        }
        const double native = SynthEngines::nativeFactor(job.voice, speedFactor(m_control.rate.load()));
        SpokenSentence sentence{start, length, QStringView(job.text).mid(start, length), {}, true};
        RewrittenSentence rewritten;
        if (job.rewrite) {
            rewritten = job.rewrite(sentence.spoken, job.voiceName);
            sentence.spoken = rewritten.text;
            sentence.toOriginal = rewritten.toOriginal;
            sentence.wordsKnown = bool(rewritten.toOriginal);
            if (sentence.spoken.trimmed().isEmpty())
                continue;   // the rules took the whole sentence away
        }
        Pipeline pipeline(m_control, job, piece, sentence, position, native, *m_resampler);
        const QByteArray utf8 = sentence.spoken.toUtf8();
        {
            std::lock_guard lock(engines.lock());
            engines.synthesize(job.voice, utf8, native, pipeline);
        }
        if (!pipeline.failed && !pipeline.cancelled)
            pipeline.finish();
        if (pipeline.failed) {
            finishedWithoutSound();
            return;
        }
    }
    if (job.generation != m_control.generation.load())
        return;
    AudioBlock end;
    end.generation = job.generation;
    end.stream = job.stream;
    end.end = true;
    end.position = position;
    if (job.output->push(end) != BlockOutput::Push::Ok)
        finishedWithoutSound();
}
