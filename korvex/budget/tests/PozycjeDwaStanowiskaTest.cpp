// Two workstations editing the positions of one plan version: a position or a source split the
// other changed or deleted since it was loaded is never overwritten; the later save is refused
// whole with a message naming the position, and its edits stay in the window.
#include <gtest/gtest.h>

#include "korvex/budget/tests/WersjeTestowe.h"
#include "platform/db/SqlQuery.h"

namespace {

using kxtest::WersjeDbTest;

// The other workstation: its own attachment and positions loaded from it.
struct Stanowisko {
  Stanowisko(const kxtest::TestDatabase& baza, int idSpraw) : c(baza.connect()), q(*c), poz(*c) {
    poz.U.PlanKX = true;
    poz.FPrzeplyw = QStringLiteral("W");
    poz.FIdSpraw = idSpraw;
    q.setSql(QStringLiteral("SELECT * FROM KX_BUDZET_J_POZ WHERE IDSPRAW = :S AND PRZEPLYW = 'W' ORDER BY IDD"));
    q.setParam(QStringLiteral("S"), idSpraw);
    q.open();
    poz.Wczytaj(q);
  }
  std::unique_ptr<db::Connection> c;
  db::SqlQuery q;
  TPozycjeBudzetuJ poz;
};

class DwaStanowiska : public WersjeDbTest {
 protected:
  void SetUp() override {
    WersjeDbTest::SetUp();
    biezaca(1);
    v = nowaWersja(1);
    p1 = dodaj(v, 1000, "421");
    p2 = dodaj(v, 2000, "430");
    zrodlo(p1, 1, 600);
    zrodlo(p1, 2, 400);
    wczytaj(v, false);
    b = std::make_unique<Stanowisko>(*db_, v);
  }
  void TearDown() override {
    b.reset();
    WersjeDbTest::TearDown();
  }
  // Types an amount into a position of a workstation's window and posts it.
  static void wpisz(TPozycjeBudzetuJ& p, const char* par, const char* kwota) {
    db::MemTable& t = p.memBudzet_J_POZ;
    ASSERT_TRUE(t.locate(QStringLiteral("PAR"), QString::fromLatin1(par)));
    t.edit();
    t.fieldByName(QStringLiteral("PLAN")).setText(QString::fromLatin1(kwota));
    t.post();
  }
  static void zrodloNa(TPozycjeBudzetuJ& p, const char* par, int idZf, const char* kwota) {
    ASSERT_TRUE(p.memBudzet_J_POZ.locate(QStringLiteral("PAR"), QString::fromLatin1(par)));
    db::MemTable& z = p.kbmZadaniaK;
    ASSERT_TRUE(z.locate(QStringLiteral("ID_ZF"), idZf));
    z.edit();
    z.fieldByName(QStringLiteral("PLAN")).setText(QString::fromLatin1(kwota));
    z.post();
  }
  double wBazie(int idd) {
    return kwota(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDD=:I"), {{QStringLiteral("I"), idd}});
  }
  double zrodloWBazie(int idd, int idZf) {
    return kwota(QStringLiteral("SELECT KWOTA FROM KX_ZADANIA_K WHERE IDD=:I AND ID_ZF=:Z"),
                 {{QStringLiteral("I"), idd}, {QStringLiteral("Z"), idZf}});
  }
  Currency naEkranie(const char* par) {
    EXPECT_TRUE(mem().locate(QStringLiteral("PAR"), QString::fromLatin1(par)));
    return mem().fieldByName(QStringLiteral("PLAN")).asCurrency();
  }
  db::MemTable& mem() { return poz->memBudzet_J_POZ; }
  // The refusal, once, naming the positions.
  void odmowa(const QString& pozycje) {
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Zmian nie zapisano: od ich wczytania inny użytkownik zmienił lub usunął %1\r\n\r\n"
                             "Nic nie zostało zapisane do bazy danych, wprowadzone dane pozostały w oknie.")
                  .arg(pozycje));
    boxes.clear();
  }

  int v = 0, p1 = 0, p2 = 0;
  std::unique_ptr<Stanowisko> b;
};

const QString kP1 = QStringLiteral("pozycję:\r\ndział 750, rozdział 75023, paragraf 4210");

}  // namespace

TEST_F(DwaStanowiska, TheSameAmountChangedByBothKeepsTheFirstAndRefusesTheSecond) {
  wpisz(b->poz, "421", "1500");
  ASSERT_TRUE(b->poz.Zapisz());
  wpisz(*poz, "421", "1200");
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_FALSE(poz->Zapisz());
  odmowa(kP1);
  EXPECT_DOUBLE_EQ(wBazie(p1), 1500);
  // the edit stays on screen and is still to be saved
  EXPECT_EQ(naEkranie("421"), Currency::fromInt(1200));
  EXPECT_TRUE(poz->FZmiany);
}

TEST_F(DwaStanowiska, DifferentPositionsChangedByEachBothSurvive) {
  wpisz(b->poz, "421", "1500");
  ASSERT_TRUE(b->poz.Zapisz());
  wpisz(*poz, "430", "2500");
  EXPECT_TRUE(poz->Zapisz());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_DOUBLE_EQ(wBazie(p1), 1500);
  EXPECT_DOUBLE_EQ(wBazie(p2), 2500);
  // a saved change counts as loaded: the next save of the same rows goes through
  wpisz(*poz, "430", "2600");
  mem().append();
  mem().fieldByName(QStringLiteral("DZIAL")).setValue(QStringLiteral("750"));
  mem().fieldByName(QStringLiteral("ROZDZIAL")).setValue(QStringLiteral("75023"));
  mem().fieldByName(QStringLiteral("PAR")).setValue(QStringLiteral("401"));
  mem().fieldByName(QStringLiteral("PAR4")).setValue(QStringLiteral("0"));
  mem().fieldByName(QStringLiteral("PLAN")).setText(QStringLiteral("10"));
  mem().post();
  ASSERT_TRUE(poz->Zapisz());
  wpisz(*poz, "430", "2700");
  wpisz(*poz, "401", "20");
  EXPECT_TRUE(poz->Zapisz());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_DOUBLE_EQ(wBazie(p2), 2700);
}

TEST_F(DwaStanowiska, ASplitChangedByTheOtherRefusesTheChangeOfItsPosition) {
  // the other moves money between the sources, the amount of the position stays
  zrodloNa(b->poz, "421", 1, "500");
  zrodloNa(b->poz, "421", 2, "500");
  ASSERT_TRUE(b->poz.Zapisz());
  wpisz(*poz, "421", "1100");
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_FALSE(poz->Zapisz());
  odmowa(kP1);
  EXPECT_DOUBLE_EQ(zrodloWBazie(p1, 1), 500);
  EXPECT_DOUBLE_EQ(wBazie(p1), 1000);
  // and a split changed here while the other changed the position's amount
  Stanowisko c(*db_, v);
  wpisz(c.poz, "421", "1300");
  ASSERT_TRUE(c.poz.Zapisz());
  zrodloNa(b->poz, "421", 1, "800");
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_FALSE(b->poz.Zapisz());
  odmowa(kP1);
  EXPECT_DOUBLE_EQ(zrodloWBazie(p1, 1), 500);
  EXPECT_DOUBLE_EQ(wBazie(p1), 1300);
}

TEST_F(DwaStanowiska, EditAndDeleteOfOnePositionRefuseWhatWouldLoseTheOther) {
  // the other deleted it: this change is refused, not written into nothing
  ASSERT_TRUE(b->poz.memBudzet_J_POZ.locate(QStringLiteral("PAR"), QStringLiteral("430")));
  b->poz.Usun();
  ASSERT_TRUE(b->poz.Zapisz());
  wpisz(*poz, "430", "2500");
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_FALSE(poz->Zapisz());
  odmowa(QStringLiteral("pozycję:\r\ndział 750, rozdział 75023, paragraf 4300"));
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), v}}), 1);
  // the other changed it: deleting it here is refused
  Stanowisko c(*db_, v);
  wpisz(c.poz, "421", "900");
  ASSERT_TRUE(c.poz.Zapisz());
  ASSERT_TRUE(b->poz.memBudzet_J_POZ.locate(QStringLiteral("PAR"), QStringLiteral("421")));
  b->poz.Usun();
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_FALSE(b->poz.Zapisz());
  odmowa(kP1);
  EXPECT_DOUBLE_EQ(wBazie(p1), 900);
  EXPECT_DOUBLE_EQ(zrodloWBazie(p1, 2), 400);
  // both deleted it: the second deletion has nothing to lose
  Stanowisko d(*db_, v);
  ASSERT_TRUE(c.poz.memBudzet_J_POZ.locate(QStringLiteral("PAR"), QStringLiteral("421")));
  c.poz.Usun();
  ASSERT_TRUE(c.poz.Zapisz());
  ASSERT_TRUE(d.poz.memBudzet_J_POZ.locate(QStringLiteral("PAR"), QStringLiteral("421")));
  d.poz.Usun();
  EXPECT_TRUE(d.poz.Zapisz());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DwaStanowiska, APositionTheOtherIsSavingRightNowIsRefusedAndCanBeSavedAfter) {
  auto trzecie = db_->connect();
  trzecie->execute(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET WARTOSC = WARTOSC WHERE IDD = :I"), {{"I", p2}});
  wpisz(*poz, "421", "1100");
  wpisz(*poz, "430", "2100");
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_FALSE(poz->Zapisz());
  odmowa(QStringLiteral("pozycję:\r\ndział 750, rozdział 75023, paragraf 4300"));
  EXPECT_DOUBLE_EQ(wBazie(p1), 1000);  // the save is one: nothing of it
  trzecie->commit();
  EXPECT_TRUE(poz->Zapisz());
  EXPECT_DOUBLE_EQ(wBazie(p1), 1100);
  EXPECT_DOUBLE_EQ(wBazie(p2), 2100);
}
