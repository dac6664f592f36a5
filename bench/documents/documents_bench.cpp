// Times the document paths that users wait for: opening a 5 MB plain text
// file and a 1 MB RTF file into a shown editor, and saving both back (plain
// text with word wrap on lays every line out). The baseline is Qt's own
// setPlainText of the same text in the same run.
#include "BenchText.h"
#include <documents/Documents.h>
#include <documents/RtfReader.h>
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray makeRtf(qsizetype bytes)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                   "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n");
    int i = 0;
    while (out.size() < bytes) {
        out.append("\\pard");
        out.append(i % 5 == 0 ? "\\qc" : "\\ql");
        out.append("\\f0\\fs24 Paragraph ");
        out.append(QByteArray::number(i));
        out.append(" with {\\b bold} and {\\i italic} text, {\\cf1 red} caf\\'e9 \\u8364? and "
                   "{\\f1\\fs28 a larger serif run} that goes on for a while to fill the line.\\par\r\n");
        ++i;
    }
    out.append('}');
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString textFile = dir.filePath(QStringLiteral("big.txt"));
    const QString rtfFile = dir.filePath(QStringLiteral("big.rtf"));
    const QByteArray text = makeText(5 * 1024 * 1024);
    const QByteArray rtf = makeRtf(1024 * 1024);
    {
        QFile f(textFile);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        QFile r(rtfFile);
        r.open(QIODevice::WriteOnly);
        r.write(rtf);
    }

    QTextEdit editor;
    QComboBox url;
    ScriptedDialogs dialogs;
    editor.resize(1000, 700);
    editor.show();
    Documents documents(&editor, &url, dialogs, DocumentCallbacks{});
    QElapsedTimer t;
    // Each figure is the best of three runs (the machine is shared); the
    // editor is emptied before each, outside the timing.
    const auto best = [&](const std::function<void()> &prepare, const std::function<void()> &work) {
        double ms = 1e12;
        for (int i = 0; i < 3; ++i) {
            prepare();
            app.processEvents();
            t.start();
            work();
            app.processEvents();
            ms = qMin(ms, msSince(t));
        }
        return ms;
    };
    const auto empty = [&] { editor.clear(); };

    // Baseline: Qt's own plain-text load of the same (already decoded) text.
    const QString decoded = QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const double baseline = best(empty, [&] { editor.setPlainText(decoded); });

    documents.editorFile().setPlainText(false);
    const double openText = best(empty, [&] { documents.openFiles({textFile}); });
    // Saving right after opening: with word wrap on, a paragraph not yet laid
    // out is laid out for the save only when it may reach the editor's edge.
    // Wrap on and wrap off are taken in turns, 7 runs each, medians.
    std::vector<double> wrappedRuns, unwrappedRuns;
    const QString wrappedFile = dir.filePath(QStringLiteral("back.txt"));
    const QString unwrappedFile = dir.filePath(QStringLiteral("back2.txt"));
    for (int i = 0; i < 7; ++i) {
        editor.setLineWrapMode(QTextEdit::WidgetWidth);
        documents.editorFile().setPlainText(false);
        documents.openFiles({textFile});
        app.processEvents();
        t.start();
        documents.saver().saveAs(wrappedFile);
        wrappedRuns.push_back(msSince(t));
        editor.setLineWrapMode(QTextEdit::NoWrap);
        app.processEvents();
        t.start();
        documents.saver().saveAs(unwrappedFile);
        unwrappedRuns.push_back(msSince(t));
    }
    editor.setLineWrapMode(QTextEdit::WidgetWidth);
    const double saveTextWrapped = median(wrappedRuns);
    const double saveTextNoWrap = median(unwrappedRuns);
    QFile wrappedBytes(wrappedFile), unwrappedBytes(unwrappedFile);
    const bool sameBytes = wrappedBytes.open(QIODevice::ReadOnly) && unwrappedBytes.open(QIODevice::ReadOnly)
        && wrappedBytes.readAll() == unwrappedBytes.readAll();

    // The same text saved as RTF: each of its lines is a paragraph in the
    // file again.
    const double saveTextAsRtf = best([&] { documents.editorFile().setPlainText(false); documents.openFiles({textFile}); },
                                      [&] { documents.saver().saveAs(dir.filePath(QStringLiteral("text.rtf"))); });

    const double openRtf = best([&] { editor.clear(); documents.editorFile().setPlainText(false); },
                                [&] { documents.openFiles({rtfFile}); });
    const int paragraphs = editor.document()->blockCount();
    const double saveRtf = best([&] { documents.editorFile().setPlainText(false); documents.openFiles({rtfFile}); },
                                [&] { documents.saver().saveAs(dir.filePath(QStringLiteral("back.rtf"))); });

    // The reader alone, into a document no editor shows.
    const double readDetached = best([] {}, [&] {
        QTextDocument detached;
        readRtf(rtf, &detached);
    });

    std::printf("documents_bench (editor 1000x700, shown offscreen)\n");
    std::printf("  baseline setPlainText, 5 MB text : %8.1f ms\n", baseline);
    std::printf("  open 5 MB text file              : %8.1f ms  (%.2fx baseline, goal <= 1000 ms)\n", openText,
                openText / baseline);
    std::printf("  save it as UTF-16, word wrap on  : %8.1f ms  (median of 7, in turns with wrap off)\n",
                saveTextWrapped);
    std::printf("  save it as UTF-16, word wrap off : %8.1f ms  (the anchor)\n", saveTextNoWrap);
    std::printf("  ratio wrap on / wrap off         : %8.2fx  (goal <= 3x; %s bytes)\n", saveTextWrapped / saveTextNoWrap,
                sameBytes ? "identical" : "DIFFERENT");
    std::printf("  save the 5 MB text as RTF        : %8.1f ms\n", saveTextAsRtf);
    std::printf("  open 1 MB RTF (%d paragraphs)  : %8.1f ms  (%.2fx baseline, goal <= 500 ms)\n", paragraphs, openRtf,
                openRtf / baseline);
    std::printf("  read the RTF into a bare document: %8.1f ms\n", readDetached);
    std::printf("  save it as RTF                   : %8.1f ms\n", saveRtf);
    return 0;
}
