#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// Rules of the address history and its file, files.ini.

// How many entries the history file keeps: the newest ones.
constexpr qsizetype kHistoryFileEntries = 11;

// True when the history already holds exactly this name. An empty name is
// never found, so it is always added.
bool historyHasEntry(const QStringList &history, const QString &name);

// The entries written to the file: the eleven newest, in list order.
QStringList historyEntriesToSave(const QStringList &history);

// The file's bytes: FF FE, then each entry as UTF-16LE followed by CR LF.
// A line break inside an entry becomes a blank, so every entry stays one line.
QByteArray encodeHistoryFile(const QStringList &entries);

// Reads the file's bytes: the byte-order mark decides (FF FE, FE FF,
// EF BB BF), else 8-bit text. Every line, empty ones included, is an entry;
// a line break at the very end adds none.
QStringList decodeHistoryFile(QByteArrayView bytes);

// Splits at CR LF, CR or LF; a break at the very end adds no line, and an
// empty text has no lines.
QStringList splitTextLines(const QString &text);
