// The start-up with its login step, answered as a user would: the program asks for the login,
// the default administrator must set a password, the session leaves its record.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "korvex/program/Polecenia.h"
#include "korvex/shell/Main.h"
#include "korvex/testing/KonfiguracjaTestowa.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "common/Brennik.h"
#include "korvex/users/PassDlg.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/sys/IniFile.h"

using gui::MsgButton;

namespace {

// Fixture for the start-up tests: the database gets the event log table, the report path and a
// three-minute ping interval, and the host info is fixed for the whole test. komputer is declared
// before zakres, so it exists when the scope is built from it.
class StartZLogowaniem : public kxtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    {
      // the event log as the schema has it once its step is in
      TdtmMain dm;
      // A separate data module opens the test database only to add the log table, then closes
      // again before any form opens its own connection.
      dm.DB.open(baza->params());
      uzyt::ZapewnijTabeleDziennika(dm.DB);
      dm.DB.close();
    }
    ustaw(QStringLiteral("Config"), QStringLiteral("FrmPath"), kxtest::korvexSourceDir() + QStringLiteral("/reports/"));
    // The test later expects the data module's timer at 180000 ms, which is these 3 minutes times
    // 60000.
    ustaw(QStringLiteral("Settings"), QStringLiteral("PingDoBazyOdstepMinut"), QStringLiteral("3"));
  }
  // Texts of all message boxes shown so far, in the order they appeared, for comparisons and
  // failure output.
  QStringList komunikaty() const {
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }

  uzyt::StalyKomputer komputer;
  sys::HostInfoScope zakres{komputer};
};

}  // namespace

TEST_F(StartZLogowaniem, TheDefaultAdministratorMustSetAPasswordAndTheWindowFollows) {
  int sesja = 0;
  int adm = 0;
  {
    TMainForm f;
    Polecenia::Zarejestruj(f);
    // Queued answer for the box that confirms the password change.
    boxes.answer(MsgButton::Ok);  // "Hasło zostało zmienione."
    // Scripted login dialog answers, used in order: first ADM with an empty password, then the new
    // password typed twice.
    uzyt::OdpowiedziHasla odp;
    odp.Ok(QStringLiteral("ADM"), QString());
    odp.Ok(QStringLiteral("Tajne1"), QStringLiteral("Tajne1"));
    f.FormCreate();
    // A stopped form would make every later check meaningless, so this stops the test and prints
    // the shown messages joined by '|'.
    ASSERT_EQ(f.Stopped, 0) << qPrintable(komunikaty().join(u'|'));
    // The login dialog was opened twice, first in mode 0 and then in mode 2.
    EXPECT_EQ(odp.tryby, (QList<int>{0, 2}));
    EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Hasło zostało zmienione.")});
    adm = f.UserID;
    EXPECT_GT(adm, 0);
    EXPECT_EQ(f.UserLogin, QStringLiteral("ADM"));
    EXPECT_TRUE(f.SetUser->isChecked());
    EXPECT_EQ(f.ActiveUser->text(), QStringLiteral("ADM"));
    EXPECT_EQ(f.bMb_logout->text(), QStringLiteral("Wyloguj ADM"));
    EXPECT_TRUE(f.rlcRok->isEnabled());
    EXPECT_EQ(f.AppException1.UserName(), QStringLiteral("ADM"));
    EXPECT_EQ(dmMain::Uprawnienie(QStringLiteral("P_Oper")), dmMain::DostepPelny);
    ASSERT_TRUE(f.dm()->BrennikDataModule);
    EXPECT_EQ(f.dm()->BrennikDataModule->Stoper.interval(), 180000);
    sesja = f.SessionID;
    EXPECT_GT(sesja, 0);

    // log out and in again through the operator button
    f.SetUser->click();
    EXPECT_EQ(f.UserID, 0);
    EXPECT_EQ(f.bMb_logout->text(), QStringLiteral("Zaloguj"));
    EXPECT_FALSE(f.rlcRok->isEnabled());
    EXPECT_EQ(dmMain::Uprawnienie(QStringLiteral("P_Oper")), dmMain::DostepBrak);
    // The answer is queued before the click, because the click opens the login dialog at once.
    odp.Ok(QStringLiteral("ADM"), QStringLiteral("Tajne1"));
    f.bMb_logout->click();
    EXPECT_EQ(f.UserID, adm);
    EXPECT_TRUE(f.SetUser->isChecked());
    EXPECT_TRUE(odp.nieoczekiwane.isEmpty());
    // The form is closed and destroyed inside this block, so the session is ended before the
    // database is read below.
    f.close();
  }
  // the session and its events, as another workstation sees them
  auto c = baza->connect();
  db::Statement s(*c, QStringLiteral("SELECT MACADDRESS, IPADDRESS, DATA_STOP FROM SEC_SESSION WHERE ID_SEC_SESSION = :S"));
  s.setParam(QStringLiteral("S"), sesja);
  s.execute();
  ASSERT_TRUE(s.next());
  // MAC and IP are the ones supplied by the fixed host the fixture installs.
  EXPECT_EQ(s.value(0).toString(), QStringLiteral("001A2B3C4D5E"));
  EXPECT_EQ(s.value(1).toString(), QStringLiteral("10.1.2.3"));
  EXPECT_FALSE(s.isNull(2));
  s.close();
  db::Statement z(*c, QStringLiteral("SELECT S.KOD_LOG_S, L.ID_OPER FROM SEC_LOG L JOIN S_SEC_LOG_S S ON "
                                     "S.ID_SEC_LOG_S = L.ID_SEC_LOG_S WHERE L.ID_SEC_SESSION = :S ORDER BY L.ID_SEC_LOG"));
  z.setParam(QStringLiteral("S"), sesja);
  z.execute();
  QStringList zdarzenia;
  while (z.next()) zdarzenia << z.value(0).toString() + u':' + QString::number(z.value(1).toInt());
  const QString a = QString::number(adm);
  // One session holds all three events: login, logout, login again, each by the same ADM id.
  EXPECT_EQ(zdarzenia, (QStringList{QStringLiteral("V_LgIN:") + a, QStringLiteral("V_LgOUT:") + a,
                                    QStringLiteral("V_LgIN:") + a}));
  z.close();
  EXPECT_EQ(c->value(QStringLiteral("SELECT PASS_HASH FROM USER_ WHERE USERID = 'ADM'")).toInt(), 1);
}

// Cancelling the very first login must stop the program with exit reason 2 and one message, close
// the session, and log one V_STOP2 event.
TEST_F(StartZLogowaniem, GivingUpTheLoginStopsTheProgramAndClosesTheSession) {
  TMainForm f;
  Polecenia::Zarejestruj(f);
  // Queued answer for the stopping message.
  boxes.answer(MsgButton::Ok);
  uzyt::OdpowiedziHasla odp;
  odp.Anuluj();
  f.FormCreate();
  EXPECT_EQ(f.Stopped, 1);
  EXPECT_EQ(f.ExitReason, 2);
  EXPECT_EQ(komunikaty(),
            QStringList{QStringLiteral("Rezygnacja z użytkowania programu. Program zakończy teraz pracę!")});
  auto c = baza->connect();
  EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM SEC_SESSION WHERE DATA_STOP IS NOT NULL")).toInt(), 1);
  EXPECT_EQ(c->value(QStringLiteral("SELECT COUNT(*) FROM SEC_LOG L JOIN S_SEC_LOG_S S ON S.ID_SEC_LOG_S = "
                                    "L.ID_SEC_LOG_S WHERE S.KOD_LOG_S = 'V_STOP2'"))
                .toInt(),
            1);
}
