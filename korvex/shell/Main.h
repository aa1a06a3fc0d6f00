#pragma once
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "korvex/shell/AppException.h"
#include "korvex/shell/Profile.h"

// The main window of Korvex: its start-up reads the configuration, connects the core data
// module and logs the user in; afterwards it is the hub that dispatches every command.
class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The start-up sequence (the window's create handler). Afterwards Stopped tells whether the
  // program must end without entering the event loop.
  void FormCreate();

  // Reads [Config] of Korvex.ini; raises an AppError of class "EIniNotExists" when it is missing.
  void CzytajKonfiguracje();
  // The fatal stop: shows text + " Program zakończy teraz pracę!", frees the core data module and
  // marks the program stopped (the caller then never enters the event loop).
  void ZakonczProgram(const QString& tekst, int powod);
  void UruchomAktualizacje();

  // The configuration file found through WIN.INI [TALVENA] or beside the executable.
  static QString SciezkaKonfiguracji();

  // ---- configuration and session (read by every part of the program)
  QString MainPath, RootPath, DataPath, DBType, DBPath, DBHost, DBBase, DBPort, FrmPath, FrmUsrPath;
  QString VerHarm, SQLMonitor, DBUser, DBPassword;
  QString UserLogin, UserName, LoginPassword, BaseCaption;
  int UserID = 0;
  int ExitReason = 0;
  QString HostName, HostIP, DBVersion;
  int SessionID = 0;
  int Stopped = 0;
  QSet<int> FiltrStatusow;
  int UzytkownikPrawJednostek = -1;

  TProfile Ini;
  TAppException AppException1;

  // Frees the core data module at a fatal stop (set by the start-up).
  std::function<void()> zwolnijModulGlowny;

 private:
  QString czytajIni(const QString& klucz, const QString& domyslna, bool zapiszPuste = true);
  void czytajLogowanie();
};

// The live main window, or nullptr.
TMainForm* MainForm();

namespace Main {

// Sets MainForm.Ini to the section and key, writes the new value first when it is not empty,
// and returns the key's current value.
QVariant WartoscIni(const QString& sekcja, const QString& klucz, const QString& nowaWartosc = {});
// "1.2.8"; "?.?.?" without a main window.
QString WersjaProgramu();
// The version date "dd.mm.yyyy"; "??.??.????" without a main window.
QString DataWersji();
QStringList WersjaIDataProgramu();
// Starts a program with its arguments in the working folder; 0, or -1 when it cannot start.
int UruchomProgram(const QString& program, const QStringList& argumenty, const QString& folderRoboczy);

}  // namespace Main
