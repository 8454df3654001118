#pragma once

#include "database/Value.h"

#include <QString>

namespace devires {

// The one way to put a value into SQL text that must be built (the text of a
// stored query). Everywhere else, parameters are bound.
QString sqlQuote(const QString &text);       // it's -> 'it''s'
QString sqlIdentifier(const QString &name);  // Første due -> "Første due"
QString sqlLiteral(const Value &value);      // NULL, 12, 1.5 or a quoted text

// Turns a pattern for the old engine's Like ("*" any run, "?" one character,
// "#" one digit) into an SQL expression matching `expr` against it: the case
// of letters is ignored and SQLite's own wildcards in the pattern match only
// themselves.
QString likeExpression(const QString &expr, const QString &jetPattern);

} // namespace devires
