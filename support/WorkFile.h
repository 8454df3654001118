#pragma once

#include "support/Medium.h"
#include "support/WorkName.h"

#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace devires {

// A file written beside its target under a name of this run's own
// ("<target>-<pid>-<n>.ny") and put in the target's place only when every
// byte of it was written and flushed. The work file is always created new:
// a file or a link that is already there under its name is never opened, so
// a link planted beside the target cannot lead the write elsewhere; a target
// that is a link is replaced by the rename, never written through. Until
// commit() the target is as it was; a work file not committed is removed.
//
// Writes are checked one by one; after the first failure every later write
// and the commit are refused and error() says why ("Disken er fuld. …" when
// the drive ran out of room). The name is claimed for the run (WorkName):
// another run's clean-up never removes the file while it is written.
class WorkFile {
public:
    explicit WorkFile(QString target, Medium *medium = nullptr);
    ~WorkFile();
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    // Creates the work file; false with error() when that cannot be done.
    bool open();
    bool write(const char *data, qint64 size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // A device that writes into the work file, for writers that take a
    // QIODevice (a PDF): its failures are this file's failures.
    QIODevice &device();

    // Flushes what was written to the medium, so that a read of the work
    // file reads the medium; false, with error(), when that failed (a drive
    // that says only now that it is full included).
    bool flush();
    // Flushes the work file and renames it over the target. False, with
    // error(), leaving the target as it was and removing the work file.
    bool commit();
    // As commit(), for a target that must not exist: a file that another
    // program put under its name meanwhile stays, and this returns false.
    bool commitAsNew();
    // Removes the work file; the target stays as it was.
    void discard();

    bool failed() const { return !m_error.isEmpty(); }
    // The failure was a drive without room.
    bool full() const { return m_full; }
    const QString &error() const { return m_error; }
    const QString &target() const { return m_target; }
    const QString &path() const { return m_path; }

private:
    class Device;
    bool fail(const QString &text);
    bool finish(bool replacing);

    QString m_target;
    WorkName m_name;
    QString m_path;
    Medium *m_medium;
    QFile m_file;
    std::unique_ptr<Device> m_device;
    QString m_error;
    bool m_full = false;
};

// Writes `bytes` as the whole new content of `target` through a work file.
bool writeFileWhole(const QString &target, const QByteArray &bytes, QString *error, Medium *medium = nullptr);

} // namespace devires
