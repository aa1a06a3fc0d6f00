// A 500-page list (20,000 rows in two group levels, page sums, "page x of y") laid out by the
// report engine and written to PDF. Reports rows per second (target: the whole print under 10 s
// on a 2-core machine).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "platform/db/MemTable.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

namespace {

// 20 divisions × 5 chapters × 200 positions.
constexpr int kRows = 20000;

// Rows group by DZIAL, then by ROZDZIAL, each with a footer sum. The summary sums KWOTA over the
// Pozycje band, and the page footer carries the page sum and "page x of y" through [Page] and
// [TotalPages].
const char* kTemplate = R"(<report title="Plan wydatków">
  <page paper="A4" margins="10" fontSize="8">
    <pageHeader height="8"><text width="190" height="6" size="10" bold="true">Plan wydatków jednostek na rok 2025</text></pageHeader>
    <columnHeader height="6">
      <text width="20" height="6" bold="true" frame="all">Paragraf</text>
      <text left="20" width="120" height="6" bold="true" frame="all">Nazwa</text>
      <text left="140" width="50" height="6" bold="true" frame="all" align="right">Kwota</text>
    </columnHeader>
    <data name="Pozycje" dataset="Plan">
      <group condition='Plan."DZIAL"'>
        <header height="6"><text width="190" height="6" bold="true">Dział [Plan."DZIAL"]</text></header>
        <footer height="6"><text width="140" height="6" bold="true" align="right">Razem dział [Plan."DZIAL"]:</text>
          <text left="140" width="50" height="6" bold="true" align="right" format="amount">[SUM(Plan."KWOTA")]</text></footer>
      </group>
      <group condition='Plan."ROZDZIAL"'>
        <header height="6"><text left="5" width="185" height="6">Rozdział [Plan."ROZDZIAL"]</text></header>
        <footer height="6"><text left="140" width="50" height="6" align="right" format="amount">[SUM(Plan."KWOTA")]</text></footer>
      </group>
      <row height="6.2">
        <text width="20" height="6.2" frame="all" stretch="max">[Plan."PAR"]</text>
        <text left="20" width="120" height="6.2" frame="all" stretch="max">[Plan."NAZWA"]</text>
        <text left="140" width="50" height="6.2" frame="all" stretch="max" align="right" format="amount">[Plan."KWOTA"]</text>
      </row>
    </data>
    <reportSummary height="8"><text left="140" width="50" height="6" bold="true" align="right" format="amount">[SUM(Plan."KWOTA", Pozycje)]</text></reportSummary>
    <pageFooter height="8">
      <text width="100" height="6.2" format="amount">Suma strony: [SUM(Plan."KWOTA")]</text>
      <text left="100" width="90" height="6.2" align="right">Strona [Page] z [TotalPages]</text>
    </pageFooter>
  </page>
</report>)";

// 20 divisions, 5 chapters each, 200 positions per chapter.
void fill(db::MemTable& t) {
  t.addField(QStringLiteral("DZIAL"), db::FieldType::String, 3);
  t.addField(QStringLiteral("ROZDZIAL"), db::FieldType::String, 5);
  t.addField(QStringLiteral("PAR"), db::FieldType::String, 4);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 200);
  t.addField(QStringLiteral("KWOTA"), db::FieldType::Currency);
  t.open();
  for (int i = 0; i < kRows; ++i) {
    const QString dz = QString::number(600 + i / 1000);
    const QString rz = dz + QString::number(10 + (i / 200) % 5);
    t.appendRecord({dz, rz, QString::number(4000 + i % 300),
                    QStringLiteral("Wydatki bieżące jednostek budżetowych – pozycja %1").arg(i),
                    QVariant::fromValue(Currency::fromRaw(qint64(i) * 7919 % 100000000))});
  }
  // Returns to the first record so the report reads the dataset from its start.
  t.first();
}

void load(report::Report& r, db::MemTable& t) {
  fill(t);
  // The template is parsed before the dataset is bound under the name "Plan" that its expressions
  // use.
  r.loadXml(QString::fromUtf8(kTemplate), QStringLiteral("ReportBench"));
  r.setDataset(QStringLiteral("Plan"), t);
}

void prepareOnly(benchmark::State& state) {
  db::MemTable t;
  report::Report r;
  load(r, t);
  int pages = 0;
  // Only layout is timed here; pages records the count from the last run.
  for (auto _ : state) pages = r.prepare().pageCount();
  state.counters["pages"] = pages;
  // kIsIterationInvariantRate multiplies kRows by the iterations and divides by the elapsed time,
  // giving rows per second.
  state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

void prepareAndPdf(benchmark::State& state) {
  db::MemTable t;
  report::Report r;
  load(r, t);
  const QString pdf = QDir::tempPath() + QStringLiteral("/kx-report-bench.pdf");
  int pages = 0;
  for (auto _ : state) {
    // The report is laid out and written to PDF in every iteration, so the time covers the whole
    // print.
    pages = r.prepare().pageCount();
    report::writePdf(r.prepared(), pdf);
  }
  // The PDF is removed only after the loop, since each iteration overwrites the same path.
  QFile::remove(pdf);
  state.counters["pages"] = pages;
  state.counters["rows_per_s"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate);
}

// Two iterations each, because a single layout of 500 pages already takes seconds.
BENCHMARK(prepareOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(prepareAndPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // Without a display the offscreen platform is used, unless the caller has already chosen one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // fonts need the application
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
