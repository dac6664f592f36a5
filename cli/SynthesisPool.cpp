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
    int attempts = 0;
    QString failure;   // not empty: the part could not be made
};

// Why a worker process ended, for a message.
QString endReason(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("it was ended by signal %1 (%2)").arg(WTERMSIG(status)).arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
    if (WIFEXITED(status))
        return QStringLiteral("it exited with status %1").arg(WEXITSTATUS(status));
    return QStringLiteral("it ended");
}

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

void SynthesisPool::end(Worker &w)
{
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

void SynthesisPool::stopAll()
{
    for (Worker &w : m_workers)
        end(w);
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
    m_voiceFrame = frame(
        Voice, QStringLiteral("%1\n%2\n%3").arg(voice.token).arg(voice.rate).arg(voice.volume).toUtf8());
    auto launch = [&](Worker &w) {
        start(w);
        if (!writeAll(w.in, m_voiceFrame))
            throw VocarnError(QStringLiteral("A synthesis worker ended at its start."));
    };
    for (Worker &w : m_workers)
        launch(w);

    std::vector<PartState> state(parts.size());
    const int window = 2 * count;
    int nextToAssign = 0;
    int nextToDeliver = 0;
    const int total = int(parts.size());
    std::deque<int> again; // parts whose worker ended, to be made again

    auto send = [&](Worker &w, int index) {
        const TextPart &p = parts[size_t(index)];
        QByteArray payload = p.text.toUtf8();
        payload.prepend(p.continues ? '\1' : '\0');
        QByteArray frames;
        if (!p.encoding.isEmpty())
            frames += frame(Format, p.encoding);
        frames += frame(Text, payload);
        w.part = index;
        state[size_t(index)].assigned = true;
        ++state[size_t(index)].attempts;
        // A worker that has gone is seen when its output ends.
        writeAll(w.in, frames);
    };
    auto assign = [&](Worker &w) {
        if (!again.empty()) {
            const int index = again.front();
            again.pop_front();
            send(w, index);
            return;
        }
        if (nextToAssign >= total || nextToAssign >= nextToDeliver + window)
            return;
        send(w, nextToAssign++);
    };
    // A worker ended unexpectedly: its part is made again by a new worker,
    // unless it was that part's second try.
    int restarts = 0;
    auto replace = [&](Worker &w) {
        int status = 0;
        if (w.pid > 0) {
            ::kill(w.pid, SIGKILL);
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            w.pid = -1;
        }
        const int part = w.part;
        end(w);
        if (part >= 0) {
            PartState &s = state[size_t(part)];
            s.frames.clear();
            if (s.attempts >= 2) {
                s.failure = QStringLiteral("the synthesis worker ended unexpectedly twice (%1)").arg(endReason(status));
                s.done = true;
            } else {
                again.push_back(part);
            }
        }
        // Each part may end two workers; more ends than that mean that
        // workers cannot run at all.
        if (++restarts > 2 * total + 2 * count)
            throw VocarnError(QStringLiteral("The synthesis workers keep ending: %1.").arg(endReason(status)));
        launch(w);
    };
    auto deliver = [&] {
        while (nextToDeliver < total) {
            PartState &s = state[size_t(nextToDeliver)];
            if (!s.done)
                return;
            if (!s.failure.isEmpty()) {
                receiver.partFailed(nextToDeliver, s.failure);
                ++nextToDeliver;
                continue;
            }
            for (const StoredFrame &f : s.frames) {
                if (f.type == Audio) {
                    receiver.partAudio(nextToDeliver, reinterpret_cast<const qint16 *>(f.payload.constData()),
                                       f.payload.size() / 2);
                } else if (f.type == Encoded) {
                    receiver.partEncoded(nextToDeliver, f.payload);
                } else if (f.type == Sentence && f.payload.size() == sizeof(SentenceMark)) {
                    SentenceMark m;
                    std::memcpy(&m, f.payload.constData(), sizeof m);
                    receiver.partSentence(nextToDeliver, m);
                }
            }
            s.frames.clear();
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
                if (n <= 0) {
                    replace(w);
                    continue;
                }
                w.buffer.append(chunk, n);
                bool gone = false;
                while (!gone) {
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
                    if (type == Error) {
                        // The worker ends after its message: the part fails
                        // with it.
                        if (w.part >= 0) {
                            state[size_t(w.part)].frames.clear();
                            state[size_t(w.part)].failure = QString::fromUtf8(payload);
                            state[size_t(w.part)].done = true;
                            w.part = -1;
                        }
                        replace(w);
                        gone = true;
                        break;
                    }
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
                if (!gone && w.offset > 0) {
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
