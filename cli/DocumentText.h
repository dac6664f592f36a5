#pragma once
#include <QString>

#include <memory>

class WebBrowser;
class QTemporaryDir;

// The text of one input of vocarn-cli, read the way the window opens it:
// text and INI files decoded by their byte-order mark or detected encoding
// (RTF content read as RTF), RTF files, Word documents through LibreOffice
// (catdoc without it), PDF files through pdftotext, HTML, MHT and XML files
// and web addresses through the web helper (running offscreen), and "-"
// for standard input.
class DocumentText {
public:
    DocumentText();
    ~DocumentText();
    DocumentText(const DocumentText &) = delete;
    DocumentText &operator=(const DocumentText &) = delete;

    // The input's text, line breaks as "\n". Throws VocarnError naming the
    // input and the reason: missing, not a regular file, unreadable, of a
    // kind no reader takes, a converter that is missing or failed.
    QString read(const QString &input);

    // A name for what the input is: the file's name without its folder and
    // extension, the web address's host, "stdin".
    static QString baseName(const QString &input);
    // Whether the input is read as a web address (not an existing file).
    static bool isWebAddress(const QString &input);

    // The longest wait for one outside program or web page.
    static constexpr int TimeoutMs = 120000;

private:
    QString readFile(const QString &path);
    QString readWeb(const QString &input);
    QString runConverter(const QString &path, bool word);
    QString workFolder();

    std::unique_ptr<WebBrowser> m_browser;
    std::unique_ptr<QTemporaryDir> m_temp;
    int m_runs = 0;
};
