#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QProcess;
class QTextEdit;

// One completed document of the hidden browser.
struct WebDocument {
    QUrl url;            // what was asked for
    bool html = false;   // an HTML document with a body
    QString text;        // the body's rendered text (outerText)
    QString loadError;   // not empty: the load failed, and text is the
                         // browser's error page; this says why
};

// The hidden web browser `WebBrowser1`: pages load in the helper program
// vocarn-webtext (Qt WebEngine), started on the first request and kept
// running. Navigate returns at once; documentComplete follows when the
// top-level document is complete, error pages included. A new request
// replaces the one in flight, whose document never arrives. When the helper
// ends or stops answering during a request, the request completes as an
// empty, non-HTML document and the next request starts a fresh helper.
class WebBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultLoadLimitMs = 60000;
    static constexpr int defaultAnswerLimitMs = 75000;

    explicit WebBrowser(QObject *parent = nullptr);
    ~WebBrowser() override;

    // A file name or an address, as typed. Throws VocarnError when the
    // helper program cannot be started.
    void Navigate(const QString &fileOrAddress);

    // The helper program (default: vocarn-webtext in the application folder).
    void setHelperProgram(const QString &path) { m_program = path; }
    QString helperProgram() const;
    // How long the helper may take over one page before it gives up on it,
    // and how long this side waits for any answer before it ends the helper.
    void setLoadLimit(int ms) { m_loadLimitMs = ms; }
    void setAnswerLimit(int ms) { m_answerLimitMs = ms; }

    bool isLoading() const { return m_pending != 0; }
    // The running helper's process id, 0 when none.
    qint64 helperProcessId() const;

    // The address the helper loads for a file name or a typed address:
    // existing local paths (absolute, or relative to the current folder)
    // become file: URLs, everything else is read as a web address.
    static QUrl addressFor(const QString &fileOrAddress);
    // False for what addressFor made of text that is no address (plain
    // words): Navigate then completes with an error page's text.
    static bool isAddress(const QUrl &url);
    static QString notAnAddressText(const QString &typed);

signals:
    void documentComplete(const WebDocument &document);

private:
    void startHelper();
    void stopHelper();
    void readAnswers();
    void helperEnded();
    void answerLate();
    void dropRequest();

    QString m_program;
    QProcess *m_process = nullptr;
    QByteArray m_buffer;
    QTimer m_answerTimer;
    qint64 m_nextId = 0;
    qint64 m_pending = 0;   // the request waiting for its document, 0 when none
    QUrl m_pendingUrl;
    int m_loadLimitMs = defaultLoadLimitMs;
    int m_answerLimitMs = defaultAnswerLimitMs;
};

// `WebBrowser1DocumentComplete`: clears the editor, then puts in the body's
// text when the document is an HTML document. Errors are swallowed.
void captureWebText(QTextEdit *editor, const WebDocument &document);
