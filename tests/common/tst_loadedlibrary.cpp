// Libraries the program opens itself on first use: the table is filled only
// when the library and every function in it are there, the reason is kept
// when not, and the program's executable does not load them at exec.
#include <common/LoadedLibrary.h>

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cmath>

namespace {

struct MathFunctions {
    double (*cos)(double) = nullptr;
    double (*sqrt)(double) = nullptr;
};

} // namespace

class TestLoadedLibrary : public QObject {
    Q_OBJECT
private slots:
    void tableIsFilledOnlyWhenComplete_data()
    {
        QTest::addColumn<QByteArray>("soname");
        QTest::addColumn<QByteArray>("secondFunction");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("reasonMentions");
        QTest::newRow("present") << QByteArray("libm.so.6") << QByteArray("sqrt") << true << QString();
        QTest::newRow("function missing") << QByteArray("libm.so.6") << QByteArray("vocarn_no_such_function")
                                          << false << QStringLiteral("vocarn_no_such_function");
        QTest::newRow("library missing") << QByteArray("libvocarn-no-such-library.so.7") << QByteArray("sqrt")
                                         << false << QStringLiteral("libvocarn-no-such-library.so.7");
    }
    void tableIsFilledOnlyWhenComplete()
    {
        QFETCH(QByteArray, soname);
        QFETCH(QByteArray, secondFunction);
        QFETCH(bool, complete);
        QFETCH(QString, reasonMentions);
        MathFunctions functions;
        LoadedLibrary library(soname.constData(), "test");
        library.resolve(functions.cos, "cos");
        library.resolve(functions.sqrt, secondFunction.constData());
        QCOMPARE(library.complete(), complete);
        if (complete) {
            QVERIFY(library.whyNot().isEmpty());
            QCOMPARE(functions.cos(0.0), 1.0);
            QCOMPARE(functions.sqrt(9.0), 3.0);
        } else {
            QVERIFY2(library.whyNot().contains(reasonMentions), qPrintable(library.whyNot()));
        }
    }

    // Without its library a call answers a zero value and calls nothing.
    void callThroughTable()
    {
        MathFunctions functions;
        functions.sqrt = [](double x) { return x * 2; };
        QCOMPARE(loadedCall<&MathFunctions::sqrt>(&functions)(4.0), 8.0);
        const MathFunctions *none = nullptr;
        QCOMPARE(loadedCall<&MathFunctions::sqrt>(none)(4.0), 0.0);
    }

    // The speech engines, the sound server client, the resampler, the time
    // stretcher, the audio file library and the character set detector are
    // opened when first used: exec does not load them.
    void programDoesNotLinkThem()
    {
        const QString program = QDir(qEnvironmentVariable("VOCARN_APPDIR")).filePath(QStringLiteral("vocarn"));
        QVERIFY2(QFile::exists(program), qPrintable(program));
        QProcess objdump;
        objdump.start(QStringLiteral("objdump"), {QStringLiteral("-p"), program});
        QVERIFY(objdump.waitForFinished(30000));
        QCOMPARE(objdump.exitCode(), 0);
        const QString headers = QString::fromLocal8Bit(objdump.readAllStandardOutput());
        QVERIFY(headers.contains(QLatin1String("NEEDED")));
        QVERIFY(headers.contains(QLatin1String("libQt6Widgets")));
        for (const char *library : {"libespeak-ng", "libpulse", "libsoxr", "libsonic", "libsndfile", "libflite",
                                    "libuchardet"})
            QVERIFY2(!headers.contains(QLatin1String(library)), library);
    }
};

QTEST_GUILESS_MAIN(TestLoadedLibrary)
#include "tst_loadedlibrary.moc"
