#include "FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString megabytes(qint64 bytes)
{
    // Whole megabytes, rounded up, so that a file just over the bound
    // never reads as equal to it.
    const qint64 mb = (bytes + 1024 * 1024 - 1) / (1024 * 1024);
    return QStringLiteral("%1 MB").arg(mb);
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Opens and checks; on success fd holds the open descriptor.
FileCheck openChecked(const QString &path, qint64 maxBytes, Descriptor &fd)
{
    FileCheck check;
    check.limit = maxBytes;
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.contains('\0')) {
        check.status = FileCheck::OpenFailed;
        check.error = ENOENT;
        return check;
    }
    const int opened = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        check.error = errno;
        struct stat st {};
        // A socket cannot be opened at all (ENXIO): say what it is.
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            check.status = FileCheck::NotRegular;
            check.kind = fileKindText(st.st_mode);
        } else {
            check.status = FileCheck::OpenFailed;
        }
        return check;
    }
    Descriptor held(opened);
    struct stat st {};
    if (::fstat(held.get(), &st) != 0) {
        check.status = FileCheck::OpenFailed;
        check.error = errno;
        return check;
    }
    if (!S_ISREG(st.st_mode)) {
        check.status = FileCheck::NotRegular;
        check.kind = fileKindText(st.st_mode);
        return check;
    }
    check.size = st.st_size;
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        check.status = FileCheck::TooLarge;
        return check;
    }
    fd.reset(held.release());
    return check;
}

int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
    }
    return 0;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// "<name>.XXXXXX" beside the target; a name too long to take the suffix
// is shortened first (at a UTF-8 character boundary).
QByteArray temporaryNameFor(const QByteArray &target)
{
    constexpr qsizetype NameMax = 255;
    constexpr qsizetype Suffix = 7;
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray name = target.mid(slash + 1);
    if (name.size() + Suffix > NameMax) {
        qsizetype keep = NameMax - Suffix;
        while (keep > 0 && (uchar(name.at(keep)) & 0xC0) == 0x80)
            --keep;
        name.truncate(keep);
    }
    return target.left(slash + 1) + name + ".XXXXXX";
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString fileKindText(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR: return QStringLiteral("a folder");
    case S_IFIFO: return QStringLiteral("a named pipe (FIFO)");
    case S_IFCHR: return QStringLiteral("a character device");
    case S_IFBLK: return QStringLiteral("a block device");
    case S_IFSOCK: return QStringLiteral("a socket");
    default: break;
    }
    return QStringLiteral("a special file");
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FileCheck::reason() const
{
    switch (status) {
    case Ok:
        break;
    case OpenFailed:
    case ReadFailed:
        return systemErrorText(error ? error : EIO);
    case NotRegular:
        return QStringLiteral("It is %1, not a regular file.").arg(kind);
    case TooLarge:
        return QStringLiteral("The file is %1; files larger than %2 are not opened.")
            .arg(megabytes(size), megabytes(limit));
    }
    return QString();
}

FileCheck checkRegularFile(const QString &path, qint64 maxBytes)
{
    Descriptor fd;
    return openChecked(path, maxBytes, fd);
}

FileCheck readRegularFile(const QString &path, qint64 maxBytes)
{
    Descriptor fd;
    FileCheck check = openChecked(path, maxBytes, fd);
    if (!check.ok())
        return check;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    // Read what fstat promised, and a little more when the file grows
    // meanwhile, but never past the bound.
    const qint64 bound = maxBytes >= 0 ? maxBytes : std::numeric_limits<qsizetype>::max() - 1;
    QByteArray bytes;
    bytes.resize(qsizetype(std::min(check.size, bound)));
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done >= bound) {
                char probe;
                const ssize_t n = ::read(fd.get(), &probe, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n > 0) {
                    check.status = FileCheck::TooLarge;
                    check.size = done + 1;
                    return check;
                }
                break;
            }
            bytes.resize(qsizetype(std::min<qint64>(bound, std::max<qint64>(done * 2, done + 65536))));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            check.status = FileCheck::ReadFailed;
            check.error = errno;
            return check;
        }
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(qsizetype(done));
    check.size = done;
    check.bytes = std::move(bytes);
    return check;
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

int ReplacingFile::open(const QString &path, bool directWriteFallback)
{
    discard();
    // A descriptor's name (a memory file handed over by its owner) has no
    // folder to hold a temporary file: it is written in place.
    if (path.startsWith(QLatin1String("/proc/self/fd/")) || path.startsWith(QLatin1String("/dev/fd/"))) {
        Descriptor fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0)
            return errno;
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            return errno;
        if (!S_ISREG(st.st_mode))
            return EINVAL;
        m_fd = fd.release();
        m_target = QFile::encodeName(path);
        m_temporary.clear();
        return 0;
    }
    QString targetPath = QFileInfo(path).absoluteFilePath();
    const QFileInfo link(targetPath);
    if (link.isSymLink()) {
        const QString resolved = link.symLinkTarget();
        if (!resolved.isEmpty())
            targetPath = resolved;
    }
    const QByteArray target = QFile::encodeName(targetPath);
    if (target.isEmpty() || target.contains('\0'))
        return ENOENT;

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return errno;   // a name too long, a file in place of a folder...
    if (exists && S_ISDIR(old.st_mode))
        return EISDIR;
    if (exists && !S_ISREG(old.st_mode))
        return EINVAL;  // never write into a pipe or a device by name
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();

    QByteArray temp = temporaryNameFor(target);
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        const int err = errno;
        if (!(directWriteFallback && (err == EACCES || err == EPERM) && exists))
            return err;
        fd.reset(::open(target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0)
            return errno;
        temp.clear();
    } else if (::fchmod(fd.get(), mode) != 0) {
        const int err = errno;
        fd.reset();
        ::unlink(temp.constData());
        return err;
    }
    m_fd = fd.release();
    m_target = target;
    m_temporary = temp;
    return 0;
}

int ReplacingFile::commit()
{
    if (m_fd < 0)
        return EBADF;
    auto fail = [this](int err) {
        discard();
        return err;
    };
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (!m_temporary.isEmpty()) {
        if (::rename(m_temporary.constData(), m_target.constData()) != 0)
            return fail(errno);
        m_temporary.clear();
        const qsizetype slash = m_target.lastIndexOf('/');
        syncFolder(slash > 0 ? m_target.left(slash) : QByteArray("/"));
    }
    m_target.clear();
    return 0;
}

void ReplacingFile::discard() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_target.clear();
}

int writeFileAtomically(const QString &path, const QByteArray &bytes, bool directWriteFallback)
{
    ReplacingFile file;
    if (const int err = file.open(path, directWriteFallback))
        return err;
    if (const int err = writeAll(file.descriptor(), bytes)) {
        file.discard();
        return err;
    }
    return file.commit();
}

int removeStaleTemporaries(const QString &folder, const QStringList &names, int minAgeSeconds)
{
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    const time_t now = ::time(nullptr);
    int removed = 0;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        for (const QString &name : names) {
            if (!entry.startsWith(name) || !suffix.match(QStringView(entry).mid(name.size())).hasMatch())
                continue;
            const QByteArray native = QFile::encodeName(dir.filePath(entry));
            struct stat st {};
            if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
                continue;
            if (now - st.st_mtime < minAgeSeconds)
                continue;
            if (::unlink(native.constData()) == 0)
                ++removed;
        }
    }
    return removed;
}
