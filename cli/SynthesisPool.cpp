#include "SynthesisPool.h"

#include <speech/TextPieces.h>
#include <common/VocarnError.h>

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace WorkerProtocol;

namespace {

struct StoredFrame {
    char type;
    QByteArray payload;
};

// What a part's worker has sent and the receiver has not been given yet.
struct PartState {
    std::deque<StoredFrame> frames;
    bool assigned = false;
    bool done = false;
};

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

struct SynthesisPool::Worker {
    pid_t pid = -1;
    int in = -1;  // its standard input
    int out = -1; // its standard output
    int part = -1; // the part it is working on, -1 when free
    QByteArray buffer;
    qsizetype offset = 0;
};

SynthesisPool::SynthesisPool(QString program, QStringList arguments, int workers)
    : m_program(std::move(program)), m_arguments(std::move(arguments)), m_workers(size_t(std::max(1, workers)))
{
}

SynthesisPool::~SynthesisPool()
{
    stopAll();
}

QList<qint64> SynthesisPool::workerIds() const
{
    QList<qint64> ids;
    for (const Worker &w : m_workers)
        if (w.pid > 0)
            ids << w.pid;
    return ids;
}

void SynthesisPool::start(Worker &w)
{
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        throw VocarnError(QStringLiteral("Cannot start a synthesis worker: %1.").arg(qt_error_string(errno)));
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        throw VocarnError(QStringLiteral("Cannot start a synthesis worker: %1.").arg(qt_error_string(errno)));
    }
    // Everything exec needs is made before fork.
    std::vector<QByteArray> args;
    args.push_back(QFile::encodeName(m_program));
    for (const QString &a : m_arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0) {
        const int err = errno;
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        throw VocarnError(QStringLiteral("Cannot start a synthesis worker: %1.").arg(qt_error_string(err)));
    }
    if (pid == 0) {
        // A worker never outlives the program that started it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        signal(SIGINT, SIG_IGN); // Ctrl+C is the parent's to handle
        signal(SIGPIPE, SIG_DFL);
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    w.pid = pid;
    w.in = toChild[1];
    w.out = fromChild[0];
    w.part = -1;
    w.buffer.clear();
    w.offset = 0;
}

void SynthesisPool::stopAll()
{
    for (Worker &w : m_workers) {
        if (w.in >= 0)
            ::close(w.in);
        if (w.out >= 0)
            ::close(w.out);
        if (w.pid > 0) {
            ::kill(w.pid, SIGKILL);
            while (waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        w = Worker{};
    }
}

bool SynthesisPool::run(const PoolVoice &voice, const std::vector<TextPart> &parts, PartReceiver &receiver,
                        int stopFd)
{
    if (parts.empty())
        return true;
    // A worker that has gone makes writes to it fail, not end the program.
    signal(SIGPIPE, SIG_IGN);
    const int count = int(std::min(m_workers.size(), parts.size()));
    m_workers.resize(size_t(count));
    const QByteArray voiceFrame = frame(
        Voice, QStringLiteral("%1\n%2\n%3").arg(voice.token).arg(voice.rate).arg(voice.volume).toUtf8());
    for (Worker &w : m_workers) {
        start(w);
        if (!writeAll(w.in, voiceFrame))
            throw VocarnError(QStringLiteral("A synthesis worker ended at its start."));
    }

    std::vector<PartState> state(parts.size());
    const int window = 2 * count;
    int nextToAssign = 0;
    int nextToDeliver = 0;
    const int total = int(parts.size());

    auto assign = [&](Worker &w) {
        if (nextToAssign >= total || nextToAssign >= nextToDeliver + window)
            return;
        const TextPart &p = parts[size_t(nextToAssign)];
        QByteArray payload = p.text.toUtf8();
        payload.prepend(p.continues ? '\1' : '\0');
        if (!writeAll(w.in, frame(Text, payload)))
            throw VocarnError(QStringLiteral("A synthesis worker ended unexpectedly."));
        w.part = nextToAssign;
        state[size_t(nextToAssign)].assigned = true;
        ++nextToAssign;
    };
    auto deliver = [&] {
        while (nextToDeliver < total) {
            PartState &s = state[size_t(nextToDeliver)];
            for (const StoredFrame &f : s.frames) {
                if (f.type == Audio) {
                    receiver.partAudio(nextToDeliver, reinterpret_cast<const qint16 *>(f.payload.constData()),
                                       f.payload.size() / 2);
                } else if (f.type == Sentence && f.payload.size() == sizeof(SentenceMark)) {
                    SentenceMark m;
                    std::memcpy(&m, f.payload.constData(), sizeof m);
                    receiver.partSentence(nextToDeliver, m);
                }
            }
            s.frames.clear();
            if (!s.done)
                return;
            receiver.partDone(nextToDeliver);
            ++nextToDeliver;
        }
    };

    try {
        for (Worker &w : m_workers)
            assign(w);
        std::vector<pollfd> fds;
        while (nextToDeliver < total) {
            fds.clear();
            for (const Worker &w : m_workers)
                fds.push_back({w.out, POLLIN, 0});
            if (stopFd >= 0)
                fds.push_back({stopFd, POLLIN, 0});
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
                if (errno == EINTR)
                    continue;
                throw VocarnError(QStringLiteral("Waiting for the synthesis workers failed: %1.")
                                      .arg(qt_error_string(errno)));
            }
            if (stopFd >= 0 && (fds.back().revents & (POLLIN | POLLHUP))) {
                stopAll();
                return false;
            }
            for (size_t i = 0; i < m_workers.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                Worker &w = m_workers[i];
                char chunk[65536];
                const ssize_t n = ::read(w.out, chunk, sizeof chunk);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    throw VocarnError(QStringLiteral("A synthesis worker ended unexpectedly."));
                w.buffer.append(chunk, n);
                for (;;) {
                    if (w.buffer.size() - w.offset < HeaderSize)
                        break;
                    quint32 size = 0;
                    std::memcpy(&size, w.buffer.constData() + w.offset + 1, 4);
                    if (size > MaxPayload)
                        throw VocarnError(QStringLiteral("A synthesis worker sent a malformed answer."));
                    if (w.buffer.size() - w.offset < HeaderSize + qsizetype(size))
                        break;
                    const char type = w.buffer.at(w.offset);
                    QByteArray payload = w.buffer.mid(w.offset + HeaderSize, size);
                    w.offset += HeaderSize + qsizetype(size);
                    if (type == Error)
                        throw VocarnError(QString::fromUtf8(payload));
                    if (w.part < 0)
                        throw VocarnError(QStringLiteral("A synthesis worker sent a malformed answer."));
                    PartState &s = state[size_t(w.part)];
                    if (type == End) {
                        s.done = true;
                        w.part = -1;
                    } else {
                        s.frames.push_back({type, std::move(payload)});
                    }
                }
                if (w.offset > 0) {
                    w.buffer.remove(0, w.offset);
                    w.offset = 0;
                }
            }
            deliver();
            for (Worker &w : m_workers)
                if (w.part < 0)
                    assign(w);
        }
    } catch (...) {
        stopAll();
        throw;
    }
    stopAll();
    return true;
}

std::vector<TextPart> SynthesisPool::split(const QString &text, qsizetype partLength,
                                           std::vector<qsizetype> *offsets)
{
    std::vector<TextPart> parts;
    TextPieces pieces(text);
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype partStart = -1;
    qsizetype partEnd = 0;
    auto close = [&] {
        if (partStart < 0)
            return;
        parts.push_back({text.mid(partStart, partEnd - partStart), !parts.empty()});
        if (offsets)
            offsets->push_back(partStart);
        partStart = -1;
    };
    while (pieces.next(start, length)) {
        if (partStart >= 0 && start + length - partStart > partLength)
            close();
        if (partStart < 0)
            partStart = start;
        partEnd = start + length;
    }
    close();
    return parts;
}
