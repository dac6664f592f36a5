#include "AppFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
std::function<QString()> &folderSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

void setApplicationFolderSource(std::function<QString()> source)
{
    folderSource() = std::move(source);
}

QString applicationFolder()
{
    QString dir;
    if (const auto &source = folderSource())
        dir = source();
    if (dir.isEmpty() && QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}
