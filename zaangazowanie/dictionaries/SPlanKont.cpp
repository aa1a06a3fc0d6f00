#include "zaangazowanie/dictionaries/SPlanKont.h"

#include "common/Util.h"

namespace SPlanKont {

int UruchomPlanKont(db::Connection&, qint64) {
  Util::FunkcjaNiedostepna();
  return 0;
}

}  // namespace SPlanKont
