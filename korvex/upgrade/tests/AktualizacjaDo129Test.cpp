// The upgrade from 0.52 to 1.29: the data the steps convert, the move of the resolutions behind
// the view KX_UCHWALY, the plan procedures, the forecast's schema, a repeated run, and the
// routines of the feature folders that the ladder runs by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/AktualizacjaBazyProcedury.h"
#include "korvex/upgrade/AktualizacjaBazyWidoki.h"
#include "common/ApdejtDane.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace {

using gui::MsgButton;

using kxtest::liczba;
using kxtest::tekst;

// Returns each result row as one string with its columns joined by "|" and NULL shown as "<null>",
// the shape every expected list in these tests is written in.
QStringList wiersze(db::Connection& db, const QString& sql) { return kxtest::rows(db, sql); }
QStringList odcisk(db::Connection& db) { return kxtest::fingerprint(db); }

// Lists the 21 columns the resolutions carry, the same ones the stray KX_UCHWALY_N is created with
// further down. Comparing this list before and after a step shows that no column of any resolution
// changed.
const QString kKolumnyUchwal = QStringLiteral(
    "ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATAZATW, LASTMODIFY, UWAGI, PODSTAWAP, DATA_U, NR_U, TRESC_U, "
    "ID_DECYD, DATA_UOD, PODTYP, STATUS_H, KOLEJ_U, STARTOPER, LASTOPERMOD, ZATWOPER, ID_PWYK");

// The plan of a procedure as "unit flow division chapter paragraph digit task [source] = value".
QStringList plan(db::Connection& db, const QString& wywolanie, bool zf = false) {
  // With zf set, ID_ZF goes in before the value and the sort gains an eighth key. That keeps the
  // ordering unique per funding source, and the value stays last in each row. The double cast
  // turns 1250 into "1250.00", so amounts compare as text with two decimals.
  return wiersze(db, QStringLiteral("SELECT ID_JB, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, %1CAST(CAST(WARTOSC "
                                    "AS NUMERIC(18,2)) AS VARCHAR(20)) FROM %2 ORDER BY 1, 2, 3, 4, 5, 6, 7%3")
                         .arg(zf ? QStringLiteral("ID_ZF, ") : QString(), wywolanie,
                              zf ? QStringLiteral(", 8") : QString()));
}

}  // namespace

// ------------------------------------------------------------------ a base brought up in stages

class Aktualizacja129 : public kxtest::KorvexUpgradeTest {
 protected:
  // Commits once, after all statements. Creating a table and filling it therefore take two
  // separate calls, so the new table is committed before rows go into it.
  void wykonaj(const QStringList& sql) {
    for (const QString& s : sql) DB().execute(s);
    DB().commit();
  }

  // Units, tasks in a chain, resolutions of 2023 and 2024 with their plan versions, positions,
  // financing rows and paragraph groups, in the layout of 0.52.
  void zasiej052() {
    // Worked data for the plan checks, for unit 11, task 61 and paragraph 605. Version 51 (plan
    // 31) has 1000, 53 (resolution 32) has 250, and 54 (closed, status 0, resolution 33) has -100.
    // Version 55 (open, status 1, resolution 34) has 999, and 56 (year 2024, resolution 35) has
    // 3000. Position 71 is funded 600 from source 21 and 400 from source 22. The financing row of
    // position 72 names task 63, although the position itself holds task 62.
    wykonaj({
        "INSERT INTO KX_LATA (ROKB) VALUES ('2023')",
        "INSERT INTO KX_LATA (ROKB) VALUES ('2024')",
        "INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, BUDZET) VALUES ('U', 'Urząd', 0)",
        "INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, ID_PARENT) VALUES (11, 'UG', 'U', 'Urząd Gminy', 11)",
        "INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, ID_PARENT) VALUES (12, 'SP1', 'U', 'Szkoła', 11)",
        // tasks: 62 under 61 under 60; 63 alone
        "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) VALUES "
        "(60, 11, 0, 'Z0', 'Drogi', 'W', '2023-01-01', '2080-12-31')",
        "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) VALUES "
        "(61, 11, 60, 'Z1', 'Droga gminna', 'W', '2023-01-01', '2080-12-31')",
        "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) VALUES "
        "(62, 12, 61, 'Z2', 'Chodnik', 'W', '2023-01-01', '2080-12-31')",
        "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO) VALUES "
        "(63, 12, 0, 'Z3', 'Szkoła', 'W', '2023-01-01', '2023-12-31')",
        // resolutions: the plan of 2023, two corrections of one day in their order, a later one, 2024
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U, DATA_UOD, PODTYP, KOLEJ_U, NR_U, "
        "UWAGI, STARTOPER) VALUES (31, '2023', 9, 'KX', '2022-11-15', '2022-12-20', '2023-01-01', 0, 1, 'XL/1/22', "
        "'Uchwała budżetowa', 501)",
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U, DATA_UOD, PODTYP, KOLEJ_U, NR_U) "
        "VALUES (32, '2023', 9, 'KP', '2023-03-01', '2023-03-10', '2023-03-10', 2, 1, 'XLII/5/23')",
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U, DATA_UOD, PODTYP, KOLEJ_U, NR_U) "
        "VALUES (33, '2023', 9, 'KP', '2023-03-01', '2023-03-10', '2023-03-10', 3, 2, '12/23')",
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U, DATA_UOD, PODTYP, KOLEJ_U) "
        "VALUES (34, '2023', 1, 'KP', '2023-06-01', '2023-06-15', '2023-07-01', 2, 1)",
        "INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, DATA_U, DATA_UOD, PODTYP, KOLEJ_U) "
        "VALUES (35, '2024', 9, 'KX', '2023-11-10', '2023-12-18', '2024-01-01', 0, 1)",
        // plan versions: 55 is open and counts nowhere
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (51, 11, '2023', 9, 1, 31)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (52, 12, '2023', 9, 1, 31)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (53, 11, '2023', 9, 2, 32)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (54, 11, '2023', 0, 3, 33)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (55, 11, '2023', 1, 4, 34)",
        "INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (56, 11, '2024', 9, 1, 35)",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (71, 51, 61, '600', '60016', '605', '0', 1000, 'W')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (72, 52, 62, '801', '80101', '401', '0', 500, 'W')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (73, 51, '756', '75615', '031', '0', 2000, 'D')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (74, 53, 61, '600', '60016', '605', '0', 250, 'W')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (75, 54, 61, '600', '60016', '605', '0', -100, 'W')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (76, 55, 61, '600', '60016', '605', '0', 999, 'W')",
        "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
        "VALUES (77, 56, 61, '600', '60016', '605', '0', 3000, 'W')",
        // financing of the positions; the row of 72 was entered with the wrong task
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
        "(61, '2023', '2023', 21, 71, 31, 600, 'P')",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
        "(61, '2023', '2023', 22, 71, 31, 400, 'P')",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
        "(61, '2023', '2023', 21, 74, 32, 250, 'P')",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
        "(61, '2023', '2023', 21, 75, 33, -100, 'P')",
        "INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
        "(63, '2023', '2023', 21, 72, 31, 500, 'P')",
        // the overall budget of the second correction includes its version
        "INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (41, '2023', 0, 1, 33)",
        "INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (41, '2023', 54, 11)",
        // paragraph groups of the first generation
        "INSERT INTO KX_S_GRUPY_PAR (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, DATA_DO, LEVEL_GRP) VALUES "
        "(81, 'W', 'B000', 'Wydatki bieżące', '2005-01-01', '2080-12-31', 1)",
        "INSERT INTO KX_S_GRUPY_PAR (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, DATA_DO, LEVEL_GRP) VALUES "
        "(82, 'D', 'DB00', 'Dochody bieżące', '2005-01-01', '2080-12-31', 1)",
        "INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO) VALUES ('605', 81, '2005-01-01', '2080-12-31')",
        "INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO) VALUES ('031', 82, '2005-01-01', '2080-12-31')",
    });
  }
};

TEST_F(Aktualizacja129, ASeededDatabaseKeepsItsRowsResolutionsAndPlan) {
  // Builds the schema only up to 0.52, so the seed below uses the old layout, where KX_UCHWALY is
  // still a table.
  doWersji(QStringLiteral("0.52"));
  zasiej052();
  const QStringList tabele = {"KX_S_JB", "KX_ZADANIA", "KX_UCHWALY", "KX_BUDZET_J", "KX_BUDZET_J_POZ",
                              "KX_ZADANIA_K", "KX_BUDZET_O", "KX_BUDZET_O_J", "KX_S_GRUPY_PAR", "KX_GRUPY_PAR"};
  // Counts rows per table before the upgrade. After it the same counts must come back, including
  // through KX_UCHWALY once that name is a view.
  std::map<QString, int> przed;
  for (const QString& t : tabele) przed[t] = liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM ") + t);
  const QString uchwaly = QStringLiteral("SELECT %1 FROM KX_UCHWALY ORDER BY ID_UCHWALY").arg(kKolumnyUchwal);
  const QStringList uchwalyPrzed = wiersze(DB(), uchwaly);
  // Five resolutions are seeded, 31 to 35. A different count means the seed itself failed, so the
  // comparisons below would be meaningless.
  ASSERT_EQ(uchwalyPrzed.size(), 5);

  // Runs every step from 0.53 to 1.29 over the seeded rows in one go.
  doWersji(QStringLiteral("1.29"));
  for (const QString& t : tabele)
    EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM ") + t), przed[t]) << qPrintable(t);

  // the resolutions live in KX_UCHWALY_N under their keys; the view answers as the table did
  EXPECT_EQ(wiersze(DB(), uchwaly), uchwalyPrzed);
  // The table behind the view must hold the same 21 columns for all five keys, not just answer the
  // same way through the view.
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT %1 FROM KX_UCHWALY_N ORDER BY ID_UCHWALY").arg(kKolumnyUchwal)),
            uchwalyPrzed);
  // In Firebird a relation with view BLR is a view. Exactly one such KX_UCHWALY proves the old
  // table was replaced, not left beside the new one.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KX_UCHWALY' "
                                        "AND RDB$VIEW_BLR IS NOT NULL")),
            1);
  // the schedules' key follows the resolutions into their table
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT TRIM(P.RDB$RELATION_NAME) FROM RDB$REF_CONSTRAINTS R "
                                       "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
                                       "WHERE R.RDB$CONSTRAINT_NAME = 'FK_HARMONOGRAMY_ID_UCHWALY'")),
            QStringLiteral("KX_UCHWALY_N"));

  // paragraph groups: the old table is the view of kind 0 over the new one
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT ID_GRPAR, ROK_OD, ROK_DO, RODZAJ, TRIM(KOD_0), LEVEL_GRP, PAR4GSET FROM "
                                         "KX_S_GRUPY_PAR_X ORDER BY 1")),
            (QStringList{"81|2005|2080|0|B000|1|0123456789", "82|2005|2080|0|DB00|0|0123456789"}));
  // The group rows move into KX_S_GRUPY_PAR_X. Their dates become the years 2005 and 2080, and
  // group 82 is expected with LEVEL_GRP 0 although it was seeded with 1. The old name still finds
  // B000 exactly once.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_GRUPY_PAR WHERE KOD_GRPAR = 'B000'")), 1);

  // tasks: version 0 of no resolution over their own dates; levels; the ancestors procedure
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT ID_ZADANIA, ID_ZHIST, ID_UCHWALY, DATAH_DO, ZAD_LEVEL, LEVEL_NO, "
                                         "TRIM(KOD_R) FROM KX_ZADANIA WHERE ID_ZADANIA = 63")),
            QStringList{QStringLiteral("63|0|0|2023-12-31|1|0|Z3")});
  // Task 63 was checked just above: it gets history 0, resolution 0, DATAH_DO taken from its own
  // end date and level 1. Here the ancestors procedure walks ZAD_PARENT upward from 62 and returns
  // 62, then 61, then 60.
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT ID_ZADANIA FROM ZADANIE_AND_PARENT('2023-05-01', 62, 0)")),
            (QStringList{"62", "61", "60"}));
  // financing rows take the task of their position; positions without a task get task 0
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_ZADANIA FROM KX_ZADANIA_K WHERE IDD = 72")), 62);
  // The financing row of position 72 now carries the position's task 62 in place of the seeded 63.
  // Revenue position 73, seeded with no task, reads back as task 0.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT ID_ZADANIA FROM KX_BUDZET_J_POZ WHERE IDD = 73")), 0);

  // the plan after changes, by hand: before the second correction of 10 March (31 and 32),
  // up to it (with the closed version 54), and as of a day (the open 55 never counts)
  const QString droga = QStringLiteral("11|W|600|60016|605|0|61|");
  // The revenue line has no task, so task 0 appears in its row. Flow 'D' sorts before 'W' within
  // unit 11, so this row always comes first.
  const QString dochody = QStringLiteral("11|D|756|75615|031|0|0|2000.00");
  const QString szkola = QStringLiteral("12|W|801|80101|401|0|62|500.00");
  // Before resolution 33, only the versions of resolutions 31 and 32 count: 1000 + 250 = 1250 on
  // the road.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_PRZED_U(33)")), (QStringList{dochody, droga + "1250.00", szkola}));
  // Up to resolution 33, the closed version 54 is included as well: 1250 - 100 = 1150.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_DO_U(33)")), (QStringList{dochody, droga + "1150.00", szkola}));
  // Resolution 34 takes effect on 2023-07-01, but its version 55 is open, so its 999 is not added
  // and the road stays at 1150.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_NA_DZIEN('2023', '2023-07-01')")),
            (QStringList{dochody, droga + "1150.00", szkola}));
  // On 2023-03-09, resolutions 32 and 33 are not yet in force, since both take effect on 03-10.
  // Only the plan's 1000 counts.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_NA_DZIEN('2023', '2023-03-09')")),
            (QStringList{dochody, droga + "1000.00", szkola}));
  // Resolution 31 is the first of 2023, so nothing comes before it and the result is empty.
  EXPECT_TRUE(plan(DB(), QStringLiteral("GET_PLAN_PRZED_U(31)")).isEmpty());
  // Only year 2024 counts here, so only version 56 with 3000 is returned. No rows of 2023 or of
  // unit 12 appear.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_DO_U(35)")), QStringList{droga + "3000.00"});
  // Per source up to resolution 33: source 21 gives 600 + 250 - 100 = 750, and source 22 keeps
  // 400. The school row shows task 62, because its financing row was corrected earlier.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_ZF_DO_U(33)"), true),
            (QStringList{"11|W|600|60016|605|0|61|21|750.00", "11|W|600|60016|605|0|61|22|400.00",
                         "12|W|801|80101|401|0|62|21|500.00"}));
  // Before resolution 32, only the plan's financing remains: 600 from source 21 and 400 from
  // source 22.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_ZF_PRZED_U(32)"), true),
            (QStringList{"11|W|600|60016|605|0|61|21|600.00", "11|W|600|60016|605|0|61|22|400.00",
                         "12|W|801|80101|401|0|62|21|500.00"}));
  // Resolutions 32 and 33 share the date 2023-03-10, and KOLEJ_U (1 against 2) puts 32 first.
  // Listing up to 32 therefore stops before 33.
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT ID_UCHWALY FROM GET_UCHWALY_DO_U(32)")), (QStringList{"31", "32"}));

  // the forecast formulas of the plan run on these data: current revenues (group DB00) and
  // current expenditures (group B000 up to paragraph 802) of the plan before the second
  // correction plus its overall budget
  auto formula = [&](const char* id, const char* kolumna) {
    // Reads the stored formula text, from column SQL or SQLKORVEX, for one forecast row. That text
    // is then run as a query.
    QString sql = tekst(DB(), QStringLiteral("SELECT %1 FROM KX_S_WPF WHERE ID = '%2'")
                                  .arg(QLatin1String(kolumna), QLatin1String(id)));
    // Fills the placeholders with resolution 33, its date, the year 2023 and a reporting day. This
    // makes the stored text a query that runs on the seeded data.
    return sql.replace(QStringLiteral("#idUchwaly#"), QStringLiteral("33"))
        .replace(QStringLiteral("#dataU#"), QStringLiteral("'2023-03-10'"))
        .replace(QStringLiteral("#rok#"), QStringLiteral("'2023'"))
        .replace(QStringLiteral("#data#"), QStringLiteral("'2023-09-30'"));
  };
  // The only revenue position is 73, with 2000 under paragraph 031 of group DB00. That matches
  // both A110 and A100.
  EXPECT_EQ(tekst(DB(), formula("A110", "SQL")), QStringLiteral("2000"));
  EXPECT_EQ(tekst(DB(), formula("B100", "SQL")), QStringLiteral("900"));
  EXPECT_EQ(tekst(DB(), formula("A100", "SQLKORVEX")), QStringLiteral("2000"));
  // 1150 is the 1250 planned before resolution 33 plus the -100 of version 54, which belongs to
  // overall budget 41.
  EXPECT_EQ(tekst(DB(), formula("S100", "SQLKORVEX")), QStringLiteral("1150"));
}

// Forecast rows, periods, columns and the standard formulas after 1.00, as a new database has them.
TEST_F(Aktualizacja129, TheForecastSchemaOfANewDatabase) {
  // dokoncz returns the errors of the steps it runs. An empty list means the new database reached
  // the required version.
  ASSERT_TRUE(dokoncz().isEmpty());
  // 44 + 8 forecast rows are expected, and the next check requires every one of them to be neither
  // editable nor deletable.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_WPF")), 44 + 8);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_WPF WHERE EDYCJA = 0 AND USUWANIE = 0")), 44 + 8);
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT ID, KOLEJ, TRIM(KOD), POZIOM, PARENT, SUMA, TRIM(KOD_BESTIA), SKROT, "
                                         "TRIM(ID_ALIAS), TYPSLOWNIKA FROM KX_S_WPF WHERE ID IN ('A130', 'B150', "
                                         "'F100', 'M100', 'Z130', 'WK_5', 'W243') ORDER BY KOLEJ")),
            (QStringList{"A130|1121|-|2|1120|1|1c|ze sprzedaży majątku|A130|<null>",
                         "B150|2150|e)|1|2100|1|2e|wydatki bieżące objęte limitem art. 226 ust. 4|B150|<null>",
                         "F100|6100|6.|0|0|3|6|Środki do dyspozycji (3+4+5)|F100|<null>",
                         "M100|13100|13.|0|0|3|13|Kwota długu, w tym:|M100|<null>",
                         "Z130|24130|c)|1|24100|1|24c|przychody z tytułu kredytów, pożyczek, obligacji|Z130|<null>",
                         "WK_5|1000005|5.|0|0|3|<null>|(D.bieżące+sprzedaż majątku-w.bieżące)/d.ogółem|WK_5|1",
                         "W243|2000001||0|0|3|<null>|(((1.a.) + (1.b-.) - 19.)/1.)*100|W243|2"}));
  // The comparison is exact, so the trailing space of the stored name is part of what is expected.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT NAZWA FROM KX_S_WPF WHERE ID = 'D110'")),
            QStringLiteral("nadwyżka budżetowa z lat ubiegłych plus wolne środki, zgodnie z art. 217 UoFP, angażowane "
                           "na pokrycie deficytu budżetu roku bieżącego "));
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT VERALG FROM KX_S_WPF WHERE ID = 'O100'")), 1);
  // periods and columns
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT TRIM(OKRES), MIESIAC, DZIEN, TRIM(TUTUL) FROM KX_S_WPF_OKRES ORDER BY "
                                         "MIESIAC, OKRES")),
            (QStringList{"k1|3|31|I kw.", "k2|6|30|II kw.", "k3|9|30|III kw.", "|12|31|", "k4|12|31|IV kw.",
                         "pw|12|31|P.W."}));
  // The periods checked just above are sorted by month and then by code. That puts the row with an
  // empty code before k4 among those of month 12.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_WPF_KOLUM")), 33);
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT ID, TRIM(TYPSPR), R, TRIM(OKRES), WAZNY_OD, WAZNY_DO, KOLEJNOSC, "
                                         "OPCJONALNA FROM KX_S_WPF_KOLUM WHERE ID IN (9, 28, 33) ORDER BY ID")),
            (QStringList{"9|KW|-1|k4|2011-01-01|2011-12-31|50|T", "28|KW|-1|k3|2012-01-01|2100-12-31|90|N",
                         "33|KW|0|k2|2012-01-01|2100-12-31|140|T"}));
  // the statements of the old layout: 4 rows with statements of the sibling program and of the
  // own database, 8 columns of the first kind and 4 of the plan up to the third quarter
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_WPF_SQL WHERE ZRODLO = 1")), 4 * 8);
  // Four rows have statements of both sources: 4 × 8 = 32 with source 1 and 4 × 4 = 16 with source
  // 2.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_WPF_SQL WHERE ZRODLO = 2")), 4 * 4);
  // standard formulas
  const QString crlf = QStringLiteral("\r\n");
  // Both sum columns of C100 hold the same text. They are joined with "/" so that a single value
  // checks both.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT AUTOSUMA || '/' || AUTOSUMA_W FROM KX_S_WPF WHERE ID = 'C100'")),
            QStringLiteral("A100-B100/A100-B100"));
  // The script is compared byte for byte, so its lines must end in CR LF exactly as written here.
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT AUTOSUMA FROM KX_S_WPF WHERE ID = 'M100'")),
            QStringLiteral("begin") + crlf + "  if CzyKwotaDluguRecznie then begin" + crlf + "    Result:= RECZNIE;" +
                crlf + "  end" + crlf + "  else begin" + crlf + "    if Rok=R then begin" + crlf +
                "      Result:= KwotaDlugu+K100-G110;" + crlf + "    end" + crlf + "    else begin" + crlf +
                "      Result:= Rok(-1)+K100-G110;" + crlf + "    end;" + crlf + "  end;" + crlf + "end;");
  EXPECT_EQ(tekst(DB(), QStringLiteral("SELECT AUTOSUMA FROM KX_S_WPF WHERE ID = 'WK_1'")),
            QStringLiteral("ObliczArt243(WK_5, 'WK_5', 'W243')"));
  // For W243 the plain sum stays NULL, and the formula lives only in AUTOSUMA_W, checked next.
  EXPECT_TRUE(DB().value(QStringLiteral("SELECT AUTOSUMA FROM KX_S_WPF WHERE ID = 'W243'")).isNull());
  EXPECT_TRUE(tekst(DB(), QStringLiteral("SELECT AUTOSUMA_W FROM KX_S_WPF WHERE ID = 'W243'"))
                  .contains(QStringLiteral("Result:= (((A110+A130)-S100)/A100)*100;")));
  // the alias and dates are protected; the code is twenty characters, the name 512
  TApdejtDane katalog(DB());
  // Loads the catalogue of the database. The field, trigger and procedure queries below rely on it
  // being open.
  ASSERT_TRUE(katalog.OtworzWszystko());
  EXPECT_TRUE(katalog.CzyNotNull(QStringLiteral("KX_S_WPF"), QStringLiteral("ID_ALIAS")));
  EXPECT_TRUE(katalog.CzyNotNull(QStringLiteral("KX_S_WPF"), QStringLiteral("DATA_DO")));
  EXPECT_EQ(katalog.DlugoscPola(QStringLiteral("KX_S_WPF"), QStringLiteral("KOD")), 20);
  EXPECT_EQ(katalog.DlugoscPola(QStringLiteral("KX_S_WPF"), QStringLiteral("NAZWA")), 512);
  EXPECT_EQ(katalog.DlugoscPola(QStringLiteral("KX_S_WPF"), QStringLiteral("KOD_BESTIA")), 20);
  // Each trigger must exist and be active. WyzwalaczAktywny returns 1 for that case.
  for (const char* w : {"KX_S_WPF_TRIG_ALIAS_EMPTY", "KX_S_WPF_TRIG_DATY", "KX_S_WPF_TRIG_ALIAS_DUPL_I",
                        "KX_S_WPF_TRIG_ALIAS_DUPL_U", "KX_S_WPF_OKRES_TRIG", "KX_S_WPF_OKRES_TRIG_BD",
                        "KX_S_WPF_KOLUM_TRIG_ID", "KX_S_WPF_KOLUM_TRIG_WAZNY_DO", "KX_WPF_SQL_TRIG_ID",
                        "TRIG_KX_UCHWALY_N", "TRIG_S_MIERNIKI", "TRIG_SEC_LOG"})
    EXPECT_EQ(katalog.WyzwalaczAktywny(QString::fromLatin1(w)), 1) << w;
  for (const char* p : {"HARM_DRUK_GRP_PATH", "ZADANIE_AND_PARENT", "GET_PLAN_ZF_NA_DZIEN"})
    EXPECT_TRUE(katalog.IstniejeProcedura(QString::fromLatin1(p))) << p;
  // without the register nothing of it is created
  EXPECT_FALSE(katalog.IstniejeProcedura(QStringLiteral("WYDRUK_RB28")));
  // other data of the range
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM S_SEC_LOG_S WHERE SYSTEM = 'KX'")), 7);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_S_GRUPYZ WHERE TYP_GR = 2")), 6);
  // Five categories come from this range. The sixth is category 7, which is added by the step of
  // 1.43.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KREDYT_KATEGORIA")), 5 + 1);  // with category 7 of 1.43
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD IN ('PlanGy', 'Z_AllW', 'EWHARM', "
                                        "'InpGr', 'WnZad', 'Blk_S', 'BlkMin', 'UchTmp', 'TypB', 'ZPoz', 'PEdL')")),
            11);
}

// Every step from 0.53 on, run again over its own result, changes nothing.
TEST_F(Aktualizacja129, ASecondRunOfTheStepsChangesNothing) {
  doWersji(QStringLiteral("0.52"));
  zasiej052();
  ASSERT_TRUE(dokoncz().isEmpty());
  const QStringList przed = odcisk(DB());
  // Writing 0.52 back into VerDB makes the next dokoncz run every step from 0.53 on again, over
  // data that has already been converted.
  DB().execute(QStringLiteral("UPDATE CONF SET PARSTR = '0.52' WHERE KOD = 'VerDB'"));
  DB().commit();
  const QStringList bledy = dokoncz();
  ASSERT_TRUE(bledy.isEmpty()) << qPrintable(bledy.join(QStringLiteral(" | ")));
  const QStringList po = odcisk(DB());
  // Compares line by line up to the shorter list, so a failure names the first differing line.
  for (qsizetype i = 0; i < std::min(przed.size(), po.size()); ++i)
    ASSERT_EQ(po[i].toStdString(), przed[i].toStdString()) << "first difference at line " << i;
  // Extra or missing lines at the end are caught only by comparing the sizes.
  EXPECT_EQ(po.size(), przed.size());
}

// A copy of the resolutions that differs from the table stops the move before anything is
// dropped; once the difference is gone the move completes.
TEST_F(Aktualizacja129, TheResolutionsStayWhenTheCopyDiffers) {
  doWersji(QStringLiteral("0.52"));
  zasiej052();
  // Stops at 0.78 so that the move of the resolutions, step 0.80, has not run yet.
  doWersji(QStringLiteral("0.78"));
  // a table of the new name left with another row under a key of the old table
  wykonaj({"CREATE TABLE KX_UCHWALY_N (ID_UCHWALY INTEGER NOT NULL, ROKB CHAR(4), STATUS INTEGER, TYPSPR CHAR(4), "
           "DATAROZP DATE, DATAZATW DATE, LASTMODIFY TIMESTAMP, UWAGI BLOB SUB_TYPE TEXT, PODSTAWAP BLOB SUB_TYPE "
           "TEXT, DATA_U DATE, NR_U CHAR(25), TRESC_U BLOB SUB_TYPE TEXT, ID_DECYD INTEGER, DATA_UOD DATE, PODTYP "
           "INTEGER DEFAULT 0, STATUS_H INTEGER DEFAULT 1 NOT NULL, KOLEJ_U INTEGER DEFAULT 1 NOT NULL, STARTOPER "
           "INTEGER, LASTOPERMOD INTEGER, ZATWOPER INTEGER, ID_PWYK INTEGER, "
           "CONSTRAINT KX_UCHWALY_PRIMARY_N PRIMARY KEY (ID_UCHWALY))"});
  // Puts a different row under key 32, which the old table also holds. The copy made by the move
  // can then never match the original.
  wykonaj({"INSERT INTO KX_UCHWALY_N (ID_UCHWALY, ROKB, STATUS, TYPSPR) VALUES (32, '2022', 9, 'KP')"});
  const QString uchwaly = QStringLiteral("SELECT %1 FROM KX_UCHWALY ORDER BY ID_UCHWALY").arg(kKolumnyUchwal);
  const QStringList przed = wiersze(DB(), uchwaly);

  // The scripted answers are Yes to the first box and Ok to the error box. Exactly two boxes must
  // be shown.
  boxes.clear();
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);
  // Cleared first, so that the check after the run proves the failed step itself asks the program
  // to close.
  dm().ZadanieZakonczenia = false;
  TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Błąd w czasie aktualizacji \"0.80\".")));
  // Of the five rows, only key 32 differs, which gives the counts 5 and 4 in the message.
  EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("nie zgadza się z oryginałem (wierszy: 5, zgodnych: 4)")));
  EXPECT_TRUE(dm().ZadanieZakonczenia);
  // The stored version stays at 0.78, so the next run starts again with the steps after it.
  EXPECT_EQ(wersja(), QStringLiteral("0.78"));
  // KX_UCHWALY is still a table with no view BLR, so nothing was dropped.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KX_UCHWALY' "
                                        "AND RDB$VIEW_BLR IS NULL")),
            1);
  EXPECT_EQ(wiersze(DB(), uchwaly), przed);
  // Only the stray row remains, and the rows copied during the failed step are gone.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY_N")), 1);
  // Up to resolution 32 there are three lines: revenue, road and school. So the plan procedures
  // still read the old table.
  EXPECT_EQ(plan(DB(), QStringLiteral("GET_PLAN_DO_U(32)")).size(), 3);

  // With the stray row removed, the same move now copies all five rows and completes.
  wykonaj({"DELETE FROM KX_UCHWALY_N"});
  ASSERT_TRUE(dokoncz().isEmpty());
  EXPECT_EQ(wiersze(DB(), uchwaly), przed);
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY_N")), 5);
}

// The register's own WYDRUK_RB28 (nine inputs) reads the resolutions; the move keeps it as it
// is, body and all, and it reads the view afterwards.
TEST_F(Aktualizacja129, TheRegistersProcedureOverResolutionsIsKept) {
  doWersji(QStringLiteral("0.52"));
  zasiej052();
  doWersji(QStringLiteral("0.78"));
  // Nine inputs, and the body joins KX_UCHWALY. The move must keep this procedure as written while
  // it replaces the table with a view.
  wykonaj({"CREATE PROCEDURE WYDRUK_RB28 (ID INTEGER, ROKB VARCHAR(4), DATAOD DATE, DATADO DATE, ID_JB INTEGER, "
           "TYP_JB VARCHAR(250), TYP_PG VARCHAR(1), GRUPA_WZP INTEGER, ZERO_PLAN CHAR(1)) "
           "RETURNS (DZIAL VARCHAR(3), ROZDZIAL VARCHAR(5), PAR VARCHAR(3), PAR4 VARCHAR(1), BUDZET DOUBLE PRECISION, "
           "ZAANGAZOWANIE DOUBLE PRECISION, REALIZACJA DOUBLE PRECISION, JEST_ZAANGAZOWANIE CHAR(1)) AS\n"
           "BEGIN\n"
           "  FOR SELECT P.DZIAL, P.ROZDZIAL, P.PAR, P.PAR4, SUM(P.WARTOSC) FROM KX_BUDZET_J_POZ P\n"
           "      JOIN KX_BUDZET_J B ON B.IDSPRAW = P.IDSPRAW JOIN KX_UCHWALY U ON U.ID_UCHWALY = B.ID_UCHWALY\n"
           "      WHERE U.ROKB = :ROKB AND U.DATA_UOD <= :DATADO AND B.STATUS IN (0, 9) AND P.PRZEPLYW = 'W'\n"
           "        AND B.ID_JB = :ID_JB\n"
           "      GROUP BY 1, 2, 3, 4 INTO :DZIAL, :ROZDZIAL, :PAR, :PAR4, :BUDZET DO\n"
           "  BEGIN\n"
           "    ZAANGAZOWANIE = 0; REALIZACJA = 0; JEST_ZAANGAZOWANIE = 'N';\n"
           "    SUSPEND;\n"
           "  END\n"
           "END"});
  const QString zrodlo = QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                        "'WYDRUK_RB28'");
  // The stored source text is saved before the upgrade, so it can be compared after the move.
  const QString przed = tekst(DB(), zrodlo);
  ASSERT_TRUE(dokoncz().isEmpty());
  EXPECT_EQ(tekst(DB(), zrodlo), przed);
  // Parameter type 0 marks an input in Firebird, and there must still be nine.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = "
                                        "'WYDRUK_RB28' AND RDB$PARAMETER_TYPE = 0")),
            9);
  // Unit 11, year 2023, in force by year end, versions with status 0 or 9: 1000 + 250 - 100 =
  // 1150. The open version 55 and the 2024 version 56 are left out.
  EXPECT_EQ(wiersze(DB(), QStringLiteral("SELECT DZIAL, PAR, CAST(CAST(BUDZET AS NUMERIC(18,2)) AS VARCHAR(20)) FROM "
                                         "WYDRUK_RB28(1, '2023', "
                                         "'2023-01-01', '2023-12-31', 11, '', '', 0, 'N')")),
            QStringList{QStringLiteral("600|605|1150.00")});
  // After the upgrade, no procedure of this name may exist.
  EXPECT_EQ(liczba(DB(), QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                        "'GET_PLAN_NA_DZIEN_DRP'")),
            0);
}

// A routine of a feature folder that nobody registered stops the upgrade at its step.
TEST_F(Aktualizacja129, AMissingRoutineStopsTheUpgradeAtItsStep) {
  kxtest::registerKorvexUpgradeRoutines();
  EXPECT_TRUE(ProceduryAktualizacji::Brakujace().isEmpty());
  // Registering the name with an empty routine makes it count as missing, as the next check shows.
  ProceduryAktualizacji::Zarejestruj(ProceduryAktualizacji::KonwertujWielkosciPoczatkowe, {});
  EXPECT_EQ(ProceduryAktualizacji::Brakujace(), QStringList{ProceduryAktualizacji::KonwertujWielkosciPoczatkowe});
  boxes.clear();
  boxes.answer(MsgButton::Yes);
  boxes.answer(MsgButton::Ok);
  // The ladder reaches step 0.93, which needs this routine. It stops there and names the routine
  // in the error box.
  TAktualizacjaBazy(dm()).SprawdzWersjeBazy();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Błąd w czasie aktualizacji \"0.93\".")));
  EXPECT_TRUE(boxes.shown()[1].text.contains(ProceduryAktualizacji::KonwertujWielkosciPoczatkowe));
  // The steps before 0.93 are kept, so the database records 0.92.
  EXPECT_EQ(wersja(), QStringLiteral("0.92"));

  // Once the real routines are registered again, the upgrade goes on from 0.92 to the required
  // version.
  kxtest::registerKorvexUpgradeRoutines();
  ASSERT_TRUE(dokoncz().isEmpty());
  EXPECT_EQ(wersja(), WersjaWymagana());
}

// ------------------------------------------------------------------ the resolutions register

// The core data module writes resolutions through KX_UCHWALY: after the move its statements
// insert (the database gives the key), change and delete rows of KX_UCHWALY_N through the view.
TEST(UchwalyPrzezWidok, TheCoreModulesStatementsWriteThroughTheView) {
  kxtest::registerKorvexUpgradeRoutines();
  kxtest::TestDatabase baza(kxtest::korvexTemplate());
  TdtmMain dm;
  dm.DB.open(baza.params());
  db::Connection& db = dm.DB;
  const QDate dzien(2025, 2, 3);
  // Key 0 is sent, and the key actually used is read back from the statement. The typed invalid
  // QVariants bind NULLs of the right column type.
  QVariantMap wartosci = {{"ID_UCHWALY", 0},          {"ROKB", "2025"},        {"STATUS", 1},
                          {"TYPSPR", "KX"},           {"PODTYP", 8},           {"DATAROZP", dzien},
                          {"DATA_U", dzien},          {"KOLEJ_U", 1},          {"NR_U", "I/1/25"},
                          {"DATA_UOD", dzien},        {"ID_DECYD", QVariant(QMetaType::fromType<int>())},
                          {"STATUS_H", 1},            {"DATAZATW", QVariant(QMetaType::fromType<QDate>())},
                          {"STARTOPER", 7},           {"LASTOPERMOD", 7},      {"ZATWOPER", QVariant(QMetaType::fromType<int>())},
                          {"LASTMODIFY", QDateTime(dzien, QTime(10, 0))},      {"UWAGI", "projekt"},
                          {"PODSTAWAP", "art. 211"},  {"TRESC_U", "treść"}};
  int klucz = 0;
  {
    db::Statement wstaw(db, dm.updUchwaly.insertSql);
    // Parameters are bound by the names the statement declares. A name missing from the map gets
    // an invalid QVariant.
    for (const QString& p : wstaw.paramNames()) wstaw.setParam(p, wartosci.value(p));
    wstaw.execute();
    // The statement returns the key in its first column, and that key is used for every later
    // check.
    klucz = wstaw.value(0).toInt();
  }
  db.commit();
  ASSERT_GT(klucz, 0);
  auto wiersz = [&](const QString& tabela) {
    return wiersze(db, QStringLiteral("SELECT ROKB, TRIM(TYPSPR), TRIM(NR_U), UWAGI, STARTOPER FROM %1 WHERE "
                                      "ID_UCHWALY = %2")
                           .arg(tabela)
                           .arg(klucz));
  };
  EXPECT_EQ(wiersz(QStringLiteral("KX_UCHWALY_N")), QStringList{QStringLiteral("2025|KX|I/1/25|projekt|7")});
  // The view must show exactly the row that was stored in KX_UCHWALY_N.
  EXPECT_EQ(wiersz(QStringLiteral("KX_UCHWALY")), wiersz(QStringLiteral("KX_UCHWALY_N")));

  wartosci.insert(QStringLiteral("NR_U"), QStringLiteral("I/2/25"));
  // The modify statement finds the row by OLD_ID_UCHWALY. Without it the statement would find no
  // row to change.
  wartosci.insert(QStringLiteral("OLD_ID_UCHWALY"), klucz);
  {
    db::Statement zmien(db, dm.updUchwaly.modifySql);
    for (const QString& p : zmien.paramNames()) zmien.setParam(p, wartosci.value(p));
    zmien.execute();
    // Exactly one row must change, the one under the key.
    EXPECT_EQ(zmien.rowsAffected(), 1);
  }
  db.commit();
  EXPECT_EQ(wiersz(QStringLiteral("KX_UCHWALY_N")), QStringList{QStringLiteral("2025|KX|I/2/25|projekt|7")});

  {
    db::Statement usun(db, dm.updUchwaly.deleteSql);
    usun.setParam(QStringLiteral("ID_UCHWALY"), klucz);
    usun.execute();
    // The delete goes through the view and must remove exactly one row.
    EXPECT_EQ(usun.rowsAffected(), 1);
  }
  db.commit();
  EXPECT_TRUE(wiersz(QStringLiteral("KX_UCHWALY_N")).isEmpty());
  db.close();
}

// A column changed under a view: the view is dropped and created again as it was, over the
// changed column.
TEST(ZmianaKolumny, TheViewsOverTheTableAreKept) {
  kxtest::registerKorvexUpgradeRoutines();
  kxtest::TestDatabase baza(kxtest::korvexTemplate());
  TdtmMain dm;
  dm.DB.open(baza.params());
  dm.DB.execute(QStringLiteral("CREATE TABLE T_PROBA (KOD CHAR(4), NAZWA VARCHAR(10))"));
  // The table creation is committed before a view is built on it.
  dm.DB.commit();
  dm.DB.execute(QStringLiteral("CREATE VIEW V_PROBA (KOD_W, NAZWA_W) AS SELECT KOD, NAZWA FROM T_PROBA WHERE KOD <> 'X'"));
  dm.DB.execute(QStringLiteral("INSERT INTO T_PROBA VALUES ('AB', 'nazwa')"));
  dm.DB.commit();
  TAktualizacjaBazy a(dm);
  // Widens NAZWA from 10 to 40 characters. The view over T_PROBA must come back after the change.
  ZmienZWidokami(a, QStringLiteral("T_PROBA"), QStringLiteral("ALTER TABLE T_PROBA ALTER NAZWA TYPE VARCHAR(40)"));
  // This name has 33 characters, so it fits only into the widened column.
  dm.DB.execute(QStringLiteral("INSERT INTO T_PROBA VALUES ('CD', 'nazwa dłuższa niż dziesięć znaków')"));
  // The row with code 'X' must not appear in the view, which proves its WHERE clause came back
  // too.
  dm.DB.execute(QStringLiteral("INSERT INTO T_PROBA VALUES ('X', 'ukryta')"));
  EXPECT_EQ(wiersze(dm.DB, QStringLiteral("SELECT TRIM(KOD_W), NAZWA_W FROM V_PROBA ORDER BY 1")),
            (QStringList{"AB|nazwa", "CD|nazwa dłuższa niż dziesięć znaków"}));
  // Rolls back the two inserts made after the column change.
  dm.DB.rollback();
  dm.DB.close();
}
