#pragma once
#include <QString>

#include "zaangazowanie/shell/InstalacjaRejestru.h"

namespace db {
class Connection;
}

// The numbered update of the register's part of the database (CONF row VerDBZ): run at start on
// the core connection once the version row exists.
namespace Rejestr {

// "Bazę należy najpierw zaktualizować do wersji "69" ...": a database below version 69.
QString TekstBazaPrzed69();
// The head of the update error box; the error's text follows.
QString TekstBleduAktualizacji();

// The stored version as text: PARSTR followed by PARNUM ("0" without a row).
QString TekstWersjiRejestru(db::Connection& polaczenie);

// Compares the stored version with the required one (as texts, by character code), refuses a
// database below 69 or newer than the program, asks, and runs each step above the stored
// version, recording it after each. After step 77 the program must be started again (Koniec);
// the next start runs 78 to 83. A failing step is rolled back, its error shown, and ends the
// program; the steps finished before it stay recorded.
WynikInstalacji AktualizujBaze(db::Connection& polaczenie, const RozmowaInstalacji& rozmowa);

}  // namespace Rejestr
