#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QProcess;

// The result of one run of an outside program.
struct ToolRun {
    enum Outcome { Finished, FailedToStart, Crashed, TimedOut, Cancelled };
    Outcome outcome = FailedToStart;
    int exitCode = -1;

    bool succeeded() const { return outcome == Finished && exitCode == 0; }
};

// Runs an outside program without blocking the thread: an argument list (no
// shell), its own process group, a time limit. When the time is up, or on
// cancel(), the whole group is killed, so helpers it started go too; so is
// whatever it leaves running when it ends. finished() comes once per start().
class ToolRunner : public QObject {
    Q_OBJECT
public:
    explicit ToolRunner(QObject *parent = nullptr);
    // Kills a run still going (without finished()).
    ~ToolRunner() override;

    // Standard input is empty; standard output goes to stdoutFile and
    // standard error to stderrFile when given, else nowhere.
    void start(const QString &program, const QStringList &arguments, int timeoutMs,
               const QString &stdoutFile = {}, const QString &stderrFile = {});
    // Ends the run at once: finished() with Cancelled.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }
    qint64 processId() const;

signals:
    void finished(const ToolRun &run);

private:
    void end(ToolRun::Outcome outcome, int exitCode = -1);
    void killGroup();

    QProcess *m_process = nullptr;
    qint64 m_pid = 0;
    QTimer m_limit;
};

// Runs program with arguments and returns when it has ended, at most
// timeoutMs later. The thread's event loop keeps running meanwhile (windows
// repaint, timers fire); when the application quits during the wait, the
// run is cancelled.
ToolRun runTool(const QString &program, const QStringList &arguments, int timeoutMs,
                const QString &stdoutFile = {}, const QString &stderrFile = {});
// The same with the caller's runner, which it may cancel() meanwhile.
ToolRun runTool(ToolRunner &runner, const QString &program, const QStringList &arguments, int timeoutMs,
                const QString &stdoutFile = {}, const QString &stderrFile = {});
