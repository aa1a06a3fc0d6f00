// The whole upgrade of a new database, from the base schema ("0.1") to the version Korvex
// requires, on a base seeded like a mid-sized municipality: 300 units, 2,000 tasks with 20,000
// task-year amounts, 2,000 resolutions, 4,000 plan versions with 20,000 positions. Prints the time
// of the upgrade (target: under 60 s on a 2-core machine).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/BazaKorvexa.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

constexpr int kJednostki = 300;
constexpr int kZadania = 2000;
constexpr int kLata = 10;  // 2015 to 2024: kZadania * kLata task-year amounts
constexpr int kUchwaly = 2000;
constexpr int kPozycjeNaWersje = 5;  // two plan versions a resolution


// Fills the freshly created base with the synthetic data set; every insert runs on one connection
// and nothing is committed until the final commit, so the upgrade sees either all the rows or
// none.
void zasiej(db::Connection& c) {
  // Prepares the statement once and reuses it for n rows, letting the callback bind row i's
  // parameters before each execute.
  auto wiele = [&](const QString& sql, int n, const std::function<void(db::Statement&, int)>& ustaw) {
    db::Statement s(c, sql);
    for (int i = 0; i < n; ++i) {
      ustaw(s, i);
      s.execute();
    }
  };
  wiele(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES (:R)"), kLata,
        [](db::Statement& s, int i) { s.setParam(QStringLiteral("R"), QString::number(2015 + i)); });
  c.execute(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd')"));
  c.execute(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (1, 'W', 'B', 'Budżet')"));
  wiele(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA) VALUES (:ID, :KOD, 'U', :NAZWA)"), kJednostki,
        [](db::Statement& s, int i) {
          s.setParam(QStringLiteral("ID"), 1000 + i);
          // Unit codes are zero-padded to three digits, e.g. i = 7 gives "J007" and i = 299 gives
          // "J299".
          s.setParam(QStringLiteral("KOD"), QStringLiteral("J%1").arg(i, 3, 10, QLatin1Char('0')));
          s.setParam(QStringLiteral("NAZWA"), QStringLiteral("Jednostka budżetowa nr %1").arg(i));
        });
  wiele(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) "
                       "VALUES (:ID, :JB, 0, :KOD, :NAZWA, 'W', '2015-01-01', '2080-12-31')"),
        kZadania, [](db::Statement& s, int i) {
          s.setParam(QStringLiteral("ID"), 10000 + i);
          // Tasks are dealt round-robin over the units, e.g. task i = 305 (ID 10305) belongs to
          // unit 1000 + 305 % 300 = 1005.
          s.setParam(QStringLiteral("JB"), 1000 + i % kJednostki);
          s.setParam(QStringLiteral("KOD"), QStringLiteral("Z%1").arg(i));
          s.setParam(QStringLiteral("NAZWA"), QStringLiteral("Zadanie nr %1").arg(i));
        });
  wiele(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ) VALUES (:Z, :R, 1, :K, 'P')"),
        kZadania * kLata, [](db::Statement& s, int i) {
          // Row i splits into task i / kLata and year i % kLata, so each task gets one amount per
          // year, e.g. i = 23 gives task 10002, year 2018.
          s.setParam(QStringLiteral("Z"), 10000 + i / kLata);
          s.setParam(QStringLiteral("R"), QString::number(2015 + i % kLata));
          s.setParam(QStringLiteral("K"), 1000.0 + i);
        });
  // resolutions spread over the years; the first of each year is the budget
  wiele(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATA_U, NR_U) VALUES (:ID, :R, 9, :T, "
                       ":D, :NR)"),
        kUchwaly, [](db::Statement& s, int i) {
          // Resolutions cycle through the years, giving each year 200 numbered 0 to 199, e.g. i =
          // 13 gives year 2018, number 1, "1/2018", dated 2018-01-02; number 0 is typed KX, the
          // others KP.
          const int rok = 2015 + i % kLata, nr = i / kLata;
          s.setParam(QStringLiteral("ID"), 20000 + i);
          s.setParam(QStringLiteral("R"), QString::number(rok));
          s.setParam(QStringLiteral("T"), nr == 0 ? QStringLiteral("KX") : QStringLiteral("KP"));
          s.setParam(QStringLiteral("D"), QDate(rok, 1, 1).addDays(nr));
          s.setParam(QStringLiteral("NR"), QStringLiteral("%1/%2").arg(nr).arg(rok));
        });
  wiele(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (:ID, :JB, :R, 9, "
                       ":W, :U)"),
        2 * kUchwaly, [](db::Statement& s, int i) {
          // Rows 2u and 2u + 1 both point at resolution u, take its year u % kLata and carry
          // version 1 + u / kLata, which equals the resolution number plus one.
          const int u = i / 2;
          s.setParam(QStringLiteral("ID"), 30000 + i);
          s.setParam(QStringLiteral("JB"), 1000 + i % kJednostki);
          s.setParam(QStringLiteral("R"), QString::number(2015 + u % kLata));
          s.setParam(QStringLiteral("W"), 1 + u / kLata);
          s.setParam(QStringLiteral("U"), 20000 + u);
        });
  wiele(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                       "PRZEPLYW) VALUES (:ID, :S, :Z, '600', '60016', :P, '0', :W, 'W')"),
        2 * kUchwaly * kPozycjeNaWersje, [](db::Statement& s, int i) {
          s.setParam(QStringLiteral("ID"), 100000 + i);
          // Five consecutive positions share one plan row (i / 5), cycle through the tasks, and
          // take paragraph 421 + (i % 5) * 10, i.e. 421, 431, 441, 451 or 461.
          s.setParam(QStringLiteral("S"), 30000 + i / kPozycjeNaWersje);
          s.setParam(QStringLiteral("Z"), 10000 + i % kZadania);
          s.setParam(QStringLiteral("P"), QString::number(421 + i % kPozycjeNaWersje * 10));
          s.setParam(QStringLiteral("W"), 100.0 + i % 977);
        });
  c.commit();
}

// Each iteration builds a new base, seeds it, upgrades it, reports and deletes the file, so
// iterations do not share state.
void upgrade(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("upgrade.fdb"));
    {
      db::Connection c;
      c.open(bench::Parametry(sciezka));
      zasiej(c);
    }
    // Every message box shown during the upgrade is answered yes and counted; a nonzero count
    // marks the run as incomplete below.
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    dm.DB.open(bench::Parametry(sciezka));
    // Called before t0 is taken, so its time is not counted in the measured upgrade.
    dm.ZapewnijWersjeBazy();
    const auto t0 = std::chrono::steady_clock::now();
    TAktualizacjaBazy aktualizacja(dm);
    // KX_BENCH_KROKI=1 prints when each entry of the ladder starts
    auto poprzedni = t0;
    QString poprzedniKrok;
    if (qEnvironmentVariableIsSet("KX_BENCH_KROKI"))
      aktualizacja.PrzedKrokiem = [&](const QString& w) {
        const auto teraz = std::chrono::steady_clock::now();
        if (!poprzedniKrok.isEmpty())
          std::fprintf(stderr, "%s: %.2f s\n", qPrintable(poprzedniKrok),
                       std::chrono::duration<double>(teraz - poprzedni).count());
        poprzedni = teraz;
        poprzedniKrok = w;
      };
    aktualizacja.SprawdzWersjeBazy();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // With UseManualTime the reported time is only this span, not the seeding or file setup.
    state.SetIterationTime(s);
    const QString wersja = dm.ConfTekst(QStringLiteral("VerDB"));
    // The run counts as complete only when the stored version equals the required one and no
    // message box was shown.
    std::printf("upgrade 0.1 -> %s: %.1f s (%d positions, %d task-year rows, %d resolutions, %d units)%s\n",
                qPrintable(wersja), s, 2 * kUchwaly * kPozycjeNaWersje, kZadania * kLata, kUchwaly, kJednostki,
                wersja == WersjaWymagana() && odpowiedzi.pokazane == 0 ? "" : " - THE UPGRADE DID NOT COMPLETE");
    // The connection is closed before the file is removed.
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

// A single iteration measured in seconds using the manually supplied time.
BENCHMARK(upgrade)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) {
  // Set before QApplication is constructed so the windows need no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // the wait and progress windows of some steps
  bench::ZarejestrujAktualizacje();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Called after every benchmark has closed its connections.
  db::shutdownClient();
  return 0;
}
