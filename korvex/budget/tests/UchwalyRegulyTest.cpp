// The rules of the resolution register on a seeded database: the kinds of a new act, its order,
// saving, deleting and approving, each one transaction.
#include <gtest/gtest.h>

#include "korvex/budget/tests/UchwalyTestowe.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/uConstSlw.h"

namespace {

using gui::MsgButton;
using kxtest::UchwalyDbTest;
using Forma = fmUchwaly::Forma;

class Uchwaly : public UchwalyDbTest {};

TEST_F(Uchwaly, KindsOfANewActFollowTheActsOfTheYear) {
  struct Przypadek {
    const char* opis;
    int tryb;
    QList<int> obecne;  // kinds of the acts present
    bool decyzje;
    QList<int> rodzaje;
    int domyslny;
    const char* etykieta;
  };
  // Each case empties both registers, seeds acts of the listed kinds in one mode, and checks the
  // kinds, the default and the label offered for a new act. As the case names show, kind 8 is a
  // draft, 0 the budget act and 1 a self-correction.
  const Przypadek przypadki[] = {
      {"no act", 0, {}, false, {8}, 8, "KX - Plan budżetu"},
      {"a draft", 0, {8}, false, {0, 1}, 1, "KP - Korekta planu"},
      {"a self-correction only", 0, {8, 1}, false, {0, 1}, 1, "KP - Korekta planu"},
      {"the budget act", 0, {8, 0}, false, {2, 3}, 3, "KP - Korekta planu"},
      {"a correction", 0, {2}, false, {2, 3}, 3, "KP - Korekta planu"},
      {"forecast: no act", 1, {}, false, {8}, 8, "PW - Projekt WPF"},
      {"forecast: a draft", 1, {8}, false, {0, 1}, 1, "KW - Korekta WPF"},
      {"forecast: a correction", 1, {3}, false, {2, 3}, 3, "KW - Korekta WPF"},
      {"decisions: a correction offers no order", 0, {2}, true, {2}, 2, "KP - Korekta planu"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    sql(QStringLiteral("DELETE FROM KX_UCHWALY"));
    sql(QStringLiteral("DELETE FROM KX_UCHWALY_N"));
    // The act kinds and mode 0 are restored before each case, so a decisions case cannot carry
    // over into the next one.
    uConstSlw::UstawRodzajeAktow();
    dmMain::TrybDokumentow = 0;
    if (p.decyzje) {
      dmMain::TrybDokumentow = 1;
      uConstSlw::UstawRodzajeDecyzji(1);
    }
    // All seeded acts share one date and status 1.
    for (int k : p.obecne) akt(p.tryb, k, 1, QDate(2024, 1, 10));
    const fmUchwaly::TRodzajeNowego r = fmUchwaly::RodzajeNowegoAktu(p.tryb);
    EXPECT_EQ(r.rodzaje, p.rodzaje);
    EXPECT_EQ(r.domyslny, p.domyslny);
    EXPECT_EQ(r.etykieta, QString::fromUtf8(p.etykieta));
  }
  // the decision wording
  EXPECT_EQ(fmUchwaly::DozwoloneRodzaje({0, 1, 2, 3, 7, 8, 9}).contains(7), false);
  EXPECT_EQ(fmUchwaly::Slowo(Forma::Gen), QStringLiteral("decyzji"));
  EXPECT_EQ(fmUchwaly::Slowo(Forma::Acc), QStringLiteral("decyzję"));
  EXPECT_EQ(fmUchwaly::Slowo(Forma::Adopted), QStringLiteral("podjęta"));
  // Restores the act kinds and the document mode, so later tests see the defaults.
  uConstSlw::UstawRodzajeAktow();
  dmMain::TrybDokumentow = 0;
}

// P_Uchw alone makes an editor and P_U1 alone an approver; an account with neither is denied both.
TEST_F(Uchwaly, RightsOfTheRegister) {
  struct Przypadek {
    std::initializer_list<QString> kody;
    bool edytor, zatwierdzajacy;
  };
  const Przypadek przypadki[] = {{{}, false, false},
                                 {{QStringLiteral("P_Uchw")}, true, false},
                                 {{QStringLiteral("P_U1")}, false, true},
                                 {{QStringLiteral("P_Uchw"), QStringLiteral("P_U1")}, true, true}};
  for (const Przypadek& p : przypadki) {
    zalogujZPrawami(p.kody);
    EXPECT_EQ(fmUchwaly::Edytor(), p.edytor);
    EXPECT_EQ(fmUchwaly::Zatwierdzajacy(), p.zatwierdzajacy);
  }
}

TEST_F(Uchwaly, OrderOfActsOfADateAndRenumberingOnApproval) {
  const QDate d(2024, 3, 1);
  const int pierwszy = fmUchwaly::ZapiszNowyAkt(0, {QStringLiteral("1/24"), 8, d, d});
  const int drugi = fmUchwaly::ZapiszNowyAkt(0, {QStringLiteral("2/24"), 2, d, d});
  auto kolej = [&](int id) {
    return jedna(QStringLiteral("SELECT KOLEJ_U FROM KX_UCHWALY WHERE ID_UCHWALY = :ID"), {{QStringLiteral("ID"), id}})
        .toInt();
  };
  // The first act saved on a date gets order 100 and the next one 101.
  EXPECT_EQ(kolej(pierwszy), 100);
  EXPECT_EQ(kolej(drugi), 101);
  // A kind-2 act is saved with type KP; the stored value is trimmed before the comparison.
  EXPECT_EQ(jedna(QStringLiteral("SELECT TYPSPR FROM KX_UCHWALY WHERE ID_UCHWALY = :ID"), {{QStringLiteral("ID"), drugi}})
                .toString()
                .trimmed(),
            QStringLiteral("KP"));
  // Saving leaves the newest act current in the mode's dataset.
  EXPECT_EQ(fmUchwaly::ZbiorUchwal(0).fieldByName(QStringLiteral("ID_UCHWALY")).asInteger(), drugi);
  // approving the first renumbers it among the adopted acts of the date
  wersjaO(pierwszy, 0, 1, {});
  wybierz(0, pierwszy);
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::No);
  ASSERT_TRUE(fmUchwaly::ZatwierdzAkt(0));
  // On approval the act's order drops from 100 to 1, its place among the adopted acts of that
  // date.
  EXPECT_EQ(kolej(pierwszy), 1);
  // a later act of the date follows the highest order of the date
  EXPECT_EQ(fmUchwaly::KolejNowegoAktu(0, d), 102);
  EXPECT_EQ(fmUchwaly::KolejNowegoAktu(0, d.addDays(1)), 100);
  // a date of entry into force before the act's date asks first; No saves nothing
  boxes.answer(MsgButton::No);
  // An entry into force one day before the act's date raises a question. Answering No returns 0,
  // and the count stays at the two acts saved above.
  EXPECT_EQ(fmUchwaly::ZapiszNowyAkt(0, {QStringLiteral("3/24"), 2, d, d.addDays(-1)}), 0);
  EXPECT_TRUE(boxes.shown().back().text.contains(QStringLiteral("(Prawo nie działa wstecz)")));
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY")).toInt(), 2);
}

TEST_F(Uchwaly, BudgetActIsRefusedWhileADraftOrSelfCorrectionIsOpen) {
  struct Przypadek {
    const char* opis;
    int podtyp, status;
    bool zapisany;
  };
  // An open (status 1) self-correction or budget act blocks a new budget act; an archived (10) or
  // adopted (9) one does not, and neither does an open correction.
  const Przypadek przypadki[] = {{"open self-correction", 1, 1, false},
                                 {"open budget act", 0, 1, false},
                                 {"archived self-correction", 1, 10, true},
                                 {"adopted self-correction", 1, 9, true},
                                 {"open correction", 2, 1, true}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Each case starts with no versions, no unit inclusions and no acts.
    sql(QStringLiteral("DELETE FROM KX_BUDZET_O_J"));
    sql(QStringLiteral("DELETE FROM KX_BUDZET_O"));
    sql(QStringLiteral("DELETE FROM KX_UCHWALY"));
    akt(0, p.podtyp, p.status, QDate(2024, 1, 5));
    // The refusal shows one warning, which this Ok answers.
    if (!p.zapisany) boxes.answer(MsgButton::Ok);
    const int id = fmUchwaly::ZapiszNowyAkt(0, {QStringLiteral("B"), 0, QDate(2024, 1, 10), QDate(2024, 1, 10)});
    EXPECT_EQ(id != 0, p.zapisany);
    if (!p.zapisany) {
      EXPECT_EQ(boxes.shown().back().text,
                QStringLiteral("UWAGA !!! \rIstnieją uchwały które nie zostały jeszcze zakończone (uchwalone).\r"
                               "Należy zakończyć projekt i wszystkie autokorekty."));
    }
    // When the act is saved there are two acts, the seeded one plus the new; when it is refused,
    // only the seeded one remains.
    EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY")).toInt(), p.zapisany ? 2 : 1);
  }
}

TEST_F(Uchwaly, BudgetActStartsWithOneFinalVersionOfTheAdoptedDraftPlans) {
  const int a = jednostka(QStringLiteral("A")), b = jednostka(QStringLiteral("B"));
  const int projekt = akt(0, 8, 9, QDate(2024, 1, 2));
  const int auto1 = akt(0, 1, 9, QDate(2024, 1, 3));
  const int inna = akt(0, 2, 9, QDate(2024, 1, 4));
  const int pa = wersja(a, projekt, 9, 1, 1), pb = wersja(b, auto1, 9, 1, 1), px = wersja(b, inna, 9, 1, 1);
  const int pr = wersja(a, projekt, 1, 2, 1);
  wersjaO(projekt, 9, 1, {pa});
  wersjaO(projekt, 10, 2, {pr});       // archived: not copied
  wersjaO(auto1, 9, 1, {pa, pb});      // the same plan twice is copied once
  wersjaO(inna, 9, 1, {px});           // not a draft or self-correction
  const int id = fmUchwaly::ZapiszNowyAkt(0, {QStringLiteral("B"), 0, QDate(2024, 1, 10), QDate(2024, 1, 10)});
  ASSERT_GT(id, 0);
  const QVariantMap p{{QStringLiteral("ID"), id}};
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID"), p).toInt(), 1);
  // STATUS * 100 + WERSJA equal to 1 means status 0, the final one, and version number 1.
  EXPECT_EQ(jedna(QStringLiteral("SELECT STATUS * 100 + WERSJA FROM KX_BUDZET_O WHERE ID_UCHWALY = :ID"), p).toInt(), 1);
  // The copied plans, listed with commas, must be exactly pa and pb.
  EXPECT_EQ(jedna(QStringLiteral("SELECT LIST(oj.ID_BUD_J, ',') FROM (SELECT oj.ID_BUD_J FROM KX_BUDZET_O_J oj JOIN "
                                 "KX_BUDZET_O o ON o.IDSPRAW = oj.IDSPRAW WHERE o.ID_UCHWALY = :ID ORDER BY 1) oj"),
                  p)
                .toString(),
            QStringLiteral("%1,%2").arg(pa).arg(pb));
}

// Act 1 (a correction of 1 Mar): final version v1 with plans p1, p2; working v2 with p3; the
// act's own p4 in no version; schedules: p1 final, p2 working, p4 final.
class Zatwierdzanie : public UchwalyDbTest {
 protected:
  // The act is kind 2 with status 1; its plans, versions and schedules are seeded as the class
  // comment describes, and the act is made current in mode 0.
  void SetUp() override {
    UchwalyDbTest::SetUp();
    const int a = jednostka(QStringLiteral("A"));
    id = akt(0, 2, 1, QDate(2024, 3, 1));
    p1 = wersja(a, id, 0, 1, 1);
    p2 = wersja(a, id, 1, 2, 1);
    p3 = wersja(a, id, 1, 3, 1);
    p4 = wersja(a, id, 1, 4, 1);
    v1 = wersjaO(id, 0, 1, {p1, p2});
    v2 = wersjaO(id, 1, 2, {p3});
    h1 = harmonogram(p1, 0);
    h2 = harmonogram(p2, 1);
    h4 = harmonogram(p4, 0);
    wybierz(0, id);
  }
  // Adds a version-1 schedule of status s for a unit plan, commits it at once and returns its key.
  int harmonogram(int plan, int s) {
    const int h = jedna(QStringLiteral("INSERT INTO KX_HARM_J (ID_HARM, ID_BUDZET_J, STATUS, WERSJA) VALUES (NULL, :P, "
                                       ":S, 1) RETURNING ID_HARM"),
                        {{QStringLiteral("P"), plan}, {QStringLiteral("S"), s}})
                      .toInt();
    DB().commit();
    return h;
  }
  // Statuses in a fixed order: act, v1, v2, p1 to p4, h1, h2, h4, joined by spaces, so one string
  // comparison checks all ten rows.
  QString stany() {
    QStringList out;
    out << QString::number(status("KX_UCHWALY", "ID_UCHWALY", id));
    for (int v : {v1, v2}) out << QString::number(status("KX_BUDZET_O", "IDSPRAW", v));
    for (int p : {p1, p2, p3, p4}) out << QString::number(status("KX_BUDZET_J", "IDSPRAW", p));
    for (int h : {h1, h2, h4}) out << QString::number(status("KX_HARM_J", "ID_HARM", h));
    return out.join(u' ');
  }
  int id = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, v1 = 0, v2 = 0, h1 = 0, h2 = 0, h4 = 0;
};

TEST_F(Zatwierdzanie, ApprovalAdoptsTheFinalVersionWithItsPlansAndSchedules) {
  // Before approval: the act 1, final v1 0, working v2 1, p1 0, the other plans 1, h1 and h4 final
  // 0, and h2 working 1.
  EXPECT_EQ(stany(), QStringLiteral("1 0 1 0 1 1 1 0 1 0"));
  boxes.answer(MsgButton::Yes);     // irreversible
  boxes.answer(MsgButton::Yes);     // schedules too
  boxes.answer(MsgButton::Ignore);  // p2 has no final schedule
  // After approval, the act, v1, its plans p1 and p2, and the final schedule h1 go to 9. v2, p3,
  // p4 (outside v1), the working h2 and p4's h4 go to 10.
  ASSERT_TRUE(fmUchwaly::ZatwierdzAkt(0));
  //          act v1 v2 p1 p2 p3 p4  h1 h2 h4
  EXPECT_EQ(stany(), QStringLiteral("9 9 10 9 9 10 10 9 10 10"));
  // The Ignore answer above closes this warning, which is the last box shown.
  EXPECT_EQ(boxes.shown().back().text.left(62), QStringLiteral("Brak wersji OSTATECZNEJ części harmonogramów jednostkowych!!!\r"));
  const QVariantMap p{{QStringLiteral("ID"), id}};
  EXPECT_EQ(jedna(QStringLiteral("SELECT STATUS_H FROM KX_UCHWALY WHERE ID_UCHWALY = :ID"), p).toInt(), 9);
  // The approving account is stored in ZATWOPER.
  EXPECT_EQ(jedna(QStringLiteral("SELECT ZATWOPER FROM KX_UCHWALY WHERE ID_UCHWALY = :ID"), p).toInt(), konto);
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O WHERE IDSPRAW = :V AND DATAZATW IS NOT NULL"),
                  {{QStringLiteral("V"), v1}})
                .toInt(),
            1);
  // The dataset already shows status 9 on the current record, without another wybierz.
  EXPECT_EQ(fmUchwaly::ZbiorUchwal(0).fieldByName(QStringLiteral("STATUS")).asInteger(), 9);
  // an adopted act is neither approved again nor deleted
  EXPECT_FALSE(fmUchwaly::ZatwierdzAkt(0));
  EXPECT_FALSE(fmUchwaly::UsunAkt(0));
}

TEST_F(Zatwierdzanie, ScheduleQuestionsStopTheApproval) {
  struct Przypadek {
    const char* opis;
    MsgButton odpowiedz;
  };
  // With h2 deleted, p2 has no schedule at all, which raises a different warning from the one
  // about missing final schedules.
  sql(QStringLiteral("DELETE FROM KX_HARM_J WHERE ID_HARM = :H"), {{QStringLiteral("H"), h2}});  // p2 has none
  // Yes asks for the statistics, which adds an Ok message; No simply stops. Either way approval
  // returns false and the act keeps status 1.
  for (const Przypadek& p : {Przypadek{"show the statistics", MsgButton::Yes}, Przypadek{"no", MsgButton::No}}) {
    SCOPED_TRACE(p.opis);
    boxes.answer(MsgButton::Yes);
    boxes.answer(MsgButton::Yes);
    boxes.answer(p.odpowiedz);
    if (p.odpowiedz == MsgButton::Yes) boxes.answer(MsgButton::Ok);  // the statistics are not in this version
    EXPECT_FALSE(fmUchwaly::ZatwierdzAkt(0));
    // When statistics were requested, their Ok message is the last box, so the warning is second
    // from the end.
    EXPECT_TRUE(boxes.shown()[boxes.shown().size() - (p.odpowiedz == MsgButton::Yes ? 2 : 1)].text.startsWith(
        QStringLiteral("Brak harmonogramów jednostkowych dla części jednostek!!!\r")));
    EXPECT_EQ(status("KX_UCHWALY", "ID_UCHWALY", id), 1);
  }
}

TEST_F(Zatwierdzanie, FailureInTheMiddleLeavesEverythingAsBefore) {
  // the third statement (archiving the other versions) fails in the database
  sql(QStringLiteral("CREATE EXCEPTION E_TEST_ARCH 'archiving refused'"));
  // The trigger raises the exception whenever a version is set to status 10, which approval does
  // while archiving.
  sql(QStringLiteral("CREATE TRIGGER T_TEST_ARCH FOR KX_BUDZET_O BEFORE UPDATE AS BEGIN IF (NEW.STATUS = 10) THEN "
                     "EXCEPTION E_TEST_ARCH; END"));
  const QString przed = stany();
  // Yes to the irreversible step, No to the schedules, and Ok to the error message.
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::No);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(fmUchwaly::ZatwierdzAkt(0));
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Bąd zapisu do bazy danych!"));
  // Equal statuses show that the statements before the failing one were undone with it.
  EXPECT_EQ(stany(), przed);
}

TEST_F(Zatwierdzanie, WithoutAFinalVersionNothingChanges) {
  // Setting every version to status 1 leaves no final (status 0) version.
  sql(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 1"));
  const QString przed = stany();
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(fmUchwaly::ZatwierdzAkt(0));
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Brak wersji OSTATECZNEJ budżetu organu !!!\nProszę wskazać "
                                                      "wersję ostateczną w module [budżet organu]"));
  EXPECT_EQ(stany(), przed);
}

TEST_F(Zatwierdzanie, DeleteIsRefusedWithUnitPlansAndChangesNothing) {
  // Yes confirms the delete, and Ok closes the refusal.
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(fmUchwaly::UsunAkt(0));
  EXPECT_TRUE(boxes.shown().back().text.startsWith(QStringLiteral("Usuniecie uchwały nie jest mozliwe!")));
  // The two versions and three inclusion rows (p1 and p2 in v1, p3 in v2) are still there.
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O")).toInt(), 2);
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O_J")).toInt(), 3);
  EXPECT_EQ(status("KX_UCHWALY", "ID_UCHWALY", id), 1);
  // without unit plans the act goes with its versions and their inclusion rows
  for (const char* t : {"KX_HARM_J", "KX_BUDZET_J_POZ", "KX_BUDZET_J"})
    sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
  // The dataset is reopened on the act after the direct deletes.
  wybierz(0, id);
  boxes.answer(MsgButton::Yes);
  // The delete now removes the act together with both versions and all their inclusion rows.
  EXPECT_TRUE(fmUchwaly::UsunAkt(0));
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O")).toInt(), 0);
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O_J")).toInt(), 0);
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY")).toInt(), 0);
}

class UchwalyWpf : public UchwalyDbTest {
 protected:
  // Adds a forecast program version for 2024 with status s, tied to the act, and commits it.
  int programWpf(int idUchwaly, int s) {
    const int p = jedna(QStringLiteral("INSERT INTO KX_WPF_PROG (ID_WPF_PROG, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES "
                                       "(0, '2024', :S, 1, :U) RETURNING ID_WPF_PROG"),
                        {{QStringLiteral("S"), s}, {QStringLiteral("U"), idUchwaly}})
                      .toInt();
    DB().commit();
    return p;
  }
};

TEST_F(UchwalyWpf, ApprovalNeedsAnAdoptedVersionAndArchivesTheWorkingOnes) {
  // A forecast draft (mode 1, kind 8) with only a working version: approval is refused with one Ok
  // message.
  const int id = akt(1, 8, 1, QDate(2024, 2, 1));
  const int robocza = programWpf(id, 1);
  wybierz(1, id);
  boxes.answer(MsgButton::Ok);
  EXPECT_FALSE(fmUchwaly::ZatwierdzAkt(1));
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Brak włączonych programów do uchwały!"));
  EXPECT_EQ(status("KX_UCHWALY_N", "ID_UCHWALY", id), 1);
  // Once an adopted (status 9) version exists, approval asks nothing. It adopts the act, archives
  // the working version and sets the act's order to 1.
  const int przyjeta = programWpf(id, 9);
  EXPECT_TRUE(fmUchwaly::ZatwierdzAkt(1));
  EXPECT_EQ(status("KX_UCHWALY_N", "ID_UCHWALY", id), 9);
  EXPECT_EQ(status("KX_WPF_PROG", "ID_WPF_PROG", robocza), 10);
  EXPECT_EQ(status("KX_WPF_PROG", "ID_WPF_PROG", przyjeta), 9);
  EXPECT_EQ(jedna(QStringLiteral("SELECT KOLEJ_U FROM KX_UCHWALY_N WHERE ID_UCHWALY = :ID"), {{QStringLiteral("ID"), id}}).toInt(), 1);
}

TEST_F(UchwalyWpf, DeleteDetachesEveryVersionOfTheAct) {
  struct Przypadek {
    const char* opis;
    QList<int> statusy;
    bool pytanie;
  };
  // With an adopted version a second question is asked. pendingAnswers of zero proves every queued
  // answer was used, so exactly the expected questions were shown.
  const Przypadek przypadki[] = {{"none adopted", {1, 10}, false}, {"one adopted", {9, 1}, true}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    const int id = akt(1, 2, 1, QDate(2024, 2, 1));
    QList<int> wersje;
    for (int s : p.statusy) wersje << programWpf(id, s);
    wybierz(1, id);
    boxes.answer(MsgButton::Yes);
    if (p.pytanie) boxes.answer(MsgButton::Yes);
    EXPECT_TRUE(fmUchwaly::UsunAkt(1));
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
    for (int w : wersje) {
      // Each version, adopted or not, goes back to status 1 and loses its link to the act.
      EXPECT_EQ(status("KX_WPF_PROG", "ID_WPF_PROG", w), 1);
      EXPECT_TRUE(jedna(QStringLiteral("SELECT ID_UCHWALY FROM KX_WPF_PROG WHERE ID_WPF_PROG = :ID"), {{QStringLiteral("ID"), w}}).isNull());
    }
    EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY_N WHERE ID_UCHWALY = :ID"), {{QStringLiteral("ID"), id}}).toInt(), 0);
  }
}

}  // namespace
