#include <cli/CliOptions.h>
#include <cli/CliVoices.h>
#include <cli/internal/Progress.h>
#include <speech/wav/Subtitles.h>
#include <cli/SynthesisPool.h>
#include <speech/TextPieces.h>

#include <QTemporaryDir>
#include <QTest>

// vocarn-cli's parts that need no engine: the command line, the voice
// choice, set.ini defaults, the progress text, subtitles and the split of a
// long text into parts.
class TestCliParts : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error"); // empty: valid
        QTest::newRow("nothing") << QStringList{} << "no command given";
        QTest::newRow("unknown command") << QStringList{"read"} << "unknown command \"read\"";
        QTest::newRow("unknown option") << QStringList{"voices", "--fast"} << "unknown option --fast";
        QTest::newRow("voices json") << QStringList{"voices", "--json"} << "";
        QTest::newRow("voices with input") << QStringList{"voices", "a.txt"} << "voices takes no inputs";
        QTest::newRow("speak stdin") << QStringList{"speak"} << "";
        QTest::newRow("speak two") << QStringList{"speak", "a", "b"} << "speak reads one input";
        QTest::newRow("convert no output") << QStringList{"convert", "a.txt"}
                                           << "convert needs exactly one of -o FILE and -d DIR";
        QTest::newRow("convert both") << QStringList{"convert", "a.txt", "-o", "x.mp3", "-d", "d"}
                                      << "convert needs exactly one of -o FILE and -d DIR";
        QTest::newRow("convert no input") << QStringList{"convert", "-o", "x.mp3"} << "convert needs at least one input";
        QTest::newRow("per-line to one file") << QStringList{"convert", "a", "-o", "x.wav", "--per-line"}
                                              << "--per-line writes one file per line: use -d DIR";
        QTest::newRow("bad format") << QStringList{"convert", "a", "-d", "d", "--format", "aac"}
                                    << "unknown format \"aac\" (wav, flac, ogg, opus or mp3)";
        QTest::newRow("rate range") << QStringList{"speak", "--rate", "11"} << "--rate takes a whole number from -10 to 10";
        QTest::newRow("rate word") << QStringList{"speak", "--rate", "fast"} << "--rate takes a whole number from -10 to 10";
        QTest::newRow("volume range") << QStringList{"speak", "--volume=101"} << "--volume takes a whole number from 0 to 100";
        QTest::newRow("jobs zero") << QStringList{"convert", "a", "-d", "d", "--jobs", "0"}
                                   << "--jobs takes a whole number from 1 to 256";
        QTest::newRow("missing value") << QStringList{"convert", "a", "-o"} << "-o needs a value";
        QTest::newRow("help anywhere") << QStringList{"convert", "--help", "--bogus"} << "";
        QTest::newRow("full convert") << QStringList{"convert", "a.rtf", "-", "https://x.org", "-d", "out",
                                                     "--format=opus", "--per-line", "--subtitles", "-j", "3",
                                                     "--voice", "de", "--rate", "-10", "--volume", "0", "-q"}
                                      << "";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        CliOptions o;
        QCOMPARE(o.parse(args).value_or(QString()), error);
    }

    void parsedValues()
    {
        CliOptions o;
        QVERIFY(!o.parse({"convert", "-d", "out", "a.rtf", "-", "--", "-o", "--rate"}));
        QCOMPARE(o.command, CliOptions::Command::Convert);
        QCOMPARE(o.inputs, QStringList({"a.rtf", "-", "-o", "--rate"}));
        QCOMPARE(o.rate, std::nullopt);
        CliOptions p;
        QVERIFY(!p.parse({"convert", "a.rtf", "-d", "out", "--format=OPUS", "-j", "3", "--rate", "-10",
                          "--volume", "0", "--voice", "de"}));
        QCOMPARE(p.format, AudioFileKind::Opus);
        QCOMPARE(p.jobs, 3);
        QCOMPARE(p.rate, -10);
        QCOMPARE(p.volume, 0);
        QCOMPARE(p.voice, QStringLiteral("de"));
        // -o takes its kind from the extension, else WAV.
        CliOptions q;
        QVERIFY(!q.parse({"convert", "a", "-o", "book.FLAC"}));
        QCOMPARE(q.format, std::nullopt);
        CliOptions r;
        QVERIFY(!r.parse({"convert", "a", "-o", "book.audio"}));
        QCOMPARE(r.format, AudioFileKind::Wav);
    }

    void voiceChoice()
    {
        const VoiceList voices{{"English (Great Britain)", "espeak:en-gb"},
                               {"English (Great Britain), female", "espeak:en-gb+f3"},
                               {"German", "espeak:de"},
                               {"Norwegian Bokmål", "espeak:gmw/nb"},
                               {"English (America), Flite slt, female", "flite:slt"}};
        auto token = [&](std::optional<QString> wanted, int engine) {
            const auto v = CliVoices::choose(voices, wanted, engine);
            return v ? v->token : QStringLiteral("none");
        };
        QCOMPARE(token(std::nullopt, -1), "espeak:en-gb");
        QCOMPARE(token(std::nullopt, 2), "espeak:de");
        QCOMPARE(token(std::nullopt, 9), "espeak:en-gb");
        QCOMPARE(token(QStringLiteral("flite:slt"), 2), "flite:slt");
        QCOMPARE(token(QStringLiteral("en-gb+f3"), -1), "espeak:en-gb+f3");
        QCOMPARE(token(QStringLiteral("german"), -1), "espeak:de");
        QCOMPARE(token(QStringLiteral("nb"), -1), "espeak:gmw/nb");
        QCOMPARE(token(QStringLiteral("klingon"), -1), "none");
        QCOMPARE(CliVoices::engineOf("flite:slt"), "flite");
        QCOMPARE(CliVoices::languageOf("espeak:en-gb+f3"), "en-gb");
        const QByteArray json = CliVoices::listText(voices, true);
        QVERIFY(json.contains("\"language\": \"nb\""));
        QVERIFY(json.contains("\"engine\": \"flite\""));
        QCOMPARE(CliVoices::listText(voices, false).split('\n').first(), "espeak:en-gb\ten-gb\tespeak-ng\tEnglish (Great Britain)");
    }

    // set.ini's Engine, Rate and Volume; malformed or missing: defaults.
    void settingsDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("set.ini");
        auto write = [&](const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        SpeechDefaults d = SpeechDefaults::read(path);
        QCOMPARE(d.engine, -1);
        QCOMPARE(d.rate, 0);
        QCOMPARE(d.volume, 80);
        write("[set]\r\nEngine=3\r\nRate=-4\r\nVolume=35\r\n");
        d = SpeechDefaults::read(path);
        QCOMPARE(d.engine, 3);
        QCOMPARE(d.rate, -4);
        QCOMPARE(d.volume, 35);
        write("[set]\nRate=fast\nVolume=900\n");
        d = SpeechDefaults::read(path);
        QCOMPARE(d.rate, 0);
        QCOMPARE(d.volume, 100);
        qputenv("XDG_CONFIG_HOME", "/x/conf");
        QCOMPARE(SpeechDefaults::settingsPath(), "/x/conf/vocarn/set.ini");
        qputenv("XDG_CONFIG_HOME", "relative");
        QVERIFY(SpeechDefaults::settingsPath().endsWith("/.config/vocarn/set.ini"));
    }

    void progressText()
    {
        QCOMPARE(Progress::render(0, 0, 10), "[..........]   0%");
        QCOMPARE(Progress::render(0.5, 60000, 10), "[#####.....]  50%  1:00 left");
        QCOMPARE(Progress::render(1.2, 1000, 4), "[####] 100%  0:00 left");
    }

    void subtitles()
    {
        SubtitleTrack t;
        t.sentence(0, "One.");
        t.sentence(22050, "  \n ");
        t.sentence(33075, "Two\nlines.");
        t.finish(22050 * 3661 + 11025);
        QCOMPARE(t.cues().size(), 2);
        QCOMPARE(QString::fromUtf8(t.srt(22050)),
                 "1\r\n00:00:00,000 --> 00:00:01,500\r\nOne.\r\n\r\n"
                 "2\r\n00:00:01,500 --> 01:01:01,500\r\nTwo lines.\r\n\r\n");
        QCOMPARE(SubtitleTrack::pathFor("/a.b/book.mp3"), "/a.b/book.srt");
        QCOMPARE(SubtitleTrack::pathFor("/a.b/book"), "/a.b/book.srt");
        QCOMPARE(SubtitleTrack::pathFor("/a/.hidden"), "/a/.hidden.srt");
    }

    // Parts are whole sentences, cover every sentence in order, start where
    // the offsets say and stay near the length asked for.
    void splitKeepsSentences()
    {
        QString text;
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("Sentence number %1 is here%2").arg(i).arg(i % 7 == 0 ? ".\n\n" : ". ");
        std::vector<qsizetype> offsets;
        const std::vector<TextPart> parts = SynthesisPool::split(text, 500, &offsets);
        QVERIFY(parts.size() > 10);
        QCOMPARE(offsets.size(), parts.size());
        QStringList fromParts;
        QStringList whole;
        qsizetype s = 0, l = 0;
        for (TextPieces p(text); p.next(s, l);)
            whole << text.mid(s, l);
        for (size_t i = 0; i < parts.size(); ++i) {
            QCOMPARE(parts[i].continues, i > 0);
            QVERIFY(parts[i].text.size() <= 500);
            QVERIFY(text.mid(offsets[i]).startsWith(parts[i].text));
            for (TextPieces p(parts[i].text); p.next(s, l);)
                fromParts << parts[i].text.mid(s, l);
        }
        QCOMPARE(fromParts, whole);
        QVERIFY(SynthesisPool::split(" \n\t ", 500, nullptr).empty());
    }
};

QTEST_APPLESS_MAIN(TestCliParts)
#include "tst_cli_parts.moc"
