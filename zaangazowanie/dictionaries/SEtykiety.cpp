#include "zaangazowanie/dictionaries/SEtykiety.h"

#include "common/Util.h"

namespace SEtykiety {

int UruchomEtykiety(db::Connection&) {
  Util::FunkcjaNiedostepna();
  return 0;
}

}  // namespace SEtykiety
