#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "korvex/shell/Main.h"
#include "korvex/testing/KonfiguracjaTestowa.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/IniFile.h"

namespace {

class Start : public kxtest::KonfiguracjaTest {};

}  // namespace

TEST_F(Start, MissingConfigurationStopsBeforeTheEventLoop) {
  TMainForm f;
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  f.FormCreate();
  EXPECT_EQ(f.Stopped, 1);
  EXPECT_EQ(f.ExitReason, 1);
  EXPECT_EQ(f.dm(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak pliku konfiguracyjnego\r") + ini);
  EXPECT_EQ(boxes.shown()[1].text,
            QStringLiteral("Błąd w odczycie konfiguracji systemu. Program zakończy teraz pracę!"));
  EXPECT_EQ(boxes.shown()[1].icon, gui::MsgIcon::Warning);
}

TEST_F(Start, DatabaseThatCannotBeOpenedStopsOnceAndIsLogged) {
  sys::IniFile k(ini);
  k.setValue(QStringLiteral("Config"), QStringLiteral("DataPath"), dir.path() + u'/');
  k.setValue(QStringLiteral("Config"), QStringLiteral("DBPath"), dir.path() + QStringLiteral("/brak/"));
  k.setValue(QStringLiteral("Config"), QStringLiteral("DBBase"), QStringLiteral("nie-ma.fdb"));
  TMainForm f;
  boxes.answer(gui::MsgButton::Ok);
  f.FormCreate();
  EXPECT_EQ(f.Stopped, 1);
  EXPECT_EQ(f.dm(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("Błąd otwarcia podstawowych tabel bazy danych systemu. Program zakończy teraz pracę!"));
  // the cause is in the log of the data folder
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("except.log"))));
}

TEST_F(Start, ConfiguredFoldersMeetFileNamesWithOneSeparator) {
  // folders written with and without their trailing separator lead to the same files
  for (const QString& koniec : {QString(), QStringLiteral("/"), QStringLiteral("\\")}) {
    SCOPED_TRACE(koniec.toStdString());
    QTemporaryDir dane;
    sys::IniFile k(ini);
    k.setValue(QStringLiteral("Config"), QStringLiteral("DataPath"), dane.path() + koniec);
    k.setValue(QStringLiteral("Config"), QStringLiteral("DBPath"), dir.path() + QStringLiteral("/brak") + koniec);
    k.setValue(QStringLiteral("Config"), QStringLiteral("DBBase"), QStringLiteral("nie-ma.fdb"));
    TMainForm f;
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    f.FormCreate();
    EXPECT_EQ(f.Stopped, 1);
    EXPECT_EQ(f.AppException1.ErrorLog(), dane.filePath(QStringLiteral("except.log")));
    QFile log(dane.filePath(QStringLiteral("except.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains((dir.path() + QStringLiteral("/brak/nie-ma.fdb")).toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(dane.path() + QStringLiteral("except.log")));
  }
}
