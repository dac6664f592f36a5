#pragma once
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;
class QWebEngineProfile;

// A page that never waits for a person: no dialogs, no file choosers.
class QuietPage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override { return {}; }
};

// Loads one address at a time in a hidden page of an off-the-record profile
// and answers each request with the rendered text of the document's body.
// A new request replaces the one in flight; the replaced one gets no answer.
// Local XML files without a style sheet answer with their text content (the
// browser would show its tree view of the markup); local web archives with
// bare LF line ends load from a CR LF copy in a private temporary folder, and
// an archive without text answers with a message saying so.
class WebTextService : public QObject {
    Q_OBJECT
public:
    explicit WebTextService(int loadLimitMs, QObject *parent = nullptr);

    void request(qint64 id, const QUrl &url);

signals:
    // html: the document is an HTML document with a body; text: the body's
    // rendered text (outerText); loadError: why the load failed (the text
    // is then the error page), empty when it did not.
    void answered(qint64 id, bool html, const QString &text, const QString &loadError);

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void capture();
    void finish(qint64 id, bool html, const QString &text);
    bool answerXml(qint64 id, const QString &path);
    QUrl archiveCopy(const QUrl &url);

    QWebEngineProfile *m_profile;
    QuietPage *m_page;
    QTimer m_limit;
    qint64 m_current = 0;   // the request in flight, 0 when none
    bool m_started = false; // its load has started
    bool m_pageLoading = false;
    QString m_archive;      // the web archive file in flight, empty when none
    QString m_loadError;    // why the load in flight failed, empty when it did not
    QTemporaryDir m_copies; // CR LF copies of web archives
    int m_copyCount = 0;
};
