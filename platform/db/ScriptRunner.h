#pragma once
#include <QString>
#include <functional>

namespace db {

class Connection;
class Transaction;

// Runs a script statement by statement, as isql does: ';' ends a statement until SET TERM
// changes the terminator; COMMIT and ROLLBACK end the transaction; SET SQL DIALECT, SET NAMES
// and SET AUTODDL are understood. With auto-DDL (the default) each DDL statement is committed
// at once, because Firebird lets later statements see a new object only after the commit.
class ScriptRunner {
 public:
  explicit ScriptRunner(Connection& conn, Transaction* tra = nullptr);

  void setAutoDdl(bool on) { autoDdl_ = on; }
  // Called before each statement (progress, logging).
  std::function<void(int line, const QString& text)> onStatement;

  // Runs every statement; the first failure throws a DbError whose text names the line.
  // What ran before it stays as the script's own COMMITs and auto-DDL left it; the caller
  // commits or rolls back the rest.
  void run(const QString& script);
  void runFile(const QString& path);  // UTF-8 file

 private:
  Connection& conn_;
  Transaction* tra_;
  bool autoDdl_ = true;
};

}  // namespace db
