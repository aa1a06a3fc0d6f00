#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class TdtmFundStrukt;
namespace db {
class Connection;
}

// The EU co-financed projects, the tasks that belong to them (read only: the tasks dictionary
// keeps the link) and the tasks' multi-year limits and outlays under the current resolution.
// Projects and amounts are committed when saved or deleted.
class TdtmUE {
 public:
  TdtmUE(db::Connection& db, TdtmFundStrukt& fundusze);
  ~TdtmUE();
  TdtmUE(const TdtmUE&) = delete;
  TdtmUE& operator=(const TdtmUE&) = delete;

  // The current resolution (the current row of the core module's resolutions).
  struct TUchwala {
    int Id = 0;
    QString TypSpr;
    QDate DataRozp;
    bool Budzetowa() const { return TypSpr == QLatin1String("KX"); }
  };
  TUchwala Uchwala() const;
  QString RokB() const { return rokb_; }

  // What the module reads of its window while it is open; empty entries mean no window.
  struct TOkno {
    std::function<bool()> TylkoBiezacyRok;   // "Tylko bieżący rok budżetowy"
    std::function<bool()> JednostkaWybrana;  // "Jednostki" set to "Wybrana"
    std::function<int()> IdJednostki;        // the unit chosen then
    std::function<bool()> StronaNakladow;    // the outlays page is shown (new rows are outlays)
    std::function<void(double zm, double zw, double po)> PokazKwoty;  // the three change edits
    std::function<void(const QString&)> PokazRazemBJ;                 // "Razem:" of the unit plans
    std::function<void()> PrzeliczSumy;
  };
  TOkno Okno;
  // The logged user's access to a unit and to all units for reading and writing (I_JB_RW).
  std::function<int(int idJb)> UprawnienieDoJednostki;
  std::function<int()> UprawnienieIJbRw;

  db::SqlQuery qryProjektyUE;
  db::ReadOnlySqlQuery qryProjektyUEPoz1, qryProjektyUEPoz2, qryProjektyUEPoz3;
  db::ReadOnlySqlQuery qryZadaniaUE;
  db::SqlQuery qryZadaniaKUE;    // limits of the current task under the current resolution
  db::SqlQuery qryZadaniaKUEu;   // outlays of the current task
  db::ReadOnlySqlQuery qryZadaniaKSum, qryZadaniaKSumNU, qryZadaniaKUEsum, qryZadaniaKSumSum;
  db::ReadOnlySqlQuery qryZKSumP, qryZKSumN, qryZKSumPrb;
  db::ReadOnlySqlQuery qryPlanJ;
  db::ReadOnlySqlQuery qryZrFin;
  db::ReadOnlySqlQuery tblJB;
  db::MemTable memKlas;  // POZIOM, ID_PARENT, ID_POZIOM, KOD, LU_KOD_POZIOM of the project's path
  db::UpdateSql updZadaniaK, updZadaniaKNowy;

  // A task passes the rights rule: with I_JB_RW at 1 (none) any access to its unit but none,
  // otherwise read-and-write access to it.
  static bool PrawaPrzepuszczaja(int poziomIJbRw, int poziomJednostki);

  // The window's show: opens the lists.
  void OtworzZbiory();
  // The amounts of the current task under the current resolution (re)opened.
  void OtworzKwoty();

  // Totals of the current task (the window's sums).
  struct TSumy {
    double Naklady = 0, Limity = 0, Przed = 0, Po = 0, WartoscK = 0, Roznica = 0;
  };
  TSumy PoliczSumy();

  // A typed change of the current limit: the amount taken off, added or the amount after the
  // change; a limit shown only from earlier resolutions gets a row of the current one.
  enum class TEdycja { Zmniejszenie, Zwiekszenie, PoZmianie };
  void ZastosujZmiane(TEdycja rodzaj, double wartosc);

  // "Pobierz dane z planu": the current-year limits of the current task under the current
  // resolution replaced by its amounts in the unit plans of that resolution, in one transaction.
  void PobierzDaneZPlanu();

  // Handlers (public for tests).
  void qryZadaniaUEFilterRecord(db::Dataset& ds, bool& accept);
  void qryZadaniaUECalcFields(db::Dataset& ds);
  void qryProjektyUEAfterScroll(db::Dataset& ds);
  void qryProjektyUEBeforePost(db::Dataset& ds);
  void qryZadaniaKUEAfterInsert(db::Dataset& ds);
  void qryZadaniaKUEBeforePost(db::Dataset& ds);
  void qryZadaniaKUEAfterPost(db::Dataset& ds);
  void qryZadaniaKUEBeforeDelete(db::Dataset& ds);
  void qryZadaniaKUECalcFields(db::Dataset& ds);
  void qryZadaniaKSumCalcFields(db::Dataset& ds);

  bool PytajPrzedUsunieciem = true;

 private:
  double suma(const QString& sql, const QVariantMap& p);
  void poZmianieKwoty(db::Dataset& ds);
  int biezaceZadanie() const;
  db::Connection& db_;
  TdtmFundStrukt& fs_;
  QString rokb_;
};

// The live module, or nullptr.
TdtmUE* dtmUE();

namespace dmUE {
// Hold counting as the window's show and close use it; failures shown, result false.
bool OtworzDtmUE();
bool ZwolnijDtmUE();
}  // namespace dmUE
