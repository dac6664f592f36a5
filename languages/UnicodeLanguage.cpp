#include "UnicodeLanguage.h"

#include "LanguageFile.h"
#include "LanguageProperties.h"

#include <QFileInfo>
#include <QMenu>

namespace {

const char *const kProperties[] = {"Caption", "Hint", "Title", "Text", "Filter", "SimpleText"};

bool isOtherWindow(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    return w && w->isWindow() && !qobject_cast<QMenu *>(w);
}

// Every object the window owns, parents before children, siblings in the
// order they were made. The children of a window inside the window (a
// dialog) belong to that window, not to this one.
void collectComponents(QObject *parent, QList<QPointer<QObject>> &out)
{
    for (QObject *child : parent->children()) {
        out.append(child);
        if (!isOtherWindow(child))
            collectComponents(child, out);
    }
}

} // namespace

void applyLanguageFile(QWidget *window, const LanguageFile &file)
{
    if (!window)
        return;
    const QString windowName = window->objectName();

    if (HasProperty(window, QStringLiteral("Caption"))) {
        const QString caption = file.value(windowName + QStringLiteral(".Caption"));
        if (!caption.isEmpty())
            SetTextProperty(window, QStringLiteral("Caption"), caption);
    }
    if (HasProperty(window, QStringLiteral("Font"))) {
        if (QObject *font = GetObjectProperty(window, QStringLiteral("Font"))) {
            SetTextProperty(font, QStringLiteral("Name"), QStringLiteral("Tahoma"));
            SetIntegerProperty(font, QStringLiteral("Size"), 9);
        }
    }

    // Taken before any text changes, so that setting a property which makes
    // or drops objects does not disturb the walk.
    QList<QPointer<QObject>> components;
    collectComponents(window, components);
    for (const QPointer<QObject> &component : components) {
        if (!component)
            continue;
        const QString name = component->objectName();
        if (name.isEmpty())
            continue;
        const QString prefix = windowName + QLatin1Char('.') + name + QLatin1Char('.');
        for (const char *property : kProperties) {
            const QString prop = QLatin1String(property);
            if (!component || !HasProperty(component, prop))
                continue;
            const QString value = file.value(prefix + prop);
            if (!value.isEmpty())
                SetTextProperty(component, prop, value);
        }
    }
}

void applyLanguageFile(QWidget *window, const QString &path)
{
    if (!window || path.isEmpty() || !QFileInfo(path).isFile())
        return;
    applyLanguageFile(window, LanguageFile::load(path));
}

UnicodeLanguage::UnicodeLanguage(QList<QPointer<QWidget>> windows, QString applicationFolder)
    : m_windows(std::move(windows)), m_folder(std::move(applicationFolder))
{
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

void UnicodeLanguage::applyLanguage(const QString &name, QString &appliedName) const
{
    if (!isLanguageFileName(name))
        return;
    const QString paths[] = {
        m_folder + name + QStringLiteral(".ini"),
        m_folder + QStringLiteral("Language/") + name + QStringLiteral(".ini"),
    };
    // Each file is read once and applied to every window; the subfolder's
    // comes second, so its texts win.
    QList<LanguageFile> files;
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile()) {
            files.append(LanguageFile::load(path));
            appliedName = name;
        }
    }
    for (const QPointer<QWidget> &window : m_windows) {
        for (const LanguageFile &file : files) {
            if (window)
                ::applyLanguageFile(window, file);
        }
    }
}

void UnicodeLanguage::applyLanguageFile(const QString &path) const
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const LanguageFile file = LanguageFile::load(path);
    for (const QPointer<QWidget> &window : m_windows) {
        if (window)
            ::applyLanguageFile(window, file);
    }
}

bool UnicodeLanguage::applyLanguageItem(const QString &itemCaption, QString &languageName) const
{
    const QString name = languageNameFromCaption(itemCaption);
    QString applied;
    applyLanguage(name, applied);
    if (applied.isEmpty())
        return false;
    languageName = applied;
    return true;
}
