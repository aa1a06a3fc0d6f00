// The budget years, decision makers, financing sources and contractors: their rules on the real
// database and their windows offscreen, as a logged user with or without the rights to them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dmSlwBOkna.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmDecydenci.h"
#include "korvex/dictionaries/fmKontr.h"
#include "korvex/dictionaries/fmLataB.h"
#include "korvex/dictionaries/fmZrFin.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/DbError.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// The warning shown when a year row is held by another connection.
const QString kZablokowanyRok = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

// A private database whose current budget year is 2024, a logged user with or without the rights
// to these dictionaries, and a second workstation.
class MaleSlowniki : public kxtest::SlownikiDbTest {
 protected:
  // Each test starts logged in with all the rights to these dictionaries; drugie is a second
  // connection to the same database, which sees only committed rows and can hold row locks against
  // ours.
  void SetUp() override {
    SlownikiDbTest::SetUp();
    sesja = std::make_unique<kxtest::SesjaTestu>();
    zaloguj(true);
    drugie = db_->connect();
  }
  void TearDown() override {
    // The second connection goes first, then every hold on the shared dictionary module is given
    // back until dtmSlwB() is null, so a module opened by one test never reaches the next.
    drugie.reset();
    while (dtmSlwB()) dmSlwB::ZwolnijDtmSlwB();
    sesja.reset();
    SlownikiDbTest::TearDown();
  }

 public:
  // A new account with all or none of the rights to these dictionaries, logged in. The yes/no
  // right to contractor types lives in the write bit alone.
  void zaloguj(bool prawa) {
    auto bit = [](const char* kod) { return uzyt::BitFunkcji(QLatin1String(kod)); };
    // r holds the read bits and w the write bits; without rights both are empty.
    const QByteArray r = prawa ? uzyt::Bity({bit("S_Lata"), bit("S_Dec"), bit("S_ZrF"), bit("S_Kon")}) : uzyt::Bity({});
    const QByteArray w =
        prawa ? uzyt::Bity({bit("S_Lata"), bit("S_Dec"), bit("S_ZrF"), bit("S_Kon"), bit("S_KonT")}) : uzyt::Bity({});
    uzyt::Konto k;
    // The counter makes each login unique, so zaloguj may be called several times in one test.
    k.login = QStringLiteral("U%1").arg(++konta_);
    const int id = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), id, r, w);
    sesja->s().UserID = id;
    // qryUserRights is closed, given the new account's id and reopened; dmMain::Uprawnienie then
    // answers for the new account, as the first test checks.
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), id);
    dm().qryUserRights.open();
  }
  // Counts through drugie, so a row counts only once it is committed.
  int liczDrugim(const QString& s, const QVariantMap& p = {}) { return drugie->value(s, p).toInt(); }
  void lata(const QStringList& lata) {
    // Replaces all budget years with the given ones, in the given order.
    sql(QStringLiteral("DELETE FROM KX_LATA"));
    for (const QString& r : lata) sql(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES (:R)"), {{QStringLiteral("R"), r}});
  }
  int uchwala(const QString& rok, const QVariant& decydent = {}) {
    // A resolution of the given year, naming a decision maker through ID_DECYD when one is given,
    // committed so the delete guards see it.
    const int id = zasiew()
                       .akt({.data = QDate(2024, 1, 10),
                             .rok = rok,
                             .status = 1,
                             .podtyp = 0,
                             .dataUod = QVariant(),
                             .inne = {{QStringLiteral("ID_DECYD"), decydent}}})
                       .idUchwaly();
    DB().commit();
    return id;
  }
  int typZrodla(const QString& kod, const QString& rodzaj = QStringLiteral("V")) {
    // Key 0 lets the database give the key, which RETURNING hands back; each of these helpers
    // commits so that the windows' queries and drugie see the row. Source types default to kind V.
    const int id = DB().value(QStringLiteral("INSERT INTO KX_S_TYPY_ZRFIN (ID_TYP, KOD, NAZWA, RODZAJ) VALUES (0, :K, "
                                             ":K, :R) RETURNING ID_TYP"),
                              {{QStringLiteral("K"), kod}, {QStringLiteral("R"), rodzaj}})
                         .toInt();
    DB().commit();
    return id;
  }
  int zrodlo(const QString& przeplyw, const QString& kod, int typ) {
    // A source with the given flow letter; its code also serves as its short name.
    const int id =
        DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, ID_TYP) VALUES (0, :P, "
                                  ":K, :K, :T) RETURNING ID_ZRFIN"),
                   {{QStringLiteral("P"), przeplyw}, {QStringLiteral("K"), kod}, {QStringLiteral("T"), typ}})
            .toInt();
    DB().commit();
    return id;
  }
  int kontrahent(const QString& kod, const QString& nazwa, const QString& nip = {}) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_S_KONTR (ID_KONTR, KOD_KONTR, NAZWA, NIP) VALUES (0, :K, "
                                             ":N, :P) RETURNING ID_KONTR"),
                              {{QStringLiteral("K"), kod}, {QStringLiteral("N"), nazwa}, {QStringLiteral("P"), nip}})
                         .toInt();
    DB().commit();
    return id;
  }
  int decydent(const QString& kod) {
    // The code doubles as the short name.
    const int id = DB().value(QStringLiteral("INSERT INTO KX_DECYDENCI (ID_DECYD, KOD, SKROT) VALUES (0, :K, :K) "
                                             "RETURNING ID_DECYD"),
                              {{QStringLiteral("K"), kod}})
                         .toInt();
    DB().commit();
    return id;
  }
  QStringList teksty() {
    // Texts of all boxes shown so far, in order.
    QStringList t;
    for (const auto& b : boxes.shown()) t << b.text;
    return t;
  }
  std::unique_ptr<kxtest::SesjaTestu> sesja;
  std::unique_ptr<db::Connection> drugie;
  int konta_ = 0;
};

}  // namespace

// ------------------------------------------------------------------ rights

TEST_F(MaleSlowniki, TheTestUserHoldsTheRightsHeIsGiven) {
  // S_Lata has read and write bits, which gives full access; S_KonT has only a write bit, which
  // gives yes.
  EXPECT_EQ(dmMain::Uprawnienie(QStringLiteral("S_Lata")), dmMain::DostepPelny);
  EXPECT_EQ(dmMain::Uprawnienie(QStringLiteral("S_KonT")), dmMain::DostepTak);
  // The account without rights takes over at once.
  zaloguj(false);
  EXPECT_EQ(dmMain::Uprawnienie(QStringLiteral("S_Dec")), dmMain::DostepBrak);
  EXPECT_EQ(dmMain::Uprawnienie(QStringLiteral("S_KonT")), dmMain::DostepBrak);
}

// ------------------------------------------------------------------ budget years

TEST_F(MaleSlowniki, NowyProposesTheYearAfterTheLastOrThisCalendarYear) {
  struct Przypadek {
    const char* nazwa;
    QStringList lata;
    int proponowany;
  };
  // 2030 and 2023 give 2031: the highest year counts, not the last one inserted.
  const Przypadek przypadki[] = {
      {"two years", {QStringLiteral("2023"), QStringLiteral("2024")}, 2025},
      {"years out of order", {QStringLiteral("2030"), QStringLiteral("2023")}, 2031},
      {"no year", {}, QDate::currentDate().year()},
  };
  otworz();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    lata(p.lata);
    // A new window per case reads the years as they are now.
    TfrmLataB okno;
    okno.show();
    okno.btnNewClick();
    EXPECT_TRUE(okno.pnlNewU->isVisibleTo(&okno));
    EXPECT_EQ(okno.edRokNowy->value(), p.proponowany);
    okno.btnNewUCancelClick();
    EXPECT_FALSE(okno.pnlNewU->isVisibleTo(&okno));
    // Delete is enabled only when there is a year to delete.
    EXPECT_EQ(okno.btnDel->isEnabled(), !p.lata.isEmpty());
    dtmSlwB()->qryLataB.close();  // another window, another list
    dtmSlwB()->qryLataB.open();
    // Closing is checked only with years, since a window without a year refuses to close.
    if (!p.lata.isEmpty()) {
      ASSERT_TRUE(okno.FormClose());
    }
  }
  TfrmLataB okno;
  // The new-year spin box is bounded from 2000 to 2080.
  EXPECT_EQ(okno.edRokNowy->minimum(), 2000);
  EXPECT_EQ(okno.edRokNowy->maximum(), 2080);
}

TEST_F(MaleSlowniki, AWindowWithoutAYearStaysOpenUntilOneIsAddedWhichBecomesCurrent) {
  lata({});
  otworz();
  TfrmLataB okno;
  okno.show();
  // One Ok for the information box shown on the refused close.
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(okno.FormClose());
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Musisz wprowadzić rok!!!")});
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Information);

  okno.btnNewClick();
  okno.edRokNowy->setValue(2026);
  // runGuarded returns true when the click raised no error.
  ASSERT_TRUE(gui::runGuarded([&] { okno.btnNewUZapisClick(); }));
  EXPECT_FALSE(okno.pnlNewU->isVisibleTo(&okno));
  EXPECT_TRUE(okno.btnDel->isEnabled());
  // saved at once: the other workstation sees it
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_LATA WHERE ROKB = '2026'")), 1);
  EXPECT_TRUE(okno.FormClose());
  // The year just added becomes the current budget year on closing, and no further box appeared.
  EXPECT_EQ(dm().RokBiezacy(), QStringLiteral("2026"));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(MaleSlowniki, ClosingMakesTheYearSelectedInTheListCurrent) {
  lata({QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2025")});
  otworz();
  TfrmLataB okno;
  okno.show();
  // Selecting 2023 in the window's list is enough: closing makes it current and moves dm().qryLata
  // onto it, with no box.
  ASSERT_TRUE(dtmSlwB()->qryLataB.locate(QStringLiteral("ROKB"), QStringLiteral("2023")));
  EXPECT_TRUE(okno.FormClose());
  EXPECT_EQ(dm().RokBiezacy(), QStringLiteral("2023"));
  EXPECT_EQ(dm().qryLata.fieldByName(QStringLiteral("ROKB")).asString(), QStringLiteral("2023"));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MaleSlowniki, TheWindowOpensOnTheCurrentYearAndClosingAtOnceKeepsIt) {
  lata({QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2025")});
  otworz();
  TfrmLataB okno;
  okno.show();
  // The list starts on the current year 2024, so closing without moving keeps it.
  EXPECT_EQ(dtmSlwB()->qryLataB.fieldByName(QStringLiteral("ROKB")).asString(), QStringLiteral("2024"));
  EXPECT_TRUE(okno.FormClose());
  EXPECT_EQ(dm().RokBiezacy(), QStringLiteral("2024"));
}

TEST_F(MaleSlowniki, AYearAddedTwiceIsRefusedAndGivenUpWhenTheWindowCloses) {
  lata({QStringLiteral("2024")});
  otworz();
  TfrmLataB okno;
  okno.show();
  okno.btnNewClick();
  okno.edRokNowy->setValue(2024);
  boxes.answer(MsgButton::Ok);
  // A duplicate year is refused with one box; the record stays in Insert state and the panel stays
  // open.
  EXPECT_FALSE(gui::runGuarded([&] { okno.btnNewUZapisClick(); }));
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Wartosc musi byc unikalna!")});
  EXPECT_EQ(dtmSlwB()->qryLataB.state(), db::DatasetState::Insert);
  EXPECT_TRUE(okno.pnlNewU->isVisibleTo(&okno));

  // Closing gives up the pending insert instead of refusing, and only the first 2024 remains in
  // the table.
  EXPECT_TRUE(okno.FormClose());
  EXPECT_EQ(dm().RokBiezacy(), QStringLiteral("2024"));
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_LATA")), 1);
}

TEST_F(MaleSlowniki, AYearWithAResolutionStaysAndAnEmptyOneGoesAtOnce) {
  lata({QStringLiteral("2023"), QStringLiteral("2024")});
  // A resolution of 2023 makes that year undeletable.
  uchwala(QStringLiteral("2023"));
  otworz();
  TfrmLataB okno;
  okno.show();
  db::SqlQuery& q = dtmSlwB()->qryLataB;

  ASSERT_TRUE(q.locate(QStringLiteral("ROKB"), QStringLiteral("2023")));
  boxes.answer(MsgButton::Ok);
  // Refused with a warning and without a question; both years remain.
  EXPECT_FALSE(gui::runGuarded([&] { okno.btnDelClick(); }));
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Usuniecie roku budzetowego nie jest mozliwe!")});
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
  EXPECT_EQ(q.recordCount(), 2);

  ASSERT_TRUE(q.locate(QStringLiteral("ROKB"), QStringLiteral("2024")));
  EXPECT_TRUE(gui::runGuarded([&] { okno.btnDelClick(); }));  // no question
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(q.recordCount(), 1);
  // Deleted and committed at once: drugie no longer sees 2024.
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_LATA WHERE ROKB = '2024'")), 0);
}

TEST_F(MaleSlowniki, TwoWorkstationsCannotEditTheSameYear) {
  lata({QStringLiteral("2023"), QStringLiteral("2024")});
  TdtmSlwB& s = otworz();
  db::SqlQuery& q = s.qryLataB;

  // the other workstation edits 2024: ours is stopped at once
  drugie->execute(QStringLiteral("UPDATE KX_LATA SET ROKB = ROKB WHERE ROKB = '2024'"));
  ASSERT_TRUE(q.locate(QStringLiteral("ROKB"), QStringLiteral("2024")));
  boxes.answer(MsgButton::Ok);
  // Our edit stops with the warning and SilentAbort, leaving the dataset in Browse.
  EXPECT_THROW(q.edit(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{kZablokowanyRok});
  EXPECT_EQ(q.state(), db::DatasetState::Browse);
  // Rolling back frees the row for our edit.
  drugie->rollback();

  // ours holds it now until the post commits
  q.edit();
  // While our edit is open, drugie's update must fail with a lock conflict.
  try {
    drugie->execute(QStringLiteral("UPDATE KX_LATA SET ROKB = ROKB WHERE ROKB = '2024'"));
    ADD_FAILURE() << "the other workstation was not stopped";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isLockConflict()) << qPrintable(e.text());
  }
  drugie->rollback();
  q.fieldByName(QStringLiteral("ROKB")).setValue(QStringLiteral("2027"));
  // The post commits: drugie sees 2027 and can update it without a conflict.
  q.post();
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_LATA WHERE ROKB = '2027'")), 1);
  drugie->execute(QStringLiteral("UPDATE KX_LATA SET ROKB = ROKB WHERE ROKB = '2027'"));
  drugie->rollback();

  // an empty year is refused before it reaches the database
  ASSERT_TRUE(q.locate(QStringLiteral("ROKB"), QStringLiteral("2023")));
  q.edit();
  q.fieldByName(QStringLiteral("ROKB")).setValue(QString());
  boxes.answer(MsgButton::Ok);
  // post throws SilentAbort after the box; cancel then restores the row.
  EXPECT_THROW(q.post(), SilentAbort);
  EXPECT_EQ(teksty().last(), QStringLiteral("Wartosc musi zostac podana!"));
  q.cancel();
}

TEST_F(MaleSlowniki, LeavingAYearPostsThePendingYearlyTaskDescription) {
  lata({QStringLiteral("2023"), QStringLiteral("2024")});
  TdtmSlwB& s = otworz();
  // The yearly task description depends on the current year; its post is made to fail here.
  s.qryLataB.first();
  bool zapisano = false;
  s.qryKX_ZADANIA.beforePost = [&](db::Dataset&) {
    zapisano = true;
    throw SilentAbort();  // what it would store is not this test's concern
  };
  // Parameters 0 and 2023 open the description query for the first year, and append leaves a
  // record pending.
  s.qryKX_ZADANIA.setParam(QStringLiteral("ID_ZADANIA"), 0);
  s.qryKX_ZADANIA.setParam(QStringLiteral("ROK"), QStringLiteral("2023"));
  s.qryKX_ZADANIA.open();
  s.qryKX_ZADANIA.append();
  EXPECT_THROW(s.qryLataB.next(), SilentAbort);  // a refused description keeps the year
  EXPECT_TRUE(zapisano);
  EXPECT_EQ(s.qryLataB.fieldByName(QStringLiteral("ROKB")).asString(), QStringLiteral("2023"));
  s.qryKX_ZADANIA.cancel();
}

TEST_F(MaleSlowniki, WithoutTheRightTheYearsCanOnlyBeChosen) {
  lata({QStringLiteral("2023"), QStringLiteral("2024")});
  zaloguj(false);
  otworz();
  TfrmLataB okno;
  okno.show();
  // Without rights new, delete and grid editing are off, yet choosing a year and closing still
  // makes it current.
  EXPECT_FALSE(okno.btnNew->isEnabled());
  EXPECT_FALSE(okno.btnDel->isEnabled());
  EXPECT_TRUE(okno.grdLata->isReadOnly());
  ASSERT_TRUE(dtmSlwB()->qryLataB.locate(QStringLiteral("ROKB"), QStringLiteral("2023")));
  EXPECT_TRUE(okno.FormClose());
  EXPECT_EQ(dm().RokBiezacy(), QStringLiteral("2023"));
}

// ------------------------------------------------------------------ delete guards

TEST_F(MaleSlowniki, DeleteGuardsRefuseWhileRowsReferToTheEntry) {
  struct Przypadek {
    const char* nazwa;
    std::function<db::Dataset&(TdtmSlwB&)> zbior;
    QString klucz;
    std::function<QVariant(MaleSlowniki&)> przygotuj;  // the row to delete
    QString ostrzezenie;                               // empty: the delete goes through
    QString zostaje;                                   // counts the row in the database
  };
  // Adds a plan row that refers to the entry through the given column, with a key from GEN_KX.
  const auto wPlanie = [](MaleSlowniki& t, const char* kolumna, const QVariant& id) {
    t.sql(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, %1) VALUES (GEN_ID(GEN_KX, 1), :ID)").arg(QLatin1String(kolumna)),
          {{QStringLiteral("ID"), id}});
  };
  // The cases pair an entry that something refers to, whose delete must be refused with a warning,
  // with a free entry of the same dictionary.
  const Przypadek przypadki[] = {
      {"a decision maker named by a resolution", [](TdtmSlwB& s) -> db::Dataset& { return s.qryDecyd; },
       QStringLiteral("ID_DECYD"),
       [](MaleSlowniki& t) -> QVariant {
         const int id = t.decydent(QStringLiteral("RADA"));
         t.uchwala(QStringLiteral("2024"), id);
         return id;
       },
       QStringLiteral("Usuniecie tego decydenta nie jest mozliwe!"),
       QStringLiteral("SELECT COUNT(*) FROM KX_DECYDENCI WHERE ID_DECYD = :ID")},
      {"a decision maker nobody names", [](TdtmSlwB& s) -> db::Dataset& { return s.qryDecyd; },
       QStringLiteral("ID_DECYD"), [](MaleSlowniki& t) -> QVariant { return t.decydent(QStringLiteral("WOJT")); }, {},
       QStringLiteral("SELECT COUNT(*) FROM KX_DECYDENCI WHERE ID_DECYD = :ID")},
      {"a source used in a plan", [](TdtmSlwB& s) -> db::Dataset& { return s.qryZrFin; }, QStringLiteral("ID_ZRFIN"),
       [&](MaleSlowniki& t) -> QVariant {
         const int id = t.zrodlo(QStringLiteral("Z"), QStringLiteral("P1"), t.typZrodla(QStringLiteral("T1")));
         wPlanie(t, "ID_ZRFIN", id);
         return id;
       },
       QStringLiteral("Usuniecie tej pozycji nie jest możliwe!"),
       QStringLiteral("SELECT COUNT(*) FROM KX_S_ZRFIN WHERE ID_ZRFIN = :ID")},
      {"a source used only in a request", [](TdtmSlwB& s) -> db::Dataset& { return s.qryZrFin; },
       QStringLiteral("ID_ZRFIN"),
       [](MaleSlowniki& t) -> QVariant {
         // A request row alone does not block the delete, unlike a plan row.
         const int id = t.zrodlo(QStringLiteral("Z"), QStringLiteral("W1"), t.typZrodla(QStringLiteral("T2")));
         t.sql(QStringLiteral("INSERT INTO KX_WNIOSEK_J_POZ (IDD, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES "
                              "(GEN_ID(GEN_KX, 1), :ID, 0, 0)"),
               {{QStringLiteral("ID"), id}});
         return id;
       },
       {}, QStringLiteral("SELECT COUNT(*) FROM KX_S_ZRFIN WHERE ID_ZRFIN = :ID")},
      {"a contractor in a plan", [](TdtmSlwB& s) -> db::Dataset& { return s.qryKontr; }, QStringLiteral("ID_KONTR"),
       [&](MaleSlowniki& t) -> QVariant {
         const int id = t.kontrahent(QStringLiteral("K1"), QStringLiteral("Firma"));
         wPlanie(t, "ID_KONTR", id);
         return id;
       },
       QStringLiteral("Usuniecie tego kontrahenta nie jest mozliwe!"),
       QStringLiteral("SELECT COUNT(*) FROM KX_S_KONTR WHERE ID_KONTR = :ID")},
      {"a contractor in no plan", [](TdtmSlwB& s) -> db::Dataset& { return s.qryKontr; }, QStringLiteral("ID_KONTR"),
       [](MaleSlowniki& t) -> QVariant { return t.kontrahent(QStringLiteral("K2"), QStringLiteral("Sklep")); }, {},
       QStringLiteral("SELECT COUNT(*) FROM KX_S_KONTR WHERE ID_KONTR = :ID")},
      {"a source type of kind C", [](TdtmSlwB& s) -> db::Dataset& { return s.qryTypyZrFin; },
       QStringLiteral("ID_TYP"),
       [](MaleSlowniki& t) -> QVariant { return t.typZrodla(QStringLiteral("Niekwalifikowane"), QStringLiteral("C")); },
       QStringLiteral("Nie można usunąć tego typu źródeł finansowania!"),
       QStringLiteral("SELECT COUNT(*) FROM KX_S_TYPY_ZRFIN WHERE ID_TYP = :ID")},
      {"a source type used by a direction, whatever letter is shown",
       [](TdtmSlwB& s) -> db::Dataset& { return s.qryTypyZrFin; }, QStringLiteral("ID_TYP"),
       [](MaleSlowniki& t) -> QVariant {
         // A source of flow K uses the type, and the guard refuses the delete whatever flow the
         // window shows.
         const int typ = t.typZrodla(QStringLiteral("T3"));
         t.zrodlo(QStringLiteral("K"), QStringLiteral("K1"), typ);
         return typ;
       },
       QStringLiteral("Nie można usunąć przypisanego typu źródeł finansowania!"),
       QStringLiteral("SELECT COUNT(*) FROM KX_S_TYPY_ZRFIN WHERE ID_TYP = :ID")},
      {"an unused source type", [](TdtmSlwB& s) -> db::Dataset& { return s.qryTypyZrFin; }, QStringLiteral("ID_TYP"),
       [](MaleSlowniki& t) -> QVariant { return t.typZrodla(QStringLiteral("T4")); }, {},
       QStringLiteral("SELECT COUNT(*) FROM KX_S_TYPY_ZRFIN WHERE ID_TYP = :ID")},
  };
  TdtmSlwB& s = otworz();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    boxes.clear();
    const QVariant id = p.przygotuj(*this);
    db::Dataset& ds = p.zbior(s);
    // Reopened so the row just made by przygotuj is in the dataset.
    dmMain::OtworzPonownie(ds);
    ASSERT_TRUE(ds.locate(p.klucz, id));
    if (p.ostrzezenie.isEmpty()) {
      ds.remove();
      EXPECT_TRUE(boxes.shown().empty());
      // committed at once: no later rollback brings the row back
      DB().rollback();
      // drugie no longer finds the row.
      EXPECT_EQ(liczDrugim(p.zostaje, {{QStringLiteral("ID"), id}}), 0);
    } else {
      boxes.answer(MsgButton::Ok);
      // The refused delete throws SilentAbort after one warning box; the row stays both in the
      // database and in the dataset.
      EXPECT_THROW(ds.remove(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{p.ostrzezenie});
      EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
      EXPECT_EQ(liczDrugim(p.zostaje, {{QStringLiteral("ID"), id}}), 1);
      EXPECT_TRUE(ds.locate(p.klucz, id));
    }
  }
}

// ------------------------------------------------------------------ financing sources

TEST_F(MaleSlowniki, ASourceUsedOnlyInARequestAsksBeforeAnEditAndKeepsItsCode) {
  const int typ = typZrodla(QStringLiteral("T1"));
  const int id = zrodlo(QStringLiteral("Z"), QStringLiteral("W1"), typ);
  const int wolne = zrodlo(QStringLiteral("Z"), QStringLiteral("W2"), typ);
  // A request row uses source W1; W2 is used by nothing.
  sql(QStringLiteral("INSERT INTO KX_WNIOSEK_J_POZ (IDD, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (GEN_ID(GEN_KX, 1), :ID, "
                     "0, 0)"),
      {{QStringLiteral("ID"), id}});
  TdtmSlwB& s = otworz();
  TfrmZrFin okno;
  okno.show();
  db::SqlQuery& q = s.qryZrFin;
  const QString pytanie = QStringLiteral(
      "UWAGA To źródło jest zapisane w budżecie.\r\rZmiany mogą spowodować niezgodność danych z wcześniej wykonanymi "
      "wydrukami !\rCzy chcesz kontynuować ???");

  ASSERT_TRUE(q.locate(QStringLiteral("ID_ZRFIN"), id));
  // Answering No to the question stops the edit and leaves Browse.
  boxes.answer(MsgButton::No);
  EXPECT_THROW(q.edit(), SilentAbort);
  EXPECT_EQ(q.state(), db::DatasetState::Browse);
  // Yes lets the edit go on, so the same question has been asked twice.
  boxes.answer(MsgButton::Yes);
  q.edit();
  EXPECT_EQ(teksty(), (QStringList{pytanie, pytanie}));
  // After Yes the code is locked: KodZablokowany is set and the code editor disabled, while other
  // fields still change.
  EXPECT_TRUE(okno.KodZablokowany);
  EXPECT_FALSE(okno.edKOD_ZRFIN->isEnabled());
  q.fieldByName(QStringLiteral("SKROT")).setValue(QStringLiteral("Wniosek"));
  // The post commits, as drugie shows.
  q.post();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT SKROT FROM KX_S_ZRFIN WHERE ID_ZRFIN = :ID"), {{QStringLiteral("ID"), id}})
                .toString(),
            QStringLiteral("Wniosek"));

  // a source nobody uses is edited without a question and with its code
  ASSERT_TRUE(q.locate(QStringLiteral("ID_ZRFIN"), wolne));
  // Moving to the free source enables the code editor again; its edit asks nothing, as the
  // unchanged box count shows.
  EXPECT_TRUE(okno.edKOD_ZRFIN->isEnabled());
  q.edit();
  EXPECT_FALSE(okno.KodZablokowany);
  EXPECT_TRUE(okno.edKOD_ZRFIN->isEnabled());
  q.cancel();
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(MaleSlowniki, ACodeRepeatsOnlyUnderAnotherFlowLetter) {
  const int typ = typZrodla(QStringLiteral("T1"));
  // A K source with code 01 already exists.
  zrodlo(QStringLiteral("K"), QStringLiteral("01"), typ);
  TdtmSlwB& s = otworz();
  TfrmZrFin okno;
  okno.show();
  db::SqlQuery& q = s.qryZrFin;
  // Appends and posts a source of type typ with the given code.
  auto dodaj = [&](const QString& kod) {
    q.append();
    q.fieldByName(QStringLiteral("KOD_ZRFIN")).setValue(kod);
    q.fieldByName(QStringLiteral("ID_TYP")).setValue(typ);
    q.post();
  };
  EXPECT_EQ(q.recordCount(), 0);  // "źródła" are shown, the direction is not
  dodaj(QStringLiteral("01"));
  // A new source gets flow Z, the flow the window shows at first.
  EXPECT_EQ(q.fieldByName(QStringLiteral("PRZEPLYW")).asString(), QStringLiteral("Z"));
  boxes.answer(MsgButton::Ok);
  // A second 01 under Z is refused.
  EXPECT_THROW(dodaj(QStringLiteral("01")), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Taki kod już istnieje - popraw!")});
  q.cancel();
  dodaj(QStringLiteral("A'B"));  // an apostrophe is only a character of the code

  // Option 2 switches the window to flow D, where 01 is free again.
  okno.rgZrKierClick(2);
  EXPECT_EQ(q.recordCount(), 0);
  dodaj(QStringLiteral("01"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("PRZEPLYW")).asString(), QStringLiteral("D"));
  // 01 now exists under K, Z and D: three rows.
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_ZRFIN WHERE KOD_ZRFIN = '01'")), 3);
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_ZRFIN WHERE KOD_ZRFIN = 'A''B' AND PRZEPLYW = 'Z'")), 1);

  // required fields
  q.append();
  boxes.answer(MsgButton::Ok);
  // Without a code, then without a type, the post is refused; mid(1) skips the earlier
  // duplicate-code box.
  EXPECT_THROW(q.post(), SilentAbort);
  q.fieldByName(QStringLiteral("KOD_ZRFIN")).setValue(QStringLiteral("02"));
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(q.post(), SilentAbort);
  q.cancel();
  EXPECT_EQ(teksty().mid(1), (QStringList{QStringLiteral("Kod musi zostać podany!"),
                                           QStringLiteral("Typ źródła finansowania musi zostać podany!")}));
}

TEST_F(MaleSlowniki, ANewSourceTypeIsCommittedWithItsOwnKeyAndItsKind) {
  typZrodla(QStringLiteral("T1"));
  TdtmSlwB& s = otworz();
  TfrmZrFin okno;
  okno.show();
  db::SqlQuery& t = s.qryTypyZrFin;
  // Each new type gets its key on post; Niekwalifikowane gets kind C, any other code V.
  for (const QString& kod : {QStringLiteral("Niekwalifikowane"), QStringLiteral("Własne")}) {
    t.append();
    t.fieldByName(QStringLiteral("KOD")).setValue(kod);
    t.post();
    const QVariant id = t.fieldByName(QStringLiteral("ID_TYP")).value();
    EXPECT_GT(id.toInt(), 0);
    DB().rollback();  // nothing of the type waits for a later commit
    EXPECT_EQ(drugie->value(QStringLiteral("SELECT RODZAJ FROM KX_S_TYPY_ZRFIN WHERE ID_TYP = :ID AND KOD = :K"),
                            {{QStringLiteral("ID"), id}, {QStringLiteral("K"), kod}})
                  .toString(),
              kod == QLatin1String("Niekwalifikowane") ? QStringLiteral("C") : QStringLiteral("V"));
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MaleSlowniki, TheTypesPageTellsWhetherAListedSourceUsesTheType) {
  const int t1 = typZrodla(QStringLiteral("T1"));
  const int t2 = typZrodla(QStringLiteral("T2"));
  zrodlo(QStringLiteral("Z"), QStringLiteral("01"), t1);
  zrodlo(QStringLiteral("K"), QStringLiteral("01"), t2);
  TdtmSlwB& s = otworz();
  TfrmZrFin okno;
  okno.show();
  // Index 1 is the types page.
  okno.PageControlZrFin->setCurrentIndex(1);
  ASSERT_TRUE(s.qryTypyZrFin.locate(QStringLiteral("ID_TYP"), t1));
  // t1 is used by a Z source, which the window lists, so the label shows.
  EXPECT_TRUE(okno.lblTypPrzypisany->isVisibleTo(&okno));
  ASSERT_TRUE(s.qryTypyZrFin.locate(QStringLiteral("ID_TYP"), t2));
  EXPECT_FALSE(okno.lblTypPrzypisany->isVisibleTo(&okno));  // its source is a direction, not listed
}

TEST_F(MaleSlowniki, TheSourcesAreUnfilteredAgainWhenTheWindowCloses) {
  const int typ = typZrodla(QStringLiteral("T1"));
  for (const char* litera : {"Z", "K", "D"}) zrodlo(QLatin1String(litera), QStringLiteral("01"), typ);
  TdtmSlwB& s = otworz();
  {
    TfrmZrFin okno;
    okno.show();
    EXPECT_EQ(s.qryZrFin.recordCount(), 1);
    // Option 1 filters the list to flow K.
    okno.rgZrKierClick(1);
    EXPECT_EQ(s.qryZrFin.fieldByName(QStringLiteral("PRZEPLYW")).asString(), QStringLiteral("K"));
    EXPECT_TRUE(okno.close());
  }
  // Closing the window drops the filter: all three sources are in the dataset again.
  EXPECT_EQ(s.qryZrFin.recordCount(), 3);
  EXPECT_FALSE(s.qryZrFin.isFiltered());
  // a new source without the window is a source
  s.qryZrFin.append();
  EXPECT_EQ(s.qryZrFin.fieldByName(QStringLiteral("PRZEPLYW")).asString(), QStringLiteral("Z"));
  s.qryZrFin.cancel();
}

TEST_F(MaleSlowniki, WithoutTheRightTheSourcesAreReadOnly) {
  zaloguj(false);
  otworz();
  TfrmZrFin okno;
  okno.show();
  // Every field editor and both navigator edit groups are disabled without rights.
  for (QWidget* w : std::initializer_list<QWidget*>{okno.edKOD_ZRFIN, okno.edSKROT, okno.edNAZWA, okno.edKOD_TYP})
    EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
  EXPECT_FALSE(okno.findChild<QWidget*>(QStringLiteral("nawZrFinEdycja"))->isEnabled());
  EXPECT_FALSE(okno.findChild<QWidget*>(QStringLiteral("nawTypyEdycja"))->isEnabled());
}

// ------------------------------------------------------------------ decision makers

TEST_F(MaleSlowniki, ANewDecisionMakerStartsWithTheValidityOfTheLastOneSaved) {
  TdtmSlwB& s = otworz();
  TfrmDecydenci okno;
  okno.show();
  db::SqlQuery& q = s.qryDecyd;
  q.append();
  // With no decision maker saved, the new record gets the default range checked here, and a code
  // is required before a post.
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2024, 1, 1));
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2080, 12, 31));
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(q.post(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Kod musi zostac podany!")});

  q.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("RG"));
  // The window's date editors write straight into the record's fields.
  okno.edDataOd->setDate(QDate(2024, 3, 1));
  okno.edDataDo->setDate(QDate(2024, 12, 31));
  q.post();
  const QVariant id = q.fieldByName(QStringLiteral("ID_DECYD")).value();
  EXPECT_GT(id.toInt(), 0);
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT DATA_OD FROM KX_DECYDENCI WHERE ID_DECYD = :ID"),
                          {{QStringLiteral("ID"), id}})
                .toDate(),
            QDate(2024, 3, 1));

  // A second append copies the range of the record just saved.
  q.append();
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2024, 3, 1));
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2024, 12, 31));
  q.cancel();
}

TEST_F(MaleSlowniki, AFormattedFullNameIsStoredAsItCame) {
  const QString rtf = QStringLiteral("{\\rtf1\\ansi{\\b Rada} Gminy}");
  TdtmSlwB& s = otworz();
  TfrmDecydenci okno;
  okno.show();
  db::SqlQuery& q = s.qryDecyd;
  q.append();
  q.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("RG"));
  // NAZWA receives RTF markup.
  q.fieldByName(QStringLiteral("NAZWA")).setValue(rtf);
  q.post();
  // Reopened and then edited on another field, NAZWA must still come back exactly as given.
  dmMain::OtworzPonownie(q);
  q.edit();
  q.fieldByName(QStringLiteral("SKROT")).setValue(QStringLiteral("Rada"));
  q.post();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT NAZWA FROM KX_DECYDENCI WHERE KOD = 'RG'")).toString(), rtf);
}

TEST_F(MaleSlowniki, WithoutTheRightTheDecisionMakersAreReadOnly) {
  zaloguj(false);
  otworz();
  TfrmDecydenci okno;
  okno.show();
  for (QWidget* w : std::initializer_list<QWidget*>{okno.edKOD, okno.edSKROT, okno.edTYP_U, okno.edNAZWA, okno.edUWAGI,
                                                     okno.edUPOWAZNIENIE})
    EXPECT_FALSE(w->isEnabled()) << qPrintable(w->objectName());
  EXPECT_FALSE(okno.findChild<QWidget*>(QStringLiteral("nawDecydEdycja"))->isEnabled());
  // Rights are read when a window is built: after logging in with rights a new window is editable.
  zaloguj(true);
  TfrmDecydenci drugieOkno;
  drugieOkno.show();
  EXPECT_TRUE(drugieOkno.edKOD->isEnabled());
}

// ------------------------------------------------------------------ contractors

TEST_F(MaleSlowniki, ContractorCodesAreUniqueAndMayHoldAnApostrophe) {
  kontrahent(QStringLiteral("K1"), QStringLiteral("Firma"));
  TdtmSlwB& s = otworz();
  db::SqlQuery& q = s.qryKontr;
  q.append();
  q.fieldByName(QStringLiteral("KOD_KONTR")).setValue(QStringLiteral("K1"));
  boxes.answer(MsgButton::Ok);
  // K1 exists, so the code is refused; a code with an apostrophe is then stored as typed.
  EXPECT_THROW(q.post(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Taki kod już istnieje - popraw!")});
  q.fieldByName(QStringLiteral("KOD_KONTR")).setValue(QStringLiteral("O'Brien"));
  q.post();
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_KONTR WHERE KOD_KONTR = 'O''Brien'")), 1);

  // Contractor types: an empty code is refused, a code starting with an apostrophe is stored, and
  // the same code again is refused.
  db::SqlQuery& t = s.tblTypyKontr;
  t.append();
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(t.post(), SilentAbort);
  t.fieldByName(QStringLiteral("TYP_KONTR")).setValue(QStringLiteral("'B"));
  t.post();
  t.append();
  t.fieldByName(QStringLiteral("TYP_KONTR")).setValue(QStringLiteral("'B"));
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(t.post(), SilentAbort);
  t.cancel();
  EXPECT_EQ(teksty().mid(1), (QStringList{QStringLiteral("Kod musi zostac podany!"),
                                           QStringLiteral("Taki kod już istnieje - popraw!")}));
  DB().rollback();  // the new type does not wait for a later commit
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_S_KONTR_TYPY WHERE TYP_KONTR = '''B'")), 1);
}

TEST_F(MaleSlowniki, TitleClicksSortTheContractorsAndTypingSearchesTheSortedColumn) {
  kontrahent(QStringLiteral("A1"), QStringLiteral("Alfa"), QStringLiteral("333"));
  kontrahent(QStringLiteral("B1"), QStringLiteral("Beta"), QStringLiteral("111"));
  kontrahent(QStringLiteral("C1"), QStringLiteral("Gamma"), QStringLiteral("k22"));
  TdtmSlwB& s = otworz();
  // Mode 1 opens the window as the dictionary, not as the picker.
  TfrmKontr okno(1);
  okno.show();
  db::SqlQuery& q = s.qryKontr;
  auto pierwszy = [&] {
    q.first();
    return q.fieldByName(QStringLiteral("KOD_KONTR")).asString();
  };
  // The list starts with A1, and typed searches go to edLocateID.
  EXPECT_EQ(pierwszy(), QStringLiteral("A1"));
  EXPECT_EQ(okno.PoleSzukaniaSortowania(), okno.edLocateID);
  // The first click on column 2 sorts by name descending, so Gamma's C1 comes first and searches
  // go to edLocateNazwa; the second click sorts ascending.
  okno.gridKontrTitleBtnClick(2);
  EXPECT_EQ(pierwszy(), QStringLiteral("C1"));  // descending first
  EXPECT_EQ(okno.PoleSzukaniaSortowania(), okno.edLocateNazwa);
  okno.gridKontrTitleBtnClick(2);
  EXPECT_EQ(pierwszy(), QStringLiteral("A1"));

  okno.gridKontrTitleBtnClick(1);  // NIP, descending
  // A typed k lands in the NIP search field and moves to C1, whose NIP k22 starts with it; a '-'
  // is not taken.
  EXPECT_TRUE(okno.gridKontrKeyPress(QStringLiteral("k")));
  EXPECT_EQ(okno.edLocateNIP->text(), QStringLiteral("k"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("KOD_KONTR")).asString(), QStringLiteral("C1"));
  EXPECT_FALSE(okno.gridKontrKeyPress(QStringLiteral("-")));

  okno.edLocateChange(okno.edLocateNazwa, QStringLiteral("bET"));  // case does not matter
  EXPECT_EQ(q.fieldByName(QStringLiteral("KOD_KONTR")).asString(), QStringLiteral("B1"));
  okno.edLocateChange(okno.edLocateNazwa, QStringLiteral("zzz"));  // no match keeps the row
  EXPECT_EQ(q.fieldByName(QStringLiteral("KOD_KONTR")).asString(), QStringLiteral("B1"));
  // Leaving the search field empties it.
  okno.edLocateExit(okno.edLocateNazwa);
  EXPECT_TRUE(okno.edLocateNazwa->text().isEmpty());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MaleSlowniki, ThePickerGivesTheChosenContractorOrNothing) {
  kontrahent(QStringLiteral("A1"), QStringLiteral("Alfa"));
  const int beta = kontrahent(QStringLiteral("B1"), QStringLiteral("Beta"));
  struct Przypadek {
    const char* nazwa;
    int tryb;
    bool tak;
    int wynik;
  };
  const Przypadek przypadki[] = {
      {"picker, yes", 0, true, beta},
      {"picker, cancelled", 0, false, 0},
      {"dictionary, closed", 1, false, 0},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    bool widoczneTak = false, widoczneZamknij = false;
    // singleShot 0 runs once the picker's modal loop is up; it records which buttons show, moves
    // to Beta and closes the window the case's way.
    QTimer::singleShot(0, [&] {
      auto* okno = qobject_cast<TfrmKontr*>(QApplication::activeModalWidget());
      if (!okno) {
        ADD_FAILURE() << "no window";
        return;
      }
      widoczneTak = okno->btnYes->isVisible();
      widoczneZamknij = okno->btnClose->isVisible();
      dtmSlwB()->qryKontr.locate(QStringLiteral("ID_KONTR"), beta);
      if (p.tak)
        okno->btnYes->click();
      else if (p.tryb == 0)
        okno->btnCancel->click();
      else
        okno->btnClose->click();
    });
    // Only Yes in picker mode returns Beta's key; cancelling or closing returns 0.
    EXPECT_EQ(fmKontr::WybierzKontrahenta(p.tryb), p.wynik);
    EXPECT_EQ(widoczneTak, p.tryb == 0);
    EXPECT_EQ(widoczneZamknij, p.tryb != 0);
    EXPECT_EQ(dtmSlwB(), nullptr);  // the hold was given back
  }
}

TEST_F(MaleSlowniki, WithoutTheRightTheContractorsAreReadOnly) {
  zaloguj(false);
  otworz();
  TfrmKontr okno(1);
  okno.show();
  EXPECT_FALSE(okno.edKOD_KONTR->isEnabled());
  EXPECT_FALSE(okno.edTYP_KONTR_T->isEnabled());
  // Page 1 holds the navigator whose edit group must be disabled.
  okno.pgCtrl->setCurrentIndex(1);
  EXPECT_FALSE(okno.findChild<QWidget*>(QStringLiteral("nawKontrEdycja"))->isEnabled());
}

// ------------------------------------------------------------------ closing

TEST_F(MaleSlowniki, EveryWayOfClosingSavesThePendingChangeOrKeepsTheWindow) {
  lata({});
  otworz();
  {
    TfrmLataB okno;
    okno.show();
    boxes.answer(MsgButton::Ok);
    QMetaObject::invokeMethod(&okno, "reject");  // Escape
    // Without a year even Escape keeps the window open, showing the same box.
    EXPECT_TRUE(okno.isVisible());
    EXPECT_EQ(teksty(), QStringList{QStringLiteral("Musisz wprowadzić rok!!!")});
  }
  boxes.clear();
  TfrmDecydenci okno;
  okno.show();
  db::SqlQuery& q = dtmSlwB()->qryDecyd;
  q.append();
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(okno.close());  // no code: refused, the window stays
  EXPECT_TRUE(okno.isVisible());
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Kod musi zostac podany!")});
  q.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("WB"));
  // With a code, Escape posts the pending record, commits it and closes the window.
  QMetaObject::invokeMethod(&okno, "reject");
  EXPECT_FALSE(okno.isVisible());
  EXPECT_EQ(liczDrugim(QStringLiteral("SELECT COUNT(*) FROM KX_DECYDENCI WHERE KOD = 'WB'")), 1);
}
