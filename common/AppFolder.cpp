#include "AppFolder.h"

#include <QCoreApplication>
#include <QDir>

QString applicationFolder()
{
    QString dir = qEnvironmentVariable("VOCARN_APPDIR");
    if (dir.isEmpty() && QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    if (!dir.endsWith('/'))
        dir += '/';
    return dir;
}
