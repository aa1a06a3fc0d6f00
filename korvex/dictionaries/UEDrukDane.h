#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class TdtmFundStrukt;
namespace db {
class Connection;
}

// The data of the EU project prints: "Projety ue" (the tasks of the projects with their
// classification columns, categories and amounts by kind of source) and "Wydatki" (the current
// year's expenditure of every project and task by the origin of its sources), and the print
// formats of frmUE.ini.
class TdtmUEDruk {
 public:
  TdtmUEDruk(db::Connection& db, TdtmFundStrukt& fs, const QString& folderWydrukow, const QString& rokb);
  ~TdtmUEDruk();
  TdtmUEDruk(const TdtmUEDruk&) = delete;
  TdtmUEDruk& operator=(const TdtmUEDruk&) = delete;

  db::MemTable memInfo, memFrf, memJBGrp;
  db::ReadOnlySqlQuery qryZadania;
  db::MemTable memZadanieKlas, memKlas, memLegenda, memProgramy, memSumy;
  db::ReadOnlySqlQuery qryZadaniaK, qrySumyK, qryKlasUE;
  db::MemTable memRaport_1, memRaport_1a, memRaport_1b;

  // 0 "Projety ue", 1 "Wydatki": the formats shown.
  int WybranyWydruk() const { return wybrany_; }
  void UstawWydruk(int wariant);
  // "Wszystkie" of the unit types: while set the print covers every unit.
  bool WszystkieTypy = true;

  // Print formats of frmUE.ini: section FUE for variant 0, FUEWydatki for variant 1.
  void WczytajFormaty();

  // "Projety ue", steps before the template: tasks, classification columns, amounts.
  void PrzygotujProjekty();
  void UstawSQLZadan();
  void PrzygotujKlasyfikacje();
  void UstawSQLKwot();
  void OtworzKwoty();
  void ZamknijZbiory();
  // The condition on the unit's type for the ticked types (bound parameters :TYP0, :TYP1, ...).
  QString WarunekTypowJednostek(QVariantMap& parametry) const;

  // "Wydatki": the lists of the sources ticked as loans, bonds and prefinancing.
  struct TListyZrodel {
    QList<int> BkPozyczki, BkObligacje, UePre, UePozyczki, UeObligacje;
  };
  void PrzygotujWydatki(const TListyZrodel& listy);

  // The classification path of an item, from the item up to the top.
  void SciezkaPozycji(int idKlasUE, db::MemTable& cel);

 private:
  void qryZadaniaCalcFields(db::Dataset& ds);
  void qryZadaniaFilterRecord(db::Dataset& ds, bool& accept);
  db::Connection& db_;
  TdtmFundStrukt& fs_;
  QString folder_;
  QString rokb_;
  int wybrany_ = 0;
  QVariantMap parametryTypow_;
};
