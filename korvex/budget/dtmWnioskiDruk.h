#pragma once
// The data of the request prints: one unit's version of a request for changes, each position as
// an increase or a decrease beside the plan before the change (the unit's adopted versions up
// to the request's date), by classification, paragraph group and financing source; and the
// standard header texts of the request prints (group "Wn").
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "common/ModulDanych.h"
#include "platform/db/SqlQuery.h"

namespace report {
class Report;
}

// What the print window hands the module for one print.
struct TWyborDrukuW {
  int Wydruk = 0;  // variant 0..4
  QString Param;   // letters of the chosen format (case-sensitive)
  QString TypPG;   // "G", "P" or empty: the part of the budget

  bool Litera(char c) const { return Param.contains(QLatin1Char(c)); }
};

namespace WnioskiDruk {
// Flow letters of a variant: "D", "W", "S", "SDW", "PR".
QString Przeplywy(int wydruk);
// The 26 group codes a "G" print keeps.
const QStringList& KodyGrup();
}  // namespace WnioskiDruk

class TdtmWnioskiDruk {
 public:
  // Opens the request version, its request and unit, the dictionaries and the standard texts.
  // Raises when a dataset cannot open.
  TdtmWnioskiDruk(int idSpraw, int idJB);
  ~TdtmWnioskiDruk();
  TdtmWnioskiDruk(const TdtmWnioskiDruk&) = delete;
  TdtmWnioskiDruk& operator=(const TdtmWnioskiDruk&) = delete;
  TModulDanych Modul{QStringLiteral("dtmWnioskiDruk")};

 private:
  db::Connection& db_;

 public:
  db::ReadOnlySqlQuery qryMain{db_};     // the request version with its unit
  db::ReadOnlySqlQuery qryUchwala{db_};  // the request (NR_W, DATA_W, ROKB, STATUS, ID_UCHWALY ...)
  db::ReadOnlySqlQuery qryBO{db_};       // positions of the request version
  // the plan before the change at each level
  db::ReadOnlySqlQuery qryBOPoZ{db_}, qryBOPoZP{db_}, qryBOPoZR{db_}, qryBOPoZD{db_}, qryBOPoZKodZ{db_}, qryBOPoZJB{db_},
      qryBOPoZPsum{db_}, qryBOPoZG{db_}, qryBOPoZGZ{db_};
  // positions under paragraph groups ("P") and their plan
  db::ReadOnlySqlQuery qryBOgrpar{db_}, gryBOgrparPlan{db_};
  // sums by paragraph group
  db::ReadOnlySqlQuery qryBOx{db_}, qryBOx1{db_}, qryBOxSum{db_}, qryBOxSumPoZ{db_};
  // financing sources ("F")
  db::ReadOnlySqlQuery qryBOZrF{db_}, qryBOPoZZrF{db_}, tblZrFin{db_};
  db::ReadOnlySqlQuery qryUwagiPrzep{db_};
  // dictionaries valid on the request's date
  db::ReadOnlySqlQuery tblDzial{db_}, tblRozdz{db_}, tblParD{db_}, tblParW{db_}, tblSGrupyZ{db_};
  db::SqlQuery qryStdT{db_};  // standard header texts, group "Wn"

  int IdSpraw() const { return idSpraw_; }
  int IdJB() const { return idJB_; }
  int IdWniosku() const;
  QString NrWniosku() const;
  QDate DataWniosku() const;  // invalid when the request has no date
  QString Rok() const;        // ROKB of the request
  // The resolution that took the request in: for an accepted request (9) its ID_UCHWALY, else 0.
  int UchwalaPrzyjecia() const;

  // Builds and opens the datasets of the variant; hands them to the report when one is given.
  // Report datasets the variant does not fill are removed, so no template reads an earlier
  // print's rows.
  void Otworz(const TWyborDrukuW& w);
  void Przygotuj(const TWyborDrukuW& w, report::Report& raport);
  QList<QPair<QString, db::Dataset*>> ZbioryRaportu() const { return zbiory_; }
  static QStringList NazwyZbiorowRaportu();

  // ---- builders (each closes what it replaces)
  void ZamknijZapytania();
  void UstawSQLPlanuPrzed(const TWyborDrukuW& w);
  void OtworzPlanPrzed(const TWyborDrukuW& w);
  void UstawSQLPozycji(const TWyborDrukuW& w, const QString& przeplywy);
  void OtworzPozycje();
  void UstawSQLGrupParagrafow(const TWyborDrukuW& w, const QString& przeplywy);
  void OtworzSumyGrupParagrafow();
  void UstawSQLPozycjiWgGrup(const TWyborDrukuW& w, const QString& przeplywy);
  void OtworzPozycjeWgGrup();
  void UstawSQLZrodelFinansowania(const TWyborDrukuW& w, const QString& przeplyw);
  // Fills every parameter the query names with the print's values.
  void UstawParametry(db::SqlQuery& q);

  // ---- the administrator's SQL viewer
  // The module's query of that component name, or null.
  const db::SqlQuery* Zapytanie(const QString& nazwa) const;
  // The queries the viewer's list offers.
  static QStringList NazwyZapytanSQL();
  // The query's text, then the print's parameters it names with their values, in a comment.
  static QString TekstSQL(const db::SqlQuery& q);

  // ---- standard header texts ("Nag" + part + "_" + version)
  static QString KodTekstu(int czesc, int wersja);
  // Stores the text as version 1..3 of the part (0..2): updates the row of that code or inserts
  // one; commits.
  void ZapiszTekstStd(int czesc, int wersja, const QString& tresc);
  // The stored text of that code; nothing when there is no such row.
  std::optional<QString> CzytajTekstStd(int czesc, int wersja);

 private:
  void obliczPozycje(db::Dataset& ds);
  void obliczGrupy(db::Dataset& ds);
  void obliczSumy(db::Dataset& ds);
  void obliczZrodla(db::Dataset& ds);
  QVariant wniosek(const char* pole) const;
  QString czesc() const;
  QStringList warunekZadan(const QString& data) const;
  QStringList planPrzed(const QStringList& kolumny, const QString& groupBy, bool zGrupami) const;
  void ustawSQL(db::SqlQuery& q, const QStringList& linie);

  int idSpraw_ = 0, idJB_ = 0;
  TWyborDrukuW wybor_;
  QList<QPair<QString, db::Dataset*>> zbiory_;
};

namespace dmWnioskiDruk {
// Counted open and release of the print data module (the window's life).
bool OtworzDtmWnioskiDruk(int idSpraw, int idJB);
bool ZwolnijDtmWnioskiDruk();
}  // namespace dmWnioskiDruk
TdtmWnioskiDruk* dtmWnioskiDruk();
