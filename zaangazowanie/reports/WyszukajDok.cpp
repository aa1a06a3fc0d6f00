/*
 * Each call ignores the connection, period and unit, and only calls Util::FunkcjaNiedostepna.
 */
#include "zaangazowanie/reports/WyszukajDok.h"

#include "common/Util.h"

namespace WyszukajDok {

void UruchomWyszukiwanie(db::Connection&, const QString&, const QString&, qint64) { Util::FunkcjaNiedostepna(); }

}  // namespace WyszukajDok
