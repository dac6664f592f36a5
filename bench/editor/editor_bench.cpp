// Times the editor commands that can meet a whole book: Replace All with
// tens of thousands of replacements, an alignment (the whole text re-set),
// and Find Next. The editor is shown, so every edit would be laid out. The
// baseline is Qt's own setPlainText of the same text in the same run.
#include <editor/FindDialogs.h>
#include <editor/FindReplace.h>
#include <editor/Formatting.h>
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextEdit>

#include <cstdio>

namespace {

QString makeText(qsizetype chars)
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and the cat. ");
    QString text;
    text.reserve(chars + 2000);
    while (text.size() < chars) {
        for (int i = 0; i < 20; ++i)
            text += sentence;
        text += u'\n';
    }
    return text;
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    QTextEdit editor;
    editor.resize(900, 700);
    editor.show();
    QCoreApplication::processEvents();
    QAction wrap;
    Formatting formatting(&editor, dialogs, &wrap);
    FindReplace findReplace(&editor, dialogs);

    const QString text = makeText(1'000'000);
    const double baseline = timed([&] { editor.setPlainText(text); });
    const qsizetype occurrences = text.count(QStringLiteral("the"), Qt::CaseInsensitive);

    findReplace.replaceDialog()->findEdit->setText(QStringLiteral("the"));
    findReplace.replaceDialog()->replaceEdit->setText(QStringLiteral("THE"));
    const double replaceAll = timed([&] { findReplace.replace(true); });

    const double center = timed([&] { formatting.alignCenter(); });

    editor.moveCursor(QTextCursor::Start);
    findReplace.findDialog()->findEdit->setText(QStringLiteral("lazy"));
    const int finds = 100;
    const double find = timed([&] {
        for (int i = 0; i < finds; ++i)
            findReplace.findNext();
    }) / finds;

    std::printf("text: %lld characters, %lld occurrences of \"the\"\n", (long long)text.size(),
                (long long)occurrences);
    std::printf("baseline setPlainText: %8.1f ms\n", baseline);
    std::printf("Replace All:           %8.1f ms  (%.2fx baseline, %.1f us per replacement)\n", replaceAll,
                replaceAll / baseline, replaceAll * 1000 / occurrences);
    std::printf("Align Center:          %8.1f ms  (%.2fx baseline)\n", center, center / baseline);
    std::printf("Find Next (each):      %8.2f ms  (%.3fx baseline)\n", find, find / baseline);
    return 0;
}
