#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Properties by the names a language file uses. Each window and component
// offers them over Qt's property system:
//
//   Caption     window title; text of a button, label (not one that shows
//               a picture) or action; title of a menu or group box
//   Hint        tool tip (widgets, actions, the tray icon)
//   Title       title of a dialog, or of a DialogTexts / FileDialogTexts
//   Text        edit text (line edit, combo box, text edit)
//   Filter      file types of a QFileDialog or FileDialogTexts, given in
//               the form "description|mask|..."
//   SimpleText  status bar message
//   Font        the widget's font, an object with the properties Name
//               (text) and Size (integer, points)
//
// These names mean only what is listed here (a label has no "Text"). Every
// other name is looked up among the object's Qt properties. Names are
// compared without regard to case. Texts are always shown as plain text:
// labels are switched to plain text, and tool tips that Qt would take for
// markup are escaped.

// True when the object has a property of that name, of any type.
bool HasProperty(QObject *object, const QString &name);
// Sets a text property; false (and nothing changed) when the object has no
// such property or it is not of a text type.
bool SetTextProperty(QObject *object, const QString &name, const QString &text);
// The same for an integer property.
bool SetIntegerProperty(QObject *object, const QString &name, int value);
// The object that an object-type property holds; null when there is no
// such property or it is not of an object type.
QObject *GetObjectProperty(QObject *object, const QString &name);

// The "Font" object of a widget: setting its Name or Size changes the
// widget's own font, which its child widgets follow unless they have a font
// of their own. Owned by the widget.
class FontProperty : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(int Size READ size WRITE setSize)
public:
    explicit FontProperty(QWidget *widget);
    QString name() const;
    void setName(const QString &family);
    int size() const;
    void setSize(int points);

private:
    QPointer<QWidget> m_widget;
};
