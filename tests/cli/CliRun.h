#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of the real vocarn-cli (VOCARN_CLI), its exit status and output.
struct CliRun {
    int status = -1;
    QString out;
    QString err;

    static QString program() { return qEnvironmentVariable("VOCARN_CLI"); }

    static CliRun run(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                      const QByteArray &input = {}, int timeoutMs = 240000)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), args);
        CliRun r;
        if (!p.waitForStarted(10000))
            return r;
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};
