/*
 * Builds the database fixture for the forecast version tests and the helpers that add data to it.
 * SetUp empties the forecast tables and seeds the period names, a twenty-row dictionary and the
 * execution column definitions, then commits. It also logs in a fresh account, whose id the
 * session keeps until TearDown. The helpers are called in chain order: resolution, version,
 * position, then values. Each of the first three returns the key the next one takes. zapisane
 * reads a version's values back as text lines, and wersjaWzorcowa builds and commits the standard
 * version.
 */
#include "WersjaWPFPomoc.h"

#include "common/dmUzytkownicy.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Statement.h"

namespace wpftest {

// The text must be a valid amount, because the result of Currency::parse is dereferenced directly.
// Callers pass only literals such as "500.55".
Currency kwota(const char* tekst) { return *Currency::parse(QString::fromLatin1(tekst)); }

namespace {

// One dictionary row written to KX_S_WPF by SetUp. id fills both ID and ID_ALIAS, and "Wiersz
// <id>" fills both NAZWA and SKROT.
struct WierszSlownika {
  const char* id;
  // parent holds the kolej of the parent row, or 0 for a top row. For example, A110 has parent 10,
  // which is the kolej of A100.
  int kolej;
  int parent;
  // In the table, rows with children (A100, B100, G100) have suma 2, rows with a formula have 3,
  // and all the others have 1.
  int suma;
  int poziom;
  const char* kod;
  // A formula over other row ids, such as "A100-B100". An empty string is stored as NULL in
  // AUTOSUMA.
  const char* wzor;
  // 0 for every row except W100 (1) and X100 (2).
  int typSlownika;
  // "T"/"N" flags written to CZY_ZAOKRAGLAJ and CZY_PUSTE_KWOTY. Only A110 has rounding set, and
  // only F100 has empty amounts set.
  const char* zaokraglaj;
  const char* puste;
};

// Twenty rows in kolej order, 10 to 200. The parent links form three groups: A100, B100 and G100
// each have two children.
const WierszSlownika kSlownik[] = {
    {"A100", 10, 0, 2, 0, "1.", "", 0, "N", "N"},     {"A110", 20, 10, 1, 1, "a)", "", 0, "T", "N"},
    {"A120", 30, 10, 1, 1, "b)", "", 0, "N", "N"},    {"B100", 40, 0, 2, 0, "2.", "", 0, "N", "N"},
    {"B110", 50, 40, 1, 1, "a)", "", 0, "N", "N"},    {"B120", 60, 40, 1, 1, "b)", "", 0, "N", "N"},
    {"C100", 70, 0, 3, 0, "3.", "A100-B100", 0, "N", "N"},
    {"D100", 80, 0, 1, 0, "4.", "", 0, "N", "N"},     {"E100", 90, 0, 3, 0, "5.", "D100+A110", 0, "N", "N"},
    {"F100", 100, 0, 1, 0, "6.", "", 0, "N", "T"},    {"G100", 110, 0, 2, 0, "7.", "", 0, "N", "N"},
    {"G110", 120, 110, 1, 1, "a)", "", 0, "N", "N"},  {"G120", 130, 110, 1, 1, "b)", "", 0, "N", "N"},
    {"H100", 140, 0, 1, 0, "8.", "", 0, "N", "N"},    {"J100", 150, 0, 1, 0, "9.", "", 0, "N", "N"},
    {"O100", 160, 0, 1, 0, "10.", "", 0, "N", "N"},   {"P100", 170, 0, 1, 0, "11.", "", 0, "N", "N"},
    {"M100", 180, 0, 1, 0, "12.", "", 0, "N", "N"},   {"W100", 190, 0, 3, 0, "W1", "A100-B100", 1, "N", "N"},
    {"X100", 200, 0, 1, 0, "X1", "", 2, "N", "N"},
};

// One execution column definition for KX_S_WPF_KOLUM. kolumna() finds it again by typ, r and
// okres.
struct Kolumna {
  const char* typ;
  // Year offset from the version's year: -4 means four years back, 0 the version's own year.
  int r;
  // A period code from the okresy table in SetUp. The empty code is the full-year execution.
  const char* okres;
  const char* opcjonalna;
  int kolejnosc;
};

// a plan shows four years back; a correction the year before; both the first quarter of the
// first year once it has passed
const Kolumna kKolumny[] = {
    {"PW", -4, "", "N", 1}, {"PW", -3, "", "N", 2}, {"PW", -1, "k3", "N", 3}, {"PW", -1, "pw", "N", 4},
    {"PW", 0, "k1", "T", 5}, {"KW", -1, "", "N", 1},  {"KW", 0, "k1", "T", 2}, {"KW", 0, "k2", "T", 3},
};

}  // namespace

// The base SetUp must run first because it provides DB(). The session must exist before zaloguj,
// which writes its UserID.
void WersjaWPFTest::SetUp() {
  KorvexDbTest::SetUp();
  sesja = std::make_unique<kxtest::SesjaTestu>();
  // The first list holds the read codes and the second the write codes, so P_Uchw and P_Oper are
  // granted both ways.
  zaloguj({QStringLiteral("WPF_p"), QStringLiteral("P_Uchw"), QStringLiteral("P_Oper")},
          {QStringLiteral("P_Uchw"), QStringLiteral("P_U1"), QStringLiteral("P_Oper")});
  // Tables are emptied from the values through positions and versions to the dictionary, so rows
  // that refer to others by IDD or ID are removed first.
  for (const char* t : {"KX_WPF_PROG_WART_WYK", "KX_WPF_PROG_WSK", "KX_WPF_PROG_WART", "KX_WPF_PROG_POZ", "KX_WPF_PROG",
                        "KX_WPF_SQL", "KX_S_WPF_KOLUM", "KX_S_WPF"})
    DB().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  // The date each period ends: the k quarters end in March to December, and both "" and "pw" end
  // on 31 December.
  const struct {
    const char* okres;
    int miesiac, dzien;
    const char* tytul;
  } okresy[] = {{"", 12, 31, "Wykonanie"}, {"k1", 3, 31, "I kw."},   {"k2", 6, 30, "II kw."},
                {"k3", 9, 30, "III kw."},  {"k4", 12, 31, "IV kw."}, {"pw", 12, 31, "Przewidywane"}};
  // KX_S_WPF_OKRES is not in the delete list. UPDATE OR INSERT ... MATCHING (OKRES) therefore
  // rewrites existing rows on each run instead of adding duplicates.
  for (const auto& o : okresy)
    DB().execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_WPF_OKRES (OKRES, MIESIAC, DZIEN, TUTUL) VALUES (:O, :M, :D, :T) "
                                "MATCHING (OKRES)"),
                 {{QStringLiteral("O"), QLatin1String(o.okres)},
                  {QStringLiteral("M"), o.miesiac},
                  {QStringLiteral("D"), o.dzien},
                  {QStringLiteral("T"), QString::fromUtf8(o.tytul)}});
  // Every row gets the same fixed columns: validity 2011-01-01 to 2080-12-31, the edit, delete,
  // print and show flags set to 1, and CZY_SQL_NA_STARCIE 'N'.
  for (const WierszSlownika& w : kSlownik)
    DB().execute(QStringLiteral("INSERT INTO KX_S_WPF (ID, ID_ALIAS, KOLEJ, KOD, NAZWA, SKROT, POZIOM, PARENT, SUMA, EDYCJA, "
                                "USUWANIE, DRUKOWANIE, POKAZYWANIE, VERALG, DATA_OD, DATA_DO, AUTOSUMA, AUTOSUMA_TYP, "
                                "TYPSLOWNIKA, CZY_ZAOKRAGLAJ, CZY_PUSTE_KWOTY, CZY_SQL_NA_STARCIE) VALUES (:ID, :ID, :K, "
                                ":KOD, :N, :N, :POZ, :P, :S, 1, 1, 1, 1, 0, '2011-01-01', '2080-12-31', :W, 0, :T, :Z, "
                                ":PU, 'N')"),
                 {{QStringLiteral("ID"), QLatin1String(w.id)},
                  {QStringLiteral("K"), w.kolej},
                  {QStringLiteral("KOD"), QLatin1String(w.kod)},
                  {QStringLiteral("N"), QStringLiteral("Wiersz ") + QLatin1String(w.id)},
                  {QStringLiteral("POZ"), w.poziom},
                  {QStringLiteral("P"), w.parent},
                  {QStringLiteral("S"), w.suma},
                  {QStringLiteral("W"), *w.wzor ? QVariant(QLatin1String(w.wzor)) : QVariant()},
                  {QStringLiteral("T"), w.typSlownika},
                  {QStringLiteral("Z"), QLatin1String(w.zaokraglaj)},
                  {QStringLiteral("PU"), QLatin1String(w.puste)}});
  // Every column definition is valid from 2011 to 2080. With those dates the lookups in the tests
  // succeed whatever year the test uses.
  for (const Kolumna& k : kKolumny)
    DB().execute(QStringLiteral("INSERT INTO KX_S_WPF_KOLUM (ID, TYPSPR, R, OKRES, OPCJONALNA, KOLEJNOSC, WAZNY_OD, WAZNY_DO) "
                                "VALUES (0, :T, :R, :O, :OP, :K, '2011-01-01', '2080-12-31')"),
                 {{QStringLiteral("T"), QLatin1String(k.typ)},
                  {QStringLiteral("R"), k.r},
                  {QStringLiteral("O"), QLatin1String(k.okres)},
                  {QStringLiteral("OP"), QLatin1String(k.opcjonalna)},
                  {QStringLiteral("K"), k.kolejnosc}});
  // Committing here means the rollbacks the tests use to drop uncommitted work cannot undo the
  // fixture.
  DB().commit();
}

// Tears down in the reverse order of SetUp: the session goes before the base fixture's database.
void WersjaWPFTest::TearDown() {
  sesja.reset();
  KorvexDbTest::TearDown();
}

// The static counter carries over between tests in one process, so the logins WPF1, WPF2 and so on
// never repeat.
int WersjaWPFTest::zaloguj(const QStringList& odczyt, const QStringList& zapis) {
  static int konta = 0;
  // Starts from the empty bit set and turns on the bit of each function code. Duplicate codes only
  // set the same bit again.
  const auto bity = [](const QStringList& kody) {
    QByteArray b = uzyt::Bity({});
    for (const QString& k : kody) dmUzytkownicy::UstawBit(b, uzyt::BitFunkcji(k), true);
    return b;
  };
  uzyt::Konto k;
  k.login = QStringLiteral("WPF%1").arg(++konta);
  const int id = uzyt::DodajKonto(DB(), k);
  uzyt::UstawPrawa(DB(), id, bity(odczyt), bity(zapis));
  // The new account becomes the session user. qryUserRights is closed and reopened with the new
  // ID, so rights checks read this account and not the previous one.
  sesja->s().UserID = id;
  dm().qryUserRights.close();
  dm().qryUserRights.setParam(QStringLiteral("ID"), id);
  dm().qryUserRights.open();
  return id;
}

// DATA_U and DATA_UOD both take dataUod, and NR_U is always 'U/1'. The new ID_UCHWALY comes back
// through RETURNING.
int WersjaWPFTest::uchwala(const QString& typ, const QDate& dataUod, const QString& rokB, int status) {
  return DB().value(QStringLiteral("INSERT INTO KX_UCHWALY_N (ID_UCHWALY, ROKB, STATUS, TYPSPR, NR_U, DATA_U, DATA_UOD) "
                                   "VALUES (0, :R, :S, :T, 'U/1', :D, :D) RETURNING ID_UCHWALY"),
                    {{QStringLiteral("R"), rokB}, {QStringLiteral("S"), status}, {QStringLiteral("T"), typ}, {QStringLiteral("D"), dataUod}})
      .toInt();
}

// The year range comes from the resolution's ROKB: 2025 gives ROK_OD 2025 and ROK_DO 2030. A
// non-numeric ROKB becomes 0 under QString::toInt, giving 0 to 5.
int WersjaWPFTest::wersja(int u, int status, bool zatwierdzona) {
  const QString rokb = DB().value(QStringLiteral("SELECT ROKB FROM KX_UCHWALY_N WHERE ID_UCHWALY = :U"), {{QStringLiteral("U"), u}}).toString();
  const int rok = rokb.toInt();
  // When zatwierdzona is set, DATAZATW is 15 January of the first year; otherwise it is NULL. NR
  // 'W1' and WERSJA 1 are fixed, and wersjaW in the tests changes WERSJA afterwards.
  return DB().value(QStringLiteral("INSERT INTO KX_WPF_PROG (ID_WPF_PROG, NR, ROK, ROK_OD, ROK_DO, STATUS, WERSJA, ID_UCHWALY, "
                                   "DATAZATW, DLUGRECZNIE, DLUGWYKRECZNIE) VALUES (0, 'W1', :R, :R, :DO, :S, 1, :U, :Z, 0, 0) "
                                   "RETURNING ID_WPF_PROG"),
                    {{QStringLiteral("R"), QString::number(rok)},
                     {QStringLiteral("DO"), QString::number(rok + 5)},
                     {QStringLiteral("S"), status},
                     {QStringLiteral("U"), u},
                     {QStringLiteral("Z"), zatwierdzona ? QVariant(QDate(rok, 1, 15)) : QVariant()}})
      .toInt();
}

// Ties a dictionary row to a version. The returned IDD is the key kwotaRoku, wskaznik and
// wykonanie expect.
int WersjaWPFTest::pozycja(int w, const QString& id) {
  return DB().value(QStringLiteral("INSERT INTO KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) VALUES (0, :W, :S) RETURNING IDD"),
                    {{QStringLiteral("W"), w}, {QStringLiteral("S"), id}})
      .toInt();
}

// ROK is bound as text here, as in wskaznik, while wykonanie binds the year as an int.
void WersjaWPFTest::kwotaRoku(int poz, int rok, const char* wartosc) {
  DB().execute(QStringLiteral("INSERT INTO KX_WPF_PROG_WART (IDD_W, IDD, ROK, WARTOSC) VALUES (0, :P, :R, :W)"),
               {{QStringLiteral("P"), poz}, {QStringLiteral("R"), QString::number(rok)}, {QStringLiteral("W"), QVariant::fromValue(kwota(wartosc))}});
}

void WersjaWPFTest::wskaznik(int poz, int rok, const char* wartosc, int attr) {
  DB().execute(QStringLiteral("INSERT INTO KX_WPF_PROG_WSK (IDD_WSK, IDD, ROK, WARTOSC, ATTR) VALUES (0, :P, :R, :W, :A)"),
               {{QStringLiteral("P"), poz},
                {QStringLiteral("R"), QString::number(rok)},
                {QStringLiteral("W"), QVariant::fromValue(kwota(wartosc))},
                {QStringLiteral("A"), attr}});
}

// An empty okres is the full-year execution, matching the "" period seeded in SetUp.
void WersjaWPFTest::wykonanie(int poz, int rok, const QString& okres, const char* wartosc) {
  DB().execute(QStringLiteral("INSERT INTO KX_WPF_PROG_WART_WYK (ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC) VALUES (0, :P, :R, "
                              ":O, :W)"),
               {{QStringLiteral("P"), poz}, {QStringLiteral("R"), rok}, {QStringLiteral("O"), okres}, {QStringLiteral("W"), QVariant::fromValue(kwota(wartosc))}});
}

int WersjaWPFTest::kolumna(const QString& typ, int r, const QString& okres) {
  return DB().value(QStringLiteral("SELECT ID FROM KX_S_WPF_KOLUM WHERE TYPSPR = :T AND R = :R AND OKRES = :O"),
                    {{QStringLiteral("T"), typ}, {QStringLiteral("R"), r}, {QStringLiteral("O"), okres}})
      .toInt();
}

// Lines come in four fixed groups: WART, WSK, WYK, then PROG. Within each group they are ordered
// by row id and year, plus period for WYK. The version id is a number, so it is spliced into the
// SQL with arg.
QStringList WersjaWPFTest::zapisane(int w) {
  const QString p = QString::number(w);
  QStringList wynik;
  // Amounts are cast to DECIMAL(18,4) so they print with four decimals, whatever the stored scale.
  for (const QString& l : kxtest::rows(DB(), QStringLiteral("SELECT 'WART', P.ID_S_POZ, W.ROK, CAST(W.WARTOSC AS DECIMAL(18,4)) FROM "
                                                          "KX_WPF_PROG_WART W JOIN KX_WPF_PROG_POZ P ON P.IDD = W.IDD WHERE "
                                                          "P.ID_WPF_PROG = %1 ORDER BY 2, 3")
                                                .arg(p)))
    wynik << l;
  for (const QString& l : kxtest::rows(DB(), QStringLiteral("SELECT 'WSK', P.ID_S_POZ, W.ROK, CAST(W.WARTOSC AS DECIMAL(18,4)), W.ATTR "
                                                          "FROM KX_WPF_PROG_WSK W JOIN KX_WPF_PROG_POZ P ON P.IDD = W.IDD WHERE "
                                                          "P.ID_WPF_PROG = %1 ORDER BY 2, 3")
                                                .arg(p)))
    wynik << l;
  for (const QString& l : kxtest::rows(DB(), QStringLiteral("SELECT 'WYK', P.ID_S_POZ, W.ROK, W.OKRES, W.WARTOSC FROM "
                                                          "KX_WPF_PROG_WART_WYK W JOIN KX_WPF_PROG_POZ P ON P.IDD = "
                                                          "W.ID_WPF_PROG_POZ WHERE P.ID_WPF_PROG = %1 ORDER BY 2, 3, 4")
                                                .arg(p)))
    wynik << l;
  // Closes with the version's two manual debt fields. wersja stores 0 in both.
  wynik << kxtest::rows(DB(), QStringLiteral("SELECT 'PROG', DLUGRECZNIE, DLUGWYKRECZNIE FROM KX_WPF_PROG WHERE ID_WPF_PROG = %1").arg(p));
  return wynik;
}

// The resolution id is kept in idUchwaly for tests that need it later.
int WersjaWPFTest::wersjaWzorcowa() {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  const int w = wersja(idUchwaly);
  const struct {
    const char* id;
    const char* od2025;  // the amount of 2025; later years add 10 a year
  } kwoty[] = {{"A110", "1000"}, {"A120", "500.55"}, {"B110", "700"},  {"B120", "300"}, {"F100", "0"},
               {"G110", "40"},   {"G120", "60"},     {"H100", "12.5"}, {"J100", "8"},   {"O100", "1"},
               {"P100", "2"},    {"M100", "900"},    {"X100", "77"}};
  for (const auto& k : kwoty) {
    const int p = pozycja(w, QLatin1String(k.id));
    for (int rok = 2025; rok <= 2030; ++rok) {
      // Each later year adds 10: A120 in 2027 gets 500.55 + (2027 − 2025) × 10 = 520.55.
      const Currency c = kwota(k.od2025) + Currency::fromInt((rok - 2025) * 10);
      // The amount passes through text because kwotaRoku takes a literal, and it is parsed again
      // there.
      kwotaRoku(p, rok, qPrintable(c.toString()));
    }
    // 2031 is one year past ROK_DO 2030, which wersja derived from ROKB 2025.
    kwotaRoku(p, 2031, "5");  // outside the range
    // M100 alone also gets 2024, the year before ROK_OD.
    if (QLatin1String(k.id) == QLatin1String("M100")) kwotaRoku(p, 2024, "4321.5");
    if (QLatin1String(k.id) == QLatin1String("B110")) {
      wskaznik(p, 2027, "101.5", -1);
      wskaznik(p, 2026, "98", 3);  // not in year order
    }
    // Every row except M100 gets a full-year 2021 execution value of 11.
    if (QLatin1String(k.id) != QLatin1String("M100")) wykonanie(p, 2021, QString(), "11");
  }
  // the sums and formula rows have positions too
  for (const char* id : {"A100", "B100", "C100", "E100", "G100", "W100"}) pozycja(w, QLatin1String(id));
  // Committed so tests can roll back their own work and still keep this version.
  DB().commit();
  return w;
}

}  // namespace wpftest
