#include "zaangazowanie/shell/JednaTransakcja.h"

#include <QString>
#include <atomic>

#include "platform/db/Connection.h"

namespace Rejestr {

void JednaTransakcja(db::Connection& polaczenie, const std::function<void()>& praca) {
  if (!polaczenie.autoCommit()) {
    // a name of its own per unit: reusing one name would release the enclosing unit's savepoint
    static std::atomic<unsigned> licznik{0};
    const QString punkt = QStringLiteral("FK_JEDNA_TRANSAKCJA_%1").arg(++licznik);
    polaczenie.execute(QStringLiteral("SAVEPOINT ") + punkt);
    try {
      praca();
    } catch (...) {
      try {
        polaczenie.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + punkt);
        polaczenie.execute(QStringLiteral("RELEASE SAVEPOINT ") + punkt + QStringLiteral(" ONLY"));
      } catch (...) {
      }
      throw;
    }
    polaczenie.execute(QStringLiteral("RELEASE SAVEPOINT ") + punkt + QStringLiteral(" ONLY"));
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
