#pragma once

#include "database/ColumnDef.h"
#include "database/Database.h"
#include "exchange/FixedColumnText.h"

#include <map>
#include <vector>

namespace devires {

// Writes the fields of one record into a row of one table: raw columns are
// converted by the field's type in the schema, and an error names the line
// and the field. Statements are prepared once per set of fields, so a file of
// thousands of records costs little more than the inserts themselves.
//
//   RecordWriter pigeons(db, u"Duer"_s);
//   pigeons.start(record);
//   pigeons.raw(u"Ringnummer"_s, record.columns(2, 12)) && pigeons.insert()
//   ... pigeons.error()
class RecordWriter {
public:
    RecordWriter(Database &db, QString table);
    RecordWriter(const RecordWriter &) = delete;
    RecordWriter &operator=(const RecordWriter &) = delete;

    // Starts the fields of a new row for the record.
    void start(const FixedRecord &record);
    // Sets a field to a value as given.
    void set(const QString &field, const Value &value);
    // Sets a field to the raw characters, converted by its type; false when
    // the field cannot take them or the table has no such field.
    bool raw(const QString &field, const QString &characters);

    // Appends a row of the fields set; the others keep their defaults.
    bool insert();
    // Sets the fields in the first row (by row order) of the table, or of
    // those whose `whereField` equals `whereValue`; an error when there is
    // no such row.
    bool updateFirst(const QString &whereField = {}, const Value &whereValue = {});

    // Why the last call failed, naming the line of the record.
    const QString &error() const { return m_error; }

    // The description of a value that a field cannot take.
    static QString badValue(int line, const QString &field, const QString &characters);

private:
    const ColumnDef *column(const QString &field);
    Statement &statement(const QString &key, const QString &sql);
    bool runWith(Statement &st, std::vector<Value> params);
    bool fail(const QString &text);

    Database &m_db;
    QString m_table;
    bool m_loaded = false;
    std::vector<ColumnDef> m_columns;
    std::map<QString, Statement> m_statements;
    int m_line = 0;
    QStringList m_fields;
    std::vector<Value> m_values;
    QString m_error;
};

} // namespace devires
