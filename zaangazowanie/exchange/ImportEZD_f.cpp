/*
 * Checks the "ZaImpEZD" import right through PrawaImportu and returns after its message when
 * refused; otherwise calls Util::FunkcjaNiedostepna. Both widget arguments go unused.
 */
#include "zaangazowanie/exchange/ImportEZD_f.h"

#include "common/Util.h"
#include "zaangazowanie/exchange/PrawaImportu.h"

namespace ImportEZD_f {

void UruchomImportEZD(QWidget*, QWidget*) {
  if (!PrawaImportu::MaPrawoImportu(
          QStringLiteral("ZaImpEZD"),
          QStringLiteral("Brak uprawnień użytkownika do wykonania importu dokumentów z systemu „EZD E-Instytucje”.")))
    return;
  Util::FunkcjaNiedostepna();
}

}  // namespace ImportEZD_f
