#include <gtest/gtest.h>

#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/testing/TestDatabase.h"

namespace {

class dmMainSQL : public ::testing::Test {
 protected:
  void SetUp() override {
    dm.DB.open(db.params());
    dm.DB.execute(QStringLiteral("CREATE TABLE CONF (KOD VARCHAR(6) NOT NULL, IDPAR INTEGER NOT NULL, OPIS VARCHAR(50), "
                                 "PARNUM INTEGER, PARSTR VARCHAR(255), PARDAT DATE, PRIMARY KEY (KOD, IDPAR))"));
    dm.DB.commit();
  }
  kxtest::TestDatabase db;
  TdtmMain dm;
  gui::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(dmMainSQL, SingleValues) {
  ASSERT_EQ(dtmMain(), &dm);
  QVariant v = 5;
  EXPECT_TRUE(dmMain::WartoscSQL(QStringLiteral("SELECT PARNUM AS wartosc FROM CONF"), true, false, v));
  EXPECT_TRUE(v.isValid());
  EXPECT_TRUE(v.isNull());  // no row: null, not unassigned
  dmMain::WykonajSQL(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES (:K, 0, 7)"), false, false,
                     {{QStringLiteral("K"), QStringLiteral("ZPoz")}});
  EXPECT_EQ(dmMain::WartoscSQL(QStringLiteral("SELECT PARNUM AS WARTOSC FROM CONF WHERE KOD = :K"),
                               {{QStringLiteral("K"), QStringLiteral("ZPoz")}})
                .toInt(),
            7);
  EXPECT_FALSE(dmMain::WartoscSQL(QStringLiteral("SELECT X AS wartosc FROM NO_SUCH"), true, false, v));
  EXPECT_FALSE(v.isValid());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_THROW(dmMain::WartoscSQL(QStringLiteral("SELECT X AS wartosc FROM NO_SUCH")), db::DbError);
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("ZPoz")), 7);
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("zpoz")), -1);  // codes compare exactly
  EXPECT_EQ(dm.ConfTekst(QStringLiteral("Brak")), QString());
}

TEST_F(dmMainSQL, KnownConflictsWarnEvenWhenQuiet) {
  const QString ins = QStringLiteral("INSERT INTO CONF (KOD, IDPAR) VALUES ('A', 0)");
  ASSERT_TRUE(dmMain::WykonajSQL(ins, true, false));
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(dmMain::WykonajSQL(ins, true, false));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wartosc musi byc unikalna!"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
  // not quiet: the same warning, then the error goes on tagged with the routine's place
  boxes.answer(gui::MsgButton::Ok);
  try {
    dmMain::WykonajSQL(ins, false, true);
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation());
    EXPECT_TRUE(e.message().contains(QStringLiteral("dmMain-WykonajSQL")));
  }
  // any other error with the error box on
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(dmMain::WykonajSQL(QStringLiteral("DELETE FROM NO_SUCH"), true, true));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BŁĄD"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
}

TEST_F(dmMainSQL, VersionRowIsEnsuredOnce) {
  dm.ZapewnijWersjeBazy();
  dm.ZapewnijWersjeBazy();
  EXPECT_EQ(dm.ConfTekst(QStringLiteral("VerDB")), QStringLiteral("0.1"));
  EXPECT_EQ(dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'VerDB'")).toInt(), 1);
  auto other = db.connect();  // committed
  EXPECT_EQ(other->value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'")).toString(), QStringLiteral("0.1"));
}
