#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "korvex/shell/dtmMain.h"
#include "korvex/testing/Zasiew.h"
#include "platform/gui/MessageBox.h"
#include "platform/testing/TestDatabase.h"

// Korvex databases for tests: the base schema of sql/base.sql, and the same brought to the
// version the build requires by the program's own version check. Each template is built once
// per test run (./test starts every run without templates); tests work on private copies.
namespace kxtest {

// The checkout: $KX_SOURCE_DIR, else the one this library was built from.
QString korvexSourceDir();

// Registers the routines of the feature folders that the upgrade runs (the program's main()
// does the same); every path here that upgrades a database calls it first.
void registerKorvexUpgradeRoutines();

// The checkout's data folder (the data files the program ships, CzB.dat); the test programs
// point the upgrade at it.
QString korvexDataDir();

// Runs sql/base.sql of the checkout on the connection and commits (version "0.1").
void loadKorvexBaseSchema(db::Connection& conn);

// Template of the base schema alone.
QString korvexBaseTemplate();
// Template upgraded to WersjaWymagana().
QString korvexTemplate();

// Ensures the version row and runs the version check of the core data module, which must be
// the live one and connected, answering Yes to its question and the first button to any other
// box. Returns the texts of the boxes shown besides the question (empty when all went well).
QStringList upgradeKorvexDatabase(TdtmMain& dm);

// Runs the version check as upgradeKorvexDatabase does, but stops before the first step above
// the version (that step fails on purpose). Returns the texts of the other boxes.
QStringList upgradeKorvexDatabaseTo(TdtmMain& dm, const QString& version);

// The first column of the first row of a select, as a number or a text.
int liczba(db::Connection& conn, const QString& sql);
QString tekst(db::Connection& conn, const QString& sql);

// The rows of a select as texts "a|b|c" ("<null>" for a null), in the order the select gives.
QStringList rows(db::Connection& conn, const QString& sql);
// Everything an upgrade step could change: the catalogue's counts and every row of every table
// (sorted), the version row aside.
QStringList fingerprint(db::Connection& conn);
// The catalogue as the lines "TABLE name", "  COLUMN type[ NOT NULL]", "VIEW name", "PROCEDURE
// name", "TRIGGER name ON table", "GENERATOR name", "EXCEPTION name", in name order.
QStringList catalogue(db::Connection& conn);

// A private copy of a Korvex template and the live core data module connected to it.
class KorvexDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The template the fixture copies: the upgraded one unless a test says otherwise.
  virtual QString templatePath() { return korvexTemplate(); }

  TdtmMain& dm() { return *dm_; }
  db::Connection& DB() { return dm_->DB; }
  // The seed builder on the core module's connection; it remembers the keys it made last.
  Zasiew& zasiew() {
    if (!zasiew_) zasiew_ = std::make_unique<Zasiew>(DB());
    return *zasiew_;
  }

  gui::ScriptedMessageBoxes boxes;
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<TdtmMain> dm_;

 private:
  std::unique_ptr<Zasiew> zasiew_;
};

// The same on the base schema (version "0.1"), for tests of the upgrade itself.
class KorvexBaseDbTest : public KorvexDbTest {
 protected:
  QString templatePath() override { return korvexBaseTemplate(); }
};

// A base database with its version row, brought up in stages by the tests of the upgrade.
class KorvexUpgradeTest : public KorvexBaseDbTest {
 protected:
  void SetUp() override;
  // The stored version.
  QString wersja();
  // Upgrades up to the version (the first entry above it fails on purpose); the run must show
  // no box besides its question and reach exactly that version.
  void doWersji(const QString& docelowa);
  // The rest of the upgrade; the texts of the boxes other than the question.
  QStringList dokoncz();
};

}  // namespace kxtest
