#include <documents/webtext/WebBrowser.h>

#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <unistd.h>

// The helper program vocarn-webtext with Qt WebEngine: local files, pages
// of a small HTTP server on 127.0.0.1 that the test runs, and a helper that
// dies or hangs.
namespace {

const QString accents = QString::fromUtf8("Caf\xc3\xa9 na\xc3\xafve cr\xc3\xa8me");
const QString chinese = QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87\xe6\x9c\x97\xe8\xaf\xbb");

// Answers GET requests by path: /page, /missing (404 with a body),
// /binary (not a document), /slow (the page after 3 s), /hang (never).
class TinyHttpServer : public QTcpServer {
public:
    TinyHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        if (!listen(QHostAddress::LocalHost))
            qFatal("cannot listen on 127.0.0.1");
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    static void reply(QTcpSocket *socket, const QByteArray &status, const QByteArray &type, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
                      + QByteArray::number(body.size())
                      + "\r\nSet-Cookie: session=secret; Max-Age=86400\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray path = buffer.split(' ').value(1);
        m_buffers.remove(socket);
        const QByteArray page = ("<html><head><title>T</title><meta charset=\"utf-8\"></head><body>"
                                 "<h1>Served page</h1><p>" + accents + "</p><p>" + chinese
                                 + "</p><script>document.write('<p>Scripted line</p>')</script></body></html>")
                                    .toUtf8();
        if (path == "/page") {
            reply(socket, "200 OK", "text/html; charset=utf-8", page);
        } else if (path == "/missing") {
            reply(socket, "404 Not Found", "text/html", "<html><body><p>Nothing here</p></body></html>");
        } else if (path == "/binary") {
            reply(socket, "200 OK", "application/octet-stream", QByteArray(2000, '\x01'));
        } else if (path == "/slow") {
            QPointer<QTcpSocket> later(socket);
            QTimer::singleShot(3000, this, [later] {
                if (later)
                    reply(later, "200 OK", "text/html", "<html><body>Slow page</body></html>");
            });
        } else if (path == "/hang") {
            // never answers
        } else {
            reply(socket, "404 Not Found", "text/plain", "");
        }
    }
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A web archive as browsers save it: MIME parts with CRLF line ends.
QByteArray mhtArchive()
{
    QByteArray html = ("<html><head><meta charset=\"utf-8\"></head><body><h2>Archived page</h2><p>" + accents
                       + "</p><p>" + chinese + "</p><img src=\"http://example.invalid/dot.png\"></body></html>")
                          .toUtf8();
    QByteArray mht = "From: <Saved by a browser>\r\n"
                     "Subject: Archived page\r\n"
                     "MIME-Version: 1.0\r\n"
                     "Content-Type: multipart/related;\r\n"
                     "\ttype=\"text/html\";\r\n"
                     "\tboundary=\"----=_NextPart_000_0000\"\r\n"
                     "\r\n"
                     "------=_NextPart_000_0000\r\n"
                     "Content-Type: text/html; charset=\"utf-8\"\r\n"
                     "Content-Transfer-Encoding: 8bit\r\n"
                     "Content-Location: http://example.invalid/page.htm\r\n"
                     "\r\n"
                     + html + "\r\n"
                     "------=_NextPart_000_0000\r\n"
                     "Content-Type: image/png\r\n"
                     "Content-Transfer-Encoding: base64\r\n"
                     "Content-Location: http://example.invalid/dot.png\r\n"
                     "\r\n"
                     "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n"
                     "------=_NextPart_000_0000--\r\n";
    return mht;
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

QByteArray environmentOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int pageWait = 60000;

} // namespace

class WebtextBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void localFiles_data();
    void localFiles();
    void httpPages_data();
    void httpPages();
    void placeInShownPage();
    void newRequestReplacesInFlight();
    void helperKilledMidRequest();
    void helperHangs();
    void helperEnvironmentAndProfile();

private:
    // Navigates and waits for the one document that completes.
    WebDocument load(WebBrowser &browser, const QString &what);

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    TinyHttpServer m_server;
    WebBrowser m_browser;
};

void WebtextBrowserTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The helper inherits these: whatever it would keep on disk lands here.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    if (!QFileInfo(m_browser.helperProgram()).isExecutable())
        QSKIP("vocarn-webtext was not built (Qt WebEngine missing)");
    QDir().mkpath(m_dir.filePath(QStringLiteral("web files")));
}

WebDocument WebtextBrowserTest::load(WebBrowser &browser, const QString &what)
{
    QList<WebDocument> documents;
    const auto c = connect(&browser, &WebBrowser::documentComplete, this,
                           [&](const WebDocument &d) { documents << d; });
    browser.Navigate(what);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!documents.isEmpty(), pageWait); }();
    disconnect(c);
    return documents.value(0);
}

void WebtextBrowserTest::localFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    const QByteArray page = ("<html><head><meta charset=\"utf-8\"><title>Not in the body</title></head>"
                             "<body><h1>Local heading</h1><p>" + accents + " <b>bold</b></p><p>" + chinese
                             + "</p></body></html>").toUtf8();
    QTest::newRow("htm") << QStringLiteral("page one.htm") << page << true
                         << QStringList{QStringLiteral("Local heading"), accents + QStringLiteral(" bold"), chinese}
                         << QStringList{QStringLiteral("<b>"), QStringLiteral("Not in the body"), QStringLiteral("before")};
    QTest::newRow("html") << QStringLiteral("page.html") << page << true << QStringList{chinese} << QStringList{};
    QTest::newRow("mht") << QString::fromUtf8("archiv\xc3\xa9 page.mht") << mhtArchive() << true
                         << QStringList{QStringLiteral("Archived page"), accents, chinese}
                         << QStringList{QStringLiteral("Content-Type"), QStringLiteral("NextPart")};
    // Web archives as browsers on Linux save them, with LF line ends, and
    // one that has no text.
    QTest::newRow("mht with LF") << QStringLiteral("linux page.mht") << QByteArray(mhtArchive()).replace("\r\n", "\n")
                                 << true << QStringList{QStringLiteral("Archived page"), accents, chinese}
                                 << QStringList{QStringLiteral("Content-Type"), QStringLiteral("before")};
    QTest::newRow("mht without text")
        << QStringLiteral("empty.mht")
        << QByteArray("MIME-Version: 1.0\nContent-Type: multipart/related; boundary=\"b\"\n\n--b\n"
                      "Content-Type: text/html\nContent-Location: http://example.invalid/\n\n"
                      "<html><body><img src=\"x.png\"></body></html>\n--b--\n")
        << true << QStringList{QStringLiteral("empty.mht"), QStringLiteral("no text")} << QStringList{QStringLiteral("before")};
    // XML without a style sheet: its text, not the browser's tree view.
    QTest::newRow("xml") << QStringLiteral("note.xml")
                         << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><note lang=\"attribute-value\"><to>Tove</to><line>")
                                + accents.toUtf8() + "</line><data>" + QByteArray(120, 'Q') + "==</data></note>"
                         << true << QStringList{QStringLiteral("Tove\n") + accents}
                         << QStringList{QStringLiteral("style information"), QStringLiteral("<to>"),
                                        QStringLiteral("attribute-value"), QStringLiteral("QQQQ")};
    QTest::newRow("missing file") << QStringLiteral("gone.htm") << QByteArray() << true
                                  << QStringList{} << QStringList{QStringLiteral("before")};
    QTest::newRow("folder") << QStringLiteral("a folder") << QByteArray() << false << QStringList{}
                            << QStringList{QStringLiteral("before")};
}

void WebtextBrowserTest::localFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, html);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    const QString path = m_dir.filePath(QStringLiteral("web files/") + name);
    if (!content.isEmpty())
        writeFile(path, content);
    else if (!html)
        QDir().mkpath(path);
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    const WebDocument document = load(m_browser, path);
    QCOMPARE(document.html, html);
    captureWebText(&editor, document);
    const QString text = editor.toPlainText();
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(text));
    for (const QString &part : absent)
        QVERIFY2(!text.contains(part), qPrintable(text));
    if (!html)
        QVERIFY(text.isEmpty());
    if (content.isEmpty() && html)   // the browser's own error page has words
        QVERIFY2(text.trimmed().size() > 5, qPrintable(text));
}

void WebtextBrowserTest::httpPages_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("page") << m_server.url(QStringLiteral("/page")) << true
                          << QStringList{QStringLiteral("Served page"), accents, chinese, QStringLiteral("Scripted line")};
    QTest::newRow("404") << m_server.url(QStringLiteral("/missing")) << true << QStringList{QStringLiteral("Nothing here")};
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QTest::newRow("refused port") << QStringLiteral("http://127.0.0.1:%1/").arg(port) << true << QStringList{};
    QTest::newRow("not a document") << m_server.url(QStringLiteral("/binary")) << false << QStringList{};
}

void WebtextBrowserTest::httpPages()
{
    QFETCH(QString, address);
    QFETCH(bool, html);
    QFETCH(QStringList, expected);
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    const WebDocument document = load(m_browser, address);
    QCOMPARE(document.html, html);
    captureWebText(&editor, document);
    const QString text = editor.toPlainText();
    QVERIFY2(!text.contains(QStringLiteral("before")), qPrintable(text));
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(text));
    if (html)
        QVERIFY2(text.trimmed().size() > 5, qPrintable(text));
    else
        QVERIFY(text.isEmpty());
}

void WebtextBrowserTest::placeInShownPage()
{
    // A place in the page already shown loads nothing new; it still
    // completes with the page's text.
    const QString path = m_dir.filePath(QStringLiteral("web files/places.htm"));
    writeFile(path, "<html><body><p>Top</p><p id=\"end\">End part</p></body></html>");
    const QString address = QUrl::fromLocalFile(path).toString();
    QVERIFY(load(m_browser, address + QStringLiteral("#end")).text.contains(QStringLiteral("End part")));
    QElapsedTimer t;
    t.start();
    const WebDocument again = load(m_browser, address + QStringLiteral("#top"));
    QVERIFY(again.html);
    QVERIFY(again.text.contains(QStringLiteral("Top")));
    QVERIFY(t.elapsed() < 20000);
}

void WebtextBrowserTest::newRequestReplacesInFlight()
{
    QList<WebDocument> documents;
    connect(&m_browser, &WebBrowser::documentComplete, this, [&](const WebDocument &d) { documents << d; });
    m_browser.Navigate(m_server.url(QStringLiteral("/slow")));
    QTest::qWait(300);
    m_browser.Navigate(m_server.url(QStringLiteral("/page")));
    QTRY_VERIFY_WITH_TIMEOUT(!documents.isEmpty(), pageWait);
    QVERIFY(documents.first().text.contains(QStringLiteral("Served page")));
    // The slow page answers after 3 s; it never reaches anyone.
    QTest::qWait(4000);
    QCOMPARE(documents.size(), 1);
    m_browser.disconnect(this);
}

void WebtextBrowserTest::helperKilledMidRequest()
{
    WebBrowser browser;
    QList<WebDocument> documents;
    connect(&browser, &WebBrowser::documentComplete, this, [&](const WebDocument &d) { documents << d; });
    browser.Navigate(m_server.url(QStringLiteral("/hang")));
    const qint64 first = browser.helperProcessId();
    QVERIFY(first > 0);
    QTest::qWait(500);
    ::kill(static_cast<pid_t>(first), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(documents.size(), 1, 10000);
    QVERIFY(!documents.first().html);
    QVERIFY(!browser.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(processGone(first), 5000);

    const WebDocument next = load(browser, m_server.url(QStringLiteral("/page")));
    QVERIFY(next.html);
    QVERIFY(next.text.contains(QStringLiteral("Served page")));
    QVERIFY(browser.helperProcessId() != first);
}

void WebtextBrowserTest::helperHangs()
{
    WebBrowser browser;
    browser.setAnswerLimit(8000);
    QVERIFY(load(browser, m_server.url(QStringLiteral("/page"))).html);
    const qint64 stuck = browser.helperProcessId();
    ::kill(static_cast<pid_t>(stuck), SIGSTOP);
    QElapsedTimer t;
    t.start();
    const WebDocument dropped = load(browser, m_server.url(QStringLiteral("/page")));
    QVERIFY(!dropped.html);
    QVERIFY(t.elapsed() >= 7000);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(stuck), 5000);

    browser.setAnswerLimit(WebBrowser::defaultAnswerLimitMs);
    const WebDocument next = load(browser, m_server.url(QStringLiteral("/page")));
    QVERIFY(next.text.contains(QStringLiteral("Served page")));
    QVERIFY(browser.helperProcessId() != stuck);
}

void WebtextBrowserTest::helperEnvironmentAndProfile()
{
    QVERIFY(load(m_browser, m_server.url(QStringLiteral("/page"))).html);
    const QByteArray env = environmentOf(m_browser.helperProcessId());
    QVERIFY(!env.isEmpty());
    const bool sandboxOff = ("\0" + env).contains(QByteArray("\0QTWEBENGINE_DISABLE_SANDBOX=1\0", 31));
    QCOMPARE(sandboxOff, ::geteuid() == 0);
    // Only the helper's environment.
    QVERIFY(!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") || qgetenv("QTWEBENGINE_DISABLE_SANDBOX") != "1"
            || ::geteuid() == 0);

    // Off the record: no cookies, cache or storage on disk.
    QStringList kept;
    QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.contains(QStringLiteral("QtWebEngine"), Qt::CaseInsensitive)
            || file.contains(QStringLiteral("Cookies")) || file.contains(QStringLiteral("Cache")))
            kept << file;
    }
    QVERIFY2(kept.isEmpty(), qPrintable(kept.join('\n')));
}

QTEST_MAIN(WebtextBrowserTest)
#include "tst_webtext_browser.moc"
