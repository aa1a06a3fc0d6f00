// The Ministry document of the undertakings: the 18 positions summed from the investment-plan
// editor's datasets, the budget year by the extra-budgetary switch, the two sources of the
// commitment limits, and the export dialog in both modes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "korvex/forecast/BestiaWPF.h"
#include "korvex/forecast/DanePrzedsiewziecWPI.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/forecast/fmWPFBestia.h"
#include "korvex/forecast/tests/DokumentBestiiPomoc.h"
#include "korvex/forecast/tests/WersjaWPFPomoc.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/AppError.h"
#include "platform/testing/TestDatabase.h"

namespace {

using bestiatest::przeczytaj;
using bestiatest::zawartosc;
using db::FieldType;

// Wraps a currency amount in a QVariant so it can stand in a QVariantList row passed to
// appendRecord.
QVariant kwotaP(const char* tekst) { return QVariant::fromValue(wpftest::kwota(tekst)); }

// Declares every field in the given order, opens the table, then appends the rows. String fields
// get length 200 and other types 0, and each row's values must follow the order of the fields.
void wypelnijTabele(db::MemTable& t, std::initializer_list<std::pair<const char*, FieldType>> pola,
                    std::initializer_list<QVariantList> wiersze) {
  for (const auto& [nazwa, typ] : pola) t.addField(QLatin1String(nazwa), typ, typ == FieldType::String ? 200 : 0);
  t.open();
  for (const QVariantList& w : wiersze) t.appendRecord(w);
}

// Path prefix of one position of the undertakings attachment, as przeczytaj returns its lines. %1
// takes the symbol, and the trailing slash lets pozycjaBestii append the rest; for example ("1.a",
// "Naklady=") gives ".../Pozycja[Symbol=1.a]/Naklady=".
const QString kPozycjaBestii =
    QStringLiteral("DokumentPlanistyczny[Wersja=1.0]/Dokument/Zalaczniki/PrzedsiewzieciaWPF/Pozycja[Symbol=%1]/");
QString pozycjaBestii(const char* symbol, const char* reszta) {
  return kPozycjaBestii.arg(QLatin1String(symbol)) + QString::fromUtf8(reszta);
}

// Three undertakings of the budget year 2025:
// - 101 "Kanalizacja UE", kind "ue", property, of a school whose superior is the office (code 0601);
// - 102 "Dodatki", a kind the dictionary lacks, current, of a unit without a superior;
// - 103 "Szkoła PPP", kind "ppp", current, of that unit, with the latest end (2030).
class PrzedsiewzieciaBestii : public wpftest::WersjaWPFTest {
 protected:
  void SetUp() override {
    WersjaWPFTest::SetUp();
    // Inserts a unit with ID_JB 0 and takes the key from the RETURNING clause rather than assuming
    // it, so the later rows and lookups use whatever key the database gives back.
    const auto jednostka = [&](const char* kod, const char* nazwa, const char* bestia, const QVariant& parent) {
      return DB()
          .value(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, KOD_BESTIA, ID_PARENT) VALUES "
                                "(0, :K, 'U', :N, :B, :P) RETURNING ID_JB"),
                 {{QStringLiteral("K"), QLatin1String(kod)},
                  {QStringLiteral("N"), QString::fromUtf8(nazwa)},
                  {QStringLiteral("B"), QLatin1String(bestia)},
                  {QStringLiteral("P"), parent}})
          .toInt();
    };
    // The office has no parent and the code 0601; the school's parent is the office; the welfare
    // unit has an empty code and no parent.
    urzad = jednostka("UG", "Urząd Gminy", "0601", 0);
    szkola = jednostka("SP1", "Szkoła Podstawowa", "SZK", urzad);
    ops = jednostka("OPS", "Ośrodek Pomocy", "", 0);
    // Commits the units before any test reads them through the document or the dialog.
    DB().commit();
    // Returns the kind's id as it comes from KX_S_TYPY_WPF, already a QVariant, so it drops
    // straight into a row of the list.
    const auto typ = [&](const char* kod) {
      return DB().value(QStringLiteral("SELECT ID FROM KX_S_TYPY_WPF WHERE KOD = :K"),
                        {{QStringLiteral("K"), QLatin1String(kod)}});
    };
    // ID_PARENT of 101 is the office, whose name and code 0601 the document prints under 1.1.2.
    // 102 takes 99999, a kind missing from the dictionary. Naklady of position 1 is 1000000 +
    // 5000.50 + 200000 = 1205000.50, and 1.a is 5000.50 + 200000 = 205000.50.
    wypelnijTabele(lista,
                   {{"ID_ZADANIA", FieldType::Integer},
                    {"ID_JB", FieldType::Integer},
                    {"ID_PARENT", FieldType::Integer},
                    {"NAZWA", FieldType::String},
                    {"DATA_OD", FieldType::Date},
                    {"DATA_DO", FieldType::Date},
                    {"WARTOSC_K", FieldType::Currency},
                    {"TYP_WPF", FieldType::Integer},
                    {"RODZAJ", FieldType::String}},
                   {{101, szkola, urzad, QStringLiteral("Kanalizacja UE"), QDate(2024, 3, 1), QDate(2027, 12, 31),
                     kwotaP("1000000"), typ("ue"), QStringLiteral("M")},
                    {102, ops, 0, QStringLiteral("Dodatki"), QDate(2025, 1, 1), QDate(2025, 12, 31), kwotaP("5000.50"),
                     99999, QStringLiteral("B")},
                    {103, ops, 0, QStringLiteral("Szkoła PPP"), QDate(2025, 1, 1), QDate(2030, 6, 30), kwotaP("200000"),
                     typ("ppp"), QStringLiteral("B")}});
    // 103 has no budget row. For 101, KORVEXI 20000 goes to the current part (1.a, 1.1.1) and the
    // rest of SUMA, 300000 − 20000 = 280000, to 1.b. For 102, SUMA equals KORVEXI, so 1.a for 2025
    // is 20000 + 1234.5 = 21234.50.
    wypelnijTabele(
        budzet, {{"ID_ZADANIA", FieldType::Integer}, {"SUMA", FieldType::Currency}, {"KORVEXI", FieldType::Currency}},
        {{101, kwotaP("300000"), kwotaP("20000")}, {102, kwotaP("1234.5"), kwotaP("1234.5")}});
    // Commitment limits: 1 gets 500000 + 150000.25 = 650000.25, 1.b gets 500000 and 1.a gets
    // 150000.25.
    wypelnijTabele(limity, {{"ID_ZADANIA", FieldType::Integer}, {"SUMA", FieldType::Currency}},
                   {{101, kwotaP("500000")}, {103, kwotaP("150000.25")}});
    // 2025 is the budget year; 2060 lies beyond the printed years
    wypelnijTabele(plany,
                   {{"ID_ZADANIA", FieldType::Integer},
                    {"ROK", FieldType::Integer},
                    {"B_PO", FieldType::Currency},
                    {"M_PO", FieldType::Currency}},
                   {{101, 2025, kwotaP("5"), kwotaP("7")},
                    {101, 2026, kwotaP("1000"), kwotaP("200000")},
                    {101, 2027, kwotaP("0"), kwotaP("100000")},
                    {101, 2060, kwotaP("0"), kwotaP("999")},
                    {102, 2026, kwotaP("100"), kwotaP("-50")},
                    {103, 2029, kwotaP("10000"), kwotaP("0")}});
    // The welfare unit has a null code, so its undertaking's JednostkaOdpowiedzialna prints
    // without an ID.
    wypelnijTabele(jednostki,
                   {{"ID_JB", FieldType::Integer}, {"NAZWA", FieldType::String}, {"KOD_BESTIA", FieldType::String}},
                   {{szkola, QStringLiteral("Szkoła Podstawowa"), QStringLiteral("SZK")},
                    {ops, QStringLiteral("Ośrodek Pomocy"), QString()}});
    // The two queries are only given SQL here, not opened, and the tests check they are closed
    // again after every write. From RDB$DATABASE they give 101→10 and 103→20 for the budget, and
    // 101→5 for the planned limits.
    eksportBudzet = std::make_unique<db::SqlQuery>(DB());
    eksportLimity = std::make_unique<db::SqlQuery>(DB());
    eksportBudzet->setSql(
        QStringLiteral("select 101 as ID_ZADANIA, cast(10 as numeric(18,2)) as SUMA from RDB$DATABASE "
                       "union all select 103, cast(20 as numeric(18,2)) from RDB$DATABASE"));
    eksportLimity->setSql(
        QStringLiteral("select 101 as ID_ZADANIA, cast(5 as numeric(18,2)) as SUMA from RDB$DATABASE"));
    // Brace-initialised, so the seven sources must follow TDanePrzedsiewziecWPI's own order.
    dane = {&lista, &budzet, &limity, &plany, &jednostki, eksportBudzet.get(), eksportLimity.get()};
    // Every test starts with the extra-budgetary switch off.
    ustawienia(false);
  }
  // Drops the global registrations before the queries and the fixture's tables go away, so nothing
  // registered still points at them; the base teardown runs last.
  void TearDown() override {
    UstawDanePrzedsiewziecWPI(nullptr);
    UstawDtmWPF(nullptr);
    UstawParamsKX(nullptr);
    eksportBudzet.reset();
    eksportLimity.reset();
    WersjaWPFTest::TearDown();
  }
  // The configuration file: the extra-budgetary switch and the documents' folder.
  void ustawienia(bool zrPozBudz) {
    // Truncate matters because a test may call this again for each case.
    const QString ini = katalog.filePath(QStringLiteral("Korvex.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // BestiaDir points at folderBestii, which is where the dialog writes its documents.
    f.write(QStringLiteral("[Settings]\r\nZrPozBudz=%1\r\n[Eksport obcy]\r\nBestiaDir=%2\r\n")
                .arg(zrPozBudz ? QStringLiteral("True") : QStringLiteral("False"), folderBestii())
                .toUtf8());
    f.close();
    // The new TParamsKX reads the file just written and replaces the earlier one, so a TBestiaWPF
    // built afterwards sees the new switch.
    UstawParamsKX(std::make_unique<TParamsKX>(ini));
  }
  // Not created here; a test that needs an old file in it makes the folder itself.
  QString folderBestii() { return katalog.filePath(QStringLiteral("Bestia")); }
  void naglowek(TBestiaWPF& b) {
    b.NazwaJednostki = QStringLiteral("Gmina Żółkiewka");
    b.TypJednostki = QStringLiteral("G");
    b.Kategoria = QStringLiteral("ProjektWPF");
    b.RokBudzetowy = QStringLiteral("2025");
    b.Numer = QStringLiteral("przedsiewziecia");
    b.DataWejscia = QDate(2025, 1, 1);
    b.DataPodjecia = QDate(2024, 12, 20);
    b.OstRokLimituWydatkowWPF = QStringLiteral("2030");
    b.ZalacznikPrzedsiewziec = true;
    // Hands the fixture's sources to the document; without this the undertakings attachment has no
    // data.
    b.UstawDanePrzedsiewziec(dane);
  }
  QStringList dokument(TBestiaWPF& b) {
    // Writes under the name NazwaPliku derives from Numer and returns the read-back lines.
    const QString plik = katalog.filePath(TBestiaWPF::NazwaPliku(b.Numer));
    b.ZapiszDoPliku(plik);
    return przeczytaj(plik);
  }
  // The resolution of the fixture as the core module's current forecast resolution, with the
  // unit's parameters; its key.
  int uchwalaBiezaca() {
    // Makes 2025 a budget year known to the core module.
    DB().execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2025')"));
    // Leaves one unit-parameters row; the dialog takes REGON 123456789 from it.
    DB().execute(QStringLiteral("DELETE FROM PARAMS"));
    DB().execute(
        QStringLiteral("INSERT INTO PARAMS (IDJST, TYPJST, NAZWA, REGON, WK, PK, GK, GT, PT) VALUES "
                       "(1, 'G', 'Gmina Żółkiewka', '123456789', '06', '19', '11', '2', '')"));
    // The resolution's date, 2025-02-01, is what the dialog writes as DataWejscia.
    const int u = uchwala(QStringLiteral("PW"), QDate(2025, 2, 1));
    // Committed before the data module's queries open, so they see the new year and resolution;
    // qryLata is positioned on 2025.
    DB().commit();
    dm().qryLata.open();
    EXPECT_TRUE(dm().qryLata.locate(QStringLiteral("ROKB"), QStringLiteral("2025")));
    dm().qryUchwalyWPF.open();
    return u;
  }

  int urzad = 0, szkola = 0, ops = 0;
  db::MemTable lista, budzet, limity, plany, jednostki;
  // Held by pointer so TearDown can destroy the queries before the base teardown.
  std::unique_ptr<db::SqlQuery> eksportBudzet, eksportLimity;
  TDanePrzedsiewziecWPI dane;
  // Holds the ini, the Bestia folder and the written documents, and is removed with the fixture.
  QTemporaryDir katalog;
};

TEST_F(PrzedsiewzieciaBestii, UndertakingsDocumentMatchesItsGoldenFile) {
  TBestiaWPF b(DB());
  naglowek(b);
  const QString plik = katalog.filePath(TBestiaWPF::NazwaPliku(b.Numer));
  b.ZapiszDoPliku(plik);
  const QString golden =
      kxtest::sourceDir() + QStringLiteral("/korvex/forecast/tests/golden/BestiaWPF_przedsiewziecia.xml");
  // Byte equality with the golden file, then the BOM and declaration, then the read-back lines,
  // which show which path differs on a mismatch.
  EXPECT_EQ(zawartosc(plik), zawartosc(golden));
  EXPECT_TRUE(zawartosc(plik).startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  EXPECT_EQ(przeczytaj(plik), przeczytaj(golden));
  // what the walk read is left where it was: the sources of the budget limits closed again
  EXPECT_FALSE(eksportBudzet->isActive());
  EXPECT_FALSE(eksportLimity->isActive());
}

// Outlays and commitment limits of every position: the "ue" property undertaking only in 1, 1.b,
// 1.1 and 1.1.2; the undertaking of an unknown kind only in 1, 1.a and 1.b.
TEST_F(PrzedsiewzieciaBestii, PositionsTakeTheirUndertakingsByKindAndExpenditure) {
  TBestiaWPF b(DB());
  naglowek(b);
  const QStringList l = dokument(b);
  struct Przypadek {
    const char* symbol;
    const char* naklady;
    const char* limit;
  };
  // Traced sums: 1.1.2 takes only 101 (1000000 / 500000), 1.2.1 only 103 (200000 / 150000.25), and
  // all other subpositions are zero.
  for (const Przypadek& p : {Przypadek{"1", "1205000.50", "650000.25"},
                             {"1.a", "205000.50", "150000.25"},
                             {"1.b", "1000000.00", "500000.00"},
                             {"1.1", "1000000.00", "500000.00"},
                             {"1.1.1", "0.00", "0.00"},
                             {"1.1.2", "1000000.00", "500000.00"},
                             {"1.2", "200000.00", "150000.25"},
                             {"1.2.1", "200000.00", "150000.25"},
                             {"1.2.2", "0.00", "0.00"},
                             {"1.3", "0.00", "0.00"},
                             {"1.3.1", "0.00", "0.00"},
                             {"1.3.2", "0.00", "0.00"},
                             {"1.4", "0.00", "0.00"},
                             {"1.4.1", "0.00", "0.00"},
                             {"1.4.2", "0.00", "0.00"},
                             {"1.5", "0.00", "0.00"},
                             {"1.5.1", "0.00", "0.00"},
                             {"1.5.2", "0.00", "0.00"}}) {
    SCOPED_TRACE(p.symbol);
    EXPECT_TRUE(l.contains(pozycjaBestii(p.symbol, "Naklady=") + QLatin1String(p.naklady)));
    EXPECT_TRUE(l.contains(pozycjaBestii(p.symbol, "LimitZobowiazan=") + QLatin1String(p.limit)));
  }
  // Exactly 18 positions, each carrying Naklady.
  EXPECT_EQ(l.filter(QRegularExpression(QStringLiteral("/Pozycja\\[Symbol=[^]]+\\]/Naklady="))).size(), 18);
  // current parts of the property undertaking still count in 1.a and 1.1.1; 2060 and 0 print nothing
  for (const QString& s :
       {pozycjaBestii("1.a", "Limit[Rok=2025]=21234.50"), pozycjaBestii("1.a", "Limit[Rok=2026]=1100.00"),
        pozycjaBestii("1.1.1", "Limit[Rok=2025]=20000.00"), pozycjaBestii("1.1.1", "Limit[Rok=2026]=1000.00"),
        pozycjaBestii("1", "Limit[Rok=2026]=201050.00"), pozycjaBestii("1", "Limit[Rok=2025]=301234.50"),
        pozycjaBestii("1.b", "Limit[Rok=2026]=200000.00")})
    EXPECT_TRUE(l.contains(s)) << s.toStdString();
  // 2060 lies beyond the printed years, so 101's plan for it appears nowhere.
  EXPECT_TRUE(l.filter(QStringLiteral("Rok=2060")).isEmpty());
  // 103 has neither a budget row nor a 2025 plan, so 1.2 prints no 2025 limit.
  EXPECT_TRUE(l.filter(QStringLiteral("Pozycja[Symbol=1.2]/Limit[Rok=2025]")).isEmpty());
  // listed: the "ue" property one under 1.1.2 only, with the superior unit's name and code; the
  // "ppp" current one under 1.2.1 with its own unit, which has no code
  const QStringList wymienione =
      l.filter(QStringLiteral("/Przedsiewziecie[Nazwa=")).filter(QStringLiteral("/NazwaCel="));
  // 102, of the unknown kind, is not listed under any position.
  EXPECT_EQ(wymienione,
            (QStringList{
                pozycjaBestii("1.1.2", "Przedsiewziecia/Przedsiewziecie[Nazwa=Kanalizacja UE]/NazwaCel=Kanalizacja UE"),
                pozycjaBestii("1.2.1", "Przedsiewziecia/Przedsiewziecie[Nazwa=Szkoła PPP]/NazwaCel=Szkoła PPP")}));
  EXPECT_TRUE(
      l.contains(pozycjaBestii("1.1.2",
                               "Przedsiewziecia/Przedsiewziecie[Nazwa=Kanalizacja UE]/JednostkaOdpowiedzialna[ID=0601]="
                               "Urząd Gminy")));
  EXPECT_TRUE(l.contains(pozycjaBestii(
      "1.2.1", "Przedsiewziecia/Przedsiewziecie[Nazwa=Szkoła PPP]/JednostkaOdpowiedzialna=Ośrodek Pomocy")));
}

// The budget year's limit by the extra-budgetary switch, and the undertakings' commitment limits
// from the limits list or, with CONF "3717", from the budget and the planned limits.
TEST_F(PrzedsiewzieciaBestii, BudgetYearAndCommitmentLimitsFollowTheSettings) {
  struct Przypadek {
    const char* nazwa;
    bool zrPozBudz;
    bool limitZBudzetu;
    std::vector<QString> linie;
  };
  const QString z1 = QStringLiteral("Przedsiewziecia/Przedsiewziecie[Nazwa=Kanalizacja UE]/");
  // Replaced: 1.b for 2025 is 300000 − 20000 = 280000. Added: position 1 is 301234.50 + 5 + 7 =
  // 301246.50. From the budget: 1 is 10 + 20 + 5 = 35, 1.1.2 is 10 + 5 = 15 and 1.2.1 is 20.
  const std::vector<Przypadek> przypadki = {
      {"plans of the budget year replaced",
       false,
       false,
       {pozycjaBestii("1", "Limit[Rok=2025]=301234.50"), pozycjaBestii("1.b", "Limit[Rok=2025]=280000.00"),
        pozycjaBestii("1.1.2", "") + z1 + QStringLiteral("Limit[Rok=2025]=280000.00"),
        pozycjaBestii("1.1.2", "") + z1 + QStringLiteral("LimitZobowiazan=500000.00")}},
      {"plans of the budget year added",
       true,
       false,
       {pozycjaBestii("1", "Limit[Rok=2025]=301246.50"), pozycjaBestii("1.a", "Limit[Rok=2025]=21239.50"),
        pozycjaBestii("1.b", "Limit[Rok=2025]=280007.00"),
        pozycjaBestii("1.1.2", "") + z1 + QStringLiteral("Limit[Rok=2025]=280007.00")}},
      {"limits from the budget",
       false,
       true,
       {pozycjaBestii("1", "LimitZobowiazan=35.00"), pozycjaBestii("1.1.2", "LimitZobowiazan=15.00"),
        pozycjaBestii("1.2.1", "LimitZobowiazan=20.00"),
        pozycjaBestii("1.1.2", "") + z1 + QStringLiteral("LimitZobowiazan=15.00")}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    ustawienia(p.zrPozBudz);
    // UPDATE OR INSERT … MATCHING overwrites the one CONF row for each case instead of adding
    // another.
    DB().execute(
        QStringLiteral("UPDATE OR INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES ('3717', 0, 'Limity', :P) "
                       "MATCHING (KOD, IDPAR)"),
        {{QStringLiteral("P"), p.limitZBudzetu ? 1 : 0}});
    TBestiaWPF b(DB());
    // The constructor reads the switch from CONF 3717, so the row must be written before b is
    // built.
    EXPECT_EQ(b.LimitZBudzetu, p.limitZBudzetu);
    naglowek(b);
    const QStringList l = dokument(b);
    for (const QString& s : p.linie) EXPECT_TRUE(l.contains(s)) << s.toStdString();
  }
}

TEST_F(PrzedsiewzieciaBestii, AMissingLimitSourceFailsTheDocumentAndKeepsTheOldFile) {
  // The name NazwaPliku gives for the number "przedsiewziecia".
  const QString plik = katalog.filePath(QStringLiteral("WPF_nr_przedsiewziecia.xml"));
  {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stary");
  }
  struct Przypadek {
    const char* komunikat;
    bool bezBudzetu;
  };
  for (const Przypadek& p : {Przypadek{"Źródło danych „EksportBudzet” jest zamknięte.", true},
                             Przypadek{"Źródło danych „EksportLimityPlanowane” jest zamknięte.", false}}) {
    TBestiaWPF b(DB());
    naglowek(b);
    // Forces the budget sources to be read, so a null source is reached.
    b.LimitZBudzetu = true;
    (p.bezBudzetu ? b.EksportBudzet : b.EksportLimityPlanowane) = nullptr;
    try {
      b.ZapiszDoPliku(plik);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(p.komunikat))) << e.message().toStdString();
    }
    // After each failure the old content is intact and both queries are closed.
    EXPECT_EQ(zawartosc(plik), QByteArray("stary"));
    EXPECT_FALSE(eksportBudzet->isActive());
    EXPECT_FALSE(eksportLimity->isActive());
  }
  // No temporary or partial file is left beside the old document.
  EXPECT_EQ(QDir(katalog.path()).entryList(QDir::Files),
            (QStringList{QStringLiteral("Korvex.ini"), QStringLiteral("WPF_nr_przedsiewziecia.xml")}));
}

// ---------------------------------------------------------------- the dialog

TEST_F(PrzedsiewzieciaBestii, DialogWritesTheUndertakingsWithTheResolutionsForecastWhenItHasOne) {
  idUchwaly = uchwalaBiezaca();
  // Registers the fixture's sources globally, since the dialog builds its own document.
  UstawDanePrzedsiewziecWPI(&dane);
  const QString plik = folderBestii() + QStringLiteral("/WPF_nr_przedsiewziecia.xml");
  const QString glowny = QStringLiteral("DokumentPlanistyczny[Wersja=1.0]/Dokument/");
  for (const bool zWersja : {false, true}) {
    SCOPED_TRACE(zWersja ? "with a version" : "without a version");
    if (zWersja) {
      // a rejected newer version is passed over for the working one
      const int w = wersja(idUchwaly);
      kwotaRoku(pozycja(w, QStringLiteral("A120")), 2025, "1234.5");
      DB().execute(QStringLiteral("UPDATE KX_S_WPF SET KOD_BESTIA = '1' WHERE ID = 'A120'"));
      DB().execute(
          QStringLiteral("INSERT INTO KX_WPF_PROG (ID_WPF_PROG, NR, ROK, ROK_OD, ROK_DO, STATUS, WERSJA, ID_UCHWALY, "
                         "DLUGRECZNIE, DLUGWYKRECZNIE) VALUES (0, 'W2', '2025', '2025', '2040', 11, 2, :U, 0, 0)"),
          {{QStringLiteral("U"), idUchwaly}});
      DB().commit();
    }
    TfrmWPFBestia okno;
    okno.TrybPrzedsiewziec = true;
    okno.FormShow();
    EXPECT_EQ(okno.EditNumer->text(), QStringLiteral("przedsiewziecia"));
    EXPECT_EQ(okno.LabelPlik->text(), QDir::toNativeSeparators(plik));
    // Queues the answer to the one box the export shows.
    boxes.answer(gui::MsgButton::Ok);
    okno.btnWykonajClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Zakończono eksport do bestii"));
    // Cleared so the second pass counts its own box.
    boxes.clear();
    const QStringList l = przeczytaj(plik);
    for (const QString& s :
         {glowny + QStringLiteral("Naglowek/Jednostka/Regon=123456789"),
          glowny + QStringLiteral("Naglowek/Kategoria=ProjektWPF"),
          glowny + QStringLiteral("Naglowek/RokBudzetowy=2025"),
          glowny + QStringLiteral("Naglowek/DataWejscia=2025-02-01"),
          glowny + QStringLiteral("Naglowek/OstRokLimituWydatkowWPF=2030"),
          glowny + QStringLiteral("Naglowek/OstRokPrognozyDluguWPF=") + (zWersja ? QStringLiteral("2030") : QString()),
          pozycjaBestii("1.1.2", "Naklady=1000000.00")})
      EXPECT_TRUE(l.contains(s)) << s.toStdString();
    EXPECT_EQ(l.filter(QStringLiteral("/Zalaczniki/WPF/Pozycja[Symbol=1]/Prognoza[Rok=2025]=1234.50")).size(),
              zWersja ? 1 : 0);
  }
}

TEST_F(PrzedsiewzieciaBestii, DialogInForecastModeWritesTheOpenVersion) {
  idUchwaly = uchwalaBiezaca();
  const int w = wersja(idUchwaly);
  kwotaRoku(pozycja(w, QStringLiteral("A120")), 2026, "-12");
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET KOD_BESTIA = '1' WHERE ID = 'A120'"));
  DB().commit();
  // Built with the resolution and budget year, its version opened and then registered, so the
  // dialog in forecast mode reads it.
  TdtmWPF m(DB(), idUchwaly, QStringLiteral("2025"));  // as the forecast window opens it
  m.OtworzWersje();
  UstawDtmWPF(&m);
  TfrmWPFBestia okno;
  okno.TrybWPF = true;
  okno.FormShow();
  // The number shown by default is W1.
  EXPECT_EQ(okno.EditNumer->text(), QStringLiteral("W1"));
  // a number typed by the user names the file
  okno.EditNumer->setText(QStringLiteral("12/2024 projekt"));
  const QString plik = folderBestii() + QStringLiteral("/WPF_nr_12_2024_projekt.xml");
  EXPECT_EQ(okno.LabelPlik->text(), QDir::toNativeSeparators(plik));
  okno.ComboBoxKategorie->setCurrentText(QStringLiteral("ZmianaWPF"));
  boxes.answer(gui::MsgButton::Ok);
  okno.btnWykonajClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral("INFORMACJA"));
  const QStringList l = przeczytaj(plik);
  const QString glowny = QStringLiteral("DokumentPlanistyczny[Wersja=1.0]/Dokument/");
  for (const QString& s : {glowny + QStringLiteral("Naglowek/Kategoria=ZmianaWPF"),
                           glowny + QStringLiteral("Naglowek/Numer=12/2024 projekt"),
                           glowny + QStringLiteral("Naglowek/OstRokPrognozyDluguWPF=2030"),
                           glowny + QStringLiteral("Zalaczniki/WPF/Pozycja[Symbol=1]/Prognoza[Rok=2026]=-12.00")})
    EXPECT_TRUE(l.contains(s)) << s.toStdString();
  // Forecast mode writes no undertakings attachment.
  EXPECT_TRUE(l.filter(QStringLiteral("PrzedsiewzieciaWPF")).isEmpty());
}

// A failed export shows its error alone and leaves the earlier document as it was.
TEST_F(PrzedsiewzieciaBestii, DialogShowsOnlyTheErrorOfAFailedExport) {
  uchwalaBiezaca();
  // With the budget as the source of limits, the null EksportBudzet below makes the export fail.
  DB().execute(
      QStringLiteral("UPDATE OR INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES ('3717', 0, 'Limity', 1) "
                     "MATCHING (KOD, IDPAR)"));
  dane.EksportBudzet = nullptr;
  UstawDanePrzedsiewziecWPI(&dane);
  const QString plik = folderBestii() + QStringLiteral("/WPF_nr_przedsiewziecia.xml");
  // The dialog's folder must exist before the old file can be put in it.
  ASSERT_TRUE(QDir().mkpath(folderBestii()));
  {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("stary");
  }
  TfrmWPFBestia okno;
  okno.TrybPrzedsiewziec = true;
  okno.FormShow();
  boxes.answer(gui::MsgButton::Ok);
  okno.btnWykonajClick();
  // Only the error box is shown, with no completion message after it.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().front().title, QStringLiteral("BŁĄD"));
  EXPECT_TRUE(boxes.shown().front().text.startsWith(
      QStringLiteral("Błąd podczas eksportu do bestii\r\n\r\nŹródło danych „EksportBudzet” jest zamknięte.")))
      << boxes.shown().front().text.toStdString();
  EXPECT_EQ(zawartosc(plik), QByteArray("stary"));
}

}  // namespace
