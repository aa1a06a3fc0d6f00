#pragma once
#include <QStringList>
#include <QVariant>

namespace report {

// What the engine reads from a dataset: a forward cursor over named fields. The program keeps
// the source alive while the report prepares. A source the report does not iterate (no data
// band over it) is read at whatever row the program left it on.
class DataSource {
 public:
  virtual ~DataSource() = default;
  virtual void first() = 0;
  virtual void next() = 0;
  virtual bool eof() const = 0;
  virtual QStringList fieldNames() const = 0;
  // The value of a field of the current row; the name is one of fieldNames().
  virtual QVariant value(const QString& field) const = 0;
  virtual int recordCount() const = 0;
};

}  // namespace report
