// The voice object passes each sentence through the rewrite ahead of its
// synthesis, except text said as written.
#include "CaptureSink.h"

#include <pronunciation/PronunciationRules.h>
#include <speech/SpVoice.h>

#include <QTest>

#include <mutex>
#include <utility>

class PronunciationSpeechTest : public QObject {
    Q_OBJECT

    struct Call {
        QString sentence;
        QString voiceName;
    };

private slots:
    void eachSentenceWithTheVoiceName()
    {
        SpVoice voice(QStringLiteral("en_US"));
        const VoiceInfo first = voice.GetVoices().value(0);
        QVERIFY(!first.token.isEmpty());
        CaptureSink sink;
        voice.setAudioOutputStream(&sink);
        std::mutex mutex;
        QList<Call> calls;
        auto taken = [&] {
            std::lock_guard lock(mutex);
            return std::exchange(calls, {});
        };
        voice.setSentenceRewrite([&](QStringView sentence, const QString &voiceName) {
            std::lock_guard lock(mutex);
            calls.append({sentence.toString(), voiceName});
            return sentence.toString();
        });
        voice.setVoice(first.token);
        voice.Speak(QStringLiteral("One. Two!\nThree"), SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(60000));
        QStringList sentences;
        for (const Call &c : taken()) {
            sentences << c.sentence;
            QCOMPARE(c.voiceName, first.displayName);
        }
        QCOMPARE(sentences, (QStringList{"One.", "Two!", "Three"}));
        QVERIFY(sink.seconds() > 0.5);

        // Key names are said as written.
        sink.clear();
        voice.Speak(QStringLiteral("Enter"), SpeakFlags::Async | SpeakFlags::AsWritten);
        QVERIFY(voice.WaitUntilDone(60000));
        QVERIFY(taken().isEmpty());
        QVERIFY(sink.seconds() > 0.1);
    }

    // Rules change what is heard: a long word said as a short one, a
    // sentence taken away altogether.
    void rulesChangeTheSound()
    {
        PronunciationRule shorter;
        shorter.pattern = QStringLiteral("Supercalifragilisticexpialidocious");
        shorter.replacement = QStringLiteral("a");
        PronunciationRule gone;
        gone.pattern = QStringLiteral("Silence please.");
        auto rules = std::make_shared<const PronunciationRules>(PronunciationRuleList{shorter, gone});
        const QString text = QStringLiteral("Supercalifragilisticexpialidocious supercalifragilisticexpialidocious.");

        auto secondsOf = [&](const QString &said, bool withRules) {
            SpVoice voice(QStringLiteral("en_US"));
            CaptureSink sink;
            voice.setAudioOutputStream(&sink);
            if (withRules)
                voice.setSentenceRewrite(
                    [rules](QStringView s, const QString &name) { return rules->apply(s, name); });
            voice.Speak(said, SpeakFlags::Async);
            voice.WaitUntilDone(60000);
            return sink.seconds();
        };
        const double plain = secondsOf(text, false);
        const double ruled = secondsOf(text, true);
        QVERIFY2(ruled < plain / 2, qPrintable(QStringLiteral("%1 s with rules, %2 s without").arg(ruled).arg(plain)));
        QVERIFY(secondsOf(QStringLiteral("Silence please."), false) > 0.3);
        QCOMPARE(secondsOf(QStringLiteral("Silence please."), true), 0.0);
    }
};

QTEST_GUILESS_MAIN(PronunciationSpeechTest)
#include "tst_pronunciation_speech.moc"
