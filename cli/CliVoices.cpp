#include "CliVoices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace CliVoices {

QString engineOf(const QString &token)
{
    if (token.startsWith(QLatin1String("natural:")))
        return QStringLiteral("natural");
    return token.startsWith(QLatin1String("flite:")) ? QStringLiteral("flite") : QStringLiteral("espeak-ng");
}

QString languageOf(const QString &token)
{
    if (token.startsWith(QLatin1String("natural:"))) {
        // Piper voices are named after their language: "vits-piper-en_US-amy-low".
        static const QRegularExpression language(QStringLiteral("(?:^|[-_ ])([a-z]{2,3})_([A-Z]{2})(?:$|[-_ ])"));
        const QRegularExpressionMatch m = language.match(token.mid(8));
        return m.hasMatch() ? m.captured(1) + u'-' + m.captured(2).toLower() : QString();
    }
    if (token.startsWith(QLatin1String("flite:")))
        return token == QLatin1String("flite:awb") ? QStringLiteral("en-gb-scotland") : QStringLiteral("en-us");
    QString key = token.section(u':', 1);
    key = key.section(u'+', 0, 0);
    return key.section(u'/', -1).toLower();
}

std::optional<VoiceInfo> choose(const VoiceList &voices, const std::optional<QString> &wanted, int engineIndex)
{
    if (voices.isEmpty())
        return std::nullopt;
    if (!wanted) {
        if (engineIndex >= 0 && engineIndex < voices.size() && !voices.at(engineIndex).displayName.isEmpty())
            return voices.at(engineIndex);
        return voices.front();
    }
    const QString w = wanted->trimmed();
    for (const VoiceInfo &v : voices)
        if (v.token == w || v.token.section(u':', 1) == w)
            return v;
    for (const VoiceInfo &v : voices)
        if (v.displayName.compare(w, Qt::CaseInsensitive) == 0)
            return v;
    for (const VoiceInfo &v : voices)
        if (languageOf(v.token).compare(w, Qt::CaseInsensitive) == 0)
            return v;
    return std::nullopt;
}

QByteArray listText(const VoiceList &voices, bool json)
{
    if (json) {
        QJsonArray list;
        for (const VoiceInfo &v : voices)
            list.append(QJsonObject{{QStringLiteral("name"), v.displayName},
                                    {QStringLiteral("language"), languageOf(v.token)},
                                    {QStringLiteral("engine"), engineOf(v.token)},
                                    {QStringLiteral("token"), v.token}});
        return QJsonDocument(list).toJson(QJsonDocument::Indented);
    }
    QString out;
    for (const VoiceInfo &v : voices)
        out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(v.token, languageOf(v.token), engineOf(v.token), v.displayName);
    return out.toUtf8();
}

} // namespace CliVoices
