#include "CommandLine.h"

#include <QDir>
#include <QUrl>

#include <cstring>

WindowCommandLine::Action WindowCommandLine::earlyAction(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Action::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return Action::Version;
    }
    return Action::Run;
}

WindowCommandLine WindowCommandLine::parse(const QStringList &arguments, const QString &currentFolder)
{
    WindowCommandLine line;
    bool optionsEnd = false;
    for (const QString &arg : arguments) {
        if (!optionsEnd && arg == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            WindowCommandLine help;
            help.action = Action::Help;
            return help;
        }
        if (!optionsEnd && arg == QLatin1String("--version")) {
            WindowCommandLine version;
            version.action = Action::Version;
            return version;
        }
        if (!optionsEnd && arg.startsWith(u'-') && arg.size() > 1) {
            WindowCommandLine error;
            error.action = Action::UsageError;
            error.message = QStringLiteral("unknown option %1").arg(arg);
            return error;
        }
        if (arg.isEmpty())
            continue;
        QString path = arg;
        if (arg.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(arg);
            const bool thisMachine = url.host().isEmpty() || url.host() == QLatin1String("localhost");
            if (!url.isLocalFile() || !thisMachine) {
                WindowCommandLine error;
                error.action = Action::UsageError;
                error.message = QStringLiteral("%1 is not a file of this machine").arg(arg);
                return error;
            }
            path = url.toLocalFile();
        }
        line.files << QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
    }
    return line;
}

QString WindowCommandLine::helpText()
{
    return QStringLiteral(
        "Usage: vocarn [FILE...]\n"
        "\n"
        "Vocarn reads text aloud. The files given are opened in the window as if\n"
        "they were dropped on it: text, RTF, INI, HTML, MHT, XML, Word and PDF files.\n"
        "\n"
        "  -h, --help     this help\n"
        "  --version      the version\n"
        "\n"
        "For scripts and batches (speak, convert to WAV, FLAC, Ogg, Opus, MP3): vocarn-cli --help\n");
}

QString WindowCommandLine::versionText()
{
    return QStringLiteral("vocarn %1\n").arg(QStringLiteral(VOCARN_VERSION));
}
