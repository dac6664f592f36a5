#pragma once
#include <QString>
#include <QStringList>

// The window program's command line: `vocarn [FILE...]` opens the files as
// if they were dropped on the window (what a file manager's "Open with"
// passes: paths or file: addresses); --help and --version print and end.
struct WindowCommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    QStringList files;   // absolute paths, in the order given
    QString message;     // UsageError: what is wrong

    // The arguments after the program name (Qt's own options removed).
    static WindowCommandLine parse(const QStringList &arguments, const QString &currentFolder);
    // Whether the raw arguments ask for help or the version: decided
    // before anything needs a display.
    static Action earlyAction(int argc, char **argv);

    static QString helpText();
    static QString versionText();
};
