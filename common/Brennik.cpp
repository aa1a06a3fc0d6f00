/*
 * Sets up the keep-alive. The constructor gives the timer its 20-minute interval, gives the query
 * its count over USER_, and wires each timeout to StoperTimer; the destructor stops the timer
 * before closing the query.
 */
#include "common/Brennik.h"


TBrennikDataModule::TBrennikDataModule(db::Connection& polaczenie) : UserCount(polaczenie) {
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
    // Closing first lets a tick start cleanly even if an earlier failed tick left the query open.
    UserCount.close();
    UserCount.open();
    UserCount.close();
  } catch (...) {
    // a failed keep-alive query is not the user's business
  }
}
