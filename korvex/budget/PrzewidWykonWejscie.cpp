#include <QApplication>
#include <memory>

#include "common/Klepsydra.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/budget/fmPrzewidWykon.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"

namespace {

// No units: the message and false.
bool saJednostkiPW() {
  db::Dataset& jb = dtmSlwB()->qryJB;
  if (!jb.isActive()) jb.open();
  if (!jb.isEmpty()) return true;
  QCoreApplication::processEvents();
  gui::messageBox().show(QStringLiteral("Brak zainicjowanych jednostek w systemie!"), QString());
  return false;
}

void brakUchwalPW() {
  QCoreApplication::processEvents();
  gui::messageBox().show(QStringLiteral("Brak zainicjowanych uchwał dla aktywnego okresu w systemie!"), QString());
}

// Shows the window modally (or hands it to a test) and frees it with the module.
void pokazOknoPW(TfrmPrzewidWykon& f, const std::function<int(TfrmPrzewidWykon&)>& pokaz) {
  if (pokaz) pokaz(f);
  else f.exec();
}

struct ZwolnienieModulu {
  ~ZwolnienieModulu() {
    try {
      dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
    } catch (const std::exception& e) {
      gui::errorBox(QString::fromUtf8(e.what()));
    }
  }
};

}  // namespace

namespace fmPrzewidWykon {

std::function<int(TfrmPrzewidWykon&)>& PokazTestowy();

void PokazWykonanie(int tryb) {
  dmSlwB::Trzymanie slowniki;
  fmPrzewidWykon::RokWykonania() = GlownyModulDanych().RokBiezacy().trimmed();
  if (!saJednostkiPW()) return;
  if (GlownyModulDanych().qryUchwaly.isEmpty()) return brakUchwalPW();
  std::unique_ptr<TfrmPrzewidWykon> f;
  {
    TKlepsydra klepsydra;
    if (!dmPrzewidWykon::OtworzDtmPrzewidWykon()) return;
  }
  ZwolnienieModulu zwolnienie;
  f = std::make_unique<TfrmPrzewidWykon>(QApplication::activeWindow());
  f->FTryb = (tryb >= 0 && tryb <= 2) ? tryb : 0;
  dtmPrzewidWykon()->OtworzNaglowki(f->FTryb);
  ZrodloOtwarcia() = QLatin1Char('0');
  f->FUprawnieniaWczytane = false;
  f->CzytajUprawnienia();
  f->FormShow();
  pokazOknoPW(*f, PokazTestowy());
  f.reset();
}

void PokazWykonanieJednostki(int idJb, const QString& przeplyw, const QString& rok) {
  dmSlwB::Trzymanie slowniki;
  ZrodloOtwarcia() = QLatin1Char('1');
  fmPrzewidWykon::RokWykonania() = rok;
  if (!saJednostkiPW()) return;
  if (dmMain::WartoscSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_UCHWALY WHERE ROKB=:ROKB"),
                         {{QStringLiteral("ROKB"), rok}})
          .toInt() == 0)
    return brakUchwalPW();
  std::unique_ptr<TfrmPrzewidWykon> f;
  {
    TKlepsydra klepsydra;
    if (!dmPrzewidWykon::OtworzDtmPrzewidWykon()) return;
  }
  ZwolnienieModulu zwolnienie;
  f = std::make_unique<TfrmPrzewidWykon>(QApplication::activeWindow());
  f->FTryb = 0;
  TdtmPrzewidWykon& m = *dtmPrzewidWykon();
  m.OtworzNaglowki(0);
  f->FUprawnieniaWczytane = false;
  f->CzytajUprawnienia();
  f->FormShow();
  if (m.qryKX_PWYK.isEmpty())
    gui::messageBox().show(QStringLiteral("Brak przewidywanych wykonań!"), QStringLiteral("OSTRZEŻENIE"));
  else
    f->PokazJednostke(idJb, przeplyw);
  pokazOknoPW(*f, PokazTestowy());
  f.reset();
}

}  // namespace fmPrzewidWykon
