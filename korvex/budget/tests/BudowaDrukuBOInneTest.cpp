// The inflow/outgoing, unit and other statements of the overall budget (kinds 4, 6, 10, 11, 12 and
// 14) built on a seeded database and opened there.
//
// Units A (type U) and B (type S). Tasks (valid 2001-2080): 80 "T1" municipal ('G'), kind 1,
// parent 90 "N1"; 81 "T2" county ('P'), kind 2. Sources Z1 (type 1), Z2 (type 2).
// Acts of 2024: 1 plan of 15 Jan; 2 change of 1 Mar. Overall version 1 holds vA1 and vB1,
// overall version 2 holds vA2.
//   vA1 (A, act 1): W 750 75023 421 T1 1000 (sources Z1 600, Z2 400), W 750 75023 605 T2 300,
//                   D 756 75616 031 T1 5000, S 900 90000 950 T1 70,
//                   P 758 75814 952 T1 400 (source Z1 400), R 758 75814 992 T1 150
//   vB1 (B, act 1): W 801 80101 421 T1 200 (source Z1 200), D 801 80101 069 T1 80
//   vA2 (A, act 2): W 750 75023 421 T1 -100, W 750 75023 605 T2 50, P 758 75814 952 T1 20
// Paragraph groups of kind 0: 901 W "B000" {421}, 902 W "M000" {605}, 903 D "DB00" {031, 069};
// of kind 2: 905 W "d1Pr" {421}.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/BudzetODrukOpcje.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "korvex/budget/tests/StronaDrukuBOTestowa.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

namespace {

using BudzetODruk::FormatNieokreslony;
using BudzetODruk::FormatNiewykonalny;
using BudzetODruk::TListaWybranych;

class DrukInne : public kxtest::BudzetJDbTest {
 protected:
  // Runs the base setup first so the database is there, then seeds in dependency order: the unit
  // type 'S' before B is given it, units before the parent update, source types before the sources
  // that point to them, the parent task 90 before task 80, and positions before the sources tied
  // to them.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('S', 'Szkoła')"));
    a = jednostka(QStringLiteral("A"));
    b = jednostka(QStringLiteral("B"));
    sql(QStringLiteral("UPDATE KX_S_JB SET TYP_JB = 'S' WHERE ID_JB = :B"), {{QStringLiteral("B"), b}});
    // a unit without a parent is its own parent
    sql(QStringLiteral("UPDATE KX_S_JB SET ID_PARENT = ID_JB"));
    // Fills indices 1 and 2 of typ and zf, leaving index 0 at 0. Each source Z1, Z2 gets its own
    // type TYP1, TYP2. The ids kept are those RETURNING gives back, not the 0 passed in the
    // VALUES.
    for (int t = 1; t <= 2; ++t) {
      typ[t] = DB().value(QStringLiteral("INSERT INTO KX_S_TYPY_ZRFIN (ID_TYP, KOD, NAZWA) VALUES (0, :K, :K) "
                                         "RETURNING ID_TYP"),
                          {{QStringLiteral("K"), QStringLiteral("TYP%1").arg(t)}})
                   .toInt();
      zf[t] = DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) "
                                        "VALUES (0, 'Z', :K, :K, :K, :T) RETURNING ID_ZRFIN"),
                         {{QStringLiteral("K"), QStringLiteral("Z%1").arg(t)}, {QStringLiteral("T"), typ[t]}})
                  .toInt();
    }
    // Commits the raw inserts before the seeding helpers run; zadanie commits on its own after
    // each task.
    DB().commit();
    zadanie(90, "N1", 0, "G", 0);
    zadanie(80, "T1", 90, "G", 1);
    zadanie(81, "T2", 0, "P", 2);
    akt(1, "KX", QDate(2024, 1, 15), 1);
    akt(2, "KP", QDate(2024, 3, 1), 100);
    // Both group tables are emptied before the four groups are inserted, so the paragraph groups
    // in the prints are exactly 901, 902, 903 and 905. The paragraph links are deleted before the
    // groups they refer to.
    sql(QStringLiteral("DELETE FROM KX_GRUPY_PAR"));
    sql(QStringLiteral("DELETE FROM KX_S_GRUPY_PAR_X"));
    grupa(901, "W", "B000", 0, {"421"});
    grupa(902, "W", "M000", 0, {"605"});
    grupa(903, "D", "DB00", 0, {"031", "069"});
    grupa(905, "W", "d1Pr", 2, {"421"});

    // plan returns the id of the new unit version, and linia returns the id of the new position.
    // The ids of the positions p421, p952 and pB are kept because zrodlo ties sources to them.
    const int vA1 = plan(a, 1);
    const int p421 = linia(vA1, "W", "750", "75023", "421", 1000, 80);
    linia(vA1, "W", "750", "75023", "605", 300, 81);
    linia(vA1, "D", "756", "75616", "031", 5000, 80);
    linia(vA1, "S", "900", "90000", "950", 70, 80);
    const int p952 = linia(vA1, "P", "758", "75814", "952", 400, 80);
    linia(vA1, "R", "758", "75814", "992", 150, 80);
    const int vB1 = plan(b, 1);
    const int pB = linia(vB1, "W", "801", "80101", "421", 200, 80);
    linia(vB1, "D", "801", "80101", "069", 80, 80);
    const int vA2 = plan(a, 2);
    linia(vA2, "W", "750", "75023", "421", -100, 80);
    linia(vA2, "W", "750", "75023", "605", 50, 81);
    linia(vA2, "P", "758", "75814", "952", 20, 80);
    // The sources of p421 add up to its amount, 600 + 400 = 1000. The source of p952 equals its
    // 400, and the source of pB equals its 200.
    zrodlo(80, 1, p421, 600);
    zrodlo(80, 2, p421, 400);
    zrodlo(80, 1, p952, 400);
    zrodlo(80, 1, pB, 200);
    // Puts each unit version into its overall version for 2024. Overall version 1 holds vA1 and
    // vB1, and overall version 2 holds vA2 only, so a print of act 2 sees unit B only through
    // earlier versions.
    for (auto [o, v, jb] : {std::tuple{1, vA1, a}, std::tuple{1, vB1, b}, std::tuple{2, vA2, a}})
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (:O, '2024', :V, :JB)"),
          {{QStringLiteral("O"), o}, {QStringLiteral("V"), v}, {QStringLiteral("JB"), jb}});
    // Built once per test on the seeded data. Every run made by buduj refers to this same object,
    // whose memParDr and datasets outlive the runs.
    ref = std::make_unique<TdtmBudzetODruk>(DB());
  }
  // The run is released before ref because it was built on *ref. Both are released before the base
  // teardown.
  void TearDown() override {
    run.reset();
    ref.reset();
    BudzetJDbTest::TearDown();
  }
  // Every task belongs to unit a. The kind is stored in GRUPA_WZP, and each task is committed at
  // once.
  void zadanie(int id, const char* kod, int rodzic, const char* czesc, int rodzaj) {
    zasiew().zadanie({.id = id,
                      .jb = a,
                      .kod = QString::fromLatin1(kod),
                      .typPG = QString::fromLatin1(czesc),
                      .rodzic = rodzic,
                      .inne = {{QStringLiteral("GRUPA_WZP"), rodzaj}}});
    DB().commit();
  }
  // One level-0 group valid from 2000 to 2080, whose code also serves as its name, KOD_0 and
  // KOD_R. Then one paragraph link per entry of par, so a group with an empty list would take in
  // no paragraph.
  void grupa(int id, const char* przeplyw, const char* kod0, int rodzaj, std::initializer_list<const char*> par) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, KOD_R, LEVEL_GRP, "
                       "RODZAJ, ROK_OD, ROK_DO, DATA_OD, DATA_DO, PAR4GSET) VALUES (:ID, :P, :K, :K, :K, :K, 0, :R, "
                       "'2000', '2080', '2000-01-01', '2080-12-31', '0123456789')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("P"), QString::fromLatin1(przeplyw)},
         {QStringLiteral("K"), QString::fromLatin1(kod0)}, {QStringLiteral("R"), rodzaj}});
    for (const char* p : par)
      sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, "
                         "'2000-01-01', '2080-12-31', 0)"),
          {{QStringLiteral("P"), QString::fromLatin1(p)}, {QStringLiteral("ID"), id}});
  }
  // Each source row is for year 2024 and act 1. A second call with the same task, source and
  // position adds a further row.
  void zrodlo(int zad, int z, int idd, double kwota) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES "
                       "(:Z, '2024', '2024', :ZF, :K, 'P', :IDD, 1)"),
        {{QStringLiteral("Z"), zad}, {QStringLiteral("ZF"), zf[z]}, {QStringLiteral("K"), kwota},
         {QStringLiteral("IDD"), idd}});
  }
  // An act of 1 gives act 1's date, order 1 and type KX. Any other value gives act 2's values (1
  // Mar, order 100, KP). idSpraw is set to the act number because in the seeded data overall
  // version 1 belongs to act 1 and version 2 to act 2.
  static TOpcjeDrukuBO opcje(int rodzaj, const QString& param, int uchwala) {
    TOpcjeDrukuBO o;
    o.rodzaj = rodzaj;
    o.param = param;
    o.rokB = 2024;
    o.dataU = o.dataUOD = uchwala == 1 ? QDate(2024, 1, 15) : QDate(2024, 3, 1);
    o.kolejU = uchwala == 1 ? 1 : 100;
    o.idUchwaly = uchwala;
    o.idSpraw = uchwala;
    o.typSpr = uchwala == 1 ? QStringLiteral("KX") : QStringLiteral("KP");
    o.poziom = QStringLiteral("dział, rozdział, paragraf");
    return o;
  }
  // A selection marked as chosen, holding the given keys; wKwotach stays false unless it is asked
  // for.
  static TWyborDruku wybor(const QVariantList& klucze, bool wKwotach = false) {
    TWyborDruku w;
    w.wybrane = true;
    w.wKwotach = wKwotach;
    w.lista.klucze = klucze;
    return w;
  }
  // The run built as the print does it; the execution documents of memParDr may be set first.
  TBudowaDrukuBO& buduj(const TOpcjeDrukuBO& o, const std::function<void(TParDr&)>& parDr = {}) {
    run = std::make_unique<TBudowaDrukuBO>(DB(), *ref);
    run->O = o;
    run->Przygotuj();
    if (parDr) parDr(ref->memParDr);
    run->BudujRodzaj();
    run->PoBudowie();
    return *run;
  }
  // Opens the query only when it is inactive, so repeated calls neither reopen it nor lose its
  // position.
  db::Dataset& otwarty(db::SqlQuery& q) {
    if (!q.isActive()) run->Otworz(q);
    return q;
  }
  // The template filled from the last run as the print does it; the named datasets are opened first.
  report::PreparedReport wypelnij(const char* szablon, const TOpcjeDrukuBO& o, const QStringList& otworz) {
    // Przypisz runs before any dataset is attached. Only the datasets named in otworz are opened
    // here; the others are attached only if the run has already opened them.
    report::Report r;
    r.load(kxtest::korvexSourceDir() + QStringLiteral("/reports/"), QString::fromLatin1(szablon));
    run->Przypisz(r);
    for (auto it = run->Zbiory.begin(); it != run->Zbiory.end(); ++it) {
      // The cast requires every entry of Zbiory to be a db::SqlQuery.
      if (otworz.contains(it.key())) otwarty(*static_cast<db::SqlQuery*>(it.value()));
      if (it.value()->isActive()) r.setDataset(it.key(), *it.value());
    }
    // Korekta is true for any act that is not a plan. TylkoZmiany is true when zmW is 1.
    r.setVariable(QStringLiteral("Korekta"), !o.Plan());
    r.setVariable(QStringLiteral("TylkoZmiany"), o.zmW == 1);
    r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
    r.setVariable(QStringLiteral("PgFtNum_Start"), 1);
    r.setVariable(QStringLiteral("ParFRF"), o.param);
    r.prepare();
    return r.prepared();
  }
  // Collects the text of every object on every page, in page order, headers and labels included;
  // the checks match whole texts against this list.
  static QStringList teksty(const report::PreparedReport& w) {
    QStringList t;
    for (const auto& s : w.pages)
      for (const auto& ob : s.objects) t << ob.text;
    return t;
  }
  // The sum of the field over every row of the dataset, links to its master aside.
  static double suma(db::Dataset& q, const QString& pole) {
    // The dataset is left detached after the call; later readers walk all its rows as well.
    q.setMasterSource(nullptr);
    double s = 0;
    for (q.first(); !q.eof(); q.next()) s += q.fieldByName(pole).asFloat();
    return s;
  }
  // The totals a template may print of the field: one per value of the key fields the dataset
  // has (its enclosing groups and the flow), each over the shallowest paragraph-group level of
  // its rows, since a group's amount holds its subgroups'.
  static QMap<QString, double> sumyWedlug(db::Dataset& q, const QString& pole, const QStringList& klucz) {
    q.setMasterSource(nullptr);
    QStringList pola;
    for (const QString& k : klucz)
      if (q.findField(k)) pola << k;
    const bool grupy = q.findField(QStringLiteral("LEVEL_GRP")) != nullptr;
    const auto kluczWiersza = [&] {
      QStringList w;
      for (const QString& k : pola) w << q.fieldByName(k).asString();
      return w.join(u'|');
    };
    // First pass: for each key, the smallest LEVEL_GRP among its rows.
    QMap<QString, int> poziom;
    if (grupy)
      for (q.first(); !q.eof(); q.next()) {
        const int l = q.fieldByName(QStringLiteral("LEVEL_GRP")).asInteger();
        auto it = poziom.find(kluczWiersza());
        if (it == poziom.end() || l < *it) poziom[kluczWiersza()] = l;
      }
    QMap<QString, double> s;
    // Second pass: only the rows at that smallest level are added, so a subgroup is never counted
    // on top of the group that contains it.
    for (q.first(); !q.eof(); q.next())
      if (!grupy || q.fieldByName(QStringLiteral("LEVEL_GRP")).asInteger() == poziom.value(kluczWiersza()))
        s[kluczWiersza()] += q.fieldByName(pole).asFloat();
    return s;
  }
  // Counts every row, whatever master the dataset was linked to.
  static int wiersze(db::Dataset& q) {
    q.setMasterSource(nullptr);
    int n = 0;
    for (q.first(); !q.eof(); q.next()) ++n;
    return n;
  }

  // Unit ids of A and B. zf and typ are indexed by source number 1 or 2, and index 0 is not used.
  int a = 0, b = 0;
  int zf[3] = {0, 0, 0};
  int typ[3] = {0, 0, 0};
  std::unique_ptr<TdtmBudzetODruk> ref;
  std::unique_ptr<TBudowaDrukuBO> run;
};

using Zbior = db::ReadOnlySqlQuery TBudowaDrukuBO::*;

// The first gap between two neighbouring table cells printed on one line ("" when none): a
// column hidden in one layout must not leave its space empty between the others.
QString lukaWTabeli(const report::PreparedReport& r) {
  using report::BandKind;
  for (int s = 0; s < int(r.pages.size()); ++s) {
    QMap<int, std::vector<QRectF>> linie;
    for (const auto& ob : r.pages[size_t(s)].objects)
      if (ob.type == report::PageObject::Type::Text && ob.frame.any() &&
          (ob.band == BandKind::DataHeader || ob.band == BandKind::DataRow || ob.band == BandKind::GroupFooter ||
           ob.band == BandKind::DataFooter))
        linie[int(std::lround(ob.rect.top() * 10))].push_back(ob.rect);
    for (auto& l : linie) {
      // Sorted by left edge so that each cell is compared with its right-hand neighbour.
      std::sort(l.begin(), l.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
      for (size_t i = 1; i < l.size(); ++i)
        if (l[i].left() - l[i - 1].right() > 0.5)
          return QStringLiteral("strona %1: %2 .. %3").arg(s + 1).arg(l[i - 1].right()).arg(l[i].left());
    }
  }
  return {};
}

// One case of the row-sum test. ustaw adjusts the options built by opcje, zbior is a member
// pointer to the dataset checked, and sumy pairs a field with the expected sum over all its rows.
struct Przypadek {
  const char* opis;
  int rodzaj;
  const char* param;
  int uchwala;
  std::function<void(TOpcjeDrukuBO&)> ustaw;
  Zbior zbior;
  int wierszy;  // -1: not compared
  std::vector<std::pair<const char*, double>> sumy;
};

TEST_F(DrukInne, RowSumsOfEveryKindAndLetter) {
  // Leaves the options as opcje built them.
  auto nic = [](TOpcjeDrukuBO&) {};
  // Under zmW 1, with jbZm passed through; the cases use 0 or 1.
  auto zmienione = [](int jbZm) {
    return [jbZm](TOpcjeDrukuBO& o) {
      o.zmW = 1;
      o.jbZm = jbZm;
    };
  };
  // The source type id is taken from typ when the setter is made. tryb goes to zrTypZr, and the
  // chosen list holds that single type id.
  auto zrodla = [this](int tryb, int t) {
    return [tryb, id = typ[t]](TOpcjeDrukuBO& o) {
      o.zrTypZr = tryb;
      o.zrodla = wybor({id});
    };
  };
  // Sets the classification level with the unit and poziom1J before calling dalej, so the inner
  // setter runs last and can override them.
  auto klas = [](std::function<void(TOpcjeDrukuBO&)> dalej) {
    return [dalej](TOpcjeDrukuBO& o) {
      o.poziom1 = QStringLiteral("dział, rozdział, [jednostka], paragraf, zadanie ");
      o.poziom1J = true;
      dalej(o);
    };
  };
  // Worked totals from the seeded data. Inflows and outgoings of act 1: 400 + 150 = 550; with
  // every position of act 2 added: 550 + 20 = 570. Revenues and expenses of act 1: W 1000 + 300 +
  // 200 and D 5000 + 80 give 6580, and the start-of-year S 70 makes 6650. After act 2 every
  // position gives 6580 − 100 + 50 = 6530. The sources of expenses are 600 + 400 + 200 = 1200.
  const Przypadek przypadki[] = {
      {"4: inflows and outgoings of the plan", 4, "g", 1, nic, &TBudowaDrukuBO::qryBOPR, 2,
       {{"WARTOSC", 550}, {"Plan", 550}, {"Zwiekszenie", 550}}},
      {"4: a change shows its own versions", 4, "g", 2, nic, &TBudowaDrukuBO::qryBOPR, 1,
       {{"WARTOSC", 20}, {"Plan", 0}, {"Zwiekszenie", 20}}},
      {"4: a change with every position", 4, "g", 2, zmienione(0), &TBudowaDrukuBO::qryBOPR, -1,
       {{"WARTOSC", 570}, {"Plan", 550}, {"Zwiekszenie", 20}}},
      {"4 f: source amounts", 4, "gf", 1, nic, &TBudowaDrukuBO::qryBOPR, 2, {{"WARTOSC", 400}}},
      {"4 f: chosen source type, sources mode", 4, "gf", 1, zrodla(0, 1), &TBudowaDrukuBO::qryBOPR, 1,
       {{"WARTOSC", 400}}},
      {"4 f: chosen source type, types mode", 4, "gf", 1, zrodla(1, 1), &TBudowaDrukuBO::qryBOPR, 1,
       {{"WARTOSC", 400}}},
      {"4 f: another source type", 4, "gf", 1, zrodla(0, 2), &TBudowaDrukuBO::qryBOPR, 0, {}},
      {"12: revenues and expenses", 12, "gD", 1, nic, &TBudowaDrukuBO::qryBOPR, 5, {{"WARTOSC", 6580}}},
      {"12: with the start-of-year state", 12, "gD", 1, [](TOpcjeDrukuBO& o) { o.stany = true; },
       &TBudowaDrukuBO::qryBOPR, 6, {{"WARTOSC", 6650}}},
      {"12 x: by paragraph group", 12, "gDx", 1, nic, &TBudowaDrukuBO::qryBOxGrP, 5, {{"WARTOSC", 6580}}},
      {"12 x: a change shows the groups it changes", 12, "gDx", 2, nic, &TBudowaDrukuBO::qryBOxGrP, 2,
       {{"WARTOSC", 1250}, {"Zwiekszenie", 50}, {"Zmniejszenie", 100}}},
      {"12 x: a change with every position", 12, "gDx", 2, zmienione(0), &TBudowaDrukuBO::qryBOxGrP, 5,
       {{"WARTOSC", 6530}, {"PlanPoZ", 6580}}},
      {"12 xG: chosen expense groups", 12, "gDxG", 1, [](TOpcjeDrukuBO& o) { o.grupyParW = wybor({901}); },
       &TBudowaDrukuBO::qryBOxGrP, 2, {{"WARTOSC", 1200}}},
      {"12 xG: their totals", 12, "gDxG", 1, [](TOpcjeDrukuBO& o) { o.grupyParW = wybor({901}); },
       &TBudowaDrukuBO::qryBOxGrPSum, 2, {{"WARTOSC", 1200}, {"Plan", 1200}}},
      // the unit statements print revenues, expenses and the start-of-year state: inflows and
      // outgoings (P 400, R 150, and P 20 of the change) stay out
      {"6: positions of the units", 6, "G", 1, nic, &TBudowaDrukuBO::qryBO, 6, {{"WARTOSC", 6650}}},
      {"6 J: by unit first", 6, "GJ", 1, nic, &TBudowaDrukuBO::qryBO, 6, {{"WARTOSC", 6650}}},
      {"6 3: sums by chapter, unit and flow", 6, "G3", 1, nic, &TBudowaDrukuBO::qryBO, 5, {{"WARTOSC", 6650}}},
      {"6 3: a change with every position counts its own", 6, "G3", 2, zmienione(0), &TBudowaDrukuBO::qryBO, 5,
       {{"WARTOSC", -50}}},
      {"6: chosen unit types", 6, "G", 1, [](TOpcjeDrukuBO& o) { o.typyJ = wybor({QStringLiteral("S")}); },
       &TBudowaDrukuBO::qryBO, 2, {{"WARTOSC", 280}}},
      {"10: by unit and flow", 10, "g", 1, nic, &TBudowaDrukuBO::qryBO, 6, {{"WARTOSC", 6650}}},
      {"10 3: sums", 10, "g3", 1, nic, &TBudowaDrukuBO::qryBO, 5, {{"WARTOSC", 6650}}},
      {"11: by unit and paragraph", 11, "g", 1, nic, &TBudowaDrukuBO::qryBO, 6, {{"WARTOSC", 6650}}},
      {"11: the county part", 11, "g", 1, [](TOpcjeDrukuBO& o) { o.czesc = QStringLiteral("P"); },
       &TBudowaDrukuBO::qryBO, 1, {{"WARTOSC", 300}}},
      {"14/1: groups", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 1; }, &TBudowaDrukuBO::qryBOxGrP, 3,
       {{"WARTOSC", 6580}, {"Plan", 6580}}},
      {"14/1: inflows and outgoings by paragraph", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 1; },
       &TBudowaDrukuBO::qryBOPR, 2, {{"WARTOSC", 550}}},
      {"14/1: a change with every position", 14, "g", 2,
       [](TOpcjeDrukuBO& o) {
         o.subVer = 1;
         o.zmW = 1;
       },
       &TBudowaDrukuBO::qryBOPR, 2, {{"WARTOSC", 570}, {"Plan", 550}, {"Zwiekszenie", 20}}},
      {"14/2: expenses by source", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 2; }, &TBudowaDrukuBO::qryBOZrF, 3,
       {{"WARTOSC", 2200}, {"WARTOSC_zr", 1200}, {"WARTOSC_B", 2200}, {"WARTOSC_zr_B", 1200}}},
      {"14/2: a change with every unit", 14, "g", 2,
       [](TOpcjeDrukuBO& o) {
         o.subVer = 2;
         o.zmW = 1;
       },
       &TBudowaDrukuBO::qryBOZrF, 3, {{"WARTOSC", 2200}, {"WARTOSC_zr", 1200}}},
      {"14/2: a change, only units with changes", 14, "g", 2,
       [](TOpcjeDrukuBO& o) {
         o.subVer = 2;
         o.zmW = 1;
         o.jbZm = 1;
       },
       &TBudowaDrukuBO::qryBOZrF, 2, {{"WARTOSC", 2000}, {"WARTOSC_zr", 1000}}},
      {"14/3: per unit by group", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 3; }, &TBudowaDrukuBO::qryBOxGrP, 5,
       {{"WARTOSC", 6580}}},
      {"14/3: chosen task kinds", 14, "g", 1,
       [](TOpcjeDrukuBO& o) {
         o.subVer = 3;
         o.rodzajeZad12 = wybor({1});
       },
       &TBudowaDrukuBO::qryBOxGrP, 4, {{"WARTOSC", 6280}}},
      {"14/3: the municipal part", 14, "g", 1,
       [](TOpcjeDrukuBO& o) {
         o.subVer = 3;
         o.czesc = QStringLiteral("G");
       },
       &TBudowaDrukuBO::qryBOPoZJB, 7, {{"Zwiekszenie", 6900}}},
      {"14/4: expenses by classification and group", 14, "g", 1, klas([](TOpcjeDrukuBO& o) { o.subVer = 4; }),
       &TBudowaDrukuBO::qryBOxGrP, 3, {{"WARTOSC", 1500}, {"Zwiekszenie", 1500}}},
      {"14/4 e: the dotation groups", 14, "ge", 1, klas([](TOpcjeDrukuBO& o) { o.subVer = 4; }),
       &TBudowaDrukuBO::qryBOxGrP, 2, {{"WARTOSC", 1200}}},
      {"14/4: by parent unit and parent task", 14, "g", 1,
       klas([](TOpcjeDrukuBO& o) {
         o.subVer = 4;
         o.jbParent = true;
         o.zadaniaNadrz = true;
       }),
       &TBudowaDrukuBO::qryBOxGrP, 3, {{"WARTOSC", 1500}}},
      {"14/4: a change with every unit", 14, "g", 2,
       klas([](TOpcjeDrukuBO& o) {
         o.subVer = 4;
         o.zmW = 1;
       }),
       &TBudowaDrukuBO::qryBOxGrP, 3, {{"WARTOSC", 1450}, {"PlanPoZ", 1500}, {"Zmniejszenie", -100}}},
      {"14/4: a change, only units with changes", 14, "g", 2,
       klas([](TOpcjeDrukuBO& o) {
         o.subVer = 4;
         o.zmW = 1;
         o.jbZm = 1;
       }),
       &TBudowaDrukuBO::qryBOxGrP, 2, {{"WARTOSC", 1250}}},
  };
  // Each case builds its own run from fresh options; SCOPED_TRACE labels its failures with the
  // description.
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TOpcjeDrukuBO o = opcje(p.rodzaj, QString::fromLatin1(p.param), p.uchwala);
    p.ustaw(o);
    // An exception from building or opening fails only this case, and the loop goes on to the next
    // one.
    try {
      TBudowaDrukuBO& r = buduj(o);
      // Selects the case's dataset on the new run through the member pointer and opens it.
      db::Dataset& q = otwarty(r.*(p.zbior));
      // A case with wierszy set to -1 checks its sums only.
      if (p.wierszy >= 0) {
        EXPECT_EQ(wiersze(q), p.wierszy);
      }
      for (const auto& [pole, s] : p.sumy) EXPECT_NEAR(suma(q, QString::fromLatin1(pole)), s, 0.001) << pole;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// The lookups of the unit statements are keyed by unit, and kind 6 adds its group and flow columns.
TEST_F(DrukInne, UnitStatementLookups) {
  // Act 2 with the paragraph group lists of the unit statement set as the print page would pass
  // them. qryBO is opened before the lookups that the run derives from it.
  TOpcjeDrukuBO o = opcje(6, QStringLiteral("G"), 2);
  o.grPList.insert(QStringLiteral("GrPListW"), QStringLiteral("901"));
  o.grPList.insert(QStringLiteral("GrPListD"), QStringLiteral(" 903"));
  TBudowaDrukuBO& r = buduj(o);
  otwarty(r.qryBO);
  // the plan before the change, by division only (without J)
  db::Dataset& d = otwarty(r.qryBOPoZD);
  EXPECT_EQ(wiersze(d), 5);
  // The plan before the change is act 1 in full: 6580 + 70 + 400 + 150 = 7200. Of this, W is 1000
  // + 300 + 200 = 1500 and D is 5000 + 80 = 5080. Group B000 holds the 421 positions, 1000 + 200 =
  // 1200, and DB00 holds 031 and 069, 5000 + 80 = 5080.
  EXPECT_NEAR(suma(d, QStringLiteral("PlanPoZ")), 7200, 0.001);
  EXPECT_NEAR(suma(d, QStringLiteral("PlanPoZ_W")), 1500, 0.001);
  EXPECT_NEAR(suma(d, QStringLiteral("PlanPoZ_D")), 5080, 0.001);
  EXPECT_NEAR(suma(d, QStringLiteral("PlanPoZGW")), 1200, 0.001);
  EXPECT_NEAR(suma(d, QStringLiteral("PlanPoZGD")), 5080, 0.001);
  EXPECT_NEAR(suma(d, QStringLiteral("PlanPoZGWb")), 0, 0.001);  // an empty list
  // Every lookup the run lists for the unit statement must open without error.
  for (db::SqlQuery* q : r.SzescLookupow()) EXPECT_TRUE(otwarty(*q).isActive()) << q->name().toStdString();
  EXPECT_EQ(r.klucze.value(QStringLiteral("PlanD")), QStringLiteral("DZIAL"));
  EXPECT_EQ(r.klucze.value(QStringLiteral("PlanJB")), QStringLiteral("ID_JB"));

  // Only the letter J is added, and the run is rebuilt; the previous run r is gone from here on.
  o.param = QStringLiteral("GJ");
  TBudowaDrukuBO& j = buduj(o);
  otwarty(j.qryBO);
  db::Dataset& dj = otwarty(j.qryBOPoZD);
  EXPECT_EQ(wiersze(dj), 5);  // A: 750, 756, 758, 900; B: 801
  EXPECT_NEAR(suma(otwarty(j.qryBOPoZJB), QStringLiteral("PlanPoZ")), 7200, 0.001);
  // One row per unit, A and B, both holding act 1's plan before the change.
  EXPECT_EQ(wiersze(j.qryBOPoZJB), 2);
  // With J the division lookup is keyed by unit first.
  EXPECT_EQ(j.klucze.value(QStringLiteral("PlanD")), QStringLiteral("ID_JB;DZIAL"));

  // kind 11: paragraphs without division and chapter
  TBudowaDrukuBO& p = buduj(opcje(11, QStringLiteral("g"), 2));
  otwarty(p.qryBO);
  db::Dataset& pp = otwarty(p.qryBOPoZP);
  // Each paragraph row carries zero codes for division and chapter, and its plan before still
  // totals the full 7200.
  for (pp.first(); !pp.eof(); pp.next()) {
    EXPECT_EQ(pp.fieldByName(QStringLiteral("DZIAL")).asString(), QStringLiteral("000"));
    EXPECT_EQ(pp.fieldByName(QStringLiteral("ROZDZIAL")).asString(), QStringLiteral("00000"));
  }
  EXPECT_NEAR(suma(pp, QStringLiteral("PlanPoZ")), 7200, 0.001);
  for (db::SqlQuery* q : p.SzescLookupow()) EXPECT_TRUE(otwarty(*q).isActive()) << q->name().toStdString();
  EXPECT_EQ(p.klucze.value(QStringLiteral("PlanP")), QStringLiteral("ID_JB;PRZEPLYW;PAR;PAR4"));

  // kind 10 groups its lookups by unit
  TBudowaDrukuBO& k = buduj(opcje(10, QStringLiteral("g"), 2));
  // qryBO is opened before the lookups, as in the checks above.
  otwarty(k.qryBO);
  for (db::SqlQuery* q : k.SzescLookupow()) EXPECT_TRUE(otwarty(*q).isActive()) << q->name().toStdString();
  EXPECT_EQ(wiersze(k.qryBOPoZJB), 7);  // A: W, D, S, P, R; B: W, D
}

// Per unit by group: the plan on the three bound dates, and each execution column sums its own
// document's positions.
TEST_F(DrukInne, PerUnitGroupsOnDatesAndExpectedExecution) {
  // Three execution documents, all for unit A, each with one position on W 750 75023 421 of task
  // 80.
  int dok[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // The date for i = 0, 1 and 2 is 2023-12-31, 2023-11-30 and 2024-10-29. The position amounts
    // are 10, 20 and 30.
    dok[i] = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES "
                                       "(0, '2024', :D, 9, 3) RETURNING ID_PWYK"),
                        {{QStringLiteral("D"), QDate(2023 + i / 2, 12 - i, 31 - i)}})
                 .toInt();
    const int j = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES "
                                            "(0, :JB, '2024', :P, 9) RETURNING ID_PWYK_J"),
                             {{QStringLiteral("JB"), a}, {QStringLiteral("P"), dok[i]}})
                      .toInt();
    DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, "
                                "PAR4, WARTOSC, ID_ZADANIA) VALUES (0, :J, 'W', '750', '75023', '421', '0', :K, 80)"),
                 {{QStringLiteral("J"), j}, {QStringLiteral("K"), 10.0 * (i + 1)}});
  }
  // The documents are committed before the run reads them.
  DB().commit();
  TOpcjeDrukuBO o = opcje(14, QStringLiteral("g1"), 2);
  o.subVer = 3;
  // The plan on the state date is act 1 alone (6580). The projection date takes in both acts
  // (6530), and the decrease is act 2's −100 shown as 100.
  TBudowaDrukuBO& r = buduj(o, [&](TParDr& p) {
    p.dataStan = QDate(2024, 2, 1);  // after act 1, before act 2
    p.dataUchwB = QDate();           // none: the column stays 0
    p.dataProj = QDate(2024, 12, 31);
    // Each execution id picks one document, so Wyk_UbR, Wyk_NaDz and Wyk_PWyk sum 10, 20 and 30.
    p.idWykUbR = dok[0];
    p.idWykNaDz = dok[1];
    p.idPWyk = dok[2];
  });
  db::Dataset& g = otwarty(r.qryBOxGrP);
  EXPECT_NEAR(suma(g, QStringLiteral("WARTOSC")), 6530, 0.001);
  EXPECT_NEAR(suma(g, QStringLiteral("Plan_UPoZ")), 6580, 0.001);
  EXPECT_NEAR(suma(g, QStringLiteral("Plan_UUchw")), 0, 0.001);
  EXPECT_NEAR(suma(g, QStringLiteral("Plan_UProj")), 6530, 0.001);
  EXPECT_NEAR(suma(g, QStringLiteral("Zmniejszenie")), 100, 0.001);
  // The execution figures are checked both in ref's dataset and in the run's per-unit dataset.
  for (db::Dataset* w : std::initializer_list<db::Dataset*>{&otwarty(ref->qryBOxPWyk), &otwarty(r.qryBOPWykJB)}) {
    EXPECT_NEAR(suma(*w, QStringLiteral("Wyk_UbR")), 10, 0.001);
    EXPECT_NEAR(suma(*w, QStringLiteral("Wyk_NaDz")), 20, 0.001);
    EXPECT_NEAR(suma(*w, QStringLiteral("Wyk_PWyk")), 30, 0.001);
  }
  // The template's dataset name frxDGrPar must map to this run's group dataset.
  EXPECT_EQ(r.Zbiory.value(QStringLiteral("frxDGrPar")), &r.qryBOxGrP);
}

// Every template prepares on the fixture and its totals are the sums of its dataset; the change
// columns show for a correction only.
TEST_F(DrukInne, TemplatesPrintTheDatasetSums) {
  // One template case. The texts in sa must appear somewhere on the pages, and klucz defaults to
  // the flow alone.
  struct {
    const char* szablon;
    int rodzaj;
    const char* param;
    int uchwala;
    std::function<void(TOpcjeDrukuBO&)> ustaw;
    const char* zbior;
    std::vector<const char*> pola;  // their sums are on the pages
    std::vector<const char*> sa;
    // the groups the totals are printed per (fields the dataset lacks are left out); with the
    // flow among them, a sum over several flows of one enclosing group is never printed
    std::vector<const char*> klucz = {"PRZEPLYW"};
  } const przypadki[] = {
      {"BO/PrzychodyRozchody", 4, "g", 1, {}, "frDBDataSet2", {"WARTOSC"}, {"Przychody", "Rozchody", "400,00", "150,00"}},
      {"BO/PrzychodyRozchody", 4, "g", 2, [](TOpcjeDrukuBO& o) { o.zmW = 1; }, "frDBDataSet2",
       {"WARTOSC", "Plan", "Zwiekszenie"}, {"Zwiększenie", "Plan po zmianach", "420,00"}},
      {"BO/DochodyWydatki", 12, "gD", 1, [](TOpcjeDrukuBO& o) { o.stany = true; }, "frDBDataSet2", {"WARTOSC"},
       {"5 080,00", "1 500,00", "70,00", "Dział 756"}},
      {"BO/DochodyWydatkiGrupy", 12, "gDx", 1, {}, "frxDGrPar", {"WARTOSC"}, {"B000", "DB00", "1 000,00"},
       {"DZIAL", "ROZDZIAL", "PRZEPLYW"}},
      {"BO/JednostkiPW", 6, "G", 1, {}, "frDBDataSet1", {"WARTOSC"}, {"5 080,00", "1 500,00", "70,00", "T1"}},
      {"BO/JednostkiKlas", 10, "g", 1, {}, "frDBDataSet1", {"WARTOSC"}, {"Jednostka A", "Jednostka B", "5 080,00", "1 500,00"}},
      {"BO/JednostkiPar", 11, "g", 1, {}, "frDBDataSet1", {"WARTOSC"}, {"Jednostka A", "5 000,00", "1 000,00"}},
      {"BO/Inne1", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 1; }, "frxDGrPar", {"WARTOSC"}, {"400,00", "150,00", "B000", "952"}},
      {"BO/Inne2", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 2; }, "frxDsZrFin", {"WARTOSC_zr", "WARTOSC_zr_B"},
       {"Z1", "Z2", "600,00"}, {}},
      {"BO/Inne3", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 3; }, "frxDGrPar", {"WARTOSC"}, {"Jednostka B", "M000"},
       {"KOD_JB", "PRZEPLYW"}},
      {"BO/Inne4", 14, "g", 2,
       [](TOpcjeDrukuBO& o) {
         o.subVer = 4;
         o.zmW = 1;
         o.poziom1 = QStringLiteral("dział, rozdział, [jednostka], paragraf");
         o.poziom1J = true;
       },
       "frxDGrPar", {"WARTOSC", "PlanPoZ", "Zwiekszenie"}, {"Zmniejszenie", "4210", "Dział 801", "|A|"}, {}},
  };
  // Each template is built and filled with its own run. Only the case's dataset is opened
  // explicitly.
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.szablon);
    TOpcjeDrukuBO o = opcje(p.rodzaj, QString::fromLatin1(p.param), p.uchwala);
    if (p.ustaw) p.ustaw(o);
    try {
      TBudowaDrukuBO& b = buduj(o);
      const report::PreparedReport w = wypelnij(p.szablon, o, {QString::fromLatin1(p.zbior)});
      const QStringList teksty = this->teksty(w);
      const QString calosc = teksty.join(u'|');
      // Found through the template name; wypelnij has already opened it.
      db::Dataset& q = *b.Zbiory.value(QString::fromLatin1(p.zbior));
      QStringList klucz;
      for (const char* k : p.klucz) klucz << QString::fromLatin1(k);
      // Amounts are compared in the display format the templates use, not as raw numbers.
      const auto kwota = [](double v) { return report::DisplayFormat::amount().format(v); };
      for (const char* pole : p.pola) {
        const QString nazwa = QString::fromLatin1(pole);
        // Every total per key, taken at the shallowest group level, must appear as a text on some
        // page.
        const QMap<QString, double> sumy = sumyWedlug(q, nazwa, klucz);
        for (auto it = sumy.begin(); it != sumy.end(); ++it)
          EXPECT_TRUE(teksty.contains(kwota(*it)))
              << pole << " " << it.key().toStdString() << " " << kwota(*it).toStdString();
        // The check that follows applies only when the flow is among the keys.
        if (!klucz.contains(QStringLiteral("PRZEPLYW"))) continue;
        // the flows of one enclosing group added together
        klucz.removeAll(QStringLiteral("PRZEPLYW"));
        const QMap<QString, double> razem = sumyWedlug(q, nazwa, klucz);
        klucz << QStringLiteral("PRZEPLYW");
        QSet<QString> wiersza;
        // The amounts of single rows are collected, so that a combined total that happens to equal
        // some row is not wrongly forbidden.
        for (q.first(); !q.eof(); q.next()) wiersza << kwota(q.fieldByName(nazwa).asFloat());
        // Example: with the key {PRZEPLYW}, sumy is {D: 5080, W: 1500} and razem is {"": 6580}.
        // Both flows fall under "", neither equals 6580, and if no row shows 6580 either, then
        // 6580 must not be printed.
        for (auto it = razem.begin(); it != razem.end(); ++it) {
          const QString r = kwota(*it);
          int przeplywow = 0;
          bool rowna = false;
          for (auto s = sumy.begin(); s != sumy.end(); ++s)
            if (klucz.size() == 1 || s.key().startsWith(it.key() + u'|')) {
              ++przeplywow;
              rowna = rowna || kwota(*s) == r;
            }
          if (przeplywow > 1 && !rowna && !wiersza.contains(r)) {
            EXPECT_FALSE(teksty.contains(r)) << pole << " " << it.key().toStdString() << " " << r.toStdString();
          }
        }
      }
      for (const char* t : p.sa) EXPECT_TRUE(calosc.contains(QString::fromUtf8(t))) << t;
      // The increase column heading appears exactly when the act is not a plan.
      EXPECT_EQ(calosc.contains(QStringLiteral("Zwiększenie")), !o.Plan());
      EXPECT_EQ(lukaWTabeli(w), QString());
      EXPECT_FALSE(calosc.contains(QStringLiteral("Dochody i wydatki razem")));
      EXPECT_FALSE(calosc.contains(QStringLiteral("Przychody i rozchody razem")));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Paragraph groups nest (a group's amount holds its subgroups'): the flow totals of the group
// statements add the top-level groups only, however deep the subgroups go.
TEST_F(DrukInne, NestedGroupsCountOnceInTheFlowTotals) {
  // A W subgroup below rodzic at the given level, which also links paragraph 421. Its rows
  // therefore repeat the 421 amounts already held by the groups above it.
  const auto podgrupa = [this](int id, const char* kod, int rodzic, int poziom) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, KOD_R, LEVEL_GRP, "
                       "PARENT, RODZAJ, ROK_OD, ROK_DO, DATA_OD, DATA_DO, PAR4GSET) VALUES (:ID, 'W', :K, :K, :K, "
                       "'B000', :L, :R, 0, '2000', '2080', '2000-01-01', '2080-12-31', '0123456789')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("K"), QString::fromLatin1(kod)}, {QStringLiteral("L"), poziom},
         {QStringLiteral("R"), rodzic}});
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES ('421', :ID, "
                       "'2000-01-01', '2080-12-31', 0)"),
        {{QStringLiteral("ID"), id}});
  };
  // Builds the chain 901 (level 0) → 904 "B100" (level 1) → 906 "B110" (level 2).
  podgrupa(904, "B100", 901, 1);
  podgrupa(906, "B110", 904, 2);
  struct {
    const char* szablon;
    int rodzaj;
    const char* param;
    int uchwala;
    std::function<void(TOpcjeDrukuBO&)> ustaw;
    std::vector<const char*> klucz;
    const char* wydatki;  // the expenses' total where the statement has one for the whole print
  } const przypadki[] = {
      {"BO/Inne1", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 1; }, {"PRZEPLYW"}, "1 500,00"},
      {"BO/Inne1", 14, "g", 2,
       [](TOpcjeDrukuBO& o) {
         o.subVer = 1;
         o.zmW = 1;
       },
       {"PRZEPLYW"}, nullptr},
      {"BO/Inne3", 14, "g", 1, [](TOpcjeDrukuBO& o) { o.subVer = 3; }, {"KOD_JB", "PRZEPLYW"}, nullptr},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(std::string(p.szablon) + " act " + std::to_string(p.uchwala));
    TOpcjeDrukuBO o = opcje(p.rodzaj, QString::fromLatin1(p.param), p.uchwala);
    if (p.ustaw) p.ustaw(o);
    try {
      TBudowaDrukuBO& b = buduj(o);
      const QStringList teksty = this->teksty(wypelnij(p.szablon, o, {QStringLiteral("frxDGrPar")}));
      // The deepest subgroup must be printed, which shows that the nesting reached the template.
      EXPECT_TRUE(teksty.contains(QStringLiteral("B110")));
      db::Dataset& q = *b.Zbiory.value(QStringLiteral("frxDGrPar"));
      QStringList klucz;
      for (const char* k : p.klucz) klucz << QString::fromLatin1(k);
      const auto kwota = [](double v) { return report::DisplayFormat::amount().format(v); };
      // the subgroups' rows are there: summed with their parents they make a figure never printed
      double zagniezdzone = 0;
      double najwyzsze = 0;
      // Adds the W rows of the B groups once at every level, and again at level 0 only.
      for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("PRZEPLYW")).asString() == QLatin1String("W") &&
            q.fieldByName(QStringLiteral("KOD_GRPAR")).asString().startsWith(u'B')) {
          zagniezdzone += q.fieldByName(QStringLiteral("WARTOSC")).asFloat();
          if (q.fieldByName(QStringLiteral("LEVEL_GRP")).asInteger() == 0)
            najwyzsze += q.fieldByName(QStringLiteral("WARTOSC")).asFloat();
        }
      // With subgroup rows present the first sum is larger. ASSERT_GT returns from the whole test
      // body, so a failure here skips the remaining cases as well.
      ASSERT_GT(zagniezdzone, najwyzsze);
      for (const char* pole : {"WARTOSC", "Zwiekszenie"}) {
        // For a plan only WARTOSC is checked; the increase column shows for a correction only.
        if (o.Plan() && QLatin1String(pole) != QLatin1String("WARTOSC")) continue;
        const QMap<QString, double> sumy = sumyWedlug(q, QString::fromLatin1(pole), klucz);
        for (auto it = sumy.begin(); it != sumy.end(); ++it)
          EXPECT_TRUE(teksty.contains(kwota(*it)))
              << pole << " " << it.key().toStdString() << " " << kwota(*it).toStdString();
      }
      if (p.wydatki) {
        EXPECT_TRUE(teksty.contains(QString::fromLatin1(p.wydatki)));
      }
      // The total of all rows, at the shallowest level and with no key, must not appear anywhere
      // as a single figure.
      EXPECT_FALSE(teksty.contains(kwota(sumyWedlug(q, QStringLiteral("WARTOSC"), {}).value(QString()))));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// Under "Zmienione" the rows of these statements hold the correction's own versions only: their
// plan before is 0 and their plan after the change alone, so a correction prints the change
// columns only, the name column taking the room; "Wszystkie " prints the plan before and after.
TEST_F(DrukInne, ChangedPositionsPrintNoPlanBeforeTheCorrection) {
  // Sub-version 4 with the unit level in the classification, as used by the Inne4 case.
  const auto ustaw4 = [](TOpcjeDrukuBO& o) {
    o.subVer = 4;
    o.poziom1 = QStringLiteral("dział, rozdział, [jednostka], paragraf");
    o.poziom1J = true;
  };
  struct {
    const char* szablon;
    int rodzaj;
    const char* param;
    std::function<void(TOpcjeDrukuBO&)> ustaw;
    std::vector<const char*> zmiana;  // printed with either setting
    std::vector<const char*> plany;   // the plans before and after, with "Wszystkie " only
    const char* samaZmiana;           // the decrease alone, never printed as a plan
  } const przypadki[] = {
      {"BO/PrzychodyRozchody", 4, "g", {}, {"20,00"}, {"400,00", "420,00"}, nullptr},
      {"BO/DochodyWydatkiGrupy", 12, "gDx", {}, {"100,00", "50,00"}, {"1 000,00", "900,00", "300,00", "350,00"}, "-100,00"},
      {"BO/Inne1", 14, "g", [](TOpcjeDrukuBO& o) { o.subVer = 1; }, {"100,00", "50,00", "20,00"},
       {"1 200,00", "1 100,00", "350,00", "400,00", "420,00"}, "-100,00"},
      // the plan on the day of the state is looked up apart and stays
      {"BO/Inne3", 14, "g", [](TOpcjeDrukuBO& o) { o.subVer = 3; }, {"100,00", "50,00", "900,00", "350,00"},
       {"1 000,00", "300,00", "1 300,00"}, "-100,00"},
      // its decreases are the negative amounts themselves
      {"BO/Inne4", 14, "g", ustaw4, {"100,00", "50,00"}, {"1 000,00", "900,00", "1 250,00"}, "-100,00"},
  };
  // Every template is printed twice for act 2: zmW 0 for changed positions only and zmW 1 for all
  // positions.
  for (const auto& p : przypadki)
    for (const int zmW : {0, 1}) {
      SCOPED_TRACE(std::string(p.szablon) + (zmW == 0 ? " Zmienione" : " Wszystkie"));
      TOpcjeDrukuBO o = opcje(p.rodzaj, QString::fromLatin1(p.param), 2);
      if (p.ustaw) p.ustaw(o);
      o.zmW = zmW;
      try {
        buduj(o);
        const report::PreparedReport w = wypelnij(p.szablon, o, {QStringLiteral("frxDGrPar"), QStringLiteral("frDBDataSet2")});
        const QStringList teksty = this->teksty(w);
        double prawa = 0;  // the right edge of the table
        // The right edge is the largest right edge among framed data-row texts. It must reach the
        // page margin in both settings, so the dropped plan columns leave no empty strip.
        for (const auto& s : w.pages)
          for (const auto& ob : s.objects)
            if (ob.type == report::PageObject::Type::Text && ob.frame.any() && ob.band == report::BandKind::DataRow)
              prawa = std::max(prawa, ob.rect.right());
        EXPECT_TRUE(teksty.contains(QStringLiteral("Zwiększenie")));
        EXPECT_TRUE(teksty.contains(QStringLiteral("Zmniejszenie")));
        for (const char* t : p.zmiana) EXPECT_TRUE(teksty.contains(QString::fromUtf8(t))) << t;
        // Both plan column headings appear only with zmW 1.
        EXPECT_EQ(teksty.contains(QStringLiteral("Plan przed zmianą")), zmW == 1);
        EXPECT_EQ(teksty.contains(QStringLiteral("Plan po zmianach")), zmW == 1);
        for (const char* t : p.plany) EXPECT_EQ(teksty.contains(QString::fromUtf8(t)), zmW == 1) << t;
        if (p.samaZmiana) {
          EXPECT_FALSE(teksty.contains(QString::fromLatin1(p.samaZmiana)));
        }
        EXPECT_EQ(lukaWTabeli(w), QString());
        EXPECT_NEAR(prawa, 287, 0.5);  // to the right margin of the landscape page
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
}

// A sub-version no statement is defined for builds and opens nothing (its format is refused on
// the page before a run can start).
// Kind 12 by chosen groups with a revenue and an expense group: each row is matched by the groups
// of its own flow, so both flows print. The PDF goes to KX_PDF_DIR when it is set.
TEST_F(DrukInne, ChosenRevenueAndExpenseGroupsPrintBothFlows) {
  // Act 1 with one revenue group, DB00, and one expense group, B000, chosen together.
  TOpcjeDrukuBO o = opcje(12, QStringLiteral("gDxG"), 1);
  o.grupyParD = wybor({903});
  o.grupyParW = wybor({901});
  TBudowaDrukuBO& r = buduj(o);
  EXPECT_EQ(wiersze(otwarty(r.qryBOxGrP)), 4);  // 031 and 069 of DB00, 421 of A and of B in B000
  // D is 5000 + 80 and W is 1000 + 200; each flow is filtered by its own chosen group.
  EXPECT_EQ(sumyWedlug(r.qryBOxGrP, QStringLiteral("WARTOSC"), {QStringLiteral("PRZEPLYW")}),
            (QMap<QString, double>{{QStringLiteral("D"), 5080}, {QStringLiteral("W"), 1200}}));
  const report::PreparedReport w = wypelnij("BO/DochodyWydatkiGrupy", o, {QStringLiteral("frxDGrPar")});
  const QStringList t = teksty(w);
  for (const char* s : {"DB00 DB00", "B000 B000", "Razem Dochody", "Razem Wydatki", "5 000,00", "80,00", "1 000,00", "200,00"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.join(u'|').toStdString();
  // The PDF repeats the variable setup of wypelnij but reuses the datasets that wypelnij has
  // already opened. Korekta is false because act 1 is a plan.
  if (const QByteArray pdf = qgetenv("KX_PDF_DIR"); !pdf.isEmpty()) {
    report::Report rap;
    rap.load(kxtest::korvexSourceDir() + QStringLiteral("/reports/"), QStringLiteral("BO/DochodyWydatkiGrupy"));
    run->Przypisz(rap);
    for (auto it = run->Zbiory.begin(); it != run->Zbiory.end(); ++it)
      if (it.value()->isActive()) rap.setDataset(it.key(), *it.value());
    rap.setVariable(QStringLiteral("Korekta"), false);
    rap.setVariable(QStringLiteral("TylkoZmiany"), false);
    rap.setVariable(QStringLiteral("UkryjPozZerowe"), false);
    rap.setVariable(QStringLiteral("PgFtNum_Start"), 1);
    rap.setVariable(QStringLiteral("ParFRF"), o.param);
    rap.exportTo(report::ExportFormat::Pdf, QString::fromLocal8Bit(pdf) + QStringLiteral("/rodzaj12.pdf"));
  }
}

// Sub-version 5 of kind 14 leaves fGlowny false, and none of the four main datasets is opened.
TEST_F(DrukInne, AnUndefinedSubVersionOpensNothing) {
  TOpcjeDrukuBO o = opcje(14, QStringLiteral("g"), 1);
  o.subVer = 5;
  TBudowaDrukuBO& r = buduj(o);
  EXPECT_FALSE(r.fGlowny);
  for (db::SqlQuery* q : std::initializer_list<db::SqlQuery*>{&r.qryBO, &r.qryBOPR, &r.qryBOxGrP, &r.qryBOZrF})
    EXPECT_FALSE(q->isActive()) << q->name().toStdString();
}

// Each listed combination is refused exactly when odmowa is set. The two checks return the same
// message for each of them, and every refusal message starts with the same fixed text.
TEST(FormatyInne, UndefinedCombinationsAreRefused) {
  struct {
    int rodzaj;
    const char* param;
    int subVer;
    bool odmowa;
  } const przypadki[] = {
      {1, "gf", 0, true},  {3, "f", 0, true},   {6, "Gf", 0, true},  {10, "gf", 0, true}, {11, "f", 0, true},
      {11, "g3", 0, true}, {14, "g", 0, true},  {14, "g", 5, true},  {14, "g", 4, false}, {14, "g", 1, false},
      {6, "G3", 0, false}, {10, "g3", 0, false}, {4, "gf", 0, false}, {12, "gf", 0, false}, {2, "gf", 0, false},
      {1, "gF", 0, false},
  };
  for (const auto& p : przypadki) {
    const QString param = QString::fromLatin1(p.param);
    const QString m = FormatNieokreslony(param, p.rodzaj, p.subVer);
    EXPECT_EQ(!m.isEmpty(), p.odmowa) << p.rodzaj << " " << p.param << " " << p.subVer;
    EXPECT_EQ(FormatNiewykonalny(param, p.rodzaj, p.subVer), m);
    if (p.odmowa) {
      EXPECT_TRUE(m.startsWith(QStringLiteral("Tej formatki nie można wydrukować")));
    }
  }
  // the rule of the dotation columns still holds, for every kind
  EXPECT_FALSE(FormatNiewykonalny(QStringLiteral("Kd"), 2, 0).isEmpty());
  EXPECT_TRUE(FormatNieokreslony(QStringLiteral("Kd"), 2, 0).isEmpty());
}

// On the print page the refusal comes as soon as such a format is chosen, and again on "Drukuj".
class StronaInne : public kxtest::UchwalyDbTest {
 protected:
  // Writes a FRM_O.ini into the temporary directory with two formats for kind 6 and one for kind
  // 14, and points FrmPath there with a trailing slash. It then seeds act 2 with one overall
  // version holding a single unit version of A worth 250, and logs in with the two budget rights.
  void SetUp() override {
    UchwalyDbTest::SetUp();
    ASSERT_TRUE(katalog.isValid());
    QFile f(katalog.filePath(QStringLiteral("FRM_O.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[zF6]\nFrf0=BO/JednostkiPW\nFrf_o0=Jednostki\nFrf_p0=G\nFrf1=BO/JednostkiPW\nFrf_o1=Ze źródłami\n"
            "Frf_p1=Gf\n[zF14]\nFrf0=BO/Inne1\nFrf_o0=Inne 5\nFrf_p0=05\n");
    f.close();
    Sesja().FrmPath = katalog.path() + u'/';
    const int a = jednostka(QStringLiteral("A"));
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    wersjaO(2, 1, 1, {wersja(a, 2, 0, 1, 250)});
    zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
  }
  // Clears the test hook for showing the budget form, so later tests get the normal behaviour.
  void TearDown() override {
    fmBudzetO::PokazTestowy() = nullptr;
    UchwalyDbTest::TearDown();
  }
  // Holds the ini file for the test's lifetime; QTemporaryDir removes it when the fixture is
  // destroyed.
  QTemporaryDir katalog;
};

// boxes.shown() keeps every box in order, so the refusal on choosing Gf is index 0, the one on
// Drukuj is index 1, and the one for sub-version 5 is index 2.
TEST_F(StronaInne, AnUndefinedFormatIsRefusedWhenChosenAndOnDrukuj) {
  biezaca(2);
  kxtest::PokazStroneDruku([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(6);  // "G" first: accepted
    EXPECT_TRUE(boxes.shown().empty());
    boxes.answer(gui::MsgButton::Ok);
    s.ExDBGrid1->setCurrentCell(1, 0);  // "Gf"
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("źródła finansowania")));
    boxes.answer(gui::MsgButton::Ok);
    s.btnDruk->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The message on Drukuj is exactly the one shown when Gf was chosen.
    EXPECT_EQ(boxes.shown()[1].text, boxes.shown()[0].text);
    boxes.answer(gui::MsgButton::Ok);
    s.rgDruk->setItemIndex(14);  // sub-version 5
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_TRUE(boxes.shown()[2].text.contains(QStringLiteral("od 01 do 04")));
  });
}

// "Drukuj" with the shipped formats and templates: every format of these kinds previews.
TEST_F(StronaInne, EveryShippedFormatOfTheseKindsPreviews) {
  // Uses the shipped format files and templates in place of the temporary ini.
  Sesja().FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
  QStringList pokazane;
  // Replaces the preview with a capture of every prepared text, so a print shows no window.
  PodgladWydruku::UstawPokaz([&](report::Report& r, bool, bool) {
    for (const auto& s : r.prepared().pages)
      for (const auto& o : s.objects) pokazane << o.text;
  });
  biezaca(2);
  kxtest::PokazStroneDruku([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // Every format row of each kind is printed in turn, with the captured texts cleared before
    // each print.
    for (int k : {4, 6, 10, 11, 12, 14}) {
      s.rgDruk->setItemIndex(k);
      ASSERT_GT(s.ExDBGrid1->rowCount(), 0) << k;
      for (int w = 0; w < s.ExDBGrid1->rowCount(); ++w) {
        s.ExDBGrid1->setCurrentCell(w, 0);
        pokazane.clear();
        s.btnDruk->click();
        // Any message box during a print counts as a failure; the boxes are cleared so the next
        // format starts with none.
        for (const auto& b : boxes.shown()) ADD_FAILURE() << k << "/" << w << " " << b.text.toStdString();
        boxes.clear();
        EXPECT_FALSE(pokazane.isEmpty()) << k << "/" << w;
        if (k == 6 || k == 10 || k == 11 || (k == 12 && w == 0)) {
          // the position of the fixture (expenses 250), in zloty with the letter g
          EXPECT_TRUE(pokazane.contains(QStringLiteral("250,00")) || pokazane.contains(QStringLiteral("250")))
              << k << "/" << w << " " << pokazane.join(u'|').toStdString();
        }
      }
    }
  });
  // Restores the preview hook to empty for later tests.
  PodgladWydruku::UstawPokaz({});
}

}  // namespace
