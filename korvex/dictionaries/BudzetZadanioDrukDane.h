#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// Data of the task budget prints that the dictionaries module does not hold: the units and unit
// types of the wizard's grids for measures, the plan of activity (goals with tasks, measures and
// four value columns, rows and sums) and the list of strategic goals with its three levels.
//
// The lists of codes are bound as parameters (one placeholder per code), never written into the
// statements. The levels of the goal list are one query each, linked to the level above by their
// keys, so a print runs four queries whatever the number of rows.
class TBudzetZadanioDrukDane {
 public:
  explicit TBudzetZadanioDrukDane(db::Connection& db);
  virtual ~TBudzetZadanioDrukDane();
  TBudzetZadanioDrukDane(const TBudzetZadanioDrukDane&) = delete;
  TBudzetZadanioDrukDane& operator=(const TBudzetZadanioDrukDane&) = delete;

  // ---- datasets
  db::ReadOnlySqlQuery PlanDzialalnosci, PlanDzialalnosciSumy;
  db::ReadOnlySqlQuery CeleObce, CeleObceZadania, CeleObceZadaniaCele, CeleObceZadaniaCeleMierniki;
  db::ReadOnlySqlQuery S_JB, S_JB_TYPY;

  // ---- fields
  int RokBudzetu = 0;
  QDate BudzetPocz, BudzetKonc;
  int RokPlanu = 0;
  QDate PlanPocz, PlanKonc;
  QDate NastPocz, NastKonc;
  int PoziomPocz = 0, PoziomKonc = 0;
  QStringList ListaJednostek, ListaTypow;  // codes; empty: no restriction
  bool OknoCelow = false;
  QDate CelePocz, CeleKonc;
  bool OknoMiernikow = false;
  QDate MiernikiPocz, MiernikiKonc;
  QDate DzienPlanu, DzienWykonania;
  bool UkryjKodyMiernikow = false, UkryjNazwyMiernikow = false;

  // ---- operations
  virtual void UstawFiltrJednostek(db::SqlQuery& q);
  virtual void UstawParametry(db::SqlQuery& q);
  virtual void UstawOkna(db::SqlQuery& q);
  virtual void UstawParametryOkien(db::SqlQuery& q);
  virtual void ZamknijWszystko();
  virtual void ZamknijWszystkoCicho();
  virtual void OtworzJednostki();
  virtual void OtworzTypyJednostek();
  virtual void OtworzPlanDzialalnosci();
  virtual void OtworzPlanDzialalnosciSumy();
  virtual void OtworzPlan();
  virtual void OtworzCeleObce();
  // The levels follow the rows above them by their links; these put a level on its first row.
  virtual void OtworzZadaniaCelu();
  virtual void OtworzCeleZadania();
  virtual void OtworzMiernikiCelu();

  void UstawRokPlanu(int rok);
  void UstawRokBudzetu(int rok);
  void ZamknijPlan();
  void ZamknijPlanCicho();
  void ZamknijCeleObce();
  void ZamknijCeleObceCicho();
  void ZamknijJednostki();
  void ZamknijJednostkiCicho();

  void S_JBFilterRecord(db::Dataset& ds, bool& accept);
  void S_JB_TYPYCalcFields(db::Dataset& ds);

  // The statements as the module keeps them before a print rewrites them.
  static QString TekstPlanu(bool sumy);
  static QString TekstCeleObce(int poziom);  // 0 goals .. 3 measures

 private:
  QStringList CeleObceSQL, CeleObceZadaniaSQL, CeleObceZadaniaCeleSQL, CeleObceZadaniaCeleMiernikiSQL;
};

// Marked lines of the statements (SQL comments), shared with the strategy prints.
namespace ZnacznikiDruku {
inline constexpr const char* Zlaczenie = "/*ZNJ_ZLACZ*/";
inline constexpr const char* Jednostki = "/*ZNJ_KODY*/";
inline constexpr const char* Typy = "/*ZNJ_TYPY*/";
inline constexpr const char* OknoCelow = "/*ZNJ_OKNO_CELOW*/";
inline constexpr const char* OknoMiernikow = "/*ZNJ_OKNO_MIERNIKOW*/";
inline constexpr const char* BlokJednostek = "/*ZNJ_BLOK_JB*/";
inline constexpr const char* Spojnik = "/*ZNJ_I*/";
inline constexpr const char* Poziomy = "/*ZNJ_POZIOMY*/";

// ":JB_0, :JB_1, ..." for n codes; the parameters are set by UstawKody.
QString Miejsca(const QString& prefiks, int n);
void UstawKody(db::SqlQuery& q, const QString& prefiks, const QStringList& kody);
}  // namespace ZnacznikiDruku
