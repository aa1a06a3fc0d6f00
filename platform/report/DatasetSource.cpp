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

}  // namespace report
