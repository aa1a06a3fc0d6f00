#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

#include "common/TrzymanieModulu.h"

// The entry points of the unit-plan data module: the counted holds of its one instance and the
// state of its window that its filters and handlers read.
class TdtmBudzetJ;

// The live unit-plan data module, or nullptr while nobody holds it.
TdtmBudzetJ* dtmBudzetJ();

namespace dmBudzetJ {

// Takes one hold in the mode (0 plans, 1 requests for changes), creating the module when there
// is none, and opens the versions. A failure shows "Niepowodzenie przy otwieraniu tabel bazy
// danych. [dtmBudzetJ]" and holds nothing: a module created by this call is freed again.
bool OtworzDtmBudzetJ(int tryb);
// Gives one hold back; the last one frees the module. A failure shows "Niepowodzenie przy
// zwalnianiu zasobów modułu. [dtmBudzetJ]"; the hold is given back all the same.
bool ZwolnijDtmBudzetJ();
// The holds not given back (0 while the module is absent).
int LicznikDtmBudzetJ();

// One hold for the lifetime of the object, given back also when an exception passes.
class Trzymanie : public TrzymanieModulu {
 public:
  explicit Trzymanie(int tryb) : TrzymanieModulu(OtworzDtmBudzetJ(tryb), &ZwolnijDtmBudzetJ) {}
};

// What the module reads of its window. The window points the module at its own state while it
// is shown (UstawOkno) and takes it away when it closes; without a window every filter passes.
struct TOknoBudzetuJ {
  // version filter: working, final, archived (plan mode), approved; archived in request mode
  bool chkRob = true, chkOst = true, chkArch = false, chkZamk = true, CBArchiveW = false;
  // the request page's boxes, read when the unit list is rebuilt
  bool CBAllW = false, CBRobW = true, CBZatwW = true, CBSentW = true, CBRejectedW = false;
  QString Przeplyw;                // the current flow letter (D, W, P, R, S; Z on the tasks page)
  int FPrawoJednostek = 0;         // 1: no "I_JB" right, each unit checked on its own
  bool JedenTyp = false;           // only units of the current row of qryTypyJB
  bool UkryjBezWersji = false;     // "Ukryj jednostki bez wersji planu" / "... bez wniosków"
  bool ZadaniaJednostki = false;   // "Zadania tylko dla wybranej jednoski"
  bool TrybZmian = false;          // change mode of the plan window
  // the current request (request mode)
  QVariant IdWniosku, IdUchwalyWniosku, StatusWniosku;
  QDate DataW;
  // told when the current unit changes: the window re-reads its rights and buttons
  std::function<void()> poZmianieJednostki;
  // told after the versions dataset scrolled (buttons of the version actions)
  std::function<void()> poPrzewinieciuWersji;
};
void UstawOkno(TOknoBudzetuJ* okno);
TOknoBudzetuJ* Okno();

}  // namespace dmBudzetJ
