#include "WebTextService.h"

#include <documents/webtext/XmlText.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

WebTextService::WebTextService(int loadLimitMs, QObject *parent)
    : QObject(parent),
      m_profile(new QWebEngineProfile(this)),   // no storage name: off the record
      m_page(nullptr)
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_page = new QuietPage(m_profile, this);
    m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, true);
    m_page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    m_page->setAudioMuted(true);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebTextService::loadingChanged);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_current)
            finish(m_current, false, QString());
    });
    m_limit.setSingleShot(true);
    m_limit.setInterval(loadLimitMs);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        const qint64 id = m_current;
        m_current = 0;
        m_page->triggerAction(QWebEnginePage::Stop);
        if (id)
            finish(id, false, QString());
    });
}

namespace {

// Larger files go to the browser as they are.
constexpr qint64 kMaxReadBytes = 64 * 1024 * 1024;

QString localSuffix(const QUrl &url)
{
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).suffix().toLower() : QString();
}

QByteArray readSmallFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = false;
    if (!QFileInfo(path).isFile() || file.size() > kMaxReadBytes || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

// Every line end as CR LF, the only form the browser engine takes in a MIME
// archive; nullopt when the bytes have no bare LF.
std::optional<QByteArray> withCrLf(const QByteArray &bytes)
{
    qsizetype bare = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            ++bare;
    }
    if (bare == 0)
        return std::nullopt;
    QByteArray out;
    out.reserve(bytes.size() + bare);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out.append('\r');
        out.append(bytes[i]);
    }
    return out;
}

} // namespace

bool WebTextService::answerXml(qint64 id, const QString &path)
{
    bool ok = false;
    const QByteArray bytes = readSmallFile(path, &ok);
    if (!ok)
        return false;
    const std::optional<QString> text = xmlDocumentText(bytes);
    if (!text)
        return false;
    // Answered here: the stop below must not answer for this request.
    m_current = 0;
    m_limit.stop();
    m_page->triggerAction(QWebEnginePage::Stop);
    emit answered(id, true, *text);
    return true;
}

QUrl WebTextService::archiveCopy(const QUrl &url)
{
    bool ok = false;
    const QByteArray bytes = readSmallFile(url.toLocalFile(), &ok);
    if (!ok || !m_copies.isValid())
        return url;
    const std::optional<QByteArray> converted = withCrLf(bytes);
    if (!converted)
        return url;
    // One copy at a time: the one before is no longer needed. The folder
    // itself stays, private to the user.
    const QDir folder(m_copies.path());
    for (const QString &old : folder.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(old));
    const QString copy = m_copies.filePath(QStringLiteral("archive-%1.mht").arg(++m_copyCount));
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(*converted) != converted->size() || !out.flush())
        return url;
    out.close();
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return QUrl::fromLocalFile(copy);
}

void WebTextService::request(qint64 id, const QUrl &url)
{
    m_current = id;
    m_archive.clear();
    // A load that replaces one in flight reports no start of its own.
    m_started = m_pageLoading;
    // A folder has no HTML view here: it completes as an empty document.
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) {
        m_page->triggerAction(QWebEnginePage::Stop);
        finish(id, false, QString());
        return;
    }
    const QString suffix = localSuffix(url);
    if (suffix == QLatin1String("xml") && answerXml(id, url.toLocalFile()))
        return;
    QUrl target = url.isValid() && !url.isEmpty() ? url : QUrl(QStringLiteral("about:blank"));
    if (suffix == QLatin1String("mht") || suffix == QLatin1String("mhtml")) {
        m_archive = url.toLocalFile();
        target = archiveCopy(url);
    }
    m_limit.start();
    if (!m_pageLoading && target.hasFragment()
        && target.adjusted(QUrl::RemoveFragment) == m_page->url().adjusted(QUrl::RemoveFragment)) {
        // Another place in the document already shown: no load follows.
        m_page->load(target);
        capture();
        return;
    }
    m_page->load(target);
}

void WebTextService::loadingChanged(const QWebEngineLoadingInfo &info)
{
    m_pageLoading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (!m_current)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_started = true;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Error pages are documents too: their text is what the user sees.
        if (m_started)
            capture();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // The load ended without a new document (a download, a stop).
        if (m_started)
            finish(m_current, false, QString());
        break;
    }
}

void WebTextService::capture()
{
    const qint64 id = m_current;
    // The application world reads the page even where the page's own
    // scripts are not allowed to run (MHTML archives).
    m_page->runJavaScript(
        QStringLiteral("(function(){var b=document.body;return b?String(b.outerText):null;})()"),
        QWebEngineScript::ApplicationWorld, [this, id](const QVariant &result) {
            if (id != m_current)
                return;
            const bool html = result.typeId() == QMetaType::QString;
            const QString text = html ? result.toString() : QString();
            if (!m_archive.isEmpty() && text.trimmed().isEmpty()) {
                // An archive that shows nothing says so rather than leave
                // the editor empty.
                finish(id, true, QStringLiteral("The web archive \"%1\" holds no text that can be read.")
                                     .arg(QDir::toNativeSeparators(m_archive)));
                return;
            }
            finish(id, html, text);
        });
}

void WebTextService::finish(qint64 id, bool html, const QString &text)
{
    if (id == m_current) {
        m_current = 0;
        m_archive.clear();
        m_limit.stop();
    }
    emit answered(id, html, text);
}
