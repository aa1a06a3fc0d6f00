// The undo of an adoption ("!") of the organ's budget: offered only to the users' administrator
// ("P_Oper" with read and write) started with the administrator word, and refused by the routine
// to anyone else, whoever calls it.
#include <gtest/gtest.h>

#include <QPushButton>

#include "korvex/budget/fmBudzetOWersje.h"
#include "korvex/budget/tests/OknoBudzetuOTestowe.h"

namespace {

// Fixture over the organ-budget window base; SetUp puts act 1 and plan planB into status 9 and
// keeps the id of the organ budget tied to act 1 for both tests.
class CofnijO : public kxtest::OknoBudzetuO {
 protected:
  void SetUp() override {
    OknoBudzetuO::SetUp();
    // Both STATUS and STATUS_H of act 1 are set, but stan() reads only u.STATUS, so the refused
    // case expects "9/9": organ budget status, then act status.
    sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS = 9, STATUS_H = 9 WHERE ID_UCHWALY = 1"));
    sql(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 9 WHERE IDSPRAW = :P"), {{QStringLiteral("P"), planB}});
    // uchwalona is the IDSPRAW of the organ budget whose ID_UCHWALY is 1; stan() and
    // CofnijUchwalenie both take it as the record to read or undo.
    uchwalona = jedna(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_O WHERE ID_UCHWALY = 1")).toInt();
  }
  // Joins the organ budget to its act and returns "organ status/act status" as one string, for
  // example "9/9" straight after SetUp.
  QString stan() {
    return jedna(QStringLiteral("SELECT o.STATUS || '/' || u.STATUS FROM KX_BUDZET_O o JOIN KX_UCHWALY u ON u.ID_UCHWALY = "
                                "o.ID_UCHWALY WHERE o.IDSPRAW = :O"),
                 {{QStringLiteral("O"), uchwalona}})
        .toString();
  }
  int uchwalona = 0;
};

// Only the last of the four cases, with both the word and P_Oper, expects a visible button; each
// of the other three lacks one of the two.
TEST_F(CofnijO, TheButtonShowsOnlyToTheUsersAdministratorWithTheWord) {
  struct {
    const char* opis;
    bool slowo;
    bool operatorzy;
    bool widoczny;
  } const przypadki[] = {
      {"neither", false, false, false},
      {"the word alone", true, false, false},
      {"the users' administrator alone", false, true, false},
      {"both", true, true, true},
  };
  // Each case logs in again and sets or resets the test arguments before opening window 1, so no
  // case inherits the rights or arguments of the one before.
  for (const auto& p : przypadki) {
    // P_BO is granted in every case; P_Oper is added only where operatorzy is true.
    zalogujZPrawami(p.operatorzy ? std::initializer_list<QString>{QStringLiteral("P_BO"), QStringLiteral("P_Oper")}
                                 : std::initializer_list<QString>{QStringLiteral("P_BO")});
    if (p.slowo)
      fmBudzetO::ArgumentyTestowe() = QStringList{QStringLiteral("RaderOz")};
    else
      fmBudzetO::ArgumentyTestowe().reset();
    // isVisibleTo(f.tabPlany) judges the button relative to its tab, so the check holds without
    // the window being shown on screen.
    okno(1, [&](TfrmBudzetO& f) { EXPECT_EQ(f.btnCofnij->isVisibleTo(f.tabPlany), p.widoczny) << p.opis; });
  }
}

TEST_F(CofnijO, TheRoutineRefusesAnyoneButTheUsersAdministrator) {
  // Rights without P_Oper: the call must return false and show exactly one message with this text.
  zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(fmBudzetO::CofnijUchwalenie(DB(), uchwalona));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak uprawnień do wybranej opcji"));
  // After the rollback stan() still reads "9/9", so the refused call left both statuses as SetUp
  // set them.
  DB().rollback();
  EXPECT_EQ(stan(), QStringLiteral("9/9"));
  // With P_Oper the same call returns true; "0/1" read after the rollback shows the undo's changes
  // survive it.
  zalogujZPrawami({QStringLiteral("P_Oper")});
  EXPECT_TRUE(fmBudzetO::CofnijUchwalenie(DB(), uchwalona));
  DB().rollback();
  EXPECT_EQ(stan(), QStringLiteral("0/1"));
}

}  // namespace
