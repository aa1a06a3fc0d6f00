#pragma once
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/report/DataSource.h"

namespace report {

// A query or memory table as a report source. A closed dataset is opened when the report first
// reads it; a detail dataset linked to its master (setMasterSource) follows the master's rows
// as the report moves through them.
class DatasetSource : public DataSource {
 public:
  explicit DatasetSource(db::Dataset& dataset) : ds_(dataset) {}
  ~DatasetSource() override;
  DatasetSource(const DatasetSource&) = delete;
  DatasetSource& operator=(const DatasetSource&) = delete;

  void first() override;
  void next() override;
  bool eof() const override;
  QStringList fieldNames() const override;
  QVariant value(const QString& field) const override;
  int recordCount() const override;
  void seek(int row) override;
  bool rowsFollowOthers() const override;

  db::Dataset& dataset() const { return ds_; }

  // While the report reads it the dataset's controls (grids) are not told of each row, unless
  // quietControls is false (a master: its details follow it through the same links);
  // afterwards it is back on the row it was on.
  void hold(bool quietControls);
  void release();

 private:
  void ensureOpen() const;
  db::Dataset& ds_;
  std::unique_ptr<db::Bookmark> mark_;
  bool held_ = false;
  bool quiet_ = false;
};

}  // namespace report
