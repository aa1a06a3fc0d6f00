/*
 * Tests the login, password change and password helpers of PassDlg against a test database. Each
 * case seeds one account and queues the answers that the password dialog and message boxes will
 * get. It then runs the static entry point and checks the box texts shown, the dialog modes asked,
 * the session identity and the account columns as committed. The Logowanie fixture gives every
 * test a fresh SesjaTestu, and ZmianaHasla adds an account with a failure count and a previous
 * password. Dialog answers come either from uzyt::OdpowiedziHasla, taken in the order queued, or
 * from WpisanyLogin, which types into the real dialog from a timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "korvex/users/PassDlg.h"
#include "korvex/shell/dtmMain.h"
#include "platform/sys/SilentAbort.h"

using gui::MsgButton;

namespace {

// These are the exact texts the login code shows. Comparisons are by whole string, so a changed
// wording fails every case that expects it; the lock message keeps its carriage returns as line
// breaks.
const QString kZle = QStringLiteral("Podane hasło dostępu nie jest poprawne!");
const QString kNieznany = QStringLiteral("Podana nazwa użytkownika nie jest poprawna!");
const QString kNieaktywne = QStringLiteral("Konto użytkownika nie jest aktywne!");
const QString kZablokowane = QStringLiteral(
    "Przekroczono limit nieudanych prób zalogowania.\rKonto zostało zablokowane!\rW celu odblokowania konta "
    "skontaktuj się z administratorem.");
const QString kWymagaZmiany = QStringLiteral("Hasło użytkownika wymaga zmiany!");
const QString kZmienione = QStringLiteral("Hasło zostało zmienione.");
// MD5 of the CP1250 bytes of "Zażółć", written in upper case
const QString kSkrotZazolc = QStringLiteral("9B501881E611131B171E7D564377243B");

// The base fixture supplies the test database and the boxes recorder; this class adds a fresh
// session window per test.
class Logowanie : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    // The database comes up first and the session after it, so the session never outlives what it
    // reads.
    KorvexDbTest::SetUp();
    okno = std::make_unique<kxtest::SesjaTestu>();
  }
  void TearDown() override {
    // Teardown runs in reverse order: the session is destroyed before the database goes.
    okno.reset();
    KorvexDbTest::TearDown();
  }
  // Every box shown is answered with OK.
  void odpowiadajOk(int ile) {
    for (int i = 0; i < ile; ++i) boxes.answer(MsgButton::Ok);
  }
  // Returns the texts of every box shown since the last boxes.clear(), in the order shown.
  QStringList komunikaty() const {
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }
  // Reads one column of the account with this login straight from the database. After a rollback
  // it therefore shows only what the login code committed.
  QVariant kolumna(const QString& login, const char* k) { return uzyt::KolumnaKonta(DB(), login, QLatin1String(k)); }

  std::unique_ptr<kxtest::SesjaTestu> okno;
};

// Taken at each call, so every date in the cases is relative to the day the test runs.
QDate dzis() { return QDate::currentDate(); }

// Holds one answer to the password dialog: the two boxes and OK, or Cancel when anuluj is set. In
// change mode, user carries the new password and haslo its repetition.
struct Proba {
  QString user;
  QString haslo;
  bool anuluj = false;
};

// Describes one login scenario: the account seeded, the answers in order, the expected result, the
// box texts, the dialog modes seen (0 the login, 2 the change), and ISACTIVE and FAIL_CNT
// afterwards.
struct PrzypadekLogowania {
  const char* nazwa;
  uzyt::Konto konto;
  std::vector<Proba> proby;
  bool wynik;
  QStringList komunikaty;
  QList<int> tryby;
  int stanPo;
  int probyPo;
};

// Builds an account of the fixed test login from the stored password, the flag saying whether it
// is a digest, and the ISACTIVE state; every other field keeps the uzyt::Konto default.
uzyt::Konto konto(const QString& pas, int passHash, int stan) {
  uzyt::Konto k;
  k.login = QStringLiteral("KOWAL");
  k.pas = pas;
  k.passHash = passHash;
  k.stan = stan;
  return k;
}

// The account is taken by value, so the shared base account passed in is left as it was.
uzyt::Konto zmienione(uzyt::Konto k, const std::function<void(uzyt::Konto&)>& zmiana) {
  zmiana(k);
  return k;
}

const Proba kAnuluj{QString(), QString(), true};

// ISACTIVE values in these cases: -1 is a new account, which becomes 1 after a successful change.
// 0 (inactive) and 3 (temporarily blocked) are left as they were, and 2 is set when failMax is
// reached. With failMax 3, the third wrong password brings FAIL_CNT to 3, so kZablokowane follows
// the third kZle and no fourth dialog opens. Monthly passwords: 30 days since the change passes,
// 31 must be changed.
std::vector<PrzypadekLogowania> przypadkiLogowania() {
  const uzyt::Konto aktywne = konto(kSkrotZazolc, 1, 1);
  return {
      {"new account logs in with an empty password and must set one",
       konto(QString(), 0, -1),
       {{"KOWAL", ""}, {"Nowe1", "Nowe1"}},
       true, {kZmienione}, {0, 2}, 1, 0},
      {"new account that gives up the change is refused",
       konto(QString(), 0, -1),
       {{"KOWAL", ""}, kAnuluj},
       false, {kWymagaZmiany}, {0, 2}, 1, 0},
      {"wrong password is counted", aktywne, {{"KOWAL", "zle"}, kAnuluj}, false, {kZle}, {0, 0}, 1, 1},
      {"unknown login is not counted", aktywne, {{"NIKT", "zle"}, kAnuluj}, false, {kNieznany}, {0, 0}, 1, 0},
      {"inactive account is refused and counted",
       konto(kSkrotZazolc, 1, 0),
       {{"KOWAL", "Zażółć"}, kAnuluj},
       false, {kNieaktywne}, {0, 0}, 0, 1},
      {"temporarily blocked account is refused",
       konto(kSkrotZazolc, 1, 3),
       {{"KOWAL", "Zażółć"}, kAnuluj},
       false, {kNieaktywne}, {0, 0}, 3, 1},
      {"the limit of failures locks the account",
       zmienione(aktywne, [](uzyt::Konto& k) { k.failMax = 3; }),
       {{"KOWAL", "a"}, {"KOWAL", "b"}, {"KOWAL", "c"}},
       false, {kZle, kZle, kZle, kZablokowane}, {0, 0, 0}, 2, 3},
      {"no limit: failures are counted but never lock",
       aktywne,
       {{"KOWAL", "a"}, {"KOWAL", "b"}, {"KOWAL", "c"}, {"KOWAL", "d"}, kAnuluj},
       false, {kZle, kZle, kZle, kZle}, {0, 0, 0, 0, 0}, 1, 4},
      {"MD5 of the CP1250 bytes in upper case matches", aktywne, {{"KOWAL", "Zażółć"}}, true, {}, {0}, 1, 0},
      {"a digest stored in lower case never matches",
       konto(kSkrotZazolc.toLower(), 1, 1),
       {{"KOWAL", "Zażółć"}, kAnuluj},
       false, {kZle}, {0, 0}, 1, 1},
      {"a plain password must be changed",
       konto(QStringLiteral("jawne"), 0, 1),
       {{"KOWAL", "jawne"}, {"Nowe2", "Nowe2"}},
       true, {kZmienione}, {0, 2}, 1, 0},
      {"monthly password changed 30 days ago is still good",
       zmienione(aktywne, [](uzyt::Konto& k) { k.ptype = 1; k.ostatniaZmiana = dzis().addDays(-30); k.wymusZmiane = k.ostatniaZmiana; }),
       {{"KOWAL", "Zażółć"}},
       true, {}, {0}, 1, 0},
      {"monthly password changed 31 days ago must be changed",
       zmienione(aktywne, [](uzyt::Konto& k) { k.ptype = 1; k.ostatniaZmiana = dzis().addDays(-31); k.wymusZmiane = k.ostatniaZmiana; }),
       {{"KOWAL", "Zażółć"}, kAnuluj},
       false, {kWymagaZmiany}, {0, 2}, 1, 0},
      {"a forced change already made on its day is not asked again",
       zmienione(aktywne, [](uzyt::Konto& k) { k.wymusZmiane = dzis().addDays(-1); k.ostatniaZmiana = dzis().addDays(-1); }),
       {{"KOWAL", "Zażółć"}},
       true, {}, {0}, 1, 0},
      {"a forced change not made since its day is asked",
       zmienione(aktywne, [](uzyt::Konto& k) { k.wymusZmiane = dzis().addDays(-1); k.ostatniaZmiana = dzis().addDays(-2); }),
       {{"KOWAL", "Zażółć"}, kAnuluj},
       false, {kWymagaZmiany}, {0, 2}, 1, 0},
  };
}

}  // namespace

TEST_F(Logowanie, CasesOfTheLoginDialog) {
  for (const PrzypadekLogowania& p : przypadkiLogowania()) {
    SCOPED_TRACE(p.nazwa);
    // The old session is destroyed before the next one is made, so no identity carries over from
    // the previous case.
    okno.reset();  // nobody logged in
    okno = std::make_unique<kxtest::SesjaTestu>();
    okno->s().BaseCaption = QStringLiteral("Korvex");
    // Closed here so that isActive() afterwards shows only whether this case's login opened the
    // rights.
    dm().qryUserRights.close();
    // The account is removed and the removal committed before seeding, so each case starts from
    // its own account alone.
    DB().execute(QStringLiteral("DELETE FROM USER_ WHERE USERID = 'KOWAL'"));
    DB().commit();
    boxes.clear();
    const int id = uzyt::DodajKonto(DB(), p.konto);
    odpowiadajOk(int(p.komunikaty.size()));
    // Answers are queued before the call and taken in order by each dialog shown. The modes seen
    // go to tryby, and any dialog beyond the queue goes to nieoczekiwane.
    uzyt::OdpowiedziHasla odp;
    for (const Proba& pr : p.proby) {
      if (pr.anuluj)
        odp.Anuluj();
      else
        odp.Ok(pr.user, pr.haslo);
    }
    const bool wynik = PassDlg::Zaloguj(QString());
    EXPECT_EQ(wynik, p.wynik);
    EXPECT_EQ(komunikaty(), p.komunikaty);
    EXPECT_EQ(odp.tryby, p.tryby);
    EXPECT_TRUE(odp.nieoczekiwane.isEmpty()) << qPrintable(odp.nieoczekiwane.join(u','));
    // what the account shows from outside: committed whatever happens to the open transaction
    DB().rollback();
    // FAIL_CNT counts refusals of an existing login (wrong password, inactive or blocked state);
    // an unknown login counts on no account.
    EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "ISACTIVE").toInt(), p.stanPo);
    EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "FAIL_CNT").toInt(), p.probyPo);
    if (p.wynik) {
      EXPECT_EQ(okno->s().UserID, id);
      EXPECT_EQ(okno->s().UserLogin, QStringLiteral("KOWAL"));
      EXPECT_EQ(okno->s().UserName, QStringLiteral("Jan Kowalski"));
      EXPECT_TRUE(dm().qryUserRights.isActive());
      EXPECT_TRUE(okno->Zalogowany);
      EXPECT_EQ(okno->Tytul, QStringLiteral("Korvex Jan Kowalski"));
      EXPECT_EQ(okno->PokazanyLogin, QStringLiteral("KOWAL"));
    } else {
      // a refused login leaves no identity: no name in the caption, no account behind the rights
      EXPECT_EQ(okno->s().UserID, 0);
      EXPECT_TRUE(okno->s().UserLogin.isEmpty());
      EXPECT_TRUE(okno->s().UserName.isEmpty());
      EXPECT_TRUE(okno->s().LoginPassword.isEmpty());
      EXPECT_FALSE(dm().qryUserRights.isActive());
      EXPECT_TRUE(okno->Tytul.isEmpty());
      EXPECT_TRUE(okno->PokazanyLogin.isEmpty());
      EXPECT_FALSE(okno->Zalogowany);
    }
    // The last try is the change dialog's answer, and its first box holds the new password.
    // PREV_PASS must then equal the value the case seeded as PAS.
    if (p.tryby.contains(2) && p.wynik) {
      // the user's own new password is stored as its digest, the old one kept as previous
      EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "PASS_HASH").toInt(), 1);
      EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "PAS").toString(), PassDlg::SkrotHasla(p.proby.back().user));
      EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "PREV_PASS").toString(), p.konto.pas);
    }
  }
}

// With failMax 3 there are six boxes: three kZle and the lock message, then, for the right
// password, kNieaktywne followed by kZablokowane again.
TEST_F(Logowanie, ALockedAccountIsRefusedEvenWithTheRightPassword) {
  uzyt::Konto k = konto(kSkrotZazolc, 1, 1);
  k.failMax = 3;
  uzyt::DodajKonto(DB(), k);
  odpowiadajOk(6);
  {
    uzyt::OdpowiedziHasla odp;
    for (const char* h : {"a", "b", "c"}) odp.Ok(QStringLiteral("KOWAL"), QString::fromLatin1(h));
    EXPECT_FALSE(PassDlg::Zaloguj(QString()));
  }
  // the fourth try, with the right password: refused, and counted like any refusal
  uzyt::OdpowiedziHasla odp;
  odp.Ok(QStringLiteral("KOWAL"), QStringLiteral("Zażółć"));
  EXPECT_FALSE(PassDlg::Zaloguj(QString()));
  EXPECT_EQ(komunikaty(), (QStringList{kZle, kZle, kZle, kZablokowane, kNieaktywne, kZablokowane}));
  // State 2 is the lock. The refusal of the right password still raises FAIL_CNT from 3 to 4.
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "ISACTIVE").toInt(), 2);
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "FAIL_CNT").toInt(), 4);
}

TEST_F(Logowanie, TheLoginIsTakenInUpperCaseWhenTheSettingAsksForIt) {
  // The test database must have UsrCap set to 1; the assertion stops the test early otherwise.
  ASSERT_EQ(dm().ConfLiczba(QStringLiteral("UsrCap")), 1);
  uzyt::DodajKonto(DB(), konto(kSkrotZazolc, 1, 1));
  dm().TblUser.open();
  // The dialog is built by hand in mode 0 with a lower-case login preset. UstawWielkieLitery(true)
  // then turns the login box text to upper case.
  TFrmPassDlg d(0, QStringLiteral("kowal"));
  d.UstawWielkieLitery(true);
  EXPECT_EQ(d.User->text(), QStringLiteral("KOWAL"));
  // the password box keeps what is typed
  d.Haslo->setText(QStringLiteral("Zażółć"));
  // SprawdzHaslo compares the text as typed, Polish letters included, with the stored digest.
  EXPECT_TRUE(d.SprawdzHaslo(d.Haslo->text()));
}

TEST_F(Logowanie, AMissingCaseSettingRefusesTheDialog) {
  // Without the UsrCap row, Zaloguj shows one error box and returns false before any dialog opens,
  // so tryby stays empty.
  DB().execute(QStringLiteral("DELETE FROM CONF WHERE KOD = 'UsrCap'"));
  boxes.answer(MsgButton::Ok);
  uzyt::OdpowiedziHasla odp;
  EXPECT_FALSE(PassDlg::Zaloguj(QString()));
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Wystąpił odczytem parametru UsrCap")});
  EXPECT_TRUE(odp.tryby.isEmpty());
}

namespace {

// Types the text into the box key by key, as the user does.
void wpisz(QWidget* w, const QString& tekst) {
  // Each character is sent to the box as a key press, so whatever the box does with typed keys
  // applies, as it would for a user.
  for (const QChar c : tekst) {
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &e);
  }
}

// Answers the login dialog once: the login typed, the password put in, OK; records the login box.
class WpisanyLogin : public QObject {
 public:
  WpisanyLogin(const QString& login, const QString& haslo) {
    // Polls every 5 ms for the dialog, since Zaloguj blocks in the dialog's own event loop until
    // it closes.
    t_.setInterval(5);
    connect(&t_, &QTimer::timeout, this, [this, login, haslo] {
      auto* d = qobject_cast<TFrmPassDlg*>(QApplication::activeModalWidget());
      // Ticks that find no dialog, or a message box as the modal widget, do nothing.
      if (!d || !d->isVisible()) return;
      // A dialog shown again after the one answer is cancelled, so a refused login ends Zaloguj
      // instead of waiting.
      if (odpowiedziano) {
        d->btnAnuluj->click();
        return;
      }
      odpowiedziano = true;
      wpisz(d->User, login);
      // Read after typing, so it holds what the box kept rather than what was sent.
      wLoginie = d->User->text();
      d->Haslo->setText(haslo);
      d->btnOK->click();
    });
    t_.start();
  }
  bool odpowiedziano = false;
  QString wLoginie;

 private:
  QTimer t_;
};

}  // namespace

// Logins of every length and letter typed into the dialog: the box takes no more than the
// column holds, and a login no account can have is a wrong login, never a fatal stop.
TEST_F(Logowanie, LoginsOfEveryLengthTypedIntoTheDialog) {
  // konto, when set, is the login of an extra account; wpisany is what is typed, and wLoginie is
  // what the box must hold afterwards.
  struct Przypadek {
    const char* nazwa;
    QString konto;    // an account of this login besides KOWAL, when not empty
    QString wpisany;
    QString wLoginie;
    bool wynik;
  };
  // A login of 15 characters fits the box. Typing 16 where the first 15 match an account leaves
  // those 15 in the box, and the login succeeds.
  const QString pietnascie = QStringLiteral("ABCDEFGHIJKLMNO");
  const std::vector<Przypadek> przypadki = {
      {"15 characters log in", pietnascie, pietnascie, pietnascie, true},
      {"16 characters: the box keeps 15", QString(), QStringLiteral("NIEZNANYLOGIN123"), QStringLiteral("NIEZNANYLOGIN12"), false},
      {"16 characters of an account of 15: the 16th is never typed", pietnascie, pietnascie + u'P', pietnascie, true},
      {"5,000 characters", QString(), QString(5000, u'X'), QString(15, u'X'), false},
      {"Polish letters log in", QStringLiteral("ŻÓŁWIŃSKA"), QStringLiteral("ŻÓŁWIŃSKA"), QStringLiteral("ŻÓŁWIŃSKA"), true},
      {"15 Polish letters", QString(), QString(16, QChar(0x0179)), QString(15, QChar(0x0179)), false},
      {"letters outside the code page", QString(), QStringLiteral("ΔΕΛΤΑ"), QStringLiteral("ΔΕΛΤΑ"), false},
  };
  // The fixed test account stays for every case; after each case its FAIL_CNT must still be 0.
  uzyt::DodajKonto(DB(), konto(kSkrotZazolc, 1, 1));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    okno.reset();
    okno = std::make_unique<kxtest::SesjaTestu>();
    dm().qryUserRights.close();
    // Every case's extra account is removed and the removal committed, so only the current case's
    // account exists besides the fixed one.
    for (const Przypadek& inny : przypadki)
      if (!inny.konto.isEmpty())
        DB().execute(QStringLiteral("DELETE FROM USER_ WHERE USERID = :L"), {{QStringLiteral("L"), inny.konto}});
    DB().commit();
    if (!p.konto.isEmpty()) {
      uzyt::Konto k = konto(kSkrotZazolc, 1, 1);
      k.login = p.konto;
      uzyt::DodajKonto(DB(), k);
    }
    boxes.clear();
    // Only a refusal shows a box, kNieznany, which is answered with one OK.
    if (!p.wynik) odpowiadajOk(1);
    WpisanyLogin odp(p.wpisany, QStringLiteral("Zażółć"));
    EXPECT_EQ(PassDlg::Zaloguj(QString()), p.wynik);
    EXPECT_TRUE(odp.odpowiedziano);
    EXPECT_EQ(odp.wLoginie, p.wLoginie);
    EXPECT_EQ(komunikaty(), p.wynik ? QStringList() : QStringList{kNieznany});
    // Zakonczenia and Przyczyny record fatal stops and their causes, and both must stay empty
    // here.
    EXPECT_TRUE(okno->Zakonczenia.isEmpty()) << qPrintable(okno->Zakonczenia.join(u','));
    EXPECT_TRUE(okno->Przyczyny.isEmpty());
    if (p.wynik) {
      EXPECT_EQ(okno->s().UserLogin, p.wLoginie);
    }
    // a login without an account counts on no account
    DB().rollback();
    EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "FAIL_CNT").toInt(), 0);
  }
}

// A login handed to the counting of failures that no account can have counts nothing and asks
// the database nothing it would refuse.
TEST_F(Logowanie, AnImpossibleLoginCountsNothing) {
  uzyt::DodajKonto(DB(), konto(kSkrotZazolc, 1, 1));
  // Each login is over 15 characters or has letters outside the code page. The third has 17
  // characters and begins with the fixed test login, so an unchanged FAIL_CNT shows nothing was
  // counted on that account.
  for (const QString& login : {QString(16, u'K'), QString(5000, u'K'), QStringLiteral("KOWAL") + QString(11, u' ') + u'X',
                               QStringLiteral("ΔΕΛΤΑ")}) {
    SCOPED_TRACE(login.left(20).toStdString());
    EXPECT_FALSE(PassDlg::LoginMozliwy(login));
    // For each login, PoliczNieudanaProbe returns false and throws nothing.
    EXPECT_NO_THROW(EXPECT_FALSE(PassDlg::PoliczNieudanaProbe(DB(), login)));
  }
  // Polish letters make a possible login, unlike the Greek ones above.
  EXPECT_TRUE(PassDlg::LoginMozliwy(QStringLiteral("ŻÓŁWIŃSKA")));
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "FAIL_CNT").toInt(), 0);
}

// A database failure while a try is checked stops the program with its message, and the
// engine's text goes to the log.
TEST_F(Logowanie, ADatabaseFailureAtLoginStopsWithItsMessageAndLogsTheCause) {
  // The wrong password is shown as kZle first. The counting that follows fails on the dropped
  // FAIL_MAX column, and Zaloguj throws SilentAbort after recording the termination text and its
  // cause.
  uzyt::DodajKonto(DB(), konto(kSkrotZazolc, 1, 1));
  dm().TblUser.close();
  DB().execute(QStringLiteral("ALTER TABLE USER_ DROP FAIL_MAX"));
  DB().commit();
  boxes.answer(MsgButton::Ok);
  WpisanyLogin odp(QStringLiteral("KOWAL"), QStringLiteral("zle"));
  EXPECT_THROW(PassDlg::Zaloguj(QString()), SilentAbort);
  EXPECT_EQ(komunikaty(), QStringList{kZle});
  EXPECT_EQ(okno->Zakonczenia, QStringList{QStringLiteral("Błąd otwarcia podstawowych tabel bazy danych systemu.")});
  ASSERT_EQ(okno->Przyczyny.size(), 1);
  // The single cause recorded starts with "Error: " and carries the engine's text naming the
  // dropped column.
  EXPECT_TRUE(okno->Przyczyny[0].startsWith(QStringLiteral("Error: "))) << qPrintable(okno->Przyczyny[0]);
  EXPECT_TRUE(okno->Przyczyny[0].contains(QStringLiteral("FAIL_MAX"))) << qPrintable(okno->Przyczyny[0]);
}

TEST(SkrotHasla, UpperCaseHexOfTheMd5OfTheCp1250Bytes) {
  // Pairs of input and expected digest, in upper-case hex of 32 characters, including the empty
  // input.
  const std::pair<QString, QString> przypadki[] = {
      {QString(), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")},
      {QStringLiteral("abc"), QStringLiteral("900150983CD24FB0D6963F7D28E17F72")},
      {QStringLiteral("Zażółć"), kSkrotZazolc},
      {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("4A8C3A1DBD87B7B85A7DE5F8A53BB0A1")},
  };
  for (const auto& [haslo, skrot] : przypadki) EXPECT_EQ(PassDlg::SkrotHasla(haslo), skrot) << qPrintable(haslo);
}

TEST(LosujHaslo, FivePairsOfAConsonantAndAVowel) {
  const QRegularExpression wzor(QStringLiteral("^([bcdfghjklmnprstwz][aeiouy]){5}$"));
  QSet<QString> rozne;
  // Draws come from 17 consonants and 6 vowels in five pairs: 17^5 × 6^5 = 1,419,857 × 7,776 =
  // 11,040,808,032 passwords. Allowing up to four repeats among 200 draws therefore leaves a wide
  // margin.
  for (int i = 0; i < 200; ++i) {
    const QString h = PassDlg::LosujHaslo();
    EXPECT_TRUE(wzor.match(h).hasMatch()) << qPrintable(h);
    rozne.insert(h);
  }
  EXPECT_GT(rozne.size(), 195);  // 17^5 * 6^5 possibilities
}

// ---------------------------------------------------------------- the change of a password

class ZmianaHasla : public Logowanie {
 protected:
  // The account gets FAIL_CNT 2 and a digest as PREV_PASS; a change must clear the first and
  // refuse a password matching the second.
  void SetUp() override {
    Logowanie::SetUp();
    uzyt::Konto k = konto(kSkrotZazolc, 1, 1);
    k.failCnt = 2;
    uzyt::DodajKonto(DB(), k);
    DB().execute(QStringLiteral("UPDATE USER_ SET PREV_PASS = :P WHERE USERID = 'KOWAL'"),
                 {{QStringLiteral("P"), PassDlg::SkrotHasla(QStringLiteral("Stare1"))}});
    DB().commit();
  }
};

TEST_F(ZmianaHasla, RefusalsKeepTheDialogOpenUntilAGoodPassword) {
  // Four OKs cover three refusals and the success message. The dialog stays open after each
  // refusal and takes the next answer: differing boxes, the current password, the previous one,
  // then a new one.
  odpowiadajOk(4);
  uzyt::OdpowiedziHasla odp;
  odp.Ok(QStringLiteral("Nowe1"), QStringLiteral("Nowe2"));      // the boxes differ
  odp.Ok(QStringLiteral("Zażółć"), QStringLiteral("Zażółć"));    // the current one
  odp.Ok(QStringLiteral("Stare1"), QStringLiteral("Stare1"));    // the previous one
  odp.Ok(QStringLiteral("Nowe3"), QStringLiteral("Nowe3"));
  EXPECT_TRUE(PassDlg::OknoHasla(QStringLiteral("KOWAL"), 2));
  EXPECT_EQ(komunikaty(), (QStringList{QStringLiteral("Wprowadź poprawne hasło!"),
                                       QStringLiteral("Hasło jest identyczne z jednym z wcześniejszych haseł!"),
                                       QStringLiteral("Hasło jest identyczne z jednym z wcześniejszych haseł!"),
                                       kZmienione}));
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "PAS").toString(), PassDlg::SkrotHasla(QStringLiteral("Nowe3")));
  // The password that was current becomes the previous one, and the failure count is cleared.
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "PREV_PASS").toString(), kSkrotZazolc);
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "FAIL_CNT").toInt(), 0);
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "LAST_PASS_CH").toDate(), dzis());
}

TEST_F(ZmianaHasla, AFailedSaveKeepsTheDialogOpenAndChangesNothing) {
  // another workstation holds the account's row
  auto inne = db_->connect();
  // The update is left uncommitted, so the row stays locked while OknoHasla tries to save.
  inne->execute(QStringLiteral("UPDATE USER_ SET TEL1 = '1' WHERE USERID = 'KOWAL'"));
  odpowiadajOk(1);
  uzyt::OdpowiedziHasla odp;
  odp.Ok(QStringLiteral("Nowe1"), QStringLiteral("Nowe1"));
  odp.Anuluj();
  EXPECT_FALSE(PassDlg::OknoHasla(QStringLiteral("KOWAL"), 2));
  EXPECT_EQ(komunikaty(),
            QStringList{QStringLiteral("Błąd przy zapisie nowego hasła!\rHasło NIE zostało zmienione.")});
  EXPECT_EQ(odp.tryby, (QList<int>{2, 2}));  // still open for the second answer
  // The other connection releases the row before the stored digest is read.
  inne->rollback();
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "PAS").toString(), kSkrotZazolc);
}

TEST_F(ZmianaHasla, TheVerificationAsksOnlyForThePassword) {
  // ZmienHaslo takes the login from the session, so the test sets it by hand.
  okno->s().UserLogin = QStringLiteral("KOWAL");
  odpowiadajOk(1);
  uzyt::OdpowiedziHasla odp;
  // In mode 1 only the password box counts, and the first box's text is not used.
  odp.Ok(QStringLiteral("ignored"), QStringLiteral("Zażółć"));
  odp.Ok(QStringLiteral("Nowe4"), QStringLiteral("Nowe4"));
  EXPECT_TRUE(PassDlg::ZmienHaslo());
  EXPECT_EQ(odp.tryby, (QList<int>{1, 2}));
  EXPECT_FALSE(odp.losujWidoczny);  // only the users window offers a generated password
  EXPECT_EQ(kolumna(QStringLiteral("KOWAL"), "PAS").toString(), PassDlg::SkrotHasla(QStringLiteral("Nowe4")));
}
