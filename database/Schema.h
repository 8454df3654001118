#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace devires {

class Database;

// The shape of the member database at the current schema version: the tables
// script and the final text of every stored query, kept as SQL files in the
// program's resources.
namespace Schema {

inline constexpr int CurrentVersion = 10;

// The CREATE statements of every table and index.
QString tablesScript();

// Every table of the member database.
QStringList tableNames();

// Every stored query, in an order in which each one follows those it reads.
QStringList storedQueryNames();
// The final SQL text of a stored query; empty for an unknown name.
QString storedQuerySql(const QString &name);

// Builds the template on an empty database: every table, index and stored
// query, Dummy rows 1 to 100 and one Generelt row holding the current version.
bool createTemplate(Database &db);

// The schema version: Version of the first Generelt row, 0 when there is no
// row or it is Null; std::nullopt when Generelt cannot be read (see
// db.lastError()).
std::optional<int> readVersion(Database &db);

} // namespace Schema
} // namespace devires
