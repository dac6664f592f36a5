#include <documents/internal/HistoryRules.h>
#include <documents/TextCodec.h>

#include <QtTest>

class DocumentsCodecTest : public QObject {
    Q_OBJECT
private slots:
    void byteOrderMarks_data();
    void byteOrderMarks();
    void eightBitGuess();
    void utf8Validation_data();
    void utf8Validation();
    void lineBreaks();
    void codepages();
    void historyRules();
    void historyFileRoundTrip();
    void historyFileEncodings_data();
    void historyFileEncodings();
    void historyFileOddBytes();
};

void DocumentsCodecTest::byteOrderMarks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("byBom");
    QTest::addColumn<QString>("eightBit");
    const QString hi = QString::fromUtf8("h\xc3\xa9");
    QTest::newRow("utf16le") << QByteArray("\xFF\xFEh\0\xE9\0", 6) << hi << QString();
    QTest::newRow("utf16be") << QByteArray("\xFE\xFF\0h\0\xE9", 6) << hi << QString();
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBFh\xC3\xA9") << hi << hi;
    QTest::newRow("utf8") << QByteArray("h\xC3\xA9") << hi << hi;
    // Not UTF-8: the guess or Windows-1252; "h" + E9 is e-acute either way.
    QTest::newRow("latin") << QByteArray("h\xE9") << hi << hi;
    QTest::newRow("cp1252 quotes") << QByteArray("\x93quoted\x94 \x80")
                                   << QString::fromUtf8("\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac")
                                   << QString::fromUtf8("\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac");
    // UTF-16 without a mark, as some Windows tools write it.
    const QString hiAccent = QString::fromUtf8("Hi \xc3\xa9");
    QTest::newRow("utf16le no mark") << QByteArray("H\0i\0 \0\xE9\0", 8) << hiAccent << hiAccent;
    QTest::newRow("utf16be no mark") << QByteArray("\0H\0i\0 \0\xE9", 8) << hiAccent << hiAccent;
    // Short Western text is Windows-1252, not a close Latin code page.
    const QString naive = QString::fromUtf8("na\xc3\xafve");
    QTest::newRow("short western") << QByteArray("na\xEFve") << naive << naive;
    const QString creme = QString::fromUtf8("Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9""e \xc3\xa0 la fran\xc3\xa7""aise, "
                                            "s\xc3\xb8ster \xc3\xa5r, M\xc3\xbcller");
    QTest::newRow("western sentence") << QByteArray("Cr\xE8me br\xFBl\xE9""e \xE0 la fran\xE7""aise, s\xF8ster \xE5r, M\xFCller")
                                      << creme << creme;
    // Short text in a non-Latin script keeps libuchardet's guess.
    const QString russian = QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, "
                                              "\xd0\xbc\xd0\xb8\xd1\x80!");
    QTest::newRow("short russian") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!") << russian << russian;
    QTest::newRow("empty") << QByteArray() << QString() << QString();
    QTest::newRow("bom only") << QByteArray("\xFF\xFE") << QString() << QString();
    // An odd last byte is dropped; a lone surrogate is replaced.
    QTest::newRow("odd utf16") << QByteArray("\xFF\xFE" "a\0\x00\xD8" "b", 7)
                               << QStringLiteral("a") + QChar(0xFFFD) << QString();
}

void DocumentsCodecTest::byteOrderMarks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, byBom);
    QFETCH(QString, eightBit);
    QCOMPARE(decodeByBom(bytes), byBom);
    if (!eightBit.isNull() || bytes.isEmpty())
        QCOMPARE(decode8Bit(bytes), eightBit);
}

void DocumentsCodecTest::eightBitGuess()
{
    // Russian in Windows-1251: libuchardet recognises it, Windows-1252 would
    // give Latin letters.
    const QString russian = QString::fromUtf8(
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80! "
        "\xd0\xad\xd1\x82\xd0\xbe \xd0\xbf\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb5\xd1\x80\xd0\xba\xd0\xb0 "
        "\xd0\xbe\xd0\xbf\xd1\x80\xd0\xb5\xd0\xb4\xd0\xb5\xd0\xbb\xd0\xb5\xd0\xbd\xd0\xb8\xd1\x8f "
        "\xd0\xba\xd0\xbe\xd0\xb4\xd0\xb8\xd1\x80\xd0\xbe\xd0\xb2\xd0\xba\xd0\xb8 \xd1\x82\xd0\xb5\xd0\xba\xd1\x81\xd1\x82\xd0\xb0.");
    QString repeated;
    for (int i = 0; i < 20; ++i)
        repeated += russian + QLatin1Char('\n');
    // Windows-1251 puts U+0410..U+044F at C0..FF.
    QByteArray cp1251;
    for (QChar c : repeated) {
        const ushort u = c.unicode();
        if (u >= 0x410 && u <= 0x44F)
            cp1251.append(char(u - 0x410 + 0xC0));
        else
            cp1251.append(char(u));
    }
    QVERIFY(!isValidUtf8(cp1251));
    QVERIFY(!guessCharset(cp1251).isEmpty());
    QCOMPARE(decode8Bit(cp1251), repeated);

    // Random high bytes that no detector takes still decode, as Windows-1252
    // or the guess, without loss of length.
    const QByteArray noise("\x81\x8d\x8f\x90\x9d");
    QCOMPARE(decode8Bit(noise).size(), noise.size());
}

void DocumentsCodecTest::utf8Validation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("plain") << true;
    QTest::newRow("two") << QByteArray("\xC3\xA9") << true;
    QTest::newRow("four") << QByteArray("\xF0\x9F\x98\x80") << true;
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong3") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("too big") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut") << QByteArray("ab\xE2\x82") << false;
    QTest::newRow("stray") << QByteArray("a\x80") << false;
}

void DocumentsCodecTest::utf8Validation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes), valid);
}

void DocumentsCodecTest::lineBreaks()
{
    QCOMPARE(normalizeLineBreaks(QStringLiteral("a\r\nb\rc\nd\r\n\r\n")), QStringLiteral("a\nb\nc\nd\n\n"));
    QCOMPARE(normalizeLineBreaks(QStringLiteral("\r\r\n\n")), QStringLiteral("\n\n\n"));
    QCOMPARE(splitTextLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(splitTextLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    QCOMPARE(splitTextLines(QStringLiteral("\n")), (QStringList{""}));
    QCOMPARE(splitTextLines(QString()), QStringList());
}

void DocumentsCodecTest::codepages()
{
    CodepageDecoder decoder;
    QString out;
    decoder.decodeAppend("caf\xE9 ", 1252, out);
    decoder.decodeAppend("\xC4\xE3", 1251, out);          // Russian De, ge
    decoder.decodeAppend("\x82\xA0", 932, out);           // Hiragana A in Shift-JIS
    decoder.decodeAppend("\xC4\xE3\xBA\xC3", 936, out);   // "ni hao" in GBK
    decoder.decodeAppend("\x80", 99999, out);             // unknown code page: 1252
    QCOMPARE(out, QString::fromUtf8("caf\xc3\xa9 \xd0\x94\xd0\xb3\xe3\x81\x82\xe4\xbd\xa0\xe5\xa5\xbd\xe2\x82\xac"));
    // A double-byte sequence cut short becomes U+FFFD, nothing is lost after it.
    out.clear();
    decoder.decodeAppend("\x82", 932, out);
    decoder.decodeAppend("a", 932, out);
    QCOMPARE(out, QString(QChar(0xFFFD)) + QLatin1Char('a'));
}

void DocumentsCodecTest::historyRules()
{
    const QStringList history{"c:\\a.html", "/home/u/a.txt"};
    // Only an equal entry counts; a name inside a longer one does not.
    QVERIFY(!historyHasEntry(history, QStringLiteral("c:\\a.htm")));
    QVERIFY(historyHasEntry(history, QStringLiteral("/home/u/a.txt")));
    QVERIFY(!historyHasEntry(history, QStringLiteral("/home/u/A.txt")));
    QVERIFY(!historyHasEntry(QStringList{""}, QString()));

    QStringList fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen << QStringLiteral("name%1").arg(i);
    const QStringList saved = historyEntriesToSave(fourteen);
    QCOMPARE(saved.size(), 11);
    QCOMPARE(saved.first(), QStringLiteral("name3"));
    QCOMPARE(saved.last(), QStringLiteral("name13"));
    QCOMPARE(historyEntriesToSave(history), history);
}

void DocumentsCodecTest::historyFileRoundTrip()
{
    const QStringList entries{QString(), QStringLiteral("/tmp/a b,\"c\".txt"),
                              QString::fromUtf8("https://\xe4\xbe\x8b\xe5\xad\x90.\xe6\xb5\x8b\xe8\xaf\x95/\xf0\x9f\x98\x80"),
                              QStringLiteral("tab\there")};
    const QByteArray bytes = encodeHistoryFile(entries);
    QVERIFY(bytes.startsWith("\xFF\xFE"));
    QVERIFY(bytes.endsWith(QByteArray("\r\0\n\0", 4)));
    QCOMPARE(decodeHistoryFile(bytes), entries);
    // Exact bytes of a small file.
    QCOMPARE(encodeHistoryFile({"a", "b"}), QByteArray("\xFF\xFE" "a\0\r\0\n\0" "b\0\r\0\n\0", 14));
    // A break inside an entry cannot split it into two.
    QCOMPARE(decodeHistoryFile(encodeHistoryFile({"a\nb"})), QStringList{"a b"});
}

void DocumentsCodecTest::historyFileEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF/t/\xC3\xA9.txt\r\nhttp://x/\n")
                              << QStringList{QString::fromUtf8("/t/\xc3\xa9.txt"), "http://x/"};
    QTest::newRow("8-bit") << QByteArray("/t/\xE9.txt\rnext") << QStringList{QString::fromUtf8("/t/\xc3\xa9.txt"), "next"};
    QTest::newRow("utf16be") << QByteArray("\xFE\xFF\0a\0\n\0\n", 8) << QStringList{"a", ""};
    QTest::newRow("empty lines kept") << QByteArray("\n\nx\n") << QStringList{"", "", "x"};
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void DocumentsCodecTest::historyFileEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QCOMPARE(decodeHistoryFile(bytes), entries);
}

void DocumentsCodecTest::historyFileOddBytes()
{
    // Binary junk, invalid UTF-16 and one long line decode without harm,
    // and what comes out can be written and read back unchanged.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 7919) & 0xFF));
    const QByteArray badUtf16 = QByteArray("\xFF\xFE\x00\xDC\x00\xD8\x00\xD8x", 9);
    const QByteArray longLine(50 * 1024 * 1024, 'a');
    for (const QByteArray &bytes : {junk, badUtf16, longLine}) {
        const QStringList entries = decodeHistoryFile(bytes);
        for (const QString &e : entries) {
            for (QChar c : e)
                QVERIFY(!c.isSurrogate() || e.isValidUtf16());
        }
        QCOMPARE(decodeHistoryFile(encodeHistoryFile(entries)), entries);
    }
    QCOMPARE(decodeHistoryFile(longLine).size(), 1);
    QCOMPARE(decodeHistoryFile(badUtf16), QStringList{QString(3, QChar(0xFFFD))});
}

QTEST_APPLESS_MAIN(DocumentsCodecTest)
#include "tst_documents_codec.moc"
