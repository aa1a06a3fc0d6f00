// The forecast's upgrade: the conversions of the old execution layout, the objects of 1.00 with
// their triggers, the protection of aliases and dates, and how the steps report.
#include <gtest/gtest.h>

#include "korvex/forecast/WPFwykonanieKonwer_DM.h"
#include "korvex/forecast/WPFwykonanieKonwersja.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// Runs a query and returns each row as its fields joined by '|', with NULL written as "<null>" so
// that it differs from an empty string.
QStringList wiersze(db::Connection& db, const QString& sql) {
  QStringList w;
  db::Statement s(db, sql);
  s.execute();
  while (s.next()) {
    QStringList pola;
    for (int i = 0; i < s.columnCount(); ++i) pola << (s.isNull(i) ? QStringLiteral("<null>") : s.value(i).toString());
    w << pola.join(QLatin1Char('|'));
  }
  return w;
}

// An insert whose key the trigger gives; the key.
int wstaw(db::Connection& db, const QString& sql) {
  // The statement must end in RETURNING; column 0 of its result is the key that replaced the 0
  // passed in.
  db::Statement s(db, sql);
  s.execute();
  return s.value(0).toInt();
}

}  // namespace

// ------------------------------------------------------------------ conversions of 0.93 and 0.95

class KonwersjaWPF : public kxtest::KorvexUpgradeTest {
 protected:
  // The base is upgraded only to 0.92, so the next upgrade runs the 0.93 and 0.95 conversions.
  // Queued message answers are cleared, and ZadanieZakonczenia is reset before each test.
  void SetUp() override {
    KorvexUpgradeTest::SetUp();
    doWersji(QStringLiteral("0.92"));  // the conversions come next
    boxes.clear();
    dm().ZadanieZakonczenia = false;
  }
  // rokOd is spliced into the SQL text, not bound, and is stored as both ROK and ROK_OD, so a
  // non-numeric year such as "x" can be written.
  int wersjaWPF(const QString& rokOd) {
    return wstaw(DB(), QStringLiteral("INSERT INTO KX_WPF_PROG (ID_WPF_PROG, ROK, ROK_OD, ROK_DO, STATUS, WERSJA) VALUES "
                                      "(0, '%1', '%1', '2027', 1, 1) RETURNING ID_WPF_PROG")
                           .arg(rokOd));
  }
  // The row identifier is quoted into the SQL text; the position's key is returned.
  int pozycja(int wersja, const QString& wiersz) {
    return wstaw(DB(), QStringLiteral("INSERT INTO KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) VALUES (0, %1, '%2') "
                                      "RETURNING IDD")
                           .arg(wersja)
                           .arg(wiersz));
  }
  // A yearly value, with the year stored as a string.
  void roczna(int poz, const QString& rok, double wartosc) {
    DB().execute(QStringLiteral("INSERT INTO KX_WPF_PROG_WART (IDD_W, IDD, ROK, WARTOSC) VALUES (0, :P, :R, :W)"),
                 {{QStringLiteral("P"), poz}, {QStringLiteral("R"), rok}, {QStringLiteral("W"), wartosc}});
  }
  // An execution value; an empty okres means a whole-year value.
  void wykonanie(int poz, int rok, const QString& okres, double wartosc) {
    DB().execute(QStringLiteral("INSERT INTO KX_WPF_PROG_WART_WYK (ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC) VALUES "
                                "(0, :P, :R, :O, :W)"),
                 {{QStringLiteral("P"), poz},
                  {QStringLiteral("R"), rok},
                  {QStringLiteral("O"), okres},
                  {QStringLiteral("W"), wartosc}});
  }
};

TEST_F(KonwersjaWPF, YearlyValuesBeforeTheFirstYearBecomeExecutionValues) {
  const int w = wersjaWPF(QStringLiteral("2024"));
  const int a100 = pozycja(w, QStringLiteral("A100"));
  const int a110 = pozycja(w, QStringLiteral("A110"));
  const int a130 = pozycja(w, QStringLiteral("A130"));
  const int b100 = pozycja(w, QStringLiteral("B100"));
  const int g110 = pozycja(w, QStringLiteral("G110"));
  // The expected A120 rows, which are never inserted, equal A100 minus A110 for each year:
  // 1000-800=200, 1100-0=1100 and 1200.5-900.25=300.25.
  roczna(a100, QStringLiteral("2021"), 1000);
  roczna(a100, QStringLiteral("2022"), 1100);
  roczna(a100, QStringLiteral("2023"), 1200.5);
  roczna(a100, QStringLiteral("2024"), 1300);  // the forecast's own year stays a yearly value
  roczna(a110, QStringLiteral("2021"), 800);
  roczna(a110, QStringLiteral("2023"), 900.25);
  roczna(a130, QStringLiteral("2023"), 50);
  roczna(b100, QStringLiteral("2023"), 600);  // not one of the converted rows
  // The existing 999 is replaced by the yearly 1100 rather than kept beside it.
  wykonanie(a100, 2022, QString(), 999);      // edited, not doubled
  wykonanie(b100, 2023, QString(), 590);      // becomes the expected execution
  wykonanie(g110, 2023, QString(), 10);       // stays: the position has one
  wykonanie(g110, 2023, QStringLiteral("pw"), 11);
  DB().commit();

  const QStringList bledy = kxtest::upgradeKorvexDatabase(dm());
  ASSERT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QStringLiteral(" | ")));
  // Only 2023, the year just before the first year, is converted with period k3. Earlier years
  // keep an empty period.
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT TRIM(P.ID_S_POZ), W.ROK, TRIM(W.OKRES), CAST(W.WARTOSC AS "
                                         "VARCHAR(20)) FROM KX_WPF_PROG_WART_WYK W JOIN KX_WPF_PROG_POZ P ON P.IDD = "
                                         "W.ID_WPF_PROG_POZ WHERE P.ID_WPF_PROG = %1 ORDER BY 1, 2, 3")
                                .arg(w)),
            (QStringList{"A100|2021||1000.0000", "A100|2022||1100.0000", "A100|2023|k3|1200.5000",
                         "A110|2021||800.0000", "A110|2023|k3|900.2500", "A120|2021||200.0000",
                         "A120|2022||1100.0000", "A120|2023|k3|300.2500", "A130|2023|k3|50.0000",
                         "B100|2023|pw|590.0000", "G110|2023||10.0000", "G110|2023|pw|11.0000"}));
  // the yearly values stay
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_WPF_PROG_WART")).toInt(), 8);
}

TEST_F(KonwersjaWPF, AVersionWhoseFirstYearIsNoNumberStopsTheConversion) {
  const int w = wersjaWPF(QStringLiteral("x"));
  roczna(pozycja(w, QStringLiteral("A100")), QStringLiteral("2020"), 5);
  DB().commit();
  // Three answers are queued in order: the first for the upgrade's question, then one Ok for each
  // of the two error boxes.
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);  // the conversion's own message
  boxes.answer(MsgButton::Ok);  // the upgrade's
  TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[1].text,
            QStringLiteral("Wystąpił błąd w czasie konwersji danych WPF-wielkości początkowe.\r\n\r\n(Rok początkowy "
                           "wersji WPF %1 (\"x\") nie jest liczbą.)")
                .arg(w));
  EXPECT_EQ(boxes.shown()[1].icon, gui::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown()[2].text.startsWith(QStringLiteral("Błąd w czasie aktualizacji \"0.93\".")));
  // After the failure the stored version stays 0.92 and no execution row is written.
  EXPECT_EQ(dm().ConfTekst(QStringLiteral("VerDB")), QStringLiteral("0.92"));
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_WPF_PROG_WART_WYK")).toInt(), 0);
}

// ------------------------------------------------------------------ the objects of 1.00 and 1.15

class SlownikWPFSchemat : public kxtest::KorvexDbTest {
 protected:
  // Inserts a dictionary row; the database's refusal, or none.
  QString wiersz(const QString& id, const QString& alias, const QString& od, const QString& do_, int kolej) {
    // Each insert is committed on its own. On a DbError the rollback leaves a clean transaction
    // for the next call, and the database's message is returned.
    try {
      DB().execute(QStringLiteral("INSERT INTO KX_S_WPF (ID, ID_ALIAS, KOLEJ, NAZWA, POZIOM, PARENT, SUMA, EDYCJA, "
                                  "USUWANIE, DATA_OD, DATA_DO) VALUES (:ID, :A, :K, 'próba', 0, 0, 1, 1, 1, :OD, :DO)"),
                   {{QStringLiteral("ID"), id},
                    {QStringLiteral("A"), alias},
                    {QStringLiteral("K"), kolej},
                    {QStringLiteral("OD"), QDate::fromString(od, Qt::ISODate)},
                    {QStringLiteral("DO"), QDate::fromString(do_, Qt::ISODate)}});
      DB().commit();
      return QString();
    } catch (const db::DbError& e) {
      DB().rollback();
      return e.text();
    }
  }
};

TEST_F(SlownikWPFSchemat, AliasesOfOverlappingValidityAndInvertedDatesAreRefused) {
  // A100 is valid from 2011-01-01
  EXPECT_EQ(wiersz(QStringLiteral("X001"), QStringLiteral("A100"), QStringLiteral("2001-01-01"),
                   QStringLiteral("2010-12-31"), 900001),
            QString());
  // Ending on 2011-01-01 overlaps A100 by one day, and that is enough to be refused.
  EXPECT_TRUE(wiersz(QStringLiteral("X002"), QStringLiteral("A100"), QStringLiteral("2005-01-01"),
                     QStringLiteral("2011-01-01"), 900002)
                  .contains(QStringLiteral("Niedopuszczalny duplikat zakresu lub części zakresu dat ważności!")));
  EXPECT_TRUE(wiersz(QStringLiteral("X003"), QStringLiteral("X003"), QStringLiteral("2012-01-01"),
                     QStringLiteral("2011-01-01"), 900003)
                  .contains(QStringLiteral("Data początkowa jest późniejsza od daty końcowej!")));
  // an empty alias is the row's own identifier
  EXPECT_EQ(wiersz(QStringLiteral("X004"), QString(), QStringLiteral("2011-01-01"), QStringLiteral("2080-12-31"),
                   900004),
            QString());
  EXPECT_EQ(DB().value(QStringLiteral("SELECT ID_ALIAS FROM KX_S_WPF WHERE ID = 'X004'")).toString(),
            QStringLiteral("X004"));
  // a row does not collide with itself
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET NAZWA = NAZWA WHERE ID = 'A100'"));
}

TEST_F(SlownikWPFSchemat, PeriodsAndColumnsKeepTheirRules) {
  // Same pattern as wiersz: commit on success, and on error roll back and return the message text.
  auto blad = [&](const QString& sql) {
    try {
      DB().execute(sql);
      DB().commit();
      return QString();
    } catch (const db::DbError& e) {
      DB().rollback();
      return e.text();
    }
  };
  const QString zlyDzien = QStringLiteral("Nieprawidłowa kombinacja wartości miesiąc/dzień.");
  // 30 February and 31 April are refused, while 29 February is accepted.
  EXPECT_TRUE(blad(QStringLiteral("INSERT INTO KX_S_WPF_OKRES (OKRES, MIESIAC, DZIEN) VALUES ('m2', 2, 30)"))
                  .contains(zlyDzien));
  EXPECT_TRUE(blad(QStringLiteral("INSERT INTO KX_S_WPF_OKRES (OKRES, MIESIAC, DZIEN) VALUES ('m4', 4, 31)"))
                  .contains(zlyDzien));
  EXPECT_EQ(blad(QStringLiteral("INSERT INTO KX_S_WPF_OKRES (OKRES, MIESIAC, DZIEN) VALUES ('m2', 2, 29)")), QString());
  EXPECT_TRUE(blad(QStringLiteral("DELETE FROM KX_S_WPF_OKRES WHERE OKRES = 'pw'"))
                  .contains(QStringLiteral("Rekord predefiniowany, niemożliwy do usunięcia.")));
  // m2, inserted just above, is not predefined, so it can be deleted.
  EXPECT_EQ(blad(QStringLiteral("DELETE FROM KX_S_WPF_OKRES WHERE OKRES = 'm2'")), QString());
  EXPECT_EQ(blad(QStringLiteral("INSERT INTO KX_S_WPF_KOLUM (ID, TYPSPR, R, OKRES, WAZNY_OD, KOLEJNOSC) VALUES (0, "
                                "'PW', 1, 'k1', '2030-01-01', 10)")),
            QString());
  // WAZNY_DO, left out of the insert, ends up as 2100-12-31. The CASE yields 'nowy' only for a key
  // above 33, which shows that the 0 passed as ID was replaced.
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT WAZNY_DO, CASE WHEN ID > 33 THEN 'nowy' END FROM KX_S_WPF_KOLUM "
                                         "WHERE R = 1")),
            QStringList{QStringLiteral("2100-12-31|nowy")});
}

// Run again over their own objects, the operations skip every one; the warnings dialog, when asked
// for, lists them, and the aliases the users set are not written over.
TEST_F(SlownikWPFSchemat, ObjectsFoundPresentAreListedAndLeftAlone) {
  // An alias chosen by a user, which the operation below must not overwrite.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET ID_ALIAS = 'Z999' WHERE ID = 'Z150'"));
  DB().commit();
  // The statement count is recorded so the test can check that the repeated operation adds no rows
  // to KX_WPF_SQL.
  const qint64 statementy = DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_WPF_SQL")).toLongLong();
  TWPFwykonanieKonwersja k(dm());
  boxes.answer(MsgButton::Ok);
  // true shows the collected warnings in one box, answered by the single Ok queued above.
  k.UtworzTabeleKolumnWykonania(true);
  ASSERT_EQ(boxes.shown().size(), 1u);
  const QString tekst = boxes.shown()[0].text;
  EXPECT_TRUE(tekst.startsWith(QStringLiteral("Ostrzeżenia o nietypowej sytuacji aktualizacji:\r\n\r\nNie utworzono "
                                              "obiektu \"BLEDNY_MIESIAC_DZIEN\".")));
  EXPECT_TRUE(tekst.contains(QStringLiteral("\r\nNie utworzono obiektu \"KX_WPF_SQL_TRIG_ID\".")));
  EXPECT_TRUE(tekst.endsWith(QStringLiteral(
      "\r\n\r\nUwaga: taka sytuacja może wskazywać na nieprawidłowy wynik aktualizacji bazy.")));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_WPF_SQL")).toLongLong(), statementy);

  boxes.clear();
  // false collects warnings without showing any box. Ostrzezenia then holds only this operation's
  // three warnings, not those of the call above.
  k.DodajKolumneAliasu(false);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(k.Ostrzezenia(), (QStringList{QStringLiteral("Nie utworzono obiektu \"KX_S_WPF.ID_ALIAS\"."),
                                          QStringLiteral("Nie zaktualizowano obiektu \"KX_S_WPF.ID_ALIAS\"."),
                                          QStringLiteral("Nie utworzono obiektu \"FK_WPFPOZ_SWPF\".")}));
  EXPECT_EQ(DB().value(QStringLiteral("SELECT ID_ALIAS FROM KX_S_WPF WHERE ID = 'Z150'")).toString(),
            QStringLiteral("Z999"));
}

// A dictionary that the protecting triggers would refuse stops 1.15 with the step's box naming the
// first row to correct; nothing of the operation stays.
TEST_F(SlownikWPFSchemat, InvertedDatesStopTheProtectionWithTheFirstRowNamed) {
  // The date trigger is disabled so that rows with a start after their end can be stored. The
  // protection step must then find them itself.
  DB().execute(QStringLiteral("ALTER TRIGGER KX_S_WPF_TRIG_DATY INACTIVE"));
  DB().commit();
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET DATA_OD = '2090-01-01' WHERE ID IN ('C100', 'L100')"));
  DB().commit();
  boxes.answer(MsgButton::Ok);
  // The step shows its error box and then throws SilentAbort. C100 is named in the message as the
  // first row found.
  EXPECT_THROW(WPFwykonanieKonwer_DM::UzupelnijAliasID(dm()), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(
      QStringLiteral("Błąd w czasie aktualizacji słownika WPF (aliasu ID).\r\n\r\n3F2A0722-D133-4637-B7A0-5C935968DA6D: "
                     "\r\n188DC9A2-D562-41DE-A082-0749BE5476CB:\r\n\r\nW słowniku WPF znaleziono pozycje, dla których "
                     "data początkowa jest większa niż data końcowa.\r\n(„Kod unikalny” pierwszej znalezionej pozycji: "
                     "C100)\r\nProszę poprawić zawartość słownika i powtórzyć aktualizację bazy.")))
      << qPrintable(boxes.shown()[0].text);
}
