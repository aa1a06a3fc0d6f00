// The overall budget window on a seeded database: rights on the version buttons, a new version
// with an included unit plan stored, the organ's plan computed and totalled, the budget act
// read-only.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "platform/gui/DbGrid.h"

namespace {

using kxtest::UchwalyDbTest;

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

TEST_F(OknoBudzetuO, VersionButtonsFollowTheRights) {
  const struct {
    std::initializer_list<QString> prawa;
    bool nowa, zatwierdz, usun;
  } przypadki[] = {
      {{QStringLiteral("P_BO"), QStringLiteral("P_BO1")}, true, true, false},
      {{QStringLiteral("P_BO")}, true, false, false},
      {{QStringLiteral("P_BO1"), QStringLiteral("P_BO2")}, false, true, true},
  };
  wersjaO(2, 1, 1, {});
  for (const auto& p : przypadki) {
    zalogujZPrawami(p.prawa);
    okno(2, [&](TfrmBudzetO& f) {
      EXPECT_EQ(f.btnNowaZmiana->isEnabled(), p.nowa);
      EXPECT_EQ(f.btnZatwierdz->isEnabled(), p.zatwierdz);
      EXPECT_EQ(f.btnUsun->isEnabled(), p.usun);
      EXPECT_EQ(f.btnZapisz->isEnabled(), p.nowa);
    });
  }
}

TEST_F(OknoBudzetuO, NewVersionIncludesAPlanAndTheOrgansPlanIsComputed) {
  zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
  okno(2, [&](TfrmBudzetO& f) {
    EXPECT_EQ(f.pgCtrl0->currentWidget(), f.tabPlany);
    EXPECT_FALSE(f.btnOstateczna->isEnabled());  // empty list
    f.btnNowaZmiana->click();
    EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O WHERE ID_UCHWALY = 2 AND WERSJA = 1")).toInt(), 1);
    EXPECT_TRUE(f.btnOstateczna->isEnabled());
    f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
    TdtmBudzetO& m = f.M();
    ASSERT_TRUE(m.memPlanyJ.locate(QStringLiteral("IDSPRAW"), planK));
    f.PrzelaczPlan();
    EXPECT_EQ(f.lblWybJB->text(), QStringLiteral("Wybrano: 1 z 1"));
    f.btnZapisz->click();
    EXPECT_EQ(jedna(QStringLiteral("SELECT ID_BUD_J FROM KX_BUDZET_O_J WHERE IDSPRAW = :S"),
                    {{QStringLiteral("S"), f.BiezacaWersja()}})
                  .toInt(),
              planK);
    f.btnLicz->click();
    EXPECT_EQ(f.pgCtrl0->currentWidget(), f.tabPlanO);
    f.rbWy->setChecked(true);
    EXPECT_EQ(f.GridPar->dataset(), &m.qryBOrgPar);
    ASSERT_EQ(m.qryBOrgPar.recordCount(), 1);
    EXPECT_DOUBLE_EQ(m.qryBOrgPar.fieldByName(QStringLiteral("WARTOSC")).asFloat(), 250);
    f.rbD->setChecked(true);
    EXPECT_EQ(f.GridPar->dataset(), &m.qryBOrgDzial);
    // "RAZEM": the type U carries the change of 250 in expenses
    ASSERT_FALSE(f.FRazem.Typy.empty());
    f.FRazem.Przelacz(0);
    EXPECT_EQ(f.FRazem.Licznik, 1);
    EXPECT_EQ(f.FRazem.Suma[6], Currency::fromInt(250));  // Z_W
    f.btnZatwierdz->click();
    EXPECT_FALSE(jedna(QStringLiteral("SELECT DATAZATW FROM KX_BUDZET_O WHERE IDSPRAW = :S"),
                       {{QStringLiteral("S"), f.BiezacaWersja()}})
                     .isNull());
  });
}

TEST_F(OknoBudzetuO, BudgetActOpensOnTheUnitPlansReadOnly) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  okno(1, [&](TfrmBudzetO& f) {
    EXPECT_EQ(f.pgCtrl0->currentWidget(), f.tabPlanyJ);
    EXPECT_FALSE(f.pgCtrl0->isTabVisible(f.pgCtrl0->indexOf(f.tabPlany)));
    EXPECT_FALSE(f.btnZapisz->isVisibleTo(&f));
    ASSERT_FALSE(f.M().memPlanyJ.isEmpty());
    boxes.answer(gui::MsgButton::Ok);
    f.PrzelaczPlan();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Uchwała budżetowa - tylko do odczytu!!!"));
    EXPECT_TRUE(f.M().memPlanyJ.fieldByName(QStringLiteral("wybrany")).asBoolean());
  });
}

}  // namespace
