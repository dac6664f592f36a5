#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Reading and writing the user's files without freezing and without losing
// a byte.
//
// Reads open the name non-blocking (so a named pipe cannot hold the open),
// then look at what the descriptor really is: only regular files are read,
// and only up to a size bound given by the caller.
//
// Writes go to a temporary file beside the target ("<name>.XXXXXX"); every
// write and the flush to disk are checked, and only a complete file is
// renamed over the old one. On any failure the temporary file is removed
// and the old file stays as it was.

// Text and RTF documents larger than this are not opened.
constexpr qint64 maxDocumentBytes = qint64(64) * 1024 * 1024;

struct FileCheck {
    enum Status { Ok, OpenFailed, NotRegular, TooLarge, ReadFailed };
    Status status = Ok;
    int error = 0;        // errno of OpenFailed and ReadFailed
    QString kind;         // NotRegular: "a folder", "a named pipe (FIFO)", ...
    qint64 size = 0;      // the file's size (regular files)
    qint64 limit = 0;     // TooLarge: the bound that was passed
    QByteArray bytes;     // readRegularFile: the whole file

    bool ok() const { return status == Ok; }
    // Why the file cannot be read, as one sentence for the user: the
    // system's reason, "It is a folder, not a regular file.", or
    // "The file is 80 MB; files larger than 64 MB are not opened."
    QString reason() const;
};

// Opens the name non-blocking and checks that it is a regular file no
// larger than maxBytes (no bound when maxBytes < 0). Reads nothing.
FileCheck checkRegularFile(const QString &path, qint64 maxBytes = -1);

// The same check, then reads the whole file.
FileCheck readRegularFile(const QString &path, qint64 maxBytes = -1);

// "a folder", "a named pipe (FIFO)", "a character device", "a block
// device", "a socket", "a special file" for a stat mode that is not a
// regular file.
QString fileKindText(unsigned mode);

// Replaces the file at path by bytes (see above). A symbolic link is
// followed and its target replaced. When directWriteFallback is set and no
// temporary file can be made in the folder (a folder the user may not
// write in, holding a file the user may write), the file is overwritten in
// place, each write still checked. Returns 0 on success, else the errno of
// the first failure (ENOSPC for a full disk).
int writeFileAtomically(const QString &path, const QByteArray &bytes, bool directWriteFallback = false);

// A file written under a temporary name beside its target
// ("<name>.XXXXXX"), for writers that produce a file piece by piece. The
// target is replaced only by commit(), after the flush to disk has been
// checked; until then, and after any failure, the old file stays as it
// was. A symbolic link is followed and its target replaced; an existing
// file's mode is kept.
class ReplacingFile {
public:
    ReplacingFile() = default;
    // Removes the temporary file when it was not committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Makes the temporary file. Returns 0, or the errno of the failure
    // (EISDIR for a folder, EINVAL for a pipe or device of that name: they
    // are never written by name). When directWriteFallback is set and the
    // folder does not take a temporary file but the file exists, the file
    // itself is opened and truncated, as a plain overwrite would.
    int open(const QString &path, bool directWriteFallback = false);
    // The descriptor to write to (-1 when not open).
    int descriptor() const { return m_fd; }
    // Flushes to disk, closes and renames over the target. Returns 0, or
    // the errno of the first failure, the temporary file then removed.
    int commit();
    // Closes and removes the temporary file (a direct overwrite is left as
    // it is).
    void discard() noexcept;

private:
    int m_fd = -1;
    QByteArray m_target;
    QByteArray m_temporary; // empty for a direct overwrite
};

// The system's text for an errno value ("No space left on device").
QString systemErrorText(int error);

// Removes "<name>.XXXXXX" temporary files of the given names that a kill in
// the middle of writeFileAtomically left in folder: regular files of ours,
// last changed more than minAgeSeconds ago (a younger one may belong to a
// write in progress). Returns how many were removed.
int removeStaleTemporaries(const QString &folder, const QStringList &names, int minAgeSeconds = 5);
