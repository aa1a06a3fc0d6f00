// The register's documents: 300 units, 60,000 document rows of one year (5,000 in the biggest
// unit; chains of 3 versions), each with 4 terms of 3 classification lines. Times opening the
// biggest unit's list for the whole year, and the level sums refreshed after one line is posted,
// each against the same statements run through db::Statement. Prints both and their ratio
// (target: within 1.5 times).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <optional>

#include "bench/BazaRejestru.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

constexpr int kJednostki = 300;
constexpr int kPierwszaJednostka = 100001;  // the biggest unit
constexpr int kWierszeNajwiekszej = 5000;
constexpr int kWiersze = 60000;
constexpr int kPowtorzenia = 3;

// Every unit's chains of three versions, each version with 4 terms of 3 lines, generated in the
// database; the biggest unit has its plan of status 9.
void zasiej(db::Connection& c) {
  bench::ZasiejDokumenty(c, kPierwszaJednostka, kJednostki, kWierszeNajwiekszej,
                         (kWiersze - kWierszeNajwiekszej) / (kJednostki - 1), QStringLiteral("B-"), 1000000);
  c.commit();
}

// Runs a select and reads every value of every row, as a dataset's open does.
int przeczytaj(db::Connection& c, const QString& sql, const QVariantMap& parametry) {
  db::Statement s(c, sql);
  s.setParams(parametry);
  s.execute();
  int wiersze = 0;
  while (s.next()) {
    for (int k = 0; k < s.columnCount(); ++k) (void)s.value(k);
    ++wiersze;
  }
  return wiersze;
}

QVariantMap parametry(const db::SqlQuery& q) {
  QVariantMap p;
  for (const QString& n : q.paramNames()) p.insert(n, q.param(n));
  return p;
}

class Sluchacz : public TSluchaczDanychDokumentow {
 public:
  bool StatusZaznaczony(int) override { return true; }
  QString KolumnaSortowania() override { return QStringLiteral("Numer"); }
  int Strona() override { return 3; }
};

void dokumenty(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("dokumenty.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    db::Connection c;
    if (!bench::ZainstalujRejestr(c, sciezka)) {
      state.SkipWithError("the register's tables could not be installed");
      return;
    }
    c.setAutoCommit(false);
    const double siew = bench::Czas([&] { zasiej(c); });
    c.setAutoCommit(true);
    std::optional<TUstawienia> ustawienia;
    ustawienia.emplace(c);
    ustawienia->ZaPPD = true;
    UstawUstawienia(&*ustawienia);
    Sluchacz sluchacz;

    double lista = 0, listaSurowa = 0, sumy = 0, sumySurowe = 0;
    int wiersze = 0, wierszeSurowe = 0;
    for (int i = 0; i < kPowtorzenia; ++i) {
      TDataDokumenty m(c);
      m.UstawSluchacza(&sluchacz);
      m.UstawRok(QStringLiteral("2025"));
      m.UstawMiesiac(QStringLiteral("00"));
      m.UstawJednostke(kPierwszaJednostka);
      m.OtworzSlowniki();
      lista += bench::Czas([&] { m.OtworzDokumenty(); });
      wiersze = m.QueryDok.recordCount();
      listaSurowa += bench::Czas([&] { wierszeSurowe = przeczytaj(c, m.QueryDok.workingSql(), parametry(m.QueryDok)); });

      // one line of a document of the middle of the year changed and posted on the plan page
      m.QueryDok.locate(QStringLiteral("NUMER"), QStringLiteral("D/0/2400"));
      m.OtworzStrone(3);
      m.QueryDekretacja.edit();
      m.QueryDekretacja.fieldByName(QStringLiteral("KWOTA")).setValue(11.0 + i);
      sumy += bench::Czas([&] { m.QueryDekretacja.post(); });
      sumySurowe += bench::Czas([&] {
        for (db::SqlQuery* q : {static_cast<db::SqlQuery*>(&m.QueryPoziom), static_cast<db::SqlQuery*>(&m.QueryNizej),
                                static_cast<db::SqlQuery*>(&m.QueryPlan)})
          przeczytaj(c, q->workingSql(), parametry(*q));
        przeczytaj(c, m.QueryDekretacja.workingSql(), parametry(m.QueryDekretacja));
        db::Statement zapis(c, QStringLiteral("update FK_DEKRETACJA set KWOTA = :K where ID = :ID"));
        zapis.setParam(QStringLiteral("K"), 11.0 + i);
        zapis.setParam(QStringLiteral("ID"), m.QueryDekretacja.fieldByName(QStringLiteral("ID")).value());
        zapis.execute();
      });
    }
    lista /= kPowtorzenia;
    listaSurowa /= kPowtorzenia;
    sumy /= kPowtorzenia;
    sumySurowe /= kPowtorzenia;
    state.SetIterationTime(lista + sumy);
    std::printf("seeded %d document rows of %d units in %.1f s\n", kWiersze, kJednostki, siew);
    std::printf("list of the biggest unit (%d rows, %d raw): %8.1f ms, db::Statement: %8.1f ms, ratio %.2f (target 1.5)\n",
                wiersze, wierszeSurowe, lista * 1000, listaSurowa * 1000, lista / listaSurowa);
    std::printf("level sums after one line post: %8.1f ms, db::Statement: %8.1f ms, ratio %.2f (target 1.5)\n",
                sumy * 1000, sumySurowe * 1000, sumy / sumySurowe);
    UstawUstawienia(nullptr);
    c.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(dokumenty)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
