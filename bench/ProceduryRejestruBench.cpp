// The register's commitment report procedure GET_ZAANG_ZOBW_REALIZ for one unit and year on
// 200,000 classification lines (20,000 contracts, 10,000 orders under them, 10,000 invoices under
// the orders, five lines each), against a grouped select of the same lines read through one
// db::Statement. Prints both and their ratio (target: within 3 times the grouped select).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <chrono>
#include <cstdio>

#include "bench/BazaRejestru.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/testing/ZasiewRejestru.h"

namespace {

// All documents belong to this unit, and the procedure and the grouped select are both filtered by
// it.
constexpr int kJednostka = 1000;
// The counts of each kind of document and the number of classification lines per document.
constexpr int kUmowy = 20000, kZlecenia = 10000, kFaktury = 10000, kLinie = 5;
constexpr int kPowtorzenia = 3;
// Every document is dated 2025-03-01 and every term falls on 2025-06-30, so the year filter keeps
// all of them.
constexpr int kRok = 2025;

// Documents of one kind: each with one term of the year and five lines; the orders hang under
// every second contract, the invoices under the orders, on the classifications of that contract.
void dokumenty(db::Connection& c, int odId, int ile, int typ, int odRodzica, int krok) {
  // The three statements are prepared once and reused. Document i takes ID odId + i × 10, its term
  // takes id + 1, and its five lines take id + 2 to id + 6, so seven of each ten IDs are used. For
  // example, odId = 2000000 and i = 3 give 2000030, 2000031 and 2000032–2000036.
  db::Statement dok(c, QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, WERSJA, ID_JB, ID_S_DOKUMENTY, STATUS, "
                                      "ID_PARENT, NUMER, DATA_DOK) VALUES (:ID, :ID, 0, :JB, :TYP, 2, :P, :NR, '2025-03-01')"));
  db::Statement termin(c, QStringLiteral("INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (:T, :ID, "
                                         "'2025-06-30', 500)"));
  db::Statement linia(c, QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, "
                                        "KWOTA) VALUES (:ID, :T, :D, :R, :P, '0', :Z, 100)"));
  for (int i = 0; i < ile; ++i) {
    const int id = odId + i * 10;
    dok.setParam(QStringLiteral("ID"), id);
    dok.setParam(QStringLiteral("JB"), kJednostka);
    dok.setParam(QStringLiteral("TYP"), typ);
    // Contracts get no parent. Order i's parent is 1000000 + 20i, which is contract 2i; invoice
    // i's parent is 2000000 + 10i, which is order i.
    dok.setParam(QStringLiteral("P"), odRodzica > 0 ? QVariant(odRodzica + i * (typ == 802 ? 20 : 10)) : QVariant());
    dok.setParam(QStringLiteral("NR"), QStringLiteral("B/%1").arg(id));
    dok.execute();
    termin.setParam(QStringLiteral("T"), id + 1);
    termin.setParam(QStringLiteral("ID"), id);
    termin.execute();
    for (int l = 0; l < kLinie; ++l) {
      // With krok 2, order i and invoice i both get (2i + l) % 40, the same classifications as
      // contract 2i, since a contract j uses (j + l) % 40.
      const int klasyfikacja = (i * krok + l) % 40;  // the lines of the contract above
      linia.setParam(QStringLiteral("ID"), id + 2 + l);
      linia.setParam(QStringLiteral("T"), id + 1);
      // The forty classifications are spread as follows: k = 27 gives section "700", chapter
      // "70003" and paragraph "422".
      linia.setParam(QStringLiteral("D"), QString::number(600 + klasyfikacja / 10 * 50));
      linia.setParam(QStringLiteral("R"), QString::number(60000 + klasyfikacja / 10 * 5000 + klasyfikacja % 5 + 1));
      linia.setParam(QStringLiteral("P"), QString::number(401 + klasyfikacja % 10 * 3));
      // The first line of each document has a null task; the other four use 50001 to 50004.
      linia.setParam(QStringLiteral("Z"), l == 0 ? QVariant() : QVariant(50000 + l));
      linia.execute();
    }
  }
}

// Seeds the unit, names levels 2 and 3, adds three document kinds, turns the tables' triggers off,
// then inserts 40,000 documents.
void zasiej(db::Connection& c) {
  kxtest::ZasiewRejestru z(c);
  z.jednostka(
      {.id = kJednostka, .kod = QStringLiteral("J1"), .nazwa = QStringLiteral("Jednostka"), .od = {}, .do_ = {}});
  c.execute(QStringLiteral("UPDATE FK_S_POZIOMY SET KOD = 'ZOBOWIAZANIE' WHERE ID = 2"));
  c.execute(QStringLiteral("UPDATE FK_S_POZIOMY SET KOD = 'REALIZACJA' WHERE ID = 3"));
  const QVariantMap niesamodzielny{{QStringLiteral("CZY_SAMODZIELNY"), QStringLiteral("N")}};
  // Kind 801 "UM" has no level given, 802 "ZL" has level 2 and an empty commitment, and 803 "FV"
  // has level 3 and 'Wn'. All three set CZY_SAMODZIELNY to 'N'.
  z.rodzajDokumentu({.id = 801, .kod = QStringLiteral("UM"), .inne = niesamodzielny})
      .rodzajDokumentu(
          {.id = 802, .kod = QStringLiteral("ZL"), .poziom = 2, .zaangazowanie = QString(""), .inne = niesamodzielny})
      .rodzajDokumentu({.id = 803,
                        .kod = QStringLiteral("FV"),
                        .poziom = 3,
                        .zaangazowanie = QStringLiteral("Wn"),
                        .inne = niesamodzielny});
  // the number and version checks of every insert would search all documents: the seed is known good
  db::Statement wyzwalacze(c, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME "
                                             "IN ('FK_DOKUMENTY', 'FK_TERMINY', 'FK_DEKRETACJA') AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
  wyzwalacze.execute();
  // The names are gathered first, so the ALTER statements run only after the select has been read
  // to its end.
  QStringList nazwy;
  while (wyzwalacze.next()) nazwy << wyzwalacze.value(0).toString();
  // Each user trigger on the three tables is made inactive; the commit that follows makes this
  // take effect before any insert.
  for (const QString& w : nazwy) c.execute(QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(w));
  c.commit();
  // Each kind's IDs span at most 200,000 from its base (contracts 1000000–1199996), so the three
  // ranges do not overlap.
  constexpr int kOdUmow = 1000000, kOdZlecen = 2000000, kOdFaktur = 3000000;
  // The order matters: contracts go first, then orders whose parent IDs point to contracts, then
  // invoices pointing to orders.
  dokumenty(c, kOdUmow, kUmowy, 801, 0, 1);
  dokumenty(c, kOdZlecen, kZlecenia, 802, kOdUmow, 2);
  dokumenty(c, kOdFaktur, kFaktury, 803, kOdZlecen, 2);
  // All documents, terms and lines are committed at once.
  c.commit();
}

// Every row of a select, read through one statement; the number of rows.
int przeczytaj(db::Connection& c, const QString& sql, const QVariantMap& parametry) {
  // Every column value of every row is fetched, so both sides pay for reading and converting their
  // results.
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

// There is a single iteration: it builds and seeds a fresh database, then for each round times the
// procedure with the read of its report rows against the grouped select.
void procedura(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("procedury.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    db::Connection c;
    if (!bench::ZainstalujRejestr(c, sciezka)) {
      state.SkipWithError("the register's tables could not be installed");
      return;
    }
    // Autocommit stays off for the rest of the run; zasiej and the loop below commit explicitly.
    c.setAutoCommit(false);
    zasiej(c);

    // ID 1 keys the report rows: the select reads them from FK_RAPORT and CLEAN_RAPORT(1) removes
    // them.
    const QVariantMap parametry = {{QStringLiteral("ID"), 1}, {QStringLiteral("JB"), kJednostka}, {QStringLiteral("ROK"), kRok}};
    double wProcedurze = 0, wZapytaniu = 0;
    int wierszeRaportu = 0, wierszeZapytania = 0;
    for (int i = 0; i < kPowtorzenia; ++i) {
      // The timed part is the procedure plus reading back all of its report rows.
      wProcedurze += bench::Czas([&] {
        c.execute(QStringLiteral("EXECUTE PROCEDURE GET_ZAANG_ZOBW_REALIZ(:ID, '2025-01-01', '2025-12-31', '', :JB, :ROK, "
                                 "0, '')"),
                  parametry);
        wierszeRaportu = przeczytaj(c, QStringLiteral("SELECT * FROM FK_RAPORT WHERE ID = :ID"), {{QStringLiteral("ID"), 1}});
      });
      // The report is cleared outside the timing, so each round starts without earlier rows.
      c.execute(QStringLiteral("EXECUTE PROCEDURE CLEAN_RAPORT(1)"));
      c.commit();
      // Joins the same documents, terms and lines, filtered by unit and year, and sums the amounts
      // per document, parent, level and classification.
      wZapytaniu += bench::Czas([&] {
        wierszeZapytania = przeczytaj(
            c,
            QStringLiteral("SELECT D.ID_PIERWOTNY, D.ID_PARENT, SD.ID_S_POZIOMY, K.DZIAL, K.ROZDZIAL, K.PAR, K.PAR4, "
                           "K.ID_ZADANIA, SUM(K.KWOTA) FROM FK_DOKUMENTY D "
                           "JOIN FK_S_DOKUMENTY SD ON SD.ID = D.ID_S_DOKUMENTY JOIN FK_TERMINY T ON T.ID_DOKUMENTY = D.ID "
                           "JOIN FK_DEKRETACJA K ON K.ID_TERMINY = T.ID WHERE D.ID_JB = :JB "
                           "AND EXTRACT(YEAR FROM D.DATA_DOK) = :ROK AND EXTRACT(YEAR FROM T.TERMIN) = :ROK "
                           "GROUP BY D.ID_PIERWOTNY, D.ID_PARENT, SD.ID_S_POZIOMY, K.DZIAL, K.ROZDZIAL, K.PAR, K.PAR4, "
                           "K.ID_ZADANIA"),
            {{QStringLiteral("JB"), kJednostka}, {QStringLiteral("ROK"), kRok}});
      });
      c.commit();
    }
    // Only the procedure time is reported to the library; the select time is only printed.
    wProcedurze /= kPowtorzenia;
    wZapytaniu /= kPowtorzenia;
    state.SetIterationTime(wProcedurze);
    // (20,000 + 10,000 + 10,000) × 5 = 200,000 lines.
    std::printf("%d classification lines: report rows %d, grouped rows %d\n", (kUmowy + kZlecenia + kFaktury) * kLinie,
                wierszeRaportu, wierszeZapytania);
    // For example, 900 ms against 400 ms prints a ratio of 2.25, within the target of 3.
    std::printf("GET_ZAANG_ZOBW_REALIZ: %8.1f ms, grouped select through db::Statement: %8.1f ms, ratio %.2f "
                "(target within 3)\n",
                wProcedurze * 1000, wZapytaniu * 1000, wProcedurze / wZapytaniu);
    c.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(procedura)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
