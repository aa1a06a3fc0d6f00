/*
 * Implements the shared password and lockout rules. A login is checked against the column width
 * and CP1250 before any query, and a password is hashed from its CP1250 bytes. Account columns are
 * written through ZapiszKonto, which PoliczNieudanaProbe calls once for the count and date and
 * again for the lock.
 */
#include "common/HasloKonta.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/Md5.h"

namespace PassDlg {

bool LoginMozliwy(const QString& login) { return login.size() <= DlugoscLoginu && Cp1250::canEncode(login); }

QString SkrotHasla(const QString& haslo) { return sys::Md5::upperHex(Cp1250::encode(haslo)); }

void ZapiszKonto(db::Connection& polaczenie, qint64 id, const std::vector<std::pair<QString, QVariant>>& kolumny) {
  QStringList przypisania;
  QVariantMap parametry{{QStringLiteral("ID"), id}};
  for (const auto& [kolumna, wartosc] : kolumny) {
    // Each column is bound under its own name, so {FAIL_CNT, 3} gives "FAIL_CNT=:FAIL_CNT" with
    // the parameter FAIL_CNT set to 3.
    przypisania << kolumna + QStringLiteral("=:") + kolumna;
    parametry.insert(kolumna, wartosc);
  }
  const QString sql = QStringLiteral("UPDATE USER_ SET %1 WHERE ID=:ID").arg(przypisania.join(QStringLiteral(", ")));
  bool osobno = false;
  try {
    db::Transaction t(polaczenie);
    db::Statement s(polaczenie, sql, &t);
    s.setParams(parametry);
    s.execute();
    // Success means exactly one changed row, and only then is the separate transaction committed;
    // otherwise osobno stays false and the retry below runs.
    osobno = s.rowsAffected() == 1;
    s.close();
    if (osobno) t.commit();
  } catch (const db::DbError& e) {
    // Only a lock conflict falls through to the retry on the caller's transaction; any other
    // database error propagates.
    if (!e.isLockConflict()) throw;
  }
  if (osobno) return;
  // the caller's own open transaction has added or changed this row: the change goes with it
  db::Statement s(polaczenie, sql);
  s.setParams(parametry);
  s.execute();
  if (s.rowsAffected() != 1) throw AppError(QStringLiteral("Nie znaleziono konta użytkownika."));
}

bool PoliczNieudanaProbe(db::Connection& polaczenie, const QString& login) {
  qint64 id = 0;
  int proby = 0, limit = 0;
  if (!LoginMozliwy(login)) return false;
  {
    db::Statement s(polaczenie, QStringLiteral("SELECT ID, FAIL_CNT, FAIL_MAX FROM USER_ WHERE USERID = :L"));
    s.setParam(QStringLiteral("L"), login);
    s.execute();
    if (!s.next()) return false;
    id = s.value(0).toLongLong();
    proby = s.value(1).toInt() + 1;
    limit = s.value(2).toInt();
  }
  ZapiszKonto(polaczenie, id, {{QStringLiteral("FAIL_CNT"), proby}, {QStringLiteral("FAIL_LAST"), QDate::currentDate()}});
  // With FAIL_MAX 3, the third failure gives proby 3, which is not below 3, so the account is
  // locked; FAIL_MAX 0 never locks.
  if (limit <= 0 || proby < limit) return false;
  ZapiszKonto(polaczenie, id, {{QStringLiteral("ISACTIVE"), 2}});
  return true;
}

QString TekstBlokadyKonta() {
  return QStringLiteral(
      "Przekroczono limit nieudanych prób zalogowania.\rKonto zostało zablokowane!\rW celu odblokowania konta "
      "skontaktuj się z administratorem.");
}

}  // namespace PassDlg
