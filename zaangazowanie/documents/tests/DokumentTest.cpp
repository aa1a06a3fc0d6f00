/*
 * Tests the document model against the seeded database: reading a document with its items, saving
 * an annex and a sub-document, rolling back a failed save, and the description dialog. The fixture
 * chains five SQL datasets from master to detail (documents, terms, lines, financing sources,
 * procurement positions) and opens them in that order. It passes them to TDokument as one bundle.
 * wczytaj positions the document list on an ID before the model is built, and the tests check the
 * saved rows with direct SQL. TearDown closes the datasets in reverse order.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/documents/DialogOpis.h"
#include "zaangazowanie/documents/Dokument.h"

namespace {

using kxtest::DokumentyDbTest;

// The documents of unit 501 with their terms, lines, sources and procurement positions linked
// as the documents data module links them.
class ModelDokumentu : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // The datasets are created once the base fixture has seeded the database, so opening them at
    // the end of SetUp sees the extra rows inserted below.
    z_ = std::make_unique<Zbiory>(DB());
    // 1002: a second line of its term with a financing source, and a procurement position
    DB().execute(QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                                "VALUES (22002, 11002, '600', '60014', '421', '0', 0, 50.25)"));
    DB().execute(QStringLiteral("INSERT INTO FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) VALUES (0, 22002, 77, 50.25)"));
    DB().execute(QStringLiteral("INSERT INTO FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KATEGORIA, KWOTA_NETTO, OPIS) "
                                "VALUES (0, 1002, 5, 3, 40.5, 'dostawa')"));
    // WARTOSC 150.25 is the seeded 100 plus the new line's 50.25; the CR LF between the two words
    // is what Linie later splits into two items.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set WARTOSC = 150.25, OPIS = 'Umowa' || ascii_char(13) || ascii_char(10) "
                                "|| 'na drogi' where ID = 1002"));
    z_->dok.setSql(QStringLiteral("select * from FK_DOKUMENTY where ID_JB = 501 order by ID"));
    z_->dok.setUpdateTable(QStringLiteral("FK_DOKUMENTY"), QStringLiteral("ID"));
    z_->dok.setKeyFields(QStringLiteral("ID"));
    // Each detail query filters by :ID and is tied to its master with setMasterSource, so the
    // chain runs term to line to source, while procurement positions hang on the document itself.
    z_->ter.setSql(QStringLiteral("select * from FK_TERMINY where ID_DOKUMENTY = :ID order by TERMIN"));
    z_->ter.setUpdateTable(QStringLiteral("FK_TERMINY"), QStringLiteral("ID"));
    z_->ter.setKeyFields(QStringLiteral("ID"));
    z_->ter.setMasterSource(&z_->dok);
    z_->dek.setSql(QStringLiteral("select * from FK_DEKRETACJA where ID_TERMINY = :ID order by ID"));
    z_->dek.setUpdateTable(QStringLiteral("FK_DEKRETACJA"), QStringLiteral("ID"));
    z_->dek.setMasterSource(&z_->ter);
    z_->zr.setSql(QStringLiteral("select * from FK_ZR_FIN where ID_DEKRETACJA = :ID"));
    z_->zr.setUpdateTable(QStringLiteral("FK_ZR_FIN"), QStringLiteral("ID"));
    z_->zr.setMasterSource(&z_->dek);
    z_->cpv.setSql(QStringLiteral("select * from FK_CPV where ID_DOKUMENT = :ID"));
    z_->cpv.setUpdateTable(QStringLiteral("FK_CPV"), QStringLiteral("ID"));
    z_->cpv.setMasterSource(&z_->dok);
    // Masters open before their details, so each detail has a current master row to filter by.
    for (db::Dataset* d : std::initializer_list<db::Dataset*>{&z_->dok, &z_->ter, &z_->dek, &z_->zr, &z_->cpv}) d->open();
  }
  void TearDown() override {
    // Details close before their masters, the reverse of the opening order.
    for (db::Dataset* d : std::initializer_list<db::Dataset*>{&z_->cpv, &z_->zr, &z_->dek, &z_->ter, &z_->dok}) d->close();
    z_.reset();
    DokumentyDbTest::TearDown();
  }
  // The bundle's order is the one TZbioryDokumentu takes; its second slot is passed as nullptr
  // here.
  TZbioryDokumentu zbiory() { return {z_->dok, nullptr, z_->ter, z_->dek, z_->zr, z_->cpv}; }
  // The model is built from the list's current row, so locate must succeed first; a failed locate
  // is recorded but construction still goes ahead.
  std::unique_ptr<TDokument> wczytaj(int id) {
    EXPECT_TRUE(z_->dok.locate(QStringLiteral("ID"), id));
    return std::make_unique<TDokument>(zbiory());
  }
  // Reads the first column of the query's result as an int; used for count(*) checks.
  int ile(const QString& sql) { return DB().value(sql).toInt(); }

  // Held through unique_ptr so it is built in SetUp and destroyed in TearDown before the base
  // fixture releases the connection.
  struct Zbiory {
    explicit Zbiory(db::Connection& c) : dok(c), ter(c), dek(c), zr(c), cpv(c) {}
    db::SqlQuery dok, ter, dek, zr, cpv;
  };
  std::unique_ptr<Zbiory> z_;
};

}  // namespace

TEST_F(ModelDokumentu, ReadsTheDocumentWithItsItems) {
  auto d = wczytaj(1002);
  EXPECT_EQ(d->ID(), 1002);
  EXPECT_EQ(d->Wartosc(QStringLiteral("NUMER")).toString(), QStringLiteral("D/1002"));
  // The stored CR LF yields exactly two items.
  EXPECT_EQ(d->Linie(QStringLiteral("OPIS")), (QStringList{QStringLiteral("Umowa"), QStringLiteral("na drogi")}));
  EXPECT_EQ(d->Wartosc(QStringLiteral("WARTOSC")).value<Currency>(), Currency::fromDouble(150.25));
  // Two lines: the seeded 21002 and 22002 from SetUp.
  ASSERT_EQ(d->Dekretacje.size(), 2u);
  EXPECT_EQ(d->Dekretacje[1]->PAR, QStringLiteral("421"));
  // The line takes its term's date, which is Dok's default date 2024-03-15 for document 1002.
  EXPECT_EQ(d->Dekretacje[1]->Termin, QDate(2024, 3, 15));
  ASSERT_EQ(d->Zrodla.size(), 1u);
  EXPECT_EQ(d->Zrodla[0]->KluczDekretacji, 22002);
  ASSERT_EQ(d->PozycjeCPV.size(), 1u);
  EXPECT_EQ(d->PozycjeCPV[0]->OPIS, QStringList{QStringLiteral("dostawa")});
  // an empty list, a copy of a document never saved
  db::SqlQuery pusta(DB());
  pusta.setSql(QStringLiteral("select * from FK_DOKUMENTY where ID = -1"));
  pusta.open();
  // A model over a list with no rows must throw AppError instead of producing an object.
  try {
    TDokument x({pusta, nullptr, z_->ter, z_->dek, z_->zr, z_->cpv});
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Lista dokumentów jest pusta.")));
  }
  (*d)[QStringLiteral("ID")] = 0;
  // With ID set to 0 the document counts as never saved, so building an annex from it is refused.
  try {
    TAneks::CreateAneks(*d);
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Dane dokumentu pierwotnego nie zostały zapisane w bazie.")));
  }
}

TEST_F(ModelDokumentu, AnAnnexIsTheNextVersionWithEveryItem) {
  // a third line on the same date: one term holds the sum of all of them
  DB().execute(QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                              "VALUES (22003, 11002, '600', '60014', '427', '0', 0, 9.75)"));
  // Both settings are on before the save; the check after Zapisz shows that saving leaves them on.
  ustawienia->ZaPPD = ustawienia->ZaPPln = true;
  // Refreshing the line dataset lets the model see the third line inserted just above.
  z_->dek.refresh();
  auto zrodlo = wczytaj(1002);
  auto aneks = TAneks::CreateAneks(*zrodlo);
  aneks->Zapisz(zbiory());
  EXPECT_TRUE(ustawienia->ZaPPD && ustawienia->ZaPPln);
  const qint64 id = aneks->ID();
  ASSERT_GT(id, 0);
  const auto jeden = [this, id](const char* kolumna) {
    return DB().value(QStringLiteral("select %1 from FK_DOKUMENTY where ID = %2").arg(QLatin1String(kolumna)).arg(id));
  };
  EXPECT_EQ(jeden("ID_PIERWOTNY").toInt(), 1002);
  EXPECT_EQ(jeden("WERSJA").toInt(), 1);
  // The annex number is the source number with "/1" appended for version 1.
  EXPECT_EQ(jeden("NUMER").toString(), QStringLiteral("D/1002/1"));
  EXPECT_EQ(jeden("STATUS").toInt(), 0);
  // a document of an earlier year: its annex is dated the last day of that year
  EXPECT_EQ(jeden("DATA_DOK").toDate(), QDate(2024, 12, 31));
  // Each description line is written back ending in CR LF, the last one included.
  EXPECT_EQ(jeden("OPIS").toString(), QStringLiteral("Umowa\r\nna drogi\r\n"));
  EXPECT_DOUBLE_EQ(jeden("WARTOSC").toDouble(), 150.25);
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_TERMINY where ID_DOKUMENTY = %1").arg(id)), 1);
  // 160 = 100 + 50.25 + 9.75: all three lines share one date, so they fall under a single term.
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select KWOTA from FK_TERMINY where ID_DOKUMENTY = %1").arg(id)).toDouble(), 160);
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_DEKRETACJA k join FK_TERMINY t on t.ID = k.ID_TERMINY "
                               "where t.ID_DOKUMENTY = %1").arg(id)),
            3);
  // the source follows its line's new key
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_ZR_FIN z join FK_DEKRETACJA k on k.ID = z.ID_DEKRETACJA join "
                               "FK_TERMINY t on t.ID = k.ID_TERMINY where t.ID_DOKUMENTY = %1 and k.PAR = '421' and "
                               "z.ID_ZR_FIN = 77").arg(id)),
            1);
  // The procurement description is stored with a trailing CR LF as well.
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_CPV where ID_DOKUMENT = %1 and OPIS = 'dostawa' || ascii_char(13) "
                               "|| ascii_char(10)").arg(id)),
            1);
  // After the save, the document list's current row is the new annex.
  EXPECT_EQ(z_->dok.fieldByName(QStringLiteral("ID")).asLargeInt(), id);
}

TEST_F(ModelDokumentu, ASubDocumentHasNoSources) {
  auto zrodlo = wczytaj(1002);
  auto pod = TDokument::CreatePoddokument(*zrodlo);
  (*pod)[QStringLiteral("ID_PARENT")] = 1002;
  (*pod)[QStringLiteral("ID_S_DOKUMENTY")] = 12;
  (*pod)[QStringLiteral("NUMER")] = QStringLiteral("R/1");
  (*pod)[QStringLiteral("WERSJA")] = 0;
  pod->Zapisz(zbiory());
  const qint64 id = pod->ID();
  ASSERT_GT(id, 0);
  // An ID_PIERWOTNY equal to its own ID makes the sub-document the first version of its own chain.
  EXPECT_EQ(DB().value(QStringLiteral("select ID_PIERWOTNY from FK_DOKUMENTY where ID = %1").arg(id)).toLongLong(), id);
  EXPECT_EQ(DB().value(QStringLiteral("select DATA_DOK from FK_DOKUMENTY where ID = %1").arg(id)).toDate(), QDate::currentDate());
  // its lines on today's term, without financing sources
  EXPECT_EQ(DB().value(QStringLiteral("select TERMIN from FK_TERMINY where ID_DOKUMENTY = %1").arg(id)).toDate(),
            QDate::currentDate());
  // Both lines of 1002 (21002 and 22002) are copied.
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_DEKRETACJA k join FK_TERMINY t on t.ID = k.ID_TERMINY "
                               "where t.ID_DOKUMENTY = %1").arg(id)),
            2);
  // The source row of 22002 is not copied.
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_ZR_FIN z join FK_DEKRETACJA k on k.ID = z.ID_DEKRETACJA join "
                               "FK_TERMINY t on t.ID = k.ID_TERMINY where t.ID_DOKUMENTY = %1").arg(id)),
            0);
  EXPECT_EQ(DB().value(QStringLiteral("select DATA_WYSTAW from FK_DOKUMENTY where ID = %1").arg(id)).isNull(), true);
}

TEST_F(ModelDokumentu, AFailureInTheMiddleLeavesNothing) {
  auto zrodlo = wczytaj(1002);
  auto aneks = TAneks::CreateAneks(*zrodlo);
  // the financing source, written after the document, its term and lines, repeats a key
  aneks->Zrodla[0]->Klucz = DB().value(QStringLiteral("select ID from FK_ZR_FIN where ID_DEKRETACJA = 22002")).toLongLong();
  // Counts are taken before the save so the rollback can be checked against them.
  const int dokumenty = ile(QStringLiteral("select count(*) from FK_DOKUMENTY"));
  const int terminy = ile(QStringLiteral("select count(*) from FK_TERMINY"));
  const int linie = ile(QStringLiteral("select count(*) from FK_DEKRETACJA"));
  EXPECT_THROW(aneks->Zapisz(zbiory()), std::exception);
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_DOKUMENTY")), dokumenty);
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_TERMINY")), terminy);
  EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_DEKRETACJA")), linie);
  // After the failed save, the connection is back in auto-commit mode.
  EXPECT_TRUE(DB().autoCommit());
  // the list shows no row that is not in the database
  EXPECT_FALSE(z_->dok.locate(QStringLiteral("NUMER"), QStringLiteral("D/1002/1")));
}

TEST_F(ModelDokumentu, TheDescriptionWindow) {
  struct Przypadek {
    const char* opis;
    bool edycja;
    const char* przycisk;
    int wynik;
    const char* tekst;  // OPIS of the row afterwards
  } przypadki[] = {
      {"OK keeps what was typed", true, "OK", 1, "nowy opis"},
      {"read only: nothing can be typed", false, "OK", 1, "Umowa\r\nna drogi"},
      {"Anuluj", true, "Anuluj", 2, nullptr},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    ASSERT_TRUE(z_->dok.locate(QStringLiteral("ID"), 1002));
    // The description can only be typed when the row is in edit mode.
    if (p.edycja) z_->dok.edit();
    // A zero-delay timer fires inside the dialog's own event loop once PokazOpis has shown it
    // modally, so the lambda can drive the dialog.
    QTimer::singleShot(0, [&p] {
      auto* okno = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(okno, nullptr);
      EXPECT_EQ(okno->windowTitle(), QStringLiteral("Opis"));
      auto* memo = okno->findChild<QPlainTextEdit*>();
      // A read-only editor is left untouched, so in that case OPIS keeps its stored CR LF text.
      if (!memo->isReadOnly()) memo->setPlainText(QStringLiteral("nowy opis"));
      for (QPushButton* b : okno->findChildren<QPushButton*>())
        if (b->text() == QLatin1String(p.przycisk)) b->click();
    });
    // The "Anuluj" case has no expected text, so only its result code is checked.
    EXPECT_EQ(DialogOpis::PokazOpis(z_->dok, p.edycja), p.wynik);
    if (p.tekst) {
      EXPECT_EQ(z_->dok.fieldByName(QStringLiteral("OPIS")).asString(), QString::fromUtf8(p.tekst));
    }
    // The row is cancelled if it is still being edited, so the next case starts from the stored
    // OPIS.
    if (z_->dok.isEditing()) z_->dok.cancel();
  }
}
