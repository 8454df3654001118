#pragma once

namespace devires {

// Installs Qt's own Danish texts (printer setup, file dialogs, standard
// buttons) from Qt's translations folder, where Debian's package
// qt6-translations-l10n puts qtbase_da.qm. False, changing nothing, when they
// are not installed: Qt's dialogs then speak English. Needs the application
// object, which owns the translator.
bool InstallDanishQtTexts();

} // namespace devires
