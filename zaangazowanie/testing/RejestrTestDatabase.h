#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/gui/MessageBox.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/testing/ZasiewRejestru.h"

// Databases and folders for the tests of the register.
namespace kxtest {

// Korvex's upgraded template with the register's tables put in (the installation answered
// "Tak"), built once per test run.
QString rejestrTemplate();

// A private copy of the register's template and the live core data module connected to it
// (auto-commit on, as the program runs).
class RejestrDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TDataZaangazowanie& dm() { return *dm_; }
  db::Connection& DB() { return dm_->Connection; }
  // The seed builder on the core module's connection; it remembers the keys it made last.
  ZasiewRejestru& zasiew() {
    if (!zasiew_) zasiew_ = std::make_unique<ZasiewRejestru>(DB());
    return *zasiew_;
  }
  // The codes of the unit list, in its order, of the units the tests made ("T-…").
  QStringList kodyJednostekTestowych();

  gui::ScriptedMessageBoxes boxes;
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<TDataZaangazowanie> dm_;

 private:
  std::unique_ptr<ZasiewRejestru> zasiew_;
};

// A folder standing for the program's folder and WIN.INI (through KX_WININI), and a core data
// module that looks for its configuration there; the files are the test's to write.
class KonfiguracjaRejestruTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes one key of an ini file of the folder (created when missing); returns its path.
  QString ustaw(const QString& plik, const QString& sekcja, const QString& klucz, const QString& wartosc);
  // A Korvex.ini-like file naming the database (embedded), with [Config] DBPath and DBBase.
  QString plikKonfiguracji(const QString& nazwa, const QString& bazaDanych);

  QTemporaryDir dir;
  QString katalogProgramu;
  gui::ScriptedMessageBoxes boxes;
  std::unique_ptr<TDataZaangazowanie> dm_;
};

}  // namespace kxtest
