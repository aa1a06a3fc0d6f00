#pragma once
// What the benchmarks on a Korvex database share: a new database with the base schema, opened
// and upgraded, the upgrade steps of the feature folders, boxes answered without a user, a
// stopwatch, and their main.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>

#include <benchmark/benchmark.h>

#include "korvex/credits/dmKredytAktualizacja.h"
#include "korvex/dictionaries/SMiernikiAktualizacja.h"
#include "korvex/forecast/WPFwykonanieKonwer_DM.h"
#include "korvex/schedules/uHarmonogramyDruk.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"
#include "platform/gui/MessageBox.h"
#include "platform/testing/SourceDir.h"

namespace bench {

inline const QString& Zrodla() {
  static const QString z = QString::fromUtf8(kxtest::builtSourceDir());
  return z;
}

inline db::ConnectParams Parametry(const QString& sciezka) {
  db::ConnectParams p;
  p.path = sciezka;
  return p;
}

// A new database file in the temporary folder holding only the base schema; its path.
inline QString NowaBazaBazowa(const QString& nazwa) {
  const QString folder = QDir::tempPath() + QStringLiteral("/kx-bench");
  QDir().mkpath(folder);
  const QString sciezka = folder + u'/' + nazwa;
  QFile::remove(sciezka);
  db::Connection::createDatabase(Parametry(sciezka));
  db::Connection c;
  c.open(Parametry(sciezka));
  db::ScriptRunner(c).runFile(Zrodla() + QStringLiteral("/sql/base.sql"));
  c.commit();
  return sciezka;
}

// The core module opened on the database at the path, upgraded to the program's version.
inline void OtworzZaktualizowana(TdtmMain& dm, const QString& sciezka) {
  dm.DB.open(Parametry(sciezka));
  dm.ZapewnijWersjeBazy();
  TAktualizacjaBazy(dm).SprawdzWersjeBazy();
}

// The upgrade's administrator account logged in, as the login does it for the rights checks.
inline void ZalogujAdministratora(TdtmMain& dm) {
  const int id = dm.DB.value(QStringLiteral("select ID from USER_ where USERID = 'ADM'")).toInt();
  Sesja().UserID = id;
  dm.qryUserRights.close();
  dm.qryUserRights.setParam(QStringLiteral("ID"), id);
  dm.qryUserRights.open();
}

// Seconds the call took.
template <typename F>
double Czas(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The steps the feature folders add to the upgrade, and the data files it reads.
inline void ZarejestrujAktualizacje() {
  WPFwykonanieKonwer_DM::ZarejestrujKrokiAktualizacji();
  uHarmonogramyDruk::ZarejestrujKrokiAktualizacji();
  dmKredyt::ZarejestrujKrokiAktualizacji();
  SMierniki_d::ZarejestrujKrokiAktualizacji();
  dmMain::UstawFolderCzesciBudzetowych(Zrodla() + QStringLiteral("/data"));
}

// The main of a benchmark: the registered benchmarks run headless with the upgrade steps above.
inline int UruchomBenchmarki(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ZarejestrujAktualizacje();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  db::shutdownClient();
  return 0;
}

// Every box answered with Yes where it offers it, else with its first button; the others counted.
class OdpowiedzTak : public gui::MessageBox {
 public:
  int pokazane = 0;

 protected:
  gui::MsgButton present(const gui::MessageRequest& r) override {
    if (r.buttons != gui::MsgButtons::YesNo) ++pokazane;
    return r.buttons == gui::MsgButtons::YesNo ? gui::MsgButton::Yes : gui::buttonsOf(r.buttons).front();
  }
};

}  // namespace bench
