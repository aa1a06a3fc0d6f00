#include "korvex/budget/dmBudzetJ.h"

#include <QApplication>
#include <memory>

#include "korvex/budget/dtmBudzetJ.h"
#include "platform/gui/MessageBox.h"

namespace {

std::unique_ptr<TdtmBudzetJ> gInstancja;
int gLicznik = 0;
dmBudzetJ::TOknoBudzetuJ* gOkno = nullptr;

class Klepsydra {
 public:
  Klepsydra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Klepsydra() { QApplication::restoreOverrideCursor(); }
  Klepsydra(const Klepsydra&) = delete;
  Klepsydra& operator=(const Klepsydra&) = delete;
};

void bladModulu(const QString& tekst) { gui::errorBox(tekst + QStringLiteral(" [dtmBudzetJ]")); }

}  // namespace

TdtmBudzetJ* dtmBudzetJ() { return gInstancja.get(); }

namespace dmBudzetJ {

bool OtworzDtmBudzetJ(int tryb) {
  bool utworzony = false;
  try {
    Klepsydra k;
    if (!gInstancja) {
      gLicznik = 0;
      gInstancja = std::make_unique<TdtmBudzetJ>(tryb);
      utworzony = true;
    }
    TdtmBudzetJ& m = *gInstancja;
    m.NowyWniosek = false;
    m.OstatniWniosek = 0;
    m.OstatniaJednostka = 0;
    m.UstawTryb(tryb);
    m.OtworzWersje(false, true, true, true, true, true, false, false);
  } catch (const std::exception&) {
    // a failed open holds nothing, so the holder gives nothing back
    if (utworzony) gInstancja.reset();
    bladModulu(QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych."));
    return false;
  }
  ++gLicznik;
  return true;
}

bool ZwolnijDtmBudzetJ() {
  if (--gLicznik > 0) return true;
  gLicznik = 0;
  if (!gInstancja) return true;
  bool ok = true;
  try {
    gInstancja->Zwolnij();
  } catch (const std::exception&) {
    bladModulu(QStringLiteral("Niepowodzenie przy zwalnianiu zasobów modułu."));
    ok = false;
  }
  gInstancja.reset();
  return ok;
}

int LicznikDtmBudzetJ() { return gLicznik; }

void UstawOkno(TOknoBudzetuJ* okno) { gOkno = okno; }
TOknoBudzetuJ* Okno() { return gOkno; }

}  // namespace dmBudzetJ
