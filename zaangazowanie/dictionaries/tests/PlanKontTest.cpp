/*
 * Tests the chart of accounts: generation from the budget plan, single accounts made from rows and
 * from contractors, the standard set, a year's classification lists, and the chart window.
 * PlanKontTest gives one unit a 2025 plan over sections 750 and 801 and a chart holding only 998.
 * otworz opens the chart module on that unit and the classification module on 1 March 2025, and
 * must run before konto, which locates an account in the chart dataset. konta reads the unit's
 * accounts straight from the database, so results do not depend on the datasets. OknoPlanuKont
 * drives the window on an emptied chart and scripts its dialogs through DialogiPlanuKont::Wykonaj.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "zaangazowanie/dictionaries/DialogiPlanuKont.h"
#include "zaangazowanie/dictionaries/FormSPlanKont.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/dictionaries/SStandard.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

constexpr int kJednostkaPlanu = 990101;
// The second unit has no plan; the contractor test expects it as a sub-account of 998.
constexpr int kInnaJednostkaPlanu = 990102;

// A unit with a plan, the classification of its year and a chart holding account 998.
class PlanKontTest : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    // Each unit is its own parent and gets the code T- followed by its key.
    for (const int id : {kJednostkaPlanu, kInnaJednostkaPlanu})
      DB().execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) values (:ID, :ID, :KOD, "
                                  "'T', :KOD)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("KOD"), QStringLiteral("T-%1").arg(id)}});
    // Section 900 becomes valid on 1 July 2025, which the list test uses to check validity by
    // year.
    for (const auto& [kod, od] : std::map<QString, QDate>{{"750", QDate(2001, 1, 1)},
                                                          {"801", QDate(2001, 1, 1)},
                                                          {"852", QDate(2001, 1, 1)},
                                                          {"900", QDate(2025, 7, 1)}})
      DB().execute(QStringLiteral("insert into S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) values (:D, :D, :OD, '2080-12-31')"),
                   {{QStringLiteral("D"), kod}, {QStringLiteral("OD"), od}});
    // The section of each chapter is its first three characters, so 75023 gives 750.
    for (const char* r : {"75023", "75095", "80101", "85202"})
      DB().execute(QStringLiteral("insert into S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) values (:D, :R, :R, "
                                  "'2001-01-01', '2080-12-31')"),
                   {{QStringLiteral("D"), QString::fromLatin1(r).left(3)}, {QStringLiteral("R"), QString::fromLatin1(r)}});
    for (const char* p : {"401", "421", "430"})
      DB().execute(QStringLiteral("insert into S_PARW (PAR, NAZWA, DPOCZ, DKON) values (:P, :P, '2001-01-01', '2080-12-31')"),
                   {{QStringLiteral("P"), QString::fromLatin1(p)}});
    // a paragraph of both sides is listed twice
    DB().execute(QStringLiteral("insert into S_PARD (PAR, NAZWA, DPOCZ, DKON) values ('401', 'D', '2001-01-01', '2080-12-31')"));
    // Digit 7 appears only in the row-based test, not in the plan.
    for (const char* c : {"0", "1", "7"})
      DB().execute(QStringLiteral("insert into S_PARD4 (PAR4, NAZWA) values (:C, :C)"),
                   {{QStringLiteral("C"), QString::fromLatin1(c)}});
    zadanie(990201, "Z001", kJednostkaPlanu, 0);
    zadanie(990202, "Z002", kJednostkaPlanu, 0);
    zadanie(990203, "Z003", kJednostkaPlanu, 0);   // in no plan combination
    zadanie(990204, "ZPROP", kJednostkaPlanu, -5);  // proposed in a request
    // The 2025 plan of the unit. Every line below belongs to it, with the value 100.
    zasiew().plan({.id = 990301, .jb = kJednostkaPlanu, .uchwala = 0, .rok = QStringLiteral("2025"), .wersja = {}});
    pozycja("750", "75023", "401", "0", 990201);
    pozycja("750", "75023", "401", "0", 990202);
    pozycja("750", "75023", "421", "0", 990201);
    pozycja("801", "80101", "401", "1", 990202);
    pozycja("801", "80101", "401", "1", 990202);  // the same combination twice
    // 998 is inserted with ID 0 and its real key is read back by "returning ID". ROKB 2025 matches
    // the plan year.
    konto998 = DB().value(QStringLiteral("insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B, "
                                         "ROKB) values (0, :JB, '998', 'Zaangażowanie', '998', 1, 'N', 2025) returning ID"),
                          {{QStringLiteral("JB"), kJednostkaPlanu}})
                   .toLongLong();
  }

  // Modules are released before the base teardown.
  void TearDown() override {
    plan.reset();
    klas.reset();
    RejestrDbTest::TearDown();
  }

  void zadanie(int id, const QString& kod, int jb, int uchwala) { zasiew().zadanieOdRoku2024(id, kod, jb, uchwala); }

  void pozycja(const char* dzial, const char* rozdzial, const char* par, const char* par4, int zadanie) {
    zasiew().linia({.plan = 990301,
                    .zadanie = zadanie,
                    .dzial = QString::fromLatin1(dzial),
                    .rozdzial = QString::fromLatin1(rozdzial),
                    .par = QString::fromLatin1(par),
                    .par4 = QString::fromLatin1(par4),
                    .wartosc = 100});
  }

  // The modules as the chart window sets them up, on the unit.
  void otworz() {
    // The chart module gets the connection and then the unit. The classification module takes its
    // units from the chart module and opens on 1 March 2025.
    plan = std::make_unique<TDataSPlanKont>(DB());
    klas = std::make_unique<TDataSKlasB>(DB());
    plan->UstawPolaczenie(DB());
    plan->UstawJednostke(kJednostkaPlanu);
    klas->UstawZrodloJednostek(&plan->Jednostki());
    klas->OtworzNaDzien(QDate(2025, 3, 1));
  }

  // Shows every account first, so the locate also finds accounts below the top level. A failed
  // locate is recorded, but the TKonto is still built from the current row.
  TKonto konto(qint64 id) {
    plan->PokazWszystkie(true);
    EXPECT_TRUE(plan->Konta().locate(QStringLiteral("ID"), id));
    return TKonto(plan->Konta());
  }

  // Full code → "level|parent's full code|name|section|chapter|par|par4|task" of the unit's accounts.
  std::map<QString, QString> konta() {
    // Keyed by full code. Columns 1 to 9 are trimmed and joined, so the tenth field of each value
    // is the account's own KOD.
    std::map<QString, QString> w;
    db::Statement st(DB(), QStringLiteral(
                               "select K.KOD_FULL, K.POZIOM, P.KOD_FULL, K.NAZWA, K.DZIAL, K.ROZDZIAL, K.PAR, K.PAR4, "
                               "Z.KOD_Z, K.KOD from FK_S_PLAN_KONT K left join FK_S_PLAN_KONT P on P.ID = K.ID_PARENT "
                               "left join KX_ZADANIA Z on Z.ID_ZADANIA = K.ID_ZADANIA where K.ID_JB = :JB"));
    st.setParam(QStringLiteral("JB"), kJednostkaPlanu);
    st.execute();
    while (st.next()) {
      QStringList v;
      for (int i = 1; i < 10; ++i) v << st.value(i).toString().trimmed();
      // A full code found twice in the unit fails the test, so generation must never double an
      // account.
      EXPECT_EQ(w.count(st.value(0).toString()), 0u) << "doubled: " << st.value(0).toString().toStdString();
      w[st.value(0).toString()] = v.join(QLatin1Char('|'));
    }
    return w;
  }

  qint64 konto998 = 0;
  std::unique_ptr<TDataSPlanKont> plan;
  std::unique_ptr<TDataSKlasB> klas;
};

using Oczekiwane = std::map<QString, QString>;

// One line per account, readable when a comparison fails.
std::string wypisz(const Oczekiwane& m) {
  std::string w;
  for (const auto& [k, v] : m) w += (k + QLatin1String(" = ") + v + QLatin1Char('\n')).toStdString();
  return w;
}
// Every generated account is expected to carry this name, the name of 998.
const QString kNazwa998 = QStringLiteral("Zaangażowanie");

// One generation setup: tree or linear walk, paragraph and digit joined into one segment or split
// into two, and the accounts expected besides 998.
struct PrzypadekGeneracji {
  const char* nazwa;
  bool drzewo;
  bool laczony;
  Oczekiwane konta;
};

// In the tree cases each level is its own account: levels 2 to 6 when split and 2 to 5 when
// joined, with the classification columns filled down to that depth and KOD set to the last
// segment. In the linear cases each plan combination is one level-2 account under 998, whose KOD
// is the whole path after it. The combination 801/80101/401/1 with Z002, in the plan twice, gives
// one account.
const PrzypadekGeneracji kGeneracje[] = {
    {"tree, 000/0",
     true,
     false,
     {{"998/750", "2|998|" + kNazwa998 + "|750|||||750"},
      {"998/750/75023", "3|998/750|" + kNazwa998 + "|750|75023||||75023"},
      {"998/750/75023/401", "4|998/750/75023|" + kNazwa998 + "|750|75023|401|||401"},
      {"998/750/75023/401/0", "5|998/750/75023/401|" + kNazwa998 + "|750|75023|401|0||0"},
      {"998/750/75023/401/0/Z001", "6|998/750/75023/401/0|" + kNazwa998 + "|750|75023|401|0|Z001|Z001"},
      {"998/750/75023/401/0/Z002", "6|998/750/75023/401/0|" + kNazwa998 + "|750|75023|401|0|Z002|Z002"},
      {"998/750/75023/421", "4|998/750/75023|" + kNazwa998 + "|750|75023|421|||421"},
      {"998/750/75023/421/0", "5|998/750/75023/421|" + kNazwa998 + "|750|75023|421|0||0"},
      {"998/750/75023/421/0/Z001", "6|998/750/75023/421/0|" + kNazwa998 + "|750|75023|421|0|Z001|Z001"},
      {"998/801", "2|998|" + kNazwa998 + "|801|||||801"},
      {"998/801/80101", "3|998/801|" + kNazwa998 + "|801|80101||||80101"},
      {"998/801/80101/401", "4|998/801/80101|" + kNazwa998 + "|801|80101|401|||401"},
      {"998/801/80101/401/1", "5|998/801/80101/401|" + kNazwa998 + "|801|80101|401|1||1"},
      {"998/801/80101/401/1/Z002", "6|998/801/80101/401/1|" + kNazwa998 + "|801|80101|401|1|Z002|Z002"}}},
    {"tree, 0000",
     true,
     true,
     {{"998/750", "2|998|" + kNazwa998 + "|750|||||750"},
      {"998/750/75023", "3|998/750|" + kNazwa998 + "|750|75023||||75023"},
      {"998/750/75023/4010", "4|998/750/75023|" + kNazwa998 + "|750|75023|401|0||4010"},
      {"998/750/75023/4010/Z001", "5|998/750/75023/4010|" + kNazwa998 + "|750|75023|401|0|Z001|Z001"},
      {"998/750/75023/4010/Z002", "5|998/750/75023/4010|" + kNazwa998 + "|750|75023|401|0|Z002|Z002"},
      {"998/750/75023/4210", "4|998/750/75023|" + kNazwa998 + "|750|75023|421|0||4210"},
      {"998/750/75023/4210/Z001", "5|998/750/75023/4210|" + kNazwa998 + "|750|75023|421|0|Z001|Z001"},
      {"998/801", "2|998|" + kNazwa998 + "|801|||||801"},
      {"998/801/80101", "3|998/801|" + kNazwa998 + "|801|80101||||80101"},
      {"998/801/80101/4011", "4|998/801/80101|" + kNazwa998 + "|801|80101|401|1||4011"},
      {"998/801/80101/4011/Z002", "5|998/801/80101/4011|" + kNazwa998 + "|801|80101|401|1|Z002|Z002"}}},
    {"linear, 0000",
     false,
     true,
     {{"998/750/75023/4010/Z001", "2|998|" + kNazwa998 + "|750|75023|401|0|Z001|750/75023/4010/Z001"},
      {"998/750/75023/4010/Z002", "2|998|" + kNazwa998 + "|750|75023|401|0|Z002|750/75023/4010/Z002"},
      {"998/750/75023/4210/Z001", "2|998|" + kNazwa998 + "|750|75023|421|0|Z001|750/75023/4210/Z001"},
      {"998/801/80101/4011/Z002", "2|998|" + kNazwa998 + "|801|80101|401|1|Z002|801/80101/4011/Z002"}}},
    {"linear, 000/0",
     false,
     false,
     {{"998/750/75023/401/0/Z001", "2|998|" + kNazwa998 + "|750|75023|401|0|Z001|750/75023/401/0/Z001"},
      {"998/750/75023/401/0/Z002", "2|998|" + kNazwa998 + "|750|75023|401|0|Z002|750/75023/401/0/Z002"},
      {"998/750/75023/421/0/Z001", "2|998|" + kNazwa998 + "|750|75023|421|0|Z001|750/75023/421/0/Z001"},
      {"998/801/80101/401/1/Z002", "2|998|" + kNazwa998 + "|801|80101|401|1|Z002|801/80101/401/1/Z002"}}},
};

// Sections absent from the plan (852, 900), the task in no combination (Z003) and the proposed
// task make no account; a second run changes nothing; every child carries its parent's name.
TEST_F(PlanKontTest, GenerationFromThePlanMakesTheSameAccountsOnce) {
  // Each case starts from a chart holding only 998 and reopens the modules.
  for (const PrzypadekGeneracji& p : kGeneracje) {
    SCOPED_TRACE(p.nazwa);
    DB().execute(QStringLiteral("delete from FK_S_PLAN_KONT where ID <> :ID"), {{QStringLiteral("ID"), konto998}});
    otworz();
    Oczekiwane oczekiwane = p.konta;
    // 998 itself is level 1, with no parent and KOD 998.
    oczekiwane[QStringLiteral("998")] = "1||" + kNazwa998 + "||||||998";
    // The second pass runs on a chart that already holds the accounts and must leave the same set.
    for (int przebieg = 0; przebieg < 2; ++przebieg) {
      TKonto k = konto(konto998);
      if (p.drzewo)
        k.GenerujStrukture(plan->Konta(), plan->PlanKlasyfikacji(), *klas, true, p.laczony);
      else
        k.GenerujLiniowo(plan->Konta(), plan->PlanKlasyfikacji(), *klas, true, p.laczony);
      EXPECT_EQ(wypisz(konta()), wypisz(oczekiwane)) << "run " << przebieg;
      // the dataset shows what was written, once refreshed
      plan->PokazWszystkie(true);
      // After PokazWszystkie(true), the dataset holds all the unit's accounts, as many as the
      // database.
      EXPECT_EQ(plan->Konta().recordCount(), int(oczekiwane.size()));
    }
  }
}

TEST_F(PlanKontTest, LinearAccountsFromRowsAndOfContractors) {
  otworz();
  db::ReadOnlySqlQuery wiersze(DB());
  // A one-row query on RDB$DATABASE gives a combination absent from the plan: section 750, chapter
  // 75023, paragraph 430, digit 7 and task Z003.
  wiersze.setSql(QStringLiteral("select '750' as DZIAL, '75023' as ROZDZIAL, '430' as PAR, '7' as PAR4, 990203 as "
                                "ID_ZADANIA, 'Z003' as KOD_Z from RDB$DATABASE"));
  wiersze.open();
  TKonto k = konto(konto998);
  // Linear with joined codes, hence the segment 4307.
  k.GenerujLiniowoZWierszy(plan->Konta(), wiersze, false, true);
  k.DodajKontoZPlanu(plan->Konta(), wiersze, false, true);  // the same account: updated
  // Contractor K1 gets the sub-account 998/K1, which keeps the contractor's key in ID_KONTRAHENCI.
  DB().execute(QStringLiteral("insert into KX_S_KONTR (ID_KONTR, KOD_KONTR, SKROT, NAZWA) values (990401, 'K1', 'A', 'A')"));
  // The refresh makes the new contractor visible to the dataset.
  plan->Kontrahenci().refresh();
  k.DodajKontaKontrahentow(plan->Konta(), plan->Kontrahenci(), false);
  const auto w = konta();
  EXPECT_EQ(w.at(QStringLiteral("998/750/75023/4307/Z003")), "2|998|" + kNazwa998 + "|750|75023|430|7|Z003|750/75023/4307/Z003");
  ASSERT_EQ(w.count(QStringLiteral("998/K1")), 1u);
  EXPECT_EQ(DB().value(QStringLiteral("select ID_KONTRAHENCI from FK_S_PLAN_KONT where KOD_FULL = '998/K1'")).toInt(), 990401);
  // every unit of the list became a sub-account too
  EXPECT_EQ(w.count(QStringLiteral("998/T-%1").arg(kInnaJednostkaPlanu)), 1u);
}

TEST_F(PlanKontTest, AnUnsavedParentIsRefusedAndNothingIsWritten) {
  otworz();
  // The sub-account is given a code but is not saved.
  TKonto nowy = konto(konto998).UtworzPodkonto();
  nowy.DodajKod(QStringLiteral("1"));
  const auto przed = konta();
  // Creating a sub-account, generating a structure and adding contractors below an unsaved account
  // each raise AppError with the same message.
  for (int sposob = 0; sposob < 3; ++sposob) {
    SCOPED_TRACE(sposob);
    try {
      if (sposob == 0) nowy.UtworzPodkonto();
      if (sposob == 1) nowy.GenerujStrukture(plan->Konta(), plan->PlanKlasyfikacji(), *klas, false, true);
      if (sposob == 2) nowy.DodajKontaKontrahentow(plan->Konta(), plan->Kontrahenci(), false);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Dane konta nadrzędnego nie zostały zapisane w bazie."));
    }
  }
  // None of the three attempts wrote an account.
  EXPECT_EQ(konta(), przed);
  // saved with refresh, it takes its key and may have children
  nowy.ZapiszIOdswiez(plan->Konta());
  EXPECT_NE(nowy.ID, 0);
  // The child of the saved account starts with KOD_FULL 998/1, built from 998 and the code 1 given
  // above.
  EXPECT_EQ(nowy.UtworzPodkonto().KOD_FULL, QStringLiteral("998/1"));
}

TEST_F(PlanKontTest, AFailedGenerationLeavesNoAccount) {
  otworz();
  // a full code longer than the column allows fails on the last account of the walk
  DB().execute(QStringLiteral("update KX_ZADANIA set KOD_Z = :K where ID_ZADANIA = 990202"),
               {{QStringLiteral("K"), QString(15, QLatin1Char('X'))}});
  // The classification module is refreshed so that it reads the long task code.
  klas->OdswiezNaDzien(QDate(2025, 3, 1));
  TKonto k = konto(konto998);
  // The sixty-slash separator, together with the 15-character code of Z002, pushes the full code
  // past the column.
  k.Separator = QString(60, QLatin1Char('/'));
  const auto przed = konta();
  EXPECT_ANY_THROW(k.GenerujStrukture(plan->Konta(), plan->PlanKlasyfikacji(), *klas, false, false));
  // Accounts written earlier in the same walk are gone too, so the walk is undone as a whole.
  EXPECT_EQ(konta(), przed);
  // After the failure, the connection is back in autocommit mode.
  EXPECT_TRUE(DB().autoCommit());
}

TEST_F(PlanKontTest, StandardAccountsOfTheCurrentUnit) {
  DB().execute(QStringLiteral("delete from FK_S_PLAN_KONT"));
  otworz();
  TSStandard::Instancja().DodajKontaStandardowe(*plan);
  const auto w = konta();
  // The standard set holds 37 accounts for the unit.
  EXPECT_EQ(w.size(), 37u);
  struct Wiersz {
    const char* kod;
    const char* oczekiwany;
  };
  // Classes are level 0 with no parent and KOD "Zespół" followed by their digit. Synthetic
  // accounts are level 1 under their class, such as 011 under 0 and 983 under 9.
  const Wiersz wiersze[] = {
      {"0", "0||Majątek trwały||||||Zespół 0"},
      {"9", "0||Konta pozabilansowe||||||Zespół 9"},
      {"011", "1|0|Środki trwałe||||||011"},
      {"983", "1|9|Doduduvarorez wydatków środków europejskich roku bieżącego||||||983"},
      {"984", "1|9|Doduduvarorez wydatków środków europejskich przyszłych lat||||||984"},
  };
  for (const Wiersz& x : wiersze) EXPECT_EQ(w.at(QString::fromLatin1(x.kod)), QString::fromUtf8(x.oczekiwany)) << x.kod;
  db::Statement st(DB(), QStringLiteral("select KOD, NAZWA, OPIS, CZY_KLAS_B from FK_S_PLAN_KONT where ID_JB = :JB"));
  st.setParam(QStringLiteral("JB"), kJednostkaPlanu);
  st.execute();
  while (st.next()) {
    const QString kod = st.value(0).toString();
    // No standard account is marked CZY_KLAS_B.
    EXPECT_EQ(st.value(3).toString(), QStringLiteral("N"));
    // Only 983 and 984 have a description equal to their name; every other account has a
    // description of at least 30 characters.
    if (kod == QLatin1String("983") || kod == QLatin1String("984"))
      EXPECT_EQ(st.value(2).toString(), st.value(1).toString());
    else
      EXPECT_GE(st.value(2).toString().size(), 30) << kod.toStdString();
  }
  // the level shown is the top: classes and synthetic accounts
  EXPECT_EQ(plan->Konta().recordCount(), 37);
  // A second call adds the whole set again, so the unit ends with twice 37, that is 74 rows.
  TSStandard::Instancja().DodajKontaStandardowe(*plan);
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_S_PLAN_KONT where ID_JB = :JB"), {{"JB", kJednostkaPlanu}}).toInt(),
            74);
}

// A day, and whether section 900 should be listed on it.
struct PrzypadekListy {
  QDate dzien;
  bool dzial900;
};

TEST_F(PlanKontTest, ClassificationListsOfAYear) {
  otworz();
  // Section 900 starts on 1 July 2025, yet it is listed for 15 January 2025 and 1 June 2026 but
  // not for 31 December 2024, so validity is judged by year. The marker day is checked against the
  // current year: 900 is listed when that year is 2025 or later.
  const PrzypadekListy przypadki[] = {
      {QDate(2025, 1, 15), true},   // valid from 1 July: listed for its year
      {QDate(2024, 12, 31), false},
      {QDate(2026, 6, 1), true},
      {TDataSKlasB::DzienDzisiejszyZnacznik(), QDate::currentDate().year() >= 2025},
  };
  for (const PrzypadekListy& p : przypadki) {
    SCOPED_TRACE(p.dzien.toString(Qt::ISODate).toStdString());
    klas->OdswiezNaDzien(p.dzien);
    EXPECT_EQ(klas->Dzialy().locate(QStringLiteral("DZIAL"), QStringLiteral("900")), p.dzial900);
  }
  // chapters of the current section only
  ASSERT_TRUE(klas->Dzialy().locate(QStringLiteral("DZIAL"), QStringLiteral("750")));
  QStringList rozdzialy;
  for (klas->Rozdzialy().first(); !klas->Rozdzialy().eof(); klas->Rozdzialy().next())
    rozdzialy << klas->Rozdzialy().fieldByName(QStringLiteral("ROZDZIAL")).value().toString();
  // Chapter 80101, of section 801, is left out.
  EXPECT_EQ(rozdzialy, (QStringList{"75023", "75095"}));
  // the unit's tasks, without those proposed in requests
  QStringList zadania;
  for (klas->Zadania().first(); !klas->Zadania().eof(); klas->Zadania().next())
    zadania << klas->Zadania().fieldByName(QStringLiteral("KOD_Z")).value().toString();
  // ZPROP, proposed in a request, is left out, while Z003, which is in no plan line, stays.
  EXPECT_EQ(zadania, (QStringList{"Z001", "Z002", "Z003"}));
  // income and spending together; one side when filtered
  auto strony = [this] {
    QString s;
    db::Dataset& p = klas->Paragrafy();
    for (p.first(); !p.eof(); p.next())
      if (p.fieldByName(QStringLiteral("PAR")).value().toString() == QLatin1String("401"))
        s += p.fieldByName(QStringLiteral("PRZEPLYW")).value().toString();
    std::sort(s.begin(), s.end());
    return s;
  };
  EXPECT_EQ(strony(), QStringLiteral("DW"));
  klas->FiltrujPrzeplyw(QStringLiteral("W"));
  EXPECT_EQ(strony(), QStringLiteral("W"));
  // Removing the filter brings both sides back.
  klas->UsunFiltr(klas->Paragrafy());
  EXPECT_EQ(strony(), QStringLiteral("DW"));
}

// The window driven through its buttons, as a budget officer would, on an empty chart.
class OknoPlanuKont : public PlanKontTest {
 protected:
  // The whole chart is cleared after the base SetUp, so the window opens on an empty chart.
  // SprawdzPustke runs last, once the window is attached.
  void SetUp() override {
    PlanKontTest::SetUp();
    DB().execute(QStringLiteral("delete from FK_S_PLAN_KONT"));
    otworz();
    okno = std::make_unique<TFormSPlanKont>();
    fasada = std::make_unique<TSPlanKont>(okno.get(), *klas, *plan);
    okno->Podlacz();
    plan->SprawdzPustke();
  }
  void TearDown() override {
    // Wykonaj is shared across tests, so it is set back to plain exec before the window goes.
    DialogiPlanuKont::Wykonaj = [](QDialog& d) { return d.exec(); };
    okno.reset();
    fasada.reset();
    PlanKontTest::TearDown();
  }
  // The next dialog is answered by the function.
  void odpowiedz(std::function<int(QDialog&)> f) { DialogiPlanuKont::Wykonaj = std::move(f); }
  QStringList kody() {
    QStringList w;
    db::Dataset& k = plan->Konta();
    // Reads the codes straight from the dataset rows, in the order shown, without moving the
    // cursor.
    for (int r = 0; r < k.rowCount(); ++r) w << k.valueAt(r, k.fieldByName(QStringLiteral("KOD"))).toString();
    return w;
  }
  // Returns an empty string when no box has been shown.
  QString ostatniKomunikat() { return boxes.shown().empty() ? QString() : boxes.shown().back().text; }

  std::unique_ptr<TFormSPlanKont> okno;
  std::unique_ptr<TSPlanKont> fasada;
};

TEST_F(OknoPlanuKont, StandardAccountsThenSubAccountsAndTheirStructure) {
  // On an empty chart the standard-set button shows, no structure can be added and the second tab
  // is off.
  EXPECT_FALSE(okno->btnDomyslne->isHidden());
  EXPECT_FALSE(okno->btnDodajStrukture->isEnabled());
  EXPECT_FALSE(okno->Zakladki->isTabEnabled(1));
  // a new account cannot be made at the top level
  boxes.answer(gui::MsgButton::Ok);
  // At the top level, only the standard set can add accounts.
  okno->btnDodajKonto->click();
  EXPECT_EQ(ostatniKomunikat(), QStringLiteral("Nie można utworzyć nowego konta na tym poziomie."));

  okno->btnDomyslne->click();
  // The standard set fills the empty chart with 37 accounts, and its offer hides.
  EXPECT_EQ(plan->Konta().recordCount(), 37);
  EXPECT_TRUE(okno->btnDomyslne->isHidden());
  EXPECT_TRUE(okno->Zakladki->isTabEnabled(1));

  ASSERT_TRUE(plan->Konta().locate(QStringLiteral("KOD"), QStringLiteral("998")));
  // Entering 998 shows its sub-accounts, of which there are none yet, and the path holds 998.
  okno->btnSubkonta->click();
  EXPECT_EQ(okno->Sciezka(), QStringList{QStringLiteral("998")});
  EXPECT_TRUE(plan->Konta().isEmpty());
  EXPECT_TRUE(okno->btnDomyslne->isHidden());  // empty, but not at the root

  struct Nowe {
    const char* kod;
    int odpowiedz;
    const char* komunikat;  // nullptr: saved
  };
  // The first 01 is saved with no message, and a cancelled dialog shows nothing. A second 01 is
  // refused as a duplicate, and an empty code is refused as well.
  const Nowe nowe[] = {
      {"01", QDialog::Accepted, nullptr},
      {"02", QDialog::Rejected, ""},
      {"01", QDialog::Accepted, "Konto 998/01 już istnieje."},
      {"", QDialog::Accepted, "Podaj kod nowego konta."},
  };
  for (const Nowe& n : nowe) {
    SCOPED_TRACE(n.kod);
    boxes.clear();
    // Ok is queued only where a message is expected.
    if (n.komunikat && *n.komunikat) boxes.answer(gui::MsgButton::Ok);
    odpowiedz([&n](QDialog& d) {
      static_cast<TDialogNoweKonto&>(d).edKod->setText(QString::fromLatin1(n.kod));
      return n.odpowiedz;
    });
    okno->btnDodajKonto->click();
    EXPECT_EQ(ostatniKomunikat(), n.komunikat ? QString::fromUtf8(n.komunikat) : QString());
  }
  // Only the first 01 was saved.
  EXPECT_EQ(kody(), QStringList{QStringLiteral("01")});
  // The new account is at level 2 under 998 and takes the name 998 has in the standard set.
  EXPECT_EQ(konta().at(QStringLiteral("998/01")).section(QLatin1Char('|'), 0, 2),
            QStringLiteral("2|998|Doduduvarorez wydatków budżetowych roku bieżącego"));

  // back to the top, and the tree of 998 from the plan
  okno->btnWyzej->click();
  EXPECT_TRUE(okno->Sciezka().isEmpty());
  ASSERT_TRUE(plan->Konta().locate(QStringLiteral("KOD"), QStringLiteral("998")));
  // The dialog is answered with the tree option checked.
  odpowiedz([](QDialog& d) {
    static_cast<TDialogAutoPlanKont&>(d).rbDrzewo->setChecked(true);
    return int(QDialog::Accepted);
  });
  okno->btnDodajStrukture->click();
  // The generated leaf shows the paragraph and digit joined as 4010.
  EXPECT_EQ(konta().count(QStringLiteral("998/750/75023/4010/Z001")), 1u);
  okno->btnSubkonta->click();
  // Besides 01, only the plan's sections 750 and 801 appear under 998.
  EXPECT_EQ(kody(), (QStringList{"01", "750", "801"}));
}

TEST_F(OknoPlanuKont, ChangingTheSectionClearsAChapterOfAnotherSection) {
  // Account 130 is marked CZY_KLAS_B 'T' and carries section 750 and chapter 75023, so the links
  // panel shows for it.
  DB().execute(QStringLiteral("insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B, DZIAL, "
                              "ROZDZIAL) values (0, :JB, '130', 'Rachunek', '130', 1, 'T', '750', '75023')"),
               {{QStringLiteral("JB"), kJednostkaPlanu}});
  plan->Konta().refresh();
  ASSERT_TRUE(plan->Konta().locate(QStringLiteral("KOD"), QStringLiteral("130")));
  EXPECT_FALSE(okno->panelPowiazan->isHidden());
  struct Zmiana {
    const char* dzial;
    const char* rozdzial;
  };
  // Setting the same section keeps chapter 75023. Switching to 801 empties the chapter, because
  // 75023 is not a chapter of 801.
  for (const Zmiana& z : {Zmiana{"750", "75023"}, Zmiana{"801", ""}}) {
    plan->Konta().edit();
    plan->Konta().fieldByName(QStringLiteral("DZIAL")).setValue(QString::fromLatin1(z.dzial));
    EXPECT_EQ(plan->Konta().fieldByName(QStringLiteral("ROZDZIAL")).value().toString(), QString::fromLatin1(z.rozdzial));
    plan->Konta().post();
  }
  // the chapter picker lists the chapters of the chosen section
  EXPECT_EQ(klas->Dzialy().fieldByName(QStringLiteral("DZIAL")).value().toString(), QStringLiteral("801"));
  EXPECT_EQ(klas->Rozdzialy().recordCount(), 1);
}

}  // namespace
