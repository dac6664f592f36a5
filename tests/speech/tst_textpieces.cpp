#include <speech/TextPieces.h>

#include <QTest>

class TestTextPieces : public QObject {
    Q_OBJECT
private slots:
    void splits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QStringList>("pieces");
        const int d = int(TextPieces::DefaultMaxLength);
        QTest::newRow("empty") << QString() << d << QStringList();
        QTest::newRow("blank") << QStringLiteral(" \n\t ") << d << QStringList();
        QTest::newRow("one word") << QStringLiteral("Hello") << d << QStringList{"Hello"};
        QTest::newRow("sentences") << QStringLiteral("One. Two! Three? Four")
                                   << d << QStringList{"One.", "Two!", "Three?", "Four"};
        QTest::newRow("no split inside numbers and names")
            << QStringLiteral("Pi is 3.14 and e.g.x stays. Next") << d
            << QStringList{"Pi is 3.14 and e.g.x stays.", "Next"};
        QTest::newRow("closing quote stays") << QStringLiteral("He said \"Go.\" Then left.")
                                             << d << QStringList{"He said \"Go.\"", "Then left."};
        QTest::newRow("line breaks") << QStringLiteral("Title\r\n\r\nBody text\nmore") << d
                                     << QStringList{"Title", "Body text", "more"};
        QTest::newRow("cjk stops") << QStringLiteral(u"你好。今天好吗？好") << d
                                   << QStringList{QStringLiteral(u"你好。"), QStringLiteral(u"今天好吗？"),
                                                  QStringLiteral(u"好")};
        QTest::newRow("long run cut at space") << QStringLiteral("aaa bbb ccc ddd") << 9
                                               << QStringList{"aaa bbb", "ccc ddd"};
        QTest::newRow("long run without space") << QStringLiteral("abcdefghij") << 4
                                                << QStringList{"abcd", "efgh", "ij"};
        // A surrogate pair is never cut in two.
        QTest::newRow("surrogate pair") << (QStringLiteral("abc") + QString::fromUcs4(U"\U0001F600") + "d") << 4
                                        << QStringList{"abc", QString::fromUcs4(U"\U0001F600") + "d"};
    }
    void splits()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QStringList, pieces);
        TextPieces walker(text, maxLength);
        QStringList got;
        qsizetype start = 0, length = 0;
        while (walker.next(start, length)) {
            QVERIFY(length > 0);
            got.append(text.mid(start, length));
            QVERIFY(got.size() < 1000);
        }
        QCOMPARE(got, pieces);
    }
    // A big text yields its first piece without walking the rest.
    void largeTextStartsAtOnce()
    {
        QString text = QStringLiteral("First sentence here. ");
        text += QString(5'000'000, u'x');
        TextPieces walker(text);
        qsizetype start = 0, length = 0;
        QVERIFY(walker.next(start, length));
        QCOMPARE(text.mid(start, length), QStringLiteral("First sentence here."));
        QVERIFY(walker.next(start, length));
        QCOMPARE(length, TextPieces::DefaultMaxLength);
    }
};

QTEST_APPLESS_MAIN(TestTextPieces)
#include "tst_textpieces.moc"
