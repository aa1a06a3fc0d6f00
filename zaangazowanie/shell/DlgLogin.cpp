/*
 * Asks for login and password in a frameless modal box and turns them into a logged-in user. Enter
 * is handled by an event filter on the two fields rather than by a default button: in the login
 * field it moves to the password, in the password field it accepts. Each show rereads the
 * upper-case setting, clears both fields and centres the box on its parent. ZalogujUzytkownika
 * runs the same box again until a TUser is built from the entered data or the user cancels,
 * reporting each failure in between.
 */
#include "zaangazowanie/shell/DlgLogin.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/HasloKonta.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/User.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

TDialogLogin::TDialogLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("DialogLogin"));
  setModal(true);
  setFixedSize(300, 160);
  lblNaglowek = new QLabel(this);
  lblNaglowek->setObjectName(QStringLiteral("lblNaglowek"));
  // Without a core data module the header falls back to a fixed name.
  lblNaglowek->setText(DataZaangazowanie() ? DataZaangazowanie()->TytulProgramu : QStringLiteral("Zodoradovorav"));
  lblNaglowek->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font-weight: bold; padding: 6px; "
      "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3f7f, stop:1 #9fb7df); }"));
  auto* lblLogin = new QLabel(QStringLiteral("Login:"), this);
  auto* lblHaslo = new QLabel(QStringLiteral("Hasło:"), this);
  EditLogin = new QLineEdit(this);
  EditLogin->setObjectName(QStringLiteral("EditLogin"));
  EditLogin->setMaxLength(PassDlg::DlugoscLoginu);
  EditPassword = new QLineEdit(this);
  EditPassword->setObjectName(QStringLiteral("EditPassword"));
  EditPassword->setEchoMode(QLineEdit::Password);
  lblLogin->setBuddy(EditLogin);
  lblHaslo->setBuddy(EditPassword);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
  btnPomoc = new QToolButton(this);
  btnPomoc->setObjectName(QStringLiteral("btnPomoc"));
  btnPomoc->setText(QStringLiteral("?"));
  btnPomoc->setToolTip(QStringLiteral("Kliknij, aby uzyskać pomoc o tym elemencie"));
  // Enter is the boxes' own: it leaves the login box and confirms only from the password
  for (QPushButton* b : {btnOK, btnAnuluj}) b->setAutoDefault(false);

  auto* pola = new QGridLayout();
  pola->addWidget(lblLogin, 0, 0);
  pola->addWidget(lblHaslo, 0, 1);
  pola->addWidget(EditLogin, 1, 0);
  pola->addWidget(EditPassword, 1, 1);
  auto* przyciski = new QHBoxLayout();
  przyciski->addWidget(btnPomoc);
  przyciski->addStretch(1);
  przyciski->addWidget(btnOK);
  przyciski->addWidget(btnAnuluj);
  auto* glowny = new QVBoxLayout(this);
  glowny->setContentsMargins(0, 0, 0, 6);
  glowny->addWidget(lblNaglowek);
  auto* wnetrze = new QVBoxLayout();
  wnetrze->setContentsMargins(8, 0, 8, 0);
  wnetrze->addLayout(pola);
  wnetrze->addStretch(1);
  wnetrze->addLayout(przyciski);
  glowny->addLayout(wnetrze);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
  // Typed or pasted text is upper-cased when the setting asks for it; the cursor position is
  // restored because setText would move it to the end.
  connect(EditLogin, &QLineEdit::textEdited, this, [this](const QString& t) {
    // Text already in upper case is left alone, so editing it costs no extra setText.
    if (!wielkie_ || t == t.toUpper()) return;
    const int kursor = EditLogin->cursorPosition();
    EditLogin->setText(t.toUpper());
    EditLogin->setCursorPosition(kursor);
  });
  EditLogin->installEventFilter(this);
  EditPassword->installEventFilter(this);
}

bool TDialogLogin::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int klawisz = static_cast<QKeyEvent*>(e)->key();
    if (klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter) {
      if (o == EditLogin) {
        EditPassword->setFocus();
        return true;
      }
      if (o == EditPassword) {
        accept();
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

void TDialogLogin::showEvent(QShowEvent* e) {
  // Read on every show, so a changed setting applies from the next login attempt.
  wielkie_ = Ustawienia() && Ustawienia()->LoginWielkimiLiterami;
  EditLogin->clear();
  EditPassword->clear();
  // Centred on the parent's geometry; with no parent the window system places it.
  if (QWidget* rodzic = parentWidget()) move(rodzic->geometry().center() - rect().center());
  QDialog::showEvent(e);
  // Focus is set after the base show so it lands in the login field each time.
  EditLogin->setFocus();
}

namespace DlgLogin {

std::unique_ptr<IUser> ZalogujUzytkownika(db::Connection& polaczenie) {
  QWidget* rodzic = QApplication::activeWindow();
  TDialogLogin okno(rodzic);
  std::unique_ptr<IUser> uzytkownik;
  // Each failed attempt shows the box again, with fields cleared by showEvent.
  while (!uzytkownik) {
    // Cancel or closing leaves the loop with no user.
    if (okno.exec() != QDialog::Accepted) break;
    uzytkownik.reset();
    // Upper-cased again here, so the login sent matches the setting even for text set without
    // textEdited.
    const QString login = okno.WielkieLitery() ? okno.EditLogin->text().toUpper() : okno.EditLogin->text();
    try {
      uzytkownik = std::make_unique<TUser>(login, polaczenie, okno.EditPassword->text());
    } catch (const EAuthentication& e) {
      // Picture 1 is the error picture and default bit 2 is OK, its only button.
      DlgBox::Komunikat(e.message(), QStringLiteral("Błąd uwierzytelnienia"), DlgBox::OK, 1, 2);
    } catch (const std::exception&) {
      // the account could not be read: the engine's text is shown and the login window comes back
      UtilRejestru::DomyslnaObslugaWyjatku(std::current_exception());
    }
  }
  // Null when the user cancelled; otherwise the authenticated user.
  return uzytkownik;
}

}  // namespace DlgLogin
