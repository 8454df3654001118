#pragma once

#include "support/DriveMap.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFile;

namespace devires {

class Medium;
class Messages;
class WorkFile;

// A backup set: the database file cut into volume files "BKUP<mmdd>.<nnn>"
// (raw consecutive slices, cut at multiples of 4096 bytes), and the empty
// marker "BKUP.CNT" on every volume but the last, which tells a restore that
// more volumes follow.
namespace BackupSet {

constexpr qint64 PieceSize = 4096;
inline const QString Marker = QStringLiteral("BKUP.CNT");

// "BKUP0415." for the 15th of April: the set's base name.
QString baseName(const QDate &date);
// "BKUP0415.001".
QString volumeName(const QString &base, int number);

} // namespace BackupSet

// The folder of a set as the user typed it ("A:\", "C:\Backup", a folder of
// this system) and where that is here.
struct SetPlace {
    QString text;    // as typed, with a backslash appended when missing
    QString local;   // the folder on this system, ending in "/"; empty when its drive is not ready
    bool diskette = false; // the root of drive A: or B:, filled diskette after diskette
    QString drive;   // "A:" for a diskette root

    static SetPlace resolve(const QString &typed, const DriveMap &drives);
    bool isReady() const { return !local.isEmpty() || !DriveMap::hasDrive(text); }
    QString path(const QString &name) const { return local + name; }
    // Why the place cannot be used: the drive's own text.
    QString notReadyText() const;
};

// The bytes a set is cut from.
class SetSource {
public:
    virtual ~SetSource() = default;
    virtual qint64 size() const = 0;
    virtual bool read(qint64 offset, char *data, qint64 length) = 0;
};

// Writes one set. Onto diskettes volume after volume, asking for the next
// diskette as one fills up. Into a folder as one volume, written beside under
// a work name and put in place only once it is whole and read back: until
// then the folder's earlier set stays as it was, and a set that fails leaves
// nothing. Every question goes through the messages.
class SetWriter {
public:
    enum class End {
        Complete,  // every volume written and read back; the last has no marker
        Stopped,   // the user ended it at a question; on diskettes the volumes so far stay
        Failed,    // an error that ends the run: error() says which
    };

    SetWriter(Messages &messages, Medium &medium);
    ~SetWriter();
    SetWriter(const SetWriter &) = delete;
    SetWriter &operator=(const SetWriter &) = delete;

    // The date part is taken from `date` for every volume of the run.
    //
    // Where nobody can change a diskette (Messages::canChangeDiskettes), only
    // the one in the drive is used: the files the run clears from it are
    // held until the set is complete, a set that needs a second diskette is
    // not written (Failed, saying so), and any end but Complete leaves the
    // diskette as it was before the run.
    //
    // A folder asks whether to try again after a failed write, as a diskette
    // does; a folder without room for the set ends the run (Failed, "Disken
    // er fuld. …").
    End write(SetSource &source, const SetPlace &place, const QDate &date);

    // A set written ahead, before it is known to be good. For a folder only:
    // the whole source as one volume under a work name that no restore
    // reads, written and read back without a question. False, leaving
    // nothing, with error(), when that is not so (a diskette, a full or
    // failing folder). Only reads the source and the medium, so it may run on
    // a thread of its own.
    bool stage(SetSource &source, const SetPlace &place, const QDate &date);
    // Puts the staged volume in place of the folder's set of that day, and
    // takes away what of an earlier set would be read with it (the marker,
    // further volumes of that day): the set is then complete and volumes()
    // names it. False, removing it, when that fails.
    bool commitStaged();
    // Removes the staged volume, if any.
    void discardStaged();

    // The volume files written and kept, in order (file names).
    const QStringList &volumes() const { return m_volumes; }
    const QString &error() const { return m_error; }

private:
    enum class Check { Empty, Stop, Failed };
    enum class Copy { Written, Full, Failed, SourceFailed };
    End writeFolder(SetSource &source, const SetPlace &place, const QDate &date);
    End writeVolumes(SetSource &source, const SetPlace &place, const QDate &date);
    Check clearDiskette(const SetPlace &place, int number);
    // Removes a file from the diskette; on the one diskette, keeps it first.
    bool clearFile(const SetPlace &place, const QString &name);
    // Takes away what the run wrote on the one diskette and puts back what it cleared.
    void putBackCleared(const SetPlace &place);
    Copy copyVolume(SetSource &source, QFile &volume, qint64 &position, qint64 end);
    bool readBack(SetSource &source, const QString &path, qint64 start, qint64 length);
    bool askRetry();

    Messages &m_messages;
    Medium &m_medium;
    QStringList m_volumes;
    QString m_error;
    std::unique_ptr<WorkFile> m_staged; // the volume written ahead, under its work name
    Copy m_stageFailure = Copy::Written;  // why the last stage() failed
    bool m_oneDiskette = false; // of the run under way
    QString m_cleared;          // where the files cleared from the one diskette are held
    QStringList m_clearedNames;
    QStringList m_createdNames; // the files this run made on the one diskette
};

// Reads a set back, volume after volume in number order, into a staging
// file, asking for the next diskette while the marker says more follow.
// Never mixes sets: once the first volume is found, only volumes of its base
// name are taken. Nothing is copied before the first volume's header was
// read: it must be a database header that gives the database's length, and
// no volume is copied that would take the set past that length, or end it
// short of it.
class SetReader {
public:
    enum class End {
        Complete, // the last volume was read
        Stopped,  // the user gave up on a missing volume or the next diskette
        Failed,   // the drive or a volume could not be read, or the staging file written: error()
    };

    SetReader(Messages &messages, Medium &medium) : m_messages(messages), m_medium(medium) {}

    // `staging` is open for writing, unbuffered.
    End read(const SetPlace &place, QFile &staging);
    // For sets cut from bytes of any kind: no header is read and no length
    // checked.
    void takeAnyBytes() { m_anyBytes = true; }

    // The set that was read: its base name, the file date of its first
    // volume and the volume files taken.
    const QString &base() const { return m_base; }
    const QDateTime &written() const { return m_written; }
    const QStringList &volumes() const { return m_volumes; }
    const QString &error() const { return m_error; }

private:
    bool findSet(const SetPlace &place);
    // Whether the volume may be copied as the next one (the last when
    // `last`): its header read when it is the first.
    bool fitsTheSet(QFile &volume, bool first, bool last);
    bool appendVolume(QFile &volume, QFile &staging);

    Messages &m_messages;
    Medium &m_medium;
    bool m_anyBytes = false;
    qint64 m_length = 0; // of the database, as the first volume's header gives it
    qint64 m_copied = 0;
    QString m_base;
    QDateTime m_written;
    QStringList m_volumes;
    QString m_error;
};

} // namespace devires
