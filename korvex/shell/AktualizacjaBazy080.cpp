// Upgrade steps 0.53 to 0.80.
#include "korvex/shell/AktualizacjaBazy.h"

// One default-constructed list, built on the first call and shared by every later caller.
const KrokiAktualizacji& KrokiDo080() {
  static const KrokiAktualizacji kroki;
  return kroki;
}
