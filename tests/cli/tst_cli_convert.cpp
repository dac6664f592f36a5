#include "CaptureSink.h"
#include "CliRun.h"
#include "WavFile.h"

#include <cli/ConvertCommand.h>
#include <speech/SpVoice.h>
#include <cli/SynthesisPool.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

// The real vocarn-cli converting real files (no sound server: convert
// needs none), everything read back with libsndfile.
class TestCliConvert : public QObject, private CliFolder {
    Q_OBJECT

    QProcessEnvironment env;
    QString firstVoiceName;
    QString secondVoiceName;

    static QString longText(int sentences)
    {
        QString text;
        for (int i = 0; i < sentences; ++i)
            text += QStringLiteral("This is sentence number %1 of a long chapter%2").arg(i + 1).arg(i % 5 == 4 ? ".\n" : ". ");
        return text.trimmed();
    }
    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(QFileInfo(CliRun::program()).isExecutable());
        // No set.ini: the defaults (first voice, rate 0, volume 80).
        env = cliEnvironment();
        const CliRun voices = CliRun::run({"voices", "--json"}, env);
        QCOMPARE(voices.status, 0);
        const QJsonArray list = QJsonDocument::fromJson(voices.out.toUtf8()).array();
        QVERIFY(list.size() > 10);
        firstVoiceName = list.at(0).toObject().value("name").toString();
        secondVoiceName = list.at(1).toObject().value("name").toString();
        QVERIFY(!firstVoiceName.isEmpty());
    }

    void helpAndVersion()
    {
        const CliRun help = CliRun::run({"--help"}, env);
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("vocarn-cli convert INPUT..."));
        const CliRun version = CliRun::run({"--version"}, env);
        QCOMPARE(version.status, 0);
        QVERIFY(QRegularExpression("^vocarn-cli \\d+\\.\\d+").match(version.out).hasMatch());
        const CliRun bad = CliRun::run({"convert", "x.txt", "--format", "aac", "-d", path("never")}, env);
        QCOMPARE(bad.status, 2);
        QVERIFY(bad.err.contains("unknown format \"aac\""));
        QVERIFY(!QFileInfo::exists(path("never")));
        const CliRun voice = CliRun::run({"convert", "x.txt", "--voice", "no-such-voice", "-d", path("never")}, env);
        QCOMPARE(voice.status, 2);
        QVERIFY(voice.err.contains("no voice \"no-such-voice\""));
    }

    // Every kind: its format, rate and channels, as long as the WAV file
    // (2%), title and artist tags.
    void everyFormat()
    {
        writeFile("story.txt", "The ship left the harbour at dawn. Nobody on board knew where it was going. "
                               "By noon the coast had gone from sight.");
        const QString wavPath = path("story.wav");
        QCOMPARE(CliRun::run({"convert", path("story.txt"), "-o", wavPath}, env).status, 0);
        const WavFile wav = WavFile::read(wavPath);
        QVERIFY(wav.ok);
        QCOMPARE(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QCOMPARE(wav.sampleRate, 22050);
        QVERIFY(wav.seconds() > 4);
        QVERIFY(wav.voicedShare() > 0.3);

        const struct {
            const char *name;
            int format;
            int rate;
        } kinds[] = {{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050},
                     {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050},
                     {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 24000},
                     {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050}};
        for (const auto &k : kinds) {
            const QString out = path(QStringLiteral("story.") + k.name);
            const CliRun r = CliRun::run({"convert", path("story.txt"), "-o", out}, env);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            const WavFile w = WavFile::read(out);
            QVERIFY2(w.ok, k.name);
            QCOMPARE(w.format, k.format);
            QCOMPARE(w.sampleRate, k.rate);
            QCOMPARE(w.channels, 1);
            QVERIFY2(std::abs(w.seconds() - wav.seconds()) <= 0.02 * wav.seconds(),
                     qPrintable(QStringLiteral("%1: %2 s against %3 s").arg(k.name).arg(w.seconds()).arg(wav.seconds())));
            QCOMPARE(w.title, QStringLiteral("story"));
            QCOMPARE(w.artist, firstVoiceName);
        }
        // --format wins over the extension; Opus of a 16 kHz voice is 24 kHz.
        const QString forced = path("flite.audio");
        QCOMPARE(CliRun::run({"convert", path("story.txt"), "-o", forced, "--format", "opus", "--voice", "flite:slt"}, env)
                     .status,
                 0);
        const WavFile opus = WavFile::read(forced);
        QCOMPARE(opus.format, SF_FORMAT_OGG | SF_FORMAT_OPUS);
        QCOMPARE(opus.sampleRate, 24000);
        QCOMPARE(opus.artist, QStringLiteral("English (America), Flite slt, female"));
    }

    // A long text in parts: one worker gives exactly the voice object's
    // speech of the whole text, its subtitles start where the sentence
    // events say; two workers give the same text as long (1%), with the
    // joins as quiet as the pauses between sentences.
    void partsJoinAndSubtitlesFollowSentences()
    {
        const QString text = longText(150);
        writeFile("long.txt", text.toUtf8());
        const QString out = path("long.wav");
        const CliRun r = CliRun::run({"convert", path("long.txt"), "-o", out, "--subtitles", "--jobs", "1"}, env);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const WavFile w = WavFile::read(out);
        QVERIFY(w.ok);

        SpVoice voice(QStringLiteral("C"));
        voice.setVoice(voice.GetVoices().front().token);
        voice.setVolume(80);
        voice.setEventInterests(SpeechEvents::All);
        QSignalSpy sentences(&voice, &SpVoice::Sentence);
        CaptureSink sink;
        voice.setAudioOutputStream(&sink);
        voice.Speak(text, SpeakFlags::Async);
        QVERIFY(voice.WaitUntilDone(240000));
        QTRY_COMPARE(sentences.size(), 150);
        QCOMPARE(qint64(w.samples.size()), qint64(sink.samples().size()));

        QFile srt(path("long.srt"));
        QVERIFY(srt.open(QIODevice::ReadOnly));
        const QString srtText = QString::fromUtf8(srt.readAll());
        const QRegularExpression cue("(\\d+)\\r\\n(\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d) --> [^\\r]*\\r\\n([^\\r]*)\\r\\n");
        QList<qint64> starts;
        QStringList texts;
        for (auto it = cue.globalMatch(srtText); it.hasNext();) {
            const auto m = it.next();
            starts << ((m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong()) * 60 + m.captured(4).toLongLong()) * 1000
                    + m.captured(5).toLongLong();
            texts << m.captured(6);
        }
        QCOMPARE(starts.size(), 150);
        for (int i = 0; i < 150; ++i) {
            const auto &args = sentences.at(i);
            const qint64 ms = (args.at(1).toLongLong() / 2 * 1000 + 11025) / 22050;
            QCOMPARE(starts.at(i), ms);
            QCOMPARE(texts.at(i), text.mid(args.at(2).toInt(), args.at(3).toInt()).simplified());
        }

        // Two workers, to WAV, to MP3 and to Opus (each worker encodes its
        // own MP3 or Opus parts, joined here). The engine's sentences vary a little with
        // what it said before, so the parts made by another worker are not
        // the same samples; the whole is as long within 1%.
        std::vector<qsizetype> offsets;
        const auto parts = SynthesisPool::split(text, ConvertCommand::PartLength, &offsets);
        QVERIFY(parts.size() >= 3);
        QSet<int> joinCues;
        for (size_t p = 1; p < parts.size(); ++p)
            for (int i = 0; i < 150; ++i)
                if (sentences.at(i).at(2).toInt() == offsets[p])
                    joinCues << i;
        QCOMPARE(joinCues.size(), int(parts.size()) - 1);
        for (const QString name : {QStringLiteral("long2.wav"), QStringLiteral("long2.mp3"), QStringLiteral("long2.opus")}) {
            const QString out2 = path(name);
            const CliRun r2 = CliRun::run({"convert", path("long.txt"), "-o", out2, "--jobs", "2", "--subtitles"}, env);
            QVERIFY2(r2.status == 0, qPrintable(r2.err));
            const WavFile w2 = WavFile::read(out2);
            const qint64 rate = w2.sampleRate; // Opus: 24 kHz
            QVERIFY2(std::abs(w2.seconds() - w.seconds()) < 0.01 * w.seconds(),
                     qPrintable(QStringLiteral("%1: %2 s against %3 s").arg(name).arg(w2.seconds()).arg(w.seconds())));
            QFile srt2(path("long2.srt"));
            QVERIFY(srt2.open(QIODevice::ReadOnly));
            QList<qint64> starts2; // in samples
            for (auto it = cue.globalMatch(QString::fromUtf8(srt2.readAll())); it.hasNext();) {
                const auto m = it.next();
                starts2 << (((m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong()) * 60 + m.captured(4).toLongLong()) * 1000
                            + m.captured(5).toLongLong()) * rate / 1000;
            }
            QCOMPARE(starts2.size(), 150);

            // The joins, where each part after the first starts: no sample
            // jump above the speech's own range (the largest elsewhere) near
            // them, and the pause before the part as long as the usual pause
            // between two sentences within 50 ms. The pauses are found
            // around the cue starts, so the subtitles must be where the
            // speech is heard.
            std::vector<int> jumps;
            for (size_t i = 1; i < w2.samples.size(); ++i)
                jumps.push_back(std::abs(int(w2.samples[i]) - int(w2.samples[i - 1])));
            auto nearJoin = [&](qint64 k) {
                for (int i : joinCues)
                    if (std::abs(k - starts2.at(i)) <= rate / 10)
                        return true;
                return false;
            };
            int speechRange = 0;
            for (size_t k = 0; k < jumps.size(); ++k)
                if (!nearJoin(qint64(k)))
                    speechRange = std::max(speechRange, jumps[k]);
            auto pauseAround = [&](qint64 at) {
                qint64 end = std::min<qint64>(at, qint64(w2.samples.size()) - 1);
                while (end > 0 && std::abs(w2.samples[size_t(end)]) < 300)
                    --end;
                qint64 onset = at;
                while (onset < qint64(w2.samples.size()) && std::abs(w2.samples[size_t(onset)]) < 300)
                    ++onset;
                return onset - end;
            };
            std::vector<qint64> pauses;
            for (int i = 1; i < 150; ++i)
                if (!joinCues.contains(i))
                    pauses.push_back(pauseAround(starts2.at(i)));
            std::sort(pauses.begin(), pauses.end());
            const qint64 usual = pauses[pauses.size() / 2];
            for (int i : joinCues) {
                const qint64 at = starts2.at(i);
                int worst = 0;
                for (qint64 k = std::max<qint64>(0, at - rate / 10); k < std::min<qint64>(qint64(jumps.size()), at + rate / 10); ++k)
                    worst = std::max(worst, jumps[size_t(k)]);
                QVERIFY2(worst <= speechRange, qPrintable(QStringLiteral("%1: join at cue %2: jump %3, speech %4").arg(name).arg(i).arg(worst).arg(speechRange)));
                const qint64 pause = pauseAround(at);
                // MP3 parts encoded apart meet with the encoder's delay and
                // frame padding between them; the worker shortens the
                // silence around the join as far as the speech has it, and
                // what remains is at most one frame (576 samples) more.
                // Opus parts meet with the encoder's look-ahead (6.5 ms)
                // and the last packet's padding: one 20 ms frame more. (The
                // joins of this text measure 38-41 ms over the usual pause
                // in WAV already, 46-56 ms in Opus, 60-65 ms in MP3.)
                const qint64 allowed = rate / 20 + (name.endsWith(".mp3") ? 576 : 0)
                    + (name.endsWith(".opus") ? rate / 50 : 0);
                QVERIFY2(std::abs(pause - usual) <= allowed,
                         qPrintable(QStringLiteral("%1: join at cue %2: pause %3, usual %4").arg(name).arg(i).arg(pause).arg(usual)));
            }
        }
    }

    // A worker killed in the middle of a conversion is started again and
    // its part made again: the run ends well and the file is whole.
    void killedWorkerIsReplaced()
    {
        const QString text = longText(150);
        writeFile("restart.txt", text.toUtf8());
        QCOMPARE(CliRun::run({"convert", path("restart.txt"), "-o", path("restart-ref.wav"), "--jobs", "2"}, env).status, 0);
        const WavFile reference = WavFile::read(path("restart-ref.wav"));
        QVERIFY(reference.ok);

        for (const QString name : {QStringLiteral("restart.wav"), QStringLiteral("restart.mp3"), QStringLiteral("restart.opus")}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(CliRun::program(), {"convert", path("restart.txt"), "-o", path(name), "--jobs", "2"});
            QVERIFY(p.waitForStarted());
            QStringList workers;
            QElapsedTimer t;
            t.start();
            while (workers.size() < 2 && t.elapsed() < 30000) {
                QTest::qWait(50);
                QProcess ps;
                ps.start("pgrep", {"-P", QString::number(p.processId())});
                QVERIFY(ps.waitForFinished());
                workers = QString::fromLatin1(ps.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            }
            QCOMPARE(workers.size(), 2);
            QTest::qWait(200);
            QCOMPARE(::kill(pid_t(workers.first().toInt()), SIGKILL), 0);
            QVERIFY(p.waitForFinished(240000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
            const WavFile w = WavFile::read(path(name));
            QVERIFY(w.ok);
            QVERIFY2(std::abs(w.seconds() - reference.seconds()) < 0.01 * reference.seconds(),
                     qPrintable(QStringLiteral("%1: %2 s against %3 s").arg(name).arg(w.seconds()).arg(reference.seconds())));
        }
    }

    // Inputs are read as the window reads them: RTF, and 8-bit text in
    // its detected encoding (the subtitles show the text that was spoken).
    void documentKinds()
    {
        writeFile("styled.rtf", "{\\rtf1\\ansi\\ansicpg1252 {\\b Bold} words, caf\\'e9 noir.}");
        writeFile("legacy.txt", "Un caf\xe9 cr\xe8me, s'il vous pla\xee" "t, tr\xe8s chaud et tr\xe8s fort.");
        const QString out = path("kinds");
        const CliRun r = CliRun::run({"convert", path("styled.rtf"), path("legacy.txt"), "-d", out, "--subtitles"}, env);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(filesIn(out), QStringList({"legacy.srt", "legacy.wav", "styled.srt", "styled.wav"}));
        auto cueText = [&](const QString &name) {
            QFile f(QDir(out).filePath(name));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).section("\r\n", 2, 2) : QString();
        };
        QCOMPARE(cueText("styled.srt"), QStringLiteral("Bold words, café noir."));
        QCOMPARE(cueText("legacy.srt"), QStringLiteral("Un café crème, s'il vous plaît, très chaud et très fort."));
    }

    // Bad inputs are named with their reason, the good one is still
    // converted, the status is 1, nothing half-written is left.
    void failedInputs()
    {
        const QString out = path("failures");
        writeFile("good.txt", "A good input.");
        writeFile("bad.xyz", "Not a document kind.");
        writeFile("empty.txt", "   \n  ");
        QDir().mkpath(path("afolder.txt"));
        const CliRun r = CliRun::run({"convert", path("good.txt"), path("missing.txt"), path("afolder.txt"),
                                      path("bad.xyz"), path("empty.txt"), "-d", out, "--format", "mp3"},
                                     env);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(path("missing.txt") + ": no such file"), qPrintable(r.err));
        QVERIFY(r.err.contains(path("afolder.txt") + ": not a regular file"));
        QVERIFY(r.err.contains(path("bad.xyz") + ": unsupported kind of file (.xyz)"));
        QVERIFY(r.err.contains("empty: there is no text to read"));
        QCOMPARE(filesIn(out), QStringList{"good.mp3"});

        // An output that cannot be created.
        const CliRun w = CliRun::run({"convert", path("good.txt"), "-o", path("nofolder/x.wav")}, env);
        QCOMPARE(w.status, 1);
        QVERIFY2(w.err.contains(path("nofolder/x.wav") + ": cannot be written"), qPrintable(w.err));
    }

    // One file per line by the window's naming rule; standard input; the
    // voice of set.ini.
    void perLineStdinAndSettings()
    {
        writeFile("lines.txt", "Hello\r\n\r\na/b?\r\n   \r\n");
        const QString out = path("lines");
        const CliRun r = CliRun::run({"convert", path("lines.txt"), "-d", out, "--per-line", "--format", "ogg"}, env);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(filesIn(out), QStringList({"0.Hello.ogg", "2.a b .ogg", "3..ogg"}));
        QVERIFY(WavFile::read(QDir(out).filePath("0.Hello.ogg")).seconds() > 0.2);
        QCOMPARE(WavFile::read(QDir(out).filePath("0.Hello.ogg")).title, QStringLiteral("Hello"));

        QDir().mkpath(path("config2/vocarn"));
        QFile ini(path("config2/vocarn/set.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[set]\r\nEngine=1\r\nVolume=50\r\n");
        ini.close();
        QProcessEnvironment withIni = env;
        withIni.insert("XDG_CONFIG_HOME", path("config2"));
        const CliRun s = CliRun::run({"convert", "-", "-o", path("stdin.flac")}, withIni, "Piped text, first line.\nSecond.\n");
        QVERIFY2(s.status == 0, qPrintable(s.err));
        const WavFile f = WavFile::read(path("stdin.flac"));
        QCOMPARE(f.title, QStringLiteral("Piped text, first line."));
        QCOMPARE(f.artist, secondVoiceName);
    }

    // The user's pronunciation rules beside set.ini reach the workers; a
    // file that cannot be understood is named once and nothing is rewritten.
    void pronunciationRules()
    {
        const QByteArray text = "The bird flew home.\n";
        QDir().mkpath(path("config3/vocarn"));
        QProcessEnvironment withRules = env;
        withRules.insert("XDG_CONFIG_HOME", path("config3"));
        auto secondsWith = [&](const QByteArray &json, const QString &name, QString *err) {
            QFile f(path("config3/vocarn/pronunciation.json"));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return -1.0;
            f.write(json);
            f.close();
            const CliRun r = CliRun::run({"convert", "-", "-o", path(name), "--jobs", "2"}, withRules, text);
            *err = r.err;
            return r.status == 0 ? WavFile::read(path(name)).seconds() : -1.0;
        };
        QString err;
        const double plain = secondsWith(R"({"version": 1, "rules": []})", "plain.wav", &err);
        QVERIFY2(plain > 0.3, qPrintable(err));
        QVERIFY(err.isEmpty());
        const double rewritten = secondsWith(
            R"({"version": 1, "rules": [{"pattern": "bird", "replacement": "large and very colourful tropical bird"}]})",
            "rewritten.wav", &err);
        QVERIFY2(rewritten > plain + 0.8, qPrintable(QStringLiteral("%1 vs %2").arg(rewritten).arg(plain)));
        const double broken = secondsWith("{not json", "broken.wav", &err);
        QCOMPARE(err.count(QStringLiteral("pronunciation.json")), 1);
        QVERIFY(qAbs(broken - plain) < 0.05);
    }

    // Ctrl+C while converting: status 130, neither the file nor its
    // temporary is left, the workers are gone.
    void interruptLeavesNothing()
    {
        const QString out = path("interrupted");
        QDir().mkpath(out);
        writeFile("book.txt", longText(600).toUtf8());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(CliRun::program(), {"convert", path("book.txt"), "-d", out, "--format", "mp3", "--jobs", "2"});
        QVERIFY(p.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (filesIn(out).isEmpty() && t.elapsed() < 60000)
            QTest::qWait(20);
        // Only a partial file is seen: the command's ".part" file, or the
        // file stream's temporary file beside it.
        QVERIFY2(filesIn(out).first().contains(".part"), qPrintable(filesIn(out).first()));
        QTest::qWait(300);
        // Its workers, to see that they go with it.
        QProcess ps;
        ps.start("pgrep", {"-P", QString::number(p.processId())});
        QVERIFY(ps.waitForFinished());
        const QStringList workers = QString::fromLatin1(ps.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(workers.size(), 2);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 130);
        QCOMPARE(filesIn(out), QStringList{});
        for (const QString &pid : workers)
            QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)), qPrintable(pid));
    }
};

QTEST_GUILESS_MAIN(TestCliConvert)
#include "tst_cli_convert.moc"
