#pragma once
#include <QObject>
#include <QTimer>

#include "common/ModulDanych.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// Keeps an idle connection alive: at every tick of its timer a small query runs on the core
// connection. One instance, owned by the program's core data module, which starts it.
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
