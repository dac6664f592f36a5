#include "WavFile.h"

#include <FakePlatform.h>
#include <FullDisk.h>
#include <common/HandlerGuard.h>
#include <ScriptedDialogs.h>
#include <speech/wav/SpFileStream.h>
#include <speech/SpVoice.h>
#include <common/VocarnError.h>
#include <speech/ui/WavExporter.h>
#include <speech/wav/WavNames.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

// The two conversions with the real voice writing real WAV files (no sound
// server is reachable here: speech goes to the files only).
class TestExport : public QObject {
    Q_OBJECT

    static constexpr const char *Voice = "espeak:en-us";

    std::unique_ptr<QTextEdit> editor;
    std::unique_ptr<SpVoice> voice;
    ScriptedDialogs dialogs;
    FakePlatform platform;
    WavVoiceSettings settings;
    std::unique_ptr<WavExporter> exporter;
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString &name) const { return dir->filePath(name); }
    QStringList wavFiles(const QString &folder) const
    {
        QStringList names = QDir(folder).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
        return names;
    }

    // Runs "Convert To Wav" as the window does: errors go to the report.
    void exportTo(const QString &answer)
    {
        dialogs.fileNames.enqueue(answer);
        runGuarded(dialogs, [this] { exporter->exportWav(); });
    }
    void exportLines(const QString &folder)
    {
        dialogs.directories.enqueue(folder);
        runGuarded(dialogs, [this] { exporter->exportEachLine(); });
    }
    static void selectWords(QTextEdit *e, const QString &words)
    {
        QTextCursor c(e->document());
        const int at = e->toPlainText().indexOf(words);
        QVERIFY(at >= 0);
        c.setPosition(at);
        c.setPosition(at + int(words.size()), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }
    static QString longText(int sentences)
    {
        QString t;
        for (int i = 0; i < sentences; ++i)
            t += QStringLiteral("This is sentence number %1 of a long text. ").arg(i + 1);
        return t;
    }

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
    void initTestCase()
    {
        voice = std::make_unique<SpVoice>(QStringLiteral("en_US"));
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        editor = std::make_unique<QTextEdit>();
        editor->resize(400, 300);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        dialogs = ScriptedDialogs();
        platform = FakePlatform();
        settings = WavVoiceSettings{QString::fromLatin1(Voice), 0, 100, SpeechEvents::All};
        exporter = std::make_unique<WavExporter>(editor.get(), *voice, [this] { return settings; }, dialogs, platform);
    }
    void cleanup()
    {
        exporter.reset();
        editor.reset();
        voice->Disconnect();
    }

    // ------------------------------------------------------ Convert To Wav

    void wholeTextIntoOneFile()
    {
        editor->setPlainText(QStringLiteral("Hello world.\nThis text is written into a wave file, not played."));
        exportTo(path("speech.wav"));
        QCOMPARE(dialogs.errors, QStringList());
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("save:")});
        QCOMPARE(dialogs.lastFilter, QStringLiteral("Wav files (*.wav)"));
        QCOMPARE(dialogs.lastSaveSuffix, QStringLiteral(".wav"));

        const WavFile w = WavFile::read(path("speech.wav"));
        QVERIFY(w.isSpeechFormat());
        // 14 words at the engine's normal speed.
        QVERIFY2(w.seconds() > 2.5 && w.seconds() < 9, qPrintable(QString::number(w.seconds())));
        QVERIFY2(w.voicedShare() > 0.4, qPrintable(QString::number(w.voicedShare())));
        // The fresh voice object got what the controls show; the sound is
        // back on the device.
        QCOMPARE(voice->voice(), QString::fromLatin1(Voice));
        QCOMPARE(voice->eventInterests(), SpeechEvents::All);
        QCOMPARE(voice->audioOutputStream(), nullptr);
        QCOMPARE(platform.opened, QList<QUrl>());
        QCOMPARE(dialogs.messages.size(), 0);
    }

    // Rate and volume of the track bars are used: faster and quieter.
    void rateAndVolumeApply()
    {
        editor->setPlainText(longText(3));
        exportTo(path("normal.wav"));
        settings.rate = 10;
        settings.volume = 25;
        exportTo(path("fast.wav"));
        QCOMPARE(voice->rate(), 10);
        QCOMPARE(voice->volume(), 25);
        const WavFile normal = WavFile::read(path("normal.wav"));
        const WavFile fast = WavFile::read(path("fast.wav"));
        const double speed = normal.seconds() / fast.seconds();
        QVERIFY2(speed > 2.2 && speed < 3.8, qPrintable(QString::number(speed)));
        const double loud = normal.rms() / fast.rms();
        QVERIFY2(loud > 3 && loud < 5, qPrintable(QString::number(loud)));
    }

    // The selection only, and nothing else. espeak-ng carries its pitch
    // flutter over from one text to the next within a process, so in one
    // process the same words come out the same length but not the same
    // bytes; see sameTextSameBytes for the bytes.
    void selectionOnly()
    {
        const QString words = QStringLiteral("the selected words, and only these");
        editor->setPlainText(longText(4) + words + QStringLiteral(". ") + longText(4));
        selectWords(editor.get(), words);
        exportTo(path("selection.wav"));
        editor->selectAll();
        exportTo(path("whole.wav"));
        editor->setPlainText(words);
        exportTo(path("alone.wav"));
        QCOMPARE(dialogs.errors, QStringList());

        const WavFile selection = WavFile::read(path("selection.wav"));
        const WavFile alone = WavFile::read(path("alone.wav"));
        const WavFile whole = WavFile::read(path("whole.wav"));
        QVERIFY(selection.isSpeechFormat() && alone.isSpeechFormat() && whole.isSpeechFormat());
        QVERIFY2(std::abs(selection.seconds() - alone.seconds()) < 0.03 + alone.seconds() / 100,
                 qPrintable(QStringLiteral("%1 s against %2 s").arg(selection.seconds()).arg(alone.seconds())));
        QVERIFY(whole.seconds() > 8 * alone.seconds());
    }

    // Each run of the program starts the engine afresh: the same text
    // gives the same bytes, and the selection gives the bytes of the
    // selected words alone. Also the trimmed line of a line run.
    void sameTextSameBytes()
    {
        const QString helper = qEnvironmentVariable("WAV_EXPORT_ONCE");
        QVERIFY2(QFileInfo(helper).isExecutable(), "WAV_EXPORT_ONCE must name the helper program");
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.start(helper, args);
            QVERIFY(p.waitForFinished(60000));
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        };
        const QString voiceToken = QString::fromLatin1(Voice);
        const QString words = QStringLiteral("the selected words, and only these");
        const QString text = longText(3) + words + QStringLiteral(". ") + longText(2);
        run({"file", path("a.wav"), voiceToken, words});
        run({"file", path("b.wav"), voiceToken, words});
        run({"file", path("selected.wav"), voiceToken, text, words});
        run({"lines", dir->path(), voiceToken, QStringLiteral(" \t") + words + QStringLiteral("  ")});

        const QByteArray a = fileBytes(path("a.wav"));
        QVERIFY(WavFile::read(path("a.wav")).isSpeechFormat());
        QVERIFY(a.size() > 40000);
        QCOMPARE(fileBytes(path("b.wav")), a);
        QCOMPARE(fileBytes(path("selected.wav")), a);
        QCOMPARE(fileBytes(path("0.") + words + QStringLiteral(".wav")), a);
    }

    // Only the file's own name is lower-cased; an existing file is replaced
    // without a question.
    void nameLowerCasedFolderKeptAndReplaced()
    {
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("My Sounds")));
        const QString folder = path(QStringLiteral("My Sounds"));
        editor->setPlainText(longText(6));
        exportTo(folder + QStringLiteral("/Speech.WAV"));
        QCOMPARE(wavFiles(folder), QStringList{QStringLiteral("speech.wav")});
        const qint64 longSize = QFileInfo(folder + "/speech.wav").size();

        editor->setPlainText(QStringLiteral("Short."));
        exportTo(folder + QStringLiteral("/SPEECH.wav"));
        QCOMPARE(wavFiles(folder), QStringList{QStringLiteral("speech.wav")});
        const WavFile w = WavFile::read(folder + "/speech.wav");
        QVERIFY(w.isSpeechFormat());
        QVERIFY(QFileInfo(folder + "/speech.wav").size() < longSize / 4);
        QVERIFY(w.seconds() < 2);
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(dialogs.messages.size(), 0);
    }

    // Cancel, an empty editor, no voice chosen: no file.
    void nothingWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("osMajor");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("voiceReplaced");
        QTest::newRow("cancel") << "Some text." << true << Voice << 10 << false << false;
        QTest::newRow("empty editor") << "" << false << Voice << 10 << false << true;
        QTest::newRow("no voice chosen") << "Some text." << false << "" << 10 << false << true;
        QTest::newRow("no voice, newer dialog") << "Some text." << false << "" << 6 << true << true;
        QTest::newRow("unknown voice") << "Some text." << false << "espeak:none" << 10 << false << true;
    }
    void nothingWritten()
    {
        QFETCH(QString, text);
        QFETCH(bool, cancel);
        QFETCH(QString, token);
        QFETCH(int, osMajor);
        QFETCH(bool, reported);
        QFETCH(bool, voiceReplaced);
        editor->setPlainText(text);
        settings.token = token;
        platform.major = osMajor;
        voice->setRate(-7); // shows whether the voice object was replaced
        exportTo(cancel ? QString() : path("nothing.wav"));
        QCOMPARE(wavFiles(dir->path()), QStringList());
        QCOMPARE(dialogs.errors.size(), reported ? 1 : 0);
        QCOMPARE(voice->rate() != -7, voiceReplaced);
        QCOMPARE(voice->audioOutputStream(), nullptr);
    }

    // A path that cannot be created: the error names it and says why; the
    // sound is back on the device and no file is left.
    void pathThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing/a.wav" << "No such file or directory";
        QTest::newRow("folder is a file") << "plain.txt/a.wav" << "Not a directory";
    }
    void pathThatCannotBeCreated()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QFile plain(path("plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        editor->setPlainText(QStringLiteral("Some text."));
        exportTo(path(target));
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY2(dialogs.errors[0].contains(path(target)) && dialogs.errors[0].contains(reason),
                 qPrintable(dialogs.errors[0]));
        QCOMPARE(voice->audioOutputStream(), nullptr);
        QCOMPARE(wavFiles(dir->path()), QStringList{QStringLiteral("plain.txt")});
        // Nothing else is lost: the next conversion works.
        exportTo(path("next.wav"));
        QVERIFY(WavFile::read(path("next.wav")).isSpeechFormat());
    }

    // The disk fills up while speech is written: the error names the file
    // and the reason, the half-written file is removed, the rest of the text
    // is dropped and the sound is back on the device.
    void writeFailsHalfway()
    {
        editor->setPlainText(longText(30));
        {
            FileSizeLimit limit(100000);
            exportTo(path("full.wav"));
        }
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY2(dialogs.errors[0].contains(path("full.wav")) && dialogs.errors[0].contains("File too large"),
                 qPrintable(dialogs.errors[0]));
        QVERIFY(!QFileInfo::exists(path("full.wav")));
        QCOMPARE(voice->audioOutputStream(), nullptr);
        QVERIFY(voice->WaitUntilDone(0));
        QVERIFY(!exporter->fileStream().isOpen());

        editor->setPlainText(QStringLiteral("It works again."));
        exportTo(path("full.wav"));
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(WavFile::read(path("full.wav")).isSpeechFormat());
    }

    // A full disk while a conversion replaces an existing WAV file: the
    // error names the file and the system's reason, the older file is
    // whole and no temporary file is left beside it.
    void fullDiskKeepsTheOldFile()
    {
        editor->setPlainText(QStringLiteral("An older recording."));
        exportTo(path("old.wav"));
        const QByteArray old = fileBytes(path("old.wav"));
        QVERIFY(WavFile::read(path("old.wav")).isSpeechFormat());

        FullDisk disk;
        disk.put(QStringLiteral("speech.wav"), old);
        editor->setPlainText(longText(30));
        disk.run([&] { exportTo(disk.filePath(QStringLiteral("speech.wav"))); });
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY2(dialogs.errors[0].contains(disk.filePath(QStringLiteral("speech.wav")))
                     && dialogs.errors[0].contains(disk.reason()),
                 qPrintable(dialogs.errors[0]));
        QCOMPARE(fileBytes(disk.filePath(QStringLiteral("speech.wav"))), old);
        QCOMPARE(wavFiles(disk.folder()), QStringList{QStringLiteral("speech.wav")});
        QCOMPARE(voice->audioOutputStream(), nullptr);
    }

    // -------------------------------------------- Convert Each Line To Wav

    // Hello, an empty line, a/b? and a line of spaces: index 1 is used by
    // no file, the unsafe characters became spaces, the spaces-only line
    // gives 3..wav with no speech; then the folder opens.
    void linesIntoFiles()
    {
        editor->setPlainText(QStringLiteral("Hello\n\na/b?\n   "));
        exportLines(dir->path());
        QCOMPARE(dialogs.errors, QStringList());
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("folder:Please Select WAV File Save Path:")});
        QCOMPARE(wavFiles(dir->path()),
                 (QStringList{QStringLiteral("0.Hello.wav"), QStringLiteral("2.a b .wav"), QStringLiteral("3..wav")}));
        const WavFile hello = WavFile::read(path("0.Hello.wav"));
        QVERIFY(hello.isSpeechFormat());
        QVERIFY2(hello.seconds() > 0.3 && hello.seconds() < 2, qPrintable(QString::number(hello.seconds())));
        QVERIFY(hello.voicedShare() > 0.3);
        QVERIFY(WavFile::read(path("2.a b .wav")).voicedShare() > 0.2);
        const WavFile spaces = WavFile::read(path("3..wav"));
        QVERIFY(spaces.isSpeechFormat());
        QCOMPARE(spaces.voicedShare(), 0.0);
        QCOMPARE(platform.opened, QList<QUrl>{QUrl::fromLocalFile(dir->path())});
        QCOMPARE(voice->audioOutputStream(), nullptr);
        QCOMPARE(dialogs.messages.size(), 0);
    }

    // Running twice into the same folder replaces the files; leading and
    // trailing spaces are neither in the name nor in the speech.
    void rerunReplacesAndTrims()
    {
        editor->setPlainText(QStringLiteral("  \tGood morning \t "));
        exportLines(dir->path());
        QFile::resize(path("0.Good morning.wav"), 10); // spoil the first run's file
        exportLines(dir->path());
        QCOMPARE(wavFiles(dir->path()), QStringList{QStringLiteral("0.Good morning.wav")});
        const WavFile line = WavFile::read(path("0.Good morning.wav"));
        QVERIFY(line.isSpeechFormat());
        editor->setPlainText(QStringLiteral("Good morning"));
        exportTo(path("bare.wav"));
        const WavFile bare = WavFile::read(path("bare.wav"));
        QVERIFY2(std::abs(line.seconds() - bare.seconds()) < 0.03 + bare.seconds() / 100,
                 qPrintable(QStringLiteral("%1 s against %2 s").arg(line.seconds()).arg(bare.seconds())));
        QCOMPARE(platform.opened.size(), 2);
    }

    // Lines as the editor shows them: wrapped lines are lines of their own,
    // a last empty line is not counted.
    void wrappedLinesCount()
    {
        const QString para = QStringLiteral(
            "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
            "seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four");
        editor->setPlainText(para + QStringLiteral("\nlast line\n"));
        editor->setLineWrapMode(QTextEdit::WidgetWidth);
        const int wrapped = WavExporter::lineCount(editor.get());
        const int firstBlockLines = editor->document()->firstBlock().layout()->lineCount();
        QVERIFY2(firstBlockLines >= 3, qPrintable(QString::number(firstBlockLines)));
        QCOMPARE(wrapped, firstBlockLines + 1);
        QStringList expected;
        QString joined;
        for (int i = 0; i < wrapped; ++i) {
            const QString line = WavExporter::lineText(editor.get(), i);
            QVERIFY(!line.isEmpty());
            if (i < firstBlockLines)
                joined += line;
            expected << WavNames::lineFileName(i, line);
        }
        QCOMPARE(joined, para);
        QCOMPARE(WavExporter::lineText(editor.get(), wrapped - 1), QStringLiteral("last line"));
        QCOMPARE(WavExporter::lineText(editor.get(), wrapped), QString());

        exportLines(dir->path());
        expected.sort();
        QStringList written = wavFiles(dir->path());
        written.sort();
        QCOMPARE(written, expected);
        QVERIFY(written.contains(QStringLiteral("%1.last line.wav").arg(wrapped - 1)));

        // Without word wrap every paragraph is one line.
        editor->setLineWrapMode(QTextEdit::NoWrap);
        QCOMPARE(WavExporter::lineCount(editor.get()), 2);
        QCOMPARE(WavExporter::lineText(editor.get(), 0), para);
        // A line break inside a paragraph ends a line too.
        editor->setPlainText(QString());
        editor->textCursor().insertText(QStringLiteral("first") + QChar(QChar::LineSeparator) + QStringLiteral("second"));
        QCOMPARE(WavExporter::lineCount(editor.get()), 2);
        QCOMPARE(WavExporter::lineText(editor.get(), 0), QStringLiteral("first"));
        QCOMPARE(WavExporter::lineText(editor.get(), 1), QStringLiteral("second"));
    }

    // Names with characters of other scripts, unsafe characters and a line
    // too long for a name are all created.
    void namesOnDisk()
    {
        const QString longLine = QString(400, QChar(0x4F60)); // 1200 bytes of UTF-8
        editor->setLineWrapMode(QTextEdit::NoWrap);
        editor->setPlainText(QStringLiteral("Привет, мир\n") + longLine + QStringLiteral("\n<b>:\"x\"|y*\\z"));
        exportLines(dir->path());
        QCOMPARE(dialogs.errors, QStringList());
        QStringList expected{WavNames::lineFileName(0, QStringLiteral("Привет, мир")),
                             WavNames::lineFileName(1, longLine), QStringLiteral("2. b   x  y  z.wav")};
        QCOMPARE(expected[0], QStringLiteral("0.Привет, мир.wav"));
        QCOMPARE(expected[1].toUtf8().size(), 255);
        expected.sort();
        QCOMPARE(wavFiles(dir->path()), expected);
        for (const QString &name : expected)
            QVERIFY2(WavFile::read(path(name)).isSpeechFormat(), qPrintable(name));
    }

    // Pending events run between two files: an edit made then changes what
    // the later indexes read, but not how many lines are written.
    void eventsBetweenFiles()
    {
        editor->setPlainText(QStringLiteral("alpha\nbeta\ngamma"));
        QStringList filesWhenEdited;
        QTimer::singleShot(0, editor.get(), [&] {
            filesWhenEdited = wavFiles(dir->path());
            QTextCursor c(editor->document()->findBlockByNumber(2));
            c.select(QTextCursor::BlockUnderCursor);
            c.insertText(QStringLiteral("\ndelta\nepsilon\nzeta"));
        });
        exportLines(dir->path());
        QCOMPARE(filesWhenEdited, QStringList{QStringLiteral("0.alpha.wav")});
        QCOMPARE(wavFiles(dir->path()),
                 (QStringList{QStringLiteral("0.alpha.wav"), QStringLiteral("1.beta.wav"), QStringLiteral("2.delta.wav")}));
    }

    // An empty editor writes nothing and still opens the folder; cancelling
    // does nothing at all.
    void emptyEditorAndCancel()
    {
        exportLines(dir->path());
        QCOMPARE(wavFiles(dir->path()), QStringList());
        QCOMPARE(platform.opened, QList<QUrl>{QUrl::fromLocalFile(dir->path())});

        editor->setPlainText(QStringLiteral("text"));
        voice->setRate(-7);
        exportLines(QString());
        QCOMPARE(wavFiles(dir->path()), QStringList());
        QCOMPARE(platform.opened.size(), 1);
        QCOMPARE(voice->rate(), -7);
        QCOMPARE(dialogs.errors, QStringList());
    }

    // No voice chosen: the run ends at once and silently; the folder is not
    // opened.
    void noVoiceEndsTheRunSilently()
    {
        editor->setPlainText(QStringLiteral("one\ntwo"));
        settings.token.clear();
        exportLines(dir->path());
        QCOMPARE(wavFiles(dir->path()), QStringList());
        QCOMPARE(dialogs.errors, QStringList());
        QCOMPARE(platform.opened, QList<QUrl>());
    }

    // A line's file that cannot be created ends the run with an error naming
    // it: the files before stay, the folder does not open, the sound is back
    // on the device.
    void lineFileThatCannotBeCreated()
    {
        editor->setPlainText(QStringLiteral("first\nsecond\nthird"));
        // A folder in the way of the second line's file.
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("1.second.wav")));
        exportLines(dir->path());
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY2(dialogs.errors[0].contains(path("1.second.wav")) && dialogs.errors[0].contains("Is a directory"),
                 qPrintable(dialogs.errors[0]));
        QVERIFY(WavFile::read(path("0.first.wav")).isSpeechFormat());
        QVERIFY(!QFileInfo::exists(path("2.third.wav")));
        QCOMPARE(platform.opened, QList<QUrl>());
        QCOMPARE(voice->audioOutputStream(), nullptr);
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
