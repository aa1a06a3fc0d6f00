/*
 * Holds the one counted instance of the overall budget data module in a function-local static, so
 * opening, freeing and counting all reach the same holder. It also stores the window state that
 * the module's filters read.
 */
#include "korvex/budget/dmBudzetO.h"

#include <memory>

#include "common/ModulLiczony.h"
#include "korvex/budget/dtmBudzetO.h"

namespace {

ModulLiczony<TdtmBudzetO>& modulBudzetuO() {
  static ModulLiczony<TdtmBudzetO> m(
      {.nazwa = QStringLiteral("dtmBudzetO"), .zamknij = [](TdtmBudzetO& d) { d.qryBudzetO.close(); }});
  return m;
}
// Stored as given by UstawOkno; nothing here deletes it.
dmBudzetO::TOknoBudzetuO* gOknoO = nullptr;

}  // namespace

TdtmBudzetO* dtmBudzetO() { return modulBudzetuO().get(); }

namespace dmBudzetO {

bool OtworzDtmBudzetO() {
  return modulBudzetuO().Otworz([] { return std::make_unique<TdtmBudzetO>(); });
}

bool ZwolnijDtmBudzetO() { return modulBudzetuO().Zwolnij(); }

int LicznikDtmBudzetO() { return modulBudzetuO().Licznik(); }

void UstawOkno(TOknoBudzetuO* okno) { gOknoO = okno; }
TOknoBudzetuO* Okno() { return gOknoO; }

}  // namespace dmBudzetO
