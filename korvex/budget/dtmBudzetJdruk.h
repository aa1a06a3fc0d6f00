#pragma once
// The data of the unit-plan prints: the printed version and its resolution, the plan before the
// printed resolution and the print queries of the eight variants, rebuilt at each print from
// the chosen format letters and options.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <memory>

#include "common/ModulDanych.h"
#include "platform/db/SqlQuery.h"

namespace report {
class Report;
}

// What the print window hands the module for one print.
struct TWyborDrukuJ {
  int Wydruk = 0;             // variant 0..7
  QString Param;              // letters of the chosen format
  int PoziomK = 1;            // item of the classification level list
  bool Wszystkie = false;     // "Pokaż pozycje planu": "Wszystkie " (earlier resolutions too)
  bool ZeStanemSrodkow = false;
  QString TypPG;              // "G", "P" or empty: the part of the budget
  QList<int> GrupyPar;        // chosen paragraph groups; empty: all
  int GrupaZadan = 0;         // chosen task group (ID_GRZ); 0: all
  bool Biezace = false, Majatkowe = true, ZadaniaWPI = false;
  bool TylkoUchwalone = true;  // execution documents: approved ones only
  QDate DataStan, DataWyk, DataPWyk;  // "Stan na dzień", "Wykonanie na dzień", "Przewidywane ..."

  bool Litera(char c) const { return Param.contains(QLatin1Char(c)); }
};

// The print parameters (state dates, previous-year resolutions, execution documents).
struct TParametryDrukuJ {
  QDate dataStan, dataUchwB, dataProj, dataWykUbR, dataWykNaDz, dataPWyk;
  int idWykUbR = 0, idWykNaDz = 0, idPWyk = 0;
};

namespace BudzetJdruk {
// Captions of the classification levels; their words "rozdział", "paragraf" and "zadanie" drive
// the data. Items 8 and 9 are added by the window (9 in the administrator mode only).
const QStringList& PoziomyK();
bool ZRozdzialem(int poziom);        // the level keeps chapters (not items 3 and 6)
bool ZParagrafem(int poziom);
bool ZZadaniem(int poziom);
// Flow letters of a variant ("D", "W", "PR", "DWS").
QString Przeplywy(int wydruk);
// 'D','W' for "DW"; an empty string counts as "DW".
QString ListaPrzeplywow(const QString& przeplywy);
}  // namespace BudzetJdruk

class TdtmBudzetJdruk {
 public:
  // Opens the printed version(s) of the unit: the given version, or for the budget resolution
  // (PODTYP 0) the unit's versions in the overall budget of the current resolution. Raises when
  // a dataset cannot open.
  TdtmBudzetJdruk(int idSpraw, int idJB);
  ~TdtmBudzetJdruk();
  TdtmBudzetJdruk(const TdtmBudzetJdruk&) = delete;
  TdtmBudzetJdruk& operator=(const TdtmBudzetJdruk&) = delete;
  TModulDanych Modul{QStringLiteral("dtmBudzetJdruk")};

 private:
  db::Connection& db_;

 public:
  db::ReadOnlySqlQuery qryMain{db_};      // printed version(s) with the unit's row
  db::ReadOnlySqlQuery qryUchwala{db_};   // their resolution (the current one for the budget resolution)
  db::ReadOnlySqlQuery qryUwagiPrzep{db_};
  db::ReadOnlySqlQuery qryPWykMain{db_};  // execution headers, the latest first
  // ---- print queries
  db::ReadOnlySqlQuery qryBO{db_}, qryBOx{db_}, qryBOx1{db_}, qryBOxU{db_};
  db::ReadOnlySqlQuery qryBOxz{db_}, qryBOxz1{db_}, qryBOr{db_}, qryBOZad{db_};
  db::ReadOnlySqlQuery qryBOPoZ{db_}, qryBOPoZD{db_}, qryBOPoZR{db_}, qryBOPoZP{db_}, qryBOPoZJB{db_},
      qryBOPoZKodZ{db_}, qryBOPoZPsum{db_}, qryBOPoZZad{db_};
  db::ReadOnlySqlQuery qryBOxGrPSum{db_}, qryBOxGrPSumU{db_};
  db::ReadOnlySqlQuery qryBOxPWyk{db_}, qryBOxGrPSumPWyk{db_};  // execution per paragraph group
  db::ReadOnlySqlQuery qryBOZrF{db_}, qryBOPoZZrF{db_};
  db::ReadOnlySqlQuery qryBOUbR{db_}, qryBOUbRD{db_}, qryBOUbRR{db_}, qryBOUbRP{db_}, qryBOUbRKodZ{db_}, qryBOUbRSum{db_};
  db::ReadOnlySqlQuery qryBOPWyk{db_}, qryBOPWykD{db_}, qryBOPWykR{db_}, qryBOPWykP{db_}, qryBOPWykKodZ{db_},
      qryBOPWykSum{db_};
  // ---- dictionaries valid on the resolution's date (names for the prints)
  db::ReadOnlySqlQuery tblDzial{db_}, tblRozdz{db_}, tblPar{db_}, tblZrFin{db_};

  int IdSpraw() const { return idSpraw_; }   // printed version; overall budget for PODTYP 0
  int IdJB() const { return idJB_; }
  int IdBudzetuO() const { return idBudzetuO_; }
  bool Korekta() const;   // printed resolution is not a plan ("KX")
  QString TypSpr() const;
  int Podtyp() const;     // of the current resolution

  // Builds, opens and hands to the report the datasets of the chosen variant. Report datasets
  // the variant does not fill are removed, so a template never reads an earlier print's data.
  void Przygotuj(const TWyborDrukuJ& w, report::Report& raport);
  // Builds and opens the datasets of the variant without a report (the tests' page model).
  void Otworz(const TWyborDrukuJ& w);

  // The administrator's SQL viewer: the module's statement of that component name, or null.
  const db::SqlQuery* Zapytanie(const QString& nazwa) const;
  // The statements the viewer's list offers.
  static QStringList NazwyZapytanSQL();
  // The statement's text, then its known parameters with their values, in a comment block.
  static QString TekstSQL(const db::SqlQuery& q);
  // The report dataset names and the queries the variant gives them.
  QList<QPair<QString, db::Dataset*>> ZbioryRaportu(int wydruk);
  static QStringList NazwyZbiorowRaportu();

  // The print parameters of the format (the "?" button and every print).
  TParametryDrukuJ ParametryDruku(const TWyborDrukuJ& w);
  // The execution documents the execution queries read: the latest one up to the current
  // resolution's date in force, or with "1" the three documents of the print parameters.
  QList<int> DokumentyWykonania(const TWyborDrukuJ& w);

  // Closes the print queries and clears the SQL of the rebuilt ones.
  void ZamknijZapytania();

  // ---- builders
  void UstawSQLPozycji(const TWyborDrukuJ& w, const QString& f);
  void UstawSQLGrupParagrafow(const TWyborDrukuJ& w, const QString& f);
  void UstawSQLSumGrupParagrafow(const TWyborDrukuJ& w, const QString& f);
  void UstawSQLPlanuPrzed(const TWyborDrukuJ& w);
  void UstawSQLGrupZadan(const TWyborDrukuJ& w, const QString& f);
  void UstawSQLListyZadan(const TWyborDrukuJ& w);
  void UstawSQLZestawieniaZadan(const TWyborDrukuJ& w);
  void UstawSQLFinansowaniaZadan();
  void UstawSQLZrodelFinansowania(const TWyborDrukuJ& w);
  // The previous year's adopted plan and the execution at six levels; both open their queries.
  void UstawSQLPlanuUbR(const TWyborDrukuJ& w);
  void UstawSQLWykonania(const TWyborDrukuJ& w);
  // Execution per paragraph group (by division and in total) of the execution documents.
  void UstawSQLWykonaniaGrup(const TWyborDrukuJ& w, const QString& f);

  // Fills every parameter a query names (the print's values); opens when asked. The earlier
  // plan takes the printed resolution's DATA_U, the others its date in force.
  void UstawParametry(db::SqlQuery& q, bool planPrzed = false);


 private:
  void otworzWariant(const TWyborDrukuJ& w);
  void obliczPozycje(db::Dataset& ds);
  void obliczGrupy(db::Dataset& ds);
  void obliczZrodla(db::Dataset& ds);
  QStringList zadaniaA() const;
  QStringList zadaniaB() const;
  QStringList kolumnyStanu(const TWyborDrukuJ& w) const;
  void szescPoziomow(const TWyborDrukuJ& w, const std::array<db::ReadOnlySqlQuery*, 6>& q, const QString& suma,
                     const QStringList& dodatkowe, const QStringList& zrodlo);
  QString warunekGrupZadan(const TWyborDrukuJ& w) const;
  QString warunekGrupPoz(const TWyborDrukuJ& w) const;
  QString warunekGrupSum(const TWyborDrukuJ& w) const;
  QString warunekCzesci(const TWyborDrukuJ& w) const;
  QString wyborPlanu(const QString& poczatek, const QString& kolumna) const;
  QString wczesniejsze(const QString& prefiks = QStringLiteral("AND ")) const;
  void ustawSQL(db::SqlQuery& q, const QStringList& linie);
  QVariant uchwala(const char* pole) const;
  QVariant biezaca(const char* pole) const;

  int idSpraw_ = 0, idJB_ = 0, idBudzetuO_ = 0;
  TWyborDrukuJ wybor_;
  QStringList pozycjeWarunki_;  // the positions' lines from FROM up to their ORDER BY
  QList<int> dokumenty_;  // execution documents of the last execution queries
};

namespace dmBudzetJdruk {
// Counted open and release of the print data module (the window's life).
bool OtworzDtmBudzetJdruk(int idSpraw, int idJB);
bool ZwolnijDtmBudzetJdruk();
}  // namespace dmBudzetJdruk
TdtmBudzetJdruk* dtmBudzetJdruk();
