#include "CaptureSink.h"

#include <speech/SpVoice.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Word and sentence events of the real engines, written into a capture sink
// (no sound server is reachable in this test).
class TestWords : public QObject {
    Q_OBJECT

    struct HeardWord {
        qint64 position;
        int start;
        int length;
    };

    static QList<HeardWord> speakWords(const QString &token, const QString &text, CaptureSink &sink,
                                       const MappedSentenceRewrite &rewrite = {})
    {
        SpVoice voice(QStringLiteral("en_US"));
        voice.setVoice(token);
        voice.setEventInterests(SpeechEvents::All);
        voice.setAudioOutputStream(&sink);
        if (rewrite)
            voice.setSentenceRewrite(rewrite);
        QSignalSpy words(&voice, &SpVoice::Word);
        voice.Speak(text, SpeakFlags::Async);
        if (!voice.WaitUntilDone(60000))
            return {};
        QCoreApplication::processEvents();
        QList<HeardWord> heard;
        for (const auto &w : words)
            heard.append({w[1].toLongLong(), w[2].toInt(), w[3].toInt()});
        return heard;
    }

    static bool isWordCharacter(const QString &text, qsizetype i)
    {
        if (i < 0 || i >= text.size())
            return false;
        const QChar c = text[i];
        if (c.isLowSurrogate() && i > 0)
            return QChar::isLetterOrNumber(QChar::surrogateToUcs4(text[i - 1], c));
        if (c.isHighSurrogate() && i + 1 < text.size())
            return QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, text[i + 1]));
        return c.isLetterOrNumber();
    }

private slots:
    // Formatting is the editor's business; the spoken text holds tabs,
    // paragraphs, an emoji, a letter outside the BMP, a CJK run, a number
    // and an abbreviation.
    void wordsFollowTheTextInOrder_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("required");
        const QStringList english{"Hello", "world", "the", "year", "1990", "Dr", "Smith", "said", "quoted",
                                  "emoji", "end", "Second", "paragraph", "here"};
        QTest::newRow("espeak en-us") << "espeak:en-us" << english;
        QTest::newRow("espeak en-gb female") << "espeak:en-gb+f3" << english;
        for (const char *v : {"kal16", "slt", "awb", "rms"})
            QTest::newRow(v) << QStringLiteral("flite:") + QLatin1String(v) << english;
    }
    void wordsFollowTheTextInOrder()
    {
        QFETCH(QString, token);
        QFETCH(QStringList, required);
        const QString text = QString::fromUtf8("Hello world,\tthe year 1990 was \xF0\x9D\x90\x81old. Dr. Smith said: "
                                               "\xE2\x80\x9Cquoted\xE2\x80\x9D \xF0\x9F\x98\x80 emoji "
                                               "\xE4\xB8\xAD\xE6\x96\x87 end.\n\nSecond paragraph here.");
        CaptureSink sink;
        const QList<HeardWord> heard = speakWords(token, text, sink);
        QVERIFY(!heard.isEmpty());
        const qint64 audioBytes = qint64(sink.samples().size()) * 2;
        QStringList said;
        for (int i = 0; i < heard.size(); ++i) {
            const HeardWord &w = heard[i];
            const QString word = text.mid(w.start, w.length);
            // On a word of the text, whole, in the order of the text and of
            // the audio.
            QVERIFY2(w.start >= 0 && w.length > 0 && w.start + w.length <= text.size(), qPrintable(word));
            QVERIFY2(!isWordCharacter(text, w.start - 1) && !isWordCharacter(text, w.start + w.length),
                     qPrintable(QStringLiteral("%1 at %2").arg(word).arg(w.start)));
            QVERIFY2(!text[w.start].isSpace() && !text[w.start + w.length - 1].isSpace(), qPrintable(word));
            QVERIFY(!text[w.start].isLowSurrogate());
            QVERIFY(!text[w.start + w.length - 1].isHighSurrogate());
            if (i > 0) {
                QVERIFY2(w.start > heard[i - 1].start, qPrintable(word));
                QVERIFY(w.position >= heard[i - 1].position);
            }
            QVERIFY(w.position >= 0 && w.position < audioBytes);
            said << word;
        }
        // Every English word is among them, in order.
        qsizetype from = 0;
        for (const QString &r : required) {
            const qsizetype at = said.indexOf(r, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 missing from: %2").arg(r, said.join(u'|'))));
            from = at + 1;
        }
    }

    // A word is reported where its sound begins: each word of a slowly said
    // list starts within a short time of the sound after the pause before it.
    void wordPositionsMeetTheirSound_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("rate");
        QTest::newRow("espeak") << "espeak:en-us" << 0;
        QTest::newRow("espeak fast") << "espeak:en-us" << 6;
        QTest::newRow("flite slt") << "flite:slt" << 0;
        QTest::newRow("flite kal16 slow") << "flite:kal16" << -4;
    }
    void wordPositionsMeetTheirSound()
    {
        QFETCH(QString, token);
        QFETCH(int, rate);
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        voice.setVoice(token);
        voice.setRate(rate);
        voice.setEventInterests(SpeechEvents::All);
        voice.setAudioOutputStream(&sink);
        QSignalSpy words(&voice, &SpVoice::Word);
        voice.Speak(QStringLiteral("Apple. Orange. Banana. Mango. Lemon."), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(60000));
        QCoreApplication::processEvents();
        QCOMPARE(words.size(), 5);
        const std::vector<qint16> samples = sink.samples();
        for (const auto &w : words) {
            const qint64 at = w[1].toLongLong() / 2;
            // The first sound at or after the word's position.
            qint64 onset = at;
            while (onset < qint64(samples.size()) && std::abs(samples[size_t(onset)]) < 300)
                ++onset;
            QVERIFY2(onset - at < 22050 * 60 / 1000,
                     qPrintable(QStringLiteral("word at %1 ms, sound at %2 ms").arg(at * 1000 / 22050).arg(onset * 1000 / 22050)));
            // and no sound of the word long before it.
            const qint64 before = std::max<qint64>(0, at - 22050 * 60 / 1000);
            int loud = 0;
            for (qint64 i = before; i < at; ++i)
                loud += std::abs(samples[size_t(i)]) > 2000;
            QVERIFY2(loud < 22050 * 20 / 1000, qPrintable(QStringLiteral("sound before the word at %1 ms").arg(at * 1000 / 22050)));
        }
    }

    // With pronunciation rules, the words are still the user's: a word the
    // rules replaced is reported as the word that was written.
    void rewrittenWordsMapBack()
    {
        // "Dr" becomes "Doctor" and "&" becomes "and": the rewrite shifts
        // every later word.
        const MappedSentenceRewrite rewrite = [](QStringView sentence, const QString &) {
            RewrittenSentence r;
            QList<std::pair<qsizetype, qsizetype>> marks; // rewritten position, original position
            const QString s = sentence.toString();
            for (qsizetype i = 0; i < s.size();) {
                if (s.mid(i, 2) == u"Dr") {
                    marks.append({r.text.size(), i});
                    r.text += QStringLiteral("Doctor");
                    i += 2;
                } else if (s[i] == u'&') {
                    marks.append({r.text.size(), i});
                    r.text += QStringLiteral("and");
                    i += 1;
                } else {
                    marks.append({r.text.size(), i});
                    r.text += s[i];
                    ++i;
                }
            }
            const qsizetype end = s.size();
            const qsizetype rewrittenEnd = r.text.size();
            r.toOriginal = [marks, end, rewrittenEnd](qsizetype p) {
                if (p >= rewrittenEnd)
                    return end;
                qsizetype original = 0;
                for (const auto &m : marks)
                    if (m.first <= p)
                        original = m.second; // inside a replacement: where it began
                return original;
            };
            return r;
        };
        const QString text = QStringLiteral("Dr Jones & Dr Smith met quietly.");
        for (const QString token : {QStringLiteral("espeak:en-us"), QStringLiteral("flite:slt")}) {
            CaptureSink sink;
            const QList<HeardWord> heard = speakWords(token, text, sink, rewrite);
            QStringList said;
            for (const HeardWord &w : heard)
                said << text.mid(w.start, w.length);
            QCOMPARE(said, QStringList({"Dr", "Jones", "&", "Dr", "Smith", "met", "quietly"}));
        }
    }

    // A sink kept at the engine's own rate (Flite into a 16 kHz file) gets
    // the engine's samples unresampled, with the same events at the same
    // audio times; a sink at another rate gets the common rate.
    void engineRateSinkSkipsTheResampler_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("fileRate");
        QTest::addColumn<bool>("direct");
        QTest::newRow("kal16 into 16 kHz") << "flite:kal16" << 16000 << true;
        QTest::newRow("slt into 16 kHz") << "flite:slt" << 16000 << true;
        QTest::newRow("espeak into 16 kHz") << "espeak:en-us" << 16000 << false;
        QTest::newRow("kal16 into 8 kHz") << "flite:kal16" << 8000 << false;
    }
    void engineRateSinkSkipsTheResampler()
    {
        QFETCH(QString, token);
        QFETCH(int, fileRate);
        QFETCH(bool, direct);
        const QString text = QStringLiteral("The quick brown fox. It jumps over the lazy dog, twice.");
        CaptureSink common;
        const QList<HeardWord> commonWords = speakWords(token, text, common);
        CaptureSink atRate;
        atRate.fileRate = fileRate;
        const QList<HeardWord> rateWords = speakWords(token, text, atRate);

        QVERIFY(!common.samples().empty());
        QCOMPARE(common.storedSamples().size(), size_t(0));
        if (!direct) {
            QCOMPARE(atRate.storedSamples().size(), size_t(0));
            // The engines vary a little from one Speak to the next.
            QVERIFY(std::abs(atRate.seconds() - common.seconds()) <= 0.05);
        } else {
            QCOMPARE(atRate.samples().size(), size_t(0));
            const double storedSeconds = double(atRate.storedSamples().size()) / fileRate;
            QVERIFY2(std::abs(storedSeconds - common.seconds()) <= 0.03,
                     qPrintable(QStringLiteral("%1 s against %2 s").arg(storedSeconds).arg(common.seconds())));
            const double rms = [&] {
                double sum = 0;
                for (qint16 v : atRate.storedSamples())
                    sum += double(v) * v;
                return std::sqrt(sum / double(atRate.storedSamples().size()));
            }();
            QVERIFY2(std::abs(rms - common.rms()) < 0.1 * common.rms(), qPrintable(QString::number(rms)));
        }
        QCOMPARE(rateWords.size(), commonWords.size());
        QVERIFY(commonWords.size() >= 10);
        for (qsizetype i = 0; direct && i < commonWords.size(); ++i) {
            QCOMPARE(rateWords[i].start, commonWords[i].start);
            QCOMPARE(rateWords[i].length, commonWords[i].length);
            // Positions count common-rate bytes either way (the engines vary
            // by a few ms from one Speak to the next).
            QVERIFY2(std::abs(rateWords[i].position - commonWords[i].position) <= 20 * 44,
                     qPrintable(QStringLiteral("word %1: %2 against %3")
                                    .arg(i).arg(rateWords[i].position).arg(commonWords[i].position)));
        }
    }

    // Sentence and word events carry their audio time, so subtitles need
    // no second synthesis.
    void eventsCarryAudioTime()
    {
        SpVoice voice(QStringLiteral("en_US"));
        CaptureSink sink;
        voice.setVoice(QStringLiteral("espeak:en-us"));
        voice.setEventInterests(SpeechEvents::All);
        voice.setAudioOutputStream(&sink);
        QSignalSpy sentences(&voice, &SpVoice::Sentence);
        QSignalSpy words(&voice, &SpVoice::Word);
        voice.Speak(QStringLiteral("One two three. Four five six."), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(60000));
        QCoreApplication::processEvents();
        QCOMPARE(sentences.size(), 2);
        QCOMPARE(words.size(), 6);
        const qint64 secondSentence = sentences[1][1].toLongLong();
        QCOMPARE(words[3][2].toInt(), 15);  // "Four"
        QVERIFY(words[3][1].toLongLong() >= secondSentence);
        QVERIFY(words[2][1].toLongLong() < secondSentence);
        QVERIFY(SpeechAudio::msAt(words[5][1].toLongLong()) > SpeechAudio::msAt(words[3][1].toLongLong()) + 200);
        QCOMPARE(SpeechAudio::msAt(44100), 1000);

        // Without the interest, no word events.
        words.clear();
        voice.setEventInterests(SpeechEvents::SentenceBoundary);
        voice.Speak(QStringLiteral("Seven eight."), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(60000));
        QCoreApplication::processEvents();
        QCOMPARE(words.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWords)
#include "tst_words.moc"
