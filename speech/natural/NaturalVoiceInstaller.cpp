#include "NaturalVoiceInstaller.h"

#include "NaturalVoiceCheck.h"
#include "NaturalVoiceFolder.h"
#include "NaturalVoices.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace NaturalVoiceInstaller {

namespace {

constexpr int UnpackTimeoutMs = 5 * 60 * 1000;

enum class Kind { Unknown, Tar, Zip, Folder };

Kind kindOf(const QFileInfo &source)
{
    if (source.isDir())
        return Kind::Folder;
    const QString name = source.fileName().toLower();
    if (name.endsWith(QLatin1String(".tar.bz2")) || name.endsWith(QLatin1String(".tar.gz"))
        || name.endsWith(QLatin1String(".tgz")) || name.endsWith(QLatin1String(".tbz2")))
        return Kind::Tar;
    if (name.endsWith(QLatin1String(".zip")))
        return Kind::Zip;
    return Kind::Unknown;
}

// Runs an unpacker with an argument list; empty on success, else why not.
QString unpack(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(10000))
        return QStringLiteral("%1 cannot be started; is it installed?").arg(program);
    p.closeWriteChannel();
    if (!p.waitForFinished(UnpackTimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return QStringLiteral("unpacking took longer than %1 minutes").arg(UnpackTimeoutMs / 60000);
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(p.readAll()).trimmed().section(u'\n', -1);
        return QStringLiteral("the archive cannot be unpacked%1").arg(said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said));
    }
    return {};
}

// A voice's files must all be real files and folders inside it.
bool hasLinks(const QString &folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isSymLink())
            return true;
    }
    return false;
}

// The folder that holds the model: the top itself, or the one folder a
// release archive unpacks to.
QString voiceFolderIn(const QString &top)
{
    const QDir dir(top);
    if (!dir.entryList({QStringLiteral("*.onnx")}, QDir::Files).isEmpty())
        return top;
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (subs.size() == 1)
        return dir.filePath(subs.front());
    return top;
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        it.next();
        const QString target = to + u'/' + source.relativeFilePath(it.filePath());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(it.filePath(), target)) {
            return false;
        }
    }
    return true;
}

NaturalInstallResult refused(const QString &source, const QString &why)
{
    NaturalInstallResult r;
    r.message = QStringLiteral("\"%1\" cannot be added as a natural voice: %2.").arg(QFileInfo(source).fileName(), why);
    return r;
}

} // namespace

QString dialogFilter()
{
    return QStringLiteral("Natural voice (*.tar.bz2 *.tar.gz *.tgz *.zip *.onnx);;All files (*)");
}

NaturalInstallResult install(const QString &sourcePath, const QString &voicesFolder)
{
    QFileInfo source(sourcePath);
    if (!source.exists())
        return refused(sourcePath, QStringLiteral("it does not exist"));
    if (source.isFile() && source.suffix().compare(QLatin1String("onnx"), Qt::CaseInsensitive) == 0)
        source = QFileInfo(source.absolutePath()); // the model stands for its folder
    const Kind kind = kindOf(source);
    if (kind == Kind::Unknown)
        return refused(sourcePath, QStringLiteral("it is neither a voice archive (.tar.bz2, .tar.gz, .zip) nor a voice folder"));
    if (!NaturalVoices::runtimeInstalled())
        return refused(sourcePath, QStringLiteral("the natural voice runtime is not installed (scripts/setup.sh installs it)"));

    if (!QDir().mkpath(voicesFolder))
        return refused(sourcePath, QStringLiteral("the voices folder %1 cannot be made").arg(voicesFolder));
    // Unpacked beside the voices, so that it moves in by a rename, and out of
    // the list until it is whole and checked.
    QTemporaryDir work(QDir(voicesFolder).absoluteFilePath(QStringLiteral("../.voice-XXXXXX")));
    if (!work.isValid())
        return refused(sourcePath, QStringLiteral("no room to unpack it next to %1").arg(voicesFolder));

    QString candidate;
    if (kind == Kind::Folder) {
        if (hasLinks(source.absoluteFilePath()))
            return refused(sourcePath, QStringLiteral("the folder holds symbolic links"));
        candidate = work.filePath(source.fileName());
        if (!copyFolder(source.absoluteFilePath(), candidate))
            return refused(sourcePath, QStringLiteral("its files cannot be copied"));
    } else {
        const QString into = work.filePath(QStringLiteral("unpacked"));
        QDir().mkpath(into);
        const QString why = kind == Kind::Tar
            ? unpack(QStringLiteral("tar"), {QStringLiteral("-xf"), source.absoluteFilePath(), QStringLiteral("-C"), into,
                                             QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")})
            : unpack(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), source.absoluteFilePath(),
                                               QStringLiteral("-d"), into});
        if (!why.isEmpty())
            return refused(sourcePath, why);
        if (hasLinks(into))
            return refused(sourcePath, QStringLiteral("the archive holds symbolic links"));
        candidate = voiceFolderIn(into);
        if (candidate == into) {
            // Files at the top of the archive: the voice is named after it.
            QString name = source.fileName();
            for (const char *ext : {".tar.bz2", ".tar.gz", ".tgz", ".tbz2", ".zip"})
                if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) {
                    name.chop(int(qstrlen(ext)));
                    break;
                }
            const QString renamed = work.filePath(name);
            if (!QDir().rename(into, renamed))
                return refused(sourcePath, QStringLiteral("its files cannot be moved"));
            candidate = renamed;
        }
    }

    const NaturalVoiceFiles files = NaturalVoiceFolder::inspect(candidate);
    if (!files.problem.isEmpty())
        return refused(sourcePath, files.problem);
    const QString target = QDir(voicesFolder).filePath(files.name);
    if (QFileInfo::exists(target))
        return refused(sourcePath, QStringLiteral("a natural voice named \"%1\" is already installed").arg(files.name));
    const NaturalVerdict verdict = NaturalVoiceCheck::run(files, NaturalVoices::runtimeFolder());
    if (!verdict.usable)
        return refused(sourcePath, QStringLiteral("the voice does not work: %1").arg(verdict.reason));
    if (!QDir().rename(candidate, target))
        return refused(sourcePath, QStringLiteral("it cannot be moved into %1").arg(voicesFolder));
    // The check is remembered for the installed files.
    {
        NaturalVerdictCache cache(NaturalVerdictCache::defaultFile());
        cache.store(NaturalVoiceFolder::inspect(target), NaturalVoices::runtimeStamp(), verdict);
        cache.save();
    }
    NaturalVoices::instance().refresh();

    NaturalInstallResult r;
    r.installed = true;
    r.voiceName = files.name + QLatin1String(NaturalVoices::NameSuffix);
    r.message = QStringLiteral("The natural voice \"%1\" is installed and is now in the voice list.").arg(r.voiceName);
    return r;
}

} // namespace NaturalVoiceInstaller
