#include "korvex/dictionaries/dmSlwB.h"

#include <QApplication>
#include <memory>

#include "korvex/dictionaries/dtmSlwB.h"
#include "platform/gui/MessageBox.h"

namespace {

std::unique_ptr<TdtmSlwB> gInstancja;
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
    gInstancja = std::make_unique<TdtmSlwB>();
  } catch (const std::exception& e) {
    bladModulu(QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych."), e);
    return false;
  }
  ++gLicznik;
  return true;
}

bool ZwolnijDtmSlwB() {
  --gLicznik;
  if (gLicznik > 0) return true;
  if (!gInstancja) return true;
  try {
    gInstancja->Zwolnij();
  } catch (const std::exception& e) {
    bladModulu(QStringLiteral("Niepowodzenie przy zwalnianiu zasobów modułu."), e);
    return false;
  }
  gInstancja.reset();
  return true;
}

int LicznikUzyc() { return gLicznik; }

TPowiazania& Powiazania() {
  static TPowiazania p;
  return p;
}

}  // namespace dmSlwB
