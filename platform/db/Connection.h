#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <set>

#include "platform/db/Transaction.h"

namespace Firebird {
class IAttachment;
}  // namespace Firebird

namespace db {

class Statement;

// Where and as whom to attach. An empty host means the embedded engine opens the file in-process.
struct ConnectParams {
  QString host;
  QString port;  // empty or "0": the server's default port
  QString path;  // database file
  QString user = QStringLiteral("SYSDBA");
  QString password;
  QString role;
  QString charset = QStringLiteral("WIN1250");

  // "host/port:path", "host:path" or the plain path.
  QString databaseString() const;
  // The reverse of databaseString(); a Windows drive letter ("C:\...") is not a host.
  static ConnectParams fromDatabaseString(const QString& database);
};

// One attachment to a Firebird database. Statements and transactions refer to it and must not
// outlive it; when it detaches they are released and prepare again after the next attach.
class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  static void createDatabase(const ConnectParams& params, int pageSize = 8192);
  // Drops the database the params point to (tests, failed creations).
  static void dropDatabase(const ConnectParams& params);

  void open(const ConnectParams& params);
  void close();
  bool isOpen() const;
  const ConnectParams& params() const { return params_; }

  // The default transaction: the one statements use when given none. In explicit mode (the
  // default) it stays open until commit()/rollback(), which end it; the next statement starts a
  // new one. In autocommit mode every statement that changes data is committed at once
  // (commit retaining, so open cursors survive).
  Transaction& defaultTransaction();
  void setAutoCommit(bool on) { autoCommit_ = on; }
  bool autoCommit() const { return autoCommit_; }
  void commit();
  void rollback();
  bool inTransaction() const;

  // Runs one statement on the default transaction; named parameters from the map.
  void execute(const QString& sql, const QVariantMap& params = {});
  // First column of the first row, or a null QVariant when there is no row.
  QVariant value(const QString& sql, const QVariantMap& params = {});
  // Next value of a generator (sequence). The name must be a plain identifier.
  qint64 generatorValue(const QString& generator, qint64 increment = 1);

  // Asks the server whether the attachment is alive; false marks the connection lost.
  bool ping();
  // True after an error that showed the attachment gone.
  bool isLost() const { return lost_; }
  // Called once when the connection is found lost.
  std::function<void()> onConnectionLost;
  // Called before every statement runs, with its text and parameter values (an SQL trace).
  std::function<void(const QString& sql, const QVariantMap& params)> onTrace;

 private:
  friend class Statement;
  friend class Transaction;

  Firebird::IAttachment* attachment() const;
  void noteError(const std::exception& e);  // marks the connection lost when the error says so
  void registerStatement(Statement* s) { statements_.insert(s); }
  void unregisterStatement(Statement* s) { statements_.erase(s); }
  void registerTransaction(Transaction* t) { transactions_.insert(t); }
  void unregisterTransaction(Transaction* t) { transactions_.erase(t); }
  void releaseAll();

  ConnectParams params_;
  Firebird::IAttachment* att_ = nullptr;
  std::unique_ptr<Transaction> default_;
  std::set<Statement*> statements_;
  std::set<Transaction*> transactions_;
  bool autoCommit_ = false;
  bool lost_ = false;
};

// Shuts the client library and the embedded engine down; call once before the process ends.
void shutdownClient();

}  // namespace db
