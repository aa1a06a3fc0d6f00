// The unit-plan data module on a seeded database: the plan in force before a resolution, the
// commitment from the register's tables, units by rights, the version filter, the summary of a
// budget resolution and the counted holds.
#include <gtest/gtest.h>

#include <QDate>

#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/db/Statement.h"

namespace {

using kxtest::BudzetJDbTest;

// Resolutions of 2024 and the adopted, final and working versions of unit A:
//   1 KX 10 Jan      v1 adopted 100, v2 working 300, v3 working compared with 2, v4 working
//   5 KP  1 Feb      v1 final 5000 (never counts)
//   2 KP  1 Mar (1)  v1 adopted 10
//   3 KP  1 Mar (2)  v1 working 7
//   4 KP  1 Mar (3)  v1 adopted 1000
class PlanPrzed : public BudzetJDbTest {
 protected:
  // Seeds unit A, the five resolutions and the eight versions tabled above. wersja takes unit,
  // resolution, status, version number and amount, with an optional compared version.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 1);
    uchwala(5, "KP", QDate(2024, 2, 1), 1);
    uchwala(2, "KP", QDate(2024, 3, 1), 1);
    uchwala(3, "KP", QDate(2024, 3, 1), 2);
    uchwala(4, "KP", QDate(2024, 3, 1), 3);
    wersja(a, 1, 9, 1, 100);
    wersja(a, 1, 1, 2, 300);
    wersja(a, 1, 1, 3, 30, 2);
    wersja(a, 1, 1, 4, 40);
    wersja(a, 5, 0, 1, 5000);
    wersja(a, 2, 9, 1, 10);
    wersja(a, 3, 1, 1, 7);
    wersja(a, 4, 9, 1, 1000);
  }
  // The plan in force before the resolution for the unit's version of that number, or "" when the
  // base has no row.
  // Without wiazac the parameters bound when the window opened stay, as on entering a page.
  QString plan(TdtmBudzetJ& m, int nrWersji, bool wiazac = true) {
    EXPECT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
    EXPECT_TRUE(m.qryBudzetJ.locate(QStringLiteral("WERSJA"), nrWersji));
    if (wiazac) m.UstawParametryPlanuPoZ(false);
    m.OtworzPlanPrzedZmianami();
    QStringList out;
    // Each row of the base adds its PlanPoZ, joined by commas. So "110" is one row of 110, and ""
    // means the base returned no row.
    for (m.qryPlanPoZ.first(); !m.qryPlanPoZ.eof(); m.qryPlanPoZ.next())
      out << QString::number(m.qryPlanPoZ.fieldByName(QStringLiteral("PlanPoZ")).asFloat());
    return out.join(QLatin1Char(','));
  }
  int a = 0;
};

// Plan mode sums the adopted versions of earlier resolutions. For resolution 3, that is 100 of
// resolution 1 plus 10 of resolution 2, which is 110. Resolution 2, first of the day, has only 100
// before it. Resolution 4 also gets 110, because resolution 3 has only a working version. A budget
// plan uses its compared version alone, and without one there is no row.
TEST_F(PlanPrzed, PlanModeSumsTheAdoptedVersionsOfEarlierResolutions) {
  struct Przypadek {
    const char* opis;
    int uchwala, wersja;
    const char* oczekiwany;
  };
  const Przypadek przypadki[] = {
      // same day: the lower order counts, the higher not; the final version of 1 Feb never
      {"correction, second of the day", 3, 1, "110"},
      {"correction, first of the day", 2, 1, "100"},
      {"correction, third of the day", 4, 1, "110"},
      // the budget plan: the compared version alone, whatever its status
      {"budget plan without ID_COMPARE", 1, 4, ""},
      {"budget plan compared with version 2", 1, 3, "300"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    biezaca(p.uchwala);
    TdtmBudzetJ& m = otworz(0);
    EXPECT_EQ(plan(m, p.wersja), QString::fromUtf8(p.oczekiwany));
    // The module is released after each case, so the next otworz starts from that case's current
    // resolution.
    dmBudzetJ::ZwolnijDtmBudzetJ();
  }
}

// In request mode the base counts adopted versions up to the request's date. For 1 March that is
// 100 + 10 + 1000 = 1110. If the request was accepted into resolution 4 (status 9), that
// resolution is left out, giving 110. A resolution set on a request not yet accepted changes
// nothing. A request of 15 February sees only the 100 of January.
TEST_F(PlanPrzed, RequestModeLeavesOutTheResolutionTheRequestWasTakenInto) {
  struct Przypadek {
    const char* opis;
    QDate data;
    QVariant idUchwaly;
    int status;
    const char* oczekiwany;
  };
  const Przypadek przypadki[] = {
      {"open request of 1 March", QDate(2024, 3, 1), QVariant(), 1, "1110"},
      {"accepted into resolution 4", QDate(2024, 3, 1), 4, 9, "110"},
      {"resolution set but not accepted", QDate(2024, 3, 1), 4, 21, "1110"},
      {"request of 15 February", QDate(2024, 2, 15), QVariant(), 1, "100"},
  };
  const int wniosek = 777;
  // Version 1 of request 777 is stored in the request table, not among the unit's budget versions.
  wersja(a, wniosek, 1, 1, 0, {}, QStringLiteral("KX_WNIOSEK_J"));
  biezaca(3);
  // the module opens before any request is chosen, as in the window; each request is chosen
  // afterwards and only the page is entered again
  dmBudzetJ::TOknoBudzetuJ okno;
  dmBudzetJ::UstawOkno(&okno);
  TdtmBudzetJ& m = otworz(1);
  // Bound once, before any request is chosen. Each case passes false to plan, so only the window's
  // fields change between cases.
  m.UstawParametryPlanuPoZ(false);
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    okno.IdWniosku = wniosek;
    okno.IdUchwalyWniosku = p.idUchwaly;
    okno.StatusWniosku = p.status;
    okno.DataW = p.data;
    m.qryBudzetJ.close();
    // The version list is reopened on the request's key, so version 1 located inside plan is the
    // request's own.
    m.qryBudzetJ.setParam(QStringLiteral("ID_UCHWALY"), wniosek);
    m.qryBudzetJ.open();
    EXPECT_EQ(plan(m, 1, false), QString::fromUtf8(p.oczekiwany));
  }
  dmBudzetJ::ZwolnijDtmBudzetJ();
  dmBudzetJ::UstawOkno(nullptr);
}

// The same source 3 is split on A's position of resolution 2 (10) and on B's position (50). The
// base opened for unit A shows one row: 10, with A's ID_JB.
TEST_F(PlanPrzed, FinancingSourcesOfTheBaseAreTheUnitsOwn) {
  const int b = jednostka(QStringLiteral("B"));
  // MIN(IDD) picks unit A's position of the adopted resolution 2.
  const int ab = DB().value(QStringLiteral("SELECT MIN(IDD) FROM KX_BUDZET_J_POZ p JOIN KX_BUDZET_J j ON p.IDSPRAW = "
                                           "j.IDSPRAW WHERE j.ID_UCHWALY = 2 AND j.ID_JB = :A"),
                            {{QStringLiteral("A"), a}})
                   .toInt();
  const int inna = wersja(b, 2, 9, 1, 50);
  const int bb = DB().value(QStringLiteral("SELECT IDD FROM KX_BUDZET_J_POZ WHERE IDSPRAW = :S"), {{QStringLiteral("S"), inna}})
                     .toInt();
  for (const auto& [idd, kwota] : {std::pair{ab, 10}, std::pair{bb, 50}})
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
                       "(0, '2024', '2024', 3, :IDD, 0, :K, 'Z')"),
        {{QStringLiteral("IDD"), idd}, {QStringLiteral("K"), kwota}});
  biezaca(3);
  TdtmBudzetJ& m = otworz(0);
  ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
  // bound and opened with the plan before changes, as the positions page does
  ASSERT_TRUE(m.qryBudzetJ.locate(QStringLiteral("WERSJA"), 1));
  m.UstawParametryPlanuPoZ(true);
  m.OtworzPlanPrzedZmianami();
  ASSERT_TRUE(m.qryZadaniaKStare.isActive());
  ASSERT_EQ(m.qryZadaniaKStare.recordCount(), 1);
  EXPECT_EQ(m.qryZadaniaKStare.fieldByName(QStringLiteral("PlanZadK")).asFloat(), 10.0);
  EXPECT_EQ(m.qryZadaniaKStare.fieldByName(QStringLiteral("ID_JB")).asInteger(), a);
}

// The summary of budget resolution 6 sums the earlier adopted versions (100 + 10 + 1000 = 1110).
// When an overall budget row links the unit's version 1 of resolution 6, its 3 is added, giving
// 1113. Version 2 (900) is never linked, so it never counts.
TEST_F(PlanPrzed, SummaryOfABudgetResolutionSumsItsOverallVersionAndTheAdoptedEarlierOnes) {
  uchwala(6, "KX", QDate(2024, 6, 1), 1, 0);
  const int biezacaWersja = wersja(a, 6, 1, 1, 3);
  wersja(a, 6, 1, 2, 900);  // not in the overall budget
  biezaca(6);
  for (const bool zBudzetemO : {false, true}) {
    SCOPED_TRACE(zBudzetemO ? "with the overall version" : "no overall version");
    if (zBudzetemO) {
      // Overall budget 500 of resolution 6 links unit A's version 1 of that resolution.
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (500, '2024', 1, 1, 6)"));
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (500, '2024', :V, :A)"),
          {{QStringLiteral("V"), biezacaWersja}, {QStringLiteral("A"), a}});
    }
    TdtmBudzetJ& m = otworz(0);
    EXPECT_FALSE(m.WidokWersji());
    ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
    m.qryBudzetJ_Poz.close();
    EXPECT_EQ(m.qryBudzetJ_Poz.param(QStringLiteral("ID_JB")).toInt(), a);  // the current unit
    m.qryBudzetJ_Poz.setParam(QStringLiteral("PRZEPLYW"), QStringLiteral("W"));
    m.qryBudzetJ_Poz.open();
    ASSERT_EQ(m.qryBudzetJ_Poz.recordCount(), 1);
    // One summary row with IDD 0, since it is computed rather than a stored position.
    EXPECT_EQ(m.qryBudzetJ_Poz.fieldByName(QStringLiteral("WARTOSC")).asFloat(), zBudzetemO ? 1113.0 : 1110.0);
    EXPECT_EQ(m.qryBudzetJ_Poz.fieldByName(QStringLiteral("IDD")).asInteger(), 0);
    dmBudzetJ::ZwolnijDtmBudzetJ();
  }
}

// Positions of the current version filtered by flow. "a" lists both 421 and 422, W only 421, D
// only the 422 position set to flow D, and P none.
TEST_F(PlanPrzed, PositionsOfTheCurrentVersionByFlow) {
  biezaca(3);
  const int id = DB().value(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE ID_UCHWALY = 3")).toInt();
  // Adds paragraph 422 with value 8 to resolution 3's version. The update below moves it to flow
  // D.
  pozycja(id, 8, QStringLiteral("422"));
  DB().execute(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET PRZEPLYW = 'D' WHERE IDSPRAW = :S AND PAR = '422'"),
               {{QStringLiteral("S"), id}});
  DB().commit();
  TdtmBudzetJ& m = otworz(0);
  EXPECT_TRUE(m.WidokWersji());
  ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
  ASSERT_TRUE(m.qryBudzetJ.locate(QStringLiteral("IDSPRAW"), id));
  const std::pair<const char*, const char*> przypadki[] = {{"a", "421,422"}, {"W", "421"}, {"D", "422"}, {"P", ""}};
  for (const auto& [przeplyw, oczekiwane] : przypadki) {
    SCOPED_TRACE(przeplyw);
    m.qryBudzetJ_Poz.close();
    m.qryBudzetJ_Poz.setParam(QStringLiteral("IDSPRAW"), id);
    m.qryBudzetJ_Poz.setParam(QStringLiteral("PRZEPLYW"), QString::fromLatin1(przeplyw));
    m.qryBudzetJ_Poz.open();
    QStringList pary;
    for (m.qryBudzetJ_Poz.first(); !m.qryBudzetJ_Poz.eof(); m.qryBudzetJ_Poz.next())
      pary << m.qryBudzetJ_Poz.fieldByName(QStringLiteral("PAR")).asString();
    EXPECT_EQ(pary.join(QLatin1Char(',')), QString::fromLatin1(oczekiwane));
  }
}

// Versions after the updates: 1 adopted, 2 working with an approval date, 3 final, 4 archived.
// Version 1 shows in every case. Version 2 shows exactly when zamk is set, version 3 when ost is
// set, and version 4 when arch is set. No case has a working version without an approval date.
TEST_F(PlanPrzed, VersionFilterFollowsTheWindowsBoxes) {
  biezaca(1);
  sql(QStringLiteral("UPDATE KX_BUDZET_J SET DATAZATW = '2024-01-11' WHERE ID_UCHWALY = 1 AND WERSJA = 2"));
  sql(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 0 WHERE ID_UCHWALY = 1 AND WERSJA = 3"));
  sql(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 10 WHERE ID_UCHWALY = 1 AND WERSJA = 4"));
  // versions: 1 adopted, 2 working approved, 3 final, 4 archived
  struct Przypadek {
    bool rob, ost, arch, zamk;
    const char* oczekiwane;
  };
  const Przypadek przypadki[] = {
      {true, true, false, true, "1,2,3"},  {false, false, false, true, "1,2"}, {true, true, true, true, "1,2,3,4"},
      {true, true, true, false, "1,3,4"}, {false, true, false, false, "1,3"},
  };
  TdtmBudzetJ& m = otworz(0);
  ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
  auto wersje = [&m] {
    QStringList out;
    for (m.qryBudzetJ.first(); !m.qryBudzetJ.eof(); m.qryBudzetJ.next())
      out << m.qryBudzetJ.fieldByName(QStringLiteral("WERSJA")).asString();
    return out.join(QLatin1Char(','));
  };
  // With no window set, the filter lets every version through.
  EXPECT_EQ(wersje(), QStringLiteral("1,2,3,4"));  // no window: everything
  dmBudzetJ::TOknoBudzetuJ okno;
  dmBudzetJ::UstawOkno(&okno);
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.oczekiwane);
    okno.chkRob = p.rob;
    okno.chkOst = p.ost;
    okno.chkArch = p.arch;
    okno.chkZamk = p.zamk;
    // refilter is needed because the filter reads the window's boxes only when it runs again.
    m.qryBudzetJ.refilter();
    EXPECT_EQ(wersje(), QString::fromUtf8(p.oczekiwane));
  }
  ASSERT_TRUE(m.qryBudzetJ.locate(QStringLiteral("WERSJA"), 1));
  // Computed text fields of the adopted version: its status and its kind.
  EXPECT_EQ(m.qryBudzetJ.fieldByName(QStringLiteral("c_status")).asString(), QStringLiteral("uchwalona"));
  EXPECT_EQ(m.qryBudzetJ.fieldByName(QStringLiteral("c_TypSpr")).asString(), QStringLiteral("Plan"));
}

// ------------------------------------------------------------------ units by rights

class Jednostki : public BudzetJDbTest {};

// Units A to E are set up with rights: A read only, B write only, C none. D and E have both
// rights, but their dates do not span all of 2024. With I_JB every unit A to C is listed. Without
// it, read rights list A, and with only the write-level right, write rights list B. D and E never
// appear.
TEST_F(Jednostki, RightsMatrixDecidesTheListedUnits) {
  const int odczyt = jednostka(QStringLiteral("A_ODCZYT"));
  const int zapis = jednostka(QStringLiteral("B_ZAPIS"));
  jednostka(QStringLiteral("C_BEZ"));
  const int pozna = jednostka(QStringLiteral("D_OD_2_STYCZNIA"), QDate(2024, 1, 2));
  const int wczesna = jednostka(QStringLiteral("E_DO_30_GRUDNIA"), QDate(2001, 1, 1), QDate(2024, 12, 30));
  struct Przypadek {
    bool iJb, iJbRw;
    const char* oczekiwane;
  };
  const Przypadek przypadki[] = {
      {false, false, "A_ODCZYT"},
      {true, false, "A_ODCZYT,B_ZAPIS,C_BEZ"},
      {true, true, "A_ODCZYT,B_ZAPIS,C_BEZ"},
      {false, true, "B_ZAPIS"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.oczekiwane);
    // A fresh login per case, then the same per-unit rights, so only the two global rights differ.
    const int k = zaloguj(p.iJb, p.iJbRw);
    uzyt::UstawPrawaJednostki(DB(), k, odczyt, true, false);
    uzyt::UstawPrawaJednostki(DB(), k, zapis, false, true);
    for (const int j : {pozna, wczesna}) uzyt::UstawPrawaJednostki(DB(), k, j, true, true);
    TdtmBudzetJ& m = otworz(0);
    EXPECT_EQ(jednostki(m).join(QLatin1Char(',')), QString::fromUtf8(p.oczekiwane));
    dmBudzetJ::ZwolnijDtmBudzetJ();
  }
  EXPECT_TRUE(boxes.shown().empty());
}

// With no unit to list, the open still succeeds. It shows one warning and leaves one hold counted.
TEST_F(Jednostki, NoUnitWarnsAndStaysOpen) {
  zaloguj(false, false);
  boxes.answer(gui::MsgButton::Ok);
  ASSERT_TRUE(dmBudzetJ::OtworzDtmBudzetJ(0));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak uprawnień do jednostek w systemie!"));
  EXPECT_EQ(dmBudzetJ::LicznikDtmBudzetJ(), 1);
}

// Each Trzymanie adds one hold while it lives. t3 is destroyed during unwinding, so the count
// returns to 2. Leaving t2's scope gives 1, and the last hold releases the module.
TEST_F(Jednostki, HoldsAreCountedAlsoWhenAnExceptionPasses) {
  jednostka(QStringLiteral("A"));
  {
    dmBudzetJ::Trzymanie t1(0);
    ASSERT_TRUE(t1.Otwarty());
    {
      dmBudzetJ::Trzymanie t2(0);
      EXPECT_EQ(dmBudzetJ::LicznikDtmBudzetJ(), 2);
      try {
        dmBudzetJ::Trzymanie t3(0);
        throw std::runtime_error("passes");
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(dmBudzetJ::LicznikDtmBudzetJ(), 2);
    }
    EXPECT_EQ(dmBudzetJ::LicznikDtmBudzetJ(), 1);
    EXPECT_NE(dtmBudzetJ(), nullptr);
  }
  EXPECT_EQ(dtmBudzetJ(), nullptr);
}

// Dropping a table the module opens makes the open fail. The hold reports not open, counts
// nothing, and leaves no module, and one error box is shown.
TEST_F(Jednostki, AFailedOpenIsReportedAndHoldsNothing) {
  jednostka(QStringLiteral("A"));
  sql(QStringLiteral("DROP TABLE KX_S_JB_TYPY"));
  boxes.answer(gui::MsgButton::Ok);
  {
    dmBudzetJ::Trzymanie t(0);
    EXPECT_FALSE(t.Otwarty());
  }
  EXPECT_EQ(dtmBudzetJ(), nullptr);
  EXPECT_EQ(dmBudzetJ::LicznikDtmBudzetJ(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych. [dtmBudzetJ]"));
}

// ------------------------------------------------------------------ commitment

class Zaangazowanie : public BudzetJDbTest {
 protected:
  // Creates the register tables and marks them present in CONF through VerDBZ. Document type 1
  // commits ('Ma') and type 2 does not ('Nie'). Status 1 is live and approved; status 2 is
  // deleted.
  void rejestr() {
    for (const char* ddl :
         {"CREATE TABLE FK_S_DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, ZAANGAZOWANIE VARCHAR(10), ID_S_POZIOMY INTEGER)",
          "CREATE TABLE FK_S_STATUSY (ID INTEGER NOT NULL PRIMARY KEY, CZY_USUNIETY CHAR(1), CZY_ZATWIERDZONY CHAR(1))",
          "CREATE TABLE FK_DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, ID_S_DOKUMENTY INTEGER, ID_PIERWOTNY INTEGER, "
          "WERSJA INTEGER, STATUS INTEGER, DATA_DOK DATE, ID_JB INTEGER)",
          "CREATE TABLE FK_TERMINY (ID INTEGER NOT NULL PRIMARY KEY, ID_DOKUMENTY INTEGER, TERMIN DATE)",
          "CREATE TABLE FK_DEKRETACJA (ID INTEGER NOT NULL PRIMARY KEY, ID_TERMINY INTEGER, DZIAL CHAR(3), ROZDZIAL "
          "CHAR(5), PAR CHAR(3), PAR4 CHAR(1), ID_ZADANIA INTEGER, KWOTA NUMERIC(15,2))"})
      sql(QString::fromLatin1(ddl));
    // The old VerDBZ row is deleted first, so exactly one row holds the value 1.
    sql(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'"));
    sql(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES ('VerDBZ', 0, 1)"));
    sql(QStringLiteral("INSERT INTO FK_S_DOKUMENTY VALUES (1, 'Ma', 1)"));
    sql(QStringLiteral("INSERT INTO FK_S_DOKUMENTY VALUES (2, 'Nie', 1)"));
    sql(QStringLiteral("INSERT INTO FK_S_STATUSY VALUES (1, 'N', 'T')"));
    sql(QStringLiteral("INSERT INTO FK_S_STATUSY VALUES (2, 'T', 'N')"));
  }
  // A document version with one term and one split of the amount to paragraph par.
  void dokument(int id, int pierwotny, int wersja, int typ, int status, const QDate& data, const char* par, int kwota,
                int idJB) {
    sql(QStringLiteral("INSERT INTO FK_DOKUMENTY VALUES (:ID, :T, :P, :W, :S, :D, :JB)"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), pierwotny},
         {QStringLiteral("W"), wersja}, {QStringLiteral("S"), status}, {QStringLiteral("D"), data},
         {QStringLiteral("JB"), idJB}});
    sql(QStringLiteral("INSERT INTO FK_TERMINY VALUES (:ID, :ID, :D)"), {{QStringLiteral("ID"), id}, {QStringLiteral("D"), data}});
    sql(QStringLiteral("INSERT INTO FK_DEKRETACJA VALUES (:ID, :ID, '750', '75023', :P, '0', 0, :K)"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("K"), kwota}});
  }
};

// Within 1 January to 30 April, for unit A, only the newest live version of a committing type
// counts. The annex (150) replaces the contract. A deleted newer version leaves the original 40. A
// newer version after the period leaves the original 7. Type 2, documents after the period, and
// unit B count nothing.
TEST_F(Zaangazowanie, OnlyTheNewestLiveVersionInThePeriodOfACommittingTypeCounts) {
  const int a = jednostka(QStringLiteral("A"));
  const int b = jednostka(QStringLiteral("B"));
  rejestr();
  const QDate luty(2024, 2, 1), marzec(2024, 3, 1), czerwiec(2024, 6, 1);
  dokument(10, 10, 1, 1, 1, luty, "210", 100, a);     // contract ...
  dokument(11, 10, 2, 1, 1, marzec, "210", 150, a);   // ... and its annex: the annex alone
  dokument(20, 20, 1, 1, 1, luty, "220", 40, a);      // its newer version is deleted
  dokument(21, 20, 2, 1, 2, marzec, "220", 400, a);
  dokument(30, 30, 1, 2, 1, luty, "230", 999, a);     // a type that commits nothing
  dokument(40, 40, 1, 1, 1, czerwiec, "240", 5, a);   // after the period
  dokument(50, 50, 1, 1, 1, luty, "250", 7, a);       // its newer version lies after the period
  dokument(51, 50, 2, 1, 1, czerwiec, "250", 70, a);
  dokument(60, 60, 1, 1, 1, luty, "260", 3, b);       // another unit
  TdtmBudzetJ& m = otworz(0);
  // The commitment is built before it is opened for a unit and period.
  ASSERT_TRUE(m.ZbudujZaangazowanie());
  ASSERT_TRUE(m.OtworzZaangazowanie(a, QDate(2024, 1, 1), QDate(2024, 4, 30)));
  QStringList wiersze;
  for (m.qryZaangazowanie.first(); !m.qryZaangazowanie.eof(); m.qryZaangazowanie.next())
    wiersze << m.qryZaangazowanie.fieldByName(QStringLiteral("PAR")).asString() + QLatin1Char('|') +
                   m.qryZaangazowanie.fieldByName(QStringLiteral("ZAANGAZOWANIE")).asString();
  EXPECT_EQ(wiersze, (QStringList{QStringLiteral("210|150"), QStringLiteral("220|40"), QStringLiteral("250|7")}));
}

// With no register tables, both calls return false, the query stays closed, and no box is shown.
TEST_F(Zaangazowanie, WithoutTheRegisterItIsAbsentWithoutError) {
  jednostka(QStringLiteral("A"));
  TdtmBudzetJ& m = otworz(0);
  EXPECT_FALSE(m.ZbudujZaangazowanie());
  EXPECT_FALSE(m.OtworzZaangazowanie(1, QDate(2024, 1, 1), QDate(2024, 4, 30)));
  EXPECT_FALSE(m.qryZaangazowanie.isActive());
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace

namespace {

// ------------------------------------------------------------------ previous year and notes

class PoprzedniRok : public BudzetJDbTest {
 protected:
  // Unit A and current resolution 1 of 1 March 2024, the base of every previous-year test.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    uchwala(1, "KP", QDate(2024, 3, 1), 1);
    biezaca(1);
  }
  // An expected execution of 2023 dated that day with one position of the unit; its key.
  int wykonanie(const QDate& data, int idJB, double kwota) {
    const int pwyk = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES "
                                               "(0, '2023', :D, 1, 1) RETURNING ID_PWYK"),
                                {{QStringLiteral("D"), data}})
                         .toInt();
    const int j = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES "
                                            "(0, :JB, '2023', :P, 1) RETURNING ID_PWYK_J"),
                             {{QStringLiteral("JB"), idJB}, {QStringLiteral("P"), pwyk}})
                      .toInt();
    DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, "
                                "PAR4, ID_ZADANIA, WARTOSC) VALUES (0, :J, 'W', '750', '75023', '421', '0', 0, :K)"),
                 {{QStringLiteral("J"), j}, {QStringLiteral("K"), kwota}});
    DB().commit();
    return pwyk;
  }
  int a = 0;
};

// The previous year's plan sums the 2023 versions of the given status into one row (task 0, unit
// A). Status 9 gives 100 + 20 = 120 and status 0 gives 5. Status 1 has no version, so there is no
// row. The 2024 version is never read.
TEST_F(PoprzedniRok, PlanOfThePreviousYearOverTheVersionsOfTheStatus) {
  uchwala(90, "KX", QDate(2023, 1, 10), 1);
  wersja(a, 90, 9, 1, 100, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
  wersja(a, 90, 9, 2, 20, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
  wersja(a, 90, 0, 3, 5, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
  wersja(a, 1, 9, 1, 7000);  // this year's: never
  const std::pair<int, double> przypadki[] = {{9, 120}, {0, 5}, {1, -1}};
  TdtmBudzetJ& m = otworz(0);
  for (const auto& [status, suma] : przypadki) {
    SCOPED_TRACE(status);
    m.WczytajPlanPoprzedniegoRoku(status);
    if (suma < 0) {
      EXPECT_EQ(m.kbmPlanPrzepisany.recordCount(), 0);
      continue;
    }
    ASSERT_EQ(m.kbmPlanPrzepisany.recordCount(), 1);
    EXPECT_EQ(m.kbmPlanPrzepisany.fieldByName(QStringLiteral("WARTOSC")).asFloat(), suma);
    EXPECT_EQ(m.kbmPlanPrzepisany.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger(), 0);
    EXPECT_EQ(m.kbmPlanPrzepisany.fieldByName(QStringLiteral("ID_JB")).asInteger(), a);
  }
}

// The expected execution is the latest dated one holding unit A: 30 of 30 September. The later one
// of November holds only B, so it is skipped. With none stored the query is empty.
TEST_F(PoprzedniRok, ExpectedExecutionIsTheLatestOneHoldingTheUnit) {
  const int b = jednostka(QStringLiteral("B"));
  TdtmBudzetJ& m = otworz(0);
  ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
  m.OtworzPrzewidywaneWykonanie();
  EXPECT_TRUE(m.qryPlanPrzew.isEmpty());  // none yet
  wykonanie(QDate(2023, 6, 30), a, 10);
  wykonanie(QDate(2023, 9, 30), a, 30);
  wykonanie(QDate(2023, 11, 30), b, 99);  // later, another unit
  m.OtworzPrzewidywaneWykonanie();
  ASSERT_EQ(m.qryPlanPrzew.recordCount(), 1);
  EXPECT_EQ(m.qryPlanPrzew.fieldByName(QStringLiteral("PlanWartosc")).asFloat(), 30.0);
}

// Each version has its own note. Moving qryBudzetJ to another version brings that version's single
// note into qryUwPrzeplyw.
TEST_F(PoprzedniRok, NotesAreTheCurrentVersionsOwn) {
  const int v1 = wersja(a, 1, 1, 1, 0);
  const int v2 = wersja(a, 1, 1, 2, 0);
  for (const int v : {v1, v2})
    sql(QStringLiteral("INSERT INTO KX_UWAGI (IDSPRAW, KOD, PRZEPLYW, UWAGI) VALUES (:S, 'PRZB', 'W', :T)"),
        {{QStringLiteral("S"), v}, {QStringLiteral("T"), QStringLiteral("uwaga %1").arg(v)}});
  TdtmBudzetJ& m = otworz(0);
  ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
  m.qryUwPrzeplyw.open();
  for (const int v : {v1, v2}) {
    ASSERT_TRUE(m.qryBudzetJ.locate(QStringLiteral("IDSPRAW"), v));
    ASSERT_EQ(m.qryUwPrzeplyw.recordCount(), 1);
    EXPECT_EQ(m.qryUwPrzeplyw.fieldByName(QStringLiteral("UWAGI")).asString(), QStringLiteral("uwaga %1").arg(v));
  }
}

}  // namespace

namespace {

// ------------------------------------------------------------------ dictionaries of the resolution's day

class Slowniki : public BudzetJDbTest {
 protected:
  // Adds task group 7100, valid from 2001 to 2080, which every task below belongs to.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    sql(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, KOD_0, NAZWA, PRZEPLYW, TYP_GR, DATA_OD, DATA_DO) VALUES "
                       "(7100, '100', '100', 'Zadania', 'W', 1, '2001-01-01', '2080-12-31')"));
  }
  // One task row of unit A. od and doDnia bound its validity, hOd and hDo its history row, and
  // idUchwaly is stored as given.
  void zadanie(int id, int hist, const char* kod, const char* przeplyw, const char* rf, int poziom, const QDate& od,
               const QDate& doDnia, const QDate& hOd, const QDate& hDo, int idUchwaly = 0) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, RODZAJ, "
                       "TYP_RF, TYP_PG, ZAD_LEVEL, LEVEL_NO, GRUPA_WZP, DATA_OD, DATA_DO, DATAH_OD, DATAH_DO, ID_UCHWALY) "
                       "VALUES (:ID, :H, :JB, 0, :KOD, :KOD, :P, 'B', :RF, 'G', 1, :L, 7100, :OD, :DO, :HOD, :HDO, :U)"),
        {{QStringLiteral("ID"), id},  {QStringLiteral("H"), hist},   {QStringLiteral("JB"), a},
         {QStringLiteral("KOD"), QString::fromLatin1(kod)},         {QStringLiteral("P"), QString::fromLatin1(przeplyw)},
         {QStringLiteral("RF"), QString::fromLatin1(rf)},           {QStringLiteral("L"), poziom},
         {QStringLiteral("OD"), od},  {QStringLiteral("DO"), doDnia}, {QStringLiteral("HOD"), hOd},
         {QStringLiteral("HDO"), hDo}, {QStringLiteral("U"), idUchwaly}});
  }
  QStringList kody(db::Dataset& ds, const char* pole) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(QString::fromLatin1(pole)).asString();
    return out;
  }
  int a = 0;
};

// Tasks are filtered against the resolution's day, 1 March 2024. Listed are level 0 tasks of the
// flow with no negative resolution key, whose history covers the day. Their validity must not
// start after the day or have ended before the year. So the task ending 15 January passes while
// the one ended in 2023 does not. S takes D tasks, Z takes W, D and P tasks, and R takes none.
TEST_F(Slowniki, TasksPassByFlowDayHistoryAndLevel) {
  const QDate dawno(2001, 1, 1), nigdy(2080, 12, 31);
  uchwala(1, "KP", QDate(2024, 3, 1), 1);
  zadanie(10, 0, "W_ZAD", "W", "R", 0, dawno, nigdy, dawno, nigdy);
  zadanie(11, 0, "D_ZAD", "D", "R", 0, dawno, nigdy, dawno, nigdy);
  zadanie(12, 0, "P_ZAD", "P", "F", 0, dawno, nigdy, dawno, nigdy);
  zadanie(13, 0, "W_POZIOM1", "W", "R", 1, dawno, nigdy, dawno, nigdy);
  zadanie(14, 0, "W_OD_CZERWCA", "W", "R", 0, QDate(2024, 6, 1), nigdy, dawno, nigdy);
  zadanie(15, 0, "W_DO_2023", "W", "R", 0, dawno, QDate(2023, 5, 1), dawno, nigdy);
  zadanie(16, 0, "W_DO_STYCZNIA", "W", "R", 0, dawno, QDate(2024, 1, 15), dawno, nigdy);
  zadanie(17, 0, "W_HIST_STARA", "W", "R", 0, dawno, nigdy, dawno, QDate(2024, 1, 31));
  zadanie(17, 1, "W_HIST_NOWA", "W", "R", 0, dawno, nigdy, QDate(2024, 2, 1), nigdy);
  zadanie(18, 0, "W_PROPOZYCJA", "W", "R", 0, dawno, nigdy, dawno, nigdy, -5);
  biezaca(1);
  TdtmBudzetJ& m = otworz(0);
  EXPECT_EQ(m.DzienSlownikow(), QDate(2024, 3, 1));
  // Ten rows, because task 17 has two history rows.
  EXPECT_EQ(kody(m.tblZadania, "KOD_Z").size(), 10);  // no window: every row
  dmBudzetJ::TOknoBudzetuJ okno;
  dmBudzetJ::UstawOkno(&okno);
  const std::pair<const char*, const char*> przypadki[] = {
      {"W", "W_ZAD,W_DO_STYCZNIA,W_HIST_NOWA"},
      {"D", "D_ZAD"},
      {"S", "D_ZAD"},
      {"P", "P_ZAD"},
      {"R", ""},
      {"Z", "W_ZAD,D_ZAD,P_ZAD,W_DO_STYCZNIA,W_HIST_NOWA"},
  };
  for (const auto& [przeplyw, oczekiwane] : przypadki) {
    SCOPED_TRACE(przeplyw);
    okno.Przeplyw = QString::fromLatin1(przeplyw);
    m.tblZadania.refilter();
    EXPECT_EQ(kody(m.tblZadania, "KOD_Z").join(QLatin1Char(',')), QString::fromLatin1(oczekiwane));
  }
}

// The day of the classification dictionaries is the resolution's date, but never before 1 January
// of the budget year. A resolution dated 20 December 2023 therefore reads the 2024 name.
TEST_F(Slowniki, ClassificationFollowsTheResolutionsDayNotBeforeTheYear) {
  sql(QStringLiteral("INSERT INTO S_DZIAL (DZIAL, HISTORIA, NAZWA, DPOCZ, DKON) VALUES ('750', 0, 'stary', '2001-01-01', "
                     "'2023-12-31')"));
  sql(QStringLiteral("INSERT INTO S_DZIAL (DZIAL, HISTORIA, NAZWA, DPOCZ, DKON) VALUES ('750', 1, 'nowy', '2024-01-01', "
                     "'2024-06-30')"));
  sql(QStringLiteral("INSERT INTO S_DZIAL (DZIAL, HISTORIA, NAZWA, DPOCZ, DKON) VALUES ('750', 2, 'najnowszy', "
                     "'2024-07-01', '2080-12-31')"));
  const std::tuple<int, QDate, const char*> przypadki[] = {
      {1, QDate(2024, 3, 1), "nowy"},
      {2, QDate(2023, 12, 20), "nowy"},  // dated before its year: 1 January
      {3, QDate(2024, 7, 1), "najnowszy"},
  };
  for (const auto& [id, data, oczekiwany] : przypadki) {
    SCOPED_TRACE(oczekiwany);
    uchwala(id, "KP", data, 1);
    biezaca(id);
    TdtmBudzetJ& m = otworz(0);
    EXPECT_EQ(kody(m.tblDzial, "NAZWA").join(QLatin1Char(',')), QString::fromLatin1(oczekiwany));
    dmBudzetJ::ZwolnijDtmBudzetJ();
  }
}

}  // namespace
