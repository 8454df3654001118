#include "database/ExclusiveHold.h"

#include "support/Clock.h"
#include "support/FileReplace.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <sqlite3.h>

namespace devires {

namespace {

const QString BusyText = QStringLiteral("Databasen bruges lige nu af et andet program. Prøv igen, når det er færdigt.");

} // namespace

Outcome ExclusiveHold::acquire(const QString &path, int busyTimeout)
{
    release();
    m_openError = {};
    // Each round that finds the file replaced under it starts again on the
    // new one; a handful of procedures finishing one after another is the
    // most that can happen in practice.
    for (int round = 0; round < 5; ++round) {
        if (!m_db.open(path)) {
            const DbError error = m_db.lastError();
            m_openError = error;
            if ((error.number & 0xff) == SQLITE_BUSY)
                return Outcome::refused(BusyText, error.description);
            return Outcome::failed(QStringLiteral("Databasen %1 kunne ikke åbnes.").arg(QDir::toNativeSeparators(path)),
                                   error.description);
        }
        m_db.setBusyTimeout(busyTimeout);
        if (!m_db.beginImmediate()) {
            const DbError error = m_db.lastError();
            m_db.close();
            return Outcome::refused(BusyText, error.description);
        }
        if (!m_db.fileReplaced()) {
            m_path = path;
            return Outcome::done();
        }
        m_db.close();
    }
    return Outcome::refused(BusyText);
}

bool ExclusiveHold::keepAs(const QString &copyPath, QString *error)
{
    const auto failed = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!isHeld())
        return failed(QStringLiteral("Databasen er ikke holdt, så den kan ikke kopieres."));
    // A copy of the bytes, read through the hold's own connection: any other
    // handle on the file would drop the hold when closed. Never the file
    // itself under a second name: a connection of another program that is
    // still open on it would, once the replacement is in place, take the new
    // file's journal for its own and play it into the kept copy.
    return m_db.writeFileCopy(copyPath, error);
}

bool ExclusiveHold::replaceWith(const QString &replacement, QString *error)
{
    if (!isHeld()) {
        if (error)
            *error = QStringLiteral("Databasen er ikke holdt, så den kan ikke erstattes.");
        return false;
    }
    if (QFile::exists(replacement + QStringLiteral("-journal"))) {
        if (error)
            *error = QStringLiteral("Den nye database %1 er ikke skrevet færdig.").arg(QDir::toNativeSeparators(replacement));
        return false;
    }
    // While the file is held nobody writes it, so a journal beside it is a
    // leftover of the old file; it is kept, but under a name that no
    // database will ever read as its journal.
    const QString journal = m_path + QStringLiteral("-journal");
    if (QFile::exists(journal)) {
        const QString aside = journal + Clock::now().toString(QStringLiteral("'-'yyyyMMdd-HHmmss"));
        if (!QFile::rename(journal, aside)) {
            if (error)
                *error = QStringLiteral("Journalfilen %1 kunne ikke flyttes.").arg(QDir::toNativeSeparators(journal));
            return false;
        }
    }
    if (!replaceFile(replacement, m_path, error))
        return false;
    release();
    return true;
}

void ExclusiveHold::release()
{
    if (m_db.isOpen()) {
        m_db.rollback();
        m_db.close();
    }
    m_path.clear();
}

} // namespace devires
