#pragma once

#include "exchange/FixedColumnText.h"
#include "support/Outcome.h"

namespace devires {

class Messages;
struct Session;

// "Importer": reads the club program's race-programme file into the member
// database. After the shared start (headers, loft identity, the copy kept
// for undo), the season-start question when asked for, then in one
// transaction: at season start the entries, loft games and race comments go;
// the pigeons, races, stations, stakes and limits are replaced by the
// file's records. A file rejected in its body or an error leaves those
// tables exactly as they were; only the identity, written before the
// season-start question, stays.
//
// Done without a text; open windows reload through the pigeon and race
// notices and the settings are loaded again. Refused with "Ugyldigt
// filformat." for a bad file, without a text when the user said No; Failed
// with the reason (a value a field cannot take names its line and field).
class ProgrammeImport {
public:
    ProgrammeImport(Session &session, Messages &messages) : m_session(session), m_messages(messages) {}

    Outcome run(const QString &fileName, bool seasonStart);

private:
    struct BodyEnd {
        enum class Kind { Done, Rejected, Failed } kind = Kind::Done;
        bool reloadSettings = false; // a stake or limit record was read or refused for its length
        QString error;
    };
    BodyEnd readBody(const QList<FixedRecord> &records, bool seasonStart);

    Session &m_session;
    Messages &m_messages;
};

} // namespace devires
