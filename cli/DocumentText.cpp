#include "DocumentText.h"

#include <common/AppFolder.h>
#include <documents/convert/ConverterTools.h>
#include <documents/FileNames.h>
#include <documents/RtfReader.h>
#include <documents/TextCodec.h>
#include <documents/convert/ToolRun.h>
#include <common/VocarnError.h>
#include <documents/webtext/WebBrowser.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Bigger inputs are refused rather than read into memory.
constexpr qint64 MaxInputBytes = qint64(256) << 20;

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("{\\rtf")) {
        QTextDocument document;
        readRtf(bytes, &document);
        return document.toPlainText();
    }
    QString text = normalizeLineBreaks(decodeByBom(bytes));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

[[noreturn]] void fail(const QString &input, const QString &reason)
{
    throw VocarnError(QStringLiteral("%1: %2").arg(input, reason));
}

} // namespace

DocumentText::DocumentText() = default;
DocumentText::~DocumentText() = default;

bool DocumentText::isWebAddress(const QString &input)
{
    if (input == QLatin1String("-") || QFileInfo::exists(input))
        return false;
    return input.contains(QLatin1String("://")) || input.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

QString DocumentText::baseName(const QString &input)
{
    if (input == QLatin1String("-"))
        return QStringLiteral("stdin");
    if (isWebAddress(input)) {
        const QUrl url = QUrl::fromUserInput(input);
        QString name = url.host();
        const QString file = url.fileName();
        if (!file.isEmpty())
            name += u'-' + QFileInfo(file).completeBaseName();
        return name.isEmpty() ? QStringLiteral("web") : name;
    }
    const QString name = QFileInfo(input).completeBaseName();
    return name.isEmpty() ? QFileInfo(input).fileName() : name;
}

QString DocumentText::read(const QString &input)
{
    if (input == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            fail(QStringLiteral("standard input"), in.errorString());
        const QByteArray bytes = in.read(MaxInputBytes + 1);
        if (bytes.size() > MaxInputBytes)
            fail(QStringLiteral("standard input"), QStringLiteral("more than 256 MB of text"));
        return decodeText(bytes);
    }
    if (isWebAddress(input))
        return readWeb(input);
    return readFile(input);
}

QString DocumentText::readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(path, QStringLiteral("no such file"));
    if (!info.isFile())
        fail(path, QStringLiteral("not a regular file"));
    const DocumentKind kind = documentKind(path);
    switch (kind) {
    case DocumentKind::None:
        fail(path, QStringLiteral("unsupported kind of file (%1); Vocarn reads .txt, .ini, .rtf, .doc, .pdf, "
                                  ".htm, .html, .mht and .xml")
                       .arg(fileExtension(path).isEmpty() ? QStringLiteral("no extension") : fileExtension(path)));
    case DocumentKind::Web:
        return readWeb(path);
    case DocumentKind::Word:
    case DocumentKind::Pdf:
        if (::access(QFile::encodeName(path).constData(), R_OK) != 0)
            fail(path, qt_error_string(errno));
        return runConverter(path, kind == DocumentKind::Word);
    case DocumentKind::Text:
        break;
    }
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        fail(path, errno ? qt_error_string(errno) : file.errorString());
    if (file.size() > MaxInputBytes)
        fail(path, QStringLiteral("larger than 256 MB"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(path, file.errorString());
    return decodeText(bytes);
}

QString DocumentText::workFolder()
{
    if (!m_temp) {
        m_temp = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("vocarn-cli-XXXXXX")));
        if (!m_temp->isValid())
            throw VocarnError(QStringLiteral("Cannot create a temporary folder: %1").arg(m_temp->errorString()));
        QFile::setPermissions(m_temp->path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return m_temp->path();
}

QString DocumentText::runConverter(const QString &path, bool word)
{
    static const ConverterTools tools = ConverterTools::locate(applicationFolder());
    const QString document = QFileInfo(path).absoluteFilePath();
    const QString folder = workFolder();
    const QString output = QDir(folder).filePath(word ? QStringLiteral("tempdoc.txt") : QStringLiteral("temppdf.txt"));
    QFile::remove(output);
    bool ok = false;
    QString missing;
    if (!word) {
        if (tools.pdftotext.isEmpty())
            missing = QStringLiteral("pdftotext (poppler-utils) is not installed");
        else
            ok = runTool(tools.pdftotext, {QStringLiteral("-q"), document, output}, TimeoutMs).succeeded();
    } else if (!tools.soffice.isEmpty()) {
        const QString outDir = QDir(folder).filePath(QStringLiteral("out%1").arg(++m_runs));
        QDir().mkpath(outDir);
        const ToolRun run = runTool(
            tools.soffice,
            ConverterTools::wordToTextArguments(QDir(folder).filePath(QStringLiteral("profile")), outDir, document),
            TimeoutMs);
        const QFileInfoList made = QDir(outDir).entryInfoList(QDir::Files);
        ok = run.outcome == ToolRun::Finished && made.size() == 1
            && QFile::rename(made.first().absoluteFilePath(), output);
        QDir(outDir).removeRecursively();
    } else if (!tools.catdoc.isEmpty()) {
        ok = runTool(tools.catdoc, ConverterTools::catdocArguments(document), TimeoutMs, output).succeeded();
    } else {
        missing = QStringLiteral("neither LibreOffice nor catdoc is installed");
    }
    if (!missing.isEmpty())
        fail(path, missing);
    QFile file(output);
    if (!ok || !file.open(QIODevice::ReadOnly)) {
        QFile::remove(output);
        fail(path, word ? QStringLiteral("the Word document could not be converted to text")
                        : QStringLiteral("pdftotext could not read the PDF file"));
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(output);
    return decodeText(bytes);
}

QString DocumentText::readWeb(const QString &input)
{
    if (!m_browser) {
        // The helper needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_browser = std::make_unique<WebBrowser>();
    }
    std::optional<WebDocument> result;
    QEventLoop loop;
    QObject::connect(m_browser.get(), &WebBrowser::documentComplete, &loop, [&](const WebDocument &d) {
        result = d;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_browser->Navigate(input);
    limit.start(WebBrowser::defaultAnswerLimitMs + 5000);
    loop.exec();
    QObject::disconnect(m_browser.get(), &WebBrowser::documentComplete, &loop, nullptr);
    if (!result)
        fail(input, QStringLiteral("the page did not load in time"));
    if (!result->html)
        fail(input, QStringLiteral("no HTML document could be read from it"));
    return normalizeLineBreaks(result->text);
}
