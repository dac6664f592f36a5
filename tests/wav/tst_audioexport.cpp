#include "WavFile.h"

#include <speech/ui/AudioExporter.h>
#include <ScriptedDialogs.h>
#include <speech/SpVoice.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>

// "Export Audio...": the editor's text into a tagged file of the chosen
// kind, subtitles with the "with subtitles" filters, in the background with
// a cancel that leaves nothing behind.
class TestAudioExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QTextEdit editor;
    QString voiceToken;
    QString voiceName;
    QString documentName;

    std::unique_ptr<AudioExporter> makeExporter()
    {
        return std::make_unique<AudioExporter>(
            &editor, [this] { return WavVoiceSettings{voiceToken, 0, 100, SpeechEvents::All}; },
            [this] { return documentName; }, dialogs);
    }
    QStringList files() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        SpVoice voice(QStringLiteral("en_US"));
        voiceToken = voice.GetVoices().front().token;
        voiceName = voice.GetVoices().front().displayName;
    }
    void cleanup()
    {
        for (const QString &f : files())
            QFile::remove(dir.filePath(f));
    }

    // The filter picks the kind when the name has no extension, and the
    // subtitles; the title is the document's name; the window's loop runs
    // while the file is written.
    void exportsWithSubtitles()
    {
        editor.setPlainText(QStringLiteral("First sentence here. Then a second one.\nAnd a third line."));
        documentName = QStringLiteral("/docs/My Book.rtf");
        dialogs.fileNames.enqueue(dir.filePath("book"));
        dialogs.selectedFilters.enqueue(QStringLiteral("MP3 audio with subtitles (*.mp3)"));
        auto exporter = makeExporter();
        QSignalSpy done(exporter.get(), &AudioExporter::finished);
        exporter->exportAudio();
        QVERIFY(exporter->isRunning()); // the handler returned at once
        QVERIFY(done.wait(60000));
        QCOMPARE(done.first().at(0).toBool(), true);
        QCOMPARE(files(), QStringList({"book.mp3", "book.srt"}));
        const WavFile w = WavFile::read(dir.filePath("book.mp3"));
        QCOMPARE(w.format, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
        QCOMPARE(w.sampleRate, 22050);
        QCOMPARE(w.title, QStringLiteral("My Book"));
        QCOMPARE(w.artist, voiceName);
        QFile srt(dir.filePath("book.srt"));
        QVERIFY(srt.open(QIODevice::ReadOnly));
        const QString cues = QString::fromUtf8(srt.readAll());
        QVERIFY(cues.startsWith("1\r\n00:00:00,000 --> "));
        QVERIFY(cues.contains("\r\n3\r\n"));
        QVERIFY(cues.contains("And a third line."));
        QVERIFY(dialogs.lastFilter.contains("Opus audio (*.opus)"));

        // The extension decides over the filter; no subtitles; no
        // document name: the first line is the title.
        documentName.clear();
        editor.setPlainText(QStringLiteral("Title line\nBody text."));
        dialogs.fileNames.enqueue(dir.filePath("plain.opus"));
        dialogs.selectedFilters.enqueue(QStringLiteral("WAV audio with subtitles (*.wav)"));
        exporter->exportAudio();
        QVERIFY(done.wait(60000));
        const WavFile o = WavFile::read(dir.filePath("plain.opus"));
        QCOMPARE(o.format, SF_FORMAT_OGG | SF_FORMAT_OPUS);
        QCOMPARE(o.title, QStringLiteral("Title line"));
        QVERIFY(QFileInfo::exists(dir.filePath("plain.srt")));
    }

    // Cancel while writing: the partial file goes, a file of that name
    // from before stays as it was.
    void cancelRemovesThePartialFile()
    {
        QString text;
        for (int i = 0; i < 400; ++i)
            text += QStringLiteral("This is sentence %1 of a long text to export. ").arg(i);
        editor.setPlainText(text);
        QFile old(dir.filePath("long.flac"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        dialogs.fileNames.enqueue(dir.filePath("long.flac"));
        auto exporter = makeExporter();
        QSignalSpy done(exporter.get(), &AudioExporter::finished);
        exporter->exportAudio();
        QTRY_VERIFY(files().size() == 2);
        QVERIFY(exporter->isRunning());
        QTest::qWait(500);
        // The progress dialog's Cancel.
        auto *progress = editor.window()->findChild<QProgressDialog *>("ExportProgress");
        QVERIFY(progress);
        // Shown once the export has taken a second.
        QTRY_VERIFY(progress->isVisible());
        auto *button = progress->findChild<QPushButton *>();
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toBool(), false);
        QVERIFY(!exporter->isRunning());
        QCOMPARE(files(), QStringList{"long.flac"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(TestAudioExport)
#include "tst_audioexport.moc"
