#include <speech/SpVoice.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <climits>

// The voice object when no sound server runs, then when one appears and
// goes away again.
class TestNoServer : public QObject {
    Q_OBJECT

    QString script = qEnvironmentVariable("VOCARN_PULSE_SCRIPT");
    QString dir = qEnvironmentVariable("VOCARN_LATE_PULSE_DIR");

    bool server(const QString &command)
    {
        QProcess p;
        p.start(script, {command, dir});
        return p.waitForFinished(20000) && p.exitCode() == 0;
    }

    static QString longText()
    {
        QString text;
        for (int i = 0; i < 50; ++i)
            text += QStringLiteral("A long text that keeps going, sentence %1. ").arg(i);
        return text;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!script.isEmpty() && !dir.isEmpty());
        server(QStringLiteral("stop"));
    }
    void cleanupTestCase() { server(QStringLiteral("stop")); }

    void worksWithoutServerAndReconnects()
    {
        SpVoice voice(QStringLiteral("en_US"));
        QVERIFY(!voice.waitForSound(5000));

        // Every command returns; nothing is said; nothing waits.
        voice.setEventInterests(SpeechEvents::All);
        voice.Speak(longText(), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(-1));
        voice.Pause();
        voice.Resume();
        QCOMPARE(voice.Skip(QStringLiteral("Sentence"), INT_MAX), 0);
        voice.Speak(QStringLiteral("Synchronous."), 0);
        voice.Disconnect();

        // A server appears: the object connects to it by itself.
        QVERIFY(server(QStringLiteral("start")));
        QTRY_VERIFY_WITH_TIMEOUT(voice.soundAvailable(), 10000);
        voice.Speak(QStringLiteral("Now there is sound."), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(20000));

        // It goes away in the middle of a text: the wait ends, commands go on.
        voice.Speak(longText(), SpeakFlags::Async);
        QTest::qWait(300);
        QVERIFY(!voice.WaitUntilDone(0));
        QVERIFY(server(QStringLiteral("stop")));
        QVERIFY(voice.WaitUntilDone(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!voice.soundAvailable(), 5000);
        voice.Speak(QStringLiteral("Nobody hears this."), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(2000));
    }
};

QTEST_GUILESS_MAIN(TestNoServer)
#include "tst_noserver.moc"
