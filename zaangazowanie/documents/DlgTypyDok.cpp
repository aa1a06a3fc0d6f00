#include "zaangazowanie/documents/DlgTypyDok.h"

#include "common/Util.h"

namespace DlgTypyDok {

int WybierzTyp(db::Connection&) {
  Util::FunkcjaNiedostepna();
  return -1;
}

}  // namespace DlgTypyDok
