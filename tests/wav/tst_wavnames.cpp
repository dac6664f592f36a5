#include <speech/wav/WavNames.h>

#include <QTest>

// Names of the WAV files: the lower-cased file name of "Convert To Wav" and
// the line file names of "Convert Each Line To Wav".
class TestWavNames : public QObject {
    Q_OBJECT

private slots:
    void lowerCaseFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capitals") << "/home/u/Speech.WAV" << "/home/u/speech.wav";
        QTest::newRow("folders kept") << "/home/User/My Sounds/ABC.wav" << "/home/User/My Sounds/abc.wav";
        QTest::newRow("only A to Z") << "/tmp/ÄÖ Über ΣΑΣ Abc.WAV" << "/tmp/ÄÖ Über ΣΑΣ abc.wav";
        QTest::newRow("no folder") << "Name.Wav" << "name.wav";
        QTest::newRow("digits and marks") << "/X/A-1_B(2).WAV" << "/X/a-1_b(2).wav";
    }
    void lowerCaseFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(WavNames::lowerCaseFileName(path), expected);
    }

    void lineFileName_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << 0 << "Hello" << "0.Hello.wav";
        QTest::newRow("slash and question mark") << 2 << "a/b?" << "2.a b .wav";
        QTest::newRow("only spaces") << 3 << "   " << "3..wav";
        QTest::newRow("trimmed, inner spaces kept") << 12 << " \t two  words \r" << "12.two  words.wav";
        QTest::newRow("control characters trimmed") << 5 << QString(QChar(1)) + "x" + QChar(31) << "5.x.wav";
        QTest::newRow("every unsafe character") << 7 << "a\\b/c:d*e?f\"g<h>i|j" << "7.a b c d e f g h i j.wav";
        QTest::newRow("unsafe at the ends") << 1 << " ?x* " << "1. x .wav";
        QTest::newRow("NUL inside") << 4 << QString("a") + QChar(0) + "b" << "4.a b.wav";
        QTest::newRow("dots kept") << 9 << "..." << "9.....wav";
        QTest::newRow("Cyrillic") << 10 << "Привет, мир!" << "10.Привет, мир!.wav";
        QTest::newRow("Chinese") << 11 << "你好：世界" << "11.你好：世界.wav"; // full-width colon is safe
        QTest::newRow("emoji") << 123 << "ok 👍" << "123.ok 👍.wav";
        QTest::newRow("no-break space inside") << 6 << QString("a") + QChar(0xA0) + "b" << QString("6.a") + QChar(0xA0) + "b.wav";
    }
    void lineFileName()
    {
        QFETCH(int, index);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(WavNames::lineFileName(index, line), expected);
    }

    // Names longer than 255 bytes are cut on a whole character.
    void longLinesFit_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // 2 + 249 + 4 bytes = 255: fits exactly.
        QTest::newRow("ASCII exactly at the limit") << 0 << QString(249, u'x') << "0." + QString(249, u'x') + ".wav";
        QTest::newRow("ASCII one over") << 0 << QString(250, u'x') << "0." + QString(249, u'x') + ".wav";
        QTest::newRow("ASCII long, larger index") << 1234 << QString(1000, u'y') << "1234." + QString(246, u'y') + ".wav";
        // Three bytes each: 249 / 3 = 83 characters.
        QTest::newRow("Chinese") << 0 << QString(200, QChar(0x4F60)) << "0." + QString(83, QChar(0x4F60)) + ".wav";
        // Two bytes each, one byte of room left over: 124 characters.
        QTest::newRow("Cyrillic") << 0 << QString(200, QChar(0x0416)) << "0." + QString(124, QChar(0x0416)) + ".wav";
        // Four bytes each (surrogate pairs): 62 characters, never half of one.
        const QString grin = QString::fromUtf8("😀");
        QString many;
        QString expected;
        for (int i = 0; i < 100; ++i)
            many += grin;
        for (int i = 0; i < 62; ++i)
            expected += grin;
        QTest::newRow("emoji") << 0 << many << "0." + expected + ".wav";
        // One ASCII letter first shifts the multi-byte boundary.
        QTest::newRow("mixed") << 0 << "a" + QString(200, QChar(0x4F60)) << "0.a" + QString(82, QChar(0x4F60)) + ".wav";
    }
    void longLinesFit()
    {
        QFETCH(int, index);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        const QString name = WavNames::lineFileName(index, line);
        QCOMPARE(name, expected);
        QVERIFY(name.toUtf8().size() <= WavNames::NameMax);
        QVERIFY(name.toUtf8().size() > WavNames::NameMax - 4);
        QVERIFY(!name.contains(QChar(QChar::ReplacementCharacter)));
    }

    void trimLine()
    {
        QCOMPARE(WavNames::trimLine(QStringLiteral("  a b\t\n")), QStringLiteral("a b"));
        QCOMPARE(WavNames::trimLine(QStringLiteral("a/b?")), QStringLiteral("a/b?"));
        // Only codes up to 32 are trimmed: a no-break space stays.
        QCOMPARE(WavNames::trimLine(QString(QChar(0xA0)) + "x "), QString(QChar(0xA0)) + "x");
        QCOMPARE(WavNames::trimLine(QStringLiteral(" \t ")), QString());
    }

    void joinPath()
    {
        QCOMPARE(WavNames::joinPath(QStringLiteral("/tmp/Out"), QStringLiteral("0.a.wav")), QStringLiteral("/tmp/Out/0.a.wav"));
        QCOMPARE(WavNames::joinPath(QStringLiteral("/"), QStringLiteral("0.a.wav")), QStringLiteral("/0.a.wav"));
    }
};

QTEST_APPLESS_MAIN(TestWavNames)
#include "tst_wavnames.moc"
