// Upgrade steps 0.81 to 1.29: the forecast's rows with their formulas, limits, indicators and
// programme values, the credit tables, task groups of subsidies, the forecast's execution
// columns (its own routines), prints, measures and goals, credit columns, request keys and the
// session and event log.
#include <QDate>

#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/UprawnieniaAktualizacji.h"
#include "korvex/upgrade/AktualizacjaBazyProcedury.h"
#include "korvex/upgrade/AktualizacjaBazyWidoki.h"
#include "korvex/upgrade/dmMainAktualizacja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace AktualizacjaBazy129 {

namespace {

// ---------------------------------------------------------------- statutory forecast rows

struct WierszUstawowy {
  // The row's key in KX_S_WPF; wierszUstawowy finds a row by comparing it with qstrcmp, and
  // listaUstawowych quotes each one into the list of locked rows.
  const char* id;
  // Written into KX_S_WPF.KOD_BESTIA by Krok0970. The column starts as CHAR(4), so values such as
  // "1a" come back padded until Krok1090 trims them.
  const char* kodBestia;
  // Goes into the SKROT column (VARCHAR(50)) in Krok0910. It is also the full name wherever nazwa
  // is left empty.
  const char16_t* skrot;
  const char16_t* nazwa;  // nullptr: the short name
};

// The statutory forecast rows, each with its key, code, short name and optional full name.
// Krok0810 looks up the Z rows here. Krok0880 locks every listed key, Krok0910 rewrites SKROT and
// NAZWA of each, and Krok0970 sets each KOD_BESTIA. Adding a row here therefore affects all four
// steps on databases that have not yet run them.
const WierszUstawowy kWierszeUstawowe[] = {
    {"A100", "1", u"Dochody ogółem, z tego:", nullptr},
    {"A110", "1a", u"dochody bieżące", nullptr},
    {"A120", "1b", u"dochody majątkowe, w tym:", nullptr},
    {"A130", "1c", u"ze sprzedaży majątku", nullptr},
    {"B100", "2", u"Wydatki bieżące, w tym:",
     u"Wydatki bieżące  (bez odsetek i prowizji od: kredytów i pożyczek oraz wyemitowanych papierów wartościowych ), "
     u"w tym:"},
    {"B110", "2a", u"na wynagrodzenia i składki od nich naliczane", nullptr},
    {"B120", "2b", u"związane z funkcjonowaniem organów JST", nullptr},
    {"B130", "2c", u"z tytułu gwarancji i poręczeń, w tym:", nullptr},
    {"B140", "2d", u"gwarancje i poręczenia wyłączone z limitów spłaty",
     u"gwarancje i poręczenia podlegające wyłączeniu z limitów spłaty zobowiązań z art. 243 UoFP/169sUoFP"},
    {"B150", "2e", u"wydatki bieżące objęte limitem art. 226 ust. 4",
     u"wydatki bieżące objęte limitem art. 226 ust. 4 UoFP"},
    {"C100", "3", u"Wynik budżetu po wykonaniu wydatków bież. (1-2)",
     u"Wynik budżetu po wykonaniu wydatków bieżących (bez obsługi długu) (1-2)"},
    {"D100", "4", u"Nadwyżka budżetowa z lat ubiegłych + wolne środki",
     u"Nadwyżka budżetowa z lat ubiegłych plus wolne środki, zgodnie z art. 217 UoFP, w tym"},
    {"D110", "4a", u"nadwyżka + wolne środki, na pokrycie deficytu",
     u"nadwyżka budżetowa z lat ubiegłych plus wolne środki, zgodnie z art. 217 UoFP, angażowane na pokrycie "
     u"deficytu budżetu roku bieżącego "},
    {"E100", "5", u"Inne przychody niezwiązane z zaciągnięciem długu", nullptr},
    {"F100", "6", u"Środki do dyspozycji (3+4+5)", nullptr},
    {"G100", "7", u"Spłata i obsługa długu, z tego:", nullptr},
    {"G110", "7a", u"rozchody - spłaty rat, wykup papierów wart.",
     u"rozchody z tytułu spłaty rat kapitałowych oraz wykupu papierów wartościowych"},
    {"G120", "7b", u"wydatki bieżące na obsługę długu", nullptr},
    {"H100", "8", u"Inne rozchody (bez spłaty długu)", u"Inne rozchody (bez spłaty długu np. udzielane pożyczki)"},
    {"I100", "9", u"Środki do dyspozycji na wydatki majątkowe (6-7-8)", nullptr},
    {"J100", "10", u"Wydatki majątkowe, w tym:", nullptr},
    {"J110", "10a", u"wydatki majątkowe objęte limitem art. 226 ust. 4",
     u"wydatki majątkowe objęte limitem art. 226 ust. 4 UoFP"},
    {"K100", "11", u"Przychody (kredyty, pożyczki, emisje obligacji)", nullptr},
    {"L100", "12", u"Wynik finansowy budżetu (9-10+11)", nullptr},
    {"M100", "13", u"Kwota długu, w tym:", nullptr},
    {"M110", "13a", u"łączna kwota wyłączeń z art. 243 ust. 3 pkt 1",
     u"łączna kwota wyłączeń z art. 243 ust. 3 pkt 1 UoFP oraz z art. 170 ust. 3 sUoFP"},
    {"M120", "13b", u"kwota wyłączeń z art. 243 ust. 3 pkt 1 ",
     u"kwota wyłączeń z art. 243 ust. 3 pkt 1 UoFP oraz z art. 170 ust. 3 sUoFP przypadająca na dany rok "
     u"budżetowy"},
    {"N100", "14", u"Kwota zobowiązań związku do spłaty z art. 244",
     u"Kwota zobowiązań związku współtworzonego przez jst przypadających do spłaty w danym roku budżetowym "
     u"podlegające doliczeniu zgodnie z art. 244 UoFP"},
    {"O100", "15", u"Planowana łączna kwota spłaty zobowiązań",
     u"Planowana łączna kwota spłaty zobowiązań (lewa strona wzoru art. 243)"},
    {"O110", "15a", u"Maksymalny dopuszczalny wskaźnik spłaty z art. 243",
     u"Maksymalny dopuszczalny wskaźnik spłaty z art. 243 (prawa strona wzoru art. 243)"},
    {"P100", "16", u"Spełnienie wskaźnika spłaty z art. 243 ",
     u"Spełnienie wskaźnika spłaty z art. 243 UoFP po uwzględnieniu art. 244 UoFP"},
    {"Q100", "17", u"Planowana łączna kwota spłaty zobowiązań /dochody",
     u"Planowana łączna kwota spłaty zobowiązań /dochody ogółem -max 15% z art. 169 sUoFP"},
    {"R100", "18", u"Zadłużenie/dochody ogółem (13 –13a):1)",
     u"Zadłużenie/dochody ogółem (13 –13a):1) - max 60% z art. 170 sUoFP"},
    {"S100", "19", u"Wydatki bieżące razem (2 + 7b)", nullptr},
    {"T100", "20", u"Wydatki ogółem (10+19)", nullptr},
    {"U100", "21", u"Wynik budżetu (1 - 20)", nullptr},
    {"V100", "22", u"Przychody budżetu", nullptr},
    {"W100", "23", u"Rozchody budżetu (7a + 8)", nullptr},
    {"Z100", "24", u"Sposób sfinansowania spłaty długu",
     u"Sposób sfinansowania spłaty długu (kwota powinna być zgodna z kwotą wykazaną w poz. 7a)"},
    {"Z110", "24a", u"nadwyżka z lat ubiegłych", nullptr},
    {"Z120", "24b", u"wolne środki", nullptr},
    {"Z130", "24c", u"przychody z tytułu kredytów, pożyczek, obligacji", nullptr},
    {"Z140", "24d", u"przychody z prywatyzacji", nullptr},
    {"Z150", "24e", u"przychody ze spłaty udzielonych pożyczek", nullptr},
};

// The full name falls back to the short one. For example, "A100" has a null nazwa, so both names
// are "Dochody ogółem, z tego:". "B100" instead gets its longer text that mentions interest and
// commissions.
QString pelnaNazwa(const WierszUstawowy& w) { return QString::fromUtf16(w.nazwa ? w.nazwa : w.skrot); }

// Linear search over the table. An id that is not listed throws AppError, which stops the calling
// step. Every id that Krok0810 inserts must therefore be present here.
const WierszUstawowy& wierszUstawowy(const char* id) {
  for (const WierszUstawowy& w : kWierszeUstawowe)
    if (qstrcmp(w.id, id) == 0) return w;
  // Only reached after every entry failed to match. The id is shown in the message so the missing
  // key can be found.
  throw AppError(QStringLiteral("Nieznany wiersz WPF %1.").arg(QLatin1String(id)));
}

// Builds the body of an SQL IN list in table order, such as "'A100', 'A110', 'A120', ...". The
// keys are fixed literals without quotes, so they are inserted into the text as they stand.
QString listaUstawowych() {
  QStringList ids;
  for (const WierszUstawowy& w : kWierszeUstawowe) ids << QStringLiteral("'%1'").arg(QLatin1String(w.id));
  return ids.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- formulas of forecast rows

// The paragraphs of the position: a group of KX_S_GRUPY_PAR_X by its code and flow, with or
// without the validity and kind that the plan of a resolution asks for.
QString filtrGrupy(const QString& kod, const QString& przeplyw, bool naDzienUchwaly) {
  // Group code and flow are pasted into the SQL text, not bound. The result is stored as formula
  // text in KX_S_WPF, so no parameters could carry them there.
  QString war = QStringLiteral("G.KOD_GRPAR = '%1' and G.PRZEPLYW = '%2'").arg(kod, przeplyw);
  // Only the resolution formulas add validity. Expenditure groups (flow "W") must still be valid
  // on #dataU#. Every other flow needs RODZAJ = 0 and #dataU# inside DATA_OD..DATA_DO. The token
  // #dataU# is kept literally in the stored text.
  if (naDzienUchwaly)
    war += przeplyw == QLatin1String("W") ? QStringLiteral(" and G.DATA_DO >= #dataU#")
                                          : QStringLiteral(" and G.RODZAJ = 0 and #dataU# between G.DATA_OD and "
                                                           "G.DATA_DO");
  // Wraps the condition as a subquery on P.PAR, the alias of KX_BUDZET_J_POZ in planUchwaly and
  // planDoDaty. For example, filtrGrupy("DB00", "D", false) yields "P.PAR in (select GP.PAR ...
  // where G.KOD_GRPAR = 'DB00' and G.PRZEPLYW = 'D')".
  return QStringLiteral("P.PAR in (select GP.PAR from KX_GRUPY_PAR GP join KX_S_GRUPY_PAR_X G on G.ID_GRPAR = "
                        "GP.ID_GRPAR where %1)")
      .arg(war);
}

// Paragraph codes, as far as the paragraph dictionary of the flow has them valid on the day of
// the resolution (revenues and inflows in S_PARD, expenditures and outgoings in S_PARW).
QString filtrParagrafow(const QString& paragrafy, const QString& przeplyw, bool naDzienUchwaly) {
  // paragrafy arrives already quoted and comma-separated, such as "'955', '957'". It goes straight
  // into the IN list.
  QString war = QStringLiteral("P.PAR in (%1)").arg(paragrafy);
  if (naDzienUchwaly) {
    // Flows "W" and "R" check S_PARW, and every other flow checks S_PARD. That includes "P" and
    // the empty flow that D100 passes, so D100's '955' and '957' are checked against S_PARD.
    const QString slownik =
        przeplyw == QLatin1String("W") || przeplyw == QLatin1String("R") ? QStringLiteral("S_PARW") : QStringLiteral("S_PARD");
    // The paragraph must have a dictionary row whose DPOCZ..DKON covers the resolution date.
    // Paragraphs missing from the dictionary on that day drop out of the sum.
    war += QStringLiteral(" and exists (select 1 from %1 SP where SP.PAR = P.PAR and #dataU# between SP.DPOCZ and "
                          "SP.DKON)")
               .arg(slownik);
  }
  return war;
}

// The plan after the changes up to a resolution: the adopted and closed unit plans of the other
// resolutions of the year before it, and the unit plans of its latest overall budget.
QString planUchwaly(const QString& przeplyw, const QString& filtr) {
  // Sums position values of units whose type has BUDZET = 0. Two sources are taken. The first is
  // the units of this year's other resolutions with status 0 or 9 that come earlier: dated before
  // #dataU#, or on that date with KOLEJ_U below 1. The second is the units of this resolution's
  // highest-IDSPRAW overall budget with status 0 or 9. coalesce turns "no rows" into 0.
  QString sql = QStringLiteral(
      "select coalesce(sum(P.WARTOSC), 0) as Wartosc\n"
      "from KX_BUDZET_J_POZ P\n"
      "join KX_BUDZET_J B on B.IDSPRAW = P.IDSPRAW\n"
      "join KX_S_JB J on J.ID_JB = B.ID_JB\n"
      "join KX_S_JB_TYPY T on T.TYP_JB = J.TYP_JB\n"
      "where T.BUDZET = 0\n"
      "and (B.IDSPRAW in (select B2.IDSPRAW from KX_BUDZET_J B2 join KX_UCHWALY U on U.ID_UCHWALY = B2.ID_UCHWALY\n"
      "    where B2.STATUS in (0, 9) and U.ROKB = #rok# and U.ID_UCHWALY <> #idUchwaly#\n"
      "    and (U.DATA_U < #dataU# or (U.DATA_U = #dataU# and U.KOLEJ_U < 1)))\n"
      "  or B.IDSPRAW in (select OJ.ID_BUD_J from KX_BUDZET_O_J OJ where OJ.IDSPRAW =\n"
      "    (select max(O.IDSPRAW) from KX_BUDZET_O O where O.ID_UCHWALY = #idUchwaly# and O.STATUS in (0, 9))))");
  // An empty flow adds no flow condition. D100 uses that to sum paragraphs 955 and 957 across all
  // flows.
  if (!przeplyw.isEmpty()) sql += QStringLiteral("\nand P.PRZEPLYW = '%1'").arg(przeplyw);
  // The filter is appended with "and", so it must be a plain condition on alias P, as filtrGrupy
  // and filtrParagrafow produce.
  if (!filtr.isEmpty()) sql += QStringLiteral("\nand ") + filtr;
  return sql;
}

// The plan adopted up to a date (the resolutions dated on or before it).
QString planDoDaty(const QString& przeplyw, const QString& filtr) {
  // Unlike planUchwaly, this takes every resolution dated on or before #data# whose unit plan is
  // for year #rok# with status 0 or 9. The flow is always inserted; the callers pass "D" or "W".
  QString sql = QStringLiteral(
      "select coalesce(sum(P.WARTOSC), 0) as Wartosc\n"
      "from KX_BUDZET_J_POZ P\n"
      "join KX_BUDZET_J B on B.IDSPRAW = P.IDSPRAW\n"
      "join KX_UCHWALY U on U.ID_UCHWALY = B.ID_UCHWALY\n"
      "join KX_S_JB J on J.ID_JB = B.ID_JB\n"
      "join KX_S_JB_TYPY T on T.TYP_JB = J.TYP_JB\n"
      "where T.BUDZET = 0 and B.ROK = #rok# and B.STATUS in (0, 9) and U.DATA_U <= #data#\n"
      "and P.PRZEPLYW = '%1'")
                    .arg(przeplyw);
  // An empty filter sums the whole flow. A100's SQLKORVEX formula uses this for all revenues.
  if (!filtr.isEmpty()) sql += QStringLiteral("\nand ") + filtr;
  return sql;
}

// The execution of a year in the statements of the sibling reporting program (its database).
QString wykonanieJST(const QString& tabela, const QString& typ, const QString& filtr, bool rokPozycji) {
  // Reads the yearly execution from the reporting tables: column R4 of quarter '4' rows with
  // STATUS '0'. The rows must belong to statements of year #rok#, period '4', CZAST 0 and the
  // given TYPSPR. For example, A110 reads table D2 with type "D".
  QString sql = QStringLiteral(
                    "select coalesce(sum(X.R4), 0) as Wartosc\n"
                    "from %1 X\n"
                    "where X.KWARTAL = '4' and X.STATUS = '0'\n"
                    "and X.IDSPR in (select S.IDSPR from SPRAWAKT S where S.ROK = #rok# and S.OKRES = '4' and "
                    "S.CZAST = 0 and S.TYPSPR = '%2')")
                    .arg(tabela, typ);
  // rokPozycji also requires the row's own year. A130 passes false and matches on paragraph '087'
  // alone.
  if (rokPozycji) sql += QStringLiteral("\nand X.ROK = #rok#");
  // The filter must use alias X, as grupaJST and "X.PAR = '087'" do.
  if (!filtr.isEmpty()) sql += QStringLiteral("\nand ") + filtr;
  return sql;
}

// The paragraph group as the reporting database defines it (GRUPYPAR / S_GRPAR by KOD). It uses
// alias X, so it fits only inside wykonanieJST.
QString grupaJST(const QString& kod) {
  return QStringLiteral("X.PAR in (select GP.PAR from GRUPYPAR GP join S_GRPAR G on G.ID_GRPAR = GP.ID_GRPAR where "
                        "G.KOD = '%1')")
      .arg(kod);
}

// The limits of the forecast (KX_GRPAR_WPF) of a year for the groups of a code.
QString limitGrup(const QString& kod) {
  // Sums the forecast limits of year #rok# over every group carrying the code. There is no flow
  // filter, so B150 (B000) and J110 (M000) each take all groups with their code.
  return QStringLiteral(
             "select coalesce(sum(L.WARTOSC), 0) as Wartosc\n"
             "from KX_GRPAR_WPF L join KX_S_GRUPY_PAR_X G on G.ID_GRPAR = L.ID_GRPAR\n"
             "where L.ROK = #rok# and G.KOD_GRPAR = '%1'")
      .arg(kod);
}

// The column name cannot be bound, so it is spliced in; the callers use SQL, SQLJST and SQLKORVEX.
// The formula text and the row id are bound. A missing row is simply not updated, so it gets no
// formula.
void zapiszFormule(TAktualizacjaBazy& a, const char* id, const char* kolumna, const QString& sql) {
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET %1 = :SQL WHERE ID = :ID").arg(QLatin1String(kolumna)),
            Parametry({{"SQL", sql}, {"ID", id}}));
}

// A row's identifier changed in the dictionary and in the programme positions; skipped once
// the new identifier exists.
void zmienIdWiersza(TAktualizacjaBazy& a, const char* stary, const char* nowy) {
  // Once the new id exists, the rename counts as done, so a repeated step changes nothing. When
  // the old id is missing, both updates match no row.
  if (a.JestWiersz(QStringLiteral("SELECT 1 FROM KX_S_WPF WHERE ID = :ID"), Parametry({{"ID", nowy}}))) return;
  // The dictionary key changes first, then the programme positions that refer to it through
  // ID_S_POZ. Both run in the same unit of work, without a commit between them.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET ID = :NOWY WHERE ID = :STARY"),
            Parametry({{"NOWY", nowy}, {"STARY", stary}}));
  a.Wykonaj(QStringLiteral("UPDATE KX_WPF_PROG_POZ SET ID_S_POZ = :NOWY WHERE ID_S_POZ = :STARY"),
            Parametry({{"NOWY", nowy}, {"STARY", stary}}));
}

// A table keyed by several columns, created when missing.
void tabela(TAktualizacjaBazy& a, const QString& nazwa, const QString& ddl) { a.UtworzTabele(nazwa, ddl); }

// Text BLOB column type in WIN1250. It is used for KX_DRUK.UWAGI, KX_DRUK_PAR.PARAM_VALUE_MEM and
// S_SEC_LOG_S.UWAGI.
const QString kTekst = QStringLiteral("BLOB SUB_TYPE TEXT SEGMENT SIZE 80 CHARACTER SET WIN1250");

// The main window's event codes with their defaults.
struct Zdarzenie {
  // Stored as KOD_LOG_S, VARCHAR(15), which is also the key that zapewnijKodZdarzenia checks
  // together with SYSTEM 'KX'.
  const char* kod;
  // Stored as SEC_LOG_TRYB.
  int tryb;
  // Stored as FUNKCJA, VARCHAR(250).
  const char16_t* funkcja;
  // Stored as UWAGI, the text BLOB.
  const char16_t* uwagi;
};

// The event codes Krok1270 ensures, all under module 'V_Main' and system 'KX'. Codes are matched
// exactly as written, mixed case included (e.g. "V_LgIN"). Changing one's case would add a second
// row on the next run, not rename the first.
const Zdarzenie kZdarzenia[] = {
    {"V_START", 0, u"Start systemu", u"Rozpoczęcie pracy systemu (uruchomienie programu)"},
    {"V_STOP0", 0, u"Zakończenie pracy", u"Zakończenie pracy systemu (poprawne)"},
    {"V_STOP1", 1, u"Zakończenie pracy (błąd)", u"Zakończenie pracy systemu z błędem"},
    {"V_STOP2", 1, u"Zakończenie pracy (rezygnacja)", u"Zakończenie pracy systemu - rezygnacja"},
    {"V_LgIN", 1, u"Log IN", u"Logowanie użytkownika"},
    {"V_LgOUT", 1, u"Log OUT", u"Wylogowanie użytkownika"},
    {"V_Weryf", 0, u"Weryfikacja", u"Weryfikacja formalna budżetu"},
};


// The code's row, when the table lacks it (a repeated step adds no second one).
void zapewnijKodZdarzenia(TAktualizacjaBazy& a, const Zdarzenie& z) {
  // The code counts as present per system. A row with the same code under another SYSTEM value
  // does not stop the insert.
  if (a.JestWiersz(QStringLiteral("SELECT 1 FROM S_SEC_LOG_S WHERE KOD_LOG_S = :K AND SYSTEM = 'KX'"),
                   Parametry({{"K", z.kod}})))
    return;
  // The key is passed as 0. Krok1270 creates TRIG_S_SEC_LOG_S with
  // PrzypisanieKlucza::GdyNullLubZero before calling this, so the order of those calls matters.
  a.Wykonaj(QStringLiteral("INSERT INTO S_SEC_LOG_S (ID_SEC_LOG_S, KOD_LOG_S, SYSTEM, SEC_LOG_TRYB, MODUL, FUNKCJA, "
                           "UWAGI) VALUES (0, :K, 'KX', :T, 'V_Main', :F, :U)"),
            Parametry({{"K", z.kod},
                       {"T", z.tryb},
                       {"F", QString::fromUtf16(z.funkcja)},
                       {"U", QString::fromUtf16(z.uwagi)}}));
  // Each code is committed on its own. A failure on a later code keeps the earlier ones, and the
  // next run skips them.
  a.Zatwierdz();
}

// Runs the named update procedure through the step's data module. The Krok steps that only need
// procedures go through here.
void wymagajProcedury(TAktualizacjaBazy& a, const QString& nazwa) { ProceduryAktualizacji::Wykonaj(nazwa, a.dm); }

}  // namespace

// ---------------------------------------------------------------- 0.81 to 0.99

// The ways of financing the debt repayment; rows renumbered; the formulas of the plan.
void Krok0810(TAktualizacjaBazy& a) {
  // Fixes M100's name before the rows below are added. Krok0910 later rewrites it from the table
  // with the same text.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET NAZWA = :N WHERE ID = 'M100'"),
            Parametry({{"N", QStringLiteral("Kwota długu, w tym:")}}));
  // One financing row to insert. kolej is its KOLEJ position, kod its printed label and poziom its
  // level. parent holds the parent's KOLEJ (24100 for the children of Z100), and suma is the SUMA
  // value.
  struct Z {
    const char* id;
    int kolej;
    const char* kod;
    int poziom;
    int parent;
    int suma;
  };
  // Z100 is the level-0 heading with SUMA 2. Z110 to Z150 sit at level 1 under KOLEJ 24100 with
  // SUMA 1.
  for (const Z& z : {Z{"Z100", 24100, "24.", 0, 0, 2}, Z{"Z110", 24110, "a)", 1, 24100, 1},
                     Z{"Z120", 24120, "b)", 1, 24100, 1}, Z{"Z130", 24130, "c)", 1, 24100, 1},
                     Z{"Z140", 24140, "d)", 1, 24100, 1}, Z{"Z150", 24150, "e)", 1, 24100, 1}}) {
    // Rows already present are left as they are, so a second run inserts nothing and keeps user
    // edits.
    if (a.JestWiersz(QStringLiteral("SELECT 1 FROM KX_S_WPF WHERE ID = :ID"), Parametry({{"ID", z.id}}))) continue;
    // New rows are locked (EDYCJA 0, USUWANIE 0). They are valid from 1 Jan 2011 to the open end,
    // and their name is the full statutory one. An id missing from kWierszeUstawowe throws here.
    a.Wykonaj(QStringLiteral("INSERT INTO KX_S_WPF (ID, KOLEJ, KOD, NAZWA, POZIOM, PARENT, SUMA, EDYCJA, USUWANIE, "
                             "DATA_OD, DATA_DO) VALUES (:ID, :KOLEJ, :KOD, :NAZWA, :POZIOM, :PARENT, :SUMA, 0, 0, :OD, "
                             ":DO)"),
              Parametry({{"ID", z.id},
                         {"KOLEJ", z.kolej},
                         {"KOD", z.kod},
                         {"NAZWA", pelnaNazwa(wierszUstawowy(z.id))},
                         {"POZIOM", z.poziom},
                         {"PARENT", z.parent},
                         {"SUMA", z.suma},
                         {"OD", QDate(2011, 1, 1)},
                         {"DO", dmMain::OtwartyKoniec}}));
  }
  zmienIdWiersza(a, "A121", "A130");
  // B140 must first move to B150 to free its id for B131. In the reverse order, B131 would find
  // B140 taken and be skipped. The outer check keeps the pair from running again once B150 exists.
  if (!a.JestWiersz(QStringLiteral("SELECT 1 FROM KX_S_WPF WHERE ID = 'B150'"))) {
    zmienIdWiersza(a, "B140", "B150");
    zmienIdWiersza(a, "B131", "B140");
  }
  const QString d = QStringLiteral("D"), w = QStringLiteral("W");
  // A110 receives three formulas. SQL is the plan after the resolution, SQLJST is the execution
  // from the reporting tables (table D2, type D), and SQLKORVEX is the plan up to a date.
  zapiszFormule(a, "A110", "SQL", planUchwaly(d, filtrGrupy(QStringLiteral("DB00"), d, true)));
  zapiszFormule(a, "A110", "SQLJST", wykonanieJST(QStringLiteral("D2"), d, grupaJST(QStringLiteral("DB00")), true));
  zapiszFormule(a, "A110", "SQLKORVEX", planDoDaty(d, filtrGrupy(QStringLiteral("DB00"), d, false)));
  // A120 gets only its resolution formula, over the property revenue group DM00.
  zapiszFormule(a, "A120", "SQL", planUchwaly(d, filtrGrupy(QStringLiteral("DM00"), d, true)));
  // A130 is a single paragraph, '087'. Its reporting formula passes rokPozycji false, so only the
  // statement's year applies.
  zapiszFormule(a, "A130", "SQL", planUchwaly(d, filtrParagrafow(QStringLiteral("'087'"), d, true)));
  zapiszFormule(a, "A130", "SQLJST", wykonanieJST(QStringLiteral("D2"), d, QStringLiteral("X.PAR = '087'"), false));
  zapiszFormule(a, "A130", "SQLKORVEX", planDoDaty(d, filtrParagrafow(QStringLiteral("'087'"), d, false)));
  // Group B000 narrowed to paragraphs up to '802', without '801'. Paragraph codes are
  // three-character text, so the <= compares them as strings; for codes of equal length that
  // matches numeric order.
  zapiszFormule(a, "B100", "SQL",
                planUchwaly(w, filtrGrupy(QStringLiteral("B000"), w, true) +
                                   QStringLiteral("\nand P.PAR <= '802' and P.PAR <> '801'")));
  zapiszFormule(a, "B110", "SQL", planUchwaly(w, filtrGrupy(QStringLiteral("B110"), w, true)));
  // A first version of B120, by task code SB_100. Krok0850 replaces it with a list of chapters.
  zapiszFormule(a, "B120", "SQL",
                planUchwaly(w, QStringLiteral("P.ID_ZADANIA in (select Z.ID_ZADANIA from KX_ZADANIA Z where Z.KOD_Z = "
                                              "'SB_100')")));
  zapiszFormule(a, "B130", "SQL", planUchwaly(w, filtrParagrafow(QStringLiteral("'802'"), w, true)));
  // B140 is B130's paragraph '802' narrowed to PAR4 values '7', '8' and '9'. It is appended with a
  // space, not a new line.
  zapiszFormule(a, "B140", "SQL",
                planUchwaly(w, filtrParagrafow(QStringLiteral("'802'"), w, true) +
                                   QStringLiteral(" and P.PAR4 in ('7', '8', '9')")));
  // B150 and J110 read the yearly forecast limits of the same groups (B000 and M000) that B100 and
  // J100 use for the plan.
  zapiszFormule(a, "B150", "SQL", limitGrup(QStringLiteral("B000")));
  zapiszFormule(a, "J100", "SQL", planUchwaly(w, filtrGrupy(QStringLiteral("M000"), w, true)));
  zapiszFormule(a, "J110", "SQL", limitGrup(QStringLiteral("M000")));
  // S100 takes execution from table W2 by the reporting group WB00. Its plan-to-date uses B000
  // without the validity conditions.
  zapiszFormule(a, "S100", "SQLJST", wykonanieJST(QStringLiteral("W2"), w, grupaJST(QStringLiteral("WB00")), true));
  zapiszFormule(a, "S100", "SQLKORVEX", planDoDaty(w, filtrGrupy(QStringLiteral("B000"), w, false)));
  // An empty filter: A100 takes all revenue execution and all revenue plan.
  zapiszFormule(a, "A100", "SQLJST", wykonanieJST(QStringLiteral("D2"), d, QString(), true));
  zapiszFormule(a, "A100", "SQLKORVEX", planDoDaty(d, QString()));
}

// Yearly limits of the forecast by unit, task and kind.
void Krok0820(TAktualizacjaBazy& a) {
  // All three limit tables are keyed by (subject, resolution, year). In KX_LIMITY_WPF_TYP, ID_JB
  // is an ordinary nullable column outside the key, so one type can hold only one amount per
  // resolution and year.
  tabela(a, QStringLiteral("KX_LIMITY_WPF_JB"),
         QStringLiteral("CREATE TABLE KX_LIMITY_WPF_JB (ID_JB INTEGER NOT NULL, ID_UCHWALY INTEGER NOT NULL, ROK CHAR(4) "
                        "NOT NULL, KWOTA DOUBLE PRECISION, "
                        "CONSTRAINT KX_LIMITY_WPF_JB_PRIMARY PRIMARY KEY (ID_JB, ID_UCHWALY, ROK))"));
  tabela(a, QStringLiteral("KX_LIMITY_WPF_ZAD"),
         QStringLiteral("CREATE TABLE KX_LIMITY_WPF_ZAD (ID_ZADANIA INTEGER NOT NULL, ID_UCHWALY INTEGER NOT NULL, ROK "
                        "CHAR(4) NOT NULL, KWOTA DOUBLE PRECISION, "
                        "CONSTRAINT KX_LIMITY_WPF_ZAD_PRIMARY PRIMARY KEY (ID_ZADANIA, ID_UCHWALY, ROK))"));
  tabela(a, QStringLiteral("KX_LIMITY_WPF_TYP"),
         QStringLiteral("CREATE TABLE KX_LIMITY_WPF_TYP (ID_TYP INTEGER NOT NULL, ID_JB INTEGER, ID_UCHWALY INTEGER NOT "
                        "NULL, ROK CHAR(4) NOT NULL, KWOTA DOUBLE PRECISION, "
                        "CONSTRAINT KX_LIMITY_WPF_TYP_PRIMARY PRIMARY KEY (ID_TYP, ID_UCHWALY, ROK))"));
}

void Krok0830(TAktualizacjaBazy& a) {
  // Only groups whose KOD_0 is DM00 or DB00 are set to level 0. Other groups keep their LEVEL_GRP.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_GRUPY_PAR_X SET LEVEL_GRP = 0 WHERE KOD_0 IN ('DM00', 'DB00')"));
}

void Krok0840(TAktualizacjaBazy& a) {
  // Existing sources get the column default of 0 for both new fields.
  a.DodajPole(QStringLiteral("KX_S_ZRFIN"), QStringLiteral("POCHODZENIE"), QStringLiteral("POCHODZENIE INTEGER DEFAULT 0"));
  a.DodajPole(QStringLiteral("KX_S_ZRFIN"), QStringLiteral("KWALIFIKOWANE"),
              QStringLiteral("KWALIFIKOWANE INTEGER DEFAULT 0"));
}

// Group indicators of the forecast; formulas of the debt rows; the forecast resolution of 2011.
void Krok0850(TAktualizacjaBazy& a) {
  // Suffix giving the name columns WIN1250 with the Polish collation PXW_PLK.
  const QString pl = QStringLiteral(" CHARACTER SET WIN1250 COLLATE PXW_PLK");
  // Each table is created with its key trigger. The arguments are the table name, its DDL, the
  // trigger name and the key column.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_WPF_PROG_WSK"),
                         QStringLiteral("CREATE TABLE KX_WPF_PROG_WSK (IDD_WSK INTEGER NOT NULL, IDD INTEGER NOT NULL, "
                                        "ROK CHAR(4), WARTOSC DOUBLE PRECISION, ATTR INTEGER, "
                                        "CONSTRAINT KX_WPF_PROG_WSK_PRIMARY PRIMARY KEY (IDD_WSK))"),
                         QStringLiteral("TRIG_KX_WPF_PROG_WSK"), QStringLiteral("IDD_WSK"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_WPF_ZESTAWY_WSK"),
                         QStringLiteral("CREATE TABLE KX_WPF_ZESTAWY_WSK (ID_ZW INTEGER NOT NULL, NAZWA_ZESTAWU "
                                        "VARCHAR(252)%1, ROK CHAR(4) CHARACTER SET WIN1250, "
                                        "CONSTRAINT PK_KX_WPF_ZESTAWY_WSK PRIMARY KEY (ID_ZW))")
                             .arg(pl),
                         QStringLiteral("TRIG_KX_WPF_ZESTAWY_WSK"), QStringLiteral("ID_ZW"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_WPF_WSKAZNIK_GRUPOWY"),
                         QStringLiteral("CREATE TABLE KX_WPF_WSKAZNIK_GRUPOWY (ID_WG INTEGER NOT NULL, ID_ZW INTEGER NOT "
                                        "NULL, NAZWA_WSKAZNIKA VARCHAR(252)%1, WARTOSC_WSKAZNIKA DOUBLE PRECISION, "
                                        "CONSTRAINT PK_KX_WPF_WSKAZNIK_GRUPOWY PRIMARY KEY (ID_WG))")
                             .arg(pl),
                         QStringLiteral("TRIG_KX_WPF_WSKAZNIK_GRUPOWY"), QStringLiteral("ID_WG"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_WPF_WSKAZNIKI_W_GRUPIE"),
                         QStringLiteral("CREATE TABLE KX_WPF_WSKAZNIKI_W_GRUPIE (ID_WWG INTEGER NOT NULL, ID_ZW INTEGER "
                                        "NOT NULL, ID_WG INTEGER NOT NULL, ID_POZ_WPF CHAR(4), ROK CHAR(4), "
                                        "CONSTRAINT PK_KX_WPF_WSKAZNIKI_W_GRUPIE PRIMARY KEY (ID_WWG))"),
                         QStringLiteral("TRIG_KX_WPF_WSKAZNIKI_W_GRUPIE"), QStringLiteral("ID_WWG"));
  const QString w = QStringLiteral("W");
  // Overwrites the SB_100 task formula of Krok0810. B120 now sums expenditure positions of the six
  // listed chapters.
  zapiszFormule(a, "B120", "SQL",
                planUchwaly(w, QStringLiteral("P.ROZDZIAL in ('75017', '75018', '75019', '75020', '75022', '75023')")));
  // No flow is given. Paragraphs 955 and 957 are summed over every flow and checked against
  // S_PARD.
  zapiszFormule(a, "D100", "SQL", planUchwaly(QString(), filtrParagrafow(QStringLiteral("'955', '957'"), QString(), true)));
  // G110 uses flow "R", so its paragraphs are checked against S_PARW.
  zapiszFormule(a, "G110", "SQL",
                planUchwaly(QStringLiteral("R"),
                            filtrParagrafow(QStringLiteral("'982', '992', '993'"), QStringLiteral("R"), true)));
  zapiszFormule(a, "G120", "SQL",
                planUchwaly(w, filtrParagrafow(QStringLiteral("'801', '806', '807', '808', '811', '812', '813'"), w,
                                               true)));
  // K100 uses flow "P", so its paragraphs are checked against S_PARD.
  zapiszFormule(a, "K100", "SQL",
                planUchwaly(QStringLiteral("P"), filtrParagrafow(QStringLiteral("'931', '941', '942', '951', '952', "
                                                                                "'953'"),
                                                                 QStringLiteral("P"), true)));
  // Commits the new tables and formulas before the data move, so a failure there does not undo
  // them.
  a.Zatwierdz();

  // financing-plan rows entered on the draft plan of 2011 belong to its forecast
  const QVariant plan = a.Wartosc(QStringLiteral("SELECT MIN(ID_UCHWALY) FROM KX_UCHWALY_N WHERE ROKB = '2011' AND "
                                                 "TYPSPR = 'KX' AND PODTYP = 8"));
  // Moves rows only when the earliest 2011 plan (TYPSPR 'KX', PODTYP 8) exists and has financing
  // rows with IDD 0. Otherwise, and on a rerun after the move, nothing happens.
  if (!plan.isNull() && a.JestWiersz(QStringLiteral("SELECT FIRST 1 1 FROM KX_ZADANIA_K WHERE IDD = 0 AND "
                                                    "ID_UCHWALY = :U"),
                                     Parametry({{"U", plan}}))) {
    // The earliest 2011 forecast resolution (TYPSPR 'PW', PODTYP 8). One is created below when
    // there is none.
    QVariant prognoza = a.Wartosc(QStringLiteral("SELECT MIN(ID_UCHWALY) FROM KX_UCHWALY_N WHERE ROKB = '2011' AND "
                                                 "TYPSPR = 'PW' AND PODTYP = 8"));
    if (prognoza.isNull()) {
      // Creates the forecast resolution with key 0 and reads the assigned key back through
      // RETURNING. It gets status 1, is dated 15 Nov 2010, takes effect on 1 Jan 2011 and has
      // KOLEJ_U 100.
      db::Statement s(a.DB(), QStringLiteral("INSERT INTO KX_UCHWALY_N (ID_UCHWALY, ROKB, STATUS, TYPSPR, DATAROZP, "
                                             "DATA_U, DATA_UOD, PODTYP, KOLEJ_U) VALUES (0, '2011', 1, 'PW', :DZIS, "
                                             ":DATA_U, :DATA_UOD, 8, 100) RETURNING ID_UCHWALY"));
      s.setParams(Parametry(
          {{"DZIS", TAktualizacjaBazy::Dzisiaj()}, {"DATA_U", QDate(2010, 11, 15)}, {"DATA_UOD", QDate(2011, 1, 1)}}));
      s.execute();
      prognoza = s.value(0);
      // The new resolution is committed before rows are moved to it, so it stays even if the move
      // fails.
      a.Zatwierdz();
    }
    // A row moves only if the forecast lacks a row with the same task, ROKB, ROK and ID_ZF at IDD
    // 0. Rows that would collide stay on the plan.
    a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA_K K SET K.ID_UCHWALY = :PW WHERE K.IDD = 0 AND K.ID_UCHWALY = :KX AND "
                             "NOT EXISTS (SELECT 1 FROM KX_ZADANIA_K K2 WHERE K2.ID_UCHWALY = :PW AND K2.IDD = 0 AND "
                             "K2.ID_ZADANIA = K.ID_ZADANIA AND K2.ROKB = K.ROKB AND K2.ROK = K.ROK AND K2.ID_ZF = "
                             "K.ID_ZF)"),
              Parametry({{"PW", prognoza}, {"KX", plan}}));
  }
  // Puts A130 at level 2 with code '-' and PARENT 1120.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET PARENT = 1120, KOD = '-', POZIOM = 2 WHERE ID = 'A130'"));
}

void Krok0860(TAktualizacjaBazy& a) {
  // The unit dictionary gets a code column VARCHAR(36).
  a.DodajPole(QStringLiteral("KX_S_JB"), QStringLiteral("KOD_BESTIA"), QStringLiteral("KOD_BESTIA VARCHAR(36)"));
}

void Krok0870(TAktualizacjaBazy& a) { a.WstawZPrawami(86, 86); }

// Print and display flags of the forecast rows; limits by contract; the statutory rows locked.
void Krok0880(TAktualizacjaBazy& a) {
  const QString slownik = QStringLiteral("KX_S_WPF");
  a.DodajPole(slownik, QStringLiteral("SKROT"), QStringLiteral("SKROT VARCHAR(50)"));
  a.DodajPole(slownik, QStringLiteral("DRUKOWANIE"), QStringLiteral("DRUKOWANIE INTEGER DEFAULT 1 NOT NULL"));
  a.DodajPole(slownik, QStringLiteral("POKAZYWANIE"), QStringLiteral("POKAZYWANIE INTEGER DEFAULT 1 NOT NULL"));
  tabela(a, QStringLiteral("KX_LIMITY_WPF_UM"),
         QStringLiteral("CREATE TABLE KX_LIMITY_WPF_UM (ID_UMOWY INTEGER NOT NULL, ID_UCHWALY INTEGER NOT NULL, ROK "
                        "CHAR(4) NOT NULL, KWOTA DOUBLE PRECISION, "
                        "CONSTRAINT KX_LIMITY_WPF_UM_PRIMARY PRIMARY KEY (ID_UMOWY, ID_UCHWALY, ROK))"));
  // Commits the new columns and table before the updates below use them.
  a.Zatwierdz();
  // the index is the step's last work: once it exists, the flags set by users stay
  const QString indeks = QStringLiteral("KX_S_WPF_KOLEJ_UNIQUE");
  // The unique index is created last, so its presence means every update below has already run. A
  // rerun then keeps the flags users have set since.
  if (a.JestIndeks(indeks)) return;
  // Every row becomes editable, deletable, printed and shown. The statutory rows are then locked
  // again below.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET EDYCJA = 1, USUWANIE = 1, DRUKOWANIE = 1, POKAZYWANIE = 1"));
  // the programme positions follow the row, or they would name a row that is gone
  zmienIdWiersza(a, "F200", "F100");
  // Locks editing and deleting of every key in kWierszeUstawowe. Rows added by users stay
  // unlocked.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET EDYCJA = 0, USUWANIE = 0 WHERE ID IN (%1)").arg(listaUstawowych()));
  // These positions must leave KOLEJ distinct before the unique index on KOLEJ is created. Any
  // duplicate still left makes the index creation fail.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET KOLEJ = 1121 WHERE ID = 'A130'"));
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET KOLEJ = 2140 WHERE ID = 'B140'"));
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET KOLEJ = 2150 WHERE ID = 'B150'"));
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET SUMA = 3 WHERE ID = 'M100'"));
  a.Zatwierdz();
  // Index creation is the step's marker of completion, as checked above.
  a.UtworzIndeks(indeks, QStringLiteral("CREATE UNIQUE INDEX KX_S_WPF_KOLEJ_UNIQUE ON KX_S_WPF (KOLEJ)"));
}

void Krok0890(TAktualizacjaBazy& a) {
  // Menu functions of number 86 are updated before rights for 87 and 88 are inserted.
  UprawnieniaAktualizacji::AktualizujFunkcjeMenu(a.dm, 86, 86);
  a.WstawZPrawami(87, 88);
}

void Krok0900(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_S_WPF"), QStringLiteral("VERALG"), QStringLiteral("VERALG INTEGER DEFAULT 0 NOT NULL"));
  // The VERALG = 0 condition keeps a value already set on O100. Every other row keeps the default
  // of 0.
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET VERALG = 1 WHERE ID = 'O100' AND VERALG = 0"));
}

void Krok0910(TAktualizacjaBazy& a) {
  // Rewrites SKROT and NAZWA of each statutory row, even over user edits. Ids absent from KX_S_WPF
  // are simply not matched.
  for (const WierszUstawowy& w : kWierszeUstawowe)
    a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET SKROT = :SKROT, NAZWA = :NAZWA WHERE ID = :ID"),
              Parametry({{"SKROT", QString::fromUtf16(w.skrot)}, {"NAZWA", pelnaNazwa(w)}, {"ID", w.id}}));
}

// Execution values of the forecast's programmes by year and period.
void Krok0920(TAktualizacjaBazy& a) {
  // The table itself has only the ID key. The index below makes (position, year, period) unique,
  // so each position has one value per year and period.
  tabela(a, QStringLiteral("KX_WPF_PROG_WART_WYK"),
         QStringLiteral("CREATE TABLE KX_WPF_PROG_WART_WYK (ID INTEGER NOT NULL, ID_WPF_PROG_POZ INTEGER NOT NULL, ROK "
                        "INTEGER, OKRES CHAR(2) CHARACTER SET WIN1250 COLLATE PXW_PLK, WARTOSC DECIMAL(18,4), "
                        "CONSTRAINT PK_KX_WPF_PROG_WART_WYK PRIMARY KEY (ID))"));
  a.UtworzIndeks(QStringLiteral("KX_WPF_PROG_WART_WYK_ROKOKRES"),
                 QStringLiteral("CREATE UNIQUE INDEX KX_WPF_PROG_WART_WYK_ROKOKRES ON KX_WPF_PROG_WART_WYK "
                                "(ID_WPF_PROG_POZ, ROK, OKRES)"));
  // Key trigger on ID. utworzLubZmien makes the statement replace an existing trigger of that
  // name.
  a.Wykonaj(WyzwalaczKluczaDDL(QStringLiteral("KX_WPF_PROG_WART_WYK_TRIG"), QStringLiteral("KX_WPF_PROG_WART_WYK"),
                               QStringLiteral("ID"), {.utworzLubZmien = true}));
}

void Krok0930(TAktualizacjaBazy& a) { wymagajProcedury(a, ProceduryAktualizacji::KonwertujWielkosciPoczatkowe); }

// The credit register's tables; the settings of the print forms.
void Krok0940(TAktualizacjaBazy& a) {
  // The credit tables are created by dmMain and committed before the print-form table is built.
  dmMain::UtworzTabeleKredytow();
  a.Zatwierdz();
  // Column list of KX_DANE_FORMATKI, built group by group with one type per group. The primary key
  // clause must come last, after every column.
  QStringList kolumny = {"ID_DF INTEGER NOT NULL", "DZIAL VARCHAR(3)", "ROZDZIAL VARCHAR(5)", "PAR VARCHAR(3)",
                         "PAR4 VARCHAR(2)", "ZADANIE VARCHAR(20)"};
  for (const char* k : {"JEDN", "ZRFIN", "PRZEWWYK"}) kolumny << QLatin1String(k) + QStringLiteral(" VARCHAR(32)");
  for (const char* k : {"WYK", "WYK_2"}) kolumny << QLatin1String(k) + QStringLiteral(" VARCHAR(16)");
  for (const char* k : {"PRZEPLYW", "DOD_CZESC_BUD", "DOD_PAR_BIERZ", "DOD_PAR_MAJ", "DOD_PAR_WPF", "DOD_PAR_WPI"})
    kolumny << QLatin1String(k) + QStringLiteral(" SMALLINT");
  for (const char* k : {"UK_PLANUR", "UK_PLANZM", "UK_PRZEW", "UK_WYK", "UK_WYK_2", "UK_PLAN_2"})
    kolumny << QLatin1String(k) + QStringLiteral(" VARCHAR(10)");
  for (const char* k : {"DOD_ZADNAD", "DOD_TJ", "DOD_JB", "DOD_GRPAR", "DOD_GRZAD", "DOD_RODZZAD"})
    kolumny << QLatin1String(k) + QStringLiteral(" VARCHAR(1024)");
  for (const char* k : {"DOD_POZZER", "DOD_ZADNADRZ", "DOD_ZADUZUP", "DOD_POZ_PLANU", "DOD_PAR_UE"})
    kolumny << QLatin1String(k) + QStringLiteral(" SMALLINT");
  for (const char* k : {"SZ_DZIAL", "SZ_ROZDZIAL", "SZ_PAR", "SZ_ZADANIE", "SZ_JEDN", "SZ_ZRFIN", "SZ_GRPAR"})
    kolumny << QLatin1String(k) + QStringLiteral(" VARCHAR(2)");
  for (const char* k : {"DRUK_ND", "DRUK_NR", "DRUK_NP", "DRUK_NJ", "DRUK_NZR", "DRUK_NG", "DRUK_NDW", "DRUK_NNS",
                        "DRUK_NRD", "DRUK_NRR", "DRUK_NRP", "DRUK_NRKZ", "DRUK_NRJ", "DRUK_NRZR", "DRUK_NRGR", "DRUK_CZ",
                        "DRUK_FIL", "DRUK_PUR", "DRUK_PW", "DRUK_PW2"})
    kolumny << QLatin1String(k) + QStringLiteral(" SMALLINT");
  for (const char* k : {"NAZWA_NAGLOWKA", "NAGLOWEK1", "NAGLOWEK2"})
    kolumny << QLatin1String(k) + QStringLiteral(" VARCHAR(128)");
  for (const char* k : {"DRUK_GROSZ", "DRUK_NZ", "DRUK_INFO"}) kolumny << QLatin1String(k) + QStringLiteral(" SMALLINT");
  kolumny << QStringLiteral("NAGLOWEK3 VARCHAR(128)")
          << QStringLiteral("CONSTRAINT PK_KX_DANE_FORMATKI PRIMARY KEY (ID_DF)");
  // The table is created only when missing. A column added to this list later does not reach a
  // database that already has the table.
  tabela(a, QStringLiteral("KX_DANE_FORMATKI"),
         QStringLiteral("CREATE TABLE KX_DANE_FORMATKI (%1)").arg(kolumny.join(QStringLiteral(", "))));
  a.Wykonaj(WyzwalaczKluczaDDL(QStringLiteral("TRIG_KX_DANE_FORMATKI_1"), QStringLiteral("KX_DANE_FORMATKI"),
                               QStringLiteral("ID_DF"), {.utworzLubZmien = true}));
}

void Krok0950(TAktualizacjaBazy& a) { wymagajProcedury(a, ProceduryAktualizacji::KonwertujPrzewidywaneWykonanie); }

void Krok0960(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_WPF_PROG"), QStringLiteral("DLUGRECZNIE"), QStringLiteral("DLUGRECZNIE INTEGER"));
  a.DodajPole(QStringLiteral("KX_WPF_PROG"), QStringLiteral("DLUGWYKRECZNIE"), QStringLiteral("DLUGWYKRECZNIE INTEGER"));
}

void Krok0970(TAktualizacjaBazy& a) {
  // KOD_BESTIA starts here as CHAR(4), which pads short codes. For example, "1a" is stored as "1a"
  // plus two blanks; Krok1090 widens the column and trims them.
  a.DodajPole(QStringLiteral("KX_S_WPF"), QStringLiteral("KOD_BESTIA"), QStringLiteral("KOD_BESTIA CHAR(4)"));
  for (const WierszUstawowy& w : kWierszeUstawowe)
    a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET KOD_BESTIA = :KOD WHERE ID = :ID"),
              Parametry({{"KOD", w.kodBestia}, {"ID", w.id}}));
}

// Task groups of the subsidies.
void Krok0980(TAktualizacjaBazy& a) {
  // Code and name of each subsidy task group. All are expenditure groups (flow 'W') of type 2.
  const char16_t* const grupy[][2] = {
      {u"D1Po", u"Dotacje podmiotowe dla jednostek sektora finansów publicznych"},
      {u"D1Pr", u"Dotacje przedmiotowe dla jednostek sektora finansów publicznych"},
      {u"D1C", u"Dotacje celowe dla jednostek sektora finansów publicznych"},
      {u"D2Po", u"Dotacje podmiotowe dla jednostek spoza sektora finansów publicznych"},
      {u"D2Pr", u"Dotacje przedmiotowe dla jednostek spoza sektora finansów publicznych"},
      {u"D2C", u"Dotacje celowe dla jednostek spoza sektora finansów publicznych"}};
  for (const auto& g : grupy) {
    const QString kod = QString::fromUtf16(g[0]);
    // A code that already has a type-2 group is skipped. The same code under another type does not
    // count.
    if (a.JestWiersz(QStringLiteral("SELECT 1 FROM KX_S_GRUPYZ WHERE KOD = :KOD AND TYP_GR = 2"),
                     Parametry({{"KOD", kod}})))
      continue;
    // Key 0 is passed. KOD_0 repeats the code, and the group is valid from 1 Jan 2011 to the open
    // end.
    a.Wykonaj(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA, DATA_OD, DATA_DO, KOD_0, PRZEPLYW, TYP_GR) "
                             "VALUES (0, :KOD, :NAZWA, :OD, :DO, :KOD, 'W', 2)"),
              Parametry({{"KOD", kod},
                         {"NAZWA", QString::fromUtf16(g[1])},
                         {"OD", QDate(2011, 1, 1)},
                         {"DO", dmMain::OtwartyKoniec}}));
  }
}

void Krok0990(TAktualizacjaBazy& a) {
  // Configuration row "TypB" with value 0. The description lists 0 and 1 as its values.
  a.WierszKonfiguracji(QStringLiteral("TypB"), QStringLiteral("typ budżetu: 0-sam 1-prok"), 0);
}

// ---------------------------------------------------------------- 1.00 to 1.29

void Krok1000(TAktualizacjaBazy& a) {
  // The five procedures run in the order listed here.
  for (const QString& n :
       {ProceduryAktualizacji::AktualizujTabeleWykonania, ProceduryAktualizacji::AktualizujKolumnyAutosumy,
        ProceduryAktualizacji::AktualizujTypSlownika, ProceduryAktualizacji::DodajAliasID,
        ProceduryAktualizacji::AktualizujWskaznikiSlownika})
    wymagajProcedury(a, n);
}

// Print definitions of the overall budget.
void Krok1010(TAktualizacjaBazy& a) {
  // Print parameters are keyed by (ID_DRUK, PARAM_ID), so each print holds one value per
  // parameter. The value columns cover text, integer, number, date and memo.
  tabela(a, QStringLiteral("KX_DRUK_PAR"),
         QStringLiteral("CREATE TABLE KX_DRUK_PAR (PARAM_ID INTEGER NOT NULL, ID_DRUK INTEGER NOT NULL, PARAM_VALUE_CHR "
                        "CHAR(250), PARAM_VALUE_INT INTEGER, PARAM_VALUE_NUM FLOAT, PARAM_VALUE_DAT DATE, "
                        "PARAM_VALUE_MEM %1, CONSTRAINT KX_DRUK_PAR_PRIMARY PRIMARY KEY (ID_DRUK, PARAM_ID))")
             .arg(kTekst));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_DRUK"),
                         QStringLiteral("CREATE TABLE KX_DRUK (ID_DRUK INTEGER NOT NULL, KLASA_W CHAR(3), KOD CHAR(10), "
                                        "NAZWA CHAR(250), UWAGI %1, DATA_OD DATE, DATA_DO DATE, USER_ID INTEGER, "
                                        "CONSTRAINT KX_DRUK_PRIMARY PRIMARY KEY (ID_DRUK))")
                             .arg(kTekst),
                         QStringLiteral("TRIG_KX_DRUK"), QStringLiteral("ID_DRUK"));
  // Print codes must be unique. Existing duplicate KOD values make the index creation fail.
  a.UtworzIndeks(QStringLiteral("KX_DRUK_KOD"), QStringLiteral("CREATE UNIQUE INDEX KX_DRUK_KOD ON KX_DRUK (KOD)"));
}

void Krok1020(TAktualizacjaBazy& a) {
  // Existing credits get 0 for the day-count mode and 365 days per year.
  a.DodajPole(QStringLiteral("KREDYT_SZCZEGOLY"), QStringLiteral("DNI_LICZENIE"),
              QStringLiteral("DNI_LICZENIE INTEGER DEFAULT 0"));
  a.DodajPole(QStringLiteral("KREDYT_SZCZEGOLY"), QStringLiteral("DNI_ILE_ROCZNIE"),
              QStringLiteral("DNI_ILE_ROCZNIE INTEGER DEFAULT 365"));
}

void Krok1030(TAktualizacjaBazy& a) {
  // Positions without a task carry 0 instead of NULL from here on.
  a.Wykonaj(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET ID_ZADANIA = 0 WHERE ID_ZADANIA IS NULL"));
}

// Measures and goals; names of the task levels.
void Krok1040(TAktualizacjaBazy& a) {
  // Long text type for descriptions, goals and remarks.
  const QString dlugi = QStringLiteral("VARCHAR(32000)");
  tabela(a, QStringLiteral("S_MIERNIKI"),
         QStringLiteral("CREATE TABLE S_MIERNIKI (ID_MIERNIK INTEGER NOT NULL, ID_MHIST INTEGER NOT NULL, KOD "
                        "VARCHAR(15), NAZWA VARCHAR(255), OPIS %1, TYP INTEGER, WSK_ALG INTEGER, KAT_POM INTEGER, "
                        "JMIARY VARCHAR(15), DATA_OD DATE, DATA_DO DATE, "
                        "CONSTRAINT PK_S_MIERNIKI PRIMARY KEY (ID_MIERNIK, ID_MHIST))")
             .arg(dlugi));
  tabela(a, QStringLiteral("KX_SPR_MIERNIKI"),
         QStringLiteral("CREATE TABLE KX_SPR_MIERNIKI (ID_SPRAW INTEGER NOT NULL, DATA_S DATE, DATA_ROZP TIMESTAMP, "
                        "STARTOPER INTEGER, DATA_ZATW DATE, ZATWOPER INTEGER, LASTMODIFY TIME, LASTOPERMOD INTEGER, "
                        "UWAGI %1, CONSTRAINT PK_KX_SPR_MIERNIKI PRIMARY KEY (ID_SPRAW))")
             .arg(dlugi));
  tabela(a, QStringLiteral("KX_MIERNIKI_W"),
         QStringLiteral("CREATE TABLE KX_MIERNIKI_W (ID_MIERNIK_W INTEGER NOT NULL, ID_MIERNIKI INTEGER, ID_ZADANIA "
                        "INTEGER, WART_T VARCHAR(255), WART_I INTEGER, WART_F FLOAT, WSK_F FLOAT, WSK_T VARCHAR(255), "
                        "RODZAJ INTEGER, ROKB_P CHAR(4), DATA_M DATE, ID_SPRAW INTEGER, TYP_SPRAW INTEGER, "
                        "CONSTRAINT PK_KX_MIERNIKI_W PRIMARY KEY (ID_MIERNIK_W))"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_MIERNIKI"),
                         QStringLiteral("CREATE TABLE KX_MIERNIKI (ID_MIERNIKI INTEGER NOT NULL, ID_CEL INTEGER, "
                                        "ID_MIERNIK INTEGER, CONSTRAINT PK_KX_MIERNIKI PRIMARY KEY (ID_MIERNIKI))"),
                         QStringLiteral("TRIG_KX_MIERNIKI_1"), QStringLiteral("ID_MIERNIKI"));
  a.UtworzTabeleZKluczem(QStringLiteral("KX_CELE"),
                         QStringLiteral("CREATE TABLE KX_CELE (ID_CEL INTEGER NOT NULL, ID_CHIST INTEGER NOT NULL, "
                                        "ID_ZADANIA INTEGER, CEL %1, DATA_C DATE, DATA_OD DATE, DATA_DO DATE, "
                                        "CONSTRAINT PK_KX_CELE PRIMARY KEY (ID_CEL, ID_CHIST))")
                             .arg(dlugi),
                         QStringLiteral("TRIG_KX_CELE_1"), QStringLiteral("ID_CEL"));
  // KX_MIERNIKI_W was created above without a key trigger, so its trigger is added separately.
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_KX_MIERNIKI_W_1"), QStringLiteral("KX_MIERNIKI_W"),
                          QStringLiteral("ID_MIERNIK_W"));
  a.DodajPole(QStringLiteral("KX_ZADANIA"), QStringLiteral("LEVEL_NO"), QStringLiteral("LEVEL_NO INTEGER"));
  a.WierszKonfiguracji(QStringLiteral("ZPoz"), QStringLiteral("Oznaczenie Poziomów Zadań"), 0);
  // Each row is a configuration key, its description and a label (the fourth argument). No value
  // is passed. The key's last two digits are the layout and the level, e.g. ZPoz12 is layout 1,
  // level 2, "Zadanie".
  const char16_t* const poziomy[][3] = {{u"ZPoz00", u"Układ poziomów 0 - Poziom 0", u"Zadanie"},
                                        {u"ZPoz01", u"Układ poziomów 0 - Poziom 1", u"Zadanie nadrzędne"},
                                        {u"ZPoz10", u"Układ poziomów 1 - Poziom 0", u"Działanie"},
                                        {u"ZPoz11", u"Układ poziomów 1 - Poziom 1", u"Podzadanie"},
                                        {u"ZPoz12", u"Układ poziomów 1 - Poziom 2", u"Zadanie"},
                                        {u"ZPoz20", u"Układ poziomów 2 - Poziom 0", u"Poddziałanie"},
                                        {u"ZPoz21", u"Układ poziomów 2 - Poziom 1", u"Działanie"},
                                        {u"ZPoz22", u"Układ poziomów 2 - Poziom 2", u"Podzadanie"},
                                        {u"ZPoz23", u"Układ poziomów 2 - Poziom 3", u"Zadanie"}};
  for (const auto& p : poziomy)
    a.WierszKonfiguracji(QString::fromUtf16(p[0]), QString::fromUtf16(p[1]), QVariant(), QString::fromUtf16(p[2]));
  // Commits LEVEL_NO and the configuration rows before the updates that fill the column.
  a.Zatwierdz();
  // The old ZAD_LEVEL maps the other way round: 0 becomes LEVEL_NO 1 and 1 becomes LEVEL_NO 0.
  // Only NULL values are set, so a rerun keeps values already given.
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET LEVEL_NO = 1 WHERE ZAD_LEVEL = 0 AND LEVEL_NO IS NULL"));
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET LEVEL_NO = 0 WHERE ZAD_LEVEL = 1 AND LEVEL_NO IS NULL"));
}

void Krok1050(TAktualizacjaBazy& a) {
  // Any result other than 1 stops the step with AppError.
  if (dmMain::UtworzTabeleWskaznikowWPF() != 1)
    throw AppError(QStringLiteral("Nie utworzono tabel wskaźników indeksowych WPF."));
}

// Without a stamp of its own: 1.07 stamps next.
void Blok1070(TAktualizacjaBazy& a) {
  // A nullable DATE with no default, so existing credits have no interest-only date.
  a.DodajPole(QStringLiteral("KREDYT_SZCZEGOLY"), QStringLiteral("DATA_SAME_ODSETKI"),
              QStringLiteral("DATA_SAME_ODSETKI DATE"));
}

void Krok1070(TAktualizacjaBazy& a) {
  // NOT NULL with default 0, so every programme gets ID_JB 0.
  a.DodajPole(QStringLiteral("KX_S_PROGRAMY_WPI"), QStringLiteral("ID_JB"),
              QStringLiteral("ID_JB INTEGER DEFAULT 0 NOT NULL"));
}

// The positions' index of financing rows and their plan key. The key is made only over a
// consistent table: positions of a plan that no longer exists keep it from being created, as
// they always did, and are left as they are.
void Krok1080(TAktualizacjaBazy& a) {
  // Index on IDD of the financing rows, created only when missing.
  a.UtworzIndeks(QStringLiteral("IDX_KX_ZADANIA_K_IDD"),
                 QStringLiteral("CREATE INDEX IDX_KX_ZADANIA_K_IDD ON KX_ZADANIA_K (IDD)"));
  // Positions whose IDSPRAW names no unit plan would make the foreign key fail, so it is added
  // only when none exist. NULL IDSPRAW does not count against it.
  if (!a.JestWiersz(QStringLiteral("SELECT FIRST 1 1 FROM KX_BUDZET_J_POZ P WHERE P.IDSPRAW IS NOT NULL AND NOT EXISTS "
                                   "(SELECT 1 FROM KX_BUDZET_J B WHERE B.IDSPRAW = P.IDSPRAW)")))
    a.UtworzOgraniczenie(QStringLiteral("FK_KX_BUDZET_J_POZ_1"),
                         QStringLiteral("ALTER TABLE KX_BUDZET_J_POZ ADD CONSTRAINT FK_KX_BUDZET_J_POZ_1 FOREIGN KEY "
                                        "(IDSPRAW) REFERENCES KX_BUDZET_J (IDSPRAW) ON UPDATE CASCADE ON DELETE NO "
                                        "ACTION"));
  // Tasks with no parent get 0.
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA SET ZAD_PARENT = 0 WHERE ZAD_PARENT IS NULL"));
}

void Krok1090(TAktualizacjaBazy& a) {
  // The column is changed only while it is not VARCHAR or is shorter than 20, so a rerun does not
  // alter it again.
  if (a.TypPola(QStringLiteral("KX_S_WPF"), QStringLiteral("KOD_BESTIA")) != QLatin1String("VARCHAR") ||
      a.DlugoscPola(QStringLiteral("KX_S_WPF"), QStringLiteral("KOD_BESTIA")) < 20)
    ZmienZWidokami(a, QStringLiteral("KX_S_WPF"),
                   QStringLiteral("ALTER TABLE KX_S_WPF ALTER KOD_BESTIA TYPE VARCHAR(20) CHARACTER SET WIN1250"));
  // the blanks that filled the fixed width are no part of the codes
  a.Wykonaj(QStringLiteral("UPDATE KX_S_WPF SET KOD_BESTIA = TRIM(TRAILING FROM KOD_BESTIA) WHERE "
                           "CHAR_LENGTH(KOD_BESTIA) <> CHAR_LENGTH(TRIM(TRAILING FROM KOD_BESTIA))"));
}

void Krok1100(TAktualizacjaBazy& a) {
  // Uses the T_YESNO domain, which must already exist in the database.
  a.DodajPole(QStringLiteral("KX_S_WPF_KOLUM"), QStringLiteral("NIEDRUKOWALNA"), QStringLiteral("NIEDRUKOWALNA T_YESNO"));
}

void Krok1110(TAktualizacjaBazy& a) {
  // Existing rows are set to 0 only when the column was just added. DodajPole's result guards the
  // update, so a rerun changes nothing.
  if (a.DodajPole(QStringLiteral("KX_DECYDENCI"), QStringLiteral("TYP_D"),
                  QStringLiteral("TYP_D INTEGER DEFAULT 0 NOT NULL")))
    a.Wykonaj(QStringLiteral("UPDATE KX_DECYDENCI SET TYP_D = 0"));
  a.DodajPole(QStringLiteral("KX_DECYDENCI"), QStringLiteral("UPOWAZNIENIE"),
              QStringLiteral("UPOWAZNIENIE VARCHAR(32000) CHARACTER SET WIN1250"));
}

void Krok1120(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_S_KONTR"), QStringLiteral("BANK"), QStringLiteral("BANK VARCHAR(100)"));
}

void Krok1130(TAktualizacjaBazy& a) {
  // New amounts default to 0, and existing NULLs are set to 0 below.
  a.DodajPole(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("KWOTA_M"),
              QStringLiteral("KWOTA_M DOUBLE PRECISION DEFAULT 0"));
  a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA_K SET KWOTA_M = 0 WHERE KWOTA_M IS NULL"));
}

// Positions of the plans marked property (M) or current (B) by the groups of their paragraph.
void Krok1140(TAktualizacjaBazy& a) {
  // Marks a position 'M' when its paragraph is in a group of KOD_0 M000 or DM00. That group must
  // have RODZAJ 0, the same flow, and validity covering the resolution's DATA_UOD. Otherwise it is
  // 'B'. A position with no such group on that day is therefore current.
  a.UtworzTabele(QStringLiteral("V_GRPAR_BM"),
                 QStringLiteral("CREATE VIEW V_GRPAR_BM (IDD, PAR, RODZAJ) AS "
                                "SELECT P.IDD, P.PAR, CASE WHEN EXISTS (SELECT 1 FROM KX_GRUPY_PAR GP JOIN "
                                "KX_S_GRUPY_PAR_X G ON G.ID_GRPAR = GP.ID_GRPAR WHERE GP.PAR = P.PAR AND G.RODZAJ = 0 "
                                "AND G.PRZEPLYW = P.PRZEPLYW AND U.DATA_UOD BETWEEN G.DATA_OD AND G.DATA_DO AND "
                                "G.KOD_0 IN ('M000', 'DM00')) THEN 'M' ELSE 'B' END "
                                "FROM KX_BUDZET_J_POZ P JOIN KX_BUDZET_J B ON B.IDSPRAW = P.IDSPRAW "
                                "JOIN KX_UCHWALY U ON U.ID_UCHWALY = B.ID_UCHWALY ORDER BY P.IDD"));
}

void Krok1150(TAktualizacjaBazy& a) {
  // The alias IDs are filled first, then the dictionary code is widened.
  wymagajProcedury(a, ProceduryAktualizacji::UzupelnijAliasID);
  wymagajProcedury(a, ProceduryAktualizacji::PoszerzKodSlownika);
}

void Krok1160(TAktualizacjaBazy& a) {
  const QString t = QStringLiteral("KREDYT_SZCZEGOLY");
  a.DodajPole(t, QStringLiteral("DATA_ODSETEK"), QStringLiteral("DATA_ODSETEK DATE"));
  // Both rate columns default to 0. Existing credits are set to 0 only on the run that adds each
  // column.
  for (const char* k : {"MINIMALNA_WART_PROC", "WSPOLCZYNNIK_WART_PROC"})
    if (a.DodajPole(t, QLatin1String(k), QLatin1String(k) + QStringLiteral(" NUMERIC(18,4) DEFAULT 0")))
      a.Wykonaj(QStringLiteral("UPDATE KREDYT_SZCZEGOLY SET %1 = 0").arg(QLatin1String(k)));
}

void Krok1170(TAktualizacjaBazy& a) {
  wymagajProcedury(a, ProceduryAktualizacji::DodajCzyPusteKwoty);
  wymagajProcedury(a, ProceduryAktualizacji::DodajCzySqlNaStarcie);
}

// Capital instalments on their own yearly count.
void Krok1180(TAktualizacjaBazy& a) {
  const QString t = QStringLiteral("KREDYT_SZCZEGOLY");
  // On the run that adds it, the capital instalment count copies ILOSC_RAT_ROCZNIE. Existing
  // credits therefore keep one count for interest and capital.
  if (a.DodajPole(t, QStringLiteral("ILOSC_RAT_KAPITALU"), QStringLiteral("ILOSC_RAT_KAPITALU INTEGER")))
    a.Wykonaj(QStringLiteral("UPDATE KREDYT_SZCZEGOLY SET ILOSC_RAT_KAPITALU = ILOSC_RAT_ROCZNIE"));
  // Existing credits get 0 in the split field on the run that adds it.
  if (a.DodajPole(t, QStringLiteral("ROZDZIELENIE_SPLATY_KAPITALU"),
                  QStringLiteral("ROZDZIELENIE_SPLATY_KAPITALU INTEGER DEFAULT 0")))
    a.Wykonaj(QStringLiteral("UPDATE KREDYT_SZCZEGOLY SET ROZDZIELENIE_SPLATY_KAPITALU = 0"));
  a.DodajPole(t, QStringLiteral("DATA_KAPITALU"), QStringLiteral("DATA_KAPITALU DATE"));
  // Every existing repayment row gets 1 when the column is added.
  if (a.DodajPole(QStringLiteral("KREDYT_SPLATA"), QStringLiteral("SPLATA_KAPITALU"),
                  QStringLiteral("SPLATA_KAPITALU INTEGER DEFAULT 1")))
    a.Wykonaj(QStringLiteral("UPDATE KREDYT_SPLATA SET SPLATA_KAPITALU = 1"));
}

void Krok1190(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_LIMITY_WPF_ZAD"), QStringLiteral("KWOTA_M"),
              QStringLiteral("KWOTA_M DOUBLE PRECISION DEFAULT 0"));
  a.DodajPole(QStringLiteral("KX_LIMITY_WPF_ZAD"), QStringLiteral("KWOTA_B"),
              QStringLiteral("KWOTA_B DOUBLE PRECISION DEFAULT 0"));
  // Existing limits become wholly current. For example, KWOTA 500 gives KWOTA_M 0 and KWOTA_B 500.
  // Only NULLs are set, so values entered later stay.
  a.Wykonaj(QStringLiteral("UPDATE KX_LIMITY_WPF_ZAD SET KWOTA_M = 0 WHERE KWOTA_M IS NULL"));
  a.Wykonaj(QStringLiteral("UPDATE KX_LIMITY_WPF_ZAD SET KWOTA_B = KWOTA WHERE KWOTA_B IS NULL"));
}

void Krok1200(TAktualizacjaBazy& a) { wymagajProcedury(a, ProceduryAktualizacji::DodajCzyZaokraglaj); }

void Krok1210(TAktualizacjaBazy& a) { wymagajProcedury(a, ProceduryAktualizacji::UtworzProcedureGrpPath); }

void Krok1220(TAktualizacjaBazy& a) {
  a.DodajPole(QStringLiteral("KX_S_GRUPY_PAR_X"), QStringLiteral("KOD_BESTIA"), QStringLiteral("KOD_BESTIA VARCHAR(5)"));
}

void Krok1230(TAktualizacjaBazy& a) {
  // The request key starts as a floating column. kluczWnioskuZadan converts it to INTEGER in 1.25.
  a.DodajPole(QStringLiteral("KX_ZADANIA_K"), QStringLiteral("ID_WNIOSKU"), QStringLiteral("ID_WNIOSKU DOUBLE PRECISION"));
}

void Krok1240(TAktualizacjaBazy& a) {
  // The name is widened only while shorter than 512.
  if (a.DlugoscPola(QStringLiteral("KX_S_WPF"), QStringLiteral("NAZWA")) < 512)
    ZmienZWidokami(a, QStringLiteral("KX_S_WPF"),
                   QStringLiteral("ALTER TABLE KX_S_WPF ALTER NAZWA TYPE VARCHAR(512) CHARACTER SET WIN1250"));
}

namespace {

// The request key of financing rows as an integer. Its values are kept: a column of the
// former floating type is copied into the integer one before it goes.
void kluczWnioskuZadan(TAktualizacjaBazy& a) {
  // The conversion can be run again. Each part checks what is already there, so a run cut off
  // between commits finishes on the next one.
  const QString t = QStringLiteral("KX_ZADANIA_K");
  const QString nowa = QStringLiteral("ID_WNIOSKU_C");
  // Only a non-integer ID_WNIOSKU is copied. A column that is already INTEGER, or none at all,
  // skips the copy.
  if (a.JestPole(t, QStringLiteral("ID_WNIOSKU")) &&
      a.TypPola(t, QStringLiteral("ID_WNIOSKU")) != QLatin1String("INTEGER")) {
    a.DodajPole(t, nowa, nowa + QStringLiteral(" INTEGER DEFAULT 0"));
    // Values pass through CAST into the temporary column, e.g. 12.0 becomes 12. NULLs keep the
    // column default of 0.
    a.Wykonaj(QStringLiteral("UPDATE KX_ZADANIA_K SET ID_WNIOSKU_C = CAST(ID_WNIOSKU AS INTEGER) WHERE ID_WNIOSKU IS "
                             "NOT NULL"));
    // The copy is committed before the old column is dropped, and the drop is committed before the
    // rename.
    a.Zatwierdz();
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_ZADANIA_K DROP ID_WNIOSKU"));
    a.Zatwierdz();
  }
  // Renames the temporary column whenever it remains, including after a run that dropped the old
  // column but stopped before this.
  if (a.JestPole(t, nowa)) {
    a.Wykonaj(QStringLiteral("ALTER TABLE KX_ZADANIA_K ALTER ID_WNIOSKU_C TO ID_WNIOSKU"));
    a.Zatwierdz();
  }
  // Adds the integer column when no earlier step created it, e.g. on a database that never had the
  // request key.
  a.DodajPole(t, QStringLiteral("ID_WNIOSKU"), QStringLiteral("ID_WNIOSKU INTEGER DEFAULT 0"));
  // The financing rows' key becomes six columns: task, ROKB, ROK, source, IDD and resolution. The
  // same task can thus appear once per resolution.
  a.UstawKluczGlowny(t, QStringLiteral("KX_ZADANIA_K_PRIMARY"),
                     {QStringLiteral("ID_ZADANIA"), QStringLiteral("ROKB"), QStringLiteral("ROK"),
                      QStringLiteral("ID_ZF"), QStringLiteral("IDD"), QStringLiteral("ID_UCHWALY")});
}

}  // namespace

void Krok1250(TAktualizacjaBazy& a) {
  kluczWnioskuZadan(a);
  // Existing limits get request 0 through NOT NULL with default 0, so the wider key below has a
  // value in every row.
  a.DodajPole(QStringLiteral("KX_LIMITY_WPF_ZAD"), QStringLiteral("ID_WNIOSKU"),
              QStringLiteral("ID_WNIOSKU INTEGER DEFAULT 0 NOT NULL"));
  // Limits now keep one amount per task, resolution, year and request.
  a.UstawKluczGlowny(QStringLiteral("KX_LIMITY_WPF_ZAD"), QStringLiteral("KX_LIMITY_WPF_ZAD_PRIMARY"),
                     {QStringLiteral("ID_ZADANIA"), QStringLiteral("ID_UCHWALY"), QStringLiteral("ROK"),
                      QStringLiteral("ID_WNIOSKU")});
}

// A second pass of the same conversion. Because each part checks its state first, it does only
// what 1.25 left undone and sets the key again.
void Krok1260(TAktualizacjaBazy& a) { kluczWnioskuZadan(a); }

// Sessions and the event log.
void Krok1270(TAktualizacjaBazy& a) {
  // GEN_SESSION feeds both the session and the event log triggers.
  a.UtworzGenerator(QStringLiteral("GEN_SESSION"));
  a.UtworzTabele(QStringLiteral("SEC_SESSION"),
                     QStringLiteral("CREATE TABLE SEC_SESSION (ID_SEC_SESSION INTEGER NOT NULL, MACADDRESS VARCHAR(12), "
                                    "IPADDRESS VARCHAR(15), DATA_START TIMESTAMP, DATA_STOP TIMESTAMP, "
                                    "CONSTRAINT PK_SEC_SESSION PRIMARY KEY (ID_SEC_SESSION))"));
  // Session keys come from GEN_SESSION when the key is NULL or 0.
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_SEC_SESSION"), QStringLiteral("SEC_SESSION"),
                          QStringLiteral("ID_SEC_SESSION"),
                          {.kiedy = PrzypisanieKlucza::GdyNullLubZero, .generator = QStringLiteral("GEN_SESSION")});
  a.UtworzTabele(QStringLiteral("S_SEC_LOG_S"),
                 QStringLiteral("CREATE TABLE S_SEC_LOG_S (ID_SEC_LOG_S INTEGER NOT NULL, SEC_LOG_TRYB INTEGER DEFAULT 0 "
                                "NOT NULL, KOD_LOG_S VARCHAR(15), SYSTEM VARCHAR(2), MODUL VARCHAR(15), FUNKCJA "
                                "VARCHAR(250), UWAGI %1, CONSTRAINT PK_S_SEC_LOG_S PRIMARY KEY (ID_SEC_LOG_S))")
                     .arg(kTekst));
  // No generator is named for the event codes' trigger, unlike the other two.
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_S_SEC_LOG_S"), QStringLiteral("S_SEC_LOG_S"),
                          QStringLiteral("ID_SEC_LOG_S"), {.kiedy = PrzypisanieKlucza::GdyNullLubZero});
  // The log refers to both sessions and event codes, so those two tables must be created first.
  a.UtworzTabele(QStringLiteral("SEC_LOG"),
                 QStringLiteral("CREATE TABLE SEC_LOG (ID_SEC_LOG INTEGER NOT NULL, ID_SEC_LOG_S INTEGER NOT NULL, "
                                "ID_SEC_SESSION INTEGER NOT NULL, ID_OPER INTEGER, DATA_LOG TIMESTAMP, "
                                "CONSTRAINT PK_SEC_LOG PRIMARY KEY (ID_SEC_LOG), "
                                "CONSTRAINT FK_SEC_LOG_SEC_SESSION FOREIGN KEY (ID_SEC_SESSION) REFERENCES SEC_SESSION "
                                "(ID_SEC_SESSION) ON UPDATE CASCADE ON DELETE NO ACTION, "
                                "CONSTRAINT FK_SEC_LOG_S_SEC_LOG_S FOREIGN KEY (ID_SEC_LOG_S) REFERENCES S_SEC_LOG_S "
                                "(ID_SEC_LOG_S) ON UPDATE CASCADE ON DELETE NO ACTION)"));
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_SEC_LOG"), QStringLiteral("SEC_LOG"), QStringLiteral("ID_SEC_LOG"),
                          {.kiedy = PrzypisanieKlucza::GdyNullLubZero, .generator = QStringLiteral("GEN_SESSION")});
  // Runs after TRIG_S_SEC_LOG_S exists, since each code row is inserted with key 0.
  for (const Zdarzenie& z : kZdarzenia) zapewnijKodZdarzenia(a, z);
}

void Krok1280(TAktualizacjaBazy& a) {
  // Configuration row "PEdL" with value 0.
  a.WierszKonfiguracji(QStringLiteral("PEdL"), QStringLiteral("Blokada edycji limitów wydatków dla roku bieżącego"),
                       0);
}

// The measures' own generator, above every key in use, and their key trigger.
void Krok1290(TAktualizacjaBazy& a) {
  a.UtworzGenerator(QStringLiteral("GEN_MIERNIKI"));
  // Commits only when PodniesGenerator reports that it changed the generator.
  if (a.PodniesGenerator(QStringLiteral("GEN_MIERNIKI"), QStringLiteral("S_MIERNIKI"), QStringLiteral("ID_MIERNIK"), 1))
    a.Zatwierdz();
  // The trigger is created after the generator is raised, so new measures get keys past the
  // existing ones.
  a.UtworzWyzwalaczKlucza(QStringLiteral("TRIG_S_MIERNIKI"), QStringLiteral("S_MIERNIKI"), QStringLiteral("ID_MIERNIK"),
                          {.kiedy = PrzypisanieKlucza::GdyNullLubZero, .generator = QStringLiteral("GEN_MIERNIKI")});
}

}  // namespace AktualizacjaBazy129

// The steps of 0.81 to 1.29, in version order, each with a version, a flag, a description and its
// function. Version 1.07 appears twice: first Blok1070, flagged false, then Krok1070, flagged
// true.
const KrokiAktualizacji& KrokiDo129() {
  using namespace AktualizacjaBazy129;
  // Built once, on the first call, and returned by reference afterwards.
  static const KrokiAktualizacji kroki = {
      {QStringLiteral("0.81"), true, QStringLiteral("wiersze i formuły WPF"), Krok0810},
      {QStringLiteral("0.82"), true, QStringLiteral("limity WPF"), Krok0820},
      {QStringLiteral("0.83"), true, QStringLiteral("poziom grup dochodów"), Krok0830},
      {QStringLiteral("0.84"), true, QStringLiteral("pochodzenie źródeł finansowania"), Krok0840},
      {QStringLiteral("0.85"), true, QStringLiteral("wskaźniki grupowe WPF"), Krok0850},
      {QStringLiteral("0.86"), true, QStringLiteral("kody jednostek w systemie Ministerstwa"), Krok0860},
      {QStringLiteral("0.87"), true, QStringLiteral("funkcja WPF"), Krok0870},
      {QStringLiteral("0.88"), true, QStringLiteral("wydruk i edycja wierszy WPF"), Krok0880},
      {QStringLiteral("0.89"), true, QStringLiteral("funkcje WPF"), Krok0890},
      {QStringLiteral("0.90"), true, QStringLiteral("wersje algorytmów WPF"), Krok0900},
      {QStringLiteral("0.91"), true, QStringLiteral("nazwy wierszy WPF"), Krok0910},
      {QStringLiteral("0.92"), true, QStringLiteral("wykonanie programów WPF"), Krok0920},
      {QStringLiteral("0.93"), true, QStringLiteral("wielkości początkowe WPF"), Krok0930},
      {QStringLiteral("0.94"), true, QStringLiteral("kredyty, ustawienia formatek"), Krok0940},
      {QStringLiteral("0.95"), true, QStringLiteral("przewidywane wykonanie WPF"), Krok0950},
      {QStringLiteral("0.96"), true, QStringLiteral("dług wpisywany ręcznie"), Krok0960},
      {QStringLiteral("0.97"), true, QStringLiteral("kody wierszy WPF w systemie Ministerstwa"), Krok0970},
      {QStringLiteral("0.98"), true, QStringLiteral("grupy zadań dotacji"), Krok0980},
      {QStringLiteral("0.99"), true, QStringLiteral("typ budżetu"), Krok0990},
      {QStringLiteral("1.00"), true, QStringLiteral("kolumny wykonania i formuły WPF"), Krok1000},
      {QStringLiteral("1.01"), true, QStringLiteral("definicje wydruków"), Krok1010},
      {QStringLiteral("1.02"), true, QStringLiteral("naliczanie odsetek"), Krok1020},
      {QStringLiteral("1.03"), true, QStringLiteral("pozycje bez zadania"), Krok1030},
      {QStringLiteral("1.04"), true, QStringLiteral("mierniki i cele, poziomy zadań"), Krok1040},
      {QStringLiteral("1.05"), true, QStringLiteral("wskaźniki indeksowe WPF"), Krok1050},
      {QStringLiteral("1.07"), false, QStringLiteral("okres samych odsetek"), Blok1070},
      {QStringLiteral("1.07"), true, QStringLiteral("jednostki programów WPI"), Krok1070},
      {QStringLiteral("1.08"), true, QStringLiteral("klucze pozycji planu"), Krok1080},
      {QStringLiteral("1.09"), true, QStringLiteral("dłuższe kody WPF w systemie Ministerstwa"), Krok1090},
      {QStringLiteral("1.10"), true, QStringLiteral("kolumny niedrukowalne"), Krok1100},
      {QStringLiteral("1.11"), true, QStringLiteral("typy decydentów"), Krok1110},
      {QStringLiteral("1.12"), true, QStringLiteral("banki kontrahentów"), Krok1120},
      {QStringLiteral("1.13"), true, QStringLiteral("kwoty majątkowe zadań"), Krok1130},
      {QStringLiteral("1.14"), true, QStringLiteral("widok rodzajów pozycji"), Krok1140},
      {QStringLiteral("1.15"), true, QStringLiteral("aliasy i daty słownika WPF"), Krok1150},
      {QStringLiteral("1.16"), true, QStringLiteral("odsetki i stopy kredytów"), Krok1160},
      {QStringLiteral("1.17"), true, QStringLiteral("puste kwoty i SQL na starcie"), Krok1170},
      {QStringLiteral("1.18"), true, QStringLiteral("raty kapitałowe"), Krok1180},
      {QStringLiteral("1.19"), true, QStringLiteral("limity majątkowe i bieżące"), Krok1190},
      {QStringLiteral("1.20"), true, QStringLiteral("zaokrąglanie WPF"), Krok1200},
      {QStringLiteral("1.21"), true, QStringLiteral("procedura drukowania harmonogramów"), Krok1210},
      {QStringLiteral("1.22"), true, QStringLiteral("kody grup paragrafów w systemie Ministerstwa"), Krok1220},
      {QStringLiteral("1.23"), true, QStringLiteral("wnioski kwot zadań"), Krok1230},
      {QStringLiteral("1.24"), true, QStringLiteral("dłuższe nazwy wierszy WPF"), Krok1240},
      {QStringLiteral("1.25"), true, QStringLiteral("klucze kwot i limitów zadań"), Krok1250},
      {QStringLiteral("1.26"), true, QStringLiteral("klucz kwot zadań"), Krok1260},
      {QStringLiteral("1.27"), true, QStringLiteral("sesje i dziennik zdarzeń"), Krok1270},
      {QStringLiteral("1.28"), true, QStringLiteral("blokada edycji limitów"), Krok1280},
      {QStringLiteral("1.29"), true, QStringLiteral("generator mierników"), Krok1290},
  };
  return kroki;
}
