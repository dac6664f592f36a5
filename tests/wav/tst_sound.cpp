#include "MonitorRecorder.h"
#include "WavFile.h"

#include <FakePlatform.h>
#include <common/HandlerGuard.h>
#include <speech/Reader.h>
#include <ScriptedDialogs.h>
#include <speech/SpVoice.h>
#include <speech/ui/WavExporter.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// With a sound server: a conversion plays nothing, and Speak plays on the
// device again afterwards (also after a conversion that failed).
class TestWavSound : public QObject {
    Q_OBJECT

    MonitorRecorder rec;

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("PULSE_SERVER"), "PULSE_SERVER must name the private server");
        QVERIFY(rec.start());
    }

    void speakPlaysAfterConversions()
    {
        QTemporaryDir dir;
        SpVoice voice(QStringLiteral("en_US"));
        QVERIFY2(voice.waitForSound(5000), "no connection to the private PulseAudio server");
        QTextEdit editor;
        ScriptedDialogs dialogs;
        FakePlatform platform;
        const WavVoiceSettings settings{QStringLiteral("espeak:en-us"), 0, 100, SpeechEvents::All};
        WavExporter exporter(&editor, voice, [&] { return settings; }, dialogs, platform);
        Reader reader(voice);
        editor.setPlainText(QStringLiteral("This sentence goes into a file and is not heard at all."));

        QVERIFY(rec.silentFor(200));
        for (const QString &target : {dir.filePath(QStringLiteral("a.wav")), dir.filePath(QStringLiteral("missing/b.wav"))}) {
            dialogs.fileNames.enqueue(target);
            runGuarded(dialogs, [&] { exporter.exportWav(); });
            QVERIFY(rec.silentFor(300));

            reader.speak(QStringLiteral("And this one is heard on the sound device."), settings.token, 0, 100,
                         SpeechEvents::All);
            QVERIFY(rec.waitForSound(3000));
            reader.stop();
            QTest::qWait(100);
        }
        QVERIFY(WavFile::read(dir.filePath(QStringLiteral("a.wav"))).isSpeechFormat());
        QCOMPARE(dialogs.errors.size(), 1);

        dialogs.directories.enqueue(dir.path());
        editor.setPlainText(QStringLiteral("one\ntwo"));
        runGuarded(dialogs, [&] { exporter.exportEachLine(); });
        QVERIFY(rec.silentFor(300));
        reader.speak(QStringLiteral("Heard again after the lines."), settings.token, 0, 100, SpeechEvents::All);
        QVERIFY(rec.waitForSound(3000));
        reader.stop();
    }
};

QTEST_MAIN(TestWavSound)
#include "tst_sound.moc"
