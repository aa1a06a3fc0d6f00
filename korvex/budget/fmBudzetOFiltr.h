#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "korvex/budget/dmBudzetO.h"

class TdtmBudzetO;
namespace db {
class Connection;
}

// The screen filter of the plan page of the overall budget window: the values the window keeps
// between uses of the panel, and their application to the four level queries.
namespace fmBudzetO {

struct TFiltrEkranu {
  // the panel's check boxes
  bool cbDzial = false, cbRozdz = false, cbPar = false, cbPar4 = false, cbKodZ = false;
  bool cbZwzp = false, cbGrpZ = false, cbTypyJ = false;
  // the stored values
  QString D, R, P, P4, Z;
  int Zwzp = 0;
  int GrpZ_D = 0, GrpZ_W = 0;  // task group of income (and revenue) and of expenses (and outgoings)
  QStringList TypyJ;
  bool Wlaczony = false;  // "Filtruj" of the pop-up menu
};

// The marked unit types that the dictionary knows (KX_S_JB_TYPY), in its order.
QStringList SprawdzoneTypy(db::Connection& db, const QStringList& zaznaczone);

// "OK": the values taken from the current row of the task level (DZIAL, ROZDZIAL, PAR, PAR4,
// KOD_Z), the current task kind and task group, and the marked unit types. Applies nothing.
void ZapiszFiltr(TFiltrEkranu& f, const QVariantMap& wiersz, int rodzajZadan, int grupaZadan, bool dochody,
                 const QStringList& typy, db::Connection& db);
// "Czyść": every value and check box cleared, the filter off.
void CzyscFiltr(TFiltrEkranu& f);
// Puts the filter into the window state the module reads, sets the parameters of the four level
// queries and refreshes them. przeplyw is the flow letter of the page; dochody and wydatki pages
// ("Dochody i wydatki") is strona 0.
void ZastosujFiltr(const TFiltrEkranu& f, dmBudzetO::TOknoBudzetuO& okno, TdtmBudzetO& m, const QString& przeplyw,
                   int strona);

}  // namespace fmBudzetO
