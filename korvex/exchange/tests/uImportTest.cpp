/*
 * Tests the file and transfer helpers of uImport that need no database: file names made from free
 * text, remote folders built from a four-level scheme, a copy of an XML file with NUL bytes and
 * line endings normalized, and handing work to an external FTP program through a list file.
 * ProgramFTPTest writes a shell script to stand as that program; it records its arguments and
 * list, and can overwrite the list with a reply, which is how PobierzFTP learns the fetched file.
 * The last tests stop a program that never ends and read its time limit from the configuration
 * file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <signal.h>

#include "korvex/exchange/uImport.h"
#include "korvex/shell/Sesja.h"
#include "platform/gui/EndOnSignal.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/TerminationSignals.h"

namespace {

TEST(NazwaPlikuTest, MapsUnsafeCharactersAndPolishLetters) {
  const struct {
    QString tekst;
    int maks;
    QString wynik;
  } tabela[] = {
      {QStringLiteral("Zespół Szkół nr 1/2"), 256, QStringLiteral("Zespol_Szkol_nr_1_2")},
      {QStringLiteral("Zespół Szkół nr 1/2"), 6, QStringLiteral("Zespol")},
      {QStringLiteral("SP.12"), 256, QStringLiteral("SP.12")},
      {QStringLiteral("a!b\"c'd*e-f/g:h<i>j?k@l\\m|n"), 256, QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m_n")},
      {QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż"), 256, QStringLiteral("ACELNOSZZacelnoszz")},
      {QStringLiteral("a\tb\r\nc\x01"), 256, QStringLiteral("a_b__c_")},
      {QStringLiteral("x"), 0, QString()},
  };
  for (const auto& p : tabela) EXPECT_EQ(uImport::NazwaPliku(p.tekst, p.maks), p.wynik) << p.tekst.toStdString();
}

// Level names choose each folder under FTPFolder: "Kod jednostki" gives kod with its space made
// '_', "Typ uchwaly" the word, "Rok budżetowy" the year, and "Brak" nothing. "Własny" takes the
// name at the same level of the third setting, which is "Archiwum" in the second case. With no
// scheme the result is FTPFolder alone.
TEST(FolderZdalnyTest, FollowsTheSchemeOfFourLevels) {
  const struct {
    uImport::UstawieniaFTP u;
    QString kod, slowo, rok, wynik;
  } tabela[] = {
      {{QStringLiteral("/dane"), QStringLiteral("/Kod jednostki/Typ uchwaly/Rok budżetowy/Brak"), {}},
       QStringLiteral("JB 01"), QStringLiteral("Uchwala"), QStringLiteral("2024"), QStringLiteral("/dane/JB_01/Uchwala/2024")},
      {{{}, QStringLiteral("/Rok budżetowy/Własny/Brak/Brak"), QStringLiteral("/Brak/Archiwum/Brak/Brak")},
       {}, QStringLiteral("Uchwala"), QStringLiteral("2024"), QStringLiteral("/2024/Archiwum")},
      {{{}, QStringLiteral("/Rok budżetowy/Własny/Brak/Brak"), QStringLiteral("/Brak/Brak/Brak/Brak")},
       {}, QStringLiteral("Uchwala"), QStringLiteral("2024"), QStringLiteral("/2024")},
      {{QStringLiteral("/dane"), QStringLiteral("/Rok budżetowy/Typ uchwaly/Brak/Brak"), {}},
       {}, QStringLiteral("Uchwala"), QStringLiteral("2024"), QStringLiteral("/dane/2024/Uchwala")},
      {{QStringLiteral("/r"), {}, {}}, QStringLiteral("X"), QStringLiteral("Uchwala"), QStringLiteral("2024"), QStringLiteral("/r")},
      // a fifth name is cut off
      {{{}, QStringLiteral("/Rok budżetowy/Brak/Brak/Brak/Typ uchwaly"), {}}, {}, QStringLiteral("Uchwala"), QStringLiteral("2024"),
       QStringLiteral("/2024")},
  };
  for (const auto& p : tabela)
    EXPECT_EQ(uImport::FolderZdalny(p.u, p.kod, p.slowo, p.rok), p.wynik) << p.u.FTPFolder.toStdString();
}

TEST(FolderZdalnyTest, UnknownLevelNameKeepsThePreviousCode) {
  uImport::Cztery nazwy = {QStringLiteral("Rok budżetowy"), QStringLiteral("Coś"), QStringLiteral("Brak"), QStringLiteral("Brak")};
  std::array<unsigned char, 4> kody = {uImport::Brak, uImport::TypUchwaly, uImport::Brak, uImport::Brak};
  // "Coś" is no known level name, so kody[1] keeps its earlier TypUchwaly while the known first
  // name is still coded.
  uImport::KodujPoziomyFolderu(nazwy, kody);
  EXPECT_EQ(kody[0], uImport::RokBudzetowy);
  EXPECT_EQ(kody[1], uImport::TypUchwaly);
  // A path of just "Brak" splits into four empty names.
  uImport::RozbijSciezke(QStringLiteral("Brak"), nazwy);
  for (const auto& n : nazwy) EXPECT_TRUE(n.isEmpty());
}

class PlikiTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString sciezka(const QString& n) { return dir.filePath(n); }
  void zapisz(const QString& n, const QByteArray& b) {
    QFile f(sciezka(n));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
  }
  QByteArray czytaj(const QString& n) {
    QFile f(sciezka(n));
    // A file that cannot be opened reads as "<brak>", which lets a test tell a file that was never
    // written from an empty one.
    if (!f.open(QIODevice::ReadOnly)) return "<brak>";
    return f.readAll();
  }
};

// UsunZnakiNUL returns 0 and writes a copy in which each NUL is a space and every LF, CR or CRLF
// becomes CRLF, including one added after a last line that lacked it. An empty file stays empty,
// and the input is left untouched.
TEST_F(PlikiTest, CleanUpWritesACopyAndLeavesTheUsersFile) {
  const struct {
    QByteArray we, wy;
  } tabela[] = {
      {QByteArray("\0ab\0", 4), " ab \r\n"},
      {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\n\nb", "a\r\n\r\nb\r\n"},
      {"", ""},
  };
  for (const auto& p : tabela) {
    zapisz(QStringLiteral("we.xml"), p.we);
    EXPECT_EQ(uImport::UsunZnakiNUL(sciezka(QStringLiteral("we.xml")), sciezka(QStringLiteral("kopia.xml"))), 0);
    EXPECT_EQ(czytaj(QStringLiteral("kopia.xml")), p.wy);
    EXPECT_EQ(czytaj(QStringLiteral("we.xml")), p.we);
  }
  // A missing input file raises AppError instead of giving a return code.
  EXPECT_THROW(uImport::UsunZnakiNUL(sciezka(QStringLiteral("brak.xml")), sciezka(QStringLiteral("k.xml"))), AppError);
}

// A transfer program that records its arguments and the list it was given, and answers a fetch
// with the path in ODPOWIEDZ.
class ProgramFTPTest : public PlikiTest {
 protected:
  QString program, lista, eksport;
  // Each test starts with a script that exits with 0 and sends no reply, plus an empty Eksport
  // folder used as the exchange folder.
  void SetUp() override {
    program = sciezka(QStringLiteral("ftp.sh"));
    lista = sciezka(QStringLiteral("Eksport.log"));
    eksport = sciezka(QStringLiteral("Eksport"));
    QDir().mkpath(eksport);
    zapiszProgram(0, {});
  }
  void zapiszProgram(int kod, const QString& odpowiedz) {
    // The script writes its argument count, its first two arguments and its working folder, one
    // per line, to argumenty, and copies the list named by its second argument to lista.
    QByteArray s = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" \"$2\" \"$(pwd)\" > \"" + sciezka(QStringLiteral("argumenty")).toUtf8() +
                   "\"\ncp \"$2\" \"" + sciezka(QStringLiteral("lista")).toUtf8() + "\"\n";
    // The reply overwrites the list as a single CRLF-ended line after the copy is made, so lista
    // still shows what was sent.
    if (!odpowiedz.isEmpty()) s += "printf '%s\\r\\n' '" + odpowiedz.toUtf8() + "' > \"$2\"\n";
    s += "exit " + QByteArray::number(kod) + "\n";
    zapisz(QStringLiteral("ftp.sh"), s);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
};

TEST_F(ProgramFTPTest, SendHandsTheListFileOver) {
  // A path to a file that does not exist yet and an empty path are both refused.
  EXPECT_TRUE(uImport::ProgramFTPDostepny(program));
  EXPECT_FALSE(uImport::ProgramFTPDostepny(sciezka(QStringLiteral("lista"))));
  EXPECT_FALSE(uImport::ProgramFTPDostepny({}));
  const QString plik = eksport + QStringLiteral("/Mierniki_JB 1.xml");
  // Sending runs the program in the temporary folder with "1" and the list path, after writing one
  // "remote|local" line ended by CRLF for each pair. The result is the exit code: 3 below, or -1
  // when the program is missing.
  EXPECT_EQ(uImport::WyslijFTP(program, lista, {{QStringLiteral("/dane/2024"), plik}}), 0);
  EXPECT_EQ(czytaj(QStringLiteral("argumenty")), "2\n1\n" + lista.toUtf8() + "\n" + dir.path().toUtf8() + "\n");
  EXPECT_EQ(czytaj(QStringLiteral("lista")), "/dane/2024|" + plik.toUtf8() + "\r\n");
  zapiszProgram(3, {});
  EXPECT_EQ(uImport::WyslijFTP(program, lista, {{QStringLiteral("/dane"), plik}}), 3);
  EXPECT_EQ(uImport::WyslijFTP(sciezka(QStringLiteral("brak.sh")), lista, {{QStringLiteral("/dane"), plik}}), -1);
}

// '|' separates the two paths and CRLF ends a line, so WyslijFTP throws AppError before rewriting
// the old list and before running the program, which is why argumenty reads as <brak>.
TEST_F(ProgramFTPTest, ListLinesRefuseSeparators) {
  zapisz(QStringLiteral("Eksport.log"), "stara");
  for (const auto& [zdalny, lokalny] : {std::pair{QStringLiteral("/a|b"), QStringLiteral("x")},
                                        std::pair{QStringLiteral("/a"), QStringLiteral("x\r\n/b|y")},
                                        std::pair{QStringLiteral("/a\n"), QStringLiteral("x")}}) {
    EXPECT_THROW(uImport::WyslijFTP(program, lista, {{zdalny, lokalny}}), AppError);
  }
  EXPECT_EQ(czytaj(QStringLiteral("Eksport.log")), "stara");
  EXPECT_EQ(czytaj(QStringLiteral("argumenty")), "<brak>");
}

// Fetching passes "2" and a list line with the remote folder and the exchange folder. The reply
// counts only when it names an existing file inside that folder, and comes back as its canonical
// path. A path escaping through "..", a file outside, a missing file, the folder itself and an
// empty reply all give an empty string.
TEST_F(ProgramFTPTest, FetchAcceptsOnlyAFileInsideTheExchangeFolder) {
  zapisz(QStringLiteral("Eksport/pobrany.xml"), "x");
  zapisz(QStringLiteral("obcy.xml"), "x");
  const struct {
    QString odpowiedz;
    bool przyjety;
  } tabela[] = {
      {eksport + QStringLiteral("/pobrany.xml"), true},
      {eksport + QStringLiteral("/../obcy.xml"), false},
      {sciezka(QStringLiteral("obcy.xml")), false},
      {eksport + QStringLiteral("/nie_ma.xml"), false},
      {eksport, false},
      {{}, false},
  };
  for (const auto& p : tabela) {
    zapiszProgram(0, p.odpowiedz);
    const QString w = uImport::PobierzFTP(program, lista, QStringLiteral("/dane"), eksport, eksport);
    EXPECT_EQ(w, p.przyjety ? QFileInfo(p.odpowiedz).canonicalFilePath() : QString()) << p.odpowiedz.toStdString();
    EXPECT_TRUE(czytaj(QStringLiteral("argumenty")).startsWith("2\n2\n")) << p.odpowiedz.toStdString();
    EXPECT_EQ(czytaj(QStringLiteral("lista")), "/dane|" + eksport.toUtf8() + "\r\n");
  }
}

// A transfer program that never ends: its wait window ends it by "Przerwij", by the time limit
// (told to the user) and by a signal's orderly end, which answers the window as by Esc.
TEST_F(ProgramFTPTest, AHangingProgramIsStoppedByPrzerwijTheLimitOrASignal) {
  // exec makes sleep keep the pid the script wrote, so kill can later confirm the program really
  // ended.
  zapisz(QStringLiteral("ftp.sh"), "#!/bin/sh\necho $$ > \"" + sciezka(QStringLiteral("pid")).toUtf8() + "\"\nexec sleep 120\n");
  gui::ScriptedMessageBoxes boxes;
  sys::TerminationSignals sygnaly;
  gui::EndOnSignal koniec(nullptr);
  QObject::connect(&sygnaly, &sys::TerminationSignals::received, &koniec, [&] { koniec.start(); });
  enum class Jak { Przerwij, Limit, Sygnal };
  for (const Jak jak : {Jak::Przerwij, Jak::Limit, Jak::Sygnal}) {
    SCOPED_TRACE(int(jak));
    boxes.clear();
    QFile::remove(sciezka(QStringLiteral("pid")));
    // Only the time limit shows a message box; this scripted Ok answers it.
    if (jak == Jak::Limit) boxes.answer(gui::MsgButton::Ok);
    QString tekst, przycisk;
    QTimer t;
    // Polled every 20 ms, this acts once, when the pid file shows the program runs and the wait
    // window is the visible modal dialog: it reads the label and button, then clicks Przerwij or
    // raises SIGTERM, and in the Limit case only reads.
    QObject::connect(&t, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible() || !tekst.isEmpty() || !QFile::exists(sciezka(QStringLiteral("pid")))) return;
      tekst = d->findChild<QLabel*>(QStringLiteral("lblKomunikat"))->text();
      auto* b = d->findChild<QPushButton*>(QStringLiteral("btnPrzerwij"));
      przycisk = b->text();
      if (jak == Jak::Przerwij) b->click();
      if (jak == Jak::Sygnal) std::raise(SIGTERM);
    });
    t.start(20);
    QElapsedTimer czas;
    czas.start();
    // The Limit case passes 1500 ms, shown to the user as "1,5 s", and the others pass -1. Each
    // way of ending returns -1, and all must finish far sooner than the 120 s sleep.
    EXPECT_EQ(uImport::UruchomICzekaj(program, {QStringLiteral("1"), lista}, dir.path(), jak == Jak::Limit ? 1500 : -1), -1);
    EXPECT_LT(czas.elapsed(), 10000);
    EXPECT_EQ(przycisk, QStringLiteral("Przerwij"));
    EXPECT_EQ(tekst, QStringLiteral("Trwa przesyłanie plików programem FTP.\r\nProszę czekać..."));
    // the program is gone, not left running behind the window
    const qint64 pid = czytaj(QStringLiteral("pid")).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // kill with signal 0 fails once no process has that pid.
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
    QStringList pokazane;
    for (const auto& r : boxes.shown()) pokazane << r.text;
    const QStringList oczekiwane{QStringLiteral("Program FTP nie zakończył pracy w wyznaczonym czasie (1,5 s) i został "
                                                "zatrzymany.\r\nPliki mogły nie zostać przesłane.")};
    EXPECT_EQ(pokazane, jak == Jak::Limit ? oczekiwane : QStringList());
  }
}

// The time limit comes from [Settings] ProgFTPLimitMinut of the configuration file.
TEST_F(ProgramFTPTest, TheTimeLimitIsASettingOfMinutes) {
  const QString ini = sciezka(QStringLiteral("Korvex.ini"));
  Sesja().Ini.setFileName(ini);
  // A missing setting, text or a negative number gives 30 minutes; surrounding spaces are ignored
  // and 0 is kept.
  const std::pair<const char*, int> tabela[] = {{nullptr, 30}, {"5", 5}, {" 12 ", 12}, {"0", 0}, {"abc", 30}, {"-3", 30}};
  for (const auto& [wartosc, minuty] : tabela) {
    SCOPED_TRACE(wartosc ? wartosc : "<brak>");
    QFile::remove(ini);
    if (wartosc) zapisz(QStringLiteral("Korvex.ini"), QByteArray("[Settings]\r\nProgFTPLimitMinut=") + wartosc + "\r\n");
    EXPECT_EQ(uImport::LimitProgramuFTPMinut(), minuty);
  }
  // A fresh TSesja drops this configuration file, so later tests do not read it.
  Sesja() = TSesja{};
  EXPECT_EQ(uImport::LimitProgramuFTPMinut(), 30);  // without a configuration file
}

}  // namespace
