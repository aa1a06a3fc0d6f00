#include "korvex/upgrade/UprawnieniaAktualizacji.h"

#include <set>

#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Statement.h"

namespace {

using uConstSlw::FunkcjaUprawnien;

QVariantMap parametryFunkcji(const FunkcjaUprawnien& f) {
  return {{QStringLiteral("ID_MENU"), f.ID_MENU},
          {QStringLiteral("PARENT"), f.PARENT},
          {QStringLiteral("TYP_U"), f.TYP_U},
          {QStringLiteral("TYP"), f.TYP},
          {QStringLiteral("BIT_POZ"), f.BIT_POZ},
          {QStringLiteral("KOD_POZ"), QString::fromUtf16(f.KOD_POZ)},
          {QStringLiteral("NAZWA"), QString::fromUtf16(f.NAZWA)},
          {QStringLiteral("UWAGI_D"), QString::fromUtf16(f.UWAGI_D)}};
}

// Keys of S_SEC_R rows the statement lists. A failed read fails the step: a step that skipped
// its rights fill must not stamp its version.
std::vector<int> uzytkownicyZPrawami(db::Connection& db, const QString& sql) {
  std::vector<int> wynik;
  std::set<int> byli;
  db::Statement s(db, sql);
  s.execute();
  while (s.next()) {
    const int id = s.value(0).toInt();
    if (byli.insert(id).second) wynik.push_back(id);
  }
  return wynik;
}

// The account's current function strings; false when it has none to change (no row or null
// strings). A failed read raises.
bool czytajPrawa(int uzytkownik, QByteArray& r, QByteArray& w) {
  const QVariantMap p{{QStringLiteral("U"), uzytkownik}};
  const QVariant vr = dmMain::WartoscSQL(
      QStringLiteral("select RIGHTS_R as wartosc from S_SEC_R where USERID=:U and TYP=0 and HIST=0"), p);
  const QVariant vw = dmMain::WartoscSQL(
      QStringLiteral("select RIGHTS_W as wartosc from S_SEC_R where USERID=:U and TYP=0 and HIST=0"), p);
  if (vr.isNull() || vw.isNull()) return false;
  r = dmUzytkownicy::BajtyPraw(vr.toString());
  w = dmUzytkownicy::BajtyPraw(vw.toString());
  return true;
}

void zapiszPrawa(int uzytkownik, const QByteArray& r, const QByteArray& w) {
  // bound as text of the column's character set: the bytes reach the row unchanged
  dmMain::WykonajSQL(QStringLiteral("update S_SEC_R set RIGHTS_R=:R where USERID=:U and TYP=0 and HIST=0"), false,
                     false, {{QStringLiteral("R"), dmUzytkownicy::TekstPraw(r)}, {QStringLiteral("U"), uzytkownik}});
  dmMain::WykonajSQL(QStringLiteral("update S_SEC_R set RIGHTS_W=:W where USERID=:U and TYP=0 and HIST=0"), false,
                     false, {{QStringLiteral("W"), dmUzytkownicy::TekstPraw(w)}, {QStringLiteral("U"), uzytkownik}});
}

}  // namespace

namespace UprawnieniaAktualizacji {

void WstawFunkcjeMenu(TdtmMain& dm, int pierwsza, int ostatnia) {
  for (int n = pierwsza; n <= ostatnia; ++n) {
    const FunkcjaUprawnien& f = uConstSlw::FunkcjaUprawnienNr(n);
    // an entry already there is left alone (a repeated step then runs without warnings); the
    // insert itself fails quietly, as in the steps whose catalogue still lacks a column
    if (dmMain::WartoscSQL(QStringLiteral("select count(*) as wartosc from S_SEC_MENU where ID_MENU=:ID_MENU"),
                           {{QStringLiteral("ID_MENU"), f.ID_MENU}})
            .toInt() > 0)
      continue;
    dmMain::WykonajSQL(QStringLiteral("insert into S_SEC_MENU (ID_MENU, ID_SYS, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, "
                                      "NAZWA, UWAGI_D) values(:ID_MENU, 1, :PARENT, :TYP_U, :TYP, :BIT_POZ, :KOD_POZ, "
                                      ":NAZWA, :UWAGI_D)"),
                       true, false, parametryFunkcji(f));
  }
  dm.DB.commit();
}

void AktualizujFunkcjeMenu(TdtmMain& dm, int pierwsza, int ostatnia) {
  for (int n = pierwsza; n <= ostatnia; ++n)
    dmMain::WykonajSQL(QStringLiteral("update S_SEC_MENU set ID_SYS=1, PARENT=:PARENT, TYP_U=:TYP_U, TYP=:TYP, "
                                      "BIT_POZ=:BIT_POZ, KOD_POZ=:KOD_POZ, NAZWA=:NAZWA, UWAGI_D=:UWAGI_D "
                                      "where ID_MENU=:ID_MENU"),
                       true, false, parametryFunkcji(uConstSlw::FunkcjaUprawnienNr(n)));
  dm.DB.commit();
}

void UstawDomyslnePrawa(TdtmMain& dm, int pierwsza, int ostatnia) {
  // the rows of groups and of accounts outside any group
  const std::vector<int> uzytkownicy = uzytkownicyZPrawami(
      dm.DB, QStringLiteral("select S.USERID from S_SEC_R S inner join USER_ U on U.ID=S.USERID\nwhere U.GRUPA is NULL"));
  for (const int u : uzytkownicy) {
    QByteArray r, w;
    if (!czytajPrawa(u, r, w)) continue;
    for (int n = pierwsza; n <= ostatnia; ++n) {
      const FunkcjaUprawnien& f = uConstSlw::FunkcjaUprawnienNr(n);
      dmUzytkownicy::UstawBit(r, f.BIT_POZ, f.R == 1);
      dmUzytkownicy::UstawBit(w, f.BIT_POZ, f.W == 1);
    }
    zapiszPrawa(u, r, w);
  }
  dm.DB.commit();
}

void KopiujPrawo(TdtmMain& dm, int docelowa, int zrodlowa) {
  const int bitDo = uConstSlw::FunkcjaUprawnienNr(docelowa).BIT_POZ;
  const int bitZ = uConstSlw::FunkcjaUprawnienNr(zrodlowa).BIT_POZ;
  const std::vector<int> uzytkownicy = uzytkownicyZPrawami(dm.DB, QStringLiteral("select USERID from S_SEC_R"));
  for (const int u : uzytkownicy) {
    QByteArray r, w;
    if (!czytajPrawa(u, r, w)) continue;
    dmUzytkownicy::UstawBit(r, bitDo, dmUzytkownicy::CzytajBit(r, bitZ));
    dmUzytkownicy::UstawBit(w, bitDo, dmUzytkownicy::CzytajBit(w, bitZ));
    zapiszPrawa(u, r, w);
  }
  dm.DB.commit();
}

}  // namespace UprawnieniaAktualizacji
