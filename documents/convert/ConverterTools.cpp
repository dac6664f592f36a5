#include "ConverterTools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
