#include "DocumentConverters.h"

#include <dialogs/Dialogs.h>
#include <documents/EditorFile.h>
#include <common/FileAccess.h>
#include "ToolRun.h"
#include <common/VocarnError.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <functional>

namespace {

// The application-wide busy cursor for as long as the object lives.
class BusyCursor {
public:
    BusyCursor()
        : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() { restore(); }
    void restore()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    bool m_on;
};

QString absolute(const QString &fileName)
{
    // A whole path can never be taken for an option of the tool.
    return QFileInfo(fileName).absoluteFilePath();
}

QString cannotOpen(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(absolute(fileName), reason);
}

QString cannotConvert(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot convert file \"%1\". %2").arg(absolute(fileName), reason);
}

// Esc anywhere in the application stops the running converter.
class EscapeWatch : public QObject {
public:
    explicit EscapeWatch(std::function<void()> onEscape) : m_onEscape(std::move(onEscape))
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }
    ~EscapeWatch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_onEscape();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEscape;
};

// The start of a file, for telling a PDF from something else.
QByteArray fileHead(const QString &fileName, qint64 bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(bytes);
}

// The last line pdftotext wrote to standard error, without its "Syntax
// Error: " style prefix.
QString lastToolMessage(const QString &errorsFile)
{
    const QStringList lines = QString::fromUtf8(fileHead(errorsFile, 65536)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = it->trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0 && colon < 30)
            line = line.mid(colon + 2);
        return line.left(200);
    }
    return {};
}

} // namespace

DocumentConverters::DocumentConverters(EditorFile &file, Dialogs &dialogs, ConverterTools tools,
                                       const QString &tempBase)
    : m_file(file), m_dialogs(dialogs), m_tools(std::move(tools)), m_tempBase(tempBase)
{
}

DocumentConverters::~DocumentConverters() = default;

QString DocumentConverters::tempFolder() const
{
    return m_temp ? m_temp->path() : QString();
}

QString DocumentConverters::privateFolder()
{
    if (!m_temp || !m_temp->isValid() || !QFileInfo(m_temp->path()).isDir()) {
        const QString base = m_tempBase.isEmpty() ? QDir::tempPath() : m_tempBase;
        m_temp = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("vocarn-XXXXXX")));
        if (!m_temp->isValid())
            throw VocarnIoError(QStringLiteral("Cannot create folder \"%1\". %2")
                                    .arg(base, m_temp->errorString()));
        QFile::setPermissions(m_temp->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner);
    }
    return m_temp->path();
}

QString DocumentConverters::busyMessage()
{
    return QStringLiteral("Another document is being converted. Please wait, or press Esc to stop it.");
}

QString DocumentConverters::timeoutReason() const
{
    return QStringLiteral("The conversion took longer than %1 seconds and was stopped.")
        .arg((m_timeoutMs + 999) / 1000);
}

void DocumentConverters::cancel()
{
    if (m_runner)
        m_runner->cancel();
}

ToolRun DocumentConverters::run(const QString &program, const QStringList &arguments, const QString &stdoutFile,
                                const QString &stderrFile)
{
    ToolRunner runner;
    m_runner = &runner;
    ToolRun result;
    {
        EscapeWatch escape([&runner] { runner.cancel(); });
        result = runTool(runner, program, arguments, m_timeoutMs, stdoutFile, stderrFile);
    }
    m_runner = nullptr;
    return result;
}

QString DocumentConverters::convertWord(const QString &document, const QString &output, bool &cancelled)
{
    const QString folder = privateFolder();
    QFile::remove(output);
    if (!m_tools.soffice.isEmpty()) {
        // soffice names its output after the document and exits 0 even when
        // it could not convert it: it writes into a fresh empty folder, and
        // whatever text file appears there is the result.
        const QString outDir = QDir(folder).filePath(QStringLiteral("out%1").arg(++m_runs));
        QDir().mkpath(outDir);
        const ToolRun ran = run(m_tools.soffice,
                                ConverterTools::wordToTextArguments(QDir(folder).filePath(QStringLiteral("profile")),
                                                                    outDir, absolute(document)));
        const QFileInfoList made = QDir(outDir).entryInfoList(QDir::Files);
        QString failure;
        if (ran.outcome == ToolRun::Cancelled)
            cancelled = true;
        else if (ran.outcome == ToolRun::TimedOut)
            failure = timeoutReason();
        else if (ran.outcome == ToolRun::FailedToStart)
            failure = QStringLiteral("LibreOffice could not be started.");
        else if (ran.outcome == ToolRun::Crashed)
            failure = QStringLiteral("LibreOffice stopped unexpectedly.");
        else if (made.size() != 1)
            failure = QStringLiteral("LibreOffice could not read it as a Word document.");
        else if (!QFile::rename(made.first().absoluteFilePath(), output))
            failure = QStringLiteral("The converted text could not be moved to %1.").arg(output);
        QDir(outDir).removeRecursively();
        return failure;
    }
    const ToolRun ran = run(m_tools.catdoc, ConverterTools::catdocArguments(absolute(document)), output);
    if (ran.succeeded() && QFileInfo::exists(output))
        return {};
    QFile::remove(output);
    switch (ran.outcome) {
    case ToolRun::Cancelled:
        cancelled = true;
        return {};
    case ToolRun::TimedOut:
        return timeoutReason();
    case ToolRun::FailedToStart:
        return QStringLiteral("catdoc could not be started.");
    case ToolRun::Crashed:
        return QStringLiteral("catdoc stopped unexpectedly.");
    case ToolRun::Finished:
        break;
    }
    return QStringLiteral("catdoc could not read it as a Word document.");
}

void DocumentConverters::loadWordDocument(const QString &fileName)
{
    if (isBusy()) {
        m_dialogs.message(busyMessage(), QStringLiteral("Vocarn"));
        return;
    }
    QString failure;
    // A pipe or a device named .doc never reaches a converter.
    const FileCheck check = checkRegularFile(fileName);
    if (!check.ok())
        failure = cannotOpen(fileName, check.reason());
    else if (m_tools.soffice.isEmpty() && m_tools.catdoc.isEmpty())
        failure = QStringLiteral("Not Install Word!Please Install Word.");
    if (!failure.isEmpty()) {
        m_dialogs.message(failure, QStringLiteral("Vocarn"));
        return;
    }

    BusyCursor busy;
    QString output;
    try {
        output = QDir(privateFolder()).filePath(QStringLiteral("tempdoc.txt"));
        bool cancelled = false;
        const QString reason = convertWord(fileName, output, cancelled);
        if (!reason.isEmpty()) {
            failure = cannotConvert(fileName, reason);
        } else if (!cancelled) {
            const FileCheck text = readRegularFile(output, maxDocumentBytes);
            if (text.ok())
                m_file.loadBytes(text.bytes);
            else
                failure = cannotConvert(fileName, text.reason());
        }
    } catch (const VocarnError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = cannotConvert(fileName, QString::fromLocal8Bit(e.what()));
    }
    if (!output.isEmpty())
        QFile::remove(output);
    if (!failure.isEmpty()) {
        busy.restore();
        m_dialogs.message(failure, QStringLiteral("Vocarn"));
    }
}

void DocumentConverters::loadPdfDocument(const QString &fileName)
{
    if (m_tools.pdftotext.isEmpty() || !QFileInfo(m_tools.pdftotext).isExecutable())
        return;
    if (isBusy())
        throw VocarnError(busyMessage());
    // A pipe or a device named .pdf never reaches pdftotext.
    const FileCheck check = checkRegularFile(fileName);
    if (!check.ok())
        throw VocarnError(cannotOpen(fileName, check.reason()));

    BusyCursor busy;
    const QString folder = privateFolder();
    const QString output = QDir(folder).filePath(QStringLiteral("temppdf.txt"));
    const QString errors = QDir(folder).filePath(QStringLiteral("temppdf.err"));
    QFile::remove(output);
    // Without -q, so that pdftotext says why it fails.
    const ToolRun ran = run(m_tools.pdftotext, {absolute(fileName), output}, {}, errors);
    const QString toolMessage = lastToolMessage(errors);
    QFile::remove(errors);
    if (ran.outcome == ToolRun::Cancelled) {
        QFile::remove(output);
        return;
    }
    QString reason;
    if (!ran.succeeded()) {
        QFile::remove(output);   // a partial text is no text
        if (ran.outcome == ToolRun::TimedOut)
            reason = timeoutReason();
        else if (ran.outcome == ToolRun::FailedToStart)
            reason = QStringLiteral("pdftotext could not be started.");
        else if (ran.outcome == ToolRun::Crashed)
            reason = QStringLiteral("pdftotext stopped unexpectedly.");
        else if (ran.exitCode == 3)
            reason = QStringLiteral("Copying of text from this document is not allowed.");
        else if (toolMessage.contains(QLatin1String("password"), Qt::CaseInsensitive)
                 || toolMessage.contains(QLatin1String("encrypt"), Qt::CaseInsensitive))
            reason = QStringLiteral("The PDF is encrypted and needs a password.");
        else if (!fileHead(fileName, 1024).contains("%PDF-"))
            reason = QStringLiteral("It is not a PDF file.");
        else if (!toolMessage.isEmpty())
            reason = QStringLiteral("The PDF is damaged (pdftotext: %1).").arg(toolMessage);
        else
            reason = QStringLiteral("The PDF is damaged or cannot be read (pdftotext ended with code %1).")
                         .arg(ran.exitCode);
        throw VocarnError(cannotOpen(fileName, reason));
    }
    const FileCheck text = readRegularFile(output, maxDocumentBytes);
    QFile::remove(output);
    if (!text.ok()) {
        throw VocarnError(cannotOpen(fileName, text.status == FileCheck::OpenFailed
                                                   ? QStringLiteral("pdftotext wrote no text.")
                                                   : text.reason()));
    }
    m_file.loadBytes(text.bytes);
}
