#include "WebTextService.h"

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

void WebTextService::request(qint64 id, const QUrl &url)
{
    m_current = id;
    // A load that replaces one in flight reports no start of its own.
    m_started = m_pageLoading;
    // A folder has no HTML view here: it completes as an empty document.
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) {
        m_page->triggerAction(QWebEnginePage::Stop);
        finish(id, false, QString());
        return;
    }
    const QUrl target = url.isValid() && !url.isEmpty() ? url : QUrl(QStringLiteral("about:blank"));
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
            if (result.typeId() == QMetaType::QString)
                finish(id, true, result.toString());
            else
                finish(id, false, QString());
        });
}

void WebTextService::finish(qint64 id, bool html, const QString &text)
{
    if (id == m_current) {
        m_current = 0;
        m_limit.stop();
    }
    emit answered(id, html, text);
}
