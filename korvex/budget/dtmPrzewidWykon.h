#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "common/ModulDanych.h"
#include "korvex/budget/dmPrzewidWykon.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

// The execution documents of one budget year: headers of one date and kind, under them one
// document per unit, and its positions beside the unit's adopted plan, split by financing
// source. A unit document's positions are edited in two memory tables and written by the save.
// Each action that writes the database is one transaction, committed at once or rolled back.
class TdtmPrzewidWykon {
 public:
  TdtmPrzewidWykon();
  ~TdtmPrzewidWykon();
  TdtmPrzewidWykon(const TdtmPrzewidWykon&) = delete;
  TdtmPrzewidWykon& operator=(const TdtmPrzewidWykon&) = delete;
  TModulDanych Modul{QStringLiteral("dtmPrzewidWykon")};

 private:
  db::Connection& db_;

 public:
  // ---- headers, unit documents, positions
  db::SqlQuery qryKX_PWYK{db_};
  db::SqlQuery qryKX_PWYK_J{db_};
  db::ReadOnlySqlQuery qryKX_PWYK_J_POZ{db_};
  db::MemTable kbmKX_PWYK_J_POZ;
  db::ReadOnlySqlQuery qryZadaniaK{db_};
  db::MemTable kbmZadaniaK;
  // ---- the adopted plan and the commitment
  db::ReadOnlySqlQuery qryBudzet_Poz{db_};
  db::ReadOnlySqlQuery qryZaangazowanie{db_};
  db::ReadOnlySqlQuery qryZaangazowanieZF{db_};
  // ---- units, types, tasks, sources
  db::ReadOnlySqlQuery qryJB{db_};
  db::MemTable kbmJBLookup;
  db::ReadOnlySqlQuery qryJBRight{db_};
  db::ReadOnlySqlQuery qryKX_S_JB_TYPY{db_};
  db::ReadOnlySqlQuery qryZadLookup{db_};
  db::ReadOnlySqlQuery qryKX_ZADANIA{db_};
  db::ReadOnlySqlQuery tblZrFin{db_};
  // ---- pickers of an added revenue line
  db::ReadOnlySqlQuery ROQryDzial{db_}, ROQryRozdzial{db_}, ROQryPar{db_}, ROQryPar4{db_}, ROQryZadanie{db_};
  db::ReadOnlySqlQuery ROQryUchwaly{db_}, ROQryBudzetJ{db_};

  // "select PARNUM from CONF where kod='VerDBZ'" above 0 and the register's tables present.
  bool RejestrZainstalowany();
  // Headers of the kinds of the mode: 0 "1,2", 1 "2,3", 2 "4"; newest first.
  void OtworzNaglowki(int tryb);
  int Tryb() const { return FTryb; }

  // ---- a new execution document
  // Whether a header of the date and kind exists in the execution year.
  bool JestNaglowek(const QDate& data, int typ);
  // Inserts a header (kind 1..4, dated from the window, else today) and makes it current; its key.
  int DodajWykonNagl(int typ);
  int DodajWykonNagl(int typ, const QDate& data);
  int WstawWykonJednost(int idPwyk, int idJB);
  void InicjujPozycjeJednostki(int idPwykJ, int idJB, int procent, bool zaangazowanie);
  // The header, then for each listed unit (qryJB; with types, those whose TYP_JB is among them)
  // its document and first positions; one transaction. Raises on a refused or failed start (the
  // message already shown for a duplicate), leaving nothing behind.
  // wybor: 0 every unit, 1 units of the types, 2 no unit documents.
  int NoweWykonanie(int typ, const QDate& data, int procent, bool zaangazowanie, int wybor,
                    const QStringList& typy = {}, const std::function<void(int, int)>& postep = {});

  // ---- unit documents
  // A document for the unit in kbmJBLookup under a working header (not committed); 0 otherwise.
  // The unit choice is emptied in every case.
  int DodajWykonJednost();
  // The unit "Dodaj": the document, refilled from the plan and recalculated by percent or
  // commitment, saved in one transaction; its key, 0 when nothing was added.
  int DodajJednostke(int procent, bool zaangazowanie);
  // Deletes the current unit document with its positions and sources; committed.
  void UsunWykonJednost();
  // The current header approved with all its unit documents; committed.
  void ZatwierdzWykonNagl();
  // The current unit document final (0) or approved (9), unless already approved; committed.
  void ZatwierdzWykonJednost(int status);
  // A final unit document back to working; committed.
  void CofnijZatwierdzJedn();
  // The approval of the current header and its unit documents withdrawn; committed.
  void CofnijZatwierdzenieNaglowka();

  // ---- positions of the current unit document
  void OtworzPoziom(int poziom);
  void Odczyt_PozWyk();
  void Odczyt_ZrodelFinansowania();
  // Refill from the adopted plan. By paragraph groups only lines of the flow przeplywGrup.
  void WypelnijZPlanu(bool wgParagrafow, bool wgZadan, const QList<int>& zadania, const QStringList& paragrafy,
                      bool tylkoPlan, QChar przeplywGrup = QLatin1Char('D'));
  // Writes the in-memory positions and sources of the document and commits; stored positions
  // no longer in memory are deleted with their sources. On failure shows the message, rolls
  // back, keeps the memory tables and returns false.
  bool Zapis_PozWyk(int idPwykJ);

  // ---- sums of sources
  double SumaZrodel();
  void PokazSumyZrodel();
  void PrzeliczSumyZrodel();
  void PrzepiszSumeZrodel();
  // The difference shows above 0.00001.
  static bool RoznicaWidoczna(double wartosc, double suma);
  double FSumaZrodel = 0, FWartoscPozycji = 0, FRoznicaZrodel = 0;

  // ---- visible units
  bool JednostkaDozwolona(int idJB) const { return FDozwoloneJednostki.contains(idJB); }
  bool FFiltrujJednostki = false;

  // A new temporary key of a position not yet stored: -1, -2, ... within one loaded document.
  int KluczTymczasowy() { return --FOstatniKluczTymczasowy; }

  // The current header and unit document (0 / null when none).
  int IdNaglowka() const;
  int IdJednostkiDok() const;  // ID_PWYK_J
  int IdJB() const;
  int StatusNaglowka() const;
  QDate DataNaglowka() const;
  QString RokNaglowka() const;
  void OtworzZaangazowanie();

  // handlers
  void qryKX_PWYKCalcFields(db::Dataset& ds);
  void qryKX_PWYK_JCalcFields(db::Dataset& ds);
  void kbmKX_PWYK_J_POZCalcFields(db::Dataset& ds);
  void kbmKX_PWYK_J_POZFilterRecord(db::Dataset& ds, bool& accept);
  void kbmZadaniaKFilterRecord(db::Dataset& ds, bool& accept);
  void qryJBFilterRecord(db::Dataset& ds, bool& accept);

 private:
  struct TPlanWykonania;
  std::unique_ptr<TPlanWykonania> wczytajPlan(int idJB, const QString& rok, const QDate& dzien);
  void inicjuj(int idPwykJ, int idJB, int procent, bool zaangazowanie, const TPlanWykonania& plan);
  void utworzZbiory();
  void otworzJednostki();
  void wTransakcji(const std::function<void()>& dzialanie);
  int FNaglowekJednostek = -1;
  void ustawJednostkiWgPraw();
  void zapiszPozycje(int idPwykJ);
  void zatwierdzJednostke(int idPwykJ, int status);
  int FTryb = 0;
  bool FRejestrZaangazowania = false;
  bool FLiczeSumy = false;
  int FOstatniKluczTymczasowy = 0;
  std::unique_ptr<TPlanWykonania> FPlan;  // the plan of the loaded unit document
  QSet<int> FDozwoloneJednostki;
};

// The text of a status of a header or unit document ("robocze", "ostateczne", "zatwierdzone").
QString TekstStatusuWykonania(const QVariant& status);
// The name of a kind (1..4).
QString TekstTypuWykonania(const QVariant& typ);
