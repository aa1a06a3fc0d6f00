#pragma once
#include <QDialog>
#include <memory>

#include "zaangazowanie/shell/Sesja.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Connection;
}

// The login window of the register: a login and a password of Korvex's accounts.
class TDialogLogin : public QDialog {
  Q_OBJECT
 public:
  explicit TDialogLogin(QWidget* parent = nullptr);

  QLabel* lblNaglowek;
  QLineEdit* EditLogin;
  QLineEdit* EditPassword;
  QPushButton* btnOK;
  QPushButton* btnAnuluj;
  QToolButton* btnPomoc;

  // Set by the window itself when it is shown (the setting UsrCap).
  bool WielkieLitery() const { return wielkie_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool wielkie_ = false;
};

namespace DlgLogin {
// Asks until a user is verified or the window is closed without OK (then none). A failed login
// is told in the box "Błąd uwierzytelnienia"; any other error goes on to the caller.
std::unique_ptr<IUser> ZalogujUzytkownika(db::Connection& polaczenie);
}  // namespace DlgLogin
