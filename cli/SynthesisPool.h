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
    virtual void partDone(int part) = 0;
};

// Speech synthesis in worker processes (the engines are not reentrant
// within one process): each worker is the given program run with the given
// arguments, takes one part at a time and streams its audio back. Parts go
// to whichever worker is free, at most a window of 2 x workers parts ahead
// of the one being delivered, so memory stays flat however long the text.
class SynthesisPool {
public:
    SynthesisPool(QString program, QStringList arguments, int workers);
    ~SynthesisPool();
    SynthesisPool(const SynthesisPool &) = delete;
    SynthesisPool &operator=(const SynthesisPool &) = delete;

    // Synthesises every part and hands it to the receiver, in order.
    // Returns false when stopFd (a pipe, -1 for none) became readable first:
    // the workers are then ended at once. Throws VocarnError when a worker
    // cannot start, fails or ends early, naming the reason.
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
    void stopAll();

    QString m_program;
    QStringList m_arguments;
    std::vector<Worker> m_workers;
};
