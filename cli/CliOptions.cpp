#include "CliOptions.h"

#include <settings/IniFile.h>

#include <QDir>
#include <QFileInfo>

namespace {

bool parseInt(const QString &text, int low, int high, int &out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    out = v;
    return true;
}

} // namespace

QString CliOptions::usage()
{
    return QStringLiteral(
        "Usage: vocarn-cli voices [--json]\n"
        "       vocarn-cli speak [FILE|-] [options]\n"
        "       vocarn-cli convert INPUT... (-o FILE | -d DIR) [--format wav|flac|ogg|opus|mp3]\n"
        "                          [--per-line] [--subtitles] [--jobs N] [options]\n"
        "\n"
        "Reads documents aloud or converts them to audio files with Vocarn's voices.\n"
        "Inputs: .txt, .ini, .rtf, .doc, .pdf, .htm, .html, .mht, .xml files, web\n"
        "addresses, or - for standard input.\n"
        "\n"
        "Options:\n"
        "  --voice NAME     voice token, name or language (see: vocarn-cli voices)\n"
        "  --rate N         -10..10 (default: Rate of set.ini, else 0)\n"
        "  --volume N       0..100 (default: Volume of set.ini, else 80)\n"
        "  -o, --output FILE  one audio file of all inputs\n"
        "  -d, --dir DIR    one audio file per input (per line with --per-line)\n"
        "  --format KIND    wav, flac, ogg, opus or mp3 (default: by the extension, else wav)\n"
        "  --per-line       one file per line, named <index>.<line text>.<ext>\n"
        "  --subtitles      also write a .srt file beside each audio file\n"
        "  --jobs N         synthesis worker processes (default: the number of cores)\n"
        "  --json           the voice list as JSON\n"
        "  -q, --quiet      no progress display\n"
        "  -h, --help       this help\n"
        "  --version        the version\n"
        "\n"
        "Exit status: 0 success, 1 an input failed, 2 usage error, 130 interrupted.\n");
}

std::optional<QString> CliOptions::parse(const QStringList &arguments)
{
    QStringList positional;
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        if (optionsEnd || arg == QLatin1String("-") || !arg.startsWith(u'-')) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        QString value;
        bool hasValue = false;
        if (arg.startsWith(QLatin1String("--")) && arg.contains(u'=')) {
            value = arg.section(u'=', 1);
            arg = arg.section(u'=', 0, 0);
            hasValue = true;
        }
        auto takeValue = [&]() -> std::optional<QString> {
            if (hasValue)
                return value;
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        auto needs = [&](const QString &name) { return QStringLiteral("%1 needs a value").arg(name); };
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            command = Command::Help;
            return std::nullopt;
        } else if (arg == QLatin1String("--version")) {
            command = Command::Version;
            return std::nullopt;
        } else if (arg == QLatin1String("--json")) {
            json = true;
        } else if (arg == QLatin1String("-q") || arg == QLatin1String("--quiet")) {
            quiet = true;
        } else if (arg == QLatin1String("--per-line")) {
            perLine = true;
        } else if (arg == QLatin1String("--subtitles")) {
            subtitles = true;
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            const auto v = takeValue();
            if (!v || v->isEmpty())
                return needs(arg);
            output = *v;
        } else if (arg == QLatin1String("-d") || arg == QLatin1String("--dir")) {
            const auto v = takeValue();
            if (!v || v->isEmpty())
                return needs(arg);
            directory = *v;
        } else if (arg == QLatin1String("--format")) {
            const auto v = takeValue();
            if (!v)
                return needs(arg);
            format = AudioFormats::fromName(*v);
            if (!format)
                return QStringLiteral("unknown format \"%1\" (wav, flac, ogg, opus or mp3)").arg(*v);
        } else if (arg == QLatin1String("--voice")) {
            const auto v = takeValue();
            if (!v || v->isEmpty())
                return needs(arg);
            voice = *v;
        } else if (arg == QLatin1String("--rate")) {
            const auto v = takeValue();
            int n = 0;
            if (!v || !parseInt(*v, -10, 10, n))
                return QStringLiteral("--rate takes a whole number from -10 to 10");
            rate = n;
        } else if (arg == QLatin1String("--volume")) {
            const auto v = takeValue();
            int n = 0;
            if (!v || !parseInt(*v, 0, 100, n))
                return QStringLiteral("--volume takes a whole number from 0 to 100");
            volume = n;
        } else if (arg == QLatin1String("--jobs") || arg == QLatin1String("-j")) {
            const auto v = takeValue();
            int n = 0;
            if (!v || !parseInt(*v, 1, 256, n))
                return QStringLiteral("--jobs takes a whole number from 1 to 256");
            jobs = n;
        } else {
            return QStringLiteral("unknown option %1").arg(arg);
        }
    }
    if (positional.isEmpty())
        return QStringLiteral("no command given");
    const QString name = positional.takeFirst();
    if (name == QLatin1String("voices"))
        command = Command::Voices;
    else if (name == QLatin1String("speak"))
        command = Command::Speak;
    else if (name == QLatin1String("convert"))
        command = Command::Convert;
    else if (name == QLatin1String("synthesis-worker"))
        command = Command::Worker;
    else
        return QStringLiteral("unknown command \"%1\"").arg(name);
    inputs = positional;

    switch (command) {
    case Command::Voices:
        if (!inputs.isEmpty())
            return QStringLiteral("voices takes no inputs");
        break;
    case Command::Speak:
        if (inputs.size() > 1)
            return QStringLiteral("speak reads one input");
        if (inputs.isEmpty())
            inputs << QStringLiteral("-");
        break;
    case Command::Convert:
        if (inputs.isEmpty())
            return QStringLiteral("convert needs at least one input");
        if (output.isEmpty() == directory.isEmpty())
            return QStringLiteral("convert needs exactly one of -o FILE and -d DIR");
        if (perLine && !output.isEmpty())
            return QStringLiteral("--per-line writes one file per line: use -d DIR");
        if (!output.isEmpty() && !format && !AudioFormats::fromFileName(output))
            format = AudioFileKind::Wav;
        break;
    default:
        break;
    }
    return std::nullopt;
}

QString SpeechDefaults::settingsPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/vocarn/set.ini"));
}

SpeechDefaults SpeechDefaults::read(const QString &iniPath)
{
    SpeechDefaults d;
    if (!QFileInfo(iniPath).isFile())
        return d;
    try {
        IniFile ini(iniPath);
        const QString section = QStringLiteral("set");
        d.engine = ini.readInteger(section, QStringLiteral("Engine"), -1);
        d.rate = std::clamp(ini.readInteger(section, QStringLiteral("Rate"), 0), -10, 10);
        d.volume = std::clamp(ini.readInteger(section, QStringLiteral("Volume"), 80), 0, 100);
    } catch (const std::exception &) {
        return SpeechDefaults{};
    }
    return d;
}
