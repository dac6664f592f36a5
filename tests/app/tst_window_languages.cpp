// Language items of the real window apply language files; start-up applies none.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <app/UAbout.h>
#include <app/Umain.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

class WindowLanguagesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_appFolder;
    QTemporaryDir m_config;

    void writeGreek()
    {
        QDir().mkpath(m_appFolder.path() + "/Language");
        QFile f(m_appFolder.path() + "/Language/Greek.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Language]\nFmain.BtnOpen.Caption=\xCE\x86\xCE\xBD\xCE\xBF\xCE\xB9\xCE\xB3\xCE\xBC\xCE\xB1\n"
                "FAbout.BtnClose.Caption=<b>Close</b>\n");
    }

    // Titles and file types of every standard dialog of the window.
    void writeGerman()
    {
        QFile f(m_appFolder.path() + "/German.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Language]\n"
                "Fmain.OpenDialog1.Title=Dokument \xC3\xB6" "ffnen\n"
                "Fmain.OpenDialog1.Filter=Texte|*.txt|Alle Dateien|*.*\n"
                "Fmain.SaveDialogTxt.Title=Text speichern\n"
                "Fmain.SaveDialogTxt.Filter=Texte (*.txt)|*.txt\n"
                "Fmain.SaveDialogWav.Title=Wav speichern\n"
                "Fmain.SaveDialogWav.Filter=Wellen|*.wav\n"
                "Fmain.FontDialog1.Title=Schrift\n"
                "Fmain.ColorDialog1.Title=Farbe\n"
                "Fmain.PrintDialog1.Title=Drucken\n"
                "Fmain.PrinterSetupDialog1.Title=Drucker einrichten\n"
                "Fmain.FindDialog1.Title=Suchen\n"
                "Fmain.ReplaceDialog1.Title=Ersetzen\n");
    }

private slots:
    void initTestCase()
    {
        qputenv("VOCARN_APPDIR", m_appFolder.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        writeGreek();
        writeGerman();
    }

    void startupAppliesNoLanguageButTheItemDoes()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        platform.language = QStringLiteral("0408");   // a Greek desktop
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        TFAbout about(platform, "h", "s");
        w.setAbout(&about);
        QCOMPARE(w.BtnOpen->text(), QStringLiteral("Open"));

        // "Ελληνικα(Greek)" in the tray's hidden language menu.
        QAction *greek = w.trayLanguageItems.last();
        QCOMPARE(greek->objectName(), QStringLiteral("NNGreak"));
        greek->trigger();
        QCOMPARE(w.BtnOpen->text(), QString::fromUtf8("Άνοιγμα"));
        QCOMPARE(about.BtnClose->text(), QStringLiteral("<b>Close</b>"));
        QCOMPARE(w.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(w.font().pointSize(), 9);

        // A language without a file changes nothing.
        w.mainLanguageItems[12]->trigger();   // Dutch
        QCOMPARE(w.BtnOpen->text(), QString::fromUtf8("Άνοιγμα"));
        QVERIFY(dialogs.errors.isEmpty());
    }

    // A language applied from its item reaches every dialog the window
    // shows: what the dialog is asked with, title and file types.
    void dialogsShowTheLanguagesTexts_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("filter");
        QTest::newRow("open") << "BtnOpen" << QString::fromUtf8("open:Dokument öffnen")
                              << "Texte (*.txt);;Alle Dateien (*.*)";
        QTest::newRow("tray open") << "NNNOpen" << QString::fromUtf8("open:Dokument öffnen")
                                   << "Texte (*.txt);;Alle Dateien (*.*)";
        QTest::newRow("save") << "NSave" << "save:Text speichern" << "Texte (*.txt)";
        QTest::newRow("convert to wav") << "NExport" << "save:Wav speichern" << "Wellen (*.wav)";
        QTest::newRow("font") << "NFont" << "font:Schrift" << QString();
        QTest::newRow("background colour") << "NBackColor" << "color:Farbe" << QString();
        QTest::newRow("print") << "NPrint" << "print:Drucken" << QString();
        QTest::newRow("print setup") << "NPrintSetup" << "pagesetup:Drucker einrichten" << QString();
    }
    void dialogsShowTheLanguagesTexts()
    {
        QFETCH(QString, item);
        QFETCH(QString, asked);
        QFETCH(QString, filter);
        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        w.mainLanguageItems[4]->trigger();   // Deutsch(German)
        w.RichEdit1->setPlainText(QStringLiteral("Some text."));
        if (auto *button = w.findChild<QToolButton *>(item))
            button->click();
        else
            w.findChild<QAction *>(item)->trigger();
        QCOMPARE(dialogs.asked.value(0), asked);
        if (!filter.isEmpty())
            QCOMPARE(dialogs.lastFilter, filter);
        QVERIFY(dialogs.errors.isEmpty());
    }

    // The find and replace dialogs exist before their first use, so a
    // language applied earlier names them too.
    void findAndReplaceDialogsTakeTheLanguage()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        w.mainLanguageItems[4]->trigger();
        w.Nfind->trigger();
        w.NReplace->trigger();
        QCOMPARE(w.findChild<QDialog *>("FindDialog1")->windowTitle(), QStringLiteral("Suchen"));
        QCOMPARE(w.findChild<QDialog *>("ReplaceDialog1")->windowTitle(), QStringLiteral("Ersetzen"));
    }
};

QTEST_MAIN(WindowLanguagesTest)
#include "tst_window_languages.moc"
