/*
 * Exercises the main data module's SQL helpers against a scratch database: single-value reads,
 * statements and scripts with their warning and error dialogs, the CONF readers, the version and
 * feature checks, the user lookup and the grid-to-clipboard copy. The fixture opens the module's
 * connection and creates CONF. Each test then drives the static dmMain functions or the TdtmMain
 * instance and inspects both the data and the dialogs that ScriptedMessageBoxes recorded. A dialog
 * the code is expected to show needs its answer queued with answer() before the call, and shown()
 * lists the dialogs in the order they appeared.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/testing/TestDatabase.h"

namespace {

// Members are destroyed in reverse order, so boxes goes first, then dm, and db last, after the
// module that used its connection.
class dmMainSQL : public ::testing::Test {
 protected:
  void SetUp() override {
    dm.DB.open(db.params());
    // CONF keys on KOD and IDPAR together, so a second row with the same code and IDPAR 0 is the
    // unique violation that the conflict tests provoke.
    dm.DB.execute(QStringLiteral("CREATE TABLE CONF (KOD VARCHAR(6) NOT NULL, IDPAR INTEGER NOT NULL, OPIS VARCHAR(50), "
                                 "PARNUM INTEGER, PARSTR VARCHAR(255), PARDAT DATE, PRIMARY KEY (KOD, IDPAR))"));
    // Committed so the table is visible outside this transaction, for example to the second
    // connection in VersionRowIsEnsuredOnce.
    dm.DB.commit();
  }
  kxtest::TestDatabase db;
  TdtmMain dm;
  gui::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(dmMainSQL, SingleValues) {
  // The remaining checks assume that the global accessor returns this fixture's module.
  ASSERT_EQ(dtmMain(), &dm);
  // v starts as 5 so the checks below prove it was overwritten: an empty result gives a valid
  // null, while the failing query later leaves it invalid.
  QVariant v = 5;
  // With the first flag true and the second false, a failure comes back as false and shows no
  // dialog, as the NO_SUCH query shows; the form without flags throws instead.
  EXPECT_TRUE(dmMain::WartoscSQL(QStringLiteral("SELECT PARNUM AS wartosc FROM CONF"), true, false, v));
  EXPECT_TRUE(v.isValid());
  EXPECT_TRUE(v.isNull());  // no row: null, not unassigned
  // :K is bound from the map, so the code travels as a value and is not pasted into the SQL text.
  dmMain::WykonajSQL(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES (:K, 0, 7)"), false, false,
                     {{QStringLiteral("K"), QStringLiteral("ZPoz")}});
  EXPECT_EQ(dmMain::WartoscSQL(QStringLiteral("SELECT PARNUM AS WARTOSC FROM CONF WHERE KOD = :K"),
                               {{QStringLiteral("K"), QStringLiteral("ZPoz")}})
                .toInt(),
            7);
  // A failing query both returns false and resets v, so the previous null cannot be mistaken for a
  // result.
  EXPECT_FALSE(dmMain::WartoscSQL(QStringLiteral("SELECT X AS wartosc FROM NO_SUCH"), true, false, v));
  EXPECT_FALSE(v.isValid());
  EXPECT_TRUE(boxes.shown().empty());
  // With the default flags the same error escapes as db::DbError.
  EXPECT_THROW(dmMain::WartoscSQL(QStringLiteral("SELECT X AS wartosc FROM NO_SUCH")), db::DbError);
  // ConfLiczba returns PARNUM for the code and -1 when no row matches; lowercase 'zpoz' misses the
  // 'ZPoz' row.
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("ZPoz")), 7);
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("zpoz")), -1);  // codes compare exactly
  EXPECT_EQ(dm.ConfTekst(QStringLiteral("Brak")), QString());
}

TEST_F(dmMainSQL, KnownConflictsWarnEvenWhenQuiet) {
  const QString ins = QStringLiteral("INSERT INTO CONF (KOD, IDPAR) VALUES ('A', 0)");
  ASSERT_TRUE(dmMain::WykonajSQL(ins, true, false));
  boxes.answer(gui::MsgButton::Ok);
  // The duplicate KOD 'A' with IDPAR 0 raises the unique warning even though the first flag is
  // set, and the call still returns false.
  EXPECT_FALSE(dmMain::WykonajSQL(ins, true, false));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wartosc musi byc unikalna!"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
  // not quiet: the same warning, then the error goes on tagged with the routine's place
  boxes.answer(gui::MsgButton::Ok);
  // With the first flag clear the warning still appears, and then the error is rethrown; FAIL is
  // reached only if nothing is thrown.
  try {
    dmMain::WykonajSQL(ins, false, true);
    FAIL();
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation());
    // The rethrown error keeps its kind and gains the text dmMain-WykonajSQL.
    EXPECT_TRUE(e.message().contains(QStringLiteral("dmMain-WykonajSQL")));
  }
  // any other error with the error box on
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  // A missing table is not one of the known conflicts, so the generic error box titled BŁĄD
  // appears instead of a warning, and with both flags set the call returns false.
  EXPECT_FALSE(dmMain::WykonajSQL(QStringLiteral("DELETE FROM NO_SUCH"), true, true));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BŁĄD"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
}

TEST_F(dmMainSQL, VersionRowIsEnsuredOnce) {
  // The second call must find the row the first one wrote and add nothing; the count below must be
  // exactly 1.
  dm.ZapewnijWersjeBazy();
  dm.ZapewnijWersjeBazy();
  EXPECT_EQ(dm.ConfTekst(QStringLiteral("VerDB")), QStringLiteral("0.1"));
  EXPECT_EQ(dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'VerDB'")).toInt(), 1);
  // A separate connection sees only committed data, so reading 0.1 here shows that
  // ZapewnijWersjeBazy commits its insert.
  auto other = db.connect();  // committed
  EXPECT_EQ(other->value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'")).toString(), QStringLiteral("0.1"));
}

TEST_F(dmMainSQL, ConfReadersTellAMissingRowFromAnEmptyOne) {
  // 'Pusty' has an empty PARSTR and PARNUM 5, while 'Null' leaves both null; together they show
  // that an existing row with no value differs from a missing row.
  dm.DB.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM, PARSTR) VALUES ('Pusty', 0, 5, '')"));
  dm.DB.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR) VALUES ('Null', 0)"));
  struct Przypadek {
    const char* kod;
    bool jest;
    const char* tekst;
    int liczba;
  };
  // Worked cases: 'Pusty' exists, with text '' and number 5; 'Null' exists, with '' and number 0,
  // because a null PARNUM reads as 0; 'Brak' and lowercase 'pusty' are missing and give -1. In
  // every case t is overwritten from 'stare', even when the row is missing.
  const Przypadek przypadki[] = {
      {"Pusty", true, "", 5}, {"Null", true, "", 0}, {"Brak", false, "", -1}, {"pusty", false, "", -1}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.kod);
    QString t = QStringLiteral("stare");
    EXPECT_EQ(dm.ConfTekst(QString::fromUtf8(p.kod), t), p.jest);
    EXPECT_EQ(t, QString::fromUtf8(p.tekst));
    EXPECT_EQ(dm.ConfLiczba(QString::fromUtf8(p.kod)), p.liczba);
  }
  // After the reads tblConf is open; the checks that follow show it answers from the connection's
  // current state and not from a snapshot.
  EXPECT_TRUE(dm.tblConf.isActive());  // the readers answer from the table
  // a statement's write is seen at once
  dm.DB.execute(QStringLiteral("UPDATE CONF SET PARNUM = 6 WHERE KOD = 'Pusty'"));
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("Pusty")), 6);
  // the row being edited answers as it stands, and the table stays on it
  ASSERT_TRUE(dm.tblConf.locate(QStringLiteral("KOD"), QStringLiteral("Null")));
  // PARNUM 9 is set but not posted. ConfLiczba must report 9 for 'Null', and lookups of other
  // codes must leave both the edit state and the current row as they are.
  dm.tblConf.edit();
  dm.tblConf.fieldByName(QStringLiteral("PARNUM")).setValue(9);
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("Null")), 9);
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("Pusty")), 6);
  EXPECT_EQ(dm.ConfLiczba(QStringLiteral("Brak")), -1);
  EXPECT_TRUE(dm.tblConf.isEditing());
  EXPECT_EQ(dm.tblConf.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("Null"));
  // Cancel drops the unposted 9, so nothing reaches the database.
  dm.tblConf.cancel();
}

TEST_F(dmMainSQL, AnEmptyVersionRowIsKeptAndNoDuplicateIsTried) {
  // The row exists but its PARSTR is empty; ZapewnijWersjeBazy must take the presence of the row
  // as enough and ignore its text.
  dm.DB.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARSTR) VALUES ('VerDB', 0, '')"));
  dm.ZapewnijWersjeBazy();  // an insert would end in the unique-key warning
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'VerDB'")).toInt(), 1);
}

TEST_F(dmMainSQL, ScriptShowsTheDatabaseMessageAfterAConflictWarning) {
  // Row A is committed so that the second connection can update it; that uncommitted update then
  // holds the row.
  dm.DB.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES ('A', 0, 1)"));
  dm.DB.commit();
  auto inny = db.connect();
  inny->execute(QStringLiteral("UPDATE CONF SET PARNUM = 2 WHERE KOD = 'A'"));  // held by another workstation
  struct Przypadek {
    const char* skrypt;
    bool pokazBlad;
    const char* ostrzezenie;
  };
  // Both UPDATE cases hit the row held by inny and get the lock warning. The third script repeats
  // the 'B' insert and gets the unique warning from its second statement. When the second flag is
  // set, the database's own message follows in an error box.
  const Przypadek przypadki[] = {
      {"UPDATE CONF SET PARNUM = 3 WHERE KOD = 'A';", true, "Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"},
      {"UPDATE CONF SET PARNUM = 3 WHERE KOD = 'A';", false, "Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"},
      {"INSERT INTO CONF (KOD, IDPAR) VALUES ('B', 0);\nINSERT INTO CONF (KOD, IDPAR) VALUES ('B', 0);", true,
       "Wartosc musi byc unikalna!"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.skrypt);
    boxes.clear();
    // Answers are queued per dialog: one for the warning, and a second one only when the error box
    // is expected.
    boxes.answer(gui::MsgButton::Ok);
    if (p.pokazBlad) boxes.answer(gui::MsgButton::Ok);
    EXPECT_FALSE(dmMain::WykonajSkrypt(QString::fromUtf8(p.skrypt), true, p.pokazBlad));
    ASSERT_EQ(boxes.shown().size(), p.pokazBlad ? 2u : 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.ostrzezenie));
    EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
    if (p.pokazBlad) {
      EXPECT_EQ(boxes.shown()[1].icon, gui::MsgIcon::Error);
      EXPECT_EQ(boxes.shown()[1].buttons, gui::MsgButtons::Ok);
      EXPECT_FALSE(boxes.shown()[1].text.isEmpty());
      EXPECT_NE(boxes.shown()[1].text, boxes.shown()[0].text);  // the database's own message
    }
    // Rolls back whatever the script did, such as the first 'B' insert, so each case starts from
    // the same data.
    dm.DB.rollback();
  }
  // Releases the lock that the second connection holds on row A.
  inny->rollback();
}

TEST_F(dmMainSQL, CommitmentRegisterNeedsItsTableAndItsVersion) {
  // Without FK_DOKUMENTY the check is false and, as the end of the test confirms, it shows no
  // dialog.
  EXPECT_FALSE(dmMain::JestRejestrZaangazowania());  // no table
  dm.DB.execute(QStringLiteral("CREATE TABLE FK_DOKUMENTY (ID INTEGER)"));
  dm.DB.commit();
  // Each case sets PARNUM of the VerDBZ row: 1 and 7 count as present, while 0, -1 and no row at
  // all do not.
  const std::pair<const char*, bool> przypadki[] = {
      {nullptr, false}, {"0", false}, {"-1", false}, {"1", true}, {"7", true}};
  for (const auto& [wersja, jest] : przypadki) {
    SCOPED_TRACE(wersja ? wersja : "no row");
    // The previous case's row is removed first, so at most one VerDBZ row exists at a time.
    dm.DB.execute(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'"));
    if (wersja)
      dm.DB.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES ('VerDBZ', 0, :N)"),
                    {{QStringLiteral("N"), QString::fromUtf8(wersja).toInt()}});
    EXPECT_EQ(dmMain::JestRejestrZaangazowania(), jest);
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(dmMainSQL, UserIdByLoginIsBoundNotPasted) {
  // Before USER_ exists, the lookup yields 0 rather than null or an error box.
  EXPECT_EQ(dmMain::IdUzytkownika(QStringLiteral("ADM")), QVariant(0));  // no table: 0
  dm.DB.execute(QStringLiteral("CREATE TABLE USER_ (ID INTEGER, USERID VARCHAR(15))"));
  dm.DB.commit();
  dm.DB.execute(QStringLiteral("INSERT INTO USER_ VALUES (3, 'ADM')"));
  dm.DB.execute(QStringLiteral("INSERT INTO USER_ VALUES (8, 'O''HARA')"));
  EXPECT_EQ(dmMain::IdUzytkownika(QStringLiteral("ADM")).toInt(), 3);
  EXPECT_EQ(dmMain::IdUzytkownika(QStringLiteral("O'HARA")).toInt(), 8);
  // Quotes in a login are part of the value: O'HARA finds its row, and this string matches no
  // USERID and gives null.
  EXPECT_TRUE(dmMain::IdUzytkownika(QStringLiteral("' OR ''='")).isNull());
  EXPECT_TRUE(dmMain::IdUzytkownika(QStringLiteral("NIKT")).isNull());
  EXPECT_TRUE(boxes.shown().empty());
}

// Builds an in-memory dataset of two rows and shows it in a grid whose column order differs from
// the field order and whose last column is hidden, then checks the clipboard text.
TEST(dmMainSiatka, GridGoesToTheClipboardWithEveryColumnAndTrimmedTexts) {
  db::MemTable t;
  t.addField(QStringLiteral("KOD"), db::FieldType::String, 10);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
  t.addField(QStringLiteral("UKRYTE"), db::FieldType::Integer);
  t.open();
  const std::tuple<const char*, const char*, int> wiersze[] = {{"600", "  Transport ", 1}, {"750", "Administracja", 2}};
  for (const auto& [kod, nazwa, n] : wiersze) {
    t.append();
    t.fieldByName(QStringLiteral("KOD")).setValue(QString::fromUtf8(kod));
    t.fieldByName(QStringLiteral("NAZWA")).setValue(QString::fromUtf8(nazwa));
    t.fieldByName(QStringLiteral("UKRYTE")).setValue(n);
    t.post();
  }
  gui::DbGrid siatka;
  // A grid without a dataset is expected to leave the clipboard alone and not throw.
  dmMain::KopiujSiatkeDoSchowka(&siatka);  // no dataset: nothing
  siatka.setDataset(&t);
  siatka.addColumn(QStringLiteral("NAZWA"));
  siatka.addColumn(QStringLiteral("KOD"));
  siatka.addColumn(QStringLiteral("UKRYTE")).visible = false;
  siatka.refreshColumns();
  t.last();
  // Seeded so that the comparison proves the copy replaced the clipboard text.
  QGuiApplication::clipboard()->setText(QStringLiteral("stare"));
  dmMain::KopiujSiatkeDoSchowka(&siatka);
  // The expected text has a header of the grid's column names, then one line per record starting
  // from the first. Every cell is followed by a tab and every line ends with CR LF. The hidden
  // UKRYTE still appears, and '  Transport ' is trimmed to 'Transport'.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("NAZWA\tKOD\tUKRYTE\t\r\nTransport\t600\t1\t\r\nAdministracja\t750\t2\t\r\n"));
  // t.last() left the dataset on its last record, and after the copy the test expects record 1.
  EXPECT_EQ(t.recNo(), 1);
}

TEST_F(dmMainSQL, EventCodeEditAndPostErrorsAreShownThenGoOn) {
  // S_SEC_LOG_S is keyed on ID_SEC_LOG_S, so moving row 2 to ID 1 must fail on post.
  dm.DB.execute(QStringLiteral("CREATE TABLE S_SEC_LOG_S (ID_SEC_LOG_S INTEGER NOT NULL PRIMARY KEY, SYSTEM VARCHAR(2), "
                               "KOD VARCHAR(20))"));
  dm.DB.commit();
  dm.DB.execute(QStringLiteral("INSERT INTO S_SEC_LOG_S VALUES (1, 'KX', 'V_START')"));
  dm.DB.execute(QStringLiteral("INSERT INTO S_SEC_LOG_S VALUES (2, 'KX', 'V_STOP')"));
  // Gives the query its update table and key so that post writes back to S_SEC_LOG_S.
  dm.qryS_Sec_LOG_S.setUpdateTable(QStringLiteral("S_SEC_LOG_S"), QStringLiteral("ID_SEC_LOG_S"));
  dm.qryS_Sec_LOG_S.open();
  ASSERT_TRUE(dm.qryS_Sec_LOG_S.locate(QStringLiteral("ID_SEC_LOG_S"), 2));
  dm.qryS_Sec_LOG_S.edit();
  dm.qryS_Sec_LOG_S.fieldByName(QStringLiteral("ID_SEC_LOG_S")).setValue(1);
  boxes.answer(gui::MsgButton::Ok);
  // Post shows the database's key error in an OK/Cancel box, answered Ok here, and the DbError
  // still propagates.
  EXPECT_THROW(dm.qryS_Sec_LOG_S.post(), db::DbError);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].buttons, gui::MsgButtons::OkCancel);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("PRIMARY")) ||
              boxes.shown()[0].text.contains(QStringLiteral("unique")));
  // Leaves edit mode so the failed change is discarded.
  dm.qryS_Sec_LOG_S.cancel();
}
