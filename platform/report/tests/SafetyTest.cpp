// A template reaches only what the program gives it, and every fault names its culprit.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;

namespace {

// Runs f and returns the message of any ReportError it throws, or "<no error>" when it returns
// normally. This lets each case compare a single string. Exceptions of other types pass through.
QString errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const report::ReportError& e) {
    return e.message();
  }
  return QStringLiteral("<no error>");
}

TEST(Safety, TemplatesAreFoundOnlyInsideTheReportsFolder) {
  const QString dir = kxtest::reportScratch(QStringLiteral("Safety"));
  QDir().mkpath(dir + QStringLiteral("/reports/BZ"));
  const QString ok = QStringLiteral("<report><page/></report>");
  // One template lies inside reports/BZ and one outside the reports folder, so the tests can check
  // that reaching the outer one is refused.
  for (const char* f : {"/reports/BZ/Karta.xml", "/poza.xml"}) {
    QFile file(dir + QString::fromLatin1(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ok.toUtf8());
  }
  // The link sits inside the reports folder but points at the outside file, and its name is still
  // refused below.
  QFile::link(dir + QStringLiteral("/poza.xml"), dir + QStringLiteral("/reports/link.xml"));
  const QString reports = dir + QStringLiteral("/reports");
  // Backslashes are accepted as separators, and both "Karta.fr3" and the extension-less "Karta"
  // resolve to the same .xml path.
  EXPECT_EQ(report::Report::templatePath(reports, QStringLiteral("BZ\\Karta.fr3")), reports + QStringLiteral("/BZ/Karta.xml"));
  EXPECT_EQ(report::Report::templatePath(reports, QStringLiteral("BZ/Karta")), reports + QStringLiteral("/BZ/Karta.xml"));
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"../poza.fr3", "Nieprawidłowa nazwa szablonu wydruku „../poza.fr3”."},
      {"BZ/../../poza", "Nieprawidłowa nazwa szablonu wydruku „BZ/../../poza”."},
      {"link", "Nieprawidłowa nazwa szablonu wydruku „link”."},
      {"/etc/passwd", "Nieprawidłowa nazwa szablonu wydruku „/etc/passwd”."},
      {"", "Nie podano nazwy szablonu wydruku."},
  };
  // Every way out of the folder gets the same "invalid name" message: "..", a link or an absolute
  // path. An empty name gets its own message.
  for (const Case& c : cases)
    EXPECT_EQ(errorOf([&] { report::Report::templatePath(reports, QString::fromUtf8(c.name)); }), QString::fromUtf8(c.message));
  // For a missing file, the message starts with the name as given and then names the file path.
  EXPECT_TRUE(errorOf([&] { report::Report::templatePath(reports, QStringLiteral("RptBrak.fr3")); })
                  .startsWith(QStringLiteral("Brak szablonu wydruku „RptBrak.fr3” (plik ")));
  // a failed load keeps the template that was there
  report::Report r;
  // Loads a good template first so the failed load that follows has something to keep.
  r.load(reports, QStringLiteral("BZ/Karta.fr3"));
  EXPECT_THROW(r.load(reports, QStringLiteral("RptBrak")), report::ReportError);
  // The failed load threw, yet the name is still that of the earlier template.
  EXPECT_EQ(r.name(), QStringLiteral("Karta"));
}

TEST(Safety, MissingDatasetFieldVariableOrFunctionIsAnErrorNotAnEmptyPrint) {
  // A one-field dataset with a single row. Every case below asks for something it lacks.
  TestSource d({"KWOTA"});
  d.add({1});
  struct Case {
    const char* body;
    const char* message;
  } cases[] = {
      {R"(<data dataset="Brak"><row height="5"/></data>)", "Brak zbioru danych „Brak” potrzebnego do wydruku „Test”."},
      {R"(<reportTitle height="5"><text width="9" height="5">[Inny."X"]</text></reportTitle>)",
       "Brak zbioru danych „Inny” potrzebnego do wydruku „Test”."},
      {R"(<data dataset="D"><row height="5"><text width="9" height="5">[D."NAZWA"]</text></row></data>)",
       "Zbiór danych „D” nie ma pola „NAZWA” (wydruk „Test”)."},
      {R"(<reportTitle height="5"><text width="9" height="5">[rok_od]</text></reportTitle>)",
       "Szablon „Test” używa nieznanej zmiennej „rok_od”."},
      {R"(<reportTitle height="5"><text width="9" height="5">[LoadFromFile('/etc/passwd')]</text></reportTitle>)",
       "Nieznana funkcja LoadFromFile."},
      {R"(<reportTitle height="5"><text width="9" height="5">[SUM(D."KWOTA", Brak)]</text></reportTitle>)",
       "Szablon „Test”: nieznane pasmo danych „Brak” w funkcji agregującej."},
  };
  // A fresh Report for each case, so a fault left by one case cannot affect the next.
  for (const Case& c : cases) {
    report::Report r;
    // loadXml accepts each of these templates; the faults surface only when prepare evaluates
    // them.
    r.loadXml(QStringLiteral("<report><page>%1</page></report>").arg(QString::fromUtf8(c.body)), QStringLiteral("Test"));
    // The templates refer to "D", while the dataset is registered as "d".
    r.setDataset(QStringLiteral("d"), d);  // names are matched ignoring case
    EXPECT_EQ(errorOf([&] { r.prepare(); }), QString::fromUtf8(c.message)) << c.body;
  }
}

TEST(Safety, FaultyTemplatesAreRefusedWithTheirLine) {
  struct Case {
    const char* xml;
    const char* message;
  } cases[] = {
      {"<report><page>\n<reportTitle heigth=\"5\"/></page></report>",
       "Błąd w szablonie „T”, wiersz 2: nieznany atrybut heigth elementu <reportTitle>."},
      {"<report><page>\n\n<data dataset=\"D\"/></page></report>",
       "Błąd w szablonie „T”, wiersz 3: pasmo danych „D” nie ma elementu <row>."},
      {"<report><page><reportTitle height=\"x\"/></page></report>",
       "Błąd w szablonie „T”, wiersz 1: atrybut height nie jest liczbą."},
      {"<report><page><reportTitle><text width=\"5\" format=\"kwota\"/></reportTitle></page></report>",
       "Błąd w szablonie „T”, wiersz 1: Nieznany format wyświetlania „kwota”.."},
      {"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><report><page/></report>",
       "Błąd w szablonie „T”, wiersz 1: deklaracja DOCTYPE jest niedozwolona."},
      {"<report>", "Błąd w szablonie „T”, wiersz 1: Premature end of document.."},
  };
  // The template name passed here, "T", is the name that appears in every message.
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { report::Template::fromXml(QString::fromUtf8(c.xml), QStringLiteral("T")); }),
              QString::fromUtf8(c.message));
  }
}

}  // namespace
