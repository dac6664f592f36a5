#include <documents/webtext/WebBrowser.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// What the browser is asked to load for a name or typed address, and what
// a completed document does to the editor.
class WebtextCaptureTest : public QObject {
    Q_OBJECT
private slots:
    void addressFor_data();
    void addressFor();
    void capture_data();
    void capture();
    void missingHelperFails();
    void notAnAddress_data();
    void notAnAddress();
};

void WebtextCaptureTest::addressFor_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("address");
    QTest::newRow("absolute file") << QStringLiteral("/tmp/no such dir/page.htm")
                                   << QStringLiteral("file:///tmp/no%20such%20dir/page.htm");
    QTest::newRow("web address") << QStringLiteral("www.example.org/a b") << QStringLiteral("http://www.example.org/a%20b");
    QTest::newRow("with scheme") << QStringLiteral("https://example.org/x?y=1") << QStringLiteral("https://example.org/x?y=1");
    QTest::newRow("local server") << QStringLiteral("127.0.0.1:8080/p") << QStringLiteral("http://127.0.0.1:8080/p");
    QTest::newRow("empty") << QString() << QStringLiteral("about:blank");
    QTest::newRow("non-ASCII file") << QString::fromUtf8("/tmp/caf\xc3\xa9.mht") << QStringLiteral("file:///tmp/caf%C3%A9.mht");
}

void WebtextCaptureTest::addressFor()
{
    QFETCH(QString, input);
    QFETCH(QString, address);
    QCOMPARE(WebBrowser::addressFor(input).toString(QUrl::FullyEncoded), address);
}

void WebtextCaptureTest::capture_data()
{
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page") << true << QString::fromUtf8("Title\n\nBody \xe4\xb8\xad <b>") << QString::fromUtf8("Title\n\nBody \xe4\xb8\xad <b>");
    QTest::newRow("empty body") << true << QString() << QString();
    QTest::newRow("not HTML") << false << QStringLiteral("ignored") << QString();
}

void WebtextCaptureTest::capture()
{
    QFETCH(bool, html);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QTextEdit editor;
    editor.setHtml(QStringLiteral("<b>before</b>"));
    WebDocument document;
    document.html = html;
    document.text = text;
    captureWebText(&editor, document);
    QCOMPARE(editor.toPlainText(), expected);
    // Plain text: markup in the page's text stays text.
    QVERIFY(!editor.toHtml().contains(QStringLiteral("font-weight:700")));
}

void WebtextCaptureTest::missingHelperFails()
{
    QTemporaryDir dir;
    WebBrowser browser;
    browser.setHelperProgram(dir.filePath(QStringLiteral("no helper")));
    QVERIFY_THROWS_EXCEPTION(std::exception, browser.Navigate(QStringLiteral("/tmp")));
    QVERIFY(!browser.isLoading());
    QCOMPARE(browser.helperProcessId(), 0);
}

void WebtextCaptureTest::notAnAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("address");
    QTest::newRow("plain words") << QStringLiteral("read this aloud please") << false;
    QTest::newRow("words with a slash") << QStringLiteral("either / or") << false;
    // One word may be a host name: the browser's own error page answers.
    QTest::newRow("one word") << QStringLiteral("intranet") << true;
    QTest::newRow("web address") << QStringLiteral("www.example.org/a b") << true;
    QTest::newRow("empty") << QString() << true;
}

void WebtextCaptureTest::notAnAddress()
{
    QFETCH(QString, typed);
    QFETCH(bool, address);
    QCOMPARE(WebBrowser::isAddress(WebBrowser::addressFor(typed)), address);
    if (address)
        return;
    // The error text comes without a helper program, and a later request
    // replaces it.
    QTemporaryDir dir;
    WebBrowser browser;
    browser.setHelperProgram(dir.filePath(QStringLiteral("no helper")));
    QList<WebDocument> documents;
    connect(&browser, &WebBrowser::documentComplete, this, [&](const WebDocument &d) { documents << d; });
    browser.Navigate(QStringLiteral("first words"));
    browser.Navigate(typed);
    QVERIFY(browser.isLoading());
    QTRY_COMPARE(documents.size(), 1);
    QVERIFY(!browser.isLoading());
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("before"));
    captureWebText(&editor, documents.first());
    QVERIFY2(editor.toPlainText().contains(QStringLiteral("is not valid")), qPrintable(editor.toPlainText()));
    QVERIFY(editor.toPlainText().contains(typed));
    QVERIFY(!editor.toPlainText().contains(QStringLiteral("first words")));
}

QTEST_MAIN(WebtextCaptureTest)
#include "tst_webtext_capture.moc"
