#pragma once

#include <QString>

namespace devires {

// What the user chose in the print window, as its controls hold it.
struct PrintChoices {
    enum class Tab { Anmeldelse = 0, Resultater = 1 };
    enum class Kind { None, Korrektionsskema, Regnskab, Kapflyvningsjournal };
    enum class Sort { None, Flyvning, Ringnummer };

    Tab tab = Tab::Anmeldelse;
    // tab "Anmeldelse"
    Kind kind = Kind::Korrektionsskema;
    QString anmUge;                                  // cboAnmUge as typed or chosen
    QString anmKfk = QStringLiteral("Alle kapflyvninger"); // cboAnmKFK: "Alle kapflyvninger" or "KK - Station"
    // tab "Resultater/Statistik"
    Sort sort = Sort::Flyvning;
    bool duerUdenHjemk = false;    // "Medtag duer uden hjemkomst"
    bool medtagForenFlyvn = false; // "Medtag foreningsflyvninger"
    QString resUge;                // cboResUge; empty for all weeks
    QString ringnr;                // txtRingnr: a pattern with * and ?; empty for all pigeons
};

inline const QString AllRaces = QStringLiteral("Alle kapflyvninger");

} // namespace devires
