// PDF, PNG, HTML, CSV, XLSX, RTF and text output of a prepared report.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <functional>

#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;

namespace {

// Failures here are test failures, not exceptions: a timeout after 60 s or a non-zero exit is
// recorded, the exit case together with the program's stderr, and whatever stdout holds is still
// returned as UTF-8.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A spreadsheet as Debian's openpyxl reads it: per row the cells, a number as
// {"number": repr, "format": code}, a date as {"date": ISO text, "format": code}, text as text,
// an empty cell as null.
struct Sheet {
  QString title;
  QJsonArray rows;
  // A row or column outside the sheet gives an undefined QJsonValue, not an error.
  QJsonValue cell(int row, int column) const { return rows.at(row).toArray().at(column); }
  // the row whose first cell holds that text or number
  QJsonArray rowStartingWith(const QString& first) const {
    for (const QJsonValue& r : rows) {
      const QJsonValue c = r.toArray().at(0);
      // Text cells are matched by their text, and number cells by their repr string. The integer
      // 4001 matches "4001", but the float 4001.0 would read "4001.0" and not match.
      if (c.toString() == first || c.toObject().value(QLatin1String("number")).toString() == first) return r.toArray();
    }
    // An empty array means no row matched; callers test for it with isEmpty.
    return {};
  }
};

Sheet readXlsx(const QString& path) {
  static const char* script = R"(
import datetime, json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = []
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if v is None: cells.append(None)
        elif isinstance(v, datetime.datetime): cells.append({"date": v.isoformat(), "format": c.number_format})
        elif isinstance(v, (int, float)): cells.append({"number": repr(v), "format": c.number_format})
        else: cells.append(str(v))
    rows.append(cells)
print(json.dumps({"title": ws.title, "rows": rows}))
)";
  // Debian's interpreter: its openpyxl is the package's, whatever python comes first on the path
  const QString out = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
  // If the script prints no valid JSON, the object is empty, so the title and rows come back empty
  // and the assertions fail instead of crashing.
  const QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
  return {o.value(QLatin1String("title")).toString(), o.value(QLatin1String("rows")).toArray()};
}

// The text of an RTF file as Debian's unrtf reads it. Its plain-text output knows no letters
// beyond Latin-1, so the HTML output is read without its tags (a letter that opens a table cell
// lands before the cell's tag there).
QString rtfText(const QString& path) {
  QString html = run(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
  // Everything before the body is dropped, so header and style text stay out of the result.
  html = html.mid(html.indexOf(QLatin1String("<body")));
  // Cell and row ends become spaces before the tags are stripped, so neighbouring cells do not run
  // together into one word.
  html.replace(QRegularExpression(QStringLiteral("</t[dr]>")), QStringLiteral(" "));
  html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
  // The HTML is parsed once more here, which decodes entities such as &quot; back into plain
  // characters.
  return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  // On a failed open the failure is recorded and an empty array is returned.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test writes into a scratch folder named after itself, so tests do not share output
    // files.
    dir = kxtest::reportScratch(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    for (int id = 1; id <= 60; ++id) {
      // Row 1's name holds a semicolon and quotes, which tests CSV quoting, HTML escaping and RTF
      // text.
      const QString name = id == 1 ? QStringLiteral("Zażółć gęślą jaźń; \"cytat\"") : QStringLiteral("Wydatki bieżące %1").arg(id);
      // The raw amount is id * 12345678901 % 999999999 + 5, computed in 64 bits because the
      // product passes the int range. For id 1: 12345678901 − 12 × 999999999 = 345678913, and
      // adding 5 gives raw 345678918.
      poz.add({id, QStringLiteral("600"), QStringLiteral("60016"), QString::number(4000 + id), name,
               QVariant::fromValue(Currency::fromRaw(qint64(id) * 12345678901 % 999999999 + 5))});
    }
    report.load(kxtest::reportTemplates(), QStringLiteral("Lista"));
    report.setDataset(QStringLiteral("Poz"), poz);
    // Dok stays empty, but it is bound because the template names it.
    report.setDataset(QStringLiteral("Dok"), dok);
    report.setVariable(QStringLiteral("jednostka"), QStringLiteral("Gmina Łęka Opatowska"));
    report.prepare();
    // The first row's amount is kept as the report shows it, so every format is checked against
    // the engine's own formatting instead of a hand-written string.
    first = report.prepared().pages[0].find(QStringLiteral("kwota"))[0]->text;
  }

  QString dir;
  TestSource poz{{"ID", "DZIAL", "ROZDZIAL", "PAR", "NAZWA", "KWOTA"}};
  TestSource dok{{"ID_POZ", "NUMER", "KWOTA"}};
  report::Report report;
  QString first;  // the amount of the first row as shown
};

TEST_F(Exports, PdfReadsBackWithPolishLettersAndEmbeddedFonts) {
  const QString pdf = dir + QStringLiteral("/plan.pdf");
  report.exportTo(report::ExportFormat::Pdf, pdf);
  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  const int pages = report.prepared().pageCount();
  EXPECT_TRUE(text.contains(QStringLiteral("Plan wydatków na rok 2024"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Gmina Łęka Opatowska")));
  EXPECT_TRUE(text.contains(QStringLiteral("Zażółć gęślą jaźń")));
  EXPECT_TRUE(text.contains(first));
  EXPECT_TRUE(text.contains(QStringLiteral("Strona %1 z %1").arg(pages)));
  // pdftotext ends every page with a form feed, so the count equals the page count.
  EXPECT_EQ(text.count(u'\f'), pages);
  const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
  // The first two lines of pdffonts output are headers. Each font row must read yes in the
  // embedded column, either value in the subset column and yes in the unicode column.
  const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_FALSE(rows.isEmpty());
  for (const QString& row : rows) EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b")))) << row.toStdString();
}

TEST_F(Exports, CsvHasOneLinePerRowSeparatedBySemicolons) {
  const QString csv = dir + QStringLiteral("/plan.csv");
  report.exportTo(report::ExportFormat::Csv, csv);
  const QByteArray bytes = readFile(csv);
  // The file must start with the UTF-8 byte order mark; the rest is read as UTF-8 lines ending in
  // CRLF.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
  // columns: title/group (left 0), chapter (5), name (20), amount (98)
  EXPECT_EQ(lines.value(0), QStringLiteral("Plan wydatków na rok 2024;;;"));
  // The name contains a semicolon, so the whole field is quoted and its inner quotes are doubled.
  // The empty second field is the chapter column.
  EXPECT_TRUE(lines.contains(QStringLiteral("4001;;\"Zażółć gęślą jaźń; \"\"cytat\"\"\";") + first)) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("4002;;Wydatki bieżące 2;") + report.prepared().texts(QStringLiteral("kwota"))[1]));
  EXPECT_EQ(lines.filter(QStringLiteral("Paragraf;")).size(), 1);  // the column header once, not per page
  EXPECT_TRUE(lines.filter(QStringLiteral("Strona")).isEmpty());       // page footers are not data
  EXPECT_TRUE(lines.filter(QStringLiteral("ciąg dalszy")).isEmpty());  // nor repeated page headers
}

TEST_F(Exports, XlsxKeepsAmountsAsNumbers) {
  const QString xlsx = dir + QStringLiteral("/plan.xlsx");
  report.exportTo(report::ExportFormat::Xlsx, xlsx);
  const Sheet sheet = readXlsx(xlsx);
  EXPECT_EQ(sheet.title, QStringLiteral("Plan wydatków"));
  for (int id : {1, 2, 60}) {
    // Column 0 holds the paragraph number, column 2 the name and column 3 the amount, the same
    // order as the CSV lines.
    const QJsonArray row = sheet.rowStartingWith(QString::number(4000 + id));
    ASSERT_FALSE(row.isEmpty()) << id;
    EXPECT_EQ(row.at(2).toString(),
              id == 1 ? QStringLiteral("Zażółć gęślą jaźń; \"cytat\"") : QStringLiteral("Wydatki bieżące %1").arg(id));
    const QJsonObject amount = row.at(3).toObject();
    // The amount is parsed from Python's repr and compared with the exact raw value, which checks
    // that the cell is a true number and not text.
    const auto read = Currency::parse(amount.value(QLatin1String("number")).toString());
    ASSERT_TRUE(read) << id;
    EXPECT_EQ(*read, Currency::fromRaw(qint64(id) * 12345678901 % 999999999 + 5)) << id;
    EXPECT_EQ(amount.value(QLatin1String("format")).toString(), QStringLiteral("#,##0.00"));
  }
}

TEST_F(Exports, HtmlRtfTextAndPngCarryThePages) {
  const int pages = report.prepared().pageCount();
  report.exportTo(report::ExportFormat::Html, dir + QStringLiteral("/plan.html"));
  const QString html = QString::fromUtf8(readFile(dir + QStringLiteral("/plan.html")));
  // The HTML has one element with class "page" per prepared page.
  EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), pages);
  EXPECT_TRUE(html.contains(QStringLiteral("Zażółć gęślą jaźń; &quot;cytat&quot;")));

  report.exportTo(report::ExportFormat::Rtf, dir + QStringLiteral("/plan.rtf"));
  const QString rtf = rtfText(dir + QStringLiteral("/plan.rtf"));
  EXPECT_TRUE(rtf.contains(QStringLiteral("Zażółć gęślą jaźń; \"cytat\""))) << rtf.left(3000).toStdString();
  EXPECT_TRUE(rtf.contains(QStringLiteral("Gmina Łęka Opatowska")));
  EXPECT_TRUE(rtf.contains(first));
  // unrtf shows a page break as a rule
  const QString rtfHtml = run(QStringLiteral("unrtf"), {QStringLiteral("--html"), dir + QStringLiteral("/plan.rtf")});
  // RTF marks only the breaks between pages, so there is one fewer rule than there are pages.
  EXPECT_EQ(rtfHtml.count(QLatin1String("<hr>")), pages - 1);

  report.exportTo(report::ExportFormat::Text, dir + QStringLiteral("/plan.txt"));
  const QString txt = QString::fromUtf8(readFile(dir + QStringLiteral("/plan.txt")));
  // Unlike the PDF text, the text export puts form feeds only between pages.
  EXPECT_EQ(txt.count(u'\f'), pages - 1);
  // amounts are right-aligned to one column end
  QList<qsizetype> ends;
  for (const QString& line : txt.split(QStringLiteral("\r\n")))
    if (line.trimmed().startsWith(QStringLiteral("40"))) ends << line.size();
  ASSERT_EQ(ends.size(), 60);
  EXPECT_EQ(ends.count(ends[0]), ends.size());

  const QStringList png = report.exportTo(report::ExportFormat::Png, dir + QStringLiteral("/plan.png"));
  ASSERT_EQ(png.size(), pages);
  // Each page gets its own file, with _1, _2 and so on added before the extension.
  EXPECT_EQ(QFileInfo(png[0]).fileName(), QStringLiteral("plan_1.png"));
  const QImage img(png[0]);
  // A5 is 148 mm wide: 148 × 150 / 25.4 = 874.02, so the image is 875 pixels wide.
  EXPECT_EQ(img.width(), qCeil(148 * 150 / 25.4));  // A5 at 150 dpi
}

// The sample event-log print, read back by programs we did not write: every format keeps the
// time of each event, a spreadsheet as a date-time value.
TEST(EventLogExport, EveryReaderSeesTheTimeOfEachEvent) {
  const QString dir = kxtest::reportScratch(QStringLiteral("EventLog"));
  TestSource log({"ID_SEC_SESSION", "DATA_START", "DATA_STOP", "DATA_LOG", "USERID", "KOD_LOG_S", "MODUL", "FUNKCJA", "UWAGI"});
  const QDate day(2024, 3, 4);
  // The last event has seconds, so the spreadsheet must switch to a format that shows them.
  for (const QTime& t : {QTime(8, 0), QTime(8, 10), QTime(8, 20, 30)})
    log.add({1, QDateTime(day, QTime(7, 55)), QDateTime(day, QTime(9, 0)), QDateTime(day, t), QStringLiteral("ADM"),
             QStringLiteral("LOGIN"), QStringLiteral("Korvex"), QStringLiteral("Logowanie"), QStringLiteral("Łódź")});
  report::Report r;
  r.load(kxtest::sourceDir() + QStringLiteral("/reports"), QStringLiteral("RptLog1.fr3"));
  r.setDataset(QStringLiteral("Log"), log);

  const QString xlsx = dir + QStringLiteral("/log.xlsx");
  r.exportTo(report::ExportFormat::Xlsx, xlsx);
  const Sheet sheet = readXlsx(xlsx);
  QStringList dates, formats;
  for (const QJsonValue& row : sheet.rows) {
    const QJsonObject c = row.toArray().at(0).toObject();
    // Only date cells in the first column are collected, so title and header rows are skipped.
    if (c.contains(QLatin1String("date"))) {
      dates << c.value(QLatin1String("date")).toString();
      formats << c.value(QLatin1String("format")).toString();
    }
  }
  EXPECT_EQ(dates, (QStringList{"2024-03-04T08:00:00", "2024-03-04T08:10:00", "2024-03-04T08:20:30"}));
  // Events on whole minutes get the format without seconds; only the 08:20:30 event gets hh:mm:ss.
  EXPECT_EQ(formats, (QStringList{"yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm", "yyyy-mm-dd hh:mm:ss"}));

  const struct {
    report::ExportFormat format;
    const char* file;
    std::function<QString(const QString&)> read;
  } readers[] = {
      {report::ExportFormat::Pdf, "log.pdf",
       [](const QString& f) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f, QStringLiteral("-")}); }},
      {report::ExportFormat::Rtf, "log.rtf", rtfText},
      {report::ExportFormat::Csv, "log.csv", [](const QString& f) { return QString::fromUtf8(readFile(f)); }},
  };
  for (const auto& reader : readers) {
    const QString file = dir + u'/' + QString::fromLatin1(reader.file);
    r.exportTo(reader.format, file);
    const QString text = reader.read(file);
    // The readers are checked to the minute, so "08:20" is found whether or not a format shows the
    // seconds.
    for (const char* shown : {"2024-03-04 08:00", "2024-03-04 08:10", "2024-03-04 08:20", "Łódź"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << reader.file << ": " << shown << "\n" << text.toStdString();
  }
}

TEST_F(Exports, AFileThatCannotBeWrittenIsAClearErrorAndLeavesNothingBehind) {
  // The folder "brak" does not exist, so no format can create the file.
  const QString path = dir + QStringLiteral("/brak/plan.pdf");
  for (const auto format : {report::ExportFormat::Pdf, report::ExportFormat::Csv, report::ExportFormat::Xlsx}) {
    try {
      report.exportTo(format, path);
      FAIL() << "no error";
    } catch (const report::ReportError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie można zapisać pliku"))) << e.message().toStdString();
    }
  }
  // A failed export must not create the missing folder.
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/brak")));
}

}  // namespace
