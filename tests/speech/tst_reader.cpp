#include "FakeVoice.h"

#include <speech/Reader.h>
#include <speech/SpeechTypes.h>

#include <QTest>

#include <climits>

// The reading commands over a fake voice object: what is heard and the
// pause flag after each command from each state.
class TestReader : public QObject {
    Q_OBJECT
private:
    static constexpr const char *Token = "espeak:en-us";

    enum State { Idle, Speaking, Paused };

    static void enter(Reader &reader, FakeVoice &voice, State state)
    {
        reader.stop();
        if (state == Speaking || state == Paused)
            reader.speak(QStringLiteral("old text"), Token, 0, 80, SpeechEvents::All);
        if (state == Paused)
            reader.pause();
        voice.calls.clear();
    }

private slots:
    void stateTable_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("heard");   // what plays afterwards
        QTest::addColumn<bool>("paused");     // FPaused afterwards
        QTest::addColumn<bool>("connected");  // a voice object exists

        QTest::newRow("idle speak") << int(Idle) << "speak" << "new text" << false << true;
        QTest::newRow("idle pause") << int(Idle) << "pause" << "" << true << true;
        QTest::newRow("idle stop") << int(Idle) << "stop" << "" << false << false;
        QTest::newRow("speaking speak") << int(Speaking) << "speak" << "new text" << false << true;
        QTest::newRow("speaking pause") << int(Speaking) << "pause" << "" << true << true;
        QTest::newRow("speaking stop") << int(Speaking) << "stop" << "" << false << false;
        QTest::newRow("paused speak") << int(Paused) << "speak" << "new text" << false << true;
        QTest::newRow("paused pause") << int(Paused) << "pause" << "old text" << false << true;
        QTest::newRow("paused stop") << int(Paused) << "stop" << "" << false << false;
    }
    void stateTable()
    {
        QFETCH(int, state);
        QFETCH(QString, command);
        QFETCH(QString, heard);
        QFETCH(bool, paused);
        QFETCH(bool, connected);
        FakeVoice voice;
        Reader reader(voice);
        enter(reader, voice, State(state));
        if (command == "speak")
            reader.speak(QStringLiteral("new text"), Token, 0, 80, SpeechEvents::All);
        else if (command == "pause")
            reader.pause();
        else
            reader.stop();
        QCOMPARE(voice.audible(), heard);
        QCOMPARE(reader.paused(), paused);
        QCOMPARE(voice.connected, connected);
    }

    // Speak releases the object, then sets voice, the bars' rate and volume
    // and the event interests on the fresh one, then queues the text as is.
    void speakSetsEverythingOnFreshObject()
    {
        FakeVoice voice;
        Reader reader(voice);
        reader.speak(QStringLiteral(" text \n"), Token, -4, 35, SpeechEvents::All);
        QCOMPARE(voice.calls, (QStringList{"Disconnect", "Voice=espeak:en-us", "Rate=-4", "Volume=35",
                                           "EventInterests=33790", "Speak( text \n,1)"}));
    }

    void emptyEditorStopsAndSaysNothing()
    {
        FakeVoice voice;
        Reader reader(voice);
        reader.speak(QStringLiteral("long reading"), Token, 0, 80, 0);
        reader.speak(QString(), Token, 0, 80, 0);
        QCOMPARE(voice.queued, QStringList{QString()});
        QVERIFY(voice.audible().isEmpty());
    }

    // Pause, Stop, Pause: the second Pause pauses a fresh, empty object.
    void pauseStopPause()
    {
        FakeVoice voice;
        Reader reader(voice);
        reader.speak(QStringLiteral("a"), Token, 0, 80, 0);
        reader.pause();
        reader.stop();
        QVERIFY(!reader.paused());
        reader.pause();
        QVERIFY(reader.paused());
        QVERIFY(voice.connected && voice.paused && voice.queued.isEmpty());
    }

    // Echo while paused is queued on the paused object and heard after the
    // next Pause; a Speak first drops it.
    void speakNowWhilePaused()
    {
        FakeVoice voice;
        Reader reader(voice);
        reader.pause();
        reader.speakNow(QStringLiteral("K"));
        QVERIFY(voice.audible().isEmpty());
        QVERIFY(voice.calls.contains(QStringLiteral("Skip(Sentence,%1)").arg(INT_MAX)));
        reader.pause();
        QCOMPARE(voice.audible(), QStringLiteral("K"));

        reader.pause();
        reader.speakNow(QStringLiteral("L"));
        reader.speak(QStringLiteral("doc"), Token, 0, 80, 0);
        QCOMPARE(voice.audible(), QStringLiteral("doc"));
        QCOMPARE(voice.queued, QStringList{"doc"});
    }

    // speakNow cuts the current text short.
    void speakNowInterrupts()
    {
        FakeVoice voice;
        Reader reader(voice);
        reader.speak(QStringLiteral("reading"), Token, 0, 80, 0);
        reader.speakNow(QStringLiteral("A"));
        QCOMPARE(voice.audible(), QStringLiteral("A"));
    }

    // Key echo says key names as written; a Skip that fails queues nothing
    // and says so; a Speak that fails reaches the caller (echo's report).
    void speakNowFlagsAndFailures()
    {
        FakeVoice voice;
        Reader reader(voice);
        QVERIFY(reader.speakNow(QStringLiteral("Tab"), SpeakFlags::AsWritten));
        QVERIFY(voice.calls.contains(QStringLiteral("Speak(Tab,%1)").arg(SpeakFlags::Async | SpeakFlags::AsWritten)));
        QVERIFY(reader.speakNow(QStringLiteral("copied")));
        QVERIFY(voice.calls.contains(QStringLiteral("Speak(copied,%1)").arg(SpeakFlags::Async)));

        voice.failOn = QStringLiteral("Skip");
        voice.calls.clear();
        QVERIFY(!reader.speakNow(QStringLiteral("dropped")));
        QVERIFY(!voice.calls.join(u' ').contains(QStringLiteral("Speak(")));

        voice.failOn = QStringLiteral("Speak(");
        QVERIFY_THROWS_EXCEPTION(VocarnError, reader.speakNow(QStringLiteral("lost")));
    }

    // Errors are dropped without a message and the flag keeps its value.
    void errorsAreDropped_data()
    {
        QTest::addColumn<QString>("failOn");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("pausedBefore");
        QTest::addColumn<bool>("pausedAfter");
        QTest::newRow("pause fails") << "Pause" << "pause" << false << false;
        QTest::newRow("resume fails") << "Resume" << "pause" << true << true;
        QTest::newRow("stop fails") << "Disconnect" << "stop" << true << true;
        QTest::newRow("speak: voice fails") << "Voice=" << "speak" << true << false;
        QTest::newRow("speak: disconnect fails") << "Disconnect" << "speak" << true << false;
    }
    void errorsAreDropped()
    {
        QFETCH(QString, failOn);
        QFETCH(QString, command);
        QFETCH(bool, pausedBefore);
        QFETCH(bool, pausedAfter);
        FakeVoice voice;
        Reader reader(voice);
        if (pausedBefore)
            reader.pause();
        voice.failOn = failOn;
        voice.calls.clear();
        if (command == "pause")
            reader.pause();
        else if (command == "stop")
            reader.stop();
        else
            reader.speak(QStringLiteral("x"), Token, 0, 80, 0);
        QCOMPARE(reader.paused(), pausedAfter);
        // The steps after the failing one are skipped.
        QVERIFY(!voice.calls.join(u' ').contains(QStringLiteral("Speak(")));
    }

    // No item chosen in the voice list: the old reading stops, nothing new.
    void noVoiceChosen()
    {
        FakeVoice voice;
        Reader reader(voice);
        reader.speak(QStringLiteral("old"), Token, 0, 80, 0);
        reader.speak(QStringLiteral("new"), QString(), 0, 80, 0);
        QVERIFY(voice.audible().isEmpty());
        QVERIFY(!voice.calls.contains(QStringLiteral("Speak(new,1)")));
    }

    void progressPosition_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("position");
        QTest::newRow("57 fills") << 57 << 10;
        QTest::newRow("10") << 10 << 10;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("negative empties") << -3 << 0;
    }
    void progressPosition()
    {
        QFETCH(int, level);
        QFETCH(int, position);
        QCOMPARE(Reader::progressPosition(level), position);
    }
};

QTEST_APPLESS_MAIN(TestReader)
#include "tst_reader.moc"
