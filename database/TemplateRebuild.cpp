#include "database/TemplateRebuild.h"

#include "database/Database.h"
#include "support/FileReplace.h"
#include "database/SqlText.h"
#include "support/AppFolder.h"
#include "support/Messages.h"

#include <QFile>

namespace devires {

namespace {

const QString SourceSchema = QStringLiteral("source");

// The value a column of the target takes when the source gives it none.
QString columnExpression(const ColumnDef &target)
{
    const QString source = QStringLiteral("src.%1").arg(sqlIdentifier(target.name));
    if (target.notNull && !target.defaultValue.isNull())
        return QStringLiteral("coalesce(%1, %2)").arg(source, sqlLiteral(target.defaultValue));
    return source;
}

bool failWith(Messages &messages, const QString &text)
{
    messages.error(text);
    return false;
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

bool CopyTableRows(Database &target, const QString &table, Messages &messages)
{
    if (!target.hasTable(table, SourceSchema))
        return true;
    if (!target.hasTable(table))
        return failWith(messages, QStringLiteral("Tabellen %1 findes ikke i skabelonen.").arg(table));

    const std::vector<ColumnDef> sourceColumns = target.columns(table, SourceSchema);
    QStringList names, expressions;
    for (const ColumnDef &column : target.columns(table)) {
        const bool inSource = std::any_of(sourceColumns.begin(), sourceColumns.end(), [&](const ColumnDef &s) {
            return s.name.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        if (!inSource)
            continue; // left at the target's default
        names << sqlIdentifier(column.name);
        expressions << columnExpression(column);
    }
    if (names.isEmpty())
        return true;
    const QString sql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%1 AS src ORDER BY src.rowid")
                            .arg(sqlIdentifier(table), names.join(QStringLiteral(", ")),
                                 expressions.join(QStringLiteral(", ")), sqlIdentifier(SourceSchema));
    if (!target.execute(sql))
        return failWith(messages, target.lastError().description);
    return true;
}

bool UpgradeByTemplate(const QString &appFolder, Messages &messages)
{
    const QString templatePath = AppFolder::filePath(appFolder, QStringLiteral("TOM.MDB"));
    const QString workPath = AppFolder::filePath(appFolder, QStringLiteral("TEMP.MDB"));
    const QString memberPath = AppFolder::filePath(appFolder, QStringLiteral("medldata.mdb"));

    if (QFile::exists(workPath) && !QFile::remove(workPath))
        return failWith(messages, QStringLiteral("Filen %1 kunne ikke slettes.").arg(workPath));
    if (!QFile::exists(templatePath))
        return failWith(messages, QStringLiteral("Skabelonen %1 findes ikke.").arg(templatePath));
    if (!QFile::copy(templatePath, workPath))
        return failWith(messages, QStringLiteral("Skabelonen %1 kunne ikke kopieres til %2.").arg(templatePath, workPath));
    QFile::setPermissions(workPath, QFile::permissions(workPath) | QFile::WriteOwner | QFile::ReadOwner);

    bool copied = false;
    {
        Database source;
        if (!source.open(memberPath)) {
            QFile::remove(workPath);
            return failWith(messages, source.lastError().description);
        }
        source.close();

        Database target;
        bool ok = target.open(workPath)
            && target.execute(QStringLiteral("ATTACH DATABASE ? AS source"), {memberPath});
        if (ok) {
            Transaction tx(target);
            // The template's version is what the copied Generelt row gets.
            const Value version = target.scalar(QStringLiteral("SELECT Version FROM Generelt LIMIT 1"));
            ok = target.execute(QStringLiteral("DELETE FROM Generelt WHERE rowid = (SELECT min(rowid) FROM Generelt)"))
                // The template's own row numbers would double those copied.
                && target.execute(QStringLiteral("DELETE FROM Dummy"));
            if (!ok)
                messages.error(target.lastError().description);
            for (const QString &table : TemplateRebuildTables()) {
                if (!ok)
                    break;
                ok = CopyTableRows(target, table, messages);
            }
            if (ok) {
                const bool hasRow = target.scalar(QStringLiteral("SELECT count(*) FROM Generelt")).toInt() > 0;
                ok = hasRow ? target.execute(QStringLiteral("UPDATE Generelt SET Version = ? WHERE rowid = (SELECT min(rowid) FROM Generelt)"), {version})
                            : target.execute(QStringLiteral("INSERT INTO Generelt (Version) VALUES (?)"), {version});
                ok = ok && tx.commit();
                if (!ok)
                    messages.error(target.lastError().description);
            }
            copied = ok;
        } else {
            messages.error(target.lastError().description);
        }
        target.execute(QStringLiteral("DETACH DATABASE source"));
    }
    if (!copied) {
        QFile::remove(workPath);
        return false;
    }
    QString error;
    if (!replaceFile(workPath, memberPath, &error)) {
        QFile::remove(workPath);
        return failWith(messages, error);
    }
    messages.info(QStringLiteral("Opgradering færdig."), Messages::Icon::Exclamation);
    return true;
}

} // namespace devires
