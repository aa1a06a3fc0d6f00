#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Reading SQL text: named parameters and the statements of a script.
namespace db::SqlText {

struct ParsedSql {
  QString text;             // parameters replaced by '?'
  QStringList occurrences;  // upper-case name of each '?', "" for a '?' of the source
};

// Replaces :NAME by '?' outside strings, quoted names and comments. Data statements are
// parsed whole, EXECUTE BLOCK only in its header (its body's :names are its own variables),
// DDL not at all (procedure and trigger bodies keep their :variables).
ParsedSql parseParams(const QString& sql);

// A name written as a quoted SQL identifier ("KX_ZADANIA"), inner quotes doubled.
QString quotedIdentifier(const QString& name);

// The first word of the statement, upper case, after comments and opening brackets.
QString firstKeyword(const QString& sql);

struct ScriptStatement {
  QString text;  // without the terminator
  int line = 0;  // 1-based line where the statement starts
};

// Splits a script on its terminator, ';' at first; "SET TERM x ;" changes it (the SET TERM
// statements themselves are consumed). Statements that hold only comments are dropped.
QVector<ScriptStatement> splitScript(const QString& script);

}  // namespace db::SqlText
