/*
 * Write access is required on "ZaKom" first and then on the given code, and the second level is
 * read only if the first passes; a refusal shows komunikatBraku in an information box with an Ok
 * button.
 */
#include "zaangazowanie/exchange/PrawaImportu.h"

#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace PrawaImportu {

bool MaPrawoImportu(const QString& kodPrawa, const QString& komunikatBraku) {
  if (dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaKom"))) &&
      dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(kodPrawa)))
    return true;
  UtilRejestru::KomunikatDlg(komunikatBraku, UtilRejestru::TypDialogu::Informacja, gui::MsgButtons::Ok);
  return false;
}

}  // namespace PrawaImportu
