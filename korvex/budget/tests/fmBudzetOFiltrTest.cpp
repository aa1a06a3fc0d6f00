// The screen filter of the plan page: level, flow and ticked boxes against the rows kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "korvex/budget/Wejscia.h"

#include "korvex/budget/dmBudzetO.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/fmBudzetOFiltr.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "platform/gui/DbGrid.h"

namespace {

using fmBudzetO::TFiltrEkranu;
using kxtest::UchwalyDbTest;

// Act 2 with unit A (type U) and unit B of a type whose code holds an apostrophe. A: expenses
// 750/75023/421 on task T1 (kind 5, group 70), 801/80101/421 on T2 (kind 6), revenue
// 750/75023/001 on TD (group 71); B: expenses 750/75023/430 without a task.
class FiltrO : public UchwalyDbTest {
 protected:
  // Builds the data every case counts on: unit B is moved to the type X' (the SQL literal 'X'''
  // doubles the apostrophe), tasks and groups are seeded, A's plan gets exactly three positions
  // and B's one, and the window object is handed to dmBudzetO until TearDown takes it back.
  void SetUp() override {
    UchwalyDbTest::SetUp();
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, BUDZET, RODZAJ) VALUES ('X''', 'Inne', 1, 0)"));
    const int a = jednostka(QStringLiteral("A"));
    const int b = jednostka(QStringLiteral("B"));
    sql(QStringLiteral("UPDATE KX_S_JB SET TYP_JB = 'X''' WHERE ID_JB = :B"), {{QStringLiteral("B"), b}});
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    zadanie(11, a, "T1", "W", 5);
    zadanie(12, a, "T2", "W", 6);
    zadanie(13, a, "TD", "D", 0);
    sql(QStringLiteral("INSERT INTO KX_GRUPY_Z (ID_GRZ, ID_ZADANIA) VALUES (70, 11)"));
    sql(QStringLiteral("INSERT INTO KX_GRUPY_Z (ID_GRZ, ID_ZADANIA) VALUES (71, 13)"));
    pa = wersja(a, 2, 0, 1, 0);
    // Empties the position table after A's version exists, so A's plan holds only the three rows
    // inserted next; B's version is created afterwards, so its position survives and is moved to
    // paragraph 430.
    sql(QStringLiteral("DELETE FROM KX_BUDZET_J_POZ"));
    poz(pa, "W", "750", "75023", "421", 11, 100);
    poz(pa, "W", "801", "80101", "421", 12, 50);
    poz(pa, "D", "750", "75023", "001", 13, 30);
    pb = wersja(b, 2, 0, 1, 7);
    // With B on 430 the expense plan has three distinct paragraph rows: 750/75023/421,
    // 801/80101/421 and 750/75023/430.
    sql(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET PAR = '430' WHERE IDSPRAW = :B"), {{QStringLiteral("B"), pb}});
    dmBudzetO::UstawOkno(&okno);
  }
  void TearDown() override {
    dmBudzetO::UstawOkno(nullptr);
    while (dtmBudzetO()) dmBudzetO::ZwolnijDtmBudzetO();
    UchwalyDbTest::TearDown();
  }
  // Inserts a task of unit jb valid from 2001 to 2080; the value passed as rodzaj goes to
  // GRUPA_WZP, the task kind that the cbZwzp cases match against kind 5.
  void zadanie(int id, int jb, const char* kod, const char* przeplyw, int rodzaj) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO, "
                       "DATAH_OD, DATAH_DO, ID_UCHWALY, GRUPA_WZP) VALUES (:ID, 1, :JB, :K, 'Zadanie', :P, '2001-01-01', "
                       "'2080-12-31', '2001-01-01', '2080-12-31', 0, :G)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("JB"), jb},
         {QStringLiteral("K"), QString::fromLatin1(kod)},
         {QStringLiteral("P"), QString::fromLatin1(przeplyw)},
         {QStringLiteral("G"), rodzaj}});
  }
  // Inserts one position of plan version s: flow f, division d, chapter r, paragraph p, task z and
  // value k; IDD is passed as 0 and PAR4 is always '0'.
  void poz(int s, const char* f, const char* d, const char* r, const char* p, int z, double k) {
    sql(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                       "PRZEPLYW) VALUES (0, :S, :Z, :D, :R, :P, '0', :K, :F)"),
        {{QStringLiteral("S"), s},
         {QStringLiteral("Z"), z},
         {QStringLiteral("D"), QString::fromLatin1(d)},
         {QStringLiteral("R"), QString::fromLatin1(r)},
         {QStringLiteral("P"), QString::fromLatin1(p)},
         {QStringLiteral("K"), k},
         {QStringLiteral("F"), QString::fromLatin1(f)}});
  }
  // Opens the overall module for act 2 with every unit plan chosen and the organ's plan built on
  // expenses; it throws instead of dereferencing a module that did not open. The reference stays
  // usable until TearDown releases the module.
  TdtmBudzetO& planOrganu() {
    biezaca(2);
    if (!dmBudzetO::OtworzDtmBudzetO()) throw std::runtime_error("the overall budget module did not open");
    TdtmBudzetO& m = *dtmBudzetO();
    m.WczytajPlanyJ();
    // Ticks 'wybrany' on each loaded unit plan, so both A and B feed OtworzPlanOrganu.
    for (m.memPlanyJ.first(); !m.memPlanyJ.eof(); m.memPlanyJ.next()) {
      m.memPlanyJ.edit();
      m.memPlanyJ.fieldByName(QStringLiteral("wybrany")).setValue(true);
      m.memPlanyJ.post();
    }
    // Set before OtworzPlanOrganu so the plan opens on expenses; each case then applies its own
    // flow through ZastosujFiltr.
    m.FPrzeplyw = QStringLiteral("W");
    m.OtworzPlanOrganu();
    return m;
  }
  dmBudzetO::TOknoBudzetuO okno;
  int pa = 0, pb = 0;
};

// Each case stores a filter, applies it on its flow and counts one level. Expense counts traced:
// unfiltered paragraphs 3; division 750 keeps A's 750/75023/421 and B's 750/75023/430, so 2;
// adding paragraph 421 leaves 1; kind 5 keeps only T1's row; type X' keeps only B's row; group 70
// at division level keeps only division 750 from T1, as B's row has no task.
TEST_F(FiltrO, LevelFlowAndTickedBoxesKeepTheRows) {
  TdtmBudzetO& m = planOrganu();
  // the current row of the task level the position boxes copy from: 750/75023/421/0/T1
  const QVariantMap wiersz{{QStringLiteral("DZIAL"), QStringLiteral("750")},
                           {QStringLiteral("ROZDZIAL"), QStringLiteral("75023")},
                           {QStringLiteral("PAR"), QStringLiteral("421")},
                           {QStringLiteral("PAR4"), QStringLiteral("0")},
                           {QStringLiteral("KOD_Z"), QStringLiteral("T1")}};
  // Chooses which dataset a case counts: qryBOrg0, qryBOrgPar or qryBOrgDzial.
  enum Poziom { Zadania, Paragrafy, Dzialy };
  struct Przypadek {
    const char* opis;
    std::function<void(TFiltrEkranu&)> ustaw;
    int grupa;
    bool dochody;  // "Dochody" chosen when the values were stored
    const char* przeplyw;
    Poziom poziom;
    // Expected record count of that dataset once the filter is applied.
    int wierszy;
  } przypadki[] = {
      {"off", [](TFiltrEkranu&) {}, 0, false, "W", Paragrafy, 3},
      {"division", [](TFiltrEkranu& f) { f.cbDzial = true; }, 0, false, "W", Paragrafy, 2},
      {"division on the task level", [](TFiltrEkranu& f) { f.cbDzial = true; }, 0, false, "W", Zadania, 2},
      {"division and paragraph", [](TFiltrEkranu& f) { f.cbDzial = f.cbPar = true; }, 0, false, "W", Paragrafy, 1},
      {"division, stored but off", [](TFiltrEkranu& f) { f.cbDzial = true; f.Wlaczony = false; }, 0, false, "W",
       Zadania, 3},
      {"task kind on expenses", [](TFiltrEkranu& f) { f.cbZwzp = true; }, 0, false, "W", Paragrafy, 1},
      {"task kind does not act on income", [](TFiltrEkranu& f) { f.cbZwzp = true; }, 0, false, "D", Paragrafy, 1},
      {"income group acts on income", [](TFiltrEkranu& f) { f.cbGrpZ = true; }, 71, true, "D", Paragrafy, 1},
      {"income group does not filter expenses", [](TFiltrEkranu& f) { f.cbGrpZ = true; }, 71, true, "W", Paragrafy, 3},
      {"expense group", [](TFiltrEkranu& f) { f.cbGrpZ = true; }, 70, false, "W", Dzialy, 1},
      {"unit type with an apostrophe", [](TFiltrEkranu& f) { f.cbTypyJ = true; }, 0, false, "W", Paragrafy, 1},
  };
  // A fresh TFiltrEkranu per case keeps ticks from leaking between cases; Wlaczony is set before
  // ustaw so the "stored but off" case can clear it, and then all three rows stay.
  for (const Przypadek& p : przypadki) {
    TFiltrEkranu f;
    f.Wlaczony = true;
    p.ustaw(f);
    // Stores from the task-level row wiersz, task kind 5, the case's group and dochody choice, and
    // the unit types X' and Q, where Q is a code that SprawdzoneTypy drops below.
    fmBudzetO::ZapiszFiltr(f, wiersz, 5, p.grupa, p.dochody, {QStringLiteral("X'"), QStringLiteral("Q")}, DB());
    // On income (flow D) there is one line, TD's, so a kind filter that does not act there still
    // leaves 1; a group stored with dochody true filters income and leaves expenses at 3.
    fmBudzetO::ZastosujFiltr(f, okno, m, QString::fromLatin1(p.przeplyw), 0);
    // The static casts give the conditional operator one common type, so any level binds to the
    // same reference.
    db::Dataset& ds = p.poziom == Zadania ? static_cast<db::Dataset&>(m.qryBOrg0)
                      : p.poziom == Paragrafy ? static_cast<db::Dataset&>(m.qryBOrgPar)
                                              : static_cast<db::Dataset&>(m.qryBOrgDzial);
    EXPECT_EQ(ds.recordCount(), p.wierszy) << p.opis;
  }
  // "Czyść" switches it off whatever was stored
  TFiltrEkranu f;
  // Ticks boxes and stores a division and a type list, so CzyscFiltr has stored values to clear.
  f.Wlaczony = f.cbDzial = f.cbTypyJ = true;
  fmBudzetO::ZapiszFiltr(f, wiersz, 0, 0, false, {QStringLiteral("X'")}, DB());
  fmBudzetO::CzyscFiltr(f);
  EXPECT_FALSE(f.Wlaczony || f.cbDzial || f.cbTypyJ || !f.D.isEmpty() || !f.TypyJ.isEmpty());
  // With everything cleared, applying brings back all three expense paragraphs.
  fmBudzetO::ZastosujFiltr(f, okno, m, QStringLiteral("W"), 0);
  EXPECT_EQ(m.qryBOrgPar.recordCount(), 3);
}

// Only codes present in KX_S_JB_TYPY are kept: U and the inserted X' stay, Q and a code made of
// quotes and SQL text are dropped. U comes back before X' although X' was passed first, so the
// result does not follow the input order.
TEST_F(FiltrO, OnlyUnitTypesOfTheDictionaryAreKept) {
  EXPECT_EQ(fmBudzetO::SprawdzoneTypy(DB(), {QStringLiteral("Q"), QStringLiteral("X'"), QStringLiteral("U"),
                                             QStringLiteral("') OR 1=1 --")}),
            (QStringList{QStringLiteral("U"), QStringLiteral("X'")}));
}

}  // namespace

namespace {

// The same plan in the window: the lists of task kinds and groups of the panel and what
// "Filtruj" keeps with their rows chosen. Kinds 5 and 6 (TYP_GR 1), group 70 of expenses and 71
// of income; B gets a second income line outside every group.
class FiltrOknaO : public FiltrO {
 protected:
  void SetUp() override {
    FiltrO::SetUp();
    // Clears the window object set by FiltrO::SetUp; here the steps act on the TfrmBudzetO handed
    // to the PokazTestowy hook.
    dmBudzetO::UstawOkno(nullptr);
    const struct {
      int id;
      const char *kod, *przeplyw;
      int typ;
    } grupy[] = {{5, "K5", "W", 1}, {6, "K6", "W", 1}, {70, "G70", "W", 0}, {71, "G71", "D", 0}};
    for (const auto& g : grupy)
      sql(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA, PRZEPLYW, TYP_GR) VALUES (:ID, :K, :K, :P, :T)"),
          {{QStringLiteral("ID"), g.id},
           {QStringLiteral("K"), QString::fromLatin1(g.kod)},
           {QStringLiteral("P"), QString::fromLatin1(g.przeplyw)},
           {QStringLiteral("T"), g.typ}});
    poz(pb, "D", "801", "80101", "002", 0, 9);
    wersjaO(2, 1, 1, {pa, pb});
  }
  void TearDown() override {
    // Clears the hook set by pokaz, whose lambda refers to that call's locals.
    fmBudzetO::PokazTestowy() = nullptr;
    FiltrO::TearDown();
  }
  // The hook turns to the unit-plans page and clicks btnLicz before the steps; since it captures
  // pokaz's locals by reference, the count of exactly one also shows it ran before pokaz returned.
  void pokaz(const std::function<void(TfrmBudzetO&)>& kroki) {
    biezaca(2);
    int pokazano = 0;
    fmBudzetO::PokazTestowy() = [&](TfrmBudzetO& f) {
      ++pokazano;
      f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
      f.btnLicz->click();
      kroki(f);
    };
    fmBudzetO::PokazBudzetOrganu();
    EXPECT_EQ(pokazano, 1);
  }
  // Collects the trimmed KOD of each row, then returns to the first row so the list's cursor sits
  // at a known place before a locate.
  static QStringList kody(db::Dataset* ds) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QStringLiteral("KOD")).asString().trimmed();
    ds->first();
    return out;
  }
};

// On income the task-kind page is hidden and a ticked kind is ignored, so both income lines, A's
// 001 and B's 002, remain; group 71 keeps only A's line because B's has no task.
TEST_F(FiltrOknaO, PanelListsAndChosenRowsFilterThePlan) {
  pokaz([&](TfrmBudzetO& f) {
    ASSERT_EQ(f.pgCtrl0->currentWidget(), f.tabPlanO);
    // Only TYP_GR 1 entries reach the task-kind list, so groups 70 and 71 are absent.
    EXPECT_EQ(kody(f.gridFTypZ->dataset()), (QStringList{QStringLiteral("K5"), QStringLiteral("K6")}));
    // the groups of the flow only: income at opening
    EXPECT_TRUE(kody(f.gridFGrpZ->dataset()).contains(QStringLiteral("G71")));
    EXPECT_FALSE(kody(f.gridFGrpZ->dataset()).contains(QStringLiteral("G70")));
    // Switching the flow reloads the group list for expenses.
    f.rbWy->setChecked(true);
    EXPECT_TRUE(kody(f.gridFGrpZ->dataset()).contains(QStringLiteral("G70")));
    EXPECT_FALSE(kody(f.gridFGrpZ->dataset()).contains(QStringLiteral("G71")));
    const struct {
      const char* opis;
      bool wydatki;
      QCheckBox* cb;
      gui::DbGrid* lista;  // the list whose row is chosen, or none
      int grupa;
      bool zadania;  // the page of task kinds is offered
      int wierszy;   // paragraph level
    } przypadki[] = {
        {"nothing ticked, expenses", true, nullptr, nullptr, 0, true, 3},
        {"task kind 5 on expenses", true, f.cbFiltrZwzp, f.gridFTypZ, 5, true, 1},
        {"task kind 6 on expenses", true, f.cbFiltrZwzp, f.gridFTypZ, 6, true, 1},
        {"task kind ticked on income", false, f.cbFiltrZwzp, f.gridFTypZ, 5, false, 2},
        {"expense group", true, f.cbFiltrGrpZ, f.gridFGrpZ, 70, true, 1},
        {"income group", false, f.cbFiltrGrpZ, f.gridFGrpZ, 71, false, 1},
        {"unit type with an apostrophe", true, f.cbFiltrTypyJ, nullptr, 0, true, 1},
    };
    for (const auto& p : przypadki) {
      // Clears the previous case's ticks so they do not accumulate.
      f.btnFiltrCzysc->click();
      (p.wydatki ? f.rbWy : f.rbDo)->setChecked(true);
      // Opens the panel, which starts on tabFPodz each time.
      f.mnuParF->trigger();
      ASSERT_TRUE(f.scrlFiltr->isVisibleTo(&f));
      EXPECT_EQ(f.pgFiltr->currentWidget(), f.tabFPodz) << p.opis;
      EXPECT_EQ(f.pgFiltr->isTabVisible(f.pgFiltr->indexOf(f.tabFZ_WZP)), p.zadania) << p.opis;
      if (p.cb) p.cb->click();
      if (p.lista) {
        // The chosen kind or group is the list's current row, so locate on ID_GRZ is what selects
        // it.
        ASSERT_TRUE(p.lista->dataset()->locate(QStringLiteral("ID_GRZ"), p.grupa)) << p.opis;
      }
      // The unit-type list keeps a check state in column 0; only the X' row is ticked.
      if (p.cb == f.cbFiltrTypyJ)
        for (int w = 0; w < f.gridTypyJf->rowCount(); ++w)
          if (f.gridTypyJf->item(w, 0)->text() == QLatin1String("X'")) f.gridTypyJf->item(w, 0)->setCheckState(Qt::Checked);
      // Applying also ticks mnuF, the pop-up switch the steps below toggle.
      f.btnFiltrOn->click();
      EXPECT_TRUE(f.mnuF->isChecked());
      EXPECT_EQ(f.M().qryBOrgPar.recordCount(), p.wierszy) << p.opis;
    }
    // the pop-up "Filtruj" switches the stored filter off and on again
    f.mnuF->trigger();
    EXPECT_EQ(f.M().qryBOrgPar.recordCount(), 3);
    f.mnuF->trigger();
    EXPECT_EQ(f.M().qryBOrgPar.recordCount(), 1);
  });
}

// From the cases, Podswietlenie lights the first page for the division and fourth-digit boxes, the
// second for task kind, the third for group and the fourth for unit types. In the window a tab
// turns red while a box of its page is ticked, and reopening restores ticks stored for the current
// flow.
TEST_F(FiltrOknaO, PagesWithATickedBoxAreHighlighted) {
  const struct {
    const char* opis;
    bool d, r, p, p4, z, zwzp, grp, typy;
    fmBudzetO::TPodswietlenie strony;
  } przypadki[] = {
      {"nothing", false, false, false, false, false, false, false, false, {}},
      {"fourth digit", false, false, false, true, false, false, false, false, {true, false, false, false}},
      {"division and task kind", true, false, false, false, false, true, false, false, {true, true, false, false}},
      {"group and unit types", false, false, false, false, false, false, true, true, {false, false, true, true}},
  };
  for (const auto& c : przypadki)
    EXPECT_EQ(fmBudzetO::Podswietlenie(c.d, c.r, c.p, c.p4, c.z, c.zwzp, c.grp, c.typy), c.strony) << c.opis;
  pokaz([&](TfrmBudzetO& f) {
    // Text colour of the tab that holds the given page in pgFiltr.
    auto kolor = [&](QWidget* strona) { return f.pgFiltr->tabBar()->tabTextColor(f.pgFiltr->indexOf(strona)); };
    // a group stored for income: the panel opened on income ticks it and highlights its page
    f.rbDo->setChecked(true);
    f.mnuParF->trigger();
    f.cbFiltrGrpZ->click();
    ASSERT_TRUE(f.gridFGrpZ->dataset()->locate(QStringLiteral("ID_GRZ"), 71));
    EXPECT_EQ(kolor(f.tabFGrpZ), QColor(Qt::red));
    f.BitBtn5->click();  // "OK" stores and closes
    EXPECT_FALSE(f.scrlFiltr->isVisibleTo(&f));
    // Unticked while the panel is closed; reopening restores the tick from the stored income
    // filter, with the list back on group 71.
    f.cbFiltrGrpZ->setChecked(false);
    f.mnuParF->trigger();
    EXPECT_TRUE(f.cbFiltrGrpZ->isChecked());
    EXPECT_EQ(f.gridFGrpZ->dataset()->fieldByName(QStringLiteral("ID_GRZ")).asInteger(), 71);
    EXPECT_EQ(kolor(f.tabFGrpZ), QColor(Qt::red));
    EXPECT_NE(kolor(f.tabFPodz), QColor(Qt::red));
    f.BitBtn7->click();
    // on expenses nothing is stored for the flow
    f.rbWy->setChecked(true);
    f.mnuParF->trigger();
    // Nothing was stored for expenses, so the group box reopens unticked, and ticking the division
    // box reddens only the first page.
    EXPECT_FALSE(f.cbFiltrGrpZ->isChecked());
    f.cbFiltrD->click();
    EXPECT_EQ(kolor(f.tabFPodz), QColor(Qt::red));
    EXPECT_NE(kolor(f.tabFGrpZ), QColor(Qt::red));
  });
}

}  // namespace
