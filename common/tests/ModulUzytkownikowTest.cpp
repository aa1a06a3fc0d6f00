/*
 * Tests the shared users module TModulUzytkownikow against a bare USER_ table and a history table
 * whose trigger numbers its rows from GEN_KX. ModulTestowy fills in the module's abstract parts
 * with minimal answers and runs each piece of work inside a savepoint, so a change the database
 * refuses is undone as a whole. The test checks two things. When the database refuses a state
 * change, the dataset shows the stored state and no history row remains. When a change is allowed,
 * it reaches both the table and the history and calls PoZmianieKonta.
 */
#include <gtest/gtest.h>

#include "common/ModulUzytkownikow.h"
#include "platform/db/DbError.h"
#include "platform/testing/TestDatabase.h"

namespace {

// The shared module over a bare accounts table, with work made one unit by a savepoint, as
// Korvex does inside its open transaction.
class ModulTestowy : public TModulUzytkownikow {
 public:
  // The catalogue is an in-memory table with three integer columns and no rows.
  explicit ModulTestowy(db::Connection& c) : TModulUzytkownikow(c, PorzadekGrup::Id, QString()) {
    katalog_.addField(QStringLiteral("ID_MENU"), db::FieldType::Integer);
    katalog_.addField(QStringLiteral("TYP_U"), db::FieldType::Integer);
    katalog_.addField(QStringLiteral("BIT_POZ"), db::FieldType::Integer);
  }
  // Closes the catalogue while its MemTable member still exists.
  ~ModulTestowy() override { ZamknijWszystko({&katalog_}); }

  qint64 IdOperatora() const override { return 1; }
  // The work runs between SAVEPOINT and RELEASE. Any exception rolls back to the savepoint and is
  // rethrown, so the outer transaction keeps its earlier state and the caller still sees the
  // error.
  void Atomowo(const std::function<void()>& praca) override {
    polaczenie_.execute(QStringLiteral("SAVEPOINT T_KONTA"));
    try {
      praca();
    } catch (...) {
      polaczenie_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT T_KONTA"));
      throw;
    }
    polaczenie_.execute(QStringLiteral("RELEASE SAVEPOINT T_KONTA ONLY"));
  }
  void WczytajUprawnieniaUzytkownika() override {}
  void ZapiszUprawnieniaJednostki(qint64, qint64, const QByteArray&, const QByteArray&) override {}

 protected:
  // Forty bytes of 0x80, the byte that grants nothing, so an empty rights string has the top bit
  // of every byte set.
  QByteArray PustePrawa() const override { return QByteArray(40, char(0x80)); }
  void ZapewnijWierszFunkcji(qint64) override {}
  // No function bits: both strings come back empty.
  void BityFunkcji(qint64, QByteArray& r, QByteArray& w) override {
    r.clear();
    w.clear();
  }
  db::Dataset& Katalog() override { return katalog_; }
  void OtworzKatalog() override { katalog_.open(); }

 private:
  db::MemTable katalog_;
};

class ModulUzytkownikow : public kxtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    for (const char* ddl :
         {"CREATE GENERATOR GEN_KX",
          "CREATE TABLE USER_ (ID INTEGER NOT NULL PRIMARY KEY, USERID CHAR(15), ISACTIVE INTEGER, PASS_HASH INTEGER, "
          "LAST_PASS_CH DATE, NEXT_PASS_CH DATE, FAIL_CNT INTEGER, PTYPE INTEGER, FAIL_MAX INTEGER, FAIL_LAST DATE, "
          "CREATOR INTEGER, CR_DATE DATE, OPERATOR_ INTEGER, OP_DATE DATE, GRUPA INTEGER)",
          "CREATE TABLE USER_HIST (ID INTEGER NOT NULL PRIMARY KEY, USER_ID INTEGER NOT NULL, OPER_TYPE SMALLINT NOT "
          "NULL, LAST_VALUE VARCHAR(50), OPER_DATE DATE NOT NULL, OPERATOR INTEGER, NOTE BLOB SUB_TYPE TEXT)",
          "CREATE TRIGGER USER_HIST_BI FOR USER_HIST BEFORE INSERT AS BEGIN NEW.ID = GEN_ID(GEN_KX, 1); END",
          "CREATE TABLE KX_S_JB_TYPY (TYP_JB VARCHAR(2) NOT NULL PRIMARY KEY, NAZWA VARCHAR(40))",
          "CREATE TABLE KX_S_JB (ID_JB INTEGER NOT NULL PRIMARY KEY, KOD_JB VARCHAR(15), TYP_JB VARCHAR(2), "
          "SKROT VARCHAR(25), NAZWA VARCHAR(200))",
          "CREATE EXCEPTION T_ODMOWA 'odmowa'"}) {
      DB().execute(QString::fromUtf8(ddl));
      DB().commit();
    }
    // Two active accounts, ID 1 and ID 2, both with ISACTIVE 1.
    DB().execute(QStringLiteral("INSERT INTO USER_ (ID, USERID, ISACTIVE, PASS_HASH) VALUES (1, 'ADM', 1, 1)"));
    DB().execute(QStringLiteral("INSERT INTO USER_ (ID, USERID, ISACTIVE, PASS_HASH) VALUES (2, 'KOWAL', 1, 1)"));
    DB().commit();
  }
  db::Connection& DB() { return *conn_; }
  int historia() { return DB().value(QStringLiteral("SELECT COUNT(*) FROM USER_HIST")).toInt(); }
};

}  // namespace

// A state change the database refuses leaves no history row, and the accounts show the state
// the database keeps, not the one that failed: for each of "Usuń" and the block.
TEST_F(ModulUzytkownikow, ARefusedStateChangeShowsTheAccountAsStored) {
  // The trigger refuses any change of ISACTIVE for account 2 only, so both state changes in the
  // loop fail and the later one on account 1 passes.
  DB().execute(QStringLiteral("CREATE TRIGGER USER_BU FOR USER_ BEFORE UPDATE AS BEGIN "
                              "IF (NEW.ID = 2 AND NEW.ISACTIVE <> OLD.ISACTIVE) THEN EXCEPTION T_ODMOWA; END"));
  DB().commit();
  ModulTestowy m(DB());
  m.Otworz();
  int zmiany = 0;
  m.PoZmianieKonta = [&zmiany] { ++zmiany; };
  const std::pair<const char*, void (TModulUzytkownikow::*)(const QString&)> zmianyStanu[] = {
      {"Usuń", &TModulUzytkownikow::UsunKonto}, {"blokada", &TModulUzytkownikow::PrzelaczBlokade}};
  for (const auto& [nazwa, zmiana] : zmianyStanu) {
    SCOPED_TRACE(nazwa);
    ASSERT_TRUE(m.qryUsers.locate(QStringLiteral("ID"), 2));
    // The DbError reaches the caller, and the checks then confirm the dataset is out of edit mode,
    // ISACTIVE still reads 1 and no history row remains.
    EXPECT_THROW((m.*zmiana)(QStringLiteral("powód")), db::DbError);
    EXPECT_FALSE(m.qryUsers.isEditing());
    EXPECT_EQ(m.qryUsers.fieldByName(QStringLiteral("ISACTIVE")).asInteger(), 1);
    EXPECT_EQ(historia(), 0);
  }
  // an allowed change goes through whole, and the window hears of the account once more
  ASSERT_TRUE(m.qryUsers.locate(QStringLiteral("ID"), 1));
  zmiany = 0;
  // Blocking account 1 moves ISACTIVE from 1 to 3 in both the dataset and the table, and writes
  // exactly one history row.
  m.PrzelaczBlokade(QStringLiteral("urlop"));
  EXPECT_EQ(m.qryUsers.fieldByName(QStringLiteral("ISACTIVE")).asInteger(), 3);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT ISACTIVE FROM USER_ WHERE ID = 1")).toInt(), 3);
  EXPECT_EQ(historia(), 1);
  EXPECT_GE(zmiany, 1);
}
