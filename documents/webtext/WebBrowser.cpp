#include "WebBrowser.h"

#include <common/AppFolder.h>
#include <common/VocarnError.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

WebBrowser::WebBrowser(QObject *parent) : QObject(parent)
{
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &WebBrowser::answerLate);
}

WebBrowser::~WebBrowser()
{
    stopHelper();
}

QString WebBrowser::helperProgram() const
{
    if (!m_program.isEmpty())
        return m_program;
    return applicationFolder() + QStringLiteral("vocarn-webtext");
}

qint64 WebBrowser::helperProcessId() const
{
    return m_process ? m_process->processId() : 0;
}

QUrl WebBrowser::addressFor(const QString &fileOrAddress)
{
    if (fileOrAddress.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    const QFileInfo local(fileOrAddress);
    if (fileOrAddress.startsWith('/') || local.exists())
        return QUrl::fromLocalFile(local.absoluteFilePath());
    return QUrl::fromUserInput(fileOrAddress);
}

void WebBrowser::startHelper()
{
    const QString program = helperProgram();
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments({QStringLiteral("--load-limit"), QString::number(m_loadLimitMs)});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Chromium's sandbox does not run as root; only then is it turned off.
    if (::geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    process->setProcessEnvironment(env);
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    connect(process, &QProcess::readyReadStandardOutput, this, &WebBrowser::readAnswers);
    connect(process, &QProcess::finished, this, &WebBrowser::helperEnded);
    process->start();
    if (!process->waitForStarted(10000)) {
        const QString reason = process->errorString();
        process->disconnect(this);
        delete process;
        throw VocarnError(QStringLiteral("Cannot start \"%1\". %2").arg(program, reason));
    }
    m_process = process;
    m_buffer.clear();
}

void WebBrowser::stopHelper()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->disconnect(this);
    const qint64 pid = process->processId();
    if (process->state() != QProcess::NotRunning) {
        process->closeWriteChannel();   // the helper ends when its input closes
        if (!process->waitForFinished(2000)) {
            if (pid > 0)
                ::kill(-static_cast<pid_t>(pid), SIGKILL);
            process->kill();
            process->waitForFinished(2000);
        }
    }
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);   // the renderers it left
    delete process;
}

bool WebBrowser::isAddress(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"))
        return !url.host().isEmpty();
    return true;
}

QString WebBrowser::notAnAddressText(const QString &typed)
{
    return QStringLiteral("This address is not valid\n\n\"%1\" is neither a web address nor the name of an "
                          "existing file.").arg(typed.trimmed());
}

void WebBrowser::Navigate(const QString &fileOrAddress)
{
    const QUrl url = addressFor(fileOrAddress);
    if (!isAddress(url)) {
        // As a browser would, answer with an error page of its own; no
        // helper is needed for it.
        m_answerTimer.stop();
        const qint64 id = m_pending = ++m_nextId;
        m_pendingUrl = url;
        const QString text = notAnAddressText(fileOrAddress);
        QTimer::singleShot(0, this, [this, id, url, text] {
            if (m_pending != id)
                return;   // replaced by a later request
            m_pending = 0;
            emit documentComplete(WebDocument{url, true, text});
        });
        return;
    }
    if (m_process && m_process->state() != QProcess::Running)
        stopHelper();
    if (!m_process)
        startHelper();
    m_pending = ++m_nextId;
    m_pendingUrl = url;
    const QJsonObject request{{QStringLiteral("id"), m_pending},
                              {QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
    m_process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_answerTimer.start(m_answerLimitMs);
}

void WebBrowser::readAnswers()
{
    if (!m_process)
        return;
    m_buffer.append(m_process->readAllStandardOutput());
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        const qint64 id = answer.value(QStringLiteral("id")).toInteger();
        if (id == 0 || id != m_pending)
            continue;   // a replaced request
        m_pending = 0;
        m_answerTimer.stop();
        WebDocument document;
        document.url = m_pendingUrl;
        document.html = answer.value(QStringLiteral("html")).toBool();
        document.text = answer.value(QStringLiteral("text")).toString();
        emit documentComplete(document);
    }
}

void WebBrowser::helperEnded()
{
    // The helper crashed or quit: whatever it was loading is lost.
    QProcess *process = m_process;
    m_process = nullptr;
    if (process) {
        const qint64 pid = process->processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        process->disconnect(this);
        process->deleteLater();
    }
    dropRequest();
}

void WebBrowser::answerLate()
{
    // No answer in time: the helper is stuck. It goes, and the next request
    // starts a fresh one.
    if (m_process) {
        const qint64 pid = m_process->processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
        QProcess *process = m_process;
        m_process = nullptr;
        process->disconnect(this);
        process->kill();
        process->waitForFinished(2000);
        process->deleteLater();
    }
    dropRequest();
}

void WebBrowser::dropRequest()
{
    m_answerTimer.stop();
    if (!m_pending)
        return;
    m_pending = 0;
    WebDocument document;
    document.url = m_pendingUrl;
    emit documentComplete(document);
}
