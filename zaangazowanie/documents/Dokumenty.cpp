#include "zaangazowanie/documents/Dokumenty.h"

#include "common/Util.h"

namespace Dokumenty {

int UruchomDokumenty(db::Connection&, const QString&, const QString&, qint64, const QString&, const QString&, qint64,
                     qint64, qint64, int) {
  Util::FunkcjaNiedostepna();
  return 0;
}

}  // namespace Dokumenty
