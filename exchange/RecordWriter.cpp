/*
 * Builds one row per file record for one table. start resets the per-record state. set and raw
 * fill column values and record their columns in a 64-bit mask. insert or updateFirst then runs a
 * prepared statement cached under that mask. Problems met in set are only noted, and the next
 * insert or updateFirst reports them; a false result leaves the reason in m_error. The column list
 * is read from the database on first use, and names are matched case-insensitively.
 */
#include "exchange/RecordWriter.h"

#include "database/SqlText.h"
#include "exchange/RawValue.h"

namespace devires {

RecordWriter::RecordWriter(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

void RecordWriter::start(const FixedRecord &record)
{
    m_line = record.lineNumber();
    // Clearing the mask keeps the previous record's values out of this one; stale entries in
    // m_values are never read because only set bits are.
    m_set = 0;
    m_unknown.clear();
    m_refused.clear();
    m_error.clear();
}

int RecordWriter::column(const QString &field)
{
    // If the table has no columns, m_loaded stays false and the list is read again on the next
    // call.
    if (!m_loaded) {
        m_columns = m_db.columns(m_table);
        m_loaded = !m_columns.empty();
        // A table of more columns than bits is not one of ours.
        if (m_columns.size() > 64)
            m_columns.clear();
        // With more than 64 columns the list is emptied, so every field resolves to -1 and is
        // reported as unknown.
        m_values.resize(m_columns.size());
    }
    // Callers name the same few fields for every record: a plain comparison
    // with the names seen costs less than hashing them again.
    for (const auto &[name, index] : m_index) {
        if (name == field)
            return index;
    }
    // Unknown names are cached too, as -1, so a missing field is searched for in the column list
    // only once.
    int index = -1;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(field, Qt::CaseInsensitive) == 0)
            index = int(i);
    }
    m_index.emplace_back(field, index);
    return index;
}

void RecordWriter::set(const QString &field, const Value &value)
{
    const int i = column(field);
    if (i < 0) {
        m_unknown = field;
        return;
    }
    // Only the first text with a control character is kept, so the message names the record's
    // earliest such field.
    if (value.type() == Value::Type::Text && m_refused.isEmpty())
        m_refused = controlIn(m_line, field, value.toText());
    m_set |= quint64(1) << i;
    m_values[size_t(i)] = value;
}

bool RecordWriter::raw(const QString &field, const QString &characters)
{
    const int i = column(field);
    if (i < 0)
        return fail(QStringLiteral("Linje %1: Tabellen %2 har intet felt %3.").arg(m_line).arg(m_table, field));
    if (const QString refused = controlIn(m_line, field, characters); !refused.isEmpty())
        return fail(refused);
    const std::optional<Value> value = convertRaw(characters, m_columns[size_t(i)]);
    if (!value)
        return fail(badValue(m_line, field, characters));
    set(field, *value);
    return true;
}

Statement &RecordWriter::statement(std::map<quint64, Statement> &cache,
                                   const std::function<QString(const QStringList &)> &sql)
{
    // Records that set the same columns share one prepared statement: the mask 0b101 always means
    // the first and third columns, in column order.
    auto found = cache.find(m_set);
    if (found == cache.end()) {
        QStringList names;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (m_set & (quint64(1) << i))
                names << sqlIdentifier(m_columns[i].name);
        }
        found = cache.emplace(m_set, m_db.prepare(sql(names))).first;
    }
    return found->second;
}

std::vector<Value> RecordWriter::setValues() const
{
    std::vector<Value> values;
    // Values come out in ascending column order, the same order in which statement() listed the
    // names, so each ? gets its own value.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_set & (quint64(1) << i))
            values.push_back(m_values[i]);
    }
    return values;
}

bool RecordWriter::runWith(Statement &st, std::vector<Value> params)
{
    if (!st.isValid() || !st.reset() || !st.bindAll(params) || !st.run())
        return fail(QStringLiteral("Linje %1: %2").arg(m_line).arg(st.error().description));
    return true;
}

bool RecordWriter::insert()
{
    if (!m_unknown.isEmpty())
        return fail(QStringLiteral("Linje %1: Tabellen %2 har intet felt %3.").arg(m_line).arg(m_table, m_unknown));
    if (!m_refused.isEmpty())
        return fail(m_refused);
    Statement &st = statement(m_inserts, [&](const QStringList &names) {
        if (names.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(m_table));
        // For three names this gives "?, ?, ?"; an empty mask has already produced an insert of
        // default values.
        const QString marks = QStringLiteral("?") + QStringLiteral(", ?").repeated(names.size() - 1);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlIdentifier(m_table), names.join(QStringLiteral(", ")), marks);
    });
    return runWith(st, setValues());
}

bool RecordWriter::updateFirst(const QString &whereField, const Value &whereValue)
{
    if (!m_unknown.isEmpty())
        return fail(QStringLiteral("Linje %1: Tabellen %2 har intet felt %3.").arg(m_line).arg(m_table, m_unknown));
    if (!m_refused.isEmpty())
        return fail(m_refused);
    // With nothing set there is nothing to change, so this succeeds without touching the table.
    if (m_set == 0)
        return true;
    Statement &st = statement(m_updates, [&](const QStringList &names) {
        const QString where = whereField.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?").arg(sqlIdentifier(whereField));
        // For fields A and B with whereField Regi, this gives UPDATE T SET A = ?, B = ? WHERE
        // rowid = (SELECT rowid FROM T WHERE Regi = ? ORDER BY rowid LIMIT 1); the where value is
        // bound last to match.
        return QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT rowid FROM %1%3 ORDER BY rowid LIMIT 1)")
            .arg(sqlIdentifier(m_table), names.join(QStringLiteral(" = ?, ")), where);
    });
    std::vector<Value> params = setValues();
    if (!whereField.isEmpty())
        params.push_back(whereValue);
    if (!runWith(st, std::move(params)))
        return false;
    // A statement that matches no row still succeeds, so a zero change count is what shows the
    // target row is missing.
    if (m_db.changes() == 0)
        return fail(QStringLiteral("Linje %1: Tabellen %2 har ingen række at rette.").arg(m_line).arg(m_table));
    return true;
}

QString RecordWriter::badValue(int line, const QString &field, const QString &characters)
{
    return QStringLiteral("Linje %1: Feltet %2 kan ikke have værdien \"%3\".").arg(line).arg(field, characters);
}

QString RecordWriter::controlIn(int line, const QString &field, const QString &text)
{
    const qsizetype control = FixedColumnText::firstControl(text);
    // An empty text means the value has no control character.
    if (control < 0)
        return {};
    return QStringLiteral("Linje %1: Feltet %2 har %3, som feltet ikke kan rumme.")
        .arg(line)
        .arg(field, FixedColumnText::controlName(text[control]));
}

bool RecordWriter::fail(const QString &text)
{
    m_error = text;
    return false;
}

} // namespace devires
