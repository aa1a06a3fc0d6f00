// An embedded upgrade that ends abruptly: the program killed at several points of the ladder,
// restarted, must reach the required version with the contents of a clean run; a step that
// fails in the engine is logged, names the copy taken before the run, and offers the rebuild
// through backup and restore, after which the upgrade goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace {

using gui::MsgButton;
using kxtest::liczba;

constexpr const char* kZmiennaBazy = "KX_UPGRADE_CHILD_DB";
constexpr const char* kZmiennaZabicia = "KX_UPGRADE_KILL";
constexpr const char* kZmiennaBledu = "KX_UPGRADE_FAIL";

// Every box answered Yes where it has Yes, else its first button, and the offered rebuild
// declined when asked to; the texts are kept.
class OdpowiedzTak : public gui::MessageBox {
 public:
  QStringList teksty;
  bool bezPrzebudowy = false;

 protected:
  gui::MsgButton present(const gui::MessageRequest& r) override {
    teksty << r.text;
    if (bezPrzebudowy && r.text.startsWith(QStringLiteral("Aktualizacja bazy zatrzymała się"))) return MsgButton::No;
    const auto b = gui::buttonsOf(r.buttons);
    return std::find(b.begin(), b.end(), MsgButton::Yes) != b.end() ? MsgButton::Yes : b.front();
  }
};

// The stored version of a database file, read from a copy of it.
QString wersjaPliku(const QString& plik) {
  kxtest::TestDatabase kopia(plik);
  auto c = kopia.connect();
  return kxtest::tekst(*c, QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'"));
}

// What must match a clean run: the catalogue and the number of rows of every table.
QStringList stan(db::Connection& c) {
  QStringList w = kxtest::catalogue(c);
  for (const QString& t : kxtest::rows(c, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                                         "RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1")))
    w << QStringLiteral("%1 %2").arg(t).arg(liczba(c, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)));
  return w;
}

// Starts this test program on the database to upgrade it as the program does at start,
// killed by the point ("po:<version>" after the entry's work, before its stamp; "sql:<text>"
// when a statement holding the text is about to run), or to the end when the point is empty;
// with a version to fail, that entry fails once in the engine and the rebuild is declined.
struct Przebieg {
  QProcess::ExitStatus status;
  int kod;
  QString wyjscie;
};

Przebieg uruchomDziecko(const QString& plik, const QString& punkt, const QString& blad = QString()) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kZmiennaBazy), plik);
  env.insert(QString::fromLatin1(kZmiennaZabicia), punkt);
  env.insert(QString::fromLatin1(kZmiennaBledu), blad);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=ProcesAktualizacji.UpgradesTheDatabaseItIsGiven")});
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
  }
  return {p.exitStatus(), p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

}  // namespace

// The child's part: runs only when the kill test starts this program.
TEST(ProcesAktualizacji, UpgradesTheDatabaseItIsGiven) {
  const QString plik = qEnvironmentVariable(kZmiennaBazy);
  if (plik.isEmpty()) GTEST_SKIP() << "the kill test starts this in a child process";
  const QString punkt = qEnvironmentVariable(kZmiennaZabicia);
  const QString blad = qEnvironmentVariable(kZmiennaBledu);
  kxtest::registerKorvexUpgradeRoutines();
  OdpowiedzTak odpowiedzi;
  odpowiedzi.bezPrzebudowy = !blad.isEmpty();
  gui::MessageBoxScope zakres(odpowiedzi);
  TdtmMain dm;
  dm.DB.open(kxtest::embeddedParams(plik));
  dm.ZapewnijWersjeBazy();
  TAktualizacjaBazy a(dm);
  if (punkt.startsWith(QLatin1String("po:")))
    a.PoKroku = [w = punkt.mid(3)](const QString& wersja) {
      if (wersja == w) std::raise(SIGKILL);
    };
  if (!blad.isEmpty())
    a.PrzedKrokiem = [blad](const QString& wersja) {
      if (wersja == blad)
        throw db::DbError({335544351L}, -607, QStringLiteral("42000"),
                          QStringLiteral("unsuccessful metadata update\ncannot create index PK_T_PROBE"));
    };
  if (punkt.startsWith(QLatin1String("sql:")))
    dm.DB.onTrace = [t = punkt.mid(4)](const QString& sql, const QVariantMap&) {
      if (sql.contains(t)) std::raise(SIGKILL);
    };
  a.SprawdzWersjeBazy();
  // a kill point never reached ends here
  ASSERT_TRUE(punkt.isEmpty()) << "not killed at " << punkt.toStdString();
  for (const QString& t : odpowiedzi.teksty) std::printf("BOX: %s\n", qPrintable(QString(t).replace(u'\n', u' ')));
  std::printf("WERSJA=%s\n", qPrintable(dm.ConfTekst(QStringLiteral("VerDB"))));
  dm.DB.close();
}

// Killed after each group and inside steps, a new database still ends at the required version
// with the catalogue and row counts of a clean run; the copy of the database taken by the first
// run stays beside it through the kills, still holding the starting version, and goes once the
// upgrade is done.
TEST(ProcesAktualizacji, KilledAtAnyPointTheNextStartReachesTheCleanResult) {
  const QString wzor = kxtest::korvexTemplate();  // the clean run, shared with the other tests
  kxtest::TestDatabase baza(kxtest::korvexBaseTemplate());
  baza.setForcedWrites(true);  // what a killed program leaves, as on a workstation
  const QString poczatkowa = wersjaPliku(baza.path());
  const QString kopia = TAktualizacjaBazy::NazwaKopii(baza.path());
  QFile::remove(kopia);
  for (const char* punkt : {"po:0.42", "po:0.52", "sql:CREATE TABLE KX_HARM_KLAS_B ", "po:0.63", "po:0.80", "po:1.29",
                            "sql:CREATE TABLE KX_SPR_POZ ", "po:1.60"}) {
    SCOPED_TRACE(punkt);
    const Przebieg p = uruchomDziecko(baza.path(), QString::fromLatin1(punkt));
    ASSERT_EQ(p.status, QProcess::CrashExit) << qPrintable(p.wyjscie);
    ASSERT_TRUE(QFile::exists(kopia));
    EXPECT_EQ(wersjaPliku(kopia), poczatkowa);
  }
  const Przebieg koniec = uruchomDziecko(baza.path(), QString());
  ASSERT_EQ(koniec.status, QProcess::NormalExit) << qPrintable(koniec.wyjscie);
  ASSERT_EQ(koniec.kod, 0) << qPrintable(koniec.wyjscie);
  EXPECT_TRUE(koniec.wyjscie.contains(QStringLiteral("WERSJA=%1").arg(WersjaWymagana()))) << qPrintable(koniec.wyjscie);
  EXPECT_FALSE(QFile::exists(kopia));

  auto po = baza.connect();
  kxtest::TestDatabase czysta(wzor);
  auto ref = czysta.connect();
  const QStringList oczekiwany = stan(*ref);
  const QStringList jest = stan(*po);
  for (qsizetype i = 0; i < std::min(jest.size(), oczekiwany.size()); ++i)
    ASSERT_EQ(jest[i].toStdString(), oczekiwany[i].toStdString()) << "first difference at line " << i;
  EXPECT_EQ(jest.size(), oczekiwany.size());
}

// Killed in the middle of step 0.63, the database stays before that step; the next start does not
// copy it over the copy taken before the upgrade: when a later step fails in the engine, the copy
// offered is the database before the upgrade, named with its version, and stays when the rebuild
// is declined.
TEST(ProcesAktualizacji, AfterAKillInAStepTheCopyOfferedHoldsTheStartingVersion) {
  kxtest::TestDatabase baza(kxtest::korvexBaseTemplate());
  const QString poczatkowa = wersjaPliku(baza.path());
  const QString kopia = TAktualizacjaBazy::NazwaKopii(baza.path());
  QFile::remove(kopia);
  const Przebieg zabity = uruchomDziecko(baza.path(), QStringLiteral("sql:CREATE TABLE KX_HARM_KLAS_B "));
  ASSERT_EQ(zabity.status, QProcess::CrashExit) << qPrintable(zabity.wyjscie);
  EXPECT_LT(PorownajWersje(wersjaPliku(baza.path()), QStringLiteral("0.63")), 0);

  const Przebieg p = uruchomDziecko(baza.path(), QString(), QStringLiteral("0.65"));
  ASSERT_EQ(p.status, QProcess::NormalExit) << qPrintable(p.wyjscie);
  ASSERT_EQ(p.kod, 0) << qPrintable(p.wyjscie);
  EXPECT_TRUE(p.wyjscie.contains(QStringLiteral("WERSJA=0.64"))) << qPrintable(p.wyjscie);
  EXPECT_TRUE(p.wyjscie.contains(QStringLiteral("Można też przywrócić kopię bazy sprzed aktualizacji (wersja bazy "
                                                "\"%1\"):\r %2")
                                     .arg(poczatkowa, kopia)))
      << qPrintable(p.wyjscie);
  ASSERT_TRUE(QFile::exists(kopia));
  EXPECT_EQ(wersjaPliku(kopia), poczatkowa);
  QFile::remove(kopia);
}

// ------------------------------------------------------------------ a step failing in the engine

class BladSilnika : public kxtest::KorvexUpgradeTest {
 protected:
  void SetUp() override {
    KorvexUpgradeTest::SetUp();
    ASSERT_TRUE(dane_.isValid());
    poprzedniFolder_ = Sesja().DataPath;
    Sesja().DataPath = dane_.path() + u'/';
  }
  void TearDown() override {
    Sesja().DataPath = poprzedniFolder_;
    KorvexUpgradeTest::TearDown();
  }
  // A run whose entry of the version fails once with the engine's error of a table that
  // cannot get its primary key index.
  void uruchom(const QString& wersja, std::initializer_list<MsgButton> odpowiedzi) {
    TAktualizacjaBazy a(dm());
    bool juz = false;
    a.PrzedKrokiem = [&](const QString& w) {
      if (w != wersja || juz) return;
      juz = true;
      DB().execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
      throw db::DbError({335544351L}, -607, QStringLiteral("42000"),
                        QStringLiteral("unsuccessful metadata update\ncannot create index KX_X_PRIMARY"));
    };
    boxes.clear();
    for (MsgButton b : odpowiedzi) boxes.answer(b);
    dm().ZadanieZakonczenia = false;
    a.SprawdzWersjeBazy();
    kopia_ = a.KopiaBazy();
  }
  QString log() {
    QFile f(dane_.filePath(QStringLiteral("except.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QTemporaryDir dane_;
  QString poprzedniFolder_;
  QString kopia_;
};

// The step, the statement and the engine's message go to except.log; the user is told where,
// and that the program ends only without the rebuild it then offers, naming the copy and its
// version; the rebuild goes on to the required version and drops the copy.
TEST_F(BladSilnika, TheRebuildThroughBackupAndRestoreContinuesTheUpgrade) {
  uruchom(QStringLiteral("0.41"), {MsgButton::Yes, MsgButton::Ok, MsgButton::Yes});
  ASSERT_EQ(boxes.shown().size(), 3u);
  const QString blad = boxes.shown()[1].text;
  EXPECT_TRUE(blad.startsWith(QStringLiteral("Błąd w czasie aktualizacji \"0.41\".")));
  EXPECT_TRUE(blad.contains(QStringLiteral("cannot create index KX_X_PRIMARY")));
  EXPECT_FALSE(blad.contains(QStringLiteral("z tego powodu zostanie zakończony"))) << qPrintable(blad);
  EXPECT_TRUE(blad.contains(QStringLiteral("Program zapyta, czy przebudować bazę i kontynuować; bez przebudowy "
                                           "zostanie zakończony.")));
  EXPECT_TRUE(blad.contains(QStringLiteral("Opis błędu zapisano w pliku:\r\n") + dane_.filePath(QStringLiteral("except.log"))));
  const QString pytanie = boxes.shown()[2].text;
  EXPECT_TRUE(pytanie.startsWith(QStringLiteral("Aktualizacja bazy zatrzymała się na kroku \"0.41\".")));
  EXPECT_TRUE(pytanie.contains(QStringLiteral("Można też przywrócić kopię bazy sprzed aktualizacji (wersja bazy "
                                             "\"0.1\"):\r\n") +
                               TAktualizacjaBazy::NazwaKopii(db_->path())));
  EXPECT_EQ(boxes.shown()[2].buttons, gui::MsgButtons::YesNo);
  const QString l = log();
  EXPECT_TRUE(l.contains(QStringLiteral("Upgrade step: 0.41")));
  EXPECT_TRUE(l.contains(QStringLiteral("Statement: SELECT 1 FROM RDB$DATABASE")));
  EXPECT_TRUE(l.contains(QStringLiteral("Error: unsuccessful metadata update")));
  EXPECT_TRUE(l.contains(QStringLiteral("Error code: 335544351")));

  EXPECT_FALSE(dm().ZadanieZakonczenia);
  EXPECT_EQ(wersja(), WersjaWymagana());
  EXPECT_TRUE(kopia_.isEmpty());
  const QDir folder = QFileInfo(db_->path()).dir();
  EXPECT_EQ(folder.entryList({QFileInfo(db_->path()).completeBaseName() + QStringLiteral("-*")}, QDir::Files),
            QStringList());
}

// Declined, the program ends, the version stays before the step and the copy stays for the user
// to restore; a failure that is not the engine's is not offered the rebuild but names the copy,
// which the next run has kept: it still holds the database before the upgrade.
TEST_F(BladSilnika, DeclinedTheCopyStaysAndIsNamed) {
  uruchom(QStringLiteral("0.41"), {MsgButton::Yes, MsgButton::Ok, MsgButton::No});
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_TRUE(dm().ZadanieZakonczenia);
  EXPECT_EQ(wersja(), QStringLiteral("0.40"));
  const QString kopia = TAktualizacjaBazy::NazwaKopii(db_->path());
  EXPECT_EQ(kopia_, kopia);
  ASSERT_TRUE(QFile::exists(kopia));
  {
    // the copy holds the database as it was before the run
    kxtest::TestDatabase zKopii(kopia);
    auto c = zKopii.connect();
    EXPECT_EQ(kxtest::tekst(*c, QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'")), QStringLiteral("0.1"));
  }

  TAktualizacjaBazy a(dm());
  a.PrzedKrokiem = [](const QString& w) {
    if (w == QLatin1String("0.42")) throw AppError(QStringLiteral("awaria"));
  };
  boxes.clear();
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);
  dm().ZadanieZakonczenia = false;
  a.SprawdzWersjeBazy();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.contains(
      QStringLiteral("Program może nie działać prawidłowo, z tego powodu zostanie zakończony.")));
  EXPECT_TRUE(boxes.shown()[1].text.endsWith(
      QStringLiteral("W razie potrzeby można przywrócić kopię bazy sprzed aktualizacji (wersja bazy \"0.1\"):\r\n") +
      kopia));
  EXPECT_EQ(a.KopiaBazy(), kopia);
  EXPECT_EQ(wersja(), QStringLiteral("0.41"));
  EXPECT_EQ(a.WersjaKopii(), QStringLiteral("0.1"));
  {
    kxtest::TestDatabase zKopii(kopia);
    auto c = zKopii.connect();
    EXPECT_EQ(kxtest::tekst(*c, QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'")), QStringLiteral("0.1"));
  }
  QFile::remove(kopia);
}

// The statement tables step does not hide the engine's error: it reaches the box and the log,
// and as the engine's own failure it is offered the rebuild.
TEST_F(BladSilnika, TheStatementTablesStepPassesTheEnginesErrorOn) {
  doWersji(QStringLiteral("1.39"));
  DB().execute(QStringLiteral("CREATE TABLE T_ZAJETA (A INTEGER)"));
  DB().commit();
  DB().execute(QStringLiteral("CREATE INDEX KX_SPR_PRIMARY ON T_ZAJETA (A)"));
  DB().commit();
  uruchom(QStringLiteral("-"), {MsgButton::Yes, MsgButton::Ok, MsgButton::No});
  ASSERT_EQ(boxes.shown().size(), 3u);
  const QString blad = boxes.shown()[1].text;
  EXPECT_TRUE(blad.startsWith(QStringLiteral("Błąd w czasie aktualizacji \"1.40\".")));
  EXPECT_TRUE(blad.contains(QStringLiteral("Nie utworzono tabel sprawozdań.\r\n")));
  EXPECT_TRUE(blad.contains(QStringLiteral("KX_SPR_PRIMARY")));
  EXPECT_TRUE(boxes.shown()[2].text.startsWith(QStringLiteral("Aktualizacja bazy zatrzymała się na kroku \"1.40\".")));
  EXPECT_TRUE(log().contains(QStringLiteral("Statement: CREATE TABLE KX_SPR ")));
  EXPECT_EQ(wersja(), QStringLiteral("1.39"));
  EXPECT_TRUE(dm().ZadanieZakonczenia);
}
