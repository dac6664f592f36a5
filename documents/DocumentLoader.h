#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class EditorFile;
class FileDialogTexts;
class HistoryList;
class QTextEdit;
class QWidget;

// What the window provides for the kinds this folder does not load itself.
struct DocumentCallbacks {
    // The hidden browser's navigate request (web pages and the web kind).
    std::function<void(const QString &)> navigate;
    // `loadWordDocument` and `loadPdfDocument`.
    std::function<void(const QString &)> loadWordDocument;
    std::function<void(const QString &)> loadPdfDocument;
};

// Routes files by extension into the editor, the browser or the converters,
// then shows the name in the address bar and records it in the history.
class DocumentLoader {
public:
    DocumentLoader(QTextEdit *editor, EditorFile &file, HistoryList &history, Dialogs &dialogs,
                   DocumentCallbacks callbacks, QWidget *dialogParent = nullptr);

    // The extension (case-insensitive) picks the loader; the file is opened,
    // shown and recorded under the name as given. Unknown extensions do
    // nothing. Errors of the loader end the call (VocarnError) before the
    // name is shown or recorded; a text file that fails leaves the editor
    // empty.
    void openDocument(const QString &fileName);

    // The Open command: one open dialog.
    void openFromDialog();

    // Dropped files, in drop order; an error ends the drop.
    void openFiles(const QStringList &fileNames);

    // The open dialog's file types, in order.
    static QString openFilter();

    // The open dialog's title and file types, read each time it is shown
    // (the window's OpenDialog1); none: no title and openFilter().
    void setDialogTexts(const FileDialogTexts *openDialog);

private:

    QTextEdit *m_editor;
    EditorFile &m_file;
    HistoryList &m_history;
    Dialogs &m_dialogs;
    DocumentCallbacks m_callbacks;
    QWidget *m_dialogParent;
    QPointer<const FileDialogTexts> m_openTexts;
};
