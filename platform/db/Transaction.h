#pragma once
#include <set>

namespace Firebird {
class ITransaction;
}  // namespace Firebird

namespace db {

class Connection;
class Statement;

struct TransactionOptions {
  bool readOnly = false;
  // Read committed with record versions and no wait: a locked row answers at once.
  // Snapshot when false (consistent reads for reports).
  bool readCommitted = true;
  bool wait = false;
};

// A transaction on a connection. Several may run on one attachment.
class Transaction {
 public:
  explicit Transaction(Connection& conn, TransactionOptions options = {});
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void start();
  bool isActive() const { return tra_ != nullptr; }
  void commit();
  void rollback();
  void commitRetaining();
  void rollbackRetaining();
  Connection& connection() const { return conn_; }
  const TransactionOptions& options() const { return options_; }

 private:
  friend class Connection;
  friend class Statement;

  // Starts the transaction when it is not running.
  Firebird::ITransaction* handle();
  // Statements with an open cursor are told when the transaction ends (their cursor dies).
  void registerCursor(Statement* s) { cursors_.insert(s); }
  void unregisterCursor(Statement* s) { cursors_.erase(s); }
  // The connection detaches: drop the handle without talking to the server.
  void abandon();
  void endCursors();

  Connection& conn_;
  TransactionOptions options_;
  Firebird::ITransaction* tra_ = nullptr;
  std::set<Statement*> cursors_;
};

}  // namespace db
