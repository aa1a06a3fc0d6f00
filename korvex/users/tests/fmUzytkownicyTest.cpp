/*
 * Exercises the user-administration window (TfrmUzytkownicy over its data module TdtmUzytkownicy)
 * against a real test database through a gtest fixture. Each test builds groups and accounts with
 * rights bit strings, opens the window, drives it through its click handlers and direct dataset
 * edits, and then checks USER_, S_SEC_R, USER_HIST and the rights lookups Uprawnienie and
 * UprawnienieDoJednostki. Message boxes are answered through `boxes` before the action that raises
 * them, and `komunikaty` reads back what was shown. SetUp turns the ADM account into a logged
 * administrator with a known password and every right, so each test starts from that state unless
 * it switches the logged user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrlQuery>
#include <optional>

#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "korvex/users/PassDlg.h"
#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/users/dtmUzytkownicy.h"
#include "common/Nawigator.h"
#include "korvex/users/fmUzytkownicy.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/SilentAbort.h"
#include "platform/report/Report.h"

using gui::MsgButton;
using namespace dmMain;

namespace {

// The administrator's password, stored as a digest in SetUp. Password dialogs in the tests get it
// as their first answer, e.g. odp.Ok(QString(), kHasloAdm).
const QString kHasloAdm = QStringLiteral("Admin1");

// Every catalogue function granted.
QByteArray wszystkieBity() {
  // Starts from the empty rights string and sets the BIT_POZ of each FunkcjeUprawnien entry; SetUp
  // uses the result for both read and write, so the administrator holds every catalogue right.
  QByteArray s = uConstSlw::PustePrawa();
  for (const auto& f : uConstSlw::FunkcjeUprawnien) dmUzytkownicy::UstawBit(s, f.BIT_POZ, true);
  return s;
}

// Only the listed codes are set, their positions found by BitFunkcji, so bity({}) is the same as
// PustePrawa() and grants nothing of that kind.
QByteArray bity(std::initializer_list<QString> kody) {
  QByteArray s = uConstSlw::PustePrawa();
  for (const QString& k : kody) dmUzytkownicy::UstawBit(s, uzyt::BitFunkcji(k), true);
  return s;
}

class OknoUzytkownikow : public kxtest::KorvexDbTest {
 protected:
  // Test fixture: each test gets a fresh session, the ADM account reset, and a window opened on
  // demand by otworzOkno.
  void SetUp() override {
    KorvexDbTest::SetUp();
    uzyt::ZapewnijTabeleDziennika(DB());
    okno = std::make_unique<kxtest::SesjaTestu>();
    TSesja& f = okno->s();
    f.FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
    // ASSERT_GT ends SetUp if the ADM account is missing, before anything is written for it.
    admin = DB().value(QStringLiteral("SELECT ID FROM USER_ WHERE USERID = 'ADM'")).toInt();
    ASSERT_GT(admin, 0);
    // Stores the digest of kHasloAdm with PASS_HASH = 1, makes the account active and takes it out
    // of every group, so later group changes in a test start from a known state.
    DB().execute(QStringLiteral("UPDATE USER_ SET PAS = :P, PASS_HASH = 1, ISACTIVE = 1, GRUPA = NULL WHERE ID = :ID"),
                 {{QStringLiteral("P"), PassDlg::SkrotHasla(kHasloAdm)}, {QStringLiteral("ID"), admin}});
    DB().commit();
    // Written after the commit so the rights rows belong to an account already in its final state;
    // full read and write are needed for the window to treat the logged user as an administrator.
    uzyt::UstawPrawa(DB(), admin, wszystkieBity(), wszystkieBity());
    f.UserID = admin;
    f.UserLogin = QStringLiteral("ADM");
    // The rights were just rewritten, so the logged user's rights query is reopened; a test that
    // changes UserID calls this again before opening the window.
    otworzPrawaZalogowanego();
  }
  void TearDown() override {
    // The form was built on *modul, so it is destroyed before the module, and both go before the
    // session and the database base class.
    frm.reset();
    modul.reset();
    okno.reset();
    KorvexDbTest::TearDown();
  }
  void otworzPrawaZalogowanego() {
    // The new ID parameter takes effect only on reopening, hence close, set, open in that order.
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), okno->s().UserID);
    dm().qryUserRights.open();
  }
  void otworzOkno() {
    // A new module and form each time, so a test sees the rows that existed when it called this;
    // the account controls are set once for the first row.
    modul = std::make_unique<TdtmUzytkownicy>();
    frm = std::make_unique<TfrmUzytkownicy>(*modul);
    frm->UstawKontrolkiKonta();
  }
  // Collects the text of every box shown since the last boxes.clear(), so tests can check both how
  // many boxes appeared and their exact wording.
  QStringList komunikaty() const {
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }
  // Sets one flag of a function in a rights table (in the edit mode).
  static void ustawFlage(db::Dataset& t, const QString& kod, const char* flaga, bool wartosc) {
    // A fatal assertion here ends only this helper, not the calling test; the failing code is
    // printed to tell which row was missing.
    ASSERT_TRUE(t.locate(QStringLiteral("KOD_POZ"), kod)) << qPrintable(kod);
    t.edit();
    t.fieldByName(QLatin1String(flaga)).setValue(wartosc);
    // The change is posted so the rights table holds it before a save button reads it.
    t.post();
  }
  int nowaGrupa(const QString& kod, const QByteArray& r, const QByteArray& w) {
    uzyt::Konto g;
    g.login = kod;
    // stan -10 is the value this fixture gives to every group it creates; the group is then an
    // ordinary USER_ row whose rights are written like an account's.
    g.stan = -10;
    const int id = uzyt::DodajKonto(DB(), g);
    uzyt::UstawPrawa(DB(), id, r, w);
    return id;
  }
  int noweKonto(const QString& login, QVariant grupa, const QByteArray& r, const QByteArray& w) {
    uzyt::Konto k;
    k.login = login;
    // An empty QVariant leaves the account outside any group.
    k.grupa = grupa;
    const int id = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), id, r, w);
    return id;
  }
  // Reads one scalar; a NULL result, such as MAX over no rows, turns into 0.
  int liczba(const QString& sql, const QVariantMap& p = {}) { return DB().value(sql, p).toInt(); }
  // The group's rights in the edit mode, after the question is answered.
  void edytujPrawaGrupy(int grupa) {
    // The group profile tab must be current and the group row located before the click; the Yes
    // answers the question the click raises. As in ustawFlage, a failed assertion returns only
    // from this helper.
    frm->pcMain->setCurrentWidget(frm->tsProfile);
    ASSERT_TRUE(modul->qryUserGrp.locate(QStringLiteral("ID"), grupa));
    boxes.answer(MsgButton::Yes);
    frm->btnEdytujUprawnieniaClick();
    ASSERT_TRUE(frm->TrybPraw());
  }

  // The session lives for the whole test; modul and frm exist only after otworzOkno.
  std::unique_ptr<kxtest::SesjaTestu> okno;
  std::unique_ptr<TdtmUzytkownicy> modul;
  std::unique_ptr<TfrmUzytkownicy> frm;
  int admin = 0;
};

}  // namespace

// The administrator creates an account, puts it in a group, gives it rights and a password;
// the new user logs in, must set his own password and has what was given.
TEST_F(OknoUzytkownikow, AnAdministratorCreatesAUserWhoThenLogsIn) {
  // The group reads P_BJ and may write nothing.
  const int grupa = nowaGrupa(QStringLiteral("Czytelnicy"), bity({QStringLiteral("P_BJ")}), bity({}));
  otworzOkno();
  ASSERT_TRUE(frm->Administrator);
  TdtmUzytkownicy& d = *modul;

  // A row appended and posted through the dataset; the post fills ID, sets ISACTIVE to -1 and
  // records the logged administrator as CREATOR, as checked below.
  d.qryUsers.append();
  d.qryUsers.fieldByName(QStringLiteral("USERID")).setValue(QStringLiteral("NOWAK"));
  d.qryUsers.fieldByName(QStringLiteral("IMIE")).setValue(QStringLiteral("Anna"));
  d.qryUsers.fieldByName(QStringLiteral("NAZWISKO")).setValue(QStringLiteral("Nowak"));
  d.qryUsers.fieldByName(QStringLiteral("CONTACT")).setValue(QStringLiteral("anna.nowak@gmina.pl"));
  d.qryUsers.post();
  ASSERT_EQ(d.qryUsers.fieldByName(QStringLiteral("USERID")).asString(), QStringLiteral("NOWAK"));
  const int nowak = d.qryUsers.fieldByName(QStringLiteral("ID")).asInteger();
  EXPECT_EQ(d.qryUsers.fieldByName(QStringLiteral("ISACTIVE")).asInteger(), -1);
  EXPECT_EQ(d.qryUsers.fieldByName(QStringLiteral("CREATOR")).asInteger(), admin);
  // No password has been set for this account in this window yet, so there is nothing to print.
  EXPECT_FALSE(frm->btnDrukujHaslo->isEnabled());

  // the group
  boxes.answer(MsgButton::Yes);
  // Yes was queued just above for the question this click asks before the group mode starts.
  frm->btnZmienGrupeClick();
  ASSERT_TRUE(frm->TrybGrupy());
  // The group is chosen on the account row itself; approving leaves the group mode and keeps the
  // value.
  d.qryUsers.edit();
  d.qryUsers.fieldByName(QStringLiteral("GRUPA")).setValue(grupa);
  frm->btnZatwierdzGrupeClick();
  EXPECT_FALSE(frm->TrybGrupy());
  EXPECT_EQ(d.qryUsers.fieldByName(QStringLiteral("GRUPA")).asInteger(), grupa);

  // rights beyond the group's: write to the unit budget, read of the budget years
  frm->pcMain->setCurrentWidget(frm->tsUprawnienia);
  frm->btnEdytujUprawnieniaClick();
  ASSERT_TRUE(frm->TrybPraw());
  // Closing is disabled for as long as rights are being edited.
  EXPECT_FALSE(frm->btnZamknij->isEnabled());
  // On top of the group's read of P_BJ the account gets its own write of P_BJ and a read of
  // S_Lata.
  ustawFlage(d.memSSecMenuUser, QStringLiteral("P_BJ"), "WRITE", true);
  ustawFlage(d.memSSecMenuUser, QStringLiteral("S_Lata"), "READ", true);
  frm->btnZapiszFunkcjeClick();
  EXPECT_FALSE(frm->TrybPraw());
  // The single box is the group question answered earlier; saving the rights shows nothing.
  EXPECT_EQ(komunikaty().size(), 1) << qPrintable(komunikaty().join(u'|'));  // the question only

  // the password: the administrator's own first, then the new user's
  boxes.answer(MsgButton::Ok);  // "Hasło zostało zmienione."
  {
    // Scripted password dialogs: the first asks the administrator's own password, the second takes
    // the new user's password twice; tryby records the mode each dialog was opened in, 1 then 2.
    uzyt::OdpowiedziHasla odp;
    odp.Ok(QString(), kHasloAdm);
    odp.Ok(QStringLiteral("Start1"), QStringLiteral("Start1"));
    frm->btnZmienHasloClick();
    EXPECT_EQ(odp.tryby, (QList<int>{1, 2}));
    EXPECT_TRUE(odp.losujWidoczny);
  }
  EXPECT_TRUE(frm->btnDrukujHaslo->isEnabled());
  // The window remembers the plain password it just set, which is what enables printing it.
  EXPECT_EQ(frm->UstawioneHaslo(nowak), QStringLiteral("Start1"));
  EXPECT_TRUE(frm->Zamknij());

  // the stored password is a digest; the user must change it at his next login
  EXPECT_EQ(uzyt::KolumnaKonta(DB(), QStringLiteral("NOWAK"), QStringLiteral("PASS_HASH")).toInt(), 1);
  EXPECT_EQ(uzyt::KolumnaKonta(DB(), QStringLiteral("NOWAK"), QStringLiteral("PAS")).toString(),
            PassDlg::SkrotHasla(QStringLiteral("Start1")));
  // Effective rights combine group and own: P_BJ read from the group plus own write gives full
  // access, S_Lata own read gives read, and P_Oper, granted by neither, gives none.
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_BJ"), nowak), DostepPelny);
  EXPECT_EQ(Uprawnienie(QStringLiteral("S_Lata"), nowak), DostepOdczyt);
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_Oper"), nowak), DostepBrak);

  // The window is gone and the box log cleared, so the checks below see only what the login shows.
  frm.reset();
  modul.reset();
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  // Login dialog first (mode 0) with the new account and its start password, then the forced
  // change to an own password (mode 2); the Ok above answers the box the login shows.
  uzyt::OdpowiedziHasla odp;
  odp.Ok(QStringLiteral("NOWAK"), QStringLiteral("Start1"));
  odp.Ok(QStringLiteral("Moje1"), QStringLiteral("Moje1"));
  ASSERT_TRUE(PassDlg::Zaloguj(QString()));
  EXPECT_EQ(odp.tryby, (QList<int>{0, 2}));
  // After a successful login the session's UserID is the new account, so the one-argument
  // Uprawnienie calls below answer for it.
  EXPECT_EQ(okno->s().UserID, nowak);
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_BJ")), DostepPelny);
  EXPECT_EQ(Uprawnienie(QStringLiteral("S_Lata")), DostepOdczyt);
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_Oper")), DostepBrak);
}

TEST_F(OknoUzytkownikow, ChangingAGroupsRightsFlipsNoMembersRight) {
  const QString bj = QStringLiteral("P_BJ");
  const QString lata = QStringLiteral("S_Lata");
  // the group reads the budget years; it will read the unit budget and stop reading the years
  const int grupa = nowaGrupa(QStringLiteral("Zmienna"), bity({lata}), bity({}));
  // follows the group everywhere
  const int zwykly = noweKonto(QStringLiteral("ZWYKLY"), grupa, bity({}), bity({}));
  // reads the unit budget although the group does not, and does not read the budget years
  const int wyjatek = noweKonto(QStringLiteral("WYJATEK"), grupa, bity({bj, lata}), bity({}));
  // These two checks show how own bits combine with the group's: own P_BJ set against the group's
  // clear gives read, own S_Lata set against the group's set gives nothing, so an own bit marks a
  // difference from the group.
  ASSERT_EQ(Uprawnienie(bj, wyjatek), DostepOdczyt);
  ASSERT_EQ(Uprawnienie(lata, wyjatek), DostepBrak);

  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  edytujPrawaGrupy(grupa);
  // The group now reads P_BJ and stops reading S_Lata, the opposite of its start.
  ustawFlage(d.memSSecMenuGrp, bj, "READ", true);
  ustawFlage(d.memSSecMenuGrp, lata, "READ", false);
  frm->btnZapiszGrupeClick();
  EXPECT_FALSE(frm->TrybPraw());
  // Only the confirmation question was shown; saving a group adds no box.
  ASSERT_EQ(komunikaty().size(), 1);  // the question only

  // the member who followed the group follows its change
  EXPECT_EQ(Uprawnienie(bj, zwykly), DostepOdczyt);
  EXPECT_EQ(Uprawnienie(lata, zwykly), DostepBrak);
  // the member whose right differed keeps it: it does not turn into the opposite of the group's
  EXPECT_EQ(Uprawnienie(bj, wyjatek), DostepOdczyt);
  EXPECT_EQ(Uprawnienie(lata, wyjatek), DostepBrak);
  // his archived row holds his effective rights before the change
  QByteArray r;
  // HIST > 0 rows are archives and TYP = 0 selects function rights; exactly one archive row is
  // expected for WYJATEK.
  db::Statement s(DB(), QStringLiteral("SELECT RIGHTS_R FROM S_SEC_R WHERE USERID = :U AND HIST > 0 AND TYP = 0"));
  s.setParam(QStringLiteral("U"), wyjatek);
  s.execute();
  ASSERT_TRUE(s.next());
  r = dmUzytkownicy::BajtyPraw(s.value(0).toString());
  EXPECT_TRUE(dmUzytkownicy::CzytajBit(r, uzyt::BitFunkcji(bj)));
  EXPECT_FALSE(dmUzytkownicy::CzytajBit(r, uzyt::BitFunkcji(lata)));
  EXPECT_FALSE(s.next());
  s.close();
  // nothing changed for the member who had no own difference
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID = :U AND HIST > 0"),
                   {{QStringLiteral("U"), zwykly}}),
            0);
}

// A group save that cannot update a member's row must leave the group, its archives and the member
// untouched.
TEST_F(OknoUzytkownikow, AFailedGroupSaveChangesNothing) {
  const QString bj = QStringLiteral("P_BJ");
  const int grupa = nowaGrupa(QStringLiteral("Zablokowana"), bity({}), bity({}));
  const int wyjatek = noweKonto(QStringLiteral("WYJATEK"), grupa, bity({bj}), bity({}));
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  edytujPrawaGrupy(grupa);
  ustawFlage(d.memSSecMenuGrp, bj, "READ", true);
  // another workstation holds the member's rights row
  auto inne = db_->connect();
  inne->execute(QStringLiteral("UPDATE S_SEC_R SET LASTOPERMOD = 1 WHERE USERID = :U"), {{QStringLiteral("U"), wyjatek}});
  // Ok answers the error box the failed save shows; the window stays in edit mode so the change
  // can be retried or abandoned.
  boxes.answer(MsgButton::Ok);
  frm->btnZapiszGrupeClick();
  EXPECT_TRUE(frm->TrybPraw());  // still editing
  EXPECT_EQ(boxes.shown().back().icon, gui::MsgIcon::Error);
  // Releases the other workstation's lock only after the failed save has been checked.
  inne->rollback();
  // the group's own row was not archived either
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID = :U AND HIST > 0"),
                   {{QStringLiteral("U"), grupa}}),
            0);
  // The member still reads P_BJ through his own bit, which the failed save did not rewrite.
  EXPECT_EQ(Uprawnienie(bj, wyjatek), DostepOdczyt);
}

TEST_F(OknoUzytkownikow, SavingAnAccountTwiceArchivesItsEffectiveRights) {
  const QString bj = QStringLiteral("P_BJ");
  // The group reads P_BJ, so the account starts with read only.
  const int grupa = nowaGrupa(QStringLiteral("G"), bity({bj}), bity({}));
  const int id = noweKonto(QStringLiteral("DWA"), grupa, bity({}), bity({}));
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), id));
  frm->pcMain->setCurrentWidget(frm->tsUprawnienia);
  // Two saves on the same account: first adds its own write of P_BJ, then removes it again.
  for (const bool zapis : {true, false}) {
    frm->btnEdytujUprawnieniaClick();
    ustawFlage(d.memSSecMenuUser, bj, "WRITE", zapis);
    frm->btnZapiszFunkcjeClick();
    EXPECT_FALSE(frm->TrybPraw());
  }
  db::Statement s(DB(), QStringLiteral("SELECT HIST, RIGHTS_R, RIGHTS_W FROM S_SEC_R WHERE USERID = :U AND TYP = 0 "
                                       "ORDER BY HIST"));
  s.setParam(QStringLiteral("U"), id);
  s.execute();
  QList<int> historia;
  QList<bool> zapisy;
  while (s.next()) {
    historia << s.value(0).toInt();
    zapisy << dmUzytkownicy::CzytajBit(dmUzytkownicy::BajtyPraw(s.value(2).toString()), uzyt::BitFunkcji(bj));
    // every row holds what the account could do: the read through the group
    if (s.value(0).toInt() > 0) {
      EXPECT_TRUE(dmUzytkownicy::CzytajBit(dmUzytkownicy::BajtyPraw(s.value(1).toString()), uzyt::BitFunkcji(bj)));
    }
  }
  EXPECT_EQ(historia, (QList<int>{0, 1, 2}));
  // current own row: no difference from the group; archives: effective before each save
  EXPECT_EQ(zapisy, (QList<bool>{false, false, true}));
  EXPECT_EQ(Uprawnienie(bj, id), DostepOdczyt);
}

TEST_F(OknoUzytkownikow, SavesThatWouldBreakTheRulesAreRefused) {
  // REGULY reads I_JB on its own and belongs to no group.
  const int id = noweKonto(QStringLiteral("REGULY"), QVariant(), bity({QStringLiteral("I_JB")}), bity({}));
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  frm->pcMain->setCurrentWidget(frm->tsUprawnienia);

  struct Przypadek {
    const char* nazwa;
    int konto;
    QString kod;
    const char* flaga;
    bool wartosc;
    QString komunikat;
  };
  // Each case makes one edit the save must refuse, paired with the exact text of the refusal box.
  const Przypadek przypadki[] = {
      {"the administrator removes his own write on the users", admin, QStringLiteral("P_Oper"), "WRITE", false,
       QStringLiteral("Należy nadać aktualnie zalogowanemu użytkownikowi\ruprawnienia do odczytu i zapisu dla funkcji: "
                      "Operatorzy.")},
      {"a unit-grouping function without reading all units", id, QStringLiteral("I_JB"), "READ", false,
       QStringLiteral("Jeżeli brak uprawnień do odczytu dla funkcji: Wszystkie Jednostki,\rnależy odebrać uprawnienia "
                      "do funkcji grupujących jednostki (szare tło).")},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    boxes.clear();
    ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), p.konto));
    // Reloads the account's rights into the edit table, so the previous case's abandoned edits do
    // not carry over.
    d.WczytajUprawnieniaUzytkownika();
    frm->btnEdytujUprawnieniaClick();
    ustawFlage(d.memSSecMenuUser, p.kod, p.flaga, p.wartosc);
    // Only for REGULY: turns on the RIGHTS flag of P_HO, giving the account a unit-grouping
    // function while it loses its read of I_JB.
    if (p.konto == id) ustawFlage(d.memSSecMenuUser, QStringLiteral("P_HO"), "RIGHTS", true);  // grouping units
    boxes.answer(MsgButton::Ok);
    frm->btnZapiszFunkcjeClick();
    EXPECT_EQ(komunikaty(), QStringList{p.komunikat});
    // A refused save keeps the edit mode and writes no archive row; abandoning ends the mode for
    // the next case.
    EXPECT_TRUE(frm->TrybPraw());
    EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID = :U AND HIST > 0"),
                     {{QStringLiteral("U"), p.konto}}),
              0);
    frm->btnPorzucUprawnieniaClick();
    EXPECT_FALSE(frm->TrybPraw());
  }
}

TEST_F(OknoUzytkownikow, BlockingAndDeletingWriteTheHistory) {
  const int aktywne = noweKonto(QStringLiteral("AKTYWNY"), QVariant(), bity({}), bity({}));
  uzyt::Konto k;
  k.login = QStringLiteral("PIERWSZY");
  // stan -1 is the state the test's own comment below treats as never logged in.
  k.stan = -1;
  const int nowe = uzyt::DodajKonto(DB(), k);
  otworzOkno();
  TdtmUzytkownicy& d = *modul;

  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), aktywne));
  // The controls are set again after moving to the row, since otworzOkno set them for the first
  // row.
  frm->UstawKontrolkiKonta();
  EXPECT_EQ(frm->btnBlokuj->text(), QStringLiteral("Czasowo zablokuj"));
  frm->memUwagiStanu->setPlainText(QStringLiteral("urlop"));
  // Blocking moves ISACTIVE from 1 to 3, switches the button to unblocking and empties the note;
  // the next click restores 1 and the delete sets 0 and disables deleting.
  frm->btnBlokujClick();
  EXPECT_EQ(d.qryUsers.fieldByName(QStringLiteral("ISACTIVE")).asInteger(), 3);
  EXPECT_EQ(frm->btnBlokuj->text(), QStringLiteral("Odblokuj"));
  EXPECT_EQ(frm->lblStanKonta->text(), QStringLiteral("czasowo zablokowane"));
  EXPECT_TRUE(frm->memUwagiStanu->toPlainText().isEmpty());
  frm->btnBlokujClick();
  EXPECT_EQ(d.qryUsers.fieldByName(QStringLiteral("ISACTIVE")).asInteger(), 1);
  frm->btnUsunClick();
  EXPECT_EQ(d.qryUsers.fieldByName(QStringLiteral("ISACTIVE")).asInteger(), 0);
  EXPECT_FALSE(frm->btnUsun->isEnabled());

  db::Statement s(DB(), QStringLiteral("SELECT OPER_TYPE, LAST_VALUE, NOTE, OPERATOR FROM USER_HIST WHERE USER_ID = :U "
                                       "ORDER BY ID"));
  s.setParam(QStringLiteral("U"), aktywne);
  s.execute();
  QStringList poprzednie;
  while (s.next()) {
    // Every state change is logged with OPER_TYPE 1, the logged administrator as OPERATOR and the
    // state before the change in LAST_VALUE: active, temporarily blocked, active.
    EXPECT_EQ(s.value(0).toInt(), 1);
    EXPECT_EQ(s.value(3).toInt(), admin);
    poprzednie << s.value(1).toString();
  }
  s.close();
  EXPECT_EQ(poprzednie, (QStringList{QStringLiteral("aktywne"), QStringLiteral("czasowo zablokowane"),
                                     QStringLiteral("aktywne")}));
  // The window's history dataset holds the same three rows with the operation type and operator
  // resolved to text.
  EXPECT_EQ(d.qryUsersHist.recordCount(), 3);
  EXPECT_EQ(d.qryUsersHist.fieldByName(QStringLiteral("C_OPER_TYPE")).asString(), QStringLiteral("Zmiana stanu konta"));
  EXPECT_EQ(d.qryUsersHist.fieldByName(QStringLiteral("C_OPERATOR")).asString(), QStringLiteral("ADM"));

  // an account that never logged in goes without a trace
  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), nowe));
  // This account is removed from USER_ itself, with no history row.
  frm->btnUsunClick();
  EXPECT_FALSE(d.qryUsers.locate(QStringLiteral("ID"), nowe));
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM USER_ WHERE ID = :U"), {{QStringLiteral("U"), nowe}}), 0);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM USER_HIST WHERE USER_ID = :U"), {{QStringLiteral("U"), nowe}}), 0);
}

TEST_F(OknoUzytkownikow, UnitRightsAreWrittenOnlyWhereTheyChanged) {
  // One unit type and three units; the commit makes them part of the data the window loads when it
  // opens.
  DB().execute(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ, BUDZET) VALUES ('SZ', 'Szkoły', 0, 0)"));
  for (const char* kod : {"SP1", "SP2", "SP3"})
    DB().execute(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, SKROT, NAZWA, ID_PARENT) VALUES (0, :K, 'SZ', :K, :K, 0)"),
                 {{QStringLiteral("K"), QString::fromLatin1(kod)}});
  DB().commit();
  const int id = noweKonto(QStringLiteral("SZKOLY"), QVariant(), bity({}), bity({}));
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), id));
  frm->pcMain->setCurrentWidget(frm->tsUprawnienia);
  // The unit rights table has one row per unit, so every unit can be edited.
  ASSERT_EQ(d.memSSecJB.recordCount(), d.qryJedn.recordCount());

  // Edits one unit's read and write flags in the edit table and posts them.
  auto jednostka = [&](const char* kod, bool odczyt, bool zapis) {
    ASSERT_TRUE(d.memSSecJB.locate(QStringLiteral("KOD_JB"), QString::fromLatin1(kod)));
    d.memSSecJB.edit();
    d.memSSecJB.fieldByName(QStringLiteral("READ")).setValue(odczyt);
    d.memSSecJB.fieldByName(QStringLiteral("WRITE")).setValue(zapis);
    d.memSSecJB.post();
  };
  frm->btnEdytujUprawnieniaClick();
  jednostka("SP1", false, true);  // write brings read with it
  jednostka("SP2", true, false);
  EXPECT_TRUE(d.memSSecJB.fieldByName(QStringLiteral("READ")).asBoolean());
  // First save: SP1 and SP2 get rows; SP3, left unchanged, gets none.
  frm->btnZapiszJednostkiClick();
  frm->btnEdytujUprawnieniaClick();
  // Second save: only SP2 changed, so only SP2 gets an archive of its previous rights.
  jednostka("SP2", false, false);
  frm->btnZapiszJednostkiClick();

  const int sp1 = DB().value(QStringLiteral("SELECT ID_JB FROM KX_S_JB WHERE KOD_JB = 'SP1'")).toInt();
  const int sp2 = DB().value(QStringLiteral("SELECT ID_JB FROM KX_S_JB WHERE KOD_JB = 'SP2'")).toInt();
  EXPECT_EQ(UprawnienieDoJednostki(sp1, id), DostepPelny);
  EXPECT_EQ(UprawnienieDoJednostki(sp2, id), DostepBrak);
  // Three TYP = 1 rows: current SP1, current SP2 and SP2's archive with HIST 1.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM S_SEC_R WHERE USERID = :U AND TYP = 1"),
                   {{QStringLiteral("U"), id}}),
            3);  // SP1, SP2 and SP2's archive; SP3 untouched
  EXPECT_EQ(liczba(QStringLiteral("SELECT MAX(HIST) FROM S_SEC_R WHERE USERID = :U AND TYP = 1 AND ID_POZ = :J"),
                   {{QStringLiteral("U"), id}, {QStringLiteral("J"), sp2}}),
            1);
}

TEST_F(OknoUzytkownikow, ThePasswordIsPrintedAndMailedOnlyRightAfterItWasSet) {
  const int id = noweKonto(QStringLiteral("DRUK"), QVariant(), bity({}), bity({}));
  // A plain password stored with PASS_HASH = 0; the contact contains a space and the surname &, ?
  // to test the mail link's encoding.
  DB().execute(QStringLiteral("UPDATE USER_ SET CONTACT = 'jan kowal@gmina.pl', NAZWISKO = 'Kowal&Syn?', "
                              "PAS = 'jawne-stare', PASS_HASH = 0 WHERE ID = :U"),
               {{QStringLiteral("U"), id}});
  DB().commit();
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), id));
  // a password stored in the database is never shown, not even a plain one
  EXPECT_FALSE(frm->btnDrukujHaslo->isEnabled());
  EXPECT_FALSE(frm->btnWyslijHaslo->isEnabled());

  // Two Ok answers: the box showing the generated password and the confirmation of the change.
  boxes.answer(MsgButton::Ok);  // the generated password
  boxes.answer(MsgButton::Ok);  // changed
  {
    uzyt::OdpowiedziHasla odp;
    odp.Ok(QString(), kHasloAdm);
    // Second dialog answered from the raw queue entry rather than with two typed passwords; the
    // box text below shows the window drew the password.
    odp.kolejka.push_back({QString(), QString(), false, true});
    frm->btnZmienHasloClick();
  }
  const QString haslo = frm->UstawioneHaslo(id);
  // The drawn password has ten characters and is shown once, after the line break, in the first
  // box.
  ASSERT_EQ(haslo.size(), 10);
  EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Wylosowane hasło:\r") + haslo);
  EXPECT_TRUE(frm->btnDrukujHaslo->isEnabled());

  report::Report r;
  // The printout's login and password fields carry the account's login and the plain password.
  frm->PrzygotujWydrukHasla(r);
  const report::PreparedReport& p = r.prepare();
  EXPECT_EQ(p.texts(QStringLiteral("login")), QStringList{QStringLiteral("DRUK")});
  EXPECT_EQ(p.texts(QStringLiteral("haslo")), QStringList{haslo});
  // the database keeps the digest
  EXPECT_EQ(uzyt::KolumnaKonta(DB(), QStringLiteral("DRUK"), QStringLiteral("PAS")).toString(),
            PassDlg::SkrotHasla(haslo));

  // Catches the link the window opens instead of handing it to a mail program.
  uzyt::Poczta poczta;
  frm->btnWyslijHasloClick();
  ASSERT_EQ(poczta.adresy.size(), 1);
  const QUrl u = poczta.adresy.front();
  EXPECT_EQ(u.scheme(), QStringLiteral("mailto"));
  // The address keeps its space when decoded, while the encoded link below contains none.
  EXPECT_EQ(u.path(), QStringLiteral("jan kowal@gmina.pl"));
  const QUrlQuery q(u);
  EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), okno->s().BaseCaption);
  // Decoded body must match exactly, so & and ? in the surname were encoded inside the query.
  EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            QStringLiteral("Pan/Pani Jan Kowal&Syn?: Login: DRUK, Hasło: ") + haslo);
  EXPECT_FALSE(u.toString(QUrl::FullyEncoded).contains(u' '));

  // another account: nothing to hand over
  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), admin));
  EXPECT_FALSE(frm->btnDrukujHaslo->isEnabled());
}

TEST_F(OknoUzytkownikow, TheLoggedUserKeepsTheUsersRightWhenHisGroupChanges) {
  // The group reads P_BJ only and has no right on P_Oper.
  const int grupa = nowaGrupa(QStringLiteral("BezOper"), bity({QStringLiteral("P_BJ")}), bity({}));
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), admin));
  boxes.answer(MsgButton::Yes);
  frm->btnZmienGrupeClick();
  d.qryUsers.edit();
  d.qryUsers.fieldByName(QStringLiteral("GRUPA")).setValue(grupa);
  frm->btnZatwierdzGrupeClick();
  // The administrator takes the group's rights (P_BJ read, S_Lata none) yet keeps full P_Oper, so
  // he can still manage users and the window can close.
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_Oper"), admin), DostepPelny);
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_BJ"), admin), DostepOdczyt);
  EXPECT_EQ(Uprawnienie(QStringLiteral("S_Lata"), admin), DostepBrak);
  EXPECT_TRUE(frm->Zamknij());
}

TEST_F(OknoUzytkownikow, WithoutTheUsersRightTheWindowOnlyShows) {
  // The logged user only reads P_Oper, so the window opens in view mode.
  const int id = noweKonto(QStringLiteral("CZYTA"), QVariant(), bity({QStringLiteral("P_Oper")}), bity({}));
  okno->s().UserID = id;
  otworzPrawaZalogowanego();
  otworzOkno();
  EXPECT_FALSE(frm->Administrator);
  EXPECT_TRUE(modul->qryUsers.isReadOnly());
  EXPECT_TRUE(modul->qryUserGrp.isReadOnly());
  EXPECT_TRUE(frm->navUsersEdycja->isHidden());
  EXPECT_TRUE(frm->btnEdytujFunkcje->isHidden());
  EXPECT_TRUE(frm->btnZmienHaslo->isHidden());
  // A change on the fixture connection that closing must not commit.
  DB().execute(QStringLiteral("UPDATE USER_ SET TEL1 = '5' WHERE ID = :U"), {{QStringLiteral("U"), id}});
  EXPECT_TRUE(frm->Zamknij());
  // closing commits nothing
  EXPECT_TRUE(uzyt::KolumnaKonta(DB(), QStringLiteral("CZYTA"), QStringLiteral("TEL1")).isNull());
}


namespace {

// The font the grid gives the name of a function: bold, italic.
std::pair<bool, bool> krojNazwy(gui::DbGrid* g, const QString& kod) {
  // Scans the grid's dataset for the row whose KOD_POZ matches and reads the font the model gives
  // its NAZWA cell.
  db::Dataset& ds = *g->dataset();
  for (int r = 0; r < ds.rowCount(); ++r) {
    if (ds.valueAt(r, ds.fieldByName(QStringLiteral("KOD_POZ"))).toString() != kod) continue;
    const QVariant f = g->datasetModel()->data(g->datasetModel()->index(r, g->columnOf(QStringLiteral("NAZWA"))),
                                               Qt::FontRole);
    // No font role means the default font, reported as neither bold nor italic.
    return f.isValid() ? std::pair{f.value<QFont>().bold(), f.value<QFont>().italic()} : std::pair{false, false};
  }
  // A missing row fails the test and returns {false, false}, so the caller's comparison fails too.
  ADD_FAILURE() << "no row " << kod.toStdString();
  return {};
}

}  // namespace

TEST_F(OknoUzytkownikow, FunctionNamesAreBoldAtTheTopAndItalicFromTheThirdLevel) {
  otworzOkno();
  ASSERT_TRUE(modul->qryUsers.locate(QStringLiteral("ID"), admin));
  modul->WczytajUprawnieniaUzytkownika();
  // One code per level: top level bold, second level plain, third level italic.
  const std::tuple<QString, bool, bool> przypadki[] = {
      {QStringLiteral("Plan_0"), true, false},   // "Planowanie"
      {QStringLiteral("P_BJ"), false, false},    // "  Budżet jednostki"
      {QStringLiteral("P_BJn"), false, true},    // "    tworzenie nowej wersji planu"
  };
  // The catalogue grid and the account's function grid must show the same fonts.
  for (gui::DbGrid* g : {frm->dbgKatalog, frm->dbgFunkcjeKonta})
    for (const auto& [kod, pogrubiona, pochylona] : przypadki) {
      SCOPED_TRACE(kod.toStdString());
      EXPECT_EQ(krojNazwy(g, kod), (std::pair{pogrubiona, pochylona}));
    }
}

TEST_F(OknoUzytkownikow, ThePasswordColumnsAreNotOfferedInTheAccountGrid) {
  otworzOkno();
  QStringList pola;
  // Only the grid's visible columns are checked; PAS and PREV_PASS must not be among them.
  for (const gui::GridColumn& c : frm->dbgUsers->columns()) pola << c.fieldName;
  EXPECT_TRUE(pola.contains(QStringLiteral("USERID")));
  EXPECT_TRUE(pola.contains(QStringLiteral("TEL1")));  // the other columns stay on the pop-up menu
  EXPECT_FALSE(pola.contains(QStringLiteral("PAS")));
  EXPECT_FALSE(pola.contains(QStringLiteral("PREV_PASS")));
}

TEST_F(OknoUzytkownikow, NoKeyTurnsThePageInTheEditModes) {
  otworzOkno();
  ASSERT_TRUE(modul->qryUsers.locate(QStringLiteral("ID"), admin));
  frm->pcMain->setCurrentWidget(frm->tsUprawnienia);
  // Sends Ctrl with the given key straight to a tab widget.
  auto ctrlTab = [this](QTabWidget* t, Qt::Key klawisz) {
    QKeyEvent e(QEvent::KeyPress, klawisz, Qt::ControlModifier);
    QApplication::sendEvent(t, &e);
  };
  // outside the edit modes the key turns the page
  ctrlTab(frm->pcMain, Qt::Key_Tab);
  // Outside the edit modes Ctrl+Tab leaves the rights page for the profile page.
  EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsProfile);
  frm->pcMain->setCurrentWidget(frm->tsUprawnienia);
  frm->btnEdytujUprawnieniaClick();
  ASSERT_TRUE(frm->TrybPraw());
  // In the rights edit mode neither tab widget moves for Ctrl+Tab or Ctrl+Shift+Tab.
  for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Backtab}) {
    ctrlTab(frm->pcMain, k);
    ctrlTab(frm->pcUprawnienia, k);
  }
  EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsUprawnienia);
  EXPECT_EQ(frm->pcUprawnienia->currentWidget(), frm->tsFunkcjeKonta);
  frm->btnPorzucUprawnieniaClick();
  // the group edit mode refuses it too
  boxes.answer(MsgButton::Yes);
  // Yes, queued above, answers the question before the group mode starts.
  frm->btnZmienGrupeClick();
  ASSERT_TRUE(frm->TrybGrupy());
  ctrlTab(frm->pcMain, Qt::Key_Tab);
  EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsUprawnienia);
  frm->btnPorzucGrupeClick();
}

TEST_F(OknoUzytkownikow, TheAdministratorCannotLockHimselfOut) {
  const QString kWlasne = QStringLiteral("Nie można usunąć ani zablokować konta aktualnie zalogowanego użytkownika.");
  const QString kOper = QStringLiteral(
      "Należy nadać aktualnie zalogowanemu użytkownikowi\ruprawnienia do odczytu i zapisu dla funkcji: Operatorzy.");
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  // Three attempts by the administrator on his own account, each with the single refusal box it
  // must show.
  const struct {
    const char* nazwa;
    std::function<void()> akcja;
    QString komunikat;
  } przypadki[] = {
      {"deleting his own account", [this] { frm->btnUsunClick(); }, kWlasne},
      {"blocking his own account", [this] { frm->btnBlokujClick(); }, kWlasne},
      {"leaving himself without group and rights", [this] { frm->btnUsunWyborClick(); }, kOper},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    boxes.clear();
    ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), admin));
    boxes.answer(MsgButton::Ok);
    p.akcja();
    EXPECT_EQ(komunikaty(), QStringList{p.komunikat});
    // After each refusal the account is still active with full P_Oper and has no history rows.
    EXPECT_EQ(uzyt::KolumnaKonta(DB(), QStringLiteral("ADM"), QStringLiteral("ISACTIVE")).toInt(), 1);
    EXPECT_EQ(Uprawnienie(QStringLiteral("P_Oper"), admin), DostepPelny);
    EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM USER_HIST WHERE USER_ID = :U"), {{QStringLiteral("U"), admin}}),
              0);
    // Removing the selection may leave the window in group mode; abandoning it keeps the next case
    // independent.
    if (frm->TrybGrupy()) frm->btnPorzucGrupeClick();
  }
  // a loss of the right that came past the window: closing complains and commits nothing
  boxes.clear();
  // Strips the administrator's current write rights behind the window's back, in the same open
  // transaction as the TEL1 change.
  DB().execute(QStringLiteral("UPDATE S_SEC_R SET RIGHTS_W = :W WHERE USERID = :U AND TYP = 0 AND HIST = 0"),
               {{QStringLiteral("W"), dmUzytkownicy::TekstPraw(bity({}))}, {QStringLiteral("U"), admin}});
  DB().execute(QStringLiteral("UPDATE USER_ SET TEL1 = '7' WHERE ID = :U"), {{QStringLiteral("U"), admin}});
  boxes.answer(MsgButton::Ok);
  // Closing refuses and shows the P_Oper message, since the logged user would lose the right to
  // manage users.
  EXPECT_FALSE(frm->Zamknij());
  EXPECT_EQ(komunikaty(), QStringList{kOper});
  // A second connection sees TEL1 still NULL, so the refused close committed nothing.
  auto inne = db_->connect();
  EXPECT_EQ(inne->value(QStringLiteral("SELECT TEL1 FROM USER_ WHERE ID = :U"), {{QStringLiteral("U"), admin}}),
            QVariant());
}

namespace {

// The database error a post ends with; nothing when it went through.
std::optional<db::DbError> bladZapisu(db::Dataset& ds) {
  // Only DbError is caught; SilentAbort and other exceptions go to the caller.
  try {
    ds.post();
  } catch (const db::DbError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace

TEST_F(OknoUzytkownikow, OnlyATakenLoginIsToldAsTaken) {
  const int inne = noweKonto(QStringLiteral("INNY"), QVariant(), bity({}), bity({}));
  otworzOkno();
  TdtmUzytkownicy& d = *modul;
  // a login already taken: the information box, the row stays in edit
  ASSERT_TRUE(d.qryUsers.locate(QStringLiteral("ID"), inne));
  // Renaming to the administrator's login, which is already taken.
  d.qryUsers.edit();
  d.qryUsers.fieldByName(QStringLiteral("USERID")).setValue(QStringLiteral("ADM"));
  boxes.answer(MsgButton::Ok);
  // The post shows the information box and ends with SilentAbort, leaving the row in edit so the
  // login can be corrected.
  EXPECT_THROW(d.qryUsers.post(), SilentAbort);
  EXPECT_EQ(komunikaty(), QStringList{QStringLiteral("Wybrany identyfikator użytkownika już istnieje w bazie.")});
  EXPECT_TRUE(d.qryUsers.isEditing());
  d.qryUsers.cancel();
  // a row another workstation holds: its own error, not the taken login
  boxes.clear();
  // The second connection locks the row by updating it without committing.
  auto druga = db_->connect();
  druga->execute(QStringLiteral("UPDATE USER_ SET TEL2 = '1' WHERE ID = :U"), {{QStringLiteral("U"), inne}});
  d.qryUsers.edit();
  d.qryUsers.fieldByName(QStringLiteral("TEL1")).setValue(QStringLiteral("123"));
  const auto zablokowany = bladZapisu(d.qryUsers);
  ASSERT_TRUE(zablokowany) << "the post went through a locked row";
  // A lock conflict reaches the caller as a DbError and shows no box, so it is not reported as a
  // taken login.
  EXPECT_TRUE(zablokowany->isLockConflict());
  EXPECT_TRUE(komunikaty().isEmpty());
  d.qryUsers.cancel();
  druga->rollback();
  // a group's save error goes to its caller as it is
  nowaGrupa(QStringLiteral("GRUPA1"), bity({}), bity({}));
  const int druga_grupa = nowaGrupa(QStringLiteral("GRUPA2"), bity({}), bity({}));
  // Both groups were added after the window opened, so the dataset is refreshed before locating
  // one.
  d.qryUserGrp.refresh();
  ASSERT_TRUE(d.qryUserGrp.locate(QStringLiteral("ID"), druga_grupa));
  d.qryUserGrp.edit();
  d.qryUserGrp.fieldByName(QStringLiteral("USERID")).setValue(QStringLiteral("GRUPA1"));
  const auto zajeta = bladZapisu(d.qryUserGrp);
  ASSERT_TRUE(zajeta) << "a taken group name was saved";
  // A taken group name reaches the caller as a unique violation, with no box from the window.
  EXPECT_TRUE(zajeta->isUniqueViolation());
  EXPECT_TRUE(komunikaty().isEmpty());
  d.qryUserGrp.cancel();
}
