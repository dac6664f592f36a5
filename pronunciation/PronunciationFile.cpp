#include "PronunciationFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

constexpr int FormatVersion = 1;
// A rules file is small; anything far bigger is not one.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

bool readText(const QJsonObject &o, QLatin1StringView key, QString &into, QString *error)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return true;
    if (!v.isString()) {
        *error = QStringLiteral("\"%1\" is not a text").arg(key);
        return false;
    }
    into = v.toString();
    return true;
}

bool readFlag(const QJsonObject &o, QLatin1StringView key, bool &into, QString *error)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return true;
    if (!v.isBool()) {
        *error = QStringLiteral("\"%1\" is not true or false").arg(key);
        return false;
    }
    into = v.toBool();
    return true;
}

} // namespace

QString PronunciationFile::fileName()
{
    return QStringLiteral("pronunciation.json");
}

QString PronunciationFile::pathIn(const QString &dataFolder)
{
    if (dataFolder.isEmpty() || dataFolder.endsWith(u'/'))
        return dataFolder + fileName();
    return dataFolder + u'/' + fileName();
}

QByteArray PronunciationFile::toJson(const PronunciationRuleList &rules)
{
    QJsonArray list;
    for (const PronunciationRule &r : rules) {
        QJsonObject o;
        o.insert(QLatin1String("pattern"), r.pattern);
        o.insert(QLatin1String("replacement"), r.replacement);
        o.insert(QLatin1String("wholeWord"), r.wholeWord);
        o.insert(QLatin1String("matchCase"), r.matchCase);
        o.insert(QLatin1String("regex"), r.regex);
        o.insert(QLatin1String("voice"), r.voice);
        o.insert(QLatin1String("enabled"), r.enabled);
        list.append(o);
    }
    QJsonObject root;
    root.insert(QLatin1String("version"), FormatVersion);
    root.insert(QLatin1String("rules"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<PronunciationRuleList> PronunciationFile::fromJson(const QByteArray &json, QString *error)
{
    QString why;
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 at byte %2").arg(parse.errorString()).arg(parse.offset + 1);
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("it is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QLatin1String("version"));
    if (!version.isUndefined() && (!version.isDouble() || version.toDouble() != FormatVersion)) {
        *error = QStringLiteral("its version is not %1").arg(FormatVersion);
        return std::nullopt;
    }
    const QJsonValue list = root.value(QLatin1String("rules"));
    if (list.isUndefined())
        return PronunciationRuleList();
    if (!list.isArray()) {
        *error = QStringLiteral("\"rules\" is not a list");
        return std::nullopt;
    }
    PronunciationRuleList rules;
    const QJsonArray array = list.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isObject()) {
            *error = QStringLiteral("rule %1 is not an object").arg(i + 1);
            return std::nullopt;
        }
        const QJsonObject o = array.at(i).toObject();
        PronunciationRule r;
        if (!readText(o, QLatin1String("pattern"), r.pattern, &why)
            || !readText(o, QLatin1String("replacement"), r.replacement, &why)
            || !readFlag(o, QLatin1String("wholeWord"), r.wholeWord, &why)
            || !readFlag(o, QLatin1String("matchCase"), r.matchCase, &why)
            || !readFlag(o, QLatin1String("regex"), r.regex, &why)
            || !readText(o, QLatin1String("voice"), r.voice, &why)
            || !readFlag(o, QLatin1String("enabled"), r.enabled, &why)) {
            *error = QStringLiteral("rule %1: %2").arg(i + 1).arg(why);
            return std::nullopt;
        }
        rules.append(r);
    }
    return rules;
}

std::optional<PronunciationRuleList> PronunciationFile::read(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return PronunciationRuleList();
    const QString name = QDir::toNativeSeparators(path);
    if (!info.isFile()) {
        *error = QStringLiteral("Cannot read the pronunciation rules \"%1\": it is not a file.").arg(name);
        return std::nullopt;
    }
    if (info.size() > MaxFileSize) {
        *error = QStringLiteral("Cannot read the pronunciation rules \"%1\": the file is too big.").arg(name);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read the pronunciation rules \"%1\": %2").arg(name, file.errorString());
        return std::nullopt;
    }
    QString why;
    auto rules = fromJson(file.readAll(), &why);
    if (!rules)
        *error = QStringLiteral("Cannot read the pronunciation rules \"%1\": %2.").arg(name, why);
    return rules;
}

bool PronunciationFile::write(const QString &path, const PronunciationRuleList &rules, QString *error)
{
    const QString name = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    const QByteArray json = toJson(rules);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write the pronunciation rules \"%1\": %2").arg(name, file.errorString());
        return false;
    }
    return true;
}

QString PronunciationStore::load()
{
    QString error;
    auto rules = PronunciationFile::read(m_path, &error);
    if (!rules) {
        m_locked = true;
        m_rules.clear();
        return error + QStringLiteral(" Speech goes on without rules, and the file is left as it is.");
    }
    m_locked = false;
    m_rules = *rules;
    return {};
}

QString PronunciationStore::save(const PronunciationRuleList &rules)
{
    m_rules = rules;
    if (m_locked)
        return QStringLiteral("The pronunciation rules are used until the program ends but not saved, because "
                              "\"%1\" could not be read and is left as it is.")
            .arg(QDir::toNativeSeparators(m_path));
    QString error;
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        return QStringLiteral("Cannot write the pronunciation rules \"%1\": the folder cannot be made.")
            .arg(QDir::toNativeSeparators(m_path));
    }
    if (!PronunciationFile::write(m_path, rules, &error))
        return error;
    return {};
}
