// Banded layout: groups, details, aggregates, page breaks and repeated headers.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <map>

#include "platform/report/DisplayFormat.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;
using report::PageObject;

namespace {

// Plan positions of three divisions, three chapters each; every fourth position has documents.
class ListReport : public ::testing::Test {
 protected:
  // Builds 3 divisions × 3 chapters × 7 positions = 63 rows with ids 1 to 63. Every fifth row gets
  // a long name that wraps. Every fourth row gets two documents in Dok, linked by ID_POZ. The
  // expected sums per division and the total are added up at the same time.
  void SetUp() override {
    int id = 0;
    for (const char* dz : {"600", "750", "801"}) {
      for (const char* rz : {"01", "04", "95"}) {
        for (int n = 0; n < 7; ++n) {
          ++id;
          // amounts with grosze that doubles would not add exactly
          const Currency amount = Currency::fromRaw(qint64(id) * 1234567 % 90000000 + 1000);
          const QString name = id % 5 == 0 ? QStringLiteral("Zakup materiałów i wyposażenia dla szkół podstawowych "
                                                            "oraz przedszkoli prowadzonych przez gminę – pozycja %1")
                                                 .arg(id)
                                           : QStringLiteral("Wydatki bieżące %1").arg(id);
          // PAR, 4000 + id, is unique for each row, and it is the key the document check uses.
          poz.add({id, QString::fromLatin1(dz), QString::fromLatin1(dz) + QString::fromLatin1(rz),
                   QString::number(4000 + id), name, QVariant::fromValue(amount)});
          byDzial[QString::fromLatin1(dz)] += amount;
          byRozdzial.emplace_back(QString::fromLatin1(dz) + QString::fromLatin1(rz), Currency());
          total += amount;
          // Ids 4, 8, ... 60 make 15 positions with documents, 30 documents in all.
          if (id % 4 == 0) {
            for (int d = 1; d <= 2; ++d) {
              const QString numer = QStringLiteral("UM/%1/%2").arg(id).arg(d);
              dok.add({id, numer, QVariant::fromValue(Currency::fromInt(d))});
              // Documents are kept under the PAR text that the report prints, so they can be
              // compared with what is read from the pages.
              docs[QString::number(4000 + id)] << numer;
            }
          }
        }
      }
    }
    // The dataset names must match those used in the template. JEDNOSTKA is set directly and wins
    // over a variable handler.
    report.load(kxtest::reportTemplates(), QStringLiteral("Lista.fr3"));
    report.setDataset(QStringLiteral("Poz"), poz);
    report.setDataset(QStringLiteral("Dok"), dok);
    report.setVariable(QStringLiteral("JEDNOSTKA"), QStringLiteral("Gmina Zażółć"));
  }

  TestSource poz{{"ID", "DZIAL", "ROZDZIAL", "PAR", "NAZWA", "KWOTA"}};
  TestSource dok{{"ID_POZ", "NUMER", "KWOTA"}};
  // std::map orders keys, so the divisions come out as 600, 750, 801. That is also the order in
  // which they are added and printed.
  std::map<QString, Currency> byDzial;
  std::vector<std::pair<QString, Currency>> byRozdzial;
  // For each PAR, the document numbers in the order they were added to Dok.
  std::map<QString, QStringList> docs;
  // Sum of every row amount. The running total on the last page must equal it exactly.
  Currency total;
  report::Report report;
};

TEST_F(ListReport, GroupSumsCloseTheirGroupsAndDocumentsFollowTheirPosition) {
  const report::PreparedReport& r = report.prepare();
  const report::DisplayFormat amount = report::DisplayFormat::amount();

  // group footers in order, with the key of the group they close (taken from the last row)
  QStringList expectedDzial, expectedLabels;
  // Walking the map in key order gives the division footers in print order.
  for (const auto& [dz, sum] : byDzial) {
    expectedDzial << amount.format(QVariant::fromValue(sum));
    expectedLabels << QStringLiteral("Razem dział %1:").arg(dz);
  }
  EXPECT_EQ(r.texts(QStringLiteral("kwotaDzialu")), expectedDzial);
  EXPECT_EQ(r.texts(QStringLiteral("sumaDzialu")), expectedLabels);
  // Each of the 9 chapters closes with a count of its 7 positions.
  EXPECT_EQ(r.texts(QStringLiteral("liczbaRozdzialu")), QStringList(9, QStringLiteral("pozycji: 7")));

  // chapter sums add up to their division, exactly
  std::map<QString, Currency> chapters;
  QString chapter;
  QString par;
  std::map<QString, QStringList> seenDocs;
  // Walks the pages in reading order, remembering the last chapter header and the last PAR seen.
  // Row amounts are added to the current chapter. A chapter footer must equal what was added since
  // that chapter began. A document belongs to the PAR above it.
  for (const PageObject* o : kxtest::readingOrder(r)) {
    if (o->name == QLatin1String("rozdzial")) chapter = o->text;
    if (o->name == QLatin1String("kwota")) chapters[chapter] += kxtest::amountOf(*o);
    if (o->name == QLatin1String("kwotaRozdzialu")) {
      EXPECT_EQ(kxtest::amountOf(*o), chapters[chapter]) << chapter.toStdString();
    }
    if (o->name == QLatin1String("par")) par = o->text;
    if (o->name == QLatin1String("dokument")) seenDocs[par] << o->text;
  }
  // 9 distinct chapter keys mean each chapter header was printed.
  EXPECT_EQ(chapters.size(), 9u);
  // Equal maps mean every document printed once, under its own position and in dataset order.
  EXPECT_EQ(seenDocs, docs);

  // The grand total prints once, on the last page.
  const auto sum = r.pages.back().find(QStringLiteral("kwotaOgolem"));
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_EQ(kxtest::amountOf(*sum[0]), total);
  EXPECT_EQ(r.texts(QStringLiteral("jednostka")), QStringList{QStringLiteral("Gmina Zażółć")});
  // The year comes from the template here, since no variable handler is set.
  EXPECT_EQ(r.texts(QStringLiteral("tytul")), QStringList{QStringLiteral("Plan wydatków na rok 2024")});
}

// Checks every page of the long list: the repeated headers, the rows staying above the page
// footer, and the page sum against a running total carried from page to page.
TEST_F(ListReport, PageSpanningTableRepeatsHeadersAndTotalsEveryPage) {
  const report::PreparedReport& r = report.prepare();
  // 63 rows, with the wrapped long names, spill over at least three pages.
  ASSERT_GE(r.pageCount(), 3);
  const int n = r.pageCount();
  Currency carried;
  for (int i = 0; i < n; ++i) {
    const report::Page& page = r.pages[size_t(i)];
    SCOPED_TRACE(i + 1);
    // page header from the second page on, column header on every page, above the rows
    const auto header = page.find(QStringLiteral("naglowek"));
    // The page header is left off the first page.
    EXPECT_EQ(header.size(), i == 0 ? 0u : 1u);
    const auto columns = page.find(QStringLiteral("kolPar"));
    ASSERT_EQ(columns.size(), 1u);
    const auto rows = page.find(QStringLiteral("kwota"));
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(columns[0]->rect.top(), rows.front()->rect.top());
    if (i > 0) {
      EXPECT_LT(header[0]->rect.top(), columns[0]->rect.top());
    }
    // rows stay above the page footer
    const double footerTop = page.size.height() - 10 - 12;
    for (const PageObject& o : page.objects)
      if (o.band != report::BandKind::PageFooter) {
        // The 1e-6 slack allows for floating-point layout positions.
        EXPECT_LE(o.rect.bottom(), footerTop + 1e-6) << o.name.toStdString();
      }
    // the page's own sum and the running total
    Currency onPage;
    for (const PageObject* o : rows) onPage += kxtest::amountOf(*o);
    carried += onPage;
    const auto pageSum = page.find(QStringLiteral("sumaStrony"));
    const auto running = page.find(QStringLiteral("przeniesienie"));
    ASSERT_EQ(pageSum.size(), 1u);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(kxtest::amountOf(*pageSum[0]), onPage);
    EXPECT_EQ(kxtest::amountOf(*running[0]), carried);
    // Every page footer already shows the final page count n.
    EXPECT_EQ(page.texts(QStringLiteral("strona")), QStringList{QStringLiteral("Strona %1 z %2").arg(i + 1).arg(n)});
  }
  // The last running total equals the full sum, so no row is lost or repeated at a page break.
  EXPECT_EQ(carried, total);
}

TEST_F(ListReport, VariablesAreSetAskedForOrTakenFromTheTemplate) {
  // The handler supplies rok, which overrides the template's year. Its value for jednostka loses
  // to the value set with setVariable. nullopt leaves any other name alone.
  report.setVariableHandler([](const QString& name) -> std::optional<QVariant> {
    if (name == QLatin1String("rok")) return 2025;
    if (name == QLatin1String("jednostka")) return QStringLiteral("z funkcji");
    return std::nullopt;
  });
  const report::PreparedReport& r = report.prepare();
  EXPECT_EQ(r.texts(QStringLiteral("tytul")), QStringList{QStringLiteral("Plan wydatków na rok 2025")});
  EXPECT_EQ(r.texts(QStringLiteral("jednostka")), QStringList{QStringLiteral("Gmina Zażółć")});  // set wins
}

// ------------------------------------------------------------------ small templates

report::PreparedReport prepare(const QString& xml, std::initializer_list<std::pair<const char*, TestSource*>> sources,
                               const std::function<void(report::Report&)>& setup = {}) {
  // Builds a fresh report from inline XML, binds each named source, then runs the optional setup
  // before prepare so that it can set variables or change the layout.
  report::Report r;
  r.loadXml(xml, QStringLiteral("Test"));
  for (const auto& [name, src] : sources) r.setDataset(QString::fromLatin1(name), *src);
  if (setup) setup(r);
  return r.prepare();
}

// Finds an object's page by pointer identity, numbered from 1. It returns 0 for an object that is
// not on any page of r.
int pageOf(const report::PreparedReport& r, const PageObject* o) {
  for (size_t i = 0; i < r.pages.size(); ++i)
    for (const PageObject& p : r.pages[i].objects)
      if (&p == o) return int(i) + 1;
  return 0;
}

// Pairs of page number and text for every object of that name, in reading order.
std::vector<std::pair<int, QString>> pagedTexts(const report::PreparedReport& r, const char* name) {
  std::vector<std::pair<int, QString>> out;
  for (const PageObject* o : kxtest::readingOrder(r))
    if (o->name == QLatin1String(name)) out.emplace_back(pageOf(r, o), o->text);
  return out;
}

// Two groups of four rows on pages that hold about one and a half groups.
TEST(Layout, KeepTogetherMovesAGroupThatWouldBeSplit) {
  // Two groups, G = 1 and 2, of four rows each.
  TestSource src({"G", "N"});
  for (int g = 1; g <= 2; ++g)
    for (int n = 1; n <= 4; ++n) src.add({g, n});
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    // A height of 60 less two margins of 5 leaves 50, ten bands of 5. A group takes six bands:
    // header, four rows and footer. Group 2's header still fits on page 1, but the rest of its
    // group does not.
    const QString xml = QStringLiteral(R"(<report><page width="100" height="60" margins="5">
      <data dataset="D"><group condition="D.G" keepTogether="%1">
        <header height="5"><text name="h" width="90" height="5">grupa [D."G"]</text></header>
        <footer height="5"><text name="f" width="90" height="5">koniec [D."G"]</text></footer></group>
      <row height="5"><text name="r" width="90" height="5">[D."G"].[D."N"]</text></row></data></page></report>)")
                            .arg(keep ? QStringLiteral("true") : QStringLiteral("false"));
    const auto r = prepare(xml, {{"D", &src}});
    const auto heads = pagedTexts(r, "h");
    ASSERT_EQ(heads.size(), 2u);
    // Without keepTogether group 2's header stays on page 1. With it, the header moves to page 2.
    EXPECT_EQ(heads[1].first, keep ? 2 : 1);
    // with keepTogether every row of group 2 and its footer are on the page of its header
    if (keep) {
      for (const auto& [page, text] : pagedTexts(r, "r"))
        if (text.startsWith(u'2')) {
          EXPECT_EQ(page, 2) << text.toStdString();
        }
      EXPECT_EQ(pagedTexts(r, "f")[1].first, 2);
    }
  }
}

TEST(Layout, RepeatedHeadersOpenEveryFollowingPage) {
  TestSource src({"G", "N"});
  // 30 rows in a single group. Each page fits 14 bands of 5. Two are repeated headers, leaving 12
  // rows, so the rows take three pages: 12, 12 and 6.
  for (int n = 1; n <= 30; ++n) src.add({1, n});
  const auto r = prepare(QStringLiteral(R"(<report><page width="100" height="80" margins="5">
      <data dataset="D">
        <header height="5" repeat="true"><text name="th" width="90" height="5">nagłówek tabeli</text></header>
        <group condition="D.G"><header height="5" repeat="true"><text name="gh" width="90" height="5">grupa [D."G"]</text></header></group>
        <row height="5"><text name="r" width="90" height="5">[Line]</text></row></data></page></report>)"),
                         {{"D", &src}});
  ASSERT_GE(r.pageCount(), 3);
  for (int i = 0; i < r.pageCount(); ++i) {
    const auto& page = r.pages[size_t(i)];
    const auto th = page.find(QStringLiteral("th"));
    const auto gh = page.find(QStringLiteral("gh"));
    const auto rows = page.find(QStringLiteral("r"));
    ASSERT_EQ(th.size(), 1u);
    ASSERT_EQ(gh.size(), 1u);
    EXPECT_LT(th[0]->rect.top(), gh[0]->rect.top());
    EXPECT_LT(gh[0]->rect.top(), rows.front()->rect.top());
    // The flag marks a header copied onto a following page, not its first printing.
    EXPECT_EQ(th[0]->repeated, i > 0);
    // The repeated group header shows the key of the group that is still open.
    EXPECT_EQ(gh[0]->text, QStringLiteral("grupa 1"));
  }
  // row numbers run on across pages
  QStringList lines = r.texts(QStringLiteral("r"));
  ASSERT_EQ(lines.size(), 30);
  EXPECT_EQ(lines.first(), QStringLiteral("1"));
  EXPECT_EQ(lines.last(), QStringLiteral("30"));
}

TEST(Layout, PrintConditionsChildBandsAndPageBreaks) {
  TestSource src({"G", "K"});
  // Rows with K = 0 are hidden by the row's printIf: one in each group.
  src.add({1, 5}).add({1, 0}).add({1, 7}).add({2, 0}).add({2, 3});
  const auto r = prepare(QStringLiteral(R"(<report><page width="100" height="200" margins="5">
      <data name="Dane" dataset="D">
        <group condition="D.G"><footer height="5" pageBreakAfter="true">
          <text name="suma" width="40" height="5">[SUM(D."K")]</text>
          <text name="ile" left="40" width="20" height="5">[COUNT()]</text>
          <text name="wszystkie" left="60" width="20" height="5">[COUNT(Dane, 1)]</text></footer></group>
        <row height="5" printIf='D."K" &lt;&gt; 0'>
          <text name="k" width="40" height="5">[D."K"]</text>
          <text name="duze" left="40" width="40" height="5" printIf='D."K" &gt; 6'>duża</text>
          <child height="4" printIf='D."K" = 5'><text name="dziecko" width="40" height="4">po pięciu</text></child>
        </row></data></page></report>)"),
                         {{"D", &src}});
  // The break after group 1 moves group 2 to page 2.
  ASSERT_EQ(r.pageCount(), 2);  // the break after the last group opens no empty page
  EXPECT_EQ(r.pages[0].texts(QStringLiteral("k")), (QStringList{"5", "7"}));
  EXPECT_EQ(r.pages[1].texts(QStringLiteral("k")), (QStringList{"3"}));
  // SUM gives 12 for group 1 because its hidden row adds 0.
  EXPECT_EQ(r.texts(QStringLiteral("suma")), (QStringList{"12", "3"}));
  // COUNT() counts only the rows that printed: 2 of 3, and 1 of 2.
  EXPECT_EQ(r.texts(QStringLiteral("ile")), (QStringList{"2", "1"}));
  // COUNT(Dane, 1) gives the full row counts of each group, hidden rows included.
  EXPECT_EQ(r.texts(QStringLiteral("wszystkie")), (QStringList{"3", "2"}));
  // Only the row with K = 7 meets the object's own printIf.
  EXPECT_EQ(r.texts(QStringLiteral("duze")), (QStringList{"duża"}));
  const auto k = r.pages[0].find(QStringLiteral("k"));
  const auto child = r.pages[0].find(QStringLiteral("dziecko"));
  ASSERT_EQ(child.size(), 1u);
  // The child band, printed only for K = 5, sits right under its row, and the next row starts
  // right under the child.
  EXPECT_DOUBLE_EQ(child[0]->rect.top(), k[0]->rect.bottom());
  EXPECT_DOUBLE_EQ(k[1]->rect.top(), child[0]->rect.bottom());
}

TEST(Layout, StretchedTextGrowsItsRowAndMaxObjectsFollow) {
  TestSource src({"T"});
  src.add({QStringLiteral("krótki")})
      .add({QStringLiteral("bardzo długi opis pozycji planu, który nie mieści się w jednym wierszu kolumny "
                           "i musi zostać złamany na kilka wierszy")})
      .add({QStringLiteral("znowu krótki")});
  // A grow text gets taller to fit its wrapped text. Max objects stretch to the tallest height in
  // the row, so they all share it.
  const auto r = prepare(QStringLiteral(R"(<report><page width="100" height="200" margins="5">
      <data dataset="D"><row height="5">
        <text name="opis" width="40" height="5" stretch="grow">[D."T"]</text>
        <text name="ramka" left="40" width="20" height="5" frame="all" stretch="max">x</text>
        <text name="uwagi" left="70" width="25" height="5" frame="all" stretch="max">[IIF(D."T" = 'znowu krótki', 'uwaga, która sama zajmuje kilka wierszy komórki', '')]</text>
        <line name="kreska" left="60" width="0" height="5" stretch="max"/>
      </row></data></page></report>)"),
                         {{"D", &src}});
  const auto opis = r.pages[0].find(QStringLiteral("opis"));
  const auto ramka = r.pages[0].find(QStringLiteral("ramka"));
  const auto kreska = r.pages[0].find(QStringLiteral("kreska"));
  ASSERT_EQ(opis.size(), 3u);
  EXPECT_DOUBLE_EQ(opis[0]->rect.height(), 5);
  // The long description wraps to more than twice the row's height.
  EXPECT_GT(opis[1]->rect.height(), 10);
  EXPECT_DOUBLE_EQ(ramka[1]->rect.height(), opis[1]->rect.height());
  // A line set to max is stretched along with the frames.
  EXPECT_DOUBLE_EQ(kreska[1]->line.length(), opis[1]->rect.height());
  // The next row starts where the grown row ends.
  EXPECT_DOUBLE_EQ(opis[2]->rect.top(), opis[1]->rect.bottom());
  // a "max" cell with text of its own grows the row too, and the others follow it
  const auto uwagi = r.pages[0].find(QStringLiteral("uwagi"));
  // Row 3's text grows only in the max cell, and that still makes the whole row taller.
  EXPECT_GT(uwagi[2]->rect.height(), 10);
  // A grow object with short text keeps its own height, while max objects follow the tallest one.
  EXPECT_DOUBLE_EQ(opis[2]->rect.height(), 5);
  EXPECT_DOUBLE_EQ(ramka[2]->rect.height(), uwagi[2]->rect.height());
}

TEST(Layout, PagesShownByConditionOrByTheProgram) {
  TestSource src({"N"});
  src.add({1});
  const QString xml = QStringLiteral(R"(<report><variables><variable name="wskazniki"/></variables>
      <page name="Glowna"><reportTitle height="5"><text name="a" width="50" height="5">główna</text></reportTitle></page>
      <page name="WskaznikiPage" printIf="wskazniki"><reportTitle height="5"><text name="b" width="50" height="5">wskaźniki</text></reportTitle></page>
      <page name="Uwagi"><reportTitle height="5"><text name="c" width="50" height="5">uwagi [Page]/[TotalPages]</text></reportTitle></page>
    </report>)");
  // The middle page prints only when wskazniki is true. TotalPages counts only the pages that
  // print: 3/3.
  auto r = prepare(xml, {}, [](report::Report& rep) { rep.setVariable(QStringLiteral("wskazniki"), true); });
  EXPECT_EQ(r.pageCount(), 3);
  EXPECT_EQ(r.texts(QStringLiteral("c")), QStringList{QStringLiteral("uwagi 3/3")});
  // Hides the middle page with its condition and the last page from the program. The lowercase
  // name still finds the page named Uwagi.
  r = prepare(xml, {}, [](report::Report& rep) {
    rep.setVariable(QStringLiteral("wskazniki"), false);
    rep.layout().page(QStringLiteral("uwagi"))->visible = false;
  });
  EXPECT_EQ(r.pageCount(), 1);
  EXPECT_EQ(r.texts(QStringLiteral("a")), QStringList{QStringLiteral("główna")});
}

// With no rows, the data band's header and footer are skipped. The page summary still prints once,
// and SUM over nothing gives 0.
TEST(Layout, EmptyDatasetPrintsNeitherHeaderNorFooter) {
  TestSource src({"K"});
  const auto r = prepare(QStringLiteral(R"(<report><page>
      <data dataset="D"><header height="5"><text name="h" width="50" height="5">nagłówek</text></header>
        <row height="5"><text name="r" width="50" height="5">[D."K"]</text></row>
        <footer height="5"><text name="f" width="50" height="5">[SUM(D."K")]</text></footer></data>
      <reportSummary height="5"><text name="s" width="50" height="5">razem [SUM(D."K")]</text></reportSummary>
    </page></report>)"),
                         {{"D", &src}});
  ASSERT_EQ(r.pageCount(), 1);
  EXPECT_TRUE(r.texts(QStringLiteral("h")).isEmpty());
  EXPECT_TRUE(r.texts(QStringLiteral("f")).isEmpty());
  EXPECT_EQ(r.texts(QStringLiteral("s")), QStringList{QStringLiteral("razem 0")});
}

TEST(Layout, RichTextAndPicturesComeFromTheData) {
  // A solid red 40×20 image, saved as PNG bytes in memory.
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  red.save(&buf, "PNG");
  QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1250 {\\b Uzasadnienie:} ");
  // The text is repeated so that it wraps well past the 5-unit row height.
  for (int i = 0; i < 30; ++i) rtf += QStringLiteral("zwi\\'eakszenie planu wydatk\\'f3w ");
  rtf += u'}';
  TestSource src({"OPIS", "LOGO"});
  // The same PNG comes from the data for logo and is embedded as base64 for herb.
  src.add({rtf, png});
  const auto r = prepare(QStringLiteral(R"(<report><page width="150" height="200" margins="5">
      <data dataset="D"><row height="5">
        <rich name="opis" width="60" height="5" stretch="grow">[D."OPIS"]</rich>
        <picture name="logo" left="70" width="20" height="10" source='D."LOGO"'/>
        <picture name="herb" left="100" width="10" height="10">%1</picture>
        <text name="pod" left="0" top="5" width="60" height="5">dalej</text>
      </row></data></page></report>)")
                             .arg(QString::fromLatin1(png.toBase64())),
                         {{"D", &src}});
  const auto& page = r.pages[0];
  const auto opis = page.find(QStringLiteral("opis"));
  ASSERT_EQ(opis.size(), 1u);
  // The plain text of the rich object reads the RTF the same way rtfToHtml does.
  EXPECT_TRUE(opis[0]->text.startsWith(QStringLiteral("Uzasadnienie: zwiększenie planu wydatków")));
  EXPECT_TRUE(opis[0]->html.contains(QStringLiteral("font-weight:bold")));
  EXPECT_GT(opis[0]->rect.height(), 20);
  // Both pictures keep the image's own pixel size, not the size of their box.
  EXPECT_EQ(page.find(QStringLiteral("logo"))[0]->image.size(), QSize(40, 20));
  EXPECT_EQ(page.find(QStringLiteral("herb"))[0]->image.size(), QSize(40, 20));
  // painted: the picture from the data shows in its box
  const QImage img = report::renderPage(page, 100);
  // Converts layout units to pixels, treating them as millimetres at 100 pixels per inch.
  const double k = 100 / 25.4;
  // x = 85 falls inside the logo box, which spans 75 to 95 after the 5 margin. y = 10 falls inside
  // 5 to 15, so the pixel must be red.
  EXPECT_EQ(img.pixelColor(int((5 + 80) * k), int((5 + 5) * k)), QColor(Qt::red));
}

}  // namespace
