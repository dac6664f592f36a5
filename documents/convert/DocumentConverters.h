#pragma once
#include "ConverterTools.h"
#include "ToolRun.h"

#include <QString>

#include <memory>

class Dialogs;
class EditorFile;
class QTemporaryDir;

// Turns .doc and .pdf files into text in the editor through outside
// programs: LibreOffice run headless (catdoc when LibreOffice is missing)
// and pdftotext. Their output, tempdoc.txt and temppdf.txt, lives in a
// private temporary folder (mode 0700) that also holds LibreOffice's
// profile; the folder goes when this object does.
//
// A conversion waits for its program while the event loop keeps running:
// the window repaints and its timers, speech and echo go on, with the busy
// cursor shown. Esc (or cancel()) stops the program and its whole process
// group; so does the time limit, with a message. One conversion runs at a
// time: a second request meanwhile gets a short message. Only regular
// files are handed to a converter.
class DocumentConverters {
public:
    static constexpr int defaultTimeoutMs = 60000;

    // tempBase: where the private folder is made (the system's temporary
    // folder when empty).
    DocumentConverters(EditorFile &file, Dialogs &dialogs, ConverterTools tools,
                       const QString &tempBase = {});
    ~DocumentConverters();
    DocumentConverters(const DocumentConverters &) = delete;
    DocumentConverters &operator=(const DocumentConverters &) = delete;

    // Converts a .doc file and loads its text into the editor. Never
    // throws; a failure leaves the editor as it was and shows a message:
    // "Cannot open file "<doc>". <reason>" for a file that is missing,
    // unreadable or no regular file; "Not Install Word!Please Install
    // Word." when neither LibreOffice nor catdoc is installed; "Cannot
    // convert file "<doc>". <reason>" when the converter fails or takes
    // too long. Cancelled with Esc: no message.
    void loadWordDocument(const QString &fileName);

    // Converts a .pdf file and loads its text into the editor. Returns
    // quietly when pdftotext is not installed, or when cancelled with Esc.
    // Otherwise a failure throws VocarnError "Cannot open file "<pdf>".
    // <reason>" (pdftotext's reason: encrypted, not a PDF, damaged, too
    // slow...) and the editor keeps its text.
    void loadPdfDocument(const QString &fileName);

    // True while a conversion runs; cancel() stops it.
    bool isBusy() const { return m_runner != nullptr; }
    void cancel();

    void setTimeout(int ms) { m_timeoutMs = ms; }
    const ConverterTools &tools() const { return m_tools; }

    // The private folder, made on first use; empty before.
    QString tempFolder() const;

    // The short message a request gets while another conversion runs.
    static QString busyMessage();

private:
    // The failure's reason, or an empty text when the output was made.
    QString convertWord(const QString &document, const QString &output, bool &cancelled);
    // Runs a converter with the busy cursor, Esc watched.
    ToolRun run(const QString &program, const QStringList &arguments, const QString &stdoutFile = {},
                const QString &stderrFile = {});
    QString timeoutReason() const;
    QString privateFolder();

    EditorFile &m_file;
    Dialogs &m_dialogs;
    ConverterTools m_tools;
    QString m_tempBase;
    std::unique_ptr<QTemporaryDir> m_temp;
    ToolRunner *m_runner = nullptr;
    int m_timeoutMs = defaultTimeoutMs;
    int m_runs = 0;
};
