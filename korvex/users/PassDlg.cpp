/*
 * Checks a login and password against the cached USER_ rows of the main data module, or takes and
 * stores a new password, in one of three modes fixed when the dialog is built. PassDlg::OknoHasla
 * refreshes or opens that table, reads CONF "UsrCap", runs the dialog and, after a successful mode
 * 0 or 1 whose account needs a change, runs itself again in mode 2 for the same login. A database
 * failure inside the dialog is kept in BladBazy and handed to zatrzymaj once exec returns. Account
 * writes go through zapiszKonto, which refreshes TblUser afterwards, and only a successful mode 0
 * writes the user into the session.
 */
#include "korvex/users/PassDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "common/HasloKonta.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/users/fmUzytkownicy.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Cp1250.h"

namespace {

// Used by zatrzymaj both as the text the session window ends the program with and as the AppError
// message.
const QString kBladTabel = QStringLiteral("Błąd otwarcia podstawowych tabel bazy danych systemu.");

// The account's change is committed on its own (see PassDlg::ZapiszKonto); the cached accounts follow.
void zapiszKonto(int id, const std::vector<std::pair<QString, QVariant>>& kolumny) {
  TdtmMain& dm = GlownyModulDanych();
  PassDlg::ZapiszKonto(dm.DB, id, kolumny);
  dm.TblUser.refresh();
}

// Text of the named column in the current row of the dataset, used for PAS, IMIE and NAZWISKO.
QString pole(const db::Dataset& ds, const char* nazwa) { return ds.fieldByName(QLatin1String(nazwa)).asString(); }

// The session of a program run takes the user only once his login has succeeded: a wrong try
// leaves no name in the caption and no account behind the rights checks.
void zapiszZalogowanego(const QString& login, const QString& haslo) {
  TSesja& s = Sesja();
  // Without a session window nothing is recorded, not even the login.
  if (!s.Okno) return;
  TdtmMain& dm = GlownyModulDanych();
  s.UserLogin = login;
  // The rights query is closed before the lookup, so an unknown login leaves it closed and the
  // session with no rights.
  dm.qryUserRights.close();
  if (dm.TblUser.locate(QStringLiteral("USERID"), login)) {
    s.UserID = dm.TblUser.fieldByName(QStringLiteral("ID")).asInteger();
    s.UserName = pole(dm.TblUser, "IMIE") + u' ' + pole(dm.TblUser, "NAZWISKO");
    dm.qryUserRights.setParam(QStringLiteral("ID"), s.UserID);
    dm.qryUserRights.open();
  } else {
    s.UserID = 0;
    s.UserName.clear();
  }
  s.LoginPassword = haslo;
  s.Okno->PokazUzytkownika(login);
  // The caption becomes BaseCaption, a space and the user name; for an unknown login the name is
  // empty and the caption ends in that space.
  s.Okno->UstawTytul(s.BaseCaption + u' ' + s.UserName);
}

}  // namespace

TFrmPassDlg::TFrmPassDlg(int tryb, const QString& login, QWidget* parent)
    : QDialog(parent), Tryb(tryb), Login(login) {
  setObjectName(QStringLiteral("FrmPassDlg"));
  setWindowTitle(QStringLiteral("Logowanie"));
  setModal(true);
  lblNaglowek = new QLabel(this);
  lblNaglowek->setObjectName(QStringLiteral("lblNaglowek"));
  lblNaglowek->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font-weight: bold; padding: 6px; "
      "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3f7f, stop:1 #9fb7df); }"));
  lblOpis = new QLabel(this);
  lblUser = new QLabel(this);
  lblHaslo = new QLabel(this);
  User = new QLineEdit(this);
  User->setObjectName(QStringLiteral("User"));
  Haslo = new QLineEdit(this);
  Haslo->setObjectName(QStringLiteral("Haslo"));
  Haslo->setEchoMode(QLineEdit::Password);
  lblUser->setBuddy(User);
  lblHaslo->setBuddy(Haslo);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
  btnLosuj = new QPushButton(QStringLiteral("Losuj hasło"), this);
  btnLosuj->setObjectName(QStringLiteral("btnLosuj"));
  // Enter is handled by keyPressEvent: it leaves the login box and confirms only from the password
  for (QPushButton* b : {btnOK, btnAnuluj, btnLosuj}) b->setAutoDefault(false);

  auto* pola = new QGridLayout();
  pola->addWidget(lblUser, 0, 0);
  pola->addWidget(User, 0, 1);
  pola->addWidget(lblHaslo, 1, 0);
  pola->addWidget(Haslo, 1, 1);
  auto* przyciski = new QHBoxLayout();
  przyciski->addWidget(btnLosuj);
  przyciski->addStretch(1);
  przyciski->addWidget(btnOK);
  przyciski->addWidget(btnAnuluj);
  auto* glowny = new QVBoxLayout(this);
  glowny->addWidget(lblNaglowek);
  glowny->addWidget(lblOpis);
  glowny->addLayout(pola);
  glowny->addLayout(przyciski);

  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnLosuj, &QPushButton::clicked, this, [this] { btnLosujClick(); });
  // textEdited fires only for typing, not for setText, so the setText below does not run this
  // lambda again.
  connect(User, &QLineEdit::textEdited, this, [this](const QString& t) {
    // Nothing to do when the text is already upper case, which keeps the cursor and undo history
    // untouched.
    if (!wielkie_ || t == t.toUpper()) return;
    // setText moves the cursor to the end, so its position is saved and put back.
    const int kursor = User->cursorPosition();
    User->setText(t.toUpper());
    User->setCursorPosition(kursor);
  });

  QString tytul, opis, etykietaUser, etykietaHaslo;
  switch (Tryb) {
    case 1:
      tytul = QStringLiteral("Weryfikacja hasła");
      opis = QStringLiteral("Podaj hasło dostępu do systemu");
      etykietaUser = QStringLiteral("Nazwa użytkownika:");
      etykietaHaslo = QStringLiteral("Hasło dostępu:");
      User->setText(Login);
      // The login is fixed to the given one and NoFocus keeps Tab and Enter off it, so only the
      // password is typed.
      User->setReadOnly(true);
      User->setFocusPolicy(Qt::NoFocus);
      User->setStyleSheet(QStringLiteral("QLineEdit { background: #d4d0c8; }"));
      btnLosuj->setVisible(false);
      break;
    case 2:
      tytul = QStringLiteral("Zmiana hasła");
      opis = QStringLiteral("Podaj nowe hasło dostępu do systemu");
      etykietaUser = QStringLiteral("Nowe hasło dostępu:");
      etykietaHaslo = QStringLiteral("Powtórz nowe hasło:");
      User->clear();
      // In mode 2 both boxes hold the new password, so both are masked.
      User->setEchoMode(QLineEdit::Password);
      // The random password button is offered only while the users window exists.
      btnLosuj->setVisible(fmUzytkownicy::frmUzytkownicy() != nullptr);
      break;
    default:
      tytul = QStringLiteral("Logowanie do systemu");
      opis = QStringLiteral("Podaj nazwę użytkownika oraz hasło dostępu do systemu");
      etykietaUser = QStringLiteral("Nazwa użytkownika:");
      etykietaHaslo = QStringLiteral("Hasło dostępu:");
      User->setText(Login);
      btnLosuj->setVisible(false);
      break;
  }
  // the login box takes no more than the column holds; in mode 2 it takes a password
  if (Tryb != 2) User->setMaxLength(PassDlg::DlugoscLoginu);
  setWindowTitle(tytul);
  lblNaglowek->setText(tytul);
  lblOpis->setText(opis);
  lblUser->setText(etykietaUser);
  lblHaslo->setText(etykietaHaslo);
  if (Tryb == 1)
    Haslo->setFocus();
  else
    User->setFocus();
}

// Converts the current text at once, because the textEdited lambda reacts only to later typing.
void TFrmPassDlg::UstawWielkieLitery(bool wielkie) {
  // mode 2 takes passwords, always in mixed case
  wielkie_ = wielkie && Tryb != 2;
  if (wielkie_) User->setText(User->text().toUpper());
}

void TFrmPassDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // From the password box Enter confirms; from any other widget it only moves focus on, so Enter
    // in the login box goes to the password.
    if (Haslo->hasFocus())
      btnOK->click();
    else
      focusNextChild();
    return;
  }
  // Every other key, Escape included, gets the usual QDialog handling.
  QDialog::keyPressEvent(e);
}

// WymaganaZmiana is reset first and may be set by any later check, even one after which the
// password is refused; callers look at it only when this returns true.
bool TFrmPassDlg::SprawdzHaslo(const QString& haslo) {
  WymaganaZmiana = false;
  db::SqlQuery& t = GlownyModulDanych().TblUser;
  // locate moves TblUser to the account's row; every fieldByName below reads that row.
  if (!t.locate(QStringLiteral("USERID"), User->text())) {
    gui::errorBox(QStringLiteral("Podana nazwa użytkownika nie jest poprawna!"));
    User->clear();
    User->setFocus();
    return false;
  }
  const QDate dzis = QDate::currentDate();
  const QDate nastepna = t.fieldByName(QStringLiteral("NEXT_PASS_CH")).asDate();
  const QDate ostatnia = t.fieldByName(QStringLiteral("LAST_PASS_CH")).asDate();
  // a forced change that has not happened since the forcing day
  if (nastepna.isValid() && ostatnia.isValid() && dzis > nastepna && ostatnia < nastepna) WymaganaZmiana = true;
  // For PTYPE 1 the password lasts 30 days: changed on the 1st, it must be changed again from the
  // 32nd, since the 31st is not after the 1st plus 30 days.
  if (t.fieldByName(QStringLiteral("PTYPE")).asInteger() == 1 && ostatnia.isValid() && dzis > ostatnia.addDays(30))
    WymaganaZmiana = true;
  QString podane = haslo;
  // With PASS_HASH 1 the digest of the typed text is compared with PAS; otherwise PAS holds the
  // plain text and is compared as typed.
  if (t.fieldByName(QStringLiteral("PASS_HASH")).asInteger() == 1)
    podane = PassDlg::SkrotHasla(haslo);
  else
    WymaganaZmiana = true;  // a plain password is always changed at the next login
  if (podane != pole(t, "PAS")) {
    gui::errorBox(QStringLiteral("Podane hasło dostępu nie jest poprawne!"));
    Haslo->clear();
    Haslo->setFocus();
    return false;
  }
  const int stan = t.fieldByName(QStringLiteral("ISACTIVE")).asInteger();
  // ISACTIVE 1 and -1 may log in; the state is checked only after the password, so a wrong
  // password on an inactive account is reported as a wrong password.
  if (stan != 1 && stan != -1) {
    gui::errorBox(QStringLiteral("Konto użytkownika nie jest aktywne!"));
    Haslo->clear();
    Haslo->setFocus();
    return false;
  }
  if (stan == -1) {
    // The account is activated before the dialog is accepted; a failing write reaches btnOKClick
    // and stops the program.
    zapiszKonto(t.fieldByName(QStringLiteral("ID")).asInteger(), {{QStringLiteral("ISACTIVE"), 1}});
    WymaganaZmiana = true;
  }
  return true;
}

void TFrmPassDlg::btnOKClick() {
  try {
    if (Tryb == 2)
      okZmiana();
    else
      okLogowanie();
  } catch (...) {
    // the account could not be read or counted: the program stops after the dialog
    BladBazy = std::current_exception();
    reject();
  }
}

void TFrmPassDlg::okLogowanie() {
  // Read before SprawdzHaslo, which clears the login box when the login is unknown.
  const QString login = User->text();
  if (SprawdzHaslo(Haslo->text())) {
    accept();
    return;
  }
  // The failed try is counted for the login as typed, including one with no account.
  policzNieudanaProbe(login);
}

void TFrmPassDlg::policzNieudanaProbe(const QString& login) {
  TdtmMain& dm = GlownyModulDanych();
  const bool zablokowane = PassDlg::PoliczNieudanaProbe(dm.DB, login);
  dm.TblUser.refresh();
  // When the account is not locked the dialog stays open for another try.
  if (zablokowane) {
    gui::errorBox(PassDlg::TekstBlokadyKonta());
    reject();
  }
}

void TFrmPassDlg::okZmiana() {
  // The two boxes must match; in mode 2 User holds the new password and Haslo its repetition.
  if (User->text() != Haslo->text()) {
    gui::errorBox(QStringLiteral("Wprowadź poprawne hasło!"));
    User->setFocus();
    return;
  }
  const QString nowe = User->text();
  db::SqlQuery& t = GlownyModulDanych().TblUser;
  // The account is found by the login given to the dialog, since in mode 2 the box holds a
  // password.
  if (!t.locate(QStringLiteral("USERID"), Login)) {
    accept();  // no such account: nothing to store
    return;
  }
  const bool skrot = t.fieldByName(QStringLiteral("PASS_HASH")).asInteger() == 1;
  const QString nowySkrot = PassDlg::SkrotHasla(nowe);
  const db::Field& pas = t.fieldByName(QStringLiteral("PAS"));
  const db::Field& poprzednie = t.fieldByName(QStringLiteral("PREV_PASS"));
  // the previous password may be in the other form than the current one
  const bool powtorzone = (!pas.isNull() && pas.asString() == (skrot ? nowySkrot : nowe)) ||
                          (!poprzednie.isNull() && (poprzednie.asString() == nowySkrot || poprzednie.asString() == nowe));
  if (powtorzone) {
    gui::errorBox(QStringLiteral("Hasło jest identyczne z jednym z wcześniejszych haseł!"));
    User->setFocus();
    return;
  }
  const QDate dzis = QDate::currentDate();
  // PREV_PASS takes PAS as stored, in whatever form; the new password is always stored as a digest
  // with PASS_HASH 1, the account is activated and its failure count reset.
  std::vector<std::pair<QString, QVariant>> zmiany{{QStringLiteral("PREV_PASS"), pas.value()},
                                                   {QStringLiteral("PAS"), nowySkrot},
                                                   {QStringLiteral("PASS_HASH"), 1},
                                                   {QStringLiteral("ISACTIVE"), 1},
                                                   {QStringLiteral("FAIL_CNT"), 0},
                                                   {QStringLiteral("LAST_PASS_CH"), dzis}};
  if (fmUzytkownicy::frmUzytkownicy()) {
    // set by an administrator: stored as a digest like any other, and the user must change it at
    // his next login (a change forced since yesterday that has not happened since)
    zmiany.back().second = dzis.addDays(-2);
    zmiany.emplace_back(QStringLiteral("NEXT_PASS_CH"), dzis.addDays(-1));
  }
  try {
    zapiszKonto(t.fieldByName(QStringLiteral("ID")).asInteger(), zmiany);
  } catch (...) {
    // On a failed write the dialog stays open and NoweHaslo keeps its old value.
    gui::errorBox(QStringLiteral("Błąd przy zapisie nowego hasła!\rHasło NIE zostało zmienione."));
    User->setFocus();
    return;
  }
  // Set only once the write has succeeded, so OknoHasla never hands out a password that was not
  // stored.
  NoweHaslo = nowe;
  gui::messageBox().show(QStringLiteral("Hasło zostało zmienione."), QString(), gui::MsgIcon::Information);
  accept();
}

void TFrmPassDlg::btnLosujClick() {
  const QString haslo = PassDlg::LosujHaslo();
  // Both boxes get the same text, so the match check in okZmiana passes.
  User->setText(haslo);
  Haslo->setText(haslo);
  gui::messageBox().show(QStringLiteral("Wylosowane hasło:\r") + haslo, QString(), gui::MsgIcon::Information);
}

namespace PassDlg {

namespace {

// Logs the cause and asks the session window to end the program with code 1; the AppError follows
// in any case, so the function never returns.
[[noreturn]] void zatrzymaj(const std::exception_ptr& przyczyna) {
  if (TOknoSesji* okno = Sesja().Okno) {
    okno->ZapiszPrzyczyne(QStringLiteral("Error: ") + gui::exceptionText(przyczyna));
    okno->ZakonczProgram(kBladTabel, 1);
  }
  throw AppError(kBladTabel);
}

// PARNUM of CONF "UsrCap"; nothing when the row is missing.
std::optional<int> wielkieLitery() {
  db::Statement s(GlownyModulDanych().DB, QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'UsrCap'"));
  s.execute();
  // A missing row gives no value, and OknoHasla then refuses to run the dialog.
  if (!s.next()) return std::nullopt;
  return s.value(0).toInt();
}

}  // namespace

// Each of the five pairs is one of 17 times 6 = 102 choices, so there are 102 to the fifth power,
// 11040808032, passwords; bounded(n) yields 0 to n-1, always a valid index.
QString LosujHaslo() {
  static const QString spolgloski = QStringLiteral("bcdfghjklmnprstwz");
  static const QString samogloski = QStringLiteral("aeiouy");
  QRandomGenerator* los = QRandomGenerator::system();
  QString haslo;
  for (int i = 0; i < 5; ++i) {
    haslo += spolgloski[int(los->bounded(quint32(spolgloski.size())))];
    haslo += samogloski[int(los->bounded(quint32(samogloski.size())))];
  }
  return haslo;
}

bool OknoHasla(const QString& login, int tryb, QString* noweHaslo) {
  TKlepsydra klepsydra;
  std::optional<int> usrCap;
  try {
    db::SqlQuery& t = GlownyModulDanych().TblUser;
    // Refreshing or opening the table makes the dialog check the current rows, including writes
    // made by another session.
    if (t.isActive())
      t.refresh();
    else
      t.open();
    usrCap = wielkieLitery();
  } catch (...) {
    klepsydra.Zdejmij();
    // Any failure while reading the accounts or UsrCap ends the program here.
    zatrzymaj(std::current_exception());
  }
  // The dialog sits over the active modal window, or else over the session window's parent; with
  // neither it has no parent.
  QWidget* rodzic = QApplication::activeModalWidget();
  if (!rodzic && Sesja().Okno) rodzic = Sesja().Okno->OknoRodzica();
  TFrmPassDlg dlg(tryb, login, rodzic);
  // The dialog is built before this check, but with no UsrCap row it is never shown and the result
  // is false.
  if (!usrCap) {
    klepsydra.Zdejmij();
    gui::errorBox(QStringLiteral("Wystąpił odczytem parametru UsrCap"));
    return false;
  }
  dlg.UstawWielkieLitery(*usrCap == 1);
  klepsydra.Zdejmij();
  bool wynik = dlg.exec() == QDialog::Accepted;
  // Checked before anything else is read from the dialog, since a database failure ends the
  // program.
  if (dlg.BladBazy) zatrzymaj(dlg.BladBazy);
  // In modes 0 and 1 the login is what the box holds; in mode 2 the box holds a password, so the
  // given login is used.
  const QString zalogowany = tryb < 2 ? dlg.User->text() : login;
  if (tryb == 2 && wynik && noweHaslo) *noweHaslo = dlg.NoweHaslo;
  // The forced change runs as a nested mode 2 and gets noweHaslo; cancelling it makes the whole
  // call fail.
  if (tryb < 2 && wynik && dlg.WymaganaZmiana) {
    wynik = OknoHasla(zalogowany, 2, noweHaslo);
    if (!wynik) gui::errorBox(QStringLiteral("Hasło użytkownika wymaga zmiany!"));
  }
  // The password recorded is the one typed in this dialog, even when the chained mode 2 has just
  // replaced it.
  if (tryb == 0 && wynik) zapiszZalogowanego(zalogowany, dlg.Haslo->text());
  // The session window is told the mode 0 outcome whether it succeeded or not.
  if (tryb == 0 && Sesja().Okno) Sesja().Okno->PokazZalogowanie(wynik);
  return wynik;
}

bool Zaloguj(const QString& proponowany) { return OknoHasla(proponowany, 0); }

// When the account needs a change, the first call already runs mode 2 itself, and the second call
// runs it again.
bool ZmienHaslo() {
  const QString login = Sesja().UserLogin;
  if (!OknoHasla(login, 1)) return false;
  return OknoHasla(login, 2);
}

}  // namespace PassDlg
