// Web page text through vocarn-webtext: cold (helper started by the
// request, goal <= 1 s) and warm (helper running, goal <= 150 ms), and the
// resident memory of this process before and after the first request.
//   bench_webtext <application folder> [warm runs]
#include <documents/webtext/WebBrowser.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double loadMs(WebBrowser &browser, QTextEdit &editor, const QString &file)
{
    bool done = false;
    const auto c = QObject::connect(&browser, &WebBrowser::documentComplete, [&](const WebDocument &d) {
        captureWebText(&editor, d);
        done = true;
    });
    QElapsedTimer t;
    t.start();
    browser.Navigate(file);
    while (!done && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(c);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        qputenv("VOCARN_APPDIR", argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("page.htm")));
    page.open(QIODevice::WriteOnly);
    page.write("<html><head><meta charset=\"utf-8\"></head><body>");
    for (int i = 0; i < 200; ++i)
        page.write(QStringLiteral("<p>Paragraph %1: Caf\u00e9 \u4e2d\u6587 the quick brown fox.</p>").arg(i).toUtf8());
    page.write("</body></html>");
    page.close();

    QTextEdit editor;
    WebBrowser browser;
    const long before = residentKb();
    const double cold = loadMs(browser, editor, page.fileName());
    const long after = residentKb();
    const int chars = editor.toPlainText().size();
    QList<double> warm;
    for (int i = 0; i < runs; ++i)
        warm << loadMs(browser, editor, page.fileName());
    std::sort(warm.begin(), warm.end());
    std::printf("page of %d characters: cold %.0f ms (goal <= 1000), warm median %.1f ms, max %.1f ms (goal <= 150)\n",
                chars, cold, warm.at(warm.size() / 2), warm.last());
    std::printf("resident memory of the program: %ld KiB before the first request, %ld KiB after (+%ld KiB)\n",
                before, after, after - before);
    return 0;
}
