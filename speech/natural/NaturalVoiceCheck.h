#pragma once
// A voice folder is tried in a child process (vocarn-voicecheck) before this
// process loads it: a broken model can end the process from inside the
// runtime (an uncaught exception for a truncated model, _Exit for bad
// metadata or tokens), which must cost the child, never the program.

#include <QString>
#include <QStringList>

#include <optional>

#include "NaturalVoiceFolder.h"

struct NaturalVerdict {
    bool usable = false;
    int sampleRate = 0;
    QString reason; // why not, for the user
};

namespace NaturalVoiceCheck {

// The helper program in the application folder.
QString helperPath();
// Runs the helper on the folder's files; bounded by msTimeout.
NaturalVerdict run(const NaturalVoiceFiles &files, const QString &runtimeFolder, int msTimeout = 60000);

} // namespace NaturalVoiceCheck

// What earlier checks found, by folder and the stamp of its files, so that
// a voice is checked again only when its files change. Kept in
// $XDG_CACHE_HOME/vocarn/natural-voices.
class NaturalVerdictCache {
public:
    explicit NaturalVerdictCache(QString file);
    static QString defaultFile();

    // The verdict stored for these files with this runtime, if any.
    bool find(const NaturalVoiceFiles &files, const QByteArray &runtimeStamp, NaturalVerdict &verdict) const;
    void store(const NaturalVoiceFiles &files, const QByteArray &runtimeStamp, const NaturalVerdict &verdict);
    // Forgets folders that are not among `presentFolders` (when given),
    // then writes the file (best effort).
    void save(const std::optional<QStringList> &presentFolders = std::nullopt);

private:
    struct Entry {
        QString folder;
        QByteArray stamp;
        NaturalVerdict verdict;
    };
    QString m_file;
    QList<Entry> m_entries;
};
