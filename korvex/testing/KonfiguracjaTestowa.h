#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/gui/MessageBox.h"
#include "platform/testing/TestDatabase.h"

namespace kxtest {

// A folder of the test whose win.ini (the WIN.INI stand-in, through KX_WININI) names its
// Korvex.ini as the configuration file of this program; the file itself is the test's to write.
class KonfiguracjaTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes one key of Korvex.ini.
  void ustaw(const QString& sekcja, const QString& klucz, const QString& wartosc);

  QTemporaryDir dir;
  QString ini;  // the path of Korvex.ini
  gui::ScriptedMessageBoxes boxes;
};

// The same with a private copy of the upgraded Korvex template that Korvex.ini names ([Config]
// DataPath the folder, DBPath and DBBase the copy, VerHarm 1; [Settings] Morvane OFF): what the
// start-up of the main window needs.
class ProgramTest : public KonfiguracjaTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TestDatabase> baza;
};

}  // namespace kxtest
