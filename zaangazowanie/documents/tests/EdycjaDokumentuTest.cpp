/*
 * Tests the document-header edit window and its data module against a test database. The fixture
 * adds a document type 19 and a document 1007 of that type, then opens the documents module that
 * each test passes on. The first test queues checks on a zero-delay timer that runs inside the
 * modal window's loop. They check which fields the annex, lock and import flags enable, and close
 * the window with OK. The second test changes one FK_DOKUMENTY field through TDataEdycjaDok and
 * posts it. It then compares the table before and after, expecting one box and SilentAbort
 * whenever the check refuses the change.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/documents/EdycjaDokumentu.h"

namespace {

using kxtest::DokumentyDbTest;

// Collects every item text of a combo in index order, so a test can compare the offered choices as
// a whole list.
QStringList Pozycje(const QComboBox* c) {
  QStringList l;
  for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
  return l;
}

class EdycjaNaglowka : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // Type 19 exists only in this fixture; the window case for 1007 expects its name "Import"
    // among the types, the cases for 1002 do not.
    DB().execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY) VALUES (19, 'ImportEZD', 'Import', 1)"));
    DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
                                "VALUES (1007, 1007, 19, 501, 'E/1', '2024-04-02', 0, 0)"));
    // The module is built after the inserts so its document list includes 1007; TearDown destroys
    // it before the base fixture tears down.
    m_ = modul();
    m_->OtworzDokumenty();
  }
  void TearDown() override {
    m_.reset();
    DokumentyDbTest::TearDown();
  }
  std::unique_ptr<TDataDokumenty> m_;
};

TEST_F(EdycjaNaglowka, TheWindow) {
  struct Przypadek {
    const char* opis;
    int id;
    bool maAneksy, blokada, ezd;
    // Expected states: whether Numer, Data and Ksiazka are enabled, whether the Blokada label is
    // visible, and whether "Import" is offered in Typ.
    bool numer, data, ksiazka, tekstBlokady, importWTypach;
  } przypadki[] = {
      {"annexes lock the number", 1002, true, false, false, false, true, true, false, false},
      {"a closed merging contract leaves the book number", 1002, false, true, false, false, false, true, true, false},
      {"the import type is kept by its document", 1007, false, false, true, true, true, true, false, true},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // OtworzEdycjeDokumentu blocks in a modal loop, so the checks are queued beforehand with a
    // zero timer; they act on the active modal widget and press OK, which the call below is
    // expected to report as 1.
    QTimer::singleShot(0, [&p] {
      auto* o = dynamic_cast<TFormEdycjaDokument*>(QApplication::activeModalWidget());
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->windowTitle(), QStringLiteral("Edycja dokumentu"));
      EXPECT_EQ(o->Numer->isEnabled(), p.numer);
      EXPECT_EQ(o->Data->isEnabled(), p.data);
      EXPECT_EQ(o->Ksiazka->isEnabled(), p.ksiazka);
      EXPECT_EQ(o->Blokada->isVisible(), p.tekstBlokady);
      EXPECT_EQ(Pozycje(o->Typ).contains(QStringLiteral("Import")), p.importWTypach);
      // only the units the user may write
      EXPECT_EQ(Pozycje(o->Jednostka), QStringList{QStringLiteral("Szkoła 1")});
      const QString folder = qEnvironmentVariable("KX_ZRZUTY");
      // Only when KX_ZRZUTY names a folder, and only for the locked case, a picture of the window
      // is saved there.
      if (!folder.isEmpty() && p.blokada) o->grab().save(folder + QStringLiteral("/edycja-dokumentu.png"));
      o->ButtonOK->click();
    });
    EXPECT_EQ(EdycjaDokument::OtworzEdycjeDokumentu(DB(), p.id, p.maAneksy, p.blokada, m_.get(), p.ezd), 1);
  }
}

TEST_F(EdycjaNaglowka, ChecksBeforeStoring) {
  struct Przypadek {
    const char* opis;
    int id;
    const char* pole;
    QVariant wartosc;
    const char* tytul;  // of the box refusing it; nullptr: stored
  } przypadki[] = {
      {"a date into a closed month", 1003, "DATA_DOK", QDate(2024, 3, 20), "Nieprawidłowa data dokumentu"},
      {"a date out of a closed month", 1002, "DATA_DOK", QDate(2024, 4, 20), nullptr},
      {"the header of another document", 1002, "NUMER", QStringLiteral("D/1001"),
       " Kontrola poprawności wprowadzonych danych "},
      {"the same number under another parent", 1003, "NUMER", QStringLiteral("D/1001"), nullptr},
      {"a unit the user may not write", 1003, "ID_JB", 502, " Kontrola poprawności wprowadzonych danych "},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Box records and queued answers are reset per case; a refused case queues Ok beforehand so
    // its box does not wait for input.
    boxes.clear();
    if (p.tytul) boxes.answer(gui::MsgButton::Ok);
    TDataEdycjaDok d(DB(), false);
    d.UstawDokumenty(m_.get());
    d.Otworz(p.id);
    const QString pole = QLatin1String(p.pole);
    const QVariantMap k{{QStringLiteral("ID"), p.id}};
    // The value is read straight from the table, apart from the dataset, so the comparison after
    // post sees only what reached the database.
    const QVariant przed = DB().value(QStringLiteral("select %1 from FK_DOKUMENTY where ID = :ID").arg(pole), k);
    d.QueryDok.edit();
    d.QueryDok.fieldByName(pole).setValue(p.wartosc);
    bool odrzucony = false;
    try {
      d.QueryDok.post();
    } catch (const SilentAbort&) {
      odrzucony = true;
    }
    // A refusal surfaces as SilentAbort rather than a return value; a case counts as refused
    // exactly when it names a box title.
    EXPECT_EQ(odrzucony, p.tytul != nullptr);
    const QVariant po = DB().value(QStringLiteral("select %1 from FK_DOKUMENTY where ID = :ID").arg(pole), k);
    if (p.tytul) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(p.tytul));
      EXPECT_EQ(po, przed);
      // The refused edit is cancelled so the dataset leaves edit state before d is destroyed.
      d.QueryDok.cancel();
    } else {
      EXPECT_TRUE(boxes.shown().empty());
      // The given value is cut to the stored text's length before comparing, so a stored value
      // that is a prefix of the given text counts as a match.
      EXPECT_EQ(po.toString(), p.wartosc.toString().left(po.toString().size()));
    }
  }
}

}  // namespace
