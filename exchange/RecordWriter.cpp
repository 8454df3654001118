#include "exchange/RecordWriter.h"

#include "database/SqlText.h"
#include "exchange/RawValue.h"

namespace devires {

RecordWriter::RecordWriter(Database &db, QString table) : m_db(db), m_table(std::move(table)) {}

void RecordWriter::start(const FixedRecord &record)
{
    m_line = record.lineNumber();
    m_fields.clear();
    m_values.clear();
    m_error.clear();
}

void RecordWriter::set(const QString &field, const Value &value)
{
    m_fields << field;
    m_values.push_back(value);
}

const ColumnDef *RecordWriter::column(const QString &field)
{
    if (!m_loaded) {
        m_columns = m_db.columns(m_table);
        m_loaded = !m_columns.empty();
    }
    for (const ColumnDef &c : m_columns) {
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

bool RecordWriter::raw(const QString &field, const QString &characters)
{
    const ColumnDef *def = column(field);
    if (!def)
        return fail(QStringLiteral("Linje %1: Tabellen %2 har intet felt %3.").arg(m_line).arg(m_table, field));
    const std::optional<Value> value = convertRaw(characters, *def);
    if (!value)
        return fail(badValue(m_line, field, characters));
    set(field, *value);
    return true;
}

Statement &RecordWriter::statement(const QString &key, const QString &sql)
{
    auto found = m_statements.find(key);
    if (found == m_statements.end())
        found = m_statements.emplace(key, m_db.prepare(sql)).first;
    return found->second;
}

bool RecordWriter::runWith(Statement &st, std::vector<Value> params)
{
    if (!st.isValid() || !st.reset() || !st.bindAll(params) || !st.run())
        return fail(QStringLiteral("Linje %1: %2").arg(m_line).arg(st.error().description));
    return true;
}

bool RecordWriter::insert()
{
    const QString key = QStringLiteral("insert:") + m_fields.join(u',');
    Statement &st = statement(key, [&] {
        if (m_fields.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(m_table));
        QStringList names;
        for (const QString &f : std::as_const(m_fields))
            names << sqlIdentifier(f);
        const QString marks = QStringLiteral("?") + QStringLiteral(", ?").repeated(m_fields.size() - 1);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(sqlIdentifier(m_table), names.join(QStringLiteral(", ")), marks);
    }());
    return runWith(st, m_values);
}

bool RecordWriter::updateFirst(const QString &whereField, const Value &whereValue)
{
    if (m_fields.isEmpty())
        return true;
    const QString key = QStringLiteral("update:") + whereField + u':' + m_fields.join(u',');
    Statement &st = statement(key, [&] {
        QStringList sets;
        for (const QString &f : std::as_const(m_fields))
            sets << sqlIdentifier(f) + QStringLiteral(" = ?");
        const QString where = whereField.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = ?").arg(sqlIdentifier(whereField));
        return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1%3 ORDER BY rowid LIMIT 1)")
            .arg(sqlIdentifier(m_table), sets.join(QStringLiteral(", ")), where);
    }());
    std::vector<Value> params = m_values;
    if (!whereField.isEmpty())
        params.push_back(whereValue);
    if (!runWith(st, std::move(params)))
        return false;
    if (m_db.changes() == 0)
        return fail(QStringLiteral("Linje %1: Tabellen %2 har ingen række at rette.").arg(m_line).arg(m_table));
    return true;
}

QString RecordWriter::badValue(int line, const QString &field, const QString &characters)
{
    return QStringLiteral("Linje %1: Feltet %2 kan ikke have værdien \"%3\".").arg(line).arg(field, characters);
}

bool RecordWriter::fail(const QString &text)
{
    m_error = text;
    return false;
}

} // namespace devires
