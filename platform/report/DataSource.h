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
  // Goes to the row at a 0-based position in the order first() and next() visit them; a
  // position past the last row leaves the source at eof(). Sources with their own record
  // positioning override this walk.
  virtual void seek(int row) {
    first();
    for (int i = 0; i < row && !eof(); ++i) next();
  }
  // True when the rows change while the report runs (the dataset follows another one); the
  // engine then reads such a source through again for every master row instead of indexing it.
  virtual bool rowsFollowOthers() const { return false; }
};

}  // namespace report
