/*
 * Tests the task-group dictionary: groups split by flow (expenditure "W", revenue "D") and by kind
 * (own groups versus those defined by the act), memberships linking tasks to groups, and the
 * search over the tasks offered for adding. The fixture seeds one unit, four tasks (9002 in two
 * dated versions) and four groups, commits them, opens the dictionaries module and builds a
 * TGrupyZadanDane over it. Most tests drive the group dataset qryKX_S_GRUPYZ and the membership
 * dataset qryKX_GRUPYZ through that object, with queued answers in boxes as the user's replies.
 * Saves are proven committed by rolling back the main connection and then querying the tables, and
 * row locks come from a second connection holding an open update. The last tests build the real
 * TfrmGrupyZ window and send it clicks and key events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "korvex/dictionaries/GrupyZadanDane.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// A private database with one unit, expenditure tasks (one of them in two versions) and the
// window's data over the dictionaries module.
class GrupyZadan : public kxtest::SlownikiDbTest {
 protected:
  void SetUp() override {
    SlownikiDbTest::SetUp();
    // The unit's id is kept in jb so that every seeded task belongs to this one unit.
    jb = zasiew().jednostka({.kod = QStringLiteral("UG"), .nazwa = QVariant()}).idJb();
    zadanie(9001, 0, "600-01", "Drogi gminne", "W", QDate(2001, 1, 1), QDate(2080, 12, 31));
    // Task 9002 has two versions split at the turn of 2024: "801-01" until 2023-12-31, then
    // "801-01a". The history tests pick between them by date.
    zadanie(9002, 0, "801-01", "Szkoła stara nazwa", "W", QDate(2001, 1, 1), QDate(2023, 12, 31));
    zadanie(9002, 1, "801-01a", "Szkoła podstawowa", "W", QDate(2024, 1, 1), QDate(2080, 12, 31));
    zadanie(9003, 0, "900-02", "Zieleń miejska", "W", QDate(2001, 1, 1), QDate(2080, 12, 31));
    // Task 9004 is the only revenue task, so expenditure groups never offer it.
    zadanie(9004, 0, "756-01", "Podatek od nieruchomości", "D", QDate(2001, 1, 1), QDate(2080, 12, 31));
    // All groups are inserted valid from 2010-01-01, which is the boundary the year-filter tests
    // probe with 2009 and 2010.
    grupa(8001, "GW1", "Oświata", "W", 0);
    grupa(8002, "GW2", "Drogi", "W", 0);
    grupa(8003, "GD1", "Podatki", "D", 0);
    // Group 8004 has TYP_GR 1, which puts it among the act's groups; the other three are own
    // groups with type 0.
    grupa(8004, "100", "Wydatki bieżące", "W", 1);
    // The seed is committed before the module opens. Tests call DB().rollback() to prove that the
    // code committed its own saves, and without this commit those rollbacks would also wipe the
    // seed.
    DB().commit();
    // Throwing here fails the test before its body runs, instead of letting it run against a
    // module that did not open.
    if (!dmSlwB::OtworzDtmSlwB()) throw std::runtime_error("the dictionaries module did not open");
    dane = std::make_unique<TGrupyZadanDane>(*dtmSlwB());
  }
  void TearDown() override {
    // The data object is built over the module, so it is destroyed before the base fixture's own
    // teardown.
    dane.reset();
    SlownikiDbTest::TearDown();
  }
  void zadanie(int id, int hist, const char* kod, const char* nazwa, const char* przeplyw, QDate od, QDate do_) {
    zasiew().zadanie({.id = id,
                      .hist = hist,
                      .jb = jb,
                      .kod = QString::fromUtf8(kod),
                      .nazwa = QString::fromUtf8(nazwa),
                      .przeplyw = QString::fromUtf8(przeplyw),
                      .odH = od,
                      .doH = do_});
  }
  void grupa(int id, const char* kod, const char* nazwa, const char* przeplyw, int typ) {
    // Groups go in as raw SQL with fixed validity dates rather than through the datasets, so none
    // of the dataset rules or defaults touch the seed.
    DB().execute(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA, PRZEPLYW, TYP_GR, DATA_OD, DATA_DO) "
                                "VALUES (:ID, :K, :N, :P, :T, '2010-01-01', '2080-12-31')"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("K"), QString::fromUtf8(kod)},
                  {QStringLiteral("N"), QString::fromUtf8(nazwa)},
                  {QStringLiteral("P"), QString::fromUtf8(przeplyw)},
                  {QStringLiteral("T"), typ}});
  }
  db::SqlQuery& grupy() { return dtmSlwB()->qryKX_S_GRUPYZ; }
  // A new group's save refused with one box of that text; the row stays in insert.
  struct OdrzuconyZapis {
    const char* kod;
    const char* nazwa;
    const char* komunikat;
  };
  // Each case queues one Ok answer, sets code and name, and expects post to abort silently with
  // exactly one message box. The row stays in Insert, so the next case edits the same new row.
  void zapisOdrzucony(const OdrzuconyZapis& p) {
    SCOPED_TRACE(p.komunikat);
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    grupy().fieldByName(QStringLiteral("KOD")).setValue(QString::fromUtf8(p.kod));
    grupy().fieldByName(QStringLiteral("NAZWA")).setValue(QString::fromUtf8(p.nazwa));
    EXPECT_THROW(grupy().post(), SilentAbort);
    EXPECT_EQ(grupy().state(), db::DatasetState::Insert);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.komunikat));
  }
  db::SqlQuery& czlonkowie() { return dtmSlwB()->qryKX_GRUPYZ; }
  // Reads one field from every row by index and returns the values as strings, in the dataset's
  // current order.
  QStringList kolumna(db::Dataset& ds, const QString& pole) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldByName(pole)).toString();
    return out;
  }
  void naGrupe(const QString& kod) {
    ASSERT_TRUE(grupy().locate(QStringLiteral("KOD"), kod)) << kod.toStdString();
  }
  // With no version given, the first row with that task id is located. Otherwise the compound key
  // "ID_ZADANIA;ID_ZHIST" picks one exact version.
  void wybierzZadanie(int id, int hist = -1) {
    if (hist < 0)
      ASSERT_TRUE(dane->qryZadania.locate(QStringLiteral("ID_ZADANIA"), id));
    else
      ASSERT_TRUE(dane->qryZadania.locate(QStringLiteral("ID_ZADANIA;ID_ZHIST"), {id, hist}));
  }
  // The window opened on expenditure groups, the task added to the group.
  void dodaj(const QString& grupaKod, int zadanieId) {
    // Opening for 2024 makes new memberships start on 2024-01-01, the start of the year, rather
    // than on the working day 2024-06-01.
    dane->Otworz(2024, QDate(2024, 6, 1));
    dane->UstawPrzeplyw(QStringLiteral("W"));
    naGrupe(grupaKod);
    dane->WczytajZadania();
    wybierzZadanie(zadanieId);
    ASSERT_TRUE(dane->Dodaj());
  }
  int czlonkostwa(int grz) {
    // Counts through the main connection, so after a rollback it only sees committed memberships.
    return kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_GRUPY_Z where ID_GRZ = %1").arg(grz));
  }
  // The same database through another attachment (another workstation).
  std::unique_ptr<db::Connection> drugaStacja() { return db_->connect(); }

  int jb = 0;
  std::unique_ptr<TGrupyZadanDane> dane;
};

TEST_F(GrupyZadan, FlowKindAndYearChooseTheListedGroups) {
  // Without a flow chosen, the window data lists revenue groups, so every listed PRZEPLYW is "D".
  dane->Otworz(2024, QDate(2024, 3, 15));
  // revenue groups of the unit's own (the upgrade adds its subsidy groups too)
  EXPECT_TRUE(kolumna(grupy(), QStringLiteral("KOD")).contains(QStringLiteral("GD1")));
  for (const QString& p : kolumna(grupy(), QStringLiteral("PRZEPLYW"))) EXPECT_EQ(p, QStringLiteral("D"));
  dane->UstawPrzeplyw(QStringLiteral("W"));
  QStringList kody = kolumna(grupy(), QStringLiteral("KOD"));
  EXPECT_TRUE(kody.contains(QStringLiteral("GW1")) && kody.contains(QStringLiteral("GW2")));
  EXPECT_FALSE(kody.contains(QStringLiteral("100")));  // defined by the act: another kind
  // Choosing the act's kind leaves only group 100, the single seeded group with TYP_GR 1.
  dane->UstawRodzaj(true);
  EXPECT_EQ(kolumna(grupy(), QStringLiteral("KOD")), QStringList{QStringLiteral("100")});
  // back to revenue: the kind returns to own groups
  dane->UstawPrzeplyw(QStringLiteral("D"));
  // Switching to revenue clears GrupyUstawy, because the act's kind is only offered for
  // expenditure.
  EXPECT_FALSE(dane->GrupyUstawy);
  EXPECT_TRUE(kolumna(grupy(), QStringLiteral("KOD")).contains(QStringLiteral("GD1")));
  // only groups valid in the year
  dane->TylkoRok = true;
  // GD1 is valid from 2010-01-01, so with TylkoRok set, year 2009 hides it and year 2010 shows it
  // again.
  dane->Rok = 2009;
  dane->ZastosujFiltr();
  EXPECT_FALSE(kolumna(grupy(), QStringLiteral("KOD")).contains(QStringLiteral("GD1")));
  dane->Rok = 2010;
  dane->ZastosujFiltr();
  EXPECT_TRUE(kolumna(grupy(), QStringLiteral("KOD")).contains(QStringLiteral("GD1")));
}

// Each case sets the history switches and day, reloads the offer, and compares the task codes
// offered to group GW1.
TEST_F(GrupyZadan, TaskHistoryOffersEachTaskOnceInItsVersionOfTheDay) {
  struct Przypadek {
    bool historia, aktualne;
    QDate dzien;
    QStringList oferowane;  // task codes offered for adding to "Oświata"
  } przypadki[] = {
      {true, true, QDate(2024, 6, 1), {"600-01", "801-01a"}},
      {true, true, QDate(2022, 6, 1), {"600-01", "801-01"}},
      {true, false, QDate(2024, 6, 1), {"600-01", "801-01", "801-01a"}},
      {false, true, QDate(2024, 6, 1), {"600-01", "801-01", "801-01a"}},
  };
  dane->Otworz(2024, QDate(2024, 6, 1));
  dane->UstawPrzeplyw(QStringLiteral("W"));
  naGrupe(QStringLiteral("GW1"));
  // a member is never offered, whatever its dates
  dane->CzlonekOd = QDate(2030, 1, 1);
  dane->WczytajZadania();
  wybierzZadanie(9003);
  ASSERT_TRUE(dane->Dodaj());
  for (const auto& p : przypadki) {
    SCOPED_TRACE(testing::Message() << p.historia << p.aktualne << p.dzien.toString().toStdString());
    dane->HistoriaZadan = p.historia;
    dane->Aktualne = p.aktualne;
    dane->DataHistorii = p.dzien;
    dane->WczytajZadania();
    QStringList oferowane = kolumna(dane->qryZadania, QStringLiteral("KOD_Z"));
    // Only codes containing a hyphen are compared, so extra rows without one do not affect the
    // seeded expectations.
    oferowane.removeIf([](const QString& k) { return !k.contains(u'-'); });  // tasks of the upgrade, if any
    EXPECT_EQ(oferowane, p.oferowane);
    // Reloading the offered tasks must leave the member list untouched.
    EXPECT_EQ(kolumna(czlonkowie(), QStringLiteral("KOD_Z")), QStringList{QStringLiteral("900-02")});
  }
}

TEST_F(GrupyZadan, AddedAndRemovedMembershipsAreCommittedAtOnce) {
  dodaj(QStringLiteral("GW2"), 9001);
  // If Dodaj had left its insert uncommitted, this rollback would remove the membership and the
  // count below would be 0.
  DB().rollback();  // an unrelated rollback later on
  EXPECT_EQ(czlonkostwa(8002), 1);
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select DATA_OD from KX_GRUPY_Z where ID_GRZ = 8002")),
            QStringLiteral("2024-01-01"));
  EXPECT_EQ(kolumna(czlonkowie(), QStringLiteral("KOD_Z")), QStringList{QStringLiteral("600-01")});
  // Once added, a task leaves the offer list and shows among the members.
  EXPECT_FALSE(kolumna(dane->qryZadania, QStringLiteral("KOD_Z")).contains(QStringLiteral("600-01")));

  ASSERT_TRUE(dane->Usun());
  DB().rollback();
  EXPECT_EQ(czlonkostwa(8002), 0);
  EXPECT_TRUE(kolumna(dane->qryZadania, QStringLiteral("KOD_Z")).contains(QStringLiteral("600-01")));
  // With the group empty, Usun returns false instead of acting on nothing.
  EXPECT_FALSE(dane->Usun());  // nothing left to remove
}

TEST_F(GrupyZadan, ATypedMembershipDateBecomesTheNextDefault) {
  dodaj(QStringLiteral("GW1"), 9001);
  czlonkowie().edit();
  czlonkowie().fieldByName(QStringLiteral("DATA_OD")).setValue(QDate(2024, 3, 1));
  czlonkowie().fieldByName(QStringLiteral("DATA_DO")).setValue(QDate(2026, 12, 31));
  // The membership's post is itself committed, which the direct query below confirms.
  czlonkowie().post();
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select DATA_DO from KX_GRUPY_Z where ID_GRZ = 8001 and ID_ZADANIA = 9001")),
            QStringLiteral("2026-12-31"));
  wybierzZadanie(9003);
  ASSERT_TRUE(dane->Dodaj());
  // The next Dodaj reuses the dates typed last (2024-03-01 to 2026-12-31) instead of the start of
  // the year.
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select DATA_OD, DATA_DO from KX_GRUPY_Z where ID_ZADANIA = 9003")),
            QStringList{QStringLiteral("2024-03-01|2026-12-31")});
}

TEST_F(GrupyZadan, AMembershipEditLocksEveryMembershipOfTheTask) {
  dodaj(QStringLiteral("GW1"), 9001);
  auto druga = drugaStacja();
  // The update changes nothing, but it row-locks every membership of task 9001 until the second
  // connection rolls back.
  druga->execute(QStringLiteral("update KX_GRUPY_Z set DATA_DO = DATA_DO where ID_ZADANIA = 9001"));
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(czlonkowie().edit(), SilentAbort);
  EXPECT_FALSE(czlonkowie().isEditing());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"));
  // Releasing the second connection's lock lets the same edit succeed.
  druga->rollback();
  czlonkowie().edit();
  EXPECT_TRUE(czlonkowie().isEditing());
  czlonkowie().cancel();
}

TEST_F(GrupyZadan, NewGroupsTakeTheWindowsDefaultsAndNeedANameAndAFreeCode) {
  dane->Otworz(2024, QDate(2024, 6, 1));
  dane->UstawPrzeplyw(QStringLiteral("W"));
  int fokus = 0;
  // The code field's focus hook must fire exactly once per append.
  dane->FokusKodu = [&] { ++fokus; };
  grupy().append();
  EXPECT_EQ(fokus, 1);
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("TYP_GR")).asInteger(), 0);
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("PRZEPLYW")).asString(), QStringLiteral("W"));
  // A new group starts on 1 January of the opened year, 2024, and ends on 2080-12-31.
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2024, 1, 1));
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2080, 12, 31));

  const OdrzuconyZapis przypadki[] = {
      {"GX", "  ", "Należy podać nazwę grupy!"},
      {" ", "Nowa", "Należy podać kod grupy!"},
      {"GD1", "Nowa", "Taki kod już istnieje - popraw!"},  // a revenue group's code
      {"100", "Nowa", "Taki kod już istnieje - popraw!"},  // a group of the act's
  };
  for (const auto& p : przypadki) zapisOdrzucony(p);
  grupy().fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("GW3"));
  grupy().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Kultura"));
  // The date typed here becomes the default for the next appended group, checked at the end of
  // this test.
  grupy().fieldByName(QStringLiteral("DATA_OD")).setValue(QDate(2025, 1, 1));  // the next group's default
  grupy().post();
  DB().rollback();
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select PRZEPLYW, TYP_GR, DATA_OD from KX_S_GRUPYZ where KOD = 'GW3'")),
            QStringList{QStringLiteral("W|0|2025-01-01")});
  // After a successful post the cursor stays on the new group.
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("GW3"));
  grupy().append();
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2025, 1, 1));
  grupy().cancel();
}

TEST_F(GrupyZadan, GroupsOfTheActAskBeforeEachChange) {
  dane->Otworz(2024, QDate(2024, 6, 1));
  dane->UstawPrzeplyw(QStringLiteral("W"));
  dane->UstawRodzaj(true);
  naGrupe(QStringLiteral("100"));
  // Each answer is queued for one question. Edit, append and remove each ask, and a No aborts each
  // of them silently.
  boxes.answer(MsgButton::No);
  EXPECT_THROW(grupy().edit(), SilentAbort);
  EXPECT_FALSE(grupy().isEditing());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("UWAGA !!! Edycja tego rodzaju grup NIE JEST ZALECANA !!!\nTe grupy zadań są zdefiniowane w "
                           "Ustawie o finansach publicznych.\nCzy na pewno chcesz poprawiać te zapisy ???"));
  boxes.answer(MsgButton::No);
  EXPECT_THROW(grupy().append(), SilentAbort);
  EXPECT_FALSE(grupy().isEditing());
  boxes.answer(MsgButton::No);
  EXPECT_THROW(grupy().remove(), SilentAbort);
  // Group 8004 has no members, so the refused removal is due only to the No answer and not to the
  // members rule.
  EXPECT_EQ(czlonkostwa(8004), 0);
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_S_GRUPYZ where ID_GRZ = 8004")), 1);
  boxes.answer(MsgButton::Yes);
  grupy().remove();
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_S_GRUPYZ where ID_GRZ = 8004")), 0);
}

TEST_F(GrupyZadan, AGroupWithMembersCannotBeDeleted) {
  dodaj(QStringLiteral("GW1"), 9001);
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  // Removing a group that has members is refused with a warning, and the cursor and the membership
  // stay as they were.
  EXPECT_THROW(grupy().remove(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Usuniecie tej grupy nie jest mozliwe!"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("OSTRZEŻENIE"));
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("GW1"));
  EXPECT_EQ(czlonkostwa(8001), 1);

  // an empty own group goes without a question, committed
  naGrupe(QStringLiteral("GW2"));
  boxes.clear();
  // An empty own group is removed with no question, and the rollback below shows the delete was
  // committed.
  grupy().remove();
  EXPECT_TRUE(boxes.shown().empty());
  DB().rollback();
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_S_GRUPYZ where ID_GRZ = 8002")), 0);
}

// The rules sit on the datasets themselves: a new group takes the window's choices while the
// window lives and the module's own defaults before it opens and after it closes.
TEST_F(GrupyZadan, NewGroupDefaultsWithAndWithoutTheWindow) {
  enum class Okno { Brak, Wydatki, Dochody, Zamkniete };
  struct Przypadek {
    Okno okno;
    const char* przeplyw;
    QDate od;
  } przypadki[] = {
      {Okno::Brak, "W", QDate::currentDate()},
      {Okno::Wydatki, "W", QDate(2024, 1, 1)},
      {Okno::Dochody, "D", QDate(2024, 1, 1)},
      {Okno::Zamkniete, "W", QDate::currentDate()},
  };
  // Each case starts without window data. It then opens the data, optionally picks expenditure and
  // optionally closes it, before appending a group.
  for (const auto& p : przypadki) {
    SCOPED_TRACE(int(p.okno));
    dane.reset();
    if (p.okno != Okno::Brak) {
      dane = std::make_unique<TGrupyZadanDane>(*dtmSlwB());
      dane->Otworz(2024, QDate(2024, 6, 1));
      // In the revenue case no flow is set, so the new group takes the opened data's starting
      // flow, "D".
      if (p.okno != Okno::Dochody) dane->UstawPrzeplyw(QStringLiteral("W"));
      if (p.okno == Okno::Zamkniete) dane.reset();
    }
    // When no window opened the group dataset, or closing it left the dataset closed, the test
    // opens it directly.
    if (!grupy().isActive()) {
      grupy().setParam(QStringLiteral("TYP_GR"), 1);
      grupy().open();
    }
    grupy().append();
    // Whatever TYP_GR parameter the dataset was opened with, a new group's type starts at 0 and
    // its ID_GRZ at 0 until it is saved.
    EXPECT_EQ(grupy().fieldByName(QStringLiteral("TYP_GR")).asInteger(), 0);
    EXPECT_EQ(grupy().fieldByName(QStringLiteral("PRZEPLYW")).asString(), QString::fromUtf8(p.przeplyw));
    EXPECT_EQ(grupy().fieldByName(QStringLiteral("DATA_OD")).asDate(), p.od);
    EXPECT_EQ(grupy().fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2080, 12, 31));
    EXPECT_EQ(grupy().fieldByName(QStringLiteral("ID_GRZ")).asInteger(), 0);
    grupy().cancel();
  }
}

TEST_F(GrupyZadan, WithoutTheWindowGroupsAndMembershipsKeepTheirRules) {
  // The membership is inserted and committed by hand so that group GW1 has a member without any
  // window data ever existing.
  DB().execute(QStringLiteral("INSERT INTO KX_GRUPY_Z (ID_ZADANIA, ID_GRZ, DATA_OD, DATA_DO) VALUES "
                              "(9001, 8001, '2024-01-01', '2080-12-31')"));
  DB().commit();
  dane.reset();
  grupy().setParam(QStringLiteral("TYP_GR"), 1);
  grupy().open();
  // no window: no flow or year narrows the list
  const QStringList kody = kolumna(grupy(), QStringLiteral("KOD"));
  EXPECT_TRUE(kody.contains(QStringLiteral("GD1")) && kody.contains(QStringLiteral("GW1")));

  // a new group still needs a name and a free code, and is committed when saved
  grupy().append();
  const OdrzuconyZapis przypadki[] = {
      {"GX", "", "Należy podać nazwę grupy!"},
      {"", "Nowa", "Należy podać kod grupy!"},
      {"GW1", "Nowa", "Taki kod już istnieje - popraw!"},
  };
  // The same save checks as with the window apply, here with truly empty strings.
  for (const auto& p : przypadki) zapisOdrzucony(p);
  grupy().fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("GW9"));
  grupy().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Sport"));
  grupy().post();
  DB().rollback();
  // Without the window, a new group falls back to expenditure flow, type 0 and the end date
  // 2080-12-31, and its save is still committed.
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select PRZEPLYW, TYP_GR, DATA_DO from KX_S_GRUPYZ where KOD = 'GW9'")),
            QStringList{QStringLiteral("W|0|2080-12-31")});

  // a group another workstation holds cannot be edited
  naGrupe(QStringLiteral("GW2"));
  auto druga = drugaStacja();
  druga->execute(QStringLiteral("update KX_S_GRUPYZ set NAZWA = NAZWA where ID_GRZ = 8002"));
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(grupy().edit(), SilentAbort);
  EXPECT_FALSE(grupy().isEditing());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!"));
  druga->rollback();

  // a group with members stays
  naGrupe(QStringLiteral("GW1"));
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(grupy().remove(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Usuniecie tej grupy nie jest mozliwe!"));
  EXPECT_EQ(czlonkostwa(8001), 1);

  // a membership edit locks every membership of the task and its save is committed
  ASSERT_EQ(kolumna(czlonkowie(), QStringLiteral("ID_ZADANIA")), QStringList{QStringLiteral("9001")});
  // The second connection opened above is reused, this time to lock the task's memberships.
  druga->execute(QStringLiteral("update KX_GRUPY_Z set DATA_DO = DATA_DO where ID_ZADANIA = 9001"));
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(czlonkowie().edit(), SilentAbort);
  EXPECT_FALSE(czlonkowie().isEditing());
  druga->rollback();
  czlonkowie().edit();
  czlonkowie().fieldByName(QStringLiteral("DATA_DO")).setValue(QDate(2025, 12, 31));
  czlonkowie().post();
  DB().rollback();
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select DATA_DO from KX_GRUPY_Z where ID_ZADANIA = 9001")),
            QStringLiteral("2025-12-31"));
}

TEST_F(GrupyZadan, SearchFollowsTheSortColumn) {
  dane->Otworz(2024, QDate(2024, 6, 1));
  dane->UstawPrzeplyw(QStringLiteral("W"));
  naGrupe(QStringLiteral("GW2"));
  dane->WczytajZadania();
  // Before any sort is chosen, "801" finds task 9002 by its code.
  dane->Szukaj(QStringLiteral("801"));
  EXPECT_EQ(dane->qryZadania.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger(), 9002);
  dane->Sortuj(QStringLiteral("NAZWA"));
  EXPECT_EQ(dane->PodpowiedzSzukania(), QStringLiteral("[Nazwa zadania]"));
  // The search matches without regard to letter case once the name column is the sort column.
  dane->Szukaj(QStringLiteral("zIEL"));
  EXPECT_EQ(dane->qryZadania.fieldByName(QStringLiteral("KOD_Z")).asString(), QStringLiteral("900-02"));
  dane->Szukaj(QStringLiteral("nic takiego"));
  // A search with no match leaves the cursor where it was.
  EXPECT_EQ(dane->qryZadania.fieldByName(QStringLiteral("KOD_Z")).asString(), QStringLiteral("900-02"));
  dane->Sortuj(QStringLiteral("NAZWA"));  // again: descending
  dane->Szukaj(QString());
  // Sorting by name a second time reverses the order. Descending names put "Zieleń miejska" ahead
  // of "Szkoła…" and "Drogi gminne".
  EXPECT_EQ(dane->qryZadania.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Zieleń miejska"));
}

}  // namespace

#include "korvex/dictionaries/fmGrupyZ.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "korvex/shell/dmMain.h"
#include "korvex/testing/SesjaTestu.h"
#include "platform/gui/DbGrid.h"

namespace {

using kxtest::zalogujAdministratora;

TEST_F(GrupyZadan, WindowOpensOnRevenueAndOffersTheKindOnlyForExpenditure) {
  // Window data from the fixture is dropped, because the window builds its own over the same
  // module.
  dane.reset();  // the window keeps its own
  TfrmGrupyZ okno(*dtmSlwB());
  okno.show();
  EXPECT_EQ(okno.windowTitle(), QStringLiteral("Grupy zadań"));
  EXPECT_TRUE(okno.rbDochody->isChecked());
  EXPECT_FALSE(okno.rgRodzaj->isVisible());
  EXPECT_TRUE(okno.edtRokB->isReadOnly());
  // With no user logged in, the right to edit is missing, so adding tasks is disabled.
  EXPECT_FALSE(okno.btnAddZ->isEnabled());  // no logged user: no right to edit
  EXPECT_TRUE(kolumna(grupy(), QStringLiteral("KOD")).contains(QStringLiteral("GD1")));
  EXPECT_EQ(okno.lblKod->text(), grupy().fieldByName(QStringLiteral("KOD")).asString());

  okno.rbWydatki->click();
  EXPECT_TRUE(okno.rgRodzaj->isVisible());
  EXPECT_TRUE(okno.rbWlasne->isChecked());
  EXPECT_TRUE(kolumna(grupy(), QStringLiteral("KOD")).contains(QStringLiteral("GW1")));
  okno.rbUstawa->click();
  EXPECT_EQ(kolumna(grupy(), QStringLiteral("KOD")), QStringList{QStringLiteral("100")});
  okno.rbDochody->click();
  EXPECT_FALSE(okno.rgRodzaj->isVisible());
  EXPECT_FALSE(okno.Dane().GrupyUstawy);

  // a year typed for "tylko dla roku budżetowego" narrows the groups; a wrong one is refused
  okno.rbRok->click();
  // Choosing the year option fills the read-only year box with the year of the opened data, 2024.
  EXPECT_EQ(okno.edtRokB->text(), QStringLiteral("2024"));
  okno.edtRokB->setText(QStringLiteral("20x4"));
  boxes.answer(MsgButton::Ok);
  // Leaving the year box is driven directly through its handler, with an Ok queued for the error
  // message.
  okno.edtRokBExit();
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Neprawidłowo określony rok!"));
  okno.edtRokB->setText(QStringLiteral("2009"));
  okno.edtRokBExit();
  // Year 2009 is before GD1's start of 2010-01-01, so GD1 drops out of the list.
  EXPECT_FALSE(kolumna(grupy(), QStringLiteral("KOD")).contains(QStringLiteral("GD1")));
}

TEST_F(GrupyZadan, WindowAddsATaskByEnterAndTypingSearchesTheList) {
  dane.reset();
  kxtest::SesjaTestu sesja;
  zalogujAdministratora(dm(), sesja);
  // The logged administrator must hold full rights to the group dictionary, or the add button
  // stays disabled.
  ASSERT_EQ(dmMain::Uprawnienie(QStringLiteral("S_GrZ")), dmMain::DostepPelny);
  TfrmGrupyZ okno(*dtmSlwB());
  okno.show();
  okno.rbWydatki->click();
  naGrupe(QStringLiteral("GW2"));
  // Page 1 holds the task grids; processing events lets the page show before focus and keys are
  // sent.
  okno.PageControl1->setCurrentIndex(1);
  QApplication::processEvents();
  // a letter or digit typed in the list goes to the search box and finds the task
  okno.GridZadS->setFocus();
  // The cursor is moved to the last row, so finding 9001 proves the search moved it rather than
  // the cursor staying at the start.
  okno.Dane().qryZadania.last();
  QKeyEvent szesc(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"));
  QApplication::sendEvent(okno.GridZadS, &szesc);
  EXPECT_EQ(okno.edLocateID->text(), QStringLiteral("6"));
  // "6" matches the code "600-01", so task 9001 is found.
  EXPECT_EQ(okno.Dane().qryZadania.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger(), 9001);
  ASSERT_TRUE(okno.btnAddZ->isEnabled());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Enter in the offered-tasks grid adds the current task to GW2, and the same key in the members
  // grid removes it again.
  QApplication::sendEvent(okno.GridZadS, &enter);
  EXPECT_EQ(czlonkostwa(8002), 1);
  EXPECT_EQ(kolumna(czlonkowie(), QStringLiteral("ID_ZADANIA")).size(), 1);
  QApplication::sendEvent(okno.GridZadG, &enter);
  EXPECT_EQ(czlonkostwa(8002), 0);
}

TEST_F(GrupyZadan, ATitleClickPutsTheSearchBoxOverTheSortedColumn) {
  dane.reset();
  TfrmGrupyZ okno(*dtmSlwB());
  okno.resize(900, 640);
  okno.show();
  okno.rbWydatki->click();
  okno.PageControl1->setCurrentIndex(1);
  QApplication::processEvents();
  for (const QString& pole : {QStringLiteral("NAZWA"), QStringLiteral("KOD_JB"), QStringLiteral("KOD_Z")}) {
    SCOPED_TRACE(pole.toStdString());
    // Each title click sorts by that column. The search box must then sit over the column, within
    // 3 pixels of its left edge, and be as wide as the column but at least 60 pixels.
    const int k = okno.GridZadS->columnOf(pole);
    okno.GridZadSTitleBtnClick(k);
    QApplication::processEvents();
    EXPECT_EQ(okno.Dane().PoleSortowania, pole);
    const int kolumnaX = okno.GridZadS->viewport()->mapToGlobal(QPoint(okno.GridZadS->columnViewportPosition(k), 0)).x();
    EXPECT_NEAR(okno.edLocateID->mapToGlobal(QPoint(0, 0)).x(), kolumnaX, 3);  // no further left than its frame
    EXPECT_EQ(okno.edLocateID->width(), std::max(60, okno.GridZadS->columnWidth(k)));
  }
}

}  // namespace

#include "korvex/shell/RichEdytor.h"
#include "platform/report/Rtf.h"

namespace {

TEST_F(GrupyZadan, TypingInTheNotesEditsTheGroupAndKeepsTheFocusThere) {
  dane.reset();
  kxtest::SesjaTestu sesja;
  zalogujAdministratora(dm(), sesja);
  TfrmGrupyZ okno(*dtmSlwB());
  okno.show();
  // Focus only lands on the notes editor inside an active window.
  QApplication::setActiveWindow(&okno);
  okno.rbWydatki->click();
  naGrupe(QStringLiteral("GW1"));
  QTextEdit* uwagi = okno.edUwagi->Tresc;
  uwagi->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), uwagi);
  for (const QChar c : QStringLiteral("Uwaga")) {
    // Each key carries only its character text, as plain typing does.
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(uwagi, &k);
  }
  EXPECT_TRUE(grupy().isEditing());
  // Starting the edit from typing must not move focus to the code field, where further keys would
  // land.
  EXPECT_EQ(QApplication::focusWidget(), uwagi);  // not moved to the code, where typing would go on
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("GW1"));
  EXPECT_EQ(uwagi->toPlainText(), QStringLiteral("Uwaga"));
  grupy().post();
  // The notes are stored as RTF, so they are converted back and compared as plain text.
  EXPECT_EQ(report::rtfToHtml(kxtest::tekst(DB(), QStringLiteral("select UWAGI from KX_S_GRUPYZ where ID_GRZ = 8001"))).plain,
            QStringLiteral("Uwaga"));
}

}  // namespace
