#pragma once
// What the benchmarks of the register share: a Korvex database upgraded to its version with the
// register's tables put in.
#include <QString>
#include <cstdio>

#include "bench/BazaKorvexa.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"

namespace bench {

// Upgrades the database at the path (its boxes go to the service in place), opens the connection
// on it and installs the register, the question answered "Tak"; false when the installation
// stopped. The connection is left in auto-commit.
inline bool ZainstalujRejestr(db::Connection& c, const QString& sciezka) {
  {
    TdtmMain dm;
    dm.DB.open(Parametry(sciezka));
    dm.ZapewnijWersjeBazy();
    TAktualizacjaBazy(dm).SprawdzWersjeBazy();
    dm.DB.close();
  }
  c.open(Parametry(sciezka));
  c.setAutoCommit(true);
  Rejestr::RozmowaInstalacji rozmowa;
  rozmowa.pytanie = [](const QString&, const QString&) { return true; };
  rozmowa.komunikat = [](const QString& t) { std::printf("%s\n", qPrintable(t)); };
  return Rejestr::SprawdzSchematRejestru(c, rozmowa) == Rejestr::WynikInstalacji::Gotowa;
}

}  // namespace bench
