// The formal check of an overall budget version: the year's rule, the verdict, which positions
// count, and the version a check from the main window looks at.
#include <gtest/gtest.h>

#include <QLabel>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/fmKontrolaB.h"
#include "korvex/budget/fmKontrolaBDane.h"
#include "korvex/budget/tests/UchwalyTestowe.h"

namespace {

using kxtest::UchwalyDbTest;

// Groups of the current part: two expense groups "B000" holding 421 (fourth digit 0 only) and
// a revenue group "DB00" holding 001 (any digit); units A (budgetary type) and Z (BUDZET 1).
class KontrolaB : public UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    // Unit Z is given type Z with BUDZET 1. The test WhichPositionsCount expects its positions to
    // be left out of every sum.
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, BUDZET, RODZAJ) VALUES ('Z', 'Zakład', 1, 0)"));
    sql(QStringLiteral("UPDATE KX_S_JB_TYPY SET BUDZET = 0 WHERE TYP_JB = 'U'"));
    for (const char* r : {"2010", "2011"})
      sql(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES (:R)"), {{QStringLiteral("R"), QString::fromLatin1(r)}});
    a = jednostka(QStringLiteral("A"));
    z = jednostka(QStringLiteral("Z"));
    sql(QStringLiteral("UPDATE KX_S_JB SET TYP_JB = 'Z' WHERE ID_JB = :Z"), {{QStringLiteral("Z"), z}});
    // Groups 1 and 2 both hold paragraph 421, so one position falls into two groups; it must still
    // be counted once.
    grupa(1, "W", "B000", "0", "421");
    grupa(2, "W", "B000", "0", "421");
    grupa(3, "D", "DB00", "0123456789", "001");
    grupa(4, "W", "B000", "0123456789", "422", 1);  // not of the current part (RODZAJ 1)
  }
  // Inserts a group header and its single paragraph, both valid from 2000 to 2080. zestaw is
  // stored as PAR4GSET, the fourth digits a position may carry to belong to the group. rodzaj 0
  // marks the current part.
  void grupa(int id, const char* przeplyw, const char* kod0, const char* zestaw, const char* par, int rodzaj = 0) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, DATA_DO, KOD_0, "
                       "RODZAJ, PAR4GSET, WPF) VALUES (:ID, :P, :K, 'Grupa', '2000-01-01', '2080-12-31', :K, :R, :Z, "
                       "'N')"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("P"), QString::fromLatin1(przeplyw)},
         {QStringLiteral("K"), QString::fromLatin1(kod0)},
         {QStringLiteral("R"), rodzaj},
         {QStringLiteral("Z"), QString::fromLatin1(zestaw)}});
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (ID_GRPAR, PAR, HIST, DATA_OD, DATA_DO) VALUES (:ID, :P, 1, "
                       "'2000-01-01', '2080-12-31')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("P"), QString::fromLatin1(par)}});
  }
  // The act is inserted with ID 0, and the id returned by the insert is used. The row is committed
  // before the code under test reads it.
  int aktRoku(const char* rok, const QDate& data, int status = 1) {
    const int id = jedna(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, "
                                        "DATA_UOD, KOLEJ_U, NR_U, STATUS_H) VALUES (0, :R, :S, 'KP', 3, :D, :D, 100, 'N', "
                                        "1) RETURNING ID_UCHWALY"),
                         {{QStringLiteral("R"), QString::fromLatin1(rok)},
                          {QStringLiteral("S"), status},
                          {QStringLiteral("D"), data}})
                       .toInt();
    DB().commit();
    return id;
  }
  int planJ(int idJB, int idUchwaly, int status, const char* rok) {
    const int id = jedna(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES "
                                        "(0, :JB, :R, :S, 1, :U) RETURNING IDSPRAW"),
                         {{QStringLiteral("JB"), idJB},
                          {QStringLiteral("R"), QString::fromLatin1(rok)},
                          {QStringLiteral("S"), status},
                          {QStringLiteral("U"), idUchwaly}})
                       .toInt();
    DB().commit();
    return id;
  }
  // The amount is passed as text and cast to NUMERIC(18, 2), so values such as 1000.01 arrive
  // exact. DZIAL and ROZDZIAL are the same for every position.
  void poz(int idSpraw, const char* przeplyw, const char* par, const QString& kwota, const char* par4 = "0") {
    sql(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                       "PRZEPLYW) VALUES (0, :S, 0, '750', '75023', :P, :P4, CAST(:K AS NUMERIC(18, 2)), :F)"),
        {{QStringLiteral("S"), idSpraw},
         {QStringLiteral("P"), QString::fromLatin1(par)},
         {QStringLiteral("P4"), QString::fromLatin1(par4)},
         {QStringLiteral("K"), kwota},
         {QStringLiteral("F"), QString::fromLatin1(przeplyw)}});
  }
  int a = 0, z = 0;
};

// The rule is pWb <= pDb + N + Ws. For 2011, N and Ws come from paragraphs 957 and 950; for 2010,
// from 955. For example, in 2011: 1000 against 900 + 50 + 50 gives "=", which holds; 1000.01 gives
// ">", which fails. The comparison text pads each amount to one width and uses a space for
// thousands and a comma for decimals.
TEST_F(KontrolaB, VerdictByTheYearsRule) {
  struct Przypadek {
    const char* rok;
    const char* pWb;
    const char* p957;
    const char* p950;
    const char* p955;
    const char* znak;
    bool spelnione;
    const char* porownanie;
  } przypadki[] = {
      {"2011", "1000", "50", "50", "0", "=", true, "1 000,00 =   900,00 +   100,00"},
      {"2011", "1000.01", "50", "50", "0", ">", false, "1 000,01 >   900,00 +   100,00"},
      {"2011", "999.99", "50", "50", "700", "<", true, "  999,99 <   900,00 +   100,00"},  // 955 plays no part
      {"2010", "1000", "500", "500", "100", "=", true, "1 000,00 =   900,00 +   100,00"},  // 957 and 950 play none
      {"2010", "1000.01", "0", "0", "100", ">", false, "1 000,01 >   900,00 +   100,00"},
  };
  for (const Przypadek& p : przypadki) {
    // Each case gets its own act dated 1 March of its year, one plan of status 0, and a final
    // version 1 holding that plan.
    const int akt = aktRoku(p.rok, QDate(QString::fromLatin1(p.rok).toInt(), 3, 1));
    const int plan = planJ(a, akt, 0, p.rok);
    poz(plan, "W", "421", QString::fromLatin1(p.pWb));
    poz(plan, "D", "001", QStringLiteral("900"));
    poz(plan, "P", "957", QString::fromLatin1(p.p957));
    poz(plan, "P", "950", QString::fromLatin1(p.p950));
    poz(plan, "P", "955", QString::fromLatin1(p.p955));
    const int wersja = wersjaO(akt, 0, 1, {plan});
    const fmKontrolaB::TWeryfikacja w = fmKontrolaB::Weryfikuj(DB(), wersja, akt);
    EXPECT_EQ(w.Przed2011, QLatin1String(p.rok) == QLatin1String("2010")) << p.rok << ' ' << p.pWb;
    EXPECT_EQ(w.Znak, QString::fromLatin1(p.znak)) << p.rok << ' ' << p.pWb;
    EXPECT_EQ(w.Spelnione, p.spelnione) << p.rok << ' ' << p.pWb;
    EXPECT_EQ(w.Werdykt, p.spelnione ? QStringLiteral("Ograniczenie jest spełnione")
                                     : QStringLiteral("Ograniczenie NIE jest spełnione"));
    EXPECT_EQ(w.Porownanie, QString::fromLatin1(p.porownanie)) << p.rok << ' ' << p.pWb;
  }
}

// Worked sum: pWb = 100 + 10 = 110. The 100 comes from a plan adopted under an earlier act, even
// though it is not in the version. The 10 is counted once despite two groups. Left out are the
// later act's 7000, PAR4 5's 3000, the other kind's 4000, unit Z's 5000 and the plan outside the
// version. pDb is 20, since the revenue group allows fourth digit 9. N stays zero because Z's 957
// does not count.
TEST_F(KontrolaB, WhichPositionsCount) {
  const int przed = aktRoku("2011", QDate(2011, 2, 1), 9);
  const int akt = aktRoku("2011", QDate(2011, 3, 1));
  const int po = aktRoku("2011", QDate(2011, 4, 1), 9);
  const int uchwalony = planJ(a, przed, 9, "2011");
  poz(uchwalony, "W", "421", QStringLiteral("100"));     // adopted before: counts
  const int pozniejszy = planJ(a, po, 9, "2011");
  poz(pozniejszy, "W", "421", QStringLiteral("7000"));   // a later act: no
  const int plan = planJ(a, akt, 1, "2011");
  poz(plan, "W", "421", QStringLiteral("10"));            // in two groups: once
  poz(plan, "W", "421", QStringLiteral("3000"), "5");     // fourth digit outside the set: not current
  poz(plan, "W", "422", QStringLiteral("4000"));          // group of another kind
  poz(plan, "D", "001", QStringLiteral("20"), "9");
  const int zaklad = planJ(z, akt, 1, "2011");
  poz(zaklad, "W", "421", QStringLiteral("5000"));        // a unit of a non-budgetary type
  poz(zaklad, "P", "957", QStringLiteral("5000"));
  const int pominiety = planJ(a, akt, 1, "2011");
  poz(pominiety, "W", "421", QStringLiteral("6000"));     // not included in the version
  const int wersja = wersjaO(akt, 1, 1, {plan, zaklad});
  const fmKontrolaB::TWeryfikacja w = fmKontrolaB::Weryfikuj(DB(), wersja, akt);
  EXPECT_EQ(w.pWb, Currency::fromInt(110));
  EXPECT_EQ(w.pDb, Currency::fromInt(20));
  EXPECT_TRUE(w.N.isZero());
}

// With no version the result is 0. A final version is taken over a working one. An adopted version
// (status 9) is preferred even when a newer final version 4 exists.
TEST_F(KontrolaB, MainWindowChecksTheAdoptedVersionElseTheFinalOne) {
  const int akt = aktRoku("2011", QDate(2011, 3, 1));
  EXPECT_EQ(fmKontrolaB::WersjaDoWeryfikacji(DB(), akt), 0);
  wersjaO(akt, 1, 1, {});
  const int ostateczna = wersjaO(akt, 0, 2, {});
  EXPECT_EQ(fmKontrolaB::WersjaDoWeryfikacji(DB(), akt), ostateczna);
  const int uchwalona = wersjaO(akt, 9, 3, {});
  wersjaO(akt, 0, 4, {});
  EXPECT_EQ(fmKontrolaB::WersjaDoWeryfikacji(DB(), akt), uchwalona);
}

// Opened from the main window (no version, no act): the current act's adopted version is
// checked; without an act or version the warning comes instead of the window.
TEST_F(KontrolaB, WindowFromTheMainWindowChecksTheAdoptedVersion) {
  // The adopted plan gives 1000.01 against 900 + 100, which fails. The verdict below therefore
  // comes from the adopted version, not from the newer empty final one.
  const int akt = aktRoku("2024", QDate(2024, 3, 1), 9);
  const int plan = planJ(a, akt, 9, "2024");
  poz(plan, "W", "421", QStringLiteral("1000.01"));
  poz(plan, "D", "001", QStringLiteral("900"));
  poz(plan, "P", "957", QStringLiteral("50"));
  poz(plan, "P", "950", QStringLiteral("50"));
  wersjaO(akt, 9, 1, {plan});
  wersjaO(akt, 0, 2, {});  // a newer final version, empty
  int okna = 0;
  // PokazTestowy replaces showing the window, so the checks run on the built window and okna
  // counts how many were shown.
  fmKontrolaB::PokazTestowy() = [&](TfrmKonntrolaB& f) {
    ++okna;
    EXPECT_TRUE(f.lblWs->isVisibleTo(&f));
    f.btnWeryfikacja->click();
    EXPECT_EQ(f.lblWerdykt->text(), QStringLiteral("Ograniczenie NIE jest spełnione"));
    EXPECT_EQ(f.lblPorownanie->text(), QStringLiteral("1 000,01 >   900,00 +   100,00"));
    EXPECT_TRUE(f.lblWerdykt->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(f.lblpWb->text(), QStringLiteral("1 000,01 zł"));
  };
  // With both arguments 0, the act made current by biezaca is the one checked.
  biezaca(akt);
  fmKontrolaB::PokazWeryfikacjeFormalna(0, 0);
  EXPECT_EQ(okna, 1);

  // An act of 2010 without versions gets the warning box, answered Ok in advance, and no window.
  const int pusty = aktRoku("2010", QDate(2010, 3, 1));
  boxes.answer(gui::MsgButton::Ok);
  fmKontrolaB::PokazWeryfikacjeFormalna(0, pusty);
  EXPECT_EQ(okna, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak wersji ostatecznej budżetu organu. Weryfikacja niemożliwa !!! "));
  // from the version list: the version chosen there, whatever its status, on the year-2010 rule
  const int robocza = wersjaO(pusty, 1, 1, {});
  fmKontrolaB::PokazTestowy() = [&](TfrmKonntrolaB& f) {
    ++okna;
    EXPECT_EQ(f.FIdSpraw, robocza);
    EXPECT_FALSE(f.lblWs->isVisibleTo(&f));
    EXPECT_EQ(f.lblTytulN->text(), QStringLiteral("N + Ws  ="));
    f.btnWeryfikacja->click();
    EXPECT_EQ(f.lblWerdykt->text(), QStringLiteral("Ograniczenie jest spełnione"));
    EXPECT_TRUE(f.lblWerdykt->styleSheet().isEmpty());
  };
  fmKontrolaB::PokazWeryfikacjeFormalna(robocza, pusty);
  EXPECT_EQ(okna, 2);
  // The hook is cleared so later code shows the real window again.
  fmKontrolaB::PokazTestowy() = nullptr;
}

// The argument matches Przed2011. true names §955 for both N and Ws; false ends with §957 for N
// and §950 for Ws.
TEST(KontrolaBTekst, FormulaNamesTheParagraphsOfTheYear) {
  EXPECT_TRUE(fmKontrolaB::TekstWzoru(true).contains(QStringLiteral("(§955)\nWs   - wolne środki, o których mowa w art. 217 ust. 2 pkt 6 UoFP (§955)")));
  EXPECT_TRUE(fmKontrolaB::TekstWzoru(false).endsWith(QStringLiteral("(§957)\nWs   - wolne środki, o których mowa w art. 217 ust. 2 pkt 6 UoFP (§950)")));
  EXPECT_TRUE(fmKontrolaB::TekstWzoru(false).startsWith(QStringLiteral("pWb <= pDb + N + Ws\n\ngdzie:\n")));
}

}  // namespace
