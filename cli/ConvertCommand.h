#pragma once
#include "CliOptions.h"
#include "SynthesisPool.h"

#include <speech/wav/Subtitles.h>

#include <QString>

#include <memory>
#include <vector>

class DocumentText;
class Progress;
class SpFileStream;

// `vocarn-cli convert`: reads every input, plans the output files (one for
// all, one per input, or one per line), synthesises all of it in worker
// processes and writes each file under a temporary name in its folder,
// renamed to its own name only when complete. A failed input or file is
// named on stderr and the others still go on.
class ConvertCommand : private PartReceiver {
public:
    struct Setup {
        CliOptions options;
        PoolVoice voice;
        QString voiceName;    // the artist tag
        int voiceRate = 22050; // the voice's own sample rate
        QString workerProgram;
        QStringList workerArguments;
        int jobs = 1;
        int stopFd = -1;      // readable: Ctrl+C
        bool showProgress = false;
    };
    // Text parts of about this many UTF-16 units go to the workers.
    static constexpr qsizetype PartLength = 2000;

    explicit ConvertCommand(Setup setup);
    ~ConvertCommand() override;

    // 0 all written, 1 some input or file failed, 130 interrupted.
    int run();

private:
    struct Output {
        QString path;
        QString title;
        QString text;
        std::vector<qsizetype> partOffsets;
        int firstPart = 0;
        int partCount = 0;
        bool failed = false;
    };

    void planInput(const QString &input, const QString &text, int index, int inputCount);
    void addOutput(const QString &path, const QString &title, const QString &text, bool allowEmpty);
    QString uniquePath(const QString &path);
    void reportFailure(const QString &message);

    void partAudio(int part, const qint16 *samples, qsizetype count) override;
    void partSentence(int part, const WorkerProtocol::SentenceMark &mark) override;
    void partDone(int part) override;
    void openOutput(int index);
    void finishOutput(int index);
    void abandonOutput(int index, const QString &reason);

    Setup m_setup;
    AudioFileKind m_kind = AudioFileKind::Wav;
    std::vector<Output> m_outputs;
    std::vector<TextPart> m_parts;
    std::vector<int> m_partOutput;
    QStringList m_planned;
    bool m_anyFailed = false;

    std::unique_ptr<SpFileStream> m_stream;
    std::unique_ptr<Progress> m_progress;
    int m_open = -1;         // the output being written
    QString m_tempPath;
    qint64 m_samples = 0;    // written to the open output
    qint64 m_partBase = 0;   // where the current part starts in it
    int m_currentPart = -1;
    SubtitleTrack m_track;   // of the open output
    qint64 m_totalChars = 0;
    qint64 m_doneChars = 0;
};
