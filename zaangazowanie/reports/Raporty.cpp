/*
 * Ignores every argument, calls Util::FunkcjaNiedostepna and returns 0 as the window's result.
 */
#include "zaangazowanie/reports/Raporty.h"

#include "common/Util.h"

namespace Raporty {

int UruchomRaporty(db::Connection&, const QString&, const QString&, qint64) {
  Util::FunkcjaNiedostepna();
  return 0;
}

}  // namespace Raporty
