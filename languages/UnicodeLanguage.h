#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class LanguageFile;

// Language files relabel the program's windows by the names of their
// components and properties (see LanguageProperties.h).
//
// A language file is "<name>.ini" in the application folder and in its
// "Language/" subfolder; section "Language"; keys "<window>.Caption" and
// "<window>.<component>.<property>" with the property one of Caption, Hint,
// Title, Text, Filter, SimpleText.

// Applies one language file to one window: the window's caption, the font
// "Tahoma" at 9 points for the window, then for every named object the
// window owns (pre-order through its object tree, which is creation order;
// another window found inside is a component, but its own children are not)
// the six properties in turn. A missing or empty value leaves the text. A
// path that is empty or names no file changes nothing.
void applyLanguageFile(QWidget *window, const QString &path);
void applyLanguageFile(QWidget *window, const LanguageFile &file);

class UnicodeLanguage {
public:
    // windows: the program's windows in order (Fmain, then FAbout); a window
    // that no longer exists is passed over. applicationFolder ends in "/"
    // (applicationFolder() from AppFolder.h in the program).
    UnicodeLanguage(QList<QPointer<QWidget>> windows, QString applicationFolder);

    // Applies "<name>.ini" from the application folder, then from its
    // "Language/" subfolder (so its texts win), to every window. When at
    // least one of the two files exists, appliedName is set to name;
    // otherwise it is left as passed. A name that is not a plain file name
    // (a path, "..") applies nothing.
    void applyLanguage(const QString &name, QString &appliedName) const;

    // Applies one language file to every window.
    void applyLanguageFile(const QString &path) const;

    // What a language menu item does when chosen: applies the language that
    // the item's caption names between its parentheses ("Ελληνικα(Greek)"
    // applies Greek.ini). When a language file was found, languageName
    // (the window's FLanguageName) becomes that name and true is returned;
    // otherwise languageName is left as it was.
    bool applyLanguageItem(const QString &itemCaption, QString &languageName) const;

    const QString &applicationFolder() const { return m_folder; }

private:
    QList<QPointer<QWidget>> m_windows;
    QString m_folder;
};
