/*
 * Tests the resolution handling of the core data module over a small template database: filtering
 * by year and ordering, the status and kind texts computed for each row, the filter by kind and
 * status, the refusal to delete a referenced resolution, and the posting of a new row. The schema
 * script creates the tables, a trigger that takes new IDs from GEN_KX, and four resolutions.
 * Before each test the fixture loads resolution wording, opens the queries and selects 2026.
 */
#include <gtest/gtest.h>

#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "korvex/testing/SesjaTestu.h"
#include "platform/db/ScriptRunner.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"
#include "platform/testing/TestDatabase.h"

namespace {

// The tables the core data module opens, in their least form.
const char* kSchemat = R"(
CREATE TABLE CONF (KOD VARCHAR(6) NOT NULL, IDPAR INTEGER NOT NULL, OPIS VARCHAR(50), PARNUM INTEGER,
  PARSTR VARCHAR(255), PARDAT DATE, PRIMARY KEY (KOD, IDPAR));
CREATE TABLE KX_LATA (ROKB VARCHAR(4) NOT NULL PRIMARY KEY, PLAN_S INTEGER, PLAN_D DOUBLE PRECISION,
  PLAN_W DOUBLE PRECISION, ZMIANY_D DOUBLE PRECISION, ZMIANY_W DOUBLE PRECISION);
CREATE GENERATOR GEN_KX;
CREATE TABLE KX_UCHWALY (ID_UCHWALY INTEGER NOT NULL PRIMARY KEY, ROKB VARCHAR(4), STATUS INTEGER, TYPSPR VARCHAR(4),
  PODTYP INTEGER, DATAROZP DATE, DATA_U DATE, KOLEJ_U INTEGER, NR_U VARCHAR(25), DATA_UOD DATE, ID_DECYD INTEGER,
  STATUS_H INTEGER, DATAZATW DATE, STARTOPER INTEGER, LASTOPERMOD INTEGER, ZATWOPER INTEGER, LASTMODIFY TIMESTAMP,
  UWAGI BLOB SUB_TYPE TEXT, PODSTAWAP BLOB SUB_TYPE TEXT, TRESC_U BLOB SUB_TYPE TEXT);
SET TERM ^ ;
CREATE TRIGGER TRIG_KX_UCHWALY FOR KX_UCHWALY ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN IF (NEW.ID_UCHWALY IS NULL OR NEW.ID_UCHWALY = 0) THEN NEW.ID_UCHWALY = GEN_ID(GEN_KX, 1); END^
SET TERM ; ^
CREATE TABLE KX_BUDZET_J (ID_BUDZET_J INTEGER NOT NULL PRIMARY KEY, ID_UCHWALY INTEGER);
CREATE TABLE KX_UCHWALY_N (ID_UCHWALY INTEGER NOT NULL PRIMARY KEY, ROKB VARCHAR(4), STATUS INTEGER,
  TYPSPR VARCHAR(4), PODTYP INTEGER, DATAROZP DATE, DATA_U DATE, KOLEJ_U INTEGER, NR_U VARCHAR(25), ID_PWYK INTEGER);
COMMIT;
INSERT INTO KX_LATA (ROKB) VALUES ('2025');
INSERT INTO KX_LATA (ROKB) VALUES ('2026');
INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, KOLEJ_U, NR_U) VALUES (1, '2026', 9, 'KX', 0, '2025-12-20', 1, 'XX/1/2025');
INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, KOLEJ_U, NR_U) VALUES (2, '2026', 1, 'KP', 3, '2026-02-10', 1, 'Z/2/2026');
INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, KOLEJ_U, NR_U) VALUES (3, '2026', 2, 'KP', 9, '2026-03-01', 1, 'W/3');
INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, KOLEJ_U, NR_U) VALUES (4, '2025', 0, 'KX', 5, '2024-12-20', 1, 'A/2024');
INSERT INTO KX_BUDZET_J VALUES (1, 2);
SET GENERATOR GEN_KX TO 100;
COMMIT;
)";

// Passes the schema text to templateDatabase together with a callback that runs the same script
// through ScriptRunner on the connection it receives.
QString szablon() {
  return kxtest::templateDatabase(QStringLiteral("korvex-uchwaly"), QString::fromUtf8(kSchemat),
                                  [](db::Connection& c) { db::ScriptRunner(c).run(QString::fromUtf8(kSchemat)); });
}

class dtmMainUchwaly : public ::testing::Test {
 protected:
  // Act kinds are reset to resolution wording and TrybDokumentow to 0 before the module opens,
  // because a test switches both to decision mode. memMain gets one posted row before UstawRok is
  // called.
  void SetUp() override {
    uConstSlw::UstawRodzajeAktow();
    dmMain::TrybDokumentow = 0;
    dm.DB.open(db.params());
    dm.qryLata.open();
    dm.qryUchwaly.open();
    dm.memMain.open();
    dm.memMain.append();
    dm.memMain.post();
    dm.UstawRok(QStringLiteral("2026"));
  }
  // Walks qryUchwaly from its first row and collects NR_U, leaving the cursor past the last row.
  QStringList numery() {
    QStringList out;
    for (dm.qryUchwaly.first(); !dm.qryUchwaly.eof(); dm.qryUchwaly.next())
      out << dm.qryUchwaly.fieldByName(QStringLiteral("NR_U")).asString();
    return out;
  }
  // db is declared, and so initialised, before dm, which opens its connection in SetUp.
  kxtest::TestDatabase db{szablon()};
  TdtmMain dm;
  gui::ScriptedMessageBoxes boxes;
};

}  // namespace

TEST_F(dtmMainUchwaly, ResolutionsFollowTheYearNewestFirstWithTheirTexts) {
  // The 2026 rows come in descending DATA_U order: 2026-03-01, 2026-02-10, 2025-12-20. Resolution
  // 4 belongs to 2025 and is left out.
  EXPECT_EQ(numery(), QStringList({QStringLiteral("W/3"), QStringLiteral("Z/2/2026"), QStringLiteral("XX/1/2025")}));
  ASSERT_TRUE(dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 1));
  // Worked row 1: STATUS 9 reads as 'uchwalona', and TYPSPR KX with PODTYP 0 reads as 'Plan - '
  // plus the name of kind code 0. Row 2: STATUS 1 is 'otwarty', and KP with PODTYP 3 gives
  // 'Korekta - zarządzenie'.
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_STATUS")).asString(), QStringLiteral("uchwalona"));
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_TYP")).asString(), QStringLiteral("Plan - uchwała budżetowa"));
  ASSERT_TRUE(dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 2));
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_STATUS")).asString(), QStringLiteral("otwarty"));
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_TYP")).asString(), QStringLiteral("Korekta - zarządzenie"));
  dm.UstawRok(QStringLiteral("2025"));
  EXPECT_EQ(numery(), QStringList({QStringLiteral("A/2024")}));
  // an act kind without a name falls back to the plan wording
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_TYP")).asString(), QStringLiteral("Plan - uchwała budżetowa"));
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_STATUS")).asString(), QStringLiteral("zamknnięty"));
  // decisions wording
  dm.UstawRok(QStringLiteral("2026"));
  // Decision wording needs both the module flag and UstawRodzajeDecyzji(1), followed by refresh so
  // that the computed texts are rebuilt.
  dmMain::TrybDokumentow = 1;
  uConstSlw::UstawRodzajeDecyzji(1);
  dm.qryUchwaly.refresh();
  ASSERT_TRUE(dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 1));
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_STATUS")).asString(), QStringLiteral("podjęta"));
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("s_TYP")).asString(), QStringLiteral("Plan - decyzja"));
}

TEST_F(dtmMainUchwaly, FilterByKindAndStatus) {
  struct Case {
    bool uchwaly, zarzadzenia;
    QSet<int> statusy;
    QStringList expected;
  } cases[] = {
      {true, true, {0, 1, 2, 9}, {QStringLiteral("Z/2/2026"), QStringLiteral("XX/1/2025")}},  // kind 9 never shows
      {false, true, {0, 1, 2, 9}, {QStringLiteral("Z/2/2026")}},
      {true, false, {0, 1, 2, 9}, {QStringLiteral("XX/1/2025")}},
      {true, true, {9}, {QStringLiteral("XX/1/2025")}},
      {false, false, {0, 1, 2, 9}, {}},
  };
  // W/3 has PODTYP 9 and is hidden by every enabled filter. Z/2/2026 (PODTYP 3) counts under the
  // third member and XX/1/2025 (PODTYP 0) under the second. A status set of {9} keeps only
  // XX/1/2025, and with both kinds off nothing remains.
  for (const auto& c : cases) {
    dm.FiltrUchwal = {true, c.uchwaly, c.zarzadzenia, c.statusy};
    dm.qryUchwaly.refilter();
    EXPECT_EQ(numery(), c.expected);
  }
  // With the filter switched off, all three 2026 rows show, W/3 included.
  dm.FiltrUchwal.Wlaczony = false;
  dm.qryUchwaly.refilter();
  EXPECT_EQ(numery().size(), 3);
}

TEST_F(dtmMainUchwaly, DeleteIsRefusedWhileUnitPlansReferToTheResolution) {
  ASSERT_TRUE(dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 2));
  boxes.answer(gui::MsgButton::Ok);
  // KX_BUDZET_J refers to resolution 2, so remove shows the refusal and aborts with SilentAbort,
  // and the row stays in the table.
  EXPECT_THROW(dm.qryUchwaly.remove(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Usuniecie uchwały nie jest mozliwe!\rIstnieją projekty do tej uchwały."));
  EXPECT_EQ(dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY WHERE ID_UCHWALY = 2")).toInt(), 1);
  ASSERT_TRUE(dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 3));
  // No unit plan refers to resolution 3, so it is deleted.
  dm.qryUchwaly.remove();
  EXPECT_EQ(dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY WHERE ID_UCHWALY = 3")).toInt(), 0);
}

TEST_F(dtmMainUchwaly, PostingCommitsEverythingPendingAndKeepsTheRow) {
  // The test session supplies UserID 7, which the post is expected to write into LASTOPERMOD.
  kxtest::SesjaTestu sesja;
  sesja.s().UserID = 7;
  dm.DB.execute(QStringLiteral("UPDATE KX_LATA SET PLAN_S = 5 WHERE ROKB = '2025'"));  // pending on the connection
  dm.qryUchwaly.append();
  // A new row starts with ID 0, which the trigger treats like null and replaces with GEN_ID; the
  // generator was set to 100, so the row gets 101.
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger(), 0);
  dm.qryUchwaly.fieldByName(QStringLiteral("ROKB")).setValue(QStringLiteral("2026"));
  dm.qryUchwaly.fieldByName(QStringLiteral("STATUS")).setValue(1);
  dm.qryUchwaly.fieldByName(QStringLiteral("TYPSPR")).setValue(QStringLiteral("KP"));
  dm.qryUchwaly.fieldByName(QStringLiteral("PODTYP")).setValue(2);
  dm.qryUchwaly.fieldByName(QStringLiteral("DATA_U")).setValue(QDate(2026, 1, 15));
  dm.qryUchwaly.fieldByName(QStringLiteral("NR_U")).setValue(QStringLiteral("N/1"));
  // The text holds a NUL character, and after post only the part before it, 'uwaga', is expected
  // back.
  dm.qryUchwaly.fieldByName(QStringLiteral("UWAGI")).setValue(QStringLiteral("uwaga") + QChar(0) + QStringLiteral("śmieci"));
  dm.qryUchwaly.post();
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("NR_U")).asString(), QStringLiteral("N/1"));  // same row after reopen
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger(), 101);
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("LASTOPERMOD")).asInteger(), 7);
  EXPECT_EQ(dm.qryUchwaly.fieldByName(QStringLiteral("UWAGI")).asString(), QStringLiteral("uwaga"));
  // A separate connection reads only committed data, so these two reads show that post committed
  // the whole transaction, including the earlier UPDATE.
  auto other = db.connect();  // committed, with what was pending before
  EXPECT_EQ(other->value(QStringLiteral("SELECT NR_U FROM KX_UCHWALY WHERE ID_UCHWALY = 101")).toString(),
            QStringLiteral("N/1"));
  EXPECT_EQ(other->value(QStringLiteral("SELECT PLAN_S FROM KX_LATA WHERE ROKB = '2025'")).toInt(), 5);
}
