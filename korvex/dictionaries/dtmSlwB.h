#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <exception>
#include <memory>
#include <optional>

#include "korvex/dictionaries/dmSlwB.h"
#include "common/ModulDanych.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class TGrupyParagrafowDane;
class TGrupyZadanDane;
class TZadaniaDane;
class TZQueryMakra;

// The shared data module of the budget dictionaries: budget years, units and their types,
// tasks with goals and measures, paragraph and task groups, decision makers, financing
// sources, contractors, WPI programmes, EU projects and the installation's identity. One
// instance, held by counted holds (dmSlwB.h); every query runs on the core connection.
class TdtmSlwB {
 public:
  TdtmSlwB();   // the creation steps; raises when a dataset cannot be opened
  ~TdtmSlwB();  // the destruction steps (errors are swallowed; see Zwolnij)
  TdtmSlwB(const TdtmSlwB&) = delete;
  TdtmSlwB& operator=(const TdtmSlwB&) = delete;
  TModulDanych Modul{QStringLiteral("dtmSlwB")};

 private:
  db::Connection& db_;  // the core connection; first, the datasets are made on it

 public:
  // The destruction steps that may fail; the destructor runs them when nobody did.
  void Zwolnij();

  // ---- budget years and the installation
  db::SqlQuery qryLataB{db_};
  db::SqlQuery qryParams{db_};
  db::ReadOnlySqlQuery qryS_JSTWyk{db_};

  // ---- units
  db::SqlQuery qryJB{db_};          // units valid for the whole budget year, within the user's rights
  db::ReadOnlySqlQuery tblJB{db_};  // every unit
  db::SqlQuery tblTypyJB{db_};
  db::MemTable memTypyJ;
  db::MemTable memKatJ;
  db::SqlQuery qryJO{db_};

  // ---- tasks, goals, measures
  db::SqlQuery qryKX_ZADANIA_GL{db_};
  db::SqlQuery qryKX_ZADANIA{db_};
  db::SqlQuery qryKX_ZADANIA_K{db_};
  db::ReadOnlySqlQuery qryKX_ZADANIA_LUK{db_};
  db::ReadOnlySqlQuery qryZ0{db_};
  db::ReadOnlySqlQuery qryKX_SL_ZADANIA{db_};
  db::SqlQuery qryZADANIA_PARENT{db_};
  db::SqlQuery qryZADANIA_POD{db_};
  db::SqlQuery qryKX_GRZ{db_};
  db::UpdateSql updKX_GRZ;
  db::ReadOnlySqlQuery qryKX_S_TYPY_WPF{db_};
  db::SqlQuery qryKX_PROGRAMY_WPI{db_};
  db::ReadOnlySqlQuery qryProjektyUE{db_};
  db::SqlQuery qryKX_CELE{db_};
  db::SqlQuery qryKX_MIERNIKI{db_};
  db::SqlQuery qryKX_MIERNIKI_W{db_};
  db::SqlQuery qryS_MIERNIKI{db_};
  db::SqlQuery S_CELSTRAT{db_};
  // the task-goal print chain; its print writes the statements
  db::ReadOnlySqlQuery qryBZ{db_}, qryBZlvl0{db_}, qryBZlvl1{db_}, qryBZlvl2{db_}, qryBZlvl3{db_};
  db::ReadOnlySqlQuery qryBZPoz{db_}, qryBZPozW{db_}, qryBZPozWb{db_};
  db::ReadOnlySqlQuery qryBZCel0{db_}, qryBZCel1{db_}, qryBZCel2{db_}, qryBZCel3{db_};

  // ---- paragraph and task groups
  db::SqlQuery qryKX_S_GRUPYP{db_};
  db::SqlQuery qryKX_GRUPY_P{db_};
  db::UpdateSql updKX_GRUPY_P;
  db::ReadOnlySqlQuery qryKX_SL_PARAGRAFY{db_};
  db::ReadOnlySqlQuery tblS_GrupyP{db_};
  db::SqlQuery qryKX_S_GRUPYZ{db_};
  db::SqlQuery qryKX_GRUPYZ{db_};
  db::UpdateSql updKX_GRUPYZ;
  db::ReadOnlySqlQuery qryKX_SL_GRZ{db_};
  db::ReadOnlySqlQuery tblS_GrupyZ{db_};
  // bound to the paragraph-groups module's sources; nothing opens them
  db::SqlQuery qryKX_S_GRUPY_PAR{db_}, qryKX_GRUPY_PAR{db_}, qryPar{db_};

  // ---- decision makers, financing sources, contractors
  db::SqlQuery qryDecyd{db_};
  db::SqlQuery qryZrFin{db_};
  db::SqlQuery qryTypyZrFin{db_};
  db::SqlQuery qryKontr{db_};
  db::SqlQuery tblTypyKontr{db_};

  // ---- work queries
  db::SqlQuery TestQuery{db_};  // the statement runner of the service methods
  db::SqlQuery qryRob{db_};     // statements written by their users

  // The current task (levels 1 to 3) has sub-tasks; set by the tasks window.
  bool MaPodrzedne = false;
  // The state of the open task groups window, which the task-group rules read; none without it.
  TGrupyZadanDane* GrupyZadan = nullptr;
  // The state of the open paragraph groups window, which the paragraph-group rules read.
  TGrupyParagrafowDane* GrupyParagrafow = nullptr;
  // PARENT and PAR4G of the paragraph-group row that was current before an insert.
  QVariant PoprzedniParent, PoprzedniPar4G;

  // The macros of qryKX_SL_ZADANIA and qryKontr (Sorted_Fields, their ORDER BY lists).
  TZQueryMakra& MakraZadan() { return *makraZadan_; }
  TZQueryMakra& MakraKontr() { return *makraKontr_; }

  // ---- service methods (none of them commits)
  // Column "wartosc" of the select. A unique-key or lock conflict warns and gives false; any
  // other error is swallowed and gives true.
  QVariant Wartosc(const QString& sql, const QVariantMap& parametry = {});
  // Runs the statement; true. A unique-key or lock conflict warns and gives false; any other
  // error is swallowed and gives true.
  bool Wykonaj(const QString& sql, const QVariantMap& parametry = {});
  // When the dataset is inserting: false (after the warning "Taki kod już istnieje - popraw!")
  // when the table already has a row whose field holds the field's current text. The table and
  // field are names fixed by the caller; the value is bound.
  bool KodUnikalny(db::Dataset& ds, const QString& tabela, const QString& pole);
  // The count of the select's column "wartosc"; none after a failure, which has been reported.
  std::optional<qint64> Licznik(const QString& sql, const QVariantMap& parametry = {});

  // ---- handler patterns shared by the dictionaries
  // Commits the core connection.
  void ZatwierdzPoZapisie(db::Dataset& ds);
  // Commits, then reopens the dataset on its current row.
  void ZatwierdzIOtworzPonownie(db::Dataset& ds);
  // Edit error: rolls the core connection back; the error goes on to the user.
  void WycofajPrzyBledzieEdycji(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  // Post error: a unique-key or lock conflict warns and abandons the post (the row stays in
  // edit); any other error goes on to the user.
  void KomunikatyBleduZapisu(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  // Before an edit of a shared row: commits, then locks the row with the update (which sets its
  // key to its own value, the key bound as a parameter) until the next commit or rollback.
  // False after the lock-conflict warning or the error box of any other failure: the edit must
  // not start. The throwing form raises SilentAbort instead of returning false.
  bool ZablokujWiersz(const QString& sql, const QVariantMap& parametry);
  void ZablokujWierszLubPrzerwij(const QString& sql, const QVariantMap& parametry);
  // Delete guard: the count of the select; above 0 shows the warning (with "%1" replaced by the
  // count) and refuses the delete; a count that cannot be read refuses it as well.
  void StrazUsuwania(const QString& sql, const QVariantMap& parametry, const QString& ostrzezenie);

  // ---- published handlers whose rules this module states
  void qryJBFilterRecord(db::Dataset& ds, bool& accept);
  void qryJBBeforeInsert(db::Dataset& ds);
  void qryJBAfterInsert(db::Dataset& ds);
  void qryJBBeforePost(db::Dataset& ds);
  void qryJBAfterPost(db::Dataset& ds);
  void qryJBBeforeDelete(db::Dataset& ds);
  void qryJOAfterPost(db::Dataset& ds);
  void tblTypyJBCalcFields(db::Dataset& ds);
  void tblTypyJBBeforePost(db::Dataset& ds);
  void tblTypyJBBeforeDelete(db::Dataset& ds);
  void tblS_GrupyPFilterRecord(db::Dataset& ds, bool& accept);
  void tblS_GrupyZFilterRecord(db::Dataset& ds, bool& accept);
  void qryKX_SL_GRZFilterRecord(db::Dataset& ds, bool& accept);
  void qryKX_PROGRAMY_WPIFilterRecord(db::Dataset& ds, bool& accept);
  void qryKX_PROGRAMY_WPIBeforePost(db::Dataset& ds);
  void qryParamsAfterPost(db::Dataset& ds);

  // ---- budget years, decision makers, financing sources, contractors
  void qryLataBBeforeEdit(db::Dataset& ds);
  void qryLataBBeforePost(db::Dataset& ds);
  void qryLataBAfterPost(db::Dataset& ds);
  void qryLataBBeforeDelete(db::Dataset& ds);
  void qryLataBAfterDelete(db::Dataset& ds);
  void qryLataBEditError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void qryLataBPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void qryLataBBeforeScroll(db::Dataset& ds);
  void qryDecydBeforeInsert(db::Dataset& ds);
  void qryDecydAfterInsert(db::Dataset& ds);
  void qryDecydBeforeEdit(db::Dataset& ds);
  void qryDecydBeforePost(db::Dataset& ds);
  void qryDecydAfterPost(db::Dataset& ds);
  void qryDecydBeforeDelete(db::Dataset& ds);
  void qryDecydAfterDelete(db::Dataset& ds);
  void qryDecydEditError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void qryDecydPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void qryZrFinBeforeInsert(db::Dataset& ds);
  void qryZrFinAfterInsert(db::Dataset& ds);
  void qryZrFinAfterScroll(db::Dataset& ds);
  void qryZrFinBeforeEdit(db::Dataset& ds);
  void qryZrFinBeforePost(db::Dataset& ds);
  void qryZrFinBeforeDelete(db::Dataset& ds);
  void qryTypyZrFinAfterScroll(db::Dataset& ds);
  void qryTypyZrFinBeforePost(db::Dataset& ds);
  void qryTypyZrFinAfterPost(db::Dataset& ds);
  void qryTypyZrFinBeforeDelete(db::Dataset& ds);
  void qryKontrBeforeInsert(db::Dataset& ds);
  void qryKontrAfterInsert(db::Dataset& ds);
  void qryKontrBeforePost(db::Dataset& ds);
  void qryKontrBeforeDelete(db::Dataset& ds);
  void tblTypyKontrBeforeInsert(db::Dataset& ds);
  void tblTypyKontrBeforePost(db::Dataset& ds);
  // ---- task groups and their members
  void qryKX_S_GRUPYZFilterRecord(db::Dataset& ds, bool& accept);
  void qryKX_S_GRUPYZNewRecord(db::Dataset& ds);
  void qryKX_S_GRUPYZBeforeInsert(db::Dataset& ds);
  void qryKX_S_GRUPYZBeforeEdit(db::Dataset& ds);
  void qryKX_S_GRUPYZBeforePost(db::Dataset& ds);
  void qryKX_S_GRUPYZBeforeDelete(db::Dataset& ds);
  void qryKX_GRUPYZBeforeEdit(db::Dataset& ds);
  // ---- paragraph groups and their members
  void qryKX_S_GRUPYPCalcFields(db::Dataset& ds);
  void qryKX_S_GRUPYPBeforeInsert(db::Dataset& ds);
  void qryKX_S_GRUPYPNewRecord(db::Dataset& ds);
  void qryKX_S_GRUPYPBeforeEdit(db::Dataset& ds);
  void qryKX_S_GRUPYPAfterEdit(db::Dataset& ds);
  void qryKX_S_GRUPYPBeforePost(db::Dataset& ds);
  void qryKX_S_GRUPYPAfterPost(db::Dataset& ds);
  void qryKX_S_GRUPYPBeforeDelete(db::Dataset& ds);
  void qryKX_GRUPY_PNewRecord(db::Dataset& ds);
  void qryKX_GRUPY_PBeforeEdit(db::Dataset& ds);
  void qryKX_GRUPY_PAfterPost(db::Dataset& ds);

  // ---- standard tasks of a unit (the unit window)
  // The codes of a ZadStd text, each a whole element ("100, 200" -> 100 and 200; apostrophes
  // around a code are dropped).
  static QStringList KodyZadStd(const QString& tekst);
  // Appends to the unit the standard tasks it lacks, for the groups whose KOD_0 is one of the
  // codes and the kinds ("B", "M"), in one transaction: all are committed or none. The number of
  // tasks added. A refused task (a group without a name) shows its box and ends in SilentAbort.
  int GenerujZadaniaStandardowe(int idJB, const QString& kody, const QString& nazwaP, const QString& nazwaG,
                                const QString& rodzaje);

  // ---- tasks, their yearly descriptions, memberships, goals, measures and values
  // (rules in dtmSlwBZadania.cpp). The state of the open tasks window, which the rules read; none
  // without it.
  TZadaniaDane* Zadania = nullptr;
  // Follows the task list for whole-record changes (the window's details follow the current task).
  std::unique_ptr<db::DataChangeLink> dsKX_ZADANIA_GL;
  void OpenQryZadania();
  void qryKX_ZADANIA_GLFilterRecord(db::Dataset& ds, bool& accept);
  void qryKX_ZADANIA_GLAfterInsert(db::Dataset& ds);
  void qryKX_ZADANIA_GLBeforeEdit(db::Dataset& ds);
  void qryKX_ZADANIA_GLBeforePost(db::Dataset& ds);
  void qryKX_ZADANIA_GLAfterPost(db::Dataset& ds);
  void qryKX_ZADANIA_GLAfterCancel(db::Dataset& ds);
  void qryKX_ZADANIA_GLBeforeDelete(db::Dataset& ds);
  void dsKX_ZADANIA_GLDataChange(db::Field* pole);
  void qryKX_ZADANIABeforeInsert(db::Dataset& ds);
  void qryKX_ZADANIAAfterInsert(db::Dataset& ds);
  void qryKX_ZADANIABeforeEdit(db::Dataset& ds);
  void qryKX_ZADANIAAfterEdit(db::Dataset& ds);
  void qryKX_ZADANIABeforePost(db::Dataset& ds);
  void qryKX_ZADANIAAfterDelete(db::Dataset& ds);
  void qryKX_ZADANIAEditError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void qryKX_ZADANIAPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void qryKX_ZADANIA_LUKCalcFields(db::Dataset& ds);
  void qryKX_GRZBeforeInsert(db::Dataset& ds);
  void qryKX_GRZAfterInsert(db::Dataset& ds);
  void qryKX_CELEAfterInsert(db::Dataset& ds);
  void qryKX_CELEBeforePost(db::Dataset& ds);
  void qryKX_CELEAfterPost(db::Dataset& ds);
  void qryKX_CELEBeforeDelete(db::Dataset& ds);
  void qryKX_CELEAfterDelete(db::Dataset& ds);
  void qryKX_MIERNIKIAfterScroll(db::Dataset& ds);
  void qryKX_MIERNIKIBeforePost(db::Dataset& ds);
  void qryKX_MIERNIKIAfterPost(db::Dataset& ds);
  void qryKX_MIERNIKIBeforeDelete(db::Dataset& ds);
  void qryKX_MIERNIKIAfterDelete(db::Dataset& ds);
  void qryKX_MIERNIKI_WAfterScroll(db::Dataset& ds);
  void qryKX_MIERNIKI_WCalcFields(db::Dataset& ds);
  void qryKX_MIERNIKI_WBeforePost(db::Dataset& ds);
  void qryKX_MIERNIKI_WAfterPost(db::Dataset& ds);
  void qryS_MIERNIKIBeforePost(db::Dataset& ds);
  // The measures of the current goal, their dictionary rows and values read again (after a
  // measure or value changed).
  void OdswiezMierniki();
  void podlaczZdarzeniaZadan();

  // The uses of a financing source in plans, requests and task execution; none when the count
  // failed (reported).
  std::optional<qint64> UzyciaZrodla(const QVariant& idZrFin);

  // Whether the table (and its columns) exist; datasets over tables that later schema steps
  // bring are opened only then.
  bool JestWBazie(const QString& tabela, const QStringList& kolumny = {});

 private:
  void przygotujZbiory();
  void przygotujZadania();
  void przygotujGrupy();
  void podlaczZdarzenia();
  void podlaczZdarzeniaSlownikow();
  void podlaczZdarzeniaGrupZ();
  void podlaczZdarzeniaGrupP();
  void sledzDatyGrupZ(db::Dataset& ds, bool grupa);
  void dtmSlwBCreate();
  void dtmSlwBDestroy();
  enum class Konflikt { Brak, Unikalny, Blokada, Inny };
  Konflikt wykonajTest(const QString& sql, const QVariantMap& parametry, bool select, QVariant* wynik,
                       std::exception_ptr* blad);
  std::vector<db::SqlQuery*> zapytania();

  std::unique_ptr<TZQueryMakra> makraZadan_;
  std::unique_ptr<TZQueryMakra> makraKontr_;
  bool zwolniony_ = false;
  QString kodZapisanejGrupyP_;  // the code of the paragraph group being saved
};
