// The address bar of the real window: Enter, with or without modifiers,
// opens a file that exists. Files dropped on the editor or the address bar
// are opened; dropped text is the editor's own.
#include <FakePlatform.h>
#include <ScriptedDialogs.h>
#include <app/Umain.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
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

    // The same drops as the whole-program test makes with a real drag, sent
    // to the widget under the mouse.
    void dropsOnTheEditorAndAddressBar_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file on the editor") << "editor" << true << "Dropped text";
        QTest::newRow("file on the address bar") << "address" << true << "Dropped text";
        QTest::newRow("text on the editor") << "editor" << false << "words beforeplain words";
    }
    void dropsOnTheEditorAndAddressBar()
    {
        QFETCH(QString, target);
        QFETCH(bool, file);
        QFETCH(QString, expected);
        const QString name = m_dir.path() + "/dropped.txt";
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Dropped text\n");
        f.close();

        ScriptedDialogs dialogs;
        FakePlatform platform;
        MainServices s{&dialogs, &platform, {}};
        TFmain w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.RichEdit1->setPlainText(QStringLiteral("words before"));
        w.RichEdit1->moveCursor(QTextCursor::End);

        QMimeData data;
        if (file)
            data.setUrls({QUrl::fromLocalFile(name)});
        else
            data.setText(QStringLiteral("plain words"));
        QWidget *under = target == QLatin1String("editor") ? w.RichEdit1->viewport()
                                                           : static_cast<QWidget *>(w.CUrl->lineEdit());
        const QPointF at(under->width() - 2, under->height() / 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(under, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(under, &drop);
        QCOMPARE(w.RichEdit1->toPlainText(), expected);
        QCOMPARE(w.CUrl->currentText().contains(QStringLiteral("file:")), false);
        if (file)
            QCOMPARE(w.CUrl->currentText(), name);
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(WindowDocumentsTest)
#include "tst_window_documents.moc"
