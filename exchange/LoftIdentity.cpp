/*
 * Turns a file's two header records into a club and loft identity, and reads, confirms and writes
 * that identity against the first Generelt row. read reports what the row holds, confirm uses that
 * and the file's identity to decide whether to ask, and write stores the file's identity. Both
 * read and write pick the row with the lowest rowid, so they address the same row.
 */
#include "exchange/LoftIdentity.h"

#include "database/Database.h"
#include "support/Messages.h"

namespace devires {

std::optional<LoftIdentity> LoftIdentity::fromHeaders(const QList<FixedRecord> &records)
{
    // Records 0 and 1 are the club and loft headers; a shorter list cannot hold both.
    if (records.size() < 2)
        return std::nullopt;
    const FixedRecord &club = records[0];
    const FixedRecord &loft = records[1];
    // The tag and the minimum length are both checked before any column is taken, so a file of
    // another layout gives nullopt rather than a partial identity.
    if (club.length() < 9 || club.tag() != u'0' || loft.length() < 4 || loft.tag() != u'1')
        return std::nullopt;
    return LoftIdentity{club.columns(6, 9).trimmed(), club.from(10).trimmed(), loft.columns(2, 4).trimmed(),
                        loft.from(5).trimmed()};
}

namespace LoftIdentityCheck {

std::optional<StoredIdentity> read(Database &db, QString *error)
{
    const auto rows = db.select(QStringLiteral(
        "SELECT Foreningsnr, Foreningsnavn, Slagnr, Slagnavn FROM Generelt ORDER BY rowid LIMIT 1"));
    if (!rows) {
        *error = db.lastError().description;
        return std::nullopt;
    }
    if (rows->empty()) {
        *error = QStringLiteral("Tabellen Generelt har ingen række.");
        return std::nullopt;
    }
    const Row &row = rows->front();
    StoredIdentity stored;
    stored.identity = {row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText()};
    // Only all four Null counts as unidentified: a row with an empty string in any field is
    // compared with the file instead.
    stored.unidentified = row[0].isNull() && row[1].isNull() && row[2].isNull() && row[3].isNull();
    return stored;
}

bool confirm(const StoredIdentity &stored, const LoftIdentity &file, Messages &messages)
{
    QString question;
    // There are three cases: no stored identity asks to use the file's, a different one asks to
    // update, and an equal one goes on without a question.
    if (stored.unidentified)
        question = QStringLiteral("Slag er ikke tidligere identificeret. Ønsker du at benytte følgende slagidentifikation?");
    else if (!(stored.identity == file))
        question = QStringLiteral(
            "Slagidentifikation i importfil adskiller sig fra databasen. Ønsker du at opdatere slagidentifikation?");
    else
        return true;
    const QString text = question + QStringLiteral("\r\n\r\nForening: ") + file.clubNumber + QStringLiteral(" - ")
        + file.clubName + QStringLiteral("\r\nSlag: ") + file.loftNumber + QStringLiteral(" - ") + file.loftName;
    // No is the default button, so only an explicit Yes returns true.
    return messages.show({QStringLiteral("Info"), text, Messages::Icon::Question, Messages::Buttons(Messages::Yes) | Messages::No,
                          Messages::No})
        == Messages::Yes;
}

bool write(Database &db, const LoftIdentity &file, QString *error)
{
    const auto orNull = [](const QString &v) { return EmptyToNull(Value(v)); };
    if (!db.execute(QStringLiteral("UPDATE Generelt SET Foreningsnr = ?, Foreningsnavn = ?, Slagnr = ?, Slagnavn = ?"
                                   " WHERE rowid = (SELECT rowid FROM Generelt ORDER BY rowid LIMIT 1)"),
                    {orNull(file.clubNumber), orNull(file.clubName), orNull(file.loftNumber), orNull(file.loftName)})) {
        *error = db.lastError().description;
        return false;
    }
    // An UPDATE that matches no row still succeeds, so the change count is what shows that
    // Generelt is empty.
    if (db.changes() == 0) {
        *error = QStringLiteral("Tabellen Generelt har ingen række.");
        return false;
    }
    return true;
}

} // namespace LoftIdentityCheck
} // namespace devires
