#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <deque>

#include "common/HasloKonta.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "korvex/users/PassDlg.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/shell/DlgLogin.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/User.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

const QString kNieprawidlowe = QStringLiteral("Dane użytkownika są nieprawidłowe.");
const QString kNieaktywne = QStringLiteral("Konto użytkownika nie jest aktywne!");
// MD5 of the CP1250 bytes of "Zażółć", as Korvex stores it
const QString kSkrotZazolc = QStringLiteral("9B501881E611131B171E7D564377243B");

// Keys as the user types them: every character, or one key.
void pisz(QWidget* w, const QString& tekst) {
  for (const QChar c : tekst) {
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &e);
  }
}
void klawisz(QWidget* w, int k) {
  QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Answers the login windows that open while it lives: each answer types a login and a password
// and presses OK, or cancels; a window with no answer left is cancelled and noted.
class OdpowiedziLogowania : public QObject {
 public:
  struct Odpowiedz {
    QString login;
    QString haslo;
    bool anuluj = false;
  };
  OdpowiedziLogowania() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { krok(); });
    timer_.start();
  }
  std::deque<Odpowiedz> kolejka;
  int nieoczekiwane = 0;
  QStringList wielkieLitery;  // what the login box showed after typing, per answer

 private:
  void krok() {
    auto* d = qobject_cast<TDialogLogin*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    if (kolejka.empty()) {
      ++nieoczekiwane;
      d->reject();
      return;
    }
    const Odpowiedz o = kolejka.front();
    kolejka.pop_front();
    if (o.anuluj) {
      d->btnAnuluj->click();
      return;
    }
    // the window empties both boxes each time it opens
    EXPECT_TRUE(d->EditLogin->text().isEmpty());
    EXPECT_TRUE(d->EditPassword->text().isEmpty());
    pisz(d->EditLogin, o.login);
    wielkieLitery << d->EditLogin->text();
    klawisz(d->EditLogin, Qt::Key_Return);  // moves to the password, the window stays
    EXPECT_TRUE(d->isVisible());
    d->EditPassword->setText(o.haslo);
    klawisz(d->EditPassword, Qt::Key_Return);  // closes with OK
  }
  QTimer timer_;
};

class Logowanie : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    ustawienia = std::make_unique<TUstawienia>(DB());
    UstawUstawienia(ustawienia.get());
    Session::Sesja().Wyloguj();
    Session::Sesja().UstawPolaczenie(&DB());
  }
  void TearDown() override {
    Session::Sesja().Wyloguj();
    Session::Sesja().UstawPolaczenie(nullptr);
    UstawUstawienia(nullptr);
    ustawienia.reset();
    RejestrDbTest::TearDown();
  }
  QVariant kolumna(const char* k) {
    return uzyt::KolumnaKonta(DB(), QStringLiteral("KOWAL"), QLatin1String(k));
  }
  std::unique_ptr<TUstawienia> ustawienia;
};

uzyt::Konto konto(const QString& pas, int passHash, int stan) {
  uzyt::Konto k;
  k.login = QStringLiteral("KOWAL");
  k.pas = pas;
  k.passHash = passHash;
  k.stan = stan;
  k.imie = QStringLiteral("Jan");
  k.nazwisko = QStringLiteral("Kowalski");
  return k;
}

struct PrzypadekLogowania {
  const char* nazwa;
  uzyt::Konto konto;
  bool wielkieLitery;  // the setting UsrCap
  std::vector<OdpowiedziLogowania::Odpowiedz> proby;
  bool zalogowany;
  QStringList komunikaty;
  int stanPo;
  int probyPo;
};

}  // namespace

TEST_F(Logowanie, CasesOfTheLoginWindow) {
  const uzyt::Konto korvex = konto(kSkrotZazolc, 1, 1);
  const OdpowiedziLogowania::Odpowiedz anuluj{QString(), QString(), true};
  uzyt::Konto limit = korvex;
  limit.failMax = 2;
  const std::vector<PrzypadekLogowania> przypadki = {
      {"a password set in Korvex with Polish letters", korvex, false, {{"KOWAL", "Zażółć"}}, true, {}, 1, 0},
      {"a plain password", konto(QStringLiteral("jawne"), 0, 1), false, {{"KOWAL", "jawne"}}, true, {}, 1, 0},
      {"wrong password, counted, then the right one",
       korvex, false, {{"KOWAL", "zle"}, {"KOWAL", "Zażółć"}}, true, {kNieprawidlowe}, 1, 1},
      {"unknown login counts nothing", korvex, false, {{"NIKT", "Zażółć"}, anuluj}, false, {kNieprawidlowe}, 1, 0},
      {"never logged in", konto(QString(), 0, -1), false, {{"KOWAL", ""}, anuluj}, false, {kNieaktywne}, -1, 0},
      {"inactive", konto(kSkrotZazolc, 1, 0), false, {{"KOWAL", "Zażółć"}, anuluj}, false, {kNieaktywne}, 0, 0},
      {"locked by failures", konto(kSkrotZazolc, 1, 2), false, {{"KOWAL", "Zażółć"}, anuluj}, false, {kNieaktywne}, 2, 0},
      {"blocked for a time", konto(kSkrotZazolc, 1, 3), false, {{"KOWAL", "Zażółć"}, anuluj}, false, {kNieaktywne}, 3, 0},
      {"a digest stored in lower case never matches",
       konto(kSkrotZazolc.toLower(), 1, 1), false, {{"KOWAL", "Zażółć"}, anuluj}, false, {kNieprawidlowe}, 1, 1},
      {"UsrCap on: typed in lower case, looked up in upper case", korvex, true, {{"kowal", "Zażółć"}}, true, {}, 1, 0},
      {"UsrCap off: looked up as typed", korvex, false, {{"kowal", "Zażółć"}, anuluj}, false, {kNieprawidlowe}, 1, 0},
      {"an unknown kind of stored password cannot log in",
       konto(QStringLiteral("Zażółć"), 5, 1), false, {{"KOWAL", "Zażółć"}, anuluj}, false, {kNieprawidlowe}, 1, 0},
      {"the limit of failures locks the account",
       limit, false, {{"KOWAL", "a"}, {"KOWAL", "b"}, {"KOWAL", "Zażółć"}, anuluj}, false,
       {kNieprawidlowe, PassDlg::TekstBlokadyKonta(), kNieaktywne}, 2, 2},
  };
  for (const PrzypadekLogowania& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    Session::Sesja().Wyloguj();
    DB().execute(QStringLiteral("DELETE FROM USER_ WHERE USERID = 'KOWAL'"));
    boxes.clear();
    ustawienia->LoginWielkimiLiterami = p.wielkieLitery;
    const int id = uzyt::DodajKonto(DB(), p.konto);
    for (qsizetype i = 0; i < p.komunikaty.size(); ++i) boxes.answer(gui::MsgButton::Ok);
    OdpowiedziLogowania odp;
    odp.kolejka.assign(p.proby.begin(), p.proby.end());
    EXPECT_EQ(Session::Sesja().Zaloguj(), p.zalogowany);
    EXPECT_EQ(odp.nieoczekiwane, 0);
    EXPECT_TRUE(odp.kolejka.empty());
    QStringList pokazane, tytuly;
    for (const auto& r : boxes.shown()) {
      pokazane << r.text;
      tytuly << r.title;
    }
    EXPECT_EQ(pokazane, p.komunikaty);
    for (const QString& t : tytuly) EXPECT_EQ(t, QStringLiteral("Błąd uwierzytelnienia"));
    if (p.wielkieLitery) {
      EXPECT_EQ(odp.wielkieLitery.value(0), QStringLiteral("KOWAL"));
    }
    // what another workstation sees: the count and the lock are committed on their own
    EXPECT_EQ(kolumna("ISACTIVE").toInt(), p.stanPo);
    EXPECT_EQ(kolumna("FAIL_CNT").toInt(), p.probyPo);
    if (p.zalogowany) {
      IUser* u = Session::Sesja().Uzytkownik();
      ASSERT_NE(u, nullptr);
      EXPECT_EQ(u->ID(), id);
      EXPECT_EQ(u->Login(), QStringLiteral("KOWAL"));
      EXPECT_EQ(u->FullName(), QStringLiteral("JanKowalski"));  // no blank is added
      EXPECT_EQ(u->PasswordHash(), p.konto.pas);
    } else {
      EXPECT_EQ(Session::Sesja().Uzytkownik(), nullptr);
    }
  }
}

TEST_F(Logowanie, LoginWindowLooksAndLogout) {
  TDialogLogin okno;
  EXPECT_EQ(okno.size(), QSize(300, 160));
  EXPECT_TRUE(okno.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(okno.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(okno.EditPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(okno.btnPomoc->toolTip(), QStringLiteral("Kliknij, aby uzyskać pomoc o tym elemencie"));
  EXPECT_FALSE(okno.lblNaglowek->text().isEmpty());

  // nobody is logged in until a login succeeds, and a logout drops the user
  uzyt::DodajKonto(DB(), konto(kSkrotZazolc, 1, 1));
  EXPECT_FALSE(Session::Sesja().Zalogowany());
  Session::Sesja().UstawUzytkownika(std::make_unique<TUser>(QStringLiteral("KOWAL"), DB(), QStringLiteral("Zażółć")));
  EXPECT_TRUE(Session::Sesja().Zalogowany());
  {
    OdpowiedziLogowania odp;  // a second login while logged in asks nothing
    EXPECT_TRUE(Session::Sesja().Zaloguj());
    EXPECT_EQ(odp.nieoczekiwane, 0);
  }
  Session::Sesja().Wyloguj();
  EXPECT_FALSE(Session::Sesja().Zalogowany());
  // the password kinds: only 0 and 1 exist
  EXPECT_NE(PasswordHash::DlaRodzaju(0), nullptr);
  EXPECT_NE(PasswordHash::DlaRodzaju(1), nullptr);
  EXPECT_EQ(PasswordHash::DlaRodzaju(2), nullptr);
  EXPECT_EQ(PasswordHash::DlaRodzaju(-1), nullptr);
  EXPECT_THROW(TUser(QStringLiteral("KOWAL"), DB(), QStringLiteral("zle")), EAuthentication);
}

// The lock the register's failed logins set is Korvex's own: Korvex's login window refuses the
// account afterwards, on its own attachment.
TEST_F(Logowanie, ALockoutHereHoldsInKorvex) {
  uzyt::Konto k = konto(kSkrotZazolc, 1, 1);
  k.failMax = 1;
  uzyt::DodajKonto(DB(), k);
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(TUser(QStringLiteral("KOWAL"), DB(), QStringLiteral("zle")), EAuthentication);
  EXPECT_EQ(kolumna("ISACTIVE").toInt(), 2);

  TdtmMain korvex;
  korvex.DB.open(db_->params());
  kxtest::SesjaTestu sesja;
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  uzyt::OdpowiedziHasla odp;
  odp.Ok(QStringLiteral("KOWAL"), QStringLiteral("Zażółć"));
  EXPECT_FALSE(PassDlg::Zaloguj(QString()));
  EXPECT_TRUE(odp.nieoczekiwane.isEmpty());
  // the right password of a locked account: refused, and counted as Korvex counts it
  QStringList pokazane;
  for (const auto& r : boxes.shown()) pokazane << r.text;
  EXPECT_EQ(pokazane, (QStringList{kNieaktywne, PassDlg::TekstBlokadyKonta()}));
  EXPECT_EQ(kolumna("ISACTIVE").toInt(), 2);
  korvex.DB.rollback();
}

// Logins of every length and letter typed into the login window: the box takes no more than
// the column holds, and a login no account can have is refused as any wrong login, counting
// nothing, never ending the program.
TEST_F(Logowanie, LoginsOfEveryLengthTypedIntoTheWindow) {
  struct Przypadek {
    const char* nazwa;
    QString konto;  // an account of this login besides KOWAL, when not empty
    QString wpisany;
    QString wLoginie;
    bool zalogowany;
  };
  const QString pietnascie = QStringLiteral("ABCDEFGHIJKLMNO");
  const std::vector<Przypadek> przypadki = {
      {"15 characters log in", pietnascie, pietnascie, pietnascie, true},
      {"16 characters: the box keeps 15", QString(), QStringLiteral("NIEZNANYLOGIN123"), QStringLiteral("NIEZNANYLOGIN12"), false},
      {"16 characters of an account of 15: the 16th is never typed", pietnascie, pietnascie + u'P', pietnascie, true},
      {"5,000 characters", QString(), QString(5000, u'X'), QString(15, u'X'), false},
      {"Polish letters log in", QStringLiteral("ŻÓŁWIŃSKA"), QStringLiteral("ŻÓŁWIŃSKA"), QStringLiteral("ŻÓŁWIŃSKA"), true},
      {"16 Polish letters", QString(), QString(16, QChar(0x0179)), QString(15, QChar(0x0179)), false},
      {"letters outside the code page", QString(), QStringLiteral("ΔΕΛΤΑ"), QStringLiteral("ΔΕΛΤΑ"), false},
  };
  const OdpowiedziLogowania::Odpowiedz anuluj{QString(), QString(), true};
  uzyt::DodajKonto(DB(), konto(kSkrotZazolc, 1, 1));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    Session::Sesja().Wyloguj();
    for (const Przypadek& inny : przypadki)
      if (!inny.konto.isEmpty())
        DB().execute(QStringLiteral("DELETE FROM USER_ WHERE USERID = :L"), {{QStringLiteral("L"), inny.konto}});
    if (!p.konto.isEmpty()) {
      uzyt::Konto k = konto(kSkrotZazolc, 1, 1);
      k.login = p.konto;
      uzyt::DodajKonto(DB(), k);
    }
    boxes.clear();
    if (!p.zalogowany) boxes.answer(gui::MsgButton::Ok);
    OdpowiedziLogowania odp;
    odp.kolejka.push_back({p.wpisany, QStringLiteral("Zażółć")});
    if (!p.zalogowany) odp.kolejka.push_back(anuluj);
    EXPECT_EQ(Session::Sesja().Zaloguj(), p.zalogowany);
    EXPECT_EQ(odp.nieoczekiwane, 0);
    EXPECT_EQ(odp.wielkieLitery, QStringList{p.wLoginie});
    QStringList pokazane;
    for (const auto& r : boxes.shown()) pokazane << r.text;
    EXPECT_EQ(pokazane, p.zalogowany ? QStringList() : QStringList{kNieprawidlowe});
    if (p.zalogowany) {
      EXPECT_EQ(Session::Sesja().Uzytkownik()->Login(), p.wLoginie);
    }
    EXPECT_EQ(kolumna("FAIL_CNT").toInt(), 0);
  }
  // handed in by code, past the box: the same wrong login, no query the database refuses
  for (const QString& login : {QString(16, u'K'), QString(5000, u'K'), QStringLiteral("ΔΕΛΤΑ")}) {
    try {
      TUser u(login, DB(), QStringLiteral("Zażółć"));
      ADD_FAILURE() << "logged in";
    } catch (const EAuthentication& e) {
      EXPECT_EQ(e.message(), kNieprawidlowe);
    }
  }
}

// A database failure while a try is checked shows the engine's text and brings the login window
// back: the program goes on and the user may cancel.
TEST_F(Logowanie, ADatabaseFailureAtLoginIsShownAndTheWindowComesBack) {
  uzyt::DodajKonto(DB(), konto(kSkrotZazolc, 1, 1));
  DB().execute(QStringLiteral("ALTER TABLE USER_ DROP FAIL_MAX"));
  boxes.answer(gui::MsgButton::Ok);
  OdpowiedziLogowania odp;
  odp.kolejka.push_back({QStringLiteral("KOWAL"), QStringLiteral("zle")});
  odp.kolejka.push_back({QString(), QString(), true});
  EXPECT_FALSE(Session::Sesja().Zaloguj());
  EXPECT_EQ(odp.nieoczekiwane, 0);
  EXPECT_TRUE(odp.kolejka.empty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" BŁĄD "));
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("FAIL_MAX"))) << qPrintable(boxes.shown()[0].text);
}
