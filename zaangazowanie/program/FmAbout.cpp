#include "zaangazowanie/program/FmAbout.h"

#include "common/Util.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace FmAbout {

int PokazOpcje() {
  if (dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaAdminist")) < 2) {
    UtilRejestru::KomunikatDlg(QStringLiteral("Brak uprawnień użytkownika do opcji administracyjnych programu."),
                               UtilRejestru::TypDialogu::Informacja, gui::MsgButtons::Ok);
    return 2;
  }
  Util::FunkcjaNiedostepna();
  return 2;
}

}  // namespace FmAbout
