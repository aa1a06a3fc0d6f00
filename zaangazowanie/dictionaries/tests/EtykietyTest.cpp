/*
 * Tests the labels dictionary: the window TFormSEtykiety, the data module TDataSEtykiety and the
 * facade TSEtykiety built over both. otworz() builds the window and the module, connects the
 * module, then makes the facade. zamknij() destroys the facade first, then the window and the
 * module. The tests check the deletion rules, new rows with empty fields, an edit saved on close,
 * and the grid's Down and Ctrl+Delete keys.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/dictionaries/DataSEtykiety.h"
#include "zaangazowanie/dictionaries/FormSEtykiety.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// Shown when the dictionary is empty or the current label is attached to a document.
const QString kNieMozna = QStringLiteral(
    "Brak etykiet lub etykieta jest już przypisana do dokumentów w bazie.\r\nOperacja nie może zostać wykonana.");
const QString kCzyUsunac =
    QStringLiteral("Czy na pewno chcesz usunąć bieżącą etykietę?\r\nTa operacja jest nieodwracalna.");

// The labels window with its data module and facade over a private register database with
// the labels "Pilne" (attached to a document through its first version) and "Zwykłe".
class Etykiety : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    // KOD is the first three letters in upper case: PIL and ZWY.
    for (const char* n : {"Pilne", "Zwykłe"})
      DB().execute(QStringLiteral("INSERT INTO FK_S_ETYKIETY (ID, KOD, NAZWA) VALUES (0, :K, :N)"),
                   {{QStringLiteral("K"), QString::fromUtf8(n).left(3).toUpper()}, {QStringLiteral("N"), QString::fromUtf8(n)}});
    // a later version (2) of document 300 carries the label on the chain's first version
    DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER) "
                                "VALUES (300, 300, 1, 1, 1, 'E/1')"));
    DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, NUMER) "
                                "VALUES (301, 300, 1, 1, 2, 'E/1')"));
    DB().execute(QStringLiteral("INSERT INTO FK_ETYKIETY (ID_DOKUMENTY, ID_S_ETYKIETY) "
                                "SELECT 300, ID FROM FK_S_ETYKIETY WHERE NAZWA = 'Pilne'"));
    otworz();
  }
  void TearDown() override {
    zamknij();
    RejestrDbTest::TearDown();
  }
  void otworz() {
    okno = std::make_unique<TFormSEtykiety>();
    dane = std::make_unique<TDataSEtykiety>();
    dane->UstawPolaczenie(DB());
    fasada = std::make_unique<TSEtykiety>(*okno, *dane);
  }
  void zamknij() {
    // The facade goes first, since it was built over the window and the module.
    fasada.reset();
    okno.reset();
    dane.reset();
  }
  // The dataset the dictionary works on, which moves the current row before a click.
  db::Dataset& ds() { return dane->ZrodloSlownika(); }
  // Reads straight from the database, so the checks see what was saved rather than what the
  // dataset holds.
  QStringList nazwy() {
    QStringList n;
    db::SqlQuery q(DB());
    q.setSql(QStringLiteral("SELECT NAZWA FROM FK_S_ETYKIETY ORDER BY NAZWA"));
    q.open();
    for (; !q.eof(); q.next()) n << q.fieldByName(QStringLiteral("NAZWA")).asString();
    return n;
  }

  std::unique_ptr<TFormSEtykiety> okno;
  std::unique_ptr<TDataSEtykiety> dane;
  std::unique_ptr<TSEtykiety> fasada;
};

// The cases run in order on one data set: the "yes" case removes Zwykłe, and the last case empties
// both tables and reopens the window. Each case shows exactly one box: the refusal, or the
// confirmation answered No or Yes.
TEST_F(Etykiety, OnlyAFreeLabelCanBeDeletedAndOnlyAfterYes) {
  struct Przypadek {
    const char* opis;
    const char* etykieta;  // nullptr: the dictionary emptied first
    gui::MsgButton odpowiedz;
    QString komunikat;
    QStringList zostaja;
  } przypadki[] = {
      {"attached to a document", "Pilne", gui::MsgButton::Ok, kNieMozna, {"Pilne", "Zwykłe"}},
      {"free, the user says no", "Zwykłe", gui::MsgButton::No, kCzyUsunac, {"Pilne", "Zwykłe"}},
      {"free, the user says yes", "Zwykłe", gui::MsgButton::Yes, kCzyUsunac, {"Pilne"}},
      {"no labels", nullptr, gui::MsgButton::Ok, kNieMozna, {}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    if (!p.etykieta) {
      zamknij();
      // The links are deleted before the labels, so no link is left pointing at a removed label.
      DB().execute(QStringLiteral("DELETE FROM FK_ETYKIETY"));
      DB().execute(QStringLiteral("DELETE FROM FK_S_ETYKIETY"));
      otworz();
    } else {
      ASSERT_TRUE(ds().locate(QStringLiteral("NAZWA"), QString::fromUtf8(p.etykieta)));
    }
    boxes.clear();
    boxes.answer(p.odpowiedz);
    okno->btnUsunClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().back().text, p.komunikat);
    EXPECT_EQ(nazwy(), p.zostaja);
  }
}

// Posting a new row gives it a positive ID. A row with a blank KOD makes post() throw, ends the
// edit, shows no box and saves nothing. An edit left open is saved when zamknij() destroys the
// module.
TEST_F(Etykiety, ANewLabelGetsItsKeyAndAnEmptyRowIsDroppedSilently) {
  ds().append();
  ds().fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("NOW"));
  ds().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Nowa"));
  ds().post();
  EXPECT_GT(ds().fieldByName(QStringLiteral("ID")).value().toInt(), 0);

  ds().append();
  ds().fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("  "));
  EXPECT_ANY_THROW(ds().post());
  EXPECT_FALSE(ds().isEditing());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(nazwy(), (QStringList{"Nowa", "Pilne", "Zwykłe"}));

  // a label left in edit is saved when the module closes
  ASSERT_TRUE(ds().locate(QStringLiteral("NAZWA"), QStringLiteral("Nowa")));
  ds().edit();
  ds().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Nowsza"));
  zamknij();
  EXPECT_EQ(nazwy(), (QStringList{"Nowsza", "Pilne", "Zwykłe"}));
  // Reopened so the test ends with the fixture in its usual open state.
  otworz();
}

// Down on the last row starts an insert (three rows). Moving back with the new row still empty
// drops it without a message.
TEST_F(Etykiety, DownFromTheLastRowOpensANewLabel) {
  okno->show();
  ds().last();
  QKeyEvent dol(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(okno->GridEtykiety, &dol);
  EXPECT_EQ(ds().state(), db::DatasetState::Insert);
  EXPECT_EQ(ds().rowCount(), 3);
  // left empty, it goes away when the user moves back up
  ds().prior();
  EXPECT_EQ(ds().rowCount(), 2);
  EXPECT_TRUE(boxes.shown().empty());
}

// Ctrl+Delete in the grid neither deletes the current label nor asks anything.
TEST_F(Etykiety, CtrlDeleteInTheGridDeletesNothing) {
  okno->show();
  ASSERT_TRUE(ds().locate(QStringLiteral("NAZWA"), QStringLiteral("Zwykłe")));
  QKeyEvent k(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QApplication::sendEvent(okno->GridEtykiety, &k);
  EXPECT_EQ(nazwy(), (QStringList{"Pilne", "Zwykłe"}));
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
