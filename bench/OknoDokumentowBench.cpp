// The documents window on the register's documents: 300 units, 60,000 document rows of one year
// (5,000 in the biggest unit; chains of 3 versions), each with 4 terms of 3 classification lines.
// Times opening the window on the biggest unit for the whole year (module, window and facade
// built, the list opened, the window shown and bound) against the list statement run through
// db::Statement, and moving one row of the list (state flags, buttons, the current tab's data) on
// the list tab and on the decree tab. Prints both (targets: the opening within 2 times the
// statement, under 100 ms a row).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>
#include <optional>

#include "bench/BazaRejestru.h"
#include "common/dmUzytkownicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/documents/Dokumenty.h"
#include "zaangazowanie/documents/FormDokumenty.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace {

constexpr int kJednostki = 300;
constexpr int kPierwszaJednostka = 100001;  // the biggest unit
constexpr int kWierszeNajwiekszej = 5000;
constexpr int kWiersze = 60000;
constexpr int kPowtorzenia = 3;
constexpr int kRuchy = 40;  // rows moved on each tab

// The window's user: every document right of the register and the units' write right.
void zalogujReferenta(db::Connection& c) {
  const qint64 id =
      c.value(QStringLiteral("INSERT INTO USER_ (ID, USERID, PAS, PTYPE, PASS_HASH, LAST_PASS_CH, NEXT_PASS_CH, FAIL_CNT, "
                             "FAIL_MAX, FAIL_LAST, ISACTIVE, CREATOR, CR_DATE, OPERATOR_, OP_DATE, IMIE, NAZWISKO, "
                             "POSITION_) VALUES (0, 'OKNO', '-', 0, 0, :D, :D, 0, 0, :D, 1, 0, :D, 0, :D, 'Anna', "
                             "'Nowak', 'Referent') RETURNING ID"),
              {{QStringLiteral("D"), QDate::currentDate()}})
          .toLongLong();
  QByteArray bity(40, dmUzytkownicy::PustyZnakPraw);
  for (const char* kod : {"ZaDok", "ZaDokDo", "ZaDokAn", "ZaDokUn", "ZaRapt", "ZaGenPd", "ZaDokSo", "ZaDokSza",
                          "ZaDokSzm", "ZaDokSwn", "ZaDokSpo", "ZaDokSod", "ZaDokSar", "ZaDokSkr", "I_JB"})
    if (const KatalogUprawnien::Pozycja* p = KatalogUprawnien::PozycjaKodu(QString::fromLatin1(kod)))
      dmUzytkownicy::UstawBitDopelniony(bity, p->BIT_POZ, true);
  c.execute(QStringLiteral("INSERT INTO FK_SEC_R (USERID, HIST, LASTMODIFY, LASTOPERMOD, TYP, ID_POZ, RIGHTS_R, RIGHTS_W) "
                           "VALUES (:U, 0, current_timestamp, 0, 0, 0, :R, :R)"),
            {{QStringLiteral("U"), id}, {QStringLiteral("R"), dmUzytkownicy::TekstPraw(bity)}});
  c.commit();
  dmUprawnienia::OtworzPrawaZalogowanego(id);
}

// The window as the module entry builds it, shown (not modally) and bound.
// Where the opening goes: the window and module built, the facade with its dictionaries, the
// list opened with the status filters, the window shown and bound (seconds, summed).
struct Etapy {
  double budowa = 0, fasada = 0, lista = 0, pokaz = 0;
};

struct Okno {
  QElapsedTimer zegar;
  TDataDokumenty dane;
  TFormDokumenty okno;
  std::unique_ptr<TDokumenty> fasada;

  Okno(db::Connection& c, Etapy& etapy) : zegar(start()), dane(c), okno(dane) {
    const auto etap = [this](double& suma) { suma += zegar.nsecsElapsed() / 1e9; zegar.restart(); };
    etap(etapy.budowa);
    dane.UstawRok(QStringLiteral("2025"));
    dane.UstawJednostke(kPierwszaJednostka);
    fasada = std::make_unique<TDokumenty>(okno, dane, c);
    fasada->UstawRok(QStringLiteral("2025"));
    fasada->UstawMiesiac(QStringLiteral("00"));
    etap(etapy.fasada);
    dane.OtworzStrone(0);
    dane.UstawStatusy();
    etap(etapy.lista);
    okno.show();
    QApplication::processEvents();
    etap(etapy.pokaz);
  }
  static QElapsedTimer start() {
    QElapsedTimer z;
    z.start();
    return z;
  }
  ~Okno() {
    fasada.reset();
    okno.hide();
  }
};

// Runs the list's statement and reads every value of every row, as a dataset's open does.
int przeczytaj(db::Connection& c, const db::SqlQuery& q) {
  db::Statement s(c, q.workingSql());
  for (const QString& n : q.paramNames()) s.setParam(n, q.param(n));
  s.execute();
  int wiersze = 0;
  while (s.next()) {
    for (int k = 0; k < s.columnCount(); ++k) (void)s.value(k);
    ++wiersze;
  }
  return wiersze;
}

// Mean time of moving one row forward on the tab, from the list's first row.
double ruchy(Okno& o, int zakladka) {
  o.okno.WybierzZakladke(zakladka);
  QApplication::processEvents();
  o.dane.QueryDok.first();
  QApplication::processEvents();
  return bench::Czas([&] {
           for (int i = 0; i < kRuchy; ++i) {
             o.dane.QueryDok.next();
             QApplication::processEvents();
           }
         }) /
         kRuchy;
}

void oknoDokumentow(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("okno_dokumentow.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TDataZaangazowanie dm;
    db::Connection& c = dm.Connection;
    if (!bench::ZainstalujRejestr(c, sciezka)) {
      state.SkipWithError("the register's tables could not be installed");
      return;
    }
    c.setAutoCommit(false);
    const double siew = bench::Czas([&] {
      bench::ZasiejDokumenty(c, kPierwszaJednostka, kJednostki, kWierszeNajwiekszej,
                             (kWiersze - kWierszeNajwiekszej) / (kJednostki - 1), QStringLiteral("B-"), 1000000);
      c.commit();
    });
    zalogujReferenta(c);
    c.setAutoCommit(true);
    std::optional<TUstawienia> ustawienia;
    ustawienia.emplace(c);
    UstawUstawienia(&*ustawienia);

    double otwarcie = 0, surowe = 0, ruchLista = 0, ruchDekretacja = 0;
    Etapy etapy;
    int wiersze = 0, wierszeSurowe = 0;
    for (int i = 0; i < kPowtorzenia; ++i) {
      std::unique_ptr<Okno> o;
      otwarcie += bench::Czas([&] { o = std::make_unique<Okno>(c, etapy); });
      wiersze = o->dane.QueryDok.recordCount();
      surowe += bench::Czas([&] { wierszeSurowe = przeczytaj(c, o->dane.QueryDok); });
      ruchLista += ruchy(*o, TFormDokumenty::Dokumenty);
      ruchDekretacja += ruchy(*o, TFormDokumenty::Dekretacja);
      o->okno.WybierzZakladke(TFormDokumenty::Dokumenty);
    }
    otwarcie /= kPowtorzenia;
    surowe /= kPowtorzenia;
    ruchLista /= kPowtorzenia;
    ruchDekretacja /= kPowtorzenia;
    state.SetIterationTime(otwarcie);
    std::printf("seeded %d document rows of %d units in %.1f s\n", kWiersze, kJednostki, siew);
    std::printf("window opened on the biggest unit (%d rows, %d raw): %8.1f ms, db::Statement: %8.1f ms, ratio %.2f "
                "(target 2)\n",
                wiersze, wierszeSurowe, otwarcie * 1000, surowe * 1000, otwarcie / surowe);
    std::printf("of which: window and module built %6.1f ms, facade and dictionaries %6.1f ms, list %6.1f ms, shown "
                "and bound %6.1f ms\n",
                etapy.budowa * 1000 / kPowtorzenia, etapy.fasada * 1000 / kPowtorzenia, etapy.lista * 1000 / kPowtorzenia,
                etapy.pokaz * 1000 / kPowtorzenia);
    std::printf("one row moved: list tab %8.2f ms, decree tab %8.2f ms (target 100)\n", ruchLista * 1000,
                ruchDekretacja * 1000);
    bench::ZamknijRejestr(c, sciezka);
  }
}

}  // namespace

BENCHMARK(oknoDokumentow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
