/*
 * Tests the data helpers against a four-row table T in a test database. The tests cover
 * single-value and count queries through TUtilDane and how it handles errors. They also cover
 * macro substitution in a query with TZQueryMakra, suspending and resuming a dataset with
 * TDataSetStatus, and reopening a query while keeping its row. SetUp opens dm's connection on the
 * fixture's database and fills T. Every test therefore starts from IDs 1 to 4, KWOTA equal to ID
 * times 10.5, and ROK 2025 for odd IDs and 2026 for even ones. Message boxes are scripted, so
 * error dialogs are recorded and answered instead of waiting for a user.
 */
#include <gtest/gtest.h>

#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/UtilDane.h"
#include "korvex/shell/ZQueryMakra.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/gui/MessageBox.h"
#include "platform/testing/TestDatabase.h"

namespace {

class UtilDaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dm.DB.open(db.params());
    dm.DB.execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, KWOTA NUMERIC(15,2), ROK VARCHAR(4))"));
    // The table definition is committed before any rows are inserted into it.
    dm.DB.commit();
    // Worked values: ID 1 gives KWOTA 10.5 and ROK 2025, and ID 2 gives 21 and 2026. The KWOTA sum
    // is therefore 105, and each year has two rows.
    for (int i = 1; i <= 4; ++i)
      dm.DB.execute(QStringLiteral("INSERT INTO T VALUES (:I, :K, :R)"),
                    {{QStringLiteral("I"), i}, {QStringLiteral("K"), i * 10.5}, {QStringLiteral("R"), i % 2 ? "2025" : "2026"}});
    dm.DB.commit();
  }
  kxtest::TestDatabase db;
  TdtmMain dm;
  // Each box the code shows is recorded here and answered with what answer() queued.
  gui::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(UtilDaneTest, ValuesCountsAndEmptyTexts) {
  TUtilDane u;
  // With no statement set, the helper reports -1 rows, returns false from execution and gives an
  // invalid value, and it does not throw.
  EXPECT_EQ(u.LiczbaRekordow(), -1);
  EXPECT_FALSE(u.WykonajSQL());
  EXPECT_FALSE(u.Wartosc().isValid());
  EXPECT_EQ(u.LiczbaRekordow(QStringLiteral("SELECT * FROM T WHERE ROK = '2025'")), 2);
  EXPECT_EQ(u.WartoscKwota(QStringLiteral("SELECT SUM(KWOTA) AS WARTOSC FROM T")), Currency::fromDouble(105));
  u.UstawSQL(QStringLiteral("SELECT COUNT(*) AS WARTOSC FROM T WHERE ROK = :ROK"));
  // Parameter lookup ignores case: "rok" binds :ROK.
  u.ParamByName(QStringLiteral("rok"), QStringLiteral("2026"));
  EXPECT_EQ(u.WartoscLiczba(), 2);
  u.UstawSQL(QStringLiteral("SELECT 1 AS WARTOSC FROM T WHERE ROK = :ROK"));
  try {
    // Naming a parameter the statement lacks throws an AppError whose text names the parameter and
    // quotes the query.
    u.ParamByName(QStringLiteral("BRAK"), 1);
    FAIL();
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("Nie znaleziono parametru \"BRAK\" w zapytaniu:")));
  }
}

TEST_F(UtilDaneTest, ErrorsAreTaggedShownOrSwallowedAsAsked) {
  TUtilDane u;
  try {
    // By default a failed statement rethrows. The DbError keeps its kind, its message gains a
    // "UtilDane-" prefix, and Blad is set.
    u.WykonajSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation());  // still classifiable
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("UtilDane-")));
  }
  EXPECT_TRUE(u.Blad);
  TUtilDane q;
  // With rethrowing off and messages on, the failure returns false and shows one box with a
  // readable text for the unique violation.
  q.PonownieZglaszaj = false;
  q.PokazujKomunikaty = true;
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(q.WykonajSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1)")));
  EXPECT_TRUE(q.Blad);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Wartość musi być unikalna!\r\n\r\n")));
  // A later successful statement clears Blad again.
  EXPECT_TRUE(q.WykonajSQL(QStringLiteral("DELETE FROM T WHERE ID = 4")));
  EXPECT_FALSE(q.Blad);
}

TEST_F(UtilDaneTest, MacroQueryRebuildsItsTextFromTheSource) {
  db::SqlQuery qry(dm.DB);
  qry.setName(QStringLiteral("qryT"));
  qry.setSql(QStringLiteral("SELECT * FROM T\nWHERE %WARUNEK%\nORDER BY ID"));
  TZQueryMakra m(qry);
  // Macro names match regardless of case. The inserted text may itself hold a parameter, which is
  // bound after Zastosuj.
  m.UstawMakro(QStringLiteral("warunek"), QStringLiteral("ROK = :ROK"));
  m.Zastosuj();
  qry.setParam(QStringLiteral("ROK"), QStringLiteral("2025"));
  qry.open();
  EXPECT_EQ(qry.recordCount(), 2);
  EXPECT_TRUE(m.UstawMakro(QStringLiteral("WARUNEK"), QStringLiteral("1=1")));
  // Applying again to an open query closes it, and BylOtwarty reports that it had been open, so
  // the caller has to reopen it.
  m.Zastosuj();
  EXPECT_TRUE(m.BylOtwarty());
  EXPECT_FALSE(qry.isActive());
  qry.open();
  EXPECT_EQ(qry.recordCount(), 4);
  // sql() still returns the macro source, so each Zastosuj starts from that text and not from the
  // last substitution.
  EXPECT_EQ(qry.sql(), QStringLiteral("SELECT * FROM T\nWHERE %WARUNEK%\nORDER BY ID"));
}

TEST_F(UtilDaneTest, SuspendedTableKeepsItsHandlersAndRow) {
  db::MemTable mem;
  mem.addField(QStringLiteral("ID"), db::FieldType::Integer);
  mem.addField(QStringLiteral("KWOTA"), db::FieldType::Currency);
  mem.open();
  for (int i = 1; i <= 3; ++i) mem.appendRecord({i, QVariant::fromValue(Currency::fromInt(i))});
  int posty = 0;
  mem.afterPost = [&](db::Dataset&) { ++posty; };
  mem.setRecNo(2);
  TDataSetStatus st(mem);
  st.ObslugaWalidacji = [](db::Field&) {};
  // Suspending disables controls, detaches afterPost and the KWOTA validator, and remembers that
  // row 2 is current.
  st.Wstrzymaj();
  EXPECT_TRUE(mem.controlsDisabled());
  EXPECT_FALSE(mem.afterPost);
  EXPECT_FALSE(mem.fieldByName(QStringLiteral("KWOTA")).onValidate);
  for (mem.first(); !mem.eof(); mem.next()) {
    mem.edit();
    mem.fieldByName(QStringLiteral("KWOTA")).setAsCurrency(Currency::fromInt(0));
    // These posts happen while suspended, so the detached afterPost never counts them.
    mem.post();
  }
  // Resuming restores the handlers and controls and returns to row 2, the row current before the
  // loop.
  st.Wznow();
  EXPECT_EQ(posty, 0);
  EXPECT_EQ(mem.recNo(), 2);
  EXPECT_FALSE(mem.controlsDisabled());
  EXPECT_TRUE(mem.fieldByName(QStringLiteral("KWOTA")).onValidate);
  mem.edit();
  mem.post();
  EXPECT_EQ(posty, 1);
  st.Wznow();  // a second resume changes nothing
  EXPECT_EQ(st.Stan(), 1);
}

TEST_F(UtilDaneTest, ReopenKeepsTheRowOrFallsBackToTheFirst) {
  db::SqlQuery qry(dm.DB);
  qry.setSql(QStringLiteral("SELECT * FROM T ORDER BY ID"));
  qry.setKeyFields(QStringLiteral("ID"));
  qry.open();
  qry.locate(QStringLiteral("ID"), 3);
  // Reopening relocates by the key fields, so the row with ID 3 is current again.
  dmMain::OtworzPonownie(qry);
  EXPECT_EQ(qry.fieldByName(QStringLiteral("ID")).asInteger(), 3);
  dm.DB.execute(QStringLiteral("DELETE FROM T WHERE ID = 3"));
  // Once ID 3 is deleted the row cannot be found, and the first row, ID 1, becomes current.
  dmMain::OtworzPonownie(qry);
  EXPECT_EQ(qry.fieldByName(QStringLiteral("ID")).asInteger(), 1);
  dm.DB.execute(QStringLiteral("CREATE GENERATOR GEN_T"));
  dm.DB.commit();
  // On a new generator, successive calls return 1 and then 2.
  EXPECT_EQ(Util::NastepnaWartoscGeneratora(QStringLiteral("GEN_T")), 1);
  EXPECT_EQ(Util::NastepnaWartoscGeneratora(QStringLiteral("GEN_T")), 2);
}
