#pragma once
#include <QString>

// Names of the WAV files the conversions write.
namespace WavNames {

// The longest file name (last path component) the file systems take, in
// bytes of UTF-8.
constexpr int NameMax = 255;

// The path with the letters A to Z of its last component made a to z; the
// folders and every other character are left as they are (folder names are
// case-sensitive here).
QString lowerCaseFileName(const QString &path);

// The line without the characters up to code 32 (spaces and control
// characters) at either end: what is spoken for it.
QString trimLine(const QString &line);

// The trimmed line with each of \ / : * ? " < > | (and NUL, which cannot
// be part of a name) replaced by one space.
QString safeText(const QString &line);

// "<index>.<safe text>.wav". When that passes NameMax bytes, the text part
// is shortened to fit, on a whole character.
QString lineFileName(int index, const QString &line);

// The folder, a separator unless it already ends in one, and the name.
QString joinPath(const QString &folder, const QString &name);

} // namespace WavNames
