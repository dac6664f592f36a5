#pragma once
#include <QString>
#include <QStringList>

// One run of an outside program: an argument list (no shell), its own
// process group, a bounded wait. When the time is up the whole group is
// killed, so helpers it started go too.
struct ToolRun {
    enum Outcome { Finished, FailedToStart, Crashed, TimedOut };
    Outcome outcome = FailedToStart;
    int exitCode = -1;

    bool succeeded() const { return outcome == Finished && exitCode == 0; }
};

// Runs program with arguments and waits at most timeoutMs. Standard output
// goes to stdoutFile when given, else nowhere; standard error goes nowhere.
ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs,
                const QString &stdoutFile = {});
