// Approval of requests in the unit-plan window with the commitment register installed: the free
// funds are checked whether or not the commitment column is shown. The request is chosen after
// the window opened, on the unit chosen in the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "korvex/budget/fmBudzetJ.h"
#include "korvex/budget/tests/PrzewidWykonTestowe.h"
#include "korvex/shell/ParamsKX.h"
#include "platform/gui/DbGrid.h"

namespace {

using kxtest::PrzewidWykonDbTest;

// Fixture for the unit-plan window. After the base database setup it installs a parameter object
// read from Korvex.ini inside a temporary directory, then calls rejestr. The test relies on
// rejestr for the commitment checkbox to be shown.
class WolneSrodkiOkno : public PrzewidWykonDbTest {
 protected:
  void SetUp() override {
    PrzewidWykonDbTest::SetUp();
    UstawParamsKX(std::make_unique<TParamsKX>(katalog.filePath(QStringLiteral("Korvex.ini"))));
    rejestr();
  }
  void TearDown() override {
    // The window is released first, then the parameter object, then the base teardown. This is the
    // reverse of the order SetUp builds them in.
    okno.reset();
    UstawParamsKX(nullptr);
    PrzewidWykonDbTest::TearDown();
  }
  // A request of unit a dated 1 June with one change of line 421; its key.
  int wniosek(const QString& nr, double zmiana) {
    // Inserted with key 0. The stored key is read back through RETURNING and becomes the link of
    // the version row below.
    const int id = DB().value(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, PODTYP, NR_W, DATA_W) "
                                             "VALUES (0, :JB, '2024', 1, 2, :NR, '2024-06-01') RETURNING ID_WNIOSKU"),
                              {{QStringLiteral("JB"), a}, {QStringLiteral("NR"), nr}})
                       .toInt();
    // The version row points at the request through ID_UCHWALY. Its one position below carries the
    // signed change as WARTOSC, with flow W, on the same classification 750/75023/421.
    const int v = DB().value(QStringLiteral("INSERT INTO KX_WNIOSEK_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                            "VALUES (0, :JB, '2024', 0, 1, :W) RETURNING IDSPRAW"),
                             {{QStringLiteral("JB"), a}, {QStringLiteral("W"), id}})
                      .toInt();
    sql(QStringLiteral("INSERT INTO KX_WNIOSEK_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                       "PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (0, :S, 0, '750', '75023', '421', '0', :K, "
                       "'W', 0, 0, '')"),
        {{QStringLiteral("S"), v}, {QStringLiteral("K"), zmiana}});
    return id;
  }
  // Clicks the centre of the row's first cell, then processes events so the grid's selection
  // handlers have moved the dataset before the caller reads it. The row index must be below the
  // model's row count.
  static void wybierz(gui::DbGrid* g, int wiersz) {
    ASSERT_LT(wiersz, g->model()->rowCount());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                      g->visualRect(g->model()->index(wiersz, 0)).center());
    QApplication::processEvents();
  }

  QTemporaryDir katalog;
  std::unique_ptr<TfrmBudzetJ> okno;
};

// Adopted 2000 and committed 10 700 leave 8700 short before any request. A change of -1500 leaves
// 10 200 short, so it is refused with the free-funds message. A change of +9000 leaves 300 free,
// so it reaches the confirmation instead.
TEST_F(WolneSrodkiOkno, TheRegisterChecksTheFreeFundsAlsoWithTheCommitmentColumnHidden) {
  zalogujZKodami({QStringLiteral("P_W"), QStringLiteral("P_Wn"), QStringLiteral("P_Wz"), QStringLiteral("I_JB")});
  // adopted 2000, committed 10 700 (both contracts): a decrease falls short, an increase of 9000 covers it
  const int zaDuzo = wniosek(QStringLiteral("1"), -1500);
  const int wolno = wniosek(QStringLiteral("2"), 9000);
  okno = fmBudzetJ::UtworzOkno(1, 0);
  okno->show();
  QApplication::processEvents();
  TfrmBudzetJ& o = *okno;
  ASSERT_FALSE(o.cbZaang->isHidden());  // the register is installed
  // The commitment column is installed but left unchecked. This is the case where the free-funds
  // check must still run.
  ASSERT_FALSE(o.cbZaang->isChecked());
  // A unit is chosen before any request, because the request list follows the unit selected in
  // this grid.
  wybierz(o.GridJB, 0);
  struct Przypadek {
    int wiersz, id;
    bool zatwierdzony;
  };
  // Rows 0 and 1 are expected to hold requests 1 and 2 in that order. The ID_WNIOSKU check below
  // confirms each pairing.
  for (const Przypadek& p : {Przypadek{0, zaDuzo, false}, Przypadek{1, wolno, true}}) {
    SCOPED_TRACE(p.id);
    wybierz(o.GridWnioski, p.wiersz);
    ASSERT_EQ(o.qryWnioski.fieldByName(QStringLiteral("ID_WNIOSKU")).asInteger(), p.id);
    boxes.clear();
    // The boxes are cleared so shown() holds only this click's box. Yes answers the confirmation
    // question, and Ok dismisses the refusal.
    boxes.answer(p.zatwierdzony ? gui::MsgButton::Yes : gui::MsgButton::Ok);
    ASSERT_TRUE(o.BtZatwWniosek->isEnabled());
    o.BtZatwWniosek->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, p.zatwierdzony
                                         ? QStringLiteral("Czy jesteś pewien, że chcesz zatwierdzić wybrany wniosek?")
                                         : QStringLiteral("Przekroczono kwotę wolnych środków. Nie można zatwierdzić "
                                                          "tego wniosku."));
    DB().commit();
    // Only the approved request gets an approval date. The refused one keeps DATAZATW null.
    EXPECT_EQ(DB().value(QStringLiteral("SELECT DATAZATW FROM KX_WNIOSKI WHERE ID_WNIOSKU=:W"), {{QStringLiteral("W"), p.id}})
                  .isNull(),
              !p.zatwierdzony);
  }
}

}  // namespace
