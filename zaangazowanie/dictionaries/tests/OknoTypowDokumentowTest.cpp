/*
 * Drives the document-types window against a test database. otworz builds the window, a data
 * module, a chart module and the facade that joins them, then prepares the window; zamknij
 * releases them. Message boxes are scripted: boxes.answer queues the reply a box will get and
 * boxes.shown records each box's text, so an answer is queued before the click that asks. Most
 * tests add the predefined types first and then cover one area each: the empty state, CRU options,
 * deletion guards, the form designer, the type hierarchy, CRU masks and numbering, quick search,
 * and the accounts booking schemes see.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QDate>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"
#include "common/SzybkieSzukanie_f.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/dictionaries/DataSDokumenty.h"
#include "zaangazowanie/dictionaries/FrameFieldDesigner.h"
#include "zaangazowanie/dictionaries/SDokumentyFasada.h"
#include "zaangazowanie/dictionaries/SStandard.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

class OknoTypowDokumentowTest : public kxtest::RejestrDbTest {
 protected:
  // Closes the window and modules before the base teardown runs.
  void TearDown() override {
    zamknij();
    RejestrDbTest::TearDown();
  }
  // The connection is set on both modules before the facade is built from the window, the chart
  // module, the data module and DB(). Przygotuj runs last, on a fully wired window.
  void otworz() {
    okno = std::make_unique<TFormSDokumenty>();
    dane = std::make_unique<TDataSDokumenty>(2025, 0);
    plan = std::make_unique<TDataSPlanKont>(DB());
    dane->UstawPolaczenie(DB());
    plan->UstawPolaczenie(DB());
    fasada = std::make_unique<TSDokumenty>(*okno, *plan, *dane, DB());
    okno->Przygotuj();
  }
  // Resetting an empty unique_ptr does nothing, so zamknij can run inside a test and again from
  // TearDown.
  void zamknij() {
    dane.reset();
    plan.reset();
    okno.reset();
    fasada.reset();
  }
  // Returns the first column of the first row, or -1 when there is no row, so a missing row is
  // told apart from a count of zero.
  qint64 liczba(const QString& sql) {
    db::Statement st(DB(), sql);
    st.execute();
    return st.next() ? st.value(0).toLongLong() : -1;
  }
  // Yes is queued before the click, because adding the predefined types first asks for
  // confirmation.
  void dodajPredefiniowane() {
    boxes.answer(gui::MsgButton::Yes);
    okno->DodajDomyslneClick();
  }

  std::unique_ptr<TFormSDokumenty> okno;
  std::unique_ptr<TDataSDokumenty> dane;
  std::unique_ptr<TDataSPlanKont> plan;
  std::unique_ptr<TSDokumenty> fasada;
};

// With no types, only the first of five tabs is usable. After the predefined types are added, all
// tabs are enabled, the offer button hides and six types exist.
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

// The button for assigning missing CRU numbers follows the current type: it is disabled while U
// has no contract code and enabled once one is posted.
TEST_F(OknoTypowDokumentowTest, CruButtonAndValuesFollowTheCurrentRow) {
  otworz();
  dodajPredefiniowane();
  db::Dataset& typy = dane->Typy();
  ASSERT_TRUE(typy.locate("KOD", "U"));
  EXPECT_FALSE(okno->NadajBrakujace()->isEnabled()) << "a type without contract code";
  typy.edit();
  typy.fieldByName("KOD_UMOWY_CRU").setValue("UM");
  boxes.answer(gui::MsgButton::No);  // the offer to number the documents of the new code
  // The post asks about numbering the documents of the new code, and its message quotes the code.
  typy.post();
  EXPECT_TRUE(boxes.shown().back().text.contains("\"UM\""));
  EXPECT_TRUE(okno->NadajBrakujace()->isEnabled());

  db::Dataset& pola = dane->Pola();
  ASSERT_TRUE(pola.locate("KOD", "TYTUL"));
  // The values grid follows the current field's TYP_DANYCH while the record is still being edited;
  // the value 3 enables it.
  EXPECT_FALSE(okno->SiatkaWartosci()->isEnabled()) << "text field";
  pola.edit();
  pola.fieldByName("TYP_DANYCH").setValue(3);
  EXPECT_TRUE(okno->SiatkaWartosci()->isEnabled()) << "list of values";
}

TEST_F(OknoTypowDokumentowTest, DeletingRefusedForAUsedTypeSchemesAlwaysAfterConfirmation) {
  otworz();
  dodajPredefiniowane();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  // A document of type U (key 900001) makes the type used, so the fields tied to it may not be
  // deleted.
  db::Statement ins(DB(), "insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA) values (900001, 900001, :T, 1, 0)");
  ins.setParam("T", dane->Typy().fieldByName("ID").value());
  ins.execute();
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  // The refusal is the only box, and FK_S_POZYCJE still holds three rows.
  okno->UsunPoleClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Ten typ dokumentu występuje już w bazie.\r\nNie można usunąć informacji z nim powiązanych.");
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE"), 3);

  // Deleting the scheme of type F needs only the Yes queued here; afterwards
  // FK_SCHEMATY_KSIEGOWANIA is expected to hold three rows.
  ASSERT_TRUE(dane->Typy().locate("KOD", "F"));
  boxes.answer(gui::MsgButton::Yes);
  okno->UsunKsiegowanieClick();
  EXPECT_EQ(liczba("select count(*) from FK_SCHEMATY_KSIEGOWANIA"), 3);
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  // The Ok answers the refusal, and type U is still there afterwards.
  boxes.answer(gui::MsgButton::Ok);
  okno->UsunDokumentClick();
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY where KOD = 'U'"), 1);
}

TEST_F(OknoTypowDokumentowTest, PlacedFieldSurvivesReopening) {
  otworz();
  dodajPredefiniowane();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  // Tab 2 holds the form designer.
  okno->Zakladki()->setCurrentIndex(2);
  ASSERT_TRUE(dane->Pola().locate("KOD", "TYTUL"));
  okno->NaFormularzClick();
  ASSERT_EQ(okno->Projektant()->Edytory().size(), 1);
  // The editor is moved and resized before saving, so the reopened window must restore this exact
  // geometry.
  okno->Projektant()->Edytory()[0]->setGeometry(40, 50, 220, 96);
  okno->ZapiszFormularzClick();
  // Closing and reopening rebuilds every module, so whatever comes back was read from the
  // database.
  zamknij();

  otworz();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  okno->Zakladki()->setCurrentIndex(2);
  ASSERT_EQ(okno->Projektant()->Edytory().size(), 1);
  TFieldEditor* e = okno->Projektant()->Edytory()[0];
  EXPECT_EQ(e->DataField(), "TYTUL");
  EXPECT_EQ(e->Description(), "Tytułem");
  EXPECT_EQ(e->geometry(), QRect(40, 50, 220, 96));
  // The reopened designer is in design mode.
  EXPECT_TRUE(okno->Projektant()->Projektowanie());
}

TEST_F(OknoTypowDokumentowTest, HierarchyTreeAndAddingAChild) {
  otworz();
  dodajPredefiniowane();
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  // Tab 3 holds the hierarchy tree.
  okno->Zakladki()->setCurrentIndex(3);
  QTreeWidget* d = okno->Drzewo();
  ASSERT_EQ(d->topLevelItemCount(), 1);
  QTreeWidgetItem* u = d->topLevelItem(0);
  EXPECT_EQ(u->text(0), "Umowa");
  ASSERT_EQ(u->childCount(), 2);  // Faktura, Rachunek, each with Przelew below
  EXPECT_EQ(u->child(0)->childCount(), 1);
  // FU stands alone: it becomes a child of U through the picker
  d->setCurrentItem(u);
  // The picker offers only types not yet under the selected item, which is why Faktura is missing
  // from it.
  okno->DodajDoHierarchiiClick();
  QComboBox* wybor = okno->WyborDziecka();
  const int fu = wybor->findText("Faktura bez umowy");
  ASSERT_GE(fu, 0);
  EXPECT_EQ(wybor->findText("Faktura"), -1) << "already a child";
  // Emitting activated acts as the user's choice of FU. The choice is written to FK_S_DOK_TREE and
  // the tree shows a third child at once.
  emit wybor->activated(fu);
  EXPECT_EQ(liczba("select count(*) from FK_S_DOK_TREE T join FK_S_DOKUMENTY A on A.ID = T.ID_PARENT "
                   "join FK_S_DOKUMENTY B on B.ID = T.ID_CHILD where A.KOD = 'U' and B.KOD = 'FU'"),
            1);
  EXPECT_EQ(d->topLevelItem(0)->childCount(), 3);
}

// The mask sample, the save-time check, the help window and the missing numbers, all through the
// program's own CRU numbering.
TEST_F(OknoTypowDokumentowTest, CruMaskSampleSaveCheckHelpAndMissingNumbers) {
  otworz();
  dodajPredefiniowane();
  db::Dataset& typy = dane->Typy();
  ASSERT_TRUE(typy.locate("KOD", "U"));
  // The key of U. The two documents inserted next, keys 900001 and 900002 dated 1 and 2 March
  // 2025, get it but no CRU number.
  const QVariant typ = typy.fieldByName("ID").value();
  // documents of March entered while the type was no contract
  for (const int i : {1, 2})
    DB().execute(QStringLiteral("insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, STATUS, "
                                "DATA_DOK) values (:ID, :ID, :T, 1, 0, 0, :D)"),
                 {{QStringLiteral("ID"), 900000 + i}, {QStringLiteral("T"), typ}, {QStringLiteral("D"), QDate(2025, 3, i)}});

  struct Zla {
    const char* maska;
    const char* komunikat;
  };
  // Three masks refused at save: one with no counter, one whose counter length is not a positive
  // natural number, and one missing the closing caret.
  const Zla zle[] = {
      {"UM/^KOD^/^ROK^", "Brak licznika w masce numeru CRU!"},
      {"UM/^KOD^/^LICZNIK:x^", "\"x\" nie jest dodatnią liczbą naturalną."},
      {"UM/^KOD^/^LICZNIK:4", "brak zamykającego \"^\"."},
  };
  for (const Zla& z : zle) {
    boxes.clear();
    typy.edit();
    typy.fieldByName("MASKA_NUMERU_CRU").setValue(QString::fromLatin1(z.maska));
    boxes.answer(gui::MsgButton::Ok);
    // A refused mask shows one box and then throws SilentAbort out of post. cancel drops the edit,
    // so the next pass starts from the saved record.
    EXPECT_THROW(typy.post(), SilentAbort) << z.maska;
    ASSERT_EQ(boxes.shown().size(), 1u) << z.maska;
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QString::fromUtf8(z.komunikat))) << boxes.shown()[0].text.toStdString();
    typy.cancel();
  }
  // None of the bad masks reached the database.
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY where MASKA_NUMERU_CRU is not null"), 0);

  // a contract code and a good mask: the save offers the missing numbers at once, refused here
  const QString maska = QStringLiteral("UM/^KOD^/^licznik:4^/^ROK^");
  // The counter identifier is written in lower case here, and this mask is accepted.
  boxes.clear();
  typy.edit();
  typy.fieldByName("KOD_UMOWY_CRU").setValue("UM");
  typy.fieldByName("MASKA_NUMERU_CRU").setValue(maska);
  boxes.answer(gui::MsgButton::No);
  // The save asks once whether to continue with the missing numbers, and the queued No declines.
  typy.post();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.endsWith("Czy kontynuować???"));

  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  // The sample fills the code with JakisKod, the counter with 12345 and the year with the current
  // year, so the expected text depends on the run date.
  okno->SprawdzMaskeClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Przykładowy numer CRU utworzony na podstawie wprowadzonej maski \"" + maska +
                                       "\":\r\n\r\n\"UM/JakisKod/12345/" +
                                       QString::number(QDate::currentDate().year()) + "\"");
  EXPECT_EQ(liczba("select count(*) from FK_LICZNIKI_UMOW_CRU"), 0) << "a sample reserves nothing";

  okno->PomocCRUClick();
  // The help window is found by its object name among the window's children.
  QWidget* pomoc = okno->findChild<QWidget*>(QStringLiteral("SDokumentyHelpCRU"));
  ASSERT_NE(pomoc, nullptr);
  EXPECT_EQ(pomoc->windowTitle(), "Lista identyfikatorów w masce autonumeru umowy CRU");
  // A second click reuses that window instead of creating another child.
  okno->PomocCRUClick();
  EXPECT_EQ(okno->findChildren<QWidget*>(QStringLiteral("SDokumentyHelpCRU")).size(), 1) << "made once";

  ASSERT_TRUE(okno->NadajBrakujace()->isEnabled());
  boxes.clear();
  boxes.answer(gui::MsgButton::Yes);
  // With Yes, the two documents are numbered in key order, from the type code, the counter padded
  // to four digits and 2025, giving counters 1 and 2.
  okno->NadajBrakujace()->click();
  db::Statement st(DB(), QStringLiteral("select NUMER_CRU, LICZNIK_NUMERU_CRU from FK_DOKUMENTY order by ID"));
  st.execute();
  QStringList numery;
  while (st.next()) numery << st.value(0).toString() + "#" + st.value(1).toString();
  EXPECT_EQ(numery, QStringList({"UM/U/0001/2025#1", "UM/U/0002/2025#2"}));
  EXPECT_EQ(liczba("select LICZNIK_CRU from FK_LICZNIKI_UMOW_CRU where KOD_UMOWY_CRU = 'UM'"), 2);
  // a second run finds nothing left to number
  boxes.answer(gui::MsgButton::Yes);
  // The second run numbers nothing, so the counter row for UM stays at 2.
  okno->NadajBrakujace()->click();
  EXPECT_EQ(liczba("select LICZNIK_CRU from FK_LICZNIKI_UMOW_CRU where KOD_UMOWY_CRU = 'UM'"), 2);
}

TEST_F(OknoTypowDokumentowTest, F3InTheTypesGridSearchesTheCurrentColumn) {
  otworz();
  dodajPredefiniowane();
  // Shown so the grid can take the key events sent to it.
  okno->show();
  gui::DbGrid* siatka = nullptr;
  // The types grid is the DbGrid whose dataset is dane->Typy().
  for (gui::DbGrid* g : okno->findChildren<gui::DbGrid*>())
    if (g->dataset() == &dane->Typy()) siatka = g;
  ASSERT_NE(siatka, nullptr);
  dane->Typy().first();
  // The current cell is in the NAZWA column, the column F3 searches.
  siatka->setCurrentIndex(siatka->model()->index(0, siatka->columnOf("NAZWA")));
  siatka->repaint();
  bool pokazany = false;
  // singleShot with 0 queues the lambda for a later pass of the event loop. There it looks for the
  // visible search box, types "prz" and confirms with Return.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = dynamic_cast<TFrmSzybkieSzukanie*>(w); box && box->isVisible()) {
        pokazany = true;
        box->MaskEditSzukane->setText("prz");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box->MaskEditSzukane, &enter);
      }
  });
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
  QApplication::sendEvent(siatka, &f3);
  // Lets the queued lambda run before the checks below.
  QApplication::processEvents();
  ASSERT_TRUE(pokazany);
  // The search for "prz" in NAZWA moves the types dataset to Przelew.
  EXPECT_EQ(dane->Typy().fieldByName("NAZWA").asString(), "Przelew");
}

TEST_F(OknoTypowDokumentowTest, BookingSchemesSeeTheSyntheticAccountsOfTheChart) {
  // A unit with no accounts, local to this test.
  constexpr int kJednostka = 990301;
  DB().execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) values (:ID, :ID, "
                              "'T-KS', 'T', 'T-KS')"),
               {{QStringLiteral("ID"), kJednostka}});
  otworz();
  plan->UstawJednostke(kJednostka);
  // The facade is used through its data-listener interface, as the data module reads it.
  IDataSDokumentySluchacz& sluchaczDanych = *fasada;
  db::Dataset* konta = sluchaczDanych.ZrodloKont();
  ASSERT_EQ(konta, &plan->Konta()) << "the data module reads the chart the facade was given";
  // The new unit has no accounts yet.
  EXPECT_TRUE(konta->isEmpty());

  TSStandard::Instancja().DodajKontaStandardowe(*plan);
  // Parent 0 shows the top level of the chart.
  plan->UstawRodzica(0);
  // the classes and synthetic accounts, the codes a booking scheme names
  for (const char* kod : {"9", "998", "999", "130", "223"})
    EXPECT_TRUE(konta->locate(QStringLiteral("KOD_FULL"), QString::fromLatin1(kod))) << kod;
  konta->first();
  // Every row shown is at most level 1 and belongs to the unit.
  for (; !konta->eof(); konta->next()) {
    EXPECT_LE(konta->fieldByName(QStringLiteral("POZIOM")).value().toInt(), 1);
    EXPECT_EQ(konta->fieldByName(QStringLiteral("ID_JB")).value().toInt(), kJednostka);
  }
}

}  // namespace
