// The register's report procedures on a small set of documents whose FK_RAPORT rows are worked
// out by hand.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "zaangazowanie/shell/ProceduryRejestru.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

using kxtest::rows;

namespace {

// Two units (11 of type A1, 12 of type B2) and, in 2024:
//  100  commitment of unit 11: version 0 approved (1000 on L1), version 1 an annex not yet
//       approved (1200 on L1 in 2024, 300 on L1 in 2025), version 2 deleted (9999)
//  200  order under 100 (an obligation only): 400 on L1
//  250  invoice at level 2 under 100 (an obligation executed by itself): 120 on L1
//  300, 310  invoices at level 3 under 200: 150 and 50 on L1
//  400  independent contract (commitment and its own obligation), first version numbered 1:
//       700 on L2; 410 an invoice under it: 200 on L2
//  600  an invoice without a superior document: 80 on L2
//  500  commitment of unit 12: 5000 on L1
// L1 is 600/60016/430/0, L2 801/80101/421/0, both without a task. Funding sources: 100 v1
// 1000 from 71 and 200 from 72, 200 400 from 71, 250 120 from 72, 300 150 from 71, 310 50 from 72.
const char* const kDane[] = {
    "UPDATE FK_S_POZIOMY SET KOD = 'ZOBOWIAZANIE' WHERE ID = 2",
    "UPDATE FK_S_POZIOMY SET KOD = 'REALIZACJA' WHERE ID = 3",
    "INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, ID_PARENT) VALUES (11, 'T-11', 'A1', 'Urząd', 0)",
    "INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, ID_PARENT) VALUES (12, 'T-12', 'B2', 'Szkoła', 0)",
    "INSERT INTO FK_S_STATUSY (ID, NAZWA, CZY_ZATWIERDZONY, CZY_USUNIETY) VALUES (901, 'Zatw.', 'T', 'N')",
    "INSERT INTO FK_S_STATUSY (ID, NAZWA, CZY_ZATWIERDZONY, CZY_USUNIETY) VALUES (902, 'Wprow.', 'N', 'N')",
    "INSERT INTO FK_S_STATUSY (ID, NAZWA, CZY_ZATWIERDZONY, CZY_USUNIETY) VALUES (903, 'Usun.', 'N', 'T')",
    "INSERT INTO FK_S_DOKUMENTY (ID, KOD, ID_S_POZIOMY, CZY_SAMODZIELNY, ZAANGAZOWANIE) VALUES (801, 'UM', 1, 'N', 'Ma')",
    "INSERT INTO FK_S_DOKUMENTY (ID, KOD, ID_S_POZIOMY, CZY_SAMODZIELNY, ZAANGAZOWANIE) VALUES (802, 'ZL', 2, 'N', '')",
    "INSERT INTO FK_S_DOKUMENTY (ID, KOD, ID_S_POZIOMY, CZY_SAMODZIELNY, ZAANGAZOWANIE) VALUES (803, 'FV', 3, 'N', 'Wn')",
    "INSERT INTO FK_S_DOKUMENTY (ID, KOD, ID_S_POZIOMY, CZY_SAMODZIELNY, ZAANGAZOWANIE) VALUES (804, 'US', 2, 'T', 'Ma')",
    "INSERT INTO FK_S_DOKUMENTY (ID, KOD, ID_S_POZIOMY, CZY_SAMODZIELNY, ZAANGAZOWANIE) VALUES (805, 'RB', 2, 'N', 'Wn')",
};

struct Dokument {
  int id, pierwotny, wersja, jb, typ, status;
  const char* rodzic;  // "NULL" or an ID
  const char* data;
};
const Dokument kDokumenty[] = {
    {100, 100, 0, 11, 801, 901, "NULL", "2024-02-01"}, {101, 100, 1, 11, 801, 902, "NULL", "2024-04-01"},
    {102, 100, 2, 11, 801, 903, "NULL", "2024-06-01"}, {200, 200, 0, 11, 802, 901, "100", "2024-03-10"},
    {250, 250, 0, 11, 805, 901, "100", "2024-03-12"},  {300, 300, 0, 11, 803, 901, "200", "2024-03-25"},
    {310, 310, 0, 11, 803, 901, "200", "2024-03-26"},  {400, 400, 1, 11, 804, 901, "NULL", "2024-05-05"},
    {410, 410, 0, 11, 803, 901, "400", "2024-05-20"},  {600, 600, 0, 11, 803, 901, "NULL", "2024-06-10"},
    {500, 500, 0, 12, 801, 901, "NULL", "2024-02-02"},
};

struct Linia {
  int dokument;
  const char* termin;
  const char* dzial;
  const char* rozdzial;
  const char* par;
  double kwota;
  int zrodlo1;  // funding sources: 0 for none
  double kwota1;
  int zrodlo2;
  double kwota2;
};
const Linia kLinie[] = {
    {100, "2024-03-01", "600", "60016", "430", 1000, 0, 0, 0, 0},
    {101, "2024-05-01", "600", "60016", "430", 1200, 71, 1000, 72, 200},
    {101, "2025-01-15", "600", "60016", "430", 300, 0, 0, 0, 0},
    {102, "2024-07-01", "600", "60016", "430", 9999, 0, 0, 0, 0},
    {200, "2024-03-20", "600", "60016", "430", 400, 71, 400, 0, 0},
    {250, "2024-03-22", "600", "60016", "430", 120, 72, 120, 0, 0},
    {300, "2024-03-30", "600", "60016", "430", 150, 71, 150, 0, 0},
    {310, "2024-03-31", "600", "60016", "430", 50, 72, 50, 0, 0},
    {400, "2024-05-10", "801", "80101", "421", 700, 0, 0, 0, 0},
    {410, "2024-05-25", "801", "80101", "421", 200, 0, 0, 0, 0},
    {600, "2024-06-15", "801", "80101", "421", 80, 0, 0, 0, 0},
    {500, "2024-02-10", "600", "60016", "430", 5000, 0, 0, 0, 0},
};

// The plan of 2024: unit 11 adopted (L1 2000, L2 900), a version in preparation and unit 12 left out.
const char* const kPlan[] = {
    "INSERT INTO KX_UCHWALY_N (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATA_UOD) VALUES (9001, '2024', 1, 'KX', '2024-01-01')",
    "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (9101, 11, '2024', 9, 9001)",
    "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (9102, 11, '2024', 5, 9001)",
    "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, ID_UCHWALY) VALUES (9103, 12, '2024', 9, 9001)",
    "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
    "VALUES (9201, 9101, '600', '60016', '430', '0', 2000, 'W')",
    "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
    "VALUES (9202, 9101, '801', '80101', '421', '0', 900, 'W')",
    "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
    "VALUES (9203, 9102, '600', '60016', '430', '0', 999, 'W')",
    "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
    "VALUES (9204, 9103, '600', '60016', '430', '0', 777, 'W')",
};

// KWOTA(column) written as an amount with two decimals.
QString kwoty(QString sql) {
  static const QRegularExpression kwota(QStringLiteral("KWOTA\\((\\w+)\\)"));
  return sql.replace(kwota, QStringLiteral("CAST(CAST(\\1 AS NUMERIC(18,2)) AS VARCHAR(20))"));
}

class ProceduryRejestru : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    for (const char* sql : kDane) DB().execute(QString::fromUtf8(sql));
    kxtest::ZasiewRejestru& z = zasiew();
    for (const Dokument& d : kDokumenty)
      z.dokument({.id = d.id,
                  .pierwotny = d.pierwotny,
                  .rodzaj = d.typ,
                  .jb = d.jb,
                  .numer = QStringLiteral("D%1").arg(d.id),
                  .data = QDate::fromString(QLatin1String(d.data), Qt::ISODate),
                  .wersja = d.wersja,
                  .status = d.status,
                  .parent = qstrcmp(d.rodzic, "NULL") == 0 ? QVariant() : QVariant(QByteArray(d.rodzic).toInt())});
    int klucz = 1000;
    for (const Linia& l : kLinie) {
      const int termin = ++klucz, dekret = ++klucz;
      z.termin({.id = termin,
                .dokument = l.dokument,
                .termin = QDate::fromString(QLatin1String(l.termin), Qt::ISODate),
                .kwota = l.kwota})
          .dekretacja({.id = dekret,
                       .dzial = QString::fromLatin1(l.dzial),
                       .rozdzial = QString::fromLatin1(l.rozdzial),
                       .par = QString::fromLatin1(l.par),
                       .zadanie = {},
                       .kwota = l.kwota});
      for (const auto& [zrodlo, kwota] : {std::pair{l.zrodlo1, l.kwota1}, std::pair{l.zrodlo2, l.kwota2}})
        if (zrodlo)
          DB().execute(QStringLiteral("INSERT INTO FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) VALUES (:ID, :DK, :Z, :K)"),
                       {{QStringLiteral("ID"), ++klucz},
                        {QStringLiteral("DK"), dekret},
                        {QStringLiteral("Z"), zrodlo},
                        {QStringLiteral("K"), kwota}});
    }
    for (const char* sql : kPlan) DB().execute(QString::fromUtf8(sql));
  }

  // The run's rows: document, level, section, source, commitment, obligation, execution, plan.
  QStringList raport(int id) {
    return rows(DB(), kwoty(QStringLiteral(
                          "SELECT ID_DOKUMENTU, POZIOM, DZIAL, ID_ZF, KWOTA(ZAANGAZOWANIE), "
                          "KWOTA(ZOBOWIAZANIE), KWOTA(REALIZACJA), "
                          "KWOTA(BUDZET) FROM FK_RAPORT WHERE ID = %1 "
                          "ORDER BY ID_DOKUMENTU, POZIOM, ID_ZF"))
                          .arg(id));
  }
};

struct Przypadek {
  const char* nazwa;
  const char* wywolanie;  // execute procedure ... with the run ID 7
  QStringList oczekiwane;
};

// The model's walk for unit 11 in 2024 (CZY_ZATW 0, every type): 100 counts in its annex (1200);
// obligations 400 + 120 under it, executed 120 (250 by itself) + 150 + 50 (300, 310 on 200's
// lines); 400 is its own obligation (700) executed by 410 (200).
const QStringList kModel = {
    QStringLiteral("100|1|600|<null>|1200.00|520.00|320.00|<null>"),
    QStringLiteral("400|1|801|<null>|700.00|700.00|200.00|<null>"),
};

const Przypadek kPrzypadki[] = {
    {"model", "GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0, '')", kModel},
    // the grouping-paragraph name runs the same computation
    {"model under its second name",
     "GET_ZAANG_ZOBW_REALIZ_DRP_GP(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0, '')", kModel},
    // approved only: version 0 of 100 (1000) counts, not the annex
    {"approved versions",
     "GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', '', 11, 2024, 1, '')",
     {QStringLiteral("100|1|600|<null>|1000.00|520.00|320.00|<null>"),
      QStringLiteral("400|1|801|<null>|700.00|700.00|200.00|<null>")}},
    // the date range ends before the annex: version 0 again
    {"date range", "GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-03-31', '', 11, 2024, 0, '')",
     {QStringLiteral("100|1|600|<null>|1000.00|520.00|320.00|<null>")}},
    // only contracts: no obligations or execution reach the lines
    {"type list", "GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0, ' 801 ')",
     {QStringLiteral("100|1|600|<null>|1200.00|<null>|<null>|<null>")}},
    // unit 11 and the units of type B2 (unit 12)
    {"unit type", "GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', 'B2', 11, 2024, 0, '')",
     {kModel[0], kModel[1], QStringLiteral("500|1|600|<null>|5000.00|<null>|<null>|<null>")}},
    // per source: 310's 50 comes from 72, which 200's line does not have, so it is lost
    {"funding sources", "GET_ZAANG_ZOBW_REALIZ_ZF(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0, '')",
     {QStringLiteral("100|1|600|71|1000.00|400.00|150.00|<null>"),
      QStringLiteral("100|1|600|72|200.00|120.00|120.00|<null>")}},
    // 600 has no superior document: a line of its own
    {"independent execution", "GET_ZAANG_SAMODZ_REALIZ(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0, '')",
     {kModel[0], kModel[1], QStringLiteral("600|3|801|<null>|<null>|<null>|80.00|<null>")}},
    // without the task the lines are the same (no line has a task)
    {"without the task", "GET_ZAANG_ZOBW_REALIZ_DRP(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0)", kModel},
    // no obligations: only what is executed right under the line's document (410 under 400)
    {"commitment and execution", "GET_ZAANGAZOWANIE(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0)",
     {QStringLiteral("100|1|600|<null>|1200.00|<null>|<null>|<null>"),
      QStringLiteral("400|1|801|<null>|700.00|<null>|200.00|<null>")}},
    // the obligations under a document are its execution (400 has no superior document)
    {"obligations as execution", "GET_ZAANGAZOWANIE_DRP(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0)",
     {QStringLiteral("100|1|600|<null>|1200.00|<null>|520.00|<null>"),
      QStringLiteral("400|1|801|<null>|700.00|<null>|<null>|<null>")}},
    // the annex's term of 2025
    {"next year", "GET_ZAANG_ROK_NAST(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0)",
     {QStringLiteral("100|1|600|<null>|300.00|<null>|<null>|<null>")}},
    // 100 has a version 0: its obligation less its execution; 400 starts at version 1
    {"settlement", "GET_ZAANG_BEZ_DOK(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0)",
     {QStringLiteral("100|1|600|<null>|1200.00|200.00|320.00|<null>"),
      QStringLiteral("400|1|801|<null>|700.00|700.00|200.00|<null>"),
      QStringLiteral("600|3|801|<null>|<null>|<null>|80.00|<null>")}},
    // the adopted plan of unit 11 only
    {"plan", "GET_PLAN_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0)",
     {QStringLiteral("100|1|600|<null>|1200.00|520.00|320.00|2000.00"),
      QStringLiteral("400|1|801|<null>|700.00|700.00|200.00|900.00")}},
};

}  // namespace

TEST_F(ProceduryRejestru, TheReportProceduresWriteTheLinesWorkedOutByHand) {
  for (const Przypadek& p : kPrzypadki) {
    SCOPED_TRACE(p.nazwa);
    DB().execute(QStringLiteral("EXECUTE PROCEDURE ") + QString::fromUtf8(p.wywolanie));
    EXPECT_EQ(raport(7), p.oczekiwane);
    DB().execute(QStringLiteral("EXECUTE PROCEDURE CLEAN_RAPORT(7)"));
  }
}

// The list is read number by number: what is not a list of numbers fails and never runs.
TEST_F(ProceduryRejestru, TheTypeListIsSplitIntoNumbersOnly) {
  const struct {
    const char* lista;
    QStringList typy;  // empty with blad: refused
    bool blad;
  } przypadki[] = {
      {"801,802,803", {QStringLiteral("801"), QStringLiteral("802"), QStringLiteral("803")}, false},
      {" 803 , 801,999999", {QStringLiteral("801"), QStringLiteral("803")}, false},
      {"", {}, false},
      {"801) or (1=1", {}, true},
      {"801,,802", {}, true},
      {"8 01", {}, true},
      {"-1", {}, true},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.lista);
    const QString sql = QStringLiteral("SELECT PARAM_IN FROM SDOKUMENTYIN('%1') ORDER BY 1").arg(QLatin1String(p.lista));
    if (p.blad) {
      EXPECT_THROW(rows(DB(), sql), db::DbError);
      DB().rollback();
    } else {
      EXPECT_EQ(rows(DB(), sql), p.typy);
    }
  }
  // a list that is no list leaves the report procedures without rows
  EXPECT_THROW(DB().execute(QStringLiteral("EXECUTE PROCEDURE GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', '', "
                                           "11, 2024, 0, '1) or (1=1')")),
               db::DbError);
  DB().rollback();
  EXPECT_TRUE(raport(7).isEmpty());
}

// The statement's rows with the register's nine inputs: the plan, and the approved commitment
// (version 0 of 100, 400) and execution (250, 300, 310 on L1; 410, 600 on L2) on it.
TEST_F(ProceduryRejestru, TheStatementListsThePlannedLinesWithTheirCommitmentAndExecution) {
  EXPECT_EQ(rows(DB(), kwoty(QStringLiteral("SELECT DZIAL, ROZDZIAL, PAR, PAR4, KWOTA(BUDZET), "
                                      "KWOTA(ZAANGAZOWANIE), KWOTA(REALIZACJA), "
                                      "JEST_ZAANGAZOWANIE FROM WYDRUK_RB28(7, '2024', '2024-01-01', '2024-12-31', 11, "
                                      "'', '', 0, 'N')"))),
            (QStringList{QStringLiteral("600|60016|430|0|2000.00|1000.00|320.00|T"),
                         QStringLiteral("801|80101|421|0|900.00|700.00|280.00|T")}));
}

TEST_F(ProceduryRejestru, CleanRaportRemovesOneRunOnly) {
  DB().execute(QStringLiteral("EXECUTE PROCEDURE GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0, '')"));
  DB().execute(QStringLiteral("EXECUTE PROCEDURE GET_ZAANG_ZOBW_REALIZ(8, '2024-01-01', '2024-12-31', '', 11, 2024, 0, '')"));
  DB().execute(QStringLiteral("EXECUTE PROCEDURE CLEAN_RAPORT(7)"));
  EXPECT_TRUE(raport(7).isEmpty());
  EXPECT_EQ(raport(8), kModel);
}

// Run again, the scripts replace the procedures in place; the database's own helpers are left.
TEST_F(ProceduryRejestru, CreatingTheProceduresAgainKeepsTheHelpersOfTheDatabase) {
  DB().execute(QStringLiteral("ALTER PROCEDURE CLEAN_RAPORT (ID INTEGER) AS BEGIN DELETE FROM FK_RAPORT WHERE ID = :ID AND "
                              "POZIOM = 1; END"));
  DB().commit();
  const QString zrodlo = kxtest::tekst(DB(), QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
                                                            "RDB$PROCEDURE_NAME = 'CLEAN_RAPORT'"));
  Rejestr::UtworzProcedury(DB());
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
                                               "RDB$PROCEDURE_NAME = 'CLEAN_RAPORT'")),
            zrodlo);
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME STARTING "
                                                "WITH 'GET_ZAANG'")),
            17);
  DB().execute(QStringLiteral("EXECUTE PROCEDURE GET_ZAANG_ZOBW_REALIZ(7, '2024-01-01', '2024-12-31', '', 11, 2024, 0, '')"));
  EXPECT_EQ(raport(7), kModel);
}
