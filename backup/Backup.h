#pragma once

#include "backup/KeptCopies.h"
#include "support/Messages.h"
#include "support/WorkName.h"
#include "support/Outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace devires {

class Database;
class Medium;
class Messages;
struct Session;

// "&Gem backup": repairs and compacts the member database, then writes it as
// a backup set into a folder or across diskettes. The database is closed for
// the run and reopened, upgraded and reloaded at the end whatever happened.
// The caller makes sure no window holds the database.
class BackupRun {
public:
    struct Report {
        QString folder;      // where the destination is on this system, ending in "/"
        QStringList volumes; // the volume files written and kept, in order
        bool complete = false;
    };

    BackupRun(Session &session, Messages &messages, Medium &medium)
        : m_session(session), m_messages(messages), m_medium(medium) {}

    // Done with "Backup-kopiering færdig." when the whole set was written and
    // read back; Failed with "Fejl ved lagring af backup." on an error, and
    // with no text when the user stopped it at a question (the volumes
    // written so far stay).
    Outcome run(const QString &destination);
    const Report &report() const { return m_report; }

private:
    Session &m_session;
    Messages &m_messages;
    Medium &m_medium;
    Report m_report;
};

// A copy of the database kept beside medldata.mdb (before a restore, before
// an import), which can be put back in its place.
struct KeptDatabase {
    QString fileName; // in the program folder
    QString missing;  // the refusal when there is no such copy
    QString question; // asked under "Overskriv" before anything is changed
    QString done;     // the completion note
    QString failed;   // what a failure or refusal says first
    Messages::Icon doneIcon = Messages::Icon::Exclamation; // of the completion note
};

// "&Læs backup": reads the newest set in a folder or on diskettes into a
// staging file and, when that is a sound member database, puts it in place
// of medldata.mdb. The database as it was is kept beside it as
// "medldata-før-gendannelse.mdb" (one copy, replaced by the next restore).
// Anything else leaves the database as it was.
class RestoreRun {
public:
    struct Report {
        QString base;         // "BKUP0415." of the set read
        QDateTime written;    // the file date of its first volume
        QStringList volumes;  // the volume files read, in order
        QString keptCopy;     // where the database as it was is kept
    };

    RestoreRun(Session &session, Messages &messages, Medium &medium)
        : m_session(session), m_messages(messages), m_medium(medium) {}

    // Done with "Backup er nu indlæst."; Failed with "Fejl ved læsning af
    // backup." when the set cannot be read or is no sound member database;
    // Refused without a text when the user said No or gave up at a question.
    // Failed, with "Backup er nu indlæst." and the file that holds the
    // database as it was, when that cannot take the kept name. Copies that
    // earlier runs cut short left beside the kept copies are settled first
    // (see KeptCopies), this run's own kept name only told of.
    Outcome run(const QString &folder);
    // Puts the copy kept by the last restore back in the same way, keeping
    // the database it replaces as the new copy.
    Outcome putBackPrevious();
    // The same for any kept copy: after a Yes, a sound copy takes the place
    // of medldata.mdb by a rename while the database is held, the database
    // it replaces becomes the kept copy, and the database is reopened,
    // upgraded and reloaded. Refused, changing nothing, when there is no
    // copy, the user says No or the copy is no sound member database.
    // Failed, after the database was put back, when the database it replaced
    // cannot take the kept name: the text says which file holds it. A copy
    // that a run cut short left and that now takes the kept name (see
    // KeptCopies) ends the run before the question: Refused, saying so.
    Outcome putBack(const KeptDatabase &kept);
    const Report &report() const { return m_report; }

    // Done when the file is an SQLite database of this program that is whole
    // and passes the integrity check; Refused, saying why, otherwise.
    static Outcome checkFile(const QString &path);
    static Outcome checkFile(const QString &path, const QString &failedText);

private:
    // The name of this run's staging copy, claimed until the run ends; the
    // staging copies of runs that are gone are removed first.
    WorkName claimStaging() const;
    Outcome install(const QString &staging, const QString &doneText, Messages::Icon doneIcon);
    Outcome putInPlace(const QString &staging);
    // Settles the leftover copies of runs cut short (see KeptCopies) of
    // both kept names; `ownCopy` for this run's own. True when one of them
    // now is this run's kept copy.
    bool settleLeftovers(Database &member, KeptCopies::Completion ownCopy);

    Session &m_session;
    Messages &m_messages;
    Medium &m_medium;
    Report m_report;
    QString m_keptName; // of the copy that the database in place is kept as
    QString m_failed;   // what a failure says first
    QString m_keptError; // why the kept copy could not take its name
};

} // namespace devires
