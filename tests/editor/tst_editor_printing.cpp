#include <editor/Printing.h>

#include <ScriptedDialogs.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <stdexcept>

namespace {

// Dialogs whose printer set-up fails.
class FailingSetupDialogs : public ScriptedDialogs {
public:
    bool pageSetup(QWidget *, QPrinter *, const QString &) override { throw std::runtime_error("no printer system"); }
};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class EditorPrintingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoPagesReadBack();
    void cancelPrintsNothing();
    void errorShowsMessageAndPrinterStaysUsable();
    void noPrinterIsAnError();
    void printSetup();

private:
    QString m_pdftotext;
    QString m_pdfinfo;
    QTemporaryDir m_dir;
};

void EditorPrintingTest::initTestCase()
{
    m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    m_pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    QVERIFY(m_dir.isValid());
}

void EditorPrintingTest::twoPagesReadBack()
{
    if (m_pdftotext.isEmpty() || m_pdfinfo.isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    ScriptedDialogs dialogs;
    QTextEdit editor;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    editor.document()->setDefaultFont(font);
    QStringList lines;
    for (int i = 1; i <= 90; ++i)
        lines << QStringLiteral("Line %1 of the text to print").arg(i, 3, 10, QLatin1Char('0'));
    lines << QString::fromUtf8("Последняя строка, τελευταία γραμμή");
    editor.setPlainText(lines.join(u'\n'));
    // Formatting is printed too: one bold line.
    QTextCursor bold(editor.document()->findBlockByNumber(9));
    bold.select(QTextCursor::BlockUnderCursor);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(format);

    Printing printing(&editor, dialogs);
    const QString pdf = m_dir.filePath(QStringLiteral("two-pages.pdf"));
    printing.printer()->setOutputFormat(QPrinter::PdfFormat);
    printing.printer()->setOutputFileName(pdf);
    printing.printer()->setPageSize(QPageSize(QPageSize::A4));
    dialogs.printAnswers.enqueue(true);
    printing.print();

    QCOMPARE(dialogs.asked, QStringList{QStringLiteral("print")});
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(printing.printer()->docName(), editor.toPlainText().left(255));

    const QString info = run(m_pdfinfo, {pdf});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QCOMPARE(pages.captured(1).toInt(), 2);

    // Every line comes back, in order, nothing else in between.
    const QString text = run(m_pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList read;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\n\f]"))))
        if (!line.trimmed().isEmpty())
            read << line.trimmed();
    QCOMPARE(read, lines);
    QVERIFY(text.contains(u'\f'));

    // The text starts at the printable area's edge, not 2 cm in.
    const QString boxes = run(m_pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                            QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpressionMatch first =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"")).match(boxes);
    QVERIFY2(first.hasMatch(), qPrintable(boxes.left(500)));
    const double marginPt = printing.printer()->pageLayout().margins(QPageLayout::Point).left();
    QVERIFY2(first.captured(1).toDouble() < marginPt + 6, qPrintable(first.captured(0)));
    QVERIFY2(first.captured(2).toDouble() < marginPt + 6, qPrintable(first.captured(0)));
}

void EditorPrintingTest::cancelPrintsNothing()
{
    ScriptedDialogs dialogs;
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("text"));
    Printing printing(&editor, dialogs);
    const QString pdf = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    printing.printer()->setOutputFormat(QPrinter::PdfFormat);
    printing.printer()->setOutputFileName(pdf);
    printing.print();   // the scripted dialog cancels
    QCOMPARE(dialogs.asked, QStringList{QStringLiteral("print")});
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(!QFile::exists(pdf));
}

void EditorPrintingTest::errorShowsMessageAndPrinterStaysUsable()
{
    ScriptedDialogs dialogs;
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("text"));
    Printing printing(&editor, dialogs);
    printing.printer()->setOutputFormat(QPrinter::PdfFormat);
    printing.printer()->setOutputFileName(m_dir.filePath(QStringLiteral("missing-folder/out.pdf")));
    dialogs.printAnswers.enqueue(true);
    printing.print();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Printer Error!"));

    // The session's printer still prints once a good target is chosen.
    const QString pdf = m_dir.filePath(QStringLiteral("after-error.pdf"));
    printing.printer()->setOutputFileName(pdf);
    dialogs.printAnswers.enqueue(true);
    printing.print();
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(QFile(pdf).size() > 0);
}

void EditorPrintingTest::noPrinterIsAnError()
{
    ScriptedDialogs dialogs;
    QTextEdit editor;
    editor.setPlainText(QStringLiteral("text"));
    Printing printing(&editor, dialogs);
    printing.printer()->setOutputFormat(QPrinter::PdfFormat);
    printing.printer()->setOutputFileName(QString());
    dialogs.printAnswers.enqueue(true);
    printing.print();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Printer Error!"));
}

void EditorPrintingTest::printSetup()
{
    QTextEdit editor;
    ScriptedDialogs good;
    Printing printing(&editor, good);
    printing.printSetup();
    QCOMPARE(good.asked, QStringList{QStringLiteral("pagesetup")});
    QVERIFY(good.messages.isEmpty());

    FailingSetupDialogs failing;
    Printing failingPrinting(&editor, failing);
    failingPrinting.printSetup();
    QCOMPARE(failing.messages.size(), 1);
    QCOMPARE(failing.messages[0].text, QStringLiteral("Printer Setup Error!"));
}

QTEST_MAIN(EditorPrintingTest)
#include "tst_editor_printing.moc"
