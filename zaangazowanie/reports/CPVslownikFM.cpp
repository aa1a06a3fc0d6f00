/*
 * Each call ignores the connection and only calls Util::FunkcjaNiedostepna.
 */
#include "zaangazowanie/reports/CPVslownikFM.h"

#include "common/Util.h"

namespace CPVslownikFM {

void UruchomSlownikCPV(db::Connection&) { Util::FunkcjaNiedostepna(); }

}  // namespace CPVslownikFM
