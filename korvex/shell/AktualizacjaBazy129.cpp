// Upgrade steps 0.81 to 1.29.
#include "korvex/shell/AktualizacjaBazy.h"

// One default-constructed list, built on the first call and shared by every later caller.
const KrokiAktualizacji& KrokiDo129() {
  static const KrokiAktualizacji kroki;
  return kroki;
}
