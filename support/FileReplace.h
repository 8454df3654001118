#pragma once

#include <QString>

namespace devires {

// Puts `source` in the place of `target` in one step (a rename), so that the
// target is never missing or half written. Both must be on the same file
// system. On failure returns false with a description in *error.
bool replaceFile(const QString &source, const QString &target, QString *error = nullptr);

// Copies `source` to `target`, writing beside the target and renaming, so a
// failed copy leaves the old target as it was.
bool copyFileOver(const QString &source, const QString &target, QString *error = nullptr);

} // namespace devires
