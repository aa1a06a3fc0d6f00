#include "zaangazowanie/shell/JednaTransakcja.h"

#include <QString>

#include "platform/db/Connection.h"

namespace Rejestr {

void JednaTransakcja(db::Connection& polaczenie, const std::function<void()>& praca) {
  if (!polaczenie.autoCommit()) {
    polaczenie.execute(QStringLiteral("SAVEPOINT FK_JEDNA_TRANSAKCJA"));
    try {
      praca();
    } catch (...) {
      try {
        polaczenie.execute(QStringLiteral("ROLLBACK TO SAVEPOINT FK_JEDNA_TRANSAKCJA"));
        polaczenie.execute(QStringLiteral("RELEASE SAVEPOINT FK_JEDNA_TRANSAKCJA ONLY"));
      } catch (...) {
      }
      throw;
    }
    polaczenie.execute(QStringLiteral("RELEASE SAVEPOINT FK_JEDNA_TRANSAKCJA ONLY"));
    return;
  }
  // what auto-commit has done before belongs to nobody's unit: start clean
  polaczenie.commit();
  polaczenie.setAutoCommit(false);
  try {
    praca();
    polaczenie.commit();
  } catch (...) {
    try {
      polaczenie.rollback();
    } catch (...) {
    }
    polaczenie.setAutoCommit(true);
    throw;
  }
  polaczenie.setAutoCommit(true);
}

}  // namespace Rejestr
