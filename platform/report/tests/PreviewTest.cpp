// The preview window, printing, and the template editor, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEditor.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;

namespace {

// Fixture that gives each test its own scratch folder. The folder holds a copy of the Lista
// template, and the report is loaded from that copy and given both datasets before the test body
// runs.
class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, so tests never share files. reportScratch
    // removes any earlier contents before handing the folder back.
    dir = kxtest::reportScratch(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Seventy rows make the prepared report long enough for the tests to assert at least three
    // pages. Row N gets PAR 4000+N, the name "Pozycja N" and the amount Currency::fromInt(N); for
    // example, row 7 has PAR 4007.
    for (int id = 1; id <= 70; ++id)
      poz.add({id, QStringLiteral("600"), QStringLiteral("60016"), QString::number(4000 + id), QStringLiteral("Pozycja %1").arg(id),
               QVariant::fromValue(Currency::fromInt(id))});
    QDir().mkpath(dir + QStringLiteral("/reports"));
    // The template is copied as Lista.xml while load asks for Lista.fr3. Report::templatePath
    // turns a .fr3 name into the .xml file, as SafetyTest checks with BZ\Karta.fr3.
    QFile::copy(kxtest::reportTemplates() + QStringLiteral("/Lista.xml"), dir + QStringLiteral("/reports/Lista.xml"));
    report.load(dir + QStringLiteral("/reports"), QStringLiteral("Lista.fr3"));
    // The datasets are registered under the names the template uses. Dok stays without rows.
    report.setDataset(QStringLiteral("Poz"), poz);
    report.setDataset(QStringLiteral("Dok"), dok);
  }

  // Replaces the whole text as typing does (setPlainText would not count as a change).
  static void type(QPlainTextEdit* edit, const QString& text) {
    edit->selectAll();
    edit->insertPlainText(text);
  }

  // Runs a local event loop for ms milliseconds so that timers, such as the editor's delayed
  // preview refresh, get to fire. The single-shot timer quits the loop.
  static void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

  QString dir;
  // Each row added to poz must list its six values in this field order, because TestSource looks
  // values up by their position in this list.
  TestSource poz{{"ID", "DZIAL", "ROZDZIAL", "PAR", "NAZWA", "KWOTA"}};
  TestSource dok{{"ID_POZ", "NUMER", "KWOTA"}};
  report::Report report;
};

// Searches every descendant action of w for an exact match on its visible text. It returns null
// when none matches, which the tests turn into assertion failures.
QAction* action(QWidget* w, const char* text) {
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == QString::fromUtf8(text)) return a;
  return nullptr;
}

TEST_F(Preview, WindowNavigatesZoomsAndExports) {
  const auto& prepared = report.prepare();
  const int n = prepared.pageCount();
  ASSERT_GE(n, 3);
  report::ReportPreview w(prepared, false);
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Podgląd wydruku – Plan wydatków"));
  report::PreviewPane* pane = w.pane();
  // Pages are numbered from 1.
  EXPECT_EQ(pane->currentPage(), 1);
  ASSERT_TRUE(action(&w, "Drukuj"));
  for (const char* a : {"PDF...", "HTML...", "CSV...", "Excel (XLSX)...", "RTF...", "Tekst...", "Obrazy PNG..."})
    EXPECT_TRUE(action(&w, a)) << a;
  QAction* previous = action(&w, "Poprzednia strona");
  QAction* nextAction = action(&w, "Następna strona");
  ASSERT_TRUE(previous && nextAction);
  EXPECT_FALSE(previous->isEnabled());
  nextAction->trigger();
  EXPECT_EQ(pane->currentPage(), 2);
  EXPECT_TRUE(previous->isEnabled());
  // Navigation clamps at both ends: nextPage on the last page stays put, and goToPage(-5) lands on
  // page 1.
  pane->lastPage();
  EXPECT_EQ(pane->currentPage(), n);
  EXPECT_FALSE(nextAction->isEnabled());
  pane->nextPage();
  EXPECT_EQ(pane->currentPage(), n);
  pane->goToPage(-5);
  EXPECT_EQ(pane->currentPage(), 1);

  // At zoom 1.0 the image is the test's 148 mm page width in screen pixels: 148 × dpi / 25.4, for
  // example about 559 px at 96 dpi. zoomIn then scales it by 1.25, to about 699 px. The 2 px
  // tolerance absorbs rounding.
  pane->setZoom(1.0);
  const int natural = pane->pageImage().width();
  EXPECT_NEAR(natural, 148 * pane->logicalDpiX() / 25.4, 2);
  pane->zoomIn();
  EXPECT_NEAR(pane->pageImage().width(), natural * 1.25, 2);
  // With WholePage fit, resizing the window to 600×500 must shrink the page image below the window
  // height.
  pane->setFit(report::PreviewPane::Fit::WholePage);
  w.resize(600, 500);
  EXPECT_LT(pane->pageImage().height(), 500);

  const QString pdf = dir + QStringLiteral("/z_podgladu.pdf");
  // exportTo returns nullopt on success and an error message on failure. A PDF over 1000 bytes
  // shows that pages were actually written.
  EXPECT_EQ(w.exportTo(report::ExportFormat::Pdf, pdf), std::nullopt);
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
  // The "brak" subfolder never exists in the freshly emptied scratch folder, so writing there
  // fails and yields the error text.
  const auto error = w.exportTo(report::ExportFormat::Csv, dir + QStringLiteral("/brak/plik.csv"));
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->startsWith(QStringLiteral("Nie można zapisać pliku")));
}

// Prints through a real QPrinter into a PDF file, then reads the text back with the external
// pdftotext tool. That tool must be available to start.
TEST_F(Preview, PrintingGoesThroughQPrinter) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = dir + QStringLiteral("/druk.pdf");
  printer.setOutputFileName(pdf);
  report.print(printer);
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("Plan wydatków na rok 2024")));
  EXPECT_TRUE(text.contains(QStringLiteral("Pozycja 70")));
  // pdftotext ends every page with a form feed, so the count of \f equals the number of pages.
  EXPECT_EQ(text.count(u'\f'), report.prepared().pageCount());
}

// The editor holds the template text and a live preview; saving has to both write the file and
// reload the report.
TEST_F(Preview, EditorPreviewsWhileTypingAndSavesOnlyATemplateThatLoads) {
  report::ReportEditor editor(report);
  editor.show();
  const int pages = editor.preview().pageCount();
  ASSERT_GE(pages, 3);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Projektant wydruku – Lista"));
  const QString original = editor.editor()->toPlainText();

  // typing refreshes the preview after a pause
  QString edited = original;
  edited.replace(QStringLiteral("Plan wydatków na rok [rok]</text>"), QStringLiteral("Plan jednostki na rok [rok]</text>"));
  type(editor.editor(), edited);
  EXPECT_TRUE(editor.isModified());
  // Waits 900 ms so that the preview's delayed refresh has time to run after typing.
  wait(900);
  EXPECT_EQ(editor.preview().texts(QStringLiteral("tytul")), QStringList{QStringLiteral("Plan jednostki na rok 2024")});
  EXPECT_EQ(editor.problem(), QString());

  // a broken text shows its fault and keeps the last good preview; it is not saved
  type(editor.editor(), QStringLiteral("<report><page><data dataset=\"Poz\"/></page></report>"));
  // Forces the refresh at once instead of waiting for the pause.
  editor.refreshPreview();
  EXPECT_TRUE(editor.problem().contains(QStringLiteral("nie ma elementu <row>"))) << editor.problem().toStdString();
  // An unchanged page count shows that the last good preview is still displayed.
  EXPECT_EQ(editor.preview().pageCount(), pages);
  const auto refused = editor.save();
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->startsWith(QStringLiteral("Szablon zawiera błędy i nie został zapisany.")));
  // Reads the template file on disk to prove the refused save left it untouched.
  QFile file(report.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), original);
  file.close();

  // a good text is written and becomes the report's template
  type(editor.editor(), edited);
  EXPECT_EQ(editor.save(), std::nullopt);
  EXPECT_FALSE(editor.isModified());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), edited);
  // The report itself now prepares with the new title, so a successful save also reloads the
  // template into report.
  EXPECT_EQ(report.prepare().texts(QStringLiteral("tytul")), QStringList{QStringLiteral("Plan jednostki na rok 2024")});
  editor.close();
}

TEST_F(Preview, EditorAsksBeforeClosingOnUnsavedChanges) {
  // Each answer queues the reply for the next message box, and shown records every box displayed,
  // so the test can drive and inspect both closing prompts.
  gui::ScriptedMessageBoxes boxes;
  report::ReportEditor editor(report);
  editor.show();
  const QString original = editor.editor()->toPlainText();
  type(editor.editor(), QString(original).replace(QStringLiteral("Kwota</text>"), QStringLiteral("Plan</text>")));
  boxes.answer(gui::MsgButton::Cancel);
  // Cancel keeps the editor open; answering No closes it without writing.
  editor.reject();
  EXPECT_TRUE(editor.isVisible());
  boxes.answer(gui::MsgButton::No);
  editor.reject();
  EXPECT_FALSE(editor.isVisible());
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Zapisać zmiany w szablonie?"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Question);
  QFile file(report.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), original);  // "No" leaves the file as it was
}

}  // namespace
