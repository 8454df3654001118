/*
 * Loads the stake amounts from table Indskud and the marking limits from the first Markering row
 * into one Settings value. LoadSettings first resets the settings, then runs load under a busy
 * indicator. It shows any error only after that indicator's scope has closed. load sends each
 * Indskud row to the federation stakes when its Regi reads "ZEF" in any case, and to the section
 * stakes otherwise. Each field is filled through take, which stops at the first missing column.
 */
#include "database/Settings.h"

#include "support/Busy.h"
#include "support/Messages.h"

namespace devires {

namespace {

// A column the row must have; a missing one is an error, as the old engine
// reported a field missing from its collection.
bool take(const Row &row, const QString &table, const QString &column, double &out, DbError &error)
{
    // A negative index means the row lacks the column. The error then names both, for example
    // "Feltet Kl_P findes ikke i tabellen Indskud."
    const int i = row.indexOf(column);
    if (i < 0) {
        error = DbError::make(DbError::ItemNotFound, QStringLiteral("Feltet %1 findes ikke i tabellen %2.").arg(column, table));
        return false;
    }
    out = NzZero(row[i]).toDouble();
    return true;
}

bool fillStakes(const Row &row, StakeSet &set, DbError &error)
{
    const QString table = QStringLiteral("Indskud");
    // k runs 0 to 5 for the column suffixes 1 to 6: k = 0 reads A_Klasse1 into A_Klasse[0] and
    // B_Klasse1 into B_Klasse[0].
    for (int k = 0; k < 6; ++k) {
        if (!take(row, table, QStringLiteral("A_Klasse%1").arg(k + 1), set.A_Klasse[size_t(k)], error)
            || !take(row, table, QStringLiteral("B_Klasse%1").arg(k + 1), set.B_Klasse[size_t(k)], error))
            return false;
    }
    // && stops at the first missing column, so its error is the one kept and later fields stay 0.
    return take(row, table, QStringLiteral("Kl_P"), set.Kl_P, error) && take(row, table, QStringLiteral("Kl_E"), set.Kl_E, error)
        && take(row, table, QStringLiteral("Kl_Z"), set.Kl_Z, error) && take(row, table, QStringLiteral("Kl_R"), set.Kl_R, error)
        && take(row, table, QStringLiteral("Slagspil"), set.Slagspil, error);
}

bool fillLimits(const Row &row, MarkingLimits &limits, DbError &error)
{
    const QString table = QStringLiteral("Markering");
    // Each name is paired with a pointer into limits, so one loop fills all five fields.
    const std::pair<const char16_t *, int *> fields[] = {
        {u"Sport_ZEF_L", &limits.Sport_ZEF_L},   {u"Sport_ZEF_M", &limits.Sport_ZEF_M},
        {u"Sport_ZEF", &limits.Sport_ZEF},       {u"Sport_Sektion", &limits.Sport_Sektion},
        {u"Sport_Privat", &limits.Sport_Privat},
    };
    for (const auto &[name, target] : fields) {
        double v = 0;
        // The limit is read as a double and truncated toward zero by int(), so 12.7 is stored as
        // 12.
        if (!take(row, table, QString::fromUtf16(name), v, error))
            return false;
        *target = int(v);
    }
    return true;
}

bool load(Database &db, Settings &settings, DbError &error)
{
    const auto stakes = db.select(QStringLiteral("SELECT * FROM Indskud"));
    if (!stakes) {
        error = db.lastError();
        return false;
    }
    // Rows are taken in the order returned. With two non-ZEF rows, the later one overwrites
    // SectionStakes, and a set with no row stays at 0.
    for (const Row &row : *stakes) {
        const bool federation = row[u"Regi"].toText().toUpper() == QLatin1String("ZEF");
        if (!fillStakes(row, federation ? settings.FederationStakes : settings.SectionStakes, error))
            return false;
    }
    const auto limits = db.select(QStringLiteral("SELECT * FROM Markering LIMIT 1"));
    if (!limits) {
        error = db.lastError();
        return false;
    }
    // An empty Markering leaves the limits at 0 and is not an error.
    return limits->empty() || fillLimits(limits->front(), settings.Limits, error);
}

} // namespace

bool LoadSettings(Database &db, Settings &settings, Messages &messages)
{
    DbError error;
    bool ok;
    {
        BusyScope busy;
        // The reset keeps values from an earlier load from surviving. On failure, the fields
        // loaded before the error keep their values.
        settings = Settings();
        ok = load(db, settings, error);
    }
    if (!ok)
        messages.error(QStringLiteral("Indskud og markeringsgrænser kunne ikke læses fra databasen.\r\n\r\n")
                       + error.description);
    return ok;
}

} // namespace devires
