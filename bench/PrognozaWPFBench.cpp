// A forecast version 2025-2050 over 250 rows (25 sums of 8 rows with a formula row each), 15
// execution columns and 60 stored statements: opening it into the data module, one typed cell
// with its recomputation, and saving it, against reading and writing the same rows raw through
// db::Statement. Prints the times and the ratios (targets: open and save within 3 times the raw
// work, a cell edit under 150 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/BazaKorvexa.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// Each group is a parent row, eight children and one formula row, 25 × 10 = 250 rows in all.
constexpr int kGrupy = 25;
constexpr int kDzieci = 8;
// 2025 to 2050 inclusive is 26 years.
constexpr int kRokOd = 2025;
constexpr int kRokDo = 2050;
// There are 15 execution columns, which also gives 15 execution values per row.
constexpr int kKolumny = 15;
constexpr int kZapytania = 60;

// For example, idRodzica(7) gives "P007", idDziecka(3, 1) gives "C031" and idWzoru(7) gives
// "F007"; d stays one digit because it is below kDzieci.
QString idRodzica(int g) { return QStringLiteral("P%1").arg(g, 3, 10, QLatin1Char('0')); }
QString idDziecka(int g, int d) { return QStringLiteral("C%1%2").arg(g, 2, 10, QLatin1Char('0')).arg(d); }
QString idWzoru(int g) { return QStringLiteral("F%1").arg(g, 3, 10, QLatin1Char('0')); }

// The dictionary, the columns, the statements and the version with all its values; its key.
int zasiej(db::Connection& c) {
  // Tables are emptied with referring rows first: values, indicators and positions before
  // versions, then statements and columns before the dictionary.
  for (const char* t : {"KX_WPF_PROG_WART_WYK", "KX_WPF_PROG_WSK", "KX_WPF_PROG_WART", "KX_WPF_PROG_POZ", "KX_WPF_PROG",
                        "KX_WPF_SQL", "KX_S_WPF_KOLUM", "KX_S_WPF"})
    c.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  // The upsert provides the period '' that the columns and execution values use.
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_WPF_OKRES (OKRES, MIESIAC, DZIEN, TUTUL) VALUES ('', 12, 31, "
                           "'Wykonanie') MATCHING (OKRES)"));
  // Each dictionary row uses its ID as alias, name and short name, and KOD is its running order
  // number followed by a dot.
  db::Statement s(c, QStringLiteral("INSERT INTO KX_S_WPF (ID, ID_ALIAS, KOLEJ, KOD, NAZWA, SKROT, POZIOM, PARENT, SUMA, "
                                    "EDYCJA, USUWANIE, DRUKOWANIE, POKAZYWANIE, VERALG, DATA_OD, DATA_DO, AUTOSUMA, "
                                    "AUTOSUMA_TYP, TYPSLOWNIKA, CZY_ZAOKRAGLAJ, CZY_PUSTE_KWOTY, CZY_SQL_NA_STARCIE) VALUES "
                                    "(:ID, :ID, :K, :KOD, :ID, :ID, :POZ, :P, :S, 1, 1, 1, 1, 0, '2011-01-01', "
                                    "'2080-12-31', :W, 0, 0, :Z, 'N', 'N')"));
  // The row IDs are collected in insertion order; each one later gets one version position.
  QStringList wiersze;
  int kolej = 0;
  // KOLEJ is counted up before use and returned, and children use it as PARENT. In group 0, P000
  // gets 1, C000–C007 get 2–9 with PARENT 1, and F000 gets 10; P001 then gets 11.
  const auto wiersz = [&](const QString& id, int poziom, int parent, int suma, const QString& wzor, bool zaokr) {
    s.setParams({{QStringLiteral("ID"), id},
                 {QStringLiteral("K"), ++kolej},
                 {QStringLiteral("KOD"), QString::number(kolej) + QLatin1Char('.')},
                 {QStringLiteral("POZ"), poziom},
                 {QStringLiteral("P"), parent},
                 {QStringLiteral("S"), suma},
                 {QStringLiteral("W"), wzor.isEmpty() ? QVariant() : QVariant(wzor)},
                 {QStringLiteral("Z"), zaokr ? QStringLiteral("T") : QStringLiteral("N")}});
    s.execute();
    wiersze << id;
    return kolej;
  };
  for (int g = 0; g < kGrupy; ++g) {
    // Parents get SUMA 2, children level 1 and SUMA 1, and the formula row SUMA 3 with AUTOSUMA
    // "Pxxx-Cxx0". Rounding is on for children 0, 3 and 6.
    const int rodzic = wiersz(idRodzica(g), 0, 0, 2, {}, false);
    for (int d = 0; d < kDzieci; ++d) wiersz(idDziecka(g, d), 1, rodzic, 1, {}, d % 3 == 0);
    wiersz(idWzoru(g), 0, 0, 3, idRodzica(g) + QLatin1Char('-') + idDziecka(g, 0), false);
  }
  db::Statement k(c, QStringLiteral("INSERT INTO KX_S_WPF_KOLUM (ID, TYPSPR, R, OKRES, OPCJONALNA, KOLEJNOSC, WAZNY_OD, "
                                    "WAZNY_DO) VALUES (0, 'PW', :R, '', 'N', :K, '2011-01-01', '2080-12-31') RETURNING ID"));
  QVector<int> kolumny;
  // Fifteen columns get R from −15 to −1 and order 0 to 14. The key returned by RETURNING is read
  // with next() and the result is closed before the next execute.
  for (int i = 0; i < kKolumny; ++i) {
    k.setParams({{QStringLiteral("R"), i - kKolumny}, {QStringLiteral("K"), i}});
    k.execute();
    k.next();
    kolumny << k.value(0).toInt();
    k.close();
  }
  db::Statement z(c, QStringLiteral("INSERT INTO KX_WPF_SQL (ID, ID_S_WPF, ID_S_KOLUM, ZRODLO, SQL) VALUES (0, :W, :K, 2, "
                                    "'select cast(#rok# as integer) as WARTOSC from RDB$DATABASE')"));
  // Statement i goes to child (i / 8, i % 8) and column i % 15; i = 59 gives "C073" and the
  // fifteenth column, so only groups 0–7 receive statements.
  for (int i = 0; i < kZapytania; ++i) {
    z.setParams({{QStringLiteral("W"), idDziecka(i / kDzieci, i % kDzieci)}, {QStringLiteral("K"), kolumny[i % kKolumny]}});
    z.execute();
  }
  // The resolution row is inserted first so that the version 'W1' can point to its key u.
  const int u = c.value(QStringLiteral("INSERT INTO KX_UCHWALY_N (ID_UCHWALY, ROKB, STATUS, TYPSPR, NR_U, DATA_U, DATA_UOD) "
                                       "VALUES (0, '2025', 1, 'PW', 'U/1', '2025-06-30', '2025-06-30') RETURNING ID_UCHWALY"))
                    .toInt();
  const int v = c.value(QStringLiteral("INSERT INTO KX_WPF_PROG (ID_WPF_PROG, NR, ROK, ROK_OD, ROK_DO, STATUS, WERSJA, "
                                       "ID_UCHWALY) VALUES (0, 'W1', '2025', :OD, :DO, 1, 1, :U) RETURNING ID_WPF_PROG"),
                        {{QStringLiteral("OD"), QString::number(kRokOd)}, {QStringLiteral("DO"), QString::number(kRokDo)}, {QStringLiteral("U"), u}})
                    .toInt();
  db::Statement poz(c, QStringLiteral("INSERT INTO KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) VALUES (0, :W, :S) RETURNING IDD"));
  db::Statement wart(c, QStringLiteral("INSERT INTO KX_WPF_PROG_WART (IDD_W, IDD, ROK, WARTOSC) VALUES (0, :P, :R, :W)"));
  db::Statement wsk(c, QStringLiteral("INSERT INTO KX_WPF_PROG_WSK (IDD_WSK, IDD, ROK, WARTOSC, ATTR) VALUES (0, :P, :R, 101, -1)"));
  db::Statement wyk(c, QStringLiteral("INSERT INTO KX_WPF_PROG_WART_WYK (ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC) VALUES "
                                      "(0, :P, :R, '', :W)"));
  // For each of the 250 rows there is one position, 26 yearly values, 25 indicators (none for the
  // first year) and 15 execution values.
  for (int i = 0; i < wiersze.size(); ++i) {
    poz.setParams({{QStringLiteral("W"), v}, {QStringLiteral("S"), wiersze[i]}});
    poz.execute();
    poz.next();
    const int p = poz.value(0).toInt();
    poz.close();
    for (int rok = kRokOd; rok <= kRokDo; ++rok) {
      // For example, row i = 10 in 2030 stores 1000.25 + 10 + 2030 = 3040.25.
      wart.setParams({{QStringLiteral("P"), p}, {QStringLiteral("R"), QString::number(rok)}, {QStringLiteral("W"), 1000.25 + i + rok}});
      wart.execute();
      if (rok > kRokOd) {
        wsk.setParams({{QStringLiteral("P"), p}, {QStringLiteral("R"), QString::number(rok)}});
        wsk.execute();
      }
    }
    for (int j = 0; j < kKolumny; ++j) {
      // Execution years run from kRokOd − 15 + j, that is 2010 to 2024; row 10, j = 2 stores 22.5.
      wyk.setParams({{QStringLiteral("P"), p}, {QStringLiteral("R"), kRokOd - kKolumny + j}, {QStringLiteral("W"), 10.5 + i + j}});
      wyk.execute();
    }
  }
  // The whole seed is committed once, and the version key is returned.
  c.commit();
  return v;
}

// The version's rows read raw: dictionary, positions, amounts, indicators, execution values.
double czytajSurowo(db::Connection& c, int v) {
  // Each value is turned into text and its length summed, so every column is fetched and
  // converted; only the select without :W is run without a version. The commit is inside the
  // timing.
  return bench::Czas([&] {
    double suma = 0;
    for (const char* sql : {"select * from KX_S_WPF order by KOLEJ",
                            "select IDD, ID_S_POZ from KX_WPF_PROG_POZ where ID_WPF_PROG = :W",
                            "select P.ID_S_POZ, W.ROK, cast(W.WARTOSC as DECIMAL(18,4)) from KX_WPF_PROG_WART W join "
                            "KX_WPF_PROG_POZ P on P.IDD = W.IDD where P.ID_WPF_PROG = :W",
                            "select P.ID_S_POZ, W.ROK, cast(W.WARTOSC as DECIMAL(18,4)), W.ATTR from KX_WPF_PROG_WSK W join "
                            "KX_WPF_PROG_POZ P on P.IDD = W.IDD where P.ID_WPF_PROG = :W",
                            "select W.ID_WPF_PROG_POZ, W.ROK, W.OKRES, W.WARTOSC from KX_WPF_PROG_WART_WYK W join "
                            "KX_WPF_PROG_POZ P on P.IDD = W.ID_WPF_PROG_POZ where P.ID_WPF_PROG = :W"}) {
      db::Statement s(c, QLatin1String(sql));
      if (s.hasParam(QStringLiteral("W"))) s.setParam(QStringLiteral("W"), v);
      s.execute();
      while (s.next())
        for (int k = 0; k < s.columnCount(); ++k) suma += s.value(k).toString().size();
    }
    benchmark::DoNotOptimize(suma);
    c.commit();
  });
}

// The same rows written raw: each position's values deleted and inserted again, one commit.
double zapiszSurowo(db::Connection& c, int v) {
  // The position keys are read before the timer starts, so only the deletes and inserts are timed.
  QVector<int> pozycje;
  {
    db::Statement s(c, QStringLiteral("select IDD from KX_WPF_PROG_POZ where ID_WPF_PROG = :W"));
    s.setParam(QStringLiteral("W"), v);
    s.execute();
    while (s.next()) pozycje << s.value(0).toInt();
  }
  return bench::Czas([&] {
    db::Statement uW(c, QStringLiteral("delete from KX_WPF_PROG_WART where IDD = :P"));
    db::Statement uS(c, QStringLiteral("delete from KX_WPF_PROG_WSK where IDD = :P"));
    db::Statement uY(c, QStringLiteral("delete from KX_WPF_PROG_WART_WYK where ID_WPF_PROG_POZ = :P"));
    db::Statement wart(c, QStringLiteral("INSERT INTO KX_WPF_PROG_WART (IDD_W, IDD, ROK, WARTOSC) VALUES (0, :P, :R, :W)"));
    db::Statement wsk(c, QStringLiteral("INSERT INTO KX_WPF_PROG_WSK (IDD_WSK, IDD, ROK, WARTOSC, ATTR) VALUES (0, :P, :R, 101, -1)"));
    db::Statement wyk(c, QStringLiteral("INSERT INTO KX_WPF_PROG_WART_WYK (ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC) VALUES "
                                        "(0, :P, :R, '', :W)"));
    // For each position, its values, indicators and execution values are deleted, then the same
    // counts as the seed are inserted, without the row term i.
    for (int p : pozycje) {
      for (db::Statement* u : {&uW, &uS, &uY}) {
        u->setParam(QStringLiteral("P"), p);
        u->execute();
      }
      for (int rok = kRokOd; rok <= kRokDo; ++rok) {
        wart.setParams({{QStringLiteral("P"), p}, {QStringLiteral("R"), QString::number(rok)}, {QStringLiteral("W"), 1000.25 + rok}});
        wart.execute();
        if (rok > kRokOd) {
          wsk.setParams({{QStringLiteral("P"), p}, {QStringLiteral("R"), QString::number(rok)}});
          wsk.execute();
        }
      }
      for (int j = 0; j < kKolumny; ++j) {
        wyk.setParams({{QStringLiteral("P"), p}, {QStringLiteral("R"), kRokOd - kKolumny + j}, {QStringLiteral("W"), 10.5 + j}});
        wyk.execute();
      }
    }
    // All positions are written in one transaction, committed inside the timing.
    c.commit();
  });
}

// There is a single iteration: it opens an upgraded database as administrator, seeds a version,
// and times opening, one cell edit and the save against raw reads and writes of the same rows.
void prognoza(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("prognoza.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    bench::ZalogujAdministratora(dm);  // the data module writes only for a user with the right
    const int v = zasiej(dm.DB);
    {
      // read once before, so that neither side pays for a cold cache
      czytajSurowo(dm.DB, v);
      // Only this second read is kept as the raw read time.
      const double odczyt = czytajSurowo(dm.DB, v);
      // The module is built inside the open timing and then kept for the edit and the save.
      std::unique_ptr<TdtmWPF> m;
      const double otwarcie = bench::Czas([&] {
        m = std::make_unique<TdtmWPF>(dm.DB, v);
        m->OtworzWersje();
      });
      bool wpisana = false;
      // Sets child "C031" for 2026 to 12345; the timing includes the recomputation the module
      // does. A refusal marks the run skipped and leaves the loop.
      const double edycja = bench::Czas([&] { wpisana = m->UstawKwote(idDziecka(3, 1), kRokOd + 1, Currency::fromInt(12345)); });
      if (!wpisana) {
        state.SkipWithError("the cell was refused");
        break;
      }
      bool zapisana = false;
      const double zapis = bench::Czas([&] { zapisana = m->Zapisz(false); });
      if (!zapisana) {
        state.SkipWithError("the version was not saved");
        break;
      }
      // The raw write runs after the module's save, on the same version.
      const double surowyZapis = zapiszSurowo(dm.DB, v);
      // The reported time is open + edit + save; the raw times are only printed.
      state.SetIterationTime(otwarcie + edycja + zapis);
      // kGrupy × (kDzieci + 2) = 250 rows.
      std::printf("%d rows, years %d-%d, %d execution columns, %d statements\n", kGrupy * (kDzieci + 2), kRokOd, kRokDo,
                  kKolumny, kZapytania);
      // For example, a 300 ms open against a 120 ms raw read prints 2.50, within the target of 3.
      std::printf("open: %7.1f ms, raw read %7.1f ms, ratio %.2f (target at most 3)\n", otwarcie * 1000, odczyt * 1000,
                  otwarcie / odczyt);
      std::printf("cell edit with its recomputation: %7.1f ms (target under 150 ms)\n", edycja * 1000);
      std::printf("save: %7.1f ms, raw write %7.1f ms, ratio %.2f (target at most 3)\n", zapis * 1000, surowyZapis * 1000,
                  zapis / surowyZapis);
    }
    // The connection is closed before its database file is deleted.
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

// One iteration with manual time, so the reported figure is the sum set by SetIterationTime.
BENCHMARK(prognoza)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
