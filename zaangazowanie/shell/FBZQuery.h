#pragma once
#include <QVariantList>

#include "platform/db/SqlQuery.h"

// The register's query: a window on the server's data. No client-side filter, sort or record
// numbers, and rows are stored and deleted only through the statements of its update object;
// a query without them raises a clear error instead of writing by generated statements.
class TFBZQuery : public db::SqlQuery {
 public:
  explicit TFBZQuery(db::Connection& conn, db::Transaction* tra = nullptr) : db::SqlQuery(conn, tra) {}

  virtual void SprawdzZapis();
  virtual void SprawdzUsuniecie();
  virtual void UsunSprawdzone();
  virtual void DopiszRekord(const QVariantList& wartosci);
  virtual void WstawRekord(const QVariantList& wartosci);

  void post() override;
  void remove() override;
  int recNo() const override { return -1; }
  int recordCount() const override;
  void setFilter(const QString&) override { db::SqlQuery::setFilter(QString()); }
  void setFiltered(bool) override { db::SqlQuery::setFiltered(false); }
  void setSortFields(const QString&) override { db::SqlQuery::setSortFields(QString()); }
};

// The register's update statements: nothing of their own beyond the access layer's.
class TFBZUpdateSQL : public db::UpdateSql {};
