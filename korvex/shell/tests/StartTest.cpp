#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <optional>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>

#include "korvex/shell/Main.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/KonfiguracjaTestowa.h"
#include "platform/testing/TestDatabase.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/TerminationSignals.h"

namespace {

class Start : public kxtest::KonfiguracjaTest {
 protected:
  // Korvex.ini with the data folder and a database file that does not exist.
  void bezBazy(const QString& dane) {
    ustaw(QStringLiteral("Config"), QStringLiteral("DataPath"), dane + u'/');
    ustaw(QStringLiteral("Config"), QStringLiteral("DBPath"), dir.path() + u'/');
    ustaw(QStringLiteral("Config"), QStringLiteral("DBBase"), QStringLiteral("nie-ma.fdb"));
  }
};

}  // namespace

// Without a configuration the cause goes to except.log beside the program (not into the folder the
// program was started from), each of its lines ended by CR LF.
TEST_F(Start, MissingConfigurationStopsBeforeTheEventLoop) {
  QTemporaryDir biezacy;
  const QString poprzedni = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(biezacy.path()));
  TMainForm f;
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  f.FormCreate();
  QDir::setCurrent(poprzedni);
  EXPECT_FALSE(QFileInfo::exists(QDir(biezacy.path()).filePath(QStringLiteral("except.log"))));
  EXPECT_EQ(f.AppException1.ErrorLog(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("except.log")));
  QFile log(f.AppException1.ErrorLog());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray tresc = log.readAll();
  EXPECT_TRUE(tresc.contains(QByteArray("Error: Brak pliku konfiguracyjnego\r\n") + QFile::encodeName(ini) + "\r\n"));
  EXPECT_FALSE(tresc.contains(QByteArray("konfiguracyjnego\r") + QFile::encodeName(ini)));
  EXPECT_EQ(f.Stopped, 1);
  EXPECT_EQ(f.ExitReason, 1);
  EXPECT_EQ(f.KodWyjscia, TMainForm::WyjscieKonfiguracja);
  EXPECT_EQ(f.dm(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak pliku konfiguracyjnego\r") + ini);
  EXPECT_EQ(boxes.shown()[1].text,
            QStringLiteral("Błąd w odczycie konfiguracji systemu. Program zakończy teraz pracę!"));
  EXPECT_EQ(boxes.shown()[1].icon, gui::MsgIcon::Warning);
}

// The fixed text keeps its words; the cause follows on the next line in Polish, one for each case,
// the log of the data folder has the cause followed by the engine's own words, and the exit
// status says the database stopped it.
TEST_F(Start, DatabaseThatCannotBeOpenedStopsOnceWithItsCauseAndIsLogged) {
  QByteArray losowe;
  for (int i = 0; i < 65536; ++i) losowe.append(char((i * 131 + 7) % 256));
  QByteArray obcaBaza;  // a Firebird database without the system's tables
  {
    kxtest::TestDatabase pusta;
    QFile f(pusta.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    obcaBaza = f.readAll();
  }
  const struct {
    const char* opis;
    const char* plik;
    std::optional<QByteArray> tresc;  // none: no file
    QString przyczyna;
  } przypadki[] = {
      {"missing", "nie-ma.fdb", std::nullopt, QStringLiteral("Brak pliku bazy danych: %1")},
      {"not a database", "smieci.fdb", losowe,
       QStringLiteral("Plik %1 nie jest bazą danych Firebird w obsługiwanej wersji.")},
      {"empty", "pusty.fdb", QByteArray(),
       QStringLiteral("Nie można odczytać pliku bazy danych %1: jest pusty, za krótki albo uszkodzony.")},
      {"short", "krotki.fdb", losowe.left(100),
       QStringLiteral("Nie można odczytać pliku bazy danych %1: jest pusty, za krótki albo uszkodzony.")},
      {"another program's database", "obca.fdb", obcaBaza,
       QStringLiteral("Baza danych nie ma tabel systemu: nie jest bazą programu albo jest niekompletna.")},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    const QString plik = dir.filePath(QString::fromLatin1(p.plik));
    if (p.tresc) {
      QFile f(plik);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(*p.tresc);
    }
    QFile::remove(dir.filePath(QStringLiteral("except.log")));
    sys::IniFile k(ini);
    k.setValue(QStringLiteral("Config"), QStringLiteral("DataPath"), dir.path() + u'/');
    k.setValue(QStringLiteral("Config"), QStringLiteral("DBPath"), dir.path() + u'/');
    k.setValue(QStringLiteral("Config"), QStringLiteral("DBBase"), QString::fromLatin1(p.plik));
    TMainForm f;
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    f.FormCreate();
    EXPECT_EQ(f.Stopped, 1);
    EXPECT_EQ(f.dm(), nullptr);
    EXPECT_EQ(f.KodWyjscia, TMainForm::WyjscieBaza);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Błąd otwarcia podstawowych tabel bazy danych systemu.\r\n") +
                                         p.przyczyna.arg(plik) + QStringLiteral(" Program zakończy teraz pracę!"));
    QFile log(dir.filePath(QStringLiteral("except.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString wpis = Cp1250::decode(log.readAll());
    const qsizetype gdzie = wpis.indexOf(QStringLiteral("Error: ") + p.przyczyna.arg(plik) + QStringLiteral("\r\n"));
    EXPECT_GE(gdzie, 0) << qPrintable(wpis);
    // the engine's words follow the cause
    EXPECT_NE(wpis.mid(gdzie).section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("--------------------"));
    if (p.tresc) QFile::remove(plik);
  }
}

// A configuration file of random bytes, or of high-range bytes that make no ini, is refused with
// its own message and left as it was; the exit status says the configuration stopped the start.
TEST_F(Start, AConfigurationFileThatIsNotTextIsRefusedAndLeftUnchanged) {
  QByteArray losowe, wysokie;
  for (int i = 0; i < 4096; ++i) losowe.append(char((i * 7919 + 13) % 256));
  for (int i = 0; i < 4096; ++i) wysokie.append(char(0x80 + (i * 7919 + 13) % 128));
  for (const QByteArray& tresc : {losowe, wysokie}) {
    SCOPED_TRACE(tresc == losowe ? "random" : "high-range");
    {
      QFile f(ini);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(tresc);
    }
    TMainForm f;
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    boxes.answer(gui::MsgButton::Ok);
    f.FormCreate();
    EXPECT_EQ(f.Stopped, 1);
    EXPECT_EQ(f.KodWyjscia, TMainForm::WyjscieKonfiguracja);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Plik konfiguracyjny nie jest plikiem tekstowym\r") + ini);
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("Błąd w odczycie konfiguracji systemu. Program zakończy teraz pracę!"));
    QFile f2(ini);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f2.readAll(), tresc);
  }
}

namespace {

// A folder nobody can write into for the time of a test: without write bits, and for root
// also immutable. Works() is false where the file system allows neither.
class FolderTylkoDoOdczytu {
 public:
  explicit FolderTylkoDoOdczytu(const QString& folder) : folder_(folder) {
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    fd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
    int flagi = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flagi) == 0) {
      flagi |= FS_IMMUTABLE_FL;
      niezmienny_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flagi) == 0;
    }
  }
  ~FolderTylkoDoOdczytu() {
    int flagi = 0;
    if (niezmienny_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flagi) == 0) {
      flagi &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flagi);
    }
    if (fd_ >= 0) ::close(fd_);
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  bool Works() const {
    QFile proba(QDir(folder_).filePath(QStringLiteral("proba")));
    if (!proba.open(QIODevice::WriteOnly)) return true;
    proba.remove();
    return false;
  }

 private:
  QString folder_;
  int fd_ = -1;
  bool niezmienny_ = false;
};

}  // namespace

// A configuration file in a folder that cannot be written: the user is told once (not for every
// default the start-up writes back) and the log has it; the start goes on.
TEST_F(Start, AConfigurationFileThatCannotBeWrittenIsReportedOnceAndLogged) {
  QTemporaryDir dane;
  bezBazy(dane.path());
  FolderTylkoDoOdczytu tylkoOdczyt(dir.path());
  if (!tylkoOdczyt.Works()) GTEST_SKIP() << "no read-only folder here";
  TMainForm f;
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  f.FormCreate();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nie można zapisać pliku konfiguracyjnego:\r\n") + ini +
                                       QStringLiteral("\r\n\r\nZmienione ustawienia programu nie zostaną zachowane."));
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Błąd otwarcia podstawowych tabel")));
  QFile log(QDir(dane.path()).filePath(QStringLiteral("except.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Cp1250::decode(log.readAll()).contains(QStringLiteral("Nie można zapisać pliku konfiguracyjnego:\r\n") + ini));
  f.Ini.setSection(QStringLiteral("Settings"));
  f.Ini.setEntry(QStringLiteral("GridU"));
  f.Ini.setText(QStringLiteral("1"));  // no second box
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// except.log that cannot be written where DataPath says: the cause is shown instead of lost.
TEST_F(Start, ALogThatCannotBeWrittenIsShownInstead) {
  QTemporaryDir dane;
  bezBazy(dane.path());
  FolderTylkoDoOdczytu tylkoOdczyt(dane.path());
  if (!tylkoOdczyt.Works()) GTEST_SKIP() << "no read-only folder here";
  TMainForm f;
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  f.FormCreate();
  EXPECT_EQ(f.KodWyjscia, TMainForm::WyjscieBaza);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Uwaga: nie powiodła się próba zapisu treści wyjątku/błędu")));
  EXPECT_TRUE(boxes.shown()[0].text.contains(dane.path()));
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Error: ")));
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Błąd otwarcia podstawowych tabel")));
  EXPECT_FALSE(QFileInfo::exists(QDir(dane.path()).filePath(QStringLiteral("except.log"))));
}

// SIGTERM at the main window, here while a dialog of it is open: the dialog is closed as by Esc,
// the window closes as "Zamknij program" closes it, and the session record gets its end.
class KoniecNaSygnal : public kxtest::ProgramTest {};

TEST_F(KoniecNaSygnal, SigtermWhileADialogIsOpenEndsTheSessionWithinSeconds) {
  sys::TerminationSignals sygnaly;
  TMainForm f;
  QObject::connect(&sygnaly, &sys::TerminationSignals::received, &f, &TMainForm::ZakonczNaSygnal);
  f.FormCreate();
  ASSERT_NE(f.Stopped, 1);
  ASSERT_NE(f.dm(), nullptr);
  const int sesja = f.SessionID;
  ASSERT_GT(sesja, 0);
  f.show();
  int wynikDialogu = -1;
  QTimer::singleShot(0, &f, [&] {
    QDialog d(&f);
    QTimer::singleShot(50, [] { std::raise(SIGTERM); });
    wynikDialogu = d.exec();
  });
  QElapsedTimer czas;
  czas.start();
  QEventLoop petla;
  QTimer::singleShot(10000, &petla, &QEventLoop::quit);
  QTimer sprawdz;
  QObject::connect(&sprawdz, &QTimer::timeout, [&] {
    if (!f.isVisible() && wynikDialogu != -1) petla.quit();
  });
  sprawdz.start(20);
  petla.exec();
  EXPECT_EQ(wynikDialogu, int(QDialog::Rejected));
  EXPECT_FALSE(f.isVisible());
  EXPECT_LT(czas.elapsed(), 5000);
  EXPECT_EQ(f.dm(), nullptr);
  auto c = baza->connect();
  EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM SEC_SESSION WHERE ID_SEC_SESSION = :S AND DATA_STOP IS NOT "
                                    "NULL"),
                     {{QStringLiteral("S"), sesja}})
                .toInt(),
            1);
}

// A fatal stop while the main window is up (here the login tables failing at a new login) ends
// the run as a close does: the stop event and the session's end are written, the window closes
// and the program's exit status tells the cause.
TEST_F(KoniecNaSygnal, AFatalStopWithTheWindowUpEndsTheSessionAndTellsItsCause) {
  {
    TdtmMain dm;
    dm.DB.open(baza->params());
    uzyt::ZapewnijTabeleDziennika(dm.DB);
    dm.DB.close();
  }
  TMainForm f;
  f.FormCreate();
  ASSERT_NE(f.Stopped, 1);
  const int sesja = f.SessionID;
  ASSERT_GT(sesja, 0);
  f.show();
  f.Zaloguj = [&f](const QString&) {
    f.ZakonczProgram(QStringLiteral("Błąd otwarcia podstawowych tabel bazy danych systemu."), 1);
    return false;
  };
  boxes.answer(gui::MsgButton::Ok);
  f.SetUser->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.Stopped, 1);
  EXPECT_EQ(f.KodWyjscia, TMainForm::WyjscieBaza);
  EXPECT_EQ(f.dm(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  auto c = baza->connect();
  EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM SEC_SESSION WHERE ID_SEC_SESSION = :S AND DATA_STOP IS NOT "
                                    "NULL"),
                     {{QStringLiteral("S"), sesja}})
                .toInt(),
            1);
  EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM SEC_LOG L JOIN S_SEC_LOG_S S ON S.ID_SEC_LOG_S = "
                                    "L.ID_SEC_LOG_S WHERE S.KOD_LOG_S = 'V_STOP1' AND L.ID_SEC_SESSION = :S"),
                     {{QStringLiteral("S"), sesja}})
                .toInt(),
            1);
}

// Before the database is connected there is nothing to close: the program just ends, here while
// the box of a missing configuration file waits for the user.
TEST(KoniecNaSygnalPrzedPolaczeniem, RunsInAChildProcess) {
  if (qEnvironmentVariableIsEmpty("KX_SIGTERM_CHILD")) GTEST_SKIP() << "started by the test below";
  qputenv("KX_WININI", QFile::encodeName(QDir(qEnvironmentVariable("KX_SIGTERM_CHILD")).filePath("win.ini")));
  sys::TerminationSignals sygnaly;
  TMainForm f;
  QObject::connect(&sygnaly, &sys::TerminationSignals::received, &f, &TMainForm::ZakonczNaSygnal);
  gui::LiveMessageBox zywe;
  gui::MessageBoxScope zakres(zywe);
  QTimer::singleShot(100, [] { std::raise(SIGTERM); });
  f.FormCreate();
  FAIL() << "the start-up went on after SIGTERM";
}

TEST(KoniecNaSygnalPrzedPolaczeniem, TheProgramJustEnds) {
  QTemporaryDir dir;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KX_SIGTERM_CHILD"), dir.path());
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(),
          {QStringLiteral("--gtest_filter=KoniecNaSygnalPrzedPolaczeniem.RunsInAChildProcess")});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 128 + SIGTERM) << p.readAll().toStdString();
}

TEST_F(Start, ConfiguredFoldersMeetFileNamesWithOneSeparator) {
  // folders written with and without their trailing separator lead to the same files
  for (const QString& koniec : {QString(), QStringLiteral("/"), QStringLiteral("\\")}) {
    SCOPED_TRACE(koniec.toStdString());
    QTemporaryDir dane;
    sys::IniFile k(ini);
    k.setValue(QStringLiteral("Config"), QStringLiteral("DataPath"), dane.path() + koniec);
    k.setValue(QStringLiteral("Config"), QStringLiteral("DBPath"), dir.path() + QStringLiteral("/brak") + koniec);
    k.setValue(QStringLiteral("Config"), QStringLiteral("DBBase"), QStringLiteral("nie-ma.fdb"));
    TMainForm f;
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    f.FormCreate();
    EXPECT_EQ(f.Stopped, 1);
    EXPECT_EQ(f.AppException1.ErrorLog(), dane.filePath(QStringLiteral("except.log")));
    QFile log(dane.filePath(QStringLiteral("except.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains((dir.path() + QStringLiteral("/brak/nie-ma.fdb")).toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(dane.path() + QStringLiteral("except.log")));
  }
}
