#pragma once

#include "database/Row.h"
#include "reports/PrintChoices.h"

#include <QStringList>

#include <functional>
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
    enum class Refusal { None, Kind, Week, Sort, Target, Failed };
    std::optional<PreparedReport> report;
    Refusal refusal = Refusal::None; // why there is no report
};

// Checks the choices, builds the chosen report's statement, checks the
// target (`targetReady`, when given, with the report's title: the file the
// report goes to; false when it cannot take it, the user told), replaces
// the stored query's text with the statement, finds the layout in the
// program folder, reads the rows and sets the title, in that order. A refusal ("Vælg en rapporttype.",
// "Angiv uge.", "Vælg sortering.", or the target's) leaves the file as it
// was. An error is told through messages (title "Fejl"); nothing is then
// returned, and a stored query rewritten before the error keeps its new text.
// A database that cannot be written (read-only, a full disk, another
// program's write lock) keeps its stored query as it was, and the report is
// read from the statement itself, without a word: printing changes nothing
// the user made.
PrepareResult PreparePrint(Session &session, const PrintChoices &choices, Messages &messages,
                           const std::function<bool(const QString &title)> &targetReady = {});

class Database;

// The items of the print window's race box for a week: "Alle kapflyvninger",
// then each race as its colour code, " - " and its station, in colour-code
// order. std::nullopt when the races cannot be read (db.lastError()).
std::optional<QStringList> RaceListItems(Database &db, int week);

// The week of the entry-side reports: a whole number from 1 to 53, else 0.
int parseWeek(const QString &text);

} // namespace devires
