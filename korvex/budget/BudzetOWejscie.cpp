/*
 * Opens the overall-budget data module under an hourglass, builds and shows the organ's budget
 * window, then closes it. If the open fails, nothing is freed; after a successful open, the scope
 * guard frees the module on every exit.
 */
#include <QApplication>
#include <QScopeGuard>
#include <memory>

#include "common/Klepsydra.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/dictionaries/dmSlwB.h"

namespace fmBudzetO {

void PokazBudzetOrganu() {
  dmSlwB::Trzymanie slowniki;
  std::unique_ptr<TfrmBudzetO> okno;
  {
    TKlepsydra klepsydra;
    if (!dmBudzetO::OtworzDtmBudzetO()) return;
  }
  const auto zwolnienie = qScopeGuard([] { dmBudzetO::ZwolnijDtmBudzetO(); });
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmBudzetO>(QApplication::activeWindow());
    okno->FormShow();
  }
  if (PokazTestowy())
    PokazTestowy()(*okno);
  else
    okno->exec();
  okno->FormClose();
  // Destroys the window here, before the guard frees the module. The guard was declared after
  // okno, so at scope end it would otherwise run first.
  okno.reset();
}

}  // namespace fmBudzetO
