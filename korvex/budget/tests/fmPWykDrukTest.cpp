// The execution prints on the seeded execution database (PrzewidWykonTestowe.h) with one
// expected-execution document of unit a dated 30 June 2024:
//   D 421 150, W 421 1200, W 431 100, W 999 30 (a line the plan lacks), W 421 task 700 40
//   (county part, task group G7), W 441 task 701 7 (its only version ended in 2023);
// paragraph 421 belongs to the groups B000, B100 and B110 of expenditure.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListWidget>
#include <QSpinBox>

#include "korvex/budget/dtmPWykDruk.h"
#include "korvex/budget/fmPWykDruk.h"
#include "korvex/budget/tests/PrzewidWykonTestowe.h"
#include "korvex/shell/PodgladWydruku.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

using namespace kxtest;

namespace {

// TypWykonania gives the kind name for modes 0 to 2 and an empty string for any other mode.
// FormatWskaznikow builds the indicator format from the spin value, and a negative value gives
// zero decimals. Przeplywy maps the print variants 0 to 3 to their flow codes.
TEST(PWykDrukFormaty, KindsAndIndicatorFormats) {
  EXPECT_EQ(PWykDruk::TypWykonania(0), QStringLiteral("Przewidywane Wykonanie"));
  EXPECT_EQ(PWykDruk::TypWykonania(1), QStringLiteral("Wykonanie"));
  EXPECT_EQ(PWykDruk::TypWykonania(2), QStringLiteral("Doduduvarorez"));
  EXPECT_TRUE(PWykDruk::TypWykonania(3).isEmpty());
  const struct {
    double spin;
    const char* format;
  } przypadki[] = {{2, "%2.2n"}, {0, "%2.0n"}, {4, "%2.4n"}, {-3, "%2.0n"}};
  // Each spin value is traced to its format: 4 gives "%2.4n", and -3 falls back to "%2.0n" rather
  // than a negative precision.
  for (const auto& c : przypadki) EXPECT_EQ(PWykDruk::FormatWskaznikow(c.spin), QString::fromLatin1(c.format)) << c.spin;
  const QString przeplywy[] = {QStringLiteral("D"), QStringLiteral("W"), QStringLiteral("DW"), QStringLiteral("PR")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PWykDruk::Przeplywy(i), przeplywy[i]);
}

// The fixture adds one expected-execution document of unit a to the seeded database, together with
// its positions, two tasks and three paragraph groups. It then opens the print data module on that
// document and replaces the preview with a recorder.
class PWykDrukTest : public PrzewidWykonDbTest {
 protected:
  void SetUp() override {
    PrzewidWykonDbTest::SetUp();
    sesja->s().FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
    // The header's id is read back through RETURNING, not taken from the 0 in the VALUES list. The
    // unit document below links to that id.
    const int naglowek = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES "
                                                   "(0, '2024', '2024-06-30', 1, 1) RETURNING ID_PWYK"))
                             .toInt();
    // dok is the unit document of unit a that every position inserted by poz belongs to.
    dok = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES (0, :JB, '2024', "
                                    ":P, 1) RETURNING ID_PWYK_J"),
                     {{QStringLiteral("JB"), a}, {QStringLiteral("P"), naglowek}})
              .toInt();
    sql(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA) VALUES (7, 'G7', 'Grupa siódma')"));
    // Task 700 belongs to the county part (TYP_PG 'P') and to task group 7 (code G7). It is valid
    // through 2080, so it has a version on the execution date.
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO, DATAH_OD, "
                       "DATAH_DO, ID_UCHWALY, TYP_PG, GRUPA_WZP) VALUES (700, 0, :JB, 'Z700', 'Powiatowe', 'W', '2001-01-01', "
                       "'2080-12-31', '2001-01-01', '2080-12-31', 0, 'P', 7)"),
        {{QStringLiteral("JB"), a}});
    poz("D", "421", 150);
    poz("W", "421", 1200);
    poz("W", "431", 100);
    poz("W", "999", 30);
    // Only the last two positions carry a task; a zero task id means the position has no task.
    poz("W", "421", 40, 700);
    poz("W", "441", 7, 701);
    // Task 701 ends on 2023-12-31, so it has no version on 2024-06-30. It also has no task group,
    // and its position prints with task 0.
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO, DATAH_OD, "
                       "DATAH_DO, ID_UCHWALY, TYP_PG) VALUES (701, 0, :JB, 'Z701', 'Dawne', 'W', '2001-01-01', '2023-12-31', "
                       "'2001-01-01', '2023-12-31', 0, 'G')"),
        {{QStringLiteral("JB"), a}});
    // Each group is stored under flow W, yet the revenue line D 421 still counts in all three
    // groups, as the D case of the datasets test shows.
    for (const char* kod : {"B000", "B100", "B110"}) {
      const int g = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                              "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, "
                                              "PAR4GSET, WPF) VALUES (0, 'W', :K, :K, '2001-01-01', '2080-12-31', 0, :K, 0, :K, "
                                              "'2001', '2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"),
                               {{QStringLiteral("K"), QString::fromLatin1(kod)}})
                        .toInt();
      DB().execute(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES ('421', :G, "
                                  "'2001-01-01', '2080-12-31', 0)"),
                   {{QStringLiteral("G"), g}});
    }
    // The seeded rows are committed before the execution and print modules open.
    DB().commit();
    TdtmPrzewidWykon& m = otworz();
    // Level 1 lists the unit documents. Locating unit a makes its document the current one, and
    // the print works on that document.
    m.OtworzPoziom(1);
    EXPECT_TRUE(m.qryKX_PWYK_J.locate(QStringLiteral("ID_JB"), a));
    ASSERT_TRUE(dmPWykDruk::OtworzDtmPWykDruk());
    // pokazane keeps growing across prints, so tests clear it themselves. strony, teksty and
    // formaty are reset on each call and so describe only the last preview. Layout objects tagged
    // 2 are the ones whose formats are collected.
    PodgladWydruku::UstawPokaz([this](report::Report& r, bool, bool) {
      pokazane << r.name();
      strony = r.prepared().pageCount();
      teksty.clear();
      for (const auto& s : r.prepared().pages)
        for (const auto& o : s.objects) teksty << o.text;
      formaty.clear();
      r.layout().forEachObject([this](report::ReportObject& o) {
        if (o.tag == 2) formaty << o.format.text();
      });
    });
  }
  void TearDown() override {
    // The preview hook is removed first, then the print module is freed, and only then is the base
    // database torn down.
    PodgladWydruku::UstawPokaz({});
    dmPWykDruk::ZwolnijDtmPWykDruk();
    PrzewidWykonDbTest::TearDown();
  }
  // Every position goes into section 750, chapter 75023 of document dok, with the amount stored as
  // WARTOSC.
  void poz(const char* f, const char* par, double kwota, int zadanie = 0) {
    DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                                "ID_ZADANIA, WARTOSC) VALUES (0, :J, :F, '750', '75023', :P, '0', :Z, :K)"),
                 {{QStringLiteral("J"), dok},
                  {QStringLiteral("F"), QString::fromLatin1(f)},
                  {QStringLiteral("P"), QString::fromLatin1(par)},
                  {QStringLiteral("Z"), zadanie},
                  {QStringLiteral("K"), kwota}});
  }
  // The dataset is walked from its first row. Each field is trimmed, and a null field becomes "-".
  // Fields are joined by spaces and rows by '|', so an empty dataset gives "". For example, a row
  // with flow W, paragraph 421, task 700, amount 40 and a null plan becomes "W 421 700 40 -".
  static QString wiersze(db::Dataset& ds, const QStringList& pola) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
      QStringList w;
      for (const QString& p : pola) w << (ds.fieldByName(p).isNull() ? QStringLiteral("-") : ds.fieldByName(p).asString().trimmed());
      out << w.join(QLatin1Char(' '));
    }
    return out.join(QLatin1Char('|'));
  }
  int dok = 0, strony = 0;
  QStringList pokazane, teksty, formaty;
};

// The four datasets by variant and part of the budget: flows in order, the plan after changes
// of each position by its own flow, paragraph groups, and task groups counting a position once.
TEST_F(PWykDrukTest, DatasetsByVariantAndPart) {
  const QStringList kolumny{QStringLiteral("PRZEPLYW"), QStringLiteral("PAR"), QStringLiteral("ID_ZADANIA"),
                            QStringLiteral("WARTOSC"), QStringLiteral("PlanPierw")};
  struct Przypadek {
    const char* przeplywy;
    const char* typPG;
    const char* pozycje;
    const char* grupyPar;   // KOD_GRPAR=WARTOSC
    const char* grupyZad;   // KOD=WARTOSC
  };
  // Paragraph groups in the W case sum the two 421 lines: 1200 + 40 = 1240. Lines the plan lacks,
  // or whose plan is kept by task, show "-" in PlanPierw.
  const Przypadek przypadki[] = {
      // the groups carry no flow of their own here: a revenue line of paragraph 421 counts in them
      {"D", "", "D 421 0 150 300", "B000 150|B100 150|B110 150", ""},
      // a task with no version valid on the execution date prints as no task
      {"W", "", "W 421 0 1200 2000|W 421 700 40 -|W 431 0 100 500|W 441 0 7 -|W 999 0 30 -",
       "B000 1240|B100 1240|B110 1240", "- 1200|G7 40"},
      {"DW", "", "D 421 0 150 300|W 421 0 1200 2000|W 421 700 40 -|W 431 0 100 500|W 441 0 7 -|W 999 0 30 -",
       "B000 150|B100 150|B110 150|B000 1240|B100 1240|B110 1240", "- 150|- 1200|G7 40"},
      {"PR", "", "", "", ""},
      // the county part: its task only; the plan is not limited
      {"W", "P", "W 421 700 40 -", "B000 40|B100 40|B110 40", "G7 40"},
  };
  // The same data module is reopened for every case, so each case replaces the previous datasets.
  TdtmPWykDruk& d = *dtmPWykDruk();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(p.przeplywy), QLatin1String(p.typPG)).toStdString());
    // The third argument selects the part of the budget: empty for the whole budget, "P" for the
    // county part.
    d.Otworz({QString::fromLatin1(p.przeplywy), QStringLiteral("g"), QString::fromLatin1(p.typPG)});
    EXPECT_EQ(wiersze(d.qryWykPoz_O, kolumny), QString::fromLatin1(p.pozycje));
    EXPECT_EQ(wiersze(d.qryWykPoz_P, {QStringLiteral("KOD_GRPAR"), QStringLiteral("WARTOSC")}), QString::fromLatin1(p.grupyPar));
    EXPECT_EQ(wiersze(d.qryWykPoz_Z, {QStringLiteral("KOD"), QStringLiteral("WARTOSC")}), QString::fromLatin1(p.grupyZad));
  }
}

// Every format of the four variants prints with the unit, the kind and date, sums and pages; the
// percentage indicators take the rounding, and mode 2 prints its kind.
TEST_F(PWykDrukTest, EveryFormatPrints) {
  for (const int rodzaj : {0, 2}) {
    TfrmPWykDruk okno(rodzaj);
    // Button 2 of both numbering groups gives the "Strona: 1 / N" footer checked below.
    okno.Numeracja.rgPgFtNumFormat->button(2)->setChecked(true);
    okno.Numeracja.rgPgFtNumText->button(2)->setChecked(true);
    // With rounding 2, FormatWskaznikow yields "%2.2n", which every tagged object must carry.
    okno.SpinEdZaokr->setValue(2);
    const QString typ = PWykDruk::TypWykonania(rodzaj);
    for (int n = 0; n < 4; ++n) {
      okno.rgWydruk->button(n)->setChecked(true);
      // rgWydrukClick fills ExDBGrid1 with the formats of the chosen variant.
      okno.rgWydrukClick();
      ASSERT_GT(okno.ExDBGrid1->count(), 0) << n;
      for (int k = 0; k < okno.ExDBGrid1->count(); ++k) {
        SCOPED_TRACE(QStringLiteral("tryb %1 wariant %2 format %3").arg(rodzaj).arg(n).arg(k).toStdString());
        okno.ExDBGrid1->setCurrentRow(k);
        pokazane.clear();
        // A print that succeeds returns true and shows exactly one preview.
        ASSERT_TRUE(okno.btnDrukujClick());
        ASSERT_EQ(pokazane.size(), 1);
        EXPECT_TRUE(teksty.contains(QStringLiteral("%1 na dzień 30 czerwca 2024 r.").arg(typ))) << teksty.join('|').toStdString();
        EXPECT_TRUE(teksty.contains(QStringLiteral("Jednostka: A A")));
        EXPECT_TRUE(teksty.contains(QStringLiteral("Strona: 1 / %1").arg(strony)));
        for (const QString& f : formaty) EXPECT_EQ(f, QStringLiteral("%2.2n"));
        // Variant 1, format 0 is the expenditure print. Its chapter executes 1200 + 100 + 30 + 40
        // + 7 = 1377, and its plan after changes is 2000 + 500 = 2500.
        if (n == 1 && k == 0) {
          EXPECT_TRUE(teksty.contains(QStringLiteral("Razem rozdział 75023")));
          EXPECT_TRUE(teksty.contains(QStringLiteral("1 377")));  // execution of the chapter
          EXPECT_TRUE(teksty.contains(QStringLiteral("2 500")));  // its plan after changes
        }
      }
    }
  }
}

}  // namespace
