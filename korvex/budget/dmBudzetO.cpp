#include "korvex/budget/dmBudzetO.h"

#include <QApplication>
#include <memory>

#include "korvex/budget/dtmBudzetO.h"
#include "platform/gui/MessageBox.h"

namespace {

std::unique_ptr<TdtmBudzetO> gBudzetO;
int gLicznikO = 0;
dmBudzetO::TOknoBudzetuO* gOknoO = nullptr;

class KlepsydraO {
 public:
  KlepsydraO() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~KlepsydraO() { QApplication::restoreOverrideCursor(); }
  KlepsydraO(const KlepsydraO&) = delete;
  KlepsydraO& operator=(const KlepsydraO&) = delete;
};

void bladModuluO(const QString& tekst) { gui::errorBox(tekst + QStringLiteral(" [dtmBudzetO]")); }

}  // namespace

TdtmBudzetO* dtmBudzetO() { return gBudzetO.get(); }

namespace dmBudzetO {

bool OtworzDtmBudzetO() {
  try {
    KlepsydraO k;
    if (!gBudzetO) {
      gLicznikO = 0;
      gBudzetO = std::make_unique<TdtmBudzetO>();
    }
  } catch (const std::exception&) {
    gBudzetO.reset();
    bladModuluO(QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych."));
    return false;
  }
  ++gLicznikO;
  return true;
}

bool ZwolnijDtmBudzetO() {
  if (--gLicznikO > 0) return true;
  gLicznikO = 0;
  if (!gBudzetO) return true;
  bool ok = true;
  try {
    gBudzetO->qryBudzetO.close();
  } catch (const std::exception&) {
    bladModuluO(QStringLiteral("Niepowodzenie przy zwalnianiu zasobów modułu."));
    ok = false;
  }
  gBudzetO.reset();
  return ok;
}

int LicznikDtmBudzetO() { return gLicznikO; }

void UstawOkno(TOknoBudzetuO* okno) { gOknoO = okno; }
TOknoBudzetuO* Okno() { return gOknoO; }

}  // namespace dmBudzetO
