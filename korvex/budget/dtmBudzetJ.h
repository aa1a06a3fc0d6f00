#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

#include "common/ModulDanych.h"
#include "korvex/budget/dmBudzetJ.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class TZQueryMakra;

// The unit-plan data module: the units the user may see, the plan versions (or request
// versions) of the current unit, the positions of a version, the plan in force before the
// current resolution, the previous year's plan and expected execution, the commitment from the
// register, notes, financing sources and the dictionaries filtered to the resolution's date.
// Every query runs on the core connection, which the module commits after a version is posted,
// after a version or a position is deleted, and when it is destroyed.
class TdtmBudzetJ {
 public:
  // The column of the user's unit rights rows that limits the listed units ("RIGHTS_R" or
  // "RIGHTS_W"), or empty when "I_JB" gives every unit.
  static QString KolumnaPrawJednostek();
  // The creation steps for the mode (0 plans, 1 requests); raises when a dataset cannot open.
  explicit TdtmBudzetJ(int tryb);
  ~TdtmBudzetJ();  // commits; errors are swallowed (see Zwolnij)
  TdtmBudzetJ(const TdtmBudzetJ&) = delete;
  TdtmBudzetJ& operator=(const TdtmBudzetJ&) = delete;
  TModulDanych Modul{QStringLiteral("dtmBudzetJ")};

 private:
  db::Connection& db_;

 public:
  // The destruction steps that may fail: closes the positions and commits.
  void Zwolnij();

  // ---- units
  db::ReadOnlySqlQuery qryJB{db_};
  db::ReadOnlySqlQuery qryTypyJB{db_};
  db::ReadOnlySqlQuery qryJBX{db_};  // units with versions or requests
  // ---- versions and positions
  db::SqlQuery qryBudzetJ{db_};
  db::SqlQuery qryBudzetJ_Poz{db_};
  db::SqlQuery qryZadaniaK{db_};
  // ---- the base of the plan after changes, previous year, commitment
  db::ReadOnlySqlQuery qryPlanPoZ{db_};
  db::ReadOnlySqlQuery qryZadaniaKStare{db_};
  db::ReadOnlySqlQuery qryPlanStary{db_};
  db::ReadOnlySqlQuery qryPlanPrzew{db_};
  db::MemTable kbmPlanPrzepisany;
  db::ReadOnlySqlQuery qryZaangazowanie{db_};
  // ---- notes of a version: per flow, per position, per financing source of a position
  db::SqlQuery qryUwPrzeplyw{db_};
  db::SqlQuery qryUwPozycje{db_};
  db::SqlQuery qryUwZRFIN{db_};
  // ---- dictionaries
  db::ReadOnlySqlQuery tblDzial{db_}, tblRozdz{db_}, tblParD{db_}, tblParW{db_};
  db::ReadOnlySqlQuery tblParD4{db_}, tblParW4{db_};
  db::ReadOnlySqlQuery tblZadania{db_};
  db::ReadOnlySqlQuery tblKontr{db_};
  db::ReadOnlySqlQuery tblZrFin{db_};
  // ---- work queries of the position, version and request handlers
  db::SqlQuery qryPomoc{db_}, qryRob{db_}, qryBJ_PozRob{db_};
  db::ReadOnlySqlQuery qryZadaniaWn{db_};  // tasks proposed in the current version
  db::ReadOnlySqlQuery qryZadAkt{db_};     // the unit's dictionary tasks valid on the day

  std::unique_ptr<TZQueryMakra> FMakraZadan;
  std::unique_ptr<TZQueryMakra> FMakraZrodel;

  bool TrybPlanow() const { return FTryb == 0; }
  bool TrybWnioskow() const { return FTryb == 1; }
  // Plan mode: the current resolution's PODTYP is not 0; request mode: always.
  bool WidokWersji() const;
  int Tryb() const { return FTryb; }
  void UstawTryb(int tryb) { FTryb = tryb; }
  // The request handlers' bookkeeping: a new request and the last request and unit seen.
  bool NowyWniosek = false;
  int OstatniWniosek = 0, OstatniaJednostka = 0;

  // Rebuilds and opens the unit-presence query, the versions and the positions for the mode;
  // the request switches count in request mode only.
  void OtworzWersje(bool czyWsz, bool czyRob, bool czyZatw, bool czyWys, bool czyZwer, bool czyPrzyj, bool czyOdrz,
                    bool czyArch);
  // What the window binds to the base of the plan after changes when it is shown: the year,
  // the resolution (plan mode) or the request (request mode), the version 9999 outside the
  // change mode.
  void UstawParametryPlanuPoZ(bool trybZmian);
  // Binds the parameters that follow the current version and opens the base.
  void OtworzPlanPrzedZmianami();
  // The task dictionary of the current unit alone, or of every unit; read again only when the
  // unit or the choice changed since it was last read.
  void UstawZadaniaJednostki(bool tylkoJednostki);
  // The unit's plan of the previous year over the versions of that status, copied into
  // kbmPlanPrzepisany. Nothing without a resolution.
  void WczytajPlanPoprzedniegoRoku(int status);
  // The latest expected execution of the previous year that holds the current unit.
  void OtworzPrzewidywaneWykonanie();
  // Writes the commitment query when the register is installed; false (and the query without
  // text) otherwise.
  bool ZbudujZaangazowanie();
  // Opens the commitment of the unit for the period when the query is built; false otherwise.
  bool OtworzZaangazowanie(int idJB, const QDate& od, const QDate& doDnia);
  // Whether the task is among the tasks proposed in the current version.
  bool ZadanieWniosku(const QVariant& idZadania);

  // The day the dictionaries are filtered to: today without a resolution; else the resolution's
  // DATA_U (plan mode) or the request's DATA_W, not earlier than 1 January of its year.
  QDate DzienSlownikow() const;

  // ---- handlers (public for the window and the tests)
  void qryJBFilterRecord(db::Dataset& ds, bool& accept);
  void qryBudzetJFilterRecord(db::Dataset& ds, bool& accept);
  void tblKlasyfikacjaFilterRecord(db::Dataset& ds, bool& accept);
  void tblZadaniaFilterRecord(db::Dataset& ds, bool& accept);
  void qryBudzetJAfterInsert(db::Dataset& ds);
  void qryBudzetJBeforePost(db::Dataset& ds);
  void qryBudzetJAfterPost(db::Dataset& ds);
  void qryPoUsunieciu(db::Dataset& ds);
  void qryBudzetJCalcFields(db::Dataset& ds);
  void qryJBBeforeRefresh(db::Dataset& ds);
  void dsJBDataChange();

 private:
  void utworzZbiory();
  void ustawJednostkiWgPraw();
  void napiszPlanPoZ();
  // The current resolution's field; null without a resolution.
  QVariant uchwala(const QString& pole) const;
  bool jestUchwala() const;

  int FTryb = 0;
  QString FWarunekZadan;
  int FJednostkaZadan = 0;
  std::unique_ptr<db::DataChangeLink> dsJB_;
};
