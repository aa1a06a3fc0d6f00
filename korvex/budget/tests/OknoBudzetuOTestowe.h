#pragma once
// The overall budget window opened on a seeded database, for the window's tests.
#include <functional>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/tests/UchwalyTestowe.h"

namespace kxtest {

// Act 1 the budget resolution (PODTYP 0) with an overall version including A's plan; act 2 an
// open correction with A's final plan (250 on 421).
class OknoBudzetuO : public UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 0);
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    planB = wersja(a, 1, 9, 1, 1000);
    wersjaO(1, 9, 1, {planB});
    planK = wersja(a, 2, 0, 1, 250);
  }
  void TearDown() override {
    fmBudzetO::PokazTestowy() = nullptr;
    fmBudzetO::ArgumentyTestowe().reset();
    UchwalyDbTest::TearDown();
  }
  // Opens the window on the act and runs the steps in it.
  void okno(int akt, const std::function<void(TfrmBudzetO&)>& kroki) {
    biezaca(akt);
    int pokazano = 0;
    fmBudzetO::PokazTestowy() = [&](TfrmBudzetO& f) {
      ++pokazano;
      kroki(f);
    };
    fmBudzetO::PokazBudzetOrganu();
    EXPECT_EQ(pokazano, 1);
    EXPECT_EQ(dtmBudzetO(), nullptr);
  }
  int a = 0, planB = 0, planK = 0;
};

}  // namespace kxtest
