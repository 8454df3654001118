#pragma once

#include "database/ColumnDef.h"
#include "database/Database.h"
#include "exchange/FixedColumnText.h"

#include <functional>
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
    // Sets a field to a value as given; a text with a control character is
    // refused by the insert or update that follows.
    void set(const QString &field, const Value &value);
    // Sets a field to the raw characters, converted by its type; false when
    // the field cannot take them (no field takes a control character) or the
    // table has no such field.
    bool raw(const QString &field, const QString &characters);

    // Appends a row of the fields set; the others keep their defaults.
    bool insert();
    // Sets the fields in the first row (by row order) of the table, or of
    // those whose `whereField` equals `whereValue`; an error when there is
    // no such row. A writer updates by one and the same `whereField`.
    bool updateFirst(const QString &whereField = {}, const Value &whereValue = {});

    // Why the last call failed, naming the line of the record.
    const QString &error() const { return m_error; }

    // The description of a value that a field cannot take.
    static QString badValue(int line, const QString &field, const QString &characters);
    // The description of a text with a control character, which no field
    // takes; empty when the text has none.
    static QString controlIn(int line, const QString &field, const QString &text);

private:
    // The index of the field among the table's columns, or -1.
    int column(const QString &field);
    Statement &statement(std::map<quint64, Statement> &cache, const std::function<QString(const QStringList &)> &sql);
    std::vector<Value> setValues() const; // of the fields set, in column order
    bool runWith(Statement &st, std::vector<Value> params);
    bool fail(const QString &text);

    Database &m_db;
    QString m_table;
    bool m_loaded = false;
    std::vector<ColumnDef> m_columns;
    std::vector<std::pair<QString, int>> m_index; // by the name as callers spell it
    // Prepared once per set of fields, which is one bit per column.
    std::map<quint64, Statement> m_inserts;
    std::map<quint64, Statement> m_updates;
    int m_line = 0;
    quint64 m_set = 0;
    std::vector<Value> m_values; // by column
    QString m_unknown;           // a field set that the table does not have
    QString m_refused;           // why a value set cannot be stored
    QString m_error;
};

} // namespace devires
