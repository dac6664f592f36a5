#include "LanguageProperties.h"

#include "FileDialogTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <functional>

namespace {

enum class Kind { None, Text, Integer, Object };

struct Binding {
    bool exists = false;
    Kind kind = Kind::None;   // None: a property of another type
    std::function<void(QObject *, const QVariant &)> set;   // Text, Integer
    std::function<QObject *(QObject *)> get;                // Object
};

// A Qt property written through the property system.
Binding qtProperty(Kind kind, const char *qtName)
{
    Binding b;
    b.exists = true;
    b.kind = kind;
    b.set = [qtName](QObject *o, const QVariant &v) { o->setProperty(qtName, v); };
    return b;
}

Binding textSetter(std::function<void(QObject *, const QString &)> set)
{
    Binding b;
    b.exists = true;
    b.kind = Kind::Text;
    b.set = [set = std::move(set)](QObject *o, const QVariant &v) { set(o, v.toString()); };
    return b;
}

// Qt shows a tool tip as rich text when it looks like markup; such a text
// is handed over escaped, so it shows exactly as written.
QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

bool isWindowWidget(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    return w && w->isWindow() && !qobject_cast<QMenu *>(w);
}

// The property names of a language file, by the kind of object.
Binding designBinding(QObject *o, const QString &name)
{
    auto named = [&name](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };

    if (named("Caption")) {
        if (qobject_cast<QAction *>(o) || qobject_cast<QAbstractButton *>(o))
            return qtProperty(Kind::Text, "text");
        if (qobject_cast<QMenu *>(o) || qobject_cast<QGroupBox *>(o))
            return qtProperty(Kind::Text, "title");
        if (auto *label = qobject_cast<QLabel *>(o)) {
            if (!label->pixmap().isNull())
                return {};   // a picture, not a caption
            return textSetter([](QObject *obj, const QString &text) {
                auto *label = static_cast<QLabel *>(obj);
                label->setTextFormat(Qt::PlainText);
                label->setText(text);
            });
        }
        if (isWindowWidget(o))
            return qtProperty(Kind::Text, "windowTitle");
        return {};
    }
    if (named("Hint")) {
        if (qobject_cast<QWidget *>(o) || qobject_cast<QAction *>(o) || qobject_cast<QSystemTrayIcon *>(o)) {
            return textSetter([](QObject *obj, const QString &text) {
                obj->setProperty("toolTip", plainToolTip(text));
            });
        }
        return {};
    }
    if (named("Title")) {
        if (qobject_cast<QDialog *>(o))
            return qtProperty(Kind::Text, "windowTitle");
        if (qobject_cast<DialogTexts *>(o))
            return qtProperty(Kind::Text, "title");
        return {};
    }
    if (named("Text")) {
        if (qobject_cast<QLineEdit *>(o))
            return qtProperty(Kind::Text, "text");
        if (qobject_cast<QComboBox *>(o))
            return qtProperty(Kind::Text, "currentText");
        if (qobject_cast<QTextEdit *>(o) || qobject_cast<QPlainTextEdit *>(o))
            return qtProperty(Kind::Text, "plainText");
        return {};
    }
    if (named("Filter")) {
        if (qobject_cast<QFileDialog *>(o)) {
            return textSetter([](QObject *obj, const QString &text) {
                static_cast<QFileDialog *>(obj)->setNameFilters(FileDialogTexts::qtNameFilters(text));
            });
        }
        if (qobject_cast<FileDialogTexts *>(o))
            return qtProperty(Kind::Text, "filter");
        return {};
    }
    if (named("SimpleText")) {
        if (qobject_cast<QStatusBar *>(o)) {
            return textSetter([](QObject *obj, const QString &text) {
                static_cast<QStatusBar *>(obj)->showMessage(text);
            });
        }
        return {};
    }
    if (named("Font")) {
        if (auto *w = qobject_cast<QWidget *>(o)) {
            Binding b;
            b.exists = true;
            b.kind = Kind::Object;
            b.get = [w](QObject *) -> QObject * {
                if (auto *existing = w->findChild<FontProperty *>(QString(), Qt::FindDirectChildrenOnly))
                    return existing;
                return new FontProperty(w);
            };
            return b;
        }
        return {};
    }
    return {};
}

// Any other name: the object's own Qt property of that name.
Binding metaBinding(QObject *o, const QString &name)
{
    const QMetaObject *meta = o->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray qtName(p.name());
        const QMetaType type = p.metaType();
        Binding b;
        b.exists = true;
        if (p.isEnumType() || p.isFlagType())
            return b;   // a property, but neither text nor integer
        switch (type.id()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
            b.kind = Kind::Text;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            b.kind = Kind::Integer;
            break;
        default:
            if (type.flags() & QMetaType::PointerToQObject) {
                b.kind = Kind::Object;
                b.get = [qtName](QObject *obj) { return obj->property(qtName.constData()).value<QObject *>(); };
                return b;
            }
            return b;
        }
        if (!p.isWritable())
            b.set = nullptr;
        else if (type.id() == QMetaType::QByteArray)
            b.set = [qtName](QObject *obj, const QVariant &v) { obj->setProperty(qtName.constData(), v.toString().toUtf8()); };
        else
            b.set = [qtName](QObject *obj, const QVariant &v) { obj->setProperty(qtName.constData(), v); };
        return b;
    }
    return {};
}

bool find(QObject *o, const QString &name, Binding &out)
{
    if (!o || name.isEmpty())
        return false;
    // The language-file names stand for themselves: "Text" of a label is no
    // property even though QLabel has a Qt property "text".
    static const char *const kDesignNames[] = {"Caption", "Hint", "Title", "Text", "Filter", "SimpleText", "Font"};
    for (const char *design : kDesignNames) {
        if (name.compare(QLatin1String(design), Qt::CaseInsensitive) == 0) {
            out = designBinding(o, name);
            return out.exists;
        }
    }
    out = metaBinding(o, name);
    return out.exists;
}

} // namespace

bool HasProperty(QObject *object, const QString &name)
{
    Binding b;
    return find(object, name, b);
}

bool SetTextProperty(QObject *object, const QString &name, const QString &text)
{
    Binding b;
    if (!find(object, name, b) || b.kind != Kind::Text || !b.set)
        return false;
    b.set(object, text);
    return true;
}

bool SetIntegerProperty(QObject *object, const QString &name, int value)
{
    Binding b;
    if (!find(object, name, b) || b.kind != Kind::Integer || !b.set)
        return false;
    b.set(object, value);
    return true;
}

QObject *GetObjectProperty(QObject *object, const QString &name)
{
    Binding b;
    if (!find(object, name, b) || b.kind != Kind::Object || !b.get)
        return nullptr;
    return b.get(object);
}

FontProperty::FontProperty(QWidget *widget)
    : QObject(widget), m_widget(widget)
{
}

QString FontProperty::name() const
{
    return m_widget ? m_widget->font().family() : QString();
}

void FontProperty::setName(const QString &family)
{
    if (!m_widget)
        return;
    QFont f = m_widget->font();
    f.setFamily(family);
    m_widget->setFont(f);
}

int FontProperty::size() const
{
    return m_widget ? m_widget->font().pointSize() : 0;
}

void FontProperty::setSize(int points)
{
    if (!m_widget || points <= 0)
        return;
    QFont f = m_widget->font();
    f.setPointSize(points);
    m_widget->setFont(f);
}
