#include "KeyClass.h"

KeyClass keyClassOf(const QString &name)
{
    if (name.size() != 1)
        return KeyClass::Other;
    const char16_t c = name.at(0).unicode();
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return KeyClass::Letter;
    if (c >= u'0' && c <= u'9')
        return KeyClass::Digit;
    return KeyClass::Other;
}

QString cleanKeyName(QString name)
{
    for (const char *prefix : {"Num ", "Right ", "Left "})
        name.remove(QLatin1String(prefix), Qt::CaseSensitive);
    return name;
}
