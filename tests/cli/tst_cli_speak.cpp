#include "CliRun.h"
#include "MonitorRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// `vocarn-cli speak` heard at a private PulseAudio server's null sink: a
// text from standard input plays, Ctrl+C ends the program at once and the
// sound with it.
class TestCliSpeak : public QObject {
    Q_OBJECT

    MonitorRecorder rec;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("PULSE_SERVER"), "PULSE_SERVER must name the private server");
        QVERIFY(rec.start());
    }

    void ctrlCSilencesAtOnce()
    {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("This is sentence number %1 of a text that goes on for a long time. ").arg(i);
        QFile file(dir.filePath("long.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        QProcess p;
        p.setProcessEnvironment(env);
        QVERIFY(rec.silentFor(200));
        p.start(CliRun::program(), {"speak", file.fileName(), "--volume", "100"});
        QVERIFY(p.waitForStarted());
        QVERIFY(rec.waitForSound(5000));
        QTest::qWait(300);
        ::kill(pid_t(p.processId()), SIGINT);
        QElapsedTimer t;
        t.start();
        QVERIFY(p.waitForFinished(3000));
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(p.exitCode(), 130);
        QTest::qWait(100);
        QVERIFY(rec.silentFor(700));
    }

    void speaksStandardInputToTheEnd()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(CliRun::program(), {"speak", "-"});
        QVERIFY(p.waitForStarted());
        p.write("A short text from standard input.");
        p.closeWriteChannel();
        QVERIFY(rec.waitForSound(5000));
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCliSpeak)
#include "tst_cli_speak.moc"
