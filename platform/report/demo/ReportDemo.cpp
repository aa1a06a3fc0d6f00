// Shows the sample event-log print with made-up rows: report_demo [reports folder] [--edytor]
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>

#include "platform/gui/AppInit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEditor.h"
#include "platform/report/ReportError.h"
#include "platform/report/tests/TestSource.h"

// Arguments are read left to right: "--edytor" opens the template editor instead of the preview,
// and any other argument becomes the reports folder, so with several folders the last one wins.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  gui::installPolishUi(app);
  QString dir = QStringLiteral("reports");
  bool editor = false;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QLatin1String("--edytor"))
      editor = true;
    else
      dir = a;
  }
  // Builds 12 sessions of 9 events each, 108 rows in all. Session 12 (s == 11) has a null
  // DATA_STOP. Events are 10 minutes apart (e * 600 s). Every third event has a long FUNKCJA text,
  // and every fourth has a UWAGI text while the others leave it empty.
  kxtest::TestSource log({"DATA_START", "DATA_STOP", "DATA_LOG", "ID_SEC_SESSION", "KOD_LOG_S", "MODUL", "FUNKCJA",
                          "UWAGI", "USERID"});
  const QDateTime start(QDate(2024, 3, 4), QTime(8, 0));
  for (int s = 0; s < 12; ++s) {
    const QDateTime begin = start.addDays(s);
    for (int e = 0; e < 9; ++e)
      log.add({begin, s == 11 ? QVariant() : begin.addSecs(8 * 3600), begin.addSecs(e * 600), s + 1,
               QStringLiteral("V_LgIN"), QStringLiteral("Budżet jednostek"),
               e % 3 == 0 ? QStringLiteral("Zmiana planu jednostki – zatwierdzenie wersji końcowej") : QStringLiteral("Logowanie"),
               e % 4 == 0 ? QStringLiteral("Zażółć gęślą jaźń") : QString(), QStringLiteral("kowalski")});
  }
  report::Report r;
  // The engine reports failures as ReportError. Any failure from loading, binding, editing or
  // previewing ends in a message box and exit code 1.
  try {
    r.load(dir, QStringLiteral("RptLog1.fr3"));
    r.setDataset(QStringLiteral("Log"), log);
    if (editor)
      report::editTemplate(r);
    else
      r.showPreview();
  } catch (const report::ReportError& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Błąd"), e.message());
    return 1;
  }
  return 0;
}
