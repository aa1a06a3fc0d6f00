#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <functional>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/gui/MessageBox.h"
#include "zaangazowanie/program/FormZaangazowanie.h"
#include "zaangazowanie/program/ProgramRejestru.h"
#include "zaangazowanie/shell/DlgLogin.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// The whole program block on a configuration of its own: WIN.INI names a Korvex.ini that names
// a copy of the database. What the program shows is answered by the test as a user would, and
// at the chosen moment the session's shutdown sends SIGTERM.
class KoniecRejestruNaSygnal : public kxtest::KonfiguracjaRejestruTest {
 protected:
  void SetUp() override {
    KonfiguracjaRejestruTest::SetUp();
    dm_.reset();  // the program block makes its own core data module
  }
  void TearDown() override {
    Session::Sesja().Wyloguj();
    KonfiguracjaRejestruTest::TearDown();
    baza.reset();
  }
  void bazaZSzablonu(const QString& szablon) {
    baza = std::make_unique<kxtest::TestDatabase>(szablon);
    ustaw(QStringLiteral("win.ini"), QStringLiteral("TALVENA"), QStringLiteral("Zodoradovorav"),
          plikKonfiguracji(QStringLiteral("Korvex.ini"), baza->path()));
  }
  // Runs the program; `krok` sees every visible window each 20 ms and answers true once it
  // sent the signal. The program's exit code; the time it took after the signal in `poSygnale`.
  int uruchom(const std::function<bool(QWidget*)>& krok) {
    QElapsedTimer czas;
    bool wyslany = false;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
      if (wyslany) return;
      QWidget* okno = QApplication::activeModalWidget();
      if (!okno) okno = FormZaangazowanie();
      if (okno && okno->isVisible() && krok(okno)) {
        wyslany = true;
        czas.start();
      }
    });
    t.start(20);
    const int rc = ProgramRejestru::Uruchom();
    EXPECT_TRUE(wyslany);
    poSygnale = wyslany ? czas.elapsed() : -1;
    return rc;
  }

  std::unique_ptr<kxtest::TestDatabase> baza;
  gui::LiveMessageBox zywe;
  qint64 poSygnale = -1;
};

bool sygnal(int numer) {
  std::raise(numer);
  return true;
}

}  // namespace

// The signal at the login window: no main window "NIEZALOGOWANY" and no program running on;
// the start-up ends with 128 + the signal's number.
TEST_F(KoniecRejestruNaSygnal, AtTheLoginWindowTheProgramEnds) {
  bazaZSzablonu(kxtest::rejestrTemplate());
  gui::MessageBoxScope zakres(zywe);
  for (const int numer : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(numer);
    bool oknoGlowne = false;
    const int rc = uruchom([&](QWidget* w) {
      if (dynamic_cast<TFormZaangazowanie*>(w)) oknoGlowne = true;
      return qobject_cast<TDialogLogin*>(w) && sygnal(numer);
    });
    EXPECT_EQ(rc, 128 + numer);
    EXPECT_FALSE(oknoGlowne);
    EXPECT_EQ(FormZaangazowanie(), nullptr);
    EXPECT_LT(poSygnale, 5000);
  }
}

// The signal while the install question of a database without the register's tables waits:
// nothing is installed and the program ends.
TEST_F(KoniecRejestruNaSygnal, AtTheInstallQuestionTheProgramEndsAndInstallsNothing) {
  bazaZSzablonu(kxtest::korvexTemplate());
  gui::MessageBoxScope zakres(zywe);
  QString pytanie;
  const int rc = uruchom([&](QWidget* w) {
    if (qobject_cast<TDialogLogin*>(w) || dynamic_cast<TFormZaangazowanie*>(w)) return false;
    pytanie = w->metaObject()->className();
    return sygnal(SIGTERM);
  });
  EXPECT_EQ(pytanie, QStringLiteral("QMessageBox"));
  EXPECT_EQ(rc, 128 + SIGTERM);
  EXPECT_LT(poSygnale, 5000);
  auto c = baza->connect();
  EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'VerDBZ'")).toInt(), 0);
}

// Once the main window runs, the signal closes it as "Zamknij" does: a normal end.
TEST_F(KoniecRejestruNaSygnal, AtTheMainWindowItClosesAsZamknij) {
  bazaZSzablonu(kxtest::rejestrTemplate());
  gui::MessageBoxScope zakres(zywe);
  bool okno = false;
  const int rc = uruchom([&](QWidget* w) {
    if (auto* d = qobject_cast<TDialogLogin*>(w)) {
      d->btnAnuluj->click();
      return false;
    }
    okno = dynamic_cast<TFormZaangazowanie*>(w) != nullptr;
    return okno && sygnal(SIGTERM);
  });
  EXPECT_TRUE(okno);
  EXPECT_EQ(rc, 0);
  EXPECT_LT(poSygnale, 5000);
}
