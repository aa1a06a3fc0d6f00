/*
 * Tests two SQL text helpers. parseParams replaces each named parameter outside quoted strings and
 * comments with "?", lists one upper-cased name per occurrence (duplicates repeated, an empty name
 * for a plain "?"), and leaves ":V" inside procedure bodies and EXECUTE BLOCK bodies alone.
 * splitScript cuts a script into statements on the current terminator, which SET TERM can change.
 * It drops comments and the SET TERM lines themselves, and records the line on which each
 * statement starts.
 */
#include <gtest/gtest.h>

#include "platform/db/SqlText.h"

using db::SqlText::parseParams;
using db::SqlText::splitScript;

// Each case pairs the input SQL with the expected rewritten text and the expected parameter names,
// in order of occurrence.
TEST(SqlText, NamedParametersOutsideStringsAndComments) {
  struct Case {
    const char* sql;
    const char* text;
    QStringList names;
  } cases[] = {
      {"SELECT * FROM T WHERE A = :a AND B = :B_2", "SELECT * FROM T WHERE A = ? AND B = ?", {"A", "B_2"}},
      {"select ':x', \":y\" from t where c=:Z -- :w\n", "select ':x', \":y\" from t where c=? -- :w\n", {"Z"}},
      {"UPDATE T SET A = :A /* :B */ WHERE ID = :OLD_ID OR ID = :a", "UPDATE T SET A = ? /* :B */ WHERE ID = ? OR ID = ?",
       {"A", "OLD_ID", "A"}},
      {"INSERT INTO T VALUES (?, :X)", "INSERT INTO T VALUES (?, ?)", {"", "X"}},
      {"  (SELECT 1 FROM RDB$DATABASE WHERE 'it''s :no' = :YES)", "  (SELECT 1 FROM RDB$DATABASE WHERE 'it''s :no' = ?)",
       {"YES"}},
      {"CREATE PROCEDURE P AS DECLARE V INT; BEGIN V = :V; END", "CREATE PROCEDURE P AS DECLARE V INT; BEGIN V = :V; END",
       {}},
      {"EXECUTE BLOCK (X INTEGER = :X) RETURNS (Y INTEGER) AS BEGIN Y = :X + 1; SUSPEND; END",
       "EXECUTE BLOCK (X INTEGER = ?) RETURNS (Y INTEGER) AS BEGIN Y = :X + 1; SUSPEND; END", {"X"}},
      {"EXECUTE PROCEDURE P(:A, :B)", "EXECUTE PROCEDURE P(?, ?)", {"A", "B"}},
  };
  // The SQL is streamed into each failure message, so a failing case names its own input.
  for (const auto& c : cases) {
    const auto p = parseParams(QString::fromUtf8(c.sql));
    EXPECT_EQ(p.text, QString::fromUtf8(c.text)) << c.sql;
    EXPECT_EQ(p.occurrences, c.names) << c.sql;
  }
}

// The semicolons in the header comment, the string default and the block comment must not split,
// and the one inside BEGIN...END must not split while the terminator is "^".
TEST(SqlText, ScriptSplitsOnTheTerminatorAndHonoursSetTerm) {
  const QString script = QStringLiteral(
      "-- header comment; with a semicolon\n"
      "CREATE TABLE T (A INTEGER, B VARCHAR(10) DEFAULT ';');\n"
      "/* block ; comment */\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE P RETURNS (X INTEGER) AS\n"
      "BEGIN\n  X = 1; SUSPEND;\nEND^\n"
      "SET TERM ; ^\n"
      "INSERT INTO T (A) VALUES (1);\n"
      "  -- trailing comment only\n");
  const auto st = splitScript(script);
  // Three statements are expected: the two SET TERM lines and the comment-only last line yield
  // none.
  ASSERT_EQ(st.size(), 3);
  EXPECT_EQ(st[0].text, QStringLiteral("CREATE TABLE T (A INTEGER, B VARCHAR(10) DEFAULT ';')"));
  EXPECT_EQ(st[0].line, 2);
  EXPECT_TRUE(st[1].text.startsWith(QStringLiteral("CREATE PROCEDURE P")));
  EXPECT_TRUE(st[1].text.endsWith(QStringLiteral("END")));
  EXPECT_TRUE(st[1].text.contains(QStringLiteral("X = 1; SUSPEND;")));
  EXPECT_EQ(st[1].line, 5);
  EXPECT_EQ(st[2].text, QStringLiteral("INSERT INTO T (A) VALUES (1)"));
  EXPECT_EQ(st[2].line, 10);
}
