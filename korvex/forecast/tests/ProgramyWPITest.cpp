// The investment-plan programmes window on a real database, offscreen, as a user with the right
// "P_PrWPI" at each level.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/forecast/fmProgWPI.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbMemo.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// Budget years 2010, 2011 and 2024 (the current one), two units (the second one outside the
// user's rights), the programmes P1 (2020-2030) and P0 (2005-2009), and the window over them.
class ProgramyWPI : public kxtest::SlownikiDbTest {
 protected:
  void SetUp() override {
    SlownikiDbTest::SetUp();
    sesja = std::make_unique<kxtest::SesjaTestu>();
    // UPDATE OR INSERT matching ROKB leaves years the database already holds as they are, instead
    // of failing on a duplicate.
    for (const char* r : {"2010", "2011", "2024"})
      sql(QStringLiteral("UPDATE OR INSERT INTO KX_LATA (ROKB) VALUES (:R) MATCHING (ROKB)"),
          {{QStringLiteral("R"), QString::fromLatin1(r)}});
    jb = jednostka("UG");
    ukryta = jednostka("SP1");
    const int ukrytaJb = ukryta;
    // The hidden unit answers 1 and every other unit 5. The id is copied into the lambda, so the
    // callback does not reach back into the fixture.
    dmSlwB::Powiazania().UprawnienieDoJednostki = [ukrytaJb](int id) { return id == ukrytaJb ? 1 : 5; };
    p1 = program("P1", "2020-01-01", "2030-12-31");
    program("P0", "2005-01-01", "2009-12-31");
    // By default each test starts logged in with both bits.
    prawa(true, true);
  }
  void TearDown() override {
    // The window goes first, then the second connection. Then every outstanding data module
    // reference is released until none remains, before the session and the base fixture are torn
    // down.
    okno.reset();
    drugie.reset();
    while (dtmSlwB()) dmSlwB::ZwolnijDtmSlwB();
    sesja.reset();
    SlownikiDbTest::TearDown();
  }
  int jednostka(const char* kod) {
    const QString k = QString::fromLatin1(kod);
    const int id = zasiew().jednostka({.kod = k, .nazwa = QVariant(), .inne = {{QStringLiteral("SKROT"), k}}}).idJb();
    DB().commit();
    return id;
  }
  int program(const char* kod, const char* od, const char* do_) {
    // ID_PROG and ID_JB are inserted as 0, and the key is read back through RETURNING. The commit
    // lets the second connection see the programme.
    const int id = DB().value(QStringLiteral("INSERT INTO KX_S_PROGRAMY_WPI (ID_PROG, ID_JB, KOD, NAZWA, DATA_OD, DATA_DO) "
                                             "VALUES (0, 0, :K, :K, :OD, :DO) RETURNING ID_PROG"),
                              {{QStringLiteral("K"), QString::fromLatin1(kod)},
                               {QStringLiteral("OD"), QDate::fromString(QLatin1String(od), Qt::ISODate)},
                               {QStringLiteral("DO"), QDate::fromString(QLatin1String(do_), Qt::ISODate)}})
                       .toInt();
    DB().commit();
    return id;
  }
  void zadanie(int id, int idJb, int idProg) {
    zasiew().zadanie(
        {.id = id, .jb = idJb, .kod = QStringLiteral("Z%1").arg(id), .inne = {{QStringLiteral("ID_PROG"), idProg}}});
    DB().commit();
  }
  // A new account holding "P_PrWPI" with the read and the write bits given, logged in.
  void prawa(bool odczyt, bool zapis) {
    const int bit = uzyt::BitFunkcji(QStringLiteral("P_PrWPI"));
    // Each call creates a fresh account named U1, U2 and so on, so a loop over rights never logs
    // in to an account already used.
    zalogujZPrawami(*sesja, QStringLiteral("U%1").arg(++konta), odczyt ? uzyt::Bity({bit}) : uzyt::Bity({}),
                    zapis ? uzyt::Bity({bit}) : uzyt::Bity({}));
  }
  // The window shown as its entry routine shows it, over the budget year's row.
  TfrmProgWPI& pokaz(const char* rok = "2024") {
    dm().qryLata.open();
    // EXPECT rather than ASSERT, because a gtest fatal assertion cannot appear in a function
    // returning a reference.
    EXPECT_TRUE(dm().qryLata.locate(QStringLiteral("ROKB"), QString::fromLatin1(rok)));
    TdtmSlwB& s = otworz();
    // The task list opens before the window is built, and the programmes open after it, following
    // the order the window expects.
    s.OpenQryZadania();
    okno = std::make_unique<TfrmProgWPI>();
    s.qryKX_PROGRAMY_WPI.open();
    okno->show();
    return *okno;
  }
  db::SqlQuery& programy() { return dtmSlwB()->qryKX_PROGRAMY_WPI; }
  int liczDrugim(const QString& s, const QVariantMap& p = {}) {
    // The second connection is opened lazily. The commit ends its previous transaction, so the
    // count sees everything committed since then.
    if (!drugie) drugie = db_->connect();
    drugie->commit();  // a fresh snapshot
    return drugie->value(s, p).toInt();
  }

  std::unique_ptr<kxtest::SesjaTestu> sesja;
  std::unique_ptr<db::Connection> drugie;
  std::unique_ptr<TfrmProgWPI> okno;
  int jb = 0, ukryta = 0, p1 = 0, konta = 0;
};

TEST_F(ProgramyWPI, OnlyReadAndWriteRightEdits) {
  struct Przypadek {
    bool odczyt, zapis;
    bool edycja;
  };
  // Only read with write edits. Write without read and read without write both leave every control
  // locked.
  for (const Przypadek& p : {Przypadek{true, true, true}, Przypadek{false, true, false}, Przypadek{true, false, false}}) {
    SCOPED_TRACE(testing::Message() << "read " << p.odczyt << " write " << p.zapis);
    prawa(p.odczyt, p.zapis);
    TfrmProgWPI& o = pokaz();
    EXPECT_EQ(o.Nawigatory->Edycja->isEnabled(), p.edycja);
    EXPECT_EQ(o.BtDelete->isEnabled(), p.edycja);
    EXPECT_EQ(o.btnPickJB->isEnabled(), p.edycja);
    for (QLineEdit* e : {static_cast<QLineEdit*>(o.Ed_Kod), static_cast<QLineEdit*>(o.Ed_Nazwa)})
      EXPECT_EQ(e->isReadOnly(), !p.edycja);
    EXPECT_EQ(o.Ed_Od->isReadOnly(), !p.edycja);
    EXPECT_EQ(o.Ed_Do->isReadOnly(), !p.edycja);
    EXPECT_EQ(o.Ed_Opis->isReadOnly(), !p.edycja);
    EXPECT_EQ(o.Ed_Uwagi->isReadOnly(), !p.edycja);
    // The window is closed, destroyed and its data module released, so the next case builds
    // everything anew under its new account.
    okno->close();
    okno.reset();
    dmSlwB::ZwolnijDtmSlwB();
  }
}

TEST_F(ProgramyWPI, CaptionAndMessagesFollowTheBudgetYear) {
  struct Przypadek {
    const char* rok;
    const char* tytul;
    const char* komunikat;
  };
  // P0 runs 2005-2009 and is used by a task, so each year refuses its deletion with its own word
  zadanie(9001, jb, 0);
  const int p0 = kxtest::liczba(DB(), QStringLiteral("select ID_PROG from KX_S_PROGRAMY_WPI where KOD = 'P0'"));
  // Every task is moved onto P0. Extending P0 to 2030 puts both 2010 and 2011 within its dates.
  sql(QStringLiteral("UPDATE KX_ZADANIA SET ID_PROG = :P"), {{QStringLiteral("P"), p0}});
  sql(QStringLiteral("UPDATE KX_S_PROGRAMY_WPI SET DATA_DO = '2030-12-31' WHERE ID_PROG = :P"), {{QStringLiteral("P"), p0}});
  // In 2010 the title and the message say "WPI", while in 2011 they say "WPF". Each delete attempt
  // must produce exactly that year's message.
  for (const Przypadek& p : {Przypadek{"2010", "Programy WPI", "Istnieją zadania w tym programie WPI. Nie można usunąć."},
                             Przypadek{"2011", "Programy WPF", "Istnieją zadania w tym programie WPF. Nie można usunąć."}}) {
    SCOPED_TRACE(p.rok);
    TfrmProgWPI& o = pokaz(p.rok);
    EXPECT_EQ(o.windowTitle(), QString::fromUtf8(p.tytul));
    EXPECT_EQ(o.edRok->text(), QLatin1String(p.rok));
    ASSERT_TRUE(programy().locate(QStringLiteral("KOD"), QStringLiteral("P0")));
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    o.BtDeleteClick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.komunikat));
    okno->close();
    okno.reset();
    dmSlwB::ZwolnijDtmSlwB();
  }
}

TEST_F(ProgramyWPI, NewProgrammesTakeTheLastDatesAndAreCommitted) {
  TfrmProgWPI& o = pokaz();
  programy().append();
  // A new programme starts on the first day of the current budget year, 2024, and ends on
  // 2080-12-31, with unit 0.
  EXPECT_EQ(programy().fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2024, 1, 1));
  EXPECT_EQ(programy().fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2080, 12, 31));
  EXPECT_EQ(programy().fieldByName(QStringLiteral("ID_JB")).asInteger(), 0);
  programy().fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("P2"));
  programy().fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Drogi"));
  // The dates are entered through the date editors rather than the fields.
  o.Ed_Od->setDate(QDate(2023, 7, 1));
  o.Ed_Do->setDate(QDate(2026, 6, 30));
  programy().post();
  // committed: another workstation sees it at once
  EXPECT_EQ(liczDrugim(QStringLiteral("select count(*) from KX_S_PROGRAMY_WPI where KOD = 'P2' and DATA_OD = "
                                      "'2023-07-01' and DATA_DO = '2026-06-30'")),
            1);
  programy().append();
  // After a post, the next new row copies the dates last posted, 2023-07-01 to 2026-06-30, instead
  // of the year defaults.
  EXPECT_EQ(programy().fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2023, 7, 1));
  EXPECT_EQ(programy().fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2026, 6, 30));
  programy().cancel();
}

TEST_F(ProgramyWPI, ProgrammeUsedByAHiddenTaskIsKeptUnusedOneIsDeleted) {
  // The task belongs to the unit outside the user's rights, yet it uses P1.
  zadanie(9001, ukryta, p1);
  TfrmProgWPI& o = pokaz();
  ASSERT_FALSE(dtmSlwB()->qryKX_ZADANIA_GL.locate(QStringLiteral("ID_ZADANIA"), 9001));  // the list hides it
  ASSERT_TRUE(programy().locate(QStringLiteral("ID_PROG"), p1));
  boxes.answer(MsgButton::Ok);
  o.BtDeleteClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Istnieją zadania w tym programie WPF. Nie można usunąć."));
  // The second connection still sees P1, so the refusal did not delete it.
  EXPECT_EQ(liczDrugim(QStringLiteral("select count(*) from KX_S_PROGRAMY_WPI where ID_PROG = :P"),
                       {{QStringLiteral("P"), p1}}),
            1);

  // Once no task uses P1, the delete asks a question instead of refusing.
  sql(QStringLiteral("DELETE FROM KX_ZADANIA"));
  boxes.clear();
  boxes.answer(MsgButton::No);
  o.BtDeleteClick();  // the question answered No keeps it
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Czy na pewno usunąć program WPF?"));
  EXPECT_TRUE(programy().locate(QStringLiteral("ID_PROG"), p1));
  boxes.answer(MsgButton::Yes);
  o.BtDeleteClick();
  // The second connection no longer sees P1, so the delete was committed.
  EXPECT_EQ(liczDrugim(QStringLiteral("select count(*) from KX_S_PROGRAMY_WPI where ID_PROG = :P"),
                       {{QStringLiteral("P"), p1}}),
            0);
}

TEST_F(ProgramyWPI, ClosingLeavesTheUnitsAsFoundAndTheHandlersRestored) {
  // Runs once with the units query closed beforehand and once with it open, so closing must
  // restore whichever state it found.
  for (const bool otwarte : {false, true}) {
    SCOPED_TRACE(otwarte);
    TdtmSlwB& s = otworz();
    if (otwarte) s.qryJB.open();
    // Clearing the handler first means the check after closing shows the window put back what it
    // found, here no handler at all.
    s.qryKX_PROGRAMY_WPI.afterPost = nullptr;
    okno = std::make_unique<TfrmProgWPI>();
    s.qryKX_PROGRAMY_WPI.open();
    okno->show();
    // While the window is open, the units query is open and the programmes query has a post
    // handler, whatever the state before.
    EXPECT_TRUE(s.qryJB.isActive());
    EXPECT_TRUE(static_cast<bool>(s.qryKX_PROGRAMY_WPI.afterPost));
    okno->close();
    okno.reset();
    EXPECT_EQ(s.qryJB.isActive(), otwarte);
    EXPECT_FALSE(static_cast<bool>(s.qryKX_PROGRAMY_WPI.afterPost));
    dmSlwB::ZwolnijDtmSlwB();
  }
}

}  // namespace
