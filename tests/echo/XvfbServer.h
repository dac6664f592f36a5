#pragma once
#include <QProcess>
#include <QString>

// A private X server for one test program: Xvfb picks a free display number
// itself (-displayfd), and only this server is stopped at the end.
class XvfbServer {
public:
    ~XvfbServer() { stop(); }
    // Starts the server; sets DISPLAY for this process and its children.
    bool start();
    void stop();
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};
