// Language items of the real window apply language files; start-up applies none.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <UAbout.h>
#include <Umain.h>

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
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

private slots:
    void initTestCase()
    {
        qputenv("VOCARN_APPDIR", m_appFolder.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        writeGreek();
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
};

QTEST_MAIN(WindowLanguagesTest)
#include "tst_window_languages.moc"
