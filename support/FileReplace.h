#pragma once

#include <QString>

namespace devires {

class Medium;

// The one way a file of the program takes the place of another: the new
// content is written beside the target, flushed to disk, renamed over it in
// one step and the folder flushed, so that after a crash or a full disk the
// target is either the old file or the new one, never a mixture or missing.
// Every function returns false with a Danish description in *error (the
// system's own text after it) and leaves the target as it was.

// Puts `source`, a finished file beside the target, in the place of `target`.
// It is flushed first, through `medium` (the disk when none is given): a
// drive that says only then that it is full says "Disken er fuld".
bool replaceFile(const QString &source, const QString &target, QString *error = nullptr, Medium *medium = nullptr);

// Puts `source`, a finished file beside the target, under the name
// `target`, which must not exist: when another program created it
// meanwhile, that file stays and this returns false.
bool moveAsNew(const QString &source, const QString &target, QString *error = nullptr);

// Copies `source` over `target` through a work file beside the target (see
// WorkFile: created new, never through a link, another run's work file left
// alone); a target that is a link is replaced, never written through. A
// drive without room says "Disken er fuld". `medium` is where the copy is
// written, the disk when none is given.
bool copyFileOver(const QString &source, const QString &target, QString *error = nullptr, Medium *medium = nullptr);

// Copies `source` to `target`, which must not exist: when another program
// created it meanwhile, that file stays and this returns false. Written as
// copyFileOver writes.
bool copyFileAsNew(const QString &source, const QString &target, QString *error = nullptr, Medium *medium = nullptr);

// Flushes a file's content to disk, through `medium` (the disk when none is
// given); false with *error ("Disken er fuld" for a drive that says only
// now that it is full) when that failed. Never call it on a database that
// an SQLite connection of this process has open: closing any other handle
// on the file drops that connection's locks.
bool flushFile(const QString &path, QString *error = nullptr, Medium *medium = nullptr);

} // namespace devires
