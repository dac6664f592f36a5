// Typing in the editor after opening a large file: a 5 MB text, a 20 MB
// text and a 5 MB text on one line, opened through the program's own load
// path into a shown editor with word wrap on. For each: the time to open,
// the memory it took (resident growth and peak against the file's size;
// the bound is 8x), and the time from a key press to the editor having
// handled it and repainted, at the start of the text and in its middle
// (goal: <= 100 ms per key for the 5 MB cases). The baseline is the same
// typing into a one-page document in the same run. Each case runs in a
// process of its own, so that the peak memory is its own.
#include "BenchText.h"
#include <documents/Documents.h>
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Resident and peak resident memory of this process, in kB.
std::pair<qint64, qint64> memoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    qint64 rss = 0;
    qint64 peak = 0;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLongLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return {rss, peak};
}

struct KeyTimes {
    double median = 0;
    double worst = 0;
};

// Types keys at the cursor; each one is timed until handled and repainted.
KeyTimes typeKeys(QTextEdit &editor, int keys)
{
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < keys; ++i) {
        t.start();
        QTest::keyClick(editor.viewport(), char('a' + i % 26));
        QCoreApplication::processEvents();
        editor.viewport()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void runCase(const char *label, qsizetype bytes, bool oneLine, int keys)
{
    int argc = 1;
    char name[] = "typing_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(makeText(bytes, oneLine));
    }
    QTextEdit editor;
    QComboBox url;
    ScriptedDialogs dialogs;
    editor.resize(1000, 700);
    if (qEnvironmentVariableIsSet("TYPING_BENCH_NOWRAP"))
        editor.setLineWrapMode(QTextEdit::NoWrap);
    editor.show();
    Documents documents(&editor, &url, dialogs, DocumentCallbacks{});
    app.processEvents();

    // The baseline: a page of text.
    documents.editorFile().loadBytes(makeText(2000, false));
    app.processEvents();
    editor.setFocus();
    const KeyTimes small = typeKeys(editor, keys);

    editor.clear();
    app.processEvents();
    const auto before = memoryKb();
    QElapsedTimer t;
    t.start();
    documents.openFiles({file});
    app.processEvents();
    editor.viewport()->repaint();
    const double openMs = t.nsecsElapsed() / 1e6;
    const int paragraphs = editor.document()->blockCount();
    const auto after = memoryKb();

    // Keys typed at once compete with the editor's background layout of
    // the rest of the text; the figures below are taken once it is done.
    editor.moveCursor(QTextCursor::Start);
    const KeyTimes rightAway = typeKeys(editor, keys);
    t.restart();
    editor.document()->pageCount();   // finishes the layout
    app.processEvents();
    const double layoutMs = t.nsecsElapsed() / 1e6;
    const KeyTimes atStart = typeKeys(editor, keys);
    QTextCursor middle(editor.document());
    middle.setPosition(editor.document()->characterCount() / 2);
    editor.setTextCursor(middle);
    editor.ensureCursorVisible();
    app.processEvents();
    const KeyTimes inMiddle = typeKeys(editor, keys);
    const auto end = memoryKb();

    const double mb = bytes / (1024.0 * 1024.0);
    std::printf("%-22s open %7.0f ms (%d paragraphs), rest of layout %7.0f ms | memory +%5.0f MB (%.1fx), peak +%5.0f MB (%.1fx)\n"
                "%-22s key during layout %6.1f ms (worst %6.1f) | key at start %6.1f ms (worst %6.1f)"
                " | key in middle %6.1f ms (worst %6.1f) | baseline key %4.1f ms\n",
                label, openMs, paragraphs, layoutMs, (after.first - before.first) / 1024.0,
                (after.first - before.first) / 1024.0 / mb, (std::max(after.second, end.second) - before.first) / 1024.0,
                (std::max(after.second, end.second) - before.first) / 1024.0 / mb, "", rightAway.median,
                rightAway.worst, atStart.median, atStart.worst, inMiddle.median, inMiddle.worst, small.median);
    std::fflush(stdout);
}

} // namespace

int main()
{
    struct Case {
        const char *label;
        qsizetype bytes;
        bool oneLine;
    };
    const Case cases[] = {{"5 MB text", 5 << 20, false},
                          {"20 MB text", 20 << 20, false},
                          {"5 MB text on one line", 5 << 20, true}, {"1 MB text on one line", 1 << 20, true}};
    std::printf("typing_bench (editor 1000x700, word wrap on, shown offscreen; goal <= 100 ms per key for 5 MB,"
                " memory <= 8x the file)\n");
    std::fflush(stdout);
    const QByteArray only = qgetenv("TYPING_BENCH_CASE");
    for (const Case &c : cases) {
        if (!only.isEmpty() && !QByteArray(c.label).startsWith(only))
            continue;
        const pid_t child = fork();
        if (child == 0) {
            runCase(c.label, c.bytes, c.oneLine, 15);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    return 0;
}
