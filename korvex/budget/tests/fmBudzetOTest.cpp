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
#include "korvex/budget/tests/OknoBudzetuOTestowe.h"
#include "platform/gui/DbGrid.h"

namespace {

using kxtest::OknoBudzetuO;

// Per the cases, P_BO enables new version and save, P_BO1 approval, and delete is on only in the
// case holding P_BO2. A version of act 2 is stored first so the list is not empty.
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

// btnOstateczna stays disabled until the new version exists. Choosing planK and saving stores its
// inclusion row; btnLicz computes and turns to tabPlanO, where the expense paragraphs hold one row
// of 250, and rbD swaps GridPar to the division dataset. Marking type 0 in RAZEM gives 250 in
// Suma[6]; approving fills DATAZATW.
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
    // Toggles the choice of the current plan; the label counts chosen plans against all listed.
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

// Act 1 hides the version list page and the save button; toggling a plan only shows the read-only
// message and leaves it chosen.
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
