// Versions of the organ's overall budget: the buttons, numbering under the act's row lock,
// storing with inclusion rows, the final version, deletion and the undo of an adoption, each one
// transaction.
#include <gtest/gtest.h>

#include <functional>

#include "korvex/budget/fmBudzetOWersje.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

using kxtest::UchwalyDbTest;
using fmBudzetO::TPlanJ;
using fmBudzetO::TPrzyciskiWersji;

// Texts compared with what the boxes showed: kBlokada after a lock conflict, kBladZapisu after a
// failed write.
const QString kBlokada = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");
const QString kBladZapisu = QStringLiteral("UWAGA! Wystąpił błąd zapisu. Zmiany nie zostały zapisane do bazy danych");

// From the cases: write (pbo5) enables new, final and archive; P_BO1 approval; P_BO2 delete; an
// adopted version disables all five; an empty list leaves only new, and only with write.
TEST(PrzyciskiWersjiO, EnabledByRightsAndVersionState) {
  struct Przypadek {
    const char* opis;
    bool pbo5, pbo1, pbo2, uchwalona, pusta;
    TPrzyciskiWersji oczekiwane;  // nowa, ostateczna, archiwum, usuń, zatwierdź
  } przypadki[] = {
      {"all rights, working version", true, true, true, false, false, {true, true, true, true, true}},
      {"write without P_BO1", true, false, true, false, false, {true, true, true, true, false}},
      {"P_BO1 without write", false, true, false, false, false, {false, false, false, false, true}},
      {"P_BO2 only", false, false, true, false, false, {false, false, false, true, false}},
      {"adopted version", true, true, true, true, false, {false, false, false, false, false}},
      {"empty list", true, true, true, false, true, {true, false, false, false, false}},
      {"empty list, no write", false, true, true, false, true, {false, false, false, false, false}},
  };
  for (const Przypadek& p : przypadki)
    EXPECT_EQ(fmBudzetO::PrzyciskiWersji(p.pbo5, p.pbo1, p.pbo2, p.uchwalona, p.pusta), p.oczekiwane) << p.opis;
}

// An open correction (act 2) of units A and B with their unit-plan versions and a schedule.
class WersjeO : public UchwalyDbTest {
 protected:
  // Acts 2 and 3 exist; A and B get unit-plan versions in act 2, and A's plan has a schedule of
  // status 9 that the undo of an adoption resets.
  void SetUp() override {
    UchwalyDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    b = jednostka(QStringLiteral("B"));
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    uchwala(3, "KP", QDate(2024, 4, 1), 101, 3);
    pa = wersja(a, 2, 0, 1, 100);
    pb = wersja(b, 2, 1, 1, 200);
    sql(QStringLiteral("INSERT INTO KX_HARM_J (ID_HARM, ID_BUDZET_J, STATUS, WERSJA) VALUES (1, :P, 9, 1)"),
        {{QStringLiteral("P"), pa}});
  }
  int wersjaNr(int id) {
    return jedna(QStringLiteral("SELECT WERSJA FROM KX_BUDZET_O WHERE IDSPRAW = :I"), {{QStringLiteral("I"), id}}).toInt();
  }
  // Inclusion rows of a version as plan/unit/year, ordered by plan.
  QStringList plany(int id) {
    QStringList out;
    db::Statement s(DB(), QStringLiteral("SELECT ID_BUD_J, ID_JB, ROK FROM KX_BUDZET_O_J WHERE IDSPRAW = :I ORDER BY ID_BUD_J"));
    s.setParam(QStringLiteral("I"), id);
    s.execute();
    while (s.next()) out << s.value(0).toString() + u'/' + s.value(1).toString() + u'/' + s.value(2).toString();
    return out;
  }
  // Everything the version actions may touch, as text.
  QString stany() {
    QStringList out;
    for (const char* q : {"SELECT IDSPRAW, WERSJA, STATUS, DATAZATW, ID_UCHWALY FROM KX_BUDZET_O ORDER BY IDSPRAW",
                          "SELECT IDSPRAW, ID_BUD_J FROM KX_BUDZET_O_J ORDER BY IDSPRAW, ID_BUD_J",
                          "SELECT IDSPRAW, STATUS FROM KX_BUDZET_J ORDER BY IDSPRAW",
                          "SELECT ID_HARM, STATUS FROM KX_HARM_J ORDER BY ID_HARM",
                          "SELECT ID_UCHWALY, STATUS, STATUS_H, DATAZATW FROM KX_UCHWALY ORDER BY ID_UCHWALY"}) {
      db::Statement s(DB(), QString::fromLatin1(q));
      s.execute();
      while (s.next()) {
        QStringList w;
        for (int i = 0; i < s.columnCount(); ++i) w << s.value(i).toString();
        out << w.join(u',');
      }
      // A "--" closes each table, so a row cannot pass from one table to the next unnoticed.
      out << QStringLiteral("--");
    }
    DB().commit();
    return out.join(u'\n');
  }
  QStringList pokazane() {
    QStringList out;
    for (const auto& x : boxes.shown()) out << x.text;
    return out;
  }
  int a = 0, b = 0, pa = 0, pb = 0;
};

// Numbering is per act and counts every status: act 3 holds numbers 1 and 3 (archived), act 2's 7
// is ignored, so the new version of act 3 gets 4. A new version is working (status 1), its
// inclusion rows carry year 2024 and STARTOPER the logged-in account.
TEST_F(WersjeO, NewVersionTakesTheNextNumberOfItsAct) {
  const int v1 = fmBudzetO::ZapiszWersje(DB(), 2, 0, {});
  ASSERT_GT(v1, 0);
  EXPECT_EQ(wersjaNr(v1), 1);
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", v1), 1);
  EXPECT_TRUE(plany(v1).isEmpty());

  wersjaO(3, 1, 1, {});
  wersjaO(3, 10, 3, {});  // an archived version counts
  wersjaO(2, 1, 7, {});   // another act does not
  const int v4 = fmBudzetO::ZapiszWersje(DB(), 3, 0, {{pa, a}});
  EXPECT_EQ(wersjaNr(v4), 4);
  EXPECT_EQ(plany(v4), QStringList{QStringLiteral("%1/%2/2024").arg(pa).arg(a)});
  EXPECT_EQ(jedna(QStringLiteral("SELECT STARTOPER FROM KX_BUDZET_O WHERE IDSPRAW = :I"), {{QStringLiteral("I"), v4}}).toInt(),
            konto);
}

// The second connection locks act 2's row in KX_UCHWALY_N and inserts version 1 without
// committing, like a workstation in the middle of a save; ZapiszWersje then returns 0 with the
// lock message and writes nothing.
TEST_F(WersjeO, SecondWorkstationCreatingAtOnceGetsTheLockMessage) {
  std::unique_ptr<db::Connection> drugie = db_->connect();
  // the other workstation is storing its version: it holds the act's row
  drugie->value(QStringLiteral("SELECT ID_UCHWALY FROM KX_UCHWALY_N WHERE ID_UCHWALY = 2 WITH LOCK"));
  drugie->execute(QStringLiteral("INSERT INTO KX_BUDZET_O (IDSPRAW, WERSJA, STATUS, ROK, ID_UCHWALY) VALUES (0, 1, 1, "
                                 "'2024', 2)"));
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_EQ(fmBudzetO::ZapiszWersje(DB(), 2, 0, {{pa, a}}), 0);
  EXPECT_EQ(pokazane(), QStringList{kBlokada});
  // After the other commits only its version exists, and no inclusion row of ours was left.
  drugie->commit();
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O WHERE ID_UCHWALY = 2")).toInt(), 1);
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O_J")).toInt(), 0);
  // once the other has finished, the next number follows its version
  DB().commit();
  // After commit this connection sees version 1, so the next number is 2.
  const int v = fmBudzetO::ZapiszWersje(DB(), 2, 0, {});
  EXPECT_EQ(wersjaNr(v), 2);
  drugie.reset();
}

// Making v2 final demotes act 2's previous final v1 to working and leaves act 3's final alone; a
// version already final or archived is refused with no change, so act 2 keeps exactly one final.
TEST_F(WersjeO, FinalVersionIsExactlyOneAndOnlyFromWorking) {
  const int v1 = wersjaO(2, 0, 1, {});
  const int v2 = wersjaO(2, 1, 2, {});
  const int arch = wersjaO(2, 10, 3, {});
  const int inny = wersjaO(3, 0, 1, {});
  EXPECT_TRUE(fmBudzetO::UstawOstateczna(DB(), v2));
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", v2), 0);
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", v1), 1);
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", inny), 0);
  const QString przed = stany();
  EXPECT_FALSE(fmBudzetO::UstawOstateczna(DB(), v2));   // already final
  EXPECT_FALSE(fmBudzetO::UstawOstateczna(DB(), arch));  // archived
  EXPECT_EQ(stany(), przed);
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O WHERE ID_UCHWALY = 2 AND STATUS = 0")).toInt(), 1);
}

// Storing over a final version keeps its id and number, sets it back to working and replaces its
// inclusion rows: pa's row gives way to pb's.
TEST_F(WersjeO, StoringAFinalVersionInPlaceMakesItWorkingWithItsNewRows) {
  const int v = wersjaO(2, 0, 1, {pa});
  EXPECT_EQ(fmBudzetO::ZapiszWersje(DB(), 2, v, {{pb, b}}), v);
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", v), 1);
  EXPECT_EQ(wersjaNr(v), 1);
  EXPECT_EQ(plany(v), QStringList{QStringLiteral("%1/%2/2024").arg(pb).arg(b)});
}

// One Ok is queued per expected message. A version approved by Zatwierdz, or adopted (status 9),
// returns 0 with its read-only text and nothing changes.
TEST_F(WersjeO, ApprovedOrAdoptedVersionIsNotStoredInPlace) {
  const int zatw = wersjaO(2, 1, 1, {pa});
  EXPECT_TRUE(fmBudzetO::Zatwierdz(DB(), zatw));
  const int uchw = wersjaO(2, 9, 2, {pa});
  const QString przed = stany();
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_EQ(fmBudzetO::ZapiszWersje(DB(), 2, zatw, {{pb, b}}), 0);
  EXPECT_EQ(fmBudzetO::ZapiszWersje(DB(), 2, uchw, {{pb, b}}), 0);
  EXPECT_EQ(pokazane(), (QStringList{QStringLiteral("Wersja zatwierdzona - tylko do odczytu!!!"),
                                     QStringLiteral("Wersja uchwalona - tylko do odczytu!!!")}));
  EXPECT_EQ(stany(), przed);
}

// Zatwierdz records the account in ZATWOPER and refuses an adopted version; Archiwizuj sets status
// 10 only once; UsunWersje refuses the adopted version and removes the archived one with its
// inclusion rows, leaving the adopted version's row.
TEST_F(WersjeO, ApproveArchiveAndDelete) {
  const int v = wersjaO(2, 1, 1, {pa, pb});
  const int uchw = wersjaO(2, 9, 2, {pa});
  EXPECT_TRUE(fmBudzetO::Zatwierdz(DB(), v));
  EXPECT_EQ(jedna(QStringLiteral("SELECT ZATWOPER FROM KX_BUDZET_O WHERE IDSPRAW = :I"), {{QStringLiteral("I"), v}}).toInt(),
            konto);
  EXPECT_FALSE(fmBudzetO::Zatwierdz(DB(), uchw));
  EXPECT_TRUE(fmBudzetO::Archiwizuj(DB(), v));
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", v), 10);
  EXPECT_FALSE(fmBudzetO::Archiwizuj(DB(), v));
  EXPECT_FALSE(fmBudzetO::UsunWersje(DB(), uchw));
  EXPECT_TRUE(fmBudzetO::UsunWersje(DB(), v));
  EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O WHERE IDSPRAW = :I"), {{QStringLiteral("I"), v}}).toInt(), 0);
  EXPECT_TRUE(plany(v).isEmpty());
  EXPECT_EQ(plany(uchw).size(), 1);
}

// The act and A's plan are put in the adopted state 9. Undoing v makes it final (0), leaves the
// archived version at 10, reopens A's plan to 0 and its schedule to 1, and returns the act to 1/1
// with date and operator cleared; B, not in v, stays at 1. A second undo fails because v is no
// longer adopted.
TEST_F(WersjeO, UndoOfAnAdoptionReopensVersionPlansSchedulesAndAct) {
  zalogujZPrawami({QStringLiteral("P_Oper")});
  sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS = 9, STATUS_H = 9, DATAZATW = '2024-03-02', ZATWOPER = 1 WHERE "
                     "ID_UCHWALY = 2"));
  sql(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS = 9 WHERE IDSPRAW = :P"), {{QStringLiteral("P"), pa}});
  const int v = wersjaO(2, 9, 1, {pa});
  const int arch = wersjaO(2, 10, 2, {});
  EXPECT_TRUE(fmBudzetO::CofnijUchwalenie(DB(), v));
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", v), 0);
  EXPECT_EQ(status("KX_BUDZET_O", "IDSPRAW", arch), 10);
  EXPECT_EQ(status("KX_BUDZET_J", "IDSPRAW", pa), 0);
  EXPECT_EQ(status("KX_BUDZET_J", "IDSPRAW", pb), 1);  // not included: untouched
  EXPECT_EQ(status("KX_HARM_J", "ID_HARM", 1), 1);
  // COALESCE turns the cleared date and operator into '-', so one text checks all four columns.
  EXPECT_EQ(jedna(QStringLiteral("SELECT STATUS || '/' || STATUS_H || '/' || COALESCE(CAST(DATAZATW AS VARCHAR(10)), "
                                 "'-') || '/' || COALESCE(ZATWOPER, '-') FROM KX_UCHWALY WHERE ID_UCHWALY = 2"))
                .toString(),
            QStringLiteral("1/1/-/-"));
  EXPECT_FALSE(fmBudzetO::CofnijUchwalenie(DB(), v));  // only an adopted version
}

// A failure in the database part-way through an action leaves every row as it was.
TEST_F(WersjeO, FailureMidWayLeavesTheDatabaseUnchanged) {
  zalogujZPrawami({QStringLiteral("P_Oper")});
  struct Przypadek {
    const char* opis;
    const char* wyzwalacz;  // fails the action's later statement
    const char* warunek;
    std::function<bool(int, int)> akcja;  // version, adopted version
  } przypadki[] = {
      {"store in place: inclusion rows", "FOR KX_BUDZET_O_J BEFORE INSERT", "1 = 1",
       [this](int v, int) { return fmBudzetO::ZapiszWersje(DB(), 2, v, {{pb, b}}) != 0; }},
      {"store new: inclusion rows", "FOR KX_BUDZET_O_J BEFORE INSERT", "1 = 1",
       [this](int, int) { return fmBudzetO::ZapiszWersje(DB(), 2, 0, {{pb, b}}) != 0; }},
      {"final: promotion after demotion", "FOR KX_BUDZET_O BEFORE UPDATE",
       "NEW.STATUS = 0",  // the demotion passes, the promotion fails
       [this](int v, int) { return fmBudzetO::UstawOstateczna(DB(), v); }},
      {"delete: the version row", "FOR KX_BUDZET_O BEFORE DELETE", "1 = 1",
       [this](int v, int) { return fmBudzetO::UsunWersje(DB(), v); }},
      {"undo of adoption: the act", "FOR KX_UCHWALY BEFORE UPDATE", "1 = 1",
       [this](int, int u) { return fmBudzetO::CofnijUchwalenie(DB(), u); }},
  };
  sql(QStringLiteral("CREATE EXCEPTION E_TEST_WO 'refused'"));
  // Act 2 gets a final version numbered 1 with pa and the working v numbered 2; u is an adopted
  // version of act 3 with pb, used by the undo case.
  wersjaO(2, 0, 1, {pa});
  const int v = wersjaO(2, 1, 2, {pa});
  const int u = wersjaO(3, 9, 1, {pb});
  for (const Przypadek& p : przypadki) {
    sql(QStringLiteral("CREATE TRIGGER T_TEST_WO %1 AS BEGIN IF (%2) THEN EXCEPTION E_TEST_WO; END")
            .arg(QString::fromLatin1(p.wyzwalacz), QString::fromLatin1(p.warunek)));
    const QString przed = stany();
    boxes.answer(gui::MsgButton::Ok);
    // Boxes shown so far, so the check below sees exactly one new one.
    const qsizetype ile = boxes.shown().size();
    EXPECT_FALSE(p.akcja(v, u)) << p.opis;
    EXPECT_EQ(stany(), przed) << p.opis;
    ASSERT_EQ(boxes.shown().size(), ile + 1) << p.opis;
    EXPECT_EQ(boxes.shown().back().text, kBladZapisu) << p.opis;
    // Dropped each time so the next case can create a trigger of the same name.
    sql(QStringLiteral("DROP TRIGGER T_TEST_WO"));
  }
}

}  // namespace
