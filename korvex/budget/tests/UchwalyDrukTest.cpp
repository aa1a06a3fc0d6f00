// The act print: the template list of FRM.ini, the page model of reports/Uchwala.xml for the
// current act and the page footer as the radio groups set it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "korvex/budget/fmUchwalyDruk.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/testing/TestDatabase.h"

namespace {

using kxtest::UchwalyDbTest;

// Each test starts from one open correction act (kind 2, status 1) of 5 March 2024. It is given a
// number, an entry-into-force date of 15 March and a content, and is made current in mode 0, whose
// dataset the print reads.
class UchwalyDruk : public UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    id = akt(0, 2, 1, QDate(2024, 3, 5));
    sql(QStringLiteral("UPDATE KX_UCHWALY SET NR_U = 'XII/45/2024', DATA_UOD = '2024-03-15', TRESC_U = 'Zmiany w "
                       "budżecie gminy' WHERE ID_UCHWALY = :ID"),
        {{QStringLiteral("ID"), id}});
    wybierz(0, id);
  }
  // The reports folder under the source directory, so the tests load the real Uchwala template.
  QString raporty() const { return QDir(kxtest::sourceDir()).filePath(QStringLiteral("reports")); }
  int id = 0;
};

TEST_F(UchwalyDruk, TemplatesAreListedFromTheReportsFolder) {
  const QList<fmUchwaly::TFormatka> f = fmUchwaly::WczytajFormatki(raporty());
  // Exactly one template is expected there: Uchwala at position 0, with a description.
  ASSERT_EQ(f.size(), 1);
  EXPECT_EQ(f[0].Fmt, QStringLiteral("Uchwala"));
  EXPECT_EQ(f[0].LP, 0);
  EXPECT_FALSE(f[0].Opis.isEmpty());
}

TEST_F(UchwalyDruk, PageHoldsNumberDateInWordsAndTheChosenFooter) {
  struct Przypadek {
    fmUchwaly::TStopka stopka;
    const char* obiekt;  // the footer object that shows, or nullptr
    const char* tekst;
  };
  // Each case names the one footer object that should show and its text; the first case expects no
  // footer object at all.
  const Przypadek przypadki[] = {
      {{true, 0, 0, 2}, nullptr, ""},
      {{true, 1, 0, 2}, "StronaR", "1"},
      {{false, 2, 1, 1}, "StronaC", "- 1 / 1 -"},
      {{true, 1, 2, 0}, "StronaL", "Strona: 1"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    report::Report r;
    fmUchwaly::PrzygotujWydruk(r, raporty(), QStringLiteral("Uchwala"), fmUchwaly::ZbiorUchwal(0), p.stopka);
    const report::PreparedReport& w = r.prepare();
    ASSERT_EQ(w.pageCount(), 1);
    EXPECT_EQ(w.texts(QStringLiteral("Numer")), QStringList{QStringLiteral("UCHWAŁA Nr XII/45/2024")});
    // The date in words comes from the act's date of 5 March, not from the entry-into-force date
    // of 15 March set in SetUp.
    EXPECT_EQ(w.texts(QStringLiteral("Data")), QStringList{QStringLiteral("z dnia 5 marca 2024 r.")});
    EXPECT_EQ(w.texts(QStringLiteral("TrescU")), QStringList{QStringLiteral("Zmiany w budżecie gminy")});
    QStringList stopki;
    // The texts of all three footer objects are gathered so that the count below proves at most
    // the expected one appears.
    for (const char* o : {"StronaL", "StronaC", "StronaR"}) stopki << w.texts(QString::fromLatin1(o));
    if (p.obiekt)
      EXPECT_EQ(w.texts(QString::fromLatin1(p.obiekt)), QStringList{QString::fromUtf8(p.tekst)});
    else
      EXPECT_TRUE(stopki.isEmpty());
    EXPECT_EQ(stopki.size(), p.obiekt ? 1 : 0);
    // The Kreska object is on the page once when the footer's kreska flag is set, and absent
    // otherwise.
    EXPECT_EQ(w.pages[0].find(QStringLiteral("Kreska")).size(), p.stopka.kreska ? 1u : 0u);
  }
}

TEST_F(UchwalyDruk, TemplateNamesStayInsideTheReportsFolder) {
  QTemporaryDir katalog;
  QDir(katalog.path()).mkdir(QStringLiteral("reports"));
  const QString folder = QDir(katalog.path()).filePath(QStringLiteral("reports"));
  // The foreign template lies beside the reports folder, not inside it, so only a name such as
  // ../Obcy could reach it.
  QFile plik(QDir(katalog.path()).filePath(QStringLiteral("Obcy.xml")));
  ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
  plik.write("<report title=\"x\"><page/></report>");
  plik.close();
  struct Przypadek {
    const char* fmt;
    const char* fragment;
  };
  // A name leaving the folder fails with a message about an invalid template name; a missing
  // template fails with a message naming Brak.fr3.
  const Przypadek przypadki[] = {{"../Obcy", "Nieprawidłowa nazwa szablonu"}, {"Brak", "Brak.fr3"}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.fmt);
    report::Report r;
    try {
      fmUchwaly::PrzygotujWydruk(r, folder, QString::fromLatin1(p.fmt), fmUchwaly::ZbiorUchwal(0), {});
      // Reaching this line means a template loaded, which neither case allows.
      ADD_FAILURE() << "loaded";
    } catch (const report::ReportError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(p.fragment))) << e.what();
    }
  }
}

}  // namespace
