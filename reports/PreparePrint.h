#pragma once

#include "database/Row.h"
#include "reports/PrintChoices.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace devires {

class Messages;
struct Session;

// A report made ready by PreparePrint: the statement (also stored as the text
// of the stored query), the layout file in the program folder, the title and
// the rows the layout receives.
struct PreparedReport {
    QString storedQuery;
    QString statement;
    QString layoutPath;
    QString title;
    QStringList columns;
    std::vector<Row> rows;
};

struct PrepareResult {
    enum class Refusal { None, Kind, Week, Sort, Failed };
    std::optional<PreparedReport> report;
    Refusal refusal = Refusal::None; // why there is no report
};

// Checks the choices, builds the chosen report's statement, replaces the
// stored query's text with it, finds the layout in the program folder, reads
// the rows and sets the title, in that order. A refusal ("Vælg en
// rapporttype.", "Angiv uge.", "Vælg sortering.") or an error is told
// through messages (title "Fejl"); nothing is then returned, and a stored
// query rewritten before an error keeps its new text.
PrepareResult PreparePrint(Session &session, const PrintChoices &choices, Messages &messages);

class Database;

// The items of the print window's race box for a week: "Alle kapflyvninger",
// then each race as its colour code, " - " and its station, in colour-code
// order. std::nullopt when the races cannot be read (db.lastError()).
std::optional<QStringList> RaceListItems(Database &db, int week);

// The week of the entry-side reports: a whole number from 1 to 53, else 0.
int parseWeek(const QString &text);

} // namespace devires
