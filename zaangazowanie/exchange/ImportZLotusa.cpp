/*
 * Checks the "ZaImpLotus" right through PrawaImportu and returns after its message when refused;
 * otherwise calls Util::FunkcjaNiedostepna. The window argument goes unused.
 */
#include "zaangazowanie/exchange/ImportZLotusa.h"

#include "common/Util.h"
#include "zaangazowanie/exchange/PrawaImportu.h"

namespace ImportZLotusa {

void UruchomImportZLotusa(QWidget*) {
  if (!PrawaImportu::MaPrawoImportu(
          QStringLiteral("ZaImpLotus"),
          QStringLiteral("Brak uprawnień użytkownika do wykonania importu dokumentów z systemu „Lotus”.")))
    return;
  Util::FunkcjaNiedostepna();
}

}  // namespace ImportZLotusa
