// The start-up works under the hourglass, but every dialog it shows on the way (the login, the
// schedule question, the upgrade's boxes, the boxes of a fatal stop) has the normal cursor over it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <functional>

#include "korvex/program/Polecenia.h"
#include "korvex/shell/Main.h"
#include "platform/db/Connection.h"
#include "korvex/testing/KonfiguracjaTestowa.h"

using gui::MsgButton;

namespace {

// Scripted boxes that note the cursor each box was shown under.
class BoxyZKursorem : public gui::ScriptedMessageBox {
 public:
  std::vector<Qt::CursorShape> kursory;

 protected:
  gui::MsgButton present(const gui::MessageRequest& r) override {
    kursory.push_back(biezacyKursor());
    return ScriptedMessageBox::present(r);
  }

 public:
  static Qt::CursorShape biezacyKursor() {
    const QCursor* c = QApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
  }
};

class KursorStartu : public kxtest::ProgramTest {};

struct Przypadek {
  const char* nazwa;
  std::function<void()> przygotuj;
  bool zalogujSie;
  std::vector<MsgButton> odpowiedzi;
  int oczekiwaneOkna;  // boxes plus the login dialog
};

}  // namespace

TEST_F(KursorStartu, EveryStartUpDialogHasTheNormalCursor) {
  const std::vector<Przypadek> przypadki = {
      {"the login", [] {}, true, {}, 1},
      {"the schedule question",
       [this] { ustaw(QStringLiteral("Config"), QStringLiteral("VerHarm"), QStringLiteral("9")); }, true,
       {MsgButton::Ignore}, 2},
      {"the upgrade's warning of a newer database",
       [this] {
         auto c = baza->connect();
         c->execute(QStringLiteral("UPDATE CONF SET PARSTR = '9.99' WHERE KOD = 'VerDB'"));
         c->commit();
       },
       true, {MsgButton::Ok}, 2},
      {"the fatal stop of a login given up", [] {}, false, {MsgButton::Ok}, 2},
      {"the missing configuration and its fatal stop", [this] { QFile::remove(ini); }, true,
       {MsgButton::Ok, MsgButton::Ok}, 2},
      {"the fatal stop of a database that cannot be opened",
       [this] { ustaw(QStringLiteral("Config"), QStringLiteral("DBBase"), QStringLiteral("nie-ma.fdb")); }, true,
       {MsgButton::Ok}, 1},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    ProgramTest::TearDown();
    ProgramTest::SetUp();
    p.przygotuj();
    BoxyZKursorem boxy;
    gui::MessageBoxScope zakres(boxy);
    for (MsgButton o : p.odpowiedzi) boxy.answer(o);
    std::vector<Qt::CursorShape> kursory;
    {
      TMainForm f;
      Polecenia::Zarejestruj(f);
      f.Zaloguj = [&](const QString&) {
        kursory.push_back(BoxyZKursorem::biezacyKursor());
        return p.zalogujSie;
      };
      f.FormCreate();
    }
    kursory.insert(kursory.end(), boxy.kursory.begin(), boxy.kursory.end());
    EXPECT_EQ(int(kursory.size()), p.oczekiwaneOkna);
    for (Qt::CursorShape k : kursory) EXPECT_EQ(k, Qt::ArrowCursor);
    // and nothing of the hourglass is left once the start-up is over
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}
