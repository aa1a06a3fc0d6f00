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

// Operator button tooltips name the action a press will do next, so kZaloguj shows while nobody is
// logged in.
const QString kZaloguj = QStringLiteral("Zaloguj się do systemu");
const QString kWyloguj = QStringLiteral("Wyloguj się z systemu");

}  // namespace

// Builds the full page's operator row. The checked state of the checkable SetUser button stands
// for logged in, and both SetUser and bMb_logout lead to SetUserClick.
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

// Builds the same operator row on another page. The suffix keeps object names distinct, so "J"
// gives "ActiveUserJ" and "rlcRokJ". The button and label return through the reference parameters,
// and the new year box is the return value.
QComboBox* TMainForm::budujOperatora(QVBoxLayout* l, QWidget* rodzic, const QString& nazwa,
                                     const QString& przyrostek, QToolButton*& przycisk, QLabel*& login) {
  auto* rzad = new QHBoxLayout();
  przycisk = new QToolButton(rodzic);
  przycisk->setObjectName(nazwa);
  przycisk->setText(QStringLiteral("Operator"));
  przycisk->setToolTip(QStringLiteral("Aktualny użytkownik"));
  przycisk->setCheckable(true);
  login = new QLabel(rodzic);
  login->setObjectName(QStringLiteral("ActiveUser") + przyrostek);
  rzad->addWidget(przycisk);
  rzad->addWidget(login, 1);
  l->addLayout(rzad);
  auto* rok = new QComboBox(rodzic);
  rok->setObjectName(QStringLiteral("rlcRok") + przyrostek);
  l->addWidget(rok);
  // The lambda captures a copy of the pointer, so each button passes itself to SetUserClick.
  QToolButton* b = przycisk;
  connect(b, &QToolButton::clicked, this, [this, b] { SetUserClick(b); });
  return rok;
}

QList<QComboBox*> TMainForm::rokBoxy() const {
  QList<QComboBox*> out;
  // Boxes not built yet are null and skipped, so callers need no null checks; operatorzy does the
  // same.
  for (QComboBox* c : {rlcRok, rlcRokJ, rlcRokO})
    if (c) out << c;
  return out;
}

QList<QToolButton*> TMainForm::operatorzy() const {
  QList<QToolButton*> out;
  for (QToolButton* b : {SetUser, SpeedButton1, SetUserO})
    if (b) out << b;
  return out;
}

void TMainForm::ustawNapisWylogowania(const QString& napis) {
  // the logout buttons of the unit page and of the panel take the caption of bMb_logout
  for (QPushButton* b : {bMb_logout, JBMb_logout, oMb_logout})
    if (b) b->setText(napis);
}

void TMainForm::PokazUzytkownika(const QString& login) {
  if (ActiveUser) ActiveUser->setText(login);
  for (QLabel* l : {ActiveUserScroll, ActiveUserJ, ActiveUserO})
    if (l) l->setText(login);
}

void TMainForm::PokazZalogowanie(bool zalogowany) {
  // the three operator buttons stand for one state, so a press of any of them acts alike
  for (QToolButton* b : operatorzy()) {
    b->setChecked(zalogowany);
    b->setToolTip(zalogowany ? kWyloguj : kZaloguj);
  }
}

void TMainForm::wlaczPolecenia(bool zalogowany) {
  // what the main window offers so far: the budget year and the resolutions
  for (QWidget* w : std::initializer_list<QWidget*>{gridU, bandUchwWPF})
    if (w) w->setEnabled(zalogowany);
  for (QComboBox* c : rokBoxy()) c->setEnabled(zalogowany);
}

void TMainForm::UstawUzytkownika(const QString& login) {
  // An empty login is treated as a logout.
  AppException1.setUserName(login.isEmpty() ? QStringLiteral("Not Defined") : login);
  if (login.isEmpty()) {
    UsunUzytkownika();
  } else {
    wlaczPolecenia(true);
    UstawUprawnieniaMenu(QStringLiteral("1"), login);
    PokazZalogowanie(true);
    ustawNapisWylogowania(QStringLiteral("Wyloguj ") + login);
  }
  // the unit page and the panel show what the full page shows
  for (QLabel* l : {ActiveUserJ, ActiveUserO})
    if (l && ActiveUserScroll) l->setText(ActiveUserScroll->text());
}

void TMainForm::UsunUzytkownika() {
  AppException1.setUserName(QStringLiteral("Not Defined"));
  // nobody's rights: the checks of the logged user answer "no access" until the next login
  if (TdtmMain* dm = dtmMain()) dm->qryUserRights.close();
  wlaczPolecenia(false);
  UstawUprawnieniaMenu(QStringLiteral("0"), QString());
}

void TMainForm::bMb_logoutClick() {
  // bMb_logout keeps no checked state of its own. It flips SetUser and runs that button's handler,
  // acting as a press of the operator button.
  SetUser->setChecked(!SetUser->isChecked());
  SetUserClick(SetUser);
}

void TMainForm::oMb_logoutClick() {
  SetUserO->setChecked(!SetUserO->isChecked());
  SetUserClick(SetUserO);
}

void TMainForm::SetUserClick() { SetUserClick(SetUser); }

void TMainForm::SetUserClick(QToolButton* b) {
  try {
    // The button's new state decides the action: checked means a login attempt, unchecked means a
    // logout. A missing or refused login unchecks every operator button through PokazZalogowanie.
    if (b->isChecked()) {
      if (Zaloguj && Zaloguj(UserLogin)) {
        UstawUzytkownika(UserLogin);
        dmMain::ZapiszZdarzenie(QStringLiteral("V_LgIN"));
      } else {
        PokazZalogowanie(false);
        ustawNapisWylogowania(QStringLiteral("Zaloguj"));
        UsunUzytkownika();
      }
    } else {
      // The logout event is written only when UserID is set.
      if (UserID != 0) dmMain::ZapiszZdarzenie(QStringLiteral("V_LgOUT"));
      UsunUzytkownika();
    }
  } catch (const SilentAbort&) {
    if (Stopped == 1) close();  // the fatal stop has told the user
    return;
  } catch (const std::exception& e) {
    Util::PokazBlad(&e, QStringLiteral("Main-SetUserClick-T5K1"), QString(), false, true, this, QStringLiteral("BŁĄD"));
    // After any other exception the button is unchecked, so the tail below performs the full
    // logout.
    b->setChecked(false);
  }
  // The tail runs on every path except SilentAbort and brings all buttons in line with b. Still
  // checked means logged in, with the caption naming UserLogin. Otherwise the user fields, UserID
  // and the window title are reset.
  if (b->isChecked()) {
    PokazZalogowanie(true);
    ustawNapisWylogowania(QStringLiteral("Wyloguj ") + UserLogin);
    return;
  }
  PokazZalogowanie(false);
  ustawNapisWylogowania(QStringLiteral("Zaloguj"));
  PokazUzytkownika(QString());
  UserName.clear();
  UserLogin.clear();
  LoginPassword.clear();
  UserID = 0;
  setWindowTitle(BaseCaption);
  UsunUzytkownika();
}
