#pragma once
#include <QString>
#include <QUrl>

// Queries and requests that depend on the desktop the program runs on.
// Tests replace it to steer the answers.
class Platform {
public:
    virtual ~Platform() = default;

    // The operating system's major version as the program's rules know it:
    // 5 and 6 select older-style behaviour; this platform reports neither.
    virtual int osMajorVersion() const = 0;

    // The user's locale language identifier as four upper-case hex digits.
    virtual QString languageId() const = 0;

    // Hands an address (web page, folder, mailto:) to the desktop.
    virtual bool openUrl(const QUrl &url) = 0;

    // Whether the desktop has a system tray to hide the window to now.
    virtual bool systemTrayAvailable() const = 0;
};
