// Word and PDF into the editor against the converter alone.
//   bench_convert [runs]
// Makes a 100-page PDF and a .doc with LibreOffice, then times
// pdftotext alone against loadPdfDocument (goal ratio <= 2.5) and soffice
// alone against loadWordDocument (goal ratio <= 1.3), both on a warm
// LibreOffice profile.
#include <documents/convert/ConverterTools.h>
#include <documents/convert/DocumentConverters.h>
#include <documents/EditorFile.h>
#include <dialogs/QtDialogs.h>
#include <documents/convert/ToolRun.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (soffice.isEmpty() || pdftotext.isEmpty()) {
        std::fprintf(stderr, "needs soffice and pdftotext\n");
        return 1;
    }
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("book.txt")));
    text.open(QIODevice::WriteOnly);
    for (int line = 0; line < 100 * 48; ++line)
        text.write(QStringLiteral("Line %1 of the book: Caf\u00e9 \u4e2d\u6587 the quick brown fox jumps.\n")
                       .arg(line).toUtf8());
    text.close();
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded);
    auto sofficeArgs = [&](const QString &to, const QString &outDir, const QString &file) {
        return QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--convert-to"), to,
                           QStringLiteral("--outdir"), outDir, file};
    };
    runTool(soffice, sofficeArgs(QStringLiteral("pdf"), dir.path(), text.fileName()), 600000);
    runTool(soffice, sofficeArgs(QStringLiteral("doc:MS Word 97"), dir.path(), text.fileName()), 600000);
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    const QString doc = dir.filePath(QStringLiteral("book.doc"));
    if (!QFile::exists(pdf) || !QFile::exists(doc)) {
        std::fprintf(stderr, "LibreOffice made no fixtures\n");
        return 1;
    }

    QTextEdit editor;
    EditorFile file(&editor);
    QtDialogs dialogs;
    ConverterTools tools;
    tools.pdftotext = pdftotext;
    tools.soffice = soffice;
    DocumentConverters converters(file, dialogs, tools);

    const QString out = dir.filePath(QStringLiteral("alone.txt"));
    const double pdfAlone = medianMs(runs, [&] { runTool(pdftotext, {QStringLiteral("-q"), pdf, out}, 600000); });
    const double pdfEditor = medianMs(runs, [&] { converters.loadPdfDocument(pdf); });
    const int chars = editor.toPlainText().size();

    converters.loadWordDocument(doc);   // warms our own profile
    runTool(soffice, sofficeArgs(QStringLiteral("txt:Text (encoded):UTF8"), dir.filePath(QStringLiteral("o")), doc),
            600000);
    const double docAlone = medianMs(runs, [&] {
        runTool(soffice, sofficeArgs(QStringLiteral("txt:Text (encoded):UTF8"), dir.filePath(QStringLiteral("o")), doc),
                600000);
    });
    const double docEditor = medianMs(runs, [&] { converters.loadWordDocument(doc); });

    std::printf("100-page PDF (%d characters): pdftotext alone %.1f ms, into the editor %.1f ms, ratio %.2f (goal <= 2.5)\n",
                chars, pdfAlone, pdfEditor, pdfEditor / pdfAlone);
    std::printf(".doc of the same text: soffice alone %.1f ms, into the editor %.1f ms, ratio %.2f (goal <= 1.3)\n",
                docAlone, docEditor, docEditor / docAlone);
    return 0;
}
