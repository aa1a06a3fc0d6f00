/*
 * Tests TUstawienia, the register's settings held as rows of CONF. Constructing it on a database
 * without those rows inserts them and sets Zmieniono, and a second construction changes nothing.
 * Wczytaj maps the stored values onto fields, Zapisz updates only rows that exist, and separate
 * calls write the CPV sum row and the CRU number status row. The fixture deletes the register's
 * codes before each test, so every test starts as if the register had never run on the database.
 */
#include <gtest/gtest.h>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UstawieniaDane.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// Lists the 21 register rows in KOD order. kxtest::rows joins each row's columns with "|" and
// shows null as <null>, as the expected strings below show.
const QString kWierszeRejestru = QStringLiteral(
    "select KOD, IDPAR, OPIS, PARNUM, PARSTR from CONF where KOD in ('StrPlK', 'KsiazP', 'KsiPE', 'KonhE', 'NieDkP', "
    "'DTypJB', 'Za4Par', 'ZaPKnR', 'ZaPPln', 'PoTypN', 'GenRel', 'ZaPPD', 'ZaNIP', 'ZaNIPz', 'ZaDDok', 'RokWNr', "
    "'CpvEdy', 'Cpv001', 'Cpv002', 'Cpv003', 'DekBlo') order by KOD");

class UstawieniaRejestru : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    kxtest::RejestrDbTest::SetUp();
    // a database the register never started on
    DB().execute(
        QStringLiteral("delete from CONF where KOD in ('StrPlK', 'KsiazP', 'KsiPE', 'KonhE', 'NieDkP', "
                       "'DTypJB', 'Za4Par', 'ZaPKnR', 'ZaPPln', 'PoTypN', 'GenRel', 'ZaPPD', 'ZaNIP', "
                       "'ZaNIPz', 'ZaDDok', 'RokWNr', 'CpvEdy', 'Cpv001', 'Cpv002', 'Cpv003', 'DekBlo', "
                       "'705901')"));
  }
};

}  // namespace

TEST_F(UstawieniaRejestru, AnEmptyConfGetsItsTwentyRowsAndDekBloOnceAndASecondStartNothing) {
  // The first construction must insert the missing rows, report the change and leave the
  // connection in auto-commit.
  TUstawienia u(DB());
  EXPECT_TRUE(u.Zmieniono);
  EXPECT_TRUE(DB().autoCommit()) << "auto-commit is on again";
  const QStringList wiersze = kxtest::rows(DB(), kWierszeRejestru);
  ASSERT_EQ(wiersze.size(), 21) << wiersze.join(u'\n').toStdString();
  EXPECT_TRUE(wiersze.contains(QStringLiteral("StrPlK|1|Struktura planu kont|<null>|linia")));
  EXPECT_TRUE(wiersze.contains(QStringLiteral("KonhE|0|Edycja kontrahentów|1|<null>")));
  EXPECT_TRUE(wiersze.contains(QStringLiteral("RokWNr|62|Cyfry roku w generowanym numerze dokumentu|0|<null>")));
  EXPECT_TRUE(wiersze.contains(QStringLiteral("DekBlo|67|Blokada edycji podziałki w dekretacji dokumentu|0|<null>")));
  // the description longer than the column is cut, not refused
  EXPECT_TRUE(wiersze.contains(QStringLiteral("ZaPPD|1|Zodoradovorav. Przekroczenie planu podczas dekretr|0|<null>")));
  EXPECT_TRUE(u.NadrzedneDlaNieokreslonego);

  // A snapshot of the whole of CONF. A second construction must leave it identical and report no
  // change.
  const QStringList przed =
      kxtest::rows(DB(), QStringLiteral("select KOD, IDPAR, PARNUM, PARSTR from CONF order by KOD"));
  TUstawienia drugi(DB());
  EXPECT_FALSE(drugi.Zmieniono);
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select KOD, IDPAR, PARNUM, PARSTR from CONF order by KOD")), przed);
}

TEST_F(UstawieniaRejestru, LoadingReadsSwitchesTextsAndLeavesAnUnknownStructureAtTree) {
  TUstawienia u(DB());
  // 'inna' is a structure the loader does not know, so the field is expected to stay 0. ZaPKnR set
  // to 2 must read as off, because only 1 switches it on.
  DB().execute(QStringLiteral("update CONF set PARSTR = 'inna' where KOD = 'StrPlK'"));
  DB().execute(QStringLiteral("update CONF set PARNUM = 2 where KOD = 'ZaPKnR'"));
  DB().execute(QStringLiteral("update CONF set PARNUM = 1 where KOD = 'DekBlo'"));
  DB().execute(QStringLiteral("update CONF set PARSTR = 'G' where KOD = 'DTypJB'"));
  // Cpv003 set to 1 is expected to give threshold version 1 with the CPV sum check off.
  DB().execute(QStringLiteral("update CONF set PARNUM = 1 where KOD = 'Cpv003'"));
  // A separate object, so the values asserted come from Wczytaj and not from the first object's
  // construction.
  TUstawienia wczytane(DB());
  wczytane.Wczytaj();
  EXPECT_EQ(wczytane.StrukturaPlanuKont, 0);
  EXPECT_FALSE(wczytane.KontrolaDoKoncaRoku) << "only 1 switches on";
  EXPECT_TRUE(wczytane.BlokadaPodzialki);
  EXPECT_TRUE(wczytane.KsiazkaPodawcza);
  EXPECT_TRUE(wczytane.ZaPPln);
  EXPECT_EQ(wczytane.DomyslnyTypJednostki, QStringLiteral("G"));
  EXPECT_EQ(wczytane.WersjaKontroliProgowCPV, 1);
  EXPECT_FALSE(wczytane.KontrolaSumyCPV);
}

TEST_F(UstawieniaRejestru, SavingWritesExistingRowsOnlyAndTheCpvSumRowComesWhenItChanges) {
  TUstawienia u(DB());
  // GenRel is deleted first. Zapisz must not recreate it, though GenerujRealizacje is set.
  DB().execute(QStringLiteral("delete from CONF where KOD = 'GenRel'"));
  u.GenerujRealizacje = true;
  u.KontrolaNIP = true;
  u.StrukturaPlanuKont = 0;
  u.BlokadaPodzialki = true;
  u.Zapisz();
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from CONF where KOD = 'GenRel'")), 0);
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select PARNUM from CONF where KOD = 'ZaNIP'")), 1);
  // StrukturaPlanuKont 0 is stored as the text "drzewo".
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select PARSTR from CONF where KOD = 'StrPlK'")),
            QStringLiteral("drzewo"));
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select PARNUM from CONF where KOD = 'DekBlo'")), 1);
  EXPECT_TRUE(DB().autoCommit());

  // Setting true creates the '705901' row with PARNUM 1. Setting false keeps the row and writes 0.
  u.UstawKontroleSumyCPV(true);
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select IDPAR, OPIS, PARNUM from CONF where KOD = '705901'")),
            QStringList{QStringLiteral("0|mantis #7059: czy suma CPV <= sumy dekretracji|1")});
  u.UstawKontroleSumyCPV(false);
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select PARNUM from CONF where KOD = '705901'")), 0);
}

TEST_F(UstawieniaRejestru, TheCruNumberStatusRowIsAddedChangedAndSavedByTheOptionsData) {
  // the statuses come with the register's tables; a stand-in serves until they are in
  if (kxtest::liczba(
          DB(), QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'FK_S_STATUSY'")) == 0) {
    DB().execute(QStringLiteral("create table FK_S_STATUSY (ID integer not null primary key, NAZWA varchar(50))"));
    DB().execute(QStringLiteral("insert into FK_S_STATUSY values (0, 'Zatwierdzony')"));
    DB().execute(QStringLiteral("insert into FK_S_STATUSY values (2, 'Zaakceptowany')"));
  }
  DB().execute(QStringLiteral("delete from CONF where KOD = '541301'"));
  {
    // With the '541301' row deleted, the dataset opens empty. Appending a row and calling Zapisz
    // inserts it with the code, IDPAR and description the check below expects.
    TUstawieniaDane d(DB());
    EXPECT_EQ(d.CRUnazwyStatusowDokumentow.recordCount(), 2);
    EXPECT_TRUE(d.CRU_CONFstatusAutonumeru.isEmpty());
    d.CRU_CONFstatusAutonumeru.append();
    d.CRU_CONFstatusAutonumeru.fieldByName(QStringLiteral("PARNUM")).setValue(2);
    d.Zapisz();
  }
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select KOD, IDPAR, OPIS, PARNUM from CONF where KOD = '541301'")),
            QStringList{QStringLiteral("541301|0|mantis5413: Numeru CRU jest nadawany przy statusie|2")});
  {
    // This time nothing calls Zapisz. Destroying the object at the end of the block must save the
    // edited PARNUM.
    TUstawieniaDane d(DB());
    d.CRU_CONFstatusAutonumeru.edit();
    d.CRU_CONFstatusAutonumeru.fieldByName(QStringLiteral("PARNUM")).setValue(0);
  }  // closing saves the choice
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select PARNUM from CONF where KOD = '541301'")), 0);
  // TUstawienia reads the saved status back as StatusNumeruCRU.
  TUstawienia u(DB());
  u.Wczytaj();
  EXPECT_EQ(u.StatusNumeruCRU, 0);
}
