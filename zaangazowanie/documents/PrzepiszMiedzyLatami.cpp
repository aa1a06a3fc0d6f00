#include "zaangazowanie/documents/PrzepiszMiedzyLatami.h"

#include "common/Util.h"

namespace PrzepiszMiedzyLatami {

void PrzepiszDokumenty(QWidget*, int, int, int) { Util::FunkcjaNiedostepna(); }
bool PowiazKopie(QWidget*) {
  Util::FunkcjaNiedostepna();
  return true;
}

}  // namespace PrzepiszMiedzyLatami

namespace PrzepiszMiedzyLatamiBezCPV_d {

void PrzepiszDokumentyBezCPV(QWidget*, int, int, int) { Util::FunkcjaNiedostepna(); }

}  // namespace PrzepiszMiedzyLatamiBezCPV_d
