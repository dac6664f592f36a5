#include <echo/ClipboardWatcher.h>
#include <editor/RichTextEditor.h>
#include "ScriptedDialogs.h"
#include <common/VocarnError.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

namespace {

struct Fixture {
    QCheckBox speak;
    QCheckBox show;
    QTextEdit editor;
    QStringList spoken;
    QStringList editorWhenSpoken;
    std::function<bool(const QString &)> speakNow = [this](const QString &t) {
        spoken.append(t);
        editorWhenSpoken.append(editor.toPlainText());
        return true;
    };
    ScriptedDialogs dialogs;
    ClipboardWatcher watcher{QGuiApplication::clipboard(), &speak, &show, &editor,
                             [this](const QString &t) { return speakNow(t); }, &dialogs};

    Fixture()
    {
        editor.setPlainText("A document being read");
        watcher.join();
    }
};

void copyText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    QCoreApplication::processEvents();
}

} // namespace

class TestClipboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void switches_data();
    void switches();
    void bothOnSpeaksFirst();
    void notText();
    void textOf();
    void editorCopyMakesOnlyItsText_data();
    void editorCopyMakesOnlyItsText();
    void failedSkipShowsNothing();
    void failedSpeakIsReported();
    void joinAndLeave();
};

void TestClipboard::init()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    QCoreApplication::processEvents();
}

void TestClipboard::switches_data()
{
    QTest::addColumn<bool>("speak");
    QTest::addColumn<bool>("show");
    QTest::newRow("both off") << false << false;
    QTest::newRow("speak") << true << false;
    QTest::newRow("show") << false << true;
    QTest::newRow("both") << true << true;
}

void TestClipboard::switches()
{
    QFETCH(bool, speak);
    QFETCH(bool, show);
    Fixture f;
    f.speak.setChecked(speak);
    f.show.setChecked(show);
    copyText(QString::fromUtf8("Größe 10 \u4e2d\u6587"));
    QCOMPARE(f.spoken, speak ? QStringList{QString::fromUtf8("Größe 10 \u4e2d\u6587")} : QStringList{});
    QCOMPARE(f.editor.toPlainText(),
             show ? QString::fromUtf8("Größe 10 \u4e2d\u6587") : QString("A document being read"));
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestClipboard::bothOnSpeaksFirst()
{
    Fixture f;
    f.speak.setChecked(true);
    f.show.setChecked(true);
    copyText("first");
    copyText("second line\nthird");
    QCOMPARE(f.spoken, (QStringList{"first", "second line\nthird"}));
    QCOMPARE(f.editorWhenSpoken, (QStringList{"A document being read", "first"}));
    QCOMPARE(f.editor.toPlainText(), QString("second line\nthird"));
}

void TestClipboard::notText()
{
    Fixture f;
    f.speak.setChecked(true);
    f.show.setChecked(true);

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture, QClipboard::Clipboard);
    QCoreApplication::processEvents();

    auto *files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile("/home/u/a.txt"), QUrl::fromLocalFile("/home/u/b.txt")});
    files->setText("/home/u/a.txt\n/home/u/b.txt");
    QGuiApplication::clipboard()->setMimeData(files, QClipboard::Clipboard);
    QCoreApplication::processEvents();

    QVERIFY(f.spoken.isEmpty());
    QCOMPARE(f.editor.toPlainText(), QString("A document being read"));
}

void TestClipboard::textOf()
{
    QMimeData empty;
    QCOMPARE(ClipboardWatcher::textOf(&empty), std::optional<QString>());
    QCOMPARE(ClipboardWatcher::textOf(nullptr), std::optional<QString>());

    QMimeData urlsOnly;  // Qt would give the URLs as text
    urlsOnly.setUrls({QUrl::fromLocalFile("/tmp/x")});
    QCOMPARE(ClipboardWatcher::textOf(&urlsOnly), std::optional<QString>());

    QMimeData link;  // a web link copied with its text is text
    link.setUrls({QUrl("https://example.org/")});
    link.setText("https://example.org/");
    QCOMPARE(ClipboardWatcher::textOf(&link), std::optional<QString>("https://example.org/"));

    QMimeData emptyText;
    emptyText.setText(QString());
    QCOMPARE(ClipboardWatcher::textOf(&emptyText), std::optional<QString>(QString()));

    QMimeData withCharset;
    withCharset.setData("text/plain;charset=utf-8", "caf\xc3\xa9");
    QVERIFY(ClipboardWatcher::textOf(&withCharset).has_value());
}

// The editor's own copy is spoken and shown from its text alone: neither
// HTML nor OpenDocument is made for the echo (on a large text they cost
// seconds of the window's time). With both switches off not even the text
// is made.
void TestClipboard::editorCopyMakesOnlyItsText_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("made");
    QTest::newRow("spoken and shown") << true << QStringList{"text/plain"};
    QTest::newRow("both switches off") << false << QStringList{};
}

void TestClipboard::editorCopyMakesOnlyItsText()
{
    QFETCH(bool, on);
    QFETCH(QStringList, made);
    Fixture f;
    f.speak.setChecked(on);
    f.show.setChecked(on);
    RichTextEditor source;
    source.setHtml("<p><b>Bold</b> and <i>italic</i></p><p>Second</p>");
    source.selectAll();
    source.copy();
    QCoreApplication::processEvents();
    QCOMPARE(f.spoken, on ? QStringList{"Bold and italic\nSecond"} : QStringList{});
    QCOMPARE(f.editor.toPlainText(), on ? QString("Bold and italic\nSecond") : QString("A document being read"));
    const auto *copy = qobject_cast<const SelectionMimeData *>(QGuiApplication::clipboard()->mimeData());
    QVERIFY(copy);
    QCOMPARE(copy->madeFormats(), made);
}

void TestClipboard::failedSkipShowsNothing()
{
    Fixture f;
    f.speak.setChecked(true);
    f.show.setChecked(true);
    f.speakNow = [](const QString &) { return false; };
    copyText("copied");
    QCOMPARE(f.editor.toPlainText(), QString("A document being read"));
    QVERIFY(f.dialogs.errors.isEmpty());
}

void TestClipboard::failedSpeakIsReported()
{
    Fixture f;
    f.speak.setChecked(true);
    f.show.setChecked(true);
    f.speakNow = [](const QString &) -> bool { throw VocarnError("No voice"); };
    copyText("copied");
    QCOMPARE(f.dialogs.errors, QStringList{"No voice"});
    QCOMPARE(f.editor.toPlainText(), QString("A document being read"));
}

void TestClipboard::joinAndLeave()
{
    Fixture f;
    f.speak.setChecked(true);
    f.watcher.join();  // already joined: still one notice per change
    copyText("once");
    QCOMPARE(f.spoken, QStringList{"once"});
    f.watcher.leave();
    f.watcher.leave();
    QVERIFY(!f.watcher.joined());
    copyText("not heard");
    QCOMPARE(f.spoken, QStringList{"once"});
    f.watcher.join();
    copyText("heard again");
    QCOMPARE(f.spoken, (QStringList{"once", "heard again"}));

    ClipboardWatcher never(QGuiApplication::clipboard(), &f.speak, &f.show, &f.editor, {});
    never.leave();  // leaving without having joined is harmless
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
