#pragma once
#include <QString>

// The outside programs that turn documents into text, found once.
struct ConverterTools {
    QString soffice;     // LibreOffice, empty when not installed
    QString catdoc;      // catdoc, used when LibreOffice is not installed
    QString pdftotext;   // poppler's pdftotext, empty when not installed

    // pdftotext from the application folder first, then from the search
    // path; soffice and catdoc from the search path. An empty searchPath
    // means the PATH of the environment.
    static ConverterTools locate(const QString &appFolder, const QString &searchPath = {});
};
