/*
 * Runs the database version check through a TAktualizacjaBazy built on this module.
 */
#include "korvex/shell/AktualizacjaBazy.h"
#include "korvex/shell/dtmMain.h"

void TdtmMain::SprawdzWersjeBazy() {
  TAktualizacjaBazy aktualizacja(*this);
  aktualizacja.SprawdzWersjeBazy();
}
