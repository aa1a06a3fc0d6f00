/*
 * Tests how LogowanieBazy::Czytaj takes the database user and password from the Config section of
 * an ini file kept in a temporary directory. The PassType key selects the form: a plain setting, a
 * default pair, or plain keys that the first read enciphers, writes back and marks with PassType
 * 2.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/LogowanieBazy.h"
#include "common/Profile.h"
#include "platform/sys/AppError.h"
#include "platform/sys/IniFile.h"

namespace {

class LogowanieBazy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ini.setFileName(dir.filePath(QStringLiteral("Korvex.ini")));
  }
  // Each helper opens a fresh IniFile on the profile's file, so every check sees the file as
  // Czytaj left it.
  void ustaw(const char* klucz, const QString& wartosc) {
    sys::IniFile(ini.FileName()).setValue(QStringLiteral("Config"), QString::fromLatin1(klucz), wartosc);
  }
  QString klucz(const char* nazwa) {
    return sys::IniFile(ini.FileName()).value(QStringLiteral("Config"), QString::fromLatin1(nazwa), QString());
  }
  QTemporaryDir dir;
  TProfile ini;
};

}  // namespace

// PassType 9 takes the password from the Prosta key. An empty type or type 7 gives SYSDBA with the
// default password, which the HasloDomyslne key overrides when it is set.
TEST_F(LogowanieBazy, PassTypeChoosesPlainDefaultOrEncipheredCredentials) {
  struct P {
    const char* typ;
    const char* uzytkownik;
    const char* haslo;
  };
  ustaw("Prosta", QStringLiteral("proste"));
  for (const P& p : {P{"9", "SYSDBA", "proste"}, P{"", "SYSDBA", "plumvaxer"}, P{"7", "SYSDBA", "plumvaxer"}}) {
    ustaw("PassType", QString::fromLatin1(p.typ));
    const auto d = ::LogowanieBazy::Czytaj(ini);
    EXPECT_EQ(d.uzytkownik, QString::fromLatin1(p.uzytkownik)) << p.typ;
    EXPECT_EQ(d.haslo, QString::fromLatin1(p.haslo)) << p.typ;
  }
  ustaw("HasloDomyslne", QStringLiteral("inne"));
  ustaw("PassType", QString());
  EXPECT_EQ(::LogowanieBazy::Czytaj(ini).haslo, QStringLiteral("inne")) << "the default password is a setting";
}

// With PassType -1 the Usr0 and Pass0 keys are read as plain text, enciphered back into the file,
// and PassType becomes 2. A second read deciphers them and rewrites nothing, and a Pass0 that does
// not decipher throws AppError.
TEST_F(LogowanieBazy, PlainKeysAreEncipheredOnceAndReadBackAlike) {
  ustaw("PassType", QStringLiteral("-1"));
  ustaw("Usr0", QStringLiteral("ADAM"));
  ustaw("Pass0", QStringLiteral("tajne"));
  const auto pierwszy = ::LogowanieBazy::Czytaj(ini);
  EXPECT_EQ(pierwszy.uzytkownik, QStringLiteral("ADAM"));
  EXPECT_EQ(pierwszy.haslo, QStringLiteral("tajne"));
  EXPECT_EQ(klucz("PassType"), QStringLiteral("2"));
  EXPECT_NE(klucz("Usr0"), QStringLiteral("ADAM"));
  EXPECT_NE(klucz("Pass0"), QStringLiteral("tajne"));
  const QString zaszyfrowane = klucz("Pass0");
  const auto drugi = ::LogowanieBazy::Czytaj(ini);
  EXPECT_EQ(drugi.uzytkownik, QStringLiteral("ADAM"));
  EXPECT_EQ(drugi.haslo, QStringLiteral("tajne"));
  EXPECT_EQ(klucz("Pass0"), zaszyfrowane) << "a second start rewrites nothing";

  ustaw("Pass0", QStringLiteral("zepsute"));
  EXPECT_THROW(::LogowanieBazy::Czytaj(ini), AppError);
}
