#pragma once
// What the unit-plan benchmarks share: the administrator logged in on an upgraded database and
// the budget year chosen (the stopwatch comes with the Korvex database's header).
#include <QDate>
#include <QString>

#include "bench/BazaKorvexa.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/Zasiew.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"
#include "platform/sys/Currency.h"

namespace bench {

// ADM logged in with his rights; the year current in the core module and its resolutions open.
inline void ZalogujWRoku(TdtmMain& dm, const QString& rok) {
  Sesja().UserID = dm.DB.value(QStringLiteral("select ID from USER_ where USERID = 'ADM'")).toInt();
  dm.qryUserRights.close();
  dm.qryUserRights.setParam(QStringLiteral("ID"), Sesja().UserID);
  dm.qryUserRights.open();
  dm.memMain.open();
  dm.memMain.append();
  dm.memMain.fieldByName(QStringLiteral("ROKB")).setValue(rok);
  dm.memMain.post();
  dm.qryLata.open();
  dm.qryUchwaly.open();
  dm.UstawRok(rok);
}

// The budget act 1 of 2024 (adopted, 10 January) and its open correction 2 (1 June, order 100),
// with one unit-plan version of every unit under each: adopted under the act, working under the
// correction.
inline void AktIKorekta2024(db::Connection& c) {
  for (int u = 1; u <= 2; ++u) {
    c.execute(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, "
                             "NR_U) VALUES (:U, '2024', :S, :T, :P, :D, :D, :K, :NR)"),
              {{QStringLiteral("U"), u},
               {QStringLiteral("S"), u == 2 ? 1 : 9},
               {QStringLiteral("T"), u == 1 ? QStringLiteral("KX") : QStringLiteral("KP")},
               {QStringLiteral("P"), u == 1 ? 0 : 2},
               {QStringLiteral("D"), u == 1 ? QDate(2024, 1, 10) : QDate(2024, 6, 1)},
               {QStringLiteral("K"), u == 2 ? 100 : 1},
               {QStringLiteral("NR"), QStringLiteral("%1/2024").arg(u)}});
    c.execute(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                             "SELECT 0, ID_JB, '2024', :S, 1, :U FROM KX_S_JB"),
              {{QStringLiteral("S"), u == 2 ? 0 : 9}, {QStringLiteral("U"), u}});
  }
}

// The budget year 2024, the office unit type and the office "UG" under the key; the builder goes
// on from that unit.
inline kxtest::Zasiew UrzadGminy2024(db::Connection& c, int jb) {
  kxtest::Zasiew z(c);
  z.rok(QStringLiteral("2024"))
      .typJednostki(QStringLiteral("U"), QStringLiteral("Urząd"))
      .jednostka({.id = jb, .kod = QStringLiteral("UG"), .nazwa = QStringLiteral("Urząd Gminy")});
  return z;
}

// The budget year 2024, the office unit type and n units "J0001".. (top level).
inline void RokIJednostki2024(db::Connection& c, int n) {
  c.execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd') MATCHING (TYP_JB)"));
  c.execute(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT) "
                           "WITH RECURSIVE n AS (SELECT 1 AS i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT 0, 'J' || LPAD(i, 4, '0'), 'U', 'Jednostka ' || i, '2001-01-01', '2080-12-31', 0 FROM n")
                .arg(n));
}

// The overall version of the correction holding the unit-plan versions that the condition on
// KX_BUDZET_J keeps (empty: all of them); committed. Returns its key.
inline int WersjaOrganuKorekty2024(db::Connection& c, const QString& warunek = {}) {
  const int o = c.value(QStringLiteral("INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (0, "
                                       "'2024', 1, 1, 2) RETURNING IDSPRAW"))
                    .toInt();
  c.execute(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) SELECT :O, '2024', IDSPRAW, ID_JB "
                           "FROM KX_BUDZET_J ") +
                warunek,
            {{QStringLiteral("O"), o}});
  c.commit();
  return o;
}

// n expenditure lines of a version, spread over divisions, chapters and 20 paragraphs, with the
// amount of line i; one prepared statement, as the bulk of a county's plan.
template <typename Kwota>
void PozycjeWydatkow(db::Connection& c, int idSpraw, int n, Kwota kwota) {
  db::Statement pozycja(c, QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, "
                                          "PAR4, WARTOSC, PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (0, :S, 0, "
                                          ":DZ, :RO, :PAR, '0', :K, 'W', 0, 0, '')"));
  for (int i = 0; i < n; ++i) {
    pozycja.setParam(QStringLiteral("S"), idSpraw);
    pozycja.setParam(QStringLiteral("DZ"), QString::number(600 + i / 200));
    pozycja.setParam(QStringLiteral("RO"), QString::number(60000 + i / 20));
    pozycja.setParam(QStringLiteral("PAR"), QString::number(400 + i % 20));
    pozycja.setParam(QStringLiteral("K"), kwota(i));
    pozycja.execute();
  }
}

// Rows of the positions page changed in memory as a user would: every tenth row from the first
// gets a new increase; the keys of the changed rows come back for the raw statements.
inline QVariantList ZmienCoDziesiatyWiersz(db::MemTable& t, int ile, int przebieg) {
  QVariantList klucze;
  t.first();
  for (int n = 0; n < ile && !t.eof(); ++n) {
    t.edit();
    t.fieldByName(QStringLiteral("ZMIANA_P")).setAsCurrency(Currency::fromInt(10 + przebieg + n));
    t.fieldByName(QStringLiteral("ZMIANA_M")).setAsCurrency(Currency());
    t.post();
    klucze << t.fieldByName(QStringLiteral("IDD_SRC")).value();
    for (int k = 0; k < 9 && !t.eof(); ++k) t.next();
  }
  return klucze;
}

// The writes of a save of those rows as raw statements; the caller commits or rolls back.
inline void ZapiszPozycjeSurowo(db::Connection& c, const QVariantList& klucze, int wersja, int przebieg) {
  db::Statement s(c, QStringLiteral("UPDATE KX_BUDZET_J_POZ SET ID_ZADANIA=:Z, DZIAL=:DZ, ROZDZIAL=:RO, "
                                    "PAR=:P, PAR4=:P4, ID_KONTR=0, ID_ZRFIN=0, STAT_KONTR='', WARTOSC=:W, "
                                    "PRZEPLYW='W' WHERE IDD=:IDD AND IDSPRAW=:S"));
  for (const QVariant& idd : klucze) {
    s.setParams({{QStringLiteral("Z"), 0},
                 {QStringLiteral("DZ"), QStringLiteral("600")},
                 {QStringLiteral("RO"), QStringLiteral("60000")},
                 {QStringLiteral("P"), QStringLiteral("400")},
                 {QStringLiteral("P4"), QStringLiteral("0")},
                 {QStringLiteral("W"), 10.0 + przebieg},
                 {QStringLiteral("IDD"), idd},
                 {QStringLiteral("S"), wersja}});
    s.execute();
  }
}

}  // namespace bench
