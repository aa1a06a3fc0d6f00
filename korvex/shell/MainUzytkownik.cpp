// The logged user of the main window: the operator button, log in and log out, and the
// commands that follow whether somebody is logged in.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "korvex/shell/Main.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/SilentAbort.h"

namespace {

const QString kZaloguj = QStringLiteral("Zaloguj się do systemu");
const QString kWyloguj = QStringLiteral("Wyloguj się z systemu");

}  // namespace

void TMainForm::budujUzytkownika(QVBoxLayout* nawigacja) {
  auto* rzad = new QHBoxLayout();
  SetUser = new QToolButton(pnlNawigacja);
  SetUser->setObjectName(QStringLiteral("SetUser"));
  SetUser->setText(QStringLiteral("Operator"));
  SetUser->setToolTip(QStringLiteral("Aktualny użytkownik"));
  SetUser->setCheckable(true);
  ActiveUser = new QLineEdit(pnlNawigacja);
  ActiveUser->setObjectName(QStringLiteral("ActiveUser"));
  ActiveUser->setReadOnly(true);
  ActiveUser->setToolTip(QStringLiteral("Aktualny użytkownik"));
  rzad->addWidget(SetUser);
  rzad->addWidget(ActiveUser, 1);
  nawigacja->addLayout(rzad);
  ActiveUserScroll = new QLabel(pnlNawigacja);
  ActiveUserScroll->setObjectName(QStringLiteral("ActiveUserScroll"));
  nawigacja->addWidget(ActiveUserScroll);
  bMb_logout = new QPushButton(QStringLiteral("Zaloguj"), pnlNawigacja);
  bMb_logout->setObjectName(QStringLiteral("bMb_logout"));
  nawigacja->addWidget(bMb_logout);
  connect(SetUser, &QToolButton::clicked, this, [this] { SetUserClick(); });
  connect(bMb_logout, &QPushButton::clicked, this, [this] { bMb_logoutClick(); });
}

void TMainForm::PokazUzytkownika(const QString& login) {
  if (ActiveUser) ActiveUser->setText(login);
  if (ActiveUserScroll) ActiveUserScroll->setText(login);
}

void TMainForm::PokazZalogowanie(bool zalogowany) {
  if (!SetUser) return;
  SetUser->setChecked(zalogowany);
  SetUser->setToolTip(zalogowany ? kWyloguj : kZaloguj);
}

void TMainForm::wlaczPolecenia(bool zalogowany) {
  // what the main window offers so far: the budget year and the resolutions
  for (QWidget* w : std::initializer_list<QWidget*>{rlcRok, gridU, bandUchwWPF})
    if (w) w->setEnabled(zalogowany);
}

void TMainForm::UstawUzytkownika(const QString& login) {
  AppException1.setUserName(login.isEmpty() ? QStringLiteral("Not Defined") : login);
  if (login.isEmpty()) {
    UsunUzytkownika();
    return;
  }
  wlaczPolecenia(true);
  UstawUprawnieniaMenu(QStringLiteral("1"), login);
  PokazZalogowanie(true);
  if (bMb_logout) bMb_logout->setText(QStringLiteral("Wyloguj ") + login);
}

void TMainForm::UsunUzytkownika() {
  AppException1.setUserName(QStringLiteral("Not Defined"));
  // nobody's rights: the checks of the logged user answer "no access" until the next login
  if (TdtmMain* dm = dtmMain()) dm->qryUserRights.close();
  wlaczPolecenia(false);
  UstawUprawnieniaMenu(QStringLiteral("0"), QString());
}

void TMainForm::bMb_logoutClick() {
  SetUser->setChecked(!SetUser->isChecked());
  SetUserClick();
}

void TMainForm::SetUserClick() {
  try {
    if (SetUser->isChecked()) {
      if (Zaloguj && Zaloguj(UserLogin)) {
        UstawUzytkownika(UserLogin);
        dmMain::ZapiszZdarzenie(QStringLiteral("V_LgIN"));
      } else {
        PokazZalogowanie(false);
        bMb_logout->setText(QStringLiteral("Zaloguj"));
        UsunUzytkownika();
      }
    } else {
      if (UserID != 0) dmMain::ZapiszZdarzenie(QStringLiteral("V_LgOUT"));
      UsunUzytkownika();
    }
  } catch (const SilentAbort&) {
    if (Stopped == 1) close();  // the fatal stop has told the user
    return;
  } catch (const std::exception& e) {
    Util::PokazBlad(&e, QStringLiteral("Main-SetUserClick-T5K1"), QString(), false, true, this, QStringLiteral("BŁĄD"));
    SetUser->setChecked(false);
  }
  if (SetUser->isChecked()) {
    SetUser->setToolTip(kWyloguj);
    bMb_logout->setText(QStringLiteral("Wyloguj ") + UserLogin);
    return;
  }
  SetUser->setToolTip(kZaloguj);
  bMb_logout->setText(QStringLiteral("Zaloguj"));
  PokazUzytkownika(QString());
  UserName.clear();
  UserLogin.clear();
  LoginPassword.clear();
  UserID = 0;
  setWindowTitle(BaseCaption);
  UsunUzytkownika();
}
