#pragma once
#include <common/Platform.h>

#include <QList>
#include <QUrl>

// A platform with chosen answers that records the addresses it was asked
// to open.
class FakePlatform : public Platform {
public:
    int major = 10;
    QString language = QStringLiteral("0409");
    bool tray = true;
    QList<QUrl> opened;

    int osMajorVersion() const override { return major; }
    QString languageId() const override { return language; }
    bool systemTrayAvailable() const override { return tray; }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};
