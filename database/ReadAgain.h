#pragma once

#include "database/DbError.h"
#include "database/Value.h"

#include <QString>

#include <optional>
#include <vector>

namespace devires {

// After a write that reported an error. An error at the commit does not
// tell whether the change reached the file: the disk may fail after the
// journal is gone (the change is there) or before (the next read rolls the
// change back). Reads the database at `path` again through a connection of
// its own, which first rolls back whatever the failed write left half done,
// and asks `probe`, a query whose one value is true when the change is in
// the file. std::nullopt when the file cannot be read.
std::optional<bool> changeIsThere(const QString &path, const QString &probe, const std::vector<Value> &params = {});

// True for the errors after which the change may or may not be in the file
// (the disk failed on a read, write, flush or removal, or is full); every
// other error leaves the file as it was.
bool leavesChangeUncertain(const DbError &error);

// What to tell the user about it.
QString changeIsThereText(std::optional<bool> there);

} // namespace devires
