#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "korvex/dictionaries/BudzetZadanioDrukDane.h"
#include "korvex/dictionaries/DrukRealizStrategDane.h"
#include "korvex/dictionaries/fmZadaniaDane.h"

class TdtmSlwB;
namespace db {
class Dataset;
}
namespace report {
class Report;
}

// The codes chosen in one grid of the print wizard, in the order of choosing: " code, " each, so
// a code is found with its leading blank and its comma (01 is not part of 101).
class TListaWyboru {
 public:
  bool Wybrany(const QString& kod) const;
  void Przelacz(const QString& kod);  // adds or takes out
  void Wyczysc() { tekst_.clear(); }
  const QString& Tekst() const { return tekst_; }
  QStringList Kody() const;
  // The codes a print restricts to: none while "Wszystkie"; with "Wybrane" and nothing chosen,
  // the code of the grid's current row.
  QStringList DoZapytania(bool wybrane, const QString& kodBiezacy) const;

 private:
  QString tekst_;
};

// The "B" button of a type grid: the first press chooses every budgetary type not chosen, the next
// takes every chosen budgetary type out; returns the state for the next press.
bool PrzelaczBudzetowe(db::Dataset& typy, TListaWyboru& lista, bool dodawanie);

// Every choice of the wizard, kept apart from its widgets.
struct TWyborDrukuZadan {
  enum Litera { A, B, C, D, E, F, G, H, J, K, L, M, N, O, P, Q, R, S, T, LiczbaLiter };
  static bool Wlaczone(int rodzaj, Litera l);

  int Rodzaj = 0;
  bool JednoZadanie = false;           // A
  int PoziomPocz = -1, PoziomKonc = -1;  // B, -1 nothing chosen
  bool TylkoZatwierdzone = false;      // C
  bool UkryjKodyMiernikow = false;     // D
  bool UkryjNazwyMiernikow = false;    // E
  QDate PlanNaDzien;                   // F
  QDate WykonanieNaDzien;              // G
  bool BezWartosciUkryj = true;        // H
  QDate DataWydruku;                   // J
  int TypDaty = 0;                     // K
  bool OknoDat = false;                // L
  QDate DataOd, DataDo;
  bool OknoMiernikow = false;          // M
  QDate MiernikiOd, MiernikiDo;
  bool UkryjKodyZadan = false;         // N
  bool ZeraUkryj = false;              // O
  bool KodyCelow = false;              // P
  bool ProtokolPomiaru = false;        // Q
  QString Naglowek1, Naglowek2, Naglowek3;

  // A check box counts only while its kind enables it.
  bool Zaznaczone(Litera l, bool zaznaczone) const { return Wlaczone(Rodzaj, l) && zaznaczone; }
  // The dates at creation for the budget year, and the header lines of a change of kind.
  void UstawDaty(int rokBudzetu, const QDate& dzis);
  void UstawNaglowki();
};

// The print date for a budget year: 31 December of a past year, 1 January of a future one, today
// in the current year.
QDate DataWydrukuDlaRoku(int rok, const QDate& dzis);

// What kind 0 prints for one task: its template and the column of the task in the task query.
struct TSzablonZadania {
  QString Szablon;
  QString Kolumna;
};
TSzablonZadania SzablonJednegoZadania(int poziom);
// The template of a kind; for kind 0 the current task's level (one task) or "ZPoz" (all).
QString SzablonRodzaju(int rodzaj, bool jednoZadanie, int poziomZadania, int zpoz);

// The work of "Drukuj": the statements of the task datasets, the template, the print data
// modules and the report variables. The window hands it its choices and the grids' lists.
class TZadaniaCeleDruk {
 public:
  TZadaniaCeleDruk(TdtmSlwB& slw, db::Connection& db);
  ~TZadaniaCeleDruk();

  TWyborDrukuZadan Wybor;
  TListaWyboru TypyZadan, JednostkiZadan, TypyMiernikow, JednostkiMiernikow;
  // Radio groups "Wybrane" of the four grids, and the code and name of their current rows.
  bool WybraneTypyZadan = false, WybraneJednostkiZadan = false, WybraneTypyMiernikow = false,
       WybraneJednostkiMiernikow = false;
  std::function<QString()> BiezacyTypZadan, BiezacaJednostkaZadan, BiezacyTypMiernikow, BiezacaJednostkaMiernikow;
  std::function<QString()> NazwaTypuZadanBiezacego, NazwaJednostkiZadanBiezacej;
  // The codes one list restricts a print to (bound as parameters, one placeholder per code).
  enum Lista { TypyZadanLista, JednostkiZadanLista, TypyMiernikowLista, JednostkiMiernikowLista };
  QStringList ListaDoSQL(Lista ktora) const;
  bool ZakladkaMiernikow() const { return TWyborDrukuZadan::Wlaczone(Wybor.Rodzaj, TWyborDrukuZadan::T); }

  QString NazwaTypuZadan, NazwaJednostkiZadan;
  TParametryWydrukuZadan Parametry;  // answered to the templates by the tasks window
  TBudzetZadanioDrukDane DaneZadan;
  TDrukRealizStrategDane DaneStrategii;

  int RokBudzetu = 0;
  int PoziomZadania = 0, IdZadania = 0;  // the current task of the tasks window
  int ZPoz = 0;
  int NajwyzszyPoziom = 0;

  // Writes every statement, loads the kind's template and opens the kind's data; the report is
  // then ready to prepare or show. A missing template raises its ReportError before any data is
  // opened.
  void Przygotuj(report::Report& raport, const QString& folderSzablonow);
  // Closes what the print opened, ignoring errors.
  void Zamknij(report::Report& raport);

  // The statements (public for the tests).
  void NapiszZapytania();

 private:
  void zarejestrujDane(report::Report& raport);
  TdtmSlwB& slw_;
};

// The datasets of the tasks window's report, as the templates of the task cards name them.
void ZarejestrujZbioryZadan(report::Report& raport, TdtmSlwB& slw);
