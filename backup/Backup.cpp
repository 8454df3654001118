#include "backup/Backup.h"

#include "backup/BackupSet.h"
#include "backup/KeptCopies.h"
#include "support/Medium.h"
#include "database/Database.h"
#include "database/ExclusiveHold.h"
#include "database/FileHeader.h"
#include "database/MemberFiles.h"
#include "database/Repair.h"
#include "shell/DatabaseMaintenance.h"
#include "shell/Session.h"
#include "support/Busy.h"
#include "support/Clock.h"
#include "support/DriveMap.h"
#include "support/FileNames.h"
#include "support/FileReplace.h"
#include "support/Messages.h"
#include "support/WorkName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

namespace devires {

namespace {

const QString SaveFailed = QStringLiteral("Fejl ved lagring af backup.");
const QString ReadFailed = QStringLiteral("Fejl ved læsning af backup.");
const QString Unchanged = QStringLiteral("Databasen er ikke ændret.");

// The bytes of a database file, read through the connection that has it
// open: a second handle on the file would drop that connection's locks when
// closed.
class HeldFileSource final : public SetSource {
public:
    bool open(Database &db)
    {
        const std::optional<qint64> size = db.fileSize();
        m_db = &db;
        m_size = size.value_or(0);
        return size.has_value();
    }
    qint64 size() const override { return m_size; }
    bool read(qint64 offset, char *data, qint64 length) override
    {
        return offset + length <= m_size && m_db->readFileBytes(offset, data, length);
    }

private:
    Database *m_db = nullptr;
    qint64 m_size = 0;
};

// The bytes of a closed file of this run's own.
class PlainFileSource final : public SetSource {
public:
    bool open(const QString &path)
    {
        m_file.setFileName(path);
        return m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_file.size(); }
    bool read(qint64 offset, char *data, qint64 length) override
    {
        return offset + length <= m_file.size() && (m_file.pos() == offset || m_file.seek(offset))
            && m_file.read(data, length) == length;
    }

private:
    QFile m_file;
};

// Writes the source into the new file `beside`, flushed; removes it again
// when that fails.
bool writeNewFile(SetSource &source, Medium &medium, const QString &beside, QString *error)
{
    return copyIntoNewFile(
        beside, source.size(), [&source](qint64 offset, char *data, qint64 length) { return source.read(offset, data, length); },
        QStringLiteral("Databasen kunne ikke læses."), medium, error);
}

} // namespace

Outcome BackupRun::run(const QString &destination)
{
    BusyScope busy;
    m_report = {};
    const SetPlace place = SetPlace::resolve(
        destination, DriveMap::fromConfig(m_session.filePath(QStringLiteral("CONFIG.INI"))));
    m_report.folder = place.local;
    // One date part for every volume of the run.
    const QDate date = Clock::today();
    // Volumes that runs cut short left unfinished beside the set.
    if (!place.diskette && place.isReady())
        removeLeftoverWorkFiles(place.local, QStringLiteral("BKUP????.*-*.ny"));

    m_session.memberDb.close();
    const Outcome outcome = [&] {
        SetWriter writer(m_messages, m_medium);
        // A folder asks nothing, so its set is written from the compacted
        // copy while the full check still runs; it is put in place only once
        // the check has passed, and anything else leaves the way below.
        CompactedCopy writeAhead;
        if (!place.diskette) {
            writeAhead = [&](const QString &copy) {
                PlainFileSource source;
                if (source.open(copy))
                    writer.stage(source, place, date);
            };
        }
        RepairReport repair;
        Outcome repaired = RepairDatabase(m_session.appFolder, m_messages, &repair, writeAhead);
        if (!repaired.ok())
            return Outcome::failed(SaveFailed, repaired.message());
        // A salvage note: the user must know before the set is written.
        tell(m_messages, repaired);
        if (repair.compacted && writer.commitStaged()) {
            m_report.volumes = writer.volumes();
            m_report.complete = true;
            return Outcome::done(QStringLiteral("Backup-kopiering færdig."), Messages::Icon::None);
        }
        // The set written ahead is of a file that failed the check, or there
        // is none: the set is written from the file now in place.
        writer.discardStaged();

        // Held while the set is written, so the set is one state of the file.
        ExclusiveHold hold;
        if (Outcome held = hold.acquire(m_session.filePath(FileNames::MemberDb)); !held.ok())
            return Outcome::failed(SaveFailed, held.message());
        HeldFileSource source;
        if (!source.open(hold.db()))
            return Outcome::failed(SaveFailed, hold.db().lastError().description);
        const SetWriter::End end = writer.write(source, place, date);
        m_report.volumes = writer.volumes();
        m_report.complete = end == SetWriter::End::Complete;
        switch (end) {
        case SetWriter::End::Complete:
            return Outcome::done(QStringLiteral("Backup-kopiering færdig."), Messages::Icon::None);
        case SetWriter::End::Stopped:
            return Outcome::failed(QString());
        case SetWriter::End::Failed:
            break;
        }
        return Outcome::failed(SaveFailed, writer.error());
    }();
    return ReopenAfterReplacement(outcome, m_session, m_messages, SaveFailed);
}

Outcome RestoreRun::checkFile(const QString &path)
{
    return checkFile(path, ReadFailed);
}

Outcome RestoreRun::checkFile(const QString &path, const QString &failedText)
{
    const auto refused = [&](const QString &why) { return Outcome::refused(failedText, why + QLatin1Char(' ') + Unchanged); };
    const QString foreign = QStringLiteral("Backup-filen er ikke en database fra dette program.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Filen %1 kan ikke læses.").arg(QDir::toNativeSeparators(path)));
    const qint64 size = file.size();
    const std::optional<FileHeader> header = FileHeader::parse(file.read(FileHeader::Size));
    file.close();
    if (!header)
        return refused(foreign);
    // A set that lacks a volume is shorter than its header says.
    if (size % header->pageSize != 0 || (header->length > 0 && header->length != size))
        return refused(QStringLiteral("Backup-sættet er ufuldstændigt."));

    const QString damaged = QStringLiteral("Backup-filen er beskadiget.");
    Database db;
    // A list of tables that cannot be read is a damaged set, not a foreign one.
    if (!db.openReadOnly(path))
        return refused((db.lastError().number & 0xff) == SQLITE_CORRUPT ? damaged : foreign);
    // A set holds a file that passed the full check before it was compacted;
    // what can go wrong on the way, a missing or damaged piece, shows in its
    // pages and b-trees.
    if (!db.quickCheck())
        return refused(damaged);
    if (!MemberFiles::isMemberDatabase(db))
        return refused(foreign);
    return Outcome::done();
}

Outcome RestoreRun::run(const QString &folder)
{
    m_report = {};
    m_keptName = FileNames::BeforeRestore;
    m_failed = ReadFailed;
    const SetPlace place =
        SetPlace::resolve(folder, DriveMap::fromConfig(m_session.filePath(QStringLiteral("CONFIG.INI"))));
    if (!m_messages.askYesNo(QStringLiteral("Overskriv"),
                             QStringLiteral("Ønsker du at overskrive den nuværende database med backup."), Messages::No))
        return Outcome::refused(QString());

    BusyScope busy;
    // Claimed until the run ends: a repair or backup meanwhile leaves it be.
    const WorkName staging = claimStaging();
    QFile file(staging.path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return Outcome::failed(ReadFailed, QStringLiteral("Filen %1 kunne ikke oprettes. (%2) %3")
                                               .arg(QDir::toNativeSeparators(staging.path()), file.errorString(), Unchanged));
    SetReader reader(m_messages, m_medium);
    // Flushed when it is renamed into place; its pages stay in memory for the check.
    const SetReader::End end = reader.read(place, file);
    const QString error = reader.error();
    file.close();
    m_report.base = reader.base();
    m_report.written = reader.written();
    m_report.volumes = reader.volumes();
    if (end != SetReader::End::Complete) {
        if (end == SetReader::End::Stopped)
            return Outcome::refused(QString());
        return Outcome::failed(ReadFailed, error + QLatin1Char(' ') + Unchanged);
    }
    return install(staging.path(), QStringLiteral("Backup er nu indlæst."), Messages::Icon::Exclamation);
}

WorkName RestoreRun::claimStaging() const
{
    // A restore killed while it read its set leaves a whole database's
    // worth behind; the next restore takes it away, not only a repair.
    MemberFiles::removeLeftoverWorkFiles(m_session.appFolder, FileNames::RepairWork, QStringLiteral("mdb"));
    return WorkName(m_session.appFolder, FileNames::RepairWork, QStringLiteral("mdb"));
}

Outcome RestoreRun::putBackPrevious()
{
    return putBack({FileNames::BeforeRestore,
                    QStringLiteral("Der er ingen database fra før en indlæsning af backup (%1).").arg(FileNames::BeforeRestore),
                    QStringLiteral("Ønsker du at overskrive den nuværende database med databasen fra før "
                                   "indlæsningen af backup?"),
                    QStringLiteral("Backup er nu indlæst."), ReadFailed});
}

Outcome RestoreRun::putBack(const KeptDatabase &which)
{
    m_report = {};
    m_keptName = which.fileName;
    m_failed = which.failed;
    const QString kept = m_session.filePath(which.fileName);
    // A put-back or a restore cut short may have left the database it
    // replaced beside the kept copy: that is settled before the kept copy
    // is read. When it has become the kept copy now, the copy is another one
    // than the question would speak of: nothing more is done this time.
    if (QFile::exists(m_session.filePath(FileNames::MemberDb))) {
        ExclusiveHold hold;
        if (Outcome held = hold.acquire(m_session.filePath(FileNames::MemberDb)); held.ok()) {
            if (settleLeftovers(hold.db(), KeptCopies::Completion::Allowed))
                return Outcome::refused(QStringLiteral("Der er ikke lagt noget tilbage. Vælg det igen for at lægge "
                                                       "%1 tilbage.")
                                            .arg(which.fileName));
        } else if (held.status == Outcome::Status::Refused) {
            held.text = m_failed + QLatin1Char(' ') + held.text;
            return held;
        }
    }
    if (!QFile::exists(kept))
        return Outcome::refused(which.missing);
    if (!m_messages.askYesNo(QStringLiteral("Overskriv"), which.question, Messages::No))
        return Outcome::refused(QString());

    BusyScope busy;
    // The kept copy is replaced by the database it puts back: work on a copy.
    const WorkName staging = claimStaging();
    QString error;
    if (!copyFileAsNew(kept, staging.path(), &error))
        return Outcome::failed(m_failed, error + QLatin1Char(' ') + Unchanged);
    return install(staging.path(), which.done, which.doneIcon);
}

bool RestoreRun::settleLeftovers(Database &member, KeptCopies::Completion ownCopy)
{
    bool ownCompleted = false;
    for (const QString &name : {FileNames::BeforeRestore, FileNames::BeforeImport}) {
        const bool own = name == m_keptName;
        const KeptCopies::Settled settled = KeptCopies::settle(
            member, m_session.appFolder, name, own ? ownCopy : KeptCopies::Completion::Allowed, m_messages);
        ownCompleted = ownCompleted || (own && !settled.completed.isEmpty());
    }
    return ownCompleted;
}

Outcome RestoreRun::install(const QString &staging, const QString &doneText, Messages::Icon doneIcon)
{
    Outcome outcome = checkFile(staging, m_failed);
    if (!outcome.ok()) {
        QFile::remove(staging);
        return outcome;
    }
    m_session.memberDb.close();
    outcome = putInPlace(staging);
    QFile::remove(staging);
    if (outcome.ok())
        outcome = Outcome::done(doneText, doneIcon);
    // The database it replaced stayed in a file of this run's own name: a
    // failure that says where it is, so that nobody takes it for a leftover.
    if (outcome.ok() && !m_report.keptCopy.isEmpty() && QFileInfo(m_report.keptCopy).fileName() != m_keptName)
        outcome = Outcome::failed(doneText + QStringLiteral("\r\n\r\n") + KeptCopies::notKeptText(m_keptName, m_report.keptCopy),
                                  m_keptError);
    // Reopened before anything is said, whichever file is in place.
    return ReopenAfterReplacement(outcome, m_session, m_messages,
                                  QStringLiteral("Databasen kunne ikke åbnes igen."));
}

Outcome RestoreRun::putInPlace(const QString &staging)
{
    const QString member = m_session.filePath(FileNames::MemberDb);
    const QString kept = m_session.filePath(m_keptName);
    QString error;
    const auto failed = [&] { return Outcome::failed(m_failed, error + QLatin1Char(' ') + Unchanged); };

    if (!QFile::exists(member)) {
        // Nothing to keep. A database another program made meanwhile stays.
        if (!flushFile(staging, &error, &m_medium))
            return failed();
        if (!QFile::rename(staging, member)) {
            error = QStringLiteral("Filen %1 kunne ikke oprettes.").arg(FileNames::MemberDb);
            return failed();
        }
        return Outcome::done();
    }

    // The database as it was is copied into a new file beside the kept copy,
    // read through the hold's own connection (so the hold stays). Never the
    // old file under a second name: a connection of another program that is
    // still open on it would, on its next read, take the new database's
    // journal for its own and play it into the kept copy. The old kept copy
    // gives way only once the new database is in place.
    ExclusiveHold hold;
    HeldFileSource held;
    PlainFileSource unopened;
    SetSource *current = &held;
    if (Outcome taken = hold.acquire(member); !taken.ok()) {
        const int code = hold.openError().number & 0xff;
        if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) {
            taken.text = m_failed + QLatin1Char(' ') + taken.text;
            return taken;
        }
        // A file no database engine opens is written by nobody either: its
        // bytes are copied as they are.
        if (!unopened.open(member)) {
            error = QStringLiteral("Filen %1 kan ikke læses.").arg(FileNames::MemberDb);
            return failed();
        }
        current = &unopened;
    } else {
        // Leftovers of runs cut short, before this run's own copy is made;
        // this run replaces its own kept copy, so that one stays as it is.
        settleLeftovers(hold.db(), KeptCopies::Completion::ReportOnly);
        if (!held.open(hold.db())) {
            error = hold.db().lastError().description;
            return failed();
        }
    }
    const QString aside = MemberFiles::newWorkPath(m_session.appFolder, m_keptName, QStringLiteral("ny"));
    if (!writeNewFile(*current, m_medium, aside, &error))
        return failed();
    if (!(hold.isHeld() ? hold.replaceWith(staging, &error) : replaceFile(staging, member, &error))) {
        QFile::remove(aside);
        return failed();
    }
    // From here the aside is the only copy of the database it replaced:
    // should it not take the kept name, it stays where it is.
    m_report.keptCopy = replaceFile(aside, kept, &m_keptError) ? kept : aside;
    return Outcome::done();
}

} // namespace devires
