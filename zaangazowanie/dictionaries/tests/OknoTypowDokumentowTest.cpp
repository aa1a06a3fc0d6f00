#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/dictionaries/DataSDokumenty.h"
#include "zaangazowanie/dictionaries/FrameFieldDesigner.h"
#include "zaangazowanie/dictionaries/SDokumentyFasada.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

class OknoTypowDokumentowTest : public kxtest::RejestrDbTest {
 protected:
  void TearDown() override {
    zamknij();
    RejestrDbTest::TearDown();
  }
  void otworz() {
    okno = std::make_unique<TFormSDokumenty>();
    dane = std::make_unique<TDataSDokumenty>(2025, 0);
    dane->UstawPolaczenie(DB());
    fasada = std::make_unique<TSDokumenty>(*okno, *dane, DB());
    okno->Przygotuj();
  }
  void zamknij() {
    dane.reset();
    okno.reset();
    fasada.reset();
  }
  qint64 liczba(const QString& sql) {
    db::Statement st(DB(), sql);
    st.execute();
    return st.next() ? st.value(0).toLongLong() : -1;
  }
  void dodajPredefiniowane() {
    boxes.answer(gui::MsgButton::Yes);
    okno->DodajDomyslneClick();
  }

  std::unique_ptr<TFormSDokumenty> okno;
  std::unique_ptr<TDataSDokumenty> dane;
  std::unique_ptr<TSDokumenty> fasada;
};

TEST_F(OknoTypowDokumentowTest, EmptyDictionaryOffersOnlyTheFirstTabAndThePredefinedTypes) {
  otworz();
  QTabWidget* z = okno->Zakladki();
  ASSERT_EQ(z->count(), 5);
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(z->isTabEnabled(i)) << i;
  EXPECT_FALSE(okno->DodajDomyslne()->isHidden());
  dodajPredefiniowane();
  EXPECT_EQ(boxes.shown().at(0).text, "Czy dodać do słownika typów dokumentów predefiniowane typy dokumentów?");
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(z->isTabEnabled(i)) << i;
  EXPECT_TRUE(okno->DodajDomyslne()->isHidden());
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY"), 6);
}

TEST_F(OknoTypowDokumentowTest, CruButtonAndValuesFollowTheCurrentRow) {
  otworz();
  dodajPredefiniowane();
  db::Dataset& typy = dane->Typy();
  ASSERT_TRUE(typy.locate("KOD", "U"));
  EXPECT_FALSE(okno->NadajBrakujace()->isEnabled()) << "a type without contract code";
  typy.edit();
  typy.fieldByName("KOD_UMOWY_CRU").setValue("UM");
  boxes.answer(gui::MsgButton::No);  // the offer to number the documents of the new code
  typy.post();
  EXPECT_TRUE(boxes.shown().back().text.contains("\"UM\""));
  EXPECT_TRUE(okno->NadajBrakujace()->isEnabled());

  db::Dataset& pola = dane->Pola();
  ASSERT_TRUE(pola.locate("KOD", "TYTUL"));
  EXPECT_FALSE(okno->SiatkaWartosci()->isEnabled()) << "text field";
  pola.edit();
  pola.fieldByName("TYP_DANYCH").setValue(3);
  EXPECT_TRUE(okno->SiatkaWartosci()->isEnabled()) << "list of values";
}

TEST_F(OknoTypowDokumentowTest, DeletingRefusedForAUsedTypeSchemesAlwaysAfterConfirmation) {
  otworz();
  dodajPredefiniowane();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  db::Statement ins(DB(), "insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA) values (900001, 900001, :T, 1, 0)");
  ins.setParam("T", dane->Typy().fieldByName("ID").value());
  ins.execute();
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  okno->UsunPoleClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Ten typ dokumentu występuje już w bazie.\r\nNie można usunąć informacji z nim powiązanych.");
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE"), 3);

  ASSERT_TRUE(dane->Typy().locate("KOD", "F"));
  boxes.answer(gui::MsgButton::Yes);
  okno->UsunKsiegowanieClick();
  EXPECT_EQ(liczba("select count(*) from FK_SCHEMATY_KSIEGOWANIA"), 3);
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  boxes.answer(gui::MsgButton::Ok);
  okno->UsunDokumentClick();
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY where KOD = 'U'"), 1);
}

TEST_F(OknoTypowDokumentowTest, PlacedFieldSurvivesReopening) {
  otworz();
  dodajPredefiniowane();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  okno->Zakladki()->setCurrentIndex(2);
  ASSERT_TRUE(dane->Pola().locate("KOD", "TYTUL"));
  okno->NaFormularzClick();
  ASSERT_EQ(okno->Projektant()->Edytory().size(), 1);
  okno->Projektant()->Edytory()[0]->setGeometry(40, 50, 220, 96);
  okno->ZapiszFormularzClick();
  zamknij();

  otworz();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  okno->Zakladki()->setCurrentIndex(2);
  ASSERT_EQ(okno->Projektant()->Edytory().size(), 1);
  TFieldEditor* e = okno->Projektant()->Edytory()[0];
  EXPECT_EQ(e->DataField(), "TYTUL");
  EXPECT_EQ(e->Description(), "Tytułem");
  EXPECT_EQ(e->geometry(), QRect(40, 50, 220, 96));
  EXPECT_TRUE(okno->Projektant()->Projektowanie());
}

TEST_F(OknoTypowDokumentowTest, HierarchyTreeAndAddingAChild) {
  otworz();
  dodajPredefiniowane();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  okno->Zakladki()->setCurrentIndex(3);
  QTreeWidget* d = okno->Drzewo();
  ASSERT_EQ(d->topLevelItemCount(), 1);
  QTreeWidgetItem* u = d->topLevelItem(0);
  EXPECT_EQ(u->text(0), "Umowa");
  ASSERT_EQ(u->childCount(), 2);  // Faktura, Rachunek, each with Przelew below
  EXPECT_EQ(u->child(0)->childCount(), 1);
  // FU stands alone: it becomes a child of U through the picker
  d->setCurrentItem(u);
  okno->DodajDoHierarchiiClick();
  QComboBox* wybor = okno->WyborDziecka();
  const int fu = wybor->findText("Faktura bez umowy");
  ASSERT_GE(fu, 0);
  EXPECT_EQ(wybor->findText("Faktura"), -1) << "already a child";
  emit wybor->activated(fu);
  EXPECT_EQ(liczba("select count(*) from FK_S_DOK_TREE T join FK_S_DOKUMENTY A on A.ID = T.ID_PARENT "
                   "join FK_S_DOKUMENTY B on B.ID = T.ID_CHILD where A.KOD = 'U' and B.KOD = 'FU'"),
            1);
  EXPECT_EQ(d->topLevelItem(0)->childCount(), 3);
}

}  // namespace
