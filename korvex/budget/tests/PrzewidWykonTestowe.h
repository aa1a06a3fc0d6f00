/*
 * Seeds the execution tests: three expenditure financing sources, resolution 1, and units A and B.
 * Each unit gets an adopted version with two expenditure lines and one revenue line, plus a
 * working version that the expected plan leaves out. On request, rejestr creates the commitment
 * register's tables and fills them. Tests then open the execution module through otworz. They read
 * stored results back with pozycje, zrodla and liczba. Those helpers take their keys from the
 * fields a, b and zf set in SetUp.
 */
#pragma once
// The seeded database of the execution tests: on top of the unit-plan fixture (budget year 2024,
// a logged user who sees every unit), units A and B with an adopted plan of resolution 1 (10 Jan
// 2024), financing sources 1 to 3 and, when asked, the commitment register's tables.
//
// The adopted plan of each unit:
//   D 750 75023 421 0 task 0    300                  (a revenue line with an expenditure paragraph)
//   W 750 75023 421 0 task 0   2000  sources 1: 1200, 2: 800
//   W 750 75023 431 0 task 0    500  (no commitment)
//   W 750 75023 421 0 working version 999 (never counts)
#include <QDate>
#include <QStringList>

#include "korvex/budget/dmPrzewidWykon.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/db/Statement.h"

namespace kxtest {

class PrzewidWykonDbTest : public BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    // Module-wide state is reset so that a year or a change flag left by an earlier test does not
    // carry over.
    fmPrzewidWykon::RokWykonania().clear();
    dmPrzewidWykon::ZmianyPozycji() = false;
    // Sources 1 to 3 have code, short name and name all equal to their number. Their keys go to
    // zf[1..3], and zf[0] stays unused.
    for (int i = 1; i <= 3; ++i)
      zf[i] = DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) "
                                        "VALUES (0, 'W', :K, :K, :K, 1) RETURNING ID_ZRFIN"),
                         {{QStringLiteral("K"), QStringLiteral("%1").arg(i)}})
                  .toInt();
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 0);
    a = jednostka(QStringLiteral("A"));
    b = jednostka(QStringLiteral("B"));
    for (int jb : {a, b}) {
      // Status 9 is the adopted version that forms the plan. The status-1 version below holds the
      // 999 line, which the header's table says never counts.
      const int v = wersjaPusta(jb, 1, 9);
      linia(v, "D", "421", 300);
      const int idd = linia(v, "W", "421", 2000);
      // The 2000 line is split 1200 + 800, so its sources add up to the line's amount.
      zrodloPlanu(idd, 1, 1200);
      zrodloPlanu(idd, 2, 800);
      linia(v, "W", "431", 500);
      linia(wersjaPusta(jb, 1, 1), "W", "421", 999);
    }
    DB().commit();
    // Resolution 1 is made current after the seed is committed.
    biezaca(1);
  }
  void TearDown() override {
    // The window is cleared before the data module is freed.
    dmPrzewidWykon::UstawOkno(nullptr);
    dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
    BudzetJDbTest::TearDown();
  }

 public:
  // Version number 1 of the given resolution and status, for 2024 and with no positions. Returns
  // its key.
  int wersjaPusta(int jb, int uchw, int status) {
    return DB().value(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES "
                                     "(0, :JB, '2024', :S, 1, :U) RETURNING IDSPRAW"),
                      {{QStringLiteral("JB"), jb}, {QStringLiteral("S"), status}, {QStringLiteral("U"), uchw}})
        .toInt();
  }
  // Adds one position and returns its IDD. The chapter comes from the first three characters of
  // the section, so the default "75023" gives chapter "750". PAR4 is always "0".
  int linia(int idSpraw, const char* przeplyw, const char* par, double kwota, int zadanie = 0,
            const char* rozdzial = "75023") {
    return DB().value(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, "
                                     "WARTOSC, PRZEPLYW) VALUES (0, :S, :Z, :DZ, :R, :P, '0', :K, :F) RETURNING IDD"),
                      {{QStringLiteral("S"), idSpraw},
                       {QStringLiteral("Z"), zadanie},
                       {QStringLiteral("DZ"), QString::fromLatin1(rozdzial).left(3)},
                       {QStringLiteral("R"), QString::fromLatin1(rozdzial)},
                       {QStringLiteral("P"), QString::fromLatin1(par)},
                       {QStringLiteral("K"), kwota},
                       {QStringLiteral("F"), QString::fromLatin1(przeplyw)}})
        .toInt();
  }
  // the plan's source of that number (1..3)
  void zrodloPlanu(int idd, int nr, double kwota, int zadanie = 0) {
    // nr indexes zf, so it must be 1 to 3. Split kind 'W', year 2024.
    DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD) VALUES "
                                "(:Z, '2024', :ZF, :K, 'W', '2024', :IDD)"),
                 {{QStringLiteral("Z"), zadanie}, {QStringLiteral("ZF"), zf[nr]}, {QStringLiteral("K"), kwota},
                  {QStringLiteral("IDD"), idd}});
  }

  // The register's tables with one approved realisation contract of unit a in March 2024:
  // 75023 421 700 (sources 1: 500, 3: 200) and 75023 999 50 (a line the plan lacks); a second,
  // unapproved contract of 421 for 10 000 does not count.
  void rejestr() {
    // Document kinds, levels, statuses, documents, due dates, postings and their source splits of
    // the register.
    for (const char* ddl :
         {"CREATE TABLE FK_S_POZIOMY (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(20))",
          "CREATE TABLE FK_S_DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, ZAANGAZOWANIE VARCHAR(10), ID_S_POZIOMY INTEGER)",
          "CREATE TABLE FK_S_STATUSY (ID INTEGER NOT NULL PRIMARY KEY, CZY_USUNIETY CHAR(1), CZY_ZATWIERDZONY CHAR(1))",
          "CREATE TABLE FK_DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, ID_S_DOKUMENTY INTEGER, ID_PIERWOTNY INTEGER, "
          "WERSJA INTEGER, STATUS INTEGER, DATA_DOK DATE, ID_JB INTEGER)",
          "CREATE TABLE FK_TERMINY (ID INTEGER NOT NULL PRIMARY KEY, ID_DOKUMENTY INTEGER, TERMIN DATE)",
          "CREATE TABLE FK_DEKRETACJA (ID INTEGER NOT NULL PRIMARY KEY, ID_TERMINY INTEGER, DZIAL CHAR(3), ROZDZIAL "
          "CHAR(5), PAR CHAR(3), PAR4 CHAR(1), ID_ZADANIA INTEGER, KWOTA NUMERIC(15,2))",
          "CREATE TABLE FK_ZR_FIN (ID_DEKRETACJA INTEGER, ID_ZR_FIN INTEGER, KWOTA NUMERIC(15,2))"})
      sql(QString::fromLatin1(ddl));
    // Deleted first so exactly one VerDBZ row, with value 1, exists whatever was there before.
    sql(QStringLiteral("DELETE FROM CONF WHERE KOD = 'VerDBZ'"));
    sql(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES ('VerDBZ', 0, 1)"));
    sql(QStringLiteral("INSERT INTO FK_S_POZIOMY VALUES (1, 'REALIZACJA')"));
    sql(QStringLiteral("INSERT INTO FK_S_DOKUMENTY VALUES (1, 'Ma', 1)"));
    sql(QStringLiteral("INSERT INTO FK_S_STATUSY VALUES (1, 'N', 'T')"));
    sql(QStringLiteral("INSERT INTO FK_S_STATUSY VALUES (2, 'N', 'N')"));
    // Document 10 has status 1, whose approved flag is 'T'. Document 20 has status 2, whose
    // approved flag is 'N'. Both belong to unit a and are dated 1 Mar.
    sql(QStringLiteral("INSERT INTO FK_DOKUMENTY VALUES (10, 1, 10, 1, 1, '2024-03-01', :JB)"), {{QStringLiteral("JB"), a}});
    sql(QStringLiteral("INSERT INTO FK_DOKUMENTY VALUES (20, 1, 20, 1, 2, '2024-03-01', :JB)"), {{QStringLiteral("JB"), a}});
    sql(QStringLiteral("INSERT INTO FK_TERMINY VALUES (10, 10, '2024-04-01')"));
    sql(QStringLiteral("INSERT INTO FK_TERMINY VALUES (20, 20, '2024-04-01')"));
    // Document 10 posts 700 on paragraph 421 and 50 on 999, a paragraph that is absent from the
    // plan. Document 20 posts 10000 on 421.
    sql(QStringLiteral("INSERT INTO FK_DEKRETACJA VALUES (1, 10, '750', '75023', '421', '0', 0, 700)"));
    sql(QStringLiteral("INSERT INTO FK_DEKRETACJA VALUES (2, 10, '750', '75023', '999', '0', 0, 50)"));
    sql(QStringLiteral("INSERT INTO FK_DEKRETACJA VALUES (3, 20, '750', '75023', '421', '0', 0, 10000)"));
    // Only posting 1 is split by source: 500 + 200 = 700, its full amount.
    sql(QStringLiteral("INSERT INTO FK_ZR_FIN VALUES (1, :Z, 500)"), {{QStringLiteral("Z"), zf[1]}});
    sql(QStringLiteral("INSERT INTO FK_ZR_FIN VALUES (1, :Z, 200)"), {{QStringLiteral("Z"), zf[3]}});
  }

  TdtmPrzewidWykon& otworz() {
    // The exception stops the test at once, instead of letting it use a module that did not open.
    if (!dmPrzewidWykon::OtworzDtmPrzewidWykon()) throw std::runtime_error("the execution module did not open");
    dtmPrzewidWykon()->OtworzNaglowki(0);
    return *dtmPrzewidWykon();
  }
  // "flow par=amount" of the stored positions of the unit's document under the header, sorted.
  QStringList pozycje(int idPwyk, int jb) {
    QStringList out;
    db::Statement st(DB(), QStringLiteral("select p.PRZEPLYW, p.PAR, p.WARTOSC from KX_PWYK_J_POZ p join KX_PWYK_J j on "
                                          "j.ID_PWYK_J = p.ID_PWYK_J where j.ID_PWYK=:P and j.ID_JB=:JB"));
    st.setParams({{QStringLiteral("P"), idPwyk}, {QStringLiteral("JB"), jb}});
    st.execute();
    while (st.next())
      out << QStringLiteral("%1 %2=%3").arg(st.value(0).toString(), st.value(1).toString(),
                                           QString::number(st.value(2).toDouble()));
    out.sort();
    return out;
  }
  // "source number=amount" of the stored sources of the unit's positions of that paragraph and flow.
  QStringList zrodla(int idPwyk, int jb, const char* przeplyw, const char* par) {
    QStringList out;
    db::Statement st(DB(), QStringLiteral("select z.SKROT, k.KWOTA from KX_ZADANIA_K k join KX_S_ZRFIN z on z.ID_ZRFIN = k.ID_ZF join KX_PWYK_J_POZ p on p.ID_PWYK_J_POZ "
                                          "= k.IDD join KX_PWYK_J j on j.ID_PWYK_J = p.ID_PWYK_J where j.ID_PWYK=:P and "
                                          "j.ID_JB=:JB and p.PRZEPLYW=:F and p.PAR=:PAR"));
    st.setParams({{QStringLiteral("P"), idPwyk},
                  {QStringLiteral("JB"), jb},
                  {QStringLiteral("F"), QString::fromLatin1(przeplyw)},
                  {QStringLiteral("PAR"), QString::fromLatin1(par)}});
    st.execute();
    while (st.next()) out << QStringLiteral("%1=%2").arg(st.value(0).toString().trimmed()).arg(st.value(1).toDouble());
    out.sort();
    return out;
  }
  // The first column of the query's result as an integer, for counts; NULL gives 0.
  int liczba(const QString& s, const QVariantMap& p = {}) { return DB().value(s, p).toInt(); }

  int a = 0, b = 0;
  int zf[4] = {0, 0, 0, 0};  // keys of the financing sources 1..3
};

}  // namespace kxtest
