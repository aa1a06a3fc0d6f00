/*
 * The FTP import entry ignores its arguments and calls Util::FunkcjaNiedostepna.
 */
#include "zaangazowanie/exchange/ImportFTP.h"

#include "common/Util.h"

namespace ImportFTP {

void UruchomImportFTP(db::Connection&, const QString&, const QString&, qint64) { Util::FunkcjaNiedostepna(); }

}  // namespace ImportFTP
