/*
 * Holds one race's entry rows in memory for the grid and writes single fields back to Deltagere.
 * load fills the rows, and value maps display columns onto their stored value columns. setValue
 * writes a field and updates the cached copy only when the database changed a row. setCounted and
 * setAllSportsduer check counts and limits inside a write transaction, against what the file
 * holds. m_error keeps the last error.
 */
#include "entry/RaceEntries.h"

#include "database/Database.h"
#include "database/SqlText.h"
#include "entry/EntryRows.h"

namespace devires {

namespace C = EntryColumn;

namespace {

// The stored columns read for the grid, in the order of the SELECT below.
constexpr int StoredColumns[] = {C::Ringnummer, C::Koen,     C::SektionA, C::SektionB, C::GruppeA,      C::GruppeB,
                                 C::Forening,   C::Sportsdue, C::Pulje,    C::Elite,    C::Zspil,        C::Rspil,
                                 C::DueMarkering, C::Kommentarer};

} // namespace

bool RaceEntries::load(Database &db, std::optional<int> week, const QString &colourCode)
{
    clear();
    // An absent week stores week 0 and the code, leaves no rows, and still counts as a successful
    // load.
    m_week = week.value_or(0);
    m_code = colourCode;
    if (!week)
        return true;
    // Rows are ordered by the ring's last four characters, the serial number, and then by the
    // whole ring.
    Statement st = db.prepare(QStringLiteral(
        "SELECT d.Ringnummer, p.\"Køn\", d.SektionA, d.SektionB, d.GruppeA, d.GruppeB, d.Forening, d.Sportsdue,"
        " d.Pulje, d.Elite, d.Z_spil, d.R_spil, d.DueMarkering, d.Kommentarer"
        " FROM Deltagere d LEFT JOIN Duer p ON d.Ringnummer = p.Ringnummer"
        " WHERE d.Uge = ? AND d.Farvekode = ?"
        " ORDER BY substr(d.Ringnummer, -4), d.Ringnummer"));
    st.bind(1, *week);
    st.bind(2, colourCode);
    while (st.next()) {
        Fields fields;
        // Each field lands at its column index; display columns stay as empty Values and are read
        // through value().
        for (int i = 0; i < int(std::size(StoredColumns)); ++i)
            fields[size_t(StoredColumns[i])] = st.value(i);
        m_rows.push_back(std::move(fields));
    }
    m_error = st.error();
    return !m_error;
}

void RaceEntries::clear()
{
    m_rows.clear();
    m_error = {};
}

Value RaceEntries::value(int row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= C::Count)
        return {};
    const Fields &fields = m_rows[size_t(row)];
    // A display column shows "X" when its value column is true, and an empty string otherwise.
    if (C::isDisplayColumn(column))
        return fields[size_t(C::valueColumn(column))].toBool() ? QStringLiteral("X") : QString();
    return fields[size_t(column)];
}

int RaceEntries::rowOf(const QString &ring) const
{
    for (int r = 0; r < size(); ++r) {
        if (m_rows[size_t(r)][C::Ringnummer].toText().compare(ring, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

EntryWrite RaceEntries::setValue(Database &db, int row, int column, const Value &value)
{
    const int target = C::valueColumn(column);
    // Display columns are mapped first, so writing one writes its value column; the ring and the
    // sex are never written.
    if (row < 0 || row >= size() || target == C::Ringnummer || target == C::Koen) {
        m_error = DbError::make(DbError::ItemNotFound, QStringLiteral("Feltet kan ikke ændres."));
        return EntryWrite::Failed;
    }
    Fields &fields = m_rows[size_t(row)];
    // The field name comes from the fixed list of grid columns, never from input.
    if (!db.execute(QStringLiteral("UPDATE Deltagere SET %1 = ? WHERE Uge = ? AND Farvekode = ? AND Ringnummer = ?")
                        .arg(sqlIdentifier(C::field(target))),
                    {value, m_week, m_code, fields[C::Ringnummer]})) {
        m_error = db.lastError();
        return EntryWrite::Failed;
    }
    // The grid shows what the database holds: a value that was not written
    // is not shown as if it were.
    if (db.changes() == 0) {
        m_error = EntryGoneError();
        return EntryWrite::RowGone;
    }
    m_error = {};
    fields[size_t(target)] = value;
    return EntryWrite::Saved;
}

EntryWrite RaceEntries::setCounted(Database &db, int row, int column, bool on, const LimitInFile &limitInFile,
                                   int *count)
{
    const int target = C::valueColumn(column);
    if (row < 0 || row >= size() || (target != C::Sportsdue && target != C::DueMarkering))
        return setValue(db, row, target, on); // refused there
    Transaction tx(db, Transaction::Lock::Write);
    if (!tx.isActive()) {
        m_error = db.lastError();
        return EntryWrite::Failed;
    }
    // The count leaves out this row, so switching on a row that is already on does not count
    // itself. With a limit of 5 and five other rows on, the key is refused; with four, it is
    // written and count becomes 5.
    const Value others = db.scalar(
        QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = ? AND Farvekode = ? AND %1 <> 0 AND Ringnummer <> ?")
            .arg(sqlIdentifier(C::field(target))),
        {m_week, m_code, m_rows[size_t(row)][C::Ringnummer]});
    if (db.lastError()) {
        m_error = db.lastError();
        return EntryWrite::Failed;
    }
    *count = int(others.toInt());
    // Switching off needs no limit. count is already set from the file, so it stays current even
    // when the limit then refuses the write.
    if (on) {
        DbError error;
        const std::optional<int> limit = limitInFile(&error);
        if (!limit) {
            m_error = error;
            return EntryWrite::Failed;
        }
        if (*count >= *limit)
            return EntryWrite::LimitReached;
    }
    const Value before = m_rows[size_t(row)][size_t(target)];
    const EntryWrite written = setValue(db, row, target, on);
    if (written != EntryWrite::Saved)
        return written;
    if (!tx.commit()) {
        m_error = db.lastError();
        // The cached field is restored so the grid does not show a value that the failed commit
        // did not keep.
        m_rows[size_t(row)][size_t(target)] = before;
        return EntryWrite::Failed;
    }
    *count += on ? 1 : 0;
    return EntryWrite::Saved;
}

EntryWrite RaceEntries::setAllSportsduer(Database &db, const LimitInFile &limitInFile)
{
    Transaction tx(db, Transaction::Lock::Write);
    const Value entries = tx.isActive()
        ? db.scalar(QStringLiteral("SELECT count(*) FROM Deltagere WHERE Uge = ? AND Farvekode = ?"), {m_week, m_code})
        : Value();
    if (!tx.isActive() || db.lastError()) {
        m_error = db.lastError();
        return EntryWrite::Failed;
    }
    const std::optional<int> limit = limitInFile(&m_error);
    if (!limit)
        return EntryWrite::Failed;
    // Equal is allowed: with a limit of 10, ten entries may all be sport pigeons, while eleven are
    // refused and nothing is written.
    if (entries.toInt() > *limit)
        return EntryWrite::LimitReached;
    // Every entry gets -1; the rows held in memory are not changed here.
    if (!db.execute(QStringLiteral("UPDATE Deltagere SET Sportsdue = -1 WHERE Uge = ? AND Farvekode = ?"), {m_week, m_code})
        || !tx.commit()) {
        m_error = db.lastError();
        return EntryWrite::Failed;
    }
    m_error = {};
    return EntryWrite::Saved;
}

} // namespace devires
