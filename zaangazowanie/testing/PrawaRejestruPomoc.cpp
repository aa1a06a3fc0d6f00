/*
 * Helpers that create test accounts through uzyt::DodajKonto, replace one current rights row of
 * FK_SEC_R, and build the register's rights strings that UstawPrawaRejestru passes through
 * dmUzytkownicy::TekstPraw before storing.
 */
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"

#include "common/HasloKonta.h"
#include "common/dmUzytkownicy.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Connection.h"

namespace kxtest {

int KontoRejestru(db::Connection& c, const char* login, int stan, const QVariant& grupa) {
  uzyt::Konto k;
  k.login = QLatin1String(login);
  k.pas = PassDlg::SkrotHasla(QStringLiteral("x"));
  k.passHash = 1;
  k.stan = stan;
  k.grupa = grupa;
  return uzyt::DodajKonto(c, k);
}

void UstawPrawaRejestru(db::Connection& c, int id, const QVariant& r, const QVariant& w, int typ, int idPoz) {
  // The current (HIST 0) row for the same user, type and unit is deleted first, so the insert
  // below replaces it instead of adding a second current row.
  c.execute(QStringLiteral("delete from FK_SEC_R where USERID = :U and HIST = 0 and TYP = :T and ID_POZ = :P"),
            {{QStringLiteral("U"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), idPoz}});
  // A null value stays SQL NULL; any other value is read as bytes and converted by TekstPraw.
  const auto tekst = [](const QVariant& v) { return v.isNull() ? v : QVariant(dmUzytkownicy::TekstPraw(v.toByteArray())); };
  c.execute(QStringLiteral("insert into FK_SEC_R (USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W) "
                           "values (:U, 0, current_timestamp, 0, :T, :P, :R, :W)"),
            {{QStringLiteral("U"), id},
             {QStringLiteral("T"), typ},
             {QStringLiteral("P"), idPoz},
             {QStringLiteral("R"), tekst(r)},
             {QStringLiteral("W"), tekst(w)}});
  // The commit happens here only when auto-commit is off, so the change is committed in either
  // mode.
  if (!c.autoCommit()) c.commit();
}

QByteArray BityRejestru(std::initializer_list<int> bity) {
  // Starts from 40 copies of the empty rights character, and each listed bit is then set with
  // UstawBit.
  QByteArray s(40, dmUzytkownicy::PustyZnakPraw);
  for (const int b : bity) dmUzytkownicy::UstawBit(s, b, true);
  return s;
}

}  // namespace kxtest
