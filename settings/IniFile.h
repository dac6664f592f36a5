#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// Integer text as settings files hold it: optional leading blanks (space or
// tab), an optional sign, then decimal digits, or hexadecimal digits after
// "$", "0x" or "0X". Nothing may follow the digits.
// Decimal values must lie in the signed 32-bit range. Hexadecimal values may
// use all 32 bits and are taken as the signed 32-bit number with those bits
// ("$FF000005" is -16777211); a minus sign then negates modulo 2^32.
// Returns nullopt for anything else (empty, no digits, junk, out of range).
std::optional<qint32> parseIniInteger(QStringView text);

// A Windows-style INI file held in memory: read it, change entries, save it
// in one piece.
//
// - Section and key names are compared without regard to case; the first
//   section of a name and the first key of a name within it count.
// - Names and values are trimmed of surrounding blanks; a read returns at
//   most MaxValueLength characters.
// - A write replaces the value where the key stands (the line keeps the
//   key's spelling as found) and adds the key at the end of its section
//   otherwise; a missing section is added at the end of the file.
// - Every other line (other sections, keys, comments, blank lines) is kept
//   as it was.
// - Files are read as UTF-8 (with or without BOM), UTF-16 LE/BE with BOM, or
//   8-bit Windows-1252 when the bytes are not valid UTF-8; they are written as
//   UTF-8 without BOM, keeping the file's line ends (CRLF or LF).
// - save() replaces the file atomically (temporary file in the same folder,
//   flushed to disk, then renamed over the old one), so a crash or a full
//   disk leaves the old file whole.
class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    // Loads the file when it exists. A missing file is an empty file; a file
    // that exists but cannot be read (or is no regular file) is empty too,
    // and save() refuses to replace it, so nothing the user has is lost.
    explicit IniFile(const QString &path);

    // Parses bytes as if they were the file's contents (no file involved).
    static IniFile fromBytes(const QByteArray &bytes, const QString &path = QString());

    const QString &path() const { return m_path; }
    bool loadFailed() const { return m_loadFailed; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // parseIniInteger of the value; the default when missing or unparsable.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // An integer; non-zero is true. The default when missing or unparsable.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // True when the section holds the key.
    bool hasKey(const QString &section, const QString &key) const;

    // Line breaks in a value are turned into blanks, so a value can never add
    // lines (and keys) of its own.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // The text save() would write.
    QByteArray toBytes() const;

    // Writes the whole file atomically. Throws VocarnError
    // "Unable to write to <file>" when the file cannot be written.
    void save() const;

private:
    IniFile() = default;
    void parse(const QByteArray &bytes);
    // Index of the first line of the section's header, or -1.
    int findSection(const QString &section) const;
    // Index of the key's line within the section starting at header, or -1.
    int findKey(int header, const QString &key) const;
    int sectionEnd(int header) const;

    QString m_path;
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_loadFailed = false;
};
