#pragma once
#include <QDialog>
#include <QString>
#include <exception>

#include "common/HasloKonta.h"  // PassDlg::SkrotHasla

class QLabel;
class QLineEdit;
class QPushButton;

// The login and password dialog: mode 0 logs a user in, 1 asks the logged user for his
// password again, 2 takes a new password and stores it. Accounts are the rows of USER_.
class TFrmPassDlg : public QDialog {
  Q_OBJECT
 public:
  TFrmPassDlg(int tryb, const QString& login, QWidget* parent = nullptr);

  QLabel* lblNaglowek;   // the gradient caption
  QLabel* lblOpis;       // the first line
  QLabel* lblUser;
  QLabel* lblHaslo;
  QLineEdit* User;       // the login; in mode 2 the new password
  QLineEdit* Haslo;      // the password; in mode 2 the new password again
  QPushButton* btnOK;
  QPushButton* btnAnuluj;
  QPushButton* btnLosuj;  // "Losuj hasło"

  const int Tryb;
  const QString Login;
  // Set while checking a password when the account has to change it.
  bool WymaganaZmiana = false;
  // The password stored by mode 2 (kept for the users window to print or mail it).
  QString NoweHaslo;
  // A database failure while checking or counting a try: the program has to stop, and this is
  // the cause it logs.
  std::exception_ptr BladBazy;

  // True when the login in User exists, the password matches and the account may log in;
  // shows the refusal otherwise.
  bool SprawdzHaslo(const QString& haslo);
  void btnOKClick();
  void btnLosujClick();
  // Upper case only in the login box (CONF "UsrCap" 1).
  void UstawWielkieLitery(bool wielkie);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void okLogowanie();
  void okZmiana();
  void policzNieudanaProbe(const QString& login);
  bool wielkie_ = false;
};

namespace PassDlg {

// Opens the dialog in mode 0 with the login proposed; true when a user logged in.
bool Zaloguj(const QString& proponowany);
// Mode 1 for the logged user, and when that succeeds mode 2 for the same login.
bool ZmienHaslo();
// Runs the dialog in the mode; true when it ended with OK and its work was done. After a
// successful change the new password is put into noweHaslo when one is given.
bool OknoHasla(const QString& login, int tryb, QString* noweHaslo = nullptr);
// Ten lower-case letters: five pairs of a consonant and a vowel, from a cryptographic source.
QString LosujHaslo();

}  // namespace PassDlg
