#pragma once
#include "WorkerProtocol.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// The voice that every worker speaks with.
struct PoolVoice {
    QString token;
    int rate = 0;
    int volume = 100;
};

// One part of the work: a text, or a piece of a longer text that continues
// the part before it (then it opens with the pause between two sentences).
struct TextPart {
    QString text;
    bool continues = false;
    // Empty: the worker sends the part's speech as samples. Else a
    // PartEncoding payload: the worker sends the part as an encoded file.
    QByteArray encoding;
};

// Receives the parts' speech strictly in part order, whichever worker made
// it and whenever.
class PartReceiver {
public:
    virtual ~PartReceiver() = default;
    virtual void partAudio(int part, const qint16 *samples, qsizetype count) = 0;
    // A sentence of the part starts at `sample` (counted from the part's
    // start); start and length are UTF-16 units of the part's text.
    virtual void partSentence(int part, const WorkerProtocol::SentenceMark &mark) = 0;
    // The part's encoded file (parts with an encoding), before its
    // sentences.
    virtual void partEncoded(int part, const QByteArray &file) = 0;
    virtual void partDone(int part) = 0;
    // The part could not be made (its worker ended twice on it); nothing
    // else of it is delivered.
    virtual void partFailed(int part, const QString &reason) = 0;
};

// Speech synthesis in worker processes (the engines are not reentrant
// within one process): each worker is the given program run with the given
// arguments, takes one part at a time and streams its audio back. Parts go
// to whichever worker is free, at most a window of 2 x workers parts ahead
// of the one being delivered, so memory stays flat however long the text.
// A part is delivered once it is whole. A worker that ends unexpectedly
// (a crash, a kill) is started again and its part made again from the
// start; a part on which two workers end is reported as failed and the
// others go on.
class SynthesisPool {
public:
    SynthesisPool(QString program, QStringList arguments, int workers);
    ~SynthesisPool();
    SynthesisPool(const SynthesisPool &) = delete;
    SynthesisPool &operator=(const SynthesisPool &) = delete;

    // Synthesises every part and hands it to the receiver, in order.
    // Returns false when stopFd (a pipe, -1 for none) became readable first:
    // the workers are then ended at once. Throws VocarnError when a worker
    // cannot start or sends what it should not, naming the reason.
    bool run(const PoolVoice &voice, const std::vector<TextPart> &parts, PartReceiver &receiver, int stopFd = -1);

    // The workers' process ids (for tests); empty when none run.
    QList<qint64> workerIds() const;

    // Splits a text at sentence ends into parts of about partLength UTF-16
    // units (never inside a sentence); offsets receives where each part
    // starts in the text. The parts' speech joined is the text's speech.
    static std::vector<TextPart> split(const QString &text, qsizetype partLength, std::vector<qsizetype> *offsets);

private:
    struct Worker;
    void start(Worker &w);
    void end(Worker &w);
    void stopAll();

    QByteArray m_voiceFrame;
    QString m_program;
    QStringList m_arguments;
    std::vector<Worker> m_workers;
};
