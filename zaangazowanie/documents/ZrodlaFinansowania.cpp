#include "common/Util.h"
#include "zaangazowanie/documents/OknaDokumentowDodatkowe.h"

namespace OknaDokumentowDodatkowe {

int ZrodlaFinansowania(TDataDokumenty&, bool, QWidget*) {
  Util::FunkcjaNiedostepna();
  return 2;
}

}  // namespace OknaDokumentowDodatkowe
