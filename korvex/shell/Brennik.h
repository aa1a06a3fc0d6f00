#pragma once
#include <QObject>
#include <QTimer>

#include "korvex/shell/ModulDanych.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// Keeps an idle connection alive: at every tick of its timer a small query runs on the core
// connection. One instance, owned by the core data module.
class TBrennikDataModule : public QObject {
  Q_OBJECT
 public:
  explicit TBrennikDataModule(db::Connection& polaczenie);
  ~TBrennikDataModule() override;

  TModulDanych Modul{QStringLiteral("BrennikDataModule")};
  QTimer Stoper;                // 20 minutes until started with another interval
  db::ReadOnlySqlQuery UserCount;

  // One tick: the query runs once; its errors are swallowed.
  void StoperTimer();
};

namespace Brennik {

// Starts the keep-alive on the core data module with that many minutes between queries, or
// restarts it with the new interval.
void UruchomPodtrzymanie(int minuty);

}  // namespace Brennik
