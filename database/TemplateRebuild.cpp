#include "database/TemplateRebuild.h"

#include "database/Database.h"
#include "database/ExclusiveHold.h"
#include "support/FileNames.h"
#include "database/MemberFiles.h"
#include "database/Schema.h"
#include "database/SqlText.h"
#include "support/AppFolder.h"
#include "support/FileReplace.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace devires {

namespace {

const QString FailureText = QStringLiteral("Fejl ved opgradering af database. Databasen er ikke ændret.");

bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Copies the rows into the work file and stamps it with the template's
// version. The work file is closed when this returns.
bool fillWorkFile(Database &source, const QString &workPath, QString *error)
{
    Database target;
    if (!target.open(workPath))
        return setError(error, target.lastError().description);
    Transaction tx(target);
    if (!tx.isActive())
        return setError(error, target.lastError().description);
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
    if (!source.hasTable(table))
        return true;
    if (!target.hasTable(table))
        return setError(error, QStringLiteral("Tabellen %1 findes ikke i skabelonen.").arg(table));

    const std::vector<ColumnDef> sourceColumns = source.columns(table);
    std::vector<ColumnDef> shared;
    for (const ColumnDef &column : target.columns(table))
        if (std::any_of(sourceColumns.begin(), sourceColumns.end(),
                        [&](const ColumnDef &s) { return sameName(s.name, column.name); }))
            shared.push_back(column);
    if (shared.empty())
        return true;

    const QString quotedTable = sqlIdentifier(table);
    const Value sourceRows = source.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quotedTable));
    if (source.lastError())
        return setError(error, QStringLiteral("Tabellen %1 kan ikke læses. (%2)").arg(table, source.lastError().description));
    if (sourceRows.toInt() == 0)
        return true; // the template's own rows stay
    if (!target.execute(QStringLiteral("DELETE FROM %1").arg(quotedTable)))
        return setError(error, target.lastError().description);

    QStringList names;
    for (const ColumnDef &c : shared)
        names << sqlIdentifier(c.name);
    const QString list = names.join(QStringLiteral(", "));
    Statement read = source.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(list, quotedTable));
    Statement write = target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(quotedTable, list,
                                              QStringList(int(shared.size()), QStringLiteral("?")).join(QStringLiteral(", "))));
    if (!read.isValid() || !write.isValid())
        return setError(error, (read.isValid() ? write : read).error().description);
    while (read.next()) {
        write.reset();
        for (int i = 0; i < int(shared.size()); ++i) {
            Value v = read.value(i);
            // A Null where the target allows none is left at its default.
            if (v.isNull() && shared[size_t(i)].notNull && !shared[size_t(i)].defaultValue.isNull())
                v = shared[size_t(i)].defaultValue;
            write.bind(i + 1, v);
        }
        if (!write.run())
            return setError(error, QStringLiteral("En række i tabellen %1 kunne ikke kopieres. (%2)")
                                       .arg(table, write.error().description));
    }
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
        held.text = FailureText + QStringLiteral(" ") + held.text;
        return held;
    }
    if (!MemberFiles::isMemberDatabase(hold.db()))
        return Outcome::refused(MemberFiles::foreignFileText(FileNames::MemberDb));

    MemberFiles::removeLeftoverWorkFiles(appFolder, FileNames::RebuildWork, QStringLiteral("MDB"));
    const QString workPath = MemberFiles::newWorkPath(appFolder, FileNames::RebuildWork, QStringLiteral("MDB"));
    QString error;
    if (!copyFileOver(templatePath, workPath, &error) || !fillWorkFile(hold.db(), workPath, &error)
        || !hold.replaceWith(workPath, &error)) {
        QFile::remove(workPath);
        QFile::remove(workPath + QStringLiteral("-journal"));
        return Outcome::failed(FailureText, error);
    }
    return Outcome::done(QStringLiteral("Opgradering færdig."), Messages::Icon::Exclamation);
}

} // namespace devires
