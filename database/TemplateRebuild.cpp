/*
 * Carries a member database's rows into a fresh copy of the template and swaps that copy in for
 * the member file. UpgradeByTemplate first checks the template and the member file and holds the
 * member file exclusively. It then copies the template to a work file. fillWorkFile opens that
 * file and moves each table of TemplateRebuildTables through CopyTableRows inside one transaction.
 * Only after that succeeds is the member file replaced with the work file. A failure before
 * replaceWith returns without writing to the member file.
 */
#include "database/TemplateRebuild.h"

#include "database/CopiedFields.h"
#include "database/Database.h"
#include "database/ExclusiveHold.h"
#include "support/FileNames.h"
#include "database/MemberFiles.h"
#include "database/Schema.h"
#include "database/SqlText.h"
#include "support/AppFolder.h"
#include "support/FileReplace.h"
#include "support/WorkName.h"

#include <QDir>
#include <QFile>


namespace devires {

namespace {

const QString FailureText = QStringLiteral("Fejl ved opgradering af database. Databasen er ikke ændret.");

// Always returns false, so callers can write return setError(...). A null error pointer drops the
// text.
bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Copies the rows into the work file and stamps it with the template's
// version. The work file is closed when this returns.
bool fillWorkFile(Database &source, const QString &workPath, QString *error)
{
    // target is local, so the work file is closed before the caller replaces the member file with
    // it.
    Database target;
    if (!target.open(workPath))
        return setError(error, target.lastError().description);
    // All tables are copied inside one transaction, committed only at the end.
    Transaction tx(target);
    if (!tx.isActive())
        return setError(error, target.lastError().description);
    // The template's version is read before the copy, because copying Generelt replaces the row
    // that holds it.
    const Value version = target.scalar(QStringLiteral("SELECT Version FROM Generelt LIMIT 1"));
    for (const QString &table : TemplateRebuildTables())
        if (!CopyTableRows(source, target, table, error))
            return false;
    // The copied Generelt row gets the template's version: the file now has
    // the template's schema, whatever version the old file recorded.
    if (!target.execute(QStringLiteral("UPDATE Generelt SET Version = ?"), {version}) || !tx.commit())
        return setError(error, target.lastError().description);
    return true;
}

} // namespace

QStringList TemplateRebuildTables()
{
    // The nine tables of the loft, then the imported results and the race
    // comments, which would otherwise be lost.
    return {QStringLiteral("Generelt"),  QStringLiteral("Markering"), QStringLiteral("Indskud"),
            QStringLiteral("Stationer"), QStringLiteral("Kapflyvninger"), QStringLiteral("Slagspil"),
            QStringLiteral("Duer"),      QStringLiteral("Deltagere"), QStringLiteral("Dummy"),
            QStringLiteral("Statistik"), QStringLiteral("Kapflyvninger_X")};
}

bool CopyTableRows(Database &source, Database &target, const QString &table, QString *error)
{
    // A table the source lacks counts as copied.
    if (!source.hasTable(table))
        return true;
    if (!target.hasTable(table))
        return setError(error, QStringLiteral("Tabellen %1 findes ikke i skabelonen.").arg(table));

    // CopiedFields pairs columns by name; with none in common there is nothing to copy.
    const CopiedFields fields = CopiedFields::between(source, table, target, table);
    if (fields.isEmpty())
        return true;

    const QString quotedTable = sqlIdentifier(table);
    const Value sourceRows = source.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedTable));
    if (source.lastError())
        return setError(error, QStringLiteral("Tabellen %1 kan ikke læses. (%2)").arg(table, source.lastError().description));
    // An empty source table leaves the template's rows, such as the Dummy numbers, in place.
    if (sourceRows.toInt() == 0)
        return true; // the template's own rows stay
    // Otherwise the template's rows are deleted, so the source rows replace them rather than join
    // them.
    if (!target.execute(QStringLiteral("DELETE FROM %1").arg(quotedTable)))
        return setError(error, target.lastError().description);

    // ORDER BY rowid keeps the source's row order in the copy.
    Statement read = source.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                        .arg(fields.sourceFields.join(QStringLiteral(", ")), quotedTable));
    Statement write = target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(quotedTable, fields.targetFields.join(QStringLiteral(", ")),
                                              fields.targetValues.join(QStringLiteral(", "))));
    if (!read.isValid() || !write.isValid())
        return setError(error, (read.isValid() ? write : read).error().description);
    const int count = int(fields.targetFields.size());
    while (read.next()) {
        // reset clears the previous row's bindings and error before this row is bound.
        write.reset();
        // Column i of the read binds parameter i + 1, pairing sourceFields and targetFields by
        // position.
        for (int i = 0; i < count; ++i)
            write.bind(i + 1, read.value(i));
        if (!write.run())
            return setError(error, QStringLiteral("En række i tabellen %1 kunne ikke kopieres. (%2)")
                                       .arg(table, write.error().description));
    }
    // next also returns false on a read error, so the end of the loop alone does not mean every
    // row was read.
    if (read.error())
        return setError(error, QStringLiteral("Tabellen %1 kan ikke læses. (%2)").arg(table, read.error().description));
    return true;
}

Outcome UpgradeByTemplate(const QString &appFolder, Messages &)
{
    const QString templatePath = AppFolder::filePath(appFolder, FileNames::Template);
    const QString memberPath = AppFolder::filePath(appFolder, FileNames::MemberDb);

    if (Outcome check = MemberFiles::checkTemplate(templatePath); !check.ok())
        return check;
    if (!Database::looksLikeSqlite(memberPath))
        return Outcome::refused(MemberFiles::foreignFileText(FileNames::MemberDb));

    ExclusiveHold hold;
    if (Outcome held = hold.acquire(memberPath); !held.ok()) {
        // The hold's own text is prefixed with the failure sentence, and the outcome's kind is
        // kept.
        held.text = FailureText + QStringLiteral(" ") + held.text;
        return held;
    }
    // The check runs on the held connection, so nothing can change the file between this check and
    // the rebuild.
    if (!MemberFiles::isMemberDatabase(hold.db()))
        return Outcome::refused(MemberFiles::foreignFileText(FileNames::MemberDb));

    // Work files left by an earlier run are removed before a new name is chosen.
    MemberFiles::removeLeftoverWorkFiles(appFolder, FileNames::RebuildWork, QStringLiteral("MDB"));
    WorkName work(appFolder, FileNames::RebuildWork, QStringLiteral("MDB"));
    QString error;
    // The template copy must exist before fillWorkFile opens it, and the member file is replaced
    // only after the work file is filled and closed.
    if (!copyFileOver(templatePath, work.path(), &error) || !fillWorkFile(hold.db(), work.path(), &error)
        || !hold.replaceWith(work.path(), &error))
        return Outcome::failed(FailureText, error);
    work.keep();
    return Outcome::done(QStringLiteral("Opgradering færdig."), Messages::Icon::Exclamation);
}

} // namespace devires
