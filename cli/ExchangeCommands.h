#pragma once

namespace devires {

struct Context;

// The club program's files: the two imports, the entries export and the
// undo of the last import.
int cmdImportProgramme(Context &c);
int cmdImportResults(Context &c);
int cmdExport(Context &c);
int cmdUndoImport(Context &c);

} // namespace devires
