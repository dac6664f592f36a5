#include "CaptureSink.h"

#include <speech/SpVoice.h>
#include <common/VocarnError.h>

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Ends the test with a message when what it watches has not returned within
// a minute (a wait that would never end), instead of hanging the run.
class ReturnWatch {
public:
    explicit ReturnWatch(const char *what)
        : m_thread([this, what] {
              std::unique_lock lock(m_mutex);
              if (!m_returned.wait_for(lock, std::chrono::minutes(1), [this] { return m_done; }))
                  qFatal("%s did not return", what);
          })
    {
    }
    ~ReturnWatch()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_returned.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_returned;
    bool m_done = false;
    std::thread m_thread;
};

// The voice object on the real engines, writing into a capture sink (no
// sound server is reachable in this test).
class TestEngine : public QObject {
    Q_OBJECT

    static constexpr const char *Sentence = "The quick brown fox jumps over the lazy dog, and then it runs away.";

private slots:
    void voiceListFitsLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("firstToken");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("en_US") << "en_US" << "espeak:en-us" << "English (America)";
        QTest::newRow("en_GB") << "en_GB.UTF-8" << "espeak:en-gb" << "English (Great Britain)";
        QTest::newRow("zh_CN") << "zh_CN" << "espeak:cmn" << "Chinese (Mandarin, latin as English)";
        QTest::newRow("de_DE") << "de_DE" << "espeak:de" << "German";
        QTest::newRow("C") << "C" << "espeak:en-gb" << "English (Great Britain)";
    }
    void voiceListFitsLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, firstToken);
        QFETCH(QString, firstName);
        SpVoice voice(locale);
        const VoiceList voices = voice.GetVoices();
        QVERIFY(voices.size() > 100);
        QCOMPARE(voices[0].token, firstToken);
        QCOMPARE(voices[0].displayName, firstName);
        QCOMPARE(voices[1].token, firstToken + "+f3");
        QCOMPARE(voices[1].displayName, firstName + ", female");
        // A fresh object speaks with the first voice.
        QCOMPARE(voice.voice(), firstToken);

        QSet<QString> tokens;
        QStringList names;
        for (const auto &v : voices) {
            QVERIFY2(!v.displayName.isEmpty() && !v.displayName.contains(u'_'), qPrintable(v.displayName));
            tokens.insert(v.token);
            names.append(v.displayName);
        }
        QCOMPARE(tokens.size(), voices.size());
        for (const char *t : {"espeak:en-us", "espeak:en-gb+f3", "flite:kal16", "flite:slt", "flite:awb", "flite:rms"})
            QVERIFY2(tokens.contains(QString::fromLatin1(t)), t);
        QVERIFY(names.contains(QStringLiteral("English (America), female")));
        QVERIFY(voices.last().token.startsWith(QStringLiteral("flite:")));
    }

    void everyListedVoiceCanBeSet()
    {
        SpVoice voice(QStringLiteral("en_US"));
        for (const auto &v : voice.GetVoices()) {
            voice.setVoice(v.token);
            QCOMPARE(voice.voice(), v.token);
        }
        QVERIFY_THROWS_EXCEPTION(VocarnError, voice.setVoice(QStringLiteral("espeak:no-such")));
        QVERIFY_THROWS_EXCEPTION(VocarnError, voice.setVoice(QStringLiteral("sapi:MSMary")));
        QVERIFY_THROWS_EXCEPTION(VocarnError, voice.Skip(QStringLiteral("Word"), 1));
    }

    void readBackIsClamped_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("rateRead");
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("volumeRead");
        QTest::newRow("in range") << -3 << -3 << 45 << 45;
        QTest::newRow("above") << 25 << 10 << 150 << 100;
        QTest::newRow("below") << -11 << -10 << -5 << 0;
        QTest::newRow("extremes") << INT_MIN << -10 << INT_MAX << 100;
    }
    void readBackIsClamped()
    {
        QFETCH(int, rate);
        QFETCH(int, rateRead);
        QFETCH(int, volume);
        QFETCH(int, volumeRead);
        SpVoice voice(QStringLiteral("en_US"));
        voice.setRate(rate);
        voice.setVolume(volume);
        QCOMPARE(voice.rate(), rateRead);
        QCOMPARE(voice.volume(), volumeRead);
    }

    void disconnectGivesDefaults()
    {
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        voice.setVoice(QStringLiteral("flite:slt"));
        voice.setRate(5);
        voice.setVolume(20);
        voice.setEventInterests(SpeechEvents::All);
        voice.setAudioOutputStream(&sink);
        voice.Disconnect();
        QCOMPARE(voice.voice(), QStringLiteral("espeak:en-us"));
        QCOMPARE(voice.rate(), 0);
        QCOMPARE(voice.volume(), 100);
        QCOMPARE(voice.eventInterests(), SpeechEvents::Default);
        QCOMPARE(voice.audioOutputStream(), nullptr);
    }

    // Rate -10..10 scales the speed by 3^(rate/10), for both engines.
    void rateChangesDuration_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("espeak") << "espeak:en-us";
        QTest::newRow("espeak female") << "espeak:en-gb+f3";
        QTest::newRow("flite kal16") << "flite:kal16";
        QTest::newRow("flite slt") << "flite:slt";
    }
    void rateChangesDuration()
    {
        QFETCH(QString, token);
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        voice.setVoice(token);
        double seconds[3];
        const int rates[3] = {-10, 0, 10};
        for (int i = 0; i < 3; ++i) {
            voice.setRate(rates[i]);
            speakInto(voice, sink, QString::fromLatin1(Sentence));
            seconds[i] = sink.seconds();
        }
        qInfo("%s: %.2f s at -10, %.2f s at 0, %.2f s at 10", qPrintable(token), seconds[0], seconds[1], seconds[2]);
        QVERIFY(seconds[1] > 2.0);
        const double slower = seconds[0] / seconds[1];
        const double faster = seconds[1] / seconds[2];
        QVERIFY2(slower > 2.2 && slower < 3.8, qPrintable(QString::number(slower)));
        QVERIFY2(faster > 2.2 && faster < 3.8, qPrintable(QString::number(faster)));
    }

    // A rate change reaches the sentence being spoken, not only the next.
    void rateAppliesToSpeechInProgress_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("espeak") << "espeak:en-us";
        QTest::newRow("flite") << "flite:kal16";
    }
    void rateAppliesToSpeechInProgress()
    {
        QFETCH(QString, token);
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        voice.setVoice(token);
        speakInto(voice, sink, QString::fromLatin1(Sentence));
        const double normal = sink.seconds();
        // Paused, the synthesis of the one sentence stops at its first block.
        sink.clear();
        voice.Pause();
        voice.Speak(QString::fromLatin1(Sentence), SpeakFlags::Async);
        QVERIFY(!voice.WaitUntilDone(300));
        voice.setRate(10);
        voice.Resume();
        QVERIFY(voice.WaitUntilDone(30000));
        const double ratio = normal / sink.seconds();
        QVERIFY2(ratio > 2.2 && ratio < 3.8, qPrintable(QString::number(ratio)));
    }

    void volumeChangesLoudness()
    {
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        speakInto(voice, sink, QString::fromLatin1(Sentence));
        const double full = sink.rms();
        QVERIFY(full > 300);
        voice.setVolume(50);
        speakInto(voice, sink, QString::fromLatin1(Sentence));
        QVERIFY2(std::abs(sink.rms() / full - 0.5) < 0.02, qPrintable(QString::number(sink.rms() / full)));
        voice.setVolume(0);
        speakInto(voice, sink, QString::fromLatin1(Sentence));
        QVERIFY(sink.seconds() > 1.0);
        QCOMPARE(sink.rms(), 0.0);
    }

    // A text's first sound goes out once half a block of it is made (Flite
    // hands its samples over in pieces smaller than that): its first block is
    // shorter and holds the start of the sound; every block after it is
    // whole, and no sample is lost at the seam.
    void firstBlockGoesOutEarly_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("flite diphone") << QStringLiteral("flite:kal16");
        QTest::newRow("flite statistical") << QStringLiteral("flite:slt");
    }
    void firstBlockGoesOutEarly()
    {
        QFETCH(QString, token);
        SpVoice voice(QStringLiteral("en_US"));
        voice.setVoice(token);
        CaptureSink sink;
        speakInto(voice, sink, QStringLiteral("Hello there. And a second sentence."));
        const std::vector<int> writes = sink.writeSizes();
        QVERIFY(writes.size() > 10);
        QVERIFY2(writes[0] >= SpeechAudio::BlockSamples / 2 && writes[0] < SpeechAudio::BlockSamples,
                 qPrintable(QString::number(writes[0])));
        const auto samples = sink.samples();
        QVERIFY(std::any_of(samples.begin(), samples.begin() + writes[0], [](qint16 v) { return std::abs(v) >= 160; }));
        QVERIFY(std::all_of(writes.begin() + 1, writes.end(), [](int n) { return n == SpeechAudio::BlockSamples; }));
        QCOMPARE(qint64(samples.size()), qint64(writes[0]) + qint64(writes.size() - 1) * SpeechAudio::BlockSamples);
    }

    // Texts queue behind each other; the events follow the audio. While this
    // thread waits, written audio leaves one level event (the latest) in
    // its queue, not one per block.
    void queuedStreamsAndEvents()
    {
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        QSignalSpy levels(&voice, &SpVoice::AudioLevel);
        QSignalSpy ends(&voice, &SpVoice::EndStream);
        voice.setEventInterests(SpeechEvents::All);
        voice.setAudioOutputStream(&sink);
        QCOMPARE(voice.Speak(QStringLiteral("First text."), SpeakFlags::Async), 1);
        QCOMPARE(voice.Speak(QStringLiteral("Second, longer text here."), SpeakFlags::Async), 2);
        QVERIFY(voice.WaitUntilDone(60000));
        QTRY_COMPARE(ends.size(), 2);
        QCOMPARE(sink.ends(), (QList<int>{1, 2}));
        QCOMPARE(ends[0][0].toInt(), 1);
        QCOMPARE(ends[1][0].toInt(), 2);
        const qint64 total = ends[0][1].toLongLong() + ends[1][1].toLongLong();
        QCOMPARE(total, qint64(sink.samples().size()) * 2);
        QCOMPARE(levels.size(), 1);
        QCOMPARE(levels[0][0].toInt(), 2);
        QVERIFY(levels[0][1].toLongLong() < ends[1][1].toLongLong());
        const int level = levels[0][2].toInt();
        QVERIFY(level >= 0 && level <= 100);
    }

    // Only the events asked for arrive.
    void eventInterests_data()
    {
        QTest::addColumn<int>("interests");
        QTest::addColumn<bool>("levels");
        QTest::addColumn<bool>("ends");
        QTest::newRow("default") << SpeechEvents::Default << false << true;
        QTest::newRow("none") << 0 << false << false;
        QTest::newRow("level only") << SpeechEvents::AudioLevel << true << false;
        QTest::newRow("all") << SpeechEvents::All << true << true;
    }
    void eventInterests()
    {
        QFETCH(int, interests);
        QFETCH(bool, levels);
        QFETCH(bool, ends);
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        QSignalSpy levelSpy(&voice, &SpVoice::AudioLevel);
        QSignalSpy endSpy(&voice, &SpVoice::EndStream);
        voice.setEventInterests(interests);
        speakInto(voice, sink, QStringLiteral("Hello."));
        QTest::qWait(100);
        QCOMPARE(levelSpy.size() > 0, levels);
        QCOMPARE(endSpy.size(), ends ? 1 : 0);
    }

    // Sentence events name each sentence's text and where its audio starts;
    // a text spoken as a continuation lasts exactly as long as it does
    // inside the whole text (the joins of a text synthesised in parts).
    void sentenceEventsAndContinuation()
    {
        SpVoice voice(QStringLiteral("en_US"));
        voice.setEventInterests(SpeechEvents::All);
        QSignalSpy sentences(&voice, &SpVoice::Sentence);
        CaptureSink sink;
        const QString first = QStringLiteral("One small step.");
        const QString second = QStringLiteral("Then a second sentence, longer than the first. And a third.");
        const QString whole = first + QStringLiteral("  ") + second;
        speakInto(voice, sink, whole);
        QTRY_COMPARE(sentences.size(), 3);
        const std::vector<qint16> all = sink.samples();
        QStringList texts;
        qint64 last = -1;
        for (const auto &args : sentences) {
            texts << whole.mid(args.at(2).toInt(), args.at(3).toInt());
            const qint64 at = args.at(1).toLongLong();
            QVERIFY(at > last);
            QVERIFY(at % SpeechAudio::BytesPerSample == 0 && at / 2 < qint64(all.size()));
            last = at;
        }
        QCOMPARE(texts, QStringList({first, QStringLiteral("Then a second sentence, longer than the first."),
                                     QStringLiteral("And a third.")}));
        QCOMPARE(sentences.at(0).at(1).toLongLong(), 0);
        const qint64 secondAt = sentences.at(1).at(1).toLongLong() / SpeechAudio::BytesPerSample;

        sentences.clear();
        sink.clear();
        voice.Speak(second, SpeakFlags::Async | SpeakFlags::ContinuesStream);
        QVERIFY(voice.WaitUntilDone(60000));
        const std::vector<qint16> tail = sink.samples();
        // The engine's voice source keeps its phase from one call to the
        // next, so the samples differ in detail and each sentence's length by
        // a few hundred samples, which its padding to whole blocks takes up
        // or not; the timing is the same to a block per sentence, and the
        // sound is the same speech.
        const qint64 block = SpeechAudio::SampleRate / 50;
        QVERIFY2(std::abs(qint64(tail.size()) - (qint64(all.size()) - secondAt)) <= 2 * block,
                 qPrintable(QStringLiteral("%1 against %2").arg(tail.size()).arg(qint64(all.size()) - secondAt)));
        auto rms = [](auto from, auto to) {
            double sum = 0;
            for (auto it = from; it != to; ++it)
                sum += double(*it) * *it;
            return std::sqrt(sum / double(std::max<std::ptrdiff_t>(1, to - from)));
        };
        const double whole2 = rms(all.begin() + secondAt, all.end());
        QVERIFY(std::abs(rms(tail.begin(), tail.end()) - whole2) < 0.05 * whole2);
        QTRY_COMPARE(sentences.size(), 2);
        QCOMPARE(sentences.at(0).at(1).toLongLong(), 0);
        QCOMPARE(sentences.at(0).at(2).toInt(), 0);
    }

    // Between two sentences espeak-ng pauses as it does inside one text
    // given whole; a line break without a stop runs on, as it does there.
    void pauseAfterAStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pause");
        QTest::newRow("full stop") << "Seven boats came in. Eight boats went out." << true;
        QTest::newRow("question, quoted") << "\"Seven boats came in?\" Eight boats went out." << true;
        QTest::newRow("semicolon") << "Seven boats came in; eight boats went out." << true;
        QTest::newRow("line break") << "Seven boats came in\nEight boats went out." << false;
    }
    void pauseAfterAStop()
    {
        QFETCH(QString, text);
        QFETCH(bool, pause);
        SpVoice voice(QStringLiteral("en_US"));
        voice.setVoice(QStringLiteral("espeak:en-us"));
        CaptureSink sink;
        speakInto(voice, sink, text);
        const std::vector<qint16> all = sink.samples();
        // The longest stretch of near silence between the first and the last sound.
        size_t first = 0, last = all.size();
        while (first < all.size() && std::abs(int(all[first])) < 300)
            ++first;
        while (last > first && std::abs(int(all[last - 1])) < 300)
            --last;
        size_t longest = 0, run = 0;
        for (size_t i = first; i < last; ++i) {
            run = std::abs(int(all[i])) < 300 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const double ms = 1000.0 * double(longest) / SpeechAudio::SampleRate;
        qInfo("longest pause inside: %.0f ms", ms);
        if (pause)
            QVERIFY2(ms > 180, qPrintable(QString::number(ms)));
        else
            QVERIFY2(ms < 120, qPrintable(QString::number(ms)));
    }

    void pausedObjectHoldsItsText()
    {
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        voice.setAudioOutputStream(&sink);
        voice.Pause();
        voice.Speak(QStringLiteral("Held back."), SpeakFlags::Async);
        QVERIFY(!voice.WaitUntilDone(300));
        QVERIFY(sink.samples().size() <= size_t(SpeechAudio::BlockSamples));
        voice.Resume();
        QVERIFY(voice.WaitUntilDone(30000));
        QVERIFY(sink.seconds() > 0.5);
    }

    // A failing sink ends that text; WaitUntilDone reports the failure.
    void sinkErrorReachesWaitUntilDone()
    {
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        sink.failAfterWrites = 3;
        voice.setAudioOutputStream(&sink);
        voice.Speak(QString::fromLatin1(Sentence), SpeakFlags::Async);
        QVERIFY_THROWS_EXCEPTION(VocarnIoError, voice.WaitUntilDone(30000));
        QVERIFY(voice.WaitUntilDone(0));
    }

    // Disconnect drops a long text at once, even one written to a sink.
    void disconnectStopsLongText()
    {
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        QString book;
        for (int i = 0; i < 20000; ++i)
            book += QStringLiteral("Sentence number %1 of a long book. ").arg(i);
        voice.setAudioOutputStream(&sink);
        voice.Pause();
        voice.Speak(book, SpeakFlags::Async);
        QVERIFY(!voice.WaitUntilDone(200));
        voice.Disconnect();
        QVERIFY(voice.WaitUntilDone(0));
        // The worker is free for the next text at once.
        voice.setAudioOutputStream(&sink);
        sink.clear();
        voice.Speak(QStringLiteral("Next."), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(10000));
        QVERIFY(sink.seconds() > 0.2 && sink.seconds() < 3);
    }

    // A text paused in a sink that has since been replaced (or dropped for
    // the device) still ends with Disconnect, and with the voice object:
    // the synthesis thread must not stay held by it.
    void pausedTextInReplacedSinkIsReleased_data()
    {
        QTest::addColumn<bool>("release");
        QTest::newRow("Disconnect, then the next text") << false;
        QTest::newRow("the voice object released") << true;
    }
    void pausedTextInReplacedSinkIsReleased()
    {
        QFETCH(bool, release);
        ReturnWatch watch("the voice object after a paused text in a replaced sink");
        auto voice = std::make_unique<SpVoice>(QStringLiteral("en_US"));
        CaptureSink held;
        voice->setAudioOutputStream(&held);
        voice->Pause();
        voice->Speak(QString::fromLatin1(Sentence), SpeakFlags::Async);
        QVERIFY(!voice->WaitUntilDone(300)); // held at its first block
        voice->setDefaultAudioOutput();
        if (release) {
            voice.reset();
            return;
        }
        voice->Disconnect();
        CaptureSink next;
        voice->setAudioOutputStream(&next);
        voice->Speak(QStringLiteral("Next."), SpeakFlags::Async);
        QVERIFY(voice->WaitUntilDone(30000));
        QVERIFY(next.seconds() > 0.2);
    }

    // Without a sound server, speech to the device is dropped at once.
    void noServerNothingWaits()
    {
        SpVoice voice(QStringLiteral("en_US"));
        QVERIFY(!voice.waitForSound(5000));
        voice.Speak(QString::fromLatin1(Sentence), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(2000));
        voice.Pause();
        voice.Speak(QStringLiteral("x"), 0); // synchronous Speak returns too
        voice.Resume();
        QCOMPARE(voice.Skip(QStringLiteral("Sentence"), INT_MAX), 0);
        voice.Disconnect();
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
