#include "WavFile.h"

#include <speech/wav/AudioFormats.h>
#include <speech/wav/SpFileStream.h>
#include <common/VocarnError.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <thread>

// The file stream on its own: synthetic 22050 Hz audio in, WAV files read
// back with libsndfile.
class TestFileStream : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    static std::vector<qint16> sine(double hz, double seconds, double amplitude = 10000)
    {
        std::vector<qint16> s(size_t(seconds * 22050));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = qint16(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / 22050.0)));
        return s;
    }
    // Writes the samples in the voice object's ~20 ms blocks.
    static void writeBlocks(SpFileStream &stream, const std::vector<qint16> &s)
    {
        for (size_t at = 0; at < s.size(); at += 441)
            stream.writeSamples(s.data() + at, qsizetype(std::min<size_t>(441, s.size() - at)));
    }
    static int upwardCrossings(const std::vector<short> &s, size_t from, size_t to)
    {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i)
            if (s[i - 1] < 0 && s[i] >= 0)
                ++n;
        return n;
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // An older file of the target's name, which a conversion that does not
    // complete must leave as it was.
    static QByteArray putOldFile(const QString &target)
    {
        const QByteArray old = "an older file of that name " + QByteArray(4000, 'o');
        QFile f(target);
        if (!f.open(QIODevice::WriteOnly) || f.write(old) != old.size())
            qFatal("cannot write %s", qPrintable(target));
        return old;
    }
    // The files of the test folder whose name begins with the target's:
    // the target alone, no temporary file beside it.
    QStringList namesLike(const QString &target) const
    {
        return QDir(dir.path()).entryList({QFileInfo(target).fileName() + QLatin1Char('*')}, QDir::Files);
    }

    // A limit on the size of files this process writes (SIGXFSZ ignored, so
    // writes past it fail with EFBIG).
    struct FileSizeLimit {
        rlimit old{};
        explicit FileSizeLimit(rlim_t bytes)
        {
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit lim = old;
            lim.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    };

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Format, length, pitch and loudness survive the resampling.
    void writesPcm16kMono()
    {
        SpFileStream stream;
        QCOMPARE(stream.formatType(), SpFileStream::PCM16kHz16BitMono);
        stream.setFormatType(18);
        stream.Open(path("tone.wav"), SpFileStream::CreateForWrite, false);
        QVERIFY(stream.isOpen());
        QCOMPARE(stream.fileName(), path("tone.wav"));
        writeBlocks(stream, sine(1000, 2.0));
        stream.Close();
        QVERIFY(!stream.isOpen());

        const WavFile w = WavFile::read(path("tone.wav"));
        QVERIFY(w.isSpeechFormat());
        QVERIFY2(std::abs(double(w.samples.size()) - 32000) <= 16, qPrintable(QString::number(w.samples.size())));
        // One second in the middle: 1000 periods, amplitude 10000 (RMS 7071).
        const int periods = upwardCrossings(w.samples, 8000, 24000);
        QVERIFY2(periods >= 999 && periods <= 1001, qPrintable(QString::number(periods)));
        const double rms = w.rms(8000, 24000);
        QVERIFY2(std::abs(rms - 7071) < 70, qPrintable(QString::number(rms)));
        // The header is the plain 44-byte one: no chunk that could vary.
        QCOMPARE(QFileInfo(path("tone.wav")).size(), 44 + qint64(w.samples.size()) * 2);
    }

    // Speech already at the file's rate is written as it is, in order with
    // speech that is resampled; a file at the speech's own rate resamples
    // nothing and offers no other rate.
    void storedRateSamplesPassAsTheyAre()
    {
        SpFileStream stream;
        stream.Open(path("mixed.wav"));
        QCOMPARE(stream.storedRate(), 16000);
        std::vector<qint16> direct(8000);
        for (size_t i = 0; i < direct.size(); ++i)
            direct[i] = qint16(std::lround(5000 * std::sin(2 * M_PI * 500 * double(i) / 16000.0)));
        writeBlocks(stream, sine(1000, 0.5));
        for (size_t at = 0; at < direct.size(); at += 320)
            stream.writeStoredRateSamples(direct.data() + at, 320);
        writeBlocks(stream, sine(1000, 0.5));
        stream.Close();
        const WavFile w = WavFile::read(path("mixed.wav"));
        QVERIFY(w.isSpeechFormat());
        QVERIFY2(std::abs(double(w.samples.size()) - 24000) <= 32, qPrintable(QString::number(w.samples.size())));
        // The resampler's tail comes first, then the direct samples unchanged.
        const auto start = std::search(w.samples.begin(), w.samples.end(), direct.begin(), direct.end());
        QVERIFY(start != w.samples.end());
        const size_t at = size_t(start - w.samples.begin());
        QVERIFY2(std::abs(double(at) - 8000) <= 16, qPrintable(QString::number(at)));
        for (size_t from : {1000, 17000}) {
            const int periods = upwardCrossings(w.samples, from, from + 6000);
            QVERIFY2(periods >= 374 && periods <= 376, qPrintable(QString::number(periods)));
        }

        SpFileStream own;
        own.setOutputFormat(AudioFileKind::Wav, 22050);
        own.Open(path("own.wav"));
        QCOMPARE(own.storedRate(), 0);
        own.Close();
    }

    // No dither: the same audio gives the same bytes, also through a
    // reused stream.
    void sameAudioSameBytes()
    {
        const auto audio = sine(440, 1.3, 3000);
        SpFileStream stream;
        for (const char *name : {"same1.wav", "same2.wav"}) {
            stream.Open(path(QString::fromLatin1(name)));
            writeBlocks(stream, audio);
            stream.Close();
        }
        SpFileStream other;
        other.Open(path("same3.wav"));
        // Other block sizes, same audio.
        other.writeSamples(audio.data(), qsizetype(audio.size() / 3));
        other.writeSamples(audio.data() + audio.size() / 3, qsizetype(audio.size() - audio.size() / 3));
        other.Close();
        const QByteArray first = fileBytes(path("same1.wav"));
        QVERIFY(first.size() > 40000);
        QCOMPARE(fileBytes(path("same2.wav")), first);
        QCOMPARE(fileBytes(path("same3.wav")), first);
    }

    void replacesAnExistingFile()
    {
        QFile old(path("old.wav"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500000, 'z'));
        old.close();
        SpFileStream stream;
        stream.Open(path("old.wav"));
        writeBlocks(stream, sine(300, 0.5));
        stream.Close();
        const WavFile w = WavFile::read(path("old.wav"));
        QVERIFY(w.isSpeechFormat());
        QCOMPARE(QFileInfo(path("old.wav")).size(), 44 + qint64(w.samples.size()) * 2);
        QVERIFY(!fileBytes(path("old.wav")).contains("zzzz"));
    }

    // Nothing written: a complete WAV file without samples.
    void emptyFileIsComplete()
    {
        SpFileStream stream;
        stream.Open(path("empty.wav"));
        stream.Close();
        const WavFile w = WavFile::read(path("empty.wav"));
        QVERIFY(w.isSpeechFormat());
        QCOMPARE(w.samples.size(), size_t(0));
        stream.Close(); // a second Close does nothing
    }

    void openErrorsNameThePathAndReason_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "no such folder/a.wav" << "No such file or directory";
        QTest::newRow("folder is a file") << "plain.txt/a.wav" << "Not a directory";
        QTest::newRow("name is a folder") << "sub" << "Is a directory";
        QTest::newRow("name too long") << QString(300, u'n') + ".wav" << "File name too long";
    }
    void openErrorsNameThePathAndReason()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QFile plain(path("plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QDir(dir.path()).mkpath("sub");

        SpFileStream stream;
        const QString full = path(target);
        try {
            stream.Open(full);
            QFAIL("Open should fail");
        } catch (const VocarnIoError &e) {
            QVERIFY2(e.message().contains(full), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        QVERIFY(!stream.isOpen());
        // Late writes after a failed Open are dropped.
        const auto s = sine(100, 0.1);
        stream.writeSamples(s.data(), qsizetype(s.size()));
    }

    void onlyTheKnownFormatAndMode()
    {
        SpFileStream stream;
        QVERIFY_THROWS_EXCEPTION(VocarnError, stream.setFormatType(22));
        QCOMPARE(stream.formatType(), 18);
        QVERIFY_THROWS_EXCEPTION(VocarnError, stream.Open(path("mode.wav"), 0));
        QVERIFY(!QFileInfo::exists(path("mode.wav")));
    }

    // A write that fails (file size limit) is reported with the path and the
    // reason by the writes after it and by Close, which removes the
    // incomplete file; an older file of that name stays as it was.
    void failedWriteRemovesTheFile()
    {
        const QString target = path("limited.wav");
        const QByteArray old = putOldFile(target);
        SpFileStream stream;
        QString writeError;
        QString closeError;
        {
            FileSizeLimit limit(20000);
            stream.Open(target);
            // The stream queues at most ten seconds ahead of its writer,
            // so within a minute the failure is met while writing.
            const auto audio = sine(500, 60.0);
            try {
                writeBlocks(stream, audio);
            } catch (const VocarnIoError &e) {
                writeError = e.message();
            }
            try {
                stream.Close();
            } catch (const VocarnIoError &e) {
                closeError = e.message();
            }
        }
        QVERIFY2(writeError.contains(target) && writeError.contains("File too large"), qPrintable(writeError));
        QCOMPARE(closeError, writeError);
        QVERIFY(!stream.isOpen());
        QCOMPARE(fileBytes(target), old);
        QCOMPARE(namesLike(target), QStringList{QFileInfo(target).fileName()});
    }

    // A failure while completing the file (the last samples) is reported by
    // Close.
    void failedCloseRemovesTheFile()
    {
        const QString target = path("limited-close.wav");
        const QByteArray old = putOldFile(target);
        SpFileStream stream;
        const auto audio = sine(500, 1.0); // ~32 KB at 16 kHz
        FileSizeLimit limit(20000);
        stream.Open(target);
        // Fewer samples than one write piece: all are held until Close.
        stream.writeSamples(audio.data(), 10000);
        stream.writeSamples(audio.data() + 10000, 10000);
        try {
            stream.Close();
            QFAIL("Close should fail");
        } catch (const VocarnIoError &e) {
            QVERIFY2(e.message().contains(target) && e.message().contains("File too large"), qPrintable(e.message()));
        }
        QCOMPARE(fileBytes(target), old);
        QCOMPARE(namesLike(target), QStringList{QFileInfo(target).fileName()});
    }

    // A cancelled file is dropped; an older file of that name is whole
    // while the new one is written and after it is dropped.
    void closeAndRemoveDropsTheFile()
    {
        SpFileStream stream;
        stream.Open(path("dropped.wav"));
        writeBlocks(stream, sine(200, 3.0));
        stream.closeAndRemove();
        QVERIFY(!QFileInfo::exists(path("dropped.wav")));

        const QByteArray old = putOldFile(path("kept.wav"));
        stream.Open(path("kept.wav"));
        writeBlocks(stream, sine(200, 3.0));
        QCOMPARE(fileBytes(path("kept.wav")), old);
        stream.closeAndRemove();
        QCOMPARE(fileBytes(path("kept.wav")), old);
        QCOMPARE(namesLike(path("kept.wav")), QStringList{QStringLiteral("kept.wav")});
        // The stream is usable again.
        stream.Open(path("after.wav"));
        writeBlocks(stream, sine(200, 0.2));
        stream.Close();
        QVERIFY(WavFile::read(path("after.wav")).isSpeechFormat());
    }

    // Writes from another thread while the owner opens and closes files:
    // every file comes out complete.
    void writesRaceWithOpenAndClose()
    {
        SpFileStream stream;
        std::atomic<bool> stop{false};
        const auto audio = sine(700, 0.02);
        std::thread writer([&] {
            while (!stop.load())
                stream.writeSamples(audio.data(), qsizetype(audio.size()));
        });
        for (int i = 0; i < 30; ++i) {
            stream.Open(path(QStringLiteral("race%1.wav").arg(i)));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            stream.Close();
        }
        stop = true;
        writer.join();
        for (int i = 0; i < 30; ++i) {
            const QString name = path(QStringLiteral("race%1.wav").arg(i));
            const WavFile w = WavFile::read(name);
            QVERIFY2(w.isSpeechFormat(), qPrintable(name));
            QCOMPARE(QFileInfo(name).size(), 44 + qint64(w.samples.size()) * 2);
        }
    }

    // The destructor completes a file still open.
    // Every kind at the rate it is asked for, mono, as long as the audio
    // written (lossy coders within 2%), with the tags, and still a sine.
    void writesEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("format");
        QTest::newRow("wav 22050") << "wav" << 22050 << (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QTest::newRow("flac 16000") << "flac" << 16000 << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        QTest::newRow("ogg 22050") << "ogg" << 22050 << (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        QTest::newRow("opus 24000") << "opus" << 24000 << (SF_FORMAT_OGG | SF_FORMAT_OPUS);
        QTest::newRow("opus 48000") << "opus" << 48000 << (SF_FORMAT_OGG | SF_FORMAT_OPUS);
        QTest::newRow("mp3 22050") << "mp3" << 22050 << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
        QTest::newRow("mp3 16000") << "mp3" << 16000 << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    }
    void writesEveryKind()
    {
        QFETCH(QString, kind);
        QFETCH(int, rate);
        QFETCH(int, format);
        const auto fileKind = AudioFormats::fromName(kind);
        QVERIFY(fileKind);
        SpFileStream stream;
        stream.setOutputFormat(*fileKind, rate);
        stream.setTags(QStringLiteral("Chapter 1: Überfahrt"), QStringLiteral("English (America)"));
        const QString file = path(QStringLiteral("kind") + AudioFormats::extension(*fileKind));
        stream.Open(file);
        writeBlocks(stream, sine(440, 3.0));
        stream.Close();

        const WavFile w = WavFile::read(file);
        QVERIFY2(w.ok, qPrintable(file));
        QCOMPARE(w.format, format);
        QCOMPARE(w.sampleRate, rate);
        QCOMPARE(w.channels, 1);
        QVERIFY2(std::abs(w.seconds() - 3.0) <= 0.02 * 3.0, qPrintable(QString::number(w.seconds())));
        QCOMPARE(w.title, QStringLiteral("Chapter 1: Überfahrt"));
        QCOMPARE(w.artist, QStringLiteral("English (America)"));
        // 440 Hz: about 440 upward crossings a second in the middle second.
        const int crossings = upwardCrossings(w.samples, size_t(rate), size_t(2 * rate));
        QVERIFY2(std::abs(crossings - 440) <= 3, qPrintable(QString::number(crossings)));

        // setFormatType goes back to the 16 kHz WAV file, without tags kept
        // from the kind.
        stream.setFormatType(SpFileStream::PCM16kHz16BitMono);
        stream.setTags({}, {});
        stream.Open(path(QStringLiteral("back.wav")));
        writeBlocks(stream, sine(440, 0.5));
        stream.Close();
        const WavFile back = WavFile::read(path(QStringLiteral("back.wav")));
        QVERIFY(back.isSpeechFormat());
        QVERIFY(back.title.isEmpty());
    }

    void kindNames()
    {
        QCOMPARE(AudioFormats::fromFileName(QStringLiteral("/a.b/Book.MP3")), AudioFileKind::Mp3);
        QCOMPARE(AudioFormats::fromFileName(QStringLiteral("/a.opus/book")), std::nullopt);
        QCOMPARE(AudioFormats::fromName(QStringLiteral("OGG")), AudioFileKind::Ogg);
        QCOMPARE(AudioFormats::fromName(QStringLiteral("aac")), std::nullopt);
        for (AudioFileKind k : AudioFormats::all())
            QCOMPARE(AudioFormats::fromFilter(AudioFormats::filter(k)), k);
        QCOMPARE(AudioFormats::fileRate(AudioFileKind::Opus, 16000), 24000);
        QCOMPARE(AudioFormats::fileRate(AudioFileKind::Opus, 44100), 48000);
        QCOMPARE(AudioFormats::fileRate(AudioFileKind::Mp3, 16000), 16000);
    }

    void destructorCompletes()
    {
        {
            SpFileStream stream;
            stream.Open(path("dtor.wav"));
            writeBlocks(stream, sine(250, 0.5));
        }
        const WavFile w = WavFile::read(path("dtor.wav"));
        QVERIFY(w.isSpeechFormat());
        QVERIFY(w.samples.size() > 7900);
    }
};

QTEST_APPLESS_MAIN(TestFileStream)
#include "tst_filestream.moc"
