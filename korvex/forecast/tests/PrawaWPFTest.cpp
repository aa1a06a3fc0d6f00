// Who may change a forecast: "Prognozy" with read and write enables the workflow and the editing,
// the administrator's undo needs "Operatorzy" with read and write besides the administrator word,
// and every routine asks the right again, so a stale button or a direct call is refused.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include "WersjaWPFPomoc.h"
#include "korvex/budget/fmBudzetOWersje.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/forecast/fmWPFWersje.h"
#include "korvex/forecast/fmWPFzWyk.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/SilentAbort.h"

using fmWPF::TAkcjaWPF;
using gui::MsgButton;

namespace {

// Every refused routine shows this exact text, and the tests compare the box texts against it
// literally.
const QString kOdmowa = QStringLiteral("Brak uprawnień do wybranej opcji");

// The subclass lets a test raise the administrator flag before UstawPrzyciski computes the
// buttons.
class OknoPrawWPF : public TWPFzWykForm {
 public:
  using TWPFzWykForm::TWPFzWykForm;
  void Administrator() { admin_ = true; }
};

class PrawaWPF : public wpftest::WersjaWPFTest {
 protected:
  // versions of one open resolution: open, approved, verified
  void SetUp() override {
    WersjaWPFTest::SetUp();
    // Three versions of one resolution. The later updates give the approved one WERSJA 2, and the
    // verified one WERSJA 3 plus a verification date. The commit keeps this state across the
    // rollbacks the tests issue, so comparisons after a rollback see exactly this setup.
    idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
    otwarta = wersja(idUchwaly, 1, false);
    zatwierdzona = wersja(idUchwaly, 1, true);
    zweryfikowana = wersja(idUchwaly, 1, true);
    DB().execute(QStringLiteral("update KX_WPF_PROG set DATAWERYF = '2025-02-01', WERSJA = 3 where ID_WPF_PROG = :ID"),
                 {{QStringLiteral("ID"), zweryfikowana}});
    DB().execute(QStringLiteral("update KX_WPF_PROG set WERSJA = 2 where ID_WPF_PROG = :ID"), {{QStringLiteral("ID"), zatwierdzona}});
    DB().commit();
  }
  // What the versions page shows for the version chosen in the list: a letter per enabled
  // action ("Z"atwierdź, "W"eryfikuj, "I" włącz, "O"drzuć, "A"rchiwum, "N"owy WPF, "E"dytuj WPF),
  // then "C" when "Cofnij zatwierdzenie!" is visible.
  static QString akcje(OknoPrawWPF& o, int wiersz) {
    // The current index moves to the row first, so the buttons read below reflect the version in
    // that row.
    o.JvDBUltimGrid1->setCurrentIndex(o.JvDBUltimGrid1->model()->index(wiersz, 0));
    QString t;
    const std::pair<QWidget*, char> przyciski[] = {{o.BtZatw, 'Z'},   {o.BtWeryf, 'W'},  {o.BtInclude, 'I'}, {o.BtDiscard, 'O'},
                                                   {o.BtArchive, 'A'}, {o.BandNewP, 'N'}, {o.BandEditP, 'E'}};
    // Letters are appended in the array's order, so an expected value such as "ZOANE" must list
    // them in that same order.
    for (const auto& [w, litera] : przyciski)
      if (w->isEnabled()) t += QLatin1Char(litera);
    // isHidden rather than isVisible, so the answer does not depend on whether the window has been
    // shown.
    if (!o.CofnijZatwierdzenieButton->isHidden()) t += QLatin1Char('C');
    return t;
  }
  QString stanWersji(int id) {
    // Yields "STATUS/DATAZATW/DATAWERYF/NR/ROK_DO", with "-" for a missing date. An untouched open
    // version therefore starts with "1/-/-", and one string captures a version's state for
    // before-and-after comparisons.
    return DB()
        .value(QStringLiteral("select STATUS || '/' || coalesce(cast(DATAZATW as varchar(10)), '-') || '/' || "
                              "coalesce(cast(DATAWERYF as varchar(10)), '-') || '/' || trim(NR) || '/' || ROK_DO from KX_WPF_PROG "
                              "where ID_WPF_PROG = :ID"),
               {{QStringLiteral("ID"), id}})
        .toString();
  }
  QStringList pokazane() {
    // Texts of every message box shown so far, in the order they appeared.
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }
  int otwarta = 0, zatwierdzona = 0, zweryfikowana = 0;
};

TEST_F(PrawaWPF, TheVersionsPageEnablesTheActionsByTheUsersRights) {
  const QString wpf = QStringLiteral("WPF_p"), uchw = QStringLiteral("P_Uchw"), u1 = QStringLiteral("P_U1"),
                oper = QStringLiteral("P_Oper");
  // Each expected string uses the letters of akcje for the open, approved and verified rows. For
  // example, with both rights the approved version gives "WOAN": verify, reject, archive and new,
  // with no edit. Only the administrator word together with "P_Oper" adds "C" there.
  struct Przypadek {
    const char* opis;
    QStringList odczyt, zapis;  // the read and the write bits held
    bool administrator;
    const char* otwarta;
    const char* zatwierdzona;
    const char* zweryfikowana;
    bool edycja;  // the open version's amounts
  } przypadki[] = {
      {"no right", {}, {}, false, "", "", "", false},
      {"\"Prognozy\" alone: read only", {wpf}, {}, false, "", "", "", false},
      {"acts with read and write", {wpf, uchw}, {uchw}, false, "OANE", "OAN", "OAN", true},
      {"acts with write only", {wpf}, {uchw}, false, "", "", "", false},
      {"approving acts", {wpf}, {u1}, false, "Z", "W", "I", false},
      {"both", {wpf, uchw}, {uchw, u1}, false, "ZOANE", "WOAN", "IOAN", true},
      {"both without \"Prognozy\"", {uchw}, {uchw, u1}, false, "", "", "", false},
      {"both, administrator word", {wpf, uchw}, {uchw, u1}, true, "ZOANE", "WOAN", "IOAN", true},
      {"both, users' administrator without the word", {wpf, uchw, oper}, {uchw, u1, oper}, false, "ZOANE", "WOAN",
       "IOAN", true},
      {"both, administrator word and users' administrator", {wpf, uchw, oper}, {uchw, u1, oper}, true, "ZOANE",
       "WOANC", "IOAN", true},
      {"read only, administrator word and users' administrator", {wpf, oper}, {oper}, true, "", "C", "", false},
  };
  for (const Przypadek& p : przypadki) {
    // Each case logs in with its own read and write lists and builds a fresh data module and
    // window, so no button state carries over between cases.
    zaloguj(p.odczyt, p.zapis);
    TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
    OknoPrawWPF okno(dm);
    if (p.administrator) okno.Administrator();
    // Called after Administrator(), so the flag is already set when the buttons are decided.
    okno.UstawPrzyciski();
    okno.show();
    EXPECT_EQ(akcje(okno, 1), QLatin1String(p.zatwierdzona)) << p.opis;
    EXPECT_EQ(akcje(okno, 2), QLatin1String(p.zweryfikowana)) << p.opis;
    // The open row is read last, which leaves the open version current when the editing page is
    // opened below.
    EXPECT_EQ(akcje(okno, 0), QLatin1String(p.otwarta)) << p.opis;
    okno.PageControl1->setCurrentWidget(okno.TabSheet1);
    EXPECT_EQ(okno.btnZapisz->isEnabled(), p.edycja) << p.opis;
    EXPECT_EQ(okno.btnPobDane->isEnabled(), p.edycja) << p.opis;
    ASSERT_TRUE(dm.memPrognoza.locate(QStringLiteral("ID_ALIAS"), QStringLiteral("A120")));
    // recNo counts from 1, while the model's rows count from 0. The cell chosen is A120's 2026
    // amount.
    okno.grdPrognoza->setCurrentIndex(okno.grdPrognoza->model()->index(dm.memPrognoza.recNo() - 1, okno.grdPrognoza->columnOf(QStringLiteral("2026"))));
    EXPECT_EQ(okno.grdPrognoza->isReadOnly(), !p.edycja) << p.opis;
    // No case may raise a box: enabling and disabling happens silently.
    EXPECT_TRUE(boxes.shown().empty()) << p.opis << qPrintable(pokazane().join('\n'));
    okno.PageControl1->setCurrentWidget(okno.TabSheet3);
  }
}

TEST_F(PrawaWPF, TheUndoOfTheAdoptionShowsOnlyToTheUsersAdministratorWithTheWord) {
  // The resolution is committed with STATUS 9, the state these cases use for the undo button.
  DB().execute(QStringLiteral("update KX_UCHWALY_N set STATUS = 9 where ID_UCHWALY = :U"), {{QStringLiteral("U"), idUchwaly}});
  DB().commit();
  const QStringList bez{QStringLiteral("WPF_p"), QStringLiteral("P_Uchw"), QStringLiteral("P_U1")};
  const QStringList oba = bez + QStringList{QStringLiteral("P_Oper")};
  struct Przypadek {
    const char* opis;
    QStringList prawa;
    bool administrator;
    bool widoczny;
  } przypadki[] = {
      {"the word alone", bez, true, false},
      {"the users' administrator without the word", oba, false, false},
      {"both", oba, true, true},
  };
  for (const Przypadek& p : przypadki) {
    // The same list is given for read and for write, so the cases differ only in "P_Oper" and the
    // administrator word.
    zaloguj(p.prawa, p.prawa);
    TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
    OknoPrawWPF okno(dm);
    if (p.administrator) okno.Administrator();
    okno.UstawPrzyciski();
    // Checked with isHidden because this window is never shown.
    EXPECT_EQ(!okno.Button3->isHidden(), p.widoczny) << p.opis;
  }
}

TEST_F(PrawaWPF, EveryRoutineRefusesAUserWithoutTheRight) {
  // "Prognozy" is readable only; no write bit is held.
  zaloguj({QStringLiteral("WPF_p")}, {});
  const QString przed[] = {stanWersji(otwarta), stanWersji(zatwierdzona), stanWersji(zweryfikowana)};
  struct Przypadek {
    const char* opis;
    int wersja;
    TAkcjaWPF akcja;
  } przypadki[] = {
      {"approve", otwarta, TAkcjaWPF::Zatwierdz},        {"verify", zatwierdzona, TAkcjaWPF::Weryfikuj},
      {"include", zweryfikowana, TAkcjaWPF::Wlacz},      {"reject", otwarta, TAkcjaWPF::Odrzuc},
      {"archive", otwarta, TAkcjaWPF::Archiwizuj},       {"undo approval", zatwierdzona, TAkcjaWPF::CofnijZatwierdzenie},
  };
  for (const Przypadek& p : przypadki) {
    // Clearing before each call and queuing one Ok means exactly one box, the refusal, is expected
    // per routine.
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    EXPECT_FALSE(fmWPF::WykonajAkcje(DB(), p.wersja, p.akcja, 5)) << p.opis;
    EXPECT_EQ(pokazane(), QStringList{kOdmowa}) << p.opis;
  }
  boxes.clear();
  // One Ok for each of the four refusals below: EdytujWersje, NowaWersja, CofnijUchwalenie and the
  // save.
  for (int i = 0; i < 4; ++i) boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(fmWPF::EdytujWersje(DB(), otwarta, QStringLiteral("X"), 2025, 2026));
  // NowaWersja signals its refusal by throwing SilentAbort instead of returning false, and it
  // still shows the refusal box.
  EXPECT_THROW(fmWPF::NowaWersja(DB(), idUchwaly, QStringLiteral("N"), QStringLiteral("2025"), 2025, 2028, 5), SilentAbort);
  EXPECT_FALSE(fmWPF::CofnijUchwalenie(DB(), idUchwaly));
  {
    TdtmWPF dm(DB(), otwarta);
    dm.OtworzWersje();
    // The version does not open as a working copy for this user, and the save is refused as well.
    EXPECT_FALSE(dm.JestRobocza());
    EXPECT_FALSE(dm.Zapisz(false));
  }
  EXPECT_EQ(pokazane(), QStringList(4, kOdmowa));
  // After the rollback, the states are compared with those read before, so no refused routine
  // committed a change and no new version was added.
  DB().rollback();
  EXPECT_EQ(stanWersji(otwarta), przed[0]);
  EXPECT_EQ(stanWersji(zatwierdzona), przed[1]);
  EXPECT_EQ(stanWersji(zweryfikowana), przed[2]);
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from KX_WPF_PROG where ID_UCHWALY = :U"), {{QStringLiteral("U"), idUchwaly}}).toInt(), 3);
}

TEST_F(PrawaWPF, TheUndoRoutinesRefuseAWriterWhoIsNoUsersAdministrator) {
  // This user can write but lacks "P_Oper", so both undo routines must refuse.
  zaloguj({QStringLiteral("WPF_p"), QStringLiteral("P_Uchw")}, {QStringLiteral("P_Uchw"), QStringLiteral("P_U1")});
  const QString przed = stanWersji(zatwierdzona);
  boxes.answer(MsgButton::Ok);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(fmWPF::WykonajAkcje(DB(), zatwierdzona, TAkcjaWPF::CofnijZatwierdzenie, 5));
  DB().execute(QStringLiteral("update KX_UCHWALY_N set STATUS = 9 where ID_UCHWALY = :U"), {{QStringLiteral("U"), idUchwaly}});
  DB().commit();
  EXPECT_FALSE(fmWPF::CofnijUchwalenie(DB(), idUchwaly));
  EXPECT_EQ(pokazane(), QStringList(2, kOdmowa));
  DB().rollback();
  EXPECT_EQ(stanWersji(zatwierdzona), przed);
  // The STATUS of 9 committed above survives the refused undo.
  EXPECT_EQ(DB().value(QStringLiteral("select STATUS from KX_UCHWALY_N where ID_UCHWALY = :U"), {{QStringLiteral("U"), idUchwaly}}).toInt(), 9);
}

TEST_F(PrawaWPF, AButtonLeftEnabledIsRefusedWhenTheRightWasTakenMeanwhile) {
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoPrawWPF okno(dm);
  // The fixture's default login still holds every right, so all five actions are enabled for the
  // open version.
  okno.show();
  EXPECT_EQ(akcje(okno, 0), QStringLiteral("ZOANE"));
  // The rights change after the buttons were computed, so BtZatw stays enabled although the user
  // may no longer approve.
  zaloguj({QStringLiteral("WPF_p")}, {});  // the right is read only now
  // Yes answers the confirmation question, and Ok answers the refusal that follows it.
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);
  okno.BtZatw->click();
  EXPECT_EQ(pokazane().last(), kOdmowa);
  DB().rollback();
  // Status 1 with no approval date shows the click changed nothing.
  EXPECT_TRUE(stanWersji(otwarta).startsWith(QStringLiteral("1/-/-"))) << qPrintable(stanWersji(otwarta));
  EXPECT_EQ(akcje(okno, 0), QString());  // the list follows the right after the refusal
}

}  // namespace
