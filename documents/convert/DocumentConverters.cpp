#include "DocumentConverters.h"

#include "Dialogs.h"
#include "EditorFile.h"
#include "ToolRun.h"
#include "VocarnError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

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

bool DocumentConverters::convertWord(const QString &document, const QString &output)
{
    const QString folder = privateFolder();
    QFile::remove(output);
    if (!m_tools.soffice.isEmpty()) {
        // soffice names its output after the document and exits 0 even when
        // it could not convert it: it writes into a fresh empty folder, and
        // whatever text file appears there is the result.
        const QString outDir = QDir(folder).filePath(QStringLiteral("out%1").arg(++m_runs));
        QDir().mkpath(outDir);
        const QString profile = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("profile")))
                                    .toString(QUrl::FullyEncoded);
        const ToolRun run = runTool(m_tools.soffice,
                                    {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                     QStringLiteral("--nologo"), QStringLiteral("--nolockcheck"),
                                     QStringLiteral("-env:UserInstallation=") + profile,
                                     QStringLiteral("--convert-to"),
                                     QStringLiteral("txt:Text (encoded):UTF8"),
                                     QStringLiteral("--outdir"), outDir, absolute(document)},
                                    m_timeoutMs);
        const QFileInfoList made = QDir(outDir).entryInfoList(QDir::Files);
        bool ok = false;
        if (run.outcome == ToolRun::Finished && made.size() == 1)
            ok = QFile::rename(made.first().absoluteFilePath(), output);
        QDir(outDir).removeRecursively();
        return ok;
    }
    if (!m_tools.catdoc.isEmpty()) {
        const ToolRun run = runTool(m_tools.catdoc,
                                    {QStringLiteral("-d"), QStringLiteral("utf-8"),
                                     QStringLiteral("-w"), absolute(document)},
                                    m_timeoutMs, output);
        if (run.succeeded() && QFileInfo::exists(output))
            return true;
        QFile::remove(output);
        return false;
    }
    return false;
}

void DocumentConverters::LoadWordDocument(const QString &fileName)
{
    BusyCursor busy;
    QString output;
    bool loaded = false;
    try {
        output = QDir(privateFolder()).filePath(QStringLiteral("tempdoc.txt"));
        if (convertWord(fileName, output)) {
            m_file.LoadFromFile(output);
            loaded = true;
        }
    } catch (const std::exception &) {
        loaded = false;
    }
    if (!output.isEmpty())
        QFile::remove(output);
    if (!loaded) {
        busy.restore();
        m_dialogs.message(QStringLiteral("Not Install Word!Please Install Word."), QStringLiteral("Vocarn"));
    }
}

void DocumentConverters::LoadPdfDocument(const QString &fileName)
{
    if (m_tools.pdftotext.isEmpty() || !QFileInfo(m_tools.pdftotext).isExecutable())
        return;
    BusyCursor busy;
    const QString output = QDir(privateFolder()).filePath(QStringLiteral("temppdf.txt"));
    QFile::remove(output);
    const ToolRun run = runTool(m_tools.pdftotext, {QStringLiteral("-q"), absolute(fileName), output},
                                m_timeoutMs);
    if (!run.succeeded())
        QFile::remove(output);   // a partial text is no text
    try {
        m_file.LoadFromFile(output);
    } catch (...) {
        QFile::remove(output);
        throw;
    }
    QFile::remove(output);
}
