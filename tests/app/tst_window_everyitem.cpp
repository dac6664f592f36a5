// Every menu item of the window chosen once, as a new user would try them:
// dialogs are cancelled, and no item may raise an error or end the program.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <app/UAbout.h>
#include <app/Umain.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {
void collect(QMenu *menu, QList<QAction *> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->menu())
            collect(a->menu(), out);
        else if (!a->isSeparator())
            out << a;
    }
}
} // namespace

class WindowEveryItemTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }

    void everyItemOnce()
    {
        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        TFAbout about(platform, "https://www.example.org/", "support@example.org");
        w.setAbout(&about);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.RichEdit1->setPlainText(QStringLiteral("Some text to work on.\nA second line."));

        QList<QAction *> items;
        for (QAction *top : w.menuBar()->actions())
            collect(top->menu(), items);
        collect(w.PMRight, items);
        collect(w.PMBar, items);
        QVERIFY(items.size() > 80);

        int ran = 0;
        for (QAction *item : items) {
            if (item == w.NExit || item == w.NNExit)
                continue;
            item->trigger();
            QCoreApplication::processEvents();
            QVERIFY2(dialogs.errors.isEmpty(), qPrintable(item->objectName() + ": " + dialogs.errors.join('\n')));
            ++ran;
        }
        QVERIFY(w.isVisible());
        // The dialogs that were asked for, once each at least.
        for (const char *kind : {"open:", "save:", "folder:", "font", "color", "print", "pagesetup", "modal:About Vocarn"})
            QVERIFY2(dialogs.asked.filter(QLatin1String(kind)).size() > 0, kind);
        QCOMPARE(dialogs.messages.size(), 2);   // the help box, from the menu and the tray
        QVERIFY(ran > 80);

        w.NExit->trigger();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(WindowEveryItemTest)
#include "tst_window_everyitem.moc"
