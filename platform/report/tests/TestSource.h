/*
 * An in-memory DataSource: add appends rows whose values follow the order of the field list, and a
 * reader walks them with first, next and eof. value returns an invalid QVariant for an unknown
 * field or once past the last row. firstCalls counts rewinds.
 */
#pragma once
// A tiny in-memory DataSource for tests, the demo and the benchmark.
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/report/DataSource.h"

namespace kxtest {

class TestSource : public report::DataSource {
 public:
  explicit TestSource(QStringList fields) : fields_(std::move(fields)) {}

  TestSource& add(QVariantList row) {
    rows_.push_back(std::move(row));
    return *this;
  }

  void first() override {
    pos_ = 0;
    ++firstCalls;
  }
  void next() override { ++pos_; }
  bool eof() const override { return pos_ >= rows_.size(); }
  QStringList fieldNames() const override { return fields_; }
  QVariant value(const QString& field) const override {
    const qsizetype i = fields_.indexOf(field);
    return i < 0 || eof() ? QVariant() : rows_[pos_].value(i);
  }
  int recordCount() const override { return int(rows_.size()); }
  // Moves the cursor without counting a rewind. A row past the end reads as eof.
  void moveTo(size_t row) { pos_ = row; }

  int firstCalls = 0;

 private:
  QStringList fields_;
  std::vector<QVariantList> rows_;
  size_t pos_ = 0;
};

}  // namespace kxtest
