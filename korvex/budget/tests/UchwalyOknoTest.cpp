// The register window offscreen: the rights on its buttons, the new-act panel, the order page's
// date filter and the print through the preview.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "korvex/budget/fmUchwaly.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "platform/report/Report.h"
#include "platform/testing/TestDatabase.h"

namespace {

using kxtest::UchwalyDbTest;

class UchwalyOkno : public UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    // Points the session's template path at the source reports folder, so printing from the window
    // finds the Uchwala template.
    sesja->s().FrmPath = QDir(kxtest::sourceDir()).filePath(QStringLiteral("reports"));
  }
  void TearDown() override {
    // The hook set in a test captures that test's locals by reference, so it is cleared here to
    // keep it from outliving them.
    PodgladWydruku::UstawPokaz({});
    UchwalyDbTest::TearDown();
  }
  QStringList pozycje(QComboBox* cb) {
    QStringList out;
    for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
    return out;
  }
};

// A fresh window is built after each login, and its buttons must match the rights of the account
// logged in at that moment.
TEST_F(UchwalyOkno, RightsEnableThePanelAndTheApproval) {
  const int id = akt(0, 8, 1, QDate(2024, 1, 10));
  wybierz(0, id);
  struct Przypadek {
    std::initializer_list<QString> kody;
    bool panel, zatwierdz, kasuj;
  };
  const Przypadek przypadki[] = {{{}, false, false, false},
                                 {{QStringLiteral("P_Uchw")}, true, false, true},
                                 {{QStringLiteral("P_U1")}, false, true, false},
                                 {{QStringLiteral("P_Uchw"), QStringLiteral("P_U1")}, true, true, true}};
  for (const Przypadek& p : przypadki) {
    zalogujZPrawami(p.kody);
    TfrmUchwaly okno(0);
    EXPECT_EQ(okno.bandNewU->isEnabled(), p.panel);
    EXPECT_EQ(okno.btnZatw->isEnabled(), p.zatwierdz);
    EXPECT_EQ(okno.btnDelU->isEnabled(), p.kasuj);
  }
  // an adopted act: nothing but the notes
  sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS = 9"));
  // Every act is marked adopted (status 9) and reselected, so the dataset reopens with the new
  // status before the window is built.
  wybierz(0, id);
  TfrmUchwaly okno(0);
  EXPECT_FALSE(okno.btnZatw->isEnabled());
  EXPECT_FALSE(okno.btnDelU->isEnabled());
  EXPECT_FALSE(okno.btnZapisOpis->isEnabled());
  EXPECT_EQ(okno.btnZatw->text(), QStringLiteral("Zatwierdź (uchwalona)"));
}

// On an empty register only the draft (KX) is offered. Once it is saved, the panel closes and the
// act becomes current. The next act is then a correction offering the budget act or the
// self-correction, with the self-correction preselected.
TEST_F(UchwalyOkno, FirstActIsADraftAndTheNextOffersTheBudgetAct) {
  TfrmUchwaly okno(0);
  okno.bandNewU->setChecked(true);
  EXPECT_EQ(okno.lblTypNew->text(), QStringLiteral("KX - Plan budżetu"));
  EXPECT_EQ(pozycje(okno.edcbPodtypNew), QStringList{QStringLiteral("projekt")});
  okno.edNrU->setText(QStringLiteral("P/1/2024"));
  ASSERT_TRUE(okno.btnNewUZapisClick());
  EXPECT_FALSE(okno.bandNewU->isChecked());
  EXPECT_EQ(okno.lblNr->text(), QStringLiteral("P/1/2024"));
  okno.bandNewU->setChecked(true);
  EXPECT_EQ(okno.lblTypNew->text(), QStringLiteral("KP - Korekta planu"));
  EXPECT_EQ(pozycje(okno.edcbPodtypNew), (QStringList{QStringLiteral("uchwała budżetowa"), QStringLiteral("autopoprawka")}));
  EXPECT_EQ(okno.edcbPodtypNew->currentText(), QStringLiteral("autopoprawka"));
}

TEST_F(UchwalyOkno, OrderPageShowsTheActsOfOneDate) {
  // Two of the three acts share 10 January. The order page filters the register on the current
  // act's date, and the register page lifts the filter again.
  const int a = akt(0, 8, 1, QDate(2024, 1, 10), 100);
  akt(0, 2, 1, QDate(2024, 1, 10), 101);
  akt(0, 2, 1, QDate(2024, 2, 10), 100);
  wybierz(0, a);
  TfrmUchwaly okno(0);
  okno.pgc->setCurrentWidget(okno.shKolej);
  EXPECT_EQ(okno.DataKolejnosci, QDate(2024, 1, 10));
  EXPECT_EQ(fmUchwaly::ZbiorUchwal(0).recordCount(), 2);
  okno.pgc->setCurrentWidget(okno.shUchw);
  EXPECT_EQ(fmUchwaly::ZbiorUchwal(0).recordCount(), 3);
}

// Four double clicks on the image request the editor for the next print only. Without
// administrator mode that print still shows the preview, and the print after it is plain again.
// The number reads N because the seed helper stores N as NR_U.
TEST_F(UchwalyOkno, PrintShowsThePreviewAndFourDoubleClicksAskForTheEditor) {
  wybierz(0, akt(0, 8, 1, QDate(2024, 1, 10)));
  std::vector<std::pair<bool, bool>> pokazy;
  QStringList numery;
  PodgladWydruku::UstawPokaz([&](report::Report& r, bool zadana, bool edytor) {
    pokazy.emplace_back(zadana, edytor);
    numery << r.prepare().texts(QStringLiteral("Numer"));
  });
  TfrmUchwaly okno(0);
  okno.Button5Click();
  for (int i = 0; i < 4; ++i) okno.Image1DblClick();
  okno.Button5Click();
  okno.Button5Click();
  ASSERT_EQ(pokazy.size(), 3u);
  EXPECT_EQ(pokazy[0], std::make_pair(false, false));
  EXPECT_EQ(pokazy[1], std::make_pair(true, false));  // asked, but no administrator mode: the preview
  EXPECT_EQ(pokazy[2], std::make_pair(false, false));
  EXPECT_EQ(numery.first(), QStringLiteral("UCHWAŁA Nr N"));
}

}  // namespace
