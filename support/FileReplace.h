#pragma once

#include <QString>

namespace devires {

// The one way a file of the program takes the place of another: the new
// content is written beside the target, flushed to disk, renamed over it in
// one step and the folder flushed, so that after a crash or a full disk the
// target is either the old file or the new one, never a mixture or missing.
// Every function returns false with a Danish description in *error (the
// system's own text after it) and leaves the target as it was.

// Puts `source`, a finished file beside the target, in the place of `target`.
bool replaceFile(const QString &source, const QString &target, QString *error = nullptr);

// Copies `source` over `target` through a file beside the target.
bool copyFileOver(const QString &source, const QString &target, QString *error = nullptr);

// Copies `source` to `target`, which must not exist: when another program
// created it meanwhile, that file stays and this returns false.
bool copyFileAsNew(const QString &source, const QString &target, QString *error = nullptr);

// Flushes a file's content to disk. Never call it on a database that an
// SQLite connection of this process has open: closing any other handle on
// the file drops that connection's locks.
bool flushFile(const QString &path);

} // namespace devires
