#include "korvex/dictionaries/dmSlwB.h"

#include <memory>

#include "common/ModulLiczony.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/dtmMain.h"

namespace {

// Built on the core module: a module still held when the program ends is freed, unless the core
// module went first.
ModulLiczony<TdtmSlwB>& modulSlwB() {
  static ModulLiczony<TdtmSlwB> m({.nazwa = QStringLiteral("dtmSlwB"),
                                   .zPrzyczyna = true,
                                   .zamknij = [](TdtmSlwB& d) { d.Zwolnij(); },
                                   .podstawa = [] { return static_cast<const void*>(dtmMain()); }});
  return m;
}

}  // namespace

TdtmSlwB* dtmSlwB() { return modulSlwB().get(); }

namespace dmSlwB {

bool OtworzDtmSlwB() {
  return modulSlwB().Otworz([] { return std::make_unique<TdtmSlwB>(); });
}

bool ZwolnijDtmSlwB() { return modulSlwB().Zwolnij(); }

int LicznikUzyc() { return modulSlwB().Licznik(); }

TPowiazania& Powiazania() {
  static TPowiazania p;
  return p;
}

}  // namespace dmSlwB
