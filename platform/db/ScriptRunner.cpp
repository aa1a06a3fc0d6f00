/*
 * Splits a script into statements with their line numbers and runs them in order, all in one
 * transaction: the one given to the constructor, or else the connection's default one. COMMIT and
 * ROLLBACK (with or without WORK) act on that transaction, SET AUTODDL switches per-statement DDL
 * commits, and a few SET commands are skipped. Every other statement is executed through a
 * Statement. A DbError stops the run and is rethrown with the same codes and arguments, its text
 * prefixed with the script line.
 */
#include "platform/db/ScriptRunner.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"

namespace db {

ScriptRunner::ScriptRunner(Connection& conn, Transaction* tra) : conn_(conn), tra_(tra) {}

void ScriptRunner::run(const QString& script) {
  static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression rollback(QStringLiteral("^ROLLBACK(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression autoddl(QStringLiteral("^SET\\s+AUTODDL(\\s+(ON|OFF))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression ignored(QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|ECHO|LIST|STATS|PLAN)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Chosen once per run, so a COMMIT in the script ends the same transaction the following
  // statements keep using.
  Transaction& tra = tra_ ? *tra_ : conn_.defaultTransaction();
  for (const SqlText::ScriptStatement& s : SqlText::splitScript(script)) {
    // Reported before matching, so COMMIT, ROLLBACK and skipped SET lines are passed to the
    // callback too.
    if (onStatement) onStatement(s.line, s.text);
    if (commit.match(s.text).hasMatch()) {
      tra.commit();
      continue;
    }
    if (rollback.match(s.text).hasMatch()) {
      tra.rollback();
      continue;
    }
    if (const auto m = autoddl.match(s.text); m.hasMatch()) {
      // A bare SET AUTODDL captures an empty group 2, which differs from OFF and so turns auto-DDL
      // on; only an explicit OFF turns it off.
      autoDdl_ = m.captured(2).compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0;
      continue;
    }
    if (ignored.match(s.text).hasMatch()) continue;
    try {
      Statement st(conn_, s.text, &tra);
      st.execute();
      // The commit follows only a successful execute; a failing DDL statement leaves the
      // transaction open for the caller.
      if (autoDdl_ && st.kind() == StatementKind::Ddl) tra.commit();
    } catch (const DbError& e) {
      // gdsCodes, sqlCode and sqlState are carried over, so callers that test the codes still see
      // the engine's error.
      DbError tagged(e.gdsCodes(), e.sqlCode(), e.sqlState(),
                     QStringLiteral("Skrypt, wiersz %1: %2").arg(s.line).arg(e.text()));
      tagged.setArguments(e.arguments());
      throw tagged;
    }
  }
}

void ScriptRunner::runFile(const QString& path) {
  QFile f(path);
  // Failing to open throws before any statement runs.
  if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("Nie można otworzyć pliku skryptu: ") + path);
  run(QString::fromUtf8(f.readAll()));
}

}  // namespace db
