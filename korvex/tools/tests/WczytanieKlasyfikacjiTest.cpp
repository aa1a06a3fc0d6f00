/*
 * Tests the classification load end to end against a fresh database copied from the base template
 * for each test. Files are written next to that database, read by Odczytaj or Wczytaj, and the
 * classification tables are counted before and after to prove what was or wasn't written. Broken,
 * cut-short, random and oversized inputs must raise AppError with the file name, the line and the
 * fault, and leave all seven tables empty. The built kx_klasyfikacja tool and the newdb.sh set-up
 * script are then run as child processes to check their exit codes, their messages and the
 * database they leave.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>
#include <ostream>
#include <utility>

#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/tools/WczytanieKlasyfikacji.h"
#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"

namespace {

namespace wk = WczytanieKlasyfikacji;

// The seven tables Zapisz fills; wierszeKlasyfikacji sums their row counts, so a result of 0 means
// no table got any row.
const char* const kTabeleKlasyfikacji[] = {"S_DZIAL", "S_ROZDZ", "S_PARD", "S_PARW", "S_PARD4", "S_PARW4", "S_GPARW"};

QString plikKlasyfikacji() { return kxtest::korvexDataDir() + QStringLiteral("/KlasyfikacjaBudzetowa.csv"); }

// Rows of every classification table, for "nothing was written".
int wierszeKlasyfikacji(db::Connection& c) {
  int n = 0;
  for (const char* t : kTabeleKlasyfikacji) n += kxtest::liczba(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
  return n;
}

// The base schema, as new databases get it before the load.
class KlasyfikacjaTest : public ::testing::Test {
 protected:
  // Each test gets its own database from the base template, so tables start empty and a failed
  // load in one test cannot leak into another.
  void SetUp() override {
    db_ = std::make_unique<kxtest::TestDatabase>(kxtest::korvexBaseTemplate());
    conn_ = db_->connect();
  }
  void TearDown() override {
    conn_.reset();
    db_.reset();
  }
  QString zapiszPlik(const QByteArray& tekst) {
    // The path is the database's directory plus its base name with ".csv", so every call within
    // one test writes the same file, truncated first.
    const QString p = QFileInfo(db_->path()).dir().filePath(QFileInfo(db_->path()).completeBaseName() + QStringLiteral(".csv"));
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tekst);
    pliki_ << p;
    return p;
  }
  // Runs after TearDown, so the database is already gone when the written files are removed;
  // pliki_ may list the same path more than once, which only repeats a remove.
  ~KlasyfikacjaTest() override {
    for (const QString& p : pliki_) QFile::remove(p);
  }

  std::unique_ptr<kxtest::TestDatabase> db_;
  std::unique_ptr<db::Connection> conn_;
  QStringList pliki_;
};

// Every division of the classification in force.
const char* const kDzialy[] = {"010", "020", "050", "100", "150", "400", "500", "550", "600", "630", "700",
                               "710", "720", "730", "750", "751", "752", "753", "754", "755", "756", "757",
                               "758", "801", "851", "852", "853", "854", "855", "900", "921", "925", "926"};

TEST_F(KlasyfikacjaTest, TheShippedFileGivesEveryDivisionItsChaptersAndBothSidesOfParagraphs) {
  // Checks the empty start first, so the counts below can only come from this load.
  ASSERT_EQ(wierszeKlasyfikacji(*conn_), 0) << "the test template carries no classification";
  const wk::Klasyfikacja k = wk::Wczytaj(*conn_, plikKlasyfikacji());
  db::Connection& c = *conn_;

  // Each division must be a single row with HISTORIA 0 and the window from PoczatekWaznosci to
  // KoniecWaznosci, in the engine's date format.
  for (const char* d : kDzialy)
    EXPECT_EQ(kxtest::rows(c, QStringLiteral("SELECT HISTORIA, DPOCZ, DKON FROM S_DZIAL WHERE DZIAL = '%1'").arg(QLatin1String(d))),
              QStringList{QStringLiteral("0|2001-01-01|2080-12-31")})
        << d;
  EXPECT_EQ(kxtest::liczba(c, QStringLiteral("SELECT COUNT(*) FROM S_DZIAL")), static_cast<int>(std::size(kDzialy)));

  // one version of each code, valid over the whole open window
  const QStringList jednaWersja = {
      QStringLiteral("SELECT COUNT(*) FROM (SELECT ROZDZIAL FROM S_ROZDZ GROUP BY ROZDZIAL, HIST HAVING COUNT(*) > 1)"),
      QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ WHERE HIST <> 0 OR DPOCZ <> '2001-01-01' OR DKON <> '2080-12-31'"),
      QStringLiteral("SELECT COUNT(*) FROM S_PARD WHERE HIST <> 0 OR DPOCZ <> '2001-01-01' OR DKON <> '2080-12-31'"),
      QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE HIST <> 0 OR DPOCZ <> '2001-01-01' OR DKON <> '2080-12-31'"),
      // chapters under an existing division, numbered from it
      QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ R WHERE NOT EXISTS (SELECT 1 FROM S_DZIAL D WHERE D.DZIAL = R.DZIAL)"),
      QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ WHERE ROZDZIAL NOT STARTING WITH DZIAL"),
      // every expenditure paragraph in a group, every paragraph for some kind of local government
      QStringLiteral("SELECT COUNT(*) FROM S_PARW P WHERE NOT EXISTS (SELECT 1 FROM S_GPARW G WHERE G.GRUPA = P.GRUPA)"),
      QStringLiteral("SELECT COUNT(*) FROM S_PARD WHERE COALESCE(GPW, '') = '' OR PRZEPLYW NOT IN ('D', 'P')"),
      QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE COALESCE(GPW, '') = '' OR PRZEPLYW NOT IN ('W', 'R')"),
  };
  // Each query counts rows that break a rule, so every one must give 0; the query text is printed
  // when one fails.
  for (const QString& sql : jednaWersja) EXPECT_EQ(kxtest::liczba(c, sql), 0) << qPrintable(sql);
  EXPECT_EQ(kxtest::liczba(c, QStringLiteral("SELECT COUNT(*) FROM S_ROZDZ")), k.Liczba(QStringLiteral("RO")));
  EXPECT_EQ(kxtest::liczba(c, QStringLiteral("SELECT COUNT(*) FROM S_PARD WHERE PRZEPLYW = 'P'")), k.Liczba(QStringLiteral("PP")));
  EXPECT_EQ(kxtest::liczba(c, QStringLiteral("SELECT COUNT(*) FROM S_PARW WHERE PRZEPLYW = 'R'")), k.Liczba(QStringLiteral("PR")));
  // Exactly ten distinct fourth digits on each side, whatever the number of rows per digit.
  EXPECT_EQ(kxtest::liczba(c, QStringLiteral("SELECT COUNT(DISTINCT PAR4) FROM S_PARD4")), 10);
  EXPECT_EQ(kxtest::liczba(c, QStringLiteral("SELECT COUNT(DISTINCT PAR4) FROM S_PARW4")), 10);
  EXPECT_GE(k.Liczba(QStringLiteral("RO")), 200);
  EXPECT_GE(k.Liczba(QStringLiteral("PD")), 60);
  EXPECT_GE(k.Liczba(QStringLiteral("PW")), 60);

  // what local governments book most, with the letters the dictionaries show
  const std::pair<const char*, const char*> znane[] = {
      {"SELECT NAZWA FROM S_ROZDZ WHERE ROZDZIAL = '75023'", "Urzędy gmin (miast i miast na prawach powiatu)"},
      {"SELECT NAZWA FROM S_ROZDZ WHERE ROZDZIAL = '85219'", "Ośrodki pomocy społecznej"},
      {"SELECT NAZWA FROM S_DZIAL WHERE DZIAL = '010'", "Rolnictwo i łowiectwo"},
      {"SELECT GRUPA || ':' || GPW || ':' || NAZWA FROM S_PARW WHERE PAR = '421'", "2:GPWZMS:Zakup materiałów i wyposażenia"},
      {"SELECT GPW || ':' || NAZWA FROM S_PARD WHERE PAR = '031'", "GM:Wpływy z podatku od nieruchomości"},
      {"SELECT PRZEPLYW || ':' || NAZWA FROM S_PARD WHERE PAR = '950'", "P:Wolne środki, o których mowa w art. 217 ust. 2 pkt 6 ustawy"},
      {"SELECT NAZWA FROM S_GPARW WHERE GRUPA = '4'", "Świadczenia na rzecz osób fizycznych"},
  };
  for (const auto& [sql, oczekiwana] : znane) EXPECT_EQ(kxtest::tekst(c, QString::fromUtf8(sql)), QString::fromUtf8(oczekiwana)) << sql;

  // every name comes back from a new attachment as the file spells it
  auto polaczenie = db_->connect();
  // Keys are built so they equal rodzaj + kod of a Pozycja: PD and PP rows come from S_PARD as 'P'
  // plus PRZEPLYW 'D' or 'P', and PW and PR from S_PARW the same way.
  QMap<QString, QString> wBazie;
  const QStringList zapytania = {
      QStringLiteral("SELECT 'DZ' || DZIAL, NAZWA FROM S_DZIAL"),  QStringLiteral("SELECT 'RO' || ROZDZIAL, NAZWA FROM S_ROZDZ"),
      QStringLiteral("SELECT 'P' || PRZEPLYW || PAR, NAZWA FROM S_PARD"), QStringLiteral("SELECT 'P' || PRZEPLYW || PAR, NAZWA FROM S_PARW"),
      QStringLiteral("SELECT 'CD' || PAR4, NAZWA FROM S_PARD4"),   QStringLiteral("SELECT 'CW' || PAR4, NAZWA FROM S_PARW4"),
      QStringLiteral("SELECT 'GW' || GRUPA, NAZWA FROM S_GPARW"),
  };
  for (const QString& sql : zapytania)
    for (const QString& w : kxtest::rows(*polaczenie, sql)) wBazie.insert(w.section(QLatin1Char('|'), 0, 0), w.section(QLatin1Char('|'), 1));
  // Equal sizes mean that no two file rows share a key and that the database holds no row the file
  // lacks.
  ASSERT_EQ(wBazie.size(), static_cast<int>(k.pozycje.size()));
  // Each letter is struck out when any name contains it; a non-empty rest would mean the shipped
  // file cannot show that letter surviving the round trip.
  QString brakujace = QStringLiteral("ąćęłńóśźżŚ");  // each Polish letter round-trips somewhere
  for (const wk::Pozycja& p : k.pozycje) {
    EXPECT_EQ(wBazie.value(p.rodzaj + p.kod), p.nazwa) << qPrintable(p.rodzaj + p.kod);
    for (QChar ch : p.nazwa) brakujace.remove(ch);
  }
  EXPECT_EQ(brakujace, QString());
}

struct ZlyPlik {
  const char* nazwa;
  QByteArray wiersz;  // the broken line, third in its file
  const char* komunikat;
};

// A file whose third line is broken; the two before it are sound.
QByteArray zPoprawnymPoczatkiem(const QByteArray& zly) {
  return QByteArray("# próba\nDZ;010;Rolnictwo i łowiectwo\n") + zly + "\nGW;2;Wydatki statutowe\nRO;01095;Pozostała działalność\n";
}

// Lets gtest print a case by its name rather than by the bytes of the struct.
void PrintTo(const ZlyPlik& z, std::ostream* os) { *os << z.nazwa; }

class ZlyWiersz : public KlasyfikacjaTest, public ::testing::WithParamInterface<ZlyPlik> {};

TEST_P(ZlyWiersz, StopsTheLoadNamingTheLineAndWritesNothing) {
  const ZlyPlik& z = GetParam();
  const QString plik = zapiszPlik(zPoprawnymPoczatkiem(z.wiersz));
  try {
    wk::Wczytaj(*conn_, plik);
    FAIL() << "the load went through";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Plik klasyfikacji budżetowej %1, wiersz 3: ").arg(QFileInfo(plik).fileName())))
        << qPrintable(e.message());
    EXPECT_TRUE(e.message().contains(QString::fromUtf8(z.komunikat))) << qPrintable(e.message());
  }
  EXPECT_EQ(wierszeKlasyfikacji(*conn_), 0);
}

// Each case's nazwa becomes the suffix of its test name, so the names must stay unique and valid
// as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Wczytanie, ZlyWiersz,
    ::testing::Values(
        ZlyPlik{"UnknownKind", "XX;010;Cokolwiek", "nieznany rodzaj wiersza „XX”"},
        ZlyPlik{"DivisionOfTwoDigits", "DZ;02;Leśnictwo", "kod „02” ma się składać z trzech cyfr"},
        ZlyPlik{"ChapterWithALetter", "RO;0100A;Spółki wodne", "kod „0100A” ma się składać z pięciu cyfr"},
        ZlyPlik{"ChapterWithoutItsDivision", "RO;02001;Gospodarka leśna", "rozdział 02001 bez działu 020 w pliku"},
        ZlyPlik{"MissingName", "DZ;020;", "brak nazwy"},
        ZlyPlik{"TooFewFields", "PW;421;Zakup materiałów", "wiersz PW ma mieć 4 pola"},
        ZlyPlik{"UnknownApplyToLetter", "PD;001;GX;Wpływy z podatku dochodowego od osób fizycznych", "litera „X” w oznaczeniu GPW"},
        ZlyPlik{"RepeatedApplyToLetter", "PD;001;GPG;Wpływy z podatku dochodowego od osób fizycznych", "litera „G” powtórzona"},
        ZlyPlik{"RepeatedDivision", "DZ;010;Rolnictwo", "kod „010” powtórzony w tabeli S_DZIAL (pierwszy raz w wierszu 2)"},
        ZlyPlik{"ParagraphOfAMissingGroup", "PW;430;7;GPWZM;Zakup usług pozostałych", "grupie wydatków „7”, której nie ma"},
        ZlyPlik{"NameTooLong", "DZ;020;" + QByteArray(253, 'x'), "nazwa dłuższa niż 252 znaki (253)"},
        ZlyPlik{"NameOutsideTheDatabaseCodePage", "DZ;020;Leśnictwo \xE4\xB8\xAD", "spoza strony kodowej 1250"},
        ZlyPlik{"NotUtf8", "DZ;020;Le\x9C" "nictwo", "nie jest zapisany w UTF-8"}),
    [](const ::testing::TestParamInfo<ZlyPlik>& i) { return std::string(i.param.nazwa); });

QByteArray plikDostarczony() {
  QFile f(plikKlasyfikacji());
  // An unreadable file gives an empty array, and the endsWith assertion below then stops the test.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file cut short (in a line, at a line end, before a kind of rows), with data after its closing
// line, of random bytes or far too large is refused naming the line or the size, and writes
// nothing.
TEST_F(KlasyfikacjaTest, AnIncompleteRandomOrOversizedFileIsRefusedWhole) {
  const QByteArray pelny = plikDostarczony();
  // Every cut below assumes the file ends with exactly "KONIEC\n".
  ASSERT_TRUE(pelny.endsWith("KONIEC\n"));
  // Ten bytes past the newline before the first PW row starting with 4 falls inside a line, so the
  // cut text ends without a line end and the fault is on the count of '\n' plus one.
  const qsizetype wSrodku = pelny.indexOf("\nPW;4") + 10;
  // sizeof counts the terminating NUL, so subtracting 1 removes the 7 bytes of "KONIEC\n" and
  // leaves every row line.
  const QByteArray doKonca = pelny.left(pelny.size() - qsizetype(sizeof("KONIEC\n") - 1));
  // Ends just after the newline before the first PR row, so no PR row is left and the fault is on
  // the last remaining line, whose number is the count of '\n'.
  const QByteArray bezPR = pelny.left(pelny.indexOf("\nPR;") + 1);
  QByteArray losowe;
  // Deterministic pseudo-random bytes, the same on every run; only the prefix of the message is
  // checked, because the failing line depends on the parser.
  for (int i = 0; i < 65536; ++i) losowe.append(char((i * 2654435761u >> 13) % 256));
  // Repeats one valid line until the text passes 5 MiB, beyond the 4194304-byte limit, so the size
  // check is reached before any line is parsed.
  QByteArray ogromny;
  while (ogromny.size() <= 5 * 1024 * 1024) ogromny += "DZ;010;Rolnictwo i łowiectwo\n";
  const struct {
    const char* opis;
    QByteArray tresc;
    int wiersz;  // 0: any line
    QString komunikat;
  } przypadki[] = {
      {"cut in a line", pelny.left(wSrodku), int(pelny.left(wSrodku).count('\n')) + 1,
       QStringLiteral("wiersz nie jest zakończony (plik urwany).")},
      {"cut at a line end", doKonca.left(doKonca.lastIndexOf("\nPR;") + 1), int(doKonca.left(doKonca.lastIndexOf("\nPR;") + 1).count('\n')),
       QStringLiteral("plik kończy się bez wiersza KONIEC (plik niekompletny).")},
      {"cut before a kind of rows", bezPR, int(bezPR.count('\n')),
       QStringLiteral("plik kończy się bez wierszy rodzaju PR (plik niekompletny).")},
      {"without its closing line", doKonca, int(doKonca.count('\n')),
       QStringLiteral("plik kończy się bez wiersza KONIEC (plik niekompletny).")},
      {"data after the closing line", pelny + "DZ;999;Nowy dział\n", int(pelny.count('\n')) + 1,
       QStringLiteral("wiersz danych po wierszu KONIEC (wiersz %1).").arg(pelny.count('\n'))},
      {"random bytes", losowe, 0, QString()},
      {"oversized", ogromny, 0, QString()},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    const QString plik = zapiszPlik(p.tresc);
    const QString nazwa = QFileInfo(plik).fileName();
    try {
      wk::Wczytaj(*conn_, plik);
      ADD_FAILURE() << "the load went through";
    } catch (const AppError& e) {
      // A positive line number requires the exact message; oversized input requires the size
      // message with the byte count; otherwise only the prefix up to "wiersz " is checked.
      if (p.wiersz > 0) {
        EXPECT_EQ(e.message(), QStringLiteral("Plik klasyfikacji budżetowej %1, wiersz %2: ").arg(nazwa).arg(p.wiersz) +
                                   p.komunikat);
      } else if (p.tresc.size() > 4 * 1024 * 1024) {
        EXPECT_EQ(e.message(), QStringLiteral("Plik klasyfikacji budżetowej %1 ma %2 bajtów, więcej niż 4194304: to nie "
                                              "jest plik klasyfikacji.")
                                   .arg(nazwa)
                                   .arg(p.tresc.size()));
      } else {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Plik klasyfikacji budżetowej %1, wiersz ").arg(nazwa)))
            << qPrintable(e.message());
      }
    }
    // Checked after every case, so each refusal must also leave all seven tables empty.
    EXPECT_EQ(wierszeKlasyfikacji(*conn_), 0);
  }
}

// A row the database refuses late in the file takes back every row written before it.
TEST_F(KlasyfikacjaTest, ARowTheDatabaseRefusesRollsTheWholeLoadBack) {
  // Committed beforehand, so this row survives the load's rollback and gives the count of 1 below.
  conn_->execute(QStringLiteral("INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, HIST, NAZWA) VALUES ('926', '92695', 0, 'Istniejący')"));
  conn_->commit();
  // Finds the line of the 92695 row, the only row this database refuses, to compare against the
  // line named in the error.
  const wk::Klasyfikacja k = wk::Odczytaj(plikKlasyfikacji());
  int wiersz = 0;
  for (const wk::Pozycja& p : k.pozycje)
    if (p.kod == QLatin1String("92695")) wiersz = p.wiersz;
  ASSERT_GT(wiersz, 0);
  try {
    wk::Zapisz(*conn_, k, QStringLiteral("KlasyfikacjaBudzetowa.csv"));
    FAIL() << "the load went through";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Plik klasyfikacji budżetowej KlasyfikacjaBudzetowa.csv, wiersz %1: kod „92695” jest już w "
                                          "tabeli S_ROZDZ bazy danych.")
                               .arg(wiersz));
  }
  // A separate attachment sees only committed data: a count of 1 there, and on the loading
  // attachment, shows that the rollback took back every row written before 92695.
  auto inne = db_->connect();
  EXPECT_EQ(wierszeKlasyfikacji(*inne), 1);
  EXPECT_EQ(wierszeKlasyfikacji(*conn_), 1);
}

// The tool the set-up scripts call: its exit code, its message and the database it leaves.
TEST_F(KlasyfikacjaTest, TheToolLoadsASoundFileAndRefusesABrokenOne) {
  const QString program = kxtest::builtProgram(QStringLiteral("kx_klasyfikacja"));
  ASSERT_FALSE(program.isEmpty());
  // The test holds no attachment of its own while the tool runs; each case opens a new one
  // afterwards to count divisions.
  conn_.reset();
  const QString zly = zapiszPlik(zPoprawnymPoczatkiem("RO;02001;Gospodarka leśna"));
  struct Przypadek {
    QString plik;
    int kod;
    QString wyjscie;  // the start of what it prints, on stdout for 0, stderr otherwise
    int dzialy;
  };
  const Przypadek przypadki[] = {
      {zly, 1, QStringLiteral("Plik klasyfikacji budżetowej %1, wiersz 3: rozdział 02001 bez działu 020 w pliku.").arg(QFileInfo(zly).fileName()), 0},
      {QStringLiteral("/nie/ma/takiego.csv"), 1, QStringLiteral("Nie można odczytać pliku /nie/ma/takiego.csv."), 0},
      {plikKlasyfikacji(), 0, QStringLiteral("Klasyfikacja budżetowa wczytana: działy: 33, rozdziały: "), 33},
  };
  for (const Przypadek& p : przypadki) {
    QProcess proces;
    proces.start(program, {db_->path(), p.plik});
    ASSERT_TRUE(proces.waitForFinished(120000));
    EXPECT_EQ(proces.exitCode(), p.kod) << qPrintable(p.plik);
    const QString wyjscie = QString::fromLocal8Bit(p.kod == 0 ? proces.readAllStandardOutput() : proces.readAllStandardError());
    EXPECT_TRUE(wyjscie.startsWith(p.wyjscie)) << qPrintable(wyjscie);
    auto c = db_->connect();
    EXPECT_EQ(kxtest::liczba(*c, QStringLiteral("SELECT COUNT(*) FROM S_DZIAL")), p.dzialy);
  }
  // Any argument count other than two after the program name gives usage and exit code 2 without
  // touching a database.
  QProcess bezArgumentow;
  bezArgumentow.start(program, {});
  ASSERT_TRUE(bezArgumentow.waitForFinished(30000));
  EXPECT_EQ(bezArgumentow.exitCode(), 2);
}

// scripts/newdb.sh: a new database with the classification; a broken file leaves no database.
TEST(NowaBazaZKlasyfikacja, TheSetUpScriptLoadsTheClassificationOrLeavesNoFile) {
  const QString program = kxtest::builtProgram(QStringLiteral("kx_klasyfikacja"));
  ASSERT_FALSE(program.isEmpty());
  const QString folder = kxtest::testDir() + QLatin1Char('/');
  // The process id in the names keeps runs that share the test directory apart.
  const QString plik = folder + QStringLiteral("klasyfikacja-%1.fdb").arg(QCoreApplication::applicationPid());
  const QString zly = folder + QStringLiteral("klasyfikacja-%1.csv").arg(QCoreApplication::applicationPid());
  const QString obciety = folder + QStringLiteral("klasyfikacja-%1-obcieta.csv").arg(QCoreApplication::applicationPid());
  {
    QFile f(zly);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DZ;010;Rolnictwo i łowiectwo\nRO;0109;Za krótki\n");
    // the shipped file cut at the end of a line in its last section
    const QByteArray pelny = plikDostarczony();
    QFile o(obciety);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    // Like "cut at a line end" in the earlier test, but cut from the shipped file itself, which
    // still ends with KONIEC.
    o.write(pelny.left(pelny.lastIndexOf("\nPR;") + 1));
  }
  struct Przypadek {
    QString dane;  // empty: the shipped file
    int kod;
    bool plikZostaje;
    QString blad;
  };
  for (const Przypadek& p : {Przypadek{zly, 1, false, QStringLiteral("wiersz 2: kod „0109” ma się składać z pięciu cyfr.")},
                             Przypadek{obciety, 1, false, QStringLiteral("bez wiersza KONIEC (plik niekompletny).")},
                             Przypadek{QString(), 0, true, QString()}}) {
    // Removed before each case, so existence afterwards shows what this run of the script left
    // behind.
    QFile::remove(plik);
    QProcess proces;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // KX_BUILD_DIR is the parent of the tool's directory; KX_KLASYFIKACJA is set only for the
    // broken files, so the last case uses the script's default file.
    env.insert(QStringLiteral("KX_BUILD_DIR"), QFileInfo(program).dir().absoluteFilePath(QStringLiteral("..")));
    if (!p.dane.isEmpty()) env.insert(QStringLiteral("KX_KLASYFIKACJA"), p.dane);
    proces.setProcessEnvironment(env);
    proces.start(kxtest::korvexSourceDir() + QStringLiteral("/scripts/newdb.sh"), {plik});
    ASSERT_TRUE(proces.waitForFinished(120000));
    const QString bledy = QString::fromLocal8Bit(proces.readAllStandardError());
    EXPECT_EQ(proces.exitCode(), p.kod) << qPrintable(bledy);
    EXPECT_EQ(QFile::exists(plik), p.plikZostaje) << qPrintable(bledy);
    if (p.kod != 0) {
      EXPECT_TRUE(bledy.contains(p.blad)) << qPrintable(bledy);
    }
  }
  {
    // Only the last case, with the shipped file, leaves a database behind, so this checks what
    // that run loaded.
    db::Connection c;
    c.open(kxtest::embeddedParams(plik));
    EXPECT_EQ(kxtest::liczba(c, QStringLiteral("SELECT COUNT(*) FROM S_DZIAL")), static_cast<int>(std::size(kDzialy)));
    EXPECT_EQ(kxtest::tekst(c, QStringLiteral("SELECT NAZWA FROM S_ROZDZ WHERE ROZDZIAL = '85219'")), QStringLiteral("Ośrodki pomocy społecznej"));
  }
  QFile::remove(plik);
  QFile::remove(zly);
  QFile::remove(obciety);
}

}  // namespace
