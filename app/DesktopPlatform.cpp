#include "DesktopPlatform.h"

#include <QDesktopServices>
#include <QSystemTrayIcon>

#include <languages/LocaleTable.h>

int DesktopPlatform::osMajorVersion() const
{
    // Neither of the two older versions that the program's rules single out.
    return 10;
}

QString DesktopPlatform::languageId() const
{
    return systemLanguageId();
}

bool DesktopPlatform::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopPlatform::systemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}
