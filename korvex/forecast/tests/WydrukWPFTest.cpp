// The forecast prints through the template of the reports folder: the page model of "WPF" (footnote
// markers, the first year, the yes/no row, the control values, the amounts without grosze, the
// indicators' page) and of "Różnica WPF" against the previous adopted forecast.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/WPFOknaDodatkowe.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/forecast/fmWPFDruk.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/testing/SesjaTestu.h"
#include "platform/report/Report.h"

using WPFOknaDodatkowe::TOpcjeWydrukuWPF;
using wpftest::kwota;

namespace {

// Sends the print preview to a capture, so each test reads the prepared pages and counts previews
// instead of showing a window.
class WydrukWPFTest : public wpftest::WersjaWPFTest {
 protected:
  void SetUp() override {
    WersjaWPFTest::SetUp();
    sesja = std::make_unique<kxtest::SesjaTestu>();
    // Templates are looked up under FrmPath. Here it points at the source tree's reports folder,
    // and the missing-template test swaps it for an empty folder.
    sesja->s().FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
    // a name with a comma and one without for the rows whose marker goes before the comma
    DB().execute(QStringLiteral("update KX_S_WPF set NAZWA = 'Dochody ogółem, w tym:' where ID = 'B100'"));
    // Committed before any data module is opened, so otworz reads the new name.
    DB().commit();
    // Each preview increments pokazane and keeps r.prepared(). A print that stops on a message
    // leaves pokazane at 0 and strony unchanged.
    PodgladWydruku::UstawPokaz([this](report::Report& r, bool, bool) {
      ++pokazane;
      strony = r.prepared();
    });
  }
  void TearDown() override {
    // An empty function clears the hook; dm and sesja are then freed in the reverse order of their
    // creation.
    PodgladWydruku::UstawPokaz({});
    dm.reset();
    sesja.reset();
    WersjaWPFTest::TearDown();
  }
  void otworz(int wersja) {
    // Each call replaces the previous data module, so reopening after a commit sees the rows added
    // since.
    dm = std::make_unique<TdtmWPF>(DB(), wersja);
    dm->OtworzWersje();
  }
  // The cells of a cross-tab as "row|column|cell", in print order.
  QStringList komorki(const QString& nazwa) {
    QStringList w;
    // kolumny is rebuilt for each page, so cells are paired only with their own page's column
    // headers.
    for (const auto& s : strony.pages) {
      QString wiersz;
      QStringList kolumny;
      int k = 0;
      for (const auto& o : s.objects) {
        if (o.name == nazwa + QStringLiteral(".column")) kolumny << o.text;
        // A row object starts a new row and sets the column index back to zero.
        if (o.name == nazwa + QStringLiteral(".row")) {
          wiersz = o.text;
          k = 0;
        }
        if (o.name == nazwa + QStringLiteral(".cell")) {
          // The k-th cell after a row takes the k-th header; past the last header, value() gives
          // an empty label. Example: headers "2025  [6]" and "2026", then row "1.  [7]Wiersz
          // A100", then cells 1500,55 and 1520,55 give "1.  [7]Wiersz A100|2025  [6]|1500,55" and
          // "...|2026|1520,55".
          w << wiersz + QLatin1Char('|') + kolumny.value(k) + QLatin1Char('|') + o.text;
          ++k;
        }
      }
    }
    return w;
  }
  QString komorka(const QString& nazwa, const QString& wiersz, const QString& kolumna) {
    for (const QString& k : komorki(nazwa))
      if (k.startsWith(wiersz + QLatin1Char('|') + kolumna + QLatin1Char('|'))) return k.section(QLatin1Char('|'), 2);
    // This value differs from an empty cell, so a missing row or column fails visibly instead of
    // matching an empty amount.
    return QStringLiteral("<brak>");
  }

  std::unique_ptr<kxtest::SesjaTestu> sesja;
  std::unique_ptr<TdtmWPF> dm;
  // Holds the pages of the latest preview only, so reading it after a loop sees the last case.
  report::PreparedReport strony;
  int pokazane = 0;
};

TEST_F(WydrukWPFTest, TheForecastPrintsItsRowsWithMarkersTheFirstYearAndTheYesNoRow) {
  otworz(wersjaWzorcowa());
  // A negative P100 amount in 2027 turns that year's cell to NIE, while 2026 keeps TAK.
  ASSERT_TRUE(dm->UstawKwote(QStringLiteral("P100"), 2027, kwota("-1")));
  TOpcjeWydrukuWPF o;
  // Default options; the last check shows that the indicators page stays out.
  WPFOknaDodatkowe::DrukujWPF(*dm, o, nullptr);
  ASSERT_EQ(pokazane, 1);
  const QStringList kolumny = strony.texts(QStringLiteral("wpf.column"));
  // Only the first year carries a footnote marker after two spaces, and that exact text is the
  // column key used in the lookups below.
  EXPECT_EQ(kolumny.mid(0, 6), (QStringList{"2025  [6]", "2026", "2027", "2028", "2029", "2030"}));
  const QStringList wiersze = strony.texts(QStringLiteral("wpf.row"));
  for (const char* w : {"1.  [7]Wiersz A100", "2. Dochody ogółem [8], w tym:", "a) Wiersz B110 [9]", "b) Wiersz B120 [10]",
                        "9.  [13]Wiersz J100", "12.  [16]Wiersz M100", "11. Wiersz P100 [21]", "10. Wiersz O100 [19]"})
    EXPECT_TRUE(wiersze.contains(QString::fromUtf8(w))) << w;
  EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("11. Wiersz P100 [21]"), QStringLiteral("2026")), QStringLiteral("TAK [**]"));
  EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("11. Wiersz P100 [21]"), QStringLiteral("2027")), QStringLiteral("NIE [**]"));
  // Under the default options the first year's amount prints with grosze and without a thousands
  // separator.
  EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("1.  [7]Wiersz A100"), QStringLiteral("2025  [6]")), QStringLiteral("1500,55"));
  EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("6. Wiersz F100"), QStringLiteral("2026")), QString()) << "no amounts";
  // the variables of the template
  EXPECT_EQ(strony.texts(QStringLiteral("lata")).value(0), QStringLiteral("Na lata 2025 - 2030"));
  EXPECT_TRUE(strony.texts(QStringLiteral("strona")).value(0).startsWith(QStringLiteral("Strona 1 / ")));
  EXPECT_EQ(strony.texts(QStringLiteral("dlugOpis")).value(0), QStringLiteral("Dług na koniec 2024 roku:"));
  // The debt amount carries a thousands space, unlike the table amounts printed under the same
  // default options.
  EXPECT_EQ(strony.texts(QStringLiteral("kwDlugu")).value(0), QStringLiteral("4 321,50"));
  EXPECT_FALSE(wiersze.contains(QStringLiteral("W1 Wiersz W100"))) << "the control values have their own page";
  EXPECT_TRUE(strony.texts(QStringLiteral("wskazniki.cell")).isEmpty()) << "the indicators only on request";
}

TEST_F(WydrukWPFTest, OptionsChooseTheControlYearsTheGroszeAndTheIndicatorsPage) {
  otworz(wersjaWzorcowa());
  // Each case sets four flags and the print kind. It then lists what the control page, two
  // forecast cells and the indicators page must show.
  struct Przypadek {
    bool szacowane, grosze, bezGroszy, wskazniki;
    int rodzaj;
    int latKontrolnych;
    const char* a100;   // not rounded: 1500.55
    const char* a110;   // rounded row: 1000
    const char* w100;   // control value of 2025
    bool stronaWskaznikow;
  } przypadki[] = {
      {false, true, false, false, 0, 1, "1500,55", "1000", "500,55", false},
      {true, true, false, true, 0, 6, "1500,55", "1000", "500,55", true},
      {false, true, true, false, 0, 1, "1 500,55", "1 000", "500,55", false},
      {false, false, true, true, 0, 1, "1500,55", "1000", "501", true},  // bez groszy needs "z groszami"
  };
  for (const Przypadek& p : przypadki) {
    // The trace names the four flags, so a failing case can be told apart.
    SCOPED_TRACE(testing::Message() << p.szacowane << p.grosze << p.bezGroszy << p.wskazniki);
    TOpcjeWydrukuWPF o;
    o.SzacowaneWskazniki = p.szacowane;
    o.KwotyZGroszami = p.grosze;
    o.ZaokragloneBezGroszy = p.bezGroszy;
    o.DrukujWskazniki = p.wskazniki;
    o.Rodzaj = p.rodzaj;
    WPFOknaDodatkowe::DrukujWPF(*dm, o, nullptr);
    QStringList lata;
    for (const QString& k : komorki(QStringLiteral("kontrolne")))
      if (k.startsWith(QStringLiteral("W1 "))) lata << k.section(QLatin1Char('|'), 1, 1);
    // In these cases, SzacowaneWskazniki widens the control page from one year to six.
    EXPECT_EQ(lata.size(), p.latKontrolnych) << qPrintable(lata.join(QLatin1Char(' ')));
    EXPECT_EQ(komorka(QStringLiteral("kontrolne"), QStringLiteral("W1 Wiersz W100"), QStringLiteral("2025")), QString::fromUtf8(p.w100));
    EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("1.  [7]Wiersz A100"), QStringLiteral("2026")),
              QString::fromUtf8(p.a100).replace(QStringLiteral("1500,55"), QStringLiteral("1520,55")).replace(QStringLiteral("1 500,55"), QStringLiteral("1 520,55")));
    // A110 is a rounded row, so it prints 1000 in every case, with or without grosze.
    EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("a) Wiersz A110"), QStringLiteral("2025  [6]")), QString::fromUtf8(p.a110));
    EXPECT_EQ(!strony.texts(QStringLiteral("wskazniki.cell")).isEmpty(), p.stronaWskaznikow);
  }
  // This is read after the loop, so it checks the last case, which printed the indicators. The
  // print shows 101,5 where the window shows 101,50%.
  EXPECT_EQ(komorka(QStringLiteral("wskazniki"), QStringLiteral("a) Wiersz B110 [9]"), QStringLiteral("2027")), QStringLiteral("101,5"));
}

TEST_F(WydrukWPFTest, TheDifferencePrintComparesWithThePreviousAdoptedForecastOrSaysThereIsNone) {
  const int w = wersjaWzorcowa();
  otworz(w);
  TOpcjeWydrukuWPF o;
  // Kind 1 is the difference print, which needs an earlier adopted forecast to compare with.
  o.Rodzaj = 1;
  // The scripted answer closes the expected message; the print stops before any preview.
  boxes.answer(gui::MsgButton::Ok);
  WPFOknaDodatkowe::DrukujWPF(*dm, o, nullptr);
  EXPECT_EQ(pokazane, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nie znaleziono poprzedniej prognozy, nie można utworzyć wydruku różnic"));

  // an earlier forecast resolution of the year with its adopted version
  const int wczesniejsza = uchwala(QStringLiteral("PW"), QDate(2025, 2, 1), QStringLiteral("2025"), 9);
  const int przyjeta = wersja(wczesniejsza, 9);
  const int a110 = pozycja(przyjeta, QStringLiteral("A110"));
  // Only A110 gets an amount in the comparison: 400 for 2025.
  kwotaRoku(a110, 2025, "400");
  const int w100 = pozycja(przyjeta, QStringLiteral("W100"));
  (void)w100;
  DB().commit();
  // Reopened after the commit so the data module finds the new version.
  otworz(w);
  EXPECT_EQ(WPFDruk::IdWersjiPorownawczej(*dm), przyjeta);
  WPFOknaDodatkowe::DrukujWPF(*dm, o, nullptr);
  ASSERT_EQ(pokazane, 1);
  // A110 1000 - 400; a row the comparison lacks keeps its amount; P100 by the current amount
  EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("a) Wiersz A110"), QStringLiteral("2025  [6]")), QStringLiteral("600"));
  EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("11. Wiersz P100 [21]"), QStringLiteral("2025  [6]")), QStringLiteral("TAK [**]"));
  EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("4. Wiersz D100"), QStringLiteral("2025  [6]")), QStringLiteral("0"));
  // W100 = A100 - B100: 1500.55 - 1000 now, 400 - 0 then
  EXPECT_EQ(komorka(QStringLiteral("kontrolne"), QStringLiteral("W1 Wiersz W100"), QStringLiteral("2025")), QStringLiteral("100,55"));
  EXPECT_TRUE(strony.texts(QStringLiteral("tytul")).value(0).contains(QStringLiteral("różnice")));

  // the act being printed is the earlier one: the list has nothing before it
  TdtmWPF wczesny(DB(), przyjeta);
  wczesny.OtworzWersje();
  // Returns -1 when no earlier version exists.
  EXPECT_EQ(WPFDruk::IdWersjiPorownawczej(wczesny), -1);
}

TEST_F(WydrukWPFTest, AMissingTemplateIsAnErrorNamingTheFile) {
  otworz(wersjaWzorcowa());
  // An empty temporary folder as FrmPath makes the template lookup fail.
  QTemporaryDir pusty;
  sesja->s().FrmPath = pusty.path();
  boxes.answer(gui::MsgButton::Ok);
  WPFOknaDodatkowe::DrukujWPF(*dm, TOpcjeWydrukuWPF{}, nullptr);
  EXPECT_EQ(pokazane, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The message is checked only for the template's file name.
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("WPF.xml"))) << qPrintable(boxes.shown()[0].text);
}

TEST_F(WydrukWPFTest, TheLastExecutionYearJoinsTheForecastOnlyWhenAskedAfter2011) {
  // A resolution of another kind, with A110 at 10 in every forecast year and an execution amount
  // of 77.5 for 2024 with no period.
  idUchwaly = uchwala(QStringLiteral("KW"), QDate(2025, 6, 30));
  const int w = wersja(idUchwaly);
  const int a110 = pozycja(w, QStringLiteral("A110"));
  for (int rok = 2025; rok <= 2030; ++rok) kwotaRoku(a110, rok, "10");
  wykonanie(a110, 2024, QString(), "77.5");
  DB().commit();
  otworz(w);
  for (bool przenies : {false, true}) {
    TOpcjeWydrukuWPF o;
    o.OstatniRokZWykonania = przenies;
    WPFOknaDodatkowe::DrukujWPF(*dm, o, nullptr);
    const QStringList kolumny = strony.texts(QStringLiteral("wpf.column"));
    // With OstatniRokZWykonania the first column is no longer the first forecast year, and A110
    // shows the 2024 execution amount there.
    EXPECT_EQ(kolumny.value(0) != QStringLiteral("2025  [6]"), przenies) << qPrintable(kolumny.join(QLatin1Char(' ')));
    if (przenies) {
      EXPECT_EQ(komorka(QStringLiteral("wpf"), QStringLiteral("a) Wiersz A110"), kolumny.value(0)), QStringLiteral("77,5"));
    }
  }
}

}  // namespace
