#pragma once
#include <QString>

#include "common/Profile.h"

class QWidget;

// What the session needs of the main window while one lives: the boxes that show who is
// logged in, the caption, the menu that follows the rights, and the fatal stop. The login,
// the users window and the data modules reach the window only through this.
class TOknoSesji {
 public:
  virtual ~TOknoSesji() = default;
  // The parent of the session's dialogs.
  virtual QWidget* OknoRodzica() = 0;
  // The user boxes show the login.
  virtual void PokazUzytkownika(const QString& login) = 0;
  virtual void UstawTytul(const QString& tytul) = 0;
  // The operator button: down while somebody is logged in.
  virtual void PokazZalogowanie(bool zalogowany) = 0;
  // The commands follow the rights of the login (or of nobody when it is empty).
  virtual void UstawUzytkownika(const QString& login) = 0;
  // The fatal stop: tells the user, frees the core data module, ends the program.
  virtual void ZakonczProgram(const QString& tekst, int powod) = 0;
  // Writes the cause of a failure to the program's log (except.log).
  virtual void ZapiszPrzyczyne(const QString& raport) = 0;
};

// The session of the program: who is logged in, the session record, and the folders and the
// configuration file that start-up read. The main window writes it; everything else reads it.
// It lives as long as the program; a test sets the fields it needs.
struct TSesja {
  // ---- the configuration read at start-up
  QString MainPath, RootPath, DataPath, FrmPath, FrmUsrPath, VerHarm;
  // The configuration file (Korvex.ini) once start-up named it; until then it names WIN.INI.
  TProfile Ini;
  // True once Ini names the configuration file.
  bool JestKonfiguracja() const;

  // ---- the workstation and the database
  QString HostName, HostIP, DBVersion;
  // The window caption without the user's name.
  QString BaseCaption;

  // ---- the logged user
  int UserID = 0;  // USER_.ID, 0 when nobody is logged in
  QString UserLogin, UserName, LoginPassword;
  // SEC_SESSION of this run, 0 without a session record.
  int SessionID = 0;
  // The account whose unit rights the core data module's cache holds, -1 when none.
  int UzytkownikPrawJednostek = -1;

  // The main window while it lives.
  TOknoSesji* Okno = nullptr;
};

// The program's session.
TSesja& Sesja();
