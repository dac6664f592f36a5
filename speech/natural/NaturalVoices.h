#pragma once
// The natural voices the program offers: every folder of the voices folder
// that the child-process check found usable, when the runtime is installed.
// Folders that are not usable are listed with the reason, for the user.

#include <QList>
#include <QString>

#include <mutex>
#include <optional>

#include "NaturalVoiceCheck.h"
#include "NaturalVoiceFolder.h"

struct NaturalVoice {
    NaturalVoiceFiles files;
    int sampleRate = 0;
    QString displayName() const; // "<folder name> (natural)"
    QString token() const;       // "natural:<folder name>"
};

struct SkippedNaturalVoice {
    QString folder;
    QString reason;
};

class NaturalVoices {
public:
    static NaturalVoices &instance();

    static constexpr char TokenPrefix[] = "natural:";
    static constexpr char NameSuffix[] = " (natural)";

    // Lists the voices folder again, checking folders that are new or have
    // changed (in a child process each). Without the runtime the list stays
    // empty and nothing is checked.
    void refresh();
    // Refreshes once, on the first call.
    void ensureListed();

    QList<NaturalVoice> voices();
    QList<SkippedNaturalVoice> skipped();
    std::optional<NaturalVoice> find(const QString &token);

    // Where the runtime is looked for, and whether it is there.
    static QString runtimeFolder();
    static bool runtimeInstalled();
    // Changes when the runtime is replaced: every verdict is then renewed.
    static QByteArray runtimeStamp();

    // How many child-process checks have run in this process.
    int checksRun();

private:
    NaturalVoices() = default;
    std::mutex m_mutex;
    bool m_listed = false;
    QList<NaturalVoice> m_voices;
    QList<SkippedNaturalVoice> m_skipped;
    int m_checks = 0;
};
