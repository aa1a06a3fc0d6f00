// The chart of accounts: the tree of analytic accounts of 998 generated from a unit's plan of
// 2,000 positions (four levels: section, chapter, four-digit paragraph, task), against inserting
// the same accounts with one prepared db::Statement in one transaction. Prints both and their
// ratio (targets: within 5 times the inserts and under 30 s).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BazaRejestru.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"

namespace {

// The unit's key: the unit row, the tasks, the budget header and the root account all carry it as
// ID_JB, and the plan is opened for it.
constexpr int kJednostka = 1000;
// These are the budget's dimensions; every combination gets one position, 10 × 5 × 8 × 5 = 2,000.
constexpr int kDzialy = 10, kRozdzialy = 5, kParagrafy = 8, kZadania = 5;  // 2,000 positions
// Each side is run three times, and the printed and reported times are the averages.
constexpr int kPowtorzenia = 3;

// Prepares sql once and runs it n times; before each run ustaw(s, i) binds that row's parameters,
// so all n rows share one prepared statement.
void wiele(db::Connection& c, const QString& sql, int n, const std::function<void(db::Statement&, int)>& ustaw) {
  db::Statement s(c, sql);
  for (int i = 0; i < n; ++i) {
    ustaw(s, i);
    s.execute();
  }
}

// Section codes step by ten from 700, so d = 0 gives "700" and d = 3 gives "730".
QString dzial(int d) { return QString::number(700 + d * 10); }
// Appends the chapter number r + 1, padded to two digits, to the section code, so d = 3, r = 0
// gives "73001".
QString rozdzial(int d, int r) { return dzial(d) + QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0')); }
// Paragraph codes step by ten from 401, so p = 2 gives "421".
QString paragraf(int p) { return QString::number(401 + p * 10); }

// Seeds the dictionaries with more entries than the budget uses, then the budget lines and the
// root account. Nothing is committed until the single commit at the end, so the caller must turn
// autocommit off first.
void zasiej(db::Connection& c) {
  c.execute(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, ID_PARENT) VALUES (:ID, 'J1', 'U', "
                           "'Jednostka', 0)"),
            {{QStringLiteral("ID"), kJednostka}});
  // Fifteen sections (700 to 840) are seeded, five more than the budget lines use.
  wiele(c, QStringLiteral("INSERT INTO S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) VALUES (:D, :D, '2001-01-01', '2080-12-31')"),
        kDzialy + 5, [](db::Statement& s, int d) { s.setParam(QStringLiteral("D"), dzial(d)); });
  wiele(c, QStringLiteral("INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) VALUES (:D, :R, :R, '2001-01-01', "
                          "'2080-12-31')"),
        (kDzialy + 5) * kRozdzialy, [](db::Statement& s, int i) {
          // i is split into a section and a chapter, so i = 7 gives section 1 ("710") and chapter
          // "71003".
          s.setParam(QStringLiteral("D"), dzial(i / kRozdzialy));
          s.setParam(QStringLiteral("R"), rozdzial(i / kRozdzialy, i % kRozdzialy));
        });
  // Twenty-four paragraphs are seeded, 401 to 631, although the budget uses only the first eight.
  wiele(c, QStringLiteral("INSERT INTO S_PARW (PAR, NAZWA, DPOCZ, DKON) VALUES (:P, :P, '2001-01-01', '2080-12-31')"),
        kParagrafy * 3, [](db::Statement& s, int p) { s.setParam(QStringLiteral("P"), paragraf(p)); });
  // The upsert updates a code that already exists instead of inserting it twice; '0' is the only
  // code the budget lines reference.
  for (const char* c4 : {"0", "1", "7", "8", "9"})
    c.execute(QStringLiteral("UPDATE OR INSERT INTO S_PARD4 (PAR4, NAZWA) VALUES (:C, :C) MATCHING (PAR4)"),
              {{QStringLiteral("C"), QString::fromLatin1(c4)}});
  // Twenty tasks are seeded, with IDs 50000 to 50019 and codes "Z0000" to "Z0019".
  wiele(c, QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_UCHWALY, ID_JB, LEVEL_NO, ZAD_LEVEL, KOD_Z, "
                          "NAZWA, PRZEPLYW, DATAH_OD, DATAH_DO) VALUES (:ID, 0, 0, :JB, 0, 1, :KOD, :KOD, 'W', "
                          "'2001-01-01', '2080-12-31')"),
        kZadania * 4, [](db::Statement& s, int z) {
          s.setParam(QStringLiteral("ID"), 50000 + z);
          s.setParam(QStringLiteral("JB"), kJednostka);
          s.setParam(QStringLiteral("KOD"), QStringLiteral("Z%1").arg(z, 4, 10, QLatin1Char('0')));
        });
  // This is the single budget header (IDSPRAW 60000) for 2025; every line below points to it.
  c.execute(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (60000, :JB, "
                           "'2025', 9, 0)"),
            {{QStringLiteral("JB"), kJednostka}});
  // One line per combination of section, chapter, paragraph and task.
  wiele(c, QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, WARTOSC, "
                          "PRZEPLYW) VALUES (0, 60000, :D, :R, :P, '0', :Z, 100, 'W')"),
        kDzialy * kRozdzialy * kParagrafy * kZadania, [](db::Statement& s, int i) {
          // i is read as a mixed-radix number with the task changing fastest. For example, i =
          // 1234 gives z = 4, p = 6, r = 0, d = 6, which is section "760", chapter "76001",
          // paragraph "461" and task 50012.
          const int z = i % kZadania, p = (i / kZadania) % kParagrafy, r = (i / kZadania / kParagrafy) % kRozdzialy,
                    d = i / kZadania / kParagrafy / kRozdzialy;
          s.setParam(QStringLiteral("D"), dzial(d));
          s.setParam(QStringLiteral("R"), rozdzial(d, r));
          s.setParam(QStringLiteral("P"), paragraf(p));
          // Task IDs step by three, so only 50000, 50003, 50006, 50009 and 50012 appear; the other
          // fifteen seeded tasks are unused.
          s.setParam(QStringLiteral("Z"), 50000 + z * 3);
        });
  // The root account 70000 (code '998', level 1) is the only account kept between rounds, and the
  // generator starts from it.
  c.execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B) VALUES "
                           "(70000, :JB, '998', 'Zaangażowanie', '998', 1, 'N')"),
            {{QStringLiteral("JB"), kJednostka}});
  c.commit();
}

struct Konto {
  QVariantList wartosci;
};

// There is a single iteration: it builds a fresh database, seeds it, then for each round times the
// tree generation and a row-by-row reinsert of the same accounts, starting both from the same
// state.
void generacjaDrzewa(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("plankont.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    db::Connection c;
    // If the register cannot be installed, the run is marked skipped and the function returns.
    if (!bench::ZainstalujRejestr(c, sciezka)) {
      state.SkipWithError("the register's tables could not be installed");
      return;
    }
    // With autocommit off, the whole seed is one transaction, closed by zasiej's commit;
    // autocommit is then restored for the deletes and reads.
    c.setAutoCommit(false);
    zasiej(c);
    c.setAutoCommit(true);

    // The SELECT and the INSERT use the same column list in the same order, so position k of a
    // read row matches parameter k of the insert.
    const QString kolumny = QStringLiteral("ID_JB, KOD, NAZWA, KOD_FULL, ID_PARENT, POZIOM, CZY_KLAS_B, ID_ZADANIA, DZIAL, "
                                           "ROZDZIAL, PAR, PAR4");
    double generacja = 0, wstawienie = 0;
    int konta = 0;
    for (int i = 0; i < kPowtorzenia; ++i) {
      // Removes every generated account but the root, so each round generates from the same
      // starting state.
      c.execute(QStringLiteral("DELETE FROM FK_S_PLAN_KONT WHERE ID <> 70000"));
      {
        // The plan and classification objects live only in this block, so they are destroyed
        // before the accounts are read back.
        TDataSPlanKont plan(c);
        TDataSKlasB klas(c);
        plan.UstawPolaczenie(c);
        plan.UstawJednostke(kJednostka);
        // The classification is given the plan's units only after the plan has its connection and
        // unit.
        klas.UstawZrodloJednostek(&plan.Jednostki());
        klas.OtworzNaDzien(QDate(2025, 3, 1));
        plan.PokazWszystkie(true);
        // The accounts dataset is placed on the root row 70000 before k is built from it and
        // before the generation runs.
        plan.Konta().locate(QStringLiteral("ID"), 70000);
        TKonto k(plan.Konta());
        // Only GenerujStrukture is timed; opening the plan and the classification is not.
        generacja += bench::Czas([&] { k.GenerujStrukture(plan.Konta(), plan.PlanKlasyfikacji(), klas, false, true); });
      }
      // the same accounts, read back, then written again row by row through one statement
      std::vector<QVariantList> wiersze;
      {
        // The generated accounts are read back in ID order without the root, each row's values
        // held in column-list order.
        db::Statement s(c, QStringLiteral("SELECT ") + kolumny + QStringLiteral(" FROM FK_S_PLAN_KONT WHERE ID <> 70000 "
                                                                              "ORDER BY ID"));
        s.execute();
        while (s.next()) {
          QVariantList w;
          for (int k = 0; k < s.columnCount(); ++k) w << s.value(k);
          wiersze.push_back(w);
        }
      }
      // This holds the account count from the last round only.
      konta = int(wiersze.size());
      // The generated rows are cleared again, so the inserts fill the same empty state the
      // generator started from.
      c.execute(QStringLiteral("DELETE FROM FK_S_PLAN_KONT WHERE ID <> 70000"));
      // With autocommit off, every insert is one transaction, committed inside the timed block.
      c.setAutoCommit(false);
      wstawienie += bench::Czas([&] {
        // The statement is prepared inside the timing, so preparation counts against the insert
        // side. ID is the literal 0, which leaves exactly twelve ? parameters, one per column.
        db::Statement s(c, QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ") + kolumny +
                               QStringLiteral(") VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID"));
        for (const QVariantList& w : wiersze) {
          for (int k = 0; k < w.size(); ++k) s.setParamAt(k, w[k]);
          s.execute();
          // The result opened by RETURNING is closed after each row, before the parameters are
          // bound again.
          s.close();
        }
        c.commit();
      });
      c.setAutoCommit(true);
    }
    // Only the generation time is reported to the library (manual time); the insert time appears
    // only in the printed line.
    generacja /= kPowtorzenia;
    wstawienie /= kPowtorzenia;
    state.SetIterationTime(generacja);
    // kDzialy × kRozdzialy × kParagrafy × kZadania = 2,000 positions.
    std::printf("%d plan positions, %d accounts generated\n", kDzialy * kRozdzialy * kParagrafy * kZadania, konta);
    // The ratio is generation over insert; for example, 600 ms against 150 ms prints 4.00, which
    // is within the target of 5.
    std::printf("tree generation: %8.1f ms, one prepared db::Statement: %8.1f ms, ratio %.2f (target within 5, under 30 s)\n",
                generacja * 1000, wstawienie * 1000, generacja / wstawienie);
    // The connection is closed before its database file is deleted.
    c.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

// One iteration with manual time: the reported figure is the three-round average set by
// SetIterationTime.
BENCHMARK(generacjaDrzewa)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
