// Copying documents by terms into the next year: 100 units with 10,000 closed documents of 2024,
// each with 4 terms (two in 2025) of 3 classification lines (40,000 terms, 120,000 lines). Times
// the copy (one savepoint per document, keys from GEN_KX, bookings on 998/999) against inserting
// the same rows with INSERT ... SELECT through db::Statement on a copy of the same database.
// Prints both, their ratio (target: within 3 times) and the process's peak memory (target: under
// 1 GB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <optional>

#include "bench/BazaRejestru.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/PrzepiszMiedzyLatamiDane.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

// Units get consecutive IDs from kPierwszaJednostka, so 300001 to 300100. Each unit gets
// kDokumentyJednostki documents, which gives 100 × 100 = 10,000 documents in all.
constexpr int kJednostki = 100;
constexpr int kPierwszaJednostka = 300001;
constexpr int kDokumentyJednostki = 100;

// Registers unit type 'GM' and document kind 11, then builds every unit's rows on the server in
// one EXECUTE BLOCK. Each unit gets accounts 998 and 999 for 2025 and its documents, each with
// four terms of three lines. Nothing is committed until the final commit, since the caller turns
// autocommit off first.
void zasiej(db::Connection& c) {
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('GM', 'Gmina', 0) "
                           "MATCHING (TYP_JB)"));
  // A plain INSERT rather than UPDATE OR INSERT, so it relies on the fresh base that each
  // iteration creates.
  c.execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) VALUES (11, 'UM', "
                           "'Umowa', 1, 'Ma')"));
  // Document dates are 2024-01-02 plus (N mod 200) days, so at most 2024-07-19 and always in 2024.
  // Terms fall on 2024-03-01 plus T × 6 months: 2024-03-01, 2024-09-01, 2025-03-01 and 2025-09-01,
  // so two per document lie in 2025. PAR is 401 + (N + L) mod 50, between 401 and 450. Rows are
  // inserted with ID 0, and the key read back through RETURNING links terms and lines to their
  // parent.
  c.execute(QStringLiteral(
      "EXECUTE BLOCK (PIERWSZA INTEGER = :PIERWSZA, ILE_J INTEGER = :ILE_J, ILE_D INTEGER = :ILE_D) AS "
      "DECLARE J INTEGER; DECLARE N INTEGER; DECLARE T INTEGER; DECLARE L INTEGER; "
      "DECLARE ID_D INTEGER; DECLARE ID_T INTEGER; DECLARE D DATE; "
      "BEGIN J = 0; WHILE (J < ILE_J) DO BEGIN "
      "  INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) VALUES (:PIERWSZA + :J, 0, 'P-' || :J, "
      "'GM', 'Jednostka ' || :J); "
      "  INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B, ROKB) VALUES (0, :PIERWSZA + :J, "
      "'998', '998', '998', 1, 'N', 2025); "
      "  INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B, ROKB) VALUES (0, :PIERWSZA + :J, "
      "'999', '999', '999', 1, 'N', 2025); "
      "  N = 0; WHILE (N < ILE_D) DO BEGIN "
      "    D = DATEADD(MOD(N, 200) DAY TO DATE '2024-01-02'); "
      "    INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
      "    VALUES (0, 0, 11, :PIERWSZA + :J, 'D/' || :J || '/' || :N, :D, 0, 2) RETURNING ID INTO :ID_D; "
      "    T = 0; WHILE (T < 4) DO BEGIN "
      "      INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (0, :ID_D, DATEADD(:T * 6 MONTH TO "
      "DATE '2024-03-01'), 30) RETURNING ID INTO :ID_T; "
      "      L = 0; WHILE (L < 3) DO BEGIN "
      "        INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
      "        VALUES (0, :ID_T, '600', '60014', CAST(401 + MOD(:N + :L, 50) AS CHAR(3)), '0', 0, 10); "
      "        L = L + 1; END "
      "      T = T + 1; END "
      "    N = N + 1; END "
      "  J = J + 1; END "
      "END"),
            {{QStringLiteral("PIERWSZA"), kPierwszaJednostka},
             {QStringLiteral("ILE_J"), kJednostki},
             {QStringLiteral("ILE_D"), kDokumentyJednostki}});
  // The only commit of the seed; dm.Connection had autocommit switched off before this call.
  c.commit();
}

// The same rows in four statements: the documents, their terms of 2025, the lines and a booking
// of each line on the unit's 999 account.
void surowo(db::Connection& c) {
  // All four statements run in one transaction, and autocommit is restored after the commit for
  // whoever uses the connection next.
  c.setAutoCommit(false);
  // Each 2024 document is copied with DATA_DOK 2025-01-01 and ID_ZRODLOWEGO pointing back at its
  // source. The later statements find the copies by that date alone, which works because every
  // seeded document is dated in 2024.
  c.execute(QStringLiteral("insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, "
                           "STATUS, ID_ZRODLOWEGO) select 0, 0, d.ID_S_DOKUMENTY, d.ID_JB, d.NUMER, '2025-01-01', d.WERSJA, "
                           "d.STATUS, d.ID from FK_DOKUMENTY d where extract(year from d.DATA_DOK) = 2024"));
  // Only terms after 2024 are carried over, two of the four per document, so 20,000 terms.
  c.execute(QStringLiteral("insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) select 0, k.ID, t.TERMIN, t.KWOTA "
                           "from FK_DOKUMENTY k join FK_TERMINY t on t.ID_DOKUMENTY = k.ID_ZRODLOWEGO where "
                           "k.DATA_DOK = '2025-01-01' and extract(year from t.TERMIN) > 2024"));
  // A new term is matched to its source term by equal TERMIN under the source document, and that
  // term's three lines are copied: 60,000 lines.
  c.execute(QStringLiteral("insert into FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                           "select 0, nt.ID, dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, dk.ID_ZADANIA, dk.KWOTA from FK_DOKUMENTY "
                           "k join FK_TERMINY nt on nt.ID_DOKUMENTY = k.ID join FK_TERMINY t on t.ID_DOKUMENTY = "
                           "k.ID_ZRODLOWEGO and t.TERMIN = nt.TERMIN join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID where "
                           "k.DATA_DOK = '2025-01-01'"));
  // One booking per copied line. The account is the unit's first plan account whose KOD_FULL
  // starts with '999', taking the deepest POZIOM first and then the lowest ID. ROK is the year of
  // the term.
  c.execute(QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_MA, DATA_KSIE, KWOTA, ROK) select 0, k.ID, "
                           "(select first 1 p.ID from FK_S_PLAN_KONT p where p.ID_JB = k.ID_JB and p.KOD_FULL starting with "
                           "'999' order by p.POZIOM desc, p.ID), current_date, dk.KWOTA, extract(year from nt.TERMIN) from "
                           "FK_DOKUMENTY k join FK_TERMINY nt on nt.ID_DOKUMENTY = k.ID join FK_DEKRETACJA dk on "
                           "dk.ID_TERMINY = nt.ID where k.DATA_DOK = '2025-01-01'"));
  c.commit();
  c.setAutoCommit(true);
}

// Runs f once and returns the elapsed steady-clock time in seconds.
template <typename F>
double czas(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB. The value is the peak over the
// whole process, seeding included.
double pamiecSzczytowaMB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// Each iteration builds a fresh base and seeds it, copies the file, and then times the copy
// operation on the original and the raw statements on the copy, so both start from identical data.
void przepiszWgTerminow(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("przepisz.fdb"));
    const QString kopia = sciezka + QStringLiteral(".surowo.fdb");
    bench::OdpowiedzTak odpowiedzi;
    // Message boxes raised while zakres lives are handed to odpowiedzi.
    gui::MessageBoxScope zakres(odpowiedzi);
    {
      TDataZaangazowanie dm;
      if (!bench::ZainstalujRejestr(dm.Connection, sciezka)) {
        state.SkipWithError("the register's tables could not be installed");
        return;
      }
      dm.Connection.setAutoCommit(false);
      zasiej(dm.Connection);
      // The base is closed before it is copied, so the copy holds the committed seed.
      dm.Connection.close();
    }
    // QFile::copy does not overwrite an existing file, so a leftover copy is removed first.
    QFile::remove(kopia);
    QFile::copy(sciezka, kopia);

    double operacja = 0, surowe = 0;
    int dokumenty = 0, linie = 0, ksiegowania = 0;
    {
      TDataZaangazowanie dm;
      db::Connection& c = dm.Connection;
      c.open(bench::Parametry(sciezka));
      c.setAutoCommit(true);
      // The settings object is built on the open connection and registered globally. It is
      // unregistered at 141 before it goes out of scope.
      std::optional<TUstawienia> ustawienia;
      ustawienia.emplace(c);
      UstawUstawienia(&*ustawienia);
      // Copies from year 2024 into 2025.
      TPrzepiszMiedzyLatamiDane dane(c, nullptr, 2024, 2025);
      operacja = czas([&] { dane.Wykonaj(1); });
      dokumenty = dane.Licznik.przepisane;
      // Lines are counted with the same 2025-01-01 filter that surowo uses, so the two runs are
      // measured alike.
      linie = c.value(QStringLiteral("select count(*) from FK_DEKRETACJA dk join FK_TERMINY t on t.ID = dk.ID_TERMINY join "
                                     "FK_DOKUMENTY d on d.ID = t.ID_DOKUMENTY where d.DATA_DOK = '2025-01-01'"))
                  .toInt();
      // Counts every booking; the seed creates none, so all of them come from the operation.
      ksiegowania = c.value(QStringLiteral("select count(*) from FK_KSIEGOWANIA")).toInt();
      UstawUstawienia(nullptr);
      dmUprawnienia::ZwolnijModul();
      c.close();
    }
    {
      db::Connection c;
      c.open(bench::Parametry(kopia));
      surowe = czas([&] { surowo(c); });
      c.close();
    }
    // Only the operation's time is reported to the benchmark library; the raw time appears in the
    // printout alone.
    state.SetIterationTime(operacja);
    std::printf("copied %d documents (%d lines, %d bookings) by terms: %8.1f s, INSERT ... SELECT: %8.1f s, ratio %.2f "
                "(target 3); peak memory %.0f MB (target under 1024)\n",
                dokumenty, linie, ksiegowania, operacja, surowe, operacja / surowe, pamiecSzczytowaMB());
    QFile::remove(sciezka);
    QFile::remove(kopia);
  }
}

}  // namespace

// One iteration with manual time, because seeding each base takes far longer than the timed part.
BENCHMARK(przepiszWgTerminow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
