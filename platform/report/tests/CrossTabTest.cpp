// Cross-tabs: cells, totals, order, and tables wider or longer than a page.
#include <gtest/gtest.h>

#include <map>

#include "platform/report/Report.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;
using report::PageObject;

namespace {

// Rows of cells as shown: the texts of each grid row, top to bottom, page after page.
std::vector<QStringList> gridRows(const report::PreparedReport& r, const QString& prefix) {
  std::vector<QStringList> rows;
  for (const report::Page& p : r.pages) {
    std::map<double, std::vector<const PageObject*>> byTop;
    for (const PageObject& o : p.objects)
      if (o.name.startsWith(prefix)) byTop[o.rect.top()].push_back(&o);
    for (auto& [top, cells] : byTop) {
      std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
      QStringList texts;
      for (const PageObject* c : cells) texts << c->text;
      rows.push_back(texts);
    }
  }
  return rows;
}

TEST(CrossTab, RowsByFirstAppearanceYearsInOrderAndExactTotals) {
  TestSource src({"NAZWA", "ROK", "WARTOSC"});
  // years out of order, a repeated cell that is summed, a missing cell
  src.add({QStringLiteral("Dochody ogółem"), 2025, kxtest::amount("100.10")})
      .add({QStringLiteral("Dochody ogółem"), 2024, kxtest::amount("1000000.20")})
      .add({QStringLiteral("Wydatki ogółem"), 2024, kxtest::amount("0.10")})
      .add({QStringLiteral("Wydatki ogółem"), 2024, kxtest::amount("0.20")})
      .add({QStringLiteral("Dochody ogółem"), 2026, kxtest::amount("-5")});
  report::Report r;
  r.load(kxtest::reportTemplates(), QStringLiteral("Prognoza.fr3"));
  r.setDataset(QStringLiteral("Prognoza"), src);
  r.setVariable(QStringLiteral("rok_od"), 2024);
  r.setVariable(QStringLiteral("rok_do"), 2026);
  const auto& p = r.prepare();
  ASSERT_EQ(p.pageCount(), 1);
  EXPECT_EQ(p.texts(QStringLiteral("lata")), QStringList{QStringLiteral("Na lata 2024 - 2026")});
  EXPECT_EQ(p.texts(QStringLiteral("strona")), QStringList{QStringLiteral("Strona 1 / 1")});
  const auto rows = gridRows(p, QStringLiteral("wpf."));
  const std::vector<QStringList> expected = {
      {"Wyszczególnienie", "2024", "2025", "2026", "Razem"},
      {"Dochody ogółem", "1 000 000,20", "100,10", "-5,00", "1 000 095,30"},
      {"Wydatki ogółem", "0,30", "", "", "0,30"},
      {"Razem", "1 000 000,50", "100,10", "-5,00", "1 000 095,60"},
  };
  EXPECT_EQ(rows, expected);
  // cells keep their values for spreadsheets
  const auto cells = p.pages[0].find(QStringLiteral("wpf.cell"));
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(kxtest::amountOf(*cells[0]), Currency::fromRaw(10000002000));
}

TEST(CrossTab, ATableWiderAndLongerThanThePageContinuesWithItsHeaders) {
  TestSource src({"NAZWA", "ROK", "WARTOSC"});
  for (int row = 1; row <= 60; ++row)
    for (int year = 2024; year <= 2040; ++year) src.add({QStringLiteral("Pozycja %1").arg(row), year, row * 1000 + year});
  report::Report r;
  r.loadXml(QStringLiteral(R"(<report><page paper="A4" margins="10">
      <reportTitle height="10"><text name="t" width="100" height="10">Tytuł</text></reportTitle>
      <reportSummary height="5"><crosstab name="ct" dataset="P" row="P.NAZWA" column="P.ROK" cell="P.WARTOSC"
          rowHeaderWidth="40" columnWidth="25" rowHeight="5"/></reportSummary></page></report>)"),
            QStringLiteral("Szeroka"));
  r.setDataset(QStringLiteral("P"), src);
  const auto& p = r.prepare();
  // 190 mm of width: 40 for the names and 6 years of 25 mm per block, so 17 years take 3 blocks;
  // 61 rows of 5 mm do not fit a page, so every block spans pages
  ASSERT_GE(p.pageCount(), 4);
  QStringList years;
  for (const QString& y : p.texts(QStringLiteral("ct.column")))
    if (!years.contains(y)) years << y;
  EXPECT_EQ(years.size(), 17);
  EXPECT_EQ(years.first(), QStringLiteral("2024"));
  EXPECT_EQ(years.last(), QStringLiteral("2040"));
  // every page opens with the header of its block; every row of every block has its name
  for (const report::Page& page : p.pages) {
    const PageObject* top = nullptr;
    for (const PageObject& o : page.objects)
      if (o.name.startsWith(QStringLiteral("ct.")) && (!top || o.rect.top() < top->rect.top())) top = &o;
    ASSERT_TRUE(top);
    EXPECT_EQ(top->name, QStringLiteral("ct.corner"));
  }
  EXPECT_EQ(p.texts(QStringLiteral("ct.row")).size(), 60 * 3);
  for (const report::Page& page : p.pages)
    for (const PageObject& o : page.objects) {
      EXPECT_LE(o.rect.right(), 200 + 1e-6);
      EXPECT_LE(o.rect.bottom(), 287 + 1e-6);
    }
}

}  // namespace
