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

#include "bench/BazaKorvexa.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"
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
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('GM', 'Gmina', 0) "
                           "MATCHING (TYP_JB)"));
  c.execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE) VALUES (11, 'UM', "
                           "'Umowa', 1, 'Ma')"));
  c.execute(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, TYPSPR, DATA_UOD) VALUES (701, '2025', 'KX', "
                           "'2025-01-01')"));
  c.execute(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (801, :JB, '2025', "
                           "9, 701)"),
            {{QStringLiteral("JB"), kPierwszaJednostka}});
  c.execute(QStringLiteral(
      "EXECUTE BLOCK AS DECLARE P INTEGER = 0; BEGIN WHILE (P < 50) DO BEGIN "
      "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
      "VALUES (0, 801, 0, '600', '60014', CAST(401 + :P AS CHAR(3)), '0', 1000000, 'W'); P = P + 1; END END"));
  const int reszta = (kWiersze - kWierszeNajwiekszej) / (kJednostki - 1);
  c.execute(QStringLiteral(
                "EXECUTE BLOCK (PIERWSZA INTEGER = :PIERWSZA, ILE_J INTEGER = :ILE_J, NAJW INTEGER = :NAJW, "
                "RESZTA INTEGER = :RESZTA) AS "
                "DECLARE J INTEGER; DECLARE N INTEGER; DECLARE W INTEGER; DECLARE T INTEGER; DECLARE L INTEGER; "
                "DECLARE ID_D INTEGER; DECLARE ID_P INTEGER; DECLARE ID_T INTEGER; DECLARE D DATE; "
                "BEGIN J = 0; WHILE (J < ILE_J) DO BEGIN "
                "  INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) VALUES (:PIERWSZA + :J, 0, 'B-' || :J, "
                "'GM', 'Jednostka ' || :J); "
                "  N = 0; WHILE (N < IIF(J = 0, NAJW, RESZTA)) DO BEGIN "
                "    W = MOD(N, 3); D = DATEADD(MOD(N / 3, 360) DAY TO DATE '2025-01-01'); "
                "    INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
                "    VALUES (0, IIF(:W = 0, 0, :ID_P), 11, :PIERWSZA + :J, 'D/' || :J || '/' || :N, :D, :W, 0) "
                "    RETURNING ID INTO :ID_D; "
                "    IF (W = 0) THEN ID_P = ID_D; "
                "    T = 0; WHILE (T < 4) DO BEGIN "
                "      INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (0, :ID_D, DATEADD(:T MONTH TO :D), 30) "
                "      RETURNING ID INTO :ID_T; "
                "      L = 0; WHILE (L < 3) DO BEGIN "
                "        INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                "        VALUES (0, :ID_T, '600', '60014', CAST(401 + MOD(:N + :T * 3 + :L, 50) AS CHAR(3)), '0', 0, 10); "
                "        L = L + 1; END "
                "      T = T + 1; END "
                "    N = N + 1; END "
                "  J = J + 1; END "
                "END"),
            {{QStringLiteral("PIERWSZA"), kPierwszaJednostka},
             {QStringLiteral("ILE_J"), kJednostki},
             {QStringLiteral("NAJW"), kWierszeNajwiekszej},
             {QStringLiteral("RESZTA"), reszta}});
  c.commit();
}

template <typename F>
double czas(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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

class Sluchacz : public IDataDokumentyListener {
 public:
  bool StatusZaznaczony(int) override { return true; }
  bool TylkoBezPoddokumentow() override { return false; }
  QString KolumnaSortowania() override { return QStringLiteral("Numer"); }
  qint64 IdUzytkownika() override { return 0; }
  int Strona() override { return 3; }
  db::Dataset* Zadania() override { return nullptr; }
  db::Dataset* Podtypy() override { return nullptr; }
  db::Dataset* TypyWPF() override { return nullptr; }
  db::Dataset* SlownikKlasyfikacji(const QString&) override { return nullptr; }
  void DodajStatus(int, const QString&, bool, const QString&) override {}
  void PustaLista(bool) override {}
  void StanEdycji(const TStanDokumentu&) override {}
  void DaneDokumentu(qint64, const QString&, const QString&, bool) override {}
  void ZmianaDokumentu() override {}
  void PrzepisanieZablokowane(bool) override {}
  void UsunOperacjeStatusu() override {}
  void DodajOperacjeStatusu(int, const QString&) override {}
  void OdrzuconoTermin() override {}
  void OdrzuconoPozycje() override {}
  void ZmienionoPozycje() override {}
  void LimitPozycji(bool, bool) override {}
  void OdswiezPlan() override {}
  qint64 Poddokument() override { return 0; }
  void FiltrujKlasyfikacje(bool) override {}
  void GenerujZaangazowanie(qint64) override {}
  void UsunZaangazowanieDokumentu(qint64) override {}
};

void dokumenty(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("dokumenty.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    {
      TdtmMain dm;
      dm.DB.open(bench::Parametry(sciezka));
      dm.ZapewnijWersjeBazy();
      TAktualizacjaBazy(dm).SprawdzWersjeBazy();
      dm.DB.close();
    }
    db::Connection c;
    c.open(bench::Parametry(sciezka));
    c.setAutoCommit(true);
    Rejestr::RozmowaInstalacji rozmowa;
    rozmowa.pytanie = [](const QString&, const QString&) { return true; };
    rozmowa.komunikat = [](const QString& t) { std::printf("%s\n", qPrintable(t)); };
    if (Rejestr::SprawdzSchematRejestru(c, rozmowa) != Rejestr::WynikInstalacji::Gotowa) {
      state.SkipWithError("the register's tables could not be installed");
      return;
    }
    c.setAutoCommit(false);
    const double siew = czas([&] { zasiej(c); });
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
      lista += czas([&] { m.OtworzDokumenty(); });
      wiersze = m.QueryDok.recordCount();
      listaSurowa += czas([&] { wierszeSurowe = przeczytaj(c, m.QueryDok.workingSql(), parametry(m.QueryDok)); });

      // one line of a document of the middle of the year changed and posted on the plan page
      m.QueryDok.locate(QStringLiteral("NUMER"), QStringLiteral("D/0/2400"));
      m.OtworzStrone(3);
      m.QueryDekretacja.edit();
      m.QueryDekretacja.fieldByName(QStringLiteral("KWOTA")).setValue(11.0 + i);
      sumy += czas([&] { m.QueryDekretacja.post(); });
      sumySurowe += czas([&] {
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
