#pragma once
#include <common/Platform.h>

// The running desktop: xdg-open through QDesktopServices, the locale of
// QLocale::system(), the tray of QSystemTrayIcon.
class DesktopPlatform : public Platform {
public:
    int osMajorVersion() const override;
    QString languageId() const override;
    bool openUrl(const QUrl &url) override;
    bool systemTrayAvailable() const override;
};
