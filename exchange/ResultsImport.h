#pragma once

#include "support/Outcome.h"

#include <QString>

namespace devires {

class Messages;
struct Session;

// "Importer Resultater/Statistik": replaces the results in Statistik by the
// result records (tag "9") of the club program's results file, after the
// same start as the race-programme import (headers, loft identity, the copy
// kept for undo). The delete and the records run in one transaction: a
// record that is too short or a value a field cannot take leaves the earlier
// results exactly as they were.
//
// Done without a text; Refused with "Ugyldigt filformat." or without a text
// after a No; Failed with the reason, naming the line.
class ResultsImport {
public:
    ResultsImport(Session &session, Messages &messages) : m_session(session), m_messages(messages) {}

    Outcome run(const QString &fileName);

private:
    Session &m_session;
    Messages &m_messages;
};

} // namespace devires
