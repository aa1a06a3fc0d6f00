// Computations of the forecast data module: indicators both ways, the fetch from the budget,
// the copy from the previous budget year and the credits' debt sums.
#include <gtest/gtest.h>

#include "WersjaWPFPomoc.h"
#include "korvex/credits/Wejscia.h"
#include "korvex/forecast/dmWPF.h"

using wpftest::kwota;

namespace {

// Fixture for the computation tests. TearDown clears the debt-sums factory, so a dialog registered
// by one test never reaches the next.
class ObliczeniaWPF : public wpftest::WersjaWPFTest {
 protected:
  void TearDown() override {
    fmKredyt::UstawSumyZobowiazan({});
    WersjaWPFTest::TearDown();
  }
  // Puts an indicator in place as a model or a group would.
  static void wskaznikRecznie(TdtmWPF& m, const char* alias, int rok, const char* wartosc, int attr) {
    // Writes the value and the attribute straight into memWskazniki, bypassing UstawWskaznik, so
    // that any attribute, such as -2, can be set. The test stops if the alias is missing.
    ASSERT_TRUE(m.memWskazniki.locate(QStringLiteral("ID_ALIAS"), QLatin1String(alias)));
    m.memWskazniki.edit();
    // Fields are named by the year, and the attribute field by ATTR_ plus the year.
    m.memWskazniki.fieldByName(QString::number(rok)).setValue(QVariant::fromValue(kwota(wartosc)));
    m.memWskazniki.fieldByName(QStringLiteral("ATTR_") + QString::number(rok)).setValue(attr);
    m.memWskazniki.post();
  }
};

// The dialog of debt sums as a test answers it.
class SumyTestowe : public fmKredyt::TSumyZobowiazan {
 public:
  // The dialog always returns the result given at construction.
  explicit SumyTestowe(fmKredyt::TWynikSum w) : wynik(w) {}
  // Checks what the module passes in: the act date and six year ranges, 2025 to 2030, the first
  // ending on 31 December. It then appends sums for three ids.
  fmKredyt::TWynikSum Pokaz(const QDate& data, const QVector<fmKredyt::TZakresSumy>& zakresy,
                            QVector<fmKredyt::TSumaWiersza>& sumy) override {
    EXPECT_EQ(data, QDate(2025, 6, 30));
    EXPECT_EQ(zakresy.size(), 6);
    EXPECT_EQ(zakresy.front().NAZWA, QStringLiteral("2025"));
    EXPECT_EQ(zakresy.front().DATA_KON, QDate(2025, 12, 31));
    // Only G110 is a forecast row. Sums for ZZZZ and X100 show that ids the forecast does not hold
    // are ignored.
    for (const char* id : {"G110", "ZZZZ", "X100"}) {
      fmKredyt::TSumaWiersza s;
      s.ID = QLatin1String(id);
      s.Kwoty.insert(QStringLiteral("2025"), kwota("5"));
      s.Kwoty.insert(QStringLiteral("2026"), kwota("6.25"));
      sumy.append(s);
    }
    // The sums are appended whatever the result; the cases check whether the module uses them.
    return wynik;
  }
  fmKredyt::TWynikSum wynik;
};

}  // namespace

// Covers typed indicators, the zero-base guard and a full recomputation of indicators.
TEST_F(ObliczeniaWPF, IndicatorsFollowTheAmountsAndTypedOnesKeepTheirAttribute) {
  const int v = wersjaWzorcowa();
  TdtmWPF m(DB(), v);
  m.OtworzWersje();
  // typed exactly the default: attribute 0; another value: -1
  ASSERT_TRUE(m.UstawWskaznik(QStringLiteral("H100"), 2027, kwota("100")));
  EXPECT_EQ(m.Atrybut(QStringLiteral("H100"), 2027).toInt(), 0);
  ASSERT_TRUE(m.UstawWskaznik(QStringLiteral("H100"), 2027, kwota("150")));
  EXPECT_EQ(m.Atrybut(QStringLiteral("H100"), 2027).toInt(), -1);
  EXPECT_FALSE(m.UstawWskaznik(QStringLiteral("A100"), 2027, kwota("150"))) << "a sum has no indicators";

  // an amount of 0 in the year before gives 0
  ASSERT_TRUE(m.UstawKwote(QStringLiteral("J100"), 2025, Currency()));
  ASSERT_TRUE(m.UstawKwote(QStringLiteral("J100"), 2026, kwota("18")));
  EXPECT_EQ(m.Wskaznik(QStringLiteral("J100"), 2026).value<Currency>(), Currency());
  // Recomputes the indicators from 2025 to 2030 and marks them -2. D100, which has no amounts,
  // gets 0.
  ASSERT_TRUE(m.AktualizujWskazniki(2025, 2030));
  EXPECT_EQ(m.Wskaznik(QStringLiteral("D100"), 2028).value<Currency>(), Currency());
  EXPECT_EQ(m.Atrybut(QStringLiteral("D100"), 2028).toInt(), -2);
  // 125 is G110's 2026 amount over its 2025 amount of 40, times 100 (50 / 40 × 100).
  EXPECT_EQ(m.Wskaznik(QStringLiteral("G110"), 2026).value<Currency>(), kwota("125"));
  // G100 is a sum, and sums keep a null indicator.
  EXPECT_TRUE(m.Wskaznik(QStringLiteral("G100"), 2026).isNull());
}

// Each year's amount becomes the previous year's amount times the indicator / 100, starting from
// H100 2025 = 12.5.
TEST_F(ObliczeniaWPF, AmountsFromIndicatorsKeepComputedYearsUnlessAllAreAsked) {
  // 2026 = 12.5 × 1.8 = 22.5 in both cases. Without all years, 2027 has a computed indicator (-2)
  // and keeps its amount 32.5; 2028 = 32.5 × 1.5 = 48.75, and 2029, at 100, = 48.75. With all
  // years, 2027 = 22.5 × 3 = 67.5, and 2028 and 2029 = 101.25.
  const struct {
    bool wszystkie;
    const char* h2027;  // computed indicator 300 stands there
    const char* h2028;  // typed 150
    const char* h2029;  // default 100
  } przypadki[] = {{false, "32.5", "48.75", "48.75"}, {true, "67.5", "101.25", "101.25"}};
  const int v = wersjaWzorcowa();
  // A fresh module per case, so the edits of one case do not carry into the next.
  for (const auto& p : przypadki) {
    TdtmWPF m(DB(), v);
    m.OtworzWersje();
    wskaznikRecznie(m, "H100", 2026, "180", -1);
    wskaznikRecznie(m, "H100", 2027, "300", -2);
    ASSERT_TRUE(m.UstawWskaznik(QStringLiteral("H100"), 2028, kwota("150")));
    m.PrzeliczWgWskaznikow(p.wszystkie);
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2025), kwota("12.5")) << p.wszystkie;
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2026), kwota("22.5")) << p.wszystkie;
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2027), kwota(p.h2027)) << p.wszystkie;
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2028), kwota(p.h2028)) << p.wszystkie;
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2029), kwota(p.h2029)) << p.wszystkie;
    // the first indicator year keeps its attribute, the later ones are computed
    EXPECT_EQ(m.Atrybut(QStringLiteral("H100"), 2026).toInt(), -1);
    EXPECT_EQ(m.Atrybut(QStringLiteral("H100"), 2028).toInt(), -2);
    // sums follow; rounding rows stay whole
    EXPECT_EQ(m.Kwota(QStringLiteral("A100"), 2030), m.Kwota(QStringLiteral("A110"), 2030) + m.Kwota(QStringLiteral("A120"), 2030));
    EXPECT_EQ(m.Kwota(QStringLiteral("A110"), 2030), m.Kwota(QStringLiteral("A110"), 2030).rounded(0));
    EXPECT_TRUE(m.JestZmieniony());
  }
  // a version that is not working says so and changes nothing
  const int z = wersja(idUchwaly, 9);
  DB().commit();
  TdtmWPF m(DB(), z);
  m.OtworzWersje();
  // Ok is queued for the refusal box.
  boxes.answer(gui::MsgButton::Ok);
  m.PrzeliczWgWskaznikow(true);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Nie można wprowadzać zmian w tej WPF!"));
  EXPECT_FALSE(m.JestZmieniony());
}

// Fetches one year's amounts from per-row budget statements. H100's statement returns the year
// plus 0.5, and its where clause holds only if #idUchwaly# and #dataU# were replaced as well as
// #rok#.
TEST_F(ObliczeniaWPF, TheBudgetFetchSetsTheYearAndRecomputes) {
  const int v = wersjaWzorcowa();
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET SQL = 'select cast(#rok# as integer) + 0.5 as wartosc from RDB$DATABASE "
                              "where #idUchwaly# > 0 and #dataU# is not null' WHERE ID = 'H100'"));
  // G100 gets a statement too, to show that a sum row is never fetched.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET SQL = 'select 123 as wartosc from RDB$DATABASE' WHERE ID = 'G100'"));
  DB().commit();
  // Both values of the flag give the same results here.
  for (const bool przelicz : {false, true}) {
    TdtmWPF m(DB(), v);
    m.OtworzWersje();
    m.PobierzDaneBudzetowe(2027, przelicz);
    // Only 2027 is fetched; 2028 keeps its stored 42.5.
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2027), kwota("2027.5"));
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2028), kwota("42.5"));
    EXPECT_EQ(m.Kwota(QStringLiteral("G100"), 2027), kwota("140")) << "a sum is never fetched";
    // the recomputation after the fetch brings every indicator in line with the amounts
    EXPECT_EQ(m.Wskaznik(QStringLiteral("H100"), 2027).value<Currency>(), kwota("9011.1111"));
    // 2027.5 / 22.5 × 100 = 9011.1111 and 42.5 / 2027.5 × 100 = 2.0962, both to four decimals,
    // with attribute -2 marking them computed.
    EXPECT_EQ(m.Atrybut(QStringLiteral("H100"), 2027).toInt(), -2);
    EXPECT_EQ(m.Wskaznik(QStringLiteral("H100"), 2028).value<Currency>(), kwota("2.0962"));
    EXPECT_TRUE(m.JestZmieniony());
  }
}

// With CZY_SQL_NA_STARCIE = 'T', J100's statement runs on opening for every year, 2025 to 2030,
// and the fetched values count as a change.
TEST_F(ObliczeniaWPF, RowsFetchedOnOpeningChangeAWorkingVersion) {
  const int v = wersjaWzorcowa();
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET CZY_SQL_NA_STARCIE = 'T', SQL = 'select 7 as wartosc from RDB$DATABASE' "
                              "WHERE ID = 'J100'"));
  DB().commit();
  TdtmWPF m(DB(), v);
  m.OtworzWersje();
  for (int rok = 2025; rok <= 2030; ++rok) EXPECT_EQ(m.Kwota(QStringLiteral("J100"), rok), kwota("7")) << rok;
  EXPECT_TRUE(m.JestZmieniony());
}

// First with no adopted forecast of the previous budget year, then with one.
TEST_F(ObliczeniaWPF, TheCopyFromThePreviousYearTakesItsAdoptedForecast) {
  const int v = wersjaWzorcowa();
  {
    TdtmWPF m(DB(), v);
    m.OtworzWersje();
    const QStringList przed = kxtest::rows(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_WPF_PROG_WART"));
    boxes.answer(gui::MsgButton::Ok);
    // Returns false and shows the message; the amounts stay as loaded.
    EXPECT_FALSE(m.KopiujZPoprzedniegoRoku(false));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Nie znaleziono przyjętej WPF w ostatniej uchwale WPF uchwalonej w "
                                                          "poprzednim roku budżetowym"));
    EXPECT_FALSE(m.JestZmieniony());
    EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2025), kwota("12.5"));
  }
  // the adopted forecast of 2024
  const int u = uchwala(QStringLiteral("PW"), QDate(2024, 6, 30), QStringLiteral("2024"), 9);
  // An adopted version (status 9) of a 2024 act. Four rows hold 1000 for 2024 to 2029 and a 2021
  // execution value of 333.
  const int z = wersja(u, 9);
  for (const char* id : {"H100", "O100", "P100", "M100"}) {
    const int p = pozycja(z, QLatin1String(id));
    for (int rok = 2024; rok <= 2029; ++rok) kwotaRoku(p, rok, "1000");
    wykonanie(p, 2021, QString(), "333");
  }
  DB().commit();
  // Clears the boxes of the first module, so front() below is the copy's own message.
  boxes.clear();
  TdtmWPF m(DB(), v);
  m.OtworzWersje();
  boxes.answer(gui::MsgButton::Ok);
  ASSERT_TRUE(m.KopiujZPoprzedniegoRoku(true));
  EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Wczytano dane z poprzedniego roku budżetowego."));
  TWPFwykonanieDane& e = m.Wykonanie();
  const struct {
    const char* id;
    const char* wartosc;
  } wykonania[] = {{"H100", "333"}, {"O100", "11"}, {"P100", "11"}};
  // Only H100's 2021 execution value comes from the source. O100 and P100 keep 11, although the
  // source holds 333 for them too.
  for (const auto& o : wykonania) EXPECT_EQ(e.Wartosc(QLatin1String(o.id), QStringLiteral("2021")), kwota(o.wartosc)) << o.id;
  EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2029), kwota("1000"));
  EXPECT_EQ(m.Kwota(QStringLiteral("H100"), 2030), kwota("62.5")) << "a year the source has not";
  EXPECT_EQ(m.Kwota(QStringLiteral("A110"), 2025), Currency()) << "the source's row without stored amounts";
  // The debt amount follows M100's 2024 amount, copied as 1000.
  EXPECT_EQ(m.KwotaDlugu(), kwota("1000"));
  EXPECT_TRUE(m.JestZmieniony());
}

// Three cases: no dialog registered, the dialog cancelled, the dialog accepted.
TEST_F(ObliczeniaWPF, DebtSumsComeThroughTheCreditsDialog) {
  const int v = wersjaWzorcowa();
  const struct {
    bool niedostepne;
    fmKredyt::TWynikSum wynik;
    bool zwraca;
    bool zmieniony;
    const char* g110;
  } przypadki[] = {
      {true, fmKredyt::TWynikSum::Niedostepne, false, false, "40"},
      {false, fmKredyt::TWynikSum::Anuluj, false, true, "40"},
      {false, fmKredyt::TWynikSum::OK, true, true, "5"},
  };
  for (const auto& p : przypadki) {
    boxes.clear();
    // An empty factory means the dialog is unavailable; the module shows a box and returns false.
    if (p.niedostepne)
      fmKredyt::UstawSumyZobowiazan({});
    else
      fmKredyt::UstawSumyZobowiazan([w = p.wynik] { return std::make_unique<SumyTestowe>(w); });
    TdtmWPF m(DB(), v);
    m.OtworzWersje();
    if (p.niedostepne) boxes.answer(gui::MsgButton::Ok);
    EXPECT_EQ(m.PobierzZobowiazania(), p.zwraca);
    // Cancel still marks the module changed, though G110 keeps 40; only OK writes G110 2025 = 5.
    EXPECT_EQ(m.JestZmieniony(), p.zmieniony);
    EXPECT_EQ(m.Kwota(QStringLiteral("G110"), 2025), kwota(p.g110));
    // G100 is G110 plus 60 in every case, so the sum follows the fetched amount.
    EXPECT_EQ(m.Kwota(QStringLiteral("G100"), 2025), kwota(p.g110) + kwota("60"));
    // 2027 lies outside the returned sums, which cover only 2025 and 2026, so it stays 60.
    EXPECT_EQ(m.Kwota(QStringLiteral("G110"), 2027), kwota("60"));
    if (p.niedostepne) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Funkcja niedostępna w tej wersji programu."));
    }
  }
}

// Copies the adopted version of an earlier act of the same year into a new working version:
// amounts, indicators and execution values.
TEST_F(ObliczeniaWPF, TheAdoptedVersionIsCopiedWholeIntoANewOne) {
  // the adopted forecast of an earlier act of the year: the source of copies
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 2, 1), QStringLiteral("2025"), 9);
  const int z = wersja(u, 9);
  const int a110 = pozycja(z, QStringLiteral("A110"));
  kwotaRoku(a110, 2026, "1234.567");
  kwotaRoku(a110, 2031, "0.1");  // outside the range: copied all the same
  // The indicator is stored with attribute -1, typed.
  wskaznik(a110, 2026, "123.45", -1);
  const int h100 = pozycja(z, QStringLiteral("H100"));
  kwotaRoku(h100, 2025, "0.1");
  wykonanie(h100, 2021, QString(), "41.5");
  wykonanie(h100, 2022, QString(), "42.5");
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  const int v = wersja(idUchwaly);
  wykonanie(pozycja(v, QStringLiteral("H100")), 2021, QString(), "7");  // replaced, not repeated
  DB().commit();

  TdtmWPF m(DB(), v);
  m.OtworzWersje();
  // The source is found before any copy is made.
  EXPECT_EQ(m.WersjaZrodlaKopii(), z);
  // The copy writes to the database, which is committed before the stored lines are read.
  ASSERT_TRUE(m.KopiujPrzyjetaWersje());
  DB().commit();
  const QStringList s = zapisane(v);
  // Amounts are rounded in the rounded row A110 (1234.567 → 1235, 0.1 → 0) but not in H100, where
  // 0.1 stays.
  for (const char* l : {"WART|A110|2026|1235", "WART|A110|2031|0", "WSK|A110|2026|123.45|-1", "WART|H100|2025|0.1",
                        "WYK|H100|2021|  |41.5", "WYK|H100|2022|  |42.5"})
    EXPECT_TRUE(s.contains(QLatin1String(l))) << l << "\n" << qPrintable(s.join(QLatin1Char('\n')));
  EXPECT_FALSE(s.contains(QStringLiteral("WYK|H100|2021|  |7")));
  // Reopened from the database. A100 2026 equals A110's 1235, so A120 adds nothing there.
  m.OtworzWersje();
  EXPECT_EQ(m.Kwota(QStringLiteral("A100"), 2026), kwota("1235"));
  EXPECT_EQ(m.Wykonanie().Wartosc(QStringLiteral("H100"), QStringLiteral("2022")), kwota("42.5"));

  // an act without an adopted forecast before it has no source
  const int inna = wersja(uchwala(QStringLiteral("KW"), QDate(2025, 1, 10)));
  DB().commit();
  TdtmWPF bez(DB(), inna);
  bez.OtworzWersje();
  // 0 means no source, and the copy then returns false.
  EXPECT_EQ(bez.WersjaZrodlaKopii(), 0);
  EXPECT_FALSE(bez.KopiujPrzyjetaWersje());
}
