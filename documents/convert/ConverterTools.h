#pragma once
#include <QString>
#include <QStringList>

// The outside programs that turn documents into text, found once.
struct ConverterTools {
    QString soffice;     // LibreOffice, empty when not installed
    QString catdoc;      // catdoc, used when LibreOffice is not installed
    QString pdftotext;   // poppler's pdftotext, empty when not installed

    // pdftotext from the application folder first, then from the search
    // path; soffice and catdoc from the search path. An empty searchPath
    // means the PATH of the environment.
    static ConverterTools locate(const QString &appFolder, const QString &searchPath = {});

    // LibreOffice's arguments to turn a Word document into UTF-8 text in
    // outDir, with its own profile in profileFolder (never two runs on one
    // profile at once). soffice exits 0 even when it could not convert: the
    // one text file that appears in a fresh outDir is the result.
    static QStringList wordToTextArguments(const QString &profileFolder, const QString &outDir,
                                           const QString &document);
    // catdoc's arguments; the text comes on its standard output.
    static QStringList catdocArguments(const QString &document);
};
