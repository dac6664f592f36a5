#include "GetPath.h"

#include <common/VocarnError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

QString programBaseName()
{
    if (QCoreApplication::instance()) {
        const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("vocarn");
}

QString configHome()
{
    // The XDG rules: only an absolute XDG_CONFIG_HOME counts.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config"));
}

[[noreturn]] void failToCreate(const QString &path, int err)
{
    QString reason;
    if (err == EEXIST || err == ENOTDIR)
        reason = QStringLiteral("a file of that name is in the way");
    else
        reason = QString::fromLocal8Bit(std::strerror(err));
    throw VocarnIoError(QStringLiteral("Unable to create the data folder %1: %2")
                            .arg(QDir::toNativeSeparators(path), reason));
}

// Makes one folder level; true when it exists as a folder afterwards.
void makeFolder(const QString &path)
{
    QFileInfo info(path);
    if (info.isDir())
        return;
    if (info.exists() || info.isSymLink())
        failToCreate(path, EEXIST);
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0) {
        const int err = errno;
        if (err == EEXIST && QFileInfo(path).isDir())
            return;  // made by someone else meanwhile
        failToCreate(path, err);
    }
}

} // namespace

QString DataFolder()
{
    const QString base = configHome();
    const QString folder = base + QLatin1Char('/') + programBaseName();

    if (!QFileInfo(base).isDir()) {
        // The config folder itself may be missing on a fresh account; make it
        // (and what lies above it) the way the XDG rules ask, mode 0700.
        QFileInfo baseInfo(base);
        if (baseInfo.exists() || baseInfo.isSymLink())
            failToCreate(base, EEXIST);
        errno = 0;
        if (!QDir().mkpath(base)) {
            const int err = errno ? errno : EACCES;
            failToCreate(base, err);
        }
        QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    makeFolder(folder);
    return folder + QLatin1Char('/');
}
