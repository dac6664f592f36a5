#include "CliRun.h"
#include "WavFile.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// vocarn-cli reading the documents that need outside programs: PDF files
// (pdftotext), Word documents (LibreOffice, else catdoc) and web addresses
// (the web helper, offscreen). What was read is checked in the subtitles.
namespace {

// The text of the first cue of a subtitle file.
QString firstCue(const QString &srtPath)
{
    QFile f(srtPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).section(QStringLiteral("\r\n"), 2, 2) : QString();
}

QString allCues(const QString &srtPath)
{
    QFile f(srtPath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A one-page PDF with the given line in Helvetica, offsets computed.
QByteArray onePagePdf(const QByteArray &line)
{
    const QByteArray content = "BT /F1 12 Tf 72 720 Td (" + line + ") Tj ET\n";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Serves one page at /page and a 404 elsewhere on 127.0.0.1.
class PageServer : public QTcpServer {
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->peek(8192);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    const bool page = request.startsWith("GET /page ");
                    const QByteArray body = page ? QString::fromUtf8("<html><head><meta charset=\"utf-8\"><title>Harbour</title>"
                                                                     "</head><body><h1>Harbour news</h1><p>The caf\xc3\xa9 "
                                                                     "by the pier opens at noon.</p></body></html>")
                                                       .toUtf8()
                                                 : QByteArray("<html><body><p>Nothing here</p></body></html>");
                    socket->write((page ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found")
                                  + QByteArray("\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: ")
                                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString url(const char *path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
};

} // namespace

class TestCliDocuments : public QObject, private CliFolder {
    Q_OBJECT

    QProcessEnvironment env;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(QFileInfo(CliRun::program()).isExecutable());
        env = cliEnvironment();
        env.insert("HOME", path("home"));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
    }

    // A PDF file through pdftotext; a damaged one is named with the reason.
    void pdfInput()
    {
        writeFile("notice.pdf", onePagePdf("The lighthouse keeper counted seven ships."));
        const CliRun r = CliRun::run({"convert", path("notice.pdf"), "-o", path("notice.mp3"), "--subtitles"}, env);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(firstCue(path("notice.srt")), QStringLiteral("The lighthouse keeper counted seven ships."));
        const WavFile mp3 = WavFile::read(path("notice.mp3"));
        QVERIFY(mp3.ok);
        QCOMPARE(mp3.title, QStringLiteral("notice"));
        QVERIFY(mp3.seconds() > 1.5);

        writeFile("damaged.pdf", onePagePdf("Cut short.").left(60));
        const CliRun bad = CliRun::run({"convert", path("damaged.pdf"), "-o", path("damaged.wav")}, env);
        QCOMPARE(bad.status, 1);
        QVERIFY2(bad.err.contains(path("damaged.pdf") + ": "), qPrintable(bad.err));
        QVERIFY(!QFileInfo::exists(path("damaged.wav")));
    }

    // A Word document (made here by LibreOffice from a text file).
    void wordInput()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (libreoffice-writer-nogui) is not installed: no Word document can be made");
        writeFile("letter.txt", QString::fromUtf8("Dear reader, the caf\xc3\xa9 reopens on Monday.\n").toUtf8());
        QProcess lo;
        lo.setProcessEnvironment(env);
        lo.start(soffice, {"--headless", "--norestore",
                           "-env:UserInstallation=" + QUrl::fromLocalFile(path("lo profile")).toString(QUrl::FullyEncoded),
                           "--convert-to", "doc:MS Word 97", "--outdir", path("word"), path("letter.txt")});
        QVERIFY(lo.waitForFinished(300000));
        QVERIFY2(QFileInfo::exists(path("word/letter.doc")), lo.readAllStandardError().constData());
        const CliRun r = CliRun::run({"convert", path("word/letter.doc"), "-d", path("word out"), "--subtitles"}, env);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(firstCue(path("word out/letter.srt")), QString::fromUtf8("Dear reader, the caf\xc3\xa9 reopens on Monday."));
        QVERIFY(WavFile::read(path("word out/letter.wav")).seconds() > 1.5);
    }

    // A web address through the web helper with no display; an address
    // nothing answers at fails with its reason, the others still convert.
    void webAddressInput()
    {
        PageServer server;
        QVERIFY(server.isListening());
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        // The page server answers on this process's event loop.
        const CliRun r = CliRun::run({"convert", server.url("/page"), refused, "-d", path("web"), "--subtitles"}, env, {},
                                     240000, CliRun::Waiting::Serving);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(refused), qPrintable(r.err));
        // Named after the address: host and path.
        QCOMPARE(QDir(path("web")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"127.0.0.1-page.srt", "127.0.0.1-page.wav"}));
        const QString cues = allCues(path("web/127.0.0.1-page.srt"));
        QVERIFY2(cues.contains(QStringLiteral("Harbour news")), qPrintable(cues));
        QVERIFY2(cues.contains(QString::fromUtf8("The caf\xc3\xa9 by the pier opens at noon.")), qPrintable(cues));
    }
};

QTEST_GUILESS_MAIN(TestCliDocuments)
#include "tst_cli_documents.moc"
