#pragma once
#include "platform/report/DataSource.h"

namespace db {
class Dataset;
}

namespace report {

// A query or memory table as a report source. A closed dataset is opened when the report first
// reads it; a detail dataset linked to its master (setMasterSource) follows the master's rows
// as the report moves through them.
class DatasetSource : public DataSource {
 public:
  explicit DatasetSource(db::Dataset& dataset) : ds_(dataset) {}

  void first() override;
  void next() override;
  bool eof() const override;
  QStringList fieldNames() const override;
  QVariant value(const QString& field) const override;
  int recordCount() const override;

 private:
  void ensureOpen() const;
  db::Dataset& ds_;
};

}  // namespace report
