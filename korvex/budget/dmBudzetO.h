#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// The entry points of the overall budget data module: the counted holds of its one instance and
// the state of the overall budget window that its filters and handlers read.
class TdtmBudzetO;

// The live overall budget data module, or nullptr while nobody holds it.
TdtmBudzetO* dtmBudzetO();

namespace dmBudzetO {

// Takes one hold, creating the module when there is none. A failure shows "Niepowodzenie przy
// otwieraniu tabel bazy danych. [dtmBudzetO]" and holds nothing.
bool OtworzDtmBudzetO();
// Gives one hold back; the last one frees the module. A failure shows "Niepowodzenie przy
// zwalnianiu zasobów modułu. [dtmBudzetO]" and gives false; the hold is given back all the same.
bool ZwolnijDtmBudzetO();
int LicznikDtmBudzetO();

// What the module reads of the overall budget window. The window points the module at its own
// state while it is shown and takes it away when it closes; without a window every filter passes.
struct TOknoBudzetuO {
  QSet<int> FStatusyWersji = {0, 1, 9};
  QSet<int> FStatusyPlanowJ = {0, 1, 9};
  int rgProjZak = 0;  // versions: 0 all, 1 "zakończone", 2 "niezakończone"
  int rgJedZak = 0;   // unit plans, the same
  QString FPrzeplywEkranu;
  // the screen filter of the plan page
  bool FiltrWlaczony = false;
  bool cbDzial = false, cbRozdz = false, cbPar = false, cbPar4 = false, cbKodZ = false;
  QString filtrD, filtrR, filtrP, filtrP4, filtrZ;
  bool WydatkiNaStronie = false;  // expenses shown on the page "Dochody i wydatki"
  int filtrZwzp = 0;
  bool cbGrpZ = false;
  int filtrGrpZ = 0;
  bool cbTypyJ = false;
  QStringList filtrTypyJ;
  // told when the current version changes
  std::function<void()> UstawPrzyciskiWersji;
  std::function<void()> PokazLiczbeWybranych;
};
void UstawOkno(TOknoBudzetuO* okno);
TOknoBudzetuO* Okno();

}  // namespace dmBudzetO
