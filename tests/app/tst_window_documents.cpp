// The address bar of the real window: Enter, with or without modifiers,
// opens a file that exists.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <Umain.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

class WindowDocumentsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toLocal8Bit()); }

    void enterInTheAddressBarOpensTheFile_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("plain") << int(Qt::NoModifier);
        QTest::newRow("shift") << int(Qt::ShiftModifier);
        QTest::newRow("ctrl") << int(Qt::ControlModifier);
    }
    void enterInTheAddressBarOpensTheFile()
    {
        QFETCH(int, modifiers);
        const QString name = m_dir.path() + "/Read Me.txt";
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("First line\nSecond line\n");
        f.close();

        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.CUrl->setFocus();
        w.CUrl->setEditText(QStringLiteral("  ") + name + QStringLiteral("  "));
        QTest::keyClick(w.CUrl, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.RichEdit1->toPlainText(), QStringLiteral("First line\nSecond line"));
        QCOMPARE(w.CUrl->currentText(), name);   // shown under the name as given
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(WindowDocumentsTest)
#include "tst_window_documents.moc"
