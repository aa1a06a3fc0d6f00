/*
 * Drives the document facade TDokumenty over the data module to create documents by four routes
 * (new document, sub-document, realisation and annex) and to remove them. It then checks the rows,
 * numbers, history rows and counters those routes leave behind. The fixture adds two document
 * types, grants every right in kKody and restarts the key generator at 100000 so that created rows
 * can be told apart from seeded ones. It then builds the module and the facade and opens the
 * documents. The new-document dialog is replaced by a lambda that fills the dataset and the
 * choice, and message boxes are answered in advance. A route that fails must undo every table and
 * leave autocommit on.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/documents/Dokumenty.h"

namespace {

using kxtest::DokumentyDbTest;

// The rights cases show the roles: ZaDok is needed for writing documents, ZaDokAn for an annex and
// ZaDokUn for removal.
const QStringList kKody{QStringLiteral("ZaDok"), QStringLiteral("ZaDokAn"), QStringLiteral("ZaDokUn")};

// The facade over unit 501 in 2024 with every document listed.
class TworzenieDokumentow : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // Type 16 is the undetermined type that NewDocument expects to be created with status 8.
    DB().execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE, CZY_SAMODZIELNY) "
                                "VALUES (16, 'NO', 'Nieokreślony', 1, 'Ma', 'T')"));
    // a contract type with its register number mask
    DB().execute(QStringLiteral("INSERT INTO FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, ZAANGAZOWANIE, CZY_SAMODZIELNY, "
                                "KOD_UMOWY_CRU, MASKA_NUMERU_CRU) VALUES (17, 'UC', 'Umowa CRU', 1, 'Ma', 'T', 'UC', 'C/^LICZNIK^')"));
    prawa(true, true, kKody);
    // new keys above every seeded one
    DB().execute(QStringLiteral("alter sequence GEN_KX restart with 100000"));
    // The module is built before the facade, which takes it by reference, and the documents are
    // opened only after both exist.
    m_ = modul();
    f_ = std::make_unique<TDokumenty>(okno_, *m_, DB());
    m_->OtworzDokumenty();
  }
  void TearDown() override {
    // The facade is destroyed before the module it refers to.
    f_.reset();
    m_.reset();
    DokumentyDbTest::TearDown();
  }
  // Every route acts on the dataset's current row, so a missing row fails the test here and
  // reports its key.
  void na(int id) { ASSERT_TRUE(m_->QueryDok.locate(QStringLiteral("ID"), id)) << id; }
  int ile(const QString& sql) { return wartosc(sql).toInt(); }
  int dokumentow() { return ile(QStringLiteral("select count(*) from FK_DOKUMENTY")); }
  // The new document's type and answer of the dialog.
  void dialog(int typ, bool scalony = false, int wynik = 1) {
    // The lambda captures by value because NowyDokument calls it after dialog() has returned. The
    // value it returns is the dialog's result: 1 goes on and 2 cancels in these tests.
    f_->DialogNowegoDokumentu = [typ, scalony, wynik](db::Dataset& d, TWyborNowegoDokumentu& w) {
      d.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).setValue(typ);
      w.data = QDateTime(QDate(2024, 6, 10), QTime(9, 0));
      // With scalony set, the new row joins 1006's group and takes its number D/1002, its date and
      // its contractor. NowyDokument then makes the number unique as D/1002/1.
      if (scalony) {  // what the merging-contract page copies from document 1006 of unit 502
        w.scalony = true;
        d.fieldByName(QStringLiteral("ID_SCALENIA_CRU")).setValue(1006);
        d.fieldByName(QStringLiteral("NUMER")).setValue(QStringLiteral("D/1002"));
        d.fieldByName(QStringLiteral("DATA_DOK")).setValue(QDate(2024, 2, 1));
        d.fieldByName(QStringLiteral("ID_KONTRAHENCI")).setValue(601);
      }
      return wynik;
    };
  }

  kxtest::OknoDokumentowTestowe okno_;
  std::unique_ptr<TDataDokumenty> m_;
  std::unique_ptr<TDokumenty> f_;
};

TEST_F(TworzenieDokumentow, NewDocument) {
  struct Przypadek {
    const char* opis;
    int typ;
    bool scalony;
    int statusNumeruCRU;
    int status;           // of the row and of its history row
    const char* numer;    // nullptr: nothing created
    const char* data;
    bool numerCRU;
  } przypadki[] = {
      {"an undetermined type gets status 8", 16, false, 0, 8, "T-1/NO/1", "2024-06-10", false},
      {"any other type gets 0", 11, false, 0, 0, "T-1/UM/1", "2024-06-10", false},
      {"a contract gets its register number at creation", 17, false, 0, 0, "T-1/UC/1", "2024-06-10", true},
      {"not when numbers are given later", 17, false, 1, 0, "T-1/UC/1", "2024-06-10", false},
      {"a merging contract keeps its date, the number is made unique", 11, true, 1, 0, "D/1002/1", "2024-02-01", false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Rows from the previous case are removed, history rows before documents. This lets max(ID)
    // above 100000 find only this case's row, and lets each case expect the number ending in /1.
    DB().execute(QStringLiteral("delete from FK_STATUSY where ID_DOKUMENTY > 100000"));
    DB().execute(QStringLiteral("delete from FK_DOKUMENTY where ID > 100000"));
    // StatusNumeruCRU 1 defers the register number, so a type-17 contract gets NUMER_CRU only when
    // the setting is 0.
    ustawienia->StatusNumeruCRU = p.statusNumeruCRU;
    dialog(p.typ, p.scalony);
    na(1002);
    f_->NowyDokument();
    const QVariant id = wartosc(QStringLiteral("select max(ID) from FK_DOKUMENTY where ID > 100000"));
    ASSERT_FALSE(id.isNull());
    const QVariantMap k{{QStringLiteral("ID"), id}};
    EXPECT_EQ(DB().value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = :ID"), k).toString(), QLatin1String(p.numer));
    EXPECT_EQ(DB().value(QStringLiteral("select STATUS from FK_DOKUMENTY where ID = :ID"), k).toInt(), p.status);
    // A new row is its own first version, so ID_PIERWOTNY equals ID.
    EXPECT_EQ(DB().value(QStringLiteral("select ID_PIERWOTNY from FK_DOKUMENTY where ID = :ID"), k), id);
    EXPECT_EQ(DB().value(QStringLiteral("select DATA_DOK from FK_DOKUMENTY where ID = :ID"), k).toDate(),
              QDate::fromString(QLatin1String(p.data), Qt::ISODate));
    EXPECT_EQ(!DB().value(QStringLiteral("select NUMER_CRU from FK_DOKUMENTY where ID = :ID"), k).isNull(), p.numerCRU);
    // The list of history statuses must be exactly the row's status, meaning that one history row
    // with the same status is written.
    EXPECT_EQ(DB().value(QStringLiteral("select list(ID_S_STATUSY) from FK_STATUSY where ID_DOKUMENTY = :ID"), k).toString(),
              QString::number(p.status));
    if (p.scalony) {  // the merging contract is marked
      // Once a member joins, the merging contract 1006 points at itself.
      EXPECT_EQ(ile(QStringLiteral("select ID_SCALENIA_CRU from FK_DOKUMENTY where ID = 1006")), 1006);
    }
    EXPECT_EQ(m_->QueryDok.fieldByName(QStringLiteral("ID")).value(), id);
    // Autocommit must be on again when the route returns.
    EXPECT_TRUE(DB().autoCommit());
  }
  // a cancelled dialog creates nothing
  const int przed = dokumentow();
  // Result 2 cancels the dialog, so no row is added and the dataset must not stay in edit mode.
  dialog(11, false, 2);
  f_->NowyDokument();
  EXPECT_EQ(dokumentow(), przed);
  EXPECT_FALSE(m_->QueryDok.isEditing());
}

TEST_F(TworzenieDokumentow, SubDocumentAndRealisation) {
  // Row 1010 is the Wn-type document whose realisation asks a question first.
  DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS) "
                              "VALUES (1010, 1010, 13, 501, 'F/1', '2024-03-20', 0, 0)"));
  // The refresh lets the dataset see the row inserted by direct SQL.
  m_->OdswiezDokumenty();
  struct Przypadek {
    const char* opis;
    int id;
    bool realizacja;
    std::optional<gui::MsgButton> pytanie;  // answer to the question of a "Wn" type
    const char* komunikat;                  // title of the box shown, or nothing
    int typ;                                // of the new row; 0: nothing created
    const char* numer;
  } przypadki[] = {
      {"a second sub-document is refused", 1001, false, std::nullopt, "Istnieje poddokument.", 0, nullptr},
      {"a sub-document of the child type", 1002, false, std::nullopt, nullptr, 12, "T-1/ZB/1"},
      {"no realisation below a level-2 child type", 1002, true, std::nullopt, "Brak dokumentu \"Realizacja\"", 0, nullptr},
      {"a Wn type asks first: no", 1010, true, gui::MsgButton::No, nullptr, 0, nullptr},
      {"a Wn type asks first: yes", 1010, true, gui::MsgButton::Yes, nullptr, 14, "T-1/RE/1"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    boxes.clear();
    // Each case queues at most one answer. A pendingAnswers count of 0 below shows that the
    // expected box or question was really shown.
    if (p.komunikat) boxes.answer(gui::MsgButton::Ok);
    if (p.pytanie) boxes.answer(*p.pytanie);
    const int przed = dokumentow();
    na(p.id);
    if (p.realizacja)
      f_->Realizacja();
    else
      f_->Poddokument();
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
    if (p.komunikat) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(p.komunikat));
    }
    // A type of 0 means refused or declined, so the document count must not change.
    if (!p.typ) {
      EXPECT_EQ(dokumentow(), przed);
      continue;
    }
    ASSERT_EQ(dokumentow(), przed + 1);
    const QVariantMap k{{QStringLiteral("P"), p.id}};
    // The new row is found as the child of the source through ID_PARENT.
    const QVariant id = DB().value(QStringLiteral("select ID from FK_DOKUMENTY where ID_PARENT = :P"), k);
    const QVariantMap n{{QStringLiteral("ID"), id}};
    EXPECT_EQ(DB().value(QStringLiteral("select ID_S_DOKUMENTY from FK_DOKUMENTY where ID = :ID"), n).toInt(), p.typ);
    EXPECT_EQ(DB().value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = :ID"), n).toString(), QLatin1String(p.numer));
    EXPECT_EQ(DB().value(QStringLiteral("select ID_PIERWOTNY from FK_DOKUMENTY where ID = :ID"), n), id);
    EXPECT_EQ(DB().value(QStringLiteral("select list(ID_S_STATUSY) from FK_STATUSY where ID_DOKUMENTY = :ID"), n).toString(),
              QStringLiteral("0"));
    // The test window's counter must show that no CPV window was opened.
    EXPECT_EQ(okno_.cpvOtwarte, 0);
  }
  // the copy carries the source's line
  EXPECT_EQ(ile(QStringLiteral("select sum(dk.KWOTA) from FK_DEKRETACJA dk join FK_TERMINY t on t.ID = dk.ID_TERMINY "
                               "join FK_DOKUMENTY d on d.ID = t.ID_DOKUMENTY where d.ID_PARENT = 1002")),
            100);
}

TEST_F(TworzenieDokumentow, Annexes) {
  // another unit's merging annex of the group of 1006, numbered as the own first annex will be
  DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, ID_KONTRAHENCI, NUMER, "
                              "DATA_DOK, WERSJA, STATUS, NUMER_CRU) VALUES (1106, 1006, 11, 502, 601, 'D/1002/1', "
                              "'2024-05-05', 4, 0, 'C/9')"));
  // Opened on 1106 and passed to Aneks as the merging annex whose version, group key and register
  // number the new annex takes over.
  db::SqlQuery scalajacy(DB());
  scalajacy.setSql(QStringLiteral("select * from FK_DOKUMENTY where ID = 1106"));
  scalajacy.open();
  struct Przypadek {
    const char* opis;
    bool zScalajacego;
    int wersja;
    const char* numer;
  } przypadki[] = {
      {"the first annex", false, 1, "D/1002/1"},
      {"the next one of the chain", false, 2, "D/1002/2"},
      {"taken over: its version, a number unique in the unit", true, 4, "D/1002/1/1"},
  };
  // The cases build on the same chain in order: the first annex is version 1 and the next is
  // version 2. The takeover gets version 4 from 1106, and because the first annex already uses
  // D/1002/1 in this unit, its number becomes D/1002/1/1.
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    na(1002);
    f_->Aneks(p.zScalajacego ? &scalajacy : nullptr);
    const QVariantMap k{{QStringLiteral("W"), p.wersja}};
    const QVariant id = DB().value(QStringLiteral("select ID from FK_DOKUMENTY where ID_PIERWOTNY = 1002 and WERSJA = :W"), k);
    ASSERT_FALSE(id.isNull());
    const QVariantMap n{{QStringLiteral("ID"), id}};
    EXPECT_EQ(DB().value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = :ID"), n).toString(), QLatin1String(p.numer));
    EXPECT_EQ(DB().value(QStringLiteral("select list(ID_S_STATUSY) from FK_STATUSY where ID_DOKUMENTY = :ID"), n).toString(),
              QStringLiteral("0"));
    if (p.zScalajacego) {
      // The taken-over annex joins 1106's group, and 1106 becomes its own merging contract.
      EXPECT_EQ(DB().value(QStringLiteral("select ID_SCALENIA_CRU from FK_DOKUMENTY where ID = :ID"), n).toInt(), 1106);
      EXPECT_EQ(DB().value(QStringLiteral("select NUMER_CRU from FK_DOKUMENTY where ID = :ID"), n).toString(), QStringLiteral("C/9"));
      EXPECT_EQ(ile(QStringLiteral("select ID_SCALENIA_CRU from FK_DOKUMENTY where ID = 1106")), 1106);
    }
  }
}

TEST_F(TworzenieDokumentow, AFailedRoadLeavesNothing) {
  // The trigger raises E_AWARIA on every history insert, so each route fails only after its
  // document and terms have been written.
  static const char kAwaria[] = "create trigger T_AWARIA for FK_STATUSY before insert as begin exception E_AWARIA; end";
  struct Przypadek {
    const char* opis;
    const char* przygotuj;  // the fault put into the database
    const char* usun;       // and taken away
    int droga;              // 0 sub-document, 1 annex, 2 new document
  } przypadki[] = {
      {"the history row fails after the terms: sub-document", kAwaria, "drop trigger T_AWARIA", 0},
      {"the history row fails after the terms: annex", kAwaria, "drop trigger T_AWARIA", 1},
      {"the history row fails: new document", kAwaria, "drop trigger T_AWARIA", 2},
      {"a new key of 0", "alter sequence GEN_KX restart with -1", "alter sequence GEN_KX restart with 100000", 0},
      {"a new key of 0: new document", "alter sequence GEN_KX restart with -1", "alter sequence GEN_KX restart with 100000", 2},
  };
  dialog(11);
  // The exception is created once, before the loop, because every trigger case refers to it.
  DB().execute(QStringLiteral("create exception E_AWARIA 'awaria'"));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The fault is added before the counts are taken and removed after the checks, so the next
    // case starts without it.
    DB().execute(QLatin1String(p.przygotuj));
    const int dok = dokumentow(), ter = ile(QStringLiteral("select count(*) from FK_TERMINY")),
              dek = ile(QStringLiteral("select count(*) from FK_DEKRETACJA"));
    na(1002);
    // The route is wrapped so that EXPECT_THROW sees the exception from whichever route the case
    // names.
    const auto droga = [&] {
      if (p.droga == 0) f_->Poddokument();
      if (p.droga == 1) f_->Aneks();
      if (p.droga == 2) f_->NowyDokument();
    };
    EXPECT_THROW(droga(), std::exception);
    // Besides throwing, the route must leave edit mode, leave no document, term or line row
    // behind, and turn autocommit back on.
    EXPECT_FALSE(m_->QueryDok.isEditing());
    EXPECT_EQ(dokumentow(), dok);
    EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_TERMINY")), ter);
    EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_DEKRETACJA")), dek);
    EXPECT_EQ(okno_.cpvOtwarte, 0);
    EXPECT_TRUE(DB().autoCommit());
    DB().execute(QLatin1String(p.usun));
  }
}

TEST_F(TworzenieDokumentow, RemovingAndTheRightsOfTheOperations) {
  // Counter UC stands at 5, and contract 1020 holds 5 as its LICZNIK_NUMERU_CRU. Removing it
  // therefore steps the counter back to 4, as checked at the end.
  DB().execute(QStringLiteral("INSERT INTO FK_LICZNIKI_UMOW_CRU (ID, KOD_UMOWY_CRU, LICZNIK_CRU) VALUES (0, 'UC', 5)"));
  DB().execute(QStringLiteral("INSERT INTO FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, NUMER, DATA_DOK, WERSJA, STATUS, "
                              "NUMER_CRU, LICZNIK_NUMERU_CRU) VALUES (1020, 1020, 17, 501, 'C/1', '2024-04-10', 0, 0, 'C/5', 5)"));
  m_->OdswiezDokumenty();
  struct Przypadek {
    const char* opis;
    QStringList kody;
    bool aneks;  // else remove
    int id;
    bool wykonane;
  } przypadki[] = {
      {"removing needs its right", {QStringLiteral("ZaDok"), QStringLiteral("ZaDokAn")}, false, 1002, false},
      {"an annex needs its right", {QStringLiteral("ZaDok"), QStringLiteral("ZaDokUn")}, true, 1002, false},
      {"documents write is needed too", {QStringLiteral("ZaDokAn"), QStringLiteral("ZaDokUn")}, true, 1002, false},
      {"a contract removed gives its last counter back", kKody, false, 1020, true},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Rights are set again for each case; the last case restores all of kKody.
    prawa(true, true, p.kody);
    boxes.clear();
    // A refused case expects exactly one box, answered Ok. The case that succeeds queues nothing.
    if (!p.wykonane) boxes.answer(gui::MsgButton::Ok);
    const int przed = dokumentow();
    na(p.id);
    p.aneks ? f_->Aneks() : f_->UsunDokument();
    EXPECT_EQ(boxes.pendingAnswers(), 0u);
    if (!p.wykonane) {
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Brak uprawnień"));
      EXPECT_EQ(dokumentow(), przed);
      continue;
    }
    // A successful annex adds one row, and a successful removal takes one away.
    EXPECT_EQ(dokumentow(), przed + (p.aneks ? 1 : -1));
  }
  EXPECT_EQ(ile(QStringLiteral("select LICZNIK_CRU from FK_LICZNIKI_UMOW_CRU where KOD_UMOWY_CRU = 'UC'")), 4);
}

}  // namespace
