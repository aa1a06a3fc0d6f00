// The indicators as the forecast window shows them: percents with two decimals, edited without
// the sign.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTabWidget>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/forecast/fmWPFzWyk.h"
#include "platform/gui/DbGrid.h"

namespace {

class WskaznikiWidok : public wpftest::WersjaWPFTest {};

TEST_F(WskaznikiWidok, TheIndicatorsKeepTheirDecimalsOnScreen) {
  // The returned version id is not used; the data module is opened on the fixture's idUchwaly for
  // the year 2025.
  wersjaWzorcowa();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  TWPFzWykForm okno(dm);
  okno.show();
  okno.PageControl1->setCurrentWidget(okno.TabSheet5);
  ASSERT_TRUE(dm.memWskazniki.locate(QStringLiteral("ID_ALIAS"), QStringLiteral("B110")));
  // recNo counts from one and model rows count from zero, so this is B110's row in the grid.
  const int wiersz = dm.memWskazniki.recNo() - 1;
  struct {
    const char* rok;
    const char* widac;
    const char* edycja;
  } const przypadki[] = {{"2027", "101,50%", "101.50"}, {"2026", "98,00%", "98.00"}};
  for (const auto& p : przypadki) {
    const int k = okno.grdWskazniki->columnOf(QString::fromLatin1(p.rok));
    // A year with no grid column stops the test before an invalid index is read.
    ASSERT_GE(k, 0) << p.rok;
    const QModelIndex i = okno.grdWskazniki->model()->index(wiersz, k);
    EXPECT_EQ(i.data(Qt::DisplayRole).toString(), QString::fromLatin1(p.widac)) << p.rok;
    // A decimal comma in the edit text is turned into a point before comparing, so the check holds
    // under either separator; the percent sign shown on screen must not appear here.
    EXPECT_EQ(dm.memWskazniki.fieldByName(QString::fromLatin1(p.rok)).editText().replace(QLatin1Char(','), QLatin1Char('.')),
              QString::fromLatin1(p.edycja))
        << p.rok;
  }
}

}  // namespace
