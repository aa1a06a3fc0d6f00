/*
 * Adapts a db::Dataset to the report engine's cursor and opens it on demand in first(),
 * fieldNames() and seek(); eof() and recordCount() treat a closed dataset as empty. hold() and
 * release() bracket a report run: hold() can disable the dataset's controls and bookmarks the
 * current row, and release(), also called by the destructor, goes back to that row and enables the
 * controls again.
 */
#include "platform/report/DatasetSource.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace report {

void DatasetSource::ensureOpen() const {
  if (!ds_.isActive()) ds_.open();
}

void DatasetSource::first() {
  ensureOpen();
  ds_.first();
}

void DatasetSource::next() { ds_.next(); }

bool DatasetSource::eof() const { return !ds_.isActive() || ds_.eof(); }

QStringList DatasetSource::fieldNames() const {
  ensureOpen();
  QStringList names;
  for (int i = 0; i < ds_.fieldCount(); ++i) names << ds_.field(i).name();
  return names;
}

QVariant DatasetSource::value(const QString& field) const { return ds_.fieldByName(field).value(); }

int DatasetSource::recordCount() const { return ds_.isActive() ? ds_.recordCount() : 0; }

// Positions are 0-based and recNo is 1-based, so row 2 becomes setRecNo(3); a negative row goes to
// the first row.
void DatasetSource::seek(int row) {
  ensureOpen();
  const int n = ds_.recordCount();
  if (row >= n) {
    // last() leaves the dataset at eof, as next() from the last row does
    n > 0 ? ds_.last() : ds_.first();
    return;
  }
  if (row <= 0) {
    ds_.first();
    return;
  }
  // at eof on the wanted row setRecNo would not move and eof would stay set
  if (ds_.eof() && ds_.recNo() == row + 1) ds_.prior();
  ds_.setRecNo(row + 1);
}

bool DatasetSource::rowsFollowOthers() const { return ds_.masterSource() != nullptr; }

void DatasetSource::hold(bool quietControls) {
  // Repeated calls do nothing until release(), so only the first call's quietControls counts.
  if (held_) return;
  quiet_ = quietControls;
  if (quiet_) ds_.disableControls();
  held_ = true;
  // No bookmark is taken on a closed or empty dataset, so release() then leaves the position where
  // it is.
  if (ds_.isActive() && !ds_.isEmpty()) mark_ = std::make_unique<db::Bookmark>(ds_.bookmark());
}

void DatasetSource::release() {
  if (!held_) return;
  held_ = false;
  // The saved row is revisited only if the dataset is still open and the bookmark is still valid.
  if (mark_ && ds_.isActive() && ds_.bookmarkValid(*mark_)) ds_.gotoBookmark(*mark_);
  mark_.reset();
  if (quiet_) ds_.enableControls();
}

DatasetSource::~DatasetSource() { release(); }

}  // namespace report
