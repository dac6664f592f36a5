#include <documents/webtext/XmlText.h>

#include <QtTest>

// The text content that the helper gives for XML documents.
class WebtextXmlTextTest : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
};

void WebtextXmlTextTest::text_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("text");
    QTest::newRow("elements, one a line")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<note lang=\"en\" id=\"n1\">\n  <to>Tove</to>\n"
                      "  <body>Don't forget me  this\n weekend!</body>\n  <empty/>\n</note>")
        << true << QStringLiteral("Tove\nDon't forget me this weekend!");
    QTest::newRow("mixed content, entities and CDATA")
        << QByteArray("<p>Fish &amp; chips <b>today</b> at <![CDATA[<noon>]]></p>") << true
        << QStringLiteral("Fish & chips\ntoday\nat <noon>");
    QTest::newRow("base64 left out")
        << QByteArray("<doc><title>Photo</title><data encoding=\"base64\">\n"
                      "  iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5E\n"
                      "  rkJggg==iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9aw\n"
                      "</data><caption>A dot</caption></doc>")
        << true << QStringLiteral("Photo\nA dot");
    QTest::newRow("non-Latin in another encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>") << true
        << QString::fromUtf8("caf\xc3\xa9");
    QTest::newRow("only markup") << QByteArray("<a><b/><c x=\"words\"/></a>") << true << QString();
    // A style sheet renders the document: the browser's text is the text.
    QTest::newRow("style sheet")
        << QByteArray("<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?><a>x</a>") << false
        << QString();
    QTest::newRow("not well-formed") << QByteArray("<a><b>text</a>") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("entity expansion bomb")
        << QByteArray("<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                      "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><l>&g;</l>")
        << false << QString();
}

void WebtextXmlTextTest::text()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, hasText);
    QFETCH(QString, text);
    const std::optional<QString> result = xmlDocumentText(xml);
    QCOMPARE(result.has_value(), hasText);
    if (hasText)
        QCOMPARE(*result, text);
}

QTEST_GUILESS_MAIN(WebtextXmlTextTest)
#include "tst_webtext_xmltext.moc"
