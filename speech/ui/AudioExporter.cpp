#include "AudioExporter.h"

#include <speech/wav/SpFileStream.h>

#include <dialogs/Dialogs.h>
#include <editor/EditorText.h>
#include <speech/SpVoice.h>
#include <common/VocarnError.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTextEdit>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

QString withSubtitles(AudioFileKind kind)
{
    QString f = AudioFormats::filter(kind);
    return f.insert(f.indexOf(QLatin1String(" (")), QLatin1String(" with subtitles"));
}

QString temporaryPathFor(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(::getpid()));
}

} // namespace

AudioExporter::AudioExporter(QTextEdit *editor, SettingsProvider settings, NameProvider documentName,
                             Dialogs &dialogs, QObject *parent)
    : QObject(parent), m_editor(editor), m_settings(std::move(settings)), m_documentName(std::move(documentName)),
      m_dialogs(dialogs)
{
    m_watch.setInterval(200);
    connect(&m_watch, &QTimer::timeout, this, &AudioExporter::checkFailure);
}

AudioExporter::~AudioExporter()
{
    if (m_running)
        cancel();
}

QString AudioExporter::filters()
{
    QStringList list;
    for (AudioFileKind kind : AudioFormats::all())
        list << AudioFormats::filter(kind);
    for (AudioFileKind kind : AudioFormats::all())
        list << withSubtitles(kind);
    return list.join(QStringLiteral(";;"));
}

void AudioExporter::exportAudio()
{
    if (m_running) {
        if (m_progress) {
            m_progress->show();
            m_progress->raise();
        }
        return;
    }
    if (!m_editor)
        return;
    QWidget *parent = m_editor->window();
    QString selected;
    QString path = m_dialogs.saveFileName(parent, caption(), QString(), filters(), QString(), &selected);
    if (path.isEmpty())
        return;
    // The extension decides; without a known one, the filter does.
    std::optional<AudioFileKind> kind = AudioFormats::fromFileName(path);
    if (!kind) {
        for (AudioFileKind k : AudioFormats::all())
            if (selected == AudioFormats::filter(k) || selected == withSubtitles(k))
                kind = k;
        if (!kind)
            kind = AudioFileKind::Wav;
        path += AudioFormats::extension(*kind);
    }
    const bool subtitles = selected.contains(QLatin1String(" with subtitles"));
    const QString text = selectionOrWholeText(m_editor);
    if (text.trimmed().isEmpty())
        return;
    QString title = m_documentName ? QFileInfo(m_documentName()).completeBaseName() : QString();
    if (title.isEmpty())
        title = text.trimmed().section(u'\n', 0, 0).trimmed().left(200);
    start(path, *kind, subtitles, text, title);
}

void AudioExporter::start(const QString &path, AudioFileKind kind, bool subtitles, const QString &text,
                          const QString &title)
{
    if (m_running)
        throw VocarnError(QStringLiteral("An export is already running."));
    const WavVoiceSettings s = m_settings ? m_settings() : WavVoiceSettings{};
    if (s.token.isEmpty())
        throw VocarnError(QStringLiteral("No voice is chosen."));
    if (!m_voice) {
        m_voice = std::make_unique<SpVoice>();
        connect(m_voice.get(), &SpVoice::Sentence, this, &AudioExporter::onSentence);
        connect(m_voice.get(), &SpVoice::EndStream, this, &AudioExporter::onEnd);
        m_stream = std::make_unique<SpFileStream>();
    }
    m_voice->Disconnect();
    m_voice->setVoice(s.token);
    m_voice->setRate(s.rate);
    m_voice->setVolume(s.volume);
    m_voice->setEventInterests(SpeechEvents::All);
    m_voice->setSentenceRewrite(m_rewrite);
    QString voiceName;
    for (const VoiceInfo &v : m_voice->GetVoices())
        if (v.token == s.token)
            voiceName = v.displayName;

    m_path = path;
    m_tempPath = temporaryPathFor(path);
    m_text = text;
    m_subtitles = subtitles;
    m_track.clear();
    m_lastPosition = 0;
    m_stream->setOutputFormat(kind, AudioFormats::fileRate(kind, SpVoice::nativeSampleRate(s.token)));
    m_stream->setTags(title, voiceName);
    m_stream->Open(m_tempPath);
    m_voice->setAudioOutputStream(m_stream.get());
    m_running = true;
    m_streamNumber = m_voice->Speak(text, SpeakFlags::Async);
    m_watch.start();

    QWidget *parent = m_editor ? m_editor->window() : nullptr;
    m_progress = new QProgressDialog(QStringLiteral("Exporting %1...").arg(QFileInfo(path).fileName()),
                                     QStringLiteral("Cancel"), 0, int(std::min<qsizetype>(text.size(), INT_MAX)),
                                     parent);
    m_progress->setObjectName(QStringLiteral("ExportProgress"));
    m_progress->setWindowTitle(caption());
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(1000);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, &AudioExporter::cancel);
}

void AudioExporter::onSentence(int stream, qint64 position, int start, int length)
{
    if (!m_running || stream != m_streamNumber)
        return;
    m_lastPosition = position;
    m_track.sentence(position / SpeechAudio::BytesPerSample, m_text.mid(start, length));
    if (m_progress)
        m_progress->setValue(start);
}

void AudioExporter::onEnd(int stream, qint64 position)
{
    if (!m_running || stream != m_streamNumber)
        return;
    m_lastPosition = position;
    complete();
}

void AudioExporter::checkFailure()
{
    if (!m_running || !m_voice)
        return;
    try {
        m_voice->WaitUntilDone(0); // a failed write is reported here
    } catch (const VocarnError &e) {
        abandon(e.message());
    }
}

void AudioExporter::stopProgress()
{
    m_watch.stop();
    if (m_progress) {
        m_progress->disconnect(this);
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}

void AudioExporter::complete()
{
    m_running = false;
    stopProgress();
    m_voice->setDefaultAudioOutput();
    try {
        m_stream->Close();
        if (m_subtitles) {
            m_track.finish(m_lastPosition / SpeechAudio::BytesPerSample);
            const QString srtPath = SubtitleTrack::pathFor(m_path);
            QFile srt(SubtitleTrack::pathFor(m_tempPath));
            const QByteArray bytes = m_track.srt(SpeechAudio::SampleRate);
            if (!srt.open(QIODevice::WriteOnly | QIODevice::Truncate) || srt.write(bytes) != bytes.size()
                || !srt.flush()) {
                const QString reason = srt.errorString();
                srt.close();
                srt.remove();
                throw VocarnIoError(QStringLiteral("Cannot write the file \"%1\": %2.").arg(srtPath, reason));
            }
            srt.close();
            if (::rename(QFile::encodeName(srt.fileName()).constData(), QFile::encodeName(srtPath).constData()) != 0)
                throw VocarnIoError(QStringLiteral("Cannot write the file \"%1\": %2.").arg(srtPath, qt_error_string(errno)));
        }
        if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0)
            throw VocarnIoError(QStringLiteral("Cannot write the file \"%1\": %2.").arg(m_path, qt_error_string(errno)));
    } catch (const VocarnError &e) {
        QFile::remove(m_tempPath);
        m_dialogs.error(e.message());
        emit finished(false, m_path);
        return;
    }
    emit finished(true, m_path);
}

void AudioExporter::abandon(const QString &error)
{
    m_running = false;
    stopProgress();
    m_voice->Disconnect();
    m_stream->closeAndRemove();
    QFile::remove(SubtitleTrack::pathFor(m_tempPath));
    if (!error.isEmpty())
        m_dialogs.error(error);
    emit finished(false, m_path);
}

void AudioExporter::cancel()
{
    if (m_running)
        abandon(QString());
}
