#pragma once

#include "support/DriveMap.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QFile;

namespace devires {

class Medium;
class Messages;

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

// Writes one set, volume after volume, asking for diskettes as the medium
// fills up. Every question goes through the messages.
class SetWriter {
public:
    enum class End {
        Complete,  // every volume written and read back; the last has no marker
        Stopped,   // the user ended it at a question; the volumes so far stay
        Failed,    // an error that ends the run: error() says which
    };

    SetWriter(Messages &messages, Medium &medium) : m_messages(messages), m_medium(medium) {}
    ~SetWriter() { discardStaged(); }
    SetWriter(const SetWriter &) = delete;
    SetWriter &operator=(const SetWriter &) = delete;

    // The date part is taken from `date` for every volume of the run.
    //
    // Where nobody can change a diskette (Messages::canChangeDiskettes), only
    // the one in the drive is used: the files the run clears from it are
    // held until the set is complete, a set that needs a second diskette is
    // not written (Failed, saying so), and any end but Complete leaves the
    // diskette as it was before the run.
    End write(SetSource &source, const SetPlace &place, const QDate &date);

    // A set written ahead, before it is known to be good. For a folder only:
    // the whole source as one volume under a name that no restore reads,
    // written and read back without a question. False, leaving nothing, when
    // that is not so (a diskette, a full or failing folder). Only reads the
    // source and the medium, so it may run on a thread of its own.
    bool stage(SetSource &source, const SetPlace &place, const QDate &date);
    // Puts the staged volume in place: the set is then complete and
    // volumes() names it. False, removing it, when that fails.
    bool commitStaged();
    // Removes the staged volume, if any.
    void discardStaged();

    // The volume files written and kept, in order (file names).
    const QStringList &volumes() const { return m_volumes; }
    const QString &error() const { return m_error; }

private:
    enum class Check { Empty, Stop, Failed };
    enum class Copy { Written, Full, Failed, SourceFailed };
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
    QString m_staged;       // the volume written ahead, under its own name
    QString m_stagedName;   // its name once in place
    QString m_stagedFolder;
    bool m_oneDiskette = false; // of the run under way
    QString m_cleared;          // where the files cleared from the one diskette are held
    QStringList m_clearedNames;
    QStringList m_createdNames; // the files this run made on the one diskette
};

// Reads a set back, volume after volume in number order, into a staging
// file, asking for the next diskette while the marker says more follow.
// Never mixes sets: once the first volume is found, only volumes of its base
// name are taken.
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

    // The set that was read: its base name, the file date of its first
    // volume and the volume files taken.
    const QString &base() const { return m_base; }
    const QDateTime &written() const { return m_written; }
    const QStringList &volumes() const { return m_volumes; }
    const QString &error() const { return m_error; }

private:
    bool findSet(const SetPlace &place);
    bool appendVolume(const QString &path, QFile &staging);

    Messages &m_messages;
    Medium &m_medium;
    QString m_base;
    QDateTime m_written;
    QStringList m_volumes;
    QString m_error;
};

} // namespace devires
