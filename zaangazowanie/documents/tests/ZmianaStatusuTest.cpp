/*
 * Checks ZmienStatus of the document module on the demo data of DokumentyDbTest: the moves
 * FK_S_STATUS_TREE offers, the confirmation box, the plan check, the realisation sub-document, the
 * rollback on failure, the rights and the contract number. The fixture's przy opens module "00" on
 * a document and rebuilds its moves, so each test starts with an empty event list in sluchacz. Box
 * answers are queued on boxes before ZmienStatus, one per box in the order the boxes appear. Each
 * test then reads STATUS and the count of FK_STATUSY rows.
 */
#include <gtest/gtest.h>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/sys/AppError.h"

namespace {

using kxtest::DokumentyDbTest;

class ZmianaStatusu : public DokumentyDbTest {
 protected:
  // Returns the module on the given document; a failed locate marks the test failed but the module
  // is still returned. Clearing the events after UtworzOperacjeStatusu leaves only those that the
  // following ZmienStatus raises.
  std::unique_ptr<TDataDokumenty> przy(int id) {
    auto m = modul(QStringLiteral("00"));
    EXPECT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), id));
    // the facade rebuilds the moves when the current document changes
    m->UtworzOperacjeStatusu();
    sluchacz.zdarzenia.clear();
    return m;
  }
  int status(int id) { return DB().value(QStringLiteral("select STATUS from FK_DOKUMENTY where ID = %1").arg(id)).toInt(); }
  // History rows of one document; looping tests either use new ids or delete FK_STATUSY first, so
  // the count covers one case.
  int historia(int id) {
    return DB().value(QStringLiteral("select count(*) from FK_STATUSY where ID_DOKUMENTY = %1").arg(id)).toInt();
  }
  QStringList tytuly() {
    QStringList t;
    for (const gui::MessageRequest& r : boxes.shown()) t << r.title;
    return t;
  }
};

}  // namespace

TEST_F(ZmianaStatusu, TheQuestionOfTheFirstTreeRowToTheTarget) {
  // Only the four rows below remain, so the offered moves depend on them alone.
  DB().execute(QStringLiteral("delete from FK_S_STATUS_TREE"));
  for (const char* s : {"insert into FK_S_STATUS_TREE (ID_FROM, ID_TO, NAZWA, POTWIERDZENIE) values (4, 2, 'Zatwierdź A', 'Pytanie A')",
                        "insert into FK_S_STATUS_TREE (ID_FROM, ID_TO, NAZWA, POTWIERDZENIE) values (1, 2, 'Zamknij', 'Pytanie B')",
                        "insert into FK_S_STATUS_TREE (ID_FROM, ID_TO, NAZWA, POTWIERDZENIE) values (1, 7, 'Anuluj', 'Pytanie C')",
                        "insert into FK_S_STATUS_TREE (ID_FROM, ID_TO, NAZWA, POTWIERDZENIE) values (0, 1, 'Akceptuj', 'Pytanie D')"})
    DB().execute(QString::fromUtf8(s));
  DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 1 where ID = 1002"));
  auto m = przy(1002);
  // the moves offered from status 1, in table order
  EXPECT_EQ(sluchacz.operacje, (QList<int>{2, 7}));
  // "Nie" to the question: nothing is written.
  boxes.answer(gui::MsgButton::No);
  m->ZmienStatus(2);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // Moving 1002 from status 1 to 2 shows the title and question of row 4 to 2, the first row with
  // target 2, not those of row 1 to 2 that it starts from.
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Zatwierdź A"));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Pytanie A"));
  EXPECT_EQ(status(1002), 1);
  EXPECT_EQ(historia(1002), 0);
  // "Tak": the move is written with its history row, and the moves follow the new status
  boxes.answer(gui::MsgButton::Yes);
  m->ZmienStatus(7);
  EXPECT_EQ(status(1002), 7);
  EXPECT_EQ(DB().value(QStringLiteral("select ID_UZYTKOWNIK from FK_STATUSY where ID_DOKUMENTY = 1002 and ID_S_STATUSY = 7"))
                .toInt(),
            idUzytkownika);
  // No row starts from 7, so no move is offered afterwards.
  EXPECT_TRUE(sluchacz.operacje.isEmpty());
  EXPECT_TRUE(sluchacz.zdarzenia.contains(QStringLiteral("usun zaangazowanie 1002")));
}

TEST_F(ZmianaStatusu, ThePlanCheckOfTheWholeDocument) {
  // 1002's own lines over the plan: 885 + 200 > 1000
  DB().execute(QStringLiteral("update FK_DEKRETACJA set KWOTA = 200 where ID = 21002"));
  struct Przypadek {
    const char* opis;
    int docelowy;
    bool kontrola;  // ZaPPln
    bool zerowany;
    bool odmowa;    // the plan box refuses the move
  } przypadki[] = {
      {"to 1 with the check: refused", 1, true, false, true},
      {"to 7 never checks", 7, true, false, false},
      {"to 1 without the check", 1, false, false, false},
      {"a zeroed document passes", 1, true, true, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Each case restarts from status 0 and sets the zeroed flag as the case needs; FK_STATUSY is
    // emptied so historia counts this case alone.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 0, CZY_WYNIKOWY_ZEROWANY = :Z where ID = 1002"),
                 {{QStringLiteral("Z"), p.zerowany ? QStringLiteral("T") : QStringLiteral("N")}});
    DB().execute(QStringLiteral("delete from FK_STATUSY"));
    ustawienia->ZaPPln = p.kontrola;
    boxes.clear();
    auto m = przy(1002);
    // Yes answers the confirmation; the Ok goes to the plan box that only the refused case shows
    // second.
    boxes.answer(gui::MsgButton::Yes);
    if (p.odmowa) boxes.answer(gui::MsgButton::Ok);
    m->ZmienStatus(p.docelowy);
    if (p.odmowa) {
      ASSERT_EQ(boxes.shown().size(), 2u);
      EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Nie można wykonać operacji. Przekroczono kwotę planu"));
      EXPECT_EQ(boxes.shown()[1].title, QStringLiteral(" OSTRZEŻENIE "));
    }
    // Target 7 passes even with the check on, and a zeroed document passes its move to 1.
    EXPECT_EQ(status(1002), p.odmowa ? 0 : p.docelowy);
    EXPECT_EQ(historia(1002), p.odmowa ? 0 : 1);
  }
}

TEST_F(ZmianaStatusu, ANegativeSuperiorAmountIsComparedWithTheLowerSumOnly) {
  ustawienia->ZaPPln = true;
  struct Przypadek {
    const char* opis;
    double rodzic;
    bool odmowa;
  } przypadki[] = {
      {"negative superior amount", -50, false},
      {"a superior amount below the level sum", 5, true},
  };
  int id = 1040;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // A superior of amount rodzic and a type 12 sub-document of 10, both on par 4210; only the
    // sub-document moves.
    dokument({.id = id, .data = QStringLiteral("2024-02-01"), .kwota = p.rodzic, .par = QStringLiteral("4210")});
    dokument({.id = id + 1, .typ = 12, .data = QStringLiteral("2024-02-02"), .parent = id, .kwota = 10,
              .par = QStringLiteral("4210")});
    boxes.clear();
    auto m = przy(id + 1);
    boxes.answer(gui::MsgButton::Yes);
    if (p.odmowa) boxes.answer(gui::MsgButton::Ok);
    m->ZmienStatus(1);
    // A superior of 5 against the 10 below is refused, while -50 passes although it is also below
    // 10.
    EXPECT_EQ(status(id + 1), p.odmowa ? 0 : 1);
    // Each case takes two new ids: 1040 and 1041, then 1042 and 1043.
    id += 2;
  }
}

TEST_F(ZmianaStatusu, ApprovalWithTheRealisationSubDocument) {
  // Both checks start on, so the test can see that they are on again after each move.
  ustawienia->GenerujRealizacje = true;
  ustawienia->ZaPPD = ustawienia->ZaPPln = true;
  struct Przypadek {
    const char* opis;
    int typ;
    bool ostrzezenie;  // no realisation type under the document's type
    bool poddokument;  // the facade is asked for the realisation
  } przypadki[] = {
      {"a type without children warns and goes on", 15, true, false},
      {"a type that is its own realisation", 13, false, false},
      {"a type with a realisation below", 12, false, true},
  };
  int id = 1060;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    dokument({.id = id, .typ = p.typ, .status = 1, .parent = 1001, .kwota = 10});
    const int pod = id + 1;
    bool zaPPDWTrakcie = true;
    // Records ZaPPD while it runs, creates a type 14 sub-document with status 1 under the approved
    // one and returns its id.
    sluchacz.poddokument = [&, this] {
      zaPPDWTrakcie = ustawienia->ZaPPD;
      dokument({.id = pod, .typ = 14, .status = 1, .parent = id});
      return qint64(pod);
    };
    boxes.clear();
    auto m = przy(id);
    boxes.answer(gui::MsgButton::Yes);
    // A type with no realisation below shows a second box starting "W opcjach administracji
    // programu", answered with Ok, and the move still completes.
    if (p.ostrzezenie) boxes.answer(gui::MsgButton::Ok);
    m->ZmienStatus(2);
    EXPECT_EQ(status(id), 2);
    EXPECT_EQ(historia(id), 1);
    QStringList oczekiwane;
    // With a realisation, the sub-document's events come first, before those of the approved
    // document.
    if (p.poddokument)
      oczekiwane << QStringLiteral("poddokument") << QStringLiteral("klasyfikacja")
                 << QStringLiteral("zaangazowanie %1").arg(pod);
    oczekiwane << QStringLiteral("klasyfikacja") << QStringLiteral("zaangazowanie %1").arg(id);
    EXPECT_EQ(sluchacz.zdarzenia, oczekiwane);
    if (p.ostrzezenie) {
      ASSERT_EQ(boxes.shown().size(), 2u);
      EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("W opcjach administracji programu")));
    }
    if (p.poddokument) {
      EXPECT_EQ(status(pod), 2);
      EXPECT_EQ(historia(pod), 1);
      // ZaPPD was off while the sub-document was created, and the sub-document reached status 2
      // with its own history row.
      EXPECT_FALSE(zaPPDWTrakcie);
    }
    // the checks are back on
    EXPECT_TRUE(ustawienia->ZaPPD);
    EXPECT_TRUE(ustawienia->ZaPPln);
    id += 2;
  }
}

TEST_F(ZmianaStatusu, AFailureInTheMiddleLeavesNothing) {
  ustawienia->GenerujRealizacje = true;
  dokument({.id = 1070, .typ = 12, .status = 1, .parent = 1001, .kwota = 10});
  sluchacz.poddokument = [this] {
    dokument({.id = 1071, .typ = 14, .status = 1, .parent = 1070});
    return qint64(1071);
  };
  // Throws for the approved document only, which is after the sub-document 1071 exists.
  sluchacz.generuj = [](qint64 id) {
    if (id == 1070) throw AppError(QStringLiteral("Nie udało się zaksięgować zaangażowania."));
  };
  auto m = przy(1070);
  boxes.answer(gui::MsgButton::Yes);
  EXPECT_THROW(m->ZmienStatus(2), AppError);
  // The whole move is expected undone: status 1, no history, 1071 gone, FK_STATUSY empty and
  // autoCommit back on.
  EXPECT_EQ(status(1070), 1);
  EXPECT_EQ(historia(1070), 0);
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID = 1071")).toInt(), 0);
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_STATUSY")).toInt(), 0);
  EXPECT_TRUE(DB().autoCommit());
}

TEST_F(ZmianaStatusu, TheMoveChecksTheRightsItself) {
  struct Przypadek {
    const char* opis;
    bool zapisJednostki;
    QStringList kody;
    bool wolno;
  } przypadki[] = {
      {"the status right and the unit's write", true, {QStringLiteral("ZaDokSkr")}, true},
      {"without the right of status 7", true, {QStringLiteral("ZaDokSo")}, false},
      {"the unit read only", false, {QStringLiteral("ZaDokSkr")}, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 0 where ID = 1002"));
    // Only the case with the status right ZaDokSkr and the unit's write is allowed.
    prawa(true, p.zapisJednostki, p.kody);
    boxes.clear();
    auto m = przy(1002);
    // Exactly one box either way: the confirmation when allowed, otherwise the rights message with
    // no confirmation before it.
    boxes.answer(p.wolno ? gui::MsgButton::Yes : gui::MsgButton::Ok);
    m->ZmienStatus(7);
    EXPECT_EQ(status(1002), p.wolno ? 7 : 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    if (!p.wolno) {
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak uprawnień użytkownika do zmiany statusu dokumentu."));
    }
  }
}

TEST_F(ZmianaStatusu, TheContractNumberIsGivenOnce) {
  // With StatusNumeruCRU 2 and the code and mask set on type 13, the number is expected on the
  // move to 2.
  ustawienia->StatusNumeruCRU = 2;
  DB().execute(QStringLiteral("update FK_S_DOKUMENTY set KOD_UMOWY_CRU = 'FZ', MASKA_NUMERU_CRU = 'FZ/^LICZNIK^' where ID = 13"));
  dokument({.id = 1080, .typ = 13, .status = 1, .parent = 1001});
  dokument({.id = 1081, .typ = 13, .status = 1, .parent = 1001});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER_CRU = 'FZ/9' where ID = 1081"));
  for (const int id : {1080, 1081}) {
    auto m = przy(id);
    boxes.answer(gui::MsgButton::Yes);
    m->ZmienStatus(2);
    EXPECT_EQ(status(id), 2);
  }
  // 1080, without a number, got FZ/1 from the mask; 1081 kept its FZ/9.
  EXPECT_EQ(DB().value(QStringLiteral("select NUMER_CRU from FK_DOKUMENTY where ID = 1080")).toString(), QStringLiteral("FZ/1"));
  EXPECT_EQ(DB().value(QStringLiteral("select NUMER_CRU from FK_DOKUMENTY where ID = 1081")).toString(), QStringLiteral("FZ/9"));
}
