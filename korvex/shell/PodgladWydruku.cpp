/*
 * Decides how a report is shown: the template editor for an authorised administrator who asked for
 * it, otherwise the preview. PokazWydruk combines the request (the zqv switch or the caller's
 * flag) with EdycjaSzablonu's check of the administrator mode and the P_Par right. It then hands
 * off to an installed Pokaz hook, if there is one, instead of opening a window.
 */
#include "korvex/shell/PodgladWydruku.h"

#include <QCoreApplication>

#include "common/PrawaKorvexa.h"
#include "common/Util.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEditor.h"

namespace PodgladWydruku {

namespace {
// A function-local static, so the hook exists on first use whatever the order of static
// initialisation.
Pokaz& pokazWydruku() {
  static Pokaz pokaz;
  return pokaz;
}
}  // namespace

bool EdycjaSzablonu(const QStringList& argumenty) {
  // the hidden mode alone is only a word on the command line: the right decides
  if (!Util::TrybAdministratora(argumenty)) return false;
  // Without the data module the right cannot be read, so the editor is refused.
  if (!dtmMain()) return false;
  return dmMain::Uprawnienie(QStringLiteral("P_Par")) == dmMain::DostepPelny;
}

bool EdycjaSzablonu() { return EdycjaSzablonu(QCoreApplication::arguments().mid(1)); }

bool ZadanoEdycji() { return Util::JestPrzelacznik(QStringLiteral("zqv")); }

void PokazWydruk(report::Report& raport, QWidget* rodzic) { PokazWydruk(raport, rodzic, ZadanoEdycji()); }

void PokazWydruk(report::Report& raport, QWidget* rodzic, bool edycjaZadana) {
  // The right is checked only when editing was requested, since && short-circuits.
  const bool edytor = edycjaZadana && EdycjaSzablonu();
  if (pokazWydruku()) {
    pokazWydruku()(raport, edycjaZadana, edytor);
    return;
  }
  if (edytor)
    report::editTemplate(raport, rodzic);
  else
    raport.showPreview(rodzic);
}

void UstawPokaz(Pokaz pokaz) { pokazWydruku() = std::move(pokaz); }

}  // namespace PodgladWydruku
