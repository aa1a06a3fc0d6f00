#pragma once
#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

#include "korvex/forecast/Autosumowania.h"
#include "korvex/forecast/TabelaWPF.h"
#include "korvex/forecast/WPFdmInterpsum.h"
#include "korvex/forecast/WPFwykonanieDane.h"
#include "platform/db/SqlQuery.h"

// The multi-year forecast of one version in memory: the amounts by year (memPrognoza), their
// dynamics indicators (memWskazniki), the control values (memWielkosciKontrolne) and, through
// the execution-data module, the execution values of the years before it. Kept consistent by
// rounding, automatic sums and formulas; written back in one transaction.
//
// This is the module without a window: created for one version, opened, read or changed, saved
// and freed by its caller.
class TdtmWPF {
 public:
  // The version's forecast resolution decides the kind of execution data. Raises "Błąd - nie
  // znaleziono WPF", "Błąd - nie znaleziono uchwały WPF" or "Błąd - nieznany typ WPF".
  TdtmWPF(db::Connection& db, int idWersji);
  // For a forecast resolution and a budget year: its versions in qryProg (by WERSJA); the
  // current row is the version OtworzWersje builds. Raises as above.
  TdtmWPF(db::Connection& db, int idUchwaly, const QString& rok);
  ~TdtmWPF();
  TdtmWPF(const TdtmWPF&) = delete;
  TdtmWPF& operator=(const TdtmWPF&) = delete;

  TTabelaWPF memPrognoza;
  TTabelaWPF memWskazniki;
  TTabelaWPF memWielkosciKontrolne;
  db::ReadOnlySqlQuery KX_S_WPF;
  db::ReadOnlySqlQuery qryProg;

  // "otwarty", "zatwierdzony", ... by STATUS and whether DATAZATW and DATAWERYF are set.
  static QString StatusWersji(int status, bool zatwierdzona, bool zweryfikowana);

  // Builds the tables of the version and loads its values; the version is then unmodified
  // unless statements fetched on opening changed amounts.
  void OtworzWersje();
  // Writes the switches, amounts, indicators, debt amount and execution values in one
  // transaction. A version that is not working, or a user without the right to change the
  // forecast (refusal shown), is never written (false). A failure rolls back,
  // keeps the tables and the modified flag, is shown when pokazBledy and raised.
  bool Zapisz(bool pokazBledy);

  // ---- state
  int IdWersji() const { return FIdWczytanejWersji; }
  int RokOd() const { return rokOd_; }
  int RokDo() const { return rokDo_; }
  bool JestRobocza() const;  // also: the user may change it
  bool PrawoZmiany() const { return prawoZmiany_; }
  bool JestZmieniony() const { return FZmieniony || (FWykonanie && FWykonanie->JestZmieniony()); }
  void UstawZmieniony(bool flaga) { FZmieniony = flaga; }
  TWPFwykonanieDane& Wykonanie() { return *FWykonanie; }
  TWPFdmInterpsum& Interpreter() { return *FInterpreter; }
  Currency WskaznikDomyslny() const { return FWskaznikDomyslny; }
  void UstawWskaznikDomyslny(Currency w) { FWskaznikDomyslny = w; }
  int IdUchwaly() const { return FIdUchwaly; }
  const QString& Rok() const { return FRok; }
  // The year column of the forecast grid that a post rounds and recomputes, and the window's
  // flag that a digit was typed there (the post then recomputes the row's indicator).
  const QString& KolumnaPrognozy() const { return FKolumnaPrognozy; }
  void UstawKolumnePrognozy(const QString& nazwa) {
    if (nazwa != FKolumnaPrognozy) FKolumnaPrognozy = nazwa;
  }
  const QString& KolumnaWskaznikow() const { return FKolumnaWskaznikow; }
  void UstawKolumneWskaznikow(const QString& nazwa) {
    if (nazwa != FKolumnaWskaznikow) FKolumnaWskaznikow = nazwa;
  }
  void UstawPrzeliczWskaznik(bool flaga) { FPrzeliczWskaznik = flaga; }
  bool PrzeliczWskaznik() const { return FPrzeliczWskaznik; }

  // ---- the debt amount at the end of the year before the forecast, and the debt row by hand
  Currency KwotaDlugu() const { return FKwotaDlugu; }
  void UstawKwoteDlugu(Currency kwota);
  bool DlugRecznie() const { return FDlugRecznie; }
  void UstawDlugRecznie(bool flaga);

  // ---- reading and typing as the grids do
  Currency Kwota(const QString& alias, int rok);
  QVariant Wskaznik(const QString& alias, int rok);
  QVariant Atrybut(const QString& alias, int rok);
  // Types an amount into a cell: refused (false) for a version that is not working, a row
  // without amounts or a cell its formula computes. The post rounds, updates the indicators
  // and recomputes.
  bool UstawKwote(const QString& alias, int rok, Currency kwota);
  // Types an indicator: attribute -1, or 0 when it is the default value.
  bool UstawWskaznik(const QString& alias, int rok, Currency wskaznik);

  // ---- recomputation
  void Przelicz(int rokOd, int zmieniony);
  void ObliczWzory(int rok);
  void KopiujWielkosciKontrolne();
  Currency ZaokraglijWgPozycji(Currency kwota) const;

  // ---- computations and transfers
  void PobierzWartosciPozycji(const QString& alias, int rokOd, int rokDo);
  void PobierzDaneBudzetowe(int rok, bool przeliczWskazniki);
  bool AktualizujWskazniki(int rokOd, int rokDo);
  void PrzeliczWgWskaznikow(bool wszystkie);
  bool KopiujZPoprzedniegoRoku(bool przeladuj);
  bool PobierzZobowiazania();
  // ---- for the window's buttons (dmWPFokno.cpp)
  // The debt sums of the credits register into the execution table, by its periods.
  bool PobierzZobowiazaniaWykonania();
  // "Oblicz kolejne „13.”…": the debt row by its formula from the year after the current column
  // on, the years up to it keeping their typed amounts; and the same on the execution page.
  void ObliczKolejneKwotyDlugu();
  void ObliczKolejneKwotyDluguWykonania(const QString& kolumna);
  // The statement that fills an execution cell (current row, column): its text and source
  // (1 the sibling program's database, 2 the own one; 0 none).
  struct TSQLWykonania {
    QString sql;
    int zrodlo = 0;
  };
  TSQLWykonania WczytajSQLWykonania(const QString& kolumna);
  // Stores it (an empty text deletes it) and commits; a failure rolls back and is raised.
  void ZapiszSQLWykonania(const QString& kolumna, const QString& sql, int zrodlo);
  // The adopted version of the latest adopted forecast resolution of the year in force on this
  // resolution's date (the source of copies), 0 when there is none.
  int WersjaZrodlaKopii();
  // Copies that version's amounts, indicators and execution values into this working version,
  // in the connection's transaction (the caller commits or rolls back, then opens the version
  // again). False when there is no source or the version is not working.
  bool KopiujPrzyjetaWersje();

  QString IdPozycjiAliasu(const QString& alias);

 private:
  void wczytajWersje(int idWersji);
  void wczytajUchwale(int idUchwaly);
  void utworzModuly();
  void DefinicjePrognozy();
  void WczytajWartosci();
  void WczytajKwoteDlugu();
  void WczytajDlugRecznie();
  void PrzeliczWiersz();
  void memPrognozaBeforePost();
  void memPrognozaAfterPost();
  void wskaznikZKwot(int rok);
  bool naWiersz(db::Dataset& t, const QString& alias);
  Currency kwotaPola(db::Dataset& t, const QString& pole) const;
  void ustawPole(db::Dataset& t, const QString& pole, Currency k);

  db::Connection& DB;
  int rokOd_ = 0, rokDo_ = 0;
  int status_ = 0;
  bool zatwierdzona_ = false;
  bool prawoZmiany_ = false;  // the logged user's right when the module was made
  int idUchwalyWersji_ = 0;

  // the forecast resolution
  QString typSpr_;
  QDate dataUod_;
  int kolejU_ = 0;

  Currency FKwotaDlugu;
  TAutosumowaniaWPFzaokr FAutosumowanie;
  Currency FWskaznikDomyslny = Currency::fromInt(100);
  bool FDlugRecznie = false;
  bool FZmieniony = false;
  int FIdUchwaly = 0;
  QString FRok;
  std::unique_ptr<TWPFwykonanieDane> FWykonanie;
  int FIdWczytanejWersji = 0;
  QString FKolumnaPrognozy;
  QString FKolumnaWskaznikow;
  bool FPrzeliczWskaznik = false;
  std::unique_ptr<TWPFdmInterpsum> FInterpreter;
  bool FPokazujCzekaj = true;
  bool FAktualizujWskazniki = true;

  QHash<QString, int> pozycje_;  // dictionary ID -> position IDD in the version
};

// The forecast module of the open forecast window (the window sets it while it is shown), or
// nullptr; the Ministry export dialog and the indicator windows work on it.
TdtmWPF* dtmWPF();
void UstawDtmWPF(TdtmWPF* modul);
