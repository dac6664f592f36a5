#include "FileDialogTexts.h"

#include <QStringList>

FileDialogTexts::FileDialogTexts(const QString &name, const QString &title, const QString &filter, QObject *parent)
    : DialogTexts(name, title, parent), m_filter(qtFileFilter(filter))
{
}

QStringList FileDialogTexts::qtNameFilters(const QString &pipeFilter)
{
    QStringList result;
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList masks;
        if (i + 1 < parts.size()) {
            for (const QString &m : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString mask = m.trimmed();
                if (!mask.isEmpty())
                    masks << mask;
            }
        }
        if (description.isEmpty() && masks.isEmpty())
            continue;
        if (masks.isEmpty()) {
            result << description;
            continue;
        }
        const QString joined = masks.join(QLatin1Char(' '));
        const QString inSemicolons = QLatin1Char('(') + masks.join(QLatin1Char(';')) + QLatin1Char(')');
        const QString inSpaces = QLatin1Char('(') + joined + QLatin1Char(')');
        QString entry;
        if (description.endsWith(inSpaces))
            entry = description;
        else if (description.endsWith(inSemicolons))
            entry = description.left(description.size() - inSemicolons.size()) + inSpaces;
        else if (description.isEmpty())
            entry = inSpaces;
        else
            entry = description + QLatin1Char(' ') + inSpaces;
        result << entry;
    }
    return result;
}

QString FileDialogTexts::qtFileFilter(const QString &pipeFilter)
{
    return qtNameFilters(pipeFilter).join(QStringLiteral(";;"));
}
