#include "CaptureSink.h"
#include "WavFile.h"

#include <FakePlatform.h>
#include <ScriptedDialogs.h>

#include <common/VocarnError.h>
#include <speech/SpVoice.h>
#include <speech/natural/NaturalEngine.h>
#include <speech/natural/NaturalVoiceInstaller.h>
#include <speech/natural/NaturalVoices.h>
#include <speech/ui/NaturalVoiceAdder.h>
#include <speech/ui/VoiceControls.h>
#include <speech/wav/SpFileStream.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <cmath>

// Natural voices end to end with a model made here: a VITS-shaped ONNX
// graph answering with a 440 Hz tone at half scale, ceil(tokens * 800 *
// length_scale) samples at 16 kHz.
class TestNatural : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_voices;   // the voices folder
    QString m_made;     // voices made for the tests, outside it

    static QString script()
    {
        return qEnvironmentVariable("VOCARN_SOURCE_DIR") + QStringLiteral("/tests/natural/make_test_voice.py");
    }

    // A voice folder from the script; extra arguments go to it.
    static bool makeVoice(const QString &folder, const QStringList &extra = {})
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), QStringList{script(), folder} + extra);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("make_test_voice.py: %s", p.readAllStandardError().constData());
            return false;
        }
        return true;
    }

    static bool writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The frequency of a tone, from its rising zero crossings (with
    // hysteresis) over the stretches where it sounds (10 ms windows).
    static double frequency(const std::vector<qint16> &s, int rate)
    {
        int crossings = 0;
        bool low = false;
        for (qint16 v : s) {
            if (v < -1000)
                low = true;
            else if (low && v > 1000) {
                low = false;
                ++crossings;
            }
        }
        const size_t window = size_t(rate / 100);
        size_t sounding = 0;
        for (size_t at = 0; at + window <= s.size(); at += window) {
            int p = 0;
            for (size_t i = at; i < at + window; ++i)
                p = std::max(p, std::abs(int(s[i])));
            if (p > 1000)
                sounding += window;
        }
        return sounding ? crossings * double(rate) / double(sounding) : 0;
    }

    static qint16 peak(const std::vector<qint16> &s)
    {
        int p = 0;
        for (qint16 v : s)
            p = std::max(p, std::abs(int(v)));
        return qint16(p);
    }

    static const QString toneToken() { return QStringLiteral("natural:Tone Voice"); }

private slots:
    void initTestCase()
    {
        if (!NaturalVoices::runtimeInstalled())
            QSKIP("The natural voice runtime (sherpa-onnx 1.13.8) is not installed: natural voice tests are "
                  "skipped. scripts/setup.sh --test installs it.");
        QProcess onnx;
        onnx.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import onnx")});
        if (!onnx.waitForFinished(60000) || onnx.exitCode() != 0)
            QSKIP("Debian's python3-onnx is not installed: natural voice tests are skipped.");
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        m_voices = NaturalVoiceFolder::voicesFolder();
        QCOMPARE(m_voices, m_home.filePath(QStringLiteral("data/vocarn/voices")));
        m_made = m_home.filePath(QStringLiteral("made"));

        // The voices folder: one good voice and the broken kinds.
        QVERIFY(makeVoice(m_voices + QStringLiteral("/Tone Voice")));
        const QString good = m_voices + QStringLiteral("/Tone Voice/test-voice.onnx");
        QVERIFY(QDir().mkpath(m_voices + QStringLiteral("/truncated")));
        QVERIFY(writeFile(m_voices + QStringLiteral("/truncated/test-voice.onnx"), readFile(good).left(700)));
        QVERIFY(QFile::copy(m_voices + QStringLiteral("/Tone Voice/tokens.txt"), m_voices + QStringLiteral("/truncated/tokens.txt")));
        QVERIFY(QDir().mkpath(m_voices + QStringLiteral("/bad tokens")));
        QVERIFY(QFile::copy(good, m_voices + QStringLiteral("/bad tokens/test-voice.onnx")));
        QVERIFY(writeFile(m_voices + QStringLiteral("/bad tokens/tokens.txt"), "a line without its id\n"));
        QVERIFY(makeVoice(m_voices + QStringLiteral("/no metadata"), {QStringLiteral("--no-metadata")}));
        QVERIFY(QDir().mkpath(m_voices + QStringLiteral("/no tokens")));
        QVERIFY(QFile::copy(good, m_voices + QStringLiteral("/no tokens/test-voice.onnx")));
        QVERIFY(QDir().mkpath(m_voices + QStringLiteral("/empty")));
    }

    // Discovery and the child-process check: the good folder is a voice,
    // every broken one is skipped with its reason, and this process lives.
    void brokenFoldersAreSkippedWithTheirReason()
    {
        NaturalVoices &natural = NaturalVoices::instance();
        const int before = natural.checksRun();
        natural.refresh();
        const QList<NaturalVoice> voices = natural.voices();
        QCOMPARE(voices.size(), 1);
        QCOMPARE(voices[0].displayName(), QStringLiteral("Tone Voice (natural)"));
        QCOMPARE(voices[0].token(), toneToken());
        QCOMPARE(voices[0].sampleRate, 16000);
        // Four folders have a model and tokens: each went to the helper.
        QCOMPARE(natural.checksRun() - before, 4);

        const struct {
            const char *folder;
            const char *reason;
        } expected[] = {
            {"truncated", "crashed the runtime"},
            {"bad tokens", "Error when reading tokens"},
            {"no metadata", "'sample_rate' does not exist in the metadata"},
            {"no tokens", "no tokens.txt"},
            {"empty", "no voice model (*.onnx)"},
        };
        const QList<SkippedNaturalVoice> skipped = natural.skipped();
        QCOMPARE(skipped.size(), int(std::size(expected)));
        for (const auto &e : expected) {
            const QString folder = m_voices + u'/' + QLatin1String(e.folder);
            auto it = std::find_if(skipped.cbegin(), skipped.cend(), [&](const SkippedNaturalVoice &s) { return s.folder == folder; });
            QVERIFY2(it != skipped.cend(), e.folder);
            QVERIFY2(it->reason.contains(QLatin1String(e.reason)), qPrintable(it->reason));
        }
    }

    // Verdicts are kept by size and modification time: nothing is checked
    // again until a folder's files change.
    void verdictsAreRememberedUntilTheFilesChange()
    {
        NaturalVoices &natural = NaturalVoices::instance();
        natural.refresh();
        const int before = natural.checksRun();
        natural.refresh();
        QCOMPARE(natural.checksRun(), before);
        QCOMPARE(natural.voices().size(), 1);

        // The truncated model is mended: checked again, and now a voice.
        const QString mended = m_voices + QStringLiteral("/truncated/test-voice.onnx");
        QVERIFY(QFile::remove(mended));
        QVERIFY(QFile::copy(m_voices + QStringLiteral("/Tone Voice/test-voice.onnx"), mended));
        natural.refresh();
        QCOMPARE(natural.checksRun(), before + 1);
        QCOMPARE(natural.voices().size(), 2);
        // Broken again for the tests that follow.
        QVERIFY(QFile::remove(mended));
        QVERIFY(writeFile(mended, QByteArray(100, 'x')));
        natural.refresh();
        QCOMPARE(natural.voices().size(), 1);
    }

    void naturalVoicesFollowTheOthersInTheList()
    {
        NaturalVoices::instance().refresh();
        SpVoice voice(QStringLiteral("en_US"));
        const VoiceList voices = voice.GetVoices();
        QVERIFY(voices.size() > 100);
        QCOMPARE(voices.last().token, toneToken());
        QCOMPARE(voices.last().displayName, QStringLiteral("Tone Voice (natural)"));
        QCOMPARE(voices[voices.size() - 2].token, QStringLiteral("flite:rms"));
        QCOMPARE(voices.front().token, QStringLiteral("espeak:en-us"));
        voice.setVoice(toneToken());
        QCOMPARE(voice.voice(), toneToken());
        QCOMPARE(SpVoice::nativeSampleRate(toneToken()), 16000);
        QVERIFY_THROWS_EXCEPTION(VocarnError, voice.setVoice(QStringLiteral("natural:truncated")));
        QVERIFY_THROWS_EXCEPTION(VocarnError, voice.setVoice(QStringLiteral("natural:no such voice")));
    }

    // The model's tone comes out at the common rate, at the volume and the
    // rate asked for; the rate reaches the model as its speed.
    void speaksTheModelsSoundAtRateAndVolume()
    {
        SpVoice voice(QStringLiteral("en_US"));
        voice.setVoice(toneToken());
        CaptureSink sink;
        const QString text = QStringLiteral("Hello there, this is a test.");
        speakInto(voice, sink, text);
        const auto normal = sink.samples();
        QVERIFY2(normal.size() > 22050 / 2, qPrintable(QString::number(normal.size())));
        QVERIFY2(std::abs(frequency(normal, 22050) - 440.0) < 10.0, qPrintable(QString::number(frequency(normal, 22050))));
        QVERIFY2(std::abs(peak(normal) - 16384) < 800, qPrintable(QString::number(peak(normal))));

        voice.setRate(10);
        speakInto(voice, sink, text);
        const auto fast = sink.samples();
        const double ratio = double(normal.size()) / double(fast.size());
        QVERIFY2(ratio > 2.6 && ratio < 3.4, qPrintable(QString::number(ratio)));
        QVERIFY(std::abs(frequency(fast, 22050) - 440.0) < 10.0);

        voice.setRate(0);
        voice.setVolume(50);
        speakInto(voice, sink, text);
        QVERIFY2(std::abs(peak(sink.samples()) - 8192) < 600, qPrintable(QString::number(peak(sink.samples()))));

        // The speed is the model's own: twice as fast, half the samples.
        const auto tone = NaturalVoices::instance().find(toneToken());
        QVERIFY(tone);
        const auto model = NaturalEngine::instance().model(*tone);
        QVERIFY(model);
        std::vector<float> once, twice;
        QVERIFY(model->synthesize("Hello there.", 1.0f, {}, once));
        QVERIFY(model->synthesize("Hello there.", 2.0f, {}, twice));
        QVERIFY(!once.empty());
        QCOMPARE(twice.size(), (once.size() + 1) / 2);
    }

    // The model tells nothing of its words: they come spread over each
    // sentence's sound, every word of the text once, in order, the audio
    // time growing with the text (also for a rewritten sentence, mapped
    // back onto the words as written).
    void wordsAreSpreadOverTheSentence()
    {
        const QString text = QStringLiteral("Hello there, 𝐁old café. Dr. Who\tcounts 1990 stars.");
        for (const bool rewritten : {false, true}) {
            SpVoice voice(QStringLiteral("en_US"));
            voice.setVoice(toneToken());
            voice.setEventInterests(SpeechEvents::All);
            if (rewritten)
                voice.setSentenceRewrite([](QStringView sentence, const QString &) {
                    RewrittenSentence r;
                    r.text = sentence.toString().replace(QStringLiteral("Dr."), QStringLiteral("Doctor"));
                    const qsizetype at = sentence.indexOf(QStringLiteral("Dr."));
                    r.toOriginal = [at](qsizetype p) {
                        return at < 0 || p <= at ? p : p < at + 6 ? at : p - 3;
                    };
                    return r;
                });
            CaptureSink sink;
            QSignalSpy words(&voice, &SpVoice::Word);
            speakInto(voice, sink, text);
            QCoreApplication::processEvents();
            QStringList said;
            qint64 lastAudio = -1;
            int lastStart = -1;
            for (const auto &w : words) {
                const int start = w[2].toInt();
                QVERIFY2(start > lastStart, qPrintable(QString::number(start)));
                QVERIFY(w[1].toLongLong() > lastAudio);
                lastStart = start;
                lastAudio = w[1].toLongLong();
                said << text.mid(start, w[3].toInt());
            }
            QCOMPARE(said, (QStringList{"Hello", "there", "𝐁old", "café", "Dr", "Who", "counts", "1990", "stars"}));
            QVERIFY(lastAudio < qint64(sink.samples().size()) * 2);
        }
    }

    // Sentence by sentence: a long text stops at once, with most of it
    // never made. The sink takes its audio at about twice real time, as a
    // slow disk would, so that synthesis cannot run far ahead of it.
    void stopEndsALongText()
    {
        struct SlowSink : CaptureSink {
            void writeSamples(const qint16 *samples, qsizetype count) override
            {
                QThread::usleep(qint64(count) * 1000000 / 22050 / 2);
                CaptureSink::writeSamples(samples, count);
            }
        };
        SpVoice voice(QStringLiteral("en_US"));
        voice.setVoice(toneToken());
        SlowSink sink;
        QString text;
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("This is sentence number %1 of a long text. ").arg(i);
        voice.setAudioOutputStream(&sink);
        voice.Speak(text, SpeakFlags::Async);
        QTRY_VERIFY_WITH_TIMEOUT(sink.samples().size() > 22050, 30000);
        voice.Speak(QString(), SpeakFlags::Async | SpeakFlags::PurgeBeforeSpeak);
        QElapsedTimer stopped;
        stopped.start();
        QVERIFY(voice.WaitUntilDone(5000));
        const size_t atStop = sink.samples().size();
        QTest::qWait(300);
        QCOMPARE(sink.samples().size(), atStop);
        // 40 sentences are well over 40 s; far less was made.
        QVERIFY2(atStop < size_t(22050) * 20, qPrintable(QString::number(atStop)));
    }

    // Convert To Wav: the 16 kHz speech file.
    void exportsTheSpeechFile()
    {
        SpVoice voice(QStringLiteral("en_US"));
        voice.setVoice(toneToken());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("natural.wav"));
        SpFileStream stream;
        stream.setFormatType(SpFileStream::PCM16kHz16BitMono);
        stream.Open(path);
        voice.setAudioOutputStream(&stream);
        voice.Speak(QStringLiteral("One sentence. And another one."), 0);
        voice.setDefaultAudioOutput();
        stream.Close();
        const WavFile wav = WavFile::read(path);
        QVERIFY(wav.isSpeechFormat());
        QVERIFY2(wav.seconds() > 1.0, qPrintable(QString::number(wav.seconds())));
        const double heard = frequency(wav.samples, 16000);
        QVERIFY2(std::abs(heard - 440.0) < 10.0, qPrintable(QString::number(heard) + " Hz, " + QString::number(wav.seconds()) + " s"));
    }

    // The loaded model goes when another voice is chosen.
    void anotherVoiceReleasesTheModel()
    {
        SpVoice voice(QStringLiteral("en_US"));
        voice.setVoice(toneToken());
        CaptureSink sink;
        speakInto(voice, sink, QStringLiteral("Hello."));
        QCOMPARE(NaturalEngine::instance().loadedToken(), toneToken());
        voice.setVoice(QStringLiteral("flite:slt"));
        QCOMPARE(NaturalEngine::instance().loadedToken(), QString());
    }

    void addingVoices()
    {
        const QString staging = m_home.filePath(QStringLiteral("staging"));
        QVERIFY(makeVoice(staging + QStringLiteral("/vits-piper-en_US-tone-low")));
        QVERIFY(makeVoice(staging + QStringLiteral("/loose"), {QStringLiteral("--name"), QStringLiteral("loose")}));
        auto run = [](const QString &program, const QStringList &args, const QString &in) {
            QProcess p;
            p.setWorkingDirectory(in);
            p.start(program, args);
            return p.waitForFinished(60000) && p.exitCode() == 0;
        };
        QVERIFY(run(QStringLiteral("tar"), {QStringLiteral("-cjf"), QStringLiteral("voice.tar.bz2"), QStringLiteral("vits-piper-en_US-tone-low")}, staging));
        QVERIFY(run(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("voice.tar.gz"), QStringLiteral("vits-piper-en_US-tone-low")}, staging));
        QVERIFY(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"),
            QStringLiteral("import zipfile,sys; z=zipfile.ZipFile('flat.zip','w'); "
                           "[z.write('loose/'+n, n) for n in ('loose.onnx','tokens.txt')]; z.close()")}, staging));
        QVERIFY(writeFile(staging + QStringLiteral("/notes.txt"), "not a voice"));
        QVERIFY(writeFile(staging + QStringLiteral("/broken.tar.gz"), "not an archive"));
        QVERIFY(QDir().mkpath(staging + QStringLiteral("/crashing")));
        QVERIFY(writeFile(staging + QStringLiteral("/crashing/model.onnx"), QByteArray(64, 'x')));
        QVERIFY(QFile::copy(staging + QStringLiteral("/loose/tokens.txt"), staging + QStringLiteral("/crashing/tokens.txt")));

        const QString target = m_home.filePath(QStringLiteral("installed"));
        const struct {
            const char *source;
            bool installed;
            const char *message;
        } cases[] = {
            {"voice.tar.bz2", true, "\"vits-piper-en_US-tone-low (natural)\" is installed"},
            {"voice.tar.gz", false, "already installed"},
            {"flat.zip", true, "\"flat (natural)\" is installed"},
            {"notes.txt", false, "neither a voice archive"},
            {"broken.tar.gz", false, "cannot be unpacked"},
            {"crashing/model.onnx", false, "the voice does not work: the voice model crashed the runtime"},
            {"loose/loose.onnx", true, "\"loose (natural)\" is installed"},
            {"loose", false, "already installed"},
        };
        for (const auto &c : cases) {
            const NaturalInstallResult r = NaturalVoiceInstaller::install(staging + u'/' + QLatin1String(c.source), target);
            QVERIFY2(r.installed == c.installed, qPrintable(QLatin1String(c.source) + u' ' + r.message));
            QVERIFY2(r.message.contains(QLatin1String(c.message)), qPrintable(r.message));
        }
        QCOMPARE(QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"flat", "loose", "vits-piper-en_US-tone-low"}));
        // Nothing half-unpacked is left beside the voices.
        QCOMPARE(QDir(target + QStringLiteral("/..")).entryList({QStringLiteral(".voice-*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
        QVERIFY(QFileInfo::exists(target + QStringLiteral("/flat/loose.onnx")));
    }

    // Speak > Add Natural Voice...: the chosen archive is installed, the
    // user is told, and the voice is in the list with the choice kept.
    void theMenuItemAddsAVoice()
    {
        const QString staging = m_home.filePath(QStringLiteral("menu"));
        QVERIFY(makeVoice(staging + QStringLiteral("/Menu Voice")));
        QProcess tar;
        tar.setWorkingDirectory(staging);
        tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("menu.tar.gz"), QStringLiteral("Menu Voice")});
        QVERIFY(tar.waitForFinished(60000) && tar.exitCode() == 0);

        SpVoice voice(QStringLiteral("en_US"));
        FakePlatform platform;
        QComboBox cbVoices;
        QSlider rate, volume;
        QLabel rateLabel, volumeLabel;
        VoiceControls controls(voice, platform, &cbVoices, &rate, &rateLabel, &volume, &volumeLabel);
        controls.fillAtStartUp(3);
        controls.applyRateAndVolume(0, 80);
        const QString chosen = controls.selectedToken();
        ScriptedDialogs dialogs;
        QAction action(QStringLiteral("Add Natural Voice..."));
        auto *adder = new NaturalVoiceAdder(&action, dialogs, controls, nullptr);
        QSignalSpy done(adder, &NaturalVoiceAdder::finished);

        dialogs.fileNames.enqueue(staging + QStringLiteral("/menu.tar.gz"));
        action.trigger();
        QVERIFY(done.wait(60000));
        QCOMPARE(done.takeFirst().at(0).toBool(), true);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].caption, QStringLiteral("Add Natural Voice"));
        QVERIFY(dialogs.messages[0].text.contains(QStringLiteral("\"Menu Voice (natural)\" is installed")));
        QVERIFY(cbVoices.findData(QStringLiteral("natural:Menu Voice")) >= 0);
        QCOMPARE(controls.selectedToken(), chosen);

        // A cancelled dialog does nothing; a wrong file says why.
        action.trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        dialogs.fileNames.enqueue(staging + QStringLiteral("/menu.tar.gz"));
        action.trigger();
        QVERIFY(done.wait(60000));
        QCOMPARE(done.takeFirst().at(0).toBool(), false);
        QVERIFY(dialogs.messages.last().text.contains(QStringLiteral("already installed")));
    }

    // vocarn-cli voices lists the natural voice and names each skipped
    // folder with its reason.
    void theCommandLineShowsSkippedFolders()
    {
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vocarn-cli"), {QStringLiteral("voices")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QVERIFY(out.contains(QStringLiteral("natural:Tone Voice\t\tnatural\tTone Voice (natural)\n")));
        QVERIFY2(err.contains(QStringLiteral("/truncated: the voice model crashed the runtime")), qPrintable(err));
        QVERIFY(err.contains(QStringLiteral("/empty: no voice model")));
    }

    // Without the runtime: no natural voice, nothing checked, the other
    // voices as ever.
    void withoutTheRuntimeNothingChanges()
    {
        qputenv("VOCARN_SHERPA_ONNX_DIR", m_home.filePath(QStringLiteral("no-runtime")).toUtf8());
        NaturalVoices &natural = NaturalVoices::instance();
        const int before = natural.checksRun();
        natural.refresh();
        SpVoice voice(QStringLiteral("en_US"));
        const VoiceList voices = voice.GetVoices();
        qunsetenv("VOCARN_SHERPA_ONNX_DIR");
        QCOMPARE(voices.last().token, QStringLiteral("flite:rms"));
        QVERIFY(natural.voices().isEmpty());
        QCOMPARE(natural.checksRun(), before);
        for (const SkippedNaturalVoice &s : natural.skipped())
            QCOMPARE(s.reason, QStringLiteral("the natural voice runtime is not installed"));
        natural.refresh();
    }
};

QTEST_MAIN(TestNatural)
#include "tst_natural.moc"
