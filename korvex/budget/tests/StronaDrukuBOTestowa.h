#pragma once
// The overall budget window with its plan computed from the act's first unit plan and the print
// page shown, for the tests of that page and of the print run.
#include <gtest/gtest.h>

#include <functional>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/fmBudzetODruk.h"

namespace kxtest {

// The act must be current already; the steps run while the window is open.
inline void PokazStroneDruku(const std::function<void(TfrmBudzetO&, TfrmBudzetODruk&)>& kroki) {
  fmBudzetO::PokazTestowy() = [&](TfrmBudzetO& f) {
    f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
    f.ZaznaczPlany(0);
    f.M().StanWyboru = 0;
    f.btnLicz->click();
    f.pgCtrl0->setCurrentWidget(f.tabDruk);
    auto* s = f.findChild<TfrmBudzetODruk*>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->Przygotowana());
    kroki(f, *s);
  };
  fmBudzetO::PokazBudzetOrganu();
}

}  // namespace kxtest
