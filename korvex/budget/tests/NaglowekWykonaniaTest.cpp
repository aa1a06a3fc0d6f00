// One header of expected execution per day and kind also when two workstations start it at
// once: the second attachment stands for the other workstation.
#include <gtest/gtest.h>

#include "korvex/budget/tests/PrzewidWykonTestowe.h"
#include "platform/db/Connection.h"
#include "platform/gui/MessageBox.h"

namespace {

using kxtest::PrzewidWykonDbTest;

class NaglowekWykonania : public PrzewidWykonDbTest {
 protected:
  int naglowki(const QDate& dzien) {
    DB().commit();
    return DB()
        .value(QStringLiteral("select count(*) from KX_PWYK where DATA_PWYK=:D and TYP_WYK=1"), {{QStringLiteral("D"), dzien}})
        .toInt();
  }
  QStringList pokazane() {
    QStringList out;
    for (const auto& x : boxes.shown()) out << x.text;
    return out;
  }
};

TEST_F(NaglowekWykonania, AHeaderStartedOnAnotherWorkstationMeanwhileIsNotDoubled) {
  TdtmPrzewidWykon& m = otworz();
  const QDate dzien(2024, 6, 30);
  std::unique_ptr<db::Connection> drugie = db_->connect();
  // the other workstation is creating the header of the same day and kind, not committed yet
  drugie->execute(QStringLiteral("UPDATE KX_LATA SET ROKB = ROKB WHERE ROKB = '2024'"));
  drugie->execute(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES (0, '2024', "
                                 "'2024-06-30', 1, 1)"));
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_EQ(m.NoweWykonanie(1, dzien, 100, false, 2), 0);
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!")});
  drugie->commit();
  EXPECT_EQ(naglowki(dzien), 1);
  // once it is committed, this workstation sees it and refuses as for its own
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_EQ(m.NoweWykonanie(1, dzien, 100, false, 2), 0);
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Dokument na dzień: 2024-06-30 już istnieje!")});
  EXPECT_EQ(naglowki(dzien), 1);
  // the year's lock is given back: the other workstation goes on with another day
  drugie->execute(QStringLiteral("UPDATE KX_LATA SET ROKB = ROKB WHERE ROKB = '2024'"));
  drugie->commit();
  drugie.reset();
}

}  // namespace
