#pragma once

#include <QString>

#include <functional>

class QFile;

namespace devires {

// Where a backup set and a restore's staging file are written. Only the
// write itself is behind this interface: everything else (opening, cutting
// back, flushing, reading back) takes the same path for every medium, so a
// test medium that fills up is met exactly as a full drive is.
class Medium {
public:
    virtual ~Medium() = default;
    // Writes at most `size` bytes at the file's position and returns how many
    // it wrote, or -1 with errno set, as the system's write does (a full drive
    // writes what fits and then fails with ENOSPC).
    virtual qint64 writeSome(QFile &file, const char *data, qint64 size) = 0;
    // Flushes what was written to the medium; false with errno set when the
    // medium refuses it (a drive that delays its writes may only then say it
    // is full).
    virtual bool flush(QFile &file);
};

// The real file system.
class DiskMedium final : public Medium {
public:
    qint64 writeSome(QFile &file, const char *data, qint64 size) override;
};

enum class WriteError {
    None,
    Full,  // the drive has no room left (also a user's quota or the largest file size)
    Other,
};

// Writes all of `data` to a file opened unbuffered, through the medium; on
// an error *error gets the system's text. What was written of a piece that
// failed stays in the file: the caller cuts it back.
WriteError writeAll(Medium &medium, QFile &file, const char *data, qint64 size, QString *error);

// True for the system's error codes of a drive without room (also a user's
// quota and the largest file size).
bool isFullDriveError(int code);

// The Danish text for a write to `path` that failed; a full drive says
// "Disken er fuld", whatever the system's own wording.
QString writeFailureText(const QString &path, WriteError kind, const QString &why);
// The same for the system's error code of a write or flush that failed.
QString writeFailureText(const QString &path, int code);

// Reads `size` bytes piece by piece (`read(offset, data, length)`) into the
// file `path`, created new (never through a link, never over a file that is
// there), and flushes it to the medium. False, with *error saying why
// (`readFailure` when the source could not be read), and the new file
// removed again, when any of that fails.
using ReadPiece = std::function<bool(qint64 offset, char *data, qint64 length)>;
bool copyIntoNewFile(const QString &path, qint64 size, const ReadPiece &read, const QString &readFailure,
                     Medium &medium, QString *error);

// Flushes the file's content to the medium and drops it from the system's
// cache, so that a read-back reads the medium. False when the flush failed.
bool flushToMedium(QFile &file);

} // namespace devires
