#pragma once
// What the unit-plan benchmarks share: the administrator logged in on an upgraded database and
// the budget year chosen (the stopwatch comes with the Korvex database's header).
#include <QDate>
#include <QString>

#include "bench/BazaKorvexa.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"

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

}  // namespace bench
