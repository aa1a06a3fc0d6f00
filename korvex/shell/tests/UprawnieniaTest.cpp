/*
 * Checks the rights and session-log functions of dmMain against a test database. Accounts and
 * groups are created with uzyt helpers and given bit strings of read and write rights. Each check
 * is made twice: once for an account id read from the tables, and once through zaloguj, which
 * opens qryUserRights the way a login does. Unit rights are cached per account in the session's
 * UzytkownikPrawJednostek. The Dziennik fixture adds the log tables and a fixed computer, so the
 * session row and event rows can be checked field by field.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "common/Brennik.h"
#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "korvex/shell/uMACAddress.h"
#include "platform/db/Statement.h"

using namespace dmMain;

namespace {

class Uprawnienia : public kxtest::KorvexDbTest {
 protected:
  // The session window is created after the database fixture and destroyed before it, so it never
  // outlives the connection it uses.
  void SetUp() override {
    KorvexDbTest::SetUp();
    okno = std::make_unique<kxtest::SesjaTestu>();
  }
  void TearDown() override {
    okno.reset();
    KorvexDbTest::TearDown();
  }
  // Logs the account in as the login does it for the checks: its rights query open.
  void zaloguj(int id) {
    // UserID is set first because the no-id checks read the logged-in user. The query is closed
    // before its parameter changes so that open() fetches the new account's row.
    okno->s().UserID = id;
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), id);
    dm().qryUserRights.open();
  }
  std::unique_ptr<kxtest::SesjaTestu> okno;
};

// One access case: the code to check, whether the account is in the group, the bit lists for its
// own and the group's read and write strings, and the level expected.
struct PrzypadekDostepu {
  const char* nazwa;
  QString kod;
  bool wGrupie;
  std::vector<int> wlasneR, wlasneW, grupaR, grupaW;
  int poziom;
};

// Starts from the empty rights string that uzyt::Bity({}) gives and sets each listed bit. An empty
// list therefore gives a string that grants nothing.
QByteArray bity(const std::vector<int>& lista) {
  QByteArray s = uzyt::Bity({});
  for (const int b : lista) dmUzytkownicy::UstawBit(s, b, true);
  return s;
}

}  // namespace

// PrawaDoZapisu cuts or pads to the column width. Current rows get the 0x80 bit set in every byte
// and are padded with 0x80, so 0x27 becomes 0xA7 and 0x40 becomes 0xC0. Archive rows keep their
// bytes and are padded with 0x00.
TEST(PrawaDoZapisu, CutOrFilledToTheColumnAndCurrentRowsKeepTheirFillerBits) {
  struct Przypadek {
    const char* nazwa;
    QByteArray prawa;
    int szerokosc;
    bool biezace;
    QByteArray wynik;
  };
  const Przypadek przypadki[] = {
      {"a current row is filled with bytes granting nothing", QByteArray("\xC0", 1), 3, true, QByteArray("\xC0\x80\x80", 3)},
      {"an archive is filled with zero bytes", QByteArray("\x40", 1), 3, false, QByteArray("\x40\x00\x00", 3)},
      {"a current row gets the filler bit of every byte", QByteArray("\x00\x27\x40", 3), 3, true,
       QByteArray("\x80\xA7\xC0", 3)},
      {"an archive keeps its bytes", QByteArray("\x00\x27\x40", 3), 3, false, QByteArray("\x00\x27\x40", 3)},
      {"a narrower column cuts the string", uConstSlw::PustePrawa(40), 20, true, uConstSlw::PustePrawa(20)},
  };
  for (const Przypadek& p : przypadki)
    EXPECT_EQ(dmUzytkownicy::PrawaDoZapisu(p.prawa, p.szerokosc, p.biezace).toHex(' '), p.wynik.toHex(' ')) << p.nazwa;
}

TEST_F(Uprawnienia, AccessLevelsOfOwnAndGroupRights) {
  const int bj = uzyt::BitFunkcji(QStringLiteral("P_BJ"));       // read/write
  const int bjn = uzyt::BitFunkcji(QStringLiteral("P_BJn"));     // yes/no in the write bit
  const int ho = uzyt::BitFunkcji(QStringLiteral("P_HO"));       // yes/no in the read bit
  const int plan = uzyt::BitFunkcji(QStringLiteral("Plan_0"));   // grouping entry
  // The two group cases show that an own bit flips the group's bit. Group read and write plus own
  // read leaves write only. Group read plus own write gives both.
  const std::vector<PrzypadekDostepu> przypadki = {
      {"no bits: no access", QStringLiteral("P_BJ"), false, {}, {}, {}, {}, DostepBrak},
      {"own read", QStringLiteral("P_BJ"), false, {bj}, {}, {}, {}, DostepOdczyt},
      {"own write without read", QStringLiteral("P_BJ"), false, {}, {bj}, {}, {}, DostepZapis},
      {"own read and write", QStringLiteral("P_BJ"), false, {bj}, {bj}, {}, {}, DostepPelny},
      {"group grants read and write", QStringLiteral("P_BJ"), true, {}, {}, {bj}, {bj}, DostepPelny},
      {"own bit removes the group's read", QStringLiteral("P_BJ"), true, {bj}, {}, {bj}, {bj}, DostepZapis},
      {"own bit adds write to the group's read", QStringLiteral("P_BJ"), true, {}, {bj}, {bj}, {}, DostepPelny},
      {"yes/no in the write bit granted", QStringLiteral("P_BJn"), false, {}, {bjn}, {}, {}, DostepTak},
      {"yes/no in the write bit: read alone is read", QStringLiteral("P_BJn"), false, {bjn}, {}, {}, {}, DostepOdczyt},
      {"yes/no in the read bit granted", QStringLiteral("P_HO"), false, {ho}, {ho}, {}, {}, DostepTak},
      {"yes/no in the read bit: write alone", QStringLiteral("P_HO"), false, {}, {ho}, {}, {}, DostepZapis},
      {"grouping entry", QStringLiteral("Plan_0"), false, {plan}, {plan}, {}, {}, DostepGrupa},
      {"unknown code gives no access", QStringLiteral("P_NIEMA"), false, {bj}, {bj}, {}, {}, DostepBrak},
      {"codes are compared exactly", QStringLiteral("p_bj"), false, {bj}, {bj}, {}, {}, DostepBrak},
      {"the password command is always allowed", QStringLiteral("-x"), false, {}, {}, {}, {}, DostepTak},
      {"the About command is always allowed", QStringLiteral("-1"), false, {}, {}, {}, {}, DostepTak},
  };
  // The numbered logins give each case its own fresh group and account, so no case sees rights
  // left by another.
  int numer = 0;
  for (const PrzypadekDostepu& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    ++numer;
    uzyt::Konto g;
    g.login = QStringLiteral("GR%1").arg(numer);
    g.stan = -10;
    const int grupa = uzyt::DodajKonto(DB(), g);
    uzyt::UstawPrawa(DB(), grupa, bity(p.grupaR), bity(p.grupaW));
    uzyt::Konto k;
    k.login = QStringLiteral("U%1").arg(numer);
    if (p.wGrupie) k.grupa = grupa;
    const int id = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), id, bity(p.wlasneR), bity(p.wlasneW));
    // another account's rights are read from the table, the logged user's from his query
    EXPECT_EQ(Uprawnienie(p.kod, id), p.poziom);
    zaloguj(id);
    // The same level is expected from the logged-in user's open query.
    EXPECT_EQ(Uprawnienie(p.kod), p.poziom);
  }
}

TEST_F(Uprawnienia, NobodyLoggedInHasNoRights) {
  uzyt::Konto k;
  k.login = QStringLiteral("U1");
  const int id = uzyt::DodajKonto(DB(), k);
  const int bj = uzyt::BitFunkcji(QStringLiteral("P_BJ"));
  uzyt::UstawPrawa(DB(), id, bity({bj}), bity({bj}));
  zaloguj(id);
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_BJ")), DostepPelny);
  // With the rights query closed, every ordinary code gives DostepBrak, but "-1" is still granted.
  dm().qryUserRights.close();  // what logging out does to the checks
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_BJ")), DostepBrak);
  EXPECT_EQ(Uprawnienie(QStringLiteral("-1")), DostepTak);
}

// Menu codes that have no catalogue entry of their own are checked through the entry KodWKatalogu
// maps them to. The account Z has every governing bit and BEZ has none.
TEST_F(Uprawnienia, MenuCodesWithoutAnEntryFollowTheEntryOfTheSameWork) {
  struct Przypadek {
    QString kod, wpis;
    int przyPrawie;
  };
  const Przypadek przypadki[] = {
      {QStringLiteral("P_BW"), QStringLiteral("P_W"), DostepPelny},
      {QStringLiteral("R_PWk"), QStringLiteral("R_PW"), DostepPelny},
      {QStringLiteral("S_KlUE"), QStringLiteral("S_UE"), DostepPelny},
      {QStringLiteral("P_LimWPF"), QStringLiteral("WPF_prz"), DostepTak},
  };
  uzyt::Konto k;
  k.login = QStringLiteral("BEZ");
  const int bez = uzyt::DodajKonto(DB(), k);
  k.login = QStringLiteral("Z");
  const int z = uzyt::DodajKonto(DB(), k);
  std::vector<int> bityWpisow;
  for (const Przypadek& p : przypadki) bityWpisow.push_back(uzyt::BitFunkcji(p.wpis));
  uzyt::UstawPrawa(DB(), z, bity(bityWpisow), bity(bityWpisow));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.kod.toStdString());
    EXPECT_EQ(KodWKatalogu(p.kod), p.wpis);
    EXPECT_EQ(Uprawnienie(p.kod, z), p.przyPrawie);
    EXPECT_EQ(Uprawnienie(p.kod, bez), DostepBrak);
    zaloguj(bez);
    EXPECT_EQ(Uprawnienie(p.kod), DostepBrak);
  }
  // an older catalogue without the governing entry opens the command to nobody
  DB().execute(QStringLiteral("DELETE FROM S_SEC_MENU WHERE KOD_POZ = 'R_PW'"));
  dm().qryS_Sec_Menu.close();
  zaloguj(z);
  EXPECT_EQ(Uprawnienie(QStringLiteral("R_PWk")), DostepBrak);
  EXPECT_EQ(Uprawnienie(QStringLiteral("P_BW")), DostepPelny);
}

// The unit level is the better of the unit's own row and the I_JB right to all units. A row that
// has write but no read leaves the all-units read as it was.
TEST_F(Uprawnienia, UnitRightsTakeTheBetterOfTheUnitAndAllUnits) {
  const int ijb = uzyt::BitFunkcji(QStringLiteral("I_JB"));
  struct Przypadek {
    const char* nazwa;
    std::vector<int> wszystkieR, wszystkieW;
    bool maWiersz, odczyt, zapis;
    int poziom;
  };
  const Przypadek przypadki[] = {
      {"no unit row: the right to all units", {ijb}, {}, false, false, false, DostepOdczyt},
      {"no unit row and no right to all units", {}, {}, false, false, false, DostepBrak},
      {"read on the unit, all units in full", {ijb}, {ijb}, true, true, false, DostepPelny},
      {"read and write on the unit, nothing on all", {}, {}, true, true, true, DostepPelny},
      {"read on the unit only", {}, {}, true, true, false, DostepOdczyt},
      {"a unit row without read adds nothing", {ijb}, {}, true, false, true, DostepOdczyt},
  };
  int numer = 0;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    uzyt::Konto k;
    k.login = QStringLiteral("J%1").arg(++numer);
    const int id = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), id, bity(p.wszystkieR), bity(p.wszystkieW));
    // Unit 77 is only a key shared by the row and the checks below.
    if (p.maWiersz) uzyt::UstawPrawaJednostki(DB(), id, 77, p.odczyt, p.zapis);
    EXPECT_EQ(UprawnienieDoJednostki(77, id), p.poziom);
    zaloguj(id);
    EXPECT_EQ(UprawnienieDoJednostki(77), p.poziom);
    // After a check for the logged-in user, the cache belongs to that account.
    EXPECT_EQ(okno->s().UzytkownikPrawJednostek, id);
  }
}

// Unit rights stay cached for one account. Asking for another id replaces the cache and moves
// UzytkownikPrawJednostek to that account.
TEST_F(Uprawnienia, TheUnitCacheBelongsToOneAccountAtATime) {
  uzyt::Konto a;
  a.login = QStringLiteral("A");
  const int idA = uzyt::DodajKonto(DB(), a);
  uzyt::Konto b;
  b.login = QStringLiteral("B");
  const int idB = uzyt::DodajKonto(DB(), b);
  uzyt::UstawPrawaJednostki(DB(), idA, 5, true, true);
  zaloguj(idA);
  EXPECT_EQ(UprawnienieDoJednostki(5), DostepPelny);
  // a change in the table is not seen while the cache holds the same account
  uzyt::UstawPrawaJednostki(DB(), idA, 5, false, false);
  EXPECT_EQ(UprawnienieDoJednostki(5), DostepPelny);
  // asking for another account reloads it
  EXPECT_EQ(UprawnienieDoJednostki(5, idB), DostepBrak);
  EXPECT_EQ(okno->s().UzytkownikPrawJednostek, idB);
  // The earlier full access for A is no longer returned once the cache has been replaced.
  EXPECT_EQ(UprawnienieDoJednostki(5), DostepBrak);
}

TEST_F(Uprawnienia, RightsStringsKeepEveryByteValue) {
  // The width is read from the database's own field definition of RIGHTS_R, so the chunks below
  // always fill the column exactly.
  const int szerokosc = DB().value(QStringLiteral(
                                       "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                       "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'S_SEC_R' "
                                       "AND RF.RDB$FIELD_NAME = 'RIGHTS_R'"))
                              .toInt();
  ASSERT_GE(szerokosc, 20);
  QByteArray wszystkie;
  for (int i = 0; i < 256; ++i) wszystkie.append(char(i));
  // a trailing blank and a trailing zero must survive too
  for (int od = 0; od < 256; od += szerokosc) {
    SCOPED_TRACE(od);
    QByteArray r = wszystkie.mid(od, szerokosc);
    // The last chunk is shorter than the width and is padded with blanks.
    r.append(QByteArray(szerokosc - r.size(), ' '));
    // The write string is the bitwise NOT of the read string, so each byte value is also stored
    // once in its inverted form.
    const QByteArray w = dmUzytkownicy::BityNot(r);
    uzyt::Konto k;
    k.login = QStringLiteral("B%1").arg(od);
    const int id = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), id, r, w);
    QByteArray czytaneR, czytaneW;
    PrawaKonta(id, czytaneR, czytaneW);
    EXPECT_EQ(czytaneR, r);
    EXPECT_EQ(czytaneW, w);
    zaloguj(id);
    EXPECT_EQ(dm().qryUserRights.fieldByName(QStringLiteral("RIGHTS_R")).asBytes(), r);
    EXPECT_EQ(dm().qryUserRights.fieldByName(QStringLiteral("RIGHTS_W")).asBytes(), w);
  }
}

// ---------------------------------------------------------------- session record and events

class Dziennik : public Uprawnienia {
 protected:
  // The log tables are made sure to exist, and HostIP comes from the fixed computer, so the
  // session row's addresses are known in advance.
  void SetUp() override {
    Uprawnienia::SetUp();
    uzyt::ZapewnijTabeleDziennika(DB());
    okno->s().HostIP = komputer.firstIPv4();
  }
  uzyt::StalyKomputer komputer;
  // Declared after komputer, so the provider is installed only once komputer exists, and it is
  // removed before komputer is destroyed.
  sys::HostInfoScope zakres{komputer};
};

TEST_F(Dziennik, TheSessionRowHasTheAddressesAndItsEventsTheUser) {
  dm().OtworzSesje(0);
  const int sesja = okno->s().SessionID;
  ASSERT_GT(sesja, 0);
  EXPECT_FALSE(dm().BrennikDataModule) << "no keep-alive without its setting";
  db::Statement s(DB(), QStringLiteral("SELECT MACADDRESS, IPADDRESS, DATA_START, DATA_STOP FROM SEC_SESSION WHERE "
                                       "ID_SEC_SESSION = :S"));
  s.setParam(QStringLiteral("S"), sesja);
  s.execute();
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toString(), QStringLiteral("001A2B3C4D5E"));
  EXPECT_EQ(s.value(1).toString(), QStringLiteral("10.1.2.3"));
  EXPECT_TRUE(s.value(2).toDateTime().isValid());
  EXPECT_TRUE(s.isNull(3));
  s.close();
  // "V_START" is not logged by default
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM SEC_LOG")).toInt(), 0);

  okno->s().UserID = 42;
  // ZapiszZdarzenie returns 1 when it writes a row and 0 when it writes none.
  EXPECT_EQ(ZapiszZdarzenie(QStringLiteral("V_LgIN")), 1);
  EXPECT_EQ(ZapiszZdarzenie(QStringLiteral("V_STOP0")), 0);    // its mode is 0
  EXPECT_EQ(ZapiszZdarzenie(QStringLiteral("V_NIEMA")), 0);    // no such code
  EXPECT_EQ(ZapiszZdarzenie(QStringLiteral("v_lgin")), 0);     // codes compare exactly
  ZapiszDziennik(QStringLiteral("SESSION_STOP"), 1);

  // everything is committed: another workstation sees it
  auto inne = db_->connect();
  db::Statement z(*inne, QStringLiteral("SELECT L.ID_OPER, L.ID_SEC_SESSION, S.KOD_LOG_S, L.ID_SEC_LOG FROM SEC_LOG L "
                                        "JOIN S_SEC_LOG_S S ON S.ID_SEC_LOG_S = L.ID_SEC_LOG_S"));
  z.execute();
  ASSERT_TRUE(z.next());
  EXPECT_EQ(z.value(0).toInt(), 42);
  EXPECT_EQ(z.value(1).toInt(), sesja);
  EXPECT_EQ(z.value(2).toString(), QStringLiteral("V_LgIN"));
  EXPECT_GT(z.value(3).toInt(), 0);
  // Only the V_LgIN event was written. The refused codes and SESSION_STOP added no SEC_LOG row.
  EXPECT_FALSE(z.next());
  z.close();
  EXPECT_FALSE(inne->value(QStringLiteral("SELECT DATA_STOP FROM SEC_SESSION WHERE ID_SEC_SESSION = :S"),
                           {{QStringLiteral("S"), sesja}})
                   .isNull());
}

TEST_F(Dziennik, EventCodesAreInsertedOnlyForTheMainWindowsCodes) {
  // The event catalogue is emptied and committed, so the only row afterwards is the one inserted
  // below.
  DB().execute(QStringLiteral("DELETE FROM S_SEC_LOG_S"));
  DB().commit();
  EXPECT_TRUE(UzupelnijKodyZdarzen(QStringLiteral("V_STOP2")));
  // A code outside the main window's list is refused and inserts nothing, as the single row read
  // below shows.
  EXPECT_FALSE(UzupelnijKodyZdarzen(QStringLiteral("V_INNY")));
  db::Statement s(DB(), QStringLiteral("SELECT SYSTEM, SEC_LOG_TRYB, MODUL, FUNKCJA, UWAGI FROM S_SEC_LOG_S"));
  s.execute();
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toString(), QStringLiteral("KX"));
  EXPECT_EQ(s.value(1).toInt(), 1);
  EXPECT_EQ(s.value(2).toString(), QStringLiteral("V_Main"));
  EXPECT_EQ(s.value(3).toString(), QStringLiteral("Zakończenie pracy (rezygnacja)"));
  EXPECT_EQ(s.value(4).toString(), QStringLiteral("Zakończenie pracy systemu - rezygnacja"));
  EXPECT_FALSE(s.next());
}

// The MAC address is taken from the installed host provider, here the fixed computer.
TEST(AdresMAC, TheAddressOfTheProviderInUse) {
  uzyt::StalyKomputer komputer;
  sys::HostInfoScope zakres(komputer);
  EXPECT_EQ(uMACAddress::AdresMAC(), QStringLiteral("001A2B3C4D5E"));
}

TEST_F(Uprawnienia, TheKeepAliveStartsOnceAndRestartsWithANewInterval) {
  // The interval is given in minutes: 2 gives 120000 ms and 5 gives 300000 ms.
  Brennik::UruchomPodtrzymanie(2);
  TBrennikDataModule* modul = dm().BrennikDataModule.get();
  ASSERT_NE(modul, nullptr);
  EXPECT_TRUE(modul->Stoper.isActive());
  EXPECT_EQ(modul->Stoper.interval(), 120000);
  Brennik::UruchomPodtrzymanie(5);
  // A second call keeps the same module and only restarts its timer.
  EXPECT_EQ(dm().BrennikDataModule.get(), modul);
  EXPECT_EQ(modul->Stoper.interval(), 300000);
  // a tick queries the database and leaves the query closed
  modul->StoperTimer();
  EXPECT_FALSE(modul->UserCount.isActive());
  // a tick on a lost connection says nothing
  DB().close();
  modul->StoperTimer();
  EXPECT_FALSE(modul->UserCount.isActive());
}
