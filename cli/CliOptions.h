#pragma once
#include <QString>
#include <QStringList>

#include <optional>

#include <speech/wav/AudioFormats.h>

// The command line of vocarn-cli, parsed. Usage errors give an exit
// status of 2 and the message to print.
struct CliOptions {
    enum class Command { None, Help, Version, Voices, Speak, Convert, Worker };
    Command command = Command::None;
    QStringList inputs;
    QString output;     // -o FILE
    QString directory;  // -d DIR
    std::optional<AudioFileKind> format;
    bool perLine = false;
    bool subtitles = false;
    bool json = false;
    bool quiet = false;
    int jobs = 0; // 0: the number of cores
    std::optional<QString> voice;
    std::optional<int> rate;
    std::optional<int> volume;

    // Parses the arguments after the program name. Returns the usage error,
    // or nothing when they are valid.
    std::optional<QString> parse(const QStringList &arguments);

    static QString usage();
};

// Voice, rate and volume as the window would start with them: "Engine",
// "Rate" and "Volume" of section "set" in the user's set.ini, when present
// (defaults otherwise: the first voice, 0, 80).
struct SpeechDefaults {
    int engine = -1;
    int rate = 0;
    int volume = 80;

    // $XDG_CONFIG_HOME/vocarn/set.ini (default ~/.config/vocarn/set.ini).
    static QString settingsPath();
    static SpeechDefaults read(const QString &iniPath);
};
