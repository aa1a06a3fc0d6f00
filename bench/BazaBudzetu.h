#pragma once
// What the unit-plan benchmarks share: the administrator logged in on an upgraded database and
// the budget year chosen (the stopwatch comes with the Korvex database's header).
#include <QString>

#include "bench/BazaKorvexa.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"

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

}  // namespace bench
