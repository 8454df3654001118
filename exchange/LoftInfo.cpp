/*
 * Reads the Slaginfo window's two identity lines and the electronic flag from the first Generelt
 * row, and writes that flag back to the same row; both pick the row with the lowest rowid.
 */
#include "exchange/LoftInfo.h"

#include "database/Database.h"

namespace devires::LoftInfo {

namespace {

const QString NoRow = QStringLiteral("Fejl ved læsning af slaginfo.");

} // namespace

Outcome read(Database &db, Shown *shown)
{
    const auto rows = db.select(QStringLiteral(
        "SELECT Foreningsnr, Foreningsnavn, Slagnr, Slagnavn, \"E_anlæg\" FROM Generelt ORDER BY rowid LIMIT 1"));
    if (!rows)
        return Outcome::failed(db.lastError().description);
    if (rows->empty())
        return Outcome::failed(NoRow);
    const Row &r = rows->front();
    const QString dash = QStringLiteral(" - ");
    *shown = {r[0].toText() + dash + r[1].toText(), r[2].toText() + dash + r[3].toText(), r[4].toBool()};
    return Outcome::done();
}

Outcome saveElectronic(Database &db, bool electronic)
{
    if (!db.execute(QStringLiteral("UPDATE Generelt SET \"E_anlæg\" = ?"
                                   " WHERE rowid = (SELECT rowid FROM Generelt ORDER BY rowid LIMIT 1)"),
                    {Value(electronic)}))
        return Outcome::failed(db.lastError().description);
    // An UPDATE that matches no row still succeeds, so zero changes means Generelt is empty; this
    // gets the same text as read().
    if (db.changes() == 0)
        return Outcome::failed(NoRow);
    return Outcome::done();
}

} // namespace devires::LoftInfo
