#include "database/Repair.h"

#include "database/Database.h"
#include "database/ExclusiveHold.h"
#include "support/FileNames.h"
#include "database/MemberFiles.h"
#include "database/Salvage.h"
#include "database/SqlText.h"
#include "support/AppFolder.h"
#include "support/FileReplace.h"
#include "support/Messages.h"
#include "support/WorkName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <thread>


namespace devires {

namespace {

const QString FailureText = QStringLiteral("Fejl ved reparation af database.");
const QString WorkSuffix = QStringLiteral("mdb");

struct Paths {
    QString folder;
    QString member;
    QString templateFile;
};

bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A compacted copy of the held file, read by a second connection of ours
// while the hold keeps writers out.
bool compactInto(Database &held, const QString &workPath, QString *error)
{
    Database reader;
    if (!reader.openReaderOf(held) || !reader.execute(QStringLiteral("VACUUM INTO ?"), {workPath}))
        return setError(error, reader.lastError().description);
    return true;
}

bool salvageInto(Database &held, const Paths &paths, const QString &workPath, RepairReport &report, QString *error)
{
    if (!copyFileOver(paths.templateFile, workPath, error))
        return false;
    Database fresh;
    if (!fresh.open(workPath))
        return setError(error, fresh.lastError().description);
    SalvageReport salvage;
    QString salvageError;
    if (!SalvageRows(held, fresh, salvage, salvageError))
        return setError(error, salvageError);
    fresh.close();
    // Read again from the closed file: what replaces the database must hold
    // every row the salvage read, whatever the disk did on the way.
    Database written;
    if (!written.open(workPath))
        return setError(error, written.lastError().description);
    QStringList missing;
    for (const SalvageReport::Saved &saved : salvage.saved) {
        const qint64 rows = written.scalar(QStringLiteral("SELECT count(*) FROM ") + sqlIdentifier(saved.table)).toInt();
        if (rows < saved.rows)
            missing << QStringLiteral("%1: %2 af %3 rækker").arg(saved.table).arg(rows).arg(saved.rows);
    }
    if (!missing.isEmpty())
        return setError(error, QStringLiteral("De reddede rækker findes ikke alle i den nye database (%1). %2 er ikke "
                                              "ændret.")
                                   .arg(missing.join(QStringLiteral(", ")), FileNames::MemberDb));
    report.lostRows = salvage.lostRowsTexts();
    return true;
}

QString salvageNote(const RepairReport &report)
{
    QString text = QStringLiteral("Databasen var beskadiget. De rækker, der kunne læses, er reddet.");
    if (report.lostRows.isEmpty())
        text += QStringLiteral("\r\n\r\nAlle rækker kunne læses.");
    else
        text += QStringLiteral("\r\n\r\nRækker, der ikke kunne reddes:\r\n") + report.lostRows.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n\r\nDen beskadigede database er gemt som %1.").arg(QFileInfo(report.keptCopy).fileName());
    return text;
}

// A file the program cannot use: on the user's word it is renamed aside and
// a new database made from the template takes its name.
enum class Unusable { OtherKind, BeyondRepair };

Outcome offerToPutAside(const Paths &paths, ExclusiveHold *hold, Messages &messages, RepairReport &report,
                        Unusable why = Unusable::OtherKind)
{
    const QString aside = MemberFiles::keptName(
        paths.member, why == Unusable::OtherKind ? FileNames::UnknownTag : FileNames::DamagedTag);
    const QString what = why == Unusable::OtherKind
        ? QStringLiteral("Filen %1 er ikke en database, som dette program kan åbne.")
        : QStringLiteral("Databasen %1 er så beskadiget, at dens tabeller ikke kan findes, så ingen rækker kan reddes.");
    const QString question =
        (what + QStringLiteral("\r\n\r\nVil du lægge den til side som %2 og begynde med en tom database? Filen slettes ikke."))
            .arg(FileNames::MemberDb, QFileInfo(aside).fileName());
    if (!messages.askYesNo(QStringLiteral("Reparer"), question, Messages::No))
        return Outcome::refused(QStringLiteral("Filen %1 er ikke ændret.").arg(FileNames::MemberDb));
    if (Outcome check = MemberFiles::checkTemplate(paths.templateFile); !check.ok())
        return check;
    // Renaming keeps the file whole under its new name; a hold on it stays
    // on the file, so nothing can write it meanwhile.
    if (!QFile::rename(paths.member, aside))
        return Outcome::failed(FailureText, QStringLiteral("Filen %1 kunne ikke omdøbes til %2.")
                                                .arg(FileNames::MemberDb, QFileInfo(aside).fileName()));
    if (hold)
        hold->release();
    report.putAside = true;
    report.keptCopy = aside;
    QString error;
    // Another program that started meanwhile may have made the new file
    // already; that one is as good.
    if (!copyFileAsNew(paths.templateFile, paths.member, &error) && !QFile::exists(paths.member))
        return Outcome::failed(FailureText, error);
    return Outcome::done(QStringLiteral("Filen er lagt til side som %1. Programmet bruger nu en tom database.")
                             .arg(QFileInfo(aside).fileName()));
}

} // namespace

Outcome RepairDatabase(const QString &appFolder, Messages &messages, RepairReport *reportOut,
                       const CompactedCopy &whileChecking)
{
    RepairReport report;
    const Paths paths{appFolder, AppFolder::filePath(appFolder, FileNames::MemberDb),
                      AppFolder::filePath(appFolder, FileNames::Template)};
    const auto finish = [&](Outcome outcome) {
        if (reportOut)
            *reportOut = report;
        return outcome;
    };

    if (!QFile::exists(paths.member))
        return finish(Outcome::failed(FailureText, QStringLiteral("Filen %1 findes ikke.").arg(FileNames::MemberDb)));
    if (!Database::looksLikeSqlite(paths.member))
        return finish(offerToPutAside(paths, nullptr, messages, report));

    ExclusiveHold hold;
    if (Outcome held = hold.acquire(paths.member); !held.ok()) {
        // A file whose list of tables is damaged cannot even be opened; all
        // that is left is to keep it and start again.
        const int code = hold.openError().number & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            return finish(offerToPutAside(paths, nullptr, messages, report, Unusable::BeyondRepair));
        held.text = FailureText + QLatin1Char(' ') + held.text;
        return finish(held);
    }
    Database &db = hold.db();
    if (!MemberFiles::isMemberDatabase(db))
        return finish(offerToPutAside(paths, &hold, messages, report));

    MemberFiles::removeLeftoverWorkFiles(appFolder, FileNames::RepairWork, WorkSuffix);
    // Claimed for as long as the run may use it: another run's clean-up
    // leaves it alone meanwhile.
    WorkName work(appFolder, FileNames::RepairWork, WorkSuffix);
    const auto failed = [&](const QString &error) {
        work.release();
        return finish(Outcome::failed(FailureText, error));
    };

    QString error;
    // Compacting copies the file page by page; a file that is damaged in a
    // way the check finds has its rows salvaged instead. The check and the
    // compaction only read the held file, each through its own connection,
    // so they run side by side; the copy is thrown away when the check fails.
    bool compacted = false;
    std::thread compaction([&] {
        compacted = compactInto(db, work.path(), &error);
        if (compacted && whileChecking)
            whileChecking(work.path());
    });
    const bool checked = db.integrityCheck();
    compaction.join();
    if (checked && !compacted) {
        // A sound file whose copy could not be written or its journal not
        // removed: that is the disk, not damage. The database stays as it is,
        // and the next run clears what this one left.
        return failed(QStringLiteral("Databasen er ikke beskadiget, men den komprimerede kopi kunne ikke skrives. "
                                     "%1 er ikke ændret. (%2)")
                          .arg(FileNames::MemberDb, error));
    }
    if (checked) {
        report.compacted = true;
    } else {
        // A new name: a journal that the compaction could not remove stays
        // beside the old one.
        work = WorkName(appFolder, FileNames::RepairWork, WorkSuffix);
        if (Outcome check = MemberFiles::checkTemplate(paths.templateFile); !check.ok()) {
            check.text = FailureText + QLatin1Char(' ') + check.text;
            return finish(check);
        }
        if (!salvageInto(db, paths, work.path(), report, &error))
            return failed(error);
        report.salvaged = true;
        report.keptCopy = MemberFiles::keptName(paths.member, FileNames::DamagedTag);
        if (!hold.keepAs(report.keptCopy, &error))
            return failed(QStringLiteral("Den beskadigede database kunne ikke gemmes som %1. (%2)")
                              .arg(QDir::toNativeSeparators(report.keptCopy), error));
    }
    if (!hold.replaceWith(work.path(), &error)) {
        // The original is still in place: the copy of it goes.
        if (report.salvaged)
            QFile::remove(report.keptCopy);
        return failed(error);
    }
    work.keep();
    if (report.salvaged)
        return finish(Outcome::done(salvageNote(report), Messages::Icon::Exclamation));
    return finish(Outcome::done());
}

} // namespace devires
