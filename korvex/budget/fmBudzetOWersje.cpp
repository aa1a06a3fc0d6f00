/*
 * Implements the version actions of the overall budget. Each action reads the version row through
 * stan, checks its status and approval date, and then runs its writes inside jednaTransakcja,
 * which passes them to BudzetJWersje::JednaTransakcja. In the checks below, status 1 is working, 0
 * is final, 9 is adopted and 10 is archived. znacznik supplies the audit parameters shared by the
 * UPDATE statements.
 */
#include "korvex/budget/fmBudzetOWersje.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include "korvex/budget/BudzetJWersje.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace fmBudzetO {

namespace {

// The work as one transaction: committed, or rolled back with the save error shown (a lock
// clash has shown its own message).
bool jednaTransakcja(db::Connection& db, const std::function<void()>& praca) {
  return BudzetJWersje::JednaTransakcja(db, praca);
}

// jest stays false when no row has the key. A NULL STATUS is read as 0, and zatwierdzona means
// DATAZATW is not NULL.
struct TStanWersji {
  bool jest = false;
  int status = 0;
  bool zatwierdzona = false;
  int idUchwaly = 0;
};

TStanWersji stan(db::Connection& db, int idSpraw) {
  TStanWersji s;
  db::Statement q(db, QStringLiteral("SELECT STATUS, DATAZATW, ID_UCHWALY FROM KX_BUDZET_O WHERE IDSPRAW = :ID"));
  q.setParam(QStringLiteral("ID"), idSpraw);
  q.execute();
  if (!q.next()) return s;
  s.jest = true;
  s.status = q.value(0).isNull() ? 0 : q.value(0).toInt();
  s.zatwierdzona = !q.value(1).isNull();
  s.idUchwaly = q.value(2).toInt();
  return s;
}

// ID, plus T (current time) and O (session user) for the LASTMODIFY and LASTOPERMOD audit columns.
QVariantMap znacznik(int idSpraw) {
  return {{QStringLiteral("ID"), idSpraw},
          {QStringLiteral("T"), QDateTime::currentDateTime()},
          {QStringLiteral("O"), Sesja().UserID}};
}

}  // namespace

// Example: with pbo5 true, uchwalona false and pusta true, only NowaZmiana is enabled. With pbo5
// false, NowaZmiana, WersjaOstateczna and DoArchiwum keep their false defaults.
TPrzyciskiWersji PrzyciskiWersji(bool pbo5, bool pbo1, bool pbo2, bool uchwalona, bool pusta) {
  TPrzyciskiWersji p;
  p.Zatwierdz = !pusta && !uchwalona && pbo1;
  p.UsunWersje = !pusta && !uchwalona && pbo2;
  if (pbo5) {
    p.NowaZmiana = !uchwalona;
    p.WersjaOstateczna = p.DoArchiwum = !pusta && !uchwalona;
  }
  return p;
}

TPrzyciskiWersji PrzyciskiWersji(bool uchwalona, bool pusta) {
  // P_BO must be exactly 5, and P_BO1 and P_BO2 must be exactly 2.
  return PrzyciskiWersji(dmMain::Uprawnienie(QStringLiteral("P_BO")) == 5,
                         dmMain::Uprawnienie(QStringLiteral("P_BO1")) == 2,
                         dmMain::Uprawnienie(QStringLiteral("P_BO2")) == 2, uchwalona, pusta);
}

int ZapiszWersje(db::Connection& db, int idUchwaly, int idSpraw, const QList<TPlanJ>& plany) {
  // An existing version is checked before the transaction starts. A missing row returns 0 without
  // any message.
  if (idSpraw) {
    const TStanWersji s = stan(db, idSpraw);
    if (!s.jest) return 0;
    if (s.status == 9 || s.zatwierdzona) {
      gui::messageBox().show(s.status == 9 ? QStringLiteral("Wersja uchwalona - tylko do odczytu!!!")
                                           : QStringLiteral("Wersja zatwierdzona - tylko do odczytu!!!"),
                             QStringLiteral("UWAGA"));
      return 0;
    }
  }
  int wynik = 0;
  const bool ok = jednaTransakcja(db, [&] {
    const QVariantMap akt{{QStringLiteral("U"), idUchwaly}};
    // the act's row guards its version numbers until the commit
    QVariant zablokowany;
    // If WartoscSQL returns false, SilentAbort is thrown to abandon the work.
    if (!dmMain::WartoscSQL(QStringLiteral("SELECT ID_UCHWALY AS wartosc FROM KX_UCHWALY_N WHERE ID_UCHWALY = :U WITH LOCK"),
                            true, false, zablokowany, akt))
      throw SilentAbort();
    // A NULL value means the act's row no longer exists; throwing here rolls back the transaction.
    if (zablokowany.isNull()) throw std::runtime_error("the act is gone");
    const QString rok = db.value(QStringLiteral("SELECT ROKB FROM KX_UCHWALY WHERE ID_UCHWALY = :U"), akt).toString();
    QVariantMap p = znacznik(idSpraw);
    p.insert(QStringLiteral("U"), idUchwaly);
    p.insert(QStringLiteral("R"), rok);
    if (idSpraw == 0) {
      const QVariant max = db.value(QStringLiteral("SELECT MAX(WERSJA) FROM KX_BUDZET_O WHERE ID_UCHWALY = :U"), akt);
      // Example: if the act has versions 1 and 3, MAX is 3 and the new version is 4. With no
      // versions MAX is NULL and the new version is 1.
      p.insert(QStringLiteral("W"), (max.isNull() ? 0 : max.toInt()) + 1);
      p.insert(QStringLiteral("D"), QDate::currentDate());
      // The INSERT binds no :ID, and the stored key comes back through RETURNING.
      p.remove(QStringLiteral("ID"));
      wynik = db.value(QStringLiteral("INSERT INTO KX_BUDZET_O (IDSPRAW, WERSJA, STATUS, ROK, ID_UCHWALY, DATAROZP, "
                                      "STARTOPER, LASTMODIFY, LASTOPERMOD) VALUES (0, :W, 1, :R, :U, :D, :O, :T, :O) "
                                      "RETURNING IDSPRAW"),
                       p)
                  .toInt();
    } else {
      // The old inclusion rows are deleted and all of plany is inserted again, so plany must be
      // the complete new set.
      db.execute(QStringLiteral("DELETE FROM KX_BUDZET_O_J WHERE IDSPRAW = :ID"), {{QStringLiteral("ID"), idSpraw}});
      db.execute(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 1, ROK = :R, ID_UCHWALY = :U, LASTMODIFY = :T, "
                                "LASTOPERMOD = :O WHERE IDSPRAW = :ID"),
                 p);
      wynik = idSpraw;
    }
    // Runs after both branches because the rows use wynik, which is either the new key or the
    // existing one.
    for (const TPlanJ& pl : plany)
      db.execute(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (:S, :R, :B, :J)"),
                 {{QStringLiteral("S"), wynik},
                  {QStringLiteral("R"), rok},
                  {QStringLiteral("B"), pl.IdBudJ},
                  {QStringLiteral("J"), pl.IdJB}});
  });
  // wynik can be set even when the commit fails, so it is returned only on success.
  return ok ? wynik : 0;
}

bool UstawOstateczna(db::Connection& db, int idSpraw) {
  const TStanWersji s = stan(db, idSpraw);
  if (!s.jest || s.status != 1) return false;
  // First returns the act's current final versions to working, then promotes this one, so this
  // version ends as the only status 0 version of its act.
  return jednaTransakcja(db, [&] {
    db.execute(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 1 WHERE ID_UCHWALY = :U AND STATUS = 0"),
               {{QStringLiteral("U"), s.idUchwaly}});
    db.execute(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 0, LASTMODIFY = :T, LASTOPERMOD = :O WHERE IDSPRAW = :ID"),
               znacznik(idSpraw));
  });
}

bool Archiwizuj(db::Connection& db, int idSpraw) {
  const TStanWersji s = stan(db, idSpraw);
  if (!s.jest || s.status != 1) return false;
  return jednaTransakcja(db, [&] {
    db.execute(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 10, LASTMODIFY = :T, LASTOPERMOD = :O WHERE IDSPRAW = :ID"),
               znacznik(idSpraw));
  });
}

bool Zatwierdz(db::Connection& db, int idSpraw) {
  const TStanWersji s = stan(db, idSpraw);
  if (!s.jest || s.status == 9) return false;
  QVariantMap p = znacznik(idSpraw);
  p.insert(QStringLiteral("D"), QDate::currentDate());
  return jednaTransakcja(db, [&] {
    // LASTMODIFY and LASTOPERMOD are updated even when COALESCE keeps an earlier approval.
    db.execute(QStringLiteral("UPDATE KX_BUDZET_O SET DATAZATW = COALESCE(DATAZATW, :D), ZATWOPER = "
                              "COALESCE(ZATWOPER, :O), LASTMODIFY = :T, LASTOPERMOD = :O WHERE IDSPRAW = :ID"),
               p);
  });
}

bool UsunWersje(db::Connection& db, int idSpraw) {
  const TStanWersji s = stan(db, idSpraw);
  if (!s.jest || s.status == 9) return false;
  const QVariantMap p{{QStringLiteral("ID"), idSpraw}};
  return jednaTransakcja(db, [&] {
    db.execute(QStringLiteral("DELETE FROM KX_BUDZET_O_J WHERE IDSPRAW = :ID"), p);
    db.execute(QStringLiteral("DELETE FROM KX_BUDZET_O WHERE IDSPRAW = :ID"), p);
  });
}

bool CofnijUchwalenie(db::Connection& db, int idSpraw) {
  // the administrator word alone is no right: the users' administrator only
  if (dmMain::Uprawnienie(QStringLiteral("P_Oper")) != dmMain::DostepPelny) return dmMain::OdmowaUprawnien();
  const TStanWersji s = stan(db, idSpraw);
  if (!s.jest || s.status != 9) return false;
  const QVariantMap p{{QStringLiteral("ID"), idSpraw}};
  const QVariantMap u{{QStringLiteral("U"), s.idUchwaly}};
  return jednaTransakcja(db, [&] {
    db.execute(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 0 WHERE IDSPRAW = :ID"), p);
    // Resets only the unit plans included in this version, while the schedule update below follows
    // every unit plan of the act.
    db.execute(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 0 WHERE IDSPRAW IN (SELECT ID_BUD_J FROM KX_BUDZET_O_J "
                              "WHERE IDSPRAW = :ID)"),
               p);
    db.execute(QStringLiteral("UPDATE KX_HARM_J SET STATUS = 1 WHERE ID_BUDZET_J IN (SELECT IDSPRAW FROM KX_BUDZET_J "
                              "WHERE ID_UCHWALY = :U)"),
               u);
    db.execute(QStringLiteral("UPDATE KX_UCHWALY SET STATUS = 1, STATUS_H = 1, DATAZATW = NULL, ZATWOPER = NULL "
                              "WHERE ID_UCHWALY = :U"),
               u);
  });
}

}  // namespace fmBudzetO
