// The Ministry document of the forecast: compared with golden files and read back with libxml2.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "korvex/forecast/BestiaWPF.h"
#include "korvex/forecast/tests/DokumentBestiiPomoc.h"
#include "korvex/forecast/tests/WersjaWPFPomoc.h"
#include "platform/db/MemTable.h"
#include "platform/sys/AppError.h"
#include "platform/testing/TestDatabase.h"

namespace {

using bestiatest::przeczytaj;
using bestiatest::zawartosc;

// Rows A100 ("1", with execution values), A110 ("1.1", no execution row) and A120 (no code).
class BestiaWPF : public wpftest::WersjaWPFTest {
 protected:
  void SetUp() override {
    WersjaWPFTest::SetUp();
    // Codes: A100 is 1 and A110 is 1.1; every other row gets an empty code and so no position.
    DB().execute(QStringLiteral("UPDATE KX_S_WPF SET KOD_BESTIA = CASE ID WHEN 'A100' THEN '1' WHEN 'A110' THEN '1.1' "
                                "ELSE '' END"));
    DB().commit();
    prognoza.addField(QStringLiteral("ID"), db::FieldType::String, 4);
    for (const char* r : {"2025", "2026"}) prognoza.addField(QLatin1String(r), db::FieldType::Currency);
    prognoza.open();
    // A100 2026 −12 prints as −12.00, and A120 has amounts but no code.
    for (const auto& [id, a, b] : {std::tuple{"A100", "1234.50", "-12"}, std::tuple{"A110", "0", "1"},
                                   std::tuple{"A120", "5", "5"}}) {
      prognoza.append();
      prognoza.fieldByName(QStringLiteral("ID")).setValue(QLatin1String(id));
      prognoza.fieldByName(QStringLiteral("2025")).setValue(QVariant::fromValue(wpftest::kwota(a)));
      prognoza.fieldByName(QStringLiteral("2026")).setValue(QVariant::fromValue(wpftest::kwota(b)));
      prognoza.post();
    }
    // Each zakres row names a wykonanie column with its year and period, and adds that currency
    // column, so wykonanie opens only after the loop. Read back, W2022 → Wykonanie03, W2023 →
    // Wykonanie02, K2024 ("k3") → Plan3Kwartal01 and P2024 → PrzewidywaneWykonanie01.
    for (const char* p : {"ID", "NAZWA", "OKRES"}) zakres.addField(QLatin1String(p), db::FieldType::String, 20);
    zakres.addField(QStringLiteral("ROK"), db::FieldType::Integer);
    zakres.open();
    wykonanie.addField(QStringLiteral("ID"), db::FieldType::String, 4);
    for (const auto& [nazwa, rok, okres] : {std::tuple{"W2022", 2022, ""}, std::tuple{"W2023", 2023, ""},
                                            std::tuple{"K2024", 2024, "k3"}, std::tuple{"P2024", 2024, ""}}) {
      zakres.append();
      zakres.fieldByName(QStringLiteral("NAZWA")).setValue(QLatin1String(nazwa));
      zakres.fieldByName(QStringLiteral("ROK")).setValue(rok);
      zakres.fieldByName(QStringLiteral("OKRES")).setValue(QLatin1String(okres));
      zakres.post();
      wykonanie.addField(QLatin1String(nazwa), db::FieldType::Currency);
    }
    wykonanie.open();
    // Only A100 has an execution row, so 1.1 prints 0.00 for each execution field.
    wykonanie.append();
    wykonanie.fieldByName(QStringLiteral("ID")).setValue(QStringLiteral("A100"));
    // 200.005 reads back as 200.01 and −400.5 as −400.50.
    for (const auto& [nazwa, k] : {std::pair{"W2022", "100.4"}, std::pair{"W2023", "200.005"}, std::pair{"K2024", "300"},
                                   std::pair{"P2024", "-400.5"}})
      wykonanie.fieldByName(QLatin1String(nazwa)).setValue(QVariant::fromValue(wpftest::kwota(k)));
    wykonanie.post();
  }
  void wypelnij(TBestiaWPF& b) {
    b.NazwaJednostki = QStringLiteral("Gmina Żółkiewka");
    b.TypJednostki = QStringLiteral("G");
    // A blank REGON: the read-back shows no Regon element.
    b.Regon = QStringLiteral(" ");
    b.WK = QStringLiteral("06");
    b.PK = QStringLiteral("19");
    b.GK = QStringLiteral("11");
    b.GT = QStringLiteral("2");
    b.Kategoria = QStringLiteral("ProjektWPF");
    b.RokBudzetowy = QStringLiteral("2025");
    b.Numer = QStringLiteral("12/2024 projekt");
    b.DataWejscia = QDate(2025, 1, 1);
    b.DataPodjecia = QDate(2024, 12, 20);
    b.RokOd = QStringLiteral("2025");
    b.OstRokLimituWydatkowWPF = QStringLiteral("2026");
    b.OstRokPrognozyDluguWPF = QStringLiteral("2026");
    b.Prognoza = &prognoza;
    b.Wykonanie = &wykonanie;
    b.Zakres = &zakres;
    b.ZalacznikWPF = true;
  }
  QString golden(const char* nazwa) {
    return kxtest::sourceDir() + QStringLiteral("/korvex/forecast/tests/golden/") + QLatin1String(nazwa);
  }

  db::MemTable prognoza, wykonanie, zakres;
  QTemporaryDir katalog;
};

TEST_F(BestiaWPF, ForecastDocumentMatchesItsGoldenFile) {
  struct Przypadek {
    const char* golden;
    const char* ostRok;
  };
  // The second case ends the debt forecast in 2024, before RokOd 2025, and has its own golden
  // file.
  for (const Przypadek& p : {Przypadek{"BestiaWPF_prognoza.xml", "2026"}, Przypadek{"BestiaWPF_bez_prognozy.xml", "2024"}}) {
    SCOPED_TRACE(p.golden);
    TBestiaWPF b(DB());
    wypelnij(b);
    b.OstRokPrognozyDluguWPF = QLatin1String(p.ostRok);
    const QString plik = katalog.filePath(TBestiaWPF::NazwaPliku(b.Numer));
    b.ZapiszDoPliku(plik);
    EXPECT_EQ(zawartosc(plik), zawartosc(golden(p.golden)));
    EXPECT_TRUE(zawartosc(plik).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_EQ(przeczytaj(plik), przeczytaj(golden(p.golden)));
  }
}

TEST_F(BestiaWPF, ReadBackGivesTheValuesAndTheFileName) {
  TBestiaWPF b(DB());
  wypelnij(b);
  // Slash and space in the number become underscores.
  EXPECT_EQ(TBestiaWPF::NazwaPliku(b.Numer), QStringLiteral("WPF_nr_12_2024_projekt.xml"));
  const QString plik = katalog.filePath(TBestiaWPF::NazwaPliku(b.Numer));
  b.ZapiszDoPliku(plik);
  const QStringList l = przeczytaj(plik);
  const QString poz = QStringLiteral("DokumentPlanistyczny[Wersja=1.0]/Dokument/Zalaczniki/WPF/Pozycja[Symbol=%1]/");
  for (const QString& oczekiwana :
       {QStringLiteral("utf-8"), QStringLiteral("DokumentPlanistyczny[Wersja=1.0]/Dokument/Naglowek/Jednostka/Nazwa=Gmina Żółkiewka"),
        poz.arg(QStringLiteral("1")) + QStringLiteral("Wykonanie03=100.40"),
        poz.arg(QStringLiteral("1")) + QStringLiteral("Wykonanie02=200.01"),
        poz.arg(QStringLiteral("1")) + QStringLiteral("Plan3Kwartal01=300.00"),
        poz.arg(QStringLiteral("1")) + QStringLiteral("PrzewidywaneWykonanie01=-400.50"),
        poz.arg(QStringLiteral("1")) + QStringLiteral("Prognoza[Rok=2025]=1234.50"),
        poz.arg(QStringLiteral("1")) + QStringLiteral("Prognoza[Rok=2026]=-12.00"),
        poz.arg(QStringLiteral("1.1")) + QStringLiteral("Wykonanie03=0.00"),
        poz.arg(QStringLiteral("1.1")) + QStringLiteral("PrzewidywaneWykonanie01=0.00")})
    EXPECT_TRUE(l.contains(oczekiwana)) << oczekiwana.toStdString();
  EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QStringLiteral("Dokument/Naglowek/Jednostka/Regon")));
  // the row without a Ministry code gives no position
  EXPECT_EQ(l.filter(QStringLiteral("Pozycja[Symbol=")).filter(QStringLiteral("Wykonanie03")).size(), 2);
}

TEST_F(BestiaWPF, FailureHalfWayLeavesTheOldFile) {
  // The path is given explicitly, not taken from NazwaPliku.
  const QString plik = katalog.filePath(QStringLiteral("WPF_nr_1.xml"));
  {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stary");
  }
  TBestiaWPF b(DB());
  wypelnij(b);
  // Called after each position; throwing at position 1 stops the write mid-document.
  b.PoPozycji = [](const QString& symbol) {
    if (symbol == QLatin1String("1")) throw AppError(QStringLiteral("przerwano"));
  };
  EXPECT_THROW(b.ZapiszDoPliku(plik), AppError);
  EXPECT_EQ(zawartosc(plik), QByteArray("stary"));
  b.PoPozycji = nullptr;
  // A year that is no number also fails the write before any file is replaced.
  b.RokOd = QStringLiteral("20x5");  // a year that is no number fails the document, not half of it
  EXPECT_THROW(b.ZapiszDoPliku(plik), AppError);
  EXPECT_EQ(zawartosc(plik), QByteArray("stary"));
  // No temporary or partial file is left in the folder.
  EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files), QStringList{QStringLiteral("WPF_nr_1.xml")});
}

}  // namespace
