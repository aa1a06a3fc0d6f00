// The structural-fund classification on the real database: the hierarchical index, the derived
// depth and dates, the voivodeships of an item, the delete guards and the commits.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <memory>

#include "korvex/dictionaries/FundStruktDane.h"
#include "korvex/dictionaries/FundStruktOkno.h"
#include <QLabel>
#include <QPushButton>
#include "common/Nawigator.h"
#include "platform/gui/DbLineEdit.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/dictionaries/tests/UETestowe.h"
#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// The fixture adds nothing to kxtest::UEDbTest. Every test builds its rows with the base's helpers
// (pozycja, projekt, sqlKlucz, rodzajPoziomu) and queues its answers to message boxes through
// boxes before the call that shows one.
class FundStrukt : public kxtest::UEDbTest {};

// The tree is T with children B and two items coded A, and X sits under the first A. The test
// walks the whole dataset and keeps only these five keys. Siblings go by code, so A comes before
// B, and each child follows straight after its parent.
TEST_F(FundStrukt, SiblingsFollowTheirParentByCodeThenByKeyAsText) {
  const int top = pozycja(0, QStringLiteral("T"), 1);
  const int b = pozycja(top, QStringLiteral("B"), 2);
  const int a1 = pozycja(top, QStringLiteral("A"), 2);
  const int a2 = pozycja(top, QStringLiteral("A"), 2);
  const int pod = pozycja(a1, QStringLiteral("X"), 3);
  TdtmFundStrukt m(DB());
  QList<int> kolejnosc;
  for (m.qryKlasUE.first(); !m.qryKlasUE.eof(); m.qryKlasUE.next()) {
    const int id = m.qryKlasUE.fieldByName(QStringLiteral("ID_KLAS_UE")).asInteger();
    if (id == top || id == b || id == a1 || id == a2 || id == pod) kolejnosc << id;
  }
  // keys of one code compare as texts
  const bool a1Pierwszy = QString::number(a1) < QString::number(a2);
  // In the second order pod stays right after a1, because it is a1's child, even though a1 now
  // sorts second.
  const QList<int> oczekiwana = a1Pierwszy ? QList<int>{top, a1, pod, a2, b} : QList<int>{top, a2, a1, pod, b};
  EXPECT_EQ(kolejnosc, oczekiwana);

  // a key "10" sorts before "9" among siblings of one code
  m.memIndex.appendRecord({777, 0, QStringLiteral("P 777")});
  // "P 777 K 10" < "P 777 K 9" as text, which is the textual key order seen above.
  EXPECT_LT(m.IndeksPozycji(QStringLiteral("K"), 10, 777), m.IndeksPozycji(QStringLiteral("K"), 9, 777));
  EXPECT_EQ(m.IndeksPozycji(QStringLiteral("K"), 9, 777), QStringLiteral("P 777 K 9"));
  // A parent key missing from memIndex gives no prefix, only "code key".
  EXPECT_EQ(m.IndeksPozycji(QStringLiteral("K"), 9, 123456), QStringLiteral("K 9"));
}

// Each level's code is padded to 20 characters, so the index grows by over 20 characters per level
// down a twelve-level chain until one index no longer fits.
TEST_F(FundStrukt, AnIndexThatCannotBeComputedSortsApartAndTheBuildGoesOn) {
  int rodzic = 0;
  QList<int> lancuch;
  for (int poziom = 1; poziom <= 12; ++poziom) {
    // For example, level 1 gets the code "K1" followed by 18 'x'.
    rodzic = pozycja(rodzic, QStringLiteral("K%1").arg(poziom).leftJustified(20, QLatin1Char('x')), poziom);
    lancuch << rodzic;
  }
  TdtmFundStrukt m(DB());
  // the first item whose index does not fit gets "!!!", its descendants sort under it
  QStringList indeksy;
  for (const int id : lancuch) indeksy << m.memIndex.lookup(QStringLiteral("ID_KLAS_UE"), id, QStringLiteral("INDEX")).toString();
  // Only the first item that does not fit gets "!!!" alone. Deeper items get "!!! " followed by
  // their own parts, so they still sort under it.
  EXPECT_EQ(indeksy.count(QStringLiteral("!!!")), 1);
  EXPECT_TRUE(indeksy.last().startsWith(QStringLiteral("!!! "))) << indeksy.last().toStdString();
  EXPECT_TRUE(m.memIndex.lookup(QStringLiteral("ID_KLAS_UE"), lancuch.first(), QStringLiteral("INDEX"))
                  .toString()
                  .startsWith(QStringLiteral("K1")));
  // The deepest item is still in the dataset, which shows the build did not stop at the failure.
  EXPECT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), lancuch.last()));
}

// One case: its trace label, whether ID_PARENT names a real item, and the depth and dates the new
// row should get.
struct NowaPozycja {
  const char* opis;
  bool rodzicIstnieje;
  int poziom;
  QDate od, do_;
};

// Under p2 (level 2, 2021–2027) the new item takes depth 3 and p2's dates. Under the unknown key
// 999999 it takes depth 1 and the dates 2014-01-01 to 2080-12-31.
TEST_F(FundStrukt, ANewItemTakesItsDepthAndDatesFromItsParentAndIsCommitted) {
  const int top = pozycja(0, QStringLiteral("T"), 1);
  const int p2 = pozycja(top, QStringLiteral("P"), 2, QDate(2021, 1, 1), QDate(2027, 12, 31));
  const NowaPozycja przypadki[] = {
      {"under a level-2 item", true, 3, QDate(2021, 1, 1), QDate(2027, 12, 31)},
      {"under a key that names no item", false, 1, QDate(2014, 1, 1), QDate(2080, 12, 31)},
  };
  for (const NowaPozycja& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TdtmFundStrukt m(DB());
    m.qryKlasUE.append();
    m.qryKlasUE.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("N1"));
    m.qryKlasUE.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Nowa"));
    m.qryKlasUE.fieldByName(QStringLiteral("ID_PARENT")).setValue(p.rodzicIstnieje ? p2 : 999999);
    m.qryKlasUE.fieldByName(QStringLiteral("ID_POZIOM")).setValue(rodzajPoziomu());
    m.qryKlasUE.post();
    const int id = m.qryKlasUE.fieldByName(QStringLiteral("ID_KLAS_UE")).asInteger();
    // If post had not committed, this rollback would remove the row and the query below would
    // return nothing.
    DB().rollback();  // the save was committed already
    EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select POZIOM, DATA_OD, DATA_DO, LASTOPERMOD from KX_S_KLAS_UE "
                                                 "where ID_KLAS_UE = %1")
                                     .arg(id)),
              QStringList{QStringLiteral("%1|%2|%3|%4")
                              .arg(p.poziom)
                              .arg(p.od.toString(Qt::ISODate), p.do_.toString(Qt::ISODate))
                              .arg(sesja->s().UserID)});
    EXPECT_EQ(m.qryKlasUE.fieldByName(QStringLiteral("ID_KLAS_UE")).asInteger(), id) << "the saved item stays current";
    EXPECT_FALSE(m.memIndex.lookup(QStringLiteral("ID_KLAS_UE"), id, QStringLiteral("INDEX")).isNull());
  }
}

// Each refused post shows its message, throws SilentAbort and leaves the record in edit mode. That
// is why the same append is corrected and posted again, and why cancel is needed at the end.
TEST_F(FundStrukt, ChecksRefuseAnItemOrCategoryWithTheirMessages) {
  TdtmFundStrukt m(DB());
  m.qryKlasUE.append();
  m.qryKlasUE.fieldByName(QStringLiteral("ID_PARENT")).setValue(1);
  m.qryKlasUE.fieldByName(QStringLiteral("ID_POZIOM")).setValue(rodzajPoziomu());
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(m.qryKlasUE.post(), SilentAbort);
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Należy wypełnić kod pozycji!"));
  m.qryKlasUE.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("X"));
  m.qryKlasUE.fieldByName(QStringLiteral("DATA_OD")).setValue(QDate(2030, 1, 1));
  m.qryKlasUE.fieldByName(QStringLiteral("DATA_DO")).setValue(QDate(2029, 1, 1));
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(m.qryKlasUE.post(), SilentAbort);
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Data od nie może być późniejsza niż data do!"));
  EXPECT_TRUE(m.qryKlasUE.isEditing());
  m.qryKlasUE.cancel();

  m.qryKategorieUE.append();
  m.qryKategorieUE.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("K01"));
  // This category is posted without dates, and the table then holds 2004-01-01 to 2080-12-31.
  m.qryKategorieUE.post();
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select DATA_OD, DATA_DO from KX_S_KATEGORIE_UE where KOD = 'K01'")),
            QStringList{QStringLiteral("2004-01-01|2080-12-31")});
}

TEST_F(FundStrukt, VoivodeshipsOfAnItem) {
  const int top = pozycja(0, QStringLiteral("T"), 1);
  // p2 allows voivodeships 02 and 12, and p3 only 12. Rows 0, 1 and 2 of memKlasUEWoj are 02, 12
  // and 14 in that order.
  const int p2 = pozycja(top, QStringLiteral("P"), 2, {}, {}, QStringLiteral("02, 12"));
  const int p3 = pozycja(p2, QStringLiteral("D"), 3, {}, {}, QStringLiteral("12"));
  TdtmFundStrukt m(DB());
  ASSERT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), p3));
  ASSERT_EQ(m.memKlasUEWoj.recordCount(), 3);  // 02, 12, 14 valid in 2024
  const auto zaznaczone = [&] {
    QStringList k;
    for (m.memKlasUEWoj.first(); !m.memKlasUEWoj.eof(); m.memKlasUEWoj.next())
      if (m.memKlasUEWoj.fieldByName(QStringLiteral("CHECKED")).asBoolean())
        k << m.memKlasUEWoj.fieldByName(QStringLiteral("KW")).asString();
    return k.join(QLatin1Char(','));
  };
  EXPECT_EQ(zaznaczone(), QStringLiteral("12"));

  // unticking the last ticked one warns and keeps the item as it was
  boxes.answer(MsgButton::Ok);
  // Row 1 is 12, the only ticked row, so the toggle is refused and returns false without putting
  // the item into edit.
  EXPECT_FALSE(m.PrzelaczWojewodztwo(1));
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Należy wybrać przynajmniej jedno województwo!"));
  EXPECT_FALSE(m.qryKlasUE.isEditing());
  EXPECT_EQ(zaznaczone(), QStringLiteral("12"));

  // ticking every voivodeship stores an empty list
  EXPECT_TRUE(m.PrzelaczWojewodztwo(0));
  // Ticking 02 puts the item into edit and writes the ticked codes joined by ", ".
  EXPECT_EQ(m.qryKlasUE.fieldByName(QStringLiteral("WOJEWODZTWA")).asString(), QStringLiteral("02, 12"));
  EXPECT_TRUE(m.PrzelaczWojewodztwo(2));
  m.qryKlasUE.post();
  // coalesce and trim let both a null and a blank column count as the empty list.
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select coalesce(trim(WOJEWODZTWA), '') from KX_S_KLAS_UE where "
                                               "ID_KLAS_UE = %1")
                                    .arg(p3)),
            QString());

  // "Jak wyżej" copies the parent's
  ASSERT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), p3));
  // The parent's list "02, 12" reaches the table without a post in the test.
  m.WojewodztwaJakWyzej();
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select trim(WOJEWODZTWA) from KX_S_KLAS_UE where ID_KLAS_UE = %1").arg(p3)),
            QStringLiteral("02, 12"));

  // a top item's list cannot be changed
  ASSERT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), top));
  // A top item has no parent to restrict it, and toggling on it returns false.
  EXPECT_TRUE(m.WojewodztwaTylkoDoOdczytu());
  EXPECT_FALSE(m.PrzelaczWojewodztwo(0));
}

// rodzic has children and uzyta is used by project PR1, so both deletes are refused. wolna and a
// level no item uses are deleted.
TEST_F(FundStrukt, DeleteGuards) {
  const int top = pozycja(0, QStringLiteral("T"), 1);
  const int rodzic = pozycja(top, QStringLiteral("R"), 2);
  const int uzyta = pozycja(rodzic, QStringLiteral("U"), 3);
  const int wolna = pozycja(rodzic, QStringLiteral("W"), 3);
  projekt(QStringLiteral("PR1"), uzyta);
  // This level is referenced by no item, and the insert returns its key.
  const int wolnyPoziom = sqlKlucz(QStringLiteral("INSERT INTO KX_S_POZ_KLAS_UE (ID_POZIOM, KOD) VALUES (0, 'Wolny') "
                                                  "RETURNING ID_POZIOM"));
  TdtmFundStrukt m(DB());
  for (const int id : {rodzic, uzyta}) {
    ASSERT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), id));
    boxes.answer(MsgButton::Ok);
    EXPECT_THROW(m.qryKlasUE.remove(), SilentAbort) << id;
  }
  ASSERT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), wolna));
  m.qryKlasUE.remove();

  ASSERT_TRUE(m.qryPoziomy.locate(QStringLiteral("ID_POZIOM"), rodzajPoziomu()));
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(m.qryPoziomy.remove(), SilentAbort);
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Poziom użyty w klasyfikacji"));
  ASSERT_TRUE(m.qryPoziomy.locate(QStringLiteral("ID_POZIOM"), wolnyPoziom));
  // The count of boxes shown so far proves that the next delete asks nothing.
  const std::size_t pokazane = boxes.shown().size();
  m.qryPoziomy.remove();  // without a question
  EXPECT_EQ(boxes.shown().size(), pokazane);
  // After the rollback, rodzic and uzyta remain (2 rows) and the free level is gone, so both
  // deletes committed themselves.
  DB().rollback();
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_S_KLAS_UE where ID_KLAS_UE in (%1, %2, %3)")
                                     .arg(rodzic)
                                     .arg(uzyta)
                                     .arg(wolna)),
            2);
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_S_POZ_KLAS_UE where ID_POZIOM = %1").arg(wolnyPoziom)),
            0);
}

}  // namespace

namespace {

// One case: its trace label, whether the session stays as administrator, and whether the change
// controls are expected.
struct PrawoOkna {
  const char* opis;
  bool administrator;
  bool zmiany;
};

TEST_F(FundStrukt, TheWindowLetsOnlyTheWriteRightChangeAnything) {
  const int top = pozycja(0, QStringLiteral("T"), 1);
  const int uzyta = pozycja(top, QStringLiteral("U"), 2);
  projekt(QStringLiteral("PR1"), uzyta);
  // The administrator case must come first. The login below is never undone, so every later case
  // runs as BEZPRAW.
  const PrawoOkna przypadki[] = {{"administrator", true, true}, {"a user without rights", false, false}};
  for (const PrawoOkna& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The login happens before the data module and the window are built, so both see that user's
    // rights.
    if (!p.administrator) zalogujZPrawami(*sesja, QStringLiteral("BEZPRAW"), QByteArray(), QByteArray());
    TdtmFundStrukt m(DB());
    TfrmFundStrukt okno(m);
    // The window is shown first, because isVisible is true only for a shown window.
    okno.show();
    EXPECT_EQ(!okno.navKlasEdycja->isHidden(), p.zmiany);
    EXPECT_EQ(!okno.btnUsunKat->isHidden(), p.zmiany);
    ASSERT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), uzyta));
    // A used item shows its label and cannot be deleted, whatever the rights.
    EXPECT_TRUE(okno.lblKlasUzyta->isVisible());
    EXPECT_FALSE(okno.btnUsunKlas->isEnabled());
    EXPECT_EQ(okno.edKod->isEnabled(), p.zmiany);
    ASSERT_TRUE(m.qryKlasUE.locate(QStringLiteral("ID_KLAS_UE"), top));
    // The top item's code stays disabled even for the administrator.
    EXPECT_FALSE(okno.edKod->isEnabled()) << "a top item is read-only";
    okno.close();
  }
}

}  // namespace
