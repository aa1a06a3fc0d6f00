#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "common/TrzymanieModulu.h"

// The entry points of the dictionaries data module that other folders call: the counted holds
// of the one instance, and what its rules ask of the windows and services of other features.
class TdtmSlwB;

// The live dictionaries data module, or nullptr while nobody holds it.
TdtmSlwB* dtmSlwB();

namespace dmSlwB {

// Takes one hold, creating the module when there is none. False after a failed creation, which
// has been reported to the user; the module then stays absent.
bool OtworzDtmSlwB();
// Gives one hold back and frees the module when none is left. False after a failure while
// freeing, already reported; the module is freed all the same.
bool ZwolnijDtmSlwB();
// The number of holds (0 while the module is absent).
int LicznikUzyc();

// One hold for the lifetime of the object, given back also when an exception passes.
// A failed opening holds nothing, and the destructor then gives nothing back.
class Trzymanie : public TrzymanieModulu {
 public:
  Trzymanie() : TrzymanieModulu(OtworzDtmSlwB(), &ZwolnijDtmSlwB) {}
};

// What the rules of the module read of other features. Each owner sets its entry while its
// window lives (or, for services, once at start-up) and clears it afterwards; an empty entry
// means the window is not open.
struct TPowiazania {
  // Access level of the logged user to a unit (0..5; 1 = none). Empty: the core module's check.
  std::function<int(int idJB)> UprawnienieDoJednostki;
  // Flow letters chosen in the overall budget window, while it exists.
  std::function<QString()> PrzeplywyBudzetuO;
  // Flow letters of the print kind of the unit-plan print window, while it exists.
  std::function<QString()> PrzeplywyBudzetuJDruk;
  // Index of the flow choice of the paragraph-groups window, while it exists.
  std::function<int()> PrzeplywGrupParagrafow;
  // Puts the focus into the code field of the unit window, while it exists.
  std::function<void()> FokusKoduJednostki;
};
TPowiazania& Powiazania();

}  // namespace dmSlwB
