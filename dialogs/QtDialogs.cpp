#include "QtDialogs.h"

#include "FontColorDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QSettings>

QtDialogs::QtDialogs() : m_qtSettings(QDir::tempPath() + QStringLiteral("/vocarn-qt-XXXXXX"))
{
    // Qt's file dialogs write QSettings(UserScope, "QtProject") whatever
    // the program asks; send it where nobody keeps it. Should the folder
    // not be made, a path that cannot be made serves as well.
    const QString path = m_qtSettings.isValid() ? m_qtSettings.path() : QStringLiteral("/dev/null/vocarn");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
}

QtDialogs::~QtDialogs() = default;

void QtDialogs::message(const QString &text, const QString &caption, QWidget *parent)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtDialogs::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter, QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QString QtDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                const QString &filter, const QString &defaultSuffix,
                                QString *selectedFilter)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program replaces an existing file without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix.startsWith('.') ? defaultSuffix.mid(1) : defaultSuffix);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::folderStart()
{
    return QDir::homePath();
}

QString QtDialogs::existingDirectory(QWidget *parent, const QString &caption)
{
    QFileDialog dialog(parent, caption, folderStart());
    dialog.setFileMode(QFileDialog::Directory);
    // Folders only, and none can be made here (ReadOnly takes the New
    // Folder button and menu item away).
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool QtDialogs::chooseFont(QWidget *parent, QFont &font, QColor &color, const QString &title)
{
    FontColorDialog dialog(font, color, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.selectedFont();
    color = dialog.selectedColor();
    return true;
}

bool QtDialogs::chooseColor(QWidget *parent, QColor &color, const QString &title)
{
    QColorDialog dialog(color, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return false;
    color = dialog.selectedColor();
    return true;
}

bool QtDialogs::print(QWidget *parent, QPrinter *printer, const QString &title)
{
    QPrintDialog dialog(printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::pageSetup(QWidget *parent, QPrinter *printer, const QString &title)
{
    QPageSetupDialog dialog(printer, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::execModal(QDialog *dialog)
{
    return dialog->exec();
}
