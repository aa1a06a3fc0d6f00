/*
 * Tests the event register window TfrmRejZdarz and its data module over a fixed set of sessions
 * and events. It covers the filter check boxes narrowing the sessions, the login list following
 * the selected session, the pages shown by the command arguments, the print of this program's
 * events, a missing template, the editor request and the single shared module. Each test opens the
 * module through dmRejZdarz::OtworzDtmRejZdarz and builds the window on it. The print preview is
 * replaced by a hook set with PodgladWydruku::UstawPokaz, which receives the report instead of
 * showing it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include "korvex/shell/PodgladWydruku.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "korvex/users/dmRejZdarz.h"
#include "korvex/users/fmRejZdarz.h"
#include "platform/report/Report.h"

namespace {

// Four sessions: A closed yesterday, B begun yesterday and never closed (the program ended
// abnormally), C begun and closed today, D running; their IP addresses name them.
class RejestrZdarzen : public kxtest::KorvexDbTest {
 protected:
  void SetUp() override {
    KorvexDbTest::SetUp();
    // The setup makes log tables, takes report templates from the source tree, and creates two
    // accounts, four sessions and five events. A gets a login, another event of this program and
    // an event of another program. D gets logins of both accounts, with the later one inserted
    // first so the ordering by time is checked.
    uzyt::ZapewnijTabeleDziennika(DB());
    okno = std::make_unique<kxtest::SesjaTestu>();
    okno->s().FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
    uzyt::Konto k1;
    k1.login = QStringLiteral("JKOWAL");
    u1 = uzyt::DodajKonto(DB(), k1);
    uzyt::Konto k2;
    k2.login = QStringLiteral("ANOWAK");
    k2.imie = QStringLiteral("Anna");
    k2.nazwisko = QStringLiteral("Nowak");
    u2 = uzyt::DodajKonto(DB(), k2);

    const QDate dzis = QDate::currentDate();
    const QDate wczoraj = dzis.addDays(-1);
    const int a = sesja("A", QDateTime(wczoraj, QTime(8, 0)), QDateTime(wczoraj, QTime(16, 0)));
    sesja("B", QDateTime(wczoraj, QTime(9, 0)), {});
    // C and D begin just after midnight, so they fall on today for a run at any later hour.
    sesja("C", QDateTime(dzis, QTime(0, 0)), QDateTime(dzis, QTime(0, 30)));
    const int d = sesja("D", QDateTime(dzis, QTime(0, 10)), {});
    const int logowanie = kod(QStringLiteral("V_LgIN"));
    // Takes the lowest event code of this program other than the login; the seeded dictionary must
    // have one.
    const int inny = DB().value(QStringLiteral("SELECT MIN(ID_SEC_LOG_S) FROM S_SEC_LOG_S WHERE SYSTEM = 'KX' AND "
                                               "KOD_LOG_S <> 'V_LgIN'"))
                         .toInt();
    ASSERT_GT(inny, 0);
    // Adds an event code of a different program, whose event must never appear in the print.
    DB().execute(QStringLiteral("INSERT INTO S_SEC_LOG_S (ID_SEC_LOG_S, KOD_LOG_S, SYSTEM, SEC_LOG_TRYB) "
                                "VALUES (0, 'OBCY', 'ZZ', 1)"));
    const int obcy = kod(QStringLiteral("OBCY"));
    zdarzenie(logowanie, a, u1, QDateTime(wczoraj, QTime(8, 1)));
    zdarzenie(inny, a, u1, QDateTime(wczoraj, QTime(15, 59)));
    zdarzenie(obcy, a, u1, QDateTime(wczoraj, QTime(10, 0)));
    zdarzenie(logowanie, d, u2, QDateTime(dzis, QTime(0, 20)));
    zdarzenie(logowanie, d, u1, QDateTime(dzis, QTime(0, 15)));
    DB().commit();
  }
  void TearDown() override {
    // The preview hook is cleared and the window freed before the module, and the module before
    // the session.
    PodgladWydruku::UstawPokaz({});
    frm.reset();
    dmRejZdarz::ZwolnijDtmRejZdarz();
    okno.reset();
    KorvexDbTest::TearDown();
  }

  int sesja(const char* nazwa, const QDateTime& start, const QDateTime& stop) {
    // Returns the id the insert stored. A null DATA_STOP marks a session never closed.
    return DB()
        .value(QStringLiteral("INSERT INTO SEC_SESSION (ID_SEC_SESSION, MACADDRESS, IPADDRESS, DATA_START, DATA_STOP) "
                              "VALUES (0, '001A2B3C4D5E', :IP, :START, :STOP) RETURNING ID_SEC_SESSION"),
               {{QStringLiteral("IP"), QString::fromLatin1(nazwa)},
                {QStringLiteral("START"), start},
                {QStringLiteral("STOP"), stop.isValid() ? QVariant(stop) : QVariant()}})
        .toInt();
  }
  int kod(const QString& k) {
    return DB().value(QStringLiteral("SELECT ID_SEC_LOG_S FROM S_SEC_LOG_S WHERE KOD_LOG_S = :K"), {{QStringLiteral("K"), k}})
        .toInt();
  }
  void zdarzenie(int kodZdarzenia, int sesja, int uzytkownik, const QDateTime& kiedy) {
    DB().execute(QStringLiteral("INSERT INTO SEC_LOG (ID_SEC_LOG, ID_SEC_LOG_S, ID_SEC_SESSION, ID_OPER, DATA_LOG) "
                                "VALUES (0, :K, :S, :U, :D)"),
                 {{QStringLiteral("K"), kodZdarzenia},
                  {QStringLiteral("S"), sesja},
                  {QStringLiteral("U"), uzytkownik},
                  {QStringLiteral("D"), kiedy}});
  }
  TfrmRejZdarz& otworz(const QStringList& argumenty = {}) {
    // Each call opens the module once more and replaces the window, destroying the previous one.
    EXPECT_TRUE(dmRejZdarz::OtworzDtmRejZdarz());
    frm = std::make_unique<TfrmRejZdarz>(*dmRejZdarz::dtmRejZdarz(), argumenty);
    return *frm;
  }
  static QStringList kolumna(db::Dataset& ds, const QString& pole) {
    QStringList t;
    // Walks the dataset from its first row and leaves its cursor at the end.
    for (ds.first(); !ds.eof(); ds.next()) t << ds.fieldByName(pole).asString();
    return t;
  }

  int u1 = 0, u2 = 0;
  std::unique_ptr<kxtest::SesjaTestu> okno;
  std::unique_ptr<TfrmRejZdarz> frm;
};

TEST_F(RejestrZdarzen, TheFilterBoxesNarrowTheSessions) {
  TfrmRejZdarz& f = otworz();
  // at start: today's sessions, closed or not
  EXPECT_TRUE(f.cbDzisiejsze->isChecked());
  EXPECT_FALSE(f.cbNiezamkniete->isChecked());
  EXPECT_EQ(kolumna(f.dm.qrySEC_SESSION, QStringLiteral("IPADDRESS")), (QStringList{"C", "D"}));
  struct Przypadek {
    bool dzisiejsze, niezamkniete;
    QStringList sesje;
  };
  // Today alone gives C and D; unclosed alone gives B and D; both together give D only.
  const Przypadek przypadki[] = {
      {false, false, {"A", "B", "C", "D"}},
      {false, true, {"B", "D"}},
      {true, true, {"D"}},
      {true, false, {"C", "D"}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("tylko dzisiejsze %1, tylko niezamknęte %2").arg(p.dzisiejsze).arg(p.niezamkniete).toStdString());
    f.cbDzisiejsze->setChecked(p.dzisiejsze);
    f.cbNiezamkniete->setChecked(p.niezamkniete);
    EXPECT_EQ(kolumna(f.dm.qrySEC_SESSION, QStringLiteral("IPADDRESS")), p.sesje);
  }
  // the filter is the window's: once it is gone every session shows
  TdtmRejZdarz& dm = f.dm;
  frm.reset();
  // After the window is gone, reopening the module shows every session.
  dm.Otworz();
  EXPECT_EQ(kolumna(dm.qrySEC_SESSION, QStringLiteral("IPADDRESS")), (QStringList{"A", "B", "C", "D"}));
}

TEST_F(RejestrZdarzen, TheLoginsFollowTheSelectedSession) {
  TfrmRejZdarz& f = otworz();
  // Switching off the today filter lets A and B be located.
  f.cbDzisiejsze->setChecked(false);
  db::Dataset& s = f.dm.qrySEC_SESSION;
  db::Dataset& l = f.dm.qrySEC_LOG;
  struct Przypadek {
    const char* sesja;
    QStringList loginy;
  };
  const Przypadek przypadki[] = {
      {"A", {"JKOWAL"}},            // its other events are no logins
      {"B", {}},
      {"D", {"JKOWAL", "ANOWAK"}},  // by the time of login
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.sesja);
    // Moving the session cursor is enough for the login dataset to follow it.
    ASSERT_TRUE(s.locate(QStringLiteral("IPADDRESS"), QString::fromLatin1(p.sesja)));
    EXPECT_EQ(kolumna(l, QStringLiteral("USERID")), p.loginy);
  }
  ASSERT_TRUE(s.locate(QStringLiteral("IPADDRESS"), QStringLiteral("D")));
  // D's last login is the second account's at 0:20, so its first and last name come from that
  // account.
  l.last();
  EXPECT_EQ(l.fieldByName(QStringLiteral("IMIE")).asString(), QStringLiteral("Anna"));
  EXPECT_EQ(l.fieldByName(QStringLiteral("NAZWISKO")).asString(), QStringLiteral("Nowak"));
}

TEST_F(RejestrZdarzen, TheEventPagesShowOnlyWithTheSecondArgumentRejZ) {
  struct Przypadek {
    QStringList argumenty;
    bool widoczne;
  };
  // Only a second argument equal to RejZ, case-sensitive, shows both event pages. The first
  // argument can be anything, and RejZ alone in first place does not count; the sessions page
  // always shows.
  const Przypadek przypadki[] = {
      {{}, false},
      {{QStringLiteral("RaderOz")}, false},
      {{QStringLiteral("RaderOz"), QStringLiteral("RejZ")}, true},
      {{QStringLiteral("x"), QStringLiteral("RejZ")}, true},
      {{QStringLiteral("RaderOz"), QStringLiteral("rejz")}, false},
      {{QStringLiteral("RejZ")}, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.argumenty.join(u' ').toStdString());
    TfrmRejZdarz& f = otworz(p.argumenty);
    EXPECT_TRUE(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.tsSesje)));
    EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.tsZdarzenia)), p.widoczne);
    EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.tsSlownik)), p.widoczne);
  }
}

TEST_F(RejestrZdarzen, ThePrintHasEveryEventOfThisProgramWhateverTheGridsShow) {
  TfrmRejZdarz& f = otworz();
  f.cbNiezamkniete->setChecked(true);  // the grid shows D alone
  std::vector<QStringList> uzytkownicy, sesje;
  // The hook prepares the report and keeps the texts of the user and session objects instead of
  // showing a preview.
  PodgladWydruku::UstawPokaz([&](report::Report& r, bool, bool) {
    const report::PreparedReport& p = r.prepare();
    uzytkownicy.push_back(p.texts(QStringLiteral("uzytkownik")));
    sesje.push_back(p.texts(QStringLiteral("sesja")));
  });
  f.btnDrukujClick();
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(uzytkownicy.size(), 1u);
  // A's two events of this program (not the other program's), then D's by their time
  EXPECT_EQ(uzytkownicy[0], (QStringList{"JKOWAL", "JKOWAL", "JKOWAL", "ANOWAK"}));
  // B and C have no events, so only A and D get a session band: A with both times, D marked as not
  // closed.
  ASSERT_EQ(sesje[0].size(), 2);
  const QString wczoraj = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
  const QString dzis = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(sesje[0][0], QStringLiteral("Sesja od %1 08:00 do %1 16:00").arg(wczoraj));
  EXPECT_EQ(sesje[0][1], QStringLiteral("Sesja od %1 00:10 (nie zamknięta)").arg(dzis));

  // GetImNaz reads the name by its key in this print too
  report::Report r;
  f.dm.PrzygotujWydruk(r, okno->s().FrmPath);
  // A one-band template whose two texts call GetImNaz, once with the second account's id and once
  // with an id no account has. The second call must give an empty text.
  r.loadXml(QStringLiteral("<report><page><reportTitle height=\"10\">"
                           "<text name=\"a\" left=\"0\" top=\"0\" width=\"80\" height=\"5\">[GetImNaz(%1)]</text>"
                           "<text name=\"b\" left=\"0\" top=\"5\" width=\"80\" height=\"5\">[GetImNaz(-7)]</text>"
                           "</reportTitle></page></report>")
                .arg(u2),
            QStringLiteral("imie"));
  const report::PreparedReport& p = r.prepare();
  EXPECT_EQ(p.texts(QStringLiteral("a")), QStringList{QStringLiteral("Anna Nowak")});
  EXPECT_EQ(p.texts(QStringLiteral("b")), QStringList{QString()});
}

TEST_F(RejestrZdarzen, AMissingTemplateIsToldAndOpensNoPreview) {
  TfrmRejZdarz& f = otworz();
  // With an empty directory as template path, the print finds no RptLog1 template, shows one box
  // naming it and opens no preview.
  QTemporaryDir pusty;
  okno->s().FrmPath = pusty.path();
  int pokazane = 0;
  PodgladWydruku::UstawPokaz([&](report::Report&, bool, bool) { ++pokazane; });
  boxes.answer(gui::MsgButton::Ok);
  f.btnDrukujClick();
  EXPECT_EQ(pokazane, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("RptLog1"))) << boxes.shown()[0].text.toStdString();
}

TEST_F(RejestrZdarzen, FourDoubleClicksOnThePictureAskTheNextPrintForTheEditor) {
  std::vector<bool> zadane;
  // The hook's second argument tells whether the print asked for the editor, and the third whether
  // the editor was used.
  PodgladWydruku::UstawPokaz([&](report::Report&, bool zadana, bool edytor) {
    zadane.push_back(zadana);
    EXPECT_FALSE(edytor) << "the test program runs without the hidden mode";
  });
  TfrmRejZdarz& f = otworz();
  for (int i = 0; i < 3; ++i) f.Image1DblClick();
  f.btnDrukujClick();
  f.Image1DblClick();
  f.btnDrukujClick();  // the fourth: asked, and the count starts again
  f.btnDrukujClick();
  // After three clicks the print is not asked; after the fourth it is, and the next print is not
  // asked again.
  EXPECT_EQ(zadane, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(f.Licznik, 0);

  // with the administrator word first one double-click prints at once, asking
  zadane.clear();
  // With RaderOz first, one double-click prints at once, asking for the editor, and leaves Licznik
  // at 1.
  TfrmRejZdarz& adm = otworz({QStringLiteral("RaderOz")});
  adm.Image1DblClick();
  EXPECT_EQ(zadane, (std::vector<bool>{true}));
  EXPECT_EQ(adm.Licznik, 1);
}

TEST_F(RejestrZdarzen, TheModuleIsMadeOnceAndCountsItsUsers) {
  ASSERT_TRUE(dmRejZdarz::OtworzDtmRejZdarz());
  TdtmRejZdarz* pierwszy = dmRejZdarz::dtmRejZdarz();
  ASSERT_TRUE(dmRejZdarz::OtworzDtmRejZdarz());
  // Two opens give the same module and a use count of 2.
  EXPECT_EQ(dmRejZdarz::dtmRejZdarz(), pierwszy);
  EXPECT_EQ(dmRejZdarz::LicznikUzyc(), 2);
}

}  // namespace
