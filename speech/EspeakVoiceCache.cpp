#include "EspeakVoiceCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

const QByteArray Header = "vocarn espeak-ng voices 1";
constexpr qint64 MaxFileSize = 1 << 20;

bool plainField(const QByteArray &field)
{
    return !field.isEmpty() && !field.contains('\t') && !field.contains('\n') && !field.contains('\r');
}

// A voice identifier names a file below the engine's voice folders.
bool plainIdentifier(const QByteArray &identifier)
{
    return plainField(identifier) && !identifier.startsWith('/') && !identifier.contains("..");
}

} // namespace

EspeakVoiceCache::EspeakVoiceCache(QString file, QByteArray stamp) : m_file(std::move(file)), m_stamp(std::move(stamp))
{
}

QByteArray EspeakVoiceCache::engineStamp(const QByteArray &version, const QString &dataFolder)
{
    QByteArray text = version + '\n' + QFile::encodeName(dataFolder) + '\n';
    QStringList folders;
    for (const char *top : {"voices", "lang"}) {
        const QString root = dataFolder + u'/' + QLatin1String(top);
        folders << root;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
    }
    std::sort(folders.begin(), folders.end());
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        text += QFile::encodeName(folder) + ' '
            + QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1) + '\n';
    }
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

QString EspeakVoiceCache::defaultFile()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/vocarn/espeak-voices");
}

bool EspeakVoiceCache::load()
{
    m_voices.clear();
    m_best.clear();
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return false;
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // Header, stamp, the voices, the rankings, and the end mark: a file cut
    // short anywhere does not count.
    if (lines.size() < 3 || lines.at(0) != Header || lines.at(1) != "stamp " + m_stamp || lines.constLast() != "end")
        return false;
    QList<CachedEspeakVoice> voices;
    QHash<QByteArray, QByteArray> best;
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split('\t');
        if (fields.size() == 4 && fields.at(0) == "voice" && plainIdentifier(fields.at(1)) && plainField(fields.at(2))
            && plainField(fields.at(3))) {
            voices.append({QString::fromUtf8(fields.at(3)), QString::fromUtf8(fields.at(2)), fields.at(1)});
        } else if (fields.size() == 3 && fields.at(0) == "best" && plainField(fields.at(1))
                   && plainIdentifier(fields.at(2))) {
            best.insert(fields.at(1), fields.at(2));
        } else {
            return false;
        }
    }
    if (voices.isEmpty())
        return false;
    m_voices = std::move(voices);
    m_best = std::move(best);
    return true;
}

void EspeakVoiceCache::setVoices(QList<CachedEspeakVoice> voices)
{
    m_voices = std::move(voices);
}

void EspeakVoiceCache::setBest(const QByteArray &language, const QByteArray &identifier)
{
    m_best.insert(language, identifier);
}

bool EspeakVoiceCache::save() const
{
    QByteArray out = Header + '\n' + "stamp " + m_stamp + '\n';
    for (const auto &v : m_voices) {
        const QByteArray name = v.name.toUtf8();
        const QByteArray language = v.language.toUtf8();
        if (!plainField(v.identifier) || !plainField(language) || !plainField(name))
            return false;
        out += "voice\t" + v.identifier + '\t' + language + '\t' + name + '\n';
    }
    QList<QByteArray> languages = m_best.keys();
    std::sort(languages.begin(), languages.end());
    for (const QByteArray &language : languages) {
        if (!plainField(language) || !plainField(m_best.value(language)))
            return false;
        out += "best\t" + language + '\t' + m_best.value(language) + '\n';
    }
    out += "end\n";
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(out) == out.size() && file.commit();
}
