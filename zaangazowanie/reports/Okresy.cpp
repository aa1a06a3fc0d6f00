/*
 * Each call ignores the connection and year, and only calls Util::FunkcjaNiedostepna.
 */
#include "zaangazowanie/reports/Okresy.h"

#include "common/Util.h"

namespace Okresy {

void UruchomOkresy(db::Connection&, const QString&) { Util::FunkcjaNiedostepna(); }

}  // namespace Okresy
