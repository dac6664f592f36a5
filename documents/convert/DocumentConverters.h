#pragma once
#include "ConverterTools.h"

#include <QString>

#include <memory>

class Dialogs;
class EditorFile;
class QTemporaryDir;

// Turns .doc and .pdf files into text in the editor through outside
// programs: LibreOffice run headless (catdoc when LibreOffice is missing)
// and pdftotext. Their output, tempdoc.txt and temppdf.txt, lives in a
// private temporary folder (mode 0700) that also holds LibreOffice's
// profile; the folder goes when this object does. Both conversions wait for
// their program on the calling thread, with a busy cursor, at most
// timeoutMs.
class DocumentConverters {
public:
    static constexpr int defaultTimeoutMs = 120000;

    // tempBase: where the private folder is made (the system's temporary
    // folder when empty).
    DocumentConverters(EditorFile &file, Dialogs &dialogs, ConverterTools tools,
                       const QString &tempBase = {});
    ~DocumentConverters();
    DocumentConverters(const DocumentConverters &) = delete;
    DocumentConverters &operator=(const DocumentConverters &) = delete;

    // Converts a .doc file and loads its text into the editor. Never
    // throws: any failure (no converter, a file it cannot read, a timeout)
    // shows "Not Install Word!Please Install Word." and leaves the editor
    // as it was.
    void LoadWordDocument(const QString &fileName);

    // Converts a .pdf file and loads its text into the editor. Returns
    // quietly when pdftotext is not installed. When the tool fails or
    // writes nothing, throws VocarnError "Cannot open file "<temppdf.txt>".
    // <reason>" and the editor keeps its text.
    void LoadPdfDocument(const QString &fileName);

    void setTimeout(int ms) { m_timeoutMs = ms; }
    const ConverterTools &tools() const { return m_tools; }

    // The private folder, made on first use; empty before.
    QString tempFolder() const;

private:
    bool convertWord(const QString &document, const QString &output);
    QString privateFolder();

    EditorFile &m_file;
    Dialogs &m_dialogs;
    ConverterTools m_tools;
    QString m_tempBase;
    std::unique_ptr<QTemporaryDir> m_temp;
    int m_timeoutMs = defaultTimeoutMs;
    int m_runs = 0;
};
