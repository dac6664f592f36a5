#pragma once
// What the documents tests share: the window's parts that documents work
// on, and reading and writing files.
#include "ScriptedDialogs.h"

#include <documents/Documents.h>
#include <common/VocarnError.h>

#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextEdit>

#include <memory>

namespace documentstest {

inline QByteArray utf16le(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The window's parts that documents work on, with callbacks that record
// what the browser and the converters were asked.
struct Window {
    QWidget window;
    QTextEdit editor{&window};
    QComboBox url{&window};
    ScriptedDialogs dialogs;
    QStringList navigated;
    QStringList word;
    QStringList pdf;
    bool navigateFails = false;
    std::unique_ptr<Documents> documents;

    Window()
    {
        DocumentCallbacks callbacks;
        callbacks.navigate = [this](const QString &name) {
            if (navigateFails)
                throw VocarnError(QStringLiteral("browser down"));
            navigated << name;
        };
        callbacks.loadWordDocument = [this](const QString &name) { word << name; };
        callbacks.loadPdfDocument = [this](const QString &name) { pdf << name; };
        window.setAcceptDrops(true);
        documents = std::make_unique<Documents>(&editor, &url, dialogs, callbacks, &window);
    }
    // The history is the address bar's list; entries are added as the
    // loader and the address bar add them.
    QStringList history() const
    {
        QStringList entries;
        for (int i = 0; i < url.count(); ++i)
            entries << url.itemText(i);
        return entries;
    }
    void addToHistory(const QString &name) { HistoryList(&url).add(name); }
    QString bar() const { return url.currentText(); }
    QString text() const { return editor.toPlainText(); }
};

} // namespace documentstest
