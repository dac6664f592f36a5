#include "NaturalVoiceFolder.h"

#include <QDir>
#include <QFileInfo>

namespace NaturalVoiceFolder {

namespace {

QByteArray fileStamp(const QFileInfo &info)
{
    return QByteArray::number(info.size()) + ':' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

QString voicesFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/vocarn/voices");
}

QString systemEspeakData()
{
    QStringList candidates;
    if (const QString own = qEnvironmentVariable("ESPEAK_DATA_PATH"); !own.isEmpty())
        candidates << own + QStringLiteral("/espeak-ng-data") << own;
    candidates << QStringLiteral(VOCARN_ESPEAK_DATA_DIR) << QStringLiteral("/usr/share/espeak-ng-data");
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/phontab")))
            return c;
    return {};
}

NaturalVoiceFiles inspect(const QString &folder)
{
    NaturalVoiceFiles files;
    const QDir dir(folder);
    files.folder = dir.absolutePath();
    files.name = dir.dirName();
    if (!dir.exists()) {
        files.problem = QStringLiteral("the folder does not exist");
        return files;
    }
    const QFileInfoList models = dir.entryInfoList({QStringLiteral("*.onnx")}, QDir::Files | QDir::Readable, QDir::Name);
    if (models.isEmpty()) {
        files.problem = QStringLiteral("no voice model (*.onnx) in the folder");
        return files;
    }
    if (models.size() > 1) {
        files.problem = QStringLiteral("more than one voice model (*.onnx) in the folder");
        return files;
    }
    const QFileInfo tokens(dir.filePath(QStringLiteral("tokens.txt")));
    if (!tokens.isFile() || !tokens.isReadable()) {
        files.problem = QStringLiteral("no tokens.txt in the folder");
        return files;
    }
    files.model = models.front().absoluteFilePath();
    files.tokens = tokens.absoluteFilePath();
    files.stamp = fileStamp(models.front()) + '/' + fileStamp(tokens);
    const QFileInfo ownData(dir.filePath(QStringLiteral("espeak-ng-data")));
    if (ownData.isDir()) {
        files.dataDir = ownData.absoluteFilePath();
        files.stamp += "/own:" + fileStamp(QFileInfo(files.dataDir + QStringLiteral("/phontab")));
    } else {
        files.dataDir = systemEspeakData();
        if (files.dataDir.isEmpty()) {
            files.problem = QStringLiteral("no espeak-ng-data in the folder, and the system has none");
            return files;
        }
        files.stamp += "/system:" + QFile::encodeName(files.dataDir);
    }
    return files;
}

QList<NaturalVoiceFiles> scan(const QString &voicesFolder)
{
    QList<NaturalVoiceFiles> result;
    const QDir dir(voicesFolder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        result.append(inspect(dir.filePath(name)));
    return result;
}

} // namespace NaturalVoiceFolder
