#include "korvex/dictionaries/dmSlwB.h"

#include <QApplication>
#include <memory>

#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/MessageBox.h"

namespace {

// The module and the core module it was built on. A module still held when the program ends is
// freed here, unless the core module went first: its datasets then lie on a closed attachment
// and are left to the end of the process.
struct Instancja {
  std::unique_ptr<TdtmSlwB> modul;
  TdtmMain* rdzen = nullptr;
  ~Instancja() {
    if (modul && dtmMain() != rdzen) (void)modul.release();
  }
  TdtmSlwB* get() const { return modul.get(); }
  explicit operator bool() const { return bool(modul); }
};
Instancja gInstancja;
int gLicznik = 0;

// The hourglass for the lifetime of the object.
class Klepsydra {
 public:
  Klepsydra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Klepsydra() { QApplication::restoreOverrideCursor(); }
  Klepsydra(const Klepsydra&) = delete;
  Klepsydra& operator=(const Klepsydra&) = delete;
};

void bladModulu(const QString& tekst, const std::exception& e) {
  gui::messageBox().show(tekst + QStringLiteral(" [dtmSlwB]\r\n\r\n") + QString::fromUtf8(e.what()),
                         QStringLiteral("BŁĄD"));
}

}  // namespace

TdtmSlwB* dtmSlwB() { return gInstancja.get(); }

namespace dmSlwB {

bool OtworzDtmSlwB() {
  if (gInstancja) {
    ++gLicznik;
    return true;
  }
  gLicznik = 0;
  try {
    Klepsydra k;
    gInstancja.modul = std::make_unique<TdtmSlwB>();
    gInstancja.rdzen = dtmMain();
  } catch (const std::exception& e) {
    bladModulu(QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych."), e);
    return false;
  }
  ++gLicznik;
  return true;
}

bool ZwolnijDtmSlwB() {
  if (--gLicznik > 0) return true;
  gLicznik = 0;
  if (!gInstancja) return true;
  try {
    gInstancja.modul->Zwolnij();
  } catch (const std::exception& e) {
    bladModulu(QStringLiteral("Niepowodzenie przy zwalnianiu zasobów modułu."), e);
    return false;
  }
  gInstancja.modul.reset();
  return true;
}

int LicznikUzyc() { return gLicznik; }

TPowiazania& Powiazania() {
  static TPowiazania p;
  return p;
}

}  // namespace dmSlwB
