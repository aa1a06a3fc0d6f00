// PDF, PNG, HTML, CSV, XLSX, RTF and text output of a prepared report.
#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;

namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

QString zipEntry(const QString& archive, const char* name) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
  if (!z) return QStringLiteral("<no archive>");
  QByteArray out;
  zip_stat_t st;
  if (zip_stat(z, name, 0, &st) == 0) {
    zip_file_t* f = zip_fopen(z, name, 0);
    out.resize(qsizetype(st.size));
    zip_fread(f, out.data(), st.size);
    zip_fclose(f);
  } else {
    out = "<no entry>";
  }
  zip_close(z);
  return QString::fromUtf8(out);
}

class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kxtest::reportScratch(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    for (int id = 1; id <= 60; ++id) {
      const QString name = id == 1 ? QStringLiteral("Zażółć gęślą jaźń; \"cytat\"") : QStringLiteral("Wydatki bieżące %1").arg(id);
      poz.add({id, QStringLiteral("600"), QStringLiteral("60016"), QString::number(4000 + id), name,
               QVariant::fromValue(Currency::fromRaw(qint64(id) * 12345678901 % 999999999 + 5))});
    }
    report.load(kxtest::reportTemplates(), QStringLiteral("Lista"));
    report.setDataset(QStringLiteral("Poz"), poz);
    report.setDataset(QStringLiteral("Dok"), dok);
    report.setVariable(QStringLiteral("jednostka"), QStringLiteral("Gmina Łęka Opatowska"));
    report.prepare();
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
  EXPECT_EQ(text.count(u'\f'), pages);
  const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
  const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
  ASSERT_FALSE(rows.isEmpty());
  for (const QString& row : rows) EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b")))) << row.toStdString();
}

TEST_F(Exports, CsvHasOneLinePerRowSeparatedBySemicolons) {
  const QString csv = dir + QStringLiteral("/plan.csv");
  report.exportTo(report::ExportFormat::Csv, csv);
  const QByteArray bytes = readFile(csv);
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
  // columns: title/group (left 0), chapter (5), name (20), amount (98)
  EXPECT_EQ(lines.value(0), QStringLiteral("Plan wydatków na rok 2024;;;"));
  EXPECT_TRUE(lines.contains(QStringLiteral("4001;;\"Zażółć gęślą jaźń; \"\"cytat\"\"\";") + first)) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("4002;;Wydatki bieżące 2;") + report.prepared().texts(QStringLiteral("kwota"))[1]));
  EXPECT_EQ(lines.filter(QStringLiteral("Paragraf;")).size(), 1);  // the column header once, not per page
  EXPECT_TRUE(lines.filter(QStringLiteral("Strona")).isEmpty());       // page footers are not data
  EXPECT_TRUE(lines.filter(QStringLiteral("ciąg dalszy")).isEmpty());  // nor repeated page headers
}

TEST_F(Exports, XlsxKeepsAmountsAsNumbers) {
  const QString xlsx = dir + QStringLiteral("/plan.xlsx");
  report.exportTo(report::ExportFormat::Xlsx, xlsx);
  EXPECT_TRUE(zipEntry(xlsx, "[Content_Types].xml").contains(QStringLiteral("spreadsheetml.sheet.main+xml")));
  EXPECT_TRUE(zipEntry(xlsx, "xl/workbook.xml").contains(QStringLiteral("<sheet name=\"Plan wydatków\"")));
  EXPECT_TRUE(zipEntry(xlsx, "xl/styles.xml").contains(QStringLiteral("formatCode=\"#,##0.00\"")));
  const QString sheet = zipEntry(xlsx, "xl/worksheets/sheet1.xml");
  const QRegularExpression row(QStringLiteral("<row r=\"(\\d+)\">(.*?)</row>"));
  QString firstRow;
  for (auto it = row.globalMatch(sheet); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(2).contains(QStringLiteral(">4001<"))) firstRow = m.captured(2);
  }
  ASSERT_FALSE(firstRow.isEmpty()) << sheet.left(2000).toStdString();
  EXPECT_TRUE(firstRow.contains(QStringLiteral("Zażółć gęślą jaźń; &quot;cytat&quot;")));
  const Currency amount = poz.recordCount() ? Currency::fromRaw(12345678901 % 999999999 + 5) : Currency();
  EXPECT_TRUE(firstRow.contains(QRegularExpression(QStringLiteral("<c r=\"D\\d+\" s=\"\\d+\"><v>%1</v></c>")
                                                       .arg(QRegularExpression::escape(amount.toString())))))
      << firstRow.toStdString();
}

TEST_F(Exports, HtmlRtfTextAndPngCarryThePages) {
  const int pages = report.prepared().pageCount();
  report.exportTo(report::ExportFormat::Html, dir + QStringLiteral("/plan.html"));
  const QString html = QString::fromUtf8(readFile(dir + QStringLiteral("/plan.html")));
  EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), pages);
  EXPECT_TRUE(html.contains(QStringLiteral("Zażółć gęślą jaźń; &quot;cytat&quot;")));

  report.exportTo(report::ExportFormat::Rtf, dir + QStringLiteral("/plan.rtf"));
  const QByteArray rtf = readFile(dir + QStringLiteral("/plan.rtf"));
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_TRUE(rtf.contains("Za\\u380?\\u243?\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?"));
  EXPECT_EQ(rtf.count("\\page"), pages - 1);

  report.exportTo(report::ExportFormat::Text, dir + QStringLiteral("/plan.txt"));
  const QString txt = QString::fromUtf8(readFile(dir + QStringLiteral("/plan.txt")));
  EXPECT_EQ(txt.count(u'\f'), pages - 1);
  // amounts are right-aligned to one column end
  QList<qsizetype> ends;
  for (const QString& line : txt.split(QStringLiteral("\r\n")))
    if (line.trimmed().startsWith(QStringLiteral("40"))) ends << line.size();
  ASSERT_EQ(ends.size(), 60);
  EXPECT_EQ(ends.count(ends[0]), ends.size());

  const QStringList png = report.exportTo(report::ExportFormat::Png, dir + QStringLiteral("/plan.png"));
  ASSERT_EQ(png.size(), pages);
  EXPECT_EQ(QFileInfo(png[0]).fileName(), QStringLiteral("plan_1.png"));
  const QImage img(png[0]);
  EXPECT_EQ(img.width(), qCeil(148 * 150 / 25.4));  // A5 at 150 dpi
}

TEST_F(Exports, AFileThatCannotBeWrittenIsAClearErrorAndLeavesNothingBehind) {
  const QString path = dir + QStringLiteral("/brak/plan.pdf");
  for (const auto format : {report::ExportFormat::Pdf, report::ExportFormat::Csv, report::ExportFormat::Xlsx}) {
    try {
      report.exportTo(format, path);
      FAIL() << "no error";
    } catch (const report::ReportError& e) {
      EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nie można zapisać pliku"))) << e.message().toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/brak")));
}

}  // namespace
