#include "ConverterTools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString findOnPath(const QString &name, const QString &searchPath)
{
    if (searchPath.isEmpty())
        return QStandardPaths::findExecutable(name);
    return QStandardPaths::findExecutable(name, searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts));
}

} // namespace

ConverterTools ConverterTools::locate(const QString &appFolder, const QString &searchPath)
{
    ConverterTools tools;
    const QFileInfo local(QDir(appFolder).filePath(QStringLiteral("pdftotext")));
    if (local.isFile() && local.isExecutable())
        tools.pdftotext = local.absoluteFilePath();
    else
        tools.pdftotext = findOnPath(QStringLiteral("pdftotext"), searchPath);
    tools.soffice = findOnPath(QStringLiteral("soffice"), searchPath);
    if (tools.soffice.isEmpty())
        tools.soffice = findOnPath(QStringLiteral("libreoffice"), searchPath);
    tools.catdoc = findOnPath(QStringLiteral("catdoc"), searchPath);
    return tools;
}

QStringList ConverterTools::wordToTextArguments(const QString &profileFolder, const QString &outDir,
                                                const QString &document)
{
    const QString profile = QUrl::fromLocalFile(profileFolder).toString(QUrl::FullyEncoded);
    return {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
            QStringLiteral("--nolockcheck"), QStringLiteral("-env:UserInstallation=") + profile,
            QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
            QStringLiteral("--outdir"), outDir, document};
}

QStringList ConverterTools::catdocArguments(const QString &document)
{
    return {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), document};
}
