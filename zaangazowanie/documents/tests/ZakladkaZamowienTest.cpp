/*
 * Tests the procurement (CPV) items page TZakladkaZamowien against a seeded database. It checks
 * when the page is available and writable, which list it offers, and how items are copied,
 * rounded, filtered and deleted. The fixture opens a document query, hands it to TCPVdane as its
 * document source, and gives TCPVdane to the page. wejdz moves the query to a document, sets the
 * page state and shows the page, and Opuszczana leaves it. After leaving, pozycje reads the stored
 * items back from FK_CPV, while klawisz delivers key presses to the grids at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbMemo.h"
#include "zaangazowanie/cpv/CPVdane.h"
#include "zaangazowanie/documents/ZakladkaZamowien.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

using OknaDokumentowDodatkowe::TStanZamowien;

// Document 1 (type 11, with procurement items) holds codes 5 (100) and 6 (50); its
// sub-document 2 holds code 5; document 3 is a top-level one of the same type without items.
class ZakladkaZamowien : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    const char* const seed[] = {
        "UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('GM', 'Gmina', 0) MATCHING (TYP_JB)",
        "INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, SKROT, NAZWA) VALUES (501, 0, 'T-1', 'GM', 'S', "
        "'Szkoła')",
        "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, CZY_CPV) VALUES (11, 'UM', 'Umowa', 1, 't')",
        "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, CZY_CPV) VALUES (12, 'ZB', 'Zobowiązanie', 2, 'T')",
        "INSERT INTO FK_S_CPV_RODZAJ (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES (1, '1', 'Dostawy', '2000-01-01', "
        "'2100-12-31')",
        "INSERT INTO FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) VALUES (5, '03000000', "
        "'Produkty', 1, 1, '2000-01-01', '2100-12-31')",
        "INSERT INTO FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) VALUES (6, '45000000', 'Roboty', "
        "1, 1, '2000-01-01', '2100-12-31')",
        "INSERT INTO FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) VALUES (7, '50000000', 'Naprawy', "
        "1, 1, '2000-01-01', '2100-12-31')",
    };
    // Type 11 is flagged with a lower-case 't' and type 12 with 'T'. Codes 5, 6 and 7 are valid
    // throughout and make up the vocabulary.
    for (const char* s : seed) DB().execute(QString::fromUtf8(s));
    zasiew().dokument({.id = 1, .rodzaj = 11, .jb = 501, .numer = QStringLiteral("A/1"), .data = QDate(2024, 3, 1)});
    // Document 2 is a child of document 1, so its list is its parent's items.
    zasiew().dokument(
        {.id = 2, .rodzaj = 12, .jb = 501, .numer = QStringLiteral("A/2"), .data = QDate(2024, 3, 2), .parent = 1});
    zasiew().dokument({.id = 3, .rodzaj = 11, .jb = 501, .numer = QStringLiteral("A/3"), .data = QDate(2024, 3, 3)});
    const char* const pozycje[] = {
        "INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, KATEGORIA, OPIS) VALUES (0, 1, 5, 100, 3, "
        "'mleko')",
        "INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, KATEGORIA, OPIS) VALUES (0, 1, 6, 50, 1, 'drogi')",
        "INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, KATEGORIA) VALUES (0, 2, 5, 10, 2)",
    };
    // Document 3 gets no items, so everything on it comes from the vocabulary.
    for (const char* s : pozycje) DB().execute(QString::fromUtf8(s));
    // The query lists every document ordered by ID, and wejdz locates the document under test in
    // it.
    dok = std::make_unique<db::ReadOnlySqlQuery>(DB());
    dok->setSql(QStringLiteral("select * from FK_DOKUMENTY order by ID"));
    dok->open();
    cpv = std::make_unique<TCPVdane>(DB());
    // TCPVdane keeps the raw pointer, so the query must outlive it.
    cpv->UstawZrodloDokumentow(dok.get());
    strona = std::make_unique<TZakladkaZamowien>(nullptr);
    strona->UstawCPVdane(cpv.get());
  }
  void TearDown() override {
    // Destroyed in reverse order of creation, because the page holds TCPVdane and TCPVdane holds
    // the query by raw pointer.
    strona.reset();
    cpv.reset();
    dok.reset();
    RejestrDbTest::TearDown();
  }
  // The page entered for a document with the user's level of "ZaDok".
  void wejdz(int id, int poziom = 5, const char* zatwierdzony = "N") {
    // ASSERT in a void helper returns from the helper only, so a missing document skips the rest
    // of wejdz.
    ASSERT_TRUE(dok->locate(QStringLiteral("ID"), id));
    TStanZamowien s;
    s.idDokumentu = id;
    // The defaults give a procurement type at write level 5, not approved, which is the state in
    // which the page is writable.
    s.czyCpv = QStringLiteral("T");
    s.zatwierdzony = QString::fromLatin1(zatwierdzony);
    s.poziomZaDok = poziom;
    strona->UstawStan(s);
    // Pokazana is the entering step; the tests pair it with Opuszczana before entering again.
    strona->Pokazana();
  }
  QStringList pozycje(int dokument) {
    QStringList w;
    db::ReadOnlySqlQuery q(DB());
    q.setSql(QStringLiteral("select ID_S_CPV, KWOTA_NETTO from FK_CPV where ID_DOKUMENT = :D order by ID_S_CPV"));
    q.setParam(QStringLiteral("D"), dokument);
    q.open();
    // Lists 'code=amount' in code order, with '-' for a null amount, for example 5=100 and 6=50
    // for document 1.
    for (; !q.eof(); q.next())
      w << QStringLiteral("%1=%2").arg(q.fieldByName(QStringLiteral("ID_S_CPV")).asString(),
                                      q.fieldByName(QStringLiteral("KWOTA_NETTO")).isNull()
                                          ? QStringLiteral("-")
                                          : QString::number(q.fieldByName(QStringLiteral("KWOTA_NETTO")).asFloat()));
    return w;
  }
  void klawisz(QWidget* w, int k, Qt::KeyboardModifiers m = {}) {
    QKeyEvent e(QEvent::KeyPress, k, m);
    // sendEvent hands the press straight to the widget and returns once it has been handled.
    QApplication::sendEvent(w, &e);
  }

  std::unique_ptr<db::ReadOnlySqlQuery> dok;
  std::unique_ptr<TCPVdane> cpv;
  std::unique_ptr<TZakladkaZamowien> strona;
};

TEST_F(ZakladkaZamowien, WhetherThePageMayBeUsedAndItsItemsChanged) {
  struct Przypadek {
    const char* opis;
    const char* czyCpv;
    int poziom;
    const char* zatwierdzony;
    bool wymuszona, wiecej, pelne;
    bool dostepna, tylkoOdczyt;
  } przypadki[] = {
      {"a type without procurement", "N", 5, "N", false, true, true, false, true},
      {"a type written in lower case", "t", 5, "n", false, true, true, true, false},
      {"read level only: seen, not changed", "T", 3, "N", false, true, true, true, true},
      {"no level at all", "T", 1, "N", false, true, true, false, true},
      {"without full rights", "T", 5, "N", false, true, false, false, true},
      {"an approved document", "T", 5, "T", false, true, true, true, true},
      {"approved, forced editing while \"Więcej operacji\" is enabled", "T", 4, "t", true, true, true, true, false},
      {"approved, forced editing, \"Więcej operacji\" disabled", "T", 2, "T", true, false, true, true, true},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TStanZamowien s;
    s.idDokumentu = 1;  // the same document every time: the state is computed again all the same
    s.czyCpv = QString::fromLatin1(p.czyCpv);
    s.poziomZaDok = p.poziom;
    s.zatwierdzony = QString::fromLatin1(p.zatwierdzony);
    s.wymuszonaEdycja = p.wymuszona;
    s.wiecejOperacji = p.wiecej;
    s.pelnePrawa = p.pelne;
    // Some examples from the table. A lower-case 't' type is usable, and level 3 is usable but
    // read-only. Level 1 or missing full rights makes the page unavailable. An approved document
    // is read-only unless editing is forced while Więcej operacji is enabled.
    strona->UstawStan(s);
    EXPECT_EQ(strona->Dostepna(), p.dostepna);
    EXPECT_EQ(strona->TylkoOdczyt(), p.tylkoOdczyt);
  }
}

TEST_F(ZakladkaZamowien, TheListIsTheParentsItemsOrTheVocabulary) {
  struct Przypadek {
    const char* opis;
    int id;
    bool rodzic;
    int wierszeListy;
    bool przepiszKod;
  } przypadki[] = {
      {"a sub-document of a procurement parent", 2, true, 2, true},
      {"a top-level document", 3, false, 3, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    wejdz(p.id);
    EXPECT_EQ(strona->TrybRodzica(), p.rodzic);
    ASSERT_NE(strona->CPV_RightGrid->dataset(), nullptr);
    // Document 2 lists its parent's two items, and document 3 lists the whole vocabulary of three
    // codes.
    EXPECT_EQ(strona->CPV_RightGrid->dataset()->recordCount(), p.wierszeListy);
    // Copying the code alone is offered only with a parent's list.
    EXPECT_EQ(strona->ButtonPrzepiszKod->isEnabled(), p.przepiszKod);
    EXPECT_TRUE(strona->ButtonPrzepisz->isEnabled());
    strona->Opuszczana();
  }
  // "Przepisz kod" takes the parent's code without its amount; "Przepisz" with it
  wejdz(2);
  // Moves the list to the parent's code 6, which document 2 does not hold yet.
  ASSERT_TRUE(strona->CPV_RightGrid->dataset()->locate(QStringLiteral("ID_S_CPV"), 6));
  strona->Przepisz(1);
  // Przepisz(1) copies the code without its amount, so 6 arrives with a null amount and the
  // existing 5=10 is kept.
  EXPECT_EQ(pozycje(2), (QStringList{"5=10", "6=-"}));
  strona->Opuszczana();
  // the vocabulary: Space copies and moves on, an item there already is not doubled
  wejdz(3);
  strona->CPV_RightGrid->dataset()->first();
  // Each Space copies the current vocabulary row and moves down, so two presses add codes 5 and 6.
  for (int i = 0; i < 2; ++i) klawisz(strona->CPV_RightGrid, Qt::Key_Space);
  strona->CPV_RightGrid->dataset()->first();
  // Copying 5 again adds nothing, because it is already on the document.
  strona->Przepisz(0);
  EXPECT_EQ(pozycje(3), (QStringList{"5=-", "6=-"}));
  strona->DopiszWszystko();
  // DopiszWszystko adds only the missing code 7.
  EXPECT_EQ(pozycje(3), (QStringList{"5=-", "6=-", "7=-"}));
  // the filter boxes match anywhere, whatever the letter case
  strona->SzukajListy[1]->setText(QStringLiteral("PRAW"));
  // PRAW matches 'Naprawy' in the middle of the name, despite the letter case.
  EXPECT_EQ(strona->CPV_RightGrid->dataset()->recordCount(), 1);
  strona->SzukajPozycji[0]->setText(QStringLiteral("000"));
  // Every item code (03000000, 45000000, 50000000) contains 000, but only one contains 45.
  EXPECT_EQ(cpv->CPV.recordCount(), 3);
  strona->SzukajPozycji[0]->setText(QStringLiteral("45"));
  EXPECT_EQ(cpv->CPV.recordCount(), 1);
  strona->Opuszczana();
  // Leaving clears the list filter.
  EXPECT_TRUE(strona->SzukajListy[1]->text().isEmpty());
}

TEST_F(ZakladkaZamowien, TypedAmountsAreKeptToTheGroszAndPostedOnLeaving) {
  struct Przypadek {
    double wpisana, zapisana;
  } przypadki[] = {{12.345, 12.35}, {-12.345, -12.35}, {12.344, 12.34}, {0.005, 0.01}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.wpisana);
    wejdz(1);
    // Edits item 5 of document 1 directly in the item dataset.
    ASSERT_TRUE(cpv->CPV.locate(QStringLiteral("ID_S_CPV"), 5));
    cpv->CPV.edit();
    cpv->CPV.fieldByName(QStringLiteral("KWOTA_NETTO")).setValue(p.wpisana);
    // The amount is rounded to the grosz on assignment, half away from zero: 12.345 → 12.35,
    // -12.345 → -12.35, 0.005 → 0.01.
    EXPECT_DOUBLE_EQ(cpv->CPV.fieldByName(QStringLiteral("KWOTA_NETTO")).asFloat(), p.zapisana);
    if (p.wpisana < 0) {
      // stored through the navigator: the sum follows
      strona->CPV_Navigator->findChild<QPushButton*>(QStringLiteral("CPV_Navigator2"))->click();
      EXPECT_DOUBLE_EQ(cpv->CpvSuma.fieldByName(QStringLiteral("SUMANETTO")).asFloat(), 50 + p.zapisana);
    }
    strona->Opuszczana();  // the item may still be being edited
    // Whether posted by the navigator or not, the stored amount equals the rounded one.
    EXPECT_EQ(pozycje(1).first(), QStringLiteral("5=%1").arg(p.zapisana));
  }
}

TEST_F(ZakladkaZamowien, ReadOnlyItemsAndTheDeleteKey) {
  // read level: nothing is copied, nothing deleted, the category stays
  wejdz(1, 3);
  EXPECT_FALSE(strona->ButtonPrzepisz->isEnabled());
  EXPECT_FALSE(strona->CPV_Navigator->isEnabled());
  EXPECT_TRUE(strona->MemoOpis->isReadOnly());
  // At read level these calls, and the Ctrl+Delete below, are expected to change nothing.
  strona->Przepisz(0);
  strona->UsunKategorie();
  klawisz(strona->CPV_BottomGrid, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(pozycje(1), (QStringList{"5=100", "6=50"}));
  strona->Opuszczana();
  // No category was cleared by UsunKategorie.
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_CPV where KATEGORIA is null")).toInt(), 0);

  // write level: Ctrl+Delete in the amount column deletes nothing, elsewhere the current item
  wejdz(1, 5);
  EXPECT_TRUE(strona->CPV_Navigator->isEnabled());
  gui::DbGrid* g = strona->CPV_BottomGrid;
  // Puts the cursor on the first row's amount column.
  g->setCurrentIndex(g->model()->index(0, g->columnOf(QStringLiteral("KWOTA_NETTO"))));
  klawisz(g, Qt::Key_Delete, Qt::ControlModifier);
  klawisz(g, Qt::Key_Insert);
  // Neither Ctrl+Delete in the amount column nor Insert changes the stored items.
  EXPECT_EQ(pozycje(1).size(), 2);
  g->setCurrentIndex(g->model()->index(0, g->columnOf(QStringLiteral("KOD"))));
  klawisz(g, Qt::Key_Delete, Qt::ControlModifier);
  // In the code column Ctrl+Delete removes the current item, which is the first row, code 5.
  EXPECT_EQ(pozycje(1), (QStringList{"6=50"}));
  strona->UsunKategorie();
  strona->Opuszczana();
  // UsunKategorie cleared the category of the remaining item, and leaving stored the change.
  EXPECT_EQ(DB().value(QStringLiteral("select KATEGORIA from FK_CPV where ID_DOKUMENT = 1")), QVariant());
}

}  // namespace
