// Statements stored with the forecast rows: their macros, the runner that accepts one SELECT in a
// read-only transaction, and "Pobierz dane" on our database and on the sibling program's.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/WPFzapytanie.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/ParamsKX.h"
#include "platform/testing/TestDatabase.h"

using wpftest::kwota;

TEST(MakraWPF, TheProgramMakesEveryMacroValue) {
  // Case by case, the expected results trace what these fields give: year 2013, month 3, day 31,
  // resolution 42, and a date of 2013-06-30.
  const WPFzapytanie::TMakraWykonania m{2013, 3, 31, 42, QDate(2013, 6, 30)};
  const struct {
    const char* sql;
    bool wendaro;
    const char* wynik;
  } przypadki[] = {
      {"ROK=#rok#", false, "ROK='2013'"},
      {"ROK=#ROK#", true, "ROK='13'"},
      {"D=#data#", false, "D='2013-3-31'"},
      {"D=#data#", true, "D=#data#"},
      {"U=#ID_UCHWALY# and #id_uchwaly#", true, "U=42 and 42"},
      {"#ROK-01-01#,#ROK-12-31#,#rok-09-30#", true, "'2013-01-01','2013-12-31','2013-09-30'"},
      {"W=#DataUWPF#", false, "W='2013-06-30'"},
  };
  for (const auto& p : przypadki)
    EXPECT_EQ(WPFzapytanie::MakraWykonania(QLatin1String(p.sql), m, p.wendaro), QLatin1String(p.wynik)) << p.sql;

  const WPFzapytanie::TMakraPrognozy f{7, QDate(2025, 6, 30), 2027, QStringLiteral("2025"), QDate(2025, 5, 1), 101, 102};
  // Traced: 7 stays bare, dates are quoted in ISO form, DataURok gives '2025', DataUPoczatekRoku
  // gives '2025-01-01', rok gives '2027', RokB gives the bare 2025, and the two KolejU values give
  // 101 and 102 bare.
  EXPECT_EQ(WPFzapytanie::MakraPrognozy(QStringLiteral("#idUchwaly#|#dataU#|#DataURok#|#DataUPoczatekRoku#|#rok#|#RokB#|"
                                                       "#DataUWPF#|#KolejU#|#KolejUWPF#"),
                                        f),
            QStringLiteral("7|'2025-06-30'|'2025'|'2025-01-01'|'2027'|2025|'2025-05-01'|101|102"));
}

class ZapytanieWPF : public kxtest::KorvexDbTest {};

TEST_F(ZapytanieWPF, OnlyOneSelectRunsAndTheDatabaseStaysAsItWas) {
  DB().execute(QStringLiteral("CREATE TABLE T_ZAPYTANIE (A INTEGER)"));
  DB().commit();
  DB().execute(QStringLiteral("INSERT INTO T_ZAPYTANIE VALUES (1)"));
  DB().commit();
  // Any statement other than a single plain SELECT throws. That includes a SELECT followed by a
  // DELETE, an execute block and a SELECT ... FOR UPDATE.
  for (const char* sql : {"update T_ZAPYTANIE set A = 2", "delete from T_ZAPYTANIE", "insert into T_ZAPYTANIE values (5)",
                          "create table T_INNA (A integer)", "drop table T_ZAPYTANIE",
                          "select A as WARTOSC from T_ZAPYTANIE; delete from T_ZAPYTANIE",
                          "execute block as begin delete from T_ZAPYTANIE; end",
                          "select A from T_ZAPYTANIE for update"})
    EXPECT_THROW(WPFzapytanie::Wartosc(DB(), QLatin1String(sql)), std::exception) << sql;
  // The rollback discards anything left in the transaction, so the checks below see only what was
  // committed.
  DB().rollback();
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT A FROM T_ZAPYTANIE")), QStringList{QStringLiteral("1")});
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_INNA'")), 0);

  const struct {
    const char* sql;
    const char* wynik;
  } wartosci[] = {
      {"select 12.34 as WARTOSC from RDB$DATABASE", "12.34"},
      {"select 1 as X, 5.5 as wartosc from RDB$DATABASE", "5.5"},
      {"select A + 0.5 from T_ZAPYTANIE", "1.5"},
      {"select null as WARTOSC from RDB$DATABASE", "0"},
      {"select A as WARTOSC from T_ZAPYTANIE where A < 0", "0"},
      {"select cast(1.23456789 as double precision) as WARTOSC from RDB$DATABASE", "1.2346"},
  };
  for (const auto& w : wartosci) EXPECT_EQ(WPFzapytanie::Wartosc(DB(), QLatin1String(w.sql)), kwota(w.wynik)) << w.sql;
}

// ------------------------------------------------------------------ "Pobierz dane"

namespace {

class PobieranieWPF : public wpftest::WersjaWPFTest {
 protected:
  // KX_WININI points the program at an empty win.ini in the temporary directory, so no sibling is
  // configured until wendaro() writes one. ParamsKX reads Korvex.ini from the same directory, and
  // TearDown reverses both settings.
  void SetUp() override {
    WersjaWPFTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    winIni = dir.filePath(QStringLiteral("win.ini"));
    qputenv("KX_WININI", QFile::encodeName(winIni));
    zapisz(winIni, QString());
    UstawParamsKX(std::make_unique<TParamsKX>(dir.filePath(QStringLiteral("Korvex.ini"))));
  }
  void TearDown() override {
    UstawParamsKX(nullptr);
    qunsetenv("KX_WININI");
    WersjaWPFTest::TearDown();
  }
  // Overwrites the file with the text as UTF-8. A failed ASSERT returns only from this helper.
  static void zapisz(const QString& plik, const QString& tekst) {
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tekst.toUtf8());
  }
  // The sibling's database with its table of executions, named through WIN.INI.
  void wendaro() {
    siostra = std::make_unique<kxtest::TestDatabase>();
    auto c = siostra->connect();
    c->execute(QStringLiteral("CREATE TABLE WYK (ROK CHAR(2), WARTOSC NUMERIC(18,2))"));
    c->commit();
    c->execute(QStringLiteral("INSERT INTO WYK VALUES ('21', 77.5)"));
    c->commit();
    c->close();
    const QString ini = dir.filePath(QStringLiteral("wendaro.ini"));
    zapisz(ini, QStringLiteral("[ConfigWendaro]\nGDBPath=") + siostra->path() + QLatin1Char('\n'));
    zapisz(winIni, QStringLiteral("[TALVENA]\nWENDARO=") + ini + QLatin1Char('\n'));
  }
  // Stores a statement for a row and for a PW column picked by r and okres. In the tests below,
  // source 1 reads the sibling's database and 2 reads our own.
  void zapytanie(const char* id, int r, const char* okres, int zrodlo, const QString& sql) {
    DB().execute(QStringLiteral("INSERT INTO KX_WPF_SQL (ID, ID_S_WPF, ID_S_KOLUM, ZRODLO, SQL) VALUES (0, :W, :K, :Z, :S)"),
                 {{QStringLiteral("W"), QLatin1String(id)},
                  {QStringLiteral("K"), kolumna(QStringLiteral("PW"), r, QLatin1String(okres))},
                  {QStringLiteral("Z"), zrodlo},
                  {QStringLiteral("S"), sql}});
  }
  void zapytaniaWlasne() {
    // 2022+0.25=2022.25 lands in 2022, and the k3 statement returns the month of #data#, which is
    // 9 in 2024k3.
    zapytanie("J100", -3, "", 2, QStringLiteral("select cast(#rok# as integer) + 0.25 as WARTOSC from RDB$DATABASE"));
    zapytanie("J100", -1, "k3", 2, QStringLiteral("select extract(month from cast(#data# as date)) as WARTOSC from RDB$DATABASE"));
    zapytanie("G100", -4, "", 2, QStringLiteral("select 999 as WARTOSC from RDB$DATABASE"));  // a sum is never fetched
  }
  // Reads a cell by row alias and column name.
  Currency w(TdtmWPF& m, const char* alias, const char* kolumna) {
    return m.Wykonanie().Wartosc(m.Wykonanie().IdPozycjiAliasu(QLatin1String(alias)), QLatin1String(kolumna));
  }

  QTemporaryDir dir;
  QString winIni;
  std::unique_ptr<kxtest::TestDatabase> siostra;
};

}  // namespace

TEST_F(PobieranieWPF, StatementsFillTheCellsFromBothDatabases) {
  wendaro();
  const int v = wersjaWzorcowa();
  zapytaniaWlasne();
  zapytanie("H100", -4, "", 1, QStringLiteral("select WARTOSC from WYK where ROK = #rok#"));
  DB().commit();
  TdtmWPF m(DB(), v);
  m.OtworzWersje();
  ASSERT_TRUE(m.Wykonanie().PobierzDane(true));
  EXPECT_TRUE(boxes.shown().empty());
  // The sibling's #rok# gives two digits, so '21' matches WYK.
  EXPECT_EQ(w(m, "H100", "2021"), kwota("77.5")) << "the sibling's year is '21'";
  EXPECT_EQ(w(m, "J100", "2022"), kwota("2022.25"));
  EXPECT_EQ(w(m, "J100", "2024k3"), kwota("9"));
  EXPECT_EQ(w(m, "G100", "2021"), kwota("22")) << "the sum of its children";
  EXPECT_TRUE(m.JestZmieniony());
  // The sibling's connection is closed again once the values are fetched.
  EXPECT_FALSE(m.Wykonanie().WendaroBaza.isOpen());
  ASSERT_TRUE(m.Zapisz(false));
  // The saved value keeps the source it came from.
  EXPECT_TRUE(zapisane(v).contains(QStringLiteral("WYK|H100|2021|  |77.5")));
}

TEST_F(PobieranieWPF, WithoutTheSiblingOnlyItsOwnStatementsAreSkippedAndSaidOnce) {
  const int v = wersjaWzorcowa();
  zapytaniaWlasne();
  DB().commit();
  {
    TdtmWPF m(DB(), v);
    m.OtworzWersje();
    ASSERT_TRUE(m.Wykonanie().PobierzDane(false));
    EXPECT_TRUE(boxes.shown().empty()) << "no statement of the sibling: no warning";
    EXPECT_EQ(w(m, "J100", "2022"), kwota("2022.25"));
  }
  // Two statements need the missing sibling, yet one box reports it. H100 keeps its template 11,
  // and our own statement still fills J100.
  zapytanie("H100", -4, "", 1, QStringLiteral("select WARTOSC from WYK where ROK = #rok#"));
  zapytanie("H100", -3, "", 1, QStringLiteral("select WARTOSC from WYK where ROK = #rok#"));
  DB().commit();
  TdtmWPF m(DB(), v);
  m.OtworzWersje();
  boxes.answer(gui::MsgButton::Ok);
  ASSERT_TRUE(m.Wykonanie().PobierzDane(false));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown().front().text.startsWith(QStringLiteral("Brak poprawnej konfiguracji programu Wendaro")));
  EXPECT_EQ(w(m, "H100", "2021"), kwota("11"));
  EXPECT_EQ(w(m, "J100", "2022"), kwota("2022.25"));
}

TEST_F(PobieranieWPF, AFailingStatementAsksWhetherToGoOn) {
  const int v = wersjaWzorcowa();
  zapytanie("H100", -4, "", 2, QStringLiteral("select WARTOSC from BRAK_TABELI"));
  zapytanie("J100", -4, "", 2, QStringLiteral("update KX_S_WPF set NAZWA = 'x'"));
  zapytanie("J100", -3, "", 2, QStringLiteral("select 5 as WARTOSC from RDB$DATABASE"));
  DB().commit();
  const QStringList slownik = kxtest::rows(DB(), QStringLiteral("SELECT ID, NAZWA FROM KX_S_WPF ORDER BY ID"));
  // Yes is answered twice because after the first failure the UPDATE on J100 fails as well. No
  // stops at the first failure.
  for (const auto odpowiedz : {gui::MsgButton::Yes, gui::MsgButton::No}) {
    boxes.clear();
    TdtmWPF m(DB(), v);
    m.OtworzWersje();
    boxes.answer(odpowiedz);
    if (odpowiedz == gui::MsgButton::Yes) boxes.answer(gui::MsgButton::Yes);
    // The run reports success even when stopped, and the module is marked changed in both cases.
    EXPECT_TRUE(m.Wykonanie().PobierzDane(true));
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("w trakcie pobierania wartości dla pozycji:\r\n\"8. Wiersz H100\"")))
        << qPrintable(boxes.shown().front().text);
    // the first column is read row by row: a stop leaves the later columns as they were
    EXPECT_EQ(w(m, "J100", "2022"), odpowiedz == gui::MsgButton::Yes ? kwota("5") : Currency());
    EXPECT_TRUE(m.JestZmieniony());
  }
  // The dictionary is unchanged, so the UPDATE statement never took effect.
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("SELECT ID, NAZWA FROM KX_S_WPF ORDER BY ID")), slownik);
}

TEST_F(PobieranieWPF, AnApprovedVersionFetchesNothing) {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  const int v = wersja(idUchwaly, 1, true);
  zapytaniaWlasne();
  DB().commit();
  TdtmWPF m(DB(), v);
  m.OtworzWersje();
  // An approved version refuses to fetch and stays unchanged.
  EXPECT_FALSE(m.Wykonanie().PobierzDane(true));
  EXPECT_EQ(w(m, "J100", "2022"), Currency());
  EXPECT_FALSE(m.JestZmieniony());
}

TEST_F(PobieranieWPF, TheSiblingsLoginIsASettingWithTheFormerDefaults) {
  EXPECT_EQ(ParamsKX().WendaroUzytkownik(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(ParamsKX().WendaroHaslo(), QStringLiteral("plumvaxer"));
  // The settings are read at each call, so the written values win. A '#' inside the password is
  // kept as part of the value.
  zapisz(dir.filePath(QStringLiteral("Korvex.ini")), QStringLiteral("[Config]\nWendaroUser=KSIEG\nWendaroPass=inne#Haslo\n"));
  EXPECT_EQ(ParamsKX().WendaroUzytkownik(), QStringLiteral("KSIEG"));
  EXPECT_EQ(ParamsKX().WendaroHaslo(), QStringLiteral("inne#Haslo"));
}
