// Upgrade step 0.41: the classification of the structural funds with its first contents, the
// types of financing sources.
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/upgrade/UprawnieniaAktualizacji.h"
#include "korvex/upgrade/AktualizacjaBazy052.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"

namespace AktualizacjaBazy052 {

namespace {

// Kinds of tree levels, in the order of their keys.
enum RodzajPoziomu { kFundusze, kProgram, kPriorytet, kOsPriorytetowa, kGrupaProgramow, kTypProgramow };
// Level-kind names in exactly the order of RodzajPoziomu, since the enum value of a tree row is
// used as an index into the keys inserted from this array.
const char16_t* const kRodzajePoziomow[] = {u"Fundusze", u"Program", u"Priorytet", u"Oś priorytetowa",
                                             u"Grupa programów", u"Typ programów"};
// Further level kinds, inserted only after the tree and the source types, so they get later keys;
// no tree row refers to them.
const char16_t* const kRodzajePoziomowDalsze[] = {u"Działanie", u"Poddziałanie", u"Schemat"};

// The tree in the order of its keys: each row under the nearest row above it one level up.
struct Wezel {
  // Depth from 1 to 4; a level-1 row is a root, and the value indexes the five-slot parent array
  // in Krok0410, so it must stay below 5.
  int poziom;
  const char16_t* kod;
  const char16_t* nazwa;
  // Codes joined by a comma and a space, such as "02, 08", or empty when the row has none; stored
  // as given in a CHAR(60) column.
  const char16_t* wojewodztwa;
  // Indexes the six level-kind keys, so it must be one of the six enum values.
  RodzajPoziomu rodzaj;
};
// A row may go at most one level deeper than the row before it, because its parent is taken as the
// last row inserted one level up. For example, the two level-4 rows after "Programy współpracy
// transnarodowej" both get that level-3 row as parent. The first level-1 row and its subtree are
// dated from 2004, and every later one from 2007.
const Wezel kDrzewo[] = {
    {1, u"20042006", u"FUNDUSZE NA LATA 2004-2006", u"", kFundusze},
    {2, u"PT", u"Program Operacyjny Pomoc Techniczna", u"", kProgram},
    {3, u"1", u"Wzmocnienie zdolności w zakresie zarządzania, monitorowania, oceny i kontroli Podstaw Wsparcia Wspólnoty (PWW)", u"", kPriorytet},
    {3, u"2", u"Wsparcie informatycznego systemu monitoringu i kontroli finansowej", u"", kPriorytet},
    {3, u"3", u"Upowszechnienie informacji i promocja funduszy strukturalnych", u"", kPriorytet},
    {2, u"RIMOW", u"Restrukturyzacja i modernizacja sektora żywnościowego oraz rozwój obszarów wiejskich na lata 2004 - 2006", u"", kProgram},
    {3, u"1", u"Wspieranie zmian i dostosowań w sektorze rolno-żywnościowym", u"", kPriorytet},
    {3, u"2", u"Zrównoważony rozwój obszarów wiejskich", u"", kPriorytet},
    {3, u"3", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"RPR", u"Sektorowy Program Operacyjny - Rybołówstwo i przetwórstwo ryb na lata 2004 - 2006", u"", kProgram},
    {3, u"1", u"Dostosowanie nakładu połowowego do zasobów", u"", kPriorytet},
    {3, u"2", u"Odnowa i modernizacja statków rybackich", u"", kPriorytet},
    {3, u"3", u"Ochrona i rozwój wodnych zasobów naturalnych, chów i hodowla ryb, rybackie urządzenia portowe, przetwórstwo i rynek rybny, rybołówstwo śródlądowe", u"", kPriorytet},
    {3, u"4", u"Inne działania", u"", kPriorytet},
    {3, u"5", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"RZL", u"Sektorowy Program Operacyjny Rozwój Zasobów Ludzkich 2004 - 2006", u"", kProgram},
    {3, u"1", u"Aktywna polityka rynku pracy oraz integracji zawodowej i społecznej", u"", kPriorytet},
    {3, u"2", u"Rozwój społeczeństwa opartego na wiedzy", u"", kPriorytet},
    {3, u"3", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"SPOT", u"Sektorowy Program Operacyjny - Transport w latach 2004 - 2006", u"", kProgram},
    {3, u"1", u"Zrównoważony gałęziowo rozwój transportu", u"", kPriorytet},
    {3, u"2", u"Bezpieczniejsza infrastruktura drogowa", u"", kPriorytet},
    {3, u"3", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"WKP", u"Sektorowy Program Operacyjny - Wzrost konkurencyjności przedsiębiorstw na lata 2004 - 2006", u"", kProgram},
    {3, u"1", u"Rozwój przedsiębiorczości i wzrost innowacyjności poprzez wzmocnienie instytucji otoczenia biznesu", u"", kPriorytet},
    {3, u"2", u"Bezpośrednie wsparcie przedsiębiorstw", u"", kPriorytet},
    {3, u"3", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"ZPORR", u"Zintegrowany Program Operacyjny Rozwoju Regionalnego na lata 2004 - 2006", u"", kProgram},
    {3, u"1", u"Rozbudowa i modernizacja infrastruktury służącej wzmacnianiu konkurencyjności regionów", u"", kPriorytet},
    {3, u"2", u"Wzmocnienie rozwoju zasobów ludzkich w regionach.", u"", kPriorytet},
    {3, u"3", u"Rozwój lokalny", u"", kPriorytet},
    {3, u"4", u"Pomoc techniczna", u"", kPriorytet},
    {1, u"20072013", u"FUNDUSZE NA LATA 2007-2013", u"", kFundusze},
    {2, u"POIiŚ", u"Program Operacyjny Infrastruktura i Środowisko na lata 2007-20013", u"", kProgram},
    {3, u"I. ", u"Gospodarka wodno - ściekowa", u"", kPriorytet},
    {3, u"II. ", u"Gospodarka odpadami i ochrona powierzchni ziemi", u"", kPriorytet},
    {3, u"III. ", u"Zarządzanie zasobami i przeciwdziałanie zagrożeniom środowiska", u"", kPriorytet},
    {3, u"IV. ", u"Przedsięwzięcia dostosowujące przedsiębiorstwa do wymogów ochrony środowiska", u"", kPriorytet},
    {3, u"V. ", u"Ochrona przyrody i kształtowanie postaw ekologicznych", u"", kPriorytet},
    {3, u"VI. ", u"Drogowa i lotnicza sieć TEN-T", u"", kPriorytet},
    {3, u"VII. ", u"Transport przyjazny środowisku", u"", kPriorytet},
    {3, u"VIII. ", u"Bezpieczeństwo transportu i krajowe sieci transportowe", u"", kPriorytet},
    {3, u"IX. ", u"Infrastruktura drogowa w Polsce Wschodniej", u"", kPriorytet},
    {3, u"X. ", u"Infrastruktura energetyczna przyjazna środowisku", u"", kPriorytet},
    {3, u"XI. ", u"Bezpieczeństwo energetyczne", u"", kPriorytet},
    {3, u"XII. ", u"Kultura i dziedzictwo kulturowe", u"", kPriorytet},
    {3, u"XIII. ", u"Bezpieczeństwo zdrowotne i poprawa efektywności systemu ochrony zdrowia", u"", kPriorytet},
    {3, u"XIV. ", u"Infrastruktura szkolnictwa wyższego", u"", kPriorytet},
    {3, u"XV. ", u"Pomoc techniczna – Europejski Fundusz Rozwoju Regionalnego", u"", kPriorytet},
    {3, u"XVI. ", u"Pomoc techniczna – Fundusz Spójności", u"", kPriorytet},
    {3, u"XVII. ", u"Konkurencyjność regionów", u"", kPriorytet},
    {2, u"POIG", u"Program Operacyjny Innowacyjna Gospodarka na lata 2007-2013", u"", kProgram},
    {3, u"1. ", u"Badania i rozwój nowoczesnych technologii", u"", kPriorytet},
    {3, u"2. ", u"Infrastruktura sfery B+R", u"", kPriorytet},
    {3, u"3. ", u"Kapitał dla innowacji", u"", kPriorytet},
    {3, u"4. ", u"Inwestycje w innowacyjne przedsięwzięcia", u"", kPriorytet},
    {3, u"5. ", u"Dyfuzja innowacji", u"", kPriorytet},
    {3, u"6. ", u"Polska gospodarka na rynku międzynarodowym", u"", kPriorytet},
    {3, u"7. ", u"Społeczeństwo informacyjne – budowa elektronicznej administracji", u"", kPriorytet},
    {3, u"8. ", u"Społeczeństwo informacyjne – zwiększanie innowacyjności gospodarki", u"", kPriorytet},
    {3, u"9. ", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"POKL", u"Program Operacyjny Kapitał Ludzki na lata 2007-2013", u"", kProgram},
    {3, u"I. ", u"Zatrudnienie i integracja społeczna", u"", kPriorytet},
    {3, u"II. ", u"Rozwój zasobów ludzkich i potencjału adaptacyjnego przedsiębiorstw oraz poprawa stanu zdrowia osób", u"", kPriorytet},
    {3, u"III. ", u"Wysoka jakość systemu oświaty", u"", kPriorytet},
    {3, u"IV. ", u"Szkolnictwo wyższe i nauka", u"", kPriorytet},
    {3, u"V. ", u"Dobre rządzenie", u"", kPriorytet},
    {3, u"VI. ", u"Rynek pracy otwarty dla wszystkich", u"", kPriorytet},
    {3, u"VII. ", u"Promocja integracji społecznej", u"", kPriorytet},
    {3, u"VIII. ", u"Regionalne kadry gospodarki", u"", kPriorytet},
    {3, u"IX. ", u"Rozwój wykształcenia i kompetencji w regionach", u"", kPriorytet},
    {3, u"X. ", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"PORPW", u"Program Operacyjny Rozwój Polski Wschodniej", u"", kProgram},
    {3, u"I. ", u"Nowoczesna gospodarka", u"", kPriorytet},
    {3, u"II. ", u"Wojewódzkie ośrodki wzrostu", u"", kPriorytet},
    {3, u"III. ", u"Infrastruktura transportowa", u"", kPriorytet},
    {3, u"IV. ", u"Pomoc techniczna", u"", kPriorytet},
    {2, u"POPT", u"Program Operacyjny Pomoc Techniczna na lata 2007-2013", u"", kProgram},
    {3, u"Oś priorytetowa 1", u"Wsparcie zasobów ludzkich", u"", kOsPriorytetowa},
    {3, u"Oś priorytetowa 2", u"Wsparcie informatyczne realizacji NSRO", u"", kOsPriorytetowa},
    {3, u"Oś priorytetowa 3", u"Wsparcie realizacji operacji funduszy strukturalnych", u"", kOsPriorytetowa},
    {3, u"Oś priorytetowa 4", u"Komunikacja i promocja", u"", kOsPriorytetowa},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa dolnośląskiego na lata 2007-2013", u"02", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa kujawsko-pomorskiego na lata 2007-2013", u"04", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa lubelskiego na lata 2007-2013", u"06", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa lubuskiego na lata 2007-2013", u"08", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa łódzkiego na lata 2007-2013", u"10", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa małopolskiego na lata 2007-2013", u"12", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa mazowieckiego na lata 2007-2013", u"14", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa opolskiego na lata 2007-2013", u"16", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa podkarpackiego na lata 2007-2013", u"18", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa podlaskiego na lata 2007-2013", u"20", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa pomorskiego na lata 2007-2013", u"22", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa śląskiego na lata 2007-2013", u"24", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa świętokrzyskiego na lata 2007-2013", u"26", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny Warmia i Mazury na lata 2007-2013", u"28", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa wielkopolskiego na lata 2007-2013", u"30", kProgram},
    {2, u"RPO", u"Regionalny Program Operacyjny dla województwa zachodniopomorskiego na lata 2007-2013", u"32", kProgram},
    {2, u"EWT", u"Programy Europejskiej Współpracy Terytorialnej", u"", kGrupaProgramow},
    {3, u"EWT", u"Programy współpracy transgranicznej", u"", kTypProgramow},
    {4, u"EWT", u"Polska (Województwo Zachodniopomorskie) – Niemcy (Meklemburgia/Pomorze Przednie - Brandenburgia),", u"32", kProgram},
    {4, u"EWT", u"Polska (Województwo Lubuskie) – Niemcy (Brandenburgia),", u"08", kProgram},
    {4, u"EWT", u"Polska  (Województo Dolnośląskie i Lubuskie)– Niemcy (Saksonia),", u"02, 08", kProgram},
    {4, u"EWT", u"Polska - Republika Czeska,", u"", kProgram},
    {4, u"EWT", u"Polska -  Republika Słowacka", u"", kProgram},
    {4, u"EWT", u"Polska –  Republika Litewska,", u"", kProgram},
    {4, u"EWT", u"Południowy Bałtyk (Polska - Szwecja – Dania – Litwa – Niemcy)", u"", kProgram},
    {3, u"EWT", u"Programy współpracy transnarodowej", u"", kTypProgramow},
    {4, u"EWT", u"Program Regionu Morza Bałtyckiego", u"", kProgram},
    {4, u"EWT", u"Program dla Europy Środkowej", u"", kProgram},
    {3, u"EWT", u"Programy współpracy międzyregionalnej", u"", kTypProgramow},
};

// A financing-source type as stored in KX_S_TYPY_ZRFIN.
struct TypZrodla {
  const char16_t* kod;
  const char16_t* nazwa;
};
// The first entry's code is the exact text the type lookup in Krok0410 searches for; renaming it
// makes that step throw. Its 16 characters fit the CHAR(20) KOD column.
const TypZrodla kTypyZrodel[] = {{u"Niekwalifikowane", u"Niekwalifikowane"},
                                 {u"BG", u"Budżet Gminy"},
                                 {u"UE", u"Fundusze Strukturalne"},
                                 {u"BP", u"Budżet Państwa"}};

// Inserts a row whose key the trigger gives; returns the key.
int wstaw(TAktualizacjaBazy& a, const QString& sql, const char* klucz, const QVariantMap& parametry) {
  // Appends a RETURNING clause for the key column, so the single execution also yields the key
  // that the trigger put in place of the 0 in the statement.
  db::Statement s(a.DB(), sql + QStringLiteral(" RETURNING ") + QLatin1String(klucz));
  s.setParams(parametry);
  s.execute();
  // The first returned column read as an integer is the new key.
  return s.value(0).toInt();
}

// Inserts one level kind with the same text as both code and name, and returns its key.
int wstawRodzajPoziomu(TAktualizacjaBazy& a, const char16_t* nazwa) {
  const QString n = QString::fromUtf16(nazwa);
  // The longest kinds, "Oś priorytetowa" and "Grupa programów", are 15 characters each, which
  // exactly fills the CHAR(15) KOD column of this table.
  return wstaw(a, QStringLiteral("INSERT INTO KX_S_POZ_KLAS_UE (ID_POZIOM, KOD, NAZWA) VALUES (0, :KOD, :NAZWA)"),
               "ID_POZIOM", {{QStringLiteral("KOD"), n}, {QStringLiteral("NAZWA"), n}});
}

}  // namespace

// Creates the five tables of the structural-fund classification, fills them the first time only,
// links every existing financing source to the type "Niekwalifikowane", and finally registers menu
// functions and default rights before committing. The contents are filled before the lookup at the
// type step, because that lookup throws when the type row is absent.
void Krok0410(TAktualizacjaBazy& a) {
  // Each call passes the table name, its DDL, the trigger name and the key column the trigger
  // fills. This table holds no rows after this step.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_ZADANIA_UE"),
         QStringLiteral("CREATE TABLE KX_ZADANIA_UE (ID_UE INTEGER NOT NULL, KOD CHAR(15) CHARACTER SET WIN1250 NOT "
                        "NULL, NAZWA CHAR(150) CHARACTER SET WIN1250, ID_KLAS_UE INTEGER NOT NULL, ID_KAT INTEGER, OPIS "
                        "BLOB SUB_TYPE TEXT SEGMENT SIZE 80 CHARACTER SET WIN1250, DATA_OD DATE NOT NULL, DATA_DO DATE "
                        "NOT NULL, CONSTRAINT KX_ZADANIA_UE_PRIMARY PRIMARY KEY (ID_UE))"),
         QStringLiteral("TRIG_KX_ZADANIA_UE"), QStringLiteral("ID_UE"));
  // ID_PARENT is NOT NULL, so roots store 0 rather than NULL. KOD fits the longest tree code, "Oś
  // priorytetowa 1", at 17 of its 20 characters. LASTMODIFY and LASTOPERMOD are NOT NULL, so every
  // insert below supplies both.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_S_KLAS_UE"),
         QStringLiteral("CREATE TABLE KX_S_KLAS_UE (ID_KLAS_UE INTEGER NOT NULL, POZIOM INTEGER NOT NULL, KOD "
                        "VARCHAR(20) CHARACTER SET WIN1250 NOT NULL, NAZWA VARCHAR(200) CHARACTER SET WIN1250, "
                        "ID_PARENT INTEGER NOT NULL, OPIS BLOB SUB_TYPE TEXT CHARACTER SET WIN1250, DATA_OD DATE NOT "
                        "NULL, DATA_DO DATE NOT NULL, ID_POZIOM INTEGER NOT NULL, WOJEWODZTWA CHAR(60) CHARACTER SET "
                        "WIN1250, LASTMODIFY TIMESTAMP NOT NULL, LASTOPERMOD INTEGER NOT NULL, "
                        "CONSTRAINT KX_S_KLAS_UE_PRIMARY PRIMARY KEY (ID_KLAS_UE))"),
         QStringLiteral("TRIG_KX_S_KLAS_UE"), QStringLiteral("ID_KLAS_UE"));
  // The level kinds that KX_S_KLAS_UE.ID_POZIOM points at; the tree rows store the keys read back
  // from these inserts.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_S_POZ_KLAS_UE"),
         QStringLiteral("CREATE TABLE KX_S_POZ_KLAS_UE (ID_POZIOM INTEGER NOT NULL, KOD CHAR(15) CHARACTER SET WIN1250 "
                        "NOT NULL, NAZWA CHAR(150) CHARACTER SET WIN1250, "
                        "CONSTRAINT KX_S_POZ_KLAS_UE_PRIMARY PRIMARY KEY (ID_POZIOM))"),
         QStringLiteral("TRIG_KX_S_POZ_KLAS_UE"), QStringLiteral("ID_POZIOM"));
  // Created empty; this step inserts no categories.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_S_KATEGORIE_UE"),
         QStringLiteral("CREATE TABLE KX_S_KATEGORIE_UE (ID_KAT INTEGER NOT NULL, KOD CHAR(15) CHARACTER SET WIN1250 "
                        "NOT NULL, NAZWA CHAR(150) CHARACTER SET WIN1250, OPIS BLOB SUB_TYPE TEXT CHARACTER SET "
                        "WIN1250, DATA_OD DATE NOT NULL, DATA_DO DATE NOT NULL, "
                        "CONSTRAINT KX_S_KATEGORIE_UE_PRIMARY PRIMARY KEY (ID_KAT))"),
         QStringLiteral("TRIG_KX_S_KATEGORIE_UE"), QStringLiteral("ID_KAT"));
  // The source types that the ID_TYP column added to KX_S_ZRFIN further down points at.
  a.UtworzTabeleZKluczem(QStringLiteral("KX_S_TYPY_ZRFIN"),
         QStringLiteral("CREATE TABLE KX_S_TYPY_ZRFIN (ID_TYP INTEGER NOT NULL, KOD CHAR(20) CHARACTER SET WIN1250 NOT "
                        "NULL, NAZWA CHAR(150) CHARACTER SET WIN1250, OPIS BLOB SUB_TYPE TEXT CHARACTER SET WIN1250, "
                        "CONSTRAINT KX_S_TYPY_ZRFIN_PRIMARY PRIMARY KEY (ID_TYP))"),
         QStringLiteral("TRIG_KX_S_TYPY_ZRFIN"), QStringLiteral("ID_TYP"));

  // The contents in one transaction: present whole or not at all. The rows are linked by the
  // keys the trigger actually gave them.
  const QVariant zawartosc = a.Wartosc(QStringLiteral("SELECT FIRST 1 1 FROM KX_S_POZ_KLAS_UE"));
  // The probe selects a constant from the first row, so an invalid result is taken to mean the
  // level-kind table is empty. Only then is anything inserted, which keeps a repeated run from
  // adding the contents a second time.
  if (!zawartosc.isValid()) {
    // One key per entry of kRodzajePoziomow, at the same index as its RodzajPoziomu value.
    int rodzaje[6];
    for (int i = 0; i < 6; ++i) rodzaje[i] = wstawRodzajPoziomu(a, kRodzajePoziomow[i]);
    // Slot n holds the key of the last row inserted at level n; slot 0 is never read, because
    // level-1 rows take 0 as their parent. The slots are not cleared at a new root; the row order
    // alone keeps every parent inside its own subtree.
    int rodzice[5] = {0, 0, 0, 0, 0};  // the last key of each level
    // Counts the level-1 rows seen so far minus one: 0 throughout the first subtree, 1 or more
    // afterwards.
    int pierwszeDrzewo = -1;
    for (const Wezel& w : kDrzewo) {
      if (w.poziom == 1) ++pierwszeDrzewo;
      // Example: the row "20072013" raises the counter from 0 to 1, so it and every row after it
      // get 2007-01-01, while the rows before it get 2004-01-01.
      const QDate od = pierwszeDrzewo == 0 ? QDate(2004, 1, 1) : QDate(2007, 1, 1);
      // Storing the returned key before the next row is read lets any deeper rows that follow take
      // this row as their parent.
      rodzice[w.poziom] = wstaw(
          a,
          QStringLiteral("INSERT INTO KX_S_KLAS_UE (ID_KLAS_UE, POZIOM, KOD, NAZWA, ID_PARENT, DATA_OD, DATA_DO, "
                         "ID_POZIOM, WOJEWODZTWA, LASTMODIFY, LASTOPERMOD) VALUES (0, :POZIOM, :KOD, :NAZWA, :ID_PARENT, "
                         ":DATA_OD, :DATA_DO, :ID_POZIOM, :WOJEWODZTWA, :LASTMODIFY, 0)"),
          "ID_KLAS_UE",
          {{QStringLiteral("POZIOM"), w.poziom},
           {QStringLiteral("KOD"), QString::fromUtf16(w.kod)},
           {QStringLiteral("NAZWA"), QString::fromUtf16(w.nazwa)},
           {QStringLiteral("ID_PARENT"), w.poziom == 1 ? 0 : rodzice[w.poziom - 1]},
           {QStringLiteral("DATA_OD"), od},
           {QStringLiteral("DATA_DO"), QDate(2080, 12, 31)},
           {QStringLiteral("ID_POZIOM"), rodzaje[w.rodzaj]},
           {QStringLiteral("WOJEWODZTWA"), QString::fromUtf16(w.wojewodztwa)},
           {QStringLiteral("LASTMODIFY"), QDateTime(QDate(2007, 1, 1), QTime(0, 0))}});
    }
    // The type keys are discarded; the lookup further down finds the needed key again by its code.
    for (const TypZrodla& t : kTypyZrodel)
      wstaw(a, QStringLiteral("INSERT INTO KX_S_TYPY_ZRFIN (ID_TYP, KOD, NAZWA) VALUES (0, :KOD, :NAZWA)"), "ID_TYP",
            {{QStringLiteral("KOD"), QString::fromUtf16(t.kod)}, {QStringLiteral("NAZWA"), QString::fromUtf16(t.nazwa)}});
    // Done after the tree, so these level kinds come after all the keys the tree rows refer to.
    for (const char16_t* n : kRodzajePoziomowDalsze) wstawRodzajPoziomu(a, n);
    // Commits the contents before the column change, so the type lookup can see the rows just
    // inserted.
    a.Zatwierdz();
  }

  // every financing source is of the type "Niekwalifikowane"
  const QVariant typ =
      a.Wartosc(QStringLiteral("SELECT MIN(ID_TYP) FROM KX_S_TYPY_ZRFIN WHERE KOD = 'Niekwalifikowane'"));
  // MIN over no rows yields NULL, so both an invalid and a null result mean that no type has the
  // code "Niekwalifikowane". The step stops here, before KX_S_ZRFIN is altered.
  if (!typ.isValid() || typ.isNull()) throw AppError(QStringLiteral("Brak typu źródła \"Niekwalifikowane\"."));
  // Adds ID_TYP as a NOT NULL INTEGER with the default "0". The update passed with it gives every
  // row still holding 0 the key of the "Niekwalifikowane" type, bound as :TYP.
  a.DodajPoleNotNull(QStringLiteral("KX_S_ZRFIN"), QStringLiteral("ID_TYP"), QStringLiteral("INTEGER"),
                     QStringLiteral("0"), QStringLiteral("UPDATE KX_S_ZRFIN SET ID_TYP = :TYP WHERE ID_TYP = 0"),
                     {{QStringLiteral("TYP"), typ}});

  // Both calls get the same number pair; the default rights are set only after the menu functions
  // have been inserted.
  UprawnieniaAktualizacji::WstawFunkcjeMenu(a.dm, 53, 54);
  UprawnieniaAktualizacji::UstawDomyslnePrawa(a.dm, 53, 54);
  // Commits the column change together with the menu and rights changes.
  a.Zatwierdz();
}

}  // namespace AktualizacjaBazy052
