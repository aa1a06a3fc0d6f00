/*
 * Checks Rejestr::JednaTransakcja, which runs a lambda as one unit of work on a connection, in two
 * settings: nested inside a caller's open transaction, and on autocommit, where the work must
 * commit all or nothing. The fixture creates table T_JEDNA and commits at once, so the table
 * survives the tests' rollbacks; wiersze counts its rows and wstaw inserts one value. Tests that
 * switch autocommit off close the transaction themselves and switch it back on, leaving the shared
 * connection as they found it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/db/Connection.h"
#include "zaangazowanie/shell/JednaTransakcja.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

class JednaTransakcjaTest : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    DB().execute(QStringLiteral("CREATE TABLE T_JEDNA (N INTEGER)"));
    DB().commit();
  }
  int wiersze() { return DB().value(QStringLiteral("SELECT COUNT(*) FROM T_JEDNA")).toInt(); }
  void wstaw(int n) { DB().execute(QStringLiteral("INSERT INTO T_JEDNA (N) VALUES (:N)"), {{QStringLiteral("N"), n}}); }
};

}  // namespace

TEST_F(JednaTransakcjaTest, AFailureAfterANestedUnitRollsBackTheNestedRowsToo) {
  // the nested unit runs inside the caller's own transaction; the caller then fails
  DB().setAutoCommit(false);
  EXPECT_THROW(Rejestr::JednaTransakcja(DB(),
                                        [&] {
                                          wstaw(1);
                                          Rejestr::JednaTransakcja(DB(), [&] { wstaw(2); });
                                          throw std::runtime_error("po wewnętrznej");
                                        }),
               std::runtime_error);
  // Neither row 1 nor the nested unit's row 2 remains: the finished nested unit did not commit on
  // its own, so the outer failure undid it too.
  EXPECT_EQ(wiersze(), 0);
  DB().rollback();
  DB().setAutoCommit(true);
}

TEST_F(JednaTransakcjaTest, ANestedFailureRollsBackOnlyTheNestedUnit) {
  DB().setAutoCommit(false);
  Rejestr::JednaTransakcja(DB(), [&] {
    wstaw(1);
    EXPECT_THROW(Rejestr::JednaTransakcja(DB(),
                                          [&] {
                                            wstaw(2);
                                            throw std::runtime_error("wewnątrz");
                                          }),
                 std::runtime_error);
    wstaw(3);
  });
  // Rows 1 and 3 remain, two in all: the nested failure undid only its row 2, and the outer unit
  // went on.
  EXPECT_EQ(wiersze(), 2);
  DB().commit();
  DB().setAutoCommit(true);
}

TEST_F(JednaTransakcjaTest, OnAutoCommitTheWorkIsCommittedWholeOrNotAtAll) {
  EXPECT_THROW(Rejestr::JednaTransakcja(DB(),
                                        [&] {
                                          wstaw(1);
                                          Rejestr::JednaTransakcja(DB(), [&] { wstaw(2); });
                                          throw std::runtime_error("na końcu");
                                        }),
               std::runtime_error);
  // A failed unit still leaves autocommit switched on.
  EXPECT_TRUE(DB().autoCommit());
  EXPECT_EQ(wiersze(), 0);
  Rejestr::JednaTransakcja(DB(), [&] {
    wstaw(1);
    Rejestr::JednaTransakcja(DB(), [&] { wstaw(2); });
  });
  EXPECT_EQ(wiersze(), 2);
}
