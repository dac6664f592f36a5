#include "ToolRun.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ToolRunner::ToolRunner(QObject *parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { end(ToolRun::TimedOut); });
}

ToolRunner::~ToolRunner()
{
    if (m_process) {
        m_process->disconnect(this);
        killGroup();
        delete m_process;
    }
}

qint64 ToolRunner::processId() const
{
    return m_process ? m_pid : 0;
}

void ToolRunner::start(const QString &program, const QStringList &arguments, int timeoutMs,
                       const QString &stdoutFile, const QString &stderrFile)
{
    if (m_process)
        cancel();
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(stdoutFile.isEmpty() ? QProcess::nullDevice() : stdoutFile);
    process->setStandardErrorFile(stderrFile.isEmpty() ? QProcess::nullDevice() : stderrFile);
    process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    m_process = process;
    m_pid = 0;
    connect(process, &QProcess::started, this, [this] { m_pid = m_process ? m_process->processId() : 0; });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(ToolRun::FailedToStart);
    });
    connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            end(ToolRun::Crashed);
        else
            end(ToolRun::Finished, exitCode);
    });
    m_limit.start(timeoutMs);
    process->start();
    if (m_process == process && process->processId() > 0)
        m_pid = process->processId();
}

void ToolRunner::cancel()
{
    if (m_process)
        end(ToolRun::Cancelled);
}

void ToolRunner::killGroup()
{
    if (!m_process)
        return;
    if (m_pid > 0)
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        // SIGKILL ends it at once; this only reaps it.
        m_process->waitForFinished(2000);
    }
}

void ToolRunner::end(ToolRun::Outcome outcome, int exitCode)
{
    if (!m_process)
        return;
    m_limit.stop();
    QProcess *process = m_process;
    process->disconnect(this);
    // Whatever the program left running in its group goes with it.
    killGroup();
    m_process = nullptr;
    m_pid = 0;
    process->deleteLater();
    ToolRun run;
    run.outcome = outcome;
    run.exitCode = outcome == ToolRun::Finished ? exitCode : -1;
    emit finished(run);
}

ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs,
                const QString &stdoutFile, const QString &stderrFile)
{
    ToolRunner runner;
    return runTool(runner, program, arguments, timeoutMs, stdoutFile, stderrFile);
}

ToolRun runTool(ToolRunner &runner, const QString &program, const QStringList &arguments, int timeoutMs,
                const QString &stdoutFile, const QString &stderrFile)
{
    ToolRun result;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&runner, &ToolRunner::finished, &loop, [&](const ToolRun &run) {
        result = run;
        done = true;
        loop.quit();
    });
    runner.start(program, arguments, timeoutMs, stdoutFile, stderrFile);
    if (!done)
        loop.exec();
    if (!done) {
        // The application is quitting: the loop ended without the program.
        runner.cancel();
    }
    return result;
}
