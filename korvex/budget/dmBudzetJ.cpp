/*
 * Keeps the single unit-plan data module in a function-local counted holder. Opening takes a hold,
 * creating the module in the mode, resetting its request and unit state and opening its versions;
 * releasing gives one hold back. The window's state is a plain pointer stored and read through
 * UstawOkno and Okno.
 */
#include "korvex/budget/dmBudzetJ.h"

#include <memory>

#include "common/ModulLiczony.h"
#include "korvex/budget/dtmBudzetJ.h"

namespace {

ModulLiczony<TdtmBudzetJ>& modulBudzetuJ() {
  static ModulLiczony<TdtmBudzetJ> m({.nazwa = QStringLiteral("dtmBudzetJ"), .zamknij = [](TdtmBudzetJ& d) { d.Zwolnij(); }});
  return m;
}
// Not owned here; null until UstawOkno sets it.
dmBudzetJ::TOknoBudzetuJ* gOkno = nullptr;

}  // namespace

TdtmBudzetJ* dtmBudzetJ() { return modulBudzetuJ().get(); }

namespace dmBudzetJ {

bool OtworzDtmBudzetJ(int tryb) {
  return modulBudzetuJ().Otworz([tryb] { return std::make_unique<TdtmBudzetJ>(tryb); },
                                [tryb](TdtmBudzetJ& m) {
                                  m.NowyWniosek = false;
                                  m.OstatniWniosek = 0;
                                  m.OstatniaJednostka = 0;
                                  m.UstawTryb(tryb);
                                  m.OtworzWersje(false, true, true, true, true, true, false, false);
                                });
}

bool ZwolnijDtmBudzetJ() { return modulBudzetuJ().Zwolnij(); }

int LicznikDtmBudzetJ() { return modulBudzetuJ().Licznik(); }

void UstawOkno(TOknoBudzetuJ* okno) { gOkno = okno; }
TOknoBudzetuJ* Okno() { return gOkno; }

}  // namespace dmBudzetJ
