#pragma once
#include <QString>
#include <QVector>
#include <stdexcept>

#include "platform/sys/AppError.h"

namespace db {

// A failure reported by the database. Callers classify it by its codes, never by its text.
class DbError : public AppError {
 public:
  DbError(QVector<long> gdsCodes, int sqlCode, QString sqlState, QString text);
  // An error of this layer itself (bad parameter name, closed connection...).
  explicit DbError(const QString& text);

  const QVector<long>& gdsCodes() const { return gds_; }
  long gdsCode() const { return gds_.isEmpty() ? 0 : gds_.first(); }
  bool hasCode(long code) const { return gds_.contains(code); }
  int sqlCode() const { return sqlCode_; }
  const QString& sqlState() const { return sqlState_; }
  // The database's own text, without place tags added on the way up.
  const QString& text() const { return text_; }

  // Duplicate value of a primary key, unique constraint or unique index.
  bool isUniqueViolation() const;
  // The row is locked or was changed by another transaction (no-wait conflict, deadlock).
  bool isLockConflict() const;
  // The connection to the database is gone; only a new attachment helps.
  bool isLostConnection() const;
  bool isForeignKeyViolation() const;
  // A user-defined exception raised by a procedure or trigger (EXCEPTION statement).
  bool isUserException() const;

 private:
  QVector<long> gds_;
  int sqlCode_ = 0;
  QString sqlState_;
  QString text_;
};

}  // namespace db
