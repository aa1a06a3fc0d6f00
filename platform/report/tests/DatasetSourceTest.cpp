// Printing straight from memory tables and queries of platform/db.
#include <gtest/gtest.h>

#include "platform/db/MemTable.h"
#include "platform/report/Report.h"
#include "platform/report/tests/ReportTestUtil.h"

namespace {

TEST(DatasetSource, MasterAndLinkedDetailMemoryTablesPrintTogether) {
  db::MemTable units, plan;
  units.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  units.addField(QStringLiteral("NAZWA"), db::FieldType::String, 60);
  units.open();
  units.appendRecord({1, QStringLiteral("Szkoła Podstawowa nr 1")});
  units.appendRecord({2, QStringLiteral("Ośrodek Pomocy Społecznej")});
  units.appendRecord({3, QStringLiteral("Jednostka bez planu")});
  plan.addField(QStringLiteral("ID_JB"), db::FieldType::Integer);
  plan.addField(QStringLiteral("PAR"), db::FieldType::String, 4);
  plan.addField(QStringLiteral("KWOTA"), db::FieldType::Currency);
  // The master is put on its first row before the link is set, so the detail starts out limited to
  // the plan rows of unit 1.
  units.first();
  plan.setMasterSource(&units, QStringLiteral("ID_JB"));
  plan.open();
  // The four plan rows are given out of unit order, and the amounts are passed as text into a
  // Currency field.
  for (auto [jb, par, kwota] : {std::tuple{1, "4210", "100.10"}, {2, "3110", "50000"}, {1, "4300", "0.20"}, {2, "4010", "0.05"}})
    plan.appendRecord({jb, QString::fromLatin1(par), QString::fromLatin1(kwota)});

  report::Report r;
  // Plan sits inside Jednostki, so its footer sums one unit's rows. The summary's SUM names Plan
  // as a second argument and totals every printed plan row: 100.30 + 50 000.05 = 50 100.35.
  r.loadXml(QStringLiteral(R"(<report><page>
      <data name="Jednostki" dataset="JB"><row height="5"><text name="jb" width="100" height="5">[JB."NAZWA"]</text></row>
        <data name="Plan" dataset="Plan"><row height="5"><text name="par" width="20" height="5">[Plan."PAR"]</text>
          <text name="kwota" left="20" width="30" height="5" format="amount">[Plan."KWOTA"]</text></row>
          <footer height="5"><text name="suma" width="50" height="5" format="amount">[SUM(Plan."KWOTA")]</text></footer></data></data>
      <reportSummary height="5"><text name="razem" width="50" height="5" format="amount">[SUM(Plan."KWOTA", Plan)]</text></reportSummary>
    </page></report>)"),
            QStringLiteral("Plan jednostek"));
  r.setDataset(QStringLiteral("JB"), units);
  r.setDataset(QStringLiteral("Plan"), plan);
  const auto& p = r.prepare();
  QStringList order;
  // Unit 3 has no plan rows, so it prints only its name, with no row and no footer sum.
  for (const report::PageObject* o : kxtest::readingOrder(p)) order << o->text;
  EXPECT_EQ(order, (QStringList{"Szkoła Podstawowa nr 1", "4210", "100,10", "4300", "0,20", "100,30",
                                "Ośrodek Pomocy Społecznej", "3110", "50 000,00", "4010", "0,05", "50 000,05",
                                "Jednostka bez planu", "50 100,35"}));
  // Currency keeps four decimal places as a raw integer, so 50 100.35 is raw 501003500.
  EXPECT_EQ(kxtest::amountOf(*p.pages[0].find(QStringLiteral("razem"))[0]), Currency::fromRaw(501003500));
  // Printing moves the master through every unit, yet it ends on the row it started on.
  EXPECT_EQ(units.recNo(), 1);
  EXPECT_EQ(plan.recordCount(), 2);  // the detail follows its master back
}

TEST(DatasetSource, PrintingLeavesTheDatasetOnItsRowAndSparesItsGrids) {
  db::MemTable t;
  t.addField(QStringLiteral("N"), db::FieldType::Integer);
  t.open();
  for (int i = 1; i <= 50; ++i) t.appendRecord({i});
  // Row 7 is chosen so the test can tell afterwards whether printing left the table where it found
  // it.
  t.setRecNo(7);
  // Counts every data event except UpdateRecord and CheckBrowseMode, which the limit below does
  // not include.
  struct Counting : db::DataLink {
    int events = 0;
    void dataEvent(db::DataEvent e, db::Field*) override {
      if (e != db::DataEvent::UpdateRecord && e != db::DataEvent::CheckBrowseMode) ++events;
    }
  } grid;
  t.addLink(&grid);
  report::Report r;
  r.loadXml(QStringLiteral(R"(<report><page><data dataset="T"><row height="5"><text name="n" width="20" height="5">[T."N"]</text></row>
      </data></page></report>)"),
            QStringLiteral("T"));
  r.setDataset(QStringLiteral("T"), t);
  EXPECT_EQ(r.prepare().texts(QStringLiteral("n")).size(), 50);
  EXPECT_EQ(t.recNo(), 7);
  // The table's controls must be enabled again once printing is done.
  EXPECT_FALSE(t.controlsDisabled());
  EXPECT_LE(grid.events, 2);  // told once that the rows were moved through, not fifty times
  t.removeLink(&grid);
}

}  // namespace
