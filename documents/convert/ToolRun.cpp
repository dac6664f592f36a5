#include "ToolRun.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs,
                const QString &stdoutFile)
{
    ToolRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(stdoutFile.isEmpty() ? QProcess::nullDevice() : stdoutFile);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    process.start();
    if (!process.waitForStarted(10000)) {
        run.outcome = ToolRun::FailedToStart;
        return run;
    }
    const qint64 pid = process.processId();
    if (!process.waitForFinished(timeoutMs)) {
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        process.kill();
        process.waitForFinished(5000);
        run.outcome = ToolRun::TimedOut;
        return run;
    }
    // Whatever the program left running in its group goes with it.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    if (process.exitStatus() == QProcess::CrashExit) {
        run.outcome = ToolRun::Crashed;
        return run;
    }
    run.outcome = ToolRun::Finished;
    run.exitCode = process.exitCode();
    return run;
}
