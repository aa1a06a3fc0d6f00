// Detail bands linked to their master by fields: the engine finds a master's rows through an
// index; the pages must be the same as reading the whole detail through for every master row.
#include <gtest/gtest.h>

#include "platform/db/MemTable.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;

namespace {

// Sources that claim their rows move under the report: the engine reads them through for every
// master row, which is the behaviour the index must reproduce.
class ScannedSource : public TestSource {
 public:
  using TestSource::TestSource;
  bool rowsFollowOthers() const override { return true; }
};

class ScannedDataset : public report::DatasetSource {
 public:
  using DatasetSource::DatasetSource;
  bool rowsFollowOthers() const override { return true; }
};

// Masters 1 and 5 have no details, 2 has one, 3 and 4 many; 9 is nobody's master. The details
// are not in master order and master 4's rows change group twice.
const QString kTemplate = QStringLiteral(R"(<report><page width="120" height="60" margins="5">
  <data name="Mastery" dataset="M" printIfDetailEmpty="%1">
    <row height="5"><text name="m" width="100" height="5">[M."NAZWA"] pierwszy [D."N"]</text></row>
    <data name="Detale" dataset="D" masterFields="ID" detailFields="MID">
      <group condition="D.G"><header height="5"><text name="gh" width="100" height="5">grupa [D."G"]</text></header>
        <footer height="5"><text name="gf" width="100" height="5" format="amount">[SUM(D."KWOTA")]</text></footer></group>
      <row height="5" printIf='D."KWOTA" &lt;&gt; 0'><text name="d" width="100" height="5">[Line] [D."N"]</text></row>
      <footer height="5"><text name="df" width="100" height="5">[COUNT(Detale)] po [D."N"]</text></footer></data>
    <footer height="5"><text name="mf" width="100" height="5">[M."NAZWA"] [D."N"]</text></footer></data>
  <reportSummary height="5"><text name="razem" width="100" height="5" format="amount">[SUM(D."KWOTA", Detale)]</text></reportSummary>
</page></report>)");

struct DetailRow {
  QVariant mid;
  int g;
  const char* n;
  const char* kwota;
};

const std::vector<DetailRow> kDetails = {
    {3, 1, "c1", "10.00"}, {4, 1, "d1", "1.00"},  {9, 1, "x1", "7.00"}, {3, 1, "c2", "0"},
    {2, 1, "b1", "5.50"},  {4, 2, "d2", "2.00"},  {3, 2, "c3", "3.25"}, {4, 2, "d3", "0"},
    {4, 1, "d4", "4.00"},  {3, 2, "c4", "0.01"},  {3, 2, "c5", "1.00"},
};

void fillMasters(TestSource& m) {
  for (int id = 1; id <= 5; ++id) m.add({id, QStringLiteral("M%1").arg(id)});
}

// Every object of every page with its place, for comparing whole page models.
QStringList pageModel(const report::PreparedReport& r) {
  QStringList out;
  for (size_t p = 0; p < r.pages.size(); ++p)
    for (const report::PageObject& o : r.pages[p].objects)
      out << QStringLiteral("%1|%2|%3|%4|%5").arg(p).arg(o.name, o.text).arg(o.rect.left()).arg(o.rect.top());
  return out;
}

QStringList prepared(const QString& xml, report::DataSource& m, report::DataSource& d) {
  report::Report r;
  r.loadXml(xml, QStringLiteral("Detale"));
  r.setDataset(QStringLiteral("M"), m);
  r.setDataset(QStringLiteral("D"), d);
  return pageModel(r.prepare());
}

TEST(ReportDetailLink, IndexedDetailsPrintAsReadingThemThrough) {
  for (const bool printEmpty : {true, false}) {
    SCOPED_TRACE(printEmpty);
    const QString xml = kTemplate.arg(printEmpty ? QStringLiteral("true") : QStringLiteral("false"));
    TestSource m({"ID", "NAZWA"}), d({"MID", "G", "N", "KWOTA"});
    ScannedSource scannedD({"MID", "G", "N", "KWOTA"});
    fillMasters(m);
    for (const DetailRow& r : kDetails) {
      const QVariantList row{r.mid, r.g, QString::fromLatin1(r.n), kxtest::amount(r.kwota)};
      d.add(row);
      scannedD.add(row);
    }
    const QStringList indexed = prepared(xml, m, d);
    EXPECT_EQ(indexed, prepared(xml, m, scannedD));
    ASSERT_GT(indexed.size(), 10);

    report::Report r;
    r.loadXml(xml, QStringLiteral("Detale"));
    r.setDataset(QStringLiteral("M"), m);
    r.setDataset(QStringLiteral("D"), d);
    const auto& p = r.prepare();
    // a master row that asks for its details reads the first of them; otherwise the detail is
    // still past the end of the previous master's rows
    if (printEmpty)
      EXPECT_EQ(p.texts(QStringLiteral("m")).mid(1), QStringList({"M2 pierwszy ", "M3 pierwszy ", "M4 pierwszy ", "M5 pierwszy "}));
    else
      EXPECT_EQ(p.texts(QStringLiteral("m")), QStringList({"M2 pierwszy b1", "M3 pierwszy c1", "M4 pierwszy d1"}));
    EXPECT_EQ(p.texts(QStringLiteral("d")), QStringList({"1 b1", "1 c1", "2 c3", "3 c4", "4 c5", "1 d1", "2 d2", "3 d4"}));
    EXPECT_EQ(p.texts(QStringLiteral("gh")),
              QStringList({"grupa 1", "grupa 1", "grupa 2", "grupa 1", "grupa 2", "grupa 1"}));
    EXPECT_EQ(p.texts(QStringLiteral("df")), QStringList({"1 po b1", "4 po c5", "3 po d4"}));
    EXPECT_EQ(p.texts(QStringLiteral("mf")), QStringList{"M5 "});
    EXPECT_EQ(kxtest::amountOf(*p.pages.back().find(QStringLiteral("razem"))[0]), Currency::fromRaw(267600));
  }
}

// The engine's link equality matches numbers of any type and numbers with their text; the
// index must find exactly the rows equality finds, whatever types the link fields hold.
TEST(ReportDetailLink, LinkValuesOfEveryKindMatchAsEquality) {
  const auto cur = [](int v) { return QVariant::fromValue(Currency::fromInt(v)); };
  const auto text = [](int v) { return QVariant(QString::number(v)); };
  struct Case {
    const char* name;
    std::function<QVariant(int)> masterKey, detailKey;
  };
  const std::vector<Case> cases = {
      {"int and long", [](int v) { return QVariant(v); }, [](int v) { return QVariant(qlonglong(v)); }},
      {"int and currency", [](int v) { return QVariant(v); }, cur},
      {"currency and currency", cur, cur},
      {"double and int", [](int v) { return QVariant(double(v)); }, [](int v) { return QVariant(v); }},
      {"int and text", [](int v) { return QVariant(v); }, text},
      {"text and text", text, text},
      {"text and mixed", text, [&](int v) { return v % 2 ? text(v) : QVariant(v); }},
      {"null masters", [](int v) { return v == 3 ? QVariant() : QVariant(v); },
       [](int v) { return v == 4 ? QVariant() : QVariant(v); }},
  };
  const QString xml = kTemplate.arg(QStringLiteral("true"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSource m({"ID", "NAZWA"}), d({"MID", "G", "N", "KWOTA"});
    ScannedSource scannedD({"MID", "G", "N", "KWOTA"});
    for (int id = 1; id <= 5; ++id) m.add({c.masterKey(id), QStringLiteral("M%1").arg(id)});
    for (const DetailRow& r : kDetails) {
      const QVariantList row{c.detailKey(r.mid.toInt()), r.g, QString::fromLatin1(r.n), kxtest::amount(r.kwota)};
      d.add(row);
      scannedD.add(row);
    }
    const QStringList indexed = prepared(xml, m, d);
    EXPECT_EQ(indexed, prepared(xml, m, scannedD));
    EXPECT_TRUE(indexed.join(u'\n').contains(QStringLiteral("b1")));
  }
}

// Memory tables are reached by their record positions; a detail that follows its master by
// setMasterSource is still read through for every master row.
TEST(ReportDetailLink, DatasetDetailsAreReachedByRecordPosition) {
  db::MemTable masters, details;
  masters.addField(QStringLiteral("ID"), db::FieldType::Integer);
  masters.addField(QStringLiteral("NAZWA"), db::FieldType::String, 20);
  masters.open();
  for (int id = 1; id <= 5; ++id) masters.appendRecord({id, QStringLiteral("M%1").arg(id)});
  details.addField(QStringLiteral("MID"), db::FieldType::Integer);
  details.addField(QStringLiteral("G"), db::FieldType::Integer);
  details.addField(QStringLiteral("N"), db::FieldType::String, 10);
  details.addField(QStringLiteral("KWOTA"), db::FieldType::Currency);
  details.open();
  for (const DetailRow& r : kDetails)
    details.appendRecord({r.mid, r.g, QString::fromLatin1(r.n), QString::fromLatin1(r.kwota)});

  const QString xml = kTemplate.arg(QStringLiteral("true"));
  report::DatasetSource m(masters), d(details);
  ScannedDataset scannedD(details);
  // the first master row reads the detail where the program left it
  details.setRecNo(4);
  const QStringList indexed = prepared(xml, m, d);
  details.setRecNo(4);
  EXPECT_EQ(indexed, prepared(xml, m, scannedD));
  EXPECT_TRUE(indexed.join(u'\n').contains(QStringLiteral("4 c5")));

  // positions straight, including back onto the last row after the end
  for (const int row : {10, 11, 10, 0, 5, 100, 0})
    d.seek(row);
  EXPECT_EQ(details.recNo(), 1);
  d.seek(11);
  EXPECT_TRUE(d.eof());
  d.seek(10);
  EXPECT_FALSE(d.eof());
  EXPECT_EQ(d.value(QStringLiteral("N")).toString(), QStringLiteral("c5"));
  d.seek(3);
  EXPECT_EQ(d.value(QStringLiteral("N")).toString(), QStringLiteral("c2"));

  details.setMasterSource(&masters, QStringLiteral("ID"), QStringLiteral("MID"));
  EXPECT_TRUE(d.rowsFollowOthers());
}

}  // namespace
