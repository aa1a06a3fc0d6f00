/*
 * Exercises TCPVdane against a seeded register database. SetUp writes dictionary rows, four
 * documents and three procurement items, then hands the module a dataset of every document ordered
 * by ID. Each test moves that dataset to a document with otworz, which opens the items for the
 * current row, and then reads the module's public queries or the tables directly. The cases cover
 * which list a document copies from, the sums, copying that never overwrites an item, and the
 * tender modes and decision makers valid on the document date.
 */
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "zaangazowanie/cpv/CPVdane.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// Document 1 (type 11 with procurement items) holds codes 5 (kind "1", 100) and 6 (kind "2",
// 50); its sub-document 2 (type 12) holds code 5 with 10; document 3 (type 12) is the
// sub-document of 4, whose type 12 carries no items.
class DaneCPV : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    // Type 11 is flagged 't' for procurement items and type 12 'N'. Code 8 is valid only until
    // 2010, so no 2024 document should see it; that is why every expected vocabulary list stops at
    // 50000000.
    const char* const seed[] = {
        "UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('GM', 'Gmina', 0) MATCHING (TYP_JB)",
        "INSERT INTO KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, SKROT, NAZWA) VALUES (501, 0, 'T-1', 'GM', 'S', "
        "'Szkoła')",
        "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, CZY_CPV) VALUES (11, 'UM', 'Umowa', 1, 't')",
        "INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, CZY_CPV) VALUES (12, 'ZB', 'Zobowiązanie', 2, 'N')",
        "INSERT INTO FK_S_CPV_RODZAJ (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES (1, '1', 'Dostawy', '2000-01-01', "
        "'2100-12-31')",
        "INSERT INTO FK_S_CPV_RODZAJ (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) VALUES (2, '2', 'Usługi', '2000-01-01', "
        "'2100-12-31')",
        "INSERT INTO FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) VALUES (5, '03000000', "
        "'Produkty', 1, 1, '2000-01-01', '2100-12-31')",
        "INSERT INTO FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) VALUES (6, '45000000', 'Roboty', "
        "1, 2, '2000-01-01', '2100-12-31')",
        "INSERT INTO FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) VALUES (7, '50000000', 'Naprawy', "
        "1, 1, '2000-01-01', '2100-12-31')",
        "INSERT INTO FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) VALUES (8, '60000000', 'Dawne', "
        "1, 1, '2000-01-01', '2010-12-31')",
    };
    for (const char* s : seed) DB().execute(QString::fromUtf8(s));
    zasiew().dokument({.id = 1, .rodzaj = 11, .jb = 501, .numer = QStringLiteral("A/1"), .data = QDate(2024, 3, 1)});
    zasiew().dokument(
        {.id = 2, .rodzaj = 12, .jb = 501, .numer = QStringLiteral("A/2"), .data = QDate(2024, 3, 2), .parent = 1});
    zasiew().dokument({.id = 4, .rodzaj = 12, .jb = 501, .numer = QStringLiteral("A/4"), .data = QDate(2024, 3, 4)});
    zasiew().dokument(
        {.id = 3, .rodzaj = 12, .jb = 501, .numer = QStringLiteral("A/3"), .data = QDate(2024, 3, 3), .parent = 4});
    // Document 2's item has no description, so its OPIS stays empty.
    const char* const pozycje[] = {
        "INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, KATEGORIA, OPIS) VALUES (0, 1, 5, 100, 3, "
        "'mleko')",
        "INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, KATEGORIA, OPIS) VALUES (0, 1, 6, 50, 1, 'drogi')",
        "INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, KATEGORIA) VALUES (0, 2, 5, 10, 2)",
    };
    for (const char* s : pozycje) DB().execute(QString::fromUtf8(s));
    // otworz finds documents by locating rows in this dataset, so every seeded document must
    // already exist when it is opened here.
    dok_ = std::make_unique<db::ReadOnlySqlQuery>(DB());
    dok_->setSql(QStringLiteral("select * from FK_DOKUMENTY order by ID"));
    dok_->open();
    cpv_ = std::make_unique<TCPVdane>(DB());
    cpv_->UstawZrodloDokumentow(dok_.get());
  }
  void TearDown() override {
    cpv_.reset();
    dok_.reset();
    RejestrDbTest::TearDown();
  }
  void otworz(int id) {
    ASSERT_TRUE(dok_->locate(QStringLiteral("ID"), id));
    cpv_->OtworzPozycje();
  }
  // Reads the stored amount straight from FK_CPV, not through the module. The code-only copy case
  // expects a null here.
  QVariant kwota(int dokument, int kod) {
    return DB().value(QStringLiteral("select KWOTA_NETTO from FK_CPV where ID_DOKUMENT = :D and ID_S_CPV = :S"),
                      {{QStringLiteral("D"), dokument}, {QStringLiteral("S"), kod}});
  }
  std::unique_ptr<db::ReadOnlySqlQuery> dok_;
  std::unique_ptr<TCPVdane> cpv_;
};

// Worked sums: document 1 gives 100 + 50 = 150 for SUMANETTO. SUMA1NETTO is 100, the amount of its
// one kind "1" item (code 5). Document 2 has only code 5 at 10, so both sums are 10. Document 3
// has no items, so both are 0.
TEST_F(DaneCPV, SumsAndTheList) {
  struct Przypadek {
    const char* opis;
    int id;
    double suma, suma1;
    bool podrzedny;
    QStringList lista;  // codes of the list
  } przypadki[] = {
      {"a top document: the vocabulary valid on its date", 1, 150, 100, false, {"03000000", "45000000", "50000000"}},
      {"a sub-document of a procurement type: the parent's items", 2, 10, 10, true, {"03000000", "45000000"}},
      {"a sub-document of a type without items: the vocabulary", 3, 0, 0, false, {"03000000", "45000000", "50000000"}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    otworz(p.id);
    // Item counts 2, 1 and 0 follow from the three seeded FK_CPV rows.
    EXPECT_EQ(cpv_->CPV.recordCount(), p.id == 1 ? 2 : p.id == 2 ? 1 : 0);
    EXPECT_DOUBLE_EQ(cpv_->CpvSuma.fieldByName(QStringLiteral("SUMANETTO")).asFloat(), p.suma);
    EXPECT_DOUBLE_EQ(cpv_->CpvSuma1.fieldByName(QStringLiteral("SUMA1NETTO")).asFloat(), p.suma1);
    EXPECT_EQ(cpv_->CzyDokumentPodrzedny(), p.podrzedny);
    // A sub-document copies from PARENT_CPV, the parent's items. Any other document copies from
    // SCPV, the vocabulary.
    db::Dataset& lista = p.podrzedny ? static_cast<db::Dataset&>(cpv_->PARENT_CPV) : cpv_->SCPV;
    EXPECT_TRUE(lista.isActive());
    QStringList kody;
    for (lista.first(); !lista.eof(); lista.next()) kody << lista.fieldByName(QStringLiteral("KOD")).asString();
    EXPECT_EQ(kody, p.lista);
    if (p.podrzedny) {
      // This is read after the loop, so the current row is the last one: code 45000000, whose
      // parent item was seeded with KATEGORIA 1.
      EXPECT_EQ(lista.fieldByName(QStringLiteral("KATEGORIA_SHOW")).asString(), QStringLiteral("Roboty Budowlane"));
    }
    EXPECT_FALSE(cpv_->KontrolaProgu());
    // Closing between cases makes each case open its items afresh.
    cpv_->ZamknijPozycje();
    EXPECT_FALSE(cpv_->CPV.isActive());
  }
}

// Each case reopens document 2, which holds code 5 at 10. The copies are taken from its parent,
// document 1 (code 5 at 100, code 6 at 50).
TEST_F(DaneCPV, CopyingNeverOverwritesAnItem) {
  struct Przypadek {
    const char* opis;
    int kodListy;  // the ID_S_CPV of the list row made current
    int tryb;
    QVariant kwota;  // of document 2's item of that code afterwards
  } przypadki[] = {
      {"the whole row onto an existing item", 5, 0, 10.0},
      {"the code only onto an existing item", 5, 1, 10.0},
      {"the code only: no amount", 6, 1, QVariant()},
      {"and again the whole row: still the first copy", 6, 0, QVariant()},
  };
  // The cases build on each other. Case three creates code 6 with no amount. Case four then finds
  // that item in place and leaves it as it is.
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    otworz(2);
    ASSERT_TRUE(cpv_->PARENT_CPV.locate(QStringLiteral("ID_S_CPV"), p.kodListy));
    cpv_->PrzepiszPozycje(p.tryb);
    const QVariant k = kwota(2, p.kodListy);
    EXPECT_EQ(k.isNull(), p.kwota.isNull());
    if (!p.kwota.isNull()) {
      EXPECT_DOUBLE_EQ(k.toDouble(), p.kwota.toDouble());
    }
  }
  // Code 5 and the code-only copy of 6, so the count is 2.
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_CPV where ID_DOKUMENT = 2")).toInt(), 2);
  // the whole row of a code not yet there brings amount, category and description
  DB().execute(QStringLiteral("delete from FK_CPV where ID_DOKUMENT = 2 and ID_S_CPV = 6"));
  otworz(2);
  ASSERT_TRUE(cpv_->PARENT_CPV.locate(QStringLiteral("ID_S_CPV"), 6));
  cpv_->PrzepiszPozycje(0);
  EXPECT_DOUBLE_EQ(kwota(2, 6).toDouble(), 50);
  EXPECT_EQ(DB().value(QStringLiteral("select KATEGORIA from FK_CPV where ID_DOKUMENT = 2 and ID_S_CPV = 6")).toInt(), 1);
  // 10 + 50 = 60 shows that CpvSuma is refreshed after the copy.
  EXPECT_DOUBLE_EQ(cpv_->CpvSuma.fieldByName(QStringLiteral("SUMANETTO")).asFloat(), 60);
  // every vocabulary row of document 3 that is not an item yet
  otworz(3);
  cpv_->PrzepiszWszystkiePozycje(nullptr);
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_CPV where ID_DOKUMENT = 3")).toInt(), 3);
  // A second run finds every code already present and adds nothing.
  cpv_->PrzepiszWszystkiePozycje(nullptr);
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_CPV where ID_DOKUMENT = 3")).toInt(), 3);
  EXPECT_EQ(cpv_->CPV.recordCount(), 3);
}

// Only decision maker W (2020–2030) covers document 2's date, 2024-03-02, and parent document 1's
// date, 2024-03-01; S ended in 2015.
TEST_F(DaneCPV, TenderModesAndDecisionMakers) {
  DB().execute(QStringLiteral("INSERT INTO KX_DECYDENCI (ID_DECYD, KOD, SKROT, DATA_OD, DATA_DO) VALUES (1, 'W', 'Wójt', '2020-01-01', '2030-12-31')"));
  DB().execute(QStringLiteral("INSERT INTO KX_DECYDENCI (ID_DECYD, KOD, SKROT, DATA_OD, DATA_DO) VALUES (2, 'S', 'Sekretarz', '2010-01-01', '2015-12-31')"));
  otworz(2);
  EXPECT_EQ(cpv_->Decydenci.recordCount(), 1);
  EXPECT_EQ(cpv_->Decydenci.fieldByName(QStringLiteral("SKROT")).asString(), QStringLiteral("Wójt"));
  EXPECT_TRUE(cpv_->S_TRYBPRZETARGwybor.isActive());
  cpv_->OtworzTrybyIDecydentowNadrzednego();
  EXPECT_EQ(cpv_->ParentDecydenci.recordCount(), 1);
  cpv_->ZamknijTrybyIDecydentow();
  EXPECT_FALSE(cpv_->Decydenci.isActive());
}

}  // namespace
