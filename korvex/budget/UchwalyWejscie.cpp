/*
 * Builds the resolutions window for the mode under an hourglass, then runs it modally; the pointer
 * frees it on return.
 */
#include <memory>

#include "common/Klepsydra.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/fmUchwaly.h"

namespace fmUchwaly {

void PokazUchwaly(int tryb) {
  std::unique_ptr<TfrmUchwaly> okno;
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmUchwaly>(tryb);
  }
  okno->exec();
}

}  // namespace fmUchwaly
