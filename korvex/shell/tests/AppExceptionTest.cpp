/*
 * Tests the exception logger: records written to a file in cp1250 with CRLF line ends, the
 * fallback when the log's folder is missing, cases that are shown but not logged, reports without
 * details, and the lines naming live data modules and the focused form or control.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTemporaryDir>

#include "korvex/shell/AppException.h"
#include "common/ModulDanych.h"
#include "korvex/shell/UtilDane.h"
#include "platform/db/DbError.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Cp1250.h"

namespace {

// Decodes the whole log from cp1250; a missing file gives an empty string, which the checks then
// fail on.
QString czytaj(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return Cp1250::decode(f.readAll());
}

// Throwing and catching yields an exception_ptr that ObsluzWyjatek receives as if the error had
// just been caught.
std::exception_ptr bladBazy() {
  try {
    throw db::DbError({335544345L}, -901, QStringLiteral("40001"), QStringLiteral("lock conflict on no wait transaction"));
  } catch (...) {
    return std::current_exception();
  }
}

}  // namespace

TEST(AppException, RecordsAreAppendedInTheLogFormat) {
  QTemporaryDir dir;
  gui::ScriptedMessageBoxes boxes;
  TAppException log;
  log.setErrorLog(dir.filePath(QStringLiteral("except.log")));
  log.setUserName(QStringLiteral("Not Defined"));
  boxes.answer(gui::MsgButton::Ok);
  // Each handled exception appends one record and shows one box, answered Ok beforehand by the
  // scripted boxes.
  log.ObsluzWyjatek(nullptr, bladBazy());
  boxes.answer(gui::MsgButton::Ok);
  log.ObsluzWyjatek(nullptr, bladBazy());
  const QString t = czytaj(log.ErrorLog());
  const QStringList lines = t.split(QStringLiteral("\r\n"));
  // The record layout checked below: a blank line, an unchecked line, O/S, RAM, SWAP, HDD, a blank
  // line, Program and User. Each record closes with a line of twenty dashes.
  ASSERT_GE(lines.size(), 12);
  EXPECT_EQ(lines[0], QString());  // every record starts with an empty line
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("O/S: ")));
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("RAM: ")) && lines[3].contains(QStringLiteral(" MB/")));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("SWAP: ")));
  EXPECT_TRUE(lines[5].startsWith(QStringLiteral("HDD: ")));
  EXPECT_EQ(lines[6], QString());
  EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Program: ")));
  EXPECT_EQ(lines[8], QStringLiteral("User: Not Defined"));
  EXPECT_TRUE(t.contains(QStringLiteral("Error: lock conflict on no wait transaction\r\nError code: 335544345\r\n")));
  // Two records give two closing dash lines, and the file ends on one of them.
  EXPECT_EQ(t.count(QStringLiteral("\r\n--------------------\r\n")), 2);
  EXPECT_TRUE(t.endsWith(QStringLiteral("--------------------\r\n")));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
}

TEST(AppException, MissingFolderInactiveLoggerAndGridErrors) {
  QTemporaryDir dir;
  gui::ScriptedMessageBoxes boxes;
  TAppException log;
  log.setErrorLog(dir.filePath(QStringLiteral("brak/except.log")));
  // The folder brak does not exist, yet the write succeeds: the log moves to except.log in the
  // application directory, which is removed afterwards so no run leaves it behind.
  ASSERT_TRUE(log.ZapiszDoLogu(QStringLiteral("raport")));
  EXPECT_EQ(log.ErrorLog(), QCoreApplication::applicationDirPath() + QStringLiteral("/except.log"));
  QFile::remove(log.ErrorLog());

  log.setErrorLog(dir.filePath(QStringLiteral("except.log")));
  QTableView grid;  // an exception raised inside a data grid is only shown
  boxes.answer(gui::MsgButton::Ok);
  log.ObsluzWyjatek(grid.viewport(), bladBazy());
  // An inactive logger still shows the box but writes nothing, so the file is never created and
  // two boxes were shown.
  log.setActive(false);
  boxes.answer(gui::MsgButton::Ok);
  log.ObsluzWyjatek(nullptr, bladBazy());
  EXPECT_FALSE(QFile::exists(log.ErrorLog()));
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST(AppException, ReportedErrorWithoutDetailsHoldsOnlyWindowsAndFocus) {
  QTemporaryDir dir;
  gui::ScriptedMessageBoxes boxes;
  TAppException log;
  log.setErrorLog(dir.filePath(QStringLiteral("except.log")));
  // Empty details write a record with only the form and module lists, and show no box.
  log.ZapiszBlad(QString(), QString(), QString());
  const QString t = czytaj(log.ErrorLog());
  EXPECT_TRUE(t.contains(QStringLiteral("Created forms:")));
  EXPECT_TRUE(t.contains(QStringLiteral("Created modules:")));
  EXPECT_FALSE(t.contains(QStringLiteral("Message: ")));
  EXPECT_FALSE(t.contains(QStringLiteral("Error: ")));
  EXPECT_TRUE(boxes.shown().empty());
  boxes.answer(gui::MsgButton::Ok);
  // With details, the record gives the procedure, the context, a blank line and the message, and a
  // box titled BŁĄD appears.
  log.ZapiszBlad(QStringLiteral("wydruk planu"), QStringLiteral("Brak szablonu"), QStringLiteral("DrukujPlan"));
  const QString t2 = czytaj(log.ErrorLog());
  EXPECT_TRUE(t2.contains(QStringLiteral("Procedure/function: DrukujPlan\r\nwydruk planu\r\n\r\nMessage: Brak szablonu")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BŁĄD"));
}

TEST(AppException, ListsLiveDataModulesAndTheFocusWithItsOwnerAndParents) {
  QTemporaryDir dir;
  gui::ScriptedMessageBoxes boxes;
  TAppException log;
  log.setErrorLog(dir.filePath(QStringLiteral("except.log")));
  QMainWindow glowne;
  glowne.setObjectName(QStringLiteral("MainForm"));
  QDialog okno(&glowne);
  okno.setObjectName(QStringLiteral("frmPlan"));
  auto* pole = new QLineEdit(&okno);
  pole->setObjectName(QStringLiteral("edtKwota"));
  QWidget lista;  // a pop-up list is no form: it is named as the owner
  lista.setWindowFlags(Qt::Popup);
  lista.setObjectName(QStringLiteral("lstWybor"));
  auto* pozycja = new QLineEdit(&lista);
  pozycja->setObjectName(QStringLiteral("edtWybor"));
  struct Przypadek {
    QWidget* okno;
    QWidget* fokus;
    const char* linia;
  };
  // Each case pairs an active window and a focus with the line expected. A control is named as
  // form.control with its owner and parents, and a form alone is named with its parent when it has
  // one.
  const Przypadek przypadki[] = {
      {&okno, pole, "Active control: frmPlan.edtKwota (owner/parent: frmPlan, MainForm)\r\n"},
      {&glowne, nullptr, "Active form: MainForm\r\n"},
      {&okno, nullptr, "Active form: frmPlan (parent: MainForm)\r\n"},
      {&lista, pozycja, "Active control: lstWybor.edtWybor (owner: lstWybor)\r\n"},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.linia);
    // Removed so each case reads only its own record.
    QFile::remove(log.ErrorLog());
    p.okno->show();
    QApplication::setActiveWindow(p.okno);
    if (p.fokus) p.fokus->setFocus();
    else if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
    {
      // Both modules live only inside this block, so they are listed while ZapiszBlad runs and
      // unregistered afterwards.
      TUtilDane dane;
      TModulDanych inny(QStringLiteral("dtmSlwB"));
      log.ZapiszBlad(QString(), QString(), QString());
    }
    const QString t = czytaj(log.ErrorLog());
    EXPECT_TRUE(t.contains(QStringLiteral("Created modules: UtilDane, dtmSlwB\r\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8(p.linia))) << t.toStdString();
    p.okno->hide();
  }
  EXPECT_TRUE(TModulDanych::Nazwy().isEmpty());  // the entries go with their modules
}
