// Speech commands reached through the real window: WAV conversion and the
// audio level on the progress bar.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <app/Umain.h>
#include <speech/SpVoice.h>

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <sndfile.h>

class WindowSpeechTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    QTemporaryDir m_out;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }

    void convertToWavFromEveryPlace()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        QVERIFY(w.cbVoices->count() > 0);
        w.RichEdit1->setPlainText(QStringLiteral("Hello from the window."));
        const QString a = m_out.path() + "/One.WAV";
        const QString b = m_out.path() + "/two.wav";
        dialogs.fileNames << a << b;
        w.BtnExport->click();
        w.NNNExport->trigger();
        QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
        // The file's own name is lower-cased; the folder is kept.
        for (const QString &name : {m_out.path() + "/one.wav", b}) {
            SF_INFO info{};
            SNDFILE *f = sf_open(QFile::encodeName(name).constData(), SFM_READ, &info);
            QVERIFY2(f, qPrintable(name));
            QCOMPARE(info.samplerate, 16000);
            QCOMPARE(info.channels, 1);
            QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            QVERIFY(info.frames > 16000 / 2);   // at least half a second of speech
            sf_close(f);
        }
        QCOMPARE(dialogs.lastSaveSuffix, QStringLiteral(".wav"));
    }

    void eachLineToItsOwnFile()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        w.RichEdit1->setPlainText(QStringLiteral("First line\n\nThird: line?"));
        QTemporaryDir folder;
        dialogs.directories << folder.path();
        w.NExportLineWav->trigger();
        QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
        QCOMPARE(dialogs.asked.last(), QStringLiteral("folder:Please Select WAV File Save Path:"));
        QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        // Index, the line made safe (":" and "?" become blanks), ".wav"; index 1 is empty.
        QCOMPARE(files, (QStringList{QStringLiteral("0.First line.wav"), QStringLiteral("2.Third  line .wav")}));
        QCOMPARE(platform.opened.size(), 1);
        QCOMPARE(platform.opened[0], QUrl::fromLocalFile(folder.path()));
    }

    void audioLevelMovesTheBar()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        auto *voice = w.findChild<SpVoice *>(QStringLiteral("SpVoice1"));
        QVERIFY(voice);
        emit voice->AudioLevel(1, 0, 4);
        QCOMPARE(w.ProgressBar1->value(), 4);
        emit voice->AudioLevel(1, 0, 57);
        QCOMPARE(w.ProgressBar1->value(), 10);
        emit voice->AudioLevel(1, 0, -3);
        QCOMPARE(w.ProgressBar1->value(), 0);
        emit voice->EndStream(1, 0);
        QCOMPARE(w.ProgressBar1->value(), 0);
    }
};

QTEST_MAIN(WindowSpeechTest)
#include "tst_window_speech.moc"
