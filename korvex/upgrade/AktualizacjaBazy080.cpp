// Upgrade steps 0.53 to 0.80: task history, financing of tasks, the plan procedures, paragraph
// groups with kinds, the second generation of schedules, account history, notes, requests for
// the investment plan, the forecast's programme tables and rows, and the resolutions moved into
// a table of their own behind the view KX_UCHWALY.
#include "korvex/upgrade/AktualizacjaBazy080.h"

#include <QDate>

#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/AktualizacjaBazyWidoki.h"
#include "korvex/upgrade/UprawnieniaAktualizacji.h"
#include "korvex/upgrade/dmMainAktualizacja.h"

namespace AktualizacjaBazy080 {

namespace {

// A paragraph of the budget classification, version 0, when the dictionary lacks it.
void paragraf(TAktualizacjaBazy& a, const QString& slownik, const QString& par, const QString& nazwa,
              const QString& przeplyw) {
  // Only version 0 rows (HIST 0) are checked. A paragraph already present in that version is left
  // unchanged, so a rerun inserts nothing.
  if (a.JestWiersz(QStringLiteral("SELECT 1 FROM %1 WHERE PAR = :PAR AND HIST = 0").arg(slownik),
                   Parametry({{"PAR", par}})))
    return;
  // The dictionary name goes into the SQL through arg, while the values are bound. Every paragraph
  // inserted here gets GPW GMPWZ and DKON dmMain::OtwartyKoniec.
  a.Wykonaj(QStringLiteral("INSERT INTO %1 (PAR, HIST, NAZWA, GPW, DPOCZ, DKON, PRZEPLYW) VALUES (:PAR, 0, :NAZWA, "
                           "'GMPWZ', :DPOCZ, :DKON, :PRZEPLYW)")
                .arg(slownik),
            Parametry({{"PAR", par},
                       {"NAZWA", nazwa},
                       {"DPOCZ", QDate(2004, 1, 1)},
                       {"DKON", dmMain::OtwartyKoniec},
                       {"PRZEPLYW", przeplyw}}));
  // Each inserted paragraph is committed on its own.
  a.Zatwierdz();
}

// The columns that ZADANIE_AND_PARENT returns, with their types (the name's width apart).
const char* const kKolumnyZadania[][2] = {
    {"ID_ZADANIA", "INTEGER"},        {"ID_JB", "INTEGER"},          {"ZAD_PARENT", "INTEGER"},
    {"TYP_PG", "CHAR(1)"},            {"KOD_Z", "VARCHAR(15)"},      {"KOD_SUBZ", "VARCHAR(15)"},
    {"NAZWA", nullptr},               {"OPIS", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
    {"DATA_OD", "DATE"},              {"DATA_DO", "DATE"},           {"RODZAJ", "CHAR(1)"},
    {"PRZEPLYW", "CHAR(1)"},          {"WARTOSC_K", "DOUBLE PRECISION"},
    {"TYP_RF", "CHAR(1)"},            {"STATUS_WPI", "INTEGER"},     {"GRUPA_WZP", "INTEGER"},
    {"ID_INWESTOR", "INTEGER"},       {"ID_PROG", "INTEGER"},        {"ID_UE", "INTEGER"},
    {"ID_ZHIST", "INTEGER"},          {"DATAH_OD", "DATE"},          {"DATAH_DO", "DATE"},
    {"ID_UCHWALY", "INTEGER"}};

}  // namespace

// Builds the DDL of ZADANIE_AND_PARENT from kKolumnyZadania, so the RETURNS list, the selected
// columns and the INTO variables stay in the same order. polecenie goes before PROCEDURE; poziomy
// caps the parent steps; dlugoscNazwy is the VARCHAR width of the one column without a fixed type.
QString ProceduraZadanieIRodzice(const QString& polecenie, int poziomy, int dlugoscNazwy) {
  QStringList wyjscie, kolumny, zmienne;
  for (const auto& k : kKolumnyZadania) {
    // A null type marks the name column: width 250 gives VARCHAR(250).
    const QString typ = k[1] ? QString::fromLatin1(k[1]) : QStringLiteral("VARCHAR(%1)").arg(dlugoscNazwy);
    wyjscie << QStringLiteral("%1 %2").arg(QLatin1String(k[0]), typ);
    kolumny << QLatin1String(k[0]);
    zmienne << QLatin1Char(':') + QLatin1String(k[0]);
  }
  // wybor finds the exact version by ID_ZADANIA and ID_ZHIST. pierwszy takes the first row with
  // the parent's number, whatever its version.
  const QString wybor = QStringLiteral("SELECT %1 FROM KX_ZADANIA").arg(kolumny.join(QStringLiteral(", ")));
  const QString pierwszy = QStringLiteral("SELECT FIRST 1 %1 FROM KX_ZADANIA").arg(kolumny.join(QStringLiteral(", ")));
  const QString do_ = zmienne.join(QStringLiteral(", "));
  // The procedure returns the requested version, then walks up through ZAD_PARENT. It stops at a
  // task that is its own parent, at parent 0, at a parent not found, or after poziomy steps;
  // poziomy 100 gives at most 101 rows. Task 7 with parent 3, whose parent is 0, gives rows 7 and
  // 3. Clearing ID_ZADANIA before each lookup lets a lookup with no row show as NULL. The five
  // string args fill %1 to %5, and poziomy fills %6.
  return QStringLiteral(
             "%5 PROCEDURE ZADANIE_AND_PARENT (DATAH_IN DATE, ID_ZAD_IN INTEGER, ID_ZHIST_IN INTEGER)\n"
             "RETURNS (%1)\n"
             "AS\n"
             "DECLARE VARIABLE KROKI INTEGER = 0;\n"
             "DECLARE VARIABLE RODZIC INTEGER;\n"
             "BEGIN\n"
             "  %2 WHERE ID_ZADANIA = :ID_ZAD_IN AND ID_ZHIST = :ID_ZHIST_IN INTO %3;\n"
             "  IF (ID_ZADANIA IS NULL) THEN EXIT;\n"
             "  SUSPEND;\n"
             "  WHILE (ID_ZADANIA <> ZAD_PARENT AND ZAD_PARENT <> 0 AND KROKI < %6) DO\n"
             "  BEGIN\n"
             "    RODZIC = ZAD_PARENT;\n"
             "    ID_ZADANIA = NULL;\n"
             "    %4 WHERE ID_ZADANIA = :RODZIC INTO %3;\n"
             "    IF (ID_ZADANIA IS NULL) THEN EXIT;\n"
             "    KROKI = KROKI + 1;\n"
             "    SUSPEND;\n"
             "  END\n"
             "END")
      .arg(wyjscie.join(QStringLiteral(", ")), wybor, do_, pierwszy, polecenie)
      .arg(poziomy);
}

// ---------------------------------------------------------------- the plan procedures

QStringList ProceduryUchwal() {
  // These come before the plan procedures in UtworzProceduryPlanu, because each plan procedure
  // selects from the GET_UCHWALY_ procedure of its own kind.
  return {QStringLiteral("GET_UCHWALY_PRZED_U"), QStringLiteral("GET_UCHWALY_DO_U"),
          QStringLiteral("GET_UCHWALY_NA_DZIEN")};
}

// Three kinds, PRZED_U, DO_U and NA_DZIEN, each in a plain form and a _ZF form split by ID_ZF.
QStringList ProceduryPlanu() {
  return {QStringLiteral("GET_PLAN_PRZED_U"),    QStringLiteral("GET_PLAN_DO_U"),
          QStringLiteral("GET_PLAN_NA_DZIEN"),   QStringLiteral("GET_PLAN_ZF_PRZED_U"),
          QStringLiteral("GET_PLAN_ZF_DO_U"),    QStringLiteral("GET_PLAN_ZF_NA_DZIEN")};
}

// Returns the CREATE PROCEDURE text for a name from ProceduryUchwal or ProceduryPlanu. Resolution
// procedures are matched by name; plan procedures are built from the suffix after GET_PLAN_ or
// GET_PLAN_ZF_.
QString DefinicjaProcedury(const QString& nazwa) {
  // resolutions before (or up to and with) a resolution: the earlier ones of its year by date
  // of adoption, and on the same date by their order
  const QString przedU = QStringLiteral(
      "CREATE PROCEDURE %1 (ID_U INTEGER)\n"
      "RETURNS (ID_UCHWALY INTEGER)\n"
      "AS\n"
      "DECLARE VARIABLE V_ROKB CHAR(4);\n"
      "DECLARE VARIABLE V_DATA_U DATE;\n"
      "DECLARE VARIABLE V_KOLEJ_U INTEGER;\n"
      "BEGIN\n"
      "  SELECT ROKB, DATA_U, KOLEJ_U FROM KX_UCHWALY WHERE ID_UCHWALY = :ID_U INTO :V_ROKB, :V_DATA_U, :V_KOLEJ_U;\n"
      "  FOR SELECT ID_UCHWALY FROM KX_UCHWALY\n"
      "      WHERE ROKB = :V_ROKB AND (DATA_U < :V_DATA_U OR (DATA_U = :V_DATA_U AND KOLEJ_U %2 :V_KOLEJ_U))\n"
      "      INTO :ID_UCHWALY DO\n"
      "    SUSPEND;\n"
      "END");
  // Take a resolution with KOLEJ_U 2 on some date. PRZED_U yields the earlier dates of its year
  // and, on the same date, KOLEJ_U 1. DO_U, with <=, also yields the resolution itself and any
  // other with KOLEJ_U 2 that day.
  if (nazwa == QLatin1String("GET_UCHWALY_PRZED_U")) return przedU.arg(nazwa, QStringLiteral("<"));
  if (nazwa == QLatin1String("GET_UCHWALY_DO_U")) return przedU.arg(nazwa, QStringLiteral("<="));
  // Keyed by year and day instead of a resolution: returns every resolution of the year whose
  // DATA_UOD is on or before NA_DZIEN.
  if (nazwa == QLatin1String("GET_UCHWALY_NA_DZIEN"))
    return QStringLiteral(
        "CREATE PROCEDURE GET_UCHWALY_NA_DZIEN (ROKB CHAR(4), NA_DZIEN DATE)\n"
        "RETURNS (ID_UCHWALY INTEGER)\n"
        "AS\n"
        "BEGIN\n"
        "  FOR SELECT U.ID_UCHWALY FROM KX_UCHWALY U WHERE U.ROKB = :ROKB AND U.DATA_UOD <= :NA_DZIEN\n"
        "      INTO :ID_UCHWALY DO\n"
        "    SUSPEND;\n"
        "END");
  // the plan after the changes of those resolutions: adopted and closed unit plan versions
  const bool zf = nazwa.startsWith(QLatin1String("GET_PLAN_ZF_"));
  // The prefixes GET_PLAN_ZF_ and GET_PLAN_ are 12 and 9 characters long. GET_PLAN_ZF_DO_U gives
  // DO_U, so the procedure selects from GET_UCHWALY_DO_U.
  const QString rodzaj = nazwa.mid(zf ? 12 : 9);  // PRZED_U, DO_U, NA_DZIEN
  const bool naDzien = rodzaj == QLatin1String("NA_DZIEN");
  // NA_DZIEN procedures take a year and a day and pass both on; the others take and pass one
  // resolution key.
  const QString wejscie = naDzien ? QStringLiteral("ROKB CHAR(4), NA_DZIEN DATE") : QStringLiteral("ID_UCHWALY INTEGER");
  const QString uchwaly = QStringLiteral("SELECT X.ID_UCHWALY FROM GET_UCHWALY_%1(%2) X")
                              .arg(rodzaj, naDzien ? QStringLiteral(":ROKB, :NA_DZIEN") : QStringLiteral(":ID_UCHWALY"));
  // Sums are per unit, flow, classification and task; the ZF kind also groups by K.ID_ZF.
  const QString grupy = QStringLiteral("B.ID_JB, P.PRZEPLYW, P.DZIAL, P.ROZDZIAL, P.PAR, P.PAR4, P.ID_ZADANIA");
  const QString wyjscie = QStringLiteral(
      "ID_JB INTEGER, PRZEPLYW CHAR(1), DZIAL CHAR(3), ROZDZIAL CHAR(5), PAR CHAR(3), PAR4 CHAR(1), ID_ZADANIA "
      "INTEGER, %1WARTOSC DOUBLE PRECISION");
  const QString zmienne =
      QStringLiteral(":ID_JB, :PRZEPLYW, :DZIAL, :ROZDZIAL, :PAR, :PAR4, :ID_ZADANIA, %1:WARTOSC");
  // Only positions of unit plans with STATUS 0 or 9 whose resolution is in the chosen list are
  // summed. The plain kind sums P.WARTOSC. The ZF kind joins KX_ZADANIA_K on position and task,
  // sums KWOTA per ID_ZF, and returns ID_ZF after ID_ZADANIA. The nine string args fill %1 to %9
  // in order.
  return QStringLiteral(
             "CREATE PROCEDURE %1 (%2)\n"
             "RETURNS (%3)\n"
             "AS\n"
             "BEGIN\n"
             "  FOR SELECT %4, %5\n"
             "      FROM KX_BUDZET_J_POZ P\n"
             "      JOIN KX_BUDZET_J B ON B.IDSPRAW = P.IDSPRAW\n"
             "%6"
             "      WHERE B.STATUS IN (0, 9) AND B.ID_UCHWALY IN (%7)\n"
             "      GROUP BY %4%8\n"
             "      INTO %9 DO\n"
             "    SUSPEND;\n"
             "END")
      .arg(nazwa, wejscie, wyjscie.arg(zf ? QStringLiteral("ID_ZF INTEGER, ") : QString()), grupy,
           zf ? QStringLiteral("K.ID_ZF, SUM(K.KWOTA)") : QStringLiteral("SUM(P.WARTOSC)"),
           zf ? QStringLiteral("      JOIN KX_ZADANIA_K K ON K.IDD = P.IDD AND K.ID_ZADANIA = P.ID_ZADANIA\n")
              : QString(),
           uchwaly, zf ? QStringLiteral(", K.ID_ZF") : QString(), zmienne.arg(zf ? QStringLiteral(":ID_ZF, ") : QString()));
}

void UtworzProceduryPlanu(TAktualizacjaBazy& a) {
  // Each name is passed with its own definition. The resolution names come first in the joined
  // list, so they exist before the plan procedures that select from them.
  for (const QString& n : ProceduryUchwal() + ProceduryPlanu()) a.UtworzProcedure(n, DefinicjaProcedury(n));
}

// ---------------------------------------------------------------- 0.53 to 0.63

// Verification columns of requests; the configuration rows that the settings insert when they
// are first read (the settings object writes the workstation's ini itself).
void Krok0530(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_WNIOSKI"), QStringLiteral("DATAWERYF"), QStringLiteral("DATAWERYF TIMESTAMP"));
  a.DodajPole(QStringLiteral("KX_WNIOSKI"), QStringLiteral("WERYFOPER"), QStringLiteral("WERYFOPER INTEGER"));
  a.WierszKonfiguracji(QStringLiteral("PlanGy"), QStringLiteral("mantis #7039,#7041: Podziałka: paragrafy grupujące"),
                       0);
  a.WierszKonfiguracji(QStringLiteral("Z_AllW"), QStringLiteral("Zadania WSZYSTKICH jedn. na wnioskach i BJ"), 1);
  a.WierszKonfiguracji(QStringLiteral("EWHARM"), QStringLiteral("Edycja harmonogramu dla poprzednich miesięcy"), 1);
  a.WierszKonfiguracji(QStringLiteral("InpGr"), QStringLiteral("Wnioski i budżet w groszach (dokładność)"), 2);
}

void Krok0540(TAktualizacjaBazy& a) {
  a.PolaczPonownie();
  UprawnieniaAktualizacji::UstawDomyslnePrawa(a.dm, 53, 54);
}

void Krok0550(TAktualizacjaBazy& a) {
  // Adds three expenditure paragraphs to S_PARW with flow W and one revenue paragraph to S_PARD
  // with flow D; each is skipped when already there.
  paragraf(a, QStringLiteral("S_PARW"), QStringLiteral("G01"), QStringLiteral("amortyzacja"), QStringLiteral("W"));
  paragraf(a, QStringLiteral("S_PARW"), QStringLiteral("G02"), QStringLiteral("umorzenia"), QStringLiteral("W"));
  paragraf(a, QStringLiteral("S_PARW"), QStringLiteral("G03"), QStringLiteral("pozostałe"), QStringLiteral("W"));
  paragraf(a, QStringLiteral("S_PARD"), QStringLiteral("G10"), QStringLiteral("pokrycie amortyzacji"),
           QStringLiteral("D"));
  a.PolaczPonownie();
}

// The revenue paragraphs hold no expenditure flow. Runs once, before 0.56.
void Blok0560(TAktualizacjaBazy& a) { a.Wykonaj(QStringLiteral("UPDATE S_PARD SET PRZEPLYW = 'D' WHERE PRZEPLYW = 'W'")); }

// Task history: versions of a task keyed by (ID_ZADANIA, ID_ZHIST).
void Krok0560(TAktualizacjaBazy& a) {
  // The two views and two procedures are removed before KX_ZADANIA gets its new columns and key.
  a.UsunWidok(QStringLiteral("V_GRZ"));
  a.UsunWidok(QStringLiteral("V_GR_ZADAN"));
  a.UsunProcedure(QStringLiteral("KX_GRUPYZADINSUPD"));
  a.UsunProcedure(QStringLiteral("KX_ZADANIAUPDATE"));
  const QString zadania = QStringLiteral("KX_ZADANIA");
  // version 0 of no resolution, also for rows inserted without them; every row written again, so
  // that no row version without the columns is left under the new key
  a.DodajPole(zadania, QStringLiteral("ID_ZHIST"), QStringLiteral("ID_ZHIST INTEGER DEFAULT 0 NOT NULL"));
  a.DodajPole(zadania, QStringLiteral("DATAH_OD"), QStringLiteral("DATAH_OD DATE"));
  a.DodajPole(zadania, QStringLiteral("DATAH_DO"), QStringLiteral("DATAH_DO DATE"));
  a.DodajPole(zadania, QStringLiteral("ID_UCHWALY"), QStringLiteral("ID_UCHWALY INTEGER DEFAULT 0 NOT NULL"));
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET ID_ZHIST = ID_ZHIST, ID_UCHWALY = ID_UCHWALY"));
  a.Zatwierdz();
  // The key becomes the pair (ID_ZADANIA, ID_ZHIST), so one task number can hold several versions.
  // The columns were filled and committed before this.
  a.UstawKluczGlowny(zadania, QStringLiteral("KX_ZADANIA_PRIMARY"),
                     {QStringLiteral("ID_ZADANIA"), QStringLiteral("ID_ZHIST")});
  // a new version of an existing task keeps its number
  a.Wykonaj(WyzwalaczKluczaDDL(QStringLiteral("TRIG_KX_ZADANIA"), zadania, QStringLiteral("ID_ZADANIA"),
                               {.kiedy = PrzypisanieKlucza::GdyZero, .utworzLubZmien = true}));
  a.Zatwierdz();
  // Mapping rows can now name a task version on each side.
  a.DodajPole(QStringLiteral("KX_MAPOWANIE"), QStringLiteral("ID_ZHIST_Z"), QStringLiteral("ID_ZHIST_Z INTEGER"));
  a.DodajPole(QStringLiteral("KX_MAPOWANIE"), QStringLiteral("ID_ZHIST_W"), QStringLiteral("ID_ZHIST_W INTEGER"));
  // Writes the configuration row WnZad with value 0, no text and the further value 29.
  a.WierszKonfiguracji(QStringLiteral("WnZad"), QStringLiteral("Wniosek o zmianę zadania"), 0, QVariant(), 29);
  // every existing task is version 0 (the defaults above) of no resolution, valid over its dates
  a.Wykonaj(QStringLiteral("update KX_ZADANIA set DATAH_OD=DATA_OD,DATAH_DO=DATA_DO WHERE DATAH_DO is null"));
}

// Writes entry 74 with its default rights through the upgrade object's own WstawZPrawami.
void Krok0570(TAktualizacjaBazy& a) { a.WstawZPrawami(74, 74); }

void Krok0580(TAktualizacjaBazy& a) {
  // Writes entries 75 to 84 with default rights, then adds the paragraph G43 to S_PARW when
  // missing.
  a.WstawZPrawami(75, 84);
  paragraf(a, QStringLiteral("S_PARW"), QStringLiteral("G43"), QStringLiteral("koszty i prowizje bankowe"),
           QStringLiteral("W"));
}

// Goals and accounts of tasks, the ancestors procedure, mapping tables, levels of tasks.
void Krok0590(TAktualizacjaBazy& a) {
  const QString tekst = QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET WIN1250");
  // Adds the goal text column to task rows; Krok0620 adds the same column type to the tasks
  // themselves.
  a.DodajPole(QStringLiteral("KX_ZADANIA_R"), QStringLiteral("CEL"), QStringLiteral("CEL ") + tekst);
  // Built with CREATE, with at most 100 parent steps and names 250 characters wide.
  a.UtworzProcedure(QStringLiteral("ZADANIE_AND_PARENT"),
                    ProceduraZadanieIRodzice(QStringLiteral("CREATE"), 100, 250));  // deep enough for any chain
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE_UE"), QStringLiteral("ID_MAPUE"),
                          QStringLiteral("KX_MAPOWANIE_UE_PRIMARY"), QStringLiteral("TRIG_KX_MAPOWANIE_UE"));
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE_WPI"), QStringLiteral("ID_MAPWPI"),
                          QStringLiteral("KX_MAPOWANIE_WPI_PRIMARY"), QStringLiteral("TRIG_KX_MAPOWANIE_WPI"));
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("ID_DYSP"), QStringLiteral("ID_DYSP INTEGER"));
  // unit codes of fifteen characters, the unit view kept over the wider column
  if (a.TypPola(QStringLiteral("KX_S_JB"), QStringLiteral("KOD_JB")) != QLatin1String("VARCHAR") ||
      a.DlugoscPola(QStringLiteral("KX_S_JB"), QStringLiteral("KOD_JB")) < 15)
    ZmienZWidokami(a, QStringLiteral("KX_S_JB"), QStringLiteral("ALTER TABLE KX_S_JB ALTER KOD_JB TYPE VARCHAR(15)"));
  a.DodajPole(QStringLiteral("KX_ZADANIA_R"), QStringLiteral("KONTO"), QStringLiteral("KONTO CHAR(26)"));
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("ZAD_LEVEL"), QStringLiteral("ZAD_LEVEL INTEGER"));
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("KOD_R"), QStringLiteral("KOD_R CHAR(15)"));
  // tasks from before the levels: level 1, their code as the full code
  a.Wykonaj(QStringLiteral("update KX_ZADANIA set KOD_R=KOD_Z where ZAD_LEVEL is NULL"));
  // Runs after the KOD_R update: both select rows by ZAD_LEVEL IS NULL, and this one removes that
  // mark, so the other order would leave no row for KOD_R.
  a.Wykonaj(QStringLiteral("update KX_ZADANIA set ZAD_LEVEL=1 where ZAD_LEVEL is NULL"));
  // ZAD_PARENT 0 is one of the conditions that end the walk of ZADANIE_AND_PARENT.
  a.Wykonaj(QStringLiteral("update KX_ZADANIA set ZAD_PARENT=0 where ZAD_PARENT is NULL"));
}

void Krok0600(TAktualizacjaBazy& a) {
  // Groups of TYP_GR 1 with no KOD_0 take their own KOD; groups that have a KOD_0 keep it.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_GRUPYZ SET KOD_0=KOD WHERE (KOD_0 = '' OR KOD_0 IS NULL) AND TYP_GR = 1"));
}

// Writes entry 85 with its default rights.
void Krok0610(TAktualizacjaBazy& a) { a.WstawZPrawami(85, 85); }

void Krok0620(TAktualizacjaBazy& a) {
  a.PolaczPonownie();
  // The same two columns as on KX_ZADANIA_R in Krok0590, now on the tasks.
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("CEL"),
              QStringLiteral("CEL BLOB SUB_TYPE 1 SEGMENT SIZE 80 CHARACTER SET WIN1250"));
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("KONTO"), QStringLiteral("KONTO CHAR(26)"));
}

// Paragraph groups of several kinds (the old table becomes the view of kind 0), the plan
// procedures, the second generation of schedules.
void Krok0630(TAktualizacjaBazy& a) {
  // Keeps the old columns and adds ROK_OD, ROK_DO and RODZAJ.
  a.UtworzTabele(QStringLiteral("KX_S_GRUPY_PAR_X"),
                 QStringLiteral("CREATE TABLE KX_S_GRUPY_PAR_X (ID_GRPAR INTEGER NOT NULL, PRZEPLYW CHAR(1), KOD_GRPAR "
                                "CHAR(6), NAZWA VARCHAR(250), DATA_OD DATE, DATA_DO DATE, PARENT INTEGER, KOD_R "
                                "CHAR(12), LEVEL_GRP INTEGER, KOD_0 CHAR(6), UWAGI BLOB SUB_TYPE TEXT SEGMENT SIZE 80, "
                                "ROK_OD CHAR(4), ROK_DO CHAR(4), RODZAJ INTEGER, "
                                "CONSTRAINT KX_S_GRUPY_PAR_X_PRIMARY PRIMARY KEY (ID_GRPAR))"));
  // Rows of KX_S_GRUPY_PAR go to KX_S_GRUPY_PAR_X with the listed columns, and the extra columns
  // take the expressions in the same order. The old name then shows the rows where RODZAJ is 0.
  PrzeniesienieDoWidoku p;
  p.tabela = QStringLiteral("KX_S_GRUPY_PAR");
  p.nowaTabela = QStringLiteral("KX_S_GRUPY_PAR_X");
  p.klucz = QStringLiteral("ID_GRPAR");
  p.kolumny = QStringList{"ID_GRPAR", "PRZEPLYW", "KOD_GRPAR", "NAZWA",     "DATA_OD", "DATA_DO",
                          "PARENT",   "KOD_R",    "LEVEL_GRP", "KOD_0",     "UWAGI"};
  p.dodatkoweKolumny = QStringList{"ROK_OD", "ROK_DO", "RODZAJ"};
  // The years are cut from the dates of the old row S and padded to four digits, and a NULL date
  // gives a NULL year. Every moved group gets RODZAJ 0, so the view shows all of them.
  p.dodatkoweWartosci = QStringList{"LPAD(CAST(EXTRACT(YEAR FROM S.DATA_OD) AS VARCHAR(4)), 4, '0')",
                                    "LPAD(CAST(EXTRACT(YEAR FROM S.DATA_DO) AS VARCHAR(4)), 4, '0')", "0"};
  p.warunekWidoku = QStringLiteral("RODZAJ = 0");
  PrzeniesDoWidoku(a, p);
  // created after the copy, so that the copied keys stay
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_S_GRUPY_PAR_X"), QStringLiteral("KX_S_GRUPY_PAR_X"),
                          QStringLiteral("ID_GRPAR"));

  UtworzProceduryPlanu(a);

  // One schedule classification row per year and flow.
  a.UtworzTabele(QStringLiteral("KX_HARM_KLAS_B"),
                 QStringLiteral("CREATE TABLE KX_HARM_KLAS_B (ROKB CHAR(4) NOT NULL, PRZEPLYW CHAR(1) NOT NULL, KLAS_B "
                                "VARCHAR(255), STATUS INTEGER NOT NULL, "
                                "CONSTRAINT PK_HARM_KLAS_B PRIMARY KEY (ROKB, PRZEPLYW))"));
  // Deleting a year or a unit deletes its schedules; deleting a resolution only clears ID_UCHWALY.
  a.UtworzTabele(QStringLiteral("KX_HARMONOGRAMY"),
                 QStringLiteral("CREATE TABLE KX_HARMONOGRAMY (ID_HARMONOGRAMY INTEGER NOT NULL, DATA_H DATE NOT NULL, "
                                "ROKB CHAR(4) NOT NULL, ID_JB INTEGER NOT NULL, ID_UCHWALY INTEGER, UWAGI BLOB "
                                "SUB_TYPE TEXT, CONSTRAINT PK_HARMONOGRAMY PRIMARY KEY (ID_HARMONOGRAMY), "
                                "CONSTRAINT FK_HARMONOGRAMY_ROKB FOREIGN KEY (ROKB) REFERENCES KX_LATA (ROKB) ON "
                                "UPDATE CASCADE ON DELETE CASCADE, "
                                "CONSTRAINT FK_HARMONOGRAMY_ID_JB FOREIGN KEY (ID_JB) REFERENCES KX_S_JB (ID_JB) ON "
                                "UPDATE CASCADE ON DELETE CASCADE, "
                                "CONSTRAINT FK_HARMONOGRAMY_ID_UCHWALY FOREIGN KEY (ID_UCHWALY) REFERENCES KX_UCHWALY "
                                "(ID_UCHWALY) ON UPDATE CASCADE ON DELETE SET NULL)"));
  // Builds four foreign keys; START gives FK_HARM_WERSJE_START_USER on START_USER. Deleting an
  // account clears the column.
  QStringList uzytkownicy;
  for (const char* k : {"START", "LAST", "ZATW", "WYS"})
    uzytkownicy << QStringLiteral("CONSTRAINT FK_HARM_WERSJE_%1_USER FOREIGN KEY (%1_USER) REFERENCES USER_ (ID) ON "
                                  "UPDATE CASCADE ON DELETE SET NULL")
                       .arg(QLatin1String(k));
  // Versions of a schedule are deleted together with the schedule, and their positions together
  // with the version.
  a.UtworzTabele(QStringLiteral("KX_HARM_WERSJE"),
                 QStringLiteral("CREATE TABLE KX_HARM_WERSJE (ID_HARM_WERSJE INTEGER NOT NULL, ID_HARMONOGRAMY INTEGER "
                                "NOT NULL, WERSJA INTEGER NOT NULL, STATUS INTEGER NOT NULL, START_DATE TIMESTAMP NOT "
                                "NULL, START_USER INTEGER, LAST_DATE TIMESTAMP NOT NULL, LAST_USER INTEGER, ZATW_DATE "
                                "TIMESTAMP, ZATW_USER INTEGER, WYS_DATE TIMESTAMP, WYS_USER INTEGER, UWAGI BLOB "
                                "SUB_TYPE TEXT, CONSTRAINT PK_HARM_WERSJE PRIMARY KEY (ID_HARM_WERSJE), "
                                "CONSTRAINT FK_HARM_WERSJE_ID_HARMONOGRAMY FOREIGN KEY (ID_HARMONOGRAMY) REFERENCES "
                                "KX_HARMONOGRAMY (ID_HARMONOGRAMY) ON UPDATE CASCADE ON DELETE CASCADE, %1)")
                     .arg(uzytkownicy.join(QStringLiteral(", "))));
  QStringList miesiace;
  // Builds the columns M1 to M12, one per month.
  for (int m = 1; m <= 12; ++m) miesiace << QStringLiteral("M%1 DOUBLE PRECISION").arg(m);
  a.UtworzTabele(QStringLiteral("KX_HARM_POS"),
                 QStringLiteral("CREATE TABLE KX_HARM_POS (ID_HARM_POS INTEGER NOT NULL, ID_HARM_WERSJE INTEGER NOT "
                                "NULL, PRZEPLYW CHAR(1), DZIAL CHAR(3), ROZDZIAL CHAR(5), ID_GR_PAR INTEGER, PAR "
                                "CHAR(3), PAR4 CHAR(1), ID_GR_ZAD INTEGER, ID_ZADANIA INTEGER, ID_GR_ZF INTEGER, "
                                "ID_ZF INTEGER, %1, CONSTRAINT PK_HARM_POS PRIMARY KEY (ID_HARM_POS), "
                                "CONSTRAINT FK_HARM_POS_ID_HARM_WERSJE FOREIGN KEY (ID_HARM_WERSJE) REFERENCES "
                                "KX_HARM_WERSJE (ID_HARM_WERSJE) ON UPDATE CASCADE ON DELETE CASCADE)")
                     .arg(miesiace.join(QStringLiteral(", "))));
  // The key triggers are created after all three tables.
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_HARMONOGRAMY_ID"), QStringLiteral("KX_HARMONOGRAMY"),
                          QStringLiteral("ID_HARMONOGRAMY"));
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_HARM_WERSJE_ID"), QStringLiteral("KX_HARM_WERSJE"),
                          QStringLiteral("ID_HARM_WERSJE"));
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_HARM_POS_ID"), QStringLiteral("KX_HARM_POS"),
                          QStringLiteral("ID_HARM_POS"));
}

// ---------------------------------------------------------------- 0.64 to 0.80

void Krok0650(TAktualizacjaBazy& a) {
  // Creates the mapping table of paragraph groups with its key column, constraint and trigger.
  a.UtworzTabeleMapowania(QStringLiteral("KX_MAPOWANIE_GPAR"), QStringLiteral("ID_MAP"),
                          QStringLiteral("KX_MAPOWANIE_GPAR_PRIMARY"), QStringLiteral("TRIG_KX_MAPOWANIE_GPAR"));
}

// Every financing-plan row takes the task of the plan position it belongs to. A row whose new
// key another row already holds stays as it was; of several rows that would take the same key,
// the one of the lowest task moves.
void Krok0660(TAktualizacjaBazy& a) {
  // Catalogue entry 16 is updated before the long repair.
  UprawnieniaAktualizacji::AktualizujFunkcjeMenu(a.dm, 16, 16);
  // The wait object is a local, so it lasts until the step returns and covers the whole update.
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Naprawianie źródeł finansowania.\r\n\r\nMoże to potrwać nawet "
                                                   "kilkadziesiąt minut."));
  // A row Z takes the task of the plan position with its IDD only if three things hold. That task
  // is set and differs. No row already has the resulting key (same IDD, ROKB, ROK, ID_ZF,
  // ID_UCHWALY and the new task). No other row with those parts and a task other than the new one
  // has a lower task. With rows for tasks 4 and 9 and a position task 6, row 4 meets the last
  // condition and row 9 fails it because of row 4.
  a.Wykonaj(QStringLiteral(
      "UPDATE KX_ZADANIA_K Z SET Z.ID_ZADANIA = (SELECT B.ID_ZADANIA FROM KX_BUDZET_J_POZ B WHERE B.IDD = Z.IDD) "
      "WHERE EXISTS (SELECT 1 FROM KX_BUDZET_J_POZ B WHERE B.IDD = Z.IDD AND B.ID_ZADANIA IS NOT NULL "
      "  AND B.ID_ZADANIA <> Z.ID_ZADANIA "
      "  AND NOT EXISTS (SELECT 1 FROM KX_ZADANIA_K Z2 WHERE Z2.ID_ZADANIA = B.ID_ZADANIA AND Z2.ROKB = Z.ROKB "
      "    AND Z2.ROK = Z.ROK AND Z2.ID_ZF = Z.ID_ZF AND Z2.IDD = Z.IDD AND Z2.ID_UCHWALY = Z.ID_UCHWALY) "
      "  AND NOT EXISTS (SELECT 1 FROM KX_ZADANIA_K Z3 WHERE Z3.IDD = Z.IDD AND Z3.ROKB = Z.ROKB AND Z3.ROK = Z.ROK "
      "    AND Z3.ID_ZF = Z.ID_ZF AND Z3.ID_UCHWALY = Z.ID_UCHWALY AND Z3.ID_ZADANIA <> B.ID_ZADANIA "
      "    AND Z3.ID_ZADANIA < Z.ID_ZADANIA))"));
}

void Krok0670(TAktualizacjaBazy& a) {
  // The classification columns go from NULL to a blank.
  for (const char* k : {"DZIAL", "ROZDZIAL", "PAR", "PAR4"})
    a.Wykonaj(QStringLiteral("update KX_HARM_POS set %1 = '' where %1 is null").arg(QLatin1String(k)));
  // The key columns go from NULL to 0.
  for (const char* k : {"ID_GR_PAR", "ID_GR_ZAD", "ID_ZADANIA", "ID_GR_ZF", "ID_ZF"})
    a.Wykonaj(QStringLiteral("update KX_HARM_POS set %1 = 0 where %1 is null").arg(QLatin1String(k)));
}

void Krok0680(TAktualizacjaBazy& a) {
  // Account history table, with its key filled by the TRIG_USER_HIST_ID trigger.
  a.UtworzTabeleZKluczem(QStringLiteral("USER_HIST"),
                         QStringLiteral("CREATE TABLE USER_HIST (ID INTEGER NOT NULL PRIMARY KEY, USER_ID INTEGER NOT "
                                        "NULL, OPER_TYPE SMALLINT NOT NULL, LAST_VALUE VARCHAR(50), OPER_DATE DATE NOT "
                                        "NULL, OPERATOR INTEGER, NOTE BLOB SUB_TYPE TEXT SEGMENT SIZE 80)"),
                         QStringLiteral("TRIG_USER_HIST_ID"), QStringLiteral("ID"));
}

void Krok0690(TAktualizacjaBazy& a) {
  // The table has no primary key. A note names a plan position by IDD or a request version by
  // IDSPRAW, together with source, resolution, code and flow.
  a.UtworzTabele(QStringLiteral("KX_UWAGI"),
                 QStringLiteral("CREATE TABLE KX_UWAGI (IDD INTEGER, IDSPRAW INTEGER, ID_ZF INTEGER, ID_UCHWALY "
                                "INTEGER, KOD VARCHAR(4), PRZEPLYW CHAR(1), UWAGI BLOB SUB_TYPE TEXT SEGMENT SIZE 80)"));
}

// Notes of request positions take the request version; notes of plan positions keep theirs.
void Krok0700(TAktualizacjaBazy& a) {
  // The EXISTS keeps notes of other positions as they are; without it the subquery would set their
  // IDSPRAW to NULL.
  a.Wykonaj(QStringLiteral("update KX_UWAGI p set p.IDSPRAW=(select n.IDSPRAW from KX_WNIOSEK_J_POZ n where "
                           "n.IDD=p.IDD) where p.IDD is not null and exists (select 1 from KX_WNIOSEK_J_POZ n where "
                           "n.IDD=p.IDD)"));
}

void Krok0710(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_S_KONTR"), QStringLiteral("KONTO"), QStringLiteral("KONTO VARCHAR(50)"));
  // Indexes the links from unit parts to their document and from positions to their unit part.
  a.UtworzIndeks(QStringLiteral("IDX_KX_PWYK"), QStringLiteral("create index idx_KX_PWYK on KX_PWYK_J(ID_PWYK)"));
  a.UtworzIndeks(QStringLiteral("IDX_KX_PWYK_J"),
                 QStringLiteral("create index idx_KX_PWYK_J on KX_PWYK_J_POZ(ID_PWYK_J)"));
}

void Krok0720(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_PWYK"), QStringLiteral("TYP_WYK"), QStringLiteral("TYP_WYK INTEGER"));
}

// Existing execution documents get kind 1; documents that already have a kind keep it.
void Krok0730(TAktualizacjaBazy& a) { a.Wykonaj(QStringLiteral("UPDATE KX_PWYK SET TYP_WYK=1 where TYP_WYK IS NULL ")); }

void Krok0740(TAktualizacjaBazy& a) {
  // Both tables get the same two verification columns.
  for (const char* t : {"KX_BUDZET_J", "KX_WNIOSEK_J"}) {
    a.DodajPole(QLatin1String(t), QStringLiteral("WERYFOPER"), QStringLiteral("WERYFOPER INTEGER"));
    a.DodajPole(QLatin1String(t), QStringLiteral("DATAWERYF"), QStringLiteral("DATAWERYF TIMESTAMP"));
  }
}

void Krok0750(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_S_GRUPY_PAR_X"), QStringLiteral("PAR4G"), QStringLiteral("PAR4G INTEGER"));
  // Groups without PAR4G get 0, which Krok0760 reads when it fills the digit sets.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_GRUPY_PAR_X SET PAR4G = 0 WHERE PAR4G IS NULL"));
}

// The fourth digits a paragraph group covers.
void Krok0760(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_S_GRUPY_PAR_X"), QStringLiteral("PAR4GSET"), QStringLiteral("PAR4GSET VARCHAR(10)"));
  // PAR4G 3 gives '89'. A PAR4G outside 0 to 3 matches no WHEN and leaves PAR4GSET NULL.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_GRUPY_PAR_X SET PAR4GSET = CASE PAR4G WHEN 0 THEN '0123456789' WHEN 1 THEN '0' "
                           "WHEN 2 THEN '123456789' WHEN 3 THEN '89' END WHERE PAR4GSET IS NULL"));
}

// Requests for the investment plan; the forecast kinds of tasks.
void Krok0770(TAktualizacjaBazy& a) {
  const QString tekst = QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 80 CHARACTER SET WIN1250");
  // Has the same columns as KX_WNIOSKI after 0.50 and 0.53.
  a.UtworzTabeleZKluczem(
      QStringLiteral("KX_WNIOSKI_WPI"),
      QStringLiteral("CREATE TABLE KX_WNIOSKI_WPI (ID_WNIOSKU INTEGER NOT NULL, ID_JB INTEGER, ROKB CHAR(4), STATUS "
                     "INTEGER, PODTYP INTEGER, UWAGI %1, UWAGIJST %1, DATA_W DATE, NR_W CHAR(25), TRESC_W %1, ID_DECYD "
                     "INTEGER, ID_UCHWALY INTEGER, DATAROZP DATE, STARTOPER INTEGER, LASTMODIFY TIMESTAMP, "
                     "LASTOPERMOD INTEGER, DATAZATW DATE, ZATWOPER INTEGER, DECYZJAJST TIMESTAMP, DECYZJAJST_OPER "
                     "INTEGER, DATAWYS DATE, DATAWYSJST DATE, DATAWERYF TIMESTAMP, WERYFOPER INTEGER, "
                     "CONSTRAINT KX_WNIOSKI_WPI_PRIMARY PRIMARY KEY (ID_WNIOSKU))")
          .arg(tekst),
      QStringLiteral("TRIG_KX_WNIOSKI_WPI"), QStringLiteral("ID_WNIOSKU"));
  // One row per request and task.
  a.UtworzTabele(QStringLiteral("KX_WNIOSKI_WPI_ZAD"),
                 QStringLiteral("CREATE TABLE KX_WNIOSKI_WPI_ZAD (ID_WNIOSKU INTEGER NOT NULL, ID_ZADANIA INTEGER NOT "
                                "NULL, UWAGI %1, STAT_KONTR CHAR(4) NOT NULL, "
                                "CONSTRAINT KX_WNIOSKI_WPI_ZAD_PRIMARY PRIMARY KEY (ID_WNIOSKU, ID_ZADANIA))")
                     .arg(tekst));
  // Holds amounts per request, task, source and year.
  a.UtworzTabele(QStringLiteral("KX_WNIOSKI_WPI_ZF"),
                 QStringLiteral("CREATE TABLE KX_WNIOSKI_WPI_ZF (ID_WNIOSKU INTEGER NOT NULL, ID_ZADANIA INTEGER NOT "
                                "NULL, ID_ZF INTEGER NOT NULL, ROK CHAR(4) NOT NULL, KWOTA DOUBLE PRECISION, "
                                "CONSTRAINT KX_WNIOSKI_WPI_ZF_PRIMARY PRIMARY KEY (ID_WNIOSKU, ID_ZADANIA, ID_ZF, "
                                "ROK))"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_S_TYPY_WPF"),
                         QStringLiteral("CREATE TABLE KX_S_TYPY_WPF (ID INTEGER NOT NULL, KOD VARCHAR(15) NOT NULL, "
                                        "NAZWA VARCHAR(50) NOT NULL, DATA_OD DATE NOT NULL, DATA_DO DATE NOT NULL, "
                                        "CONSTRAINT KX_S_TYPY_WPF_PRIMARY PRIMARY KEY (ID))"),
                         QStringLiteral("TRIG_KX_S_TYPY_WPF"), QStringLiteral("ID"));
  // Tasks point to a forecast type through TYP_WPF.
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("TYP_WPF"), QStringLiteral("TYP_WPF INTEGER"));
}

void Krok0780(TAktualizacjaBazy& a) {
  const char* const typy[][2] = {{"zad.inw.", "uofp art 226, ust 4, pkt1"},
                                 {"ue", "uofp art 226, ust 4, pkt1a"},
                                 {"ppp", "uofp art 226, ust 4, pkt1b"},
                                 {"umowy", "uofp art 226, ust 4, pkt2"},
                                 {"gwarancje", "uofp art 226, ust 4, pkt3"}};
  // A type is inserted only when no row has its KOD, so a rerun adds nothing. ID is given as 0.
  for (const auto& t : typy) {
    if (a.JestWiersz(QStringLiteral("SELECT 1 FROM KX_S_TYPY_WPF WHERE KOD = :KOD"), Parametry({{"KOD", t[0]}})))
      continue;
    a.Wykonaj(QStringLiteral("INSERT INTO KX_S_TYPY_WPF (ID, KOD, NAZWA, DATA_OD, DATA_DO) VALUES (0, :KOD, :NAZWA, "
                             ":OD, :DO)"),
              Parametry({{"KOD", t[0]}, {"NAZWA", t[1]}, {"OD", QDate(2010, 1, 1)}, {"DO", dmMain::OtwartyKoniec}}));
  }
}

// ---------------------------------------------------------------- 0.80

namespace {

// One row of the forecast dictionary KX_S_WPF. kolej is the row's order number, and parent holds
// the kolej of its level-0 row: A110 has parent 1100, the kolej of A100. Level-0 rows have parent
// 0.
struct WierszWPF {
  const char* id;
  int kolej;
  const char* kod;
  int poziom;
  int parent;
  int suma;
  int edycja;
  const char16_t* nazwa;
};

// Krok0800 inserts these only into an empty KX_S_WPF. Each id, the table's key, occurs once.
const WierszWPF kWierszeWPF[] = {
    {"A100", 1100, "1.", 0, 0, 2, 0, u"Dochody ogółem, z tego:"},
    {"A110", 1110, "a)", 1, 1100, 1, 1, u"dochody bieżące"},
    {"A120", 1120, "b)", 1, 1100, 1, 1, u"dochody majątkowe, w tym:"},
    {"A121", 1130, "c)", 1, 1100, 1, 1, u"ze sprzedaży majątku"},
    {"B100", 2100, "2.", 0, 0, 1, 1,
     u"Wydatki bieżące  (bez odsetek i prowizji od: kredytów i pożyczek oraz wyemitowanych papierów wartościowych ), "
     u"w tym:"},
    {"B110", 2110, "a)", 1, 2100, 1, 1, u"na wynagrodzenia i składki od nich naliczane"},
    {"B120", 2120, "b)", 1, 2100, 1, 1, u"związane z funkcjonowaniem organów JST"},
    {"B130", 2130, "c)", 1, 2100, 1, 1, u"z tytułu gwarancji i poręczeń, w tym:"},
    {"B131", 2140, "d)", 1, 2100, 1, 1,
     u"gwarancje i poręczenia podlegające wyłączeniu z limitów spłaty zobowiązań z art. 243 ufp/169sufp"},
    {"B140", 2150, "e)", 1, 2100, 1, 1, u"wydatki bieżące objęte limitem art. 226 ust. 4 ufp11"},
    {"C100", 3100, "3.", 0, 0, 3, 0, u"Wynik budżetu po wykonaniu wydatków bieżących (bez obsługi długu) (1-2)"},
    {"D100", 4100, "4.", 0, 0, 1, 1,
     u"Nadwyżka budżetowa z lat ubiegłych plus wolne środki, zgodnie z art. 217 ufp, w tym"},
    {"D110", 4110, "a)", 1, 4100, 1, 1,
     u"nadwyżka budżetowa z lat ubiegłych plus wolne środki, zgodnie z art. 217 ufp, angażowane na pokrycie deficytu "
     u"budżetu roku bieżącego"},
    {"E100", 5100, "5.", 0, 0, 1, 1, u"Inne przychody niezwiązane z zaciągnięciem długu12"},
    {"F200", 6100, "6.", 0, 0, 3, 0, u"Środki do dyspozycji (3+4+5)"},
    {"G100", 7100, "7.", 0, 0, 2, 1, u"Spłata i obsługa długu, z tego:"},
    {"G110", 7110, "a)", 1, 7100, 1, 1, u"rozchody z tytułu spłaty rat kapitałowych oraz wykupu papierów wartościowych"},
    {"G120", 7120, "b)", 1, 7100, 1, 1, u"wydatki bieżące na obsługę długu"},
    {"H100", 8100, "8.", 0, 0, 1, 1, u"Inne rozchody (bez spłaty długu np. udzielane pożyczki)"},
    {"I100", 9100, "9.", 0, 0, 3, 0, u"Środki do dyspozycji na wydatki majątkowe (6-7-8)"},
    {"J100", 10100, "10.", 0, 0, 1, 1, u"Wydatki majątkowe, w tym:"},
    {"J110", 10110, "a)", 1, 10100, 1, 1, u"wydatki majątkowe objęte limitem art. 226 ust. 4 ufp"},
    {"K100", 11100, "11.", 0, 0, 1, 1, u"Przychody (kredyty, pożyczki, emisje obligacji)"},
    {"L100", 12100, "12.", 0, 0, 3, 0, u"Wynik finansowy budżetu (9-10+11)"},
    {"M100", 13100, "13.", 0, 0, 1, 1, u"Kwota długu, w tym:"},
    {"M110", 13110, "a)", 1, 13100, 1, 1,
     u"łączna kwota wyłączeń z art. 243 ust. 3 pkt 1 ufp oraz z art. 170 ust. 3 sufp17"},
    {"M120", 13120, "b)", 1, 13100, 1, 1,
     u"kwota wyłączeń z art. 243 ust. 3 pkt 1 ufp oraz z art. 170 ust. 3 sufp przypadająca na dany rok budżetowy"},
    {"N100", 14100, "14.", 0, 0, 1, 1,
     u"Kwota zobowiązań związku współtworzonego przez jst przypadających do spłaty w danym roku budżetowym "
     u"podlegające doliczeniu zgodnie z art. 244 ufp18"},
    {"O100", 15100, "15.", 0, 0, 3, 1, u"Planowana łączna kwota spłaty zobowiązań (lewa strona wzoru art. 243)"},
    {"O110", 15110, "a)", 1, 15100, 3, 1,
     u"Maksymalny dopuszczalny wskaźnik spłaty z art. 243 (prawa strona wzoru art. 243)"},
    {"P100", 16100, "16.", 0, 0, 3, 1, u"Spełnienie wskaźnika spłaty z art. 243 ufp po uwzględnieniu art. 244 ufp 21"},
    {"Q100", 17100, "17.", 0, 0, 3, 1,
     u"Planowana łączna kwota spłaty zobowiązań /dochody ogółem -max 15% z art. 169 sufp22"},
    {"R100", 18100, "18.", 0, 0, 3, 0, u"Zadłużenie/dochody ogółem (13 –13a):1) - max 60% z art. 170 sufp23"},
    {"S100", 19100, "19.", 0, 0, 3, 0, u"Wydatki bieżące razem (2 + 7b)"},
    {"T100", 20100, "20.", 0, 0, 3, 0, u"Wydatki ogółem (10+19)"},
    {"U100", 21100, "21.", 0, 0, 3, 0, u"Wynik budżetu (1 - 20)"},
    {"V100", 22100, "22.", 0, 0, 1, 1, u"Przychody budżetu"},
    {"W100", 23100, "23.", 0, 0, 3, 0, u"Rozchody budżetu (7a + 8)"},
};

// The columns copied from KX_UCHWALY into KX_UCHWALY_N, named in the order of the new table's DDL.
const char* const kKolumnyUchwal[] = {"ID_UCHWALY", "ROKB",        "STATUS",   "TYPSPR",    "DATAROZP",
                                      "DATAZATW",   "LASTMODIFY",  "UWAGI",    "PODSTAWAP", "DATA_U",
                                      "NR_U",       "TRESC_U",     "ID_DECYD", "DATA_UOD",  "PODTYP",
                                      "STATUS_H",   "KOLEJ_U",     "STARTOPER", "LASTOPERMOD", "ZATWOPER",
                                      "ID_PWYK"};

// Creates the table, then its key trigger only when a trigger name is given. KX_UMOWY_WPF_ZF
// passes none, as its key has five columns.
void tabelaWPF(TAktualizacjaBazy& a, const QString& tabela, const QString& ddl, const QString& wyzwalacz,
               const QString& klucz) {
  a.UtworzTabele(tabela, ddl);
  if (!wyzwalacz.isEmpty()) a.UtworzWyzwalaczKlucza(wyzwalacz, tabela, klucz);
}

}  // namespace

// Runs its parts in the numbered order. The resolution move comes last, so the plan procedures are
// rebuilt over its view at the very end.
void Krok0800(TAktualizacjaBazy& a) {
  // 1. standard paragraph groups are their own standard codes
  a.Wykonaj(QStringLiteral("UPDATE KX_S_GRUPY_PAR_X SET KOD_0 = KOD_GRPAR WHERE KOD_GRPAR IN ('B000 ', 'B100 ', "
                           "'B110 ', 'B120 ', 'B200 ', 'B300 ', 'B400 ', 'B500 ', 'B600 ', 'M000 ', 'M100 ', 'M110 ', "
                           "'M120 ', 'DB00 ', 'DM00 ', 'DM10 ')"));
  a.Zatwierdz();
  // 2. and 3.
  a.DodajPole(QStringLiteral("KX_S_KONTR"), QStringLiteral("PESEL"), QStringLiteral("PESEL CHAR(11)"));
  // Holds forecast values per task, paragraph group, resolution and year.
  a.UtworzTabele(QStringLiteral("KX_GRPAR_WPF"),
                 QStringLiteral("CREATE TABLE KX_GRPAR_WPF (ID_ZADANIA INTEGER NOT NULL, ID_GRPAR INTEGER NOT NULL, "
                                "ID_UCHWALY INTEGER NOT NULL, ROK CHAR(4) NOT NULL, WARTOSC DOUBLE PRECISION, "
                                "CONSTRAINT KX_GRPAR_WPF_PRIMARY PRIMARY KEY (ID_ZADANIA, ID_GRPAR, ID_UCHWALY, ROK))"));
  // 4. the groups of the forecast
  a.DodajPole(QStringLiteral("KX_S_GRUPY_PAR_X"), QStringLiteral("WPF"), QStringLiteral("WPF T_YESNO DEFAULT 'N' NOT NULL"));
  // 5. the forecast's programmes
  const QString tekst = QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 80");
  // Holds the programmes. Their positions, keyed by IDD, name a KX_S_WPF row through ID_S_POZ, and
  // KX_WPF_PROG_WART holds values per position and year.
  tabelaWPF(a, QStringLiteral("KX_WPF_PROG"),
            QStringLiteral("CREATE TABLE KX_WPF_PROG (ID_WPF_PROG INTEGER NOT NULL, NR CHAR(25), ROK CHAR(4), ROK_OD "
                           "CHAR(4), ROK_DO CHAR(4), STATUS INTEGER, WERSJA INTEGER, ZATWOPER INTEGER, DATAZATW DATE, "
                           "DATAWERYF DATE, WERYFOPER INTEGER, ID_UCHWALY INTEGER, UWAGI %1, STARTOPER INTEGER, "
                           "DATAROZP DATE, LASTOPERMOD INTEGER, LASTMODIFY TIMESTAMP, "
                           "CONSTRAINT KX_WPF_PROG_PRIMARY PRIMARY KEY (ID_WPF_PROG))")
                .arg(tekst),
            QStringLiteral("TRIG_KX_WPF_PROG"), QStringLiteral("ID_WPF_PROG"));
  tabelaWPF(a, QStringLiteral("KX_WPF_PROG_POZ"),
            QStringLiteral("CREATE TABLE KX_WPF_PROG_POZ (IDD INTEGER NOT NULL, ID_WPF_PROG INTEGER NOT NULL, ID_S_POZ "
                           "CHAR(4) NOT NULL, NAZWA CHAR(250), CONSTRAINT KX_WPF_PROG_POZ_PRIMARY PRIMARY KEY (IDD))"),
            QStringLiteral("TRIG_KX_WPF_PROG_POZ"), QStringLiteral("IDD"));
  tabelaWPF(a, QStringLiteral("KX_WPF_PROG_WART"),
            QStringLiteral("CREATE TABLE KX_WPF_PROG_WART (IDD_W INTEGER NOT NULL, IDD INTEGER NOT NULL, ROK CHAR(4), "
                           "WARTOSC DOUBLE PRECISION, CONSTRAINT KX_WPF_PROG_WART_PRIMARY PRIMARY KEY (IDD_W))"),
            QStringLiteral("TRIG_KX_WPF_PROG_WART"), QStringLiteral("IDD_W"));
  // No trigger, since the key is made of five columns.
  tabelaWPF(a, QStringLiteral("KX_UMOWY_WPF_ZF"),
            QStringLiteral("CREATE TABLE KX_UMOWY_WPF_ZF (ID_UCHWALY INTEGER NOT NULL, ID_UMOWY INTEGER NOT NULL, ROK "
                           "CHAR(4) NOT NULL, RODZAJ CHAR(1) NOT NULL, ID_ZF INTEGER NOT NULL, KWOTA DOUBLE PRECISION, "
                           "CONSTRAINT KX_UMOWY_WPF_ZF_PRIMARY PRIMARY KEY (ID_UCHWALY, ID_UMOWY, ROK, RODZAJ, "
                           "ID_ZF))"),
            QString(), QString());
  // 6. the forecast's row dictionary
  a.UtworzTabele(QStringLiteral("KX_S_WPF"),
                 QStringLiteral("CREATE TABLE KX_S_WPF (ID CHAR(4) NOT NULL, KOLEJ INTEGER NOT NULL, KOD CHAR(4), "
                                "NAZWA VARCHAR(250) NOT NULL, POZIOM INTEGER NOT NULL, PARENT INTEGER NOT NULL, SUMA "
                                "INTEGER NOT NULL, EDYCJA INTEGER NOT NULL, USUWANIE INTEGER NOT NULL, DATA_OD DATE "
                                "DEFAULT '2011-01-01', DATA_DO DATE DEFAULT '2080-12-31', UWAGI %1, SQL %1, SQLJST %1, "
                                "SQLKORVEX %1, CONSTRAINT KX_S_WPF_PRIMARY PRIMARY KEY (ID))")
                     .arg(tekst));
  // the first rows of a new dictionary (later steps rename and add rows)
  const bool pusty = !a.JestWiersz(QStringLiteral("SELECT FIRST 1 1 FROM KX_S_WPF"));
  // The emptiness is read once, before the loop. In a dictionary with any row the loop stops at
  // its first pass, so existing rows are neither duplicated nor changed. Every inserted row gets
  // USUWANIE 0.
  for (const WierszWPF& w : kWierszeWPF) {
    if (!pusty) break;
    a.Wykonaj(QStringLiteral("INSERT INTO KX_S_WPF (ID, KOLEJ, KOD, NAZWA, POZIOM, PARENT, SUMA, EDYCJA, USUWANIE, "
                             "DATA_OD, DATA_DO) VALUES (:ID, :KOLEJ, :KOD, :NAZWA, :POZIOM, :PARENT, :SUMA, :EDYCJA, "
                             "0, :OD, :DO)"),
              Parametry({{"ID", w.id},
                         {"KOLEJ", w.kolej},
                         {"KOD", w.kod},
                         {"NAZWA", QString::fromUtf16(w.nazwa)},
                         {"POZIOM", w.poziom},
                         {"PARENT", w.parent},
                         {"SUMA", w.suma},
                         {"EDYCJA", w.edycja},
                         {"OD", QDate(2011, 1, 1)},
                         {"DO", dmMain::OtwartyKoniec}}));
  }
  // The dictionary rows are committed before the resolution move starts.
  a.Zatwierdz();
  // 7. resolutions in a table of their own; KX_UCHWALY shows the budget resolutions
  QStringList kolumny;
  // The same column list serves as the copied columns of the move.
  for (const char* k : kKolumnyUchwal) kolumny << QLatin1String(k);
  // The new table keeps the defaults of PODTYP, STATUS_H and KOLEJ_U.
  a.UtworzTabele(QStringLiteral("KX_UCHWALY_N"),
                 QStringLiteral("CREATE TABLE KX_UCHWALY_N (ID_UCHWALY INTEGER NOT NULL, ROKB CHAR(4), STATUS INTEGER, "
                                "TYPSPR CHAR(4), DATAROZP DATE, DATAZATW DATE, LASTMODIFY TIMESTAMP, UWAGI %1, "
                                "PODSTAWAP %1, DATA_U DATE, NR_U CHAR(25), TRESC_U %1, ID_DECYD INTEGER, DATA_UOD DATE, "
                                "PODTYP INTEGER DEFAULT 0, STATUS_H INTEGER DEFAULT 1 NOT NULL, KOLEJ_U INTEGER "
                                "DEFAULT 1 NOT NULL, STARTOPER INTEGER, LASTOPERMOD INTEGER, ZATWOPER INTEGER, ID_PWYK "
                                "INTEGER, CONSTRAINT KX_UCHWALY_PRIMARY_N PRIMARY KEY (ID_UCHWALY))")
                     .arg(tekst));
  // Rows move from KX_UCHWALY to KX_UCHWALY_N, and KX_UCHWALY becomes a view over those with
  // TYPSPR KP or KX. Rows with any other TYPSPR stay only in the new table.
  PrzeniesienieDoWidoku p;
  p.tabela = QStringLiteral("KX_UCHWALY");
  p.nowaTabela = QStringLiteral("KX_UCHWALY_N");
  p.klucz = QStringLiteral("ID_UCHWALY");
  p.kolumny = kolumny;
  p.warunekWidoku = QStringLiteral("TYPSPR IN ('KP', 'KX')");
  PrzeniesDoWidoku(a, p);
  // like the trigger of the old table, a key given by the insert stays
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_UCHWALY_N"), QStringLiteral("KX_UCHWALY_N"),
                          QStringLiteral("ID_UCHWALY"), {.kiedy = PrzypisanieKlucza::GdyNullLubZero});
  // the plan procedures read the view now (they were kept through the move)
  UtworzProceduryPlanu(a);
}

// The switches of the blocks on funds and of the draft plan. Runs once, after 0.80.
void Blok0810(TAktualizacjaBazy& a) {
  // Writes three configuration rows, each with its description and value.
  a.WierszKonfiguracji(QStringLiteral("Blk_S"), QStringLiteral("Blokuj ujemne stany środków"), 1);
  a.WierszKonfiguracji(QStringLiteral("BlkMin"), QStringLiteral("Blokuj minusy w planie"), 0);
  a.WierszKonfiguracji(QStringLiteral("UchTmp"), QStringLiteral("Automatyczne tworzenie tymczasowego Planu-projektu"),
                       1);
}

}  // namespace AktualizacjaBazy080

// Same form as KrokiDo052: a static list built on the first call and returned by reference.
// Blok0560 precedes Krok0560 under 0.56, 0.64 does nothing and has no description, and Blok0810
// sits under 0.81 with the flag false. No entry has version 0.79.
const KrokiAktualizacji& KrokiDo080() {
  using namespace AktualizacjaBazy080;
  static const KrokiAktualizacji kroki = {
      {QStringLiteral("0.53"), true, QStringLiteral("weryfikacja wniosków, ustawienia"), Krok0530},
      {QStringLiteral("0.54"), true, QStringLiteral("prawa funkcji funduszy UE"), Krok0540},
      {QStringLiteral("0.55"), true, QStringLiteral("paragrafy amortyzacji"), Krok0550},
      {QStringLiteral("0.56"), false, QStringLiteral("przepływ paragrafów dochodów"), Blok0560},
      {QStringLiteral("0.56"), true, QStringLiteral("historia zadań"), Krok0560},
      {QStringLiteral("0.57"), true, QStringLiteral("funkcja jednostek"), Krok0570},
      {QStringLiteral("0.58"), true, QStringLiteral("funkcje przewidywanego wykonania"), Krok0580},
      {QStringLiteral("0.59"), true, QStringLiteral("cele i poziomy zadań"), Krok0590},
      {QStringLiteral("0.60"), true, QStringLiteral("kody grup zadań"), Krok0600},
      {QStringLiteral("0.61"), true, QStringLiteral("funkcja wniosków o zmianę zadania"), Krok0610},
      {QStringLiteral("0.62"), true, QStringLiteral("cele i konta zadań"), Krok0620},
      {QStringLiteral("0.63"), true, QStringLiteral("rodzaje grup paragrafów, plan po zmianach, harmonogramy"), Krok0630},
      {QStringLiteral("0.64"), true, QString(), [](TAktualizacjaBazy&) {}},
      {QStringLiteral("0.65"), true, QStringLiteral("mapowanie grup paragrafów"), Krok0650},
      {QStringLiteral("0.66"), true, QStringLiteral("zadania planów finansowania"), Krok0660},
      {QStringLiteral("0.67"), true, QStringLiteral("pozycje harmonogramów"), Krok0670},
      {QStringLiteral("0.68"), true, QStringLiteral("historia kont"), Krok0680},
      {QStringLiteral("0.69"), true, QStringLiteral("uwagi do pozycji"), Krok0690},
      {QStringLiteral("0.70"), true, QStringLiteral("uwagi do pozycji wniosków"), Krok0700},
      {QStringLiteral("0.71"), true, QStringLiteral("konta kontrahentów"), Krok0710},
      {QStringLiteral("0.72"), true, QStringLiteral("rodzaje przewidywanego wykonania"), Krok0720},
      {QStringLiteral("0.73"), true, QStringLiteral("rodzaj istniejącego wykonania"), Krok0730},
      {QStringLiteral("0.74"), true, QStringLiteral("weryfikacja planów i wniosków"), Krok0740},
      {QStringLiteral("0.75"), true, QStringLiteral("czwarta cyfra grup paragrafów"), Krok0750},
      {QStringLiteral("0.76"), true, QStringLiteral("zbiory czwartych cyfr"), Krok0760},
      {QStringLiteral("0.77"), true, QStringLiteral("wnioski WPI, typy WPF"), Krok0770},
      {QStringLiteral("0.78"), true, QStringLiteral("typy WPF"), Krok0780},
      {QStringLiteral("0.80"), true, QStringLiteral("WPF, uchwały w osobnej tabeli"), Krok0800},
      {QStringLiteral("0.81"), false, QStringLiteral("blokady planu"), Blok0810},
  };
  return kroki;
}
