#include "SpVoice.h"

#include "PulseOutput.h"
#include "SinkOutput.h"
#include "SpeechControl.h"
#include "SynthEngines.h"
#include "SynthWorker.h"

#include <common/VocarnError.h>

#include <QLocale>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <utility>

template <typename Action> void SpVoice::forEachSinkOutput(Action action)
{
    std::erase_if(m_replacedSinkOutputs, [](const std::weak_ptr<SinkOutput> &o) { return o.expired(); });
    for (const std::weak_ptr<SinkOutput> &replaced : m_replacedSinkOutputs)
        if (const std::shared_ptr<SinkOutput> o = replaced.lock())
            action(*o);
    if (m_sinkOutput)
        action(*m_sinkOutput);
}

void SpVoice::dropSinkOutput()
{
    // Speech queued for the old sink still goes there; it must still hear
    // Pause, Resume and Disconnect, or a paused text would hold the
    // synthesis thread, and the voice object's release, for ever.
    std::erase_if(m_replacedSinkOutputs, [](const std::weak_ptr<SinkOutput> &o) { return o.expired(); });
    if (m_sinkOutput)
        m_replacedSinkOutputs.push_back(std::exchange(m_sinkOutput, nullptr));
}

SpVoice::SpVoice(QObject *parent) : SpVoice(QString(), parent) {}

SpVoice::SpVoice(const QString &localeName, QObject *parent)
    : QObject(parent), m_control(std::make_unique<SpeechControl>())
{
    m_localeName = localeName.isEmpty() ? QLocale::system().name() : localeName;
    m_voices = SynthEngines::instance().voices(m_localeName);
    m_control->post = [this](const SpeechEvent &e) {
        // Words and levels come many times a second: those nobody listens
        // to are not sent to this thread at all.
        const int interests = m_interests.load(std::memory_order_relaxed);
        if (e.kind == SpeechEvent::Word && !(interests & SpeechEvents::WordBoundary))
            return;
        if (e.kind == SpeechEvent::LatestLevel && !(interests & SpeechEvents::AudioLevel)) {
            m_control->takeLatestLevel();
            return;
        }
        QMetaObject::invokeMethod(this, [this, e] { deliver(e); }, Qt::QueuedConnection);
    };
    m_device = std::make_shared<PulseOutput>(*m_control);
    m_worker = std::make_unique<SynthWorker>(*m_control);
    connectIfNeeded();
}

SpVoice::~SpVoice()
{
    // Stop everything first so that the worker is not waiting on an output.
    m_control->generation.fetch_add(1);
    m_control->dropAllStreams();
    m_device->reset();
    forEachSinkOutput([](SinkOutput &o) { o.reset(); });
    m_worker.reset();
    m_device.reset();
    m_sinkOutput.reset();
}

void SpVoice::setSentenceRewrite(SentenceRewrite rewrite)
{
    if (!rewrite) {
        m_rewrite = {};
        return;
    }
    m_rewrite = [rewrite = std::move(rewrite)](QStringView sentence, const QString &voiceName) {
        RewrittenSentence result{rewrite(sentence, voiceName), {}};
        if (result.text == sentence)
            result.toOriginal = [](qsizetype p) { return p; };
        return result;
    };
}

void SpVoice::connectIfNeeded()
{
    if (m_connected)
        return;
    m_connected = true;
    m_voiceToken = m_voices.isEmpty() ? QString() : m_voices.front().token;
    m_interests = SpeechEvents::Default;
    m_rate = SpeechLimits::DefaultRate;
    m_volume = SpeechLimits::DefaultVolume;
    m_control->rate = m_rate;
    m_control->volume = m_volume;
    m_lastStream = 0;
    m_paused = false;
    dropSinkOutput();
}

void SpVoice::newGeneration()
{
    m_control->generation.fetch_add(1);
    m_control->dropAllStreams();
    m_device->reset();
    forEachSinkOutput([](SinkOutput &o) { o.reset(); });
    m_worker->wake();
}

void SpVoice::Disconnect()
{
    if (!m_connected)
        return;
    newGeneration();
    m_connected = false;
}

void SpVoice::setEventInterests(int interests)
{
    connectIfNeeded();
    m_interests = interests;
}

int SpVoice::eventInterests()
{
    connectIfNeeded();
    return m_interests;
}

VoiceList SpVoice::GetVoices()
{
    connectIfNeeded();
    // Natural voices can be added while the program runs.
    m_voices = SynthEngines::instance().voices(m_localeName);
    return m_voices;
}

void SpVoice::setVoice(const QString &token)
{
    connectIfNeeded();
    if (!SynthEngines::instance().resolve(token))
        throw VocarnError(QStringLiteral("The voice \"%1\" is not installed.").arg(token));
    m_voiceToken = token;
    SynthEngines::instance().voiceChosen(token);
}

QString SpVoice::voice()
{
    connectIfNeeded();
    return m_voiceToken;
}

void SpVoice::setRate(int rate)
{
    connectIfNeeded();
    m_rate = std::clamp(rate, SpeechLimits::MinRate, SpeechLimits::MaxRate);
    m_control->rate = m_rate;
}

int SpVoice::rate()
{
    connectIfNeeded();
    return m_rate;
}

void SpVoice::setVolume(int volume)
{
    connectIfNeeded();
    m_volume = std::clamp(volume, SpeechLimits::MinVolume, SpeechLimits::MaxVolume);
    m_control->volume = m_volume;
}

int SpVoice::volume()
{
    connectIfNeeded();
    return m_volume;
}

BlockOutput *SpVoice::currentOutput()
{
    if (m_sinkOutput)
        return m_sinkOutput.get();
    return m_device.get();
}

int SpVoice::Speak(const QString &text, int flags)
{
    connectIfNeeded();
    if (flags & SpeakFlags::PurgeBeforeSpeak) {
        const bool paused = m_paused;
        newGeneration();
        if (paused) {
            m_device->setPaused(true);
            forEachSinkOutput([](SinkOutput &o) { o.setPaused(true); });
        }
    }
    const auto voice = m_voiceToken.isEmpty() ? std::nullopt : SynthEngines::instance().resolve(m_voiceToken);
    if (!voice)
        throw VocarnError(QStringLiteral("No voice is installed."));

    const int stream = ++m_lastStream;
    std::shared_ptr<BlockOutput> output = m_sinkOutput;
    if (!output)
        output = m_device;
    if (!output->available())
        return stream; // no sound server: nothing is said
    const quint64 gen = m_control->generation.load();
    m_control->streamQueued(gen, stream);
    SpeakJob job{gen, stream, text, *voice, std::move(output), {}, {}, (flags & SpeakFlags::ContinuesStream) != 0};
    if (m_rewrite && !(flags & SpeakFlags::AsWritten)) {
        job.rewrite = m_rewrite;
        for (const VoiceInfo &v : m_voices)
            if (v.token == m_voiceToken)
                job.voiceName = v.displayName;
    }
    m_worker->enqueue(std::move(job));
    if (!(flags & SpeakFlags::Async))
        WaitUntilDone(-1);
    return stream;
}

void SpVoice::Pause()
{
    connectIfNeeded();
    m_paused = true;
    m_device->setPaused(true);
    forEachSinkOutput([](SinkOutput &o) { o.setPaused(true); });
}

void SpVoice::Resume()
{
    connectIfNeeded();
    m_paused = false;
    m_device->setPaused(false);
    forEachSinkOutput([](SinkOutput &o) { o.setPaused(false); });
}

int SpVoice::Skip(const QString &type, int count)
{
    connectIfNeeded();
    if (type.compare(QLatin1String("Sentence"), Qt::CaseInsensitive) != 0)
        throw VocarnError(QStringLiteral("Cannot skip by \"%1\"; only by Sentence.").arg(type));
    if (count <= 0)
        return 0;
    BlockOutput *output = currentOutput();
    auto at = output->pending();
    if (!at)
        at = m_worker->current();
    if (!at)
        return 0;
    const auto [stream, piece] = *at;
    const int target = count > INT_MAX - piece ? INT_MAX : piece + count;
    m_control->setSkip(stream, target);
    output->skip(stream, target);
    m_worker->wake();
    return count;
}

bool SpVoice::WaitUntilDone(int msTimeout)
{
    connectIfNeeded();
    const bool done = m_control->waitIdle(msTimeout);
    if (auto error = m_control->takeSinkError()) {
        if (error->second)
            throw VocarnIoError(error->first);
        throw VocarnError(error->first);
    }
    return done;
}

void SpVoice::setAudioOutputStream(AudioSink *sink)
{
    connectIfNeeded();
    if (m_sinkOutput && m_sinkOutput->sink() == sink)
        return;
    dropSinkOutput();
    if (!sink)
        return;
    m_sinkOutput = std::make_shared<SinkOutput>(*m_control, sink);
    m_sinkOutput->setPaused(m_paused);
}

AudioSink *SpVoice::audioOutputStream()
{
    connectIfNeeded();
    return m_sinkOutput ? m_sinkOutput->sink() : nullptr;
}

bool SpVoice::soundAvailable()
{
    return m_device->state() == PulseOutput::State::Ready;
}

int SpVoice::nativeSampleRate(const QString &token)
{
    const auto voice = SynthEngines::instance().resolve(token);
    if (!voice)
        return 0;
    return SynthEngines::instance().sampleRate(*voice);
}

bool SpVoice::waitForSound(int msTimeout)
{
    return m_device->waitConnected(msTimeout) == PulseOutput::State::Ready;
}

void SpVoice::deliver(const SpeechEvent &posted)
{
    SpeechEvent e = posted;
    if (e.kind == SpeechEvent::LatestLevel) {
        const std::optional<SpeechEvent> latest = m_control->takeLatestLevel();
        if (!latest)
            return;
        e = *latest;
    }
    if (!m_connected || e.generation != m_control->generation.load())
        return;
    if (e.kind == SpeechEvent::Sentence) {
        if (m_interests & SpeechEvents::SentenceBoundary)
            emit Sentence(e.stream, e.position, e.textStart, e.textLength);
    } else if (e.kind == SpeechEvent::Word) {
        if (m_interests & SpeechEvents::WordBoundary)
            emit Word(e.stream, e.position, e.textStart, e.textLength);
    } else if (e.kind == SpeechEvent::Level) {
        if (m_interests & SpeechEvents::AudioLevel)
            emit AudioLevel(e.stream, e.position, e.level);
    } else if (m_interests & SpeechEvents::EndStream) {
        emit EndStream(e.stream, e.position);
    }
}
