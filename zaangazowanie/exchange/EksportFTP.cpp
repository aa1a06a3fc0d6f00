/*
 * The FTP export entry ignores all five of its arguments and only calls Util::FunkcjaNiedostepna.
 */
#include "zaangazowanie/exchange/EksportFTP.h"

#include "common/Util.h"

namespace EksportFTP {

void UruchomEksportFTP(db::Connection&, const QString&, const QString&, qint64, const QString&) {
  Util::FunkcjaNiedostepna();
}

}  // namespace EksportFTP
