// The page "Raporty i wydruki" of the overall budget window: formats and their tabs, marks and
// presets, a user's own profile restoring the options, the "?" memo and "Drukuj".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/fmBudzetODruk.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "korvex/shell/Sesja.h"

namespace {

using BudzetODruk::TSiatkaWyboru;
using kxtest::UchwalyDbTest;

class StronaWydrukow : public UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    ASSERT_TRUE(katalog.isValid());
    QFile f(katalog.filePath(QStringLiteral("FRM_O.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[zF2]\nFrf0=BO/W2\nFrf_o0=Wydatki\nFrf_p0=1Rd\nFrf1=BO/W2U\nFrf_o1=Wydatki wyk.\nFrf_p1=U\nFrf2=BO/W2K\n"
            "Frf_o2=Dotacje\nFrf_p2=Kd\n[zF14]\nFrf0=BO/I1\nFrf_o0=Inne 1\nFrf_p0=01\nFrf1=BO/I4\nFrf_o1=Inne 4\nFrf_p1=04\n");
    f.close();
    Sesja().FrmPath = katalog.path() + u'/';
    a = jednostka(QStringLiteral("A"));
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO) "
                       "VALUES (9901, 'W', 'GB', 'Bieżące', 'B000', 0, '2000', '2080')"));
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    const int plan = wersja(a, 2, 0, 1, 250);
    wersjaO(2, 1, 1, {plan});
    zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
  }
  void TearDown() override {
    fmBudzetO::PokazTestowy() = nullptr;
    UchwalyDbTest::TearDown();
  }
  // Opens the window on act 2, computes the plan and shows the print page.
  void strona(const std::function<void(TfrmBudzetO&, TfrmBudzetODruk&)>& kroki) {
    biezaca(2);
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
  QStringList formaty(TfrmBudzetODruk& s) {
    QStringList l;
    for (int r = 0; r < s.ExDBGrid1->rowCount(); ++r) l << s.ExDBGrid1->item(r, 2)->text();
    return l;
  }
  bool widoczna(TfrmBudzetODruk& s, QWidget* t) { return s.pgPar->isTabVisible(s.pgPar->indexOf(t)); }
  QTemporaryDir katalog;
  int a = 0;
};

TEST_F(StronaWydrukow, FormatsOfTheKindAndTheirTabs) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    EXPECT_TRUE(formaty(s).isEmpty());  // kind 0 has no format in the file
    s.rgDruk->setItemIndex(2);
    EXPECT_EQ(formaty(s), (QStringList{"BO/W2", "BO/W2K"}));
    EXPECT_TRUE(widoczna(s, s.tabWydatki));
    EXPECT_FALSE(widoczna(s, s.tabDochody));
    EXPECT_EQ(s.pgPar->currentWidget(), s.tabWydatki);
    EXPECT_FALSE(s.scrlParF->isHidden());
    EXPECT_TRUE(s.pgSubPgWyd->isTabVisible(s.pgSubPgWyd->indexOf(s.tabDotW)));
    s.cbUklWyk->click();
    EXPECT_EQ(formaty(s), QStringList{"BO/W2U"});
    EXPECT_TRUE(s.scrlParF->isHidden());
    s.cbUklWyk->click();
    s.rgDruk->setItemIndex(14);
    ASSERT_EQ(formaty(s), (QStringList{"BO/I1", "BO/I4"}));
    s.ExDBGrid1->setCurrentCell(1, 0);
    EXPECT_TRUE(widoczna(s, s.tabWybor));
    EXPECT_FALSE(s.panelPoziomK1->isHidden());
    EXPECT_TRUE(s.rgPoziomK->isHidden());
    s.ExDBGrid1->setCurrentCell(0, 0);
    EXPECT_FALSE(widoczna(s, s.tabWybor));
    EXPECT_TRUE(s.panelPoziomK1->isHidden());
  });
}

TEST_F(StronaWydrukow, DrukujIsNotAvailableAndDotationFormatsWithoutDatesAreRefused) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    boxes.answer(gui::MsgButton::Ok);
    s.btnDruk->click();
    s.ExDBGrid1->setCurrentCell(1, 0);  // "Kd" without "1"
    boxes.answer(gui::MsgButton::Ok);
    s.btnDruk->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Funkcja niedostępna w tej wersji programu."));
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Tej formatki nie można wydrukować")));
  });
}

TEST_F(StronaWydrukow, OwnProfileIsListedForItsOwnerAndRestoresTheOptions) {
  const int wlasciciel = konto;
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    s.cbHidePosZero->setChecked(false);
    s.rgGrParSel->setItemIndex(1);
    s.gridGrParSel->setCurrentCell(0, 0);
    s.gridGrParSel->Przelacz(0);
    const QString lista = s.FGrParSel;
    ASSERT_FALSE(lista.isEmpty());
    s.Nag1->setPlainText(QStringLiteral("nr <NR_U>"));
    s.btnNewProfClick();
    s.Ed_KodProf->setText(QStringLiteral("moje"));
    s.Ed_NazwaProf->setText(QStringLiteral("Mój profil"));
    s.Ed_DostProf->setChecked(false);
    s.btnSaveProfClick();
    ASSERT_EQ(s.gridProf->rowCount(), 1);
    EXPECT_EQ(jedna(QStringLiteral("SELECT USER_ID FROM KX_DRUK WHERE KOD = 'moje'")).toInt(), wlasciciel);
    EXPECT_EQ(jedna(QStringLiteral("SELECT KLASA_W FROM KX_DRUK WHERE KOD = 'moje'")).toString(), QStringLiteral("BOZ"));

    // back to the defaults, then the profile
    s.rgDruk->setItemIndex(0);
    s.cbHidePosZero->setChecked(true);
    s.rgGrParSel->setItemIndex(0);
    s.FGrParSel.clear();
    s.btnReadProfClick();
    EXPECT_EQ(s.FRodzajWydruku, 2);
    EXPECT_FALSE(s.cbHidePosZero->isChecked());
    EXPECT_EQ(s.rgGrParSel->ItemIndex(), 1);
    EXPECT_EQ(s.FGrParSel, lista);
    EXPECT_EQ(s.Nag1->toPlainText(), QStringLiteral("nr <NR_U>"));
    EXPECT_EQ(s.ZamienZnaczniki(s.Nag1->toPlainText()), QStringLiteral("nr U/2"));
  });
  // another user does not see it
  zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) { EXPECT_EQ(s.gridProf->rowCount(), 0); });
}

TEST_F(StronaWydrukow, ChapterAndParentTaskChoicesListTheIncludedPlans) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    s.rgRozdzSel->setItemIndex(1);
    ASSERT_EQ(s.gridRozdzSel->Wierszy(), 1);
    EXPECT_EQ(s.gridRozdzSel->Pole(0, QStringLiteral("ROZDZIAL")).toString(), QStringLiteral("75023"));
    EXPECT_EQ(s.pgParSel->currentWidget(), s.tabSelRozdz);
    s.rgZadNSel->setItemIndex(1);
    EXPECT_EQ(s.gridZadNSel->Wierszy(), 0);  // the plan has no subtasks
    EXPECT_EQ(s.pgParSel->currentWidget(), s.tabSelZadN);
  });
}

TEST_F(StronaWydrukow, ALetterTypedInTheGridSearchesAndSpaceMarks) {
  sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO) "
                     "VALUES (9902, 'W', 'ZZ', 'Ostatnia', '', 0, '2000', '2080')"));
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    s.rgGrParSel->setItemIndex(1);
    TSiatkaWyboru* g = s.gridGrParSel;
    g->setCurrentCell(0, 0);
    auto klawisz = [g](int k, const QString& t) {
      QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, t);
      QApplication::sendEvent(g, &e);
    };
    klawisz(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(g->Biezacy(QStringLiteral("KOD_GRPAR")).toString(), QStringLiteral("ZZ"));
    klawisz(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(s.FGrParSel, QStringLiteral(" 9902, "));
  });
}

TEST_F(StronaWydrukow, ReferenceDatesMemo) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);  // format "1Rd"
    s.edParDataStan->setDate(QDate(2024, 2, 1));
    s.btnParDr->click();
    ASSERT_FALSE(s.memParDrMemo->isHidden());
    const QStringList l = s.memParDrMemo->toPlainText().split(u'\n');
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0], QStringLiteral("Stan na dzień:            2024-02-01"));
    EXPECT_EQ(l[4], QStringLiteral("Wykonanie na dzień:              brak"));
    s.btnParDr->click();
    EXPECT_TRUE(s.memParDrMemo->isHidden());
  });
}

}  // namespace
