/*
 * Tests the catalogue queries of TApdejtDane against a test database. SetUp builds one table with
 * a primary key, an index, a generator, an exception, a procedure and two triggers, and each test
 * then opens the catalogue with OtworzWszystko before asking anything. The tests cover exact and
 * case-blind name lookups, trigger states, column lengths, defaults and NOT NULL flags. They also
 * cover the key trigger built by UtworzWyzwalaczId, and how a catalogue that cannot be read either
 * blocks quietly or shows a box and throws.
 */
#include <gtest/gtest.h>

#include "common/ApdejtDane.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/testing/TestDatabase.h"

namespace {

// The scripted message boxes record every box shown and hand out the answers queued with answer(),
// so a test can count the reports and must queue an answer before each box it expects.
class ApdejtDane : public kxtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Each statement is committed on its own, so every object is in the catalogue before the next
    // statement and the tests read it.
    for (const char* sql :
         {"CREATE TABLE T_A (ID INTEGER NOT NULL, NAZWA VARCHAR(250), N INTEGER DEFAULT 0, X INTEGER, "
          "CONSTRAINT T_A_PK PRIMARY KEY (ID))",
          "CREATE INDEX T_A_IDX ON T_A (X, NAZWA)", "CREATE GENERATOR G_A", "CREATE EXCEPTION E_A 'blad'",
          "CREATE PROCEDURE P_A AS BEGIN END",
          "CREATE TRIGGER TR_A FOR T_A ACTIVE BEFORE INSERT POSITION 5 AS BEGIN END",
          "CREATE TRIGGER TR_B FOR T_A INACTIVE BEFORE INSERT POSITION 6 AS BEGIN END"}) {
      conn_->execute(QString::fromLatin1(sql));
      conn_->commit();
    }
  }
  gui::ScriptedMessageBoxes boxes;
};

}  // namespace

// The plain lookups match the name exactly, so "t_a" and "t_a_idx" are not found, while
// IstniejePole and IstniejePole3 find the column whatever the case of the column or table name.
// PozycjaPolaWIndeksie counts from 0: NAZWA is second in (X, NAZWA), giving 1, and a column
// outside the index or a missing index gives -1. NazwaTabeli looks up a table by the start of its
// name, matching case, so "t_" finds nothing.
TEST_F(ApdejtDane, NamesMatchExactlyColumnsWhateverTheCase) {
  TApdejtDane k(*conn_);
  ASSERT_TRUE(k.OtworzWszystko());
  EXPECT_TRUE(k.JestCichy());
  EXPECT_TRUE(k.IstniejeTabela(QStringLiteral("T_A")));
  EXPECT_FALSE(k.IstniejeTabela(QStringLiteral("t_a")));
  EXPECT_TRUE(k.IstniejeTabela2(QStringLiteral("RDB$RELATIONS")));  // system tables count
  EXPECT_TRUE(k.IstniejePole(QStringLiteral("T_A"), QStringLiteral("nazwa")));
  EXPECT_TRUE(k.IstniejePole3(QStringLiteral("t_a"), QStringLiteral("NAZWA")));
  EXPECT_FALSE(k.IstniejePole(QStringLiteral("T_A"), QStringLiteral("BRAK")));
  EXPECT_TRUE(k.IstniejeKluczGlowny(QStringLiteral("T_A_PK")));
  EXPECT_TRUE(k.IstniejeIndeks(QStringLiteral("T_A_IDX")));
  EXPECT_FALSE(k.IstniejeIndeks2(QStringLiteral("t_a_idx")));
  EXPECT_TRUE(k.IstniejeGenerator(QStringLiteral("G_A")));
  EXPECT_TRUE(k.IstniejeWyjatek(QStringLiteral("E_A")));
  EXPECT_TRUE(k.IstniejeProcedura(QStringLiteral("P_A")));
  EXPECT_FALSE(k.IstniejeProcedura(QStringLiteral("P_B")));
  EXPECT_EQ(k.PozycjaPolaWIndeksie(QStringLiteral("T_A_IDX"), QStringLiteral("NAZWA")), 1);
  EXPECT_EQ(k.PozycjaPolaWIndeksie(QStringLiteral("T_A_IDX"), QStringLiteral("ID")), -1);
  EXPECT_EQ(k.PozycjaPolaWIndeksie(QStringLiteral("BRAK"), QStringLiteral("ID")), -1);
  EXPECT_EQ(k.NazwaTabeli(QStringLiteral("T_")), QStringLiteral("T_A"));
  EXPECT_EQ(k.NazwaTabeli(QStringLiteral("t_")), QString());
}

// WyzwalaczAktywny gives 1 for an active trigger, 0 for an inactive one and 2 for a missing one;
// -1 appears only when the catalogue cannot be read, as in the last test. A missing column or
// table gives a length of -1.
TEST_F(ApdejtDane, TriggersLengthsDefaultsAndNullFlags) {
  TApdejtDane k(*conn_);
  ASSERT_TRUE(k.OtworzWszystko());
  EXPECT_EQ(k.WyzwalaczAktywny(QStringLiteral("TR_A")), 1);
  EXPECT_EQ(k.WyzwalaczAktywny(QStringLiteral("TR_B")), 0);
  EXPECT_EQ(k.WyzwalaczAktywny(QStringLiteral("TR_C")), 2);
  EXPECT_EQ(k.DlugoscPola(QStringLiteral("T_A"), QStringLiteral("NAZWA")), 250);
  EXPECT_EQ(k.DlugoscPola2(QStringLiteral("T_A"), QStringLiteral("BRAK")), -1);
  EXPECT_EQ(k.DlugoscPola(QStringLiteral("T_BRAK"), QStringLiteral("NAZWA")), -1);
  // OtworzStruktureTabeli must run before StrukturaTabeli is read. Its entries follow the column
  // order, so index 0 is ID and index 1 is NAZWA.
  ASSERT_TRUE(k.OtworzStruktureTabeli(QStringLiteral("T_A")));
  ASSERT_EQ(k.StrukturaTabeli().size(), 4u);
  EXPECT_EQ(k.StrukturaTabeli()[1].Typ, QStringLiteral("VARCHAR"));
  EXPECT_EQ(k.StrukturaTabeli()[1].CharsetName, QStringLiteral("WIN1250"));
  EXPECT_EQ(k.StrukturaTabeli()[0].NotNullConstraint, 1);
  // The default comes back as its text, so N gives "0", and X, declared without one, gives a null
  // string.
  EXPECT_EQ(k.DomyslnaWartoscPola(QStringLiteral("T_A"), QStringLiteral("N")), QStringLiteral("0"));
  EXPECT_EQ(k.DomyslnaWartoscPola(QStringLiteral("T_A"), QStringLiteral("X")), QString());

  EXPECT_TRUE(k.CzyNotNull(QStringLiteral("T_A"), QStringLiteral("ID")));
  EXPECT_FALSE(k.CzyNotNull(QStringLiteral("T_A"), QStringLiteral("X")));
  EXPECT_FALSE(k.CzyNotNull(QStringLiteral("T_A"), QStringLiteral("BRAK")));
  // Each change is committed with Zatwierdz before CzyNotNull reads it back.
  k.UstawNotNull(QStringLiteral("T_A"), QStringLiteral("X"), true);
  k.Zatwierdz();
  EXPECT_TRUE(k.CzyNotNull(QStringLiteral("T_A"), QStringLiteral("X")));
  k.UstawNotNull(QStringLiteral("T_A"), QStringLiteral("X"), false);
  k.Zatwierdz();
  EXPECT_FALSE(k.CzyNotNull(QStringLiteral("T_A"), QStringLiteral("X")));
  // a column holding nulls cannot be made NOT NULL: the engine refuses it at the commit
  conn_->execute(QStringLiteral("INSERT INTO T_A (ID) VALUES (1)"));
  conn_->commit();
  EXPECT_THROW(
      {
        k.UstawNotNull(QStringLiteral("T_A"), QStringLiteral("X"), true);
        k.Zatwierdz();
      },
      db::DbError);
  // The rollback drops the refused change, so X reads as nullable again.
  conn_->rollback();
  EXPECT_FALSE(k.CzyNotNull(QStringLiteral("T_A"), QStringLiteral("X")));
}

// The trigger built here on G_A fills ID only when it is null or zero and keeps any other value,
// as the three inserts show.
TEST_F(ApdejtDane, KeyTriggerGivesNullAndZeroKeysTheNextValue) {
  TApdejtDane k(*conn_);
  ASSERT_TRUE(k.OtworzWszystko());
  // a missing table: true, nothing created
  EXPECT_TRUE(k.UtworzWyzwalaczId(QStringLiteral("T_BRAK"), QStringLiteral("ID"), QStringLiteral("TRIG_T_BRAK"),
                                  QStringLiteral("G_A"), false, true, true, 0));
  EXPECT_FALSE(k.IstniejeWyzwalacz(QStringLiteral("TRIG_T_BRAK")));
  for (int i = 0; i < 2; ++i)  // the second time replaces it
    EXPECT_TRUE(k.UtworzWyzwalaczId(QStringLiteral("T_A"), QStringLiteral("ID"), QStringLiteral("TRIG_T_A"),
                                    QStringLiteral("G_A"), true, true, true, 0));
  EXPECT_EQ(k.WyzwalaczAktywny(QStringLiteral("TRIG_T_A")), 1);
  // After RESTART WITH 100 the next generator value is 101, so the row inserted with ID 0 gets
  // 101, the row with no ID gets 102 in insert order, and ID 7 stays 7.
  conn_->execute(QStringLiteral("ALTER SEQUENCE G_A RESTART WITH 100"));
  conn_->commit();
  conn_->execute(QStringLiteral("INSERT INTO T_A (ID, NAZWA) VALUES (0, 'zero')"));
  conn_->execute(QStringLiteral("INSERT INTO T_A (NAZWA) VALUES ('brak')"));
  conn_->execute(QStringLiteral("INSERT INTO T_A (ID, NAZWA) VALUES (7, 'podany')"));
  EXPECT_EQ(conn_->value(QStringLiteral("SELECT ID FROM T_A WHERE NAZWA = 'zero'")).toInt(), 101);
  EXPECT_EQ(conn_->value(QStringLiteral("SELECT ID FROM T_A WHERE NAZWA = 'brak'")).toInt(), 102);
  EXPECT_EQ(conn_->value(QStringLiteral("SELECT ID FROM T_A WHERE NAZWA = 'podany'")).toInt(), 7);
  // a missing generator: the script fails and the error names the table and the trigger
  try {
    k.UtworzWyzwalaczId(QStringLiteral("T_A"), QStringLiteral("ID"), QStringLiteral("TRIG_T_A2"),
                        QStringLiteral("G_BRAK"), false, true, true, 0);
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("(T_A.TRIG_T_A2)")));
  }
}

// A connection that was never opened makes every query fail. While the object is quiet it blocks
// itself and answers each query with its failure value (false, -1 or a null string) without a box.
// Once UstawCichy(false) is set, each failure shows one error box headed by the method's tag and
// then throws: DbError from OtworzWszystko and AppError from IstniejePole.
TEST_F(ApdejtDane, AnUnreadableCatalogueBlocksQuietlyOrReports) {
  db::Connection zamkniete;  // never opened
  TApdejtDane k(zamkniete);
  EXPECT_FALSE(k.OtworzWszystko());
  EXPECT_TRUE(k.Zablokowany());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(k.IstniejeTabela(QStringLiteral("T_A")));
  EXPECT_EQ(k.WyzwalaczAktywny(QStringLiteral("TR_A")), -1);
  EXPECT_EQ(k.NazwaTabeli(QStringLiteral("T")), QString());
  EXPECT_FALSE(k.CzyNotNull(QStringLiteral("T_A"), QStringLiteral("ID")));
  EXPECT_FALSE(k.IstniejePole(QStringLiteral("T_A"), QStringLiteral("ID")));

  k.UstawCichy(false);
  EXPECT_FALSE(k.JestCichy());
  // The box waits for an answer, so one is queued before each failing call.
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(k.OtworzWszystko(), db::DbError);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Apdejt-OtworzWszystko")));
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(k.IstniejePole(QStringLiteral("T_A"), QStringLiteral("ID")), AppError);
  EXPECT_EQ(boxes.shown().size(), 2u);
}
