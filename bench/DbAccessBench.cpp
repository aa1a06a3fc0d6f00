// Inserting and reading back 100,000 rows through db::Statement against the same work through
// the bare Firebird client interface; prints the ratio (target: within 1.5x).
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/Currency.h"

namespace {

constexpr int kRows = 100000;
const char* kCreate = "CREATE TABLE B_T (ID INTEGER NOT NULL, NAZWA VARCHAR(60), KWOTA NUMERIC(18,2), DATA_U DATE)";

// Builds a path under the system temp directory's kx-bench folder, creating the folder if needed
// and deleting any file left there, so database creation always starts on a fresh path.
QString scratch(const char* name) {
  const QString dir = QDir::tempPath() + QStringLiteral("/kx-bench");
  QDir().mkpath(dir);
  const QString path = dir + u'/' + QLatin1String(name);
  QFile::remove(path);
  return path;
}

db::ConnectParams params(const QString& path) {
  db::ConnectParams p;
  p.path = path;
  return p;
}

// Creates and fills the table through db::Connection. The clock starts only after the table
// exists, so database creation and DDL stay out of the timing. It covers the inserts, the commit,
// the full read-back and the statements' destruction at the end of the inner block, but not close
// or file removal.
double layerRun() {
  const QString path = scratch("layer.fdb");
  db::Connection::createDatabase(params(path));
  db::Connection c;
  c.open(params(path));
  c.execute(QString::fromLatin1(kCreate));
  c.commit();
  const auto t0 = std::chrono::steady_clock::now();
  {
    // One prepared statement is reused for all rows; only its parameters are rebound on each pass.
    db::Statement ins(c, QStringLiteral("INSERT INTO B_T VALUES (:ID, :NAZWA, :KWOTA, :DATA_U)"));
    const QDate d(2026, 1, 1);
    for (int i = 0; i < kRows; ++i) {
      ins.setParam(QStringLiteral("ID"), i);
      ins.setParam(QStringLiteral("NAZWA"), QStringLiteral("Pozycja planu nr %1").arg(i));
      ins.setParam(QStringLiteral("KWOTA"), QVariant::fromValue(Currency::fromRaw(qint64(i) * 100)));
      // i % 365 cycles the date through one year starting from 2026-01-01.
      ins.setParam(QStringLiteral("DATA_U"), d.addDays(i % 365));
      ins.execute();
    }
    c.commit();
    db::Statement sel(c, QStringLiteral("SELECT ID, NAZWA, KWOTA, DATA_U FROM B_T"));
    sel.execute();
    qint64 sum = 0;
    while (sel.next()) {
      // Every column of every row feeds the sum, and DoNotOptimize keeps the sum, so the reads
      // cannot be dropped as dead code.
      sum += sel.value(0).toInt() + sel.value(1).toString().size() + sel.value(2).value<Currency>().raw() +
             sel.value(3).toDate().day();
    }
    benchmark::DoNotOptimize(sum);
    c.commit();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  c.close();
  QFile::remove(path);
  return s;
}

// Does the same work through the Firebird OO API. The database is still created by db::Connection
// so both runs start from the same kind of file. ThrowStatusWrapper turns every failed call into
// an exception.
double rawRun() {
  using namespace Firebird;
  const QString path = scratch("raw.fdb");
  db::Connection::createDatabase(params(path));
  IMaster* master = fb_get_master_interface();
  ThrowStatusWrapper st(master->getStatus());
  IProvider* prov = master->getDispatcher();
  IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
  dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1250");
  const QByteArray file = QFile::encodeName(path);
  IAttachment* att = prov->attachDatabase(&st, file.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
  dpb->dispose();
  ITransaction* tra = att->startTransaction(&st, 0, nullptr);
  // Dialect 3, with no transaction parameters and no input or output messages.
  att->execute(&st, tra, 0, kCreate, 3, nullptr, nullptr, nullptr, nullptr);
  tra->commit(&st);
  const auto t0 = std::chrono::steady_clock::now();
  {
    IUtil* util = master->getUtilInterface();
    tra = att->startTransaction(&st, 0, nullptr);
    IStatement* ins = att->prepare(&st, tra, 0, "INSERT INTO B_T VALUES (?, ?, ?, ?)", 3,
                                   IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* im = ins->getInputMetadata(&st);
    // The input message is one flat buffer sized by the metadata; the value and null-indicator
    // offsets are read once, before the loop.
    std::vector<unsigned char> buf(im->getMessageLength(&st));
    unsigned off[4], nul[4];
    for (unsigned i = 0; i < 4; ++i) {
      off[i] = im->getOffset(&st, i);
      nul[i] = im->getNullOffset(&st, i);
    }
    for (int i = 0; i < kRows; ++i) {
      unsigned char* b = buf.data();
      // The buffer is reused, so each row clears all four null indicators; zero means not null.
      for (unsigned k = 0; k < 4; ++k) *reinterpret_cast<short*>(b + nul[k]) = 0;
      *reinterpret_cast<int*>(b + off[0]) = i;
      // In the message a VARCHAR is a 2-byte length followed by the bytes, hence the copy at
      // off[1] + 2. The longest name, "Pozycja planu nr 99999", has 22 characters and fits
      // VARCHAR(60).
      const QByteArray name = QStringLiteral("Pozycja planu nr %1").arg(i).toLatin1();
      *reinterpret_cast<unsigned short*>(b + off[1]) = static_cast<unsigned short>(name.size());
      std::memcpy(b + off[1] + 2, name.constData(), size_t(name.size()));
      *reinterpret_cast<qint64*>(b + off[2]) = qint64(i) * 100;
      *reinterpret_cast<ISC_DATE*>(b + off[3]) = util->encodeDate(2026, 1, 1 + unsigned(i % 28));
      ins->execute(&st, tra, im, b, nullptr, nullptr);
    }
    im->release();
    ins->free(&st);
    tra->commit(&st);
    tra = att->startTransaction(&st, 0, nullptr);
    IStatement* sel = att->prepare(&st, tra, 0, "SELECT ID, NAZWA, KWOTA, DATA_U FROM B_T", 3,
                                   IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* om = sel->getOutputMetadata(&st);
    std::vector<unsigned char> out(om->getMessageLength(&st));
    // Output offsets overwrite the input ones; null indicators are not consulted when reading.
    for (unsigned i = 0; i < 4; ++i) off[i] = om->getOffset(&st, i);
    IResultSet* rs = sel->openCursor(&st, tra, nullptr, nullptr, om, 0);
    qint64 sum = 0;
    // fetchNext returns RESULT_OK for each row and a different code once the cursor is exhausted,
    // which ends the loop.
    while (rs->fetchNext(&st, out.data()) == IStatus::RESULT_OK) {
      const unsigned char* b = out.data();
      unsigned y, m, d;
      util->decodeDate(*reinterpret_cast<const ISC_DATE*>(b + off[3]), &y, &m, &d);
      const auto len = *reinterpret_cast<const unsigned short*>(b + off[1]);
      sum += *reinterpret_cast<const int*>(b + off[0]) +
             QString::fromLatin1(reinterpret_cast<const char*>(b + off[1] + 2), len).size() +
             *reinterpret_cast<const qint64*>(b + off[2]) + d;
    }
    benchmark::DoNotOptimize(sum);
    rs->close(&st);
    om->release();
    sel->free(&st);
    tra->commit(&st);
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  att->detach(&st);
  st.dispose();
  QFile::remove(path);
  return s;
}

// Each holds the fastest run in seconds; 0 means no run has finished yet.
double gLayer = 0, gRaw = 0;

void BM_Layer(benchmark::State& state) {
  for (auto _ : state) {
    const double s = layerRun();
    gLayer = gLayer == 0 ? s : std::min(gLayer, s);
    // With UseManualTime only the time measured inside the run counts, not setup or cleanup.
    state.SetIterationTime(s);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawApi(benchmark::State& state) {
  for (auto _ : state) {
    const double s = rawRun();
    gRaw = gRaw == 0 ? s : std::min(gRaw, s);
    state.SetIterationTime(s);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Each benchmark runs exactly three times, reported in milliseconds.
BENCHMARK(BM_RawApi)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratio is printed only when both benchmarks ran; for example, a layer time of 1.2 s against
  // a raw time of 0.9 s prints a ratio of 1.33.
  if (gRaw > 0 && gLayer > 0)
    std::printf("insert + read of %d rows: layer %.3f s, raw client %.3f s, ratio %.2f (target <= 1.50)\n", kRows,
                gLayer, gRaw, gLayer / gRaw);
  // Called once, after every run has closed its attachment.
  db::shutdownClient();
  return 0;
}
