#include "NaturalVoices.h"

#include "SherpaApi.h"

#include <common/AppFolder.h>

#include <QDir>
#include <QFileInfo>

QString NaturalVoice::displayName() const
{
    return files.name + QLatin1String(NaturalVoices::NameSuffix);
}

QString NaturalVoice::token() const
{
    return QLatin1String(NaturalVoices::TokenPrefix) + files.name;
}

NaturalVoices &NaturalVoices::instance()
{
    static NaturalVoices voices;
    return voices;
}

QString NaturalVoices::runtimeFolder()
{
    const QString own = qEnvironmentVariable("VOCARN_SHERPA_ONNX_DIR");
    return own.isEmpty() ? applicationFolder() : own;
}

bool NaturalVoices::runtimeInstalled()
{
    return QFileInfo(QDir(runtimeFolder()).filePath(QLatin1String(sherpa::LibraryName))).isFile();
}

QByteArray NaturalVoices::runtimeStamp()
{
    const QFileInfo library(QDir(runtimeFolder()).filePath(QLatin1String(sherpa::LibraryName)));
    return QByteArray::number(library.size()) + ':' + QByteArray::number(library.lastModified().toMSecsSinceEpoch());
}

void NaturalVoices::refresh()
{
    QList<NaturalVoice> voices;
    QList<SkippedNaturalVoice> skipped;
    int checks = 0;
    if (runtimeInstalled()) {
        const QByteArray runtimeStamp = NaturalVoices::runtimeStamp();
        NaturalVerdictCache cache(NaturalVerdictCache::defaultFile());
        QStringList present;
        for (const NaturalVoiceFiles &files : NaturalVoiceFolder::scan(NaturalVoiceFolder::voicesFolder())) {
            present.append(files.folder);
            NaturalVerdict verdict;
            if (!files.problem.isEmpty()) {
                verdict.reason = files.problem;
            } else if (!cache.find(files, runtimeStamp, verdict)) {
                verdict = NaturalVoiceCheck::run(files, runtimeFolder());
                ++checks;
                cache.store(files, runtimeStamp, verdict);
            }
            if (verdict.usable)
                voices.append({files, verdict.sampleRate});
            else
                skipped.append({files.folder, verdict.reason});
        }
        cache.save(present);
    } else {
        for (const NaturalVoiceFiles &files : NaturalVoiceFolder::scan(NaturalVoiceFolder::voicesFolder()))
            skipped.append({files.folder, QStringLiteral("the natural voice runtime is not installed")});
    }
    std::lock_guard lock(m_mutex);
    m_voices = std::move(voices);
    m_skipped = std::move(skipped);
    m_checks += checks;
    m_listed = true;
}

void NaturalVoices::ensureListed()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_listed)
            return;
    }
    refresh();
}

QList<NaturalVoice> NaturalVoices::voices()
{
    std::lock_guard lock(m_mutex);
    return m_voices;
}

QList<SkippedNaturalVoice> NaturalVoices::skipped()
{
    std::lock_guard lock(m_mutex);
    return m_skipped;
}

std::optional<NaturalVoice> NaturalVoices::find(const QString &token)
{
    ensureListed();
    std::lock_guard lock(m_mutex);
    for (const NaturalVoice &v : m_voices)
        if (v.token() == token)
            return v;
    return std::nullopt;
}

int NaturalVoices::checksRun()
{
    std::lock_guard lock(m_mutex);
    return m_checks;
}
