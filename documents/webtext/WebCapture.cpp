#include "WebBrowser.h"

#include <common/HandlerGuard.h>

#include <QTextEdit>

void captureWebText(QTextEdit *editor, const WebDocument &document)
{
    editor->clear();
    runSilently([&] {
        if (document.html)
            editor->setPlainText(document.text);
    });
}
