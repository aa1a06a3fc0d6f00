/*
 * Tests Dokumenty::UruchomDokumenty, the entry that opens the documents window. The fixture
 * installs a window factory that builds an OknoDokumentowTestowe. Its work callback counts each
 * showing in pokazane and then runs the test's praca, returning 1 when none is set. The tests
 * check that unit, month and type reach the module. They also check that a window nested through
 * Historia or Podrzedne refreshes the opener's data, and that an error thrown inside a window is
 * shown once while rows already written stay. TearDown clears the factory so later tests build no
 * such windows.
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

// ---------------------------------------------------------------- the entry

class WejscieDokumentow : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // The factory ignores the data module it receives; every window it builds routes its work
    // through this fixture, so nested windows are counted and handled by the same praca.
    Dokumenty::UstawFabrykeOkna([this](TDataDokumenty&) {
      auto o = std::make_unique<kxtest::OknoDokumentowTestowe>();
      o->praca = [this](kxtest::OknoDokumentowTestowe& okno) {
        ++pokazane;
        return praca ? praca(okno) : 1;
      };
      return o;
    });
  }
  void TearDown() override {
    Dokumenty::UstawFabrykeOkna({});
    DokumentyDbTest::TearDown();
  }
  // The window's sluchacz is the facade; casting it gives access to TDokumenty members such as
  // MiesiacTekst.
  static TDokumenty& fasada(kxtest::OknoDokumentowTestowe& o) { return *dynamic_cast<TDokumenty*>(o.sluchacz); }
  // Runs the entry for year 2024 with unit 501 unless told otherwise and no type; the remaining
  // arguments are empty or zero.
  int uruchom(const QString& miesiac, qint64 jb = 501, const QString& typ = {}) {
    return Dokumenty::UruchomDokumenty(DB(), QStringLiteral("2024"), miesiac, jb, QString(), typ, 0, 0, 0, 0);
  }

  std::function<int(kxtest::OknoDokumentowTestowe&)> praca;
  int pokazane = 0;
};

TEST_F(WejscieDokumentow, UnitMonthAndTypeReachTheModule) {
  struct Przypadek {
    const char* opis;
    qint64 jb;
    const char* miesiac;
    const char* typ;
    int wynik;
    const char* miesiacModulu;  // nullptr: no window
    bool tylkoTyp;              // the list holds only documents of type 11
  } przypadki[] = {
      {"unit 0 only says so", 0, "3", "", 0, nullptr, false},
      {"month 3 gets its zero", 501, "3", "", 1, "03", false},
      {"month 12 stays", 501, "12", "", 1, "12", false},
      {"a known type restricts the list", 501, "00", "Umowa", 1, "00", true},
      {"an unknown type leaves it whole", 501, "00", "Nie ma takiego", 1, "00", false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    boxes.clear();
    pokazane = 0;
    QString miesiac;
    QSet<qint64> typy;
    // Records the month text the facade holds and the ID_S_DOKUMENTY of every row in the module's
    // list, then returns 1 as the window's result.
    praca = [&](kxtest::OknoDokumentowTestowe& o) {
      EXPECT_NE(o.cpv, nullptr);
      miesiac = fasada(o).MiesiacTekst();
      TDataDokumenty& d = o.sluchacz->Dane();
      d.OtworzDokumenty();
      for (d.QueryDok.first(); !d.QueryDok.eof(); d.QueryDok.next())
        typy << d.QueryDok.fieldByName(QStringLiteral("ID_S_DOKUMENTY")).asLargeInt();
      return 1;
    };
    // Unit 0 is expected to show one box titled "Brak jednostki." and no window, returning 0, so
    // its Ok answer is queued first.
    if (!p.miesiacModulu) boxes.answer(gui::MsgButton::Ok);
    EXPECT_EQ(uruchom(QLatin1String(p.miesiac), p.jb, QString::fromUtf8(p.typ)), p.wynik);
    if (!p.miesiacModulu) {
      EXPECT_EQ(pokazane, 0);
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Brak jednostki."));
      continue;
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(miesiac, QLatin1String(p.miesiacModulu));
    if (QLatin1String(p.miesiac) != QLatin1String("00")) continue;  // the types are seen over the whole year
    // Type 12 disappears only when the known type "Umowa" restricted the list; type 11 shows in
    // every year-wide case.
    EXPECT_EQ(typy.contains(12), !p.tylkoTyp);
    EXPECT_TRUE(typy.contains(11));
  }
}

TEST_F(WejscieDokumentow, ClosingANestedWindowRefreshesTheOpener) {
  struct Przypadek {
    const char* opis;
    bool historia;
    int tryb;
  } przypadki[] = {{"versions", true, 1}, {"sub-documents", false, 0}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    int poziom = 0, trybZagniezdzony = -1;
    QString numerPo, dopisek;
    praca = [&](kxtest::OknoDokumentowTestowe& o) {
      if (++poziom > 1) {  // the nested window changes the document the opener shows
        trybZagniezdzony = o.tryb;
        dopisek = o.dopisek;
        // Changes NUMER of 1002 in the database and returns 2; numerPo, read in the opener after
        // Historia or Podrzedne returns, proves the opener's list was reloaded.
        DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = NUMER || 'x' where ID = 1002"));
        return 2;
      }
      TDataDokumenty& d = o.sluchacz->Dane();
      d.OtworzDokumenty();
      EXPECT_TRUE(d.QueryDok.locate(QStringLiteral("ID"), 1002));
      // Historia is expected to open the nested window in tryb 1 with a dopisek starting "historia
      // zmian ", Podrzedne in tryb 0 with "dokumenty podrzędne ".
      p.historia ? o.sluchacz->Historia() : o.sluchacz->Podrzedne();
      numerPo = d.QueryDok.fieldByName(QStringLiteral("NUMER")).asString();
      return 1;
    };
    const QString numer = DB().value(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = 1002")).toString();
    EXPECT_EQ(uruchom(QStringLiteral("0")), 1);
    EXPECT_EQ(trybZagniezdzony, p.tryb);
    EXPECT_TRUE(dopisek.startsWith(p.historia ? QStringLiteral("historia zmian ") : QStringLiteral("dokumenty podrzędne ")));
    EXPECT_EQ(numerPo, numer + QStringLiteral("x"));
  }
}

TEST_F(WejscieDokumentow, AnErrorIsShownOnceAndFinishedWorkStays) {
  // Poddokument is expected to write a sub-document of 1002 before the throw; the entry then
  // catches the AppError, shows its text in one box and returns 0, and the count below shows that
  // row was kept.
  praca = [](kxtest::OknoDokumentowTestowe& o) -> int {
    TDataDokumenty& d = o.sluchacz->Dane();
    d.OtworzDokumenty();
    EXPECT_TRUE(d.QueryDok.locate(QStringLiteral("ID"), 1002));
    EXPECT_GT(o.sluchacz->Poddokument(), 0);
    throw AppError(QStringLiteral("Awaria polecenia"));
  };
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_EQ(uruchom(QStringLiteral("0")), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Awaria polecenia"))) << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_DOKUMENTY where ID_PARENT = 1002")).toInt(), 1);
}

}  // namespace
