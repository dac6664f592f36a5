#pragma once
#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// One run of the real vocarn-cli (VOCARN_CLI), its exit status and output.
struct CliRun {
    int status = -1;
    QString out;
    QString err;

    // Blocking waits for the program; Serving goes on running this
    // process's event loop meanwhile (a server the program talks to lives
    // on it).
    enum class Waiting { Blocking, Serving };

    static QString program() { return qEnvironmentVariable("VOCARN_CLI"); }

    static CliRun run(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                      const QByteArray &input = {}, int timeoutMs = 240000, Waiting waiting = Waiting::Blocking)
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
        bool finished = false;
        if (waiting == Waiting::Serving) {
            QEventLoop loop;
            QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            if (p.state() != QProcess::NotRunning)
                loop.exec();
            finished = p.state() == QProcess::NotRunning;
        } else {
            finished = p.waitForFinished(timeoutMs);
        }
        if (!finished) {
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

// The folder of a test of the program: its inputs, outputs and settings.
struct CliFolder {
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }
    // Where the program runs here: its settings in config/ of this folder,
    // the C locale.
    QProcessEnvironment cliEnvironment() const
    {
        QDir().mkpath(path("config"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", path("config"));
        env.insert("LANG", "C");
        env.remove("LC_ALL");
        return env;
    }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};
