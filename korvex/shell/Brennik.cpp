/*
 * Runs a small count query on the core connection at every tick of a timer, swallowing any errors.
 * Brennik::UruchomPodtrzymanie creates that module on the core data module once and then only
 * resets and restarts its timer.
 */
#include "korvex/shell/Brennik.h"

#include "korvex/shell/Util.h"
#include "korvex/shell/dtmMain.h"

TBrennikDataModule::TBrennikDataModule(db::Connection& polaczenie) : UserCount(polaczenie) {
  // 1,200,000 ms is 20 minutes.
  Stoper.setInterval(1200000);
  UserCount.setName(QStringLiteral("UserCount"));
  UserCount.setSql(QStringLiteral("select count(*) as ILOSC from USER_"));
  connect(&Stoper, &QTimer::timeout, this, &TBrennikDataModule::StoperTimer);
}

TBrennikDataModule::~TBrennikDataModule() {
  Stoper.stop();
  try {
    UserCount.close();
  } catch (...) {
  }
}

void TBrennikDataModule::StoperTimer() {
  try {
    // Closing first makes open run the query again even if a previous tick left it open.
    UserCount.close();
    UserCount.open();
    UserCount.close();
  } catch (...) {
    // a failed keep-alive query is not the user's business
  }
}

namespace Brennik {

void UruchomPodtrzymanie(int minuty) {
  try {
    TdtmMain* dm = &GlownyModulDanych();
    if (!dm->BrennikDataModule) dm->BrennikDataModule = std::make_unique<TBrennikDataModule>(dm->DB);
    // For example 5 minutes gives 300,000 ms; calling start on a running timer restarts it with
    // the new interval.
    dm->BrennikDataModule->Stoper.setInterval(minuty * 60000);
    dm->BrennikDataModule->Stoper.start();
  } catch (...) {
    // A failure is marked with this tag and not thrown to the caller.
    Util::OznaczBlad(QStringLiteral("Brennik-UruchomPodtrzymanie-H2Q8"));
  }
}

}  // namespace Brennik
