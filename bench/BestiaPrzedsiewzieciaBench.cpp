// The Ministry document of undertakings for 800 undertakings with plans over 26 years: the
// writer's whole document (the editor's four datasets opened, the positions summed and the file
// saved) against reading the same four datasets raw through db::Statement. Prints the times,
// their ratio and the statements the writer runs besides the datasets (target: a fixed few,
// never one per undertaking).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/BazaKorvexa.h"
#include "korvex/forecast/BestiaWPF.h"
#include "korvex/forecast/DanePrzedsiewziecWPI.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"

namespace {

// The seeding loop below creates this many undertakings, and the writer fails the run when it
// issues at least this many statements of its own.
constexpr int kPrzedsiewziecia = 800;
// Undertaking i gets unit i % 40 and parent unit (i / 40) % 40, so each of the 40 units is used
// again and again.
constexpr int kJednostki = 40;
constexpr int kRokOd = 2025;
// Each undertaking gets one plan row for each of 26 years from 2025, which makes 800 × 26 = 20,800
// rows in B_PLANY; DATA_DO is 31 December of 2025 + i % 26.
constexpr int kLata = 26;

// The four datasets of the investment-plan editor, as tables of their own.
const char* const kZbiory[] = {
    "select ID_ZADANIA, ID_JB, ID_PARENT, NAZWA, DATA_OD, DATA_DO, WARTOSC_K, TYP_WPF, RODZAJ from B_ZADANIA order by "
    "ID_ZADANIA",
    "select ID_ZADANIA, SUMA, KORVEXI from B_BUDZET", "select ID_ZADANIA, SUMA from B_LIMITY",
    "select ID_ZADANIA, ROK, B_PO, M_PO from B_PLANY order by ID_ZADANIA, ROK"};

// Creates the four plain tables behind the editor's datasets, 40 units and the undertakings' rows,
// then commits. The DDL is committed before the inserts that use those tables.
void zasiej(db::Connection& c) {
  for (const char* ddl :
       {"CREATE TABLE B_ZADANIA (ID_ZADANIA INTEGER, ID_JB INTEGER, ID_PARENT INTEGER, NAZWA VARCHAR(200), DATA_OD "
        "DATE, "
        "DATA_DO DATE, WARTOSC_K NUMERIC(18,2), TYP_WPF INTEGER, RODZAJ CHAR(1))",
        "CREATE TABLE B_BUDZET (ID_ZADANIA INTEGER, SUMA NUMERIC(18,2), KORVEXI NUMERIC(18,2))",
        "CREATE TABLE B_LIMITY (ID_ZADANIA INTEGER, SUMA NUMERIC(18,2))",
        "CREATE TABLE B_PLANY (ID_ZADANIA INTEGER, ROK INTEGER, B_PO NUMERIC(18,2), M_PO NUMERIC(18,2))"})
    c.execute(QLatin1String(ddl));
  c.commit();
  QList<int> jednostki, typy;
  {
    // ID_JB goes in as 0 and the key the row actually gets comes back through RETURNING, read
    // after next(); those keys, not 0..39, go into jednostki.
    db::Statement s(c,
                    QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, KOD_BESTIA, ID_PARENT) VALUES "
                                   "(0, :K, 'U', :K, :K, 0) RETURNING ID_JB"));
    for (int j = 0; j < kJednostki; ++j) {
      s.setParam(QStringLiteral("K"), QStringLiteral("J%1").arg(j));
      s.execute();
      s.next();
      jednostki << s.value(0).toInt();
    }
    // The investment-plan types are read in key order. When none exist, TYP_WPF is written as
    // null.
    db::Statement t(c, QStringLiteral("select ID from KX_S_TYPY_WPF order by ID"));
    t.execute();
    while (t.next()) typy << t.value(0).toInt();
  }
  db::Statement z(c, QStringLiteral("INSERT INTO B_ZADANIA VALUES (:ID, :JB, :P, :N, '2024-01-01', :DO, :W, :T, :R)"));
  db::Statement b(c, QStringLiteral("INSERT INTO B_BUDZET VALUES (:ID, :S, :K)"));
  db::Statement l(c, QStringLiteral("INSERT INTO B_LIMITY VALUES (:ID, :S)"));
  db::Statement p(c, QStringLiteral("INSERT INTO B_PLANY VALUES (:ID, :ROK, :B, :M)"));
  for (int i = 1; i <= kPrzedsiewziecia; ++i) {
    // Example: i = 41 gives unit jednostki[1], parent jednostki[1], end date 2040-12-31 and RODZAJ
    // "M" (41 % 3 = 2). Only multiples of 3, such as 42, get "B".
    z.setParams({{QStringLiteral("ID"), i},
                 {QStringLiteral("JB"), jednostki[i % kJednostki]},
                 {QStringLiteral("P"), jednostki[(i / kJednostki) % kJednostki]},
                 {QStringLiteral("N"), QStringLiteral("Przedsięwzięcie %1").arg(i)},
                 {QStringLiteral("DO"), QDate(kRokOd + i % kLata, 12, 31)},
                 {QStringLiteral("W"), 100000.5 + i},
                 {QStringLiteral("T"), typy.isEmpty() ? QVariant() : QVariant(typy[i % typy.size()])},
                 {QStringLiteral("R"), i % 3 ? QStringLiteral("M") : QStringLiteral("B")}});
    z.execute();
    b.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("S"), 5000.25 + i}, {QStringLiteral("K"), 1000.5}});
    b.execute();
    l.setParams({{QStringLiteral("ID"), i}, {QStringLiteral("S"), 20000 + i}});
    l.execute();
    // For year offset r, B_PO is 10.5 + r and M_PO is 100.25 × r, so the year-0 row has an M_PO of
    // zero.
    for (int r = 0; r < kLata; ++r) {
      p.setParams({{QStringLiteral("ID"), i},
                   {QStringLiteral("ROK"), kRokOd + r},
                   {QStringLiteral("B"), 10.5 + r},
                   {QStringLiteral("M"), 100.25 * r}});
      p.execute();
    }
  }
  // All 800 undertakings and their rows are committed in one transaction.
  c.commit();
}

// Runs the four selects through db::Statement and adds up the text length of every column of every
// row, so each value is really fetched and converted. The commit that ends the reading transaction
// falls inside the timed span.
double czytajSurowo(db::Connection& c) {
  return bench::Czas([&] {
    double suma = 0;
    for (const char* sql : kZbiory) {
      db::Statement s(c, QLatin1String(sql));
      s.execute();
      while (s.next())
        for (int k = 0; k < s.columnCount(); ++k) suma += s.value(k).toString().size();
    }
    benchmark::DoNotOptimize(suma);
    c.commit();
  });
}

// Each iteration builds its own database from the base schema, answers boxes through OdpowiedzTak,
// upgrades and seeds the database, and points the settings at an ini file in the bench folder.
void przedsiewziecia(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("bestia.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    zasiej(dm.DB);
    const QString folder = QDir::tempPath() + QStringLiteral("/kx-bench");
    UstawParamsKX(std::make_unique<TParamsKX>(folder + QStringLiteral("/bestia.ini")));
    {
      // The first raw read is discarded, so neither timed side pays for a cold cache.
      czytajSurowo(dm.DB);  // warms the cache for both sides
      const double surowo = czytajSurowo(dm.DB);
      // Four queries reuse the raw-read texts exactly, so both sides read the same rows; the fifth
      // supplies the unit names and codes.
      db::SqlQuery lista(dm.DB), budzet(dm.DB), limity(dm.DB), plany(dm.DB), jednostki(dm.DB);
      lista.setSql(QLatin1String(kZbiory[0]));
      budzet.setSql(QLatin1String(kZbiory[1]));
      limity.setSql(QLatin1String(kZbiory[2]));
      plany.setSql(QLatin1String(kZbiory[3]));
      jednostki.setSql(QStringLiteral("select ID_JB, NAZWA, KOD_BESTIA from KX_S_JB"));
      TDanePrzedsiewziecWPI dane{&lista, &budzet, &limity, &plany, &jednostki, nullptr, nullptr};
      int zapytania = 0;
      const QString plik = folder + QStringLiteral("/WPF_nr_przedsiewziecia.xml");
      const double dokument = bench::Czas([&] {
        // The datasets are opened inside the timed span but before the trace hook is set, so their
        // own statements are not counted.
        for (db::SqlQuery* q : {&lista, &budzet, &limity, &plany, &jednostki}) q->open();
        // From here on, every statement the connection traces while the writer builds and saves
        // the document adds one to zapytania.
        dm.DB.onTrace = [&](const QString&, const QVariantMap&) { ++zapytania; };
        TBestiaWPF b(dm.DB);
        b.RokBudzetowy = QString::number(kRokOd);
        b.Numer = QStringLiteral("przedsiewziecia");
        b.ZalacznikPrzedsiewziec = true;
        b.UstawDanePrzedsiewziec(dane);
        b.ZapiszDoPliku(plik);
        // The hook is cleared inside the timed lambda, so statements after the save are never
        // counted.
        dm.DB.onTrace = nullptr;
      });
      // With UseManualTime, the reported time is only the document, not the seeding or the raw
      // reads.
      state.SetIterationTime(dokument);
      std::printf("%d undertakings, plans over %d years (%d rows)\n", kPrzedsiewziecia, kLata,
                  kPrzedsiewziecia * kLata);
      std::printf("document: %7.1f ms, raw read of the four datasets %7.1f ms, ratio %.2f\n", dokument * 1000,
                  surowo * 1000, dokument / surowo);
      std::printf("statements of the writer besides the datasets: %d (target: a fixed few, not one per undertaking)\n",
                  zapytania);
      // Reaching 800 statements means roughly one per undertaking, and the run is marked as
      // failed.
      if (zapytania >= kPrzedsiewziecia) state.SkipWithError("one statement per undertaking");
      QFile::remove(plik);
    }
    // The settings are cleared before the connection closes and the database file is removed.
    UstawParamsKX(nullptr);
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

// One iteration in milliseconds, timed by the values passed to SetIterationTime.
BENCHMARK(przedsiewziecia)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
