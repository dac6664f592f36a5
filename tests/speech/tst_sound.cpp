#include "MonitorRecorder.h"

#include <speech/Reader.h>
#include <speech/SpVoice.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <climits>

// Real sound through a private PulseAudio server with a null sink, checked
// by recording the sink's monitor.
class TestSound : public QObject {
    Q_OBJECT

    static QString longText()
    {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("This is sentence number %1 of a text that goes on for a long time. ").arg(i);
        return text;
    }

    std::unique_ptr<SpVoice> voice;
    MonitorRecorder rec;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("PULSE_SERVER"), "PULSE_SERVER must name the private server");
        voice = std::make_unique<SpVoice>(QStringLiteral("en_US"));
        QVERIFY2(voice->waitForSound(5000), "no connection to the private PulseAudio server");
        QVERIFY(rec.start());
    }
    void cleanup() { voice->Disconnect(); }

    void speakPlaysAndStopSilences()
    {
        QVERIFY(rec.silentFor(200));
        voice->Speak(longText(), SpeakFlags::Async);
        QVERIFY(rec.waitForSound(3000));
        voice->Disconnect();
        QTest::qWait(100);
        QVERIFY(rec.silentFor(700));
        QVERIFY(voice->WaitUntilDone(0));
    }

    void pauseSilencesAndResumeGoesOn()
    {
        voice->Speak(longText(), SpeakFlags::Async);
        QVERIFY(rec.waitForSound(3000));
        voice->Pause();
        QTest::qWait(100);
        QVERIFY(rec.silentFor(600));
        QVERIFY(!voice->WaitUntilDone(0));
        voice->Resume();
        QVERIFY(rec.waitForSound(1000));
    }

    // The levels arrive as the audio is heard: the stream's end comes about
    // as late as its audio lasts, and the levels move the bar.
    void levelEventsFollowPlayback()
    {
        QSignalSpy levels(voice.get(), &SpVoice::AudioLevel);
        QSignalSpy ends(voice.get(), &SpVoice::EndStream);
        voice->setEventInterests(SpeechEvents::All);
        QElapsedTimer t;
        t.start();
        voice->Speak(QStringLiteral("One short sentence, spoken for the level test."), SpeakFlags::Async);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 10000);
        const qint64 elapsed = t.elapsed();
        const double audioMs = ends[0][1].toLongLong() / 44.1;
        QVERIFY2(elapsed > audioMs * 0.8, qPrintable(QStringLiteral("%1 ms for %2 ms of audio").arg(elapsed).arg(audioMs)));
        QVERIFY(levels.size() > 20);
        QSet<int> bar;
        for (const auto &args : levels)
            bar.insert(Reader::progressPosition(args[2].toInt()));
        QVERIFY2(bar.size() >= 3, "the bar should take several positions");
        QVERIFY(bar.contains(0));
    }

    // Skip drops the rest of the text being spoken; the next text follows.
    void skipDropsRestOfCurrentText()
    {
        QSignalSpy ends(voice.get(), &SpVoice::EndStream);
        voice->setEventInterests(SpeechEvents::All);
        voice->Speak(longText(), SpeakFlags::Async);
        voice->Speak(QStringLiteral("Next."), SpeakFlags::Async);
        QVERIFY(rec.waitForSound(3000));
        QCOMPARE(voice->Skip(QStringLiteral("Sentence"), INT_MAX), INT_MAX);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 2, 5000);
        QCOMPARE(ends[0][0].toInt(), 1);
        QCOMPARE(ends[1][0].toInt(), 2);
        QVERIFY(voice->WaitUntilDone(0));
    }

    // Key echo on a paused object is heard only after the next Pause.
    void speakNowWhilePausedWaits()
    {
        Reader reader(*voice);
        reader.stop();
        reader.pause();
        reader.speakNow(QStringLiteral("Key echo text."));
        QVERIFY(rec.silentFor(600));
        reader.pause();
        QVERIFY(!reader.paused());
        QVERIFY(rec.waitForSound(2000));
        reader.stop();
    }

    // Reader's Speak on a playing object replaces the text at once.
    void readerSpeakReplaces()
    {
        Reader reader(*voice);
        QSignalSpy ends(voice.get(), &SpVoice::EndStream);
        reader.speak(longText(), voice->GetVoices().first().token, 0, 80, SpeechEvents::All);
        QVERIFY(rec.waitForSound(3000));
        reader.speak(QStringLiteral("Short."), QStringLiteral("flite:kal16"), 0, 80, SpeechEvents::All);
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 5000);
        QCOMPARE(ends[0][0].toInt(), 1); // the fresh object's first stream
    }

    // Volume applies to the speech in progress.
    void volumeAppliesAtOnce()
    {
        voice->Speak(longText(), SpeakFlags::Async);
        QVERIFY(rec.waitForSound(3000));
        const double loud = rec.recordRms(1500);
        voice->setVolume(20);
        QTest::qWait(100);
        const double quiet = rec.recordRms(1500);
        QVERIFY2(loud > 300, qPrintable(QString::number(loud)));
        QVERIFY2(quiet / loud > 0.1 && quiet / loud < 0.35, qPrintable(QString::number(quiet / loud)));
    }
};

QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
