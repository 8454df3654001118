#pragma once

#include <QString>

namespace devires {

// The work files of a run are named "<base>-<pid>-<n>.<suffix>" in the folder
// where they are used. While a run may have such a file in a folder it holds
// the lock of its process there: the file ".devires-<pid>.lock", locked with
// an advisory lock that the system drops when the process ends, however it
// ends. The clean-up of another run then tells a work file in use from one
// that a run cut short left behind, and removes only the latter.

// A name claimed for a new work file of this run. The claim lasts until
// keep() or release() (the destructor releases): meanwhile no clean-up, of
// this process or another, removes the file.
class WorkName {
public:
    WorkName() = default;
    // A name in `folder` under which no file, link or journal is there yet.
    WorkName(const QString &folder, const QString &base, const QString &suffix);
    ~WorkName() { release(); }
    WorkName(WorkName &&other) noexcept;
    WorkName &operator=(WorkName &&other) noexcept;
    WorkName(const WorkName &) = delete;
    WorkName &operator=(const WorkName &) = delete;

    const QString &path() const { return m_path; }
    bool isEmpty() const { return m_path.isEmpty(); }
    // The file was renamed into its place, or stays under this name on
    // purpose: it is not removed. The claim ends.
    void keep();
    // Removes the file and a journal beside it; the claim ends.
    void release();

private:
    QString m_path;
};

// Removes the work files in `folder` whose names match `pattern`
// ("tempdata-*.mdb") and whose run is gone, with their journals, and the
// journals whose file went without them; then the lock files of runs that
// are gone. A file whose run still holds its lock stays.
void removeLeftoverWorkFiles(const QString &folder, const QString &pattern);

// True when `path` is the name of a work file ("<base>-<pid>-<n>.<suffix>",
// or its journal) whose run is gone: a run of this process that no longer
// claims it, or another process that holds no lock in the folder.
bool isLeftoverWorkFile(const QString &path);

} // namespace devires
