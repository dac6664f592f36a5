// Times what copying and pasting a large text costs in a shown editor:
// the snapshot a Copy takes, the text a clipboard reader asks for, and the
// paste (with its layout), for texts like the ones a long editing session
// makes (short lines, words with accents, an emoji and CJK).
#include <editor/CopiedText.h>
#include <editor/RichTextEditor.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdio>
#include <functional>

namespace {

QString makeText(qsizetype chars)
{
    const QStringList words{"read", "aloud", "voice", "the", "editor", QString::fromUtf8("café"),
                            QString::fromUtf8("naïve"), "speech", "text", "line", QString::fromUtf8("😀"),
                            QString::fromUtf8("日本語"), "rate", "volume"};
    QString text;
    text.reserve(chars + 100);
    quint32 r = 4242;
    while (text.size() < chars) {
        r = r * 1103515245u + 12345u;
        const int pick = int((r >> 16) % 20);
        if (pick < 14) {
            text += words[pick];
            text += u' ';
        } else if (pick < 16) {
            text += u'\n';
        } else {
            text += words[(r >> 8) % words.size()];
        }
    }
    return text;
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RichTextEditor editor;
    editor.resize(900, 700);
    editor.show();
    QCoreApplication::processEvents();

    // Sizes in characters from the command line, else 1 M and 4 M.
    QList<qsizetype> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toLongLong();
    if (sizes.isEmpty())
        sizes = {1'000'000, 4'000'000};
    for (qsizetype chars : sizes) {
        editor.setPlainText(makeText(chars));
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        QTextCursor all(editor.document());
        all.select(QTextCursor::Document);
        QTextDocumentFragment fragment;
        const double snapshot = timed([&] { fragment = all.selection(); });
        std::optional<CopiedText> flat;
        const double flatSnapshot = timed([&] { flat = CopiedText::take(all); });
        QString plain;
        const double plainOfFlat = timed([&] { plain = flat->toPlainText(); });
        const double plainOfFragment = timed([&] { plain = fragment.toPlainText(); });
        const double plainOfDocument = timed([&] { plain = editor.document()->toPlainText(); });
        const double selectAll = timed([&] {
            editor.selectAll();
            QCoreApplication::processEvents();
        });
        const double copy = timed([&] {
            editor.copy();
            QCoreApplication::processEvents();
        });
        QTextCursor end(editor.document());
        end.movePosition(QTextCursor::End);
        editor.setTextCursor(end);
        const double paste = timed([&] {
            editor.paste();
            QCoreApplication::processEvents();
        });
        const double undo = timed([&] {
            editor.undo();
            QCoreApplication::processEvents();
        });
        std::printf("%9lld chars, %7d blocks: flat copy %7.0f ms, its text %5.0f ms,"
                    " fragment %7.0f ms, its text %5.0f ms, document text %5.0f ms,"
                    " Select All %6.0f ms, Copy %6.0f ms, paste at the end %7.0f ms, undo %6.0f ms\n",
                    (long long)chars, editor.document()->blockCount(), flatSnapshot, plainOfFlat, snapshot, plainOfFragment, plainOfDocument,
                    selectAll, copy, paste, undo);
        std::fflush(stdout);
    }
    return 0;
}
