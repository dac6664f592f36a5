#include "DialogTexts.h"

DialogTexts::DialogTexts(const QString &name, const QString &title, QObject *parent)
    : QObject(parent), m_title(title)
{
    setObjectName(name);
}
