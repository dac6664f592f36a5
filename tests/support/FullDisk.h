#pragma once
// A folder where writes fail as they do on a full disk. Where the test may
// mount file systems (root), a tiny tmpfs is mounted on it, and run() fills
// it to the last block: writes fail with ENOSPC. Elsewhere run() sets a
// file-size limit of one byte (SIGXFSZ ignored): writes fail with EFBIG.
// Files put() before run() are there either way.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class FullDisk {
public:
    FullDisk()
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            "size=256k,mode=0700") == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString folder() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // True with a real full file system, false with the size limit.
    bool mounted() const { return m_mounted; }
    // The reason the system gives for the failed writes.
    QString reason() const { return QString::fromLocal8Bit(std::strerror(m_mounted ? ENOSPC : EFBIG)); }

    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
            qFatal("cannot write %s", qPrintable(f.fileName()));
    }

    template <class Fn>
    void run(Fn fn)
    {
        if (m_mounted) {
            fill();
            fn();
            QFile::remove(filePath(QStringLiteral(".filler")));
            return;
        }
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit low = old;
        low.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &low);
        fn();
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    void fill() const
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            qFatal("cannot fill %s", qPrintable(folder()));
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        // The last partial block.
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};
