// espeak-ng's voice list kept between runs: what is written reads back, and
// a stale, cut-short or tampered file is a miss, never a wrong list; a run
// that finds it lists the same voices, in the same order, as the engine
// did, without waiting for the engine.
#include <speech/EspeakVoiceCache.h>
#include <speech/SynthEngines.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>

class VoiceCacheTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void missesInsteadOfWrongLists_data();
    void missesInsteadOfWrongLists();
    void stampFollowsTheVoiceFolders();
    void engineKeepsItsListForTheNextRun();
    void nextRunListsTheSameWithoutTheEngine();

private:
    QTemporaryDir m_dir;
    QList<CachedEspeakVoice> sample() const
    {
        return {{QStringLiteral("English (America)"), QStringLiteral("en-us"), "gmw/en-US"},
                {QString::fromUtf8("Fran\xc3\xa7\x61is"), QStringLiteral("fr-fr"), "roa/fr"}};
    }
};

void VoiceCacheTest::roundTrip()
{
    const QString file = m_dir.filePath(QStringLiteral("new/folder/espeak-voices"));
    EspeakVoiceCache written(file, "stamp-1");
    written.setVoices(sample());
    written.setBest("en-us", "gmw/en-US");
    QVERIFY(written.save());
    QVERIFY(QFile::exists(file));

    EspeakVoiceCache read(file, "stamp-1");
    QVERIFY(read.load());
    QCOMPARE(read.voices(), sample());
    QCOMPARE(read.bestFor("en-us"), QByteArray("gmw/en-US"));
    QVERIFY(read.bestFor("de").isEmpty());
}

void VoiceCacheTest::missesInsteadOfWrongLists_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = "vocarn espeak-ng voices 1\nstamp s\nvoice\tgmw/en-US\ten-us\tEnglish\nend\n";
    QTest::newRow("good") << good; // the control: this one loads
    QTest::newRow("other stamp") << QByteArray(good).replace("stamp s", "stamp t");
    QTest::newRow("cut short") << good.left(good.size() - 4);
    QTest::newRow("no voices") << QByteArray("vocarn espeak-ng voices 1\nstamp s\nend\n");
    QTest::newRow("unknown line") << QByteArray(good).replace("end\n", "what\nend\n");
    QTest::newRow("missing field") << QByteArray(good).replace("\ten-us", "");
    QTest::newRow("path out of the data") << QByteArray(good).replace("gmw/en-US", "../../etc/x");
    QTest::newRow("absolute path") << QByteArray(good).replace("gmw/en-US", "/etc/x");
    QTest::newRow("other format") << QByteArray(good).replace("voices 1", "voices 2");
    QTest::newRow("empty") << QByteArray();
}

void VoiceCacheTest::missesInsteadOfWrongLists()
{
    QFETCH(QByteArray, content);
    const QString file = m_dir.filePath(QStringLiteral("case"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    EspeakVoiceCache cache(file, "s");
    const bool control = QByteArray(QTest::currentDataTag()) == "good";
    QCOMPARE(cache.load(), control);
    QCOMPARE(cache.voices().isEmpty(), !control);
}

void VoiceCacheTest::stampFollowsTheVoiceFolders()
{
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("voices/!v")));
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("lang/gmw")));
    const QByteArray first = EspeakVoiceCache::engineStamp("1.51", data.path());
    QCOMPARE(EspeakVoiceCache::engineStamp("1.51", data.path()), first);
    QVERIFY(EspeakVoiceCache::engineStamp("1.52", data.path()) != first);
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("lang/roa")));
    QVERIFY(EspeakVoiceCache::engineStamp("1.51", data.path()) != first);
}

void VoiceCacheTest::engineKeepsItsListForTheNextRun()
{
    // The cache folder is this test's own (set in main, before any listing).
    const VoiceList voices = SynthEngines::instance().voices(QStringLiteral("en_US"));
    QVERIFY(!voices.isEmpty());
    QFile f(EspeakVoiceCache::defaultFile());
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(EspeakVoiceCache::defaultFile()));
    const QByteArray content = f.readAll();
    qsizetype espeakVoices = 0;
    for (const VoiceInfo &v : voices)
        if (v.token.startsWith(QLatin1String("espeak:")) && !v.token.contains(u'+'))
            ++espeakVoices;
    QCOMPARE(content.count("\nvoice\t"), espeakVoices);
    // The first voice of the list is the one kept as the best for English.
    const auto first = SynthEngines::instance().resolve(voices.first().token);
    QVERIFY(first);
    QVERIFY(content.contains("\nbest\ten-us\t" + first->name + '\n'));
}

namespace {

const char PrintVoices[] = "--print-voices";
const char HoldEngine[] = "--hold-engine";

// Run as a child: prints the voice lists of several locales, one voice a
// line. With --hold-engine the engine's lock is held meanwhile, as when the
// engine is still being initialised or is speaking: a listing that needs
// the engine cannot finish.
int printVoices(bool holdEngine)
{
    std::unique_lock engine(SynthEngines::instance().lock(), std::defer_lock);
    if (holdEngine)
        engine.lock();
    auto listing = std::async(std::launch::async, [] {
        QByteArray out;
        for (const char *locale : {"en_US", "de_DE", "fr_FR.UTF-8", "C", "xx_YY"})
            for (const VoiceInfo &v : SynthEngines::instance().voices(QString::fromLatin1(locale)))
                out += QByteArray(locale) + '\t' + v.token.toUtf8() + '\t' + v.displayName.toUtf8() + '\n';
        return out;
    });
    if (listing.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        std::fputs("the listing waited for the engine\n", stderr);
        engine = {};
        listing.wait();
        return 3;
    }
    const QByteArray out = listing.get();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

QByteArray runPrintVoices(const QString &cacheHome, bool holdEngine)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    child.setProcessEnvironment(env);
    QStringList arguments{QString::fromLatin1(PrintVoices)};
    if (holdEngine)
        arguments << QString::fromLatin1(HoldEngine);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qWarning() << child.readAllStandardError();
        return QByteArray();
    }
    return child.readAllStandardOutput();
}

} // namespace

void VoiceCacheTest::nextRunListsTheSameWithoutTheEngine()
{
    QTemporaryDir cacheHome;
    const QByteArray fromEngine = runPrintVoices(cacheHome.path(), false);
    QVERIFY(fromEngine.startsWith("en_US\tespeak:"));
    QVERIFY(fromEngine.contains("\nC\tflite:"));
    QVERIFY(QFile::exists(cacheHome.filePath(QStringLiteral("vocarn/espeak-voices"))));
    const QByteArray fromCache = runPrintVoices(cacheHome.path(), true);
    QCOMPARE(fromCache, fromEngine);
}

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], PrintVoices) == 0) {
        QCoreApplication app(argc, argv);
        return printVoices(argc >= 3 && qstrcmp(argv[2], HoldEngine) == 0);
    }
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QCoreApplication app(argc, argv);
    VoiceCacheTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_voicecache.moc"
