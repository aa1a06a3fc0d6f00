/*
 * Opens the multi-year forecast window for the act selected in the main data module. It refuses
 * when no act row is open or its TYPSPR is not a forecast act. Otherwise it builds a TdtmWPF for
 * that act and year and publishes it through UstawDtmWPF while the modal window runs.
 */
#include "korvex/forecast/Wejscia.h"

#include <QScopeGuard>
#include <optional>

#include "common/Klepsydra.h"

#include "korvex/forecast/dmWPF.h"
#include "korvex/forecast/fmWPFzWyk.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"

namespace fmWPF {

void PokazWPF() {
  std::optional<TKlepsydra> klepsydra(std::in_place);
  TdtmMain& m = GlownyModulDanych();
  const bool jest = m.qryUchwalyWPF.isActive() && !m.qryUchwalyWPF.isEmpty();
  const QString typ = jest ? m.qryUchwalyWPF.fieldByName(QStringLiteral("TYPSPR")).value().toString() : QString();
  if (!JestUchwalaWPF(typ)) {
    gui::messageBox().show(QStringLiteral("Brak uchwał"), QStringLiteral("INFORMACJA"));
    return;
  }
  const int idUchwaly = m.qryUchwalyWPF.fieldByName(QStringLiteral("ID_UCHWALY")).value().toInt();
  const QString rok = m.qryLata.fieldByName(QStringLiteral("ROKB")).value().toString().trimmed();
  TdtmWPF dm(m.DB, idUchwaly, rok);
  // the Ministry document's dialog reads the version the window has open
  UstawDtmWPF(&dm);
  // Destruction runs in reverse order: the window goes first, then this guard clears the global
  // pointer, then dm. The published pointer therefore never outlives the module, even when exec
  // throws.
  const auto odlacz = qScopeGuard([] { UstawDtmWPF(nullptr); });
  TWPFzWykForm okno(dm);
  klepsydra.reset();
  okno.exec();
}

}  // namespace fmWPF
