/*
 * Provides the register's template database and two test fixtures. rejestrTemplate copies
 * korvexTemplate()'s file and runs the register's installation on it, under a key hashed from that
 * path and the installation's sources. RejestrDbTest gives each test a TestDatabase copy of that
 * template and a core data module connected to it in auto-commit mode. KonfiguracjaRejestruTest
 * gives each test a temporary folder, a WIN.INI redirected through KX_WININI, and a core module
 * pointed at the folder.
 */
#include "zaangazowanie/testing/RejestrTestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Field.h"
#include "platform/sys/IniFile.h"
#include "zaangazowanie/shell/InstalacjaRejestru.h"

namespace kxtest {

namespace {

// The installation's sources and scripts: a change builds the template anew.
QString kluczRejestru(const QString& korvex) {
  // SHA-1 over the base template's path and then the bytes of every matching file. Files are taken
  // in name order so the key stays stable, and a file that cannot be opened is skipped.
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(korvex.toUtf8());
  const QString zrodla = korvexSourceDir();
  for (const auto& [folder, wzorzec] :
       {std::pair{QStringLiteral("/sql"), QStringLiteral("*.sql")},
        std::pair{QStringLiteral("/sql/procedury"), QStringLiteral("*.sql")},
        std::pair{QStringLiteral("/zaangazowanie/shell"), QStringLiteral("Instalacja*")},
        std::pair{QStringLiteral("/zaangazowanie/shell"), QStringLiteral("ProceduryRejestru*")}}) {
    const QDir d(zrodla + folder);
    for (const QString& plik : d.entryList({wzorzec}, QDir::Files, QDir::Name)) {
      QFile f(d.filePath(plik));
      if (f.open(QIODevice::ReadOnly)) h.addData(f.readAll());
    }
  }
  return QString::fromLatin1(h.result().toHex());
}

}  // namespace

QString rejestrTemplate() {
  const QString korvex = korvexTemplate();
  return templateDatabase(QStringLiteral("rejestr"), kluczRejestru(korvex), [korvex](db::Connection& conn) {
    // the register's template starts as a copy of Korvex's
    const db::ConnectParams params = conn.params();
    conn.close();
    QFile::remove(params.path);
    // The new template starts as a copy of the base template, so the base template's objects are
    // already present when the installation runs.
    if (!QFile::copy(korvex, params.path)) throw std::runtime_error("cannot copy Korvex's template");
    QFile::setPermissions(params.path, QFile::ReadOwner | QFile::WriteOwner);
    conn.open(params);
    // The installation runs with auto-commit on, and the connection is set back to manual commit
    // afterwards.
    conn.setAutoCommit(true);
    Rejestr::RozmowaInstalacji rozmowa;
    // Every question is answered yes, and the last message is kept so a refusal can be reported in
    // the exception.
    rozmowa.pytanie = [](const QString&, const QString&) { return true; };
    QString odmowa;
    rozmowa.komunikat = [&odmowa](const QString& tekst) { odmowa = tekst; };
    if (Rejestr::SprawdzSchematRejestru(conn, rozmowa) != Rejestr::WynikInstalacji::Gotowa)
      throw std::runtime_error(("the register's installation stopped: " + odmowa).toStdString());
    conn.setAutoCommit(false);
  });
}

void RejestrDbTest::SetUp() {
  registerKorvexUpgradeRoutines();
  const QString path = rejestrTemplate();
  db_ = std::make_unique<TestDatabase>(path);
  dm_ = std::make_unique<TDataZaangazowanie>();
  // Fails the test unless DataZaangazowanie() returns the module just created.
  ASSERT_EQ(DataZaangazowanie(), dm_.get()) << "another core data module is alive";
  dm_->Connection.open(db_->params());
  dm_->Connection.setAutoCommit(true);
}

void RejestrDbTest::TearDown() {
  // The seed builder was made on the module's connection, so it is released before the module, and
  // the module is released before the database.
  zasiew_.reset();
  dm_.reset();
  db_.reset();
}

void KonfiguracjaRejestruTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  katalogProgramu = dir.filePath(QStringLiteral("program"));
  QDir().mkpath(katalogProgramu);
  // Points WIN.INI at the temporary folder for the module created next; TearDown unsets the
  // variable.
  qputenv("KX_WININI", QFile::encodeName(dir.filePath(QStringLiteral("win.ini"))));
  dm_ = std::make_unique<TDataZaangazowanie>();
  dm_->KatalogProgramu = katalogProgramu;
  dm_->KluczProgramu = QStringLiteral("Zodoradovorav");
}

void KonfiguracjaRejestruTest::TearDown() {
  dm_.reset();
  qunsetenv("KX_WININI");
}

QString KonfiguracjaRejestruTest::ustaw(const QString& plik, const QString& sekcja, const QString& klucz,
                                        const QString& wartosc) {
  // A relative name is resolved inside the temporary folder.
  const QString sciezka = QDir::isAbsolutePath(plik) ? plik : dir.filePath(plik);
  sys::IniFile(sciezka).setValue(sekcja, klucz, wartosc);
  return sciezka;
}

QString KonfiguracjaRejestruTest::plikKonfiguracji(const QString& nazwa, const QString& bazaDanych) {
  const QFileInfo baza(bazaDanych);
  // DBPath is the database's folder with a trailing slash and DBBase is its file name. For
  // example, /tmp/a/b.fdb gives DBPath /tmp/a/ and DBBase b.fdb.
  const QString plik = ustaw(nazwa, QStringLiteral("Config"), QStringLiteral("DBPath"), baza.absolutePath() + u'/');
  ustaw(plik, QStringLiteral("Config"), QStringLiteral("DBBase"), baza.fileName());
  ustaw(plik, QStringLiteral("Config"), QStringLiteral("DBPort"), QStringLiteral("0"));
  return plik;
}

QStringList RejestrDbTest::kodyJednostekTestowych() {
  QStringList k;
  // Walks QueryJB from its first row and keeps the codes starting with "T-" in the query's order.
  // The query's cursor is left at the end.
  dm().QueryJB.first();
  while (!dm().QueryJB.eof()) {
    const QString kod = dm().QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString();
    if (kod.startsWith(QLatin1String("T-"))) k << kod;
    dm().QueryJB.next();
  }
  return k;
}

}  // namespace kxtest
