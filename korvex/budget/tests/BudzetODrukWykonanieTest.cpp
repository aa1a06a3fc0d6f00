// The print run of the overall budget: reference of the lookups, flow letters, script functions,
// the header guard and the working print of the plan page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "korvex/budget/BudzetODrukWykonanie.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

namespace BudzetODrukWykonanie {
namespace {

// The plan act (type KX) is expected to refer to the previous year as of 31 December, with id and
// order -1. A change refers to its own date, id (first field) and order (third field). A change
// given an arrangement act takes the arrangement's date, id and order, while the year stays the
// current act's.
TEST(RunDruku, ReferenceOfTheLookups) {
  const TUchwalaOdniesienia plan{5, QDate(2024, 1, 15), 100, 2024, QStringLiteral("KX")};
  const TUchwalaOdniesienia zmiana{7, QDate(2024, 3, 1), 101, 2024, QStringLiteral("KP")};
  const TUchwalaOdniesienia uklad{6, QDate(2024, 2, 1), 104, 2024, QStringLiteral("KP")};
  struct TPrzypadek {
    const char* opis;
    // The reference and the pointer bind to the three acts above, which outlive the array; a null
    // wykonawczy means no arrangement act is passed.
    const TUchwalaOdniesienia& biezaca;
    const TUchwalaOdniesienia* wykonawczy;
    TOdniesienie oczekiwane;
  };
  const TPrzypadek przypadki[] = {
      {"plan: previous year after all changes", plan, nullptr, {QStringLiteral("2023"), QDate(2024, 12, 31), -1, -1}},
      {"change", zmiana, nullptr, {QStringLiteral("2024"), QDate(2024, 3, 1), 7, 101}},
      {"change to an arrangement", zmiana, &uklad, {QStringLiteral("2024"), QDate(2024, 2, 1), 6, 104}},
  };
  for (const TPrzypadek& p : przypadki) {
    const TOdniesienie o = Odniesienie(p.biezaca, p.wykonawczy);
    // Each field is compared on its own and tagged with the case text, so a failure names both the
    // case and the field.
    EXPECT_EQ(o.rok, p.oczekiwane.rok) << p.opis;
    EXPECT_EQ(o.data, p.oczekiwane.data) << p.opis;
    EXPECT_EQ(o.id, p.oczekiwane.id) << p.opis;
    EXPECT_EQ(o.kolej, p.oczekiwane.kolej) << p.opis;
  }
}

// Kind 14 depends on subVer: 1 and 2 give their own letters and 3 gives the fallback. Kind 15 is
// not mapped and gets the third argument "X" as it is. Whole strings are compared, so the space in
// "D S" must be kept.
TEST(RunDruku, FlowLettersOfTheRun) {
  struct TPrzypadek {
    int rodzaj, subVer;
    const char* litery;
  };
  const TPrzypadek przypadki[] = {{0, 0, "D"},   {3, 0, "W"},   {4, 0, "PR"},    {5, 0, "W"},      {6, 0, "DWS"},
                                  {7, 0, "W"},   {8, 0, "D S"}, {12, 0, "DWS"},  {13, 0, "W"},     {14, 1, "DWSPR"},
                                  {14, 2, "W"},  {14, 3, "X"},  {15, 0, "X"}};
  for (const TPrzypadek& p : przypadki)
    EXPECT_EQ(PrzeplywyRunu(p.rodzaj, p.subVer, QStringLiteral("X")), QString::fromLatin1(p.litery)) << p.rodzaj;
}

// IS_U_ON_LIST answers from the list passed as the third argument. REPLICATE repeats only the
// first character of its text, so 5 with "-=" gives five dashes, and a zero count or an empty text
// gives an empty string.
TEST(RunDruku, ScriptFunctions) {
  const QList<int> uklad{3, 9};
  struct TPrzypadek {
    const char* nazwa;
    QVariantList argumenty;
    QVariant wynik;
  };
  const TPrzypadek przypadki[] = {
      {"A_DATETOSTR", {QDate(2024, 3, 5)}, QStringLiteral("5 marca 2024 r.")},
      {"IS_U_ON_LIST", {9}, true},
      {"IS_U_ON_LIST", {4}, false},
      {"REPLICATE", {5, QStringLiteral("-=")}, QStringLiteral("-----")},
      {"REPLICATE", {0, QStringLiteral("*")}, QString()},
      {"REPLICATE", {3, QString()}, QString()},
  };
  for (const TPrzypadek& p : przypadki)
    EXPECT_EQ(FunkcjaUzytkownika(QString::fromLatin1(p.nazwa), p.argumenty, uklad), p.wynik) << p.nazwa;
  // With an empty list no number is on it, not even 3, which the list above holds.
  EXPECT_FALSE(FunkcjaUzytkownika(QStringLiteral("IS_U_ON_LIST"), {3}, {}).toBool());
}

TEST(RunDruku, GuardRestoresHeadersAlsoAfterAFailedRun) {
  for (bool blad : {false, true}) {
    QList<int> wywolania;
    try {
      // The constructor calls the callback with 0 at once, and the destructor calls it with 1 when
      // the scope ends, also while a thrown exception unwinds.
      TStraznikRunu s([&](int t) { wywolania << t; }, false);
      EXPECT_EQ(wywolania, QList<int>{0});
      if (blad) throw std::runtime_error("query refused");
    } catch (const std::runtime_error&) {
    }
    // Both passes must end with 0 then 1; in the second pass the 1 comes only through stack
    // unwinding.
    EXPECT_EQ(wywolania, (QList<int>{0, 1})) << blad;
  }
}

class WydrukRoboczyTest : public kxtest::BudzetJDbTest {};

// Both rows come from a one-row system table, so no seeded tables are needed; the casts fix the
// column types. "1 250,50" is the first row's PlanZm, and "1 650,50" is 1250.50 + 400.00, the
// total over both rows.
TEST_F(WydrukRoboczyTest, PlanPageByParagraphsAndTemplateErrors) {
  const QString zrodla = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
  db::ReadOnlySqlQuery q(DB());
  q.setSql(QStringLiteral(
      "SELECT * FROM (SELECT CAST('W' AS CHAR(1)) PRZEPLYW, CAST('750' AS CHAR(3)) DZIAL, CAST('75023' AS CHAR(5)) "
      "ROZDZIAL, CAST('421' AS CHAR(3)) PAR, CAST('0' AS CHAR(1)) PAR4, CAST(1000 AS NUMERIC(18,2)) \"Plan\", "
      "CAST(250.5 AS NUMERIC(18,2)) \"Zwiekszenie\", CAST(0 AS NUMERIC(18,2)) \"Zmniejszenie\", "
      "CAST(1250.5 AS NUMERIC(18,2)) \"PlanZm\", CAST(900 AS NUMERIC(18,2)) \"PlanUb\", CAST(950 AS NUMERIC(18,2)) "
      "\"PlanWyk\" FROM RDB$DATABASE UNION ALL SELECT 'W', '801', '80101', '430', '0', 500, 0, 100, 400, 0, 0 FROM "
      "RDB$DATABASE)"));
  q.open();
  report::Report r;
  // The options hold the act number, version, flow letter and date that the expected header text
  // is built from.
  WydrukRoboczy(r, q, zrodla, {QStringLiteral("XII/1/2024"), QStringLiteral("2"), QStringLiteral("W"), QDate(2024, 3, 5)});
  // Prepared pages and their objects exist only after prepare.
  r.prepare();
  QStringList teksty;
  for (const auto& s : r.prepared().pages)
    for (const auto& o : s.objects) teksty << o.text;
  const QString wszystko = teksty.join(u'\n');
  for (const char* t : {"Wydatki", "Uchwała nr XII/1/2024 z dnia 5 marca 2024 r., wersja 2", "Razem dział 750",
                        "1 250,50", "1 650,50", "Ogółem"})
    EXPECT_TRUE(wszystko.contains(QString::fromUtf8(t))) << t;

  // a missing template and one outside the reports folder are errors naming the file
  QTemporaryDir dir;
  const QString folder = dir.path() + u'/';
  struct TPrzypadek {
    const char* wpis;
    const char* wBledzie;
  };
  // The first entry misses, and its error must name Brak.xml, so the extension is added to the
  // entry. The second expects an empty substring, so for it only the throw of ReportError is
  // checked.
  const TPrzypadek przypadki[] = {{"BO/Brak", "Brak.xml"}, {"../../etc/passwd", ""}};
  for (const TPrzypadek& p : przypadki) {
    QFile ini(folder + QStringLiteral("FRM_O.ini"));
    // Truncate makes each case's entry replace the previous one in the same file.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QByteArray("[Roboczy]\nFrf0=") + p.wpis + "\n");
    ini.close();
    report::Report r2;
    try {
      WydrukRoboczy(r2, q, folder, {});
      // Reaching this line means no error was thrown for the entry.
      ADD_FAILURE() << p.wpis;
    } catch (const report::ReportError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromLatin1(p.wBledzie))) << e.message().toStdString();
    }
  }
}

}  // namespace
}  // namespace BudzetODrukWykonanie
