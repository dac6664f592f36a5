#include "NaturalVoiceCheck.h"

#include <common/AppFolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <csignal>
#include <cstring>

namespace NaturalVoiceCheck {

QString helperPath()
{
    return applicationFolder() + QStringLiteral("vocarn-voicecheck");
}

namespace {

// The runtime's own last complaint on stderr, shortened for a message.
QString lastComplaint(const QByteArray &errors)
{
    const QList<QByteArray> lines = errors.trimmed().split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = QString::fromUtf8(it->trimmed());
        if (line.isEmpty())
            continue;
        // "/path/file.cc:Function:123 message" -> "message"
        if (const int space = line.indexOf(u' '); line.startsWith(u'/') && space > 0)
            line = line.mid(space + 1);
        if (line.size() > 200)
            line = line.left(200) + QStringLiteral("...");
        return line;
    }
    return {};
}

} // namespace

NaturalVerdict run(const NaturalVoiceFiles &files, const QString &runtimeFolder, int msTimeout)
{
    NaturalVerdict verdict;
    if (!files.problem.isEmpty()) {
        verdict.reason = files.problem;
        return verdict;
    }
    QProcess helper;
    helper.setProgram(helperPath());
    helper.setArguments({QStringLiteral("--runtime"), runtimeFolder, QStringLiteral("--model"), files.model,
                         QStringLiteral("--tokens"), files.tokens, QStringLiteral("--data-dir"), files.dataDir});
    helper.start(QIODevice::ReadOnly);
    if (!helper.waitForStarted(10000)) {
        verdict.reason = QStringLiteral("the voice checker (%1) cannot be started").arg(helperPath());
        return verdict;
    }
    helper.closeWriteChannel();
    if (!helper.waitForFinished(msTimeout)) {
        helper.kill();
        helper.waitForFinished(5000);
        verdict.reason = QStringLiteral("the check of the voice did not finish in %1 s").arg(msTimeout / 1000);
        return verdict;
    }
    const QByteArray out = helper.readAllStandardOutput().trimmed();
    const QString complaint = lastComplaint(helper.readAllStandardError());
    auto withComplaint = [&](QString text) {
        if (!complaint.isEmpty())
            text += QStringLiteral(" (%1)").arg(complaint);
        return text;
    };
    if (helper.exitStatus() == QProcess::CrashExit) {
        verdict.reason = withComplaint(QStringLiteral("the voice model crashed the runtime; the file may be damaged or incomplete"));
        return verdict;
    }
    const QList<QByteArray> fields = out.split(' ');
    if (helper.exitCode() == 0 && fields.size() >= 2 && fields.at(0) == "ok") {
        verdict.sampleRate = fields.at(1).toInt();
        if (verdict.sampleRate >= 8000 && verdict.sampleRate <= 192000) {
            verdict.usable = true;
            return verdict;
        }
        verdict.reason = QStringLiteral("the voice reports an unusable sample rate (%1)").arg(QString::fromLatin1(fields.at(1)));
        return verdict;
    }
    if (out.startsWith("error: "))
        verdict.reason = withComplaint(QString::fromUtf8(out.mid(7)));
    else
        verdict.reason = withComplaint(QStringLiteral("the runtime rejected the voice's files (exit code %1)").arg(helper.exitCode()));
    return verdict;
}

} // namespace NaturalVoiceCheck

NaturalVerdictCache::NaturalVerdictCache(QString file) : m_file(std::move(file))
{
    QFile in(m_file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > 4 * 1024 * 1024)
        return;
    // One line a folder: folder \t stamp \t usable \t sample rate \t reason
    for (const QByteArray &line : in.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5)
            continue;
        Entry e;
        e.folder = QString::fromUtf8(f.at(0));
        e.stamp = f.at(1);
        e.verdict.usable = f.at(2) == "1";
        e.verdict.sampleRate = f.at(3).toInt();
        e.verdict.reason = QString::fromUtf8(f.at(4));
        if (!e.folder.isEmpty() && (!e.verdict.usable || e.verdict.sampleRate > 0))
            m_entries.append(std::move(e));
    }
}

QString NaturalVerdictCache::defaultFile()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/vocarn/natural-voices");
}

bool NaturalVerdictCache::find(const NaturalVoiceFiles &files, const QByteArray &runtimeStamp, NaturalVerdict &verdict) const
{
    const QByteArray stamp = files.stamp + '|' + runtimeStamp;
    for (const Entry &e : m_entries)
        if (e.folder == files.folder && e.stamp == stamp) {
            verdict = e.verdict;
            return true;
        }
    return false;
}

void NaturalVerdictCache::store(const NaturalVoiceFiles &files, const QByteArray &runtimeStamp, const NaturalVerdict &verdict)
{
    m_entries.removeIf([&](const Entry &e) { return e.folder == files.folder; });
    m_entries.append({files.folder, files.stamp + '|' + runtimeStamp, verdict});
}

void NaturalVerdictCache::save(const std::optional<QStringList> &presentFolders)
{
    if (presentFolders)
        m_entries.removeIf([&](const Entry &e) { return !presentFolders->contains(e.folder); });
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    for (const Entry &e : m_entries) {
        QString reason = e.verdict.reason;
        reason.replace(u'\t', u' ').replace(u'\n', u' ');
        QByteArray folder = e.folder.toUtf8();
        if (folder.contains('\t') || folder.contains('\n'))
            continue; // such a folder is simply checked again
        out.write(folder + '\t' + e.stamp + '\t' + (e.verdict.usable ? "1" : "0") + '\t'
                  + QByteArray::number(e.verdict.sampleRate) + '\t' + reason.toUtf8() + '\n');
    }
    out.commit();
}
