// vocarn-webtext: the hidden web browser of Vocarn. Reads requests from its
// standard input, one JSON object a line: {"id":<n>,"url":"<address>"}, and
// answers each on its standard output: {"id":<n>,"html":<bool>,"text":"..."},
// with "error":"<why>" added when the load failed (the text is then the
// browser's error page).
// Ends when its standard input closes.
#include "WebTextService.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

int protocolFd = -1;

void writeAll(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(protocolFd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::_Exit(1);   // the program is gone
        }
        p += n;
        left -= n;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Answers go through a private copy of the standard output; whatever the
    // libraries print on fd 1 goes to standard error instead.
    protocolFd = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    int loadLimitMs = 60000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--load-limit")
            loadLimitMs = std::max(1000, std::atoi(argv[i + 1]));
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    WebTextService service(loadLimitMs);

    QObject::connect(&service, &WebTextService::answered, [](qint64 id, bool html, const QString &text,
                                                             const QString &loadError) {
        QJsonObject answer{{QStringLiteral("id"), id}, {QStringLiteral("html"), html},
                           {QStringLiteral("text"), text}};
        if (!loadError.isEmpty())
            answer.insert(QStringLiteral("error"), loadError);
        writeAll(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
    });

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[65536];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        if (n < 0)
            return;
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            const qint64 id = request.value(QStringLiteral("id")).toInteger();
            if (id <= 0)
                continue;
            service.request(id, QUrl(request.value(QStringLiteral("url")).toString()));
        }
    });
    return app.exec();
}
