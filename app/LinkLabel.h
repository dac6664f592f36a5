#pragma once
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// A label that looks and acts as a link: blue, underlined, hand cursor.
QLabel *makeLinkLabel(QWidget *parent, const char *objectName, const QString &text);

// Calls onClick when the widget gets a left click (press and release on it).
void installClickHandler(QWidget *widget, std::function<void()> onClick);
