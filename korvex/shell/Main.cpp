/*
 * Builds the main window's start-up side: it finds and reads the configuration file into the
 * shared session and the window's own fields, ends the program on fatal errors, and starts the
 * external updater. It also provides the version helpers in Main. CzytajKonfiguracje must run
 * before the database fields and paths are used. ZakonczProgram records the session's end while
 * the core data module still exists, then frees it and throws SilentAbort. The Main helpers read
 * the session, and most of them give placeholders while no window is registered.
 */
#include "korvex/shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "common/LogowanieBazy.h"
#include "common/Klepsydra.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/HostInfo.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Process.h"
#include "platform/sys/SilentAbort.h"
#include "platform/sys/WinIni.h"
#include "platform/sys/WinPath.h"

#ifndef KX_VERSION
// Build defaults; the build may define its own version and date.
#define KX_VERSION "1.2.8"
#endif
#ifndef KX_VERSION_DATE
#define KX_VERSION_DATE ""
#endif
// The name of a test build; empty in a release.
#ifndef KX_PRIVATE_BUILD
#define KX_PRIVATE_BUILD ""
#endif

namespace {

// The first main window created; MainForm() returns it.
TMainForm* gMainForm = nullptr;

QString zUkosnikiem(QString folder) {
  if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
  return folder;
}

}  // namespace

TMainForm* MainForm() { return gMainForm; }

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Korvex - planowanie i wykonanie budżetu"));
  // Only the first window registers itself, both here and in the session.
  if (!gMainForm) gMainForm = this;
  if (!Sesja().Okno) Sesja().Okno = this;
  budujWidok();
}

TMainForm::~TMainForm() {
  // The write-error callback captures this window, so it is cleared before the window goes away.
  Ini.PrzyBledzieZapisu = nullptr;
  if (gMainForm == this) gMainForm = nullptr;
  if (Sesja().Okno == this) Sesja().Okno = nullptr;
}

QString TMainForm::SciezkaKonfiguracji() {
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // For example "Korvex.exe" gives the key "Korvex", looked up in [TALVENA] of WIN.INI; when it is
  // absent or blank, Korvex.ini beside the executable is used.
  const QString klucz = exe.section(u'.', 0, 0);
  const QString zWinIni =
      sys::IniFile(sys::WinIni::path()).value(QStringLiteral("TALVENA"), klucz, QString()).trimmed();
  if (!zWinIni.isEmpty()) return sys::WinPath::toLocal(zWinIni);
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Korvex.ini"));
}

QString TMainForm::czytajIni(const QString& klucz, const QString& domyslna, bool zapiszPuste) {
  // Leaves Ini positioned at [Config] and this key, which is what the bare Ini.setText calls after
  // some reads rely on.
  Ini.setSection(QStringLiteral("Config"));
  Ini.setEntry(klucz);
  QString v = Ini.Text();
  // A default is written to the file only when the key is empty and zapiszPuste is set.
  if (v.isEmpty() && zapiszPuste) {
    v = domyslna;
    Ini.setText(v);
  }
  return v;
}

void TMainForm::CzytajKonfiguracje() {
  const QString sciezka = SciezkaKonfiguracji();
  if (!QFileInfo::exists(sciezka)) {
    const QString tekst = QStringLiteral("Brak pliku konfiguracyjnego\r") + sciezka;
    TKursorNormalny kursor;
    gui::messageBox().show(tekst, QString(), gui::MsgIcon::Error);
    throw AppError(tekst, QStringLiteral("EIniNotExists"));
  }
  // a file that is not text would be read as empty and filled with defaults: refused as it is
  if (!sys::IniFile(sciezka).readable()) {
    const QString tekst = (QFileInfo(sciezka).isReadable()
                               ? QStringLiteral("Plik konfiguracyjny nie jest plikiem tekstowym\r")
                               : QStringLiteral("Nie można odczytać pliku konfiguracyjnego\r")) +
                          sciezka;
    gui::messageBox().show(tekst, QString(), gui::MsgIcon::Error);
    throw AppError(tekst);
  }
  Ini.setFileName(sciezka);
  Ini.PrzyBledzieZapisu = [this](const QString& plik) { zglosBladZapisuIni(plik); };
  const QString folderProgramu = zUkosnikiem(QCoreApplication::applicationDirPath());
  MainPath = sys::WinPath::toLocal(czytajIni(QStringLiteral("MainPath"), folderProgramu));
  // RootPath, DataPath, DBPath and FrmPath default to MainPath, which itself defaults to the
  // program's folder with a trailing slash.
  RootPath = sys::WinPath::toLocal(czytajIni(QStringLiteral("RootPath"), MainPath));
  DataPath = sys::WinPath::toLocal(czytajIni(QStringLiteral("DataPath"), MainPath));
  DBType = czytajIni(QStringLiteral("DBType"), QStringLiteral("firebird-1.5"));
  DBPath = sys::WinPath::toLocal(czytajIni(QStringLiteral("DBPath"), MainPath));
  DBHost = czytajIni(QStringLiteral("DBHost"), QString(), false);
  // Still positioned at DBHost, so the key is written even when empty, since the read above does
  // not write it.
  Ini.setText(DBHost);  // written back as read
  DBBase = czytajIni(QStringLiteral("DBBase"), QStringLiteral("daduvivor.uzu"));
  DBPort = czytajIni(QStringLiteral("DBPort"), QStringLiteral("0"));
  FrmPath = sys::WinPath::toLocal(czytajIni(QStringLiteral("FrmPath"), MainPath));
  FrmUsrPath = sys::WinPath::toLocal(czytajIni(QStringLiteral("FrmUsrPath"), sys::WinPath::join(RootPath, QStringLiteral("usr/frm/"))));
  czytajLogowanie();
  VerHarm = czytajIni(QStringLiteral("VerHarm"), QStringLiteral("9"));
  SQLMonitor = czytajIni(QStringLiteral("SQLMonitor"), QString(), false);
  // Writes the empty SQLMonitor key so that it exists in the file.
  if (SQLMonitor.isEmpty()) Ini.setText(QString());
  const QString slowo = czytajIni(QStringLiteral("SlowoAdministratora"), QString(), false);
  Util::UstawSlowoAdministratora(slowo.isEmpty() ? Util::DomyslneSlowoAdministratora : slowo);
}

void TMainForm::czytajLogowanie() {
  const LogowanieBazy::DaneLogowania dane = LogowanieBazy::Czytaj(Ini);
  DBUser = dane.uzytkownik;
  DBPassword = dane.haslo;
}

void TMainForm::ZakonczProgram(const QString& tekst, int powod) {
  ExitReason = powod;
  // The exit code is set only if no earlier stop set it: cause 2 gives the login code (5), any
  // other cause gives the database code (3).
  if (KodWyjscia == 0) KodWyjscia = powod == 2 ? WyjscieLogowanie : WyjscieBaza;
  // The session's end is recorded only while the core data module exists and a session was opened;
  // a failure there goes to the error log and does not stop the shutdown.
  if (dtmMain_ && SessionID != 0) {
    // the session record gets its end here: the core data module goes before the window closes
    try {
      dmMain::ZapiszZdarzenie(powod == 2 ? QStringLiteral("V_STOP2") : QStringLiteral("V_STOP1"));
      dmMain::ZapiszDziennik(QStringLiteral("SESSION_STOP"), 1);
    } catch (...) {
      zapiszPrzyczyne(QStringLiteral("Error: ") + gui::exceptionText(std::current_exception()));
    }
  }
  // A second call after the program has stopped returns quietly, with no box and no throw.
  if (Stopped == 1) return;
  {
    TKursorNormalny kursor;
    gui::messageBox().show(tekst + QStringLiteral(" Program zakończy teraz pracę!"), QString(), gui::MsgIcon::Warning);
  }
  Stopped = 1;
  try {
    dtmMain_.reset();
  } catch (...) {
  }
  throw SilentAbort();
}

void TMainForm::UruchomAktualizacje() {
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(QStringLiteral("Morvane"));
  QString przelacznik = Ini.Text();
  // A missing [Settings] Morvane switch is written as "OFF".
  if (przelacznik.isEmpty()) {
    przelacznik = QStringLiteral("OFF");
    Ini.setText(przelacznik);
  }
  Ini.setSection(QStringLiteral("Morvane"));
  Ini.setEntry(QStringLiteral("Morvane path"));
  const QString folder = sys::WinPath::toLocal(Ini.Text());
  // With no updater folder nothing else is read; the switch is checked only after the temp folder
  // and version are read.
  if (folder.isEmpty()) return;  // the updater is off for this run
  Ini.setEntry(QStringLiteral("Morvane path temp"));
  QString temp = sys::WinPath::toLocal(Ini.Text());
  // The default temp folder is RootPath plus temp/.
  if (temp.isEmpty()) temp = sys::WinPath::join(RootPath, QStringLiteral("temp/"));
  Ini.setSection(QStringLiteral("VerInfo"));
  Ini.setEntry(QStringLiteral("VerNo"));
  const QString wersja = Ini.Text();
  if (przelacznik != QLatin1String("ON")) return;
  // the updater is told the program's key and installed version; its answer and failures are ignored
  const QString program = QDir(folder).filePath(QStringLiteral("Nuvrel"));
  if (!QFileInfo(program).isExecutable()) return;
  Main::UruchomProgram(program, {QStringLiteral("PLANOWANIE"), wersja}, temp);
  // Waits briefly after a detached start; the return code of UruchomProgram is not checked.
  QThread::msleep(200);
}

namespace Main {

// Without a registered window this returns an empty QVariant; a non-empty new value is written,
// then the stored text is returned, and an empty one only reads.
QVariant WartoscIni(const QString& sekcja, const QString& klucz, const QString& nowaWartosc) {
  TSesja& s = Sesja();
  if (!s.Okno) return {};
  s.Ini.setSection(sekcja);
  s.Ini.setEntry(klucz);
  if (!nowaWartosc.isEmpty()) s.Ini.setText(nowaWartosc);
  return s.Ini.Text();
}

QString WersjaProgramu() {
  if (!Sesja().Okno) return QStringLiteral("?.?.?");
  QStringList v = QString::fromLatin1(KX_VERSION).split(u'.');
  // "1.3.0" becomes "1.3" and "1.2.8" stays "1.2.8"; at most three parts are returned.
  if (v.size() >= 3 && v[2] == QLatin1String("0")) v.removeLast();
  return v.mid(0, 3).join(u'.');
}

QString DataWersji() {
  const QString d = QString::fromLatin1(KX_VERSION_DATE);
  // Without a registered window, or with no build date, the placeholder date is returned.
  if (!Sesja().Okno || d.isEmpty()) return QStringLiteral("??.??.????");
  return d;
}

QStringList WersjaIDataProgramu() { return {WersjaProgramu(), DataWersji()}; }

QString WersjaTestowa() { return QString::fromLatin1(KX_PRIVATE_BUILD); }

QString OpisWersji(const QString& wersja, const QString& data, const QString& testowa) {
  QString opis = QStringLiteral("wersja: ") + wersja + QStringLiteral("  (") + data + u')';
  if (!testowa.isEmpty()) opis += QStringLiteral("  TESTOWA: ") + testowa;
  return opis;
}

int UruchomProgram(const QString& program, const QStringList& argumenty, const QString& folderRoboczy) {
  // 0 when the detached start succeeded, -1 otherwise.
  return sys::Process::startDetached(program, argumenty, folderRoboczy) ? 0 : -1;
}

}  // namespace Main
