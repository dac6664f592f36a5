#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

#include "PronunciationRule.h"

// The rules file: UTF-8 JSON,
//   {"version": 1, "rules": [{"pattern": "St.", "replacement": "Street",
//     "wholeWord": true, "matchCase": false, "regex": false, "voice": "",
//     "enabled": true}]}
// A key missing from a rule takes the rule's default. The same form serves
// the data folder's pronunciation.json and exported lists.
namespace PronunciationFile {

// "pronunciation.json"
QString fileName();
// The rules file of a data folder (which ends in a separator, as
// DataFolder() gives it).
QString pathIn(const QString &dataFolder);

QByteArray toJson(const PronunciationRuleList &rules);
// The rules of a file's contents, or nothing and why in *error.
std::optional<PronunciationRuleList> fromJson(const QByteArray &json, QString *error);

// Reads a rules file. A missing file is an empty list; a file that cannot
// be read or understood gives nothing and a message naming it.
std::optional<PronunciationRuleList> read(const QString &path, QString *error);
// Writes the whole file atomically (a temporary file renamed over it), so
// that a failure leaves the old file as it was. False and a message naming
// the file on failure.
bool write(const QString &path, const PronunciationRuleList &rules, QString *error);

} // namespace PronunciationFile

// The data folder's rules: read once, written back only when reading
// succeeded, so that a file the program could not understand is never
// replaced by what it made of it.
class PronunciationStore {
public:
    explicit PronunciationStore(QString path) : m_path(std::move(path)) {}

    // Reads the file. Returns the message to show once when it could not be
    // read; the rules are then empty and the file is left alone for good.
    QString load();
    // Stores the rules in memory, and in the file unless it was unreadable.
    // Returns a message when they could not be written (or were kept from
    // the file); empty on success.
    QString save(const PronunciationRuleList &rules);

    const PronunciationRuleList &rules() const { return m_rules; }
    const QString &path() const { return m_path; }
    bool fileIsLocked() const { return m_locked; }

private:
    QString m_path;
    PronunciationRuleList m_rules;
    bool m_locked = false;
};
