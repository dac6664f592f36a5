#include "ConvertCommand.h"

#include "DocumentText.h"
#include "Interrupt.h"
#include "internal/Progress.h"

#include <speech/wav/SpFileStream.h>
#include <common/VocarnError.h>
#include <speech/wav/WavNames.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// "<folder>/.<name>.<pid>.part": the same folder, so the rename is atomic.
QString temporaryPathFor(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(::getpid()));
}

QString firstLine(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.section(u'\n', 0, 0).trimmed().left(200);
}

void renameInto(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int err = errno;
        QFile::remove(from);
        throw VocarnIoError(QStringLiteral("%1: cannot be written: %2").arg(to, qt_error_string(err)));
    }
}

} // namespace

ConvertCommand::ConvertCommand(Setup setup) : m_setup(std::move(setup)) {}

ConvertCommand::~ConvertCommand()
{
    if (m_stream)
        m_stream->closeAndRemove();
    if (m_joined)
        m_joined->abandon();
}

int ConvertCommand::fileRate() const
{
    return AudioFormats::fileRate(m_kind, m_setup.voiceRate);
}

void ConvertCommand::reportFailure(const QString &message)
{
    m_anyFailed = true;
    if (m_progress)
        m_progress->clear();
    std::fprintf(stderr, "vocarn-cli: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString ConvertCommand::uniquePath(const QString &path)
{
    // Two inputs of the same name in -d mode: the later gets " (2)".
    QString candidate = path;
    for (int n = 2; m_planned.contains(candidate); ++n) {
        const QFileInfo info(path);
        candidate = info.dir().filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
    }
    m_planned << candidate;
    return candidate;
}

void ConvertCommand::addOutput(const QString &path, const QString &title, const QString &text, bool allowEmpty)
{
    Output out;
    out.path = path;
    out.title = title;
    out.text = text;
    out.firstPart = int(m_parts.size());
    std::vector<TextPart> parts = SynthesisPool::split(text, PartLength, &out.partOffsets);
    if (parts.empty()) {
        if (!allowEmpty) {
            reportFailure(QStringLiteral("%1: there is no text to read").arg(title));
            return;
        }
        parts.push_back({QString(), false});
        out.partOffsets.push_back(0);
    }
    out.partCount = int(parts.size());
    if (m_encodedParts) {
        WorkerProtocol::PartEncoding encoding;
        encoding.kind = m_kind;
        encoding.rate = fileRate();
        encoding.title = title;
        encoding.artist = m_setup.voiceName;
        for (size_t i = 0; i < parts.size(); ++i) {
            encoding.followed = i + 1 < parts.size();
            parts[i].encoding = encoding.payload();
        }
    }
    for (TextPart &p : parts) {
        m_totalChars += p.text.size();
        m_partOutput.push_back(int(m_outputs.size()));
        m_parts.push_back(std::move(p));
    }
    m_outputs.push_back(std::move(out));
}

void ConvertCommand::planInput(const QString &input, const QString &text, int index, int inputCount)
{
    Q_UNUSED(index);
    const QString name = DocumentText::baseName(input);
    const QString extension = AudioFormats::extension(m_kind);
    if (!m_setup.options.perLine) {
        const QString title = input == QLatin1String("-") ? firstLine(text) : name;
        addOutput(uniquePath(QDir(m_setup.options.directory).filePath(name + extension)), title, text, false);
        return;
    }
    // The window's rule for line files: "<index>.<safe text>.wav", empty
    // lines skipped, a last empty line not counted.
    QString folder = m_setup.options.directory;
    if (inputCount > 1)
        folder = QDir(folder).filePath(name);
    if (!QDir().mkpath(folder)) {
        reportFailure(QStringLiteral("%1: cannot create the folder %2").arg(input, folder));
        return;
    }
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        QString fileName = WavNames::lineFileName(i, line);
        fileName.chop(4); // ".wav"
        fileName += extension;
        addOutput(QDir(folder).filePath(fileName), WavNames::trimLine(line), WavNames::trimLine(line), true);
    }
}

int ConvertCommand::run()
{
    const CliOptions &o = m_setup.options;
    // --format, else the -o file's extension, else WAV.
    m_kind = o.format ? *o.format : AudioFormats::fromFileName(o.output).value_or(AudioFileKind::Wav);
    // MP3 frames and Opus packets can be joined: the workers encode. The
    // other kinds are encoded here, on a thread of the file stream's own.
    m_encodedParts = PartJoiner::joins(m_kind);
    if (m_encodedParts)
        m_joined = PartJoiner::create(m_kind, fileRate());
    m_progress = std::make_unique<Progress>(m_setup.showProgress);

    if (!o.directory.isEmpty() && !QDir().mkpath(o.directory)) {
        reportFailure(QStringLiteral("%1: cannot create the folder").arg(o.directory));
        return 1;
    }

    DocumentText reader;
    QStringList texts;
    QStringList read;
    for (const QString &input : o.inputs) {
        if (Interrupt::requested())
            return 130;
        try {
            const QString text = reader.read(input);
            if (o.output.isEmpty())
                planInput(input, text, int(read.size()), int(o.inputs.size()));
            texts << text;
            read << input;
        } catch (const VocarnError &e) {
            reportFailure(e.message());
        }
    }
    if (!o.output.isEmpty() && !read.isEmpty()) {
        const QString title = read.first() == QLatin1String("-") ? firstLine(texts.first())
                                                                  : DocumentText::baseName(read.first());
        addOutput(o.output, title, texts.join(QStringLiteral("\n\n")), false);
    }
    texts.clear();

    if (!m_parts.empty()) {
        m_stream = std::make_unique<SpFileStream>();
        SynthesisPool pool(m_setup.workerProgram, m_setup.workerArguments, m_setup.jobs);
        bool completed = false;
        try {
            completed = pool.run(m_setup.voice, m_parts, *this, m_setup.stopFd);
        } catch (const VocarnError &e) {
            if (m_open >= 0)
                abandonOutput(m_open, e.message());
            for (size_t i = 0; i < m_outputs.size(); ++i)
                if (int(i) > m_open && !m_outputs[i].failed)
                    reportFailure(QStringLiteral("%1: not written: %2").arg(m_outputs[i].path, e.message()));
            return 1;
        }
        if (!completed) {
            m_stream->closeAndRemove();
            if (m_joined)
                m_joined->abandon();
            if (!m_tempPath.isEmpty())
                QFile::remove(SubtitleTrack::pathFor(m_tempPath));
            m_progress->clear();
            return 130;
        }
    }
    m_progress->update(1);
    m_progress->clear();
    return m_anyFailed ? 1 : 0;
}

void ConvertCommand::openOutput(int index)
{
    Output &out = m_outputs[size_t(index)];
    m_open = index;
    m_samples = 0;
    m_track.clear();
    m_tempPath = temporaryPathFor(out.path);
    try {
        if (m_encodedParts) {
            m_joined->open(m_tempPath);
            return;
        }
        m_stream->setOutputFormat(m_kind, fileRate());
        m_stream->setTags(out.title, m_setup.voiceName);
        m_stream->Open(m_tempPath);
    } catch (const VocarnError &e) {
        out.failed = true;
        reportFailure(QStringLiteral("%1: cannot be written: %2").arg(out.path, e.message()));
    }
}

void ConvertCommand::abandonOutput(int index, const QString &reason)
{
    Output &out = m_outputs[size_t(index)];
    if (!out.failed)
        reportFailure(QStringLiteral("%1: %2").arg(out.path, reason));
    out.failed = true;
    m_stream->closeAndRemove();
    if (m_joined)
        m_joined->abandon();
    QFile::remove(SubtitleTrack::pathFor(m_tempPath));
}

void ConvertCommand::enterPart(int part)
{
    const int index = m_partOutput[size_t(part)];
    if (index != m_open)
        openOutput(index);
    if (part != m_currentPart) {
        m_currentPart = part;
        m_partBase = m_samples;
    }
}

void ConvertCommand::partEncoded(int part, const QByteArray &file)
{
    enterPart(part);
    const int index = m_partOutput[size_t(part)];
    if (m_outputs[size_t(index)].failed)
        return;
    try {
        const auto placed = m_joined->add(file);
        if (!placed) {
            abandonOutput(index, QStringLiteral("a synthesis worker made a part that cannot be joined"));
            return;
        }
        // The speech's own timeline (SpeechAudio::SampleRate) from the
        // file's: where the part is heard and where the file ends.
        const int rate = fileRate();
        m_partBase = placed->start * SpeechAudio::SampleRate / rate;
        m_samples = placed->end * SpeechAudio::SampleRate / rate;
    } catch (const VocarnError &e) {
        abandonOutput(index, e.message());
    }
}

void ConvertCommand::partFailed(int part, const QString &reason)
{
    enterPart(part);
    const int index = m_partOutput[size_t(part)];
    abandonOutput(index, QStringLiteral("not written: %1").arg(reason));
    partDone(part);
}

void ConvertCommand::partAudio(int part, const qint16 *samples, qsizetype count)
{
    enterPart(part);
    const int index = m_partOutput[size_t(part)];
    if (m_outputs[size_t(index)].failed)
        return;
    try {
        m_stream->writeSamples(samples, count);
    } catch (const VocarnError &e) {
        abandonOutput(index, e.message());
    }
    m_samples += count;
}

void ConvertCommand::partSentence(int part, const WorkerProtocol::SentenceMark &mark)
{
    enterPart(part);
    const int index = m_partOutput[size_t(part)];
    const Output &out = m_outputs[size_t(index)];
    const qsizetype offset = out.partOffsets[size_t(part - out.firstPart)];
    m_track.sentence(m_partBase + mark.sample, out.text.mid(offset + mark.start, mark.length));
    if (m_totalChars > 0)
        m_progress->update(double(m_doneChars + mark.start) / double(m_totalChars));
}

void ConvertCommand::partDone(int part)
{
    const int index = m_partOutput[size_t(part)];
    if (index != m_open)
        openOutput(index);
    m_currentPart = -1;
    m_doneChars += m_parts[size_t(part)].text.size();
    if (m_totalChars > 0)
        m_progress->update(double(m_doneChars) / double(m_totalChars));
    const Output &out = m_outputs[size_t(index)];
    if (part == out.firstPart + out.partCount - 1)
        finishOutput(index);
}

void ConvertCommand::finishOutput(int index)
{
    Output &out = m_outputs[size_t(index)];
    m_open = -1;
    if (out.failed)
        return;
    try {
        if (m_encodedParts)
            m_joined->finish();
        else
            m_stream->Close();
        if (m_setup.options.subtitles) {
            m_track.finish(m_samples);
            const QString tempSrt = SubtitleTrack::pathFor(m_tempPath);
            QFile srt(tempSrt);
            const QByteArray bytes = m_track.srt(SpeechAudio::SampleRate);
            if (!srt.open(QIODevice::WriteOnly | QIODevice::Truncate) || srt.write(bytes) != bytes.size()
                || !srt.flush()) {
                const QString reason = srt.errorString();
                srt.close();
                QFile::remove(tempSrt);
                QFile::remove(m_tempPath);
                throw VocarnIoError(QStringLiteral("%1: cannot be written: %2")
                                        .arg(SubtitleTrack::pathFor(out.path), reason));
            }
            srt.close();
            renameInto(tempSrt, SubtitleTrack::pathFor(out.path));
        }
        renameInto(m_tempPath, out.path);
    } catch (const VocarnError &e) {
        out.failed = true;
        QFile::remove(m_tempPath);
        reportFailure(e.message());
    }
}
