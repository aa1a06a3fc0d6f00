/*
 * These fixtures keep a test's configuration in a temporary folder. The KX_WININI variable points
 * at the folder's win.ini, whose TALVENA section maps the executable's name to the folder's
 * Korvex.ini. ProgramTest adds a private database copy and writes its location into Korvex.ini.
 * The base SetUp must run before ustaw, because it sets ini. ProgramTest's TearDown releases the
 * database before the variable is unset.
 */
#include "korvex/testing/KonfiguracjaTestowa.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/sys/IniFile.h"

namespace kxtest {

void KonfiguracjaTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  const QString winIni = dir.filePath(QStringLiteral("win.ini"));
  // This is set before win.ini is written, so every lookup during the test reads this folder's
  // file. TearDown removes it.
  qputenv("KX_WININI", QFile::encodeName(winIni));
  ini = dir.filePath(QStringLiteral("Korvex.ini"));
  // the key is the executable's name up to its first dot, as the program looks it up
  const QString klucz = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
  sys::IniFile(winIni).setValue(QStringLiteral("TALVENA"), klucz, ini);
}

void KonfiguracjaTest::TearDown() { qunsetenv("KX_WININI"); }

void KonfiguracjaTest::ustaw(const QString& sekcja, const QString& klucz, const QString& wartosc) {
  sys::IniFile(ini).setValue(sekcja, klucz, wartosc);
}

void ProgramTest::SetUp() {
  KonfiguracjaTest::SetUp();
  registerKorvexUpgradeRoutines();
  baza = std::make_unique<TestDatabase>(korvexTemplate());
  const QFileInfo plik(baza->path());
  // Folder values end in a slash, and DBBase holds only the file name. The three keys together
  // name the copy.
  ustaw(QStringLiteral("Config"), QStringLiteral("DataPath"), dir.path() + u'/');
  ustaw(QStringLiteral("Config"), QStringLiteral("DBPath"), plik.absolutePath() + u'/');
  ustaw(QStringLiteral("Config"), QStringLiteral("DBBase"), plik.fileName());
  ustaw(QStringLiteral("Config"), QStringLiteral("VerHarm"), QStringLiteral("1"));
  ustaw(QStringLiteral("Settings"), QStringLiteral("Morvane"), QStringLiteral("OFF"));
}

void ProgramTest::TearDown() {
  baza.reset();
  KonfiguracjaTest::TearDown();
}

}  // namespace kxtest
