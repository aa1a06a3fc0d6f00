// The unit-plan window opened offscreen on a correction of a unit with 2,000 expenditure positions
// and an adopted plan of the same lines: entering the positions page "Dochody/Wydatki" (what a
// user waits for each time the page opens) and saving 200 rows changed on it, against the raw
// reads and writes of the same rows through db::Statement. Prints the times and the ratios
// (targets: the page under 0.5 s, the load and the save at most three times the raw statements).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"

namespace {

constexpr int kPozycje = 2000;
constexpr int kZmienione = 200;
constexpr int kJednostka = 1000;
constexpr int kPowtorzenia = 5;

// The budget act (adopted, the unit's adopted plan of every line) and its correction with the
// unit's working version of the same 2,000 lines changed; the key of the working version.
int zasiej(db::Connection& c) {
  kxtest::Zasiew z = bench::UrzadGminy2024(c, kJednostka);
  z.akt({.id = 1, .typ = QStringLiteral("KX"), .data = QDate(2024, 1, 10), .status = 9, .podtyp = 2, .kolej = 1,
         .nr = QStringLiteral("1/2024")});
  const int przyjety = z.plan({.status = 9}).idSpraw();
  bench::PozycjeWydatkow(c, przyjety, kPozycje, [](int i) { return 100000.0 + i; });
  z.akt({.id = 2, .typ = QStringLiteral("KP"), .data = QDate(2024, 3, 1), .status = 1, .podtyp = 2, .kolej = 1,
         .nr = QStringLiteral("2/2024"), .dataUod = QDate(2024, 3, 2)});
  const int id = z.plan({.status = 1}).idSpraw();
  bench::PozycjeWydatkow(c, id, kPozycje, [](int i) { return (i % 3 == 0 ? -1 : 1) * (1000.0 + i); });
  c.commit();
  return id;
}

void oknoPozycji(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("oknobj.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    QTemporaryDir katalog;
    UstawParamsKX(std::make_unique<TParamsKX>(katalog.filePath(QStringLiteral("Korvex.ini"))));
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    const int wersja = zasiej(dm.DB);
    bench::ZalogujWRoku(dm, QStringLiteral("2024"));
    dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 2);
    {
      double otwarcie = 0;
      const double pokazanie = bench::Czas([&] {
        std::unique_ptr<TfrmBudzetJ> okno;
        const double start = bench::Czas([&] {
          okno = fmBudzetJ::UtworzOkno(0, kJednostka);
          okno->show();
          QApplication::processEvents();
        });
        std::printf("the window shown: %7.1f ms\n", start * 1000);
        TfrmBudzetJ& o = *okno;
        int wiersze = 0;
        double odczyt = 0, zapis = 0, surowyZapis = 0;
        for (int i = 0; i < kPowtorzenia; ++i) {
          o.pgBudzetJ->setCurrentWidget(o.tabPlany);
          QApplication::processEvents();
          otwarcie += bench::Czas([&] {
            o.pgBudzetJ->setCurrentWidget(o.tabBJPoz);
            QApplication::processEvents();
          });
          wiersze = o.Pozycje->memBudzet_J_POZ.recordCount();
          odczyt += bench::Czas([&] {
            // the two reads behind the page: the flow's positions and the plan before the change
            db::Statement s(dm.DB, QStringLiteral("select * from KX_BUDZET_J_POZ where IDSPRAW=:S and PRZEPLYW='W' "
                                                  "order by IDD"));
            s.setParam(QStringLiteral("S"), wersja);
            s.execute();
            double suma = 0;
            while (s.next())
              for (int k = 0; k < s.columnCount(); ++k) suma += s.value(k).toString().size();
            s.close();
            db::Statement b(dm.DB, QStringLiteral("select poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, poz.ID_ZADANIA, "
                                                  "sum(poz.WARTOSC) from KX_BUDZET_J_POZ poz join KX_BUDZET_J bj on "
                                                  "poz.IDSPRAW=bj.IDSPRAW where bj.ID_JB=:JB and bj.STATUS=9 group by 1, "
                                                  "2, 3, 4, 5"));
            b.setParam(QStringLiteral("JB"), kJednostka);
            b.execute();
            while (b.next()) suma += b.value(0).toString().size();
            benchmark::DoNotOptimize(suma);
          });
          // 200 rows changed on the page, then "Zapisz zmiany do bazy"
          const QVariantList klucze = bench::ZmienCoDziesiatyWiersz(o.Pozycje->memBudzet_J_POZ, kZmienione, i);
          zapis += bench::Czas([&] {
            if (!o.ZapiszPozycje()) state.SkipWithError("the save failed");
          });
          surowyZapis += bench::Czas([&] {
            bench::ZapiszPozycjeSurowo(dm.DB, klucze, wersja, i);
            dm.DB.commit();
          });
        }
        otwarcie /= kPowtorzenia;
        odczyt /= kPowtorzenia;
        zapis /= kPowtorzenia;
        surowyZapis /= kPowtorzenia;
        std::printf("the positions page of a correction, %d expenditure positions (%d loaded)\n", kPozycje, wiersze);
        std::printf("page opened:  %7.1f ms (target: under 500 ms), db::Statement reads %7.1f ms, ratio %.2f\n",
                    otwarcie * 1000, odczyt * 1000, otwarcie / odczyt);
        std::printf("save of %d changed rows: %7.1f ms, db::Statement writes %7.1f ms, ratio %.2f (target: at most 3)\n",
                    kZmienione, zapis * 1000, surowyZapis * 1000, zapis / surowyZapis);
        o.FZapiszPrzyZamknieciu = false;
        std::printf("closed: %7.1f ms\n", bench::Czas([&] { o.FormClose(); }) * 1000);
      });
      std::printf("the whole window's life with the five openings: %7.1f ms\n", pokazanie * 1000);
      state.SetIterationTime(otwarcie);
    }
    UstawParamsKX(nullptr);
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(oknoPozycji)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
