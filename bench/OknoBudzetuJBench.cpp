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
  c.execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd') MATCHING (TYP_JB)"));
  c.execute(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT) VALUES (:ID, "
                           "'UG', 'U', 'Urząd Gminy', '2001-01-01', '2080-12-31', 0)"),
            {{QStringLiteral("ID"), kJednostka}});
  c.execute(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, "
                           "NR_U) VALUES (1, '2024', 9, 'KX', 2, '2024-01-10', '2024-01-10', 1, '1/2024')"));
  c.execute(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, "
                           "NR_U) VALUES (2, '2024', 1, 'KP', 2, '2024-03-01', '2024-03-02', 1, '2/2024')"));
  int id = 0;
  for (int u = 1; u <= 2; ++u) {
    id = c.value(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (0, "
                                ":JB, '2024', :S, 1, :U) RETURNING IDSPRAW"),
                 {{QStringLiteral("JB"), kJednostka}, {QStringLiteral("S"), u == 1 ? 9 : 1}, {QStringLiteral("U"), u}})
             .toInt();
    db::Statement pozycja(c, QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, "
                                            "PAR4, WARTOSC, PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (0, :S, 0, "
                                            ":DZ, :RO, :PAR, '0', :K, 'W', 0, 0, '')"));
    for (int i = 0; i < kPozycje; ++i) {
      pozycja.setParam(QStringLiteral("S"), id);
      pozycja.setParam(QStringLiteral("DZ"), QString::number(600 + i / 200));
      pozycja.setParam(QStringLiteral("RO"), QString::number(60000 + i / 20));
      pozycja.setParam(QStringLiteral("PAR"), QString::number(400 + i % 20));
      pozycja.setParam(QStringLiteral("K"), u == 1 ? 100000.0 + i : (i % 3 == 0 ? -1 : 1) * (1000.0 + i));
      pozycja.execute();
    }
  }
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
