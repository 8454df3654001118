/*
 * Builds and inspects the member database schema from SQL files kept in Qt resources.
 * createTemplate runs the tables script, then creates each stored query in storedQueryNames order,
 * then adds Dummy rows 1 to 100 and one Generelt row holding CurrentVersion. It returns false at
 * the first failing step, and commits only after every step has succeeded. readVersion reads
 * Version back from the first Generelt row.
 */
#include "database/Schema.h"

#include "database/Database.h"

#include <QFile>

namespace devires::Schema {

namespace {

QString resourceText(const QString &path)
{
    QFile f(path);
    // A missing or unreadable resource yields an empty string, which callers cannot tell apart
    // from an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

} // namespace

QString tablesScript()
{
    return resourceText(QStringLiteral(":/schema/tables.sql"));
}

QStringList tableNames()
{
    return {
        QStringLiteral("Generelt"),  QStringLiteral("Markering"),     QStringLiteral("Indskud"),
        QStringLiteral("Stationer"), QStringLiteral("Kapflyvninger"), QStringLiteral("Slagspil"),
        QStringLiteral("Duer"),      QStringLiteral("Deltagere"),     QStringLiteral("Dummy"),
        QStringLiteral("Statistik"), QStringLiteral("Kapflyvninger_X"),
    };
}

QStringList storedQueryNames()
{
    return {
        QStringLiteral("Q_DuerPrFlyvning"),
        QStringLiteral("Q_Regnskab"),
        QStringLiteral("Q_RegnskabDetaljeret"),
        QStringLiteral("Q_Kapflyvningsanmeldelse"),
        QStringLiteral("Q_Anmeld_Tom"),
        QStringLiteral("Q_Anmeld"),
        QStringLiteral("Q_Kapfljournal_Tom"),
        QStringLiteral("Q_Kapfljournal"),
        QStringLiteral("Q_Statistik"),
    };
}

QString storedQuerySql(const QString &name)
{
    // A name outside the list returns empty without touching the resources.
    if (!storedQueryNames().contains(name))
        return {};
    return resourceText(QStringLiteral(":/schema/queries/%1.sql").arg(name));
}

bool createTemplate(Database &db)
{
    Transaction tx(db);
    if (!db.executeScript(tablesScript()))
        return false;
    for (const QString &name : storedQueryNames())
        if (!db.createStoredQuery(name, storedQuerySql(name)))
            return false;
    // The recursive CTE counts i from 1 and stops once i reaches 100, so it inserts one Dummy row
    // per value.
    if (!db.executeScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
            " INSERT INTO Dummy (Nr) SELECT i FROM n;")))
        return false;
    if (!db.execute(QStringLiteral("INSERT INTO Generelt (Version) VALUES (?)"), {CurrentVersion}))
        return false;
    return tx.commit();
}

std::optional<int> readVersion(Database &db)
{
    const auto rows = db.select(QStringLiteral("SELECT Version FROM Generelt LIMIT 1"));
    if (!rows)
        return std::nullopt;
    // No Generelt row counts as version 0, which differs from nullopt for a failed read.
    if (rows->empty())
        return 0;
    return int(rows->front()[0].toInt());
}

} // namespace devires::Schema
