// Commitment and closing of a document: 100 units with 16,700 document rows of one year, each with
// 4 terms of 3 classification lines (200,400 lines), and a document of 50 lines in two years.
// Times generating that document's commitment and closing it (analytic accounts, bookings, the
// plan check, history row and status), against the same inserts and updates run through
// db::Statement, with the plan check's one statement run there too (it reads what no write can
// stand for). Prints both, the parts, and their ratio (target: within 2 times).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <optional>

#include "bench/BazaRejestru.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/DokumentZamknij.h"
#include "zaangazowanie/documents/Generowanie.h"
#include "zaangazowanie/documents/ZmianaStatusuPlan.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

constexpr int kJednostki = 100;
constexpr int kPierwszaJednostka = 200001;  // the unit of the closed document
// 167 documents for each of the 100 units gives the 16,700 seeded documents.
constexpr int kDokumentyJednostki = 167;
// Lines per term of the closed document; its two terms give 2 * 25 = 50 lines.
constexpr int kLinieTerminu = 25;
constexpr int kPowtorzenia = 3;

// Every unit's chains of three versions, 4 terms of 3 lines each; the first unit's plan of
// status 9 and its commitment accounts 998 and 999; the document of 50 lines (its key returned).
qint64 zasiej(db::Connection& c) {
  bench::ZasiejDokumenty(c, kPierwszaJednostka, kJednostki, kDokumentyJednostki, kDokumentyJednostki, QStringLiteral("Z-"),
                         100000000);
  // Accounts 998 and 999 of the first unit for 2025. The bookings later go to 998 for lines of
  // 2025 and to 999 for later years.
  for (const char* kod : {"998", "999"})
    c.execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B, ROKB) "
                             "VALUES (0, :JB, :KOD, :KOD, :KOD, 1, 'N', 2025)"),
              {{QStringLiteral("JB"), kPierwszaJednostka}, {QStringLiteral("KOD"), QString::fromLatin1(kod)}});
  // The document's key comes back through RETURNING; the terms below hang on it, and zasiej
  // returns it.
  const qint64 id = c.value(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, "
                                           "DATA_DOK, WERSJA, STATUS) VALUES (0, 0, 11, :JB, 'ZAMYKANY', '2025-06-15', 0, "
                                           "0) RETURNING ID"),
                            {{QStringLiteral("JB"), kPierwszaJednostka}})
                        .toLongLong();
  // Builds the document's lines in one server-side block. T = 0 and 1 add terms on 2025-09-30 and
  // 2026-09-30, each with ILE = 25 lines of PAR '401' to '425' at 12.34 each, so 50 lines in all,
  // 25 per year.
  c.execute(QStringLiteral(
                "EXECUTE BLOCK (D INTEGER = :D, ILE INTEGER = :ILE) AS DECLARE T INTEGER; DECLARE L INTEGER; "
                "DECLARE ID_T INTEGER; BEGIN T = 0; WHILE (T < 2) DO BEGIN "
                "  INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (0, :D, DATEADD(:T YEAR TO DATE "
                "'2025-09-30'), 0) RETURNING ID INTO :ID_T; "
                "  L = 0; WHILE (L < ILE) DO BEGIN "
                "    INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                "    VALUES (0, :ID_T, '600', '60014', CAST(401 + :L AS CHAR(3)), '0', 0, 12.34); L = L + 1; END "
                "  T = T + 1; END END"),
            {{QStringLiteral("D"), id}, {QStringLiteral("ILE"), kLinieTerminu}});
  c.commit();
  return id;
}

// A user who may write documents, close them and write every unit; its rights opened.
void zaloguj(db::Connection& c) {
  const qint64 id =
      c.value(QStringLiteral("INSERT INTO USER_ (ID, USERID, PAS, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, FAIL_CNT, "
                             "FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE, IMIE, NAZWISKO, "
                             "POSITION_) VALUES (0, 'BENCH', '-', 0, 0, :D, :D, 0, 0, :D, 1, 0, :D, 0, :D, 'Jan', "
                             "'Kowalski', 'Referent') RETURNING ID"),
              {{QStringLiteral("D"), QDate::currentDate()}})
          .toLongLong();
  // Forty rights characters start as PustyZnakPraw; a code the catalogue does not know is skipped,
  // leaving that right unset.
  QByteArray bity(40, dmUzytkownicy::PustyZnakPraw);
  for (const char* kod : {"ZaDok", "ZaDokSzm", "I_JB"})
    if (const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(QString::fromLatin1(kod)))
      dmUzytkownicy::UstawBitDopelniony(bity, p->BIT_POZ, true);
  const QString prawa = dmUzytkownicy::TekstPraw(bity);
  // The same rights text goes in as both the read and the write rights.
  c.execute(QStringLiteral("INSERT INTO FK_SEC_R (USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W) "
                           "VALUES (:U, 0, current_timestamp, 0, 0, 0, :R, :R)"),
            {{QStringLiteral("U"), id}, {QStringLiteral("R"), prawa}});
  c.commit();
  dmUprawnienia::OtworzPrawaZalogowanego(id);
}

// One classification line of the document, with its term's year; the values are kept as read so
// they bind back unchanged.
struct Linia {
  int rok;
  QVariant dzial, rozdzial, par, par4, kwota;
};

// What the two operations write, statement by statement: the lines read, the account of each
// line found, the commitment rows replaced; the analytic accounts refreshed, the bookings
// replaced, the history row and the status; one transaction.
void surowo(db::Connection& c, qint64 id, qint64 jb, const QString& planSql, const QVariantMap& planParametry) {
  // Autocommit off makes every statement below one transaction, committed at the end. It is
  // switched back on afterwards because the caller runs with autocommit.
  c.setAutoCommit(false);
  {
    // The plan check's statement runs with its own parameters, and every value of every row is
    // read and dropped.
    db::Statement plan(c, planSql);
    plan.setParams(planParametry);
    plan.execute();
    while (plan.next()) {
      for (int k = 0; k < plan.columnCount(); ++k) (void)plan.value(k);
    }
  }
  std::vector<Linia> linie;
  {
    // Lines are ordered by term date, then line ID, so the 2025 term comes first: of 50 lines,
    // indices 0 to 24 are 2025 and 25 to 49 are 2026.
    db::Statement s(c, QStringLiteral("select extract(year from t.TERMIN), dk.DZIAL, dk.ROZDZIAL, dk.PAR, dk.PAR4, dk.KWOTA "
                                      "from FK_TERMINY t join FK_DEKRETACJA dk on dk.ID_TERMINY = t.ID + 0 where "
                                      "t.ID_DOKUMENTY = :ID order by t.TERMIN, dk.ID"));
    s.setParam(QStringLiteral("ID"), id);
    s.execute();
    while (s.next()) linie.push_back({s.value(0).toInt(), s.value(1), s.value(2), s.value(3), s.value(4), s.value(5)});
  }
  db::Statement konto(c, QStringLiteral("select first 1 ID from FK_S_PLAN_KONT where ID_JB = :JB and KOD_FULL starting "
                                        "with :K and (DZIAL = :DZ or DZIAL is null) and (ROZDZIAL = :RO or ROZDZIAL is "
                                        "null) and (PAR = :PA or PAR is null) and (PAR4 = :P4 or PAR4 is null) and "
                                        "ID_ZADANIA is null order by POZIOM desc, ID"));
  // Finds the deepest account of the unit whose full code starts with kod and whose classification
  // columns equal the line's or are null. ORDER BY POZIOM desc puts the deepest first, ID breaks
  // ties, and no match gives 0. The cursor is closed so the statement can run again.
  const auto znajdz = [&](const Linia& l, const QString& kod) {
    konto.setParams({{QStringLiteral("JB"), jb},
                     {QStringLiteral("K"), kod},
                     {QStringLiteral("DZ"), l.dzial},
                     {QStringLiteral("RO"), l.rozdzial},
                     {QStringLiteral("PA"), l.par},
                     {QStringLiteral("P4"), l.par4}});
    konto.execute();
    const qint64 k = konto.next() ? konto.value(0).toLongLong() : 0;
    konto.close();
    return k;
  };
  db::Statement wstaw(c, QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_MA, DATA_KSIE, KWOTA, ROK) "
                                        "values (0, :D, :K, :DATA, :KW, :ROK)"));
  // Replaces the document's bookings: deletes them, then inserts one per line. A year after 2025
  // uses account 999 and any other year 998, so a 2026 line looks up prefix 999.
  const auto ksieguj = [&] {
    c.execute(QStringLiteral("delete from FK_KSIEGOWANIA where ID_DOKUMENTY = :D"), {{QStringLiteral("D"), id}});
    for (const Linia& l : linie) {
      wstaw.setParams({{QStringLiteral("D"), id},
                       {QStringLiteral("K"), znajdz(l, l.rok > 2025 ? QStringLiteral("999") : QStringLiteral("998"))},
                       {QStringLiteral("DATA"), QDate(2025, 6, 15)},
                       {QStringLiteral("KW"), l.kwota},
                       {QStringLiteral("ROK"), l.rok}});
      wstaw.execute();
    }
  };
  // First booking pass, before the analytic accounts are touched; the second pass below runs after
  // them.
  ksieguj();
  db::Statement szukaj(c, QStringLiteral("select first 1 ID from FK_S_PLAN_KONT where ID_JB = :JB and KOD_FULL = :K"));
  db::Statement popraw(c, QStringLiteral("update FK_S_PLAN_KONT set KOD = :KOD, POZIOM = 2, CZY_KLAS_B = 'T', DZIAL = :DZ, "
                                         "ROZDZIAL = :RO, PAR = :PA, PAR4 = :P4 where ID = :ID"));
  // Covers both synthetic accounts over the first half of the lines, the 2025 term: 2 * 25 = 50
  // lookups and 50 updates.
  for (const char* syn : {"998", "999"})
    for (size_t i = 0; i < linie.size() / 2; ++i) {
      const Linia& l = linie[i];
      // For the first line, dzial 600, rozdzial 60014, par 401 and par4 0 give 600/60014/4010/,
      // which is looked up as 998/600/60014/4010/.
      const QString kod = QStringLiteral("%1/%2/%3%4/").arg(l.dzial.toString(), l.rozdzial.toString(), l.par.toString(),
                                                             l.par4.toString());
      szukaj.setParams({{QStringLiteral("JB"), jb}, {QStringLiteral("K"), QString::fromLatin1(syn) + QLatin1Char('/') + kod}});
      szukaj.execute();
      // When no account is found this gives 0, and the update then targets ID 0.
      const qint64 k = szukaj.next() ? szukaj.value(0).toLongLong() : 0;
      szukaj.close();
      popraw.setParams({{QStringLiteral("KOD"), kod},
                        {QStringLiteral("DZ"), l.dzial},
                        {QStringLiteral("RO"), l.rozdzial},
                        {QStringLiteral("PA"), l.par},
                        {QStringLiteral("P4"), l.par4},
                        {QStringLiteral("ID"), k}});
      popraw.execute();
    }
  ksieguj();
  // The history row of status 2 and the document's STATUS = 2 are written in the same transaction.
  c.execute(QStringLiteral("insert into FK_STATUSY (ID_S_STATUSY, ID_DOKUMENTY, ID_UZYTKOWNIK, CZAS_STATUSU) values (2, :D, "
                           "0, current_timestamp)"),
            {{QStringLiteral("D"), id}});
  c.execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 2 where ID = :D"), {{QStringLiteral("D"), id}});
  c.commit();
  c.setAutoCommit(true);
}

void zamkniecie(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("zamkniecie.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TDataZaangazowanie dm;
    db::Connection& c = dm.Connection;
    // Without the register's tables nothing can be timed, so the benchmark is marked failed and
    // stops.
    if (!bench::ZainstalujRejestr(c, sciezka)) {
      state.SkipWithError("the register's tables could not be installed");
      return;
    }
    // Seeding and login run with autocommit off, each committing its own work; autocommit is back
    // on for the settings and the timed runs.
    c.setAutoCommit(false);
    qint64 id = 0;
    // The seeding time is only printed, not reported to the framework.
    const double siew = bench::Czas([&] { id = zasiej(c); });
    zaloguj(c);
    c.setAutoCommit(true);
    std::optional<TUstawienia> ustawienia;
    ustawienia.emplace(c);
    ustawienia->ZaPPln = true;
    ustawienia->DataZaangazowaniaZDatyDokumentu = true;
    // UstawUstawienia receives the address of ustawienia, which lives until the end of the
    // iteration.
    UstawUstawienia(&*ustawienia);

    // The plan check's SQL and parameters are built once, outside any timing, and handed to the
    // bare path, so both read with the same statement.
    TPlanuPrzekroczenie1 sprawdzenie(c, id);
    const QString planSql = sprawdzenie.ZbudujSQL();
    const QVariantMap planParametry = sprawdzenie.UstawParametrySQL();
    double operacje = 0, surowe = 0, generowanie = 0, plan = 0;
    int kod = -1;
    for (int i = 0; i < kPowtorzenia; ++i) {
      // Resetting STATUS to 0 before each run lets the same document be generated and closed
      // again; the same reset precedes the bare path.
      c.execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 0 where ID = :D"), {{QStringLiteral("D"), id}});
      operacje += bench::Czas([&] {
        // generowanie and plan are parts of operacje, timed inside it; Wykonaj's return code is
        // kept for printing.
        generowanie += bench::Czas([&] { Generowanie::GenerujZaangazowanie(c, id); });
        TDokumentZamknij z(c, id);
        plan += bench::Czas([&] { z.Sprawdz(); });
        kod = z.Wykonaj();
      });
      c.execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 0 where ID = :D"), {{QStringLiteral("D"), id}});
      surowe += bench::Czas([&] { surowo(c, id, kPierwszaJednostka, planSql, planParametry); });
    }
    operacje /= kPowtorzenia;
    surowe /= kPowtorzenia;
    generowanie /= kPowtorzenia;
    plan /= kPowtorzenia;
    // the plan check is timed once more inside the closing: it counts once in the ratio
    operacje -= plan;
    // For example, a mean of 600 ms with 150 ms in Sprawdz reports 450 ms as the iteration time.
    state.SetIterationTime(operacje);
    // Counts the lines of all units, while the booking count printed is only that of the closed
    // document.
    const int linie = c.value(QStringLiteral("select count(*) from FK_DEKRETACJA")).toInt();
    std::printf("seeded %d classification lines of %d units in %.1f s; closing code %d, %d bookings\n", linie, kJednostki,
                siew, kod,
                c.value(QStringLiteral("select count(*) from FK_KSIEGOWANIA where ID_DOKUMENTY = :D"), {{QStringLiteral("D"), id}})
                    .toInt());
    std::printf("of which: commitment %8.1f ms, plan check %8.1f ms\n", generowanie * 1000, plan * 1000);
    std::printf("commitment and closing of a 50-line document: %8.1f ms, db::Statement: %8.1f ms, ratio %.2f (target 2)\n",
                operacje * 1000, surowe * 1000, operacje / surowe);
    bench::ZamknijRejestr(c, sciezka);
  }
}

}  // namespace

BENCHMARK(zamkniecie)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
