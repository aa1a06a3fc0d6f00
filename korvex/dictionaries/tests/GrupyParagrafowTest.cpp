/*
 * Google Test cases for the paragraph-group dictionary: the TGrupyParagrafowDane data object,
 * which works over the dtmSlwB queries, and the TfrmGrupyP window. The fixture fills a private
 * database with paragraphs and groups, opens the dictionaries module and builds the data object on
 * it. Each test sets fields and calls post, remove or a bulk operation, then checks the stored
 * rows with direct SQL. A second connection confirms that changes were committed. Message boxes
 * are scripted: each answer is queued on `boxes` before the call that shows the box, and a refused
 * action surfaces as SilentAbort. A derived fixture adds a temporary folder, a logged-in session,
 * the GrPar2010 ini flag and the 2010 group file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "korvex/dictionaries/GrupyParagrafowDane.h"
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmGrupyP.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/dmMain.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "platform/db/Connection.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;
using kxtest::zalogujAdministratora;

// Text of the box shown when another connection holds the row lock. The group-edit check and the
// membership-edit check both compare against it.
const QString kGrupaZablokowana = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

// A private database with revenue and expenditure paragraphs (one of them in two versions), a
// few paragraph groups, and the window's state over the dictionaries module.
class GrupyParagrafow : public kxtest::SlownikiDbTest {
 protected:
  // Order matters here. The base SetUp provides DB(). The paragraph tables are emptied and
  // refilled, the groups are inserted, and everything is committed before the module opens, so its
  // queries and any second station see the rows. The throw stops the test before `dane` can be
  // built over a module that did not open.
  void SetUp() override {
    SlownikiDbTest::SetUp();
    // only the paragraphs of the test
    DB().execute(QStringLiteral("delete from S_PARW"));
    DB().execute(QStringLiteral("delete from S_PARD"));
    paragraf("S_PARW", "401", 0, "Wynagrodzenia osobowe pracowników", QDate(2001, 1, 1), QDate(2080, 12, 31));
    paragraf("S_PARW", "421", 0, "Zakup materiałów (stary)", QDate(2001, 1, 1), QDate(2019, 12, 31));
    paragraf("S_PARW", "421", 1, "Zakup materiałów i wyposażenia", QDate(2020, 1, 1), QDate(2080, 12, 31));
    paragraf("S_PARW", "605", 0, "Wydatki inwestycyjne jednostek budżetowych", QDate(2001, 1, 1), QDate(2080, 12, 31));
    paragraf("S_PARD", "001", 0, "Wpływy z podatku dochodowego", QDate(2001, 1, 1), QDate(2080, 12, 31));
    // 7001/A100 is a top-level expenditure print group and 7002/A110 is its level-1 child with top
    // code A100. 7003/DA00 is a revenue group, and 7011/H100 is the one group of kind 1, the
    // schedule kind.
    grupa(7001, "W", "A100", 0, 0, 0, "A100");
    grupa(7002, "W", "A110", 0, 7001, 1, "A100");
    grupa(7003, "D", "DA00", 0, 0, 0, "DA00");
    grupa(7011, "W", "H100", 1, 0, 0, "H100");
    DB().commit();
    if (!dmSlwB::OtworzDtmSlwB()) throw std::runtime_error("the dictionaries module did not open");
    // `dane` is built only after OtworzDtmSlwB succeeded, and TearDown drops it before the base
    // fixture goes.
    dane = std::make_unique<TGrupyParagrafowDane>(*dtmSlwB());
  }
  void TearDown() override {
    // The data object is released before the base TearDown disposes of the database it works over.
    dane.reset();
    SlownikiDbTest::TearDown();
  }
  // Inserts one version of a paragraph. The table name cannot be a bound parameter, so it is
  // spliced in with arg; the values themselves are bound.
  void paragraf(const char* tabela, const char* par, int hist, const char* nazwa, QDate od, QDate do_) {
    DB().execute(QStringLiteral("INSERT INTO %1 (PAR, HIST, NAZWA, DPOCZ, DKON) VALUES (:P, :H, :N, :OD, :DO)")
                     .arg(QLatin1String(tabela)),
                 {{QStringLiteral("P"), QString::fromLatin1(par)},
                  {QStringLiteral("H"), hist},
                  {QStringLiteral("N"), QString::fromUtf8(nazwa)},
                  {QStringLiteral("OD"), od},
                  {QStringLiteral("DO"), do_}});
  }
  // Inserts a group row. The validity defaults to 2010-01-01..2080-12-31, and ROK_OD/ROK_DO are
  // the years of those dates as strings. KOD_0 falls back to the group's own code. PAR4G is 0,
  // PAR4GSET holds all ten digits, WPF is 'N', and the name is "Grupa " plus the code.
  void grupa(int id, const char* przeplyw, const char* kod, int rodzaj, int rodzic, int poziom, const char* kodR,
             QDate od = QDate(2010, 1, 1), QDate do_ = QDate(2080, 12, 31), const char* kod0 = nullptr) {
    DB().execute(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, DATA_DO, "
                                "PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, PAR4GSET, WPF) VALUES "
                                "(:ID, :P, :K, :N, :OD, :DO, :R, :KR, :L, :K0, :RO, :RD, :T, 0, '0123456789', 'N')"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("P"), QString::fromLatin1(przeplyw)},
                  {QStringLiteral("K"), QString::fromLatin1(kod)},
                  {QStringLiteral("N"), QStringLiteral("Grupa ") + QString::fromLatin1(kod)},
                  {QStringLiteral("OD"), od},
                  {QStringLiteral("DO"), do_},
                  {QStringLiteral("R"), rodzic},
                  {QStringLiteral("KR"), QString::fromLatin1(kodR)},
                  {QStringLiteral("L"), poziom},
                  {QStringLiteral("K0"), QString::fromLatin1(kod0 ? kod0 : kod)},
                  {QStringLiteral("RO"), QString::number(od.year())},
                  {QStringLiteral("RD"), QString::number(do_.year())},
                  {QStringLiteral("T"), rodzaj}});
  }
  // Links one paragraph version (PAR, HIST) to a group for a validity window, through the
  // fixture's sql helper.
  void czlonek(const char* par, int id, int hist, QDate od, QDate do_) {
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, :OD, :DO, :H)"),
        {{QStringLiteral("P"), QString::fromLatin1(par)},
         {QStringLiteral("ID"), id},
         {QStringLiteral("OD"), od},
         {QStringLiteral("DO"), do_},
         {QStringLiteral("H"), hist}});
  }
  // Shortcuts to the module's three queries: the groups, the memberships of the current group, and
  // the paragraphs that can be added.
  db::SqlQuery& grupy() { return dtmSlwB()->qryKX_S_GRUPYP; }
  db::SqlQuery& czlonkowie() { return dtmSlwB()->qryKX_GRUPY_P; }
  db::SqlQuery& paragrafy() { return dtmSlwB()->qryKX_SL_PARAGRAFY; }
  // The window opened on the flow (0 revenue, 1 expenditure) and the kind.
  void otworzOkno(int przeplyw, int rodzaj = 0) {
    // Budget year 2024 is passed first; the default membership period 2024-01-01..2080-12-31 seen
    // in the overlap test follows from it. The flow and the kind are set next, with Harmonogramy
    // on only for kind 1. WczytajGrupy runs last so the load uses all of them.
    dane->Otworz(2024);
    dane->Przeplyw = przeplyw;
    dane->UstawRodzaj(rodzaj);
    dane->Harmonogramy = rodzaj == 1;
    dane->WczytajGrupy();
  }
  // This is a fatal assertion inside a void helper, so a failed locate returns only from the
  // helper. The test itself goes on, with a failure recorded.
  void naGrupe(const QString& kod) { ASSERT_TRUE(grupy().locate(QStringLiteral("KOD_GRPAR"), kod)) << kod.toStdString(); }
  // Reads the row of a group code straight from the table. Fields are joined with '|' and trimmed,
  // and several rows with the same code in different kinds are joined with ';', ordered by kind
  // and flow.
  QString wiersz(const QString& kod, const QString& kolumny) {
    QStringList wynik;
    for (const QString& w : kxtest::rows(DB(), QStringLiteral("select %1 from KX_S_GRUPY_PAR_X where KOD_GRPAR = '%2' "
                                                              "order by RODZAJ, PRZEPLYW")
                                                   .arg(kolumny, kod))) {
      QStringList pola = w.split(QLatin1Char('|'));
      for (QString& p : pola) p = p.trimmed();  // CHAR columns come padded
      wynik << pola.join(QLatin1Char('|'));
    }
    return wynik.join(QLatin1Char(';'));
  }
  int liczba(const QString& s) { return kxtest::liczba(DB(), s); }
  // Returns an empty string when no box has been shown, so comparisons against a message fail
  // plainly instead of indexing an empty list.
  QString ostatniBox() const { return boxes.shown().empty() ? QString() : boxes.shown().back().text; }
  // A second workstation on the same database.
  std::unique_ptr<db::Connection> drugaStacja() { return db_->connect(); }

  std::unique_ptr<TGrupyParagrafowDane> dane;
};

// ------------------------------------------------------------------ saving a group

TEST_F(GrupyParagrafow, ASaveTakesDepthAndTopCodeFromTheParentAndYearsFromItsDates) {
  struct Przypadek {
    const char* kod;
    int rodzic;
    const char* oczekiwane;  // PARENT|LEVEL_GRP|KOD_R|ROK_OD|ROK_DO|PAR4GSET
  };
  // The last case names parent 9999, which does not exist; the save treats the group as top level
  // and gives it its own code as the top code.
  const Przypadek przypadki[] = {
      {"B900", 0, "0|0|B900|2015|2030|02468"},      // top level: its own code
      {"B910", 7001, "7001|1|A100|2015|2030|02468"},  // under a top-level group
      {"B911", 7002, "7002|2|A100|2015|2030|02468"},  // under a subgroup: the tree's top code
      {"B912", 9999, "0|0|B912|2015|2030|02468"},    // a parent that is gone: top level
  };
  // Flow 1 is expenditure, the flow of groups 7001 and 7002.
  otworzOkno(1);
  // The save stores whatever this hook returns as PAR4GSET, so every expected row ends in 02468.
  dane->CzwartaCyfra = [] { return QStringLiteral("02468"); };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.kod);
    // Each case is a separate insert through the same query, one after the other.
    grupy().append();
    grupy().fieldByName(QStringLiteral("KOD_GRPAR")).setValue(QString::fromLatin1(p.kod));
    grupy().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Nowa"));
    grupy().fieldByName(QStringLiteral("PARENT")).setValue(p.rodzic);
    // the year window of a print group follows its own dates, not the window's defaults
    grupy().fieldByName(QStringLiteral("DATA_OD")).setValue(QDate(2015, 3, 1));
    grupy().fieldByName(QStringLiteral("DATA_DO")).setValue(QDate(2030, 6, 30));
    // The save derives the tree fields from the parent. For B911 under 7002 (level 1, top code
    // A100) it stores level 1+1=2 and KOD_R A100. The year window comes from the dates: 2015-03-01
    // gives ROK_OD 2015, and 2030-06-30 gives ROK_DO 2030.
    grupy().post();
    EXPECT_EQ(wiersz(QString::fromLatin1(p.kod), QStringLiteral("PARENT, LEVEL_GRP, KOD_R, ROK_OD, ROK_DO, PAR4GSET")),
              QString::fromLatin1(p.oczekiwane));
    // committed, and the cursor is back on the saved group
    EXPECT_EQ(grupy().fieldByName(QStringLiteral("KOD_GRPAR")).asString(), QString::fromLatin1(p.kod));
    EXPECT_GT(grupy().fieldByName(QStringLiteral("ID_GRPAR")).asInteger(), 0);
  }
  // A separate connection sees all four B9 groups, so each post was committed.
  auto druga = drugaStacja();
  EXPECT_EQ(kxtest::liczba(*druga, QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where KOD_GRPAR starting 'B9'")), 4);
}

TEST_F(GrupyParagrafow, ScheduleGroupsTakeTheirDatesFromTheirYears) {
  otworzOkno(1, 1);
  // A new schedule group is of kind 1 and, because the window's flow is 1, its PRZEPLYW is W.
  dane->NowaGrupaHarmonogramu();
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("RODZAJ")).asInteger(), 1);
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("PRZEPLYW")).asString(), QStringLiteral("W"));
  grupy().fieldByName(QStringLiteral("KOD_GRPAR")).setValue(QStringLiteral("H200"));
  grupy().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Harmonogram"));
  // A year that is not a number makes post show a box and throw SilentAbort. The answer is queued
  // first because the box waits for it.
  grupy().fieldByName(QStringLiteral("ROK_OD")).setValue(QStringLiteral("20x1"));
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(grupy().post(), SilentAbort);
  EXPECT_EQ(ostatniBox(), QStringLiteral("Neprawidłowo określony rok!"));
  grupy().fieldByName(QStringLiteral("ROK_OD")).setValue(QStringLiteral("2021"));
  grupy().fieldByName(QStringLiteral("ROK_DO")).setValue(QStringLiteral("2025"));
  // For schedule groups the dates come from the years: ROK_OD 2021 becomes 2021-01-01, and ROK_DO
  // 2025 becomes 2025-12-31.
  grupy().post();
  EXPECT_EQ(wiersz(QStringLiteral("H200"), QStringLiteral("DATA_OD, DATA_DO, LEVEL_GRP")),
            QStringLiteral("2021-01-01|2025-12-31|0"));
  // a subgroup is inserted after its parent and hangs under it
  naGrupe(QStringLiteral("H100"));
  // NowaPodgrupa on H100 (7011) gives the new group parent 7011, level 1 and top code H100.
  dane->NowaPodgrupa();
  grupy().fieldByName(QStringLiteral("KOD_GRPAR")).setValue(QStringLiteral("H110"));
  grupy().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Podgrupa"));
  grupy().post();
  EXPECT_EQ(wiersz(QStringLiteral("H110"), QStringLiteral("PARENT, LEVEL_GRP, KOD_R")), QStringLiteral("7011|1|H100"));
}

TEST_F(GrupyParagrafow, CodesAreUniqueWithinAKindAndNeedANameAndACode) {
  struct Przypadek {
    int rodzaj;
    const char* kod;
    const char* nazwa;
    const char* komunikat;  // nullptr: saved
  };
  // A100 already exists in kind 0 (group 7001) but not in kind 1, so only the second case is
  // saved. A name or code of spaces counts as missing.
  const Przypadek przypadki[] = {
      {0, "A100", "Druga", "Taki kod już istnieje - popraw!"},
      {1, "A100", "Druga w harmonogramach", nullptr},  // the same code in another kind
      {1, "H100", "Druga", "Taki kod już istnieje - popraw!"},
      {0, "A300", "  ", "Należy podać nazwę grupy!"},
      {0, " ", "Bez kodu", "Należy podać kod grupy!"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(std::string(p.kod) + "/" + std::to_string(p.rodzaj));
    // The window is reopened for each case so the kind matches the case.
    otworzOkno(1, p.rodzaj);
    // Boxes from the previous case are cleared, so ostatniBox refers to this case only.
    boxes.clear();
    grupy().append();
    grupy().fieldByName(QStringLiteral("KOD_GRPAR")).setValue(QString::fromLatin1(p.kod));
    grupy().fieldByName(QStringLiteral("NAZWA")).setValue(QString::fromUtf8(p.nazwa));
    if (!p.komunikat) {
      grupy().post();
      EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where KOD_GRPAR = '%1' and RODZAJ = %2")
                           .arg(QString::fromLatin1(p.kod))
                           .arg(p.rodzaj)),
                1);
      continue;
    }
    boxes.answer(MsgButton::Ok);
    EXPECT_THROW(grupy().post(), SilentAbort);
    // A refused save leaves the row in Insert state so it can be corrected; cancel drops it before
    // the next case.
    EXPECT_EQ(grupy().state(), db::DatasetState::Insert);
    EXPECT_EQ(ostatniBox(), QString::fromUtf8(p.komunikat));
    grupy().cancel();
  }
}

TEST_F(GrupyParagrafow, AGroupThatIsItsOwnParentBecomesTopLevelWhenEdited) {
  // Makes 7002 its own parent, with a level and top code that match no tree.
  sql(QStringLiteral("update KX_S_GRUPY_PAR_X set PARENT = 7002, LEVEL_GRP = 3, KOD_R = 'XXXX' where ID_GRPAR = 7002"));
  otworzOkno(1);
  naGrupe(QStringLiteral("A110"));
  // Starting the edit already repairs the row: PARENT 0, LEVEL_GRP 0 and the group's own code as
  // KOD_R. The post then stores those values.
  grupy().edit();
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("PARENT")).asInteger(), 0);
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("LEVEL_GRP")).asInteger(), 0);
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("KOD_R")).asString(), QStringLiteral("A110"));
  grupy().post();
  EXPECT_EQ(wiersz(QStringLiteral("A110"), QStringLiteral("PARENT, LEVEL_GRP, KOD_R")), QStringLiteral("0|0|A110"));
}

TEST_F(GrupyParagrafow, AGroupWithMembersIsNotDeleted) {
  // One membership in A110 (7002) is enough to refuse the delete.
  czlonek("401", 7002, 0, QDate(2024, 1, 1), QDate(2080, 12, 31));
  otworzOkno(1);
  naGrupe(QStringLiteral("A110"));
  boxes.answer(MsgButton::Ok);
  // The refusal shows a box, throws SilentAbort and leaves the row in place.
  EXPECT_THROW(grupy().remove(), SilentAbort);
  EXPECT_EQ(ostatniBox(), QStringLiteral("Usuniecie tej grupy nie jest mozliwe!"));
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where ID_GRPAR = 7002")), 1);
  // Once the memberships are gone the same remove goes through. The second connection's count of 0
  // shows the delete was committed.
  sql(QStringLiteral("delete from KX_GRUPY_PAR"));
  grupy().remove();
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where ID_GRPAR = 7002")), 0);
  EXPECT_EQ(kxtest::liczba(*drugaStacja(), QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where ID_GRPAR = 7002")), 0);
}

// ------------------------------------------------------------------ row locks

TEST_F(GrupyParagrafow, AnEditLockedByAnotherWorkstationDoesNotStart) {
  // a quote in the code goes into the probe as a value, not as SQL
  sql(QStringLiteral("update KX_S_GRUPY_PAR_X set KOD_GRPAR = 'A''1' where ID_GRPAR = 7001"));
  // Gives group 7001 a membership, so the membership lock check has a row to probe.
  czlonek("401", 7001, 0, QDate(2024, 1, 1), QDate(2080, 12, 31));
  otworzOkno(1);
  naGrupe(QStringLiteral("A'1"));
  // With no other holder the edit starts quietly.
  grupy().edit();
  EXPECT_TRUE(boxes.shown().empty());
  // Cancelling and committing ends this connection's own transaction, so the second station's
  // updates below do not wait on it.
  grupy().cancel();
  DB().commit();

  auto druga = drugaStacja();
  // No-op updates from the second station leave both rows locked in its open transaction.
  druga->execute(QStringLiteral("update KX_S_GRUPY_PAR_X set NAZWA = NAZWA where ID_GRPAR = 7001"));
  druga->execute(QStringLiteral("update KX_GRUPY_PAR set DATA_OD = DATA_OD where ID_GRPAR = 7001"));
  boxes.answer(MsgButton::Ok);
  // The lock probe refuses the edit, and the group stays in Browse.
  EXPECT_THROW(grupy().edit(), SilentAbort);
  EXPECT_EQ(grupy().state(), db::DatasetState::Browse);
  EXPECT_EQ(ostatniBox(), kGrupaZablokowana);

  // Loads the memberships of the current group, 7001.
  dane->WczytajCzlonkow();
  ASSERT_FALSE(czlonkowie().isEmpty());
  boxes.answer(MsgButton::Ok);
  // The membership row is probed in the same way and refused with the same message.
  EXPECT_THROW(czlonkowie().edit(), SilentAbort);
  EXPECT_EQ(czlonkowie().state(), db::DatasetState::Browse);
  EXPECT_EQ(ostatniBox(), kGrupaZablokowana);
  // The rollback releases both locks, so the edit now starts. After the post, the second station
  // reads 2030-12-31, so the change was committed.
  druga->rollback();
  czlonkowie().edit();
  czlonkowie().fieldByName(QStringLiteral("DATA_DO")).setValue(QDate(2030, 12, 31));
  czlonkowie().post();
  EXPECT_EQ(kxtest::tekst(*druga, QStringLiteral("select DATA_DO from KX_GRUPY_PAR where ID_GRPAR = 7001")),
            QStringLiteral("2030-12-31"));
}

// ------------------------------------------------------------------ memberships

TEST_F(GrupyParagrafow, AddingAParagraphOnTheSchedulePageRefusesAnOverlap) {
  struct Przypadek {
    const char* nazwa;
    QDate od, do_;     // the membership of 421 version 0 that exists
    bool dodany;       // version 1 added with the defaults 2024-01-01 .. 2080-12-31
  };
  // The new version 1 membership gets the defaults 2024-01-01..2080-12-31, and the periods are
  // compared inclusively. An end on 2024-01-01 shares that first day and is refused. The
  // single-day period 2024-06-01 also overlaps, although the current-only member list does not
  // show it.
  const Przypadek przypadki[] = {
      {"ends before", QDate(2020, 1, 1), QDate(2023, 12, 31), true},
      {"ends on the first day", QDate(2020, 1, 1), QDate(2024, 1, 1), false},
      {"hidden as not current", QDate(2024, 6, 1), QDate(2024, 6, 1), false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    // Each case starts with only its own membership of 421 version 0 in H100.
    sql(QStringLiteral("delete from KX_GRUPY_PAR"));
    czlonek("421", 7011, 0, p.od, p.do_);
    otworzOkno(1, 1);
    naGrupe(QStringLiteral("H100"));
    // Filter 0 lists every paragraph, so version 1 of 421 is offered.
    dane->FiltrParagrafow = 0;
    dane->WczytajParagrafy();
    // The locate uses a composite key, PAR and HIST separated by ';', with one value for each.
    ASSERT_TRUE(paragrafy().locate(QStringLiteral("PAR;HIST"), {QStringLiteral("421"), 1}));
    boxes.clear();
    // A box is expected, and answered, only when the add is refused.
    if (!p.dodany) boxes.answer(MsgButton::Ok);
    // True selects the schedule page, where the date check runs; the result tells whether the
    // membership was added.
    EXPECT_EQ(dane->DodajParagraf(true), p.dodany);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_GRUPY_PAR where ID_GRPAR = 7011")), p.dodany ? 2 : 1);
    if (p.dodany) {
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(czlonkowie().fieldByName(QStringLiteral("HIST")).asInteger(), 1);  // the cursor on the new one
      continue;
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BŁĄD"));
    // The error text gives the existing period and the new one, both in ISO form, separated by CR
    // LF breaks.
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Wybrany paragraf \"421\" już istnieje w tej grupie,\r\na jego okres ważności: %1 do %2 "
                             "koliduje\r\nz dodawanym okresem ważności (2024-01-01 do 2080-12-31).")
                  .arg(p.od.toString(Qt::ISODate), p.do_.toString(Qt::ISODate)));
  }
  // the print page adds another version without a date check
  sql(QStringLiteral("delete from KX_GRUPY_PAR"));
  // On the print page, version 0 of 421 already covers 2020..2080 in A100.
  czlonek("421", 7001, 0, QDate(2020, 1, 1), QDate(2080, 12, 31));
  otworzOkno(1);
  naGrupe(QStringLiteral("A100"));
  dane->FiltrParagrafow = 0;
  dane->WczytajParagrafy();
  ASSERT_TRUE(paragrafy().locate(QStringLiteral("PAR;HIST"), {QStringLiteral("421"), 1}));
  // False selects the print page, which adds version 1 with the same defaults even though the
  // periods overlap.
  EXPECT_TRUE(dane->DodajParagraf(false));
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select PAR, HIST, DATA_OD, DATA_DO from KX_GRUPY_PAR where ID_GRPAR = "
                                              "7001 order by HIST")),
            (QStringList{QStringLiteral("421|0|2020-01-01|2080-12-31"), QStringLiteral("421|1|2024-01-01|2080-12-31")}));
  // the list no longer offers it, and the cursor went on to the next paragraph
  EXPECT_FALSE(paragrafy().locate(QStringLiteral("PAR;HIST"), {QStringLiteral("421"), 1}));
  // Removes one of the two memberships. The second connection's count of 1 shows the removal was
  // committed.
  EXPECT_TRUE(dane->UsunPrzypisanie());
  EXPECT_EQ(kxtest::liczba(*drugaStacja(), QStringLiteral("select count(*) from KX_GRUPY_PAR where ID_GRPAR = 7001")), 1);
}

TEST_F(GrupyParagrafow, ListFiltersKeepCurrentMembershipsAndParagraphsOfTheYear) {
  // 401 is current. 421 ended before the budget year 2024, and 605 is valid on one day in May
  // 2024.
  czlonek("401", 7001, 0, QDate(2024, 1, 1), QDate(2080, 12, 31));
  czlonek("421", 7001, 0, QDate(2020, 1, 1), QDate(2023, 12, 31));  // ended before the budget year
  czlonek("605", 7001, 0, QDate(2024, 5, 1), QDate(2024, 5, 1));    // starts and ends on one day
  // Paragraph 422 ended in 2019, so it is not valid in the budget year.
  paragraf("S_PARW", "422", 0, "Zakup środków żywności", QDate(2001, 1, 1), QDate(2019, 12, 31));
  otworzOkno(1);
  naGrupe(QStringLiteral("A100"));
  dane->WczytajParagrafy();
  auto pary = [](db::Dataset& ds) {
    QStringList l;
    for (int r = 0; r < ds.rowCount(); ++r)
      l << ds.valueAt(r, ds.fieldByName(QStringLiteral("PAR"))).toString() + QLatin1Char('/') +
               ds.valueAt(r, ds.fieldByName(QStringLiteral("HIST"))).toString();
    return l;
  };
  // By default only current memberships are listed; the one-day membership of 605 is not among
  // them.
  EXPECT_EQ(pary(czlonkowie()), QStringList{QStringLiteral("401/0")});
  dane->TylkoAktualne = false;
  dane->ZastosujFiltrCzlonkow();
  // With TylkoAktualne off, all three memberships show.
  EXPECT_EQ(pary(czlonkowie()), (QStringList{QStringLiteral("401/0"), QStringLiteral("421/0"), QStringLiteral("605/0")}));
  // the paragraphs that can be added: by the budget year, all, or on a day
  EXPECT_EQ(pary(paragrafy()), QStringList{QStringLiteral("421/1")});
  dane->FiltrParagrafow = 0;
  dane->ZastosujFiltrParagrafow();
  // Filter 0 lists all non-members, 421/1 and 422/0, whatever their years.
  EXPECT_EQ(pary(paragrafy()), (QStringList{QStringLiteral("421/1"), QStringLiteral("422/0")}));
  // Filter 2 keeps the paragraphs valid on DzienFiltru. 422/0 ends on 2019-12-31, and 421/1 starts
  // on 2020-01-01.
  dane->FiltrParagrafow = 2;
  dane->DzienFiltru = QDate(2019, 12, 31);
  dane->ZastosujFiltrParagrafow();
  EXPECT_EQ(pary(paragrafy()), QStringList{QStringLiteral("422/0")});
  dane->DzienFiltru = QDate(2020, 1, 1);
  dane->ZastosujFiltrParagrafow();
  EXPECT_EQ(pary(paragrafy()), QStringList{QStringLiteral("421/1")});
  // a paragraph that ended before the group began is not offered at all
  sql(QStringLiteral("update KX_S_GRUPY_PAR_X set DATA_OD = '2020-01-01' where ID_GRPAR = 7001"));
  // Reloading the groups moves the cursor, so the group is located again before the paragraphs are
  // read.
  dane->WczytajGrupy();
  naGrupe(QStringLiteral("A100"));
  dane->FiltrParagrafow = 0;
  dane->WczytajParagrafy();
  EXPECT_EQ(pary(paragrafy()), QStringList{QStringLiteral("421/1")});
}

// ------------------------------------------------------------------ the groups of 2010

class GrupyParagrafow2010 : public GrupyParagrafow {
 protected:
  // The session's main path and its ini file both point into the temporary folder, so the
  // GrPar2010 flag and the data file stay private to the test. The administrator login grants the
  // right to change the dictionary. The flag starts as NO.
  void SetUp() override {
    GrupyParagrafow::SetUp();
    ASSERT_TRUE(folder.isValid());
    sesja = std::make_unique<kxtest::SesjaTestu>();
    sesja->s().MainPath = folder.path();
    sesja->s().Ini.setFileName(folder.filePath(QStringLiteral("Korvex.ini")));
    zalogujAdministratora(dm(), *sesja);
    ini(QStringLiteral("NO"));
  }
  void TearDown() override {
    // The base TearDown runs first, while the session still exists, and the session is dropped
    // after it.
    GrupyParagrafow::TearDown();
    sesja.reset();
  }
  // SetUp calls this with a value to set the flag to NO; the tests call it without one to read the
  // flag back.
  QString ini(const QString& wartosc = {}) {
    return Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("GrPar2010"), wartosc).toString();
  }
  // Writes GrPar2010.dat in CP1250, with CR LF after every line, the last one included.
  void plik(const QStringList& linie) {
    QFile f(folder.filePath(QStringLiteral("GrPar2010.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Cp1250::encode(linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }
  int grupyRodzaju0() { return liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where RODZAJ = 0")); }
  // Paragraph codes of the kind-0 group with this code and flow, sorted, read straight from the
  // tables.
  QStringList czlonkowieGrupy(const char* kod, const char* przeplyw = "W") {
    return kxtest::rows(DB(), QStringLiteral("select gp.PAR from KX_GRUPY_PAR gp join KX_S_GRUPY_PAR_X g on "
                                             "g.ID_GRPAR = gp.ID_GRPAR where g.KOD_GRPAR = '%1' and g.PRZEPLYW = '%2' "
                                             "and g.RODZAJ = 0 order by gp.PAR")
                                  .arg(QLatin1String(kod), QLatin1String(przeplyw)));
  }
  // Sixteen lines of one paragraph each (the group's number), and a seventeenth.
  QStringList szesnascieLinii() {
    QStringList l;
    // Line i holds two codes, 100+i and 9 followed by i in two digits. For i=16 that is "116,
    // 916", which the DM10 group is expected to get.
    for (int i = 1; i <= 16; ++i) l << QStringLiteral("%1, 9%2").arg(100 + i).arg(i, 2, 10, QLatin1Char('0'));
    // The first line, which the tests check against group B000, gets three codes instead.
    l[0] = QStringLiteral("401, 402, 403");  // B000
    // The seventh line is left empty, and the B400 group is expected to get no members from it.
    l[6] = QString();                       // B400: no paragraphs
    // A seventeenth line, which the tests expect to be ignored.
    l << QStringLiteral("999, 998");        // past the sixteenth line
    return l;
  }

  QTemporaryDir folder;
  std::unique_ptr<kxtest::SesjaTestu> sesja;
};

TEST_F(GrupyParagrafow2010, TheSixteenGroupsAreMadeWithTheirOwnDigitSetsAndParagraphs) {
  plik(szesnascieLinii());
  otworzOkno(0);
  // This hook value must not reach the digit sets; each group's PAR4GSET follows its own rule, as
  // the expected rows show.
  dane->CzwartaCyfra = [] { return QStringLiteral("5"); };  // what the list shows does not count
  const int przed = grupyRodzaju0();
  // A successful run shows one box, at the end.
  boxes.answer(MsgButton::Ok);
  ASSERT_TRUE(dane->Grupy2010(folder.path()));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Dodano do słownika grupy paragrafów\rwynikające z ustawy z dnia 27 "
                                                  "sierpnia 2009 r.\ro finansach publicznych (Dz. U. z dnia 24 "
                                                  "września 2009 r.)"));
  EXPECT_EQ(grupyRodzaju0(), przed + 16);
  // The ini flag turns to OK only after a successful run.
  EXPECT_EQ(ini(), QStringLiteral("OK"));
  struct Oczekiwana {
    const char* kod;
    const char* wiersz;  // PRZEPLYW|LEVEL_GRP|KOD_R|KOD_0|PAR4G|PAR4GSET|ROK_OD|ROK_DO|DATA_OD
  };
  // The expected rows pair PAR4G 0 with all ten digits, 2 with 123456789 and 3 with 89. B110 sits
  // at level 2, below B100, as the parent check below confirms.
  const Oczekiwana oczekiwane[] = {
      {"B000", "W|0|B000|B000|0|0123456789|2010|2080|2010-01-01"},
      {"B110", "W|2|B000|B110|0|0123456789|2010|2080|2010-01-01"},
      {"B400", "W|1|B000|B400|2|123456789|2010|2080|2010-01-01"},
      {"M110", "W|2|M000|M110|2|123456789|2010|2080|2010-01-01"},
      {"DM10", "D|1|DM00|DM10|3|89|2010|2080|2010-01-01"},
  };
  for (const Oczekiwana& o : oczekiwane)
    EXPECT_EQ(wiersz(QString::fromLatin1(o.kod),
                     QStringLiteral("PRZEPLYW, LEVEL_GRP, KOD_R, KOD_0, PAR4G, PAR4GSET, ROK_OD, ROK_DO, DATA_OD")),
              QString::fromLatin1(o.wiersz))
        << o.kod;
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X g join KX_S_GRUPY_PAR_X p on p.ID_GRPAR = "
                                  "g.PARENT where g.KOD_GRPAR = 'B110' and p.KOD_GRPAR = 'B100'")),
            1);
  EXPECT_EQ(czlonkowieGrupy("B000"), (QStringList{QStringLiteral("401"), QStringLiteral("402"), QStringLiteral("403")}));
  EXPECT_TRUE(czlonkowieGrupy("B400").isEmpty());
  // DM10 is a revenue group and gets the codes of the sixteenth line.
  EXPECT_EQ(czlonkowieGrupy("DM10", "D"), (QStringList{QStringLiteral("116"), QStringLiteral("916")}));
  // Codes from the seventeenth line are never stored.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_GRUPY_PAR where PAR in ('999', '998')")), 0);
  // 31 memberships are expected: three for B000, none for B400 and two for each of the other 14
  // lines (3+28). Every one runs 2010-01-01..2080-12-31 and was committed.
  EXPECT_EQ(kxtest::liczba(*drugaStacja(), QStringLiteral("select count(*) from KX_GRUPY_PAR gp join KX_S_GRUPY_PAR_X g "
                                                          "on g.ID_GRPAR = gp.ID_GRPAR where g.RODZAJ = 0 and "
                                                          "gp.DATA_OD = '2010-01-01' and gp.DATA_DO = '2080-12-31'")),
            31);
}

TEST_F(GrupyParagrafow2010, ExistingGroupsAreReusedAndKeepTheirMembers) {
  // B100 exists before the run and has member 401.
  grupa(7101, "W", "B100", 0, 0, 0, "B100");
  DB().commit();
  czlonek("401", 7101, 0, QDate(2015, 1, 1), QDate(2080, 12, 31));
  plik(szesnascieLinii());
  otworzOkno(1);
  // Three answers are queued for the three boxes this run shows, in order.
  boxes.answer(MsgButton::Ok);  // the group exists
  boxes.answer(MsgButton::Ok);  // it has members
  boxes.answer(MsgButton::Ok);  // done
  ASSERT_TRUE(dane->Grupy2010(folder.path()));
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Grupa o kodzie B100 już istnieje!"));
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Dla grupy o kodzie B100 już istnieją wpisy!"));
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where KOD_GRPAR = 'B100'")), 1);
  EXPECT_EQ(czlonkowieGrupy("B100"), QStringList{QStringLiteral("401")});
  // The new B110 hangs under the existing B100 (7101); no second B100 is created.
  EXPECT_EQ(liczba(QStringLiteral("select PARENT from KX_S_GRUPY_PAR_X where KOD_GRPAR = 'B110'")), 7101);
  // run again: every group exists and keeps what it has
  boxes.clear();
  // 32 answers are queued for 16 "exists" boxes, 15 "has members" boxes and the final box. B400
  // has no members, so it gets no box of the second sort.
  for (int i = 0; i < 16 + 15 + 1; ++i) boxes.answer(MsgButton::Ok);
  ASSERT_TRUE(dane->Grupy2010(folder.path()));
  EXPECT_EQ(boxes.shown().size(), 32u);  // 16 groups exist, 15 have members (B400 has none)
  EXPECT_EQ(czlonkowieGrupy("B000").size(), 3);
}

TEST_F(GrupyParagrafow2010, AFailureChangesNothingAndCanBeRunAgain) {
  enum class Powod { BrakPliku, BrakPrawa, KodZajety };
  struct Przypadek {
    Powod powod;
    const char* komunikat;
  };
  // The missing-file message is only checked as a prefix, since more text follows it.
  const Przypadek przypadki[] = {
      {Powod::BrakPliku, "Nie można odczytać pliku "},
      {Powod::BrakPrawa, "Brak uprawnień użytkownika do zmiany słownika grup paragrafów."},
      {Powod::KodZajety, "Taki kod już istnieje - popraw!"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.komunikat);
    // The file is removed for every case, so BrakPliku finds none and the other cases write it
    // afresh.
    QFile::remove(folder.filePath(QStringLiteral("GrPar2010.dat")));
    if (p.powod != Powod::BrakPliku) plik(szesnascieLinii());
    if (p.powod == Powod::BrakPrawa) {
      // UserID 0 and a closed rights query make the rights be read again without the right to
      // change the dictionary.
      sesja->s().UserID = 0;
      dm().qryUserRights.close();
    }
    // a revenue print group "M100" takes the code the expenditure group M100 needs
    if (p.powod == Powod::KodZajety) grupa(7201, "D", "M100", 0, 0, 0, "M100");
    // Commits the occupying group, so the run meets it as a stored row.
    DB().commit();
    otworzOkno(1);
    const int przed = grupyRodzaju0();
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    EXPECT_FALSE(dane->Grupy2010(folder.path()));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromUtf8(p.komunikat))) << boxes.shown()[0].text.toStdString();
    // Whatever the failure, no kind-0 group or membership is left, the flag stays NO and
    // Grupy2010Trwa is cleared.
    EXPECT_EQ(grupyRodzaju0(), przed);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_GRUPY_PAR gp join KX_S_GRUPY_PAR_X g on g.ID_GRPAR = "
                                     "gp.ID_GRPAR where g.RODZAJ = 0")),
              0);
    EXPECT_EQ(ini(), QStringLiteral("NO"));
    EXPECT_FALSE(dane->Grupy2010Trwa);
    // The administrator is logged in again so later cases have the right.
    if (p.powod == Powod::BrakPrawa) zalogujAdministratora(dm(), *sesja);
  }
}

TEST(GrupyParagrafowLinie, CodesAreTakenAtEveryFifthCharacter) {
  struct Przypadek {
    const char* linia;
    QStringList kody;
  };
  // Codes are three characters taken at positions 0, 5, 10 and so on. For "262,265,266" (11
  // characters) that gives "262", then "65,", and position 10 holds only "6", so it yields no
  // code. An empty line gives no codes.
  const Przypadek przypadki[] = {
      {"262, 265, 266", {QStringLiteral("262"), QStringLiteral("265"), QStringLiteral("266")}},
      {"262; 265; 266 ", {QStringLiteral("262"), QStringLiteral("265"), QStringLiteral("266")}},
      {"262,265,266", {QStringLiteral("262"), QStringLiteral("65,")}},  // a code starting on the last character is no code
      {"", {}},
      {"401", {QStringLiteral("401")}},
  };
  for (const Przypadek& p : przypadki)
    EXPECT_EQ(TGrupyParagrafowDane::KodyLinii(QString::fromLatin1(p.linia)), p.kody) << p.linia;
}

// ------------------------------------------------------------------ expiring and restoring 2019

TEST_F(GrupyParagrafow2010, TheGroupsBeforeAndFrom2019ExpireOrComeBackByTheirLatestRow) {
  struct Przypadek {
    int przed, od;
    // The table lists, for each argument pair, the DATA_DO of each group. 7301 is an older B000
    // row (through 2009). 7302/BN00 carries KOD_0 B000 and so is its latest row. 7303 is B100 (to
    // 2050), 7304 is B1400 (from 2019), and 7305/M000 is of kind 1.
    const char* oczekiwane;  // DATA_DO of B000 (latest), B000 (older), B100, B1400, M000
  };
  const Przypadek przypadki[] = {
      {0, 0, "2080-12-31|2009-12-31|2050-12-31|2080-12-31|2080-12-31"},
      {2, 0, "2018-12-31|2009-12-31|2018-12-31|2080-12-31|2018-12-31"},
      {2, 1, "2080-12-31|2009-12-31|2018-12-31|2080-12-31|2080-12-31"},
      {1, 2, "2018-12-31|2009-12-31|2080-12-31|2018-12-31|2018-12-31"},
  };
  grupa(7301, "W", "B000", 0, 0, 0, "B000", QDate(2001, 1, 1), QDate(2009, 12, 31));
  grupa(7302, "W", "BN00", 0, 0, 0, "BN00", QDate(2010, 1, 1), QDate(2080, 12, 31), "B000");
  grupa(7303, "W", "B100", 0, 7302, 1, "BN00", QDate(2010, 1, 1), QDate(2050, 12, 31));
  grupa(7304, "W", "B1400", 0, 7302, 1, "BN00", QDate(2019, 1, 1), QDate(2080, 12, 31));
  grupa(7305, "W", "M000", 1, 0, 0, "M000", QDate(2010, 1, 1), QDate(2080, 12, 31));
  DB().commit();
  // Reads DATA_DO in the order of the expected strings: 7302, 7301, 7303, 7304, 7305.
  auto stan = [](db::Connection& c) {
    QStringList l;
    for (int id : {7302, 7301, 7303, 7304, 7305})
      l << kxtest::tekst(c, QStringLiteral("select DATA_DO from KX_S_GRUPY_PAR_X where ID_GRPAR = %1").arg(id));
    return l.join(QLatin1Char('|'));
  };
  const QString poczatek = stan(DB());
  otworzOkno(1);
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(std::to_string(p.przed) + "/" + std::to_string(p.od));
    // Each case starts from the same dates: 7301 ends 2009, 7303 ends 2050 and the others end
    // 2080.
    sql(QStringLiteral("update KX_S_GRUPY_PAR_X set DATA_DO = case ID_GRPAR when 7301 then date '2009-12-31' when 7303 "
                       "then date '2050-12-31' else date '2080-12-31' end where ID_GRPAR between 7301 and 7305"));
    EXPECT_TRUE(dane->Grupy2019(p.przed, p.od));
    // The second station sees the result, so each Grupy2019 call commits. The older row 7301 keeps
    // 2009-12-31 in every case.
    EXPECT_EQ(stan(*drugaStacja()), QString::fromLatin1(p.oczekiwane));
  }
  // The untouched data equals the 0/0 outcome, so that pair changes nothing.
  EXPECT_EQ(poczatek, QString::fromLatin1(przypadki[0].oczekiwane));
}

TEST_F(GrupyParagrafow2010, A2019FailureRollsBothListsBackAndIsShown) {
  grupa(7303, "W", "B100", 0, 0, 0, "B100");
  grupa(7304, "W", "B1400", 0, 0, 0, "B1400");
  DB().commit();
  sql(QStringLiteral("CREATE EXCEPTION TEST_GRUPY_2019 'Zmiana odrzucona'"));
  // The trigger rejects any change of DATA_DO on B1400, so the run fails partway through.
  sql(QStringLiteral("CREATE TRIGGER TEST_GRUPY_2019_BU FOR KX_S_GRUPY_PAR_X BEFORE UPDATE AS BEGIN IF (NEW.KOD_GRPAR = "
                     "'B1400' AND NEW.DATA_DO <> OLD.DATA_DO) THEN EXCEPTION TEST_GRUPY_2019; END"));
  otworzOkno(1);
  boxes.answer(MsgButton::Ok);
  // The failure shows a BŁĄD box. No row ends on 2018-12-31 afterwards, so changes made before the
  // rejected update, such as those to B100, were rolled back too.
  EXPECT_FALSE(dane->Grupy2019(2, 2));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BŁĄD"));
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where DATA_DO = '2018-12-31'")), 0);
  // without the right nothing runs
  sesja->s().UserID = 0;
  dm().qryUserRights.close();
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(dane->Grupy2019(2, 0));
  EXPECT_EQ(ostatniBox(), QStringLiteral("Brak uprawnień użytkownika do zmiany słownika grup paragrafów."));
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where DATA_DO = '2018-12-31'")), 0);
}

TEST_F(GrupyParagrafow2010, TheShippedFileGivesEveryGroupItsParagraphs) {
  QFile f(QDir(kxtest::korvexDataDir()).filePath(QStringLiteral("GrPar2010.dat")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Empty lines are skipped, so the trailing CR LF does not count as a seventeenth line.
  const QStringList linie = Cp1250::decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(linie.size(), 16);
  static const QRegularExpression kod(QStringLiteral("^[0-9]{3}$"));
  for (const QString& l : linie) {
    // "ddd, " repeated with the last separator dropped makes the length plus two a multiple of
    // five: three codes give 13 characters, and 13+2=15.
    EXPECT_EQ((l.size() + 2) % 5, 0) << l.toStdString();  // "ddd, " repeated, the last without its separator
    for (const QString& k : TGrupyParagrafowDane::KodyLinii(l)) EXPECT_TRUE(kod.match(k).hasMatch()) << k.toStdString();
  }
  otworzOkno(1);
  boxes.answer(MsgButton::Ok);
  // The shipped file itself is loaded from the data directory; every one of the 16 groups must end
  // up with at least one membership.
  ASSERT_TRUE(dane->Grupy2010(kxtest::korvexDataDir()));
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X g where g.RODZAJ = 0 and exists (select 1 from "
                                  "KX_GRUPY_PAR gp where gp.ID_GRPAR = g.ID_GRPAR)")),
            16);
  EXPECT_EQ(czlonkowieGrupy("M110"), (QStringList{QStringLiteral("605"), QStringLiteral("606")}));
}

// Values of one field for every row of a dataset, read by row index.
QStringList kody(db::Dataset& ds, const QString& pole) {
  QStringList l;
  for (int r = 0; r < ds.rowCount(); ++r) l << ds.valueAt(r, ds.fieldByName(pole)).toString();
  return l;
}

TEST_F(GrupyParagrafow, TheWindowShowsWithoutTheRightAndLeavesThePrintGroupsToOthers) {
  // The window builds its own data object, so the fixture's one is dropped first.
  dane.reset();  // the window keeps its own
  {
    TfrmGrupyP okno(*dtmSlwB());
    okno.show();
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Grupy paragrafów"));
    EXPECT_EQ(okno.PGPrntHarm->currentIndex(), 0);
    EXPECT_TRUE(okno.rbDochody->isChecked());
    EXPECT_EQ(okno.Edit1->text(), QStringLiteral("2024"));
    EXPECT_FALSE(okno.GrP2010->isVisible());  // no configuration file says "NO"
    // no logged user: the dictionary is read-only
    EXPECT_FALSE(okno.DBNavigatorGrPar->Edycja->isEnabled());
    EXPECT_FALSE(okno.edKod->isEnabled());
    EXPECT_FALSE(okno.ParWydruki.Dodaj->isEnabled());
    // the parent list follows the window's flow
    ASSERT_TRUE(dmSlwB::Powiazania().PrzeplywGrupParagrafow);
    EXPECT_EQ(kody(dtmSlwB()->tblS_GrupyP, QStringLiteral("KOD_GRPAR")), QStringList{QStringLiteral("DA00")});
    // Clicking expenditure on the print page also checks flow 1 on the schedule page, and it
    // reloads the groups.
    okno.rbWydatki->click();
    EXPECT_TRUE(okno.rgPrzeplywH->button(1)->isChecked());
    EXPECT_EQ(kody(grupy(), QStringLiteral("KOD_GRPAR")), (QStringList{QStringLiteral("A100"), QStringLiteral("A110")}));
    // Kod_X shows the level-1 subgroup A110 with one leading space.
    EXPECT_EQ(kody(grupy(), QStringLiteral("Kod_X")), (QStringList{QStringLiteral("A100"), QStringLiteral(" A110")}));
    // The schedule tab lists the kind-1 groups, which means H100 alone.
    okno.PGPrntHarm->setCurrentIndex(1);
    EXPECT_EQ(kody(grupy(), QStringLiteral("KOD_GRPAR")), QStringList{QStringLiteral("H100")});
  }
  // Closing the window clears the flow link, resets the group filter to kind 0, and leaves the
  // parent list with both flows but no kind-1 group.
  EXPECT_FALSE(dmSlwB::Powiazania().PrzeplywGrupParagrafow);
  EXPECT_EQ(grupy().filter(), QStringLiteral("RODZAJ=0"));
  QStringList wszystkie = kody(dtmSlwB()->tblS_GrupyP, QStringLiteral("KOD_GRPAR"));
  EXPECT_TRUE(wszystkie.contains(QStringLiteral("A100")) && wszystkie.contains(QStringLiteral("DA00")));
  EXPECT_FALSE(wszystkie.contains(QStringLiteral("H100")));
}

TEST_F(GrupyParagrafow2010, TheWindowEditsAndShowsTheParagraphsOfTheGroupThatBecomesCurrent) {
  dane.reset();
  czlonek("401", 7001, 0, QDate(2024, 1, 1), QDate(2080, 12, 31));
  czlonek("605", 7002, 0, QDate(2024, 1, 1), QDate(2080, 12, 31));
  TfrmGrupyP okno(*dtmSlwB());
  okno.show();
  // With an administrator logged in and the flag set to NO, the button for the 2010 groups shows.
  EXPECT_TRUE(okno.GrP2010->isVisible());
  okno.rbWydatki->click();
  EXPECT_TRUE(okno.DBNavigatorGrPar->Edycja->isEnabled());
  naGrupe(QStringLiteral("A100"));
  // The second main tab also selects the second page of the inner tab control.
  okno.PgCtrl->setCurrentIndex(1);
  EXPECT_EQ(okno.PageControlGrParHarm->currentIndex(), 1);
  EXPECT_EQ(kody(czlonkowie(), QStringLiteral("PAR")), QStringList{QStringLiteral("401")});
  // another group becomes current (the tree of the schedule page moves it): its paragraphs show
  naGrupe(QStringLiteral("A110"));
  EXPECT_EQ(kody(czlonkowie(), QStringLiteral("PAR")), QStringList{QStringLiteral("605")});
  EXPECT_FALSE(kody(paragrafy(), QStringLiteral("PAR")).contains(QStringLiteral("605")));
  EXPECT_TRUE(kody(paragrafy(), QStringLiteral("PAR")).contains(QStringLiteral("401")));
  // Enter in the list adds the paragraph
  ASSERT_TRUE(paragrafy().locate(QStringLiteral("PAR"), QStringLiteral("401")));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Enter in the list of available paragraphs adds the one under the cursor to A110.
  QApplication::sendEvent(okno.ParWydruki.Dostepne, &enter);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_GRUPY_PAR where ID_GRPAR = 7002")), 2);
  // a membership being edited keeps the tab
  czlonkowie().edit();
  boxes.answer(MsgButton::Ok);
  okno.PgCtrl->setCurrentIndex(0);
  EXPECT_EQ(okno.PgCtrl->currentIndex(), 1);
  EXPECT_EQ(ostatniBox(), QStringLiteral("Jesteś w trybie edycji !!!\nZakończ lub anuluj wprowadzanie zmian"));
  czlonkowie().cancel();
  okno.PgCtrl->setCurrentIndex(0);
  EXPECT_EQ(okno.PgCtrl->currentIndex(), 0);
  // a digit clicked puts the group into edit; the save stores the digits checked
  okno.clbPar4Set->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(grupy().isEditing());
  grupy().post();
  EXPECT_EQ(wiersz(QStringLiteral("A110"), QStringLiteral("PAR4GSET")), QStringLiteral("123456789"));
  EXPECT_EQ(grupy().fieldByName(QStringLiteral("KOD_GRPAR")).asString(), QStringLiteral("A110"));
  // a new group shows the digits of the rule it copies (PAR4G 0: all of them)
  grupy().append();
  EXPECT_EQ(okno.clbPar4Set->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(okno.clbPar4SetH->item(0)->checkState(), Qt::Checked);
  grupy().cancel();
  // with no group listed nothing can be added
  okno.rbDochody->click();
  okno.PGPrntHarm->setCurrentIndex(1);
  EXPECT_TRUE(grupy().isEmpty());
  EXPECT_FALSE(okno.ParHarmonogramy.Dodaj->isEnabled());
}

TEST_F(GrupyParagrafow, TheSubsidyGroupsAreMadeAndCommittedTogether) {
  // Memberships are deleted before their kind-2 groups, so none is left pointing at a removed
  // group.
  sql(QStringLiteral("delete from KX_GRUPY_PAR where ID_GRPAR in (select ID_GRPAR from KX_S_GRUPY_PAR_X where RODZAJ = 2)"));
  sql(QStringLiteral("delete from KX_S_GRUPY_PAR_X where RODZAJ = 2"));
  otworzOkno(1);
  // GrupyOpisowki creates six kind-2 expenditure groups, each with at least one member. The second
  // station sees them all, so they were committed together.
  EXPECT_TRUE(dane->GrupyOpisowki());
  auto druga = drugaStacja();
  EXPECT_EQ(kxtest::liczba(*druga, QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X where RODZAJ = 2 and PRZEPLYW = 'W'")), 6);
  EXPECT_EQ(kxtest::liczba(*druga, QStringLiteral("select count(*) from KX_S_GRUPY_PAR_X g where RODZAJ = 2 and not exists "
                                                  "(select 1 from KX_GRUPY_PAR gp where gp.ID_GRPAR = g.ID_GRPAR)")),
            0);
  // Switching the kind to 2 lists the six new groups.
  dane->UstawRodzaj(2);
  EXPECT_EQ(grupy().rowCount(), 6);
}

TEST_F(GrupyParagrafow, TheYearChoiceKeepsTheGroupsValidInTheYear) {
  // A100 is valid 2010..2080, and both ends count: 2010 and 2080 show it, while 2009 and 2081 hide
  // it.
  const std::pair<int, bool> lata[] = {{2009, false}, {2010, true}, {2080, true}, {2081, false}};
  otworzOkno(1);
  dane->TylkoRok = true;
  for (const auto& [rok, widoczna] : lata) {
    SCOPED_TRACE(rok);
    dane->Rok = rok;
    dane->WczytajGrupy();
    EXPECT_EQ(grupy().locate(QStringLiteral("KOD_GRPAR"), QStringLiteral("A100")), widoczna);
  }
  // With TylkoRok off, the group shows whatever Rok holds.
  dane->TylkoRok = false;
  dane->WczytajGrupy();
  EXPECT_TRUE(grupy().locate(QStringLiteral("KOD_GRPAR"), QStringLiteral("A100")));
}

}  // namespace
