/*
 * Opens the administration dialog after a rights check: a level below 2 on "ZaAdminist" gets a
 * message and result 2, and a missing data module returns 2 with no message. When no settings
 * object is registered yet, one is made on the module's connection, kept in gUstawienia and
 * registered with UstawUstawienia, so later calls reuse it. The dialog lives on the stack, so its
 * saving destructor runs as PokazOpcje returns.
 */
#include "zaangazowanie/program/FmAbout.h"

#include <QApplication>
#include <memory>

#include "zaangazowanie/program/FormAbout.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace FmAbout {

namespace {
// made here when the program has none yet; it stays the register's only one
std::unique_ptr<TUstawienia> gUstawienia;
}  // namespace

int PokazOpcje() {
  const int poziom = dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaAdminist"));
  if (poziom < 2) {
    UtilRejestru::KomunikatDlg(QStringLiteral("Brak uprawnień użytkownika do opcji administracyjnych programu."),
                               UtilRejestru::TypDialogu::Informacja, gui::MsgButtons::Ok);
    return 2;
  }
  TDataZaangazowanie* dm = DataZaangazowanie();
  if (!dm) return 2;
  if (!Ustawienia()) {
    gUstawienia = std::make_unique<TUstawienia>(dm->Connection);
    UstawUstawienia(gUstawienia.get());
  }
  TFormAbout okno(dm->Connection, *Ustawienia(), poziom, QApplication::activeWindow());
  return okno.exec();
}

}  // namespace FmAbout
