// The formula engine on the forecast and execution pages: dependency order, cycles, locks and
// colours, the names it answers, rounding, failures, and the standard formulas as the upgrade
// stores them.
#include <gtest/gtest.h>

#include "WierszeWPF.h"
#include "korvex/forecast/WPFdmInterpsum.h"
#include "korvex/forecast/WPFwykonanieInterpsum.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/MessageBox.h"

using wpftest::kw;

namespace {

// The three forecast columns. Each year is both a field of the row table and a column of the
// engine.
const QStringList kLata = {QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026")};

// The execution columns of a plan version starting in 2024.
QVector<TKolumnaWykonania> kolumnyWykonania() {
  // Each entry holds a year, a period and a field name. 2023 has three columns: the k3 and pw
  // periods and the whole year, whose period is empty. List order is the column order the engine
  // counts by, so Kolejnosc gives 1 for 2021 and 4 for 2023pw.
  return {{2021, QString(), QStringLiteral("2021")},
          {2022, QString(), QStringLiteral("2022")},
          {2023, QStringLiteral("k3"), QStringLiteral("2023k3")},
          {2023, QStringLiteral("pw"), QStringLiteral("2023pw")},
          {2023, QString(), QStringLiteral("2023")}};
}

class Silnik : public ::testing::Test {
 protected:
  // Members start in declaration order, so boxes, wykonanie and wiersze exist before the engine
  // takes the execution page. The engine is then bound to the row table and, after its fields are
  // cleared, given exactly the three year fields.
  Silnik() : wykonanie(kolumnyWykonania()), wiersze(kLata), s(&wykonanie) {
    s.Zbior = &wiersze.t;
    s.WyczyscPola();
    for (const QString& p : kLata) s.DodajPole(p);
  }
  // Loads the formulas (2024 to 2026) and evaluates every column.
  bool przelicz() { return s.WczytajWzory(2024, 2026) && s.Oblicz(QString()); }
  // Values default to the 2024 column.
  Currency w(const char* kod, const char* rok = "2024") { return wiersze.wartosc(QLatin1String(kod), QLatin1String(rok)); }
  // Gathers the message texts, which are printed only when an expectation fails.
  QStringList komunikaty() const {
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }

  // Records every message box shown during a test and answers it from a script instead of a
  // dialog.
  gui::ScriptedMessageBoxes boxes;
  wpftest::Wykonanie wykonanie;
  wpftest::Wiersze wiersze;
  TWPFdmInterpsum s;
};

}  // namespace

TEST_F(Silnik, RoundingOfTheRowsReadDecidesTheSum) {
  // A100 sums two typed rows: 10.40 + 5 = 15.40 in each year.
  wiersze.wiersz(QStringLiteral("A100"), QStringLiteral("A110+A120"));
  wiersze.wiersz(QStringLiteral("A110"));
  wiersze.wiersz(QStringLiteral("A120"));
  wiersze.ustawWszedzie(QStringLiteral("A110"), kw("10.40"));
  wiersze.ustawWszedzie(QStringLiteral("A120"), kw("5"));
  ASSERT_TRUE(przelicz());
  EXPECT_EQ(w("A100"), kw("15.40"));
  EXPECT_EQ(w("A100", "2026"), kw("15.40"));

  // A110 in whole złote on this page: 10 + 5
  ASSERT_TRUE(wiersze.t.locate(QStringLiteral("ID"), QStringLiteral("A110")));
  wiersze.t.edit();
  // With rounding on, the sum reads A110 as 10, so A100 becomes 15.00 although A110 still stores
  // 10.40.
  wiersze.t.fieldByName(QStringLiteral("CZY_ZAOKRAGLAJ")).setValue(QStringLiteral("T"));
  wiersze.t.post();
  ASSERT_TRUE(przelicz());
  EXPECT_EQ(w("A100"), kw("15.00"));
  EXPECT_TRUE(boxes.shown().empty()) << qPrintable(komunikaty().join(QLatin1Char('\n')));
}

TEST_F(Silnik, RowsAreComputedInDependencyOrderWhateverTheirOrder) {
  // C reads B, B reads A, A reads a typed row; the rows stand the other way round
  wiersze.wiersz(QStringLiteral("C"), QStringLiteral("B+1"));
  wiersze.wiersz(QStringLiteral("B"), QStringLiteral("A*2"));
  wiersze.wiersz(QStringLiteral("A"), QStringLiteral("X+1"));
  wiersze.wiersz(QStringLiteral("X"));
  wiersze.ustawWszedzie(QStringLiteral("X"), kw("5"));
  ASSERT_TRUE(przelicz());
  EXPECT_EQ(w("A"), kw("6"));
  EXPECT_EQ(w("B"), kw("12"));
  EXPECT_EQ(w("C"), kw("13"));
  // A row read by another gets a higher Poziom than its reader. A is read by B and B by C, so A >
  // B > C.
  EXPECT_GT(s.Poziom(QStringLiteral("A")), s.Poziom(QStringLiteral("B")));
  EXPECT_GT(s.Poziom(QStringLiteral("B")), s.Poziom(QStringLiteral("C")));
  // computed cells are locked and green; typed ones are not
  EXPECT_TRUE(s.KomorkaZablokowana(QStringLiteral("2025"), QStringLiteral("B")));
  EXPECT_FALSE(s.KomorkaZablokowana(QStringLiteral("2025"), QStringLiteral("X")));
  QColor tlo, czcionka;
  // Computed cells get the green background. With the third argument true, no colour is returned.
  ASSERT_TRUE(s.KolorKomorki(QStringLiteral("2025"), QStringLiteral("B"), false, tlo, czcionka));
  EXPECT_EQ(tlo, QColor(0xC0, 0xDC, 0xC0));
  EXPECT_FALSE(s.KolorKomorki(QStringLiteral("2025"), QStringLiteral("B"), true, tlo, czcionka));
}

// A run follows the branch its values take; a row named in another branch is still ordered
// before the row that names it, so a change of values does not find it computed too late.
TEST_F(Silnik, ARowNamedInABranchNotTakenAtLoadingIsStillComputedFirst) {
  wiersze.wiersz(QStringLiteral("R100"), QStringLiteral("begin if A100=0 then Result:= 0 else Result:= M100*2; end;"));
  wiersze.wiersz(QStringLiteral("M100"), QStringLiteral("X+1"));
  wiersze.wiersz(QStringLiteral("A100"));
  wiersze.wiersz(QStringLiteral("X"));
  ASSERT_TRUE(s.WczytajWzory(2024, 2026));  // A100 is 0 while the formulas load
  wiersze.ustaw(QStringLiteral("A100"), QStringLiteral("2024"), kw("1"));
  wiersze.ustaw(QStringLiteral("X"), QStringLiteral("2024"), kw("5"));
  // Run from 2024: M100 = 5 + 1 = 6 is computed first, then R100 takes its else branch, 6 * 2 =
  // 12.
  ASSERT_TRUE(s.Oblicz(QStringLiteral("2024")));
  EXPECT_EQ(w("M100"), kw("6"));
  EXPECT_EQ(w("R100"), kw("12"));
}

TEST_F(Silnik, ACircularReferenceStopsEveryFormula) {
  wiersze.wiersz(QStringLiteral("A"), QStringLiteral("B+1"));
  wiersze.wiersz(QStringLiteral("B"), QStringLiteral("A+1"));
  wiersze.wiersz(QStringLiteral("C"), QStringLiteral("7"));
  // The cycle raises one error box, which the scripted Ok closes.
  boxes.answer(gui::MsgButton::Ok);
  // Loading still reports success; the failure shows only in the message and in the flags below.
  EXPECT_TRUE(s.WczytajWzory(2024, 2026));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Błąd w trakcie wczytywania danych dla sumowania automatycznego.\r\n(Autosumowanie wg wzorów "
                           "nie będzie działać)\r\n\r\n{3BA6AC7F-0D4F-41A0-AB71-7FA0B27BEF25: Błąd - we wzorach "
                           "autosumowań wykryto pozycje odwołujące się wzajemnie do siebie.\r\n(Niedozwolone "
                           "odwołanie/a posiada pozycja: A)\r\n[77820C58-F96F-4A42-A92B-6553F98E1F97: Autosumowanie wg "
                           "wzorów nie będzie działać]}"));
  // After the cycle there is no level order, so evaluation refuses to run. Even C, a constant 7
  // outside the cycle, stays empty and editable.
  EXPECT_FALSE(s.PoziomyGotowe());
  EXPECT_FALSE(s.Oblicz(QString()));
  EXPECT_TRUE(wiersze.pusta(QStringLiteral("C"), QStringLiteral("2024")));
  EXPECT_FALSE(s.KomorkaZablokowana(QStringLiteral("2024"), QStringLiteral("C")));
}

TEST_F(Silnik, ADivisionByZeroKeepsAnAmountButStopsAYesNoRow) {
  // A100 is never set, so Q100 divides by it in every column.
  wiersze.wiersz(QStringLiteral("Q100"), QStringLiteral("G100/A100"));
  wiersze.wiersz(QStringLiteral("A100"));
  wiersze.wiersz(QStringLiteral("G100"));
  wiersze.ustawWszedzie(QStringLiteral("G100"), kw("3"));
  wiersze.ustawWszedzie(QStringLiteral("Q100"), kw("42"));
  ASSERT_TRUE(przelicz());
  EXPECT_EQ(w("Q100"), kw("42"));  // kept, without a message
  EXPECT_TRUE(boxes.shown().empty());
  // The failed amount cell stays locked although it keeps the value typed before.
  EXPECT_TRUE(s.KomorkaZablokowana(QStringLiteral("2024"), QStringLiteral("Q100")));

  // The third argument 1 makes T1 a yes/no row. The same division there stops the whole run with a
  // message naming T1, 2024 and an empty period.
  wiersze.wiersz(QStringLiteral("T1"), QStringLiteral("G100/A100 > 1"), 1);
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(przelicz());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Błąd w trakcie sumowania automatycznego.\r\n(Autosumowanie wg wzorów nie będzie "
                           "działać.\r\nKod: T1, rok: 2024, okres: \"\")\r\n\r\n{39B560AD-A496-4EC8-9371-B95C3726DBE9: "
                           "Pozycja ze słownika z kodem: T1 dla roku/okresu: 2024/\"\"\r\nzawiera w polu interpretacji "
                           "wynik innego typu niż \"logiczny\"!}"));
  // A failure in a yes/no row also clears the level order, as the cycle did.
  EXPECT_FALSE(s.PoziomyGotowe());
}

TEST_F(Silnik, YesNoRowsStoreOneOrZero) {
  wiersze.wiersz(QStringLiteral("T1"), QStringLiteral("A100 > 5"), 1);
  wiersze.wiersz(QStringLiteral("A100"));
  // A100 is set only in 2025, so T1 is false in 2024 and true in 2025, stored as 0 and 1.
  wiersze.ustaw(QStringLiteral("A100"), QStringLiteral("2025"), kw("6"));
  ASSERT_TRUE(przelicz());
  EXPECT_EQ(w("T1", "2024"), kw("0"));
  EXPECT_EQ(w("T1", "2025"), kw("1"));
}

// Uses the engine without the fixture: no execution page and seven year columns.
TEST(SilnikPrognozy, AManualBranchLeavesItsCellsEditable) {
  gui::ScriptedMessageBoxes boxes;
  const QStringList lata = {QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("2027"),
                            QStringLiteral("2028"), QStringLiteral("2029"), QStringLiteral("2030")};
  wpftest::Wiersze w(lata);
  w.wiersz(QStringLiteral("B150"),
           QStringLiteral("begin if Rok = R+5 then Result:= B130 + B140 else Result:= RECZNIE; end;"));
  w.wiersz(QStringLiteral("B130"));
  w.wiersz(QStringLiteral("B140"));
  w.ustawWszedzie(QStringLiteral("B130"), kw("1"));
  w.ustawWszedzie(QStringLiteral("B140"), kw("2"));
  w.ustawWszedzie(QStringLiteral("B150"), kw("9"));  // typed by hand
  TWPFdmInterpsum s;
  s.Zbior = &w.t;
  for (const QString& r : lata) s.DodajPole(r);
  ASSERT_TRUE(s.WczytajWzory(2024, 2030));
  ASSERT_TRUE(s.Oblicz(QString()));
  for (const QString& r : lata) {
    const bool r5 = r == QLatin1String("2029");
    // Only 2029 passes the formula's year test. It takes the computed branch, 1 + 2 = 3, and is
    // locked. In every other year RECZNIE leaves the typed 9 and an editable cell.
    EXPECT_EQ(w.wartosc(QStringLiteral("B150"), r), r5 ? kw("3") : kw("9")) << qPrintable(r);
    EXPECT_EQ(s.KomorkaZablokowana(r, QStringLiteral("B150")), r5) << qPrintable(r);
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Silnik, TheEngineAnswersItsNamesByTheColumn) {
  struct Przypadek {
    const char* wzor;
    const char* wynik2024;  // empty: the formula fails and the cell keeps 99
    const char* wynik2026;
  } const przypadki[] = {
      {"Kolejnosc(R)", "1", "1"},
      {"Kolejnosc(Rok)", "1", "3"},
      {"begin if Istnieje(K+1) then Result:= 1 else Result:= 2; end;", "2", "2"},
      {"begin if Istnieje(-1) then Result:= 1 else Result:= 2; end;", "1", "1"},
      {"begin if Istnieje(-4) then Result:= 1 else Result:= 2; end;", "2", "1"},
      {"A110(K+1)", "", ""},
      {"A110(-1)", "1000", "10"},
      {"A110(-1, 'k3')", "33", ""},  // no third quarter of 2025 among the execution columns
      {"A110(2023, 'pw')", "44", "44"},
      {"A110(R) + A110(2026)", "20", "20"},
      {"Rok - R + K", "2026", "2028"},
      {"Wykonanie(-1, 'k3')", "7", ""},
      {"Wykonanie(2023, 'pw', 'A110')", "44", "44"},
      {"Wykonanie(2023, 'xx')", "", ""},
      {"Pole('VERALG', 'A110') + VERALG", "5", "5"},
      {"Pole('A110')", "", ""},
      {"KwotaDlugu", "250", "250"},
      {"begin if CzyKwotaDluguRecznie then Result:= 1 else Result:= 2; end;", "2", "2"},
      {"begin if Okres = '' then Result:= RokStart else Result:= 0; end;", "2024", "2024"},
      {"BRAK_KODU", "", ""},
      {"RECZNIE + 1", "99", "99"},  // typed by hand in every column: not evaluated
      {"POWER(1.1, 2)", "1.21", "1.21"},
  };
  // A110 holds 10 in each forecast year. Its execution amounts below are 1000 for 2023, 33 for
  // 2023k3 and 44 for 2023pw.
  wiersze.wiersz(QStringLiteral("A110"), QString(), 0, 0, QStringLiteral("N"), 5);
  wiersze.wiersz(QStringLiteral("F1"));
  wiersze.ustaw(QStringLiteral("A110"), QStringLiteral("2024"), kw("10"));
  wiersze.ustaw(QStringLiteral("A110"), QStringLiteral("2025"), kw("10"));
  wiersze.ustaw(QStringLiteral("A110"), QStringLiteral("2026"), kw("10"));
  // F1 is also a row of the execution page, so Wykonanie(-1, 'k3') in 2024 reads its 7 from
  // 2023k3.
  wykonanie.wiersze.wiersz(QStringLiteral("A110"));
  wykonanie.wiersze.wiersz(QStringLiteral("F1"));
  wykonanie.wiersze.ustaw(QStringLiteral("A110"), QStringLiteral("2023"), kw("1000"));
  wykonanie.wiersze.ustaw(QStringLiteral("A110"), QStringLiteral("2023k3"), kw("33"));
  wykonanie.wiersze.ustaw(QStringLiteral("A110"), QStringLiteral("2023pw"), kw("44"));
  wykonanie.wiersze.ustaw(QStringLiteral("F1"), QStringLiteral("2023k3"), kw("7"));
  // A fixed debt amount, which the KwotaDlugu case must return.
  s.KwotaDlugu = [] { return kw("250"); };
  for (const auto& p : przypadki) {
    const QString wzor = QString::fromUtf8(p.wzor);
    ASSERT_TRUE(wiersze.t.locate(QStringLiteral("ID"), QStringLiteral("F1")));
    wiersze.t.edit();
    wiersze.t.fieldByName(QStringLiteral("AUTOSUMA")).setValue(wzor);
    wiersze.t.post();
    // Every case starts from 99, so a failing formula leaves 99, which an empty expectation stands
    // for.
    wiersze.ustawWszedzie(QStringLiteral("F1"), kw("99"));
    ASSERT_TRUE(przelicz()) << p.wzor;
    // Worked: A110(-1) in 2024 reads the 2023 execution column, 1000, and in 2026 reads the 2025
    // forecast, 10. Istnieje(-4) is false in 2024 because 2020 comes before 2021, the first
    // execution column; in 2026 it finds 2022.
    EXPECT_EQ(w("F1", "2024"), kw(*p.wynik2024 ? p.wynik2024 : "99")) << p.wzor << " -> " << qPrintable(w("F1", "2024").toString());
    EXPECT_EQ(w("F1", "2026"), kw(*p.wynik2026 ? p.wynik2026 : "99")) << p.wzor << " -> " << qPrintable(w("F1", "2026").toString());
  }
  // Failed formulas in amount rows leave no message at all.
  EXPECT_TRUE(boxes.shown().empty()) << qPrintable(komunikaty().join(QLatin1Char('\n')));
}

TEST_F(Silnik, AFailedFormulaIsLockedOrLeftEditableAsTheRowSays) {
  // Three rows share one failing formula and differ only in the fourth argument, which decides
  // whether the failed cell is locked, locked without colour, or editable. ZS's formula is the
  // bare word while.
  wiersze.wiersz(QStringLiteral("Z0"), QStringLiteral("BRAK"), 0, 0);
  wiersze.wiersz(QStringLiteral("Z1"), QStringLiteral("BRAK"), 0, 1);
  wiersze.wiersz(QStringLiteral("Z2"), QStringLiteral("BRAK"), 0, 2);
  wiersze.wiersz(QStringLiteral("ZS"), QStringLiteral("while"), 0, 0);
  ASSERT_TRUE(przelicz());
  QColor tlo, czcionka;
  EXPECT_TRUE(s.KomorkaZablokowana(QStringLiteral("2024"), QStringLiteral("Z0")));
  ASSERT_TRUE(s.KolorKomorki(QStringLiteral("2024"), QStringLiteral("Z0"), false, tlo, czcionka));
  // Locked after the failure, but not in the green used for computed cells.
  EXPECT_NE(tlo, QColor(0xC0, 0xDC, 0xC0));
  s.KoloryAdministratora = true;
  // With the administrator colours on, ZS's cell is shown red.
  ASSERT_TRUE(s.KolorKomorki(QStringLiteral("2024"), QStringLiteral("ZS"), false, tlo, czcionka));
  EXPECT_EQ(tlo, QColor(Qt::red));
  EXPECT_TRUE(s.KomorkaZablokowana(QStringLiteral("2024"), QStringLiteral("Z1")));
  EXPECT_FALSE(s.KolorKomorki(QStringLiteral("2024"), QStringLiteral("Z1"), false, tlo, czcionka));
  EXPECT_FALSE(s.KomorkaZablokowana(QStringLiteral("2024"), QStringLiteral("Z2")));
  // A failed cell does not count as computed even though it is locked.
  EXPECT_FALSE(s.KomorkaObliczana(QStringLiteral("2024"), QStringLiteral("Z0")));
}

TEST_F(Silnik, Art243AveragesTheExecutionRatioBeforeTheForecastAndItsOwnValuesAfter) {
  wiersze.wiersz(QStringLiteral("WK_1"), QStringLiteral("ObliczArt243(WK_5, 'WK_5', 'W243')"));
  wiersze.wiersz(QStringLiteral("WK_5"), QStringLiteral("X"));
  wiersze.wiersz(QStringLiteral("X"));
  // X feeds WK_5 with 22 in 2024 and 31 in 2025.
  wiersze.ustaw(QStringLiteral("X"), QStringLiteral("2024"), kw("22"));
  wiersze.ustaw(QStringLiteral("X"), QStringLiteral("2025"), kw("31"));
  wykonanie.wiersze.wiersz(QStringLiteral("W243"));
  wykonanie.wiersze.ustaw(QStringLiteral("W243"), QStringLiteral("2021"), kw("9"));
  wykonanie.wiersze.ustaw(QStringLiteral("W243"), QStringLiteral("2022"), kw("12"));
  wykonanie.wiersze.ustaw(QStringLiteral("W243"), QStringLiteral("2023k3"), kw("15"));
  wykonanie.wiersze.ustaw(QStringLiteral("W243"), QStringLiteral("2023"), kw("1000"));  // not the k3 column
  // Each year averages the three values before it. At first these are the execution values of
  // 2021, 2022 and 2023k3; then WK_5's own yearly values replace them one at a time. Results keep
  // four decimals: 49 / 3 gives 16.3333.
  ASSERT_TRUE(przelicz());
  EXPECT_EQ(w("WK_1", "2024"), kw("12"));       // (9 + 12 + 15) / 3
  EXPECT_EQ(w("WK_1", "2025"), kw("16.3333"));  // (12 + 15 + 22) / 3
  EXPECT_EQ(w("WK_1", "2026"), kw("22.6667"));  // (15 + 22 + 31) / 3

  // without the execution row the formula fails and the cell keeps its value
  ASSERT_TRUE(wykonanie.wiersze.t.locate(QStringLiteral("ID"), QStringLiteral("W243")));
  // Without W243 on the execution page the formula fails, and, like other amount failures, it
  // leaves the typed 5.
  wykonanie.wiersze.t.remove();
  wiersze.ustawWszedzie(QStringLiteral("WK_1"), kw("5"));
  ASSERT_TRUE(przelicz());
  EXPECT_EQ(w("WK_1", "2025"), kw("5"));
}

TEST_F(Silnik, OneRowsFormulaIsReadAgain) {
  wiersze.wiersz(QStringLiteral("A"), QStringLiteral("1"));
  wiersze.wiersz(QStringLiteral("B"), QStringLiteral("2"));
  ASSERT_TRUE(przelicz());
  ASSERT_TRUE(wiersze.t.locate(QStringLiteral("ID"), QStringLiteral("B")));
  wiersze.t.edit();
  wiersze.t.fieldByName(QStringLiteral("AUTOSUMA")).setValue(QStringLiteral("A*10"));
  wiersze.t.post();
  // Only B's formula is loaded again; the rest of the loaded set is left as it was.
  ASSERT_TRUE(s.WczytajWzorWiersza(QStringLiteral("B")));
  // The run starts at 2025, so B keeps its old 2 in 2024, while 2025 gets A * 10 = 10.
  ASSERT_TRUE(s.Oblicz(QStringLiteral("2025")));
  EXPECT_EQ(w("B", "2024"), kw("2"));  // the run starts in 2025
  EXPECT_EQ(w("B", "2025"), kw("10"));
  // No row reads B, so its level is 0.
  EXPECT_EQ(s.Poziom(QStringLiteral("B")), 0);
}

// ------------------------------------------------------------------ the execution page

TEST(SilnikWykonania, ColumnsArePeriodsInTheirOrder) {
  gui::ScriptedMessageBoxes boxes;
  wpftest::Wykonanie wykonanie(kolumnyWykonania());
  // The execution engine is built on the execution page itself, with its five period columns.
  TWPFwykonanieInterpsum s(wykonanie);
  for (const auto& k : kolumnyWykonania()) s.DodajPole(k.Pole);
  wpftest::Wiersze& w = wykonanie.wiersze;
  // Kolejnosc(Rok, Okres) gives the column's position: 1 for 2021 and 4 for 2023pw.
  w.wiersz(QStringLiteral("N1"), QStringLiteral("Kolejnosc(Rok, Okres)"));
  // BEZZMIAN leaves the cell untouched, so N2 stays empty in every column except 2023k3. There it
  // copies A100 of (2023, 'pw'), which is 5.55.
  w.wiersz(QStringLiteral("N2"), QStringLiteral("begin if Okres = 'k3' then Result:= A100(Rok, 'pw') else Result:= BEZZMIAN; end;"));
  w.wiersz(QStringLiteral("N3"), QStringLiteral("Wykonanie(-1)"));
  // Worked: 2021 has no previous year among the columns, so it gets 100. 2022 reads 2021's 100 and
  // gives 101, and 2023k3 reads (2022, '') and gives 102.
  w.wiersz(QStringLiteral("N4"), QStringLiteral("begin if Istnieje(-1) then Result:= Rok(-1) + 1 else Result:= 100; end;"));
  w.wiersz(QStringLiteral("A100"));
  w.ustaw(QStringLiteral("A100"), QStringLiteral("2023pw"), kw("5.55"));
  ASSERT_TRUE(s.WczytajWzory(2024, 2026));
  ASSERT_TRUE(s.Oblicz(QString()));
  EXPECT_EQ(w.wartosc(QStringLiteral("N1"), QStringLiteral("2021")), kw("1"));
  EXPECT_EQ(w.wartosc(QStringLiteral("N1"), QStringLiteral("2023pw")), kw("4"));
  EXPECT_EQ(w.wartosc(QStringLiteral("N2"), QStringLiteral("2023k3")), kw("5.55"));
  EXPECT_TRUE(w.pusta(QStringLiteral("N2"), QStringLiteral("2023")));
  EXPECT_TRUE(w.pusta(QStringLiteral("N3"), QStringLiteral("2022")));  // not a name of this page
  EXPECT_EQ(w.wartosc(QStringLiteral("N4"), QStringLiteral("2021")), kw("100"));
  EXPECT_EQ(w.wartosc(QStringLiteral("N4"), QStringLiteral("2022")), kw("101"));
  EXPECT_EQ(w.wartosc(QStringLiteral("N4"), QStringLiteral("2023k3")), kw("102"));  // reads (2022, '')
  EXPECT_TRUE(boxes.shown().empty());

  // a run from the k3 column leaves the earlier ones alone
  w.ustawWszedzie(QStringLiteral("N1"), kw("0"));
  ASSERT_TRUE(s.Oblicz(QStringLiteral("2023k3")));
  EXPECT_EQ(w.wartosc(QStringLiteral("N1"), QStringLiteral("2022")), kw("0"));
  EXPECT_EQ(w.wartosc(QStringLiteral("N1"), QStringLiteral("2023k3")), kw("3"));
}

// ------------------------------------------------------------------ the standard formulas

namespace {

// The dictionary as the upgrade leaves it, with fixed amounts in the typed rows.
class StandardoweWzory : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    // The whole dictionary is read in KOLEJ order into both pages, with the formula, type and lock
    // columns of each page.
    db::SqlQuery q(DB());
    q.setSql(QStringLiteral("SELECT ID, ID_ALIAS, KOLEJ, PARENT, SUMA, VERALG, CZY_ZAOKRAGLAJ, AUTOSUMA, AUTOSUMA_TYP, "
                            "AUTOSUMA_EXCEPTNOLOCK, AUTOSUMA_W, AUTOSUMA_TYP_W, AUTOSUMA_EXCEPTNOLOCK_W FROM KX_S_WPF "
                            "ORDER BY KOLEJ"));
    q.open();
    prognoza.t.loadFromDataset(q);
    wykonanie.wiersze.t.loadFromDataset(q);
    const std::pair<const char*, const char*> typowane[] = {
        {"A100", "1000"}, {"A110", "800"}, {"A120", "200"}, {"A130", "50"}, {"B100", "600"},  {"B130", "10"},
        {"B140", "5"},    {"D100", "20"},  {"E100", "30"},  {"G100", "100"}, {"G110", "70"}, {"G120", "30"},
        {"H100", "15"},   {"J100", "250"}, {"K100", "120"}, {"M110", "40"},  {"M120", "25"}, {"N100", "12"}};
    // Each typed row gets the same amount in every column of both pages.
    for (const auto& [kod, kwota] : typowane) {
      prognoza.ustawWszedzie(QLatin1String(kod), kw(kwota));
      wykonanie.wiersze.ustawWszedzie(QLatin1String(kod), kw(kwota));
    }
    // Execution history for W243: the 9, 12 and 15 that the art. 243 average reads before the
    // forecast.
    wykonanie.wiersze.ustaw(QStringLiteral("W243"), QStringLiteral("2021"), kw("9"));
    wykonanie.wiersze.ustaw(QStringLiteral("W243"), QStringLiteral("2022"), kw("12"));
    wykonanie.wiersze.ustaw(QStringLiteral("W243"), QStringLiteral("2023k3"), kw("15"));
  }
  // p reads the forecast page, 2024 by default; x reads an execution column by its field name.
  Currency p(const char* kod, const char* rok = "2024") { return prognoza.wartosc(QLatin1String(kod), QLatin1String(rok)); }
  Currency x(const char* kod, const char* kolumna) {
    return wykonanie.wiersze.wartosc(QLatin1String(kod), QLatin1String(kolumna));
  }

  // The forecast page with three year columns and the execution page with five period columns.
  wpftest::Wiersze prognoza{kLata};
  wpftest::Wykonanie wykonanie{kolumnyWykonania()};
};

}  // namespace

TEST_F(StandardoweWzory, TheForecastPageComputesEveryStandardRow) {
  // The forecast engine takes the execution page, from which it reads W243's history.
  TWPFdmInterpsum s(&wykonanie);
  s.Zbior = &prognoza.t;
  for (const QString& r : kLata) s.DodajPole(r);
  // A debt amount of 500 for the formulas that read KwotaDlugu.
  s.KwotaDlugu = [] { return kw("500"); };
  ASSERT_TRUE(s.WczytajWzory(2024, 2026));
  ASSERT_TRUE(s.Oblicz(QString()));
  EXPECT_TRUE(boxes.shown().empty());
  const std::pair<const char*, const char*> oczekiwane[] = {
      {"C100", "400"},  {"F100", "450"}, {"I100", "335"}, {"L100", "205"}, {"M100", "550"},   {"O100", "11"},
      {"Q100", "8"},    {"R100", "51"},  {"S100", "630"}, {"T100", "880"}, {"U100", "120"},   {"W100", "85"},
      {"WK_3", "170"},  {"WK_4", "220"}, {"WK_5", "22"},  {"WK_6", "205"}, {"WK_7", "0.122"}, {"WK_1", "12"},
      {"O110", "12"},   {"P100", "-0.2"}, {"WK_2", "120"}};
  // The expected values are the 2024 results computed from the typed amounts; a mismatch prints
  // the computed amount.
  for (const auto& [kod, kwota] : oczekiwane) EXPECT_EQ(p(kod), kw(kwota)) << kod << " = " << qPrintable(p(kod).toString());
  // the debt follows from the year before; its ratio and the art. 243 average with it
  EXPECT_EQ(p("M100", "2025"), kw("600"));
  // M100 rises by 50 a year: 550, 600, 650.
  EXPECT_EQ(p("M100", "2026"), kw("650"));
  EXPECT_EQ(p("R100", "2026"), kw("61"));
  // WK_1 in 2025 averages 12, 15 and WK_5's 22, which gives 16.3333, as in the engine test.
  EXPECT_EQ(p("WK_1", "2025"), kw("16.3333"));
  EXPECT_EQ(p("P100", "2025"), kw("4.1333"));
  // W243 has no formula on this page
  EXPECT_FALSE(s.KomorkaZablokowana(QStringLiteral("2024"), QStringLiteral("W243")));

  // the debt typed by hand: the row is left to the user
  s.CzyKwotaDluguRecznie = [] { return true; };
  // The formulas are loaded again after the switch, and only then is M100 checked as editable.
  ASSERT_TRUE(s.WczytajWzory(2024, 2026));
  EXPECT_FALSE(s.KomorkaZablokowana(QStringLiteral("2025"), QStringLiteral("M100")));
}

TEST_F(StandardoweWzory, TheExecutionPageComputesItsStandardRows) {
  TWPFwykonanieInterpsum s(wykonanie);
  for (const auto& k : kolumnyWykonania()) s.DodajPole(k.Pole);
  s.KwotaDlugu = [] { return kw("500"); };
  wykonanie.wiersze.ustaw(QStringLiteral("M100"), QStringLiteral("2021"), kw("300"));  // typed: the first column
  ASSERT_TRUE(s.WczytajWzory(2024, 2026));
  ASSERT_TRUE(s.Oblicz(QString()));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(x("S100", "2023k3"), kw("630"));
  EXPECT_EQ(x("W243", "2023k3"), kw("22"));   // ((800 + 50) - 630) / 1000 * 100
  EXPECT_EQ(x("O100", "2022"), kw("11"));
  // The typed first column of M100 stays editable and keeps its 300.
  EXPECT_FALSE(s.KomorkaZablokowana(QStringLiteral("2021"), QStringLiteral("M100")));
  EXPECT_EQ(x("M100", "2021"), kw("300"));
  EXPECT_EQ(x("M100", "2022"), kw("350"));    // 300 + 120 - 70
  EXPECT_EQ(x("M100", "2023k3"), kw("400"));  // from (2022, '')
  EXPECT_EQ(x("M100", "2023"), kw("400"));
}
