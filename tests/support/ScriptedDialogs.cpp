#include "ScriptedDialogs.h"

#include <common/VocarnError.h>

#include <QDialog>

void ScriptedDialogs::message(const QString &text, const QString &caption, QWidget *)
{
    messages.append({caption, text});
}

void ScriptedDialogs::ask(const QString &entry)
{
    asked << entry;
    if (!failWith.isEmpty())
        throw VocarnError(failWith);
}

void ScriptedDialogs::error(const QString &text)
{
    errors.append(text);
}

QString ScriptedDialogs::openFileName(QWidget *, const QString &caption, const QString &,
                                      const QString &filter, QString *)
{
    ask(QStringLiteral("open:") + caption);
    lastFilter = filter;
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString ScriptedDialogs::saveFileName(QWidget *, const QString &caption, const QString &,
                                      const QString &filter, const QString &defaultSuffix,
                                      QString *selectedFilter)
{
    ask(QStringLiteral("save:") + caption);
    const QString chosen = selectedFilters.isEmpty() ? QString() : selectedFilters.dequeue();
    if (selectedFilter)
        *selectedFilter = chosen;
    lastFilter = filter;
    lastSaveSuffix = defaultSuffix;
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString ScriptedDialogs::existingDirectory(QWidget *, const QString &caption)
{
    ask(QStringLiteral("folder:") + caption);
    return directories.isEmpty() ? QString() : directories.dequeue();
}

namespace {
QString kind(const char *name, const QString &title)
{
    return title.isEmpty() ? QString::fromLatin1(name) : QString::fromLatin1(name) + QLatin1Char(':') + title;
}
} // namespace

bool ScriptedDialogs::chooseFont(QWidget *, QFont &font, QColor &color, const QString &title)
{
    ask(kind("font", title));
    if (fonts.isEmpty())
        return false;
    font = fonts.dequeue();
    if (!fontColors.isEmpty())
        color = fontColors.dequeue();
    return true;
}

bool ScriptedDialogs::chooseColor(QWidget *, QColor &color, const QString &title)
{
    ask(kind("color", title));
    if (colors.isEmpty())
        return false;
    color = colors.dequeue();
    return true;
}

bool ScriptedDialogs::print(QWidget *, QPrinter *, const QString &title)
{
    ask(kind("print", title));
    return !printAnswers.isEmpty() && printAnswers.dequeue();
}

bool ScriptedDialogs::pageSetup(QWidget *, QPrinter *, const QString &title)
{
    ask(kind("pagesetup", title));
    return !pageSetupAnswers.isEmpty() && pageSetupAnswers.dequeue();
}

int ScriptedDialogs::execModal(QDialog *dialog)
{
    ask(QStringLiteral("modal:") + dialog->windowTitle());
    if (onModal)
        return onModal(dialog);
    return QDialog::Rejected;
}
