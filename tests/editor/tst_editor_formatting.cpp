#include <editor/DateTimeText.h>
#include <editor/EditorText.h>
#include <editor/Formatting.h>

#include <ScriptedDialogs.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QGuiApplication>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

struct Fixture {
    ScriptedDialogs dialogs;
    QTextEdit editor;
    QAction wordWrapItem{QStringLiteral("Word Wrap")};
    Formatting formatting{&editor, dialogs, &wordWrapItem};

    Fixture()
    {
        wordWrapItem.setCheckable(true);
        wordWrapItem.setChecked(true);
        editor.setLineWrapMode(QTextEdit::WidgetWidth);
    }
    // "plain bold plain", the middle word bold.
    void setBoldText()
    {
        editor.setPlainText(QStringLiteral("plain bold plain\nsecond line"));
        QTextCursor c(editor.document());
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
    }
    bool anyBold() const
    {
        for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().fontWeight() > QFont::Normal)
                    return true;
            }
        }
        return false;
    }
    // The alignment each paragraph is laid out with (the editor lays out
    // once shown).
    QList<Qt::Alignment> laidOutAlignments()
    {
        editor.show();
        QCoreApplication::processEvents();
        QList<Qt::Alignment> out;
        QTextDocument *d = editor.document();
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
            d->documentLayout()->blockBoundingRect(b);
            out << (b.layout()->textOption().alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter));
        }
        return out;
    }
};

class EditorFormattingTest : public QObject {
    Q_OBJECT
private slots:
    void alignmentDropsFormatting_data();
    void alignmentDropsFormatting();
    void alignLeftShowsBusyCursor();
    void alignmentIsUndoable();
    void alignmentKeepsEveryCharacter();
    void dateTimeGoesAtTheEnd();
    void fontOnSelectionOnly();
    void fontWithoutSelectionIsTheBaseFont();
    void fontCancelled();
    void wordWrapAndCheckMark();
    void backgroundColour();
};

void EditorFormattingTest::alignmentDropsFormatting_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("alignment");
    QTest::newRow("center") << 0 << int(Qt::AlignHCenter);
    QTest::newRow("right") << 1 << int(Qt::AlignRight);
    QTest::newRow("left when already left") << 2 << int(Qt::AlignLeft);
}

void EditorFormattingTest::alignmentDropsFormatting()
{
    QFETCH(int, command);
    QFETCH(int, alignment);
    Fixture f;
    f.setBoldText();
    QVERIFY(f.anyBold());
    selectRange(&f.editor, 3, 4);
    void (Formatting::*const commands[])() = {&Formatting::alignCenter, &Formatting::alignRight,
                                               &Formatting::alignLeft};
    (f.formatting.*commands[command])();

    QCOMPARE(f.editor.toPlainText(), QStringLiteral("plain bold plain\nsecond line"));
    QVERIFY(!f.anyBold());
    QCOMPARE(f.formatting.alignment(), Qt::Alignment(alignment));
    const QList<Qt::Alignment> all{Qt::Alignment(alignment), Qt::Alignment(alignment)};
    QCOMPARE(f.laidOutAlignments(), all);
    // The selection stays; typing goes on in the base format.
    QCOMPARE(selectionStart(&f.editor), qsizetype(3));
    QCOMPARE(selectionEnd(&f.editor), qsizetype(7));

    // New paragraphs and a newly loaded text follow the editor's alignment.
    f.editor.moveCursor(QTextCursor::End);
    f.editor.insertPlainText(QStringLiteral("\nthird"));
    QCOMPARE(f.laidOutAlignments().constLast(), Qt::Alignment(alignment));
    f.editor.setPlainText(QStringLiteral("new text"));
    QCOMPARE(f.laidOutAlignments(), QList<Qt::Alignment>{Qt::Alignment(alignment)});
}

void EditorFormattingTest::alignLeftShowsBusyCursor()
{
    Fixture f;
    f.setBoldText();
    QList<int> shapes;
    QObject::connect(f.editor.document(), &QTextDocument::contentsChanged, [&shapes] {
        const QCursor *c = QGuiApplication::overrideCursor();
        shapes << (c ? int(c->shape()) : -1);
    });
    f.formatting.alignLeft();
    QVERIFY(!shapes.isEmpty());
    QVERIFY(!shapes.contains(-1));
    QVERIFY(shapes.contains(int(Qt::WaitCursor)));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    shapes.clear();
    f.formatting.alignCenter();
    QVERIFY(!shapes.isEmpty());
    QVERIFY(!shapes.contains(int(Qt::WaitCursor)));
}

void EditorFormattingTest::alignmentIsUndoable()
{
    Fixture f;
    f.setBoldText();
    f.formatting.alignCenter();
    QVERIFY(!f.anyBold());
    f.editor.undo();
    QVERIFY(f.anyBold());
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("plain bold plain\nsecond line"));
}

void EditorFormattingTest::alignmentKeepsEveryCharacter()
{
    Fixture f;
    // A no-break space, a character beyond the Basic Multilingual Plane, an
    // empty paragraph and an empty last paragraph.
    const QString text = QString::fromUtf8("a\u00a0b \U00020000 c\n\nend\n");
    f.editor.setPlainText(text);
    f.formatting.alignRight();
    QCOMPARE(f.editor.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), text);
}

void EditorFormattingTest::dateTimeGoesAtTheEnd()
{
    Fixture f;
    f.setBoldText();
    const QDateTime when(QDate(2023, 11, 28), QTime(17, 4, 9));
    f.formatting.setClock([when] { return when; });
    const QString stamp = dateTimeText(when, QLocale::system());
    QVERIFY(stamp.size() > 8);

    selectRange(&f.editor, 2, 5);   // caret and selection in the middle
    f.formatting.insertDateTime();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("plain bold plain\nsecond line") + stamp);
    QVERIFY(f.anyBold());   // the rest of the text keeps its formatting

    selectRange(&f.editor, 0, 0);
    f.formatting.setClock([] { return QDateTime(QDate(2023, 11, 29), QTime(0, 0)); });
    f.formatting.insertDateTime();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("plain bold plain\nsecond line") + stamp
                 + QLocale::system().toString(QDate(2023, 11, 29), QLocale::ShortFormat));
    f.editor.undo();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("plain bold plain\nsecond line") + stamp);
}

void EditorFormattingTest::fontOnSelectionOnly()
{
    Fixture f;
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSize(9);
    f.formatting.setBaseFont(base);
    f.editor.setPlainText(QStringLiteral("small big small"));
    selectRange(&f.editor, 6, 3);
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(20);
    chosen.setItalic(true);
    f.dialogs.fonts.enqueue(chosen);
    f.formatting.chooseFont();
    QCOMPARE(f.dialogs.asked, QStringList{QStringLiteral("font")});

    for (int pos = 1; pos <= f.editor.document()->characterCount() - 1; ++pos) {
        QTextCursor c(f.editor.document());
        c.setPosition(pos);   // format of the character before pos
        const QFont font = c.charFormat().font().resolve(f.editor.document()->defaultFont());
        const bool inside = pos > 6 && pos <= 9;
        QCOMPARE(font.family(), inside ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pointSize(), inside ? 20 : 9);
        QCOMPARE(font.italic(), inside);
    }
    QCOMPARE(f.formatting.baseFont().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(f.formatting.baseFont().pointSize(), 9);
}

void EditorFormattingTest::fontWithoutSelectionIsTheBaseFont()
{
    Fixture f;
    f.editor.setPlainText(QStringLiteral("all of it"));
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(14);
    f.dialogs.fonts.enqueue(chosen);
    f.formatting.chooseFont();
    QCOMPARE(f.formatting.baseFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(f.formatting.baseFont().pointSize(), 14);
    QCOMPARE(f.editor.document()->defaultFont().pointSize(), 14);
    // The text has no font of its own, so all of it shows in the base font.
    QTextCursor c(f.editor.document());
    c.setPosition(4);
    QVERIFY(!c.charFormat().hasProperty(QTextFormat::FontPointSize));
}

void EditorFormattingTest::fontCancelled()
{
    Fixture f;
    const QFont before = f.formatting.baseFont();
    f.editor.setPlainText(QStringLiteral("text"));
    f.formatting.chooseFont();   // the scripted dialog cancels
    QCOMPARE(f.formatting.baseFont(), before);
    QVERIFY(!f.editor.document()->isUndoAvailable());
}

void EditorFormattingTest::wordWrapAndCheckMark()
{
    Fixture f;
    f.formatting.toggleWordWrap();
    QCOMPARE(f.editor.lineWrapMode(), QTextEdit::NoWrap);
    QVERIFY(!f.wordWrapItem.isChecked());
    QVERIFY(!f.formatting.wordWrap());
    // From the menu: the item flips its own mark before the handler runs.
    QObject::connect(&f.wordWrapItem, &QAction::triggered, &f.formatting, &Formatting::toggleWordWrap);
    f.wordWrapItem.trigger();
    QCOMPARE(f.editor.lineWrapMode(), QTextEdit::WidgetWidth);
    QVERIFY(f.wordWrapItem.isChecked());
    f.wordWrapItem.trigger();
    QCOMPARE(f.editor.lineWrapMode(), QTextEdit::NoWrap);
    QVERIFY(!f.wordWrapItem.isChecked());
    f.formatting.setWordWrap(true);
    QVERIFY(f.wordWrapItem.isChecked());
    QVERIFY(f.formatting.wordWrap());
}

void EditorFormattingTest::backgroundColour()
{
    Fixture f;
    const QColor before = f.formatting.backgroundColor();
    f.formatting.chooseBackgroundColor();   // cancelled
    QCOMPARE(f.formatting.backgroundColor(), before);
    f.dialogs.colors.enqueue(QColor(10, 200, 30));
    f.formatting.chooseBackgroundColor();
    QCOMPARE(f.formatting.backgroundColor(), QColor(10, 200, 30));
    QCOMPARE(f.editor.viewport()->palette().color(QPalette::Base), QColor(10, 200, 30));
    f.formatting.setBaseFontColor(QColor(Qt::darkBlue));
    QCOMPARE(f.formatting.baseFontColor(), QColor(Qt::darkBlue));
}

QTEST_MAIN(EditorFormattingTest)
#include "tst_editor_formatting.moc"
