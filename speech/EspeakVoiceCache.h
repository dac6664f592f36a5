#pragma once
// Internal to the speech library: espeak-ng's voice list kept between runs.
// Listing the engine's voices opens every voice and language file of its
// data (hundreds of files, and again for each ranking by language), which
// start-up should not wait for. The list is kept in the user's cache folder
// with a stamp of the engine's version and the modification times of its
// voice folders; a stamp that differs, or a file that does not read back
// whole, is a miss and the engine is asked again.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

struct CachedEspeakVoice {
    QString name;          // as the voice list shows it
    QString language;      // the first language, lower case
    QByteArray identifier; // "gmw/en-US"
    friend bool operator==(const CachedEspeakVoice &, const CachedEspeakVoice &) = default;
};

class EspeakVoiceCache {
public:
    // `file`: where the list is kept; `stamp`: what the list depends on.
    EspeakVoiceCache(QString file, QByteArray stamp);

    // The stamp of an engine: its version, its data folder and the
    // modification times of the folders its voices are listed from.
    static QByteArray engineStamp(const QByteArray &version, const QString &dataFolder);
    // $XDG_CACHE_HOME/vocarn/espeak-voices (~/.cache when unset).
    static QString defaultFile();

    // Reads the file; false (and nothing kept) when it is missing, stale or
    // malformed.
    bool load();
    const QList<CachedEspeakVoice> &voices() const { return m_voices; }
    // The identifier of the engine's first voice for a language, or empty.
    QByteArray bestFor(const QByteArray &language) const { return m_best.value(language); }

    void setVoices(QList<CachedEspeakVoice> voices);
    void setBest(const QByteArray &language, const QByteArray &identifier);
    // Writes the whole file atomically; false when it cannot (the list is
    // then simply asked for again next time).
    bool save() const;

private:
    QString m_file;
    QByteArray m_stamp;
    QList<CachedEspeakVoice> m_voices;
    QHash<QByteArray, QByteArray> m_best;
};
