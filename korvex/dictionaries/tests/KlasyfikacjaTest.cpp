// The budget classification: its data module's rules on the real database (versions, locks,
// filters, applies-to letters, user groups) and its window offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <vector>

#include "korvex/dictionaries/KlasyfB.h"
#include "korvex/dictionaries/dtmKlasyFb.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/shell/dmMain.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// These are the exact message texts the module shows; the tests compare whole strings against
// them.
const QString kKlZablokowany = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");
const QString kKlUnikalna = QStringLiteral("Wartosc musi byc unikalna!");
const QString kKlPiecCyfr = QStringLiteral("Poprawny identyfikator rozdziału składa się z pięciu cyfr!");
const QString kKlNakladanie =
    QStringLiteral("Różne wpisy dla tego samego rozdziału nie mogą mieć pokrywających się okresów obowiązywania!");
const QString kKlZakresDat = QStringLiteral("Bląd zakresu daty początkowej i daty końcowej!");

// An empty string gives an invalid QDate. The period cases use it as an open start or end.
QDate dataKl(const char* iso) { return QDate::fromString(QLatin1String(iso), Qt::ISODate); }

// The window side as the module sees it, without a window.
class OknoTestowe : public TOknoKlasyfB {
 public:
  bool Widoczne() const override { return false; }
  int FiltrIndeks() const override { return indeks; }
  QString FiltrRok() const override { return rok; }
  QDate FiltrData() const override { return data; }
  // The page states and focus requests the module sends are recorded in order, so tests can check
  // which calls happened.
  void StanStrony(StronaKlasyf s, Stan st) override { stany.push_back({s, st}); }
  void FokusDatyOd(StronaKlasyf s) override { fokus.push_back(s); }
  void Okres(StronaKlasyf, const QString&, int, const QString&, int) override {}
  int indeks = 0;
  QString rok;
  QDate data;
  std::vector<std::pair<StronaKlasyf, Stan>> stany;
  std::vector<StronaKlasyf> fokus;
};

// A private database with two divisions, a chapter in one version and a few paragraphs, the
// classification module over it and a second workstation.
class Klasyfikacja : public kxtest::SlownikiDbTest {
 protected:
  // The classification tables are emptied and then seeded. There are two divisions and one
  // chapter, 60016 in version 0, whose period ends before the budget year. There is one income
  // paragraph, 001, whose name holds apostrophes and whose GPW is GMPWZ, and one expense
  // paragraph, 421, whose GPW is GPW. Everything is committed before the second connection opens,
  // so it sees all of it.
  void SetUp() override {
    SlownikiDbTest::SetUp();
    // the fixture's own classification only (the upgrade brings a few paragraphs of its own)
    for (const char* t : {"S_ROZDZ", "S_DZIAL", "S_PARD", "S_PARW"}) DB().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    dzial("600", "Transport i łączność");
    dzial("801", "Oświata i wychowanie");
    rozdzial("600", "60016", 0, "Drogi publiczne gminne", dataKl("2001-01-01"), dataKl("2023-12-31"));
    paragraf("S_PARD", "001", 0, "Wpływy z tytułu 'opłat'", "GMPWZ", dataKl("2001-01-01"), dataKl("2080-12-31"));
    paragraf("S_PARW", "421", 0, "Zakup materiałów", "GPW", dataKl("2001-01-01"), dataKl("2080-12-31"));
    DB().commit();
    drugie = db_->connect();
  }
  // The module is released before the connections it reads through.
  void TearDown() override {
    modul.reset();
    drugie.reset();
    SlownikiDbTest::TearDown();
  }
  // Each call builds a new module and replaces any earlier one.
  TdtmKlasyFb& otworzModul() {
    modul = std::make_unique<TdtmKlasyFb>();
    return *modul;
  }
  void dzial(const QString& kod, const QString& nazwa) {
    DB().execute(QStringLiteral("INSERT INTO S_DZIAL (DZIAL, HISTORIA, NAZWA, DPOCZ, DKON) VALUES (:K, 0, :N, "
                                "'2001-01-01', '2080-12-31')"),
                 {{QStringLiteral("K"), kod}, {QStringLiteral("N"), nazwa}});
  }
  void rozdzial(const QString& dz, const QString& kod, int hist, const QString& nazwa, QDate od, QDate do_) {
    DB().execute(QStringLiteral("INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, HIST, NAZWA, DPOCZ, DKON) VALUES (:D, :K, :H, "
                                ":N, :OD, :DO)"),
                 {{QStringLiteral("D"), dz},
                  {QStringLiteral("K"), kod},
                  {QStringLiteral("H"), hist},
                  {QStringLiteral("N"), nazwa},
                  {QStringLiteral("OD"), od},
                  {QStringLiteral("DO"), do_}});
  }
  // tabela: S_PARD or S_PARW, fixed by the test
  void paragraf(const QString& tabela, const QString& kod, int hist, const QString& nazwa, const QString& gpw, QDate od,
                QDate do_) {
    // The flow column follows the table: S_PARD rows get 'D' and all others get 'W'.
    DB().execute(QStringLiteral("INSERT INTO %1 (PAR, HIST, NAZWA, GPW, DPOCZ, DKON, PRZEPLYW) VALUES (:K, :H, :N, "
                                ":G, :OD, :DO, :P)")
                     .arg(tabela),
                 {{QStringLiteral("K"), kod},
                  {QStringLiteral("H"), hist},
                  {QStringLiteral("N"), nazwa},
                  {QStringLiteral("G"), gpw},
                  {QStringLiteral("OD"), od},
                  {QStringLiteral("DO"), do_},
                  {QStringLiteral("P"), tabela == QLatin1String("S_PARD") ? QStringLiteral("D") : QStringLiteral("W")}});
  }
  QStringList teksty() {
    QStringList t;
    for (const auto& b : boxes.shown()) t << b.text;
    return t;
  }
  // The codes the dataset shows, in order ("PAR/HIST").
  static QStringList kody(db::Dataset& ds, const char* pole) {
    // Each row becomes "code/version", with the code trimmed of padding, in the dataset's current
    // order and filter.
    QStringList k;
    for (int r = 0; r < ds.rowCount(); ++r)
      k << QStringLiteral("%1/%2").arg(ds.valueAt(r, ds.fieldByName(QLatin1String(pole))).toString().trimmed(),
                                      ds.valueAt(r, ds.fieldByName(QStringLiteral("HIST"))).toString());
    return k;
  }
  // Counts go through the second connection, so they show only what has been committed.
  int liczba(const QString& sql) { return kxtest::liczba(*drugie, sql); }
  void wybierzDzial(TdtmKlasyFb& m, const char* kod) {
    ASSERT_TRUE(m.TblDzialy.locate(QStringLiteral("DZIAL"), QLatin1String(kod)));
  }

  std::unique_ptr<TdtmKlasyFb> modul;
  std::unique_ptr<db::Connection> drugie;
};

}  // namespace

// ------------------------------------------------------------------ routines

TEST(KlasyfikacjaProcedury, QuartersYearsAndPeriods) {
  struct Kwartal {
    const char* rok;
    const char* kwartal;
    const char* poczatek;
    const char* koniec;
  };
  // Each quarter runs from its first day to its last. The fourth quarter ends on the last day of
  // the year.
  for (const Kwartal& k : std::vector<Kwartal>{{"2024", "1", "2024-01-01", "2024-03-31"},
                                               {"2024", "2", "2024-04-01", "2024-06-30"},
                                               {"2024", "3", "2024-07-01", "2024-09-30"},
                                               {"2024", "4", "2024-10-01", "2024-12-31"}}) {
    SCOPED_TRACE(k.kwartal);
    EXPECT_EQ(DmKlasyfb::PoczatekKwartalu(QLatin1String(k.rok), QLatin1String(k.kwartal)), dataKl(k.poczatek));
    EXPECT_EQ(DmKlasyfb::KoniecKwartalu(QLatin1String(k.rok), QLatin1String(k.kwartal)), dataKl(k.koniec));
  }
  // Quarter numbers outside 1 to 4, and text that is not a number, raise AppError from both
  // routines. So does a year that is not a number.
  for (const char* zly : {"0", "5", "x", ""}) {
    EXPECT_THROW(DmKlasyfb::PoczatekKwartalu(QStringLiteral("2024"), QLatin1String(zly)), AppError) << zly;
    EXPECT_THROW(DmKlasyfb::KoniecKwartalu(QStringLiteral("2024"), QLatin1String(zly)), AppError) << zly;
  }
  EXPECT_THROW(DmKlasyfb::KoniecKwartalu(QStringLiteral("rok"), QStringLiteral("1")), AppError);

  struct Dzien {
    const char* data;
    const char* kwartal;
    const char* poczatekOkresu;  // where a new version made that day starts
  };
  // PoczatekOkresu gives the first day of the quarter that contains the date. For the last day of
  // March it gives the first of January, and for the first of April it gives that same day.
  for (const Dzien& z : std::vector<Dzien>{{"2024-03-31", "1", "2024-01-01"},
                                           {"2024-04-01", "2", "2024-04-01"},
                                           {"2024-05-15", "2", "2024-04-01"},
                                           {"2024-12-31", "4", "2024-10-01"}}) {
    SCOPED_TRACE(z.data);
    EXPECT_EQ(DmKlasyfb::KwartalDaty(dataKl(z.data)), QLatin1String(z.kwartal));
    EXPECT_EQ(DmKlasyfb::RokDatyTekst(dataKl(z.data)), QStringLiteral("2024"));
    EXPECT_EQ(TFrmKlasyfB::PoczatekOkresu(dataKl(z.data)), dataKl(z.poczatekOkresu));
  }

  struct Okresy {
    const char *od1, *do1, *od2, *do2;
    bool nakladaja;
  };
  // Periods are compared inclusively, so an end falling on the other period's start day counts as
  // an overlap. An empty date leaves that side open. An open end reaches any later period, while
  // an open start ending the day before an open-ended period starting the next day does not
  // overlap it.
  for (const Okresy& o : std::vector<Okresy>{{"2001-01-01", "2023-12-31", "2023-12-31", "2080-12-31", true},
                                             {"2001-01-01", "2023-12-31", "2024-01-01", "2080-12-31", false},
                                             {"2024-06-01", "2024-06-30", "2024-01-01", "2080-12-31", true},
                                             {"2024-01-01", "", "2030-01-01", "2030-12-31", true},
                                             {"", "2023-12-31", "2024-01-01", "", false}}) {
    SCOPED_TRACE(QStringLiteral("%1..%2 / %3..%4").arg(QLatin1String(o.od1), QLatin1String(o.do1), QLatin1String(o.od2),
                                                        QLatin1String(o.do2))
                     .toStdString());
    EXPECT_EQ(DmKlasyfb::OkresyNakladajaSie(dataKl(o.od1), dataKl(o.do1), dataKl(o.od2), dataKl(o.do2)), o.nakladaja);
  }
}

// ------------------------------------------------------------------ versions

TEST_F(Klasyfikacja, ChapterVersionsAreNumberedAndNeverOverlap) {
  TdtmKlasyFb& m = otworzModul();
  OknoTestowe okno;
  // Handing the window to the module lets the module's focus requests be recorded in okno.fokus.
  m.Okno = &okno;
  wybierzDzial(m, "600");
  struct Wersja {
    const char* kod;
    const char* od;
    const char* do_;
    QString komunikat;  // empty: saved
    int hist;
  };
  // The cases run in order, and each one depends on the rows saved before it. A four-digit code is
  // refused. A start equal to version 0's end overlaps it. The next day saves as version 1 and a
  // later start saves as version 2, one above the highest. A period inside version 1 overlaps it.
  // A new code starts at 0. A start after its end is refused.
  const std::vector<Wersja> wersje = {
      {"6001", "2024-01-01", "2080-12-31", kKlPiecCyfr, 0},
      {"60016", "2023-12-31", "2080-12-31", kKlNakladanie, 0},  // starts the day the previous one ends
      {"60016", "2024-01-01", "2024-12-31", {}, 1},                // one day later
      {"60016", "2025-01-01", "2080-12-31", {}, 2},                // the highest plus one
      {"60016", "2024-06-01", "2024-06-30", kKlNakladanie, 0},
      {"60017", "2024-01-01", "2080-12-31", {}, 0},  // a new code starts at 0
      {"60018", "2024-05-01", "2024-04-01", kKlZakresDat, 0},
  };
  for (const Wersja& w : wersje) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(w.kod), QLatin1String(w.od)).toStdString());
    boxes.clear();
    m.TblRozdz.append();
    // A new chapter row starts with the division code filled in, and the test then overwrites it
    // with the full chapter code.
    EXPECT_EQ(m.TblRozdz.fieldByName(QStringLiteral("ROZDZIAL")).asString(), QStringLiteral("600"));
    m.TblRozdz.fieldByName(QStringLiteral("ROZDZIAL")).setValue(QLatin1String(w.kod));
    m.TblRozdz.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Wersja"));
    m.TblRozdz.fieldByName(QStringLiteral("DPOCZ")).setValue(dataKl(w.od));
    m.TblRozdz.fieldByName(QStringLiteral("DKON")).setValue(dataKl(w.do_));
    if (w.komunikat.isEmpty()) {
      m.TblRozdz.post();
      EXPECT_TRUE(teksty().isEmpty()) << teksty().join(u'|').toStdString();
      EXPECT_EQ(liczba(QStringLiteral("SELECT HIST FROM S_ROZDZ WHERE ROZDZIAL = '%1' AND DPOCZ = '%2'")
                           .arg(QLatin1String(w.kod), QLatin1String(w.od))),
                w.hist);
    } else {
      boxes.answer(MsgButton::Ok);
      // A refused post shows one message and throws SilentAbort. The row stays in Insert state so
      // it can be corrected or cancelled.
      EXPECT_THROW(m.TblRozdz.post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{w.komunikat});
      EXPECT_EQ(m.TblRozdz.state(), db::DatasetState::Insert);
      m.TblRozdz.cancel();
    }
  }
  // Only the reversed-date case asks the window to focus the start date of the chapters page.
  EXPECT_EQ(okno.fokus, std::vector<StronaKlasyf>{StronaKlasyf::Rozdzialy});  // the reversed dates
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral("Popraw dane"));
  EXPECT_EQ(boxes.shown().back().icon, gui::MsgIcon::Error);
  // Four rows are stored: the seeded version 0, versions 1 and 2 of 60016, and 60017.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ")), 4);

  // an edited version is compared with the others, never with itself
  struct Zmiana {
    const char* kod;
    int hist;
    const char* do_;
    bool zapisana;
  };
  // Widening 60017, the only version of its code, is saved. Shortening version 1 of 60016 is saved
  // too. Stretching version 1 to the day version 2 starts overlaps it and is refused.
  for (const Zmiana& z : std::vector<Zmiana>{{"60017", 0, "2030-12-31", true},    // the only version
                                             {"60016", 1, "2024-11-30", true},    // within its own period
                                             {"60016", 1, "2025-01-01", false}}) {  // into the next one
    SCOPED_TRACE(z.do_);
    boxes.clear();
    ASSERT_TRUE(m.TblRozdz.locate(QStringLiteral("ROZDZIAL;HIST"), {QLatin1String(z.kod), z.hist}));
    m.TblRozdz.edit();
    m.TblRozdz.fieldByName(QStringLiteral("DKON")).setValue(dataKl(z.do_));
    if (z.zapisana) {
      m.TblRozdz.post();
      EXPECT_EQ(kxtest::tekst(*drugie, QStringLiteral("SELECT DKON FROM S_ROZDZ WHERE ROZDZIAL = '%1' AND HIST = %2")
                                           .arg(QLatin1String(z.kod))
                                           .arg(z.hist)),
                QLatin1String(z.do_));
    } else {
      boxes.answer(MsgButton::Ok);
      EXPECT_THROW(m.TblRozdz.post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{kKlNakladanie});
      m.TblRozdz.cancel();
    }
  }
}

TEST_F(Klasyfikacja, ParagraphVersionsFollowTheSameRules) {
  TdtmKlasyFb& m = otworzModul();
  struct Wersja {
    db::SqlQuery* ds;
    const char* kod;
    const char* od;
    bool zapisana;
    int hist;
  };
  // Each of these cases is a new version posted from the first of January, unless shown otherwise.
  // Code "01" is refused; "001" overlaps the seeded version; "421" starts on the day its existing
  // version ends, which counts as an overlap; "422" is new and is saved.
  for (const Wersja& w : std::vector<Wersja>{{&m.TblParD, "01", "2024-01-01", false, 0},
                                             {&m.TblParD, "001", "2024-01-01", false, 0},
                                             {&m.TblParW, "421", "2080-12-31", false, 0},
                                             {&m.TblParW, "422", "2024-01-01", true, 0}}) {
    SCOPED_TRACE(w.kod);
    boxes.clear();
    w.ds->append();
    // Appending fills in the flow from the table, 'D' for income and 'W' for expense.
    EXPECT_EQ(w.ds->fieldByName(QStringLiteral("PRZEPLYW")).asString(),
              w.ds == &m.TblParD ? QStringLiteral("D") : QStringLiteral("W"));
    w.ds->fieldByName(QStringLiteral("PAR")).setValue(QLatin1String(w.kod));
    w.ds->fieldByName(QStringLiteral("DPOCZ")).setValue(dataKl(w.od));
    w.ds->fieldByName(QStringLiteral("DKON")).setValue(dataKl("2080-12-31"));
    if (w.zapisana) {
      w.ds->post();
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      boxes.answer(MsgButton::Ok);
      EXPECT_THROW(w.ds->post(), SilentAbort);
      ASSERT_EQ(boxes.shown().size(), 1u);
      w.ds->cancel();
    }
  }
  // No text remains because the boxes were cleared before the last case, which saved without a
  // message.
  EXPECT_EQ(teksty(), QStringList{});
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE PAR = '422' AND HIST = 0 AND PRZEPLYW = 'W'")), 1);
  // Neither refused income row was stored, so only the seeded 001 is there.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_PARD")), 1);
}

// ------------------------------------------------------------------ applies-to letters

TEST_F(Klasyfikacja, LettersOfGPWAreReadAnywhereAndWrittenInTheirOrder) {
  TdtmKlasyFb& m = otworzModul();
  ASSERT_TRUE(m.TblParD.locate(QStringLiteral("PAR"), QStringLiteral("001")));
  struct Flaga {
    const char* pole;
    bool ustawiona;
  };
  // The flags are read from GPW letters in any order, so GMPWZ sets five of them and leaves S
  // unset.
  for (const Flaga& f : std::vector<Flaga>{
           {"IsG", true}, {"IsM", true}, {"IsP", true}, {"IsW", true}, {"IsZ", true}, {"IsS", false}})
    EXPECT_EQ(m.TblParDR.fieldByName(QLatin1String(f.pole)).asBoolean(), f.ustawiona) << f.pole;

  // posted with those boxes the text comes back in the fixed order
  m.TblParD.edit();
  // Posting without changes writes the letters back in a fixed order, G P W Z M S, which turns
  // GMPWZ into GPWZM.
  m.TblParD.post();
  EXPECT_EQ(kxtest::tekst(*drugie, QStringLiteral("SELECT GPW FROM S_PARD WHERE PAR = '001'")), QStringLiteral("GPWZM"));

  // a box ticked before the name is typed stays ticked
  m.TblParD.edit();
  m.TblParDR.edit();
  m.TblParDR.fieldByName(QStringLiteral("IsS")).setValue(true);
  m.TblParDR.fieldByName(QStringLiteral("IsG")).setValue(false);
  m.TblParDR.post();
  // Setting the name after the flag edit keeps the flags. Dropping G and adding S gives PWZMS.
  m.TblParD.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Wpływy z opłat"));
  m.TblParD.post();
  EXPECT_EQ(kxtest::tekst(*drugie, QStringLiteral("SELECT GPW FROM S_PARD WHERE PAR = '001'")), QStringLiteral("PWZMS"));

  // another row brings its own letters
  ASSERT_TRUE(m.TblParW.locate(QStringLiteral("PAR"), QStringLiteral("421")));
  // The flag dataset follows the current row of its own table. Row 421, with GPW letters G, P and
  // W, shows W set and M unset.
  EXPECT_TRUE(m.TblParWR.fieldByName(QStringLiteral("IsW")).asBoolean());
  EXPECT_FALSE(m.TblParWR.fieldByName(QStringLiteral("IsM")).asBoolean());
}

// ------------------------------------------------------------------ filters

TEST_F(Klasyfikacja, FiltersKeepTheVersionsOfTheYearOrTheDay) {
  sql(QStringLiteral("DELETE FROM S_PARW"));
  // Paragraph 411 is stored in three versions with consecutive periods, and 412 in one version
  // ending in January.
  paragraf(QStringLiteral("S_PARW"), QStringLiteral("411"), 0, QStringLiteral("a"), {}, dataKl("2023-07-01"), dataKl("2024-03-31"));
  paragraf(QStringLiteral("S_PARW"), QStringLiteral("411"), 1, QStringLiteral("b"), {}, dataKl("2024-04-01"), dataKl("2024-12-31"));
  paragraf(QStringLiteral("S_PARW"), QStringLiteral("411"), 2, QStringLiteral("c"), {}, dataKl("2025-01-01"), dataKl("2080-12-31"));
  paragraf(QStringLiteral("S_PARW"), QStringLiteral("412"), 0, QStringLiteral("d"), {}, dataKl("2020-01-01"), dataKl("2024-01-31"));
  DB().commit();
  TdtmKlasyFb& m = otworzModul();
  OknoTestowe okno;
  m.Okno = &okno;
  m.TblParW.setFiltered(true);
  struct Filtr {
    int indeks;
    const char* rok;
    const char* data;
    QStringList widoczne;
  };
  const QStringList wszystkie = {"411/0", "411/1", "411/2", "412/0"};
  // Index 0 shows every row. Index 1 keeps versions whose period touches the year, so 2024 keeps
  // 411/0, 411/1 and 412/0, and 2025 keeps only 411/2. Index 2 keeps versions whose period
  // contains the day, ends included: the last day of March keeps only 411/0, and the 31st of
  // January keeps 411/0 and 412/0.
  for (const Filtr& f : std::vector<Filtr>{
           {0, "2024", "2024-01-01", wszystkie},
           {1, "2024", "", {"411/0", "411/1", "412/0"}},
           {1, "2025", "", {"411/2"}},
           {1, "rok", "", wszystkie},  // a year that is no number keeps every row
           {2, "", "2024-03-31", {"411/0"}},
           {2, "", "2024-04-01", {"411/1"}},
           {2, "", "2024-01-31", {"411/0", "412/0"}},
       }) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(f.indeks).arg(QLatin1String(f.rok), QLatin1String(f.data)).toStdString());
    okno.indeks = f.indeks;
    okno.rok = QLatin1String(f.rok);
    okno.data = dataKl(f.data);
    // refilter evaluates the rows again against the window's current index, year and date.
    m.TblParW.refilter();
    EXPECT_EQ(kody(m.TblParW, "PAR"), f.widoczne);
  }
}

// ------------------------------------------------------------------ post errors

TEST_F(Klasyfikacja, OnlyAUniqueViolationRetriesTheChapterWithTheNextNumberAtMostThreeTimes) {
  // The trigger bumps the generator on every insert named 'ZLY'. After the bump the value is
  // always above 0, so every such insert raises the exception, and the generator's value counts
  // the attempts.
  sql(QStringLiteral("CREATE GENERATOR GEN_TEST_PROB"));
  sql(QStringLiteral("CREATE EXCEPTION E_TEST_ROZDZ 'odmowa testowa'"));
  sql(QStringLiteral("CREATE TRIGGER TEST_ROZDZ_BI FOR S_ROZDZ BEFORE INSERT AS BEGIN "
                     "IF (NEW.NAZWA = 'ZLY' AND GEN_ID(GEN_TEST_PROB, 1) > 0) THEN EXCEPTION E_TEST_ROZDZ; "
                     "END"));
  TdtmKlasyFb& m = otworzModul();
  wybierzDzial(m, "600");
  auto nowy = [&](const char* nazwa) {
    m.TblRozdz.append();
    m.TblRozdz.fieldByName(QStringLiteral("ROZDZIAL")).setValue(QStringLiteral("60016"));
    m.TblRozdz.fieldByName(QStringLiteral("NAZWA")).setValue(QLatin1String(nazwa));
    m.TblRozdz.fieldByName(QStringLiteral("DPOCZ")).setValue(dataKl("2024-01-01"));
  };

  // any other error goes to the caller at once, tried once
  nowy("ZLY");
  EXPECT_THROW(m.TblRozdz.post(), db::DbError);
  // A generator value of 1 shows the failed insert was attempted only once.
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("SELECT GEN_ID(GEN_TEST_PROB, 0) FROM RDB$DATABASE")), 1);
  // The version number was already set to 1, one above the seeded version 0, before the failed
  // post.
  EXPECT_EQ(m.TblRozdz.fieldByName(QStringLiteral("HIST")).asInteger(), 1);
  EXPECT_TRUE(boxes.shown().empty());
  m.TblRozdz.cancel();
  DB().rollback();

  // the other workstation takes the numbers between the check and the post
  struct Zajete {
    int ile;
    bool zapisany;
    int hist;
  };
  // The other connection takes ile version numbers starting at the one the check chose. With 1
  // taken, the post retries and saves as 2. With 1 to 3 taken, three retries end at 4. With 1 to 4
  // taken, every retry collides, and the unique-value message is shown with the row left in Insert
  // state.
  for (const Zajete& z : std::vector<Zajete>{{1, true, 2}, {3, true, 4}, {4, false, 0}}) {
    SCOPED_TRACE(z.ile);
    // Removing every version above 0, including those the other connection committed, gives each
    // case the same starting point.
    sql(QStringLiteral("DELETE FROM S_ROZDZ WHERE HIST > 0"));
    boxes.clear();
    nowy("Drogi");
    const db::DatasetNotify sprawdz = m.TblRozdz.beforePost;
    // The original beforePost check runs first and sets HIST. Then the other connection inserts
    // and commits rows using that number and the ones above it, so the post collides. The original
    // check is put back after each case.
    m.TblRozdz.beforePost = [&](db::Dataset& ds) {
      sprawdz(ds);
      for (int i = 0; i < z.ile; ++i)
        drugie->execute(QStringLiteral("INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, HIST, DPOCZ, DKON) VALUES ('600', '60016', "
                                       ":H, '1990-01-01', '1990-01-01')"),
                        {{QStringLiteral("H"), ds.fieldByName(QStringLiteral("HIST")).asInteger() + i}});
      drugie->commit();
    };
    if (z.zapisany) {
      m.TblRozdz.post();
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(liczba(QStringLiteral("SELECT HIST FROM S_ROZDZ WHERE NAZWA = 'Drogi'")), z.hist);
    } else {
      boxes.answer(MsgButton::Ok);
      EXPECT_THROW(m.TblRozdz.post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{kKlUnikalna});
      EXPECT_EQ(m.TblRozdz.state(), db::DatasetState::Insert);
      m.TblRozdz.cancel();
    }
    m.TblRozdz.beforePost = sprawdz;
  }
}

// ------------------------------------------------------------------ locks

TEST_F(Klasyfikacja, ARowEditedOnAnotherWorkstationOrAFailedProbeKeepsTheEditFromStarting) {
  TdtmKlasyFb& m = otworzModul();
  wybierzDzial(m, "600");
  struct Wiersz {
    db::SqlQuery* ds;
    const char* pole;
    const char* kod;
    QString blokada;  // the other workstation's statement
  };
  const std::vector<Wiersz> wiersze = {
      {&m.TblRozdz, "ROZDZIAL", "60016", QStringLiteral("UPDATE S_ROZDZ SET NAZWA = 'x' WHERE ROZDZIAL = '60016'")},
      {&m.TblParD, "PAR", "001", QStringLiteral("UPDATE S_PARD SET NAZWA = 'x' WHERE PAR = '001'")},
      {&m.TblParW, "PAR", "421", QStringLiteral("UPDATE S_PARW SET GPW = 'G' WHERE PAR = '421'")},
  };
  for (const Wiersz& w : wiersze) {
    SCOPED_TRACE(w.kod);
    // The other connection's uncommitted update holds the row. Starting an edit here then shows
    // the lock message, throws SilentAbort and leaves the dataset browsing.
    ASSERT_TRUE(w.ds->locate(QLatin1String(w.pole), QLatin1String(w.kod)));
    boxes.clear();
    drugie->execute(w.blokada);
    boxes.answer(MsgButton::Ok);
    EXPECT_THROW(w.ds->edit(), SilentAbort);
    EXPECT_EQ(teksty(), QStringList{kKlZablokowany});
    EXPECT_EQ(w.ds->state(), db::DatasetState::Browse);
    drugie->rollback();

    // ours holds it now until the post commits; the name with an apostrophe is bound
    w.ds->edit();
    EXPECT_THROW(drugie->execute(w.blokada), db::DbError);
    drugie->rollback();
    w.ds->post();
    drugie->execute(w.blokada);
    drugie->rollback();
  }

  // a probe that failed for another reason is no lock either
  sql(QStringLiteral("CREATE EXCEPTION E_TEST_BLOKADA 'proba odrzucona'"));
  // A trigger that rejects every update of S_PARD makes the lock probe fail for a reason other
  // than a lock. The message then carries the trigger's text instead of the lock text, and no edit
  // starts.
  sql(QStringLiteral("CREATE TRIGGER TEST_PARD_BU FOR S_PARD BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_BLOKADA; END"));
  // The refresh reloads the table after the schema change, and the row is then located again.
  m.TblParD.refresh();
  ASSERT_TRUE(m.TblParD.locate(QStringLiteral("PAR"), QStringLiteral("001")));
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(m.TblParD.edit(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("proba odrzucona"))) << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(m.TblParD.state(), db::DatasetState::Browse);
}

// ------------------------------------------------------------------ user groups

TEST_F(Klasyfikacja, UserGroupsTakeGeneratedKeysAndGiveTheirParagraphsBack) {
  // These two extra expense paragraphs give three in all for the group tests.
  paragraf(QStringLiteral("S_PARW"), QStringLiteral("422"), 0, QStringLiteral("Zakup paliwa"), {}, dataKl("2001-01-01"),
           dataKl("2080-12-31"));
  paragraf(QStringLiteral("S_PARW"), QStringLiteral("430"), 0, QStringLiteral("Zakup usług"), {}, dataKl("2001-01-01"),
           dataKl("2080-12-31"));
  DB().commit();
  TdtmKlasyFb& m = otworzModul();
  m.TblParW.setFiltered(true);  // as the window has it
  std::vector<int> klucze;
  // Each new group gets a generated key above 0, and the key of the second group is above the
  // first.
  for (const char* nazwa : {"Zakupy", "Inne"}) {
    m.tblGrpPar.append();
    m.tblGrpPar.fieldByName(QStringLiteral("NAZWA")).setValue(QLatin1String(nazwa));
    m.tblGrpPar.fieldByName(QStringLiteral("TYP")).setValue(QStringLiteral("W"));
    m.tblGrpPar.post();
    ASSERT_TRUE(m.tblGrpPar.locate(QStringLiteral("NAZWA"), QLatin1String(nazwa)));
    klucze.push_back(m.tblGrpPar.fieldByName(QStringLiteral("ID_GRPPAR")).asInteger());
  }
  EXPECT_GT(klucze[0], 0);
  EXPECT_GT(klucze[1], klucze[0]);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_GRPPAR")), 2);

  // three paragraphs chosen into the first group and saved
  ASSERT_TRUE(m.tblGrpPar.locate(QStringLiteral("ID_GRPPAR"), klucze[0]));
  // The group's own paragraphs and all paragraphs are loaded into memory tables. The first group
  // has none yet, and all three paragraphs are listed.
  m.WczytajParagrafyGrupy();
  m.WczytajParagrafyWszystkie();
  EXPECT_EQ(kody(m.MemParAll, "PAR"), (QStringList{"421/0", "422/0", "430/0"}));
  // Each call moves the current row from the list of all paragraphs into the group. The loop ends
  // only when that list is empty, which leaves three paragraphs in the group.
  while (!m.MemParAll.isEmpty()) {
    m.MemParAll.first();
    m.DodajParagrafDoGrupy();
  }
  EXPECT_EQ(m.MemPar.recordCount(), 3);
  // Saving writes the group's key into each chosen paragraph's ID_GRPPAR.
  m.ZapiszGrupe();
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE ID_GRPPAR = %1").arg(klucze[0])), 3);
  // with the group filter on the table shows the group's paragraphs
  EXPECT_TRUE(m.FiltrGrupy);
  EXPECT_EQ(kody(m.TblParW, "PAR"), (QStringList{"421/0", "422/0", "430/0"}));

  // every paragraph removed and saved: none keeps the group
  m.WczytajParagrafyGrupy();
  // The filter is off while the loop marks every paragraph for removal with bDel, and it is on
  // again before saving. After the save, no paragraph keeps a group.
  m.MemPar.setFiltered(false);
  for (m.MemPar.first(); !m.MemPar.eof(); m.MemPar.next()) {
    m.MemPar.edit();
    m.MemPar.fieldByName(QStringLiteral("bDel")).setValue(true);
    m.MemPar.post();
  }
  m.MemPar.setFiltered(true);
  m.ZapiszGrupe();
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE ID_GRPPAR IS NOT NULL")), 0);

  // a deleted group leaves its paragraphs without a group
  m.WczytajParagrafyGrupy();
  m.WczytajParagrafyWszystkie();
  // One paragraph is put back into the group and saved. Deleting the group then clears that
  // reference and removes the group row itself.
  m.MemParAll.first();
  m.DodajParagrafDoGrupy();
  m.ZapiszGrupe();
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE ID_GRPPAR = %1").arg(klucze[0])), 1);
  m.UsunGrupe();
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE ID_GRPPAR IS NOT NULL")), 0);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_GRPPAR WHERE ID_GRPPAR = %1").arg(klucze[0])), 0);
}

// ------------------------------------------------------------------ window

namespace {

// The window over the module, as a logged user with the given level of the classification right.
class OknoKlasyfikacji : public Klasyfikacja {
 protected:
  void SetUp() override {
    Klasyfikacja::SetUp();
    sesja = std::make_unique<kxtest::SesjaTestu>();
  }
  void TearDown() override {
    okno.reset();
    modul.reset();
    sesja.reset();
    Klasyfikacja::TearDown();
  }
  // 3 read, 4 write, 5 read and write
  TFrmKlasyfB& otworzOkno(int poziom) {
    const int bit = uzyt::BitFunkcji(QStringLiteral("S_KlB"));
    uzyt::Konto k;
    k.login = QStringLiteral("KLASYF%1").arg(poziom);
    const int id = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), id, poziom != 4 ? uzyt::Bity({bit}) : uzyt::Bity({}),
                     poziom != 3 ? uzyt::Bity({bit}) : uzyt::Bity({}));
    sesja->s().UserID = id;
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), id);
    dm().qryUserRights.open();
    otworzModul();
    okno = std::make_unique<TFrmKlasyfB>(1);
    okno->show();
    return *okno;
  }
  std::unique_ptr<kxtest::SesjaTestu> sesja;
  std::unique_ptr<TFrmKlasyfB> okno;
};

}  // namespace

TEST_F(OknoKlasyfikacji, WithoutReadAndWriteEveryButtonOfChangeIsDisabled) {
  for (int poziom : {3, 4, 5}) {
    SCOPED_TRACE(poziom);
    TFrmKlasyfB& o = otworzOkno(poziom);
    EXPECT_EQ(dmMain::Uprawnienie(QStringLiteral("S_KlB")), poziom);
    // Only level 5 enables the buttons that add, edit or delete. The confirm and cancel buttons
    // stay disabled at every level while no operation is running.
    for (QPushButton* b : {o.btnNowyRozdz, o.btnEdytujRozdz, o.btnUsunRozdz, o.btnNowyParD, o.btnEdytujParD,
                           o.btnUsunParD, o.btnNowyParW, o.btnEdytujParW, o.btnUsunParW})
      EXPECT_EQ(b->isEnabled(), poziom == 5) << b->objectName().toStdString();
    for (QPushButton* b : {o.ZatwierdzBtnR, o.btnAnulujRozdz, o.ZatwierdzBtnParD, o.BtnAnulujParW})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(o.PageCtrl->count(), 6);
    // Resetting the window and module after each level lets the next otworzOkno build them afresh.
    okno.reset();
    modul.reset();
  }
}

TEST_F(OknoKlasyfikacji, AnUnfinishedChapterKeepsThePageAndTheWindowUntilItIsCancelled) {
  TFrmKlasyfB& o = otworzOkno(5);
  EXPECT_EQ(o.edRokBKB->text(), QStringLiteral("2024"));
  o.PageCtrl->setCurrentWidget(o.TabR);
  ASSERT_TRUE(modul->TblDzialy.locate(QStringLiteral("DZIAL"), QStringLiteral("600")));
  // A new chapter starts an operation. The grid and the division buttons are locked, while the
  // code and confirm controls are enabled. The row starts with the current division, the first day
  // of the current quarter and a fixed far end date.
  o.btnNowyRozdz->click();
  EXPECT_TRUE(o.OperacjaWToku);
  EXPECT_FALSE(o.GridR->isEnabled());
  EXPECT_TRUE(o.EdRoz->isEnabled());
  EXPECT_TRUE(o.ZatwierdzBtnR->isEnabled());
  EXPECT_FALSE(o.btnNowyRozdz->isEnabled());
  EXPECT_FALSE(o.btnDzialNastepny->isEnabled());
  db::Dataset& r = modul->TblRozdz;
  EXPECT_EQ(r.fieldByName(QStringLiteral("DZIAL")).asString(), QStringLiteral("600"));
  EXPECT_EQ(r.fieldByName(QStringLiteral("DPOCZ")).asDate(), TFrmKlasyfB::PoczatekOkresu(QDate::currentDate()));
  EXPECT_EQ(r.fieldByName(QStringLiteral("DKON")).asDate(), dataKl("2080-12-31"));

  // four characters: refused, the row and the operation stay
  r.fieldByName(QStringLiteral("ROZDZIAL")).setValue(QStringLiteral("6001"));
  boxes.answer(MsgButton::Ok);
  // The four-character code is refused. The row stays in Insert state and the operation is still
  // running.
  o.ZatwierdzBtnR->click();
  EXPECT_EQ(teksty(), QStringList{kKlPiecCyfr});
  EXPECT_EQ(r.state(), db::DatasetState::Insert);
  EXPECT_TRUE(o.OperacjaWToku);

  boxes.clear();
  boxes.answer(MsgButton::Ok);
  // While the operation runs, changing the page is undone and closing is refused, and each attempt
  // shows its own message.
  o.PageCtrl->setCurrentWidget(o.TabPD);
  EXPECT_EQ(o.PageCtrl->currentWidget(), o.TabR);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(o.close());
  EXPECT_EQ(teksty(), (QStringList{QStringLiteral("Przed zmianą zakładki musisz dokończyć lub anulować rozpoczętą operację!"),
                                   QStringLiteral("Przed zamknięciem formularza musisz dokończyć lub anulować rozpoczętą "
                                                  "operację!")}));

  // Cancelling ends the operation, unlocks the grid and buttons, returns the row to browsing and
  // lets the window close.
  o.btnAnulujRozdz->click();
  EXPECT_TRUE(o.btnDzialNastepny->isEnabled());
  EXPECT_FALSE(o.OperacjaWToku);
  EXPECT_TRUE(o.GridR->isEnabled());
  EXPECT_TRUE(o.btnNowyRozdz->isEnabled());
  EXPECT_EQ(r.state(), db::DatasetState::Browse);
  EXPECT_TRUE(o.close());
}

TEST_F(OknoKlasyfikacji, ANewParagraphVersionSavesItsBoxesAndFlowAndShowsInTheYearFilter) {
  TFrmKlasyfB& o = otworzOkno(5);
  o.PageCtrl->setCurrentWidget(o.TabPW);
  o.btnNowyParW->click();
  db::Dataset& p = modul->TblParW;
  ASSERT_EQ(p.state(), db::DatasetState::Insert);
  p.fieldByName(QStringLiteral("PAR")).setValue(QStringLiteral("423"));
  p.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Zakup usług remontowych"));
  // Ticking G and then M gives GPW "GM". The second flow button stores 'R'.
  o.CheckWG->click();
  o.CheckWM->click();
  p.fieldByName(QStringLiteral("DPOCZ")).setValue(dataKl("2025-01-01"));
  o.rgPrzeplywW->findChildren<QAbstractButton*>().at(1)->click();  // "Rozchody"
  o.ZatwierdzBtnParW->click();
  EXPECT_TRUE(boxes.shown().empty()) << teksty().join(u'|').toStdString();
  EXPECT_FALSE(o.OperacjaWToku);
  EXPECT_EQ(kxtest::rows(*drugie, QStringLiteral("SELECT PAR, HIST, NAZWA, GPW, PRZEPLYW, DPOCZ FROM S_PARW "
                                                 "WHERE PAR = '423'")),
            QStringList{QStringLiteral("423|0|Zakup usług remontowych|GM|R|2025-01-01")});
  EXPECT_TRUE(o.btnNowyParW->isEnabled());

  // the year filter: 2024 drops it, 2025 keeps it
  o.filterBox->setCurrentIndex(1);
  EXPECT_TRUE(o.edRokBKB->isVisibleTo(&o));
  EXPECT_EQ(kody(p, "PAR"), (QStringList{"421/0"}));
  o.edRokBKB->setText(QStringLiteral("2025"));
  EXPECT_EQ(kody(p, "PAR"), (QStringList{"421/0", "423/0"}));
  // a year that is no number keeps the lists as they were
  boxes.answer(MsgButton::Ok);
  // A year that is not a number shows a message and keeps the list from the last valid year. Index
  // 0 hides the year box again.
  o.edRokBKB->setText(QStringLiteral("20x5"));
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Neprawidłowo określony rok!")});
  EXPECT_EQ(kody(p, "PAR"), (QStringList{"421/0", "423/0"}));
  o.filterBox->setCurrentIndex(0);
  EXPECT_FALSE(o.edRokBKB->isVisibleTo(&o));
}

TEST_F(OknoKlasyfikacji, DeleteRemovesOnlyTheSelectedVersionAndOnlyOnYes) {
  rozdzial(QStringLiteral("600"), QStringLiteral("60016"), 1, QStringLiteral("Drogi gminne"), dataKl("2024-01-01"),
           dataKl("2080-12-31"));
  DB().commit();
  TFrmKlasyfB& o = otworzOkno(5);
  o.PageCtrl->setCurrentWidget(o.TabR);
  ASSERT_TRUE(modul->TblDzialy.locate(QStringLiteral("DZIAL"), QStringLiteral("600")));
  struct Odpowiedz {
    MsgButton przycisk;
    int zostaje;
  };
  // No and Cancel keep both versions of 60016. Yes removes only the selected version 1, so version
  // 0 remains.
  for (const Odpowiedz& a : std::vector<Odpowiedz>{{MsgButton::No, 2}, {MsgButton::Cancel, 2}, {MsgButton::Yes, 1}}) {
    SCOPED_TRACE(int(a.przycisk));
    ASSERT_TRUE(modul->TblRozdz.locate(QStringLiteral("ROZDZIAL;HIST"), {QStringLiteral("60016"), 1}));
    boxes.clear();
    boxes.answer(a.przycisk);
    o.btnUsunRozdz->click();
    EXPECT_EQ(teksty(), QStringList{QStringLiteral("Za chwilę rozdział zostanie usunięty. Czy kontynuować ?")});
    EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Potwierdź usunięcie"));
    EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ WHERE ROZDZIAL = '60016'")), a.zostaje);
  }
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ WHERE ROZDZIAL = '60016' AND HIST = 0")), 1);
}

TEST_F(OknoKlasyfikacji, ARefusedLockLeavesTheWindowBrowsing) {
  TFrmKlasyfB& o = otworzOkno(5);
  o.PageCtrl->setCurrentWidget(o.TabPD);
  ASSERT_TRUE(modul->TblParD.locate(QStringLiteral("PAR"), QStringLiteral("001")));
  // The other connection holds 001 with an uncommitted update. The window's edit is refused, and
  // the window keeps browsing with the grid enabled and confirm disabled.
  drugie->execute(QStringLiteral("UPDATE S_PARD SET GPW = 'G' WHERE PAR = '001'"));
  boxes.answer(MsgButton::Ok);
  o.btnEdytujParD->click();
  EXPECT_EQ(teksty(), QStringList{kKlZablokowany});
  EXPECT_FALSE(o.OperacjaWToku);
  EXPECT_TRUE(o.GridPD->isEnabled());
  EXPECT_FALSE(o.ZatwierdzBtnParD->isEnabled());
  EXPECT_EQ(modul->TblParD.state(), db::DatasetState::Browse);
  drugie->rollback();

  // free again: the edit starts and holds the row
  o.btnEdytujParD->click();
  // With the row free, the edit starts and holds it, so the other connection's update fails. The
  // code box stays disabled while the name box is editable.
  EXPECT_TRUE(o.OperacjaWToku);
  EXPECT_FALSE(o.GridPD->isEnabled());
  EXPECT_FALSE(o.EdParD->isEnabled());  // the code stays as it is
  EXPECT_TRUE(o.EdNazD->isEnabled());
  EXPECT_THROW(drugie->execute(QStringLiteral("UPDATE S_PARD SET GPW = 'G' WHERE PAR = '001'")), db::DbError);
  drugie->rollback();
  o.btnAnulujParD->click();
  EXPECT_FALSE(o.OperacjaWToku);
}
