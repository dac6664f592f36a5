// Runs one conversion in a process of its own and exits, so that the speech
// engines start from their initial state:
//   wav_export_once file <path> <voice> <text> [<part of the text to select>]
//   wav_export_once lines <folder> <voice> <text>
// Prints the error report's texts, if any, and exits 1 after one.
#include <FakePlatform.h>
#include <common/HandlerGuard.h>
#include <ScriptedDialogs.h>
#include <speech/SpVoice.h>
#include <speech/ui/WavExporter.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5 || (args[1] != QLatin1String("file") && args[1] != QLatin1String("lines"))) {
        std::fprintf(stderr, "usage: %s file|lines <target> <voice> <text> [<selection>]\n", argv[0]);
        return 2;
    }
    QTextEdit editor;
    editor.resize(600, 400);
    editor.setPlainText(args[4]);
    if (args.size() > 5) {
        const int at = args[4].indexOf(args[5]);
        if (at < 0)
            return 2;
        QTextCursor c(editor.document());
        c.setPosition(at);
        c.setPosition(at + int(args[5].size()), QTextCursor::KeepAnchor);
        editor.setTextCursor(c);
    }
    SpVoice voice(QStringLiteral("en_US"));
    ScriptedDialogs dialogs;
    FakePlatform platform;
    const WavVoiceSettings settings{args[3], 0, 100, SpeechEvents::All};
    WavExporter exporter(&editor, voice, [&] { return settings; }, dialogs, platform);
    if (args[1] == QLatin1String("file")) {
        dialogs.fileNames.enqueue(args[2]);
        runGuarded(dialogs, [&] { exporter.exportWav(); });
    } else {
        dialogs.directories.enqueue(args[2]);
        runGuarded(dialogs, [&] { exporter.exportEachLine(); });
    }
    for (const QString &e : dialogs.errors)
        std::fprintf(stderr, "%s\n", qPrintable(e));
    return dialogs.errors.isEmpty() ? 0 : 1;
}
