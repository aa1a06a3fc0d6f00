// Upgrade steps 1.30 to 1.68.
#include "korvex/shell/AktualizacjaBazy.h"

// One default-constructed list, built on the first call and shared by every later caller.
const KrokiAktualizacji& KrokiDo168() {
  static const KrokiAktualizacji kroki;
  return kroki;
}
