#pragma once

#include "support/Outcome.h"

#include <QString>

#include <functional>

namespace devires {

class Messages;
struct Session;

// The program's own title, of its questions that name no title of their own.
inline constexpr char16_t ApplicationTitle[] = u"Deviresprogram";

// The design-time caption of the main window.
inline constexpr char16_t DesignCaption[] = u"Deviresprogram ver. 4.1 - 2015.04.15";

// "Kestrova" for "SE", "Halvoria" for "NO", "Zefiria" for anything else
// (compared exactly: "se" counts as DK).
QString FederationName(const QString &countryCode);
// The federation name, " - " and the design-time caption.
QString MainCaption(const QString &countryCode);
// Key Land of section Generelt of CONFIG.INI in the folder, "DK" by default,
// at most 99 characters.
QString ReadCountryCode(const QString &appFolder);

// The database part of the start-up, also used by the command line:
// opens medldata.mdb in the session's program folder (copying TOM.MDB to it
// first when it does not exist), brings the schema to the current version and
// loads the settings. `advance` is called between the steps (the splash
// progress); the upgrade's questions go through messages.
//
// Done when all of it worked. Otherwise the outcome says what went wrong
// (its text is empty when the user was told on the way: an upgrade error, a
// failed settings load); session.memberDb tells whether the database is open
// all the same (an upgrade that failed or could not read the version leaves
// it open). A medldata.mdb that is not a database of this program is never
// changed (Refused); a broken template is never copied.
Outcome OpenMemberDatabase(Session &session, Messages &messages, const std::function<void()> &advance = {});

// Closes and reopens the member database and runs the upgrade and the settings
// load again, as after a repair, an upgrade or a restore. Never creates the
// file from the template.
Outcome ReopenMemberDatabase(Session &session, Messages &messages, const std::function<void()> &advance = {});

} // namespace devires
