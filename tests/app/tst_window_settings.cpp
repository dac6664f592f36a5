// The main window reads set.ini at start-up and writes it back at exit.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <app/Umain.h>
#include <editor/ReadingFollower.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QProgressBar>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

struct Run {
    ScriptedDialogs dialogs;
    FakePlatform platform;
    std::unique_ptr<TFmain> window;
    Run()
    {
        MainServices s;
        s.dialogs = &dialogs;
        s.platform = &platform;
        window = std::make_unique<TFmain>(s);
    }
};

} // namespace

class WindowSettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    QString iniPath() const { return m_config.path() + QStringLiteral("/app_window_settings/set.ini"); }
    QString readIni() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void writeIni(const QByteArray &text) const
    {
        QDir().mkpath(QFileInfo(iniPath()).path());
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void init() { QDir(QFileInfo(iniPath()).path()).removeRecursively(); }

    void firstRunDefaultsAreWrittenAtExit()
    {
        Run r;
        QCOMPARE(r.window->TBVolume->value(), 80);
        QCOMPARE(r.window->TBRate->value(), 0);
        QVERIFY(r.window->NWordWrap->isChecked());
        QVERIFY(r.window->RichEdit1->lineWrapMode() != QTextEdit::NoWrap);
        QVERIFY(r.window->CBSpeakKeyAll->isChecked());
        QVERIFY(r.window->NSpeakKeyAll->isChecked());
        QVERIFY(r.window->NNSpeakKeyAll->isChecked());
        QVERIFY(r.window->CBSpeakClipBrd->isChecked());
        QVERIFY(!r.window->CBShowKeyWord->isChecked());
        QVERIFY(!r.window->CBShowClipBrdText->isChecked());
        QVERIFY(r.window->NHighlightWords->isChecked());
        r.window->cbVoices->setCurrentIndex(-1);   // no voice chosen
        r.window->finishShutdown();
        QVERIFY(r.dialogs.errors.isEmpty());
        const QString ini = readIni();
        for (const char *line : {"Rate=0", "Volume=80", "Font=\"Tahoma\", 8, [], [clWindowText]",
                                 "Color=-16777211", "WordWrap=1", "ToolBar=1", "PropertyBar=1", "SpeakKey=All",
                                 "ShowKeyWord=No", "SpeakClipBrd=Yes", "ShowClipBrdText=No", "HighlightWords=Yes"})
            QVERIFY2(ini.contains(QLatin1String(line)), line);
        QVERIFY(!ini.contains(QLatin1String("Engine")));   // no voice selected
    }

    void valuesSurviveARestart()
    {
        {
            Run r;
            r.window->NToolbar->trigger();
            r.window->NPropertybar->trigger();
            r.window->RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
            r.window->TBRate->setValue(-4);
            r.window->TBVolume->setValue(35);
            r.window->NspeakLetterDigit->trigger();   // letters and numbers, from the Speak menu
            r.window->CBShowKeyWord->click();
            r.window->NHighlightWords->trigger();   // View > Highlight Words While Reading off
            r.window->finishShutdown();
        }
        Run again;
        TFmain &w = *again.window;
        QVERIFY(w.PToolBar->isHidden());
        QVERIFY(w.PPropertyBar->isHidden());
        QVERIFY(!w.PAddressBar->isHidden());
        QVERIFY(!w.NToolbar->isChecked());
        QVERIFY(!w.NPropertybar->isChecked());
        QVERIFY(w.NAddressBar->isChecked());
        QCOMPARE(w.RichEdit1->lineWrapMode(), QTextEdit::NoWrap);
        QVERIFY(!w.NWordWrap->isChecked());
        QCOMPARE(w.TBRate->value(), -4);
        QCOMPARE(w.TBVolume->value(), 35);
        QVERIFY(w.CBSpeakletterdigit->isChecked());
        QVERIFY(!w.CBSpeakKeyAll->isChecked());
        QVERIFY(w.NNSpeakLetterDigit->isChecked());
        QVERIFY(w.CBShowKeyWord->isChecked());
        QVERIFY(w.NshowKeyWord->isChecked());
        QVERIFY(!w.NHighlightWords->isChecked());
        QVERIFY(!w.findChild<ReadingFollower *>(QStringLiteral("ReadingFollower1"))->highlightWords());
        QVERIFY(readIni().contains(QLatin1String("HighlightWords=No")));
    }

    void echoValuesAreComparedExactly()
    {
        writeIni("[set]\nSpeakkey=all\nShowkeyWord=yes\nSpeakClipBrd=No\nHighlightWords=no\n");
        Run r;
        QVERIFY(r.window->NHighlightWords->isChecked());   // "no" is neither Yes nor No
        for (QCheckBox *b : {r.window->CBSpeakKeyAll, r.window->CBSpeakletterdigit, r.window->CBSpeakLetter,
                             r.window->CBSpeakdigit, r.window->CBShowKeyWord, r.window->CBSpeakClipBrd})
            QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
        QVERIFY(!r.window->NSpeakKeyAll->isChecked());
    }

    void storedFontAndColoursAreApplied()
    {
        writeIni("[set]\r\nFont=\"DejaVu Sans\", 12, [Bold|Italic], [clRed]\r\nColor=$0000FFFF\r\nEngine=3\r\n");
        {
            Run r;
            const QFont f = r.window->RichEdit1->document()->defaultFont();
            QCOMPARE(f.family(), QStringLiteral("DejaVu Sans"));
            QCOMPARE(f.pointSize(), 12);
            QVERIFY(f.bold() && f.italic() && !f.underline());
            QCOMPARE(r.window->RichEdit1->palette().color(QPalette::Text), QColor(Qt::red));
            QCOMPARE(r.window->RichEdit1->palette().color(QPalette::Base), QColor(Qt::yellow));
            QCOMPARE(r.window->cbVoices->currentIndex(), 3);
            r.window->finishShutdown();
        }
        const QString ini = readIni();
        QVERIFY(ini.contains(QLatin1String("Font=\"DejaVu Sans\", 12, [Bold|Italic], [clRed]")));
        QVERIFY(ini.contains(QLatin1String("Color=65535")));
        QVERIFY(ini.contains(QLatin1String("Engine=3")));   // the listed voice at index 3
    }

    // Format > Font gives the text a colour, kept at exit; a font chosen
    // for a selection colours only the selection.
    void fontDialogColourIsAppliedAndKept()
    {
        {
            Run r;
            r.window->RichEdit1->setPlainText(QStringLiteral("one two"));
            QFont chosen(QStringLiteral("DejaVu Sans"), 14);
            r.dialogs.fonts.enqueue(chosen);
            r.dialogs.fontColors.enqueue(QColor(Qt::blue));
            r.window->NFont->trigger();
            QCOMPARE(r.window->RichEdit1->palette().color(QPalette::Text), QColor(Qt::blue));

            QTextCursor c(r.window->RichEdit1->document());
            c.setPosition(4);
            c.setPosition(7, QTextCursor::KeepAnchor);
            r.window->RichEdit1->setTextCursor(c);
            r.dialogs.fonts.enqueue(chosen);
            r.dialogs.fontColors.enqueue(QColor(Qt::green));
            r.window->NFont->trigger();
            QCOMPARE(c.charFormat().foreground().color(), QColor(Qt::green));
            QCOMPARE(r.window->RichEdit1->palette().color(QPalette::Text), QColor(Qt::blue));
            r.window->finishShutdown();
        }
        QVERIFY(readIni().contains(QLatin1String("Font=\"DejaVu Sans\", 14, [], [clBlue]")));
    }

    void systemColourStaysASystemColour()
    {
        writeIni("[set]\nColor=$FF000005\n");
        {
            Run r;
            QCOMPARE(r.window->RichEdit1->palette().color(QPalette::Base), r.window->palette().color(QPalette::Base));
            r.window->finishShutdown();
        }
        QVERIFY(readIni().contains(QLatin1String("Color=-16777211")));
    }

    void eachShutdownWriteIsReportedAndNeitherSkipsTheOther_data()
    {
        // A folder in the way of a file makes its write fail.
        QTest::addColumn<bool>("settingsBlocked");
        QTest::addColumn<bool>("historyBlocked");
        QTest::newRow("set.ini fails") << true << false;
        QTest::newRow("files.ini fails") << false << true;
        QTest::newRow("both fail") << true << true;
    }

    void eachShutdownWriteIsReportedAndNeitherSkipsTheOther()
    {
        QFETCH(bool, settingsBlocked);
        QFETCH(bool, historyBlocked);
        const QString historyPath = QFileInfo(iniPath()).path() + QStringLiteral("/files.ini");
        QDir().mkpath(QFileInfo(iniPath()).path());
        Run r;
        r.window->CUrl->addItem(QStringLiteral("/tmp/a.txt"));
        if (settingsBlocked)
            QDir().mkpath(iniPath());
        if (historyBlocked)
            QDir().mkpath(historyPath);
        r.window->finishShutdown();
        QStringList expected;
        if (settingsBlocked)
            expected << QStringLiteral("Unable to write to ") + iniPath();
        if (historyBlocked)
            expected << QStringLiteral("Cannot create file \"%1\". Is a directory").arg(historyPath);
        QCOMPARE(r.dialogs.errors, expected);
        QCOMPARE(QFileInfo(iniPath()).isFile(), !settingsBlocked);
        QCOMPARE(QFileInfo(historyPath).isFile(), !historyBlocked);
        QVERIFY(r.window->lifecycleTrace().contains(QStringLiteral("writeHistory")));
    }

    void leftoverTemporariesAreRemovedAtStart()
    {
        // A kill in the middle of the last shut-down left temporaries.
        const QString folder = QFileInfo(iniPath()).path();
        QDir().mkpath(folder);
        for (const QString &name : {QStringLiteral("set.ini.Ab12Cd"), QStringLiteral("files.ini.Zz9Yy8")}) {
            QFile f(folder + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[set]\n");
            f.flush();
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        Run r;
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        r.window->finishShutdown();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set.ini")});
    }

    void dataFolderInTheWayGivesOneStartupReport()
    {
        QFile blocker(QFileInfo(iniPath()).path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Run r;
        QCOMPARE(r.dialogs.errors.size(), 1);
        QCOMPARE(r.window->lifecycleTrace().last(), QStringLiteral("readSettings"));
        // The window keeps its design state and still works.
        QVERIFY(r.window->NToolbar->isChecked());
        QVERIFY(!r.window->PToolBar->isHidden());
        blocker.remove();
    }
};

QTEST_MAIN(WindowSettingsTest)
#include "tst_window_settings.moc"
