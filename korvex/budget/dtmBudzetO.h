#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

#include "common/ModulDanych.h"
#include "korvex/budget/dmBudzetO.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

// The overall budget data module: the versions of the current resolution (KX_BUDZET_O), the list
// of the resolution's unit-plan versions with their inclusion marks (KX_BUDZET_O_J), the plan page
// at four levels beside the plan before the resolution, the previous year's plan and the expected
// execution, the sums per unit type and the dictionaries of the prints. It follows the current
// resolution of the core data module and runs on its connection.
class TdtmBudzetO {
 public:
  TdtmBudzetO();
  ~TdtmBudzetO();
  TdtmBudzetO(const TdtmBudzetO&) = delete;
  TdtmBudzetO& operator=(const TdtmBudzetO&) = delete;
  TModulDanych Modul{QStringLiteral("dtmBudzetO")};

 private:
  db::Connection& db_;

 public:
  QString FPrzeplyw = QStringLiteral("D");
  int FLiczbaJednostek = 0;
  int FLiczbaWybranych = 0;
  int StanWyboru = 0;  // 0 as loaded, 1 changed, 2 saved, 3 given up for a computation
  // The window stores a version: it commits once at its end, not after each post.
  bool ZapisWersji = false;

  // ---- versions
  db::SqlQuery qryBudzetO{db_};
  db::SqlQuery qryBudzetRob{db_};
  db::SqlQuery qryO{db_};
  db::ReadOnlySqlQuery qryBOCountJ{db_};
  db::ReadOnlySqlQuery qryOJ_Sum{db_};
  db::MemTable memPlanyJ;
  db::MemTable memOJ_Sum;
  // ---- plan page: levels position, paragraph, division, chapter
  db::ReadOnlySqlQuery qryBOrg0{db_}, qryBOrgPar{db_}, qryBOrgDzial{db_}, qryBOrgRozdz{db_};
  db::ReadOnlySqlQuery qryPlanPoZ{db_}, qryPlanPar{db_}, qryPlanDzial{db_}, qryPlanRozdz{db_};
  db::ReadOnlySqlQuery qryUbR{db_}, qryUbRP{db_}, qryUbRD{db_}, qryUbRR{db_};
  db::ReadOnlySqlQuery qryPWykMain{db_};
  db::ReadOnlySqlQuery qryPWykZ{db_}, qryPWykP{db_}, qryPWykD{db_}, qryPWykR{db_};
  db::ReadOnlySqlQuery qryBOsumy{db_};
  // ---- dictionaries
  db::ReadOnlySqlQuery tblTypyJB{db_};
  db::ReadOnlySqlQuery qryS_GrpZ{db_};
  db::SqlQuery qryStdT{db_};
  db::ReadOnlySqlQuery tblDzial{db_}, tblRozdz{db_}, tblParD{db_}, tblParD4{db_}, tblParW{db_}, tblParW4{db_};
  db::ReadOnlySqlQuery tblGrPar{db_}, tblJB{db_}, tblZadania{db_}, tblUchwaly{db_}, tblKontr{db_}, tblZrFin{db_};
  db::ReadOnlySqlQuery tblSGrupyZ{db_}, tblProgWPI{db_};

  // Reloads the unit-plan list, the counts and the per-unit summary for the current resolution
  // and version.
  void WczytajPlanyJ();
  // Rebuilds and opens the four level queries, their lookups and the sums per unit type for
  // the unit plans marked in memPlanyJ. Nothing is opened when none is marked.
  void OtworzPlanOrganu();
  // Opens the expected-execution documents of the current resolution (the budget year for a
  // correction, the year before for a plan) dated on or before it, latest first.
  void OtworzPWykMain();
  // Deletes the inclusion rows of the version; the caller commits.
  void UsunPlanyWersji(int idSpraw);
  // The screen filter lines of a level query, and its parameters (mode 0: all filters off).
  void AddQryFiltr(db::SqlQuery& q, QStringList& linie) const;
  void SetQryFiltr(db::SqlQuery& q, int tryb) const;
  // The highest version number of a resolution (0 when it has none).
  int NajwyzszaWersja(int idUchwaly);
  // "Zawiera: " and the count of unit plans in the current version with its noun.
  QString TekstZawiera();
  // The unit-plan numbers marked in memPlanyJ (the visible rows).
  QVariantList WybranePlany();

  // ---- handlers (public for the window and the tests)
  void qryBudzetOAfterInsert(db::Dataset& ds);
  void qryBudzetOBeforePost(db::Dataset& ds);
  void qryBudzetOAfterPost(db::Dataset& ds);
  void qryBudzetOCalcFields(db::Dataset& ds);
  void qryBudzetOFilterRecord(db::Dataset& ds, bool& accept);
  void memPlanyJFilterRecord(db::Dataset& ds, bool& accept);
  void memPlanyJCalcFields(db::Dataset& ds);
  void qryBOrg0CalcFields(db::Dataset& ds);
  void qryBOrg0FilterRecord(db::Dataset& ds, bool& accept);
  void tblKlasBFilterRecord(db::Dataset& ds, bool& accept);
  void tblUchwalyCalcFields(db::Dataset& ds);
  void dsBudzetODataChange();
  // The reference day of the dictionaries: the later of DATA_UOD and 1 January of its year.
  QDate DzienKlasyfikacji() const;

 private:
  void utworzZbiory();
  void utworzPoziomy();
  QVariant uchwala(const QString& pole) const;
  bool planUchwaly() const;  // TYPSPR "KX"
  void otworzSumy(const QVariantList& wybrane);
  // The lookup queries of a level query.
  struct Poziom {
    db::ReadOnlySqlQuery* poziom;
    db::ReadOnlySqlQuery* plan;
    db::ReadOnlySqlQuery* ubr;
    db::ReadOnlySqlQuery* wyk;
    QString klucz;
  };
  const Poziom* poziomZbioru(const db::Dataset& ds) const;
  std::vector<Poziom> poziomy_;
  std::unique_ptr<db::DataChangeLink> dsBudzetO_;
};

// The IN condition of a column over bound integer parameters named prefix0, prefix1, ...; split
// into lists of at most 1,000 so that any count works; "1=0" for an empty list.
QString WarunekListy(const QString& kolumna, const QString& prefiks, int liczba);
