#include "zaangazowanie/dictionaries/SDokumenty.h"

#include "common/Util.h"
#include "platform/db/Statement.h"

namespace SDokumenty {

int UruchomTypyDokumentow(db::Connection&, int, int) {
  Util::FunkcjaNiedostepna();
  return 0;
}

void PobierzTypyDokumentow(db::Connection& polaczenie, QStringList& lista) {
  db::Statement st(polaczenie, QStringLiteral("select NAZWA from FK_S_DOKUMENTY where CZY_MENU = 'T' order by KOD"));
  st.execute();
  while (st.next()) lista << st.value(0).toString();
}

}  // namespace SDokumenty
