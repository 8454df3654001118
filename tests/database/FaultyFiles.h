#pragma once

// A disk that fails on cue, for tests of what the program does when the
// disk says no: a VFS that is SQLite's default one but for the removal of
// files, made the default while a FaultyFiles object lives. Every connection
// opened meanwhile goes through it. A cue fails one removal, as an I/O error
// of the disk would.

#include <sqlite3.h>

#include <QByteArray>

#include <functional>

class FaultyFiles {
public:
    using Match = std::function<bool(const QByteArray &path)>;

    FaultyFiles()
    {
        s_self = this;
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "faulty";
        m_vfs.pNext = nullptr;
        m_vfs.xDelete = &FaultyFiles::remove;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FaultyFiles()
    {
        sqlite3_vfs_register(m_base, 1);
        sqlite3_vfs_unregister(&m_vfs);
        s_self = nullptr;
    }
    FaultyFiles(const FaultyFiles &) = delete;
    FaultyFiles &operator=(const FaultyFiles &) = delete;

    // The n-th removal (1-based) of a file whose name matches fails with
    // SQLITE_IOERR_DELETE and leaves the file.
    void failRemoval(Match matches, int when = 1) { m_cue = {std::move(matches), when, false}; }
    // The n-th removal of a file whose name matches is done and then reported
    // failed with SQLITE_IOERR_DIR_FSYNC, as when the flush of the folder fails.
    void failAfterRemoval(Match matches, int when = 1) { m_cue = {std::move(matches), when, true}; }
    bool fired() const { return m_cue.fired; }

    static Match endingWith(const char *suffix)
    {
        const QByteArray s(suffix);
        return [s](const QByteArray &path) { return path.endsWith(s); };
    }
    static Match containing(const char *part)
    {
        const QByteArray s(part);
        return [s](const QByteArray &path) { return path.contains(s); };
    }

private:
    struct Cue {
        Match matches;
        int when = 1;
        bool afterRemoving = false;
        int seen = 0;
        bool fired = false;
        bool hit(const char *path)
        {
            if (fired || !matches || !path || !matches(QByteArray(path)) || ++seen < when)
                return false;
            fired = true;
            return true;
        }
    };

    static int remove(sqlite3_vfs *, const char *name, int syncDir)
    {
        sqlite3_vfs *base = s_self->m_base;
        if (!s_self->m_cue.hit(name))
            return base->xDelete(base, name, syncDir);
        if (!s_self->m_cue.afterRemoving)
            return SQLITE_IOERR_DELETE;
        const int rc = base->xDelete(base, name, syncDir);
        return rc == SQLITE_OK ? SQLITE_IOERR_DIR_FSYNC : rc;
    }

    static inline FaultyFiles *s_self = nullptr;
    sqlite3_vfs *m_base = nullptr;
    sqlite3_vfs m_vfs{};
    Cue m_cue;
};
