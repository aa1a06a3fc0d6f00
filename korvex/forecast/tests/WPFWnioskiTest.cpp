// The request file of the investment plan: its folder scheme on the FTP server, the file in the
// local folders and the hand-over to the transfer program, here a script that records its call.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "korvex/forecast/WPFWnioski.h"
#include "korvex/forecast/fmWPFWymiana.h"
#include "korvex/shell/Sesja.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"

namespace {

// Each case is a scheme path, an own-level path and the folder expected under the root "/dane":
// "Kod jednostki" gives the unit code 001, "Typ uchwaly" gives "WniosekWPF", "Rok budżetowy" gives
// the year 2025 and "Brak" adds nothing. An empty scheme leaves the bare root. A "Własny" level
// takes the own path's entry at the same position, so "Brak" there adds nothing and "ABC" is
// added.
TEST(FolderWnioskuWPF, FollowsTheSchemeLevelByLevel) {
  struct Przypadek {
    const char* schemat;
    const char* wlasne;
    const char* oczekiwany;
  };
  const Przypadek przypadki[] = {
      {"/Kod jednostki/Typ uchwaly/Rok budżetowy/Brak", "", "/dane/001/WniosekWPF/2025"},
      {"", "", "/dane"},
      {"/Kod jednostki/Własny/Rok budżetowy/Brak", "/Brak/Brak/Brak/Brak", "/dane/001/2025"},
      {"/Kod jednostki/Własny/Własny/Brak", "/x/Brak/ABC/x", "/dane/001/ABC"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.schemat);
    // The three fields are the root folder, the scheme and the own levels, in that order.
    const uImport::UstawieniaFTP u{QStringLiteral("/dane"), QString::fromUtf8(p.schemat), QString::fromUtf8(p.wlasne)};
    EXPECT_EQ(TWPFWnioskiEksport::FolderZdalny(u, QStringLiteral("001"), QStringLiteral("2025")),
              QString::fromUtf8(p.oczekiwany));
  }
}

// Unit 001 with request 3/2025 of two undertakings, one of them without a version valid today.
class WnioskiWPF : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    // The data path points at the temporary folder, so Eksport.log, which the code writes there,
    // is read back from it below.
    Sesja().DataPath = katalog.path();
    // The row is sent with ID 0 and the test keeps the id handed back by RETURNING rather than
    // assuming 0.
    jb = DB().value(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, SKROT, NAZWA, TYP_JB, DPOCZ, DKON, ID_PARENT) "
                                   "VALUES (0, '001', 'UG', 'Urząd Gminy', 'U', '2001-01-01', '2080-12-31', 0) "
                                   "RETURNING ID_JB"))
             .toInt();
    wniosek = DB().value(QStringLiteral("INSERT INTO KX_WNIOSKI_WPI (ID_WNIOSKU, ID_JB, ROKB, STATUS, NR_W, DATAROZP) "
                                        "VALUES (0, :JB, '2025', 1, '3/2025', '2025-02-01') RETURNING ID_WNIOSKU"),
                         {{QStringLiteral("JB"), jb}})
                  .toInt();
    // Both undertakings use their id as code and are linked to the request. 9101's history runs to
    // 2080, so it is valid today; 9102's ended in 2001.
    for (const auto& [id, koniec] : {std::pair{9101, "2080-12-31"}, std::pair{9102, "2001-12-31"}}) {
      DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, "
                                  "DATA_DO, DATAH_OD, DATAH_DO, ID_UCHWALY) VALUES (:ID, 0, :JB, :ID, 'Droga', 'W', "
                                  "'2001-01-01', '2080-12-31', '2001-01-01', :DO, 0)"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("JB"), jb}, {QStringLiteral("DO"), QDate::fromString(QLatin1String(koniec), Qt::ISODate)}});
      DB().execute(QStringLiteral("INSERT INTO KX_WNIOSKI_WPI_ZAD (ID_WNIOSKU, ID_ZADANIA, STAT_KONTR) VALUES (:W, :Z, 'N')"),
                   {{QStringLiteral("W"), wniosek}, {QStringLiteral("Z"), id}});
    }
    // The commit makes the rows visible to the code under test, which reads through the same
    // connection.
    DB().commit();
  }
  void TearDown() override {
    // Cleared so that later tests do not inherit the deleted temporary folder.
    Sesja().DataPath.clear();
    KorvexDbTest::TearDown();
  }
  // A transfer program that writes its arguments beside itself and ends with the code.
  QString program(int kod) {
    const QString sciezka = katalog.filePath(QStringLiteral("ftp.sh"));
    QFile f(sciezka);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QString::arg fills only %1 and %2, so the shell's own '%s' stays intact. The script writes
    // each argument on its own line into argumenty.txt and exits with the given code.
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1\"\nexit %2\n")
                .arg(katalog.filePath(QStringLiteral("argumenty.txt")))
                .arg(kod)
                .toUtf8());
    f.close();
    // Without the execute bit the script could not be started.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return sciezka;
  }
  QString czytaj(const QString& nazwa) {
    QFile f(katalog.filePath(nazwa));
    // A missing file gives an empty string, which the "no program" case expects.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  QTemporaryDir katalog;
  int jb = 0, wniosek = 0;
};

TEST_F(WnioskiWPF, FileHoldsTheRequestAndOnlyTheUndertakingsValidToday) {
  TWPFWnioskiEksport x(DB());
  x.WypelnijNaglowek(QStringLiteral("2025"), {}, {}, 5, 0);
  x.Wypelnij(jb, wniosek, 5, QDate::currentDate());
  // Both links are copied, but only 9101 appears among the undertakings because its history is
  // valid on today's date.
  EXPECT_EQ(x.memZadaniaWniosku.recordCount(), 2);
  EXPECT_EQ(x.memZadania.recordCount(), 1);
  EXPECT_EQ(x.memJB.fieldByName(QStringLiteral("ID_SRC")).asInteger(), 5);
  EXPECT_EQ(x.memNaglowek.fieldByName(QStringLiteral("JB")).asInteger(), jb);
  // The request number 3/2025 and start date 2025-02-01 become "_3_2025_2025_02_01", with slashes
  // and dashes replaced by underscores.
  EXPECT_EQ(x.ProponowanaNazwa(), QStringLiteral("WniosekWPF_3_2025_2025_02_01.xml"));
}

TEST_F(WnioskiWPF, TransferProgramIsStartedAndItsFailureReported) {
  struct Przypadek {
    const char* opis;
    int kod;  // -1: no program
    const char* poczatekKomunikatu;
  };
  const Przypadek przypadki[] = {
      {"sent", 0, ""},
      {"failed", 1, "Program FTP zakończył pracę z błędem (kod 1)."},
      {"no program", -1, "Nie znaleziono programu FTP: "},
  };
  const QString eksport = katalog.filePath(QStringLiteral("Eksport"));
  // The file lands in this folder in every case, even when the program fails or is missing.
  const QString oczekiwanyPlik =
      eksport + QStringLiteral("/001/2025/WniosekWPF/WniosekWPF_3_2025_z_2025_02_01/001_WniosekWPF_3_2025_z_2025_02_01.xml");
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Removed so that a record left by the previous case cannot satisfy the "no program" check.
    QFile::remove(katalog.filePath(QStringLiteral("argumenty.txt")));
    TWPFWnioskiEksport x(DB());
    x.WypelnijNaglowek(QStringLiteral("2025"), {}, {}, 5, jb);
    x.Wypelnij(jb, wniosek, 5, QDate::currentDate());
    WPFWnioskiWysylka::Ustawienia u;
    u.WysFTP = true;
    // In the -1 case the path names a script that is never created.
    u.ProgFTP = p.kod >= 0 ? program(p.kod) : katalog.filePath(QStringLiteral("brak.sh"));
    u.Ftp = {QStringLiteral("/dane"), QStringLiteral("/Kod jednostki/Typ uchwaly/Rok budżetowy/Brak"), {}};
    const QString komunikat = WPFWnioskiWysylka::Wyslij(x, u, eksport, QStringLiteral("2025"));
    const QString poczatek = QString::fromUtf8(p.poczatekKomunikatu);
    EXPECT_EQ(komunikat.left(poczatek.size()), poczatek);
    // Only a zero exit code gives an empty message.
    EXPECT_EQ(komunikat.isEmpty(), p.kod == 0);
    EXPECT_TRUE(QFile::exists(oczekiwanyPlik));
    // the list in the data folder names the remote folder and the file
    EXPECT_EQ(czytaj(QStringLiteral("Eksport.log")).trimmed(), QStringLiteral("/dane/001/WniosekWPF/2025|") + oczekiwanyPlik);
    // The program receives two arguments, "1" and the path of Eksport.log. When no program exists,
    // no argument file is written.
    EXPECT_EQ(czytaj(QStringLiteral("argumenty.txt")),
              p.kod >= 0 ? QStringLiteral("1\n") + katalog.filePath(QStringLiteral("Eksport.log")) + QLatin1Char('\n')
                         : QString());
  }
}

}  // namespace
