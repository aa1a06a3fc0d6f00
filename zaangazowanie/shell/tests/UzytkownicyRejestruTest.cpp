/*
 * Database-backed tests of the users window and its data module. They cover editing the menu and
 * unit rights of users and groups, refusing saves that would take away the logged-in user's right
 * to edit rights, deleting and blocking accounts with history rows, rolling back a failed save,
 * showing the units tab, handing over a plain password, and creating accounts and groups. The
 * fixture logs in a test administrator. Each test builds accounts, opens the module and its
 * window, drives buttons and in-memory tables, and reads FK_SEC_R, USER_ and USER_HIST directly.
 * Message boxes are scripted, so each box needs an answer queued before the click.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "common/HasloKonta.h"
#include "common/dmUzytkownicy.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/shell/KatalogUprawnien.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/User.h"
#include "zaangazowanie/shell/dtmUprawnienia.h"
#include "zaangazowanie/shell/dtmUzytkownicy.h"
#include "zaangazowanie/shell/fmUzytkownicy.h"
#include "zaangazowanie/testing/PrawaRejestruPomoc.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

using Rejestr::TdtmUzytkownicy;
using Rejestr::TfrmUzytkownicy;

namespace {

// Position in the rights strings of the catalogue function with this code.
int bit(const char* kod) { return KatalogUprawnien::PozycjaKodu(QLatin1String(kod))->BIT_POZ; }

// A bit of a string as stored (trailing blanks of the column are no rights).
bool bitWBazie(const QVariant& v, int b) { return dmUzytkownicy::JestBit(dmUprawnienia::TekstPrawZBazy(v), b); }

class UzytkownicyRejestru : public kxtest::RejestrDbTest {
 protected:
  // The administrator gets read on ZaProg and ZaDok and write on ZaProg, becomes the session user
  // and has his rights opened. The window's checks on the logged-in user then see these rights.
  void SetUp() override {
    RejestrDbTest::SetUp();
    uprawnienia = std::make_unique<TdtmUprawnienia>(DB());
    admin = konto("ADMIN_T", 1);
    ustaw(admin, kxtest::BityRejestru({bit("ZaProg"), bit("ZaDok")}), kxtest::BityRejestru({bit("ZaProg")}));
    Session::Sesja().UstawUzytkownika(std::make_unique<TUser>(QStringLiteral("ADMIN_T"), DB(), QStringLiteral("x")));
    dmUprawnienia::OtworzPrawaZalogowanego(admin);
  }
  // The window goes before the module it was built on, and both go before logout, closing the
  // rights and the base class teardown, so nothing left open still refers to the session or the
  // database.
  void TearDown() override {
    okno.reset();
    modul.reset();
    Session::Sesja().Wyloguj();
    dmUprawnienia::ZamknijPrawaZalogowanego();
    uprawnienia.reset();
    RejestrDbTest::TearDown();
  }
  int konto(const char* login, int stan, const QVariant& grupa = QVariant()) {
    return kxtest::KontoRejestru(DB(), login, stan, grupa);
  }
  void ustaw(int id, const QByteArray& r, const QByteArray& w, int typ = 0, int idPoz = 0) {
    kxtest::UstawPrawaRejestru(DB(), id, r, w, typ, idPoz);
  }
  // The current row's strings.
  std::pair<QVariant, QVariant> biezace(int id, int typ = 0, int idPoz = 0) {
    // Only the current row (HIST = 0) for this user, kind and position is read. An empty pair
    // means there is no such row.
    db::Statement s(DB(), QStringLiteral("select RIGHTS_R, RIGHTS_W from FK_SEC_R where USERID = :U and HIST = 0 and "
                                         "TYP = :T and ID_POZ = :P"));
    s.setParams({{QStringLiteral("U"), id}, {QStringLiteral("T"), typ}, {QStringLiteral("P"), idPoz}});
    s.execute();
    if (!s.next()) return {};
    return {s.value(0), s.value(1)};
  }
  // Rows with HIST above 0 are archived earlier versions; each successful save in these tests adds
  // one.
  int historia(int id) {
    return DB().value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U and HIST > 0"), {{QStringLiteral("U"), id}})
        .toInt();
  }
  // The module must exist before the window, which takes it by reference.
  void otworz() {
    modul = std::make_unique<TdtmUzytkownicy>(DB());
    okno = std::make_unique<TfrmUzytkownicy>(*modul);
  }
  // The rights page of the user, in edit mode.
  void edytujUzytkownika(int id) {
    ASSERT_TRUE(modul->qryUsers.locate(QStringLiteral("ID"), id));
    okno->pcMain->setCurrentWidget(okno->tsUprawnienia);
    okno->pcUprawnienia->setCurrentWidget(okno->tsFunkcjeKonta);
    okno->btnEdytuj->click();
    ASSERT_TRUE(okno->TrybEdycji());
  }
  // Sets one box on the row with this code through an edit/post cycle, so the module's field rules
  // run as they would for a click.
  void zaznacz(db::Dataset& t, const char* kod, const char* pole, const QVariant& wartosc) {
    ASSERT_TRUE(t.locate(QStringLiteral("KOD_POZ"), QLatin1String(kod))) << kod;
    t.edit();
    t.fieldByName(QLatin1String(pole)).setValue(wartosc);
    t.post();
  }
  // Texts of all boxes shown so far, in order, for whole-list comparisons.
  QStringList pokazane() const {
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }

  std::unique_ptr<TdtmUprawnienia> uprawnienia;
  std::unique_ptr<TdtmUzytkownicy> modul;
  std::unique_ptr<TfrmUzytkownicy> okno;
  int admin = 0;
};

}  // namespace

// A user's save keeps rights bits that belong to no catalogue function, while a group's save,
// starting from empty strings, loses them. The group's ZaRapt is shown in the user's derived
// column but never written into the user's strings.
TEST_F(UzytkownicyRejestru, UnknownBitsStayForUsersAndGoForGroups) {
  const int wolny = 60;  // a position no function of the catalogue uses
  const int grupa = konto("GRUPA_T", -10);
  const int u = konto("KOWAL", 1, grupa);
  ustaw(u, kxtest::BityRejestru({wolny, bit("ZaDok")}), kxtest::BityRejestru({wolny}));
  ustaw(grupa, kxtest::BityRejestru({wolny, bit("ZaRapt")}), kxtest::BityRejestru({wolny}));
  otworz();
  EXPECT_TRUE(okno->Edycja);

  edytujUzytkownika(u);
  // the user's own boxes, the group's joined in the derived columns
  ASSERT_TRUE(modul->memSSecMenuUser.locate(QStringLiteral("KOD_POZ"), QStringLiteral("ZaRapt")));
  EXPECT_FALSE(modul->memSSecMenuUser.fieldByName(QStringLiteral("READ")).asBoolean());
  EXPECT_TRUE(modul->memSSecMenuUser.fieldByName(QStringLiteral("READ_G")).asBoolean());
  zaznacz(modul->memSSecMenuUser, "ZaSlw", "WRITE", true);  // write ticks read
  EXPECT_TRUE(modul->memSSecMenuUser.fieldByName(QStringLiteral("READ")).asBoolean());
  okno->btnZapisz->click();
  EXPECT_FALSE(okno->TrybEdycji());
  // The saved strings keep position 60 in both read and write, keep the earlier ZaDok read, and
  // add ZaSlw read and write.
  auto [r, w] = biezace(u);
  EXPECT_TRUE(bitWBazie(r, wolny));
  EXPECT_TRUE(bitWBazie(w, wolny));
  EXPECT_TRUE(bitWBazie(r, bit("ZaDok")));
  EXPECT_TRUE(bitWBazie(r, bit("ZaSlw")));
  EXPECT_TRUE(bitWBazie(w, bit("ZaSlw")));
  EXPECT_FALSE(bitWBazie(r, bit("ZaRapt")));  // the group's right is not written into the user's
  // One save adds one archived row.
  EXPECT_EQ(historia(u), 1);

  // the group's save starts from empty strings
  okno->pcMain->setCurrentWidget(okno->tsProfile);
  ASSERT_TRUE(modul->qryUserGrp.locate(QStringLiteral("ID"), grupa));
  // Editing a group first asks for confirmation; Yes is queued so the edit goes on.
  boxes.answer(gui::MsgButton::Yes);
  okno->btnEdytujGrupe->click();
  ASSERT_TRUE(okno->TrybEdycji());
  // Saving the group with no box changed still rewrites its strings from the boxes, so position 60
  // is dropped while ZaRapt read stays.
  okno->btnZapiszGrupe->click();
  EXPECT_FALSE(okno->TrybEdycji());
  std::tie(r, w) = biezace(grupa);
  EXPECT_FALSE(bitWBazie(r, wolny));
  EXPECT_FALSE(bitWBazie(w, wolny));
  EXPECT_TRUE(bitWBazie(r, bit("ZaRapt")));
  EXPECT_EQ(historia(grupa), 1);
  // That question is the only box shown in the whole test.
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral(
                            "Edycja uprawnień grupy może spowodować zmianę uprawnień należących do niej użytkowników.\r\n"
                            "Czy kontynuować?")});
}

TEST_F(UzytkownicyRejestru, EditRulesOfTheBoxes) {
  const int u = konto("KOWAL", 1);
  ustaw(u, kxtest::BityRejestru({bit("ZaDok"), bit("ZaDokDo")}), kxtest::BityRejestru({bit("ZaDok"), bit("ZaDokDo")}));
  DB().execute(QStringLiteral("update or insert into KX_S_JB_TYPY (TYP_JB, NAZWA) values ('T', 'Testowe') matching (TYP_JB)"));
  // Two units of a test type are added, each its own parent, so the units page has known rows.
  for (const int id : {990001, 990002})
    DB().execute(QStringLiteral("insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) values (:ID, :ID, :KOD, 'T', "
                                ":KOD)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("KOD"), QStringLiteral("T-%1").arg(id)}});
  otworz();
  edytujUzytkownika(u);
  db::MemTable& t = modul->memSSecMenuUser;
  ASSERT_TRUE(t.locate(QStringLiteral("KOD_POZ"), QStringLiteral("ZaDok")));
  EXPECT_TRUE(t.fieldByName(QStringLiteral("WRITE")).asBoolean());
  zaznacz(t, "ZaDok", "READ", false);  // unticking read unticks write
  EXPECT_FALSE(t.fieldByName(QStringLiteral("WRITE")).asBoolean());
  // a box the kind of right does not carry stays empty
  ASSERT_TRUE(t.locate(QStringLiteral("KOD_POZ"), QStringLiteral("ZaDokDo")));
  // The ZaDokDo row shows its right in RIGHTS and has no read box. Setting that box raises, and
  // cancel drops the unfinished edit.
  EXPECT_TRUE(t.fieldByName(QStringLiteral("RIGHTS")).asBoolean());
  EXPECT_TRUE(t.fieldByName(QStringLiteral("READ")).isNull());
  t.edit();
  EXPECT_ANY_THROW(t.fieldByName(QStringLiteral("READ")).setValue(true));
  t.cancel();
  okno->btnZapisz->click();
  auto [r, w] = biezace(u);
  // Unticking read cleared both ZaDok bits, while ZaDokDo keeps the write bit it had.
  EXPECT_FALSE(bitWBazie(r, bit("ZaDok")));
  EXPECT_FALSE(bitWBazie(w, bit("ZaDok")));
  EXPECT_TRUE(bitWBazie(w, bit("ZaDokDo")));

  // units: the same rule, the type rows mark their change, and the fills
  okno->pcUprawnienia->setCurrentWidget(okno->tsJednostki);
  ASSERT_FALSE(modul->memSSecJB.isEmpty());
  // Edit mode is entered again on the units page. btnOdczytZapis then fills read and write, as the
  // first unit's WRITE shows.
  okno->btnEdytuj->click();
  okno->btnOdczytZapis->click();
  modul->memSSecJB.first();
  EXPECT_TRUE(modul->memSSecJB.fieldByName(QStringLiteral("WRITE")).asBoolean());
  modul->memSSecJB.edit();
  modul->memSSecJB.fieldByName(QStringLiteral("READ")).setValue(false);
  modul->memSSecJB.post();
  EXPECT_FALSE(modul->memSSecJB.fieldByName(QStringLiteral("WRITE")).asBoolean());
  const qint64 pierwsza = modul->memSSecJB.fieldByName(QStringLiteral("ID_JB")).value().toLongLong();
  modul->memSSecJBTyp.first();
  modul->memSSecJBTyp.edit();
  // Ticking READ on a type row sets its CHANGE flag.
  modul->memSSecJBTyp.fieldByName(QStringLiteral("READ")).setValue(true);
  modul->memSSecJBTyp.post();
  EXPECT_TRUE(modul->memSSecJBTyp.fieldByName(QStringLiteral("CHANGE")).asBoolean());
  okno->btnZapisz->click();
  EXPECT_FALSE(okno->TrybEdycji());
  // Unit rights are stored as TYP 1 rows keyed by the unit id. For the first unit, bit 1 must be
  // clear in both strings.
  const auto [jr, jw] = biezace(u, 1, int(pierwsza));
  EXPECT_FALSE(bitWBazie(jr, 1));
  EXPECT_FALSE(bitWBazie(jw, 1));
  const int wiersze = DB().value(QStringLiteral("select count(*) from FK_SEC_R where USERID = :U and HIST = 0 and TYP = 1"),
                                 {{QStringLiteral("U"), u}})
                          .toInt();
  // only the units whose boxes differ from what was stored get a row: the first is back at (no, no)
  EXPECT_EQ(wiersze, modul->memSSecJB.recordCount() - 1);
  // PoziomUprawnieniaJednostki must give 1 for the cleared unit and 5 for the second test unit,
  // which was left as filled.
  EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaJednostki(pierwsza, u), 1);
  EXPECT_EQ(dmUprawnienia::PoziomUprawnieniaJednostki(990002, u), 5);
}

// The administrator's group is given ZaProg read and write, then the administrator's own ZaProg
// write box is cleared. The save must be refused with a message, stay in edit mode and store
// nothing.
TEST_F(UzytkownicyRejestru, OwnWriteOfProgramCannotBeRemoved) {
  const int grupa = konto("GRUPA_A", -10);
  DB().execute(QStringLiteral("update USER_ set GRUPA = :G where ID = :U"), {{QStringLiteral("G"), grupa}, {QStringLiteral("U"), admin}});
  ustaw(grupa, kxtest::BityRejestru({bit("ZaProg")}), kxtest::BityRejestru({bit("ZaProg")}));
  otworz();
  const auto przed = biezace(admin);
  edytujUzytkownika(admin);
  zaznacz(modul->memSSecMenuUser, "ZaProg", "WRITE", false);
  boxes.answer(gui::MsgButton::Ok);
  okno->btnZapisz->click();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Należy nadać aktualnie zalogowanemu użytkownikowi\ruprawnienia do "
                                                   "odczytu i zapisu dla funkcji: \"Program\" (edycja uprawnień).")});
  EXPECT_TRUE(okno->TrybEdycji());  // the edit goes on, nothing is saved
  EXPECT_EQ(biezace(admin), przed);
  EXPECT_EQ(historia(admin), 0);
  // Abandoning leaves edit mode and drops the box changes.
  okno->btnPorzuc->click();
  EXPECT_FALSE(okno->TrybEdycji());
  ASSERT_TRUE(modul->memSSecMenuUser.locate(QStringLiteral("KOD_POZ"), QStringLiteral("ZaProg")));
  EXPECT_TRUE(modul->memSSecMenuUser.fieldByName(QStringLiteral("WRITE")).asBoolean());  // the box comes back

  // the group of the logged-in user likewise
  boxes.clear();
  okno->pcMain->setCurrentWidget(okno->tsProfile);
  ASSERT_TRUE(modul->qryUserGrp.locate(QStringLiteral("ID"), grupa));
  // Yes is queued for the group edit question and Ok for the refusal, so two boxes appear, the
  // refusal second.
  boxes.answer(gui::MsgButton::Yes);
  okno->btnEdytujGrupe->click();
  zaznacz(modul->memSSecMenuGrp, "ZaProg", "READ", false);
  boxes.answer(gui::MsgButton::Ok);
  okno->btnZapiszGrupe->click();
  ASSERT_EQ(pokazane().size(), 2);
  EXPECT_EQ(pokazane()[1], QStringLiteral("Aktualnie zalogowany użytkownik należy do tej grupy.\rTrzeba przypisać jej "
                                          "uprawnienia do odczytu i zapisu dla funkcji \"Program\" (edycja uprawnień)."));
  EXPECT_EQ(historia(grupa), 0);
}

TEST_F(UzytkownicyRejestru, DeleteAndBlockFollowKorvex) {
  // USER_HIST is emptied so the final count covers only the rows these steps add.
  DB().execute(QStringLiteral("delete from USER_HIST"));
  const int nowy = konto("NOWY_T", -1);
  const int aktywny = konto("AKTYWNY", 1);
  otworz();
  struct Krok {
    int id;
    // Pointer to the window's button member, clicked through okno in each step.
    QPushButton* TfrmUzytkownicy::*przycisk;
    bool usuniete;
    int stanPo;
    const char* poprzedni;  // the history row's previous state, none: no row
  };
  // A new account (-1) is deleted outright. The active one is blocked to state 3, blocked again
  // back to 1, then deleted to 0. Each of these three steps adds a history row holding the
  // previous state's name.
  const Krok kroki[] = {
      {nowy, &TfrmUzytkownicy::btnUsun, true, 0, nullptr},
      {aktywny, &TfrmUzytkownicy::btnBlokuj, false, 3, "aktywne"},
      {aktywny, &TfrmUzytkownicy::btnBlokuj, false, 1, "czasowo zablokowane"},
      {aktywny, &TfrmUzytkownicy::btnUsun, false, 0, "aktywne"},
  };
  int wiersze = 0;
  for (const Krok& k : kroki) {
    SCOPED_TRACE(k.id);
    ASSERT_TRUE(modul->qryUsers.locate(QStringLiteral("ID"), k.id));
    // The delete band and the note are filled before each click, and each action must clear both
    // afterwards.
    okno->bandUsun->setChecked(true);
    okno->memUwagiStanu->setPlainText(QStringLiteral("powód"));
    (okno.get()->*k.przycisk)->click();
    EXPECT_FALSE(okno->bandUsun->isChecked());
    EXPECT_TRUE(okno->memUwagiStanu->toPlainText().isEmpty());
    const QVariant stan = DB().value(QStringLiteral("select ISACTIVE from USER_ where ID = :ID"), {{QStringLiteral("ID"), k.id}});
    if (k.usuniete) {
      // A deleted account has no row, so the select yields null.
      EXPECT_TRUE(stan.isNull());
      continue;
    }
    EXPECT_EQ(stan.toInt(), k.stanPo);
    ++wiersze;
    db::Statement s(DB(), QStringLiteral("select first 1 OPER_TYPE, LAST_VALUE, OPERATOR, NOTE from USER_HIST where "
                                         "USER_ID = :U order by ID desc"));
    s.setParam(QStringLiteral("U"), k.id);
    s.execute();
    ASSERT_TRUE(s.next());
    // The newest history row has OPER_TYPE 1, the previous state's name, the administrator as
    // operator, and the note.
    EXPECT_EQ(s.value(0).toInt(), 1);
    EXPECT_EQ(s.value(1).toString(), QLatin1String(k.poprzedni));
    EXPECT_EQ(s.value(2).toInt(), admin);
    EXPECT_EQ(s.value(3).toString(), QStringLiteral("powód"));
  }
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from USER_HIST")).toInt(), wiersze);
  EXPECT_EQ(okno->lblStanKonta->text(), QStringLiteral("nieaktywne"));
  EXPECT_FALSE(okno->btnUsun->isEnabled());  // state 0: nothing more to delete
  // the logged-in user cannot lock himself out
  ASSERT_TRUE(modul->qryUsers.locate(QStringLiteral("ID"), admin));
  boxes.answer(gui::MsgButton::Ok);
  okno->btnUsun->click();
  EXPECT_EQ(DB().value(QStringLiteral("select ISACTIVE from USER_ where ID = :ID"), {{QStringLiteral("ID"), admin}}).toInt(), 1);
}

TEST_F(UzytkownicyRejestru, AFailingInsertKeepsTheOldRights) {
  const int u = konto("KOWAL", 1);
  ustaw(u, kxtest::BityRejestru({bit("ZaDok")}), kxtest::BityRejestru({}));
  // A trigger raises a database exception on any FK_SEC_R insert for this user, so the save fails
  // after it has begun writing.
  DB().execute(QStringLiteral("create exception FK_TEST_ODMOWA 'odmowa zapisu'"));
  DB().execute(QStringLiteral("create trigger FK_TEST_ODMOWA_BI for FK_SEC_R before insert as begin "
                              "if (new.USERID = %1) then exception FK_TEST_ODMOWA; end").arg(u));
  otworz();
  const auto przed = biezace(u);
  edytujUzytkownika(u);
  zaznacz(modul->memSSecMenuUser, "ZaRapt", "READ", true);
  boxes.answer(gui::MsgButton::Ok);
  okno->btnZapisz->click();
  // The failure appears in the standard error box. The old current row is untouched, no history
  // row remains, and the connection is back in auto-commit.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" BŁĄD "));
  EXPECT_EQ(biezace(u), przed);
  EXPECT_EQ(historia(u), 0);
  EXPECT_TRUE(DB().autoCommit());
}

TEST_F(UzytkownicyRejestru, UnitsTabAndPasswordHandOver) {
  const int u = konto("KOWAL", 1);
  // PASS_HASH 0 with a value in PAS marks a plain password. The contact has a leading space, and
  // the names hold characters that must be URL-encoded.
  DB().execute(QStringLiteral("update USER_ set PASS_HASH = 0, PAS = 'tajne', CONTACT = ' jan.kowalski@urzad.pl', "
                              "IMIE = 'Łucja & Jan', NAZWISKO = 'Żak?' where ID = :U"),
               {{QStringLiteral("U"), u}});
  // Read on I_JB alone, without write.
  ustaw(u, kxtest::BityRejestru({bit("I_JB")}), kxtest::BityRejestru({}));
  otworz();
  ASSERT_TRUE(modul->qryUsers.locate(QStringLiteral("ID"), u));
  okno->pcMain->setCurrentWidget(okno->tsUprawnienia);
  // read of all units: the tab without its read column; read and write: no tab
  const int strona = okno->pcUprawnienia->indexOf(okno->tsJednostki);
  EXPECT_TRUE(okno->pcUprawnienia->isTabVisible(strona));
  EXPECT_FALSE(okno->dbgJednostki->columns()[std::size_t(okno->dbgJednostki->columnOf(QStringLiteral("READ")))].visible);
  // After write is granted too, PokazUprawnienia must read the rights again and hide the tab.
  ustaw(u, kxtest::BityRejestru({bit("I_JB")}), kxtest::BityRejestru({bit("I_JB")}));
  okno->PokazUprawnienia();
  EXPECT_FALSE(okno->pcUprawnienia->isTabVisible(strona));

  // plain password: the hand-over is offered, and names the login only
  okno->pcMain->setCurrentWidget(okno->tsUzytkownicy);
  EXPECT_TRUE(okno->btnWyslijHaslo->isEnabled());
  // The mailto link drops the contact's leading space and carries a subject and a body that greets
  // by name and gives only the login; the password never appears.
  const QString adres = okno->AdresPocztyHasla().toString(QUrl::FullyEncoded);
  EXPECT_TRUE(adres.startsWith(QLatin1String("mailto:jan.kowalski@urzad.pl?subject="))) << adres.toStdString();
  EXPECT_FALSE(adres.contains(QLatin1String("tajne")));
  EXPECT_TRUE(adres.contains(QLatin1String("&body=Pan%2FPani%20%C5%81ucja%20%26%20Jan%20%C5%BBak%3F%3A%20Login%3A%20KOWAL")))
      << adres.toStdString();
  EXPECT_EQ(adres.count(u'&'), 1);  // the names' "&" is encoded
  // poczta collects what the click hands over; exactly one address is expected.
  uzyt::Poczta poczta;
  okno->btnWyslijHaslo->click();
  ASSERT_EQ(poczta.adresy.size(), 1);
  // The print row gives the login under USERID and leaves PAS null, so no password is printed.
  db::MemTable& wiersz = okno->WierszWydruku();
  EXPECT_EQ(wiersz.fieldByName(QStringLiteral("USERID")).asString(), QStringLiteral("KOWAL"));
  EXPECT_TRUE(wiersz.fieldByName(QStringLiteral("PAS")).isNull());
}

// A new account as Korvex makes it: state -1, a plain empty password for the first login in
// Korvex, the creator and operator the logged-in user; a taken login is refused.
TEST_F(UzytkownicyRejestru, NewAccountsAndGroupsAsKorvexMakesThem) {
  otworz();
  db::SqlQuery& u = modul->qryUsers;
  u.append();
  u.fieldByName(QStringLiteral("USERID")).setValue(QStringLiteral("NOWAK_T"));
  u.fieldByName(QStringLiteral("IMIE")).setValue(QStringLiteral("Anna"));
  u.post();
  EXPECT_EQ(u.fieldByName(QStringLiteral("USERID")).asString(), QStringLiteral("NOWAK_T"));  // positioned on it
  // The other stored defaults are checked as well: FAIL_MAX 0, PTYPE 0 and today's date in
  // CR_DATE.
  db::Statement s(DB(), QStringLiteral("select ISACTIVE, PASS_HASH, PAS, CREATOR, OPERATOR_, FAIL_MAX, PTYPE, CR_DATE from "
                                       "USER_ where USERID = 'NOWAK_T'"));
  s.execute();
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toInt(), -1);
  EXPECT_EQ(s.value(1).toInt(), 0);
  EXPECT_TRUE(s.value(2).isNull());
  EXPECT_EQ(s.value(3).toInt(), admin);
  EXPECT_EQ(s.value(4).toInt(), admin);
  EXPECT_EQ(s.value(5).toInt(), 0);
  EXPECT_EQ(s.value(6).toInt(), 0);
  EXPECT_EQ(s.value(7).toDate(), QDate::currentDate());
  s.close();
  EXPECT_EQ(okno->lblStanKonta->text(), QStringLiteral("przed pierwszym logowaniem"));
  // the register logs in only active accounts: the first login is Korvex's
  EXPECT_THROW(TUser(QStringLiteral("NOWAK_T"), DB(), QString()), EAuthentication);

  // Ok is queued for the duplicate-login box. The refused post must be cancelled to leave insert
  // state.
  boxes.answer(gui::MsgButton::Ok);
  u.append();
  u.fieldByName(QStringLiteral("USERID")).setValue(QStringLiteral("NOWAK_T"));
  EXPECT_ANY_THROW(u.post());
  u.cancel();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Wybrany identyfikator użytkownika już istnieje w bazie.")});
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from USER_ where USERID = 'NOWAK_T'")).toInt(), 1);

  // a group: hashed kind, state -10
  db::SqlQuery& g = modul->qryUserGrp;
  g.append();
  g.fieldByName(QStringLiteral("POSITION_")).setValue(QStringLiteral("Księgowość"));
  g.post();
  // Only POSITION_ was filled in, so the group is found under the default login 'Nowa grupa'.
  EXPECT_EQ(DB().value(QStringLiteral("select ISACTIVE || '/' || PASS_HASH from USER_ where USERID = 'Nowa grupa'")).toString(),
            QStringLiteral("-10/1"));
}
