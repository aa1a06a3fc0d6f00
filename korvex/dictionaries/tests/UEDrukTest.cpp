// The EU project prints on the real database: sums by kind of source that no year multiplies,
// the expenditure by origin, the classification columns and the print formats.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "korvex/dictionaries/FundStruktDane.h"
#include "korvex/dictionaries/UEDrukDane.h"
#include "korvex/dictionaries/UEDruk.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "korvex/dictionaries/tests/UETestowe.h"
#include "korvex/testing/KorvexTestDatabase.h"

namespace {

// Two programmes' measures, two projects, three tasks with amounts in 2023 .. 2026 from a
// national source and an EU source.
class UEDruk : public kxtest::UEDbTest {
 protected:
  // Tree: T at depth 1, programmes PO1 and PO2 at 2, D1 under PO1 at 3, axis O1 under PO2 at 3 and
  // D2 under it at 4.
  void SetUp() override {
    UEDbTest::SetUp();
    const int program = rodzajPoziomu(QStringLiteral("Program"));
    const int os = rodzajPoziomu(QStringLiteral("Priorytet"));
    const int dzialanie = rodzajPoziomu(QStringLiteral("Działanie"));
    const int top = pozycja(0, QStringLiteral("T"), 1, {}, {}, {}, rodzajPoziomu(QStringLiteral("Fundusze")));
    const int p1 = pozycja(top, QStringLiteral("PO1"), 2, {}, {}, {}, program);
    const int p2 = pozycja(top, QStringLiteral("PO2"), 2, {}, {}, {}, program);
    // "Działanie" right under programme 1, and under an axis of programme 2
    const int d1 = pozycja(p1, QStringLiteral("D1"), 3, {}, {}, {}, dzialanie);
    const int d2 = pozycja(pozycja(p2, QStringLiteral("O1"), 3, {}, {}, {}, os), QStringLiteral("D2"), 4, {}, {}, {},
                           dzialanie);
    ue1 = projekt(QStringLiteral("PR1"), d1);
    ue2 = projekt(QStringLiteral("PR2"), d2);
    const int jb = jednostka(QStringLiteral("UG"));
    // Z1 and Z2 are in project PR1 and Z3 in PR2; the last argument, B or M, is what the BM sums
    // below group by.
    z1 = zadanie(jb, ue1, QStringLiteral("Z1"), QDate(2023, 1, 1), QDate(2026, 12, 31), 0, QStringLiteral("B"));
    z2 = zadanie(jb, ue1, QStringLiteral("Z2"), QDate(2024, 1, 1), QDate(2025, 12, 31), 0, QStringLiteral("M"));
    z3 = zadanie(jb, ue2, QStringLiteral("Z3"), QDate(2024, 1, 1), QDate(2024, 12, 31), 0, QStringLiteral("M"));
    // BK is of source type 1, EU of type 2.
    bk = zrodlo(QStringLiteral("BK"), 1);
    eu = zrodlo(QStringLiteral("EU"), 2);
    uchwala(1, QStringLiteral("KX"), QDate(2024, 1, 10));
    const QString y = QStringLiteral("2024");
    // Amounts entered from budget year 2024: Z1 has 5 in 2023, 100 + 300 in 2024, 10 + 30 in 2025
    // and 7 in 2026; Z2 has 50 and Z3 20, both in 2024.
    kwota(z1, y, QStringLiteral("2023"), bk, 5, QStringLiteral("U"), 1);
    kwota(z1, y, QStringLiteral("2024"), bk, 100, QStringLiteral("P"), 1);
    kwota(z1, y, QStringLiteral("2024"), eu, 300, QStringLiteral("P"), 1);
    kwota(z1, y, QStringLiteral("2025"), bk, 10, QStringLiteral("P"), 1);
    kwota(z1, y, QStringLiteral("2025"), eu, 30, QStringLiteral("P"), 1);
    kwota(z1, y, QStringLiteral("2026"), eu, 7, QStringLiteral("P"), 1);
    kwota(z2, y, QStringLiteral("2024"), bk, 50, QStringLiteral("P"), 1);
    kwota(z3, y, QStringLiteral("2024"), eu, 20, QStringLiteral("P"), 1);
    fs = std::make_unique<TdtmFundStrukt>(DB());
    ASSERT_TRUE(folder.isValid());
    // Built on the temporary folder, which holds no print format file at first.
    m = std::make_unique<TdtmUEDruk>(DB(), *fs, folder.path(), y);
  }
  void TearDown() override {
    // The print module goes before fs, because it was built on *fs.
    m.reset();
    fs.reset();
    UEDbTest::TearDown();
  }
  QTemporaryDir folder;
  int ue1 = 0, ue2 = 0, z1 = 0, z2 = 0, z3 = 0, bk = 0, eu = 0;
  std::unique_ptr<TdtmFundStrukt> fs;
  std::unique_ptr<TdtmUEDruk> m;
};

TEST_F(UEDruk, ProjectSumsAreNotMultipliedByTheOtherYears) {
  m->PrzygotujProjekty();
  QStringList w;
  db::Dataset& k = m->qrySumyK;
  // Trace: B is Z1 only: 100 + 300 = 400 for 2024, 5 before it, 10 + 30 = 40 the next year, 7 the
  // year after; M is Z2 50 + Z3 20 = 70; S adds both.
  for (k.first(); !k.eof(); k.next())
    w << QStringLiteral("%1|%2|%3|%4|%5")
             .arg(k.fieldByName(QStringLiteral("BM")).asString())
             .arg(k.fieldByName(QStringLiteral("KWOTA")).asFloat())
             .arg(k.fieldByName(QStringLiteral("KWOTAP")).asFloat())
             .arg(k.fieldByName(QStringLiteral("KWOTAN1")).asFloat())
             .arg(k.fieldByName(QStringLiteral("KWOTAN2")).asFloat());
  // every source is of one type, so each part has one row
  EXPECT_EQ(w, (QStringList{QStringLiteral("B|400|5|40|7"), QStringLiteral("M|70|0|0|0"), QStringLiteral("S|470|5|40|7")}));
  ASSERT_TRUE(m->qryZadaniaK.locate(QStringLiteral("KOD_Z"), QStringLiteral("Z1")));
  EXPECT_DOUBLE_EQ(m->qryZadaniaK.fieldByName(QStringLiteral("KWOTAN1")).asFloat(), 40);

  // unit types: none ticked prints none
  m->WszystkieTypy = false;
  // With all unit types off and none ticked, both the sums and the task list are empty.
  m->PrzygotujProjekty();
  EXPECT_TRUE(m->qrySumyK.isEmpty());
  EXPECT_TRUE(m->qryZadania.isEmpty());
}

TEST_F(UEDruk, ALevelKindAtDepthsOneAndTwoGetsColumnPositionOneAndAHalf) {
  m->PrzygotujProjekty();
  // The numbers give (1 + 1 + 2) / 3 over the three tasks, and (1 + 2) / 2 once Z2 is dropped.
  ASSERT_TRUE(m->memKlas.locate(QStringLiteral("LU_KOD_POZIOM"), QStringLiteral("Działanie")));
  // three tasks: two at depth 1 (programme 1), one at depth 2 (programme 2)
  EXPECT_NEAR(m->memKlas.fieldByName(QStringLiteral("POZIOM")).asFloat(), 4.0 / 3.0, 1e-9);
  // One row per programme, PO1 and PO2.
  EXPECT_EQ(m->memProgramy.recordCount(), 2);
  ASSERT_TRUE(m->qryZadania.locate(QStringLiteral("KOD_Z"), QStringLiteral("Z3")));
  // The levels below the programme, each code ended by '\r'; a task with no category code shows
  // "-".
  EXPECT_EQ(m->qryZadania.fieldByName(QStringLiteral("C_KLAS_UE")).asString(), QStringLiteral("O1\rD2\r"));
  EXPECT_EQ(m->qryZadania.fieldByName(QStringLiteral("C_KOD_KAT")).asString(), QStringLiteral("-"));
  EXPECT_EQ(m->memInfo.fieldByName(QStringLiteral("KLAS_UE")).asString(), QStringLiteral("Priorytet\rDziałanie\r"));

  // one task per programme: 1 and 2 give 1.5
  sql(QStringLiteral("update KX_ZADANIA set ID_UE = NULL where ID_ZADANIA = %1").arg(z2));
  m->PrzygotujProjekty();
  ASSERT_TRUE(m->memKlas.locate(QStringLiteral("LU_KOD_POZIOM"), QStringLiteral("Działanie")));
  EXPECT_DOUBLE_EQ(m->memKlas.fieldByName(QStringLiteral("POZIOM")).asFloat(), 1.5);
}

TEST_F(UEDruk, ExpenditureByOriginOfSources) {
  TdtmUEDruk::TListyZrodel listy;
  listy.BkPozyczki = {bk};
  // A source ticked as both loan and bonds counts as a loan only.
  listy.BkObligacje = {bk};  // ticked in both: a loan
  m->PrzygotujWydatki(listy);
  db::MemTable& r = m->memRaport_1;
  // Finds the row by project, task and KOLEJ and returns the listed fields as numbers joined by
  // '|'.
  const auto wiersz = [&](const QVariantList& klucz, const QString& pola) {
    EXPECT_TRUE(r.locate(QStringLiteral("ID_UE;ID_ZADANIA;KOLEJ"), klucz));
    QStringList w;
    for (const QString& p : pola.split(QLatin1Char(';'))) w << QString::number(r.fieldByName(p).asFloat());
    return w.join(QLatin1Char('|'));
  };
  const QString pola = QStringLiteral("RAZEM;WSZYSTKO;BK_RAZEM;BK_POZYCZKI;BK_OBLIGACJE;BK_INNE;UE_RAZEM;UE_INNE");
  // Task row (KOLEJ 2) for Z1: RAZEM is 2024 only, 400; WSZYSTKO is every year, 5 + 400 + 40 + 7 =
  // 452.
  EXPECT_EQ(wiersz({ue1, z1, 2}, pola), QStringLiteral("400|452|100|100|0|0|300|300"));
  EXPECT_EQ(wiersz({ue1, z2, 2}, pola), QStringLiteral("50|50|50|50|0|0|0|0"));
  // the project row is the sum of its task rows
  EXPECT_EQ(wiersz({ue1, QVariant(), 1}, pola), QStringLiteral("450|502|150|150|0|0|300|300"));
  // the outlay of 2023 goes to WSZYSTKO only: a year row of its own
  ASSERT_TRUE(r.locate(QStringLiteral("ID_ZADANIA;ROK;KOLEJ"), {z1, QStringLiteral("2023"), 3}));
  EXPECT_DOUBLE_EQ(r.fieldByName(QStringLiteral("RAZEM")).asFloat(), 5);
  ASSERT_TRUE(r.locate(QStringLiteral("NAZWA_P"), QStringLiteral("PROJEKTY RAZEM")));
  // Total over both projects: 450 + 20 = 470 for 2024, and 502 + 20 = 522 over all years.
  EXPECT_DOUBLE_EQ(r.fieldByName(QStringLiteral("RAZEM")).asFloat(), 470);
  EXPECT_DOUBLE_EQ(r.fieldByName(QStringLiteral("WSZYSTKO")).asFloat(), 522);
  EXPECT_DOUBLE_EQ(r.fieldByName(QStringLiteral("BK_POZYCZKI")).asFloat(), 150);
}

TEST_F(UEDruk, PrintFormatsOfTheFile) {
  // without the file each variant has one format with an empty template name
  EXPECT_EQ(m->memFrf.recordCount(), 1);
  EXPECT_TRUE(m->memFrf.fieldByName(QStringLiteral("PLIK")).asString().isEmpty());
  QFile f(QDir(folder.path()).filePath(QStringLiteral("frmUE.ini")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[FUE]\r\nFrf0=UE\\A.fr3\r\nFrf_o0=Pierwsza\r\nFrf1=UE\\B.fr3\r\nFrf_o1=Druga\r\nFrf3=UE\\C.fr3\r\n"
          "[FUEWydatki]\r\nFrf0=UE\\W.fr3\r\nFrf_o0=Wydatki\r\n");
  f.close();
  // Frf3 comes after the missing Frf2 and is not listed.
  m->WczytajFormaty();
  m->UstawWydruk(0);
  QStringList w;
  for (m->memFrf.first(); !m->memFrf.eof(); m->memFrf.next()) w << m->memFrf.fieldByName(QStringLiteral("PLIK")).asString();
  EXPECT_EQ(w, (QStringList{QStringLiteral("UE\\A.fr3"), QStringLiteral("UE\\B.fr3")}));
  // Variant 1 reads the FUEWydatki section.
  m->UstawWydruk(1);
  EXPECT_EQ(m->memFrf.recordCount(), 1);
  EXPECT_EQ(m->memFrf.fieldByName(QStringLiteral("OPIS")).asString(), QStringLiteral("Wydatki"));
}

}  // namespace

namespace {

// Texts of every non-empty page object, page by page.
QStringList teksty(const report::PreparedReport& p) {
  QStringList w;
  for (const report::Page& s : p.pages)
    for (const report::PageObject& o : s.objects)
      if (!o.text.isEmpty()) w << o.text;
  return w;
}

// Footer form and text choice, and the expected pattern.
struct Numeracja {
  int postac, tekst;
  const char* wzor;
};

TEST_F(UEDruk, BothTemplatesPrintTheHeaderYearsAndPageNumbers) {
  // Form 0 gives no footer; form 2 gives "- [Page]/[TotalPages] -"; text 2 prefixes "Strona: ".
  const Numeracja wzory[] = {{0, 0, ""},
                             {1, 0, "[Page]"},
                             {2, 1, "- [Page]/[TotalPages] -"},
                             {1, 2, "Strona: [Page]"}};
  for (const Numeracja& n : wzory) EXPECT_EQ(fmUEDruk::WzorStopki(n.postac, n.tekst), QString::fromUtf8(n.wzor));

  const QString raporty = kxtest::korvexSourceDir() + QStringLiteral("/reports");
  // Rebuilt on the source tree's reports, so the real templates are used.
  m = std::make_unique<TdtmUEDruk>(DB(), *fs, raporty, QStringLiteral("2024"));
  m->memInfo.edit();
  m->memInfo.fieldByName(QStringLiteral("HEAD0")).setValue(QStringLiteral("Gmina Testowa"));
  m->memInfo.post();
  fmUEDruk::TStopka stopka;
  // Form 2 with text 2 prints "Strona: 1/1" on a one-page report.
  stopka.Postac = 2;
  stopka.Tekst = 2;
  for (const int wariant : {0, 1}) {
    SCOPED_TRACE(wariant);
    // Variant 0 prints the projects and 1 the expenditure, each prepared before printing.
    m->UstawWydruk(wariant);
    if (wariant == 0)
      m->PrzygotujProjekty();
    else
      m->PrzygotujWydatki({});
    report::Report r;
    fmUEDruk::PrzygotujRaport(r, *m, raporty, QStringLiteral("2024"), stopka);
    const QStringList t = teksty(r.prepare());
    EXPECT_TRUE(t.contains(QStringLiteral("Gmina Testowa")));
    EXPECT_TRUE(t.contains(QStringLiteral("Strona: 1/1"))) << t.join(QLatin1Char('|')).toStdString();
    const QString wszystko = t.join(QLatin1Char('|'));
    for (const char* rok : {"2023", "2024", "2025", "2026"}) EXPECT_TRUE(wszystko.contains(QLatin1String(rok))) << rok;
    EXPECT_TRUE(wariant == 0 ? wszystko.contains(QStringLiteral("Z3")) : t.contains(QStringLiteral("PROJEKTY RAZEM")));
    // When KX_UE_PDF is set, each variant is also written as a PDF named after it plus the variant
    // number.
    if (!qEnvironmentVariableIsEmpty("KX_UE_PDF"))
      r.exportTo(report::ExportFormat::Pdf, qEnvironmentVariable("KX_UE_PDF") + QString::number(wariant) + QStringLiteral(".pdf"));
  }

  // a format whose template is missing tells so
  m->memFrf.first();
  m->memFrf.edit();
  // The first format is pointed at a template that does not exist, so preparing the report throws
  // ReportError.
  m->memFrf.fieldByName(QStringLiteral("PLIK")).setValue(QStringLiteral("UE\\Brak.fr3"));
  m->memFrf.post();
  report::Report r;
  EXPECT_THROW(fmUEDruk::PrzygotujRaport(r, *m, raporty, QStringLiteral("2024"), stopka), report::ReportError);
}

}  // namespace
