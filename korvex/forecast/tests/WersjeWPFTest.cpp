// The versions of a forecast resolution: the buttons by state, the list's filter boxes, the
// workflow actions each in one transaction, the numbering under the resolution's row lock, the
// edit of the years and the one-time repair of versions without a resolution.
#include <gtest/gtest.h>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/fmWPF.h"
#include "korvex/forecast/fmWPFWersje.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"

using fmWPF::TAkcjaWPF;
using fmWPF::TPrzyciskiWPF;
using fmWPF::TStanWersjiWPF;

namespace {

// Status 1 is a working version, 9 adopted, 10 archived and 11 rejected, as the case names show.
// The table expects Wlacz only for a verified working version of a resolution that exists, is not
// adopted and has no other adopted version. It expects CofnijZatwierdzenie only for an
// administrator, on an approved but unverified version of a resolution that is not adopted.
TEST(PrzyciskiWPF, FollowStatusDatesAdoptedCountAndResolutionStatus) {
  struct Przypadek {
    const char* opis;
    TStanWersjiWPF s;  // V, S, Z, W, U, US, A, Admin
    TPrzyciskiWPF p;   // Strony, Zatwierdz, Weryfikuj, Wlacz, Usun, Odrzuc, EdytujWPF, CofnijZatwierdzenie
  } przypadki[] = {
      {"no version", {false, 0, false, false, true, 1, 0, true}, {}},
      {"open", {true, 1, false, false, true, 1, 0, false}, {true, true, false, false, false, true, true, false}},
      {"approved", {true, 1, true, false, true, 1, 0, false}, {true, false, true, false, false, true, false, false}},
      {"approved, administrator", {true, 1, true, false, true, 1, 0, true}, {true, false, true, false, false, true, false, true}},
      {"approved, administrator, resolution adopted", {true, 1, true, false, true, 9, 0, true},
       {true, false, true, false, false, true, false, false}},
      {"verified", {true, 1, true, true, true, 1, 0, true}, {true, false, false, true, false, true, false, false}},
      {"verified, another adopted", {true, 1, true, true, true, 1, 1, false}, {true, false, false, false, false, true, false, false}},
      {"verified, resolution adopted", {true, 1, true, true, true, 9, 0, false}, {true, false, false, false, false, true, false, false}},
      {"verified, no resolution", {true, 1, true, true, false, 0, 0, false}, {true, false, false, false, false, true, false, false}},
      {"adopted", {true, 9, true, true, true, 1, 1, false}, {true, false, false, false, true, false, false, false}},
      {"adopted, resolution adopted", {true, 9, true, true, true, 9, 1, false}, {true, false, false, false, false, false, false, false}},
      {"archived", {true, 10, true, false, true, 1, 0, true}, {true, false, false, false, false, false, false, false}},
      {"rejected", {true, 11, false, false, true, 1, 0, false}, {true, false, false, false, false, false, false, false}},
  };
  // Each case is taken by value so that the rights and Edycja can be filled in without changing
  // the table.
  for (Przypadek p : przypadki) {
    // With all three rights on, only the version and resolution state decide the buttons.
    p.s.Zapis = p.s.Zatwierdzanie = p.s.Operator = true;  // the rights: PrawaWPFTest
    // Edit is expected to be offered exactly when approval is.
    p.p.Edycja = p.p.Zatwierdz;
    EXPECT_EQ(fmWPF::PrzyciskiWPF(p.s), p.p) << p.opis;
  }
}

// The six versions are open, approved, verified, adopted, archived and rejected. The cases show
// that the first box shows everything, the third shows any approved version of status 1, 9 or 10,
// and the fifth shows only adopted ones.
TEST(PrzyciskiWPF, FilterBoxesShowAVersionWhenAnyCheckedBoxMatches) {
  struct Wersja {
    int status;
    bool z, w;
  };
  const Wersja wersje[] = {{1, false, false}, {1, true, false}, {1, true, true}, {9, true, true}, {10, true, false}, {11, false, false}};
  struct Przypadek {
    const char* opis;
    fmWPF::TFiltrWersjiWPF f;
    std::vector<bool> widoczne;
  } przypadki[] = {
      {"at start", {}, {true, true, true, true, true, false}},
      {"nothing", {false, false, false, false, false, false, false}, {false, false, false, false, false, false}},
      {"all", {true, false, false, false, false, false, false}, {true, true, true, true, true, true}},
      {"approved only", {false, false, true, false, false, false, false}, {false, true, true, true, true, false}},
      {"archived and rejected", {false, false, false, false, false, true, true}, {false, false, false, false, true, true}},
      {"adopted only", {false, false, false, false, true, false, false}, {false, false, false, true, false, false}},
  };
  // Every case is checked against every version. The index in the message names the version that
  // failed.
  for (const Przypadek& p : przypadki)
    for (size_t i = 0; i < std::size(wersje); ++i)
      EXPECT_EQ(fmWPF::PokazWersje(p.f, wersje[i].status, wersje[i].z, wersje[i].w), p.widoczne[i]) << p.opis << " #" << i;
}

class WersjeWPF : public wpftest::WersjaWPFTest {
 protected:
  // A version's status plus whether DATAZATW and DATAWERYF are set. The defaulted == lets
  // EXPECT_EQ compare whole states.
  struct TStan {
    int status;
    bool z, w;
    bool operator==(const TStan&) const = default;
  };
  TStan stan(int id) {
    db::Statement q(DB(), QStringLiteral("select STATUS, DATAZATW, DATAWERYF from KX_WPF_PROG where ID_WPF_PROG = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    EXPECT_TRUE(q.next());
    return {q.value(0).toInt(), !q.isNull(1), !q.isNull(2)};
  }
  // Builds a version through wersja, then sets the verification date (1 February 2025) when w is
  // set and overrides WERSJA with nr. This lets one resolution hold several versions with distinct
  // numbers.
  int wersjaW(int u, int status, bool z, bool w, int nr = 1) {
    const int id = wersja(u, status, z);
    DB().execute(QStringLiteral("update KX_WPF_PROG set DATAWERYF = :W, WERSJA = :N where ID_WPF_PROG = :ID"),
                 {{QStringLiteral("W"), w ? QVariant(QDate(2025, 2, 1)) : QVariant()},
                  {QStringLiteral("N"), nr},
                  {QStringLiteral("ID"), id}});
    return id;
  }
  int numer(int id) {
    return DB().value(QStringLiteral("select WERSJA from KX_WPF_PROG where ID_WPF_PROG = :ID"), {{QStringLiteral("ID"), id}}).toInt();
  }
  // The texts of the message boxes shown so far, in order.
  QStringList pokazane() {
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }
};

// Example: excluding an adopted version {9, approved, verified} moves it to {1, approved,
// verified}, not back to an open version.
TEST_F(WersjeWPF, EachActionMovesOnlyTheStatesItIsForAndStampsTheUser) {
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
  struct Przypadek {
    const char* opis;
    TStan przed;
    TAkcjaWPF akcja;
    TStan po;
  } przypadki[] = {
      {"approve open", {1, false, false}, TAkcjaWPF::Zatwierdz, {1, true, false}},
      {"approve approved: nothing", {1, true, false}, TAkcjaWPF::Zatwierdz, {1, true, false}},
      {"verify approved", {1, true, false}, TAkcjaWPF::Weryfikuj, {1, true, true}},
      {"verify open: nothing", {1, false, false}, TAkcjaWPF::Weryfikuj, {1, false, false}},
      {"include open: nothing", {1, false, false}, TAkcjaWPF::Wlacz, {1, false, false}},
      {"exclude adopted: verified again, not open", {9, true, true}, TAkcjaWPF::Usun, {1, true, true}},
      {"reject working", {1, true, false}, TAkcjaWPF::Odrzuc, {11, true, false}},
      {"reject adopted: nothing", {9, true, true}, TAkcjaWPF::Odrzuc, {9, true, true}},
      {"archive working", {1, true, true}, TAkcjaWPF::Archiwizuj, {10, true, true}},
      {"undo approval", {1, true, false}, TAkcjaWPF::CofnijZatwierdzenie, {1, false, false}},
      {"undo approval of a verified one: nothing", {1, true, true}, TAkcjaWPF::CofnijZatwierdzenie, {1, true, true}},
  };
  for (const Przypadek& p : przypadki) {
    // Committing the starting state first means the rollback after the action only drops
    // uncommitted leftovers.
    const int id = wersjaW(u, p.przed.status, p.przed.z, p.przed.w);
    DB().commit();
    // The action must return true exactly when the expected state differs from the starting one.
    const bool zmiana = !(p.przed == p.po);
    // 77 is the operator id that a changing action must store in LASTOPERMOD.
    EXPECT_EQ(fmWPF::WykonajAkcje(DB(), id, p.akcja, 77), zmiana) << p.opis;
    DB().rollback();  // what the action did is committed
    EXPECT_EQ(stan(id), p.po) << p.opis;
    // Undoing an approval is not checked for the LASTOPERMOD stamp.
    if (zmiana && p.akcja != TAkcjaWPF::CofnijZatwierdzenie) {
      EXPECT_EQ(DB().value(QStringLiteral("select LASTOPERMOD from KX_WPF_PROG where ID_WPF_PROG = :ID"), {{QStringLiteral("ID"), id}})
                    .toInt(),
                77)
          << p.opis;
    }
    // All versions are deleted and committed, so each case starts on an empty resolution.
    DB().execute(QStringLiteral("delete from KX_WPF_PROG"));
    DB().commit();
  }
  // None of the actions may show a message box, whether they change anything or not.
  EXPECT_TRUE(boxes.shown().empty());
}

// Versions 1 to 5 sit on u in different states, and one working version sits on the other
// resolution.
TEST_F(WersjeWPF, IncludingRejectsEveryOtherWorkingVersionInTheSameCommit) {
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
  const int inna = uchwala(QStringLiteral("PW"), QDate(2025, 3, 10));
  const int wlaczana = wersjaW(u, 1, true, true, 1);
  const int otwarta = wersjaW(u, 1, false, false, 2);
  const int zatwierdzona = wersjaW(u, 1, true, false, 3);
  const int zweryfikowana = wersjaW(u, 1, true, true, 4);
  const int archiwalna = wersjaW(u, 10, true, true, 5);
  const int obca = wersjaW(inna, 1, false, false, 1);
  DB().commit();
  // The version being included is verified, so including it is allowed.
  ASSERT_TRUE(fmWPF::WykonajAkcje(DB(), wlaczana, TAkcjaWPF::Wlacz, 5));
  DB().rollback();
  EXPECT_EQ(stan(wlaczana).status, 9);
  // The open, approved and verified working versions of the same resolution are all rejected by
  // the same commit. The archived one and the one on the other resolution keep their status.
  for (int id : {otwarta, zatwierdzona, zweryfikowana}) EXPECT_EQ(stan(id).status, 11) << id;
  EXPECT_EQ(stan(archiwalna).status, 10);
  EXPECT_EQ(stan(obca).status, 1);
  // with an adopted version nothing else can be included
  DB().execute(QStringLiteral("update KX_WPF_PROG set STATUS = 1 where ID_WPF_PROG = :ID"), {{QStringLiteral("ID"), zweryfikowana}});
  DB().commit();
  // wlaczana is still adopted (status 9), so including a second version of u fails and changes
  // nothing.
  EXPECT_FALSE(fmWPF::WykonajAkcje(DB(), zweryfikowana, TAkcjaWPF::Wlacz, 5));
  EXPECT_EQ(stan(zweryfikowana).status, 1);
}

TEST_F(WersjeWPF, AFailingActionRollsBackWholeAndShowsItsError) {
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
  const int wlaczana = wersjaW(u, 1, true, true, 1);
  const int inna = wersjaW(u, 1, false, false, 2);
  // The exception is created and committed before the trigger, because the trigger's DDL refers to
  // it.
  DB().execute(QStringLiteral("create exception E_TEST_WPF 'odrzucenie zablokowane'"));
  DB().commit();
  DB().execute(QStringLiteral("create trigger T_TEST_WPF for KX_WPF_PROG before update as begin if (new.STATUS = 11) then "
                              "exception E_TEST_WPF; end"));
  DB().commit();
  // Queues the Ok answer for the error box the failing action is expected to show.
  boxes.answer(gui::MsgButton::Ok);
  // Including wlaczana works, but rejecting inna fires the trigger, so the action returns false.
  EXPECT_FALSE(fmWPF::WykonajAkcje(DB(), wlaczana, TAkcjaWPF::Wlacz, 5));
  EXPECT_EQ(stan(wlaczana).status, 1);  // the inclusion went with the failed rejection
  EXPECT_EQ(stan(inna).status, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(
      QStringLiteral("Wystąpił błąd w czasie zapisywania danych. Zmiany nie zostały zapisane do bazy danych.")));
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("odrzucenie zablokowane")));
  // the administrator's undo of an adoption shows its error too
  boxes.clear();
  // This trigger blocks every update of a resolution, so undoing the adoption cannot write the
  // resolution row.
  DB().execute(QStringLiteral("create trigger T_TEST_UCHW for KX_UCHWALY_N before update as begin exception E_TEST_WPF; end"));
  DB().commit();
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(fmWPF::CofnijUchwalenie(DB(), u));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// The resolution starts adopted (status 9), with adopted version 2 and archived version 1.
TEST_F(WersjeWPF, UndoingTheAdoptionOpensTheResolutionAndItsAdoptedVersion) {
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10), QStringLiteral("2025"), 9);
  const int przyjeta = wersjaW(u, 9, true, true, 2);
  const int archiwalna = wersjaW(u, 10, true, true, 1);
  DB().commit();
  ASSERT_TRUE(fmWPF::CofnijUchwalenie(DB(), u));
  DB().rollback();
  // The adopted version goes back to open, with both its approval and verification dates cleared.
  EXPECT_EQ(stan(przyjeta), (TStan{1, false, false}));
  EXPECT_EQ(stan(archiwalna), (TStan{10, true, true}));
  EXPECT_EQ(DB().value(QStringLiteral("select STATUS || '/' || STATUS_H from KX_UCHWALY_N where ID_UCHWALY = :U"),
                       {{QStringLiteral("U"), u}})
                .toString(),
            QStringLiteral("1/1"));
}

// The numbering is per resolution: numbers on other resolutions do not count.
TEST_F(WersjeWPF, NewVersionsAreNumberedOneAboveTheHighestOfTheResolution) {
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
  const int inna = uchwala(QStringLiteral("PW"), QDate(2025, 3, 10));
  const int v1 = fmWPF::NowaWersja(DB(), u, QStringLiteral("A"), QStringLiteral("2025"), 2025, 2028, 7);
  DB().commit();
  EXPECT_EQ(numer(v1), 1);
  EXPECT_EQ(stan(v1), (TStan{1, false, false}));
  // The highest number on u becomes 6, even though the version is rejected.
  wersjaW(u, 11, false, false, 6);  // a rejected one counts
  wersjaW(inna, 1, false, false, 9);
  const int v2 = fmWPF::NowaWersja(DB(), u, QStringLiteral("B"), QStringLiteral("2025"), 2025, 2028, 7);
  DB().commit();
  // The result is 7, one above the 6 on u. The 9 on the other resolution is ignored.
  EXPECT_EQ(numer(v2), 7);
  // The last argument of NowaWersja is stored as STARTOPER.
  EXPECT_EQ(DB().value(QStringLiteral("select ROK_OD || '-' || ROK_DO || '/' || STARTOPER || '/' || ID_UCHWALY from KX_WPF_PROG "
                                      "where ID_WPF_PROG = :ID"),
                       {{QStringLiteral("ID"), v2}})
                .toString(),
            QStringLiteral("2025-2028/7/%1").arg(u));
  // an adopted version closes the resolution to new ones
  wersjaW(u, 9, true, true, 8);
  DB().commit();
  // After the adopted version is added, NowaWersja throws, and the rollback drops whatever part of
  // it ran.
  EXPECT_THROW(fmWPF::NowaWersja(DB(), u, QStringLiteral("C"), QStringLiteral("2025"), 2025, 2028, 7), std::exception);
  DB().rollback();
}

// The second connection locks the resolution row with "with lock" and adds version 1 without
// committing, holding the lock NowaWersja needs.
TEST_F(WersjeWPF, ASecondWorkstationNumberingAtOnceGetsTheLockMessage) {
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
  DB().commit();
  std::unique_ptr<db::Connection> drugie = db_->connect();
  drugie->value(QStringLiteral("select ID_UCHWALY from KX_UCHWALY_N where ID_UCHWALY = :U with lock"), {{QStringLiteral("U"), u}});
  drugie->execute(QStringLiteral("insert into KX_WPF_PROG (ID_WPF_PROG, NR, ROK, ROK_OD, ROK_DO, STATUS, WERSJA, ID_UCHWALY) "
                                 "values (0, 'X', '2025', '2025', '2028', 1, 1, :U)"),
                  {{QStringLiteral("U"), u}});
  boxes.answer(gui::MsgButton::Ok);
  // NowaWersja cannot take the lock, so it shows the message and ends with SilentAbort rather than
  // an error the caller must report.
  EXPECT_THROW(fmWPF::NowaWersja(DB(), u, QStringLiteral("A"), QStringLiteral("2025"), 2025, 2028, 7), SilentAbort);
  DB().rollback();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!")});
  // Committing releases the lock. The retry then sees the other connection's version 1 and numbers
  // its own 2.
  drugie->commit();
  const int v = fmWPF::NowaWersja(DB(), u, QStringLiteral("A"), QStringLiteral("2025"), 2025, 2028, 7);
  DB().commit();
  EXPECT_EQ(numer(v), 2);
  drugie.reset();
}

// Both versions get A110 amounts for 2025-2030 and indicators for 2026-2030. Only v is edited, so
// inna shows that other versions keep their years.
TEST_F(WersjeWPF, EditingShortensTheVersionAndDeletesOnlyTheLaterYears) {
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
  const int v = wersja(u);  // 2025-2030
  const int inna = wersja(u);
  for (int w : {v, inna}) {
    const int p = pozycja(w, QStringLiteral("A110"));
    for (int rok = 2025; rok <= 2030; ++rok) {
      kwotaRoku(p, rok, "10");
      if (rok > 2025) wskaznik(p, rok, "101", -1);
    }
  }
  DB().commit();
  // ROK is text and may carry padding, hence the trim. The years come back as a distinct
  // comma-separated list.
  const auto lata = [&](const char* tabela, int w) {
    return DB().value(QStringLiteral("select list(distinct trim(X.ROK), ',') from %1 X join KX_WPF_PROG_POZ P on P.IDD = X.IDD "
                                     "where P.ID_WPF_PROG = :W")
                          .arg(QLatin1String(tabela)),
                      {{QStringLiteral("W"), w}})
        .toString();
  };
  // The new range is 2026-2027. Amounts for 2028-2030 go, and indicators keep 2026-2027.
  ASSERT_TRUE(fmWPF::EdytujWersje(DB(), v, QStringLiteral("Nowy"), 2026, 2027));
  DB().rollback();
  EXPECT_EQ(lata("KX_WPF_PROG_WART", v), QStringLiteral("2025,2026,2027"));  // a later first year deletes nothing
  EXPECT_EQ(lata("KX_WPF_PROG_WSK", v), QStringLiteral("2026,2027"));
  EXPECT_EQ(lata("KX_WPF_PROG_WART", inna), QStringLiteral("2025,2026,2027,2028,2029,2030"));
  // The new name "Nowy" replaces NR, and the range is saved with it.
  EXPECT_EQ(DB().value(QStringLiteral("select trim(NR) || ' ' || ROK_OD || '-' || ROK_DO from KX_WPF_PROG where ID_WPF_PROG = :W"),
                       {{QStringLiteral("W"), v}})
                .toString(),
            QStringLiteral("Nowy 2026-2027"));
  // an approved version is not edited
  DB().execute(QStringLiteral("update KX_WPF_PROG set DATAZATW = current_date where ID_WPF_PROG = :W"), {{QStringLiteral("W"), inna}});
  DB().commit();
  // inna now has an approval date, so the edit returns false and none of its years are deleted.
  EXPECT_FALSE(fmWPF::EdytujWersje(DB(), inna, QStringLiteral("X"), 2025, 2026));
  EXPECT_EQ(lata("KX_WPF_PROG_WART", inna), QStringLiteral("2025,2026,2027,2028,2029,2030"));
}

// The CONF entry under KodNaprawyWersji2011 is removed first, so the repair runs. It attaches the
// version that has no resolution to the 2011 resolution with PODTYP 8.
TEST_F(WersjeWPF, TheRepairOfVersionsWithoutAResolutionRunsOncePerDatabase) {
  DB().execute(QStringLiteral("delete from CONF where KOD = :K"), {{QStringLiteral("K"), fmWPF::KodNaprawyWersji2011}});
  const int projekt = uchwala(QStringLiteral("PW"), QDate(2011, 1, 10), QStringLiteral("2011"));
  DB().execute(QStringLiteral("update KX_UCHWALY_N set PODTYP = 8 where ID_UCHWALY = :U"), {{QStringLiteral("U"), projekt}});
  const int stara = wersja(projekt);
  DB().execute(QStringLiteral("update KX_WPF_PROG set ID_UCHWALY = null where ID_WPF_PROG = :W"), {{QStringLiteral("W"), stara}});
  DB().commit();
  const auto uchwalaWersji = [&](int w) {
    return DB().value(QStringLiteral("select ID_UCHWALY from KX_WPF_PROG where ID_WPF_PROG = :W"), {{QStringLiteral("W"), w}});
  };
  EXPECT_TRUE(fmWPF::DolaczWersjeBezUchwaly(DB()));
  EXPECT_EQ(uchwalaWersji(stara).toInt(), projekt);
  // a version detached later by deleting its resolution stays detached
  const int u = uchwala(QStringLiteral("PW"), QDate(2025, 1, 10));
  const int odlaczona = wersja(u);
  DB().execute(QStringLiteral("update KX_WPF_PROG set ID_UCHWALY = null where ID_WPF_PROG = :W"), {{QStringLiteral("W"), odlaczona}});
  DB().commit();
  // The second call returns false and leaves the newly detached version alone. The repair does not
  // run again once it has run.
  EXPECT_FALSE(fmWPF::DolaczWersjeBezUchwaly(DB()));
  EXPECT_TRUE(uchwalaWersji(odlaczona).isNull());
}

}  // namespace

namespace {

// The cases expect "TAK" and "NIE" for P100 when p100 is set, depending on whether the amount is
// at least zero (0 gives TAK, -0.01 gives NIE). An autosuma of 1 makes the text depend on whether
// the amount is zero. An empty-amounts row gives an empty text. All other cases give no text, so
// the cell shows the amount.
TEST(KomorkiWPF, TheRowsOfYesNoAndEmptyAmountsShowTheirText) {
  struct Przypadek {
    const char* alias;
    bool puste;
    int autosuma;
    const char* kwota;
    bool p100;
    const char* tekst;  // nullptr: the amount itself
  } przypadki[] = {
      {"P100", false, 0, "0", true, "TAK"},      {"P100", false, 0, "-0.01", true, "NIE"},
      {"P100", false, 0, "-5", false, nullptr},  {"A100", true, 0, "12", true, ""},
      {"A100", false, 1, "3", true, "TAK"},      {"A100", false, 1, "0", true, "NIE"},
      {"A100", false, 0, "3", true, nullptr},
  };
  for (const Przypadek& p : przypadki) {
    // No text comes back as an empty optional. The value_or placeholder makes a failed match show
    // "<kwota>" in the message.
    const auto t = fmWPF::TekstKomorki(QLatin1String(p.alias), p.puste, p.autosuma, wpftest::kwota(p.kwota), p.p100);
    if (p.tekst)
      EXPECT_EQ(t.value_or(QStringLiteral("<kwota>")), QLatin1String(p.tekst)) << p.alias << " " << p.kwota;
    else
      EXPECT_FALSE(t.has_value()) << p.alias << " " << p.kwota;
  }
}

}  // namespace
