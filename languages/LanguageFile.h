#pragma once
#include <QHash>
#include <QString>

// A language file: an INI text whose section "Language" maps keys such as
// "Fmain.BtnOpen.Caption" to replacement texts.
//
// - Encodings: UTF-16 (LE or BE) with a byte-order mark, UTF-8 with or
//   without one; bytes that are not valid UTF-8 are read as Windows-1252.
// - Section and key names are compared without regard to case; the first
//   section of a name and the first key of a name within it count.
// - Names are trimmed of surrounding blanks. So are values, except a value
//   made of blanks only, which is kept as it stands: it is a text of its
//   own, not an empty one.
// - A value holds at most MaxValueLength characters.
class LanguageFile {
public:
    static constexpr int MaxValueLength = 2047;

    // An empty file (no keys).
    LanguageFile() = default;

    // Reads the file; a missing or unreadable file, or a folder, gives no keys.
    static LanguageFile load(const QString &path);
    // Parses bytes as if they were the file's contents.
    static LanguageFile fromBytes(const QByteArray &bytes);

    // The value of key in section "Language", or an empty text when missing.
    QString value(const QString &key) const;
    bool hasLanguageSection() const { return m_hasSection; }
    qsizetype size() const { return m_values.size(); }

    // Decodes a text file's bytes by the rules above.
    static QString decode(const QByteArray &bytes);

private:
    QHash<QString, QString> m_values;   // lower-cased key → value
    bool m_hasSection = false;
};

// The language name that a language item's caption names: the text after
// the first "(" up to the first ")" that follows it. Empty when the caption
// has no such pair.
QString languageNameFromCaption(const QString &caption);

// True when name can name a language file: not empty and no path of its
// own (no "/", "\", NUL, and not "." or "..").
bool isLanguageFileName(const QString &name);
