#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace devires {

class Database;

// What a salvage could not save.
struct SalvageReport {
    struct Loss {
        QString table;
        qint64 rows = -1; // -1: how many cannot be told
    };
    std::vector<Loss> losses; // tables that lost rows, in the order of the template's tables
    struct Saved {
        QString table;
        qint64 rows = 0;
    };
    std::vector<Saved> saved; // the rows read and written into `fresh`, per table that gave any

    // "Deltagere: 12 rækker", "Deltagere: 1 række", "Deltagere: et ukendt antal rækker"
    QStringList lostRowsTexts() const;
};

// Copies every row of `damaged` that can still be read into `fresh`, an open
// fresh copy of the template (current schema).
//
// Tables: every table of `fresh` that `damaged` also has, in the template's
// order. Fields are matched by name; a field of `fresh` that `damaged` lacks
// keeps its default, and a Null where `fresh` allows none takes `fresh`'s
// default. Rows keep their rowids. The template's own rows of a table give way
// only when `damaged` yields at least one row of it; otherwise they stay (a lost
// Dummy keeps 1..100, a lost Generelt keeps the template's row). Every Generelt
// row ends up with the template's Version, so no upgrade step runs again over
// the saved values.
//
// Reading: the tables' b-trees are walked page by page through the damaged
// connection's own file handle, and each intact leaf is read with a query
// bound to its rowids; a row that fails alone (a damaged overflow page) is the
// only one lost. A leaf that cannot be parsed loses its rows (counted when its
// header still gives the cell count). Below a root or interior page that cannot
// be parsed, the range is scanned by query, resuming after each failure at the
// rowids of the leaf pages that no walk reached. A row that `fresh` refuses (a
// constraint) counts as lost.
//
// `damaged` may be inside a transaction held by the caller, but must hold no
// uncommitted changes: pages are read as they are in the file. The file is
// never opened, closed or read other than through this connection. `fresh` is
// written in one transaction (a savepoint when the caller holds one).
//
// Returns false with a Danish `error` (the technical detail after it) when
// `fresh` cannot be written or `damaged`'s list of tables cannot be read;
// `fresh` is then as it was.
bool SalvageRows(Database &damaged, Database &fresh, SalvageReport &report, QString &error);

} // namespace devires
