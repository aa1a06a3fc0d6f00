#include <QApplication>
#include <QScopeGuard>
#include <memory>

#include "common/Klepsydra.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/budget/fmPrzewidWykon.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"

namespace {

// Shows the window modally (or hands it to a test) and frees it with the module.
void pokazOknoPW(TfrmPrzewidWykon& f, const std::function<int(TfrmPrzewidWykon&)>& pokaz) {
  if (pokaz) pokaz(f);
  else f.exec();
}

// Frees the module; a failure (its commit) is shown, never thrown from the block's end.
void zwolnijModulPW() {
  try {
    dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
  } catch (const std::exception& e) {
    gui::errorBox(QString::fromUtf8(e.what()));
  }
}

}  // namespace

namespace fmPrzewidWykon {

std::function<int(TfrmPrzewidWykon&)>& PokazTestowy();

// Opens the module, builds the window in the mode with the headers of its kinds and the rights
// read, lets the caller place it, shows it and frees both.
static void pokazOknoWykonania(int tryb, const std::function<void(TfrmPrzewidWykon&)>& ustaw) {
  {
    TKlepsydra klepsydra;
    if (!dmPrzewidWykon::OtworzDtmPrzewidWykon()) return;
  }
  const auto zwolnienie = qScopeGuard(zwolnijModulPW);
  auto f = std::make_unique<TfrmPrzewidWykon>(QApplication::activeWindow());
  f->FTryb = (tryb >= 0 && tryb <= 2) ? tryb : 0;
  dtmPrzewidWykon()->OtworzNaglowki(f->FTryb);
  f->FUprawnieniaWczytane = false;
  f->CzytajUprawnienia();
  f->FormShow();
  ustaw(*f);
  pokazOknoPW(*f, PokazTestowy());
}

void PokazWykonanie(int tryb) {
  dmSlwB::Trzymanie slowniki;
  fmPrzewidWykon::RokWykonania() = GlownyModulDanych().RokBiezacy().trimmed();
  if (!dmPrzewidWykon::SaJednostki()) return;
  if (GlownyModulDanych().qryUchwaly.isEmpty()) return dmPrzewidWykon::BrakUchwal();
  ZrodloOtwarcia() = QLatin1Char('0');
  pokazOknoWykonania(tryb, [](TfrmPrzewidWykon&) {});
}

void PokazWykonanieJednostki(int idJb, const QString& przeplyw, const QString& rok) {
  dmSlwB::Trzymanie slowniki;
  ZrodloOtwarcia() = QLatin1Char('1');
  fmPrzewidWykon::RokWykonania() = rok;
  if (!dmPrzewidWykon::SaJednostki()) return;
  if (dmMain::WartoscSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_UCHWALY WHERE ROKB=:ROKB"),
                         {{QStringLiteral("ROKB"), rok}})
          .toInt() == 0)
    return dmPrzewidWykon::BrakUchwal();
  pokazOknoWykonania(0, [&](TfrmPrzewidWykon& f) {
    if (dtmPrzewidWykon()->qryKX_PWYK.isEmpty())
      gui::messageBox().show(QStringLiteral("Brak przewidywanych wykonań!"), QStringLiteral("OSTRZEŻENIE"));
    else
      f.PokazJednostke(idJb, przeplyw);
  });
}

}  // namespace fmPrzewidWykon
