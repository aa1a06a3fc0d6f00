/*
 * Tests how TMainForm reads its settings from Korvex.ini, found through a win.ini entry, using the
 * folder, the ini path and the message-box recorder supplied by kxtest::KonfiguracjaTest as dir,
 * ini and boxes. Each test writes keys into the Config section with pisz and calls
 * CzytajKonfiguracje. It then checks both the form's fields and what the read wrote back into the
 * file, using czytaj. The cases are a missing file, the fallback path, defaults filled into an
 * empty section, the database login chosen by PassType, and overrides of the default password and
 * cipher key.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "korvex/shell/Main.h"
#include "korvex/testing/KonfiguracjaTestowa.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/TripleDes.h"

namespace {

// A folder with win.ini pointing at a Korvex.ini of the test's making.
class Konfiguracja : public kxtest::KonfiguracjaTest {
 protected:
  // Every call builds its own IniFile on the test's ini path, and the key always goes into the
  // Config section, the section CzytajKonfiguracje is checked against.
  void pisz(const QString& klucz, const QString& wartosc) {
    sys::IniFile(ini).setValue(QStringLiteral("Config"), klucz, wartosc);
  }
  // A missing key reads as the text <brak>, so a test can tell an absent entry from one written as
  // an empty string. The DBHost and SQLMonitor checks rely on this.
  QString czytaj(const QString& klucz) {
    return sys::IniFile(ini).value(QStringLiteral("Config"), klucz, QStringLiteral("<brak>"));
  }
};

}  // namespace

// With no Korvex.ini in place, CzytajKonfiguracje must both show an error box and throw. The Ok
// answer is queued first so the box is answered without input, and FAIL is reached only if nothing
// is thrown.
TEST_F(Konfiguracja, MissingFileIsReportedAndRaised) {
  TMainForm f;
  boxes.answer(gui::MsgButton::Ok);
  try {
    f.CzytajKonfiguracje();
    FAIL();
  } catch (const AppError& e) {
    EXPECT_EQ(e.className(), QStringLiteral("EIniNotExists"));
    // The message is the fixed text, a carriage return, then the full path of the missing file.
    EXPECT_EQ(e.message(), QStringLiteral("Brak pliku konfiguracyjnego\r") + ini);
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
}

// Without the TALVENA section in the test's win.ini there is no pointer to a settings file, so
// SciezkaKonfiguracji falls back to Korvex.ini in the program's folder.
TEST_F(Konfiguracja, WithoutTheWinIniEntryTheFileBesideTheProgramIsUsed) {
  sys::IniFile(dir.filePath(QStringLiteral("win.ini"))).removeSection(QStringLiteral("TALVENA"));
  EXPECT_EQ(TMainForm::SciezkaKonfiguracji(), QCoreApplication::applicationDirPath() + QStringLiteral("/Korvex.ini"));
}

TEST_F(Konfiguracja, EmptyConfigSectionIsFilledWithDefaults) {
  // Only a Settings key is written, so the file exists while its Config section is empty. The read
  // must then write a default for each key checked below.
  sys::IniFile(ini).setValue(QStringLiteral("Settings"), QStringLiteral("ROKB"), QStringLiteral("2026"));
  TMainForm f;
  f.CzytajKonfiguracje();
  // Folder defaults are the program's folder with a trailing slash. FrmUsrPath adds usr/frm/ to
  // it.
  const QString prog = QCoreApplication::applicationDirPath() + u'/';
  EXPECT_EQ(czytaj(QStringLiteral("MainPath")), prog);
  EXPECT_EQ(czytaj(QStringLiteral("RootPath")), prog);
  EXPECT_EQ(czytaj(QStringLiteral("DataPath")), prog);
  EXPECT_EQ(czytaj(QStringLiteral("DBType")), QStringLiteral("firebird-1.5"));
  EXPECT_EQ(czytaj(QStringLiteral("DBBase")), QStringLiteral("daduvivor.uzu"));
  EXPECT_EQ(czytaj(QStringLiteral("DBPort")), QStringLiteral("0"));
  EXPECT_EQ(czytaj(QStringLiteral("VerHarm")), QStringLiteral("9"));
  EXPECT_EQ(czytaj(QStringLiteral("FrmUsrPath")), prog + QStringLiteral("usr/frm/"));
  EXPECT_EQ(czytaj(QStringLiteral("DBHost")), QString());
  EXPECT_EQ(czytaj(QStringLiteral("SQLMonitor")), QString());
  // The login lives in the form's fields, not in the file. With no PassType key the built-in
  // default user and password are used.
  EXPECT_EQ(f.DBUser, QStringLiteral("SYSDBA"));
  EXPECT_EQ(f.DBPassword, QStringLiteral("plumvaxer"));
  // Windows-style folders in the file become local paths
  pisz(QStringLiteral("DataPath"), QStringLiteral("\\\\srv\\dane\\"));
  f.CzytajKonfiguracje();
  EXPECT_EQ(f.DataPath, QStringLiteral("/srv/dane/"));
}

TEST_F(Konfiguracja, DatabaseLoginByPassType) {
  // The default key is parsed here so the type-2 cases can decipher what the read stored. ASSERT
  // stops the test if the hex is not accepted.
  const QString klucz = QString::fromLatin1(sys::TripleDes::kDefaultKeyHex);
  const auto k = sys::TripleDesKey::fromHex(klucz);
  ASSERT_TRUE(k);
  // Each row is one program start on a fresh ini. PassType -1 with Usr0 and Pass0 takes those
  // values and leaves PassType 2. PassType 9 keeps the default user with the Prosta password. An
  // empty or unknown type such as 7 ignores all three keys and keeps the defaults.
  struct Case {
    const char* passType;
    const char* usr0;
    const char* pass0;
    const char* prosta;
    const char* user;
    const char* password;
    const char* passTypeAfter;
  } cases[] = {
      {"", "", "", "", "SYSDBA", "plumvaxer", ""},
      {"9", "", "", "Proste1", "SYSDBA", "Proste1", "9"},
      {"-1", "KSIEG", "Tajne1", "", "KSIEG", "Tajne1", "2"},
      {"-1", "", "", "", "SYSDBA", "plumvaxer", "2"},
      {"7", "KSIEG", "Tajne1", "x", "SYSDBA", "plumvaxer", "7"},
  };
  for (const auto& c : cases) {
    // Removing the file before each case keeps keys of the previous case out of the next one.
    QFile::remove(ini);
    pisz(QStringLiteral("PassType"), QString::fromUtf8(c.passType));
    // An empty field in the table means the key is not written at all, rather than written empty.
    if (*c.usr0) pisz(QStringLiteral("Usr0"), QString::fromUtf8(c.usr0));
    if (*c.pass0) pisz(QStringLiteral("Pass0"), QString::fromUtf8(c.pass0));
    if (*c.prosta) pisz(QStringLiteral("Prosta"), QString::fromUtf8(c.prosta));
    TMainForm f;
    f.CzytajKonfiguracje();
    EXPECT_EQ(f.DBUser, QString::fromUtf8(c.user)) << c.passType;
    EXPECT_EQ(f.DBPassword, QString::fromUtf8(c.password)) << c.passType;
    EXPECT_EQ(czytaj(QStringLiteral("PassType")), QString::fromUtf8(c.passTypeAfter)) << c.passType;
    // For type 2, Pass0 must no longer hold the plain password but must decipher to it with the
    // default key. A second form then reads the rewritten file and must arrive at the same login.
    if (QString::fromUtf8(c.passTypeAfter) == QLatin1String("2")) {
      // stored enciphered, read back as type 2 at the next start
      EXPECT_NE(czytaj(QStringLiteral("Pass0")), QString::fromUtf8(c.password));
      EXPECT_EQ(sys::TripleDes::decipher(czytaj(QStringLiteral("Pass0")), *k), QString::fromUtf8(c.password));
      TMainForm g;
      g.CzytajKonfiguracje();
      EXPECT_EQ(g.DBUser, QString::fromUtf8(c.user));
      EXPECT_EQ(g.DBPassword, QString::fromUtf8(c.password));
    }
  }
}

// HasloDomyslne replaces the built-in default password, and KluczLogowania replaces the key used
// for type-2 logins.
TEST_F(Konfiguracja, DefaultPasswordAndCipherKeyAreSettings) {
  pisz(QStringLiteral("HasloDomyslne"), QStringLiteral("inne#Haslo"));
  TMainForm f;
  f.CzytajKonfiguracje();
  EXPECT_EQ(f.DBPassword, QStringLiteral("inne#Haslo"));
  // a type-2 login enciphered with another key is read with that key
  const QString hex = QStringLiteral("00112233445566778899aabbccddeeff0011223344556677");
  const auto k = sys::TripleDesKey::fromHex(hex);
  pisz(QStringLiteral("KluczLogowania"), hex);
  pisz(QStringLiteral("PassType"), QStringLiteral("2"));
  // Both values are enciphered with the test key, not the default one, so reading back U1 and P1
  // shows that the key from KluczLogowania was used.
  pisz(QStringLiteral("Usr0"), *sys::TripleDes::encipher(QStringLiteral("U1"), *k));
  pisz(QStringLiteral("Pass0"), *sys::TripleDes::encipher(QStringLiteral("P1"), *k));
  f.CzytajKonfiguracje();
  EXPECT_EQ(f.DBUser, QStringLiteral("U1"));
  EXPECT_EQ(f.DBPassword, QStringLiteral("P1"));
  // and a broken enciphered value is an error, not a garbage login
  pisz(QStringLiteral("Pass0"), QStringLiteral("nie-szyfr"));
  // The same form is read a third time; a Pass0 that cannot be deciphered makes CzytajKonfiguracje
  // throw AppError.
  EXPECT_THROW(f.CzytajKonfiguracje(), AppError);
}
