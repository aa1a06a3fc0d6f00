/*
 * Both export entries ignore their connection, year and month and go straight to
 * Util::FunkcjaNiedostepna.
 */
#include "zaangazowanie/exchange/Eksport.h"

#include "common/Util.h"

namespace Eksport {

void UruchomEksport(db::Connection&, const QString&, const QString&) { Util::FunkcjaNiedostepna(); }

void UruchomEksportZewnetrzny(db::Connection&, const QString&, const QString&) { Util::FunkcjaNiedostepna(); }

}  // namespace Eksport
