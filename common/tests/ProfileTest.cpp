/*
 * Tests TProfile, which reads and writes one entry of an ini file chosen by its file name, section
 * and entry. SetUp points the KX_WININI variable at win.ini in a temporary directory and points
 * the profile at a second ini file there, and TearDown clears the variable.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/Profile.h"
#include "platform/sys/IniFile.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    qputenv("KX_WININI", QFile::encodeName(dir.filePath(QStringLiteral("win.ini"))));
    p.setFileName(dir.filePath(QStringLiteral("Korvex.ini")));
  }
  void TearDown() override { qunsetenv("KX_WININI"); }
  QTemporaryDir dir;
  TProfile p;
};

}  // namespace

// Until both section and entry are set, Text reads empty and setText writes nothing. After that,
// section and entry match whatever their case, and a missing entry reads the default text.
TEST_F(ProfileTest, NothingIsReadOrWrittenUntilSectionAndEntryAreSet) {
  sys::IniFile(p.FileName()).setValue(QStringLiteral("Settings"), QStringLiteral("ROKB"), QStringLiteral("2026"));
  EXPECT_EQ(p.Text(), QString());
  p.setText(QStringLiteral("x"));  // no section: nothing written
  EXPECT_EQ(sys::IniFile(p.FileName()).sections(), QStringList({QStringLiteral("Settings")}));
  p.setSection(QStringLiteral("settings"));
  p.setEntry(QStringLiteral("rokb"));
  EXPECT_EQ(p.Text(), QStringLiteral("2026"));
  p.setEntry(QStringLiteral("Brak"));
  p.setDefaultText(QStringLiteral("domyślny"));
  EXPECT_EQ(p.Text(), QStringLiteral("domyślny"));
}

// State is true only for yes, true or 1 in any case. Value gives 1 when State is true, and
// otherwise the text's integer or 0, so "12" gives 12 and "T" gives 0. setState(true) writes
// "True", and setValue writes the number.
TEST_F(ProfileTest, StatesAndValues) {
  p.setSection(QStringLiteral("S"));
  p.setEntry(QStringLiteral("K"));
  struct Case {
    const char* text;
    bool state;
    int value;
  } cases[] = {{"yes", true, 1},  {"Yes", true, 1}, {"TRUE", true, 1}, {"true", true, 1}, {"1", true, 1},
               {"T", false, 0},   {"on", false, 0}, {"2", false, 2},   {"12", false, 12}, {"abc", false, 0},
               {"True", true, 1}, {"", false, 0}};
  for (const auto& c : cases) {
    p.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(p.State(), c.state) << c.text;
    EXPECT_EQ(p.Value(), c.value) << c.text;
  }
  p.setState(true);
  EXPECT_EQ(p.Text(), QStringLiteral("True"));
  EXPECT_TRUE(p.State());
  p.setValue(-7);
  EXPECT_EQ(p.Text(), QStringLiteral("-7"));
}

// A profile left on the default file name writes to the file named by KX_WININI, and LastValue
// returns the text just written.
TEST_F(ProfileTest, WinIniNameMeansTheStandIn) {
  TProfile w;  // FileName defaults to WIN.INI
  w.setSection(QStringLiteral("TALVENA"));
  w.setEntry(QStringLiteral("Korvex"));
  w.setText(QStringLiteral("/srv/korvex/Korvex.ini"));
  EXPECT_EQ(sys::IniFile(dir.filePath(QStringLiteral("win.ini"))).value(QStringLiteral("TALVENA"), QStringLiteral("Korvex")),
            std::optional<QString>(QStringLiteral("/srv/korvex/Korvex.ini")));
  EXPECT_EQ(w.LastValue(), QStringLiteral("/srv/korvex/Korvex.ini"));
}
