/*
 * Opens the meters window only if the user may read the chosen mode: mode 1 (protocols) checks
 * P_BZpp and any other mode checks P_BZzz; a result of 1 shows a refusal message instead.
 */
#include "common/Util.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/fmSprM.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"

namespace fmSprM {
void PokazMierniki(int tryb) {
  try {
    const bool protokoly = tryb == 1;
    if (dmMain::Uprawnienie(protokoly ? QStringLiteral("P_BZpp") : QStringLiteral("P_BZzz")) == 1) {
      Util::KomunikatWgTytuluOkno(nullptr,
                                  protokoly ? QStringLiteral("Brak uprawnień użytkownika do odczytu protokołów pomiaru")
                                            : QStringLiteral("Brak uprawnień użytkownika do odczytu planu mierników"),
                                  QStringLiteral("INFORMACJA"));
      return;
    }
    PokazOkno(tryb);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmSprM.PokazMierniki"));
  }
}
}  // namespace fmSprM
