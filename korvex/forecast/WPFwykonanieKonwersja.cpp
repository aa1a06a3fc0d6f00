/*
 * Carries out the forecast's database upgrade operations on the connection of TdtmMain. They move
 * execution values of the old layout, create the period, column and statement tables with their
 * keys and triggers, add formula and flag columns to KX_S_WPF, seed control rows and their
 * formulas, and tighten aliases and validity dates. Many steps first ask the catalogue or the rows
 * and only create or insert what is missing, so a repeated run finds its earlier work and skips
 * it. Catalogue questions go through one TApdejtDane, opened lazily and kept for the object's
 * life. The operations that take a warnings flag collect unmade objects in ostrzezenia_ and show
 * them at their end; the later ones report a failed check through Util::ZglosBlad with an
 * identifier.
 */
#include "korvex/forecast/WPFwykonanieKonwersja.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <tuple>
#include <vector>

#include "common/ApdejtDane.h"
#include "common/NarzedziaAktualizacji.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Currency.h"

namespace {

// Used in both the generated formula text and the warning dialog.
const QString kCrLf = QStringLiteral("\r\n");
// Starts with a blank so it can follow a type directly, e.g. "CHAR(2)" + kPl gives "CHAR(2)
// CHARACTER SET WIN1250".
const QString kPl = QStringLiteral(" CHARACTER SET WIN1250");
// The key triggers of the execution columns and statements: a key of 0 or none from GEN_KX.
const OpcjeKlucza kKluczSlownika{.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana,
                                 .kiedy = PrzypisanieKlucza::GdyNullLubZero,
                                 .utworzLubZmien = true,
                                 .zapis = ZapisWyzwalacza::Wiersze};

// Values read from CHAR columns are compared as text, so the trailing blanks of the fixed width
// have to go first.
QString przytnij(const QVariant& v) { return v.toString().trimmed(); }

// A year kept as text: its number, 0 when it is none.
int rokLiczba(const QString& tekst) {
  bool ok = false;
  // For example " 2011 " gives 2011, while "" or "20x" gives 0.
  const int r = tekst.trimmed().toInt(&ok);
  return ok ? r : 0;
}

// The lookup key of one execution value, e.g. position 15, year 2010 and period k3 give
// "15|2010|k3", and an empty period gives "15|2010|". Keys compare as exact text, so every caller
// trims the period the same way.
QString kluczWykonania(int pozycja, int rok, const QString& okres) {
  return QStringLiteral("%1|%2|%3").arg(pozycja).arg(rok).arg(okres);
}

// A formula block: "if ... then begin / Result:= ...; / end / else begin ... end;", each level
// indented by two more blanks; the last result stands alone.
QString lancuch(const QList<std::pair<QString, QString>>& warunki, const QString& inaczej, int wciecie) {
  // For one condition ("A100=0", "0"), fallback X and indent 2 the result is "  if A100=0 then
  // begin", "    Result:= 0;", "  end", "  else begin", "    Result:= X;", "  end;", each line
  // ending in CR LF.
  const QString w(wciecie, QLatin1Char(' '));
  // Base case of the recursion: the fallback alone, at the indent reached after every condition
  // was used.
  if (warunki.isEmpty()) return w + QStringLiteral("Result:= ") + inaczej + QLatin1Char(';') + kCrLf;
  // Each call takes the first condition and recurses on the rest, so the nesting depth equals the
  // number of conditions.
  const auto& [warunek, wynik] = warunki.first();
  return w + QStringLiteral("if ") + warunek + QStringLiteral(" then begin") + kCrLf + w +
         QStringLiteral("  Result:= ") + wynik + QLatin1Char(';') + kCrLf + w + QStringLiteral("end") + kCrLf + w +
         QStringLiteral("else begin") + kCrLf + lancuch(warunki.mid(1), inaczej, wciecie + 2) + w +
         QStringLiteral("end;") + kCrLf;
}

QString blok(const QList<std::pair<QString, QString>>& warunki, const QString& inaczej) {
  // The inner chain starts at indent 2 under begin; the closing end; gets no CR LF, so the stored
  // formula ends there.
  return QStringLiteral("begin") + kCrLf + lancuch(warunki, inaczej, 2) + QStringLiteral("end;");
}

// 0 when A100 is 0, the expression otherwise.
QString chroniony(const QString& wyrazenie) { return blok({{QStringLiteral("A100=0"), QStringLiteral("0")}}, wyrazenie); }

// One seeded row of KX_S_WPF_KOLUM: rokOd and rokDo become WAZNY_OD on 1 January and WAZNY_DO on
// 31 December, and opcjonalna is the T or N stored in OPCJONALNA.
struct Kolumna {
  int id;
  const char* typspr;
  int r;
  const char* okres;
  int rokOd;
  int rokDo;
  int kolejnosc;
  const char* opcjonalna;
};

// Ids 1–11 are valid only in 2011 and ids 12–33 from 2012 through 2100. KOLEJNOSC restarts at 10
// for each TYPSPR within each validity range, and rows 9–11 and 31–33 are the only ones marked T.
const Kolumna kKolumny[] = {
    {1, "PW", -3, "", 2011, 2011, 10, "N"},   {2, "PW", -2, "", 2011, 2011, 20, "N"},
    {3, "PW", -1, "k3", 2011, 2011, 30, "N"}, {4, "PW", -1, "pw", 2011, 2011, 40, "N"},
    {5, "KW", -3, "", 2011, 2011, 10, "N"},   {6, "KW", -2, "", 2011, 2011, 20, "N"},
    {7, "KW", -1, "k3", 2011, 2011, 30, "N"}, {8, "KW", -1, "pw", 2011, 2011, 40, "N"},
    {9, "KW", -1, "k4", 2011, 2011, 50, "T"}, {10, "KW", 0, "k1", 2011, 2011, 60, "T"},
    {11, "KW", 0, "k2", 2011, 2011, 70, "T"}, {12, "PW", -4, "", 2012, 2100, 10, "N"},
    {13, "PW", -3, "", 2012, 2100, 20, "N"},  {14, "PW", -2, "k3", 2012, 2100, 30, "N"},
    {15, "PW", -2, "pw", 2012, 2100, 40, "N"}, {16, "PW", -2, "", 2012, 2100, 50, "N"},
    {17, "PW", -1, "k3", 2012, 2100, 60, "N"}, {18, "PW", -1, "pw", 2012, 2100, 70, "N"},
    {19, "PW", -1, "", 2012, 2100, 80, "N"},  {20, "KW", -4, "", 2012, 2100, 10, "N"},
    {21, "KW", -3, "", 2012, 2100, 20, "N"},  {22, "KW", -2, "k3", 2012, 2100, 30, "N"},
    {23, "KW", -2, "pw", 2012, 2100, 40, "N"}, {24, "KW", -2, "", 2012, 2100, 50, "N"},
    {25, "KW", -2, "k4", 2012, 2100, 60, "N"}, {26, "KW", -1, "k1", 2012, 2100, 70, "N"},
    {27, "KW", -1, "k2", 2012, 2100, 80, "N"}, {28, "KW", -1, "k3", 2012, 2100, 90, "N"},
    {29, "KW", -1, "pw", 2012, 2100, 100, "N"}, {30, "KW", -1, "", 2012, 2100, 110, "N"},
    {31, "KW", -1, "k4", 2012, 2100, 120, "T"}, {32, "KW", 0, "k1", 2012, 2100, 130, "T"},
    {33, "KW", 0, "k2", 2012, 2100, 140, "T"},
};

}  // namespace

// Only keeps the reference; no catalogue is opened until a step first asks one.
TWPFwykonanieKonwersja::TWPFwykonanieKonwersja(TdtmMain& dm) : dm_(dm) {}

TWPFwykonanieKonwersja::~TWPFwykonanieKonwersja() = default;

// Every statement of every operation goes through this connection of the shared module.
db::Connection& TWPFwykonanieKonwersja::DB() { return dm_.DB; }

// OtworzWszystkoLubZglos runs before the object is stored, so if it throws, katalog_ stays empty
// and the next call tries again.
TApdejtDane& TWPFwykonanieKonwersja::katalog() {
  if (!katalog_) {
    auto k = std::make_unique<TApdejtDane>(DB());
    k->OtworzWszystkoLubZglos();
    katalog_ = std::move(k);
  }
  return *katalog_;
}

// A blank script returns false without committing anything. Otherwise a ';' is appended when
// missing so the last statement is terminated, and automatic DDL handling is turned off for the
// run. The script is committed afterwards and the call returns true.
bool TWPFwykonanieKonwersja::UruchomSkrypt(const QString& tekst, bool zatwierdzNajpierw) {
  QString skrypt = tekst.trimmed();
  if (skrypt.isEmpty()) return false;
  if (zatwierdzNajpierw) DB().commit();
  if (!skrypt.endsWith(QLatin1Char(';'))) skrypt += QLatin1Char(';');
  db::ScriptRunner runner(DB());
  runner.setAutoDdl(false);
  runner.run(skrypt);
  DB().commit();
  return true;
}

bool TWPFwykonanieKonwersja::utworzGdyBrak(bool jest, const QString& obiekt, const QString& ddl) {
  // When creation is reported as failed, the object's name becomes a warning instead of an error;
  // DodajKolumneAliasu reads this list to learn whether its column was just added.
  if (TNarzedziaAktualizacji(DB()).UtworzGdyBrak(jest, ddl)) return true;
  ostrzezenia_ << QStringLiteral("Nie utworzono obiektu \"%1\".").arg(obiekt);
  return false;
}

bool TWPFwykonanieKonwersja::jestKolumnaSlownika(const QString& kolumna) {
  return katalog().IstniejePole(QStringLiteral("KX_S_WPF"), kolumna);
}

// For example kolumna AUTOSUMA_TYP_W with INTEGER gives "ALTER TABLE KX_S_WPF ADD AUTOSUMA_TYP_W
// INTEGER", attempted only when the catalogue lacks the column.
void TWPFwykonanieKonwersja::dodajKolumneSlownika(const QString& kolumna, const QString& definicja) {
  utworzGdyBrak(jestKolumnaSlownika(kolumna), QStringLiteral("KX_S_WPF.") + kolumna,
                QStringLiteral("ALTER TABLE KX_S_WPF ADD %1 %2").arg(kolumna, definicja));
}

void TWPFwykonanieKonwersja::pokazOstrzezenia(bool ostrzezenia) {
  // Silent when the caller passed false or nothing was collected; otherwise all warnings go into
  // one box, one per line, between a heading and a closing note.
  if (!ostrzezenia || ostrzezenia_.isEmpty()) return;
  QString tekst = QStringLiteral("Ostrzeżenia o nietypowej sytuacji aktualizacji:") + kCrLf;
  for (const QString& o : ostrzezenia_) tekst += kCrLf + o;
  tekst += kCrLf + kCrLf + QStringLiteral("Uwaga: taka sytuacja może wskazywać na nieprawidłowy wynik aktualizacji bazy.");
  gui::messageBox().show(tekst, QStringLiteral("OSTRZEŻENIE"));
}

// ---------------------------------------------------------------- data of the old layout

// Once the execution periods exist the values are in the new layout, kept by the users; the
// conversions of the old layout then leave them alone.
bool TWPFwykonanieKonwersja::ukladWykonaniaGotowy() {
  // value() gives an invalid QVariant when the catalogue has no row for KX_S_WPF_OKRES.
  // UtworzTabeleKolumnWykonania creates that table, so the two old-layout conversions do their
  // work only if they run before it.
  return DB()
      .value(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KX_S_WPF_OKRES'"))
      .isValid();
}

void TWPFwykonanieKonwersja::PrzeniesWielkosciPoczatkowe() {
  if (ukladWykonaniaGotowy()) return;
  // QHash keeps no order, so kolejnoscWersji keeps the ID order that step 2 below walks.
  QHash<int, QString> wersje;  // version -> first year as text
  QList<int> kolejnoscWersji;
  {
    db::Statement s(DB(), QStringLiteral("SELECT ID_WPF_PROG, ROK_OD FROM KX_WPF_PROG ORDER BY ID_WPF_PROG"));
    s.execute();
    while (s.next()) {
      wersje.insert(s.value(0).toInt(), przytnij(s.value(1)));
      kolejnoscWersji << s.value(0).toInt();
    }
  }
  struct Pozycja {
    int wersja;
    QString wiersz;
  };
  // Keyed by IDD; each entry records its version and trimmed row code.
  QHash<int, Pozycja> pozycje;
  {
    db::Statement s(DB(), QStringLiteral("SELECT IDD, ID_WPF_PROG, ID_S_POZ FROM KX_WPF_PROG_POZ ORDER BY ID_WPF_PROG, "
                                         "ID_S_POZ, IDD"));
    s.execute();
    while (s.next()) pozycje.insert(s.value(0).toInt(), Pozycja{s.value(1).toInt(), przytnij(s.value(2))});
  }
  // Scans every position and keeps the smallest IDD with that version and row code, so duplicates
  // resolve the same way whatever the hash order. For example IDD 7 and 4, both A100 of version 2,
  // give 4; no match gives nullopt.
  auto pozycjaWersji = [&](int wersja, const QString& wiersz) -> std::optional<int> {
    std::optional<int> wynik;
    for (auto it = pozycje.cbegin(); it != pozycje.cend(); ++it)
      if (it->wersja == wersja && it->wiersz == wiersz && (!wynik || it.key() < *wynik)) wynik = it.key();
    return wynik;
  };
  struct Wykonanie {
    int id;
    Currency wartosc;
  };
  // QHash::insert replaces, so when two rows share position, year and trimmed period, only the
  // last one read stays in the cache.
  QHash<QString, Wykonanie> wykonanie;
  {
    db::Statement s(DB(), QStringLiteral("SELECT ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC FROM KX_WPF_PROG_WART_WYK"));
    s.execute();
    // A NULL WARTOSC is cached as a default-constructed Currency.
    while (s.next())
      wykonanie.insert(kluczWykonania(s.value(1).toInt(), s.value(2).toInt(), przytnij(s.value(3))),
                       Wykonanie{s.value(0).toInt(), s.isNull(4) ? Currency() : s.value(4).value<Currency>()});
  }
  // Writes one value and keeps the cache in step. An existing key is updated by its row ID. A new
  // key is inserted with ID 0, and the ID the database returns is cached, so a later write of the
  // same key updates that row instead of inserting a second one.
  auto zapisz = [&](int pozycja, int rok, const QString& okres, Currency wartosc) {
    const QString klucz = kluczWykonania(pozycja, rok, okres);
    const auto it = wykonanie.find(klucz);
    if (it != wykonanie.end()) {
      DB().execute(QStringLiteral("UPDATE KX_WPF_PROG_WART_WYK SET WARTOSC = :W WHERE ID = :ID"),
                   {{QStringLiteral("W"), QVariant::fromValue(wartosc)}, {QStringLiteral("ID"), it->id}});
      it->wartosc = wartosc;
      return;
    }
    db::Statement s(DB(), QStringLiteral("INSERT INTO KX_WPF_PROG_WART_WYK (ID, ID_WPF_PROG_POZ, ROK, OKRES, WARTOSC) "
                                         "VALUES (0, :P, :R, :O, :W) RETURNING ID"));
    s.setParams({{QStringLiteral("P"), pozycja},
                 {QStringLiteral("R"), rok},
                 {QStringLiteral("O"), okres},
                 {QStringLiteral("W"), QVariant::fromValue(wartosc)}});
    s.execute();
    wykonanie.insert(klucz, Wykonanie{s.value(0).toInt(), wartosc});
  };

  // 1. yearly values before the first year of the version
  static const QSet<QString> przenoszone = {QStringLiteral("A100"), QStringLiteral("A110"), QStringLiteral("A130"),
                                            QStringLiteral("S100")};
  // One yearly value of the old table: position IDD, year read through rokLiczba, and the amount
  // as a double.
  struct Roczna {
    int pozycja;
    int rok;
    double wartosc;
  };
  std::vector<Roczna> roczne;
  {
    // All yearly rows are read into memory before any value is written.
    db::Statement s(DB(), QStringLiteral("SELECT IDD, ROK, WARTOSC FROM KX_WPF_PROG_WART ORDER BY IDD, ROK"));
    s.execute();
    while (s.next()) roczne.push_back(Roczna{s.value(0).toInt(), rokLiczba(s.value(1).toString()), s.value(2).toDouble()});
  }
  for (const Roczna& r : roczne) {
    const auto p = pozycje.constFind(r.pozycja);
    // Values whose position or version is unknown are skipped rather than reported.
    if (p == pozycje.cend()) continue;
    const auto w = wersje.constFind(p->wersja);
    if (w == wersje.cend()) continue;
    // A first year that is not a number gives 0 here, so every non-negative year is skipped by the
    // test below and nothing moves for that version.
    const int rokOd = rokLiczba(*w);
    // Only A100, A110, A130 and S100 move, and only for years before the version's first year. For
    // first year 2012, the value of 2011 is written with period k3, those of 2010 and earlier with
    // an empty period, and 2012 stays where it is.
    if (r.rok >= rokOd || !przenoszone.contains(p->wiersz)) continue;
    zapisz(r.pozycja, r.rok, r.rok == rokOd - 1 ? QStringLiteral("k3") : QString(), Currency::fromDouble(r.wartosc));
  }

  // 2. property revenues of the three years before: total less current
  for (const int wersja : kolejnoscWersji) {
    bool liczba = false;
    // Unlike step 1, a version with a first year that is not a number stops the conversion here,
    // with the version and its text in the message; step 1's writes are already done by then.
    const int rokOd = wersje.value(wersja).toInt(&liczba);
    if (!liczba)
      throw AppError(QStringLiteral("Rok początkowy wersji WPF %1 (\"%2\") nie jest liczbą.")
                         .arg(wersja)
                         .arg(wersje.value(wersja)));
    const std::optional<int> a100 = pozycjaWersji(wersja, QStringLiteral("A100"));
    const std::optional<int> a110 = pozycjaWersji(wersja, QStringLiteral("A110"));
    std::optional<int> a120 = pozycjaWersji(wersja, QStringLiteral("A120"));
    // A version without an A120 position gets one inserted. Its returned IDD is also added to
    // pozycje, so the cache matches the table.
    if (!a120) {
      db::Statement s(DB(), QStringLiteral("INSERT INTO KX_WPF_PROG_POZ (IDD, ID_WPF_PROG, ID_S_POZ) VALUES (0, :W, "
                                           "'A120') RETURNING IDD"));
      s.setParam(QStringLiteral("W"), wersja);
      s.execute();
      a120 = s.value(0).toInt();
      pozycje.insert(*a120, Pozycja{wersja, QStringLiteral("A120")});
    }
    // A missing position or a missing value counts as a default Currency; values written in step 1
    // are already in the cache through zapisz.
    auto wartosc = [&](const std::optional<int>& pozycja, int rok, const QString& okres) {
      if (!pozycja) return Currency();
      return wykonanie.value(kluczWykonania(*pozycja, rok, okres), Wykonanie{0, Currency()}).wartosc;
    };
    // For first year 2012 this writes A120 = A100 − A110 for 2009 and 2010 with an empty period
    // and for 2011 with period k3, always through zapisz.
    for (int rok = rokOd - 3; rok <= rokOd - 1; ++rok) {
      const QString okres = rok == rokOd - 1 ? QStringLiteral("k3") : QString();
      zapisz(*a120, rok, okres, wartosc(a100, rok, okres) - wartosc(a110, rok, okres));
    }
  }
}

void TWPFwykonanieKonwersja::PrzeniesPrzewidywaneWykonanie() {
  if (ukladWykonaniaGotowy()) return;
  // Relabels an empty period as pw only for the year just before the version's first year, only
  // for dictionary rows valid on DataKonwersji, and only when that position and year have no pw
  // value yet. For example ROK_OD '2012' turns the 2011 empty-period value into pw unless 2011
  // already has one.
  DB().execute(QStringLiteral(
                   "UPDATE KX_WPF_PROG_WART_WYK W SET W.OKRES = 'pw' "
                   "WHERE W.OKRES = '' "
                   "AND EXISTS (SELECT 1 FROM KX_WPF_PROG_POZ P JOIN KX_S_WPF S ON S.ID = P.ID_S_POZ "
                   "  JOIN KX_WPF_PROG V ON V.ID_WPF_PROG = P.ID_WPF_PROG "
                   "  WHERE P.IDD = W.ID_WPF_PROG_POZ AND :D BETWEEN S.DATA_OD AND S.DATA_DO "
                   "  AND W.ROK = CAST(V.ROK_OD AS INTEGER) - 1) "
                   "AND NOT EXISTS (SELECT 1 FROM KX_WPF_PROG_WART_WYK W2 WHERE W2.ID_WPF_PROG_POZ = W.ID_WPF_PROG_POZ "
                   "  AND W2.ROK = W.ROK AND W2.OKRES = 'pw')"),
               {{QStringLiteral("D"), DataKonwersji}});
}

// ---------------------------------------------------------------- execution columns

void TWPFwykonanieKonwersja::UtworzTabeleKolumnWykonania(bool ostrzezenia) {
  // Cleared at the start of each flagged operation, so its dialog lists only its own warnings.
  ostrzezenia_.clear();
  TApdejtDane& k = katalog();
  DB().commit();
  // Both exceptions come first because the triggers created below raise them.
  utworzGdyBrak(k.IstniejeWyjatek(QStringLiteral("BLEDNY_MIESIAC_DZIEN")), QStringLiteral("BLEDNY_MIESIAC_DZIEN"),
                QStringLiteral("CREATE EXCEPTION BLEDNY_MIESIAC_DZIEN 'Nieprawidłowa kombinacja wartości "
                               "miesiąc/dzień.'"));
  utworzGdyBrak(k.IstniejeWyjatek(QStringLiteral("USUNIECIE_NIEMOZLIWE")), QStringLiteral("USUNIECIE_NIEMOZLIWE"),
                QStringLiteral("CREATE EXCEPTION USUNIECIE_NIEMOZLIWE 'Rekord predefiniowany, niemożliwy do "
                               "usunięcia.'"));

  // periods
  utworzGdyBrak(k.IstniejeTabela(QStringLiteral("KX_S_WPF_OKRES")), QStringLiteral("KX_S_WPF_OKRES"),
                QStringLiteral("CREATE TABLE KX_S_WPF_OKRES (OKRES CHAR(2)%1 NOT NULL COLLATE PXW_PLK, MIESIAC INTEGER, "
                               "DZIEN INTEGER, TUTUL CHAR(64)%1 COLLATE PXW_PLK)")
                    .arg(kPl));
  utworzGdyBrak(k.IstniejeKluczGlowny(QStringLiteral("PK_KX_S_WPF_OKRES")), QStringLiteral("PK_KX_S_WPF_OKRES"),
                QStringLiteral("ALTER TABLE KX_S_WPF_OKRES ADD CONSTRAINT PK_KX_S_WPF_OKRES PRIMARY KEY (OKRES)"));
  struct Okres {
    const char* okres;
    int miesiac;
    int dzien;
    const char* tytul;
  };
  // The six predefined periods with their month and day; each is inserted only when its key is
  // missing, so a repeated run adds nothing.
  for (const Okres& o : {Okres{"", 12, 31, ""}, Okres{"k1", 3, 31, "I kw."}, Okres{"k2", 6, 30, "II kw."},
                         Okres{"k3", 9, 30, "III kw."}, Okres{"k4", 12, 31, "IV kw."}, Okres{"pw", 12, 31, "P.W."}}) {
    const QVariantMap klucz{{QStringLiteral("O"), QLatin1String(o.okres)}};
    const QVariant jest = DB().value(QStringLiteral("SELECT 1 FROM KX_S_WPF_OKRES WHERE OKRES = :O"), klucz);
    if (jest.isValid()) continue;
    DB().execute(QStringLiteral("INSERT INTO KX_S_WPF_OKRES (OKRES, MIESIAC, DZIEN, TUTUL) VALUES (:O, :M, :D, :T)"),
                 {{QStringLiteral("O"), QLatin1String(o.okres)},
                  {QStringLiteral("M"), o.miesiac},
                  {QStringLiteral("D"), o.dzien},
                  {QStringLiteral("T"), QLatin1String(o.tytul)}});
  }
  // The seeded periods are committed before the checking trigger below exists. That trigger trims
  // OKRES and rejects a month outside 1–12, a day below 1, or a day past the month's length, with
  // 29 allowed for February.
  DB().commit();
  // a date of a year with 29 February
  utworzGdyBrak(k.IstniejeWyzwalacz(QStringLiteral("KX_S_WPF_OKRES_TRIG")), QStringLiteral("KX_S_WPF_OKRES_TRIG"),
                QStringLiteral("CREATE OR ALTER TRIGGER KX_S_WPF_OKRES_TRIG FOR KX_S_WPF_OKRES ACTIVE BEFORE INSERT OR "
                               "UPDATE POSITION 0 AS\n"
                               "BEGIN\n"
                               "  NEW.OKRES = TRIM(NEW.OKRES);\n"
                               "  IF (NEW.MIESIAC < 1 OR NEW.MIESIAC > 12 OR NEW.DZIEN < 1) THEN\n"
                               "    EXCEPTION BLEDNY_MIESIAC_DZIEN;\n"
                               "  IF (NEW.DZIEN > CASE WHEN NEW.MIESIAC IN (4, 6, 9, 11) THEN 30 WHEN NEW.MIESIAC = 2 "
                               "THEN 29 ELSE 31 END) THEN\n"
                               "    EXCEPTION BLEDNY_MIESIAC_DZIEN;\n"
                               "END"));
  // Only the six seeded periods are protected from deletion; periods added later can be deleted.
  utworzGdyBrak(k.IstniejeWyzwalacz(QStringLiteral("KX_S_WPF_OKRES_TRIG_BD")), QStringLiteral("KX_S_WPF_OKRES_TRIG_BD"),
                QStringLiteral("CREATE OR ALTER TRIGGER KX_S_WPF_OKRES_TRIG_BD FOR KX_S_WPF_OKRES ACTIVE BEFORE DELETE "
                               "POSITION 0 AS\n"
                               "BEGIN\n"
                               "  IF (TRIM(OLD.OKRES) IN ('', 'k1', 'k2', 'k3', 'k4', 'pw')) THEN\n"
                               "    EXCEPTION USUNIECIE_NIEMOZLIWE;\n"
                               "END"));
  // From here on every OKRES of the old value table has to be a key of KX_S_WPF_OKRES.
  utworzGdyBrak(k.IstniejeKluczObcy(QStringLiteral("FK_KX_WPF_PROG_WART_WYK")), QStringLiteral("FK_KX_WPF_PROG_WART_WYK"),
                QStringLiteral("ALTER TABLE KX_WPF_PROG_WART_WYK ADD CONSTRAINT FK_KX_WPF_PROG_WART_WYK FOREIGN KEY "
                               "(OKRES) REFERENCES KX_S_WPF_OKRES (OKRES) USING INDEX FK_KX_WPF_PROG_WART_WYK_IDX"));

  // columns
  utworzGdyBrak(k.IstniejeTabela(QStringLiteral("KX_S_WPF_KOLUM")), QStringLiteral("KX_S_WPF_KOLUM"),
                QStringLiteral("CREATE TABLE KX_S_WPF_KOLUM (ID INTEGER NOT NULL, TYPSPR CHAR(4) NOT NULL, R INTEGER NOT "
                               "NULL, OKRES CHAR(2)%1 NOT NULL COLLATE PXW_PLK, WAZNY_OD DATE NOT NULL, WAZNY_DO DATE NOT "
                               "NULL, KOLEJNOSC INTEGER, TYTUL CHAR(64)%1 COLLATE PXW_PLK, OPCJONALNA T_YESNO)")
                    .arg(kPl));
  utworzGdyBrak(k.IstniejeKluczGlowny(QStringLiteral("PK_KX_S_WPF_KOLUM")), QStringLiteral("PK_KX_S_WPF_KOLUM"),
                QStringLiteral("ALTER TABLE KX_S_WPF_KOLUM ADD CONSTRAINT PK_KX_S_WPF_KOLUM PRIMARY KEY (ID)"));
  utworzGdyBrak(k.IstniejeKluczObcy(QStringLiteral("FK_KX_S_WPF_KOLUM")), QStringLiteral("FK_KX_S_WPF_KOLUM"),
                QStringLiteral("ALTER TABLE KX_S_WPF_KOLUM ADD CONSTRAINT FK_KX_S_WPF_KOLUM FOREIGN KEY (OKRES) "
                               "REFERENCES KX_S_WPF_OKRES (OKRES) USING INDEX FK_KX_S_WPF_KOLUM_IDX"));
  utworzGdyBrak(k.IstniejeIndeks2(QStringLiteral("KX_S_WPF_KOLUM_KOLEJ_IDX")), QStringLiteral("KX_S_WPF_KOLUM_KOLEJ_IDX"),
                QStringLiteral("CREATE INDEX KX_S_WPF_KOLUM_KOLEJ_IDX ON KX_S_WPF_KOLUM (TYPSPR, R, KOLEJNOSC)"));
  // This unique key is the one the seeding loop below checks before each insert.
  utworzGdyBrak(k.IstniejeIndeks2(QStringLiteral("KX_S_WPF_KOLUM_UNIQ_DX")), QStringLiteral("KX_S_WPF_KOLUM_UNIQ_DX"),
                QStringLiteral("CREATE UNIQUE INDEX KX_S_WPF_KOLUM_UNIQ_DX ON KX_S_WPF_KOLUM (TYPSPR, R, OKRES, "
                               "WAZNY_OD, WAZNY_DO)"));
  DB().commit();
  // Seeded rows carry explicit IDs and go in before the key trigger exists; an existing row with
  // the same type, R, period and dates is left unchanged.
  for (const Kolumna& c : kKolumny) {
    const QVariantMap klucz{{QStringLiteral("T"), QLatin1String(c.typspr)},
                            {QStringLiteral("R"), c.r},
                            {QStringLiteral("O"), QLatin1String(c.okres)},
                            {QStringLiteral("OD"), QDate(c.rokOd, 1, 1)},
                            {QStringLiteral("DO"), QDate(c.rokDo, 12, 31)}};
    if (DB().value(QStringLiteral("SELECT 1 FROM KX_S_WPF_KOLUM WHERE TYPSPR = :T AND R = :R AND OKRES = :O AND "
                                  "WAZNY_OD = :OD AND WAZNY_DO = :DO"),
                   klucz)
            .isValid())
      continue;
    // The insert parameters are the lookup key plus ID, order and the optional flag.
    QVariantMap wiersz = klucz;
    wiersz.insert(QStringLiteral("ID"), c.id);
    wiersz.insert(QStringLiteral("K"), c.kolejnosc);
    wiersz.insert(QStringLiteral("OPC"), QLatin1String(c.opcjonalna));
    DB().execute(QStringLiteral("INSERT INTO KX_S_WPF_KOLUM (ID, TYPSPR, R, OKRES, WAZNY_OD, WAZNY_DO, KOLEJNOSC, "
                                "OPCJONALNA) VALUES (:ID, :T, :R, :O, :OD, :DO, :K, :OPC)"),
                 wiersz);
  }
  DB().commit();
  // Created after the seeding, so the explicit IDs of the table above are stored as given.
  utworzGdyBrak(k.IstniejeWyzwalacz(QStringLiteral("KX_S_WPF_KOLUM_TRIG_ID")), QStringLiteral("KX_S_WPF_KOLUM_TRIG_ID"),
                WyzwalaczKluczaDDL(QStringLiteral("KX_S_WPF_KOLUM_TRIG_ID"), QStringLiteral("KX_S_WPF_KOLUM"),
                                   QStringLiteral("ID"), kKluczSlownika));
  // A missing WAZNY_DO becomes 2100-12-31, the end of the seeded ranges.
  utworzGdyBrak(k.IstniejeWyzwalacz(QStringLiteral("KX_S_WPF_KOLUM_TRIG_WAZNY_DO")),
                QStringLiteral("KX_S_WPF_KOLUM_TRIG_WAZNY_DO"),
                QStringLiteral("CREATE OR ALTER TRIGGER KX_S_WPF_KOLUM_TRIG_WAZNY_DO FOR KX_S_WPF_KOLUM ACTIVE BEFORE "
                               "INSERT OR UPDATE POSITION 0 AS\n"
                               "BEGIN\n"
                               "  IF (NEW.WAZNY_DO IS NULL) THEN NEW.WAZNY_DO = '2100-12-31';\n"
                               "END"));

  // statements per row and column
  utworzGdyBrak(k.IstniejeTabela(QStringLiteral("KX_WPF_SQL")), QStringLiteral("KX_WPF_SQL"),
                QStringLiteral("CREATE TABLE KX_WPF_SQL (ID INTEGER NOT NULL, ID_S_WPF CHAR(4) NOT NULL, ID_S_KOLUM "
                               "INTEGER NOT NULL, ZRODLO INTEGER, SQL BLOB SUB_TYPE 1 SEGMENT SIZE 80%1)")
                    .arg(kPl));
  utworzGdyBrak(k.IstniejeKluczGlowny(QStringLiteral("PK_KX_WPF_SQL")), QStringLiteral("PK_KX_WPF_SQL"),
                QStringLiteral("ALTER TABLE KX_WPF_SQL ADD CONSTRAINT PK_KX_WPF_SQL PRIMARY KEY (ID)"));
  utworzGdyBrak(k.IstniejeKluczObcy(QStringLiteral("FK_KX_WPF_SQL_ID_S_KOLUM")), QStringLiteral("FK_KX_WPF_SQL_ID_S_KOLUM"),
                QStringLiteral("ALTER TABLE KX_WPF_SQL ADD CONSTRAINT FK_KX_WPF_SQL_ID_S_KOLUM FOREIGN KEY (ID_S_KOLUM) "
                               "REFERENCES KX_S_WPF_KOLUM (ID) USING INDEX FK_KX_WPF_SQL_ID_S_KOLUM_IDX"));
  utworzGdyBrak(k.IstniejeKluczObcy(QStringLiteral("FK_KX_WPF_SQL_ID_S_WPF")), QStringLiteral("FK_KX_WPF_SQL_ID_S_WPF"),
                QStringLiteral("ALTER TABLE KX_WPF_SQL ADD CONSTRAINT FK_KX_WPF_SQL_ID_S_WPF FOREIGN KEY (ID_S_WPF) "
                               "REFERENCES KX_S_WPF (ID) USING INDEX FK_KX_WPF_SQL_ID_S_WPF_IDX"));
  // One statement per dictionary row and column; the insert loop below checks the same pair first.
  utworzGdyBrak(k.IstniejeIndeks2(QStringLiteral("KX_WPF_SQL_UNIQUE_IDX")), QStringLiteral("KX_WPF_SQL_UNIQUE_IDX"),
                QStringLiteral("CREATE UNIQUE INDEX KX_WPF_SQL_UNIQUE_IDX ON KX_WPF_SQL (ID_S_WPF, ID_S_KOLUM)"));
  // Created before the inserts below, which pass ID 0 for this trigger to replace as
  // kKluczSlownika sets.
  utworzGdyBrak(k.IstniejeWyzwalacz(QStringLiteral("KX_WPF_SQL_TRIG_ID")), QStringLiteral("KX_WPF_SQL_TRIG_ID"),
                WyzwalaczKluczaDDL(QStringLiteral("KX_WPF_SQL_TRIG_ID"), QStringLiteral("KX_WPF_SQL"),
                                   QStringLiteral("ID"), kKluczSlownika));
  DB().commit();

  // the statements of the old layout: the plan up to the end of the third quarter from the
  // own database, every other column from the sibling program's statements
  struct Wiersz {
    // The dictionary row ID and its two statement texts, read untrimmed; SQLKORVEX is used for the
    // third-quarter column and SQLJST for the others.
    QString id, jst, korvex;
  };
  std::vector<Wiersz> wiersze;
  {
    // Only dictionary rows valid on DataKonwersji take part, in KOLEJ order.
    db::Statement s(DB(), QStringLiteral("SELECT ID, SQLJST, SQLKORVEX FROM KX_S_WPF WHERE :D BETWEEN DATA_OD AND "
                                         "DATA_DO ORDER BY KOLEJ"));
    s.setParam(QStringLiteral("D"), DataKonwersji);
    s.execute();
    while (s.next()) wiersze.push_back(Wiersz{przytnij(s.value(0)), s.value(1).toString(), s.value(2).toString()});
  }
  struct KolumnaWykonania {
    int id;
    bool trzeciKwartal;
  };
  std::vector<KolumnaWykonania> kolumny;
  {
    // Among the seeded columns this selects ids 1, 2, 3, 5, 6, 7, 13, 16, 17, 21, 24 and 28: R −3
    // and R −2 with an empty period, and R −1 only with k3.
    db::Statement s(DB(), QStringLiteral("SELECT ID, R, OKRES FROM KX_S_WPF_KOLUM WHERE (R = -3 AND OKRES = '') OR (R = "
                                         "-2 AND OKRES = '') OR (R = -1 AND OKRES = :K3) "
                                         "ORDER BY WAZNY_OD, TYPSPR, R, OKRES"));
    s.setParam(QStringLiteral("K3"), QStringLiteral("k3"));
    s.execute();
    while (s.next())
      kolumny.push_back(KolumnaWykonania{s.value(0).toInt(),
                                         s.value(1).toInt() == -1 && przytnij(s.value(2)) == QLatin1String("k3")});
  }
  // Each selected dictionary row is paired with each selected column. A blank statement is
  // skipped, and so is a pair that already has one. For example, a row with only SQLKORVEX filled
  // gets rows just for the four R −1/k3 columns, with ZRODLO 2.
  for (const Wiersz& w : wiersze)
    for (const KolumnaWykonania& c : kolumny) {
      const QString sql = c.trzeciKwartal ? w.korvex : w.jst;
      if (sql.trimmed().isEmpty()) continue;
      const QVariantMap klucz{{QStringLiteral("W"), w.id}, {QStringLiteral("K"), c.id}};
      if (DB().value(QStringLiteral("SELECT 1 FROM KX_WPF_SQL WHERE ID_S_WPF = :W AND ID_S_KOLUM = :K"), klucz).isValid())
        continue;
      QVariantMap wiersz = klucz;
      wiersz.insert(QStringLiteral("Z"), c.trzeciKwartal ? 2 : 1);
      wiersz.insert(QStringLiteral("SQL"), sql);
      DB().execute(QStringLiteral("INSERT INTO KX_WPF_SQL (ID, ID_S_WPF, ID_S_KOLUM, ZRODLO, SQL) VALUES (0, :W, :K, "
                                  ":Z, :SQL)"),
                   wiersz);
    }
  pokazOstrzezenia(ostrzezenia);
}

// The column set is made twice, without a suffix and with _W, giving AUTOSUMA, AUTOSUMA_TYP and
// AUTOSUMA_EXCEPTNOLOCK in each variant. The _W fields are the ones TWPFwykonanieInterpsum reads.
void TWPFwykonanieKonwersja::DodajKolumnyFormul(bool ostrzezenia) {
  ostrzezenia_.clear();
  DB().commit();
  const QString wzor = QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80") + kPl;
  for (const QString& strona : {QString(), QStringLiteral("_W")}) {
    dodajKolumneSlownika(QStringLiteral("AUTOSUMA") + strona, wzor);
    dodajKolumneSlownika(QStringLiteral("AUTOSUMA_TYP") + strona, QStringLiteral("INTEGER"));
    dodajKolumneSlownika(QStringLiteral("AUTOSUMA_EXCEPTNOLOCK") + strona, QStringLiteral("INTEGER"));
  }
  DB().commit();
  pokazOstrzezenia(ostrzezenia);
}

void TWPFwykonanieKonwersja::DodajKolumneTypSlownika(bool ostrzezenia) {
  ostrzezenia_.clear();
  dodajKolumneSlownika(QStringLiteral("TYPSLOWNIKA"), QStringLiteral("INTEGER"));
  // An index that already exists is recorded as not updated and left as it is; each new index is
  // committed on its own.
  for (const auto& [indeks, kolumny] :
       {std::pair{QStringLiteral("KX_S_WPF_TYPSLOWNIKA_KOLEJ_IDX"), QStringLiteral("TYPSLOWNIKA, KOLEJ")},
        std::pair{QStringLiteral("KX_S_WPF_TYPSLOWNIKA_ID_IDX"), QStringLiteral("TYPSLOWNIKA, ID")}}) {
    if (katalog().IstniejeIndeks2(indeks)) {
      ostrzezenia_ << QStringLiteral("Nie zaktualizowano obiektu \"%1\".").arg(indeks);
      continue;
    }
    DB().execute(QStringLiteral("CREATE INDEX %1 ON KX_S_WPF (%2)").arg(indeks, kolumny));
    DB().commit();
  }
  pokazOstrzezenia(ostrzezenia);
}

void TWPFwykonanieKonwersja::DodajKolumneAliasu(bool ostrzezenia) {
  ostrzezenia_.clear();
  dodajKolumneSlownika(QStringLiteral("ID_ALIAS"), QStringLiteral("CHAR(4)%1 COLLATE WIN1250").arg(kPl));
  // ostrzezenia_ was just cleared and only the column step can fill it, so empty means that step
  // reported success. Only then is ID copied into ID_ALIAS for every row; otherwise the copy is
  // skipped and a second warning added.
  if (ostrzezenia_.isEmpty()) {
    DB().execute(QStringLiteral("update KX_S_WPF set ID_ALIAS = ID"));
    DB().commit();
  } else {
    ostrzezenia_ << QStringLiteral("Nie zaktualizowano obiektu \"KX_S_WPF.ID_ALIAS\".");
  }
  // Tied to dictionary IDs, so every ID_S_POZ in the positions table has to match a KX_S_WPF ID.
  utworzGdyBrak(katalog().IstniejeKluczObcy(QStringLiteral("FK_WPFPOZ_SWPF")), QStringLiteral("FK_WPFPOZ_SWPF"),
                QStringLiteral("ALTER TABLE KX_WPF_PROG_POZ ADD CONSTRAINT FK_WPFPOZ_SWPF FOREIGN KEY (ID_S_POZ) "
                               "REFERENCES KX_S_WPF (ID)"));
  pokazOstrzezenia(ostrzezenia);
}

// ---------------------------------------------------------------- control values and formulas

void TWPFwykonanieKonwersja::DodajWierszWskaznika(const QString& numer, const QString& nazwa) {
  // For numer "3" this gives ID WK_3, KOLEJ 1000003 and KOD "3.", with SKROT equal to NAZWA,
  // validity 2001-01-01 to 2080-12-31 and TYPSLOWNIKA 1. An existing ID is left as it is.
  const QString id = QStringLiteral("WK_") + numer;
  if (DB().value(QStringLiteral("SELECT 1 FROM KX_S_WPF WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).isValid()) return;
  DB().execute(QStringLiteral("INSERT INTO KX_S_WPF (ID, KOLEJ, KOD, NAZWA, SKROT, POZIOM, PARENT, SUMA, EDYCJA, "
                              "USUWANIE, DATA_OD, DATA_DO, TYPSLOWNIKA) VALUES (:ID, :KOLEJ, :KOD, :NAZWA, :NAZWA, 0, "
                              "0, 3, 0, 0, :OD, :DO, 1)"),
               {{QStringLiteral("ID"), id},
                {QStringLiteral("KOLEJ"), (QStringLiteral("100000") + numer).toInt()},
                {QStringLiteral("KOD"), numer + QLatin1Char('.')},
                {QStringLiteral("NAZWA"), nazwa},
                {QStringLiteral("OD"), QDate(2001, 1, 1)},
                {QStringLiteral("DO"), QDate(2080, 12, 31)}});
}

void TWPFwykonanieKonwersja::ustawFormule(const QString& id, const QString& przyrostek, const QString& wzor, int typ,
                                          int wyjatek) {
  // A missing dictionary row makes this a silent no-op, so formulas for rows absent in a database
  // are simply not set.
  if (!DB().value(QStringLiteral("SELECT 1 FROM KX_S_WPF WHERE ID = :ID"), {{QStringLiteral("ID"), id}}).isValid())
    return;
  // The suffix picks the variant, e.g. _W writes AUTOSUMA_W, AUTOSUMA_EXCEPTNOLOCK_W and
  // AUTOSUMA_TYP_W; each formula is committed on its own.
  DB().execute(QStringLiteral("UPDATE KX_S_WPF SET AUTOSUMA%1 = :WZOR, AUTOSUMA_EXCEPTNOLOCK%1 = :WYJATEK, "
                              "AUTOSUMA_TYP%1 = :TYP WHERE ID = :ID")
                   .arg(przyrostek),
               {{QStringLiteral("WZOR"), wzor},
                {QStringLiteral("WYJATEK"), wyjatek},
                {QStringLiteral("TYP"), typ},
                {QStringLiteral("ID"), id}});
  DB().commit();
}

void TWPFwykonanieKonwersja::UstawFormulePrognozy(const QString& id, const QString& wzor, int typ, int wyjatek) {
  ustawFormule(id, QString(), wzor, typ, wyjatek);
}

void TWPFwykonanieKonwersja::UstawFormuleWykonania(const QString& id, const QString& wzor, int typ, int wyjatek) {
  ustawFormule(id, QStringLiteral("_W"), wzor, typ, wyjatek);
}

// Writes the same formula, type and exception value into both the forecast and the execution
// variant.
void TWPFwykonanieKonwersja::UstawFormuly(const QString& id, const QString& wzor, int typ, int wyjatek) {
  UstawFormulePrognozy(id, wzor, typ, wyjatek);
  UstawFormuleWykonania(id, wzor, typ, wyjatek);
}

void TWPFwykonanieKonwersja::WstawWskaznikiIFormuly(bool ostrzezenia) {
  ostrzezenia_.clear();
  DB().commit();
  const char16_t* const wskazniki[] = {u"Maksymalny limit zadłużenia",
                                       u"Maksymalna kwota zadłużenia",
                                       u"D.bieżące-w.bieżące art. (242)",
                                       u"D.bieżące+sprzedaż majątku-w.bieżące",
                                       u"(D.bieżące+sprzedaż majątku-w.bieżące)/d.ogółem",
                                       u"Bilans budżetu",
                                       u"Kwota spłaty zobow. po uwzgl. art. 244"};
  // The loop bound matches the seven names above and yields rows WK_1 to WK_7.
  for (int i = 0; i < 7; ++i) DodajWierszWskaznika(QString::number(i + 1), QString::fromUtf16(wskazniki[i]));
  // The W243 row is inserted only when missing, with KOLEJ 2000001, an empty KOD and TYPSLOWNIKA
  // 2.
  if (!DB().value(QStringLiteral("SELECT 1 FROM KX_S_WPF WHERE ID = 'W243'")).isValid())
    DB().execute(QStringLiteral("INSERT INTO KX_S_WPF (ID, KOLEJ, KOD, NAZWA, SKROT, POZIOM, PARENT, SUMA, EDYCJA, "
                                "USUWANIE, DATA_OD, DATA_DO, TYPSLOWNIKA) VALUES ('W243', 2000001, '', :NAZWA, :SKROT, "
                                "0, 0, 3, 0, 0, :OD, :DO, 2)"),
                 {{QStringLiteral("NAZWA"), QStringLiteral("(1.a.) Dochody bieżące + (1.b-.) Sprzedaż majątku - (19.) "
                                                           "Wydatki bieżące/(1.) Dochody ogółem")},
                  {QStringLiteral("SKROT"), QStringLiteral("(((1.a.) + (1.b-.) - 19.)/1.)*100")},
                  {QStringLiteral("OD"), QDate(2001, 1, 1)},
                  {QStringLiteral("DO"), QDate(2080, 12, 31)}});
  DB().commit();

  const QString reczny = QStringLiteral("CzyKwotaDluguRecznie");
  // C100, F100, I100 and L100 each build on the one before, and each is set the same way for
  // forecast and execution.
  UstawFormuly(QStringLiteral("C100"), QStringLiteral("A100-B100"));
  UstawFormuly(QStringLiteral("F100"), QStringLiteral("C100+D100+E100"));
  UstawFormuly(QStringLiteral("I100"), QStringLiteral("F100-G100-H100"));
  UstawFormuly(QStringLiteral("L100"), QStringLiteral("I100-J100+K100"));
  // Forecast M100 is a block that gives RECZNIE when CzyKwotaDluguRecznie holds, else
  // KwotaDlugu+K100-G110 when Rok=R, else Rok(-1)+K100-G110.
  UstawFormulePrognozy(QStringLiteral("M100"),
                       blok({{reczny, QStringLiteral("RECZNIE")}, {QStringLiteral("Rok=R"), QStringLiteral("KwotaDlugu+K100-G110")}},
                            QStringLiteral("Rok(-1)+K100-G110")));
  // Execution M100 tests its four conditions in this order, so the first that holds wins; when
  // none does the result is BEZZMIAN.
  UstawFormuleWykonania(QStringLiteral("M100"), blok({{reczny, QStringLiteral("RECZNIE")},
                                                      {QStringLiteral("Kolejnosc(Rok,Okres)=1"), QStringLiteral("RECZNIE")},
                                                      {QStringLiteral("Istnieje(-1)"), QStringLiteral("Rok(-1)+K100-G110")},
                                                      {QStringLiteral("Rok=R"), QStringLiteral("KwotaDlugu+K100-G110")}},
                                                     QStringLiteral("BEZZMIAN")));
  // A100=0 is tested before both VERALG branches, so neither divides by zero; any other VERALG
  // gives RECZNIE.
  UstawFormuly(QStringLiteral("O100"),
               blok({{QStringLiteral("A100=0"), QStringLiteral("0")},
                     {QStringLiteral("VERALG=1"), QStringLiteral("((G100+B130)/A100)*100")},
                     {QStringLiteral("VERALG=2"), QStringLiteral("((G110+G120+B130-B140-M120)/A100)*100")}},
                    QStringLiteral("RECZNIE")));
  // chroniony wraps each of these ratios so that A100 equal to 0 gives 0 instead of a division.
  UstawFormuly(QStringLiteral("Q100"), chroniony(QStringLiteral("((G100+B130-M120-B140)/A100)*100")));
  UstawFormuly(QStringLiteral("R100"), chroniony(QStringLiteral("((M100-M110)/A100)*100")));
  UstawFormuly(QStringLiteral("S100"), QStringLiteral("B100+G120"));
  UstawFormuly(QStringLiteral("T100"), QStringLiteral("J100+S100"));
  UstawFormuly(QStringLiteral("U100"), QStringLiteral("A100-T100"));
  UstawFormuly(QStringLiteral("W100"), QStringLiteral("G110+H100"));
  // W243 gets only an execution formula, while WK_1 below names it in its forecast formula.
  UstawFormuleWykonania(QStringLiteral("W243"), chroniony(QStringLiteral("(((A110+A130)-S100)/A100)*100")));
  UstawFormulePrognozy(QStringLiteral("WK_3"), QStringLiteral("A110-S100"));
  UstawFormulePrognozy(QStringLiteral("WK_4"), QStringLiteral("A110-S100+A130"));
  UstawFormulePrognozy(QStringLiteral("WK_5"), chroniony(QStringLiteral("((A110-S100+A130)/A100)*100")));
  UstawFormulePrognozy(QStringLiteral("WK_6"), QStringLiteral("A100+K100-T100-W100+D100+E100"));
  UstawFormulePrognozy(QStringLiteral("WK_7"), chroniony(QStringLiteral("(G100+B130+N100)/A100")));
  UstawFormulePrognozy(QStringLiteral("WK_1"), QStringLiteral("ObliczArt243(WK_5, 'WK_5', 'W243')"));
  UstawFormulePrognozy(QStringLiteral("O110"), QStringLiteral("WK_1"));
  // P100 falls back to WK_1 alone when A100 is 0, instead of subtracting the ratio.
  UstawFormulePrognozy(QStringLiteral("P100"), blok({{QStringLiteral("A100=0"), QStringLiteral("WK_1")}},
                                                    QStringLiteral("WK_1-(((G100+B130+N100)/A100)*100)")));
  UstawFormulePrognozy(QStringLiteral("WK_2"), QStringLiteral("(WK_1/100)*A100;"));
  pokazOstrzezenia(ostrzezenia);
}

// ---------------------------------------------------------------- alias and dates, widths, flags

void TWPFwykonanieKonwersja::ZabezpieczAliasIDaty() {
  TApdejtDane& k = katalog();
  // Set on the shared catalogue object, so it also holds for later catalogue calls made by this
  // conversion object.
  k.ZatwierdzPrzedTestem = false;
  // True when at least one dictionary row meets the condition.
  auto pozostaja = [&](const QString& warunek) {
    return DB().value(QStringLiteral("SELECT FIRST 1 1 FROM KX_S_WPF WHERE %1").arg(warunek)).isValid();
  };
  // Empty aliases are filled from ID first, so that the NOT NULL constraint below can be set.
  DB().execute(QStringLiteral("update KX_S_WPF set ID_ALIAS = ID where ID_ALIAS is null or ID_ALIAS= ''"));
  if (pozostaja(QStringLiteral("ID_ALIAS IS NULL OR ID_ALIAS = ''")))
    Util::ZglosBlad(QStringLiteral("BB5C8220-9D10-4159-B165-7CABA4DF7462"));
  // the engine refuses writes to its catalogue: the constraint goes through ALTER TABLE
  if (!k.CzyNotNull(QStringLiteral("KX_S_WPF"), QStringLiteral("ID_ALIAS")))
    k.UstawNotNull(QStringLiteral("KX_S_WPF"), QStringLiteral("ID_ALIAS"), true);
  // Checked again after the change, so a constraint the engine did not take stops the step with
  // its identifier.
  if (!k.CzyNotNull(QStringLiteral("KX_S_WPF"), QStringLiteral("ID_ALIAS")))
    Util::ZglosBlad(QStringLiteral("32F78DBE-655C-4A7F-97EB-4D3E32767169"));
  // The fallback dates match the range given to the indicator rows, 2001-01-01 to 2080-12-31.
  DB().execute(QStringLiteral("update KX_S_WPF set DATA_OD = :D where DATA_OD is null"),
               {{QStringLiteral("D"), QDate(2001, 1, 1)}});
  if (pozostaja(QStringLiteral("DATA_OD IS NULL"))) Util::ZglosBlad(QStringLiteral("89C91D47-B88D-4E99-BBE3-9B1A4CF63069"));
  DB().execute(QStringLiteral("update KX_S_WPF set DATA_DO = :D where DATA_DO is null"),
               {{QStringLiteral("D"), QDate(2080, 12, 31)}});
  if (pozostaja(QStringLiteral("DATA_DO IS NULL"))) Util::ZglosBlad(QStringLiteral("7A7B5BBF-8AB0-49F7-837E-651DBB514BE0"));
  for (const auto& [pole, blad] : {std::pair{QStringLiteral("DATA_OD"), QStringLiteral("615AB781-A0C6-4FBB-B5E9-778424955EC6")},
                                   std::pair{QStringLiteral("DATA_DO"), QStringLiteral("3BB1CBB9-9499-4A52-A9B3-8030C4B7AA0F")}}) {
    // Each date gets NOT NULL only after its empty values were filled above, and the result is
    // verified.
    if (!k.CzyNotNull(QStringLiteral("KX_S_WPF"), pole)) k.UstawNotNull(QStringLiteral("KX_S_WPF"), pole, true);
    if (!k.CzyNotNull(QStringLiteral("KX_S_WPF"), pole)) Util::ZglosBlad(blad);
  }
  for (const auto& [wyjatek, tekst, blad] :
       {std::tuple{QStringLiteral("BLEDNA_KOLEJNOSC_DAT"), QStringLiteral("Data początkowa jest późniejsza od daty końcowej!"),
                   QStringLiteral("AF6D5CF0-26AC-4201-A28C-393A7C1805D8")},
        std::tuple{QStringLiteral("DUPLIKAT_ZAKRESU_DAT"),
                   QStringLiteral("Niedopuszczalny duplikat zakresu lub części zakresu dat ważności!"),
                   QStringLiteral("6A2FB1D9-6CF2-4A95-AD2B-4BDA9FC7DB52")}}) {
    // Each exception is created only when missing, with its text placed between single quotes as
    // it stands; its presence is then verified.
    if (!k.IstniejeWyjatek(wyjatek))
      DB().execute(QStringLiteral("CREATE OR ALTER EXCEPTION %1 '%2'").arg(wyjatek, tekst));
    if (!k.IstniejeWyjatek(wyjatek)) Util::ZglosBlad(blad);
  }
  // The DDL always runs, so CREATE OR ALTER replaces any earlier trigger body; the catalogue then
  // has to show the trigger.
  auto wyzwalacz = [&](const QString& nazwa, const QString& ddl, const QString& blad) {
    DB().execute(ddl);
    if (!k.IstniejeWyzwalacz(nazwa)) Util::ZglosBlad(blad);
  };
  // At POSITION 0 this fills an empty alias from ID before the triggers at positions 2 and 3 check
  // the row.
  wyzwalacz(QStringLiteral("KX_S_WPF_TRIG_ALIAS_EMPTY"),
            QStringLiteral("CREATE OR ALTER TRIGGER KX_S_WPF_TRIG_ALIAS_EMPTY FOR KX_S_WPF ACTIVE BEFORE INSERT OR "
                           "UPDATE POSITION 0 AS\n"
                           "BEGIN\n"
                           "  IF (NEW.ID_ALIAS IS NULL OR NEW.ID_ALIAS = '') THEN NEW.ID_ALIAS = NEW.ID;\n"
                           "END"),
            QStringLiteral("A41C9F42-0B60-42A8-97C5-D23F82CE1051"));
  // Reports only the first offending ID in ID order, together with the description and a request
  // to fix the dictionary; nothing happens when no row matches.
  auto wskazPozycje = [&](const QString& warunek, const QString& znacznik, const QString& opis) {
    const QVariant id =
        DB().value(QStringLiteral("SELECT FIRST 1 S.ID FROM KX_S_WPF S WHERE %1 ORDER BY S.ID").arg(warunek));
    if (!id.isValid()) return;
    Util::ZglosBlad(znacznik + QStringLiteral(":") + kCrLf + kCrLf + opis + kCrLf +
                    QStringLiteral("(„Kod unikalny” pierwszej znalezionej pozycji: ") + przytnij(id) +
                    QStringLiteral(")") + kCrLf +
                    QStringLiteral("Proszę poprawić zawartość słownika i powtórzyć aktualizację bazy."));
  };
  // Reversed ranges are looked for before the date trigger is created, so rows that already break
  // the rule are named by ID before the rule applies to writes.
  wskazPozycje(QStringLiteral("S.DATA_OD > S.DATA_DO"), QStringLiteral("188DC9A2-D562-41DE-A082-0749BE5476CB"),
               QStringLiteral("W słowniku WPF znaleziono pozycje, dla których data początkowa jest większa niż data "
                              "końcowa."));
  wyzwalacz(QStringLiteral("KX_S_WPF_TRIG_DATY"),
            QStringLiteral("CREATE OR ALTER TRIGGER KX_S_WPF_TRIG_DATY FOR KX_S_WPF ACTIVE BEFORE INSERT OR UPDATE "
                           "POSITION 2 AS\n"
                           "BEGIN\n"
                           "  IF (NEW.DATA_OD > NEW.DATA_DO) THEN EXCEPTION BLEDNA_KOLEJNOSC_DAT;\n"
                           "END"),
            QStringLiteral("19C5C519-B29E-4E08-8BAF-A9F5B3F0A964"));
  // Two ranges of one alias clash unless one ends before the other starts. For example
  // 2001-01-01..2012-12-31 and 2012-06-01..2080-12-31 clash, while ranges ending 2011-12-31 and
  // starting 2012-01-01 do not.
  wskazPozycje(QStringLiteral("EXISTS (SELECT 1 FROM KX_S_WPF D WHERE D.ID_ALIAS = S.ID_ALIAS AND D.ID <> S.ID AND NOT "
                              "(D.DATA_DO < S.DATA_OD OR D.DATA_OD > S.DATA_DO))"),
               QStringLiteral("1D5E50D8-64AC-4BCA-B573-3D6FCEAFFB8C"),
               QStringLiteral("W słowniku WPF znaleziono pozycje z takim samym „Kodem pozycji” i zachodzącymi na "
                              "siebie okresami ważności."));
  // %1 is the trigger name, %2 the event and %3 an extra condition. At POSITION 3 it runs after
  // the alias has been filled at 0 and the date order checked at 2.
  const QString duplikat = QStringLiteral(
      "CREATE OR ALTER TRIGGER %1 FOR KX_S_WPF ACTIVE BEFORE %2 POSITION 3 AS\n"
      "DECLARE VARIABLE NEW_ALIAS CHAR(4);\n"
      "BEGIN\n"
      "  NEW_ALIAS = NEW.ID_ALIAS;\n"
      "  IF (EXISTS (SELECT 1 FROM KX_S_WPF S WHERE S.ID_ALIAS = :NEW_ALIAS%3\n"
      "      AND NOT (S.DATA_DO < NEW.DATA_OD OR S.DATA_OD > NEW.DATA_DO))) THEN\n"
      "    EXCEPTION DUPLIKAT_ZAKRESU_DAT;\n"
      "END");
  wyzwalacz(QStringLiteral("KX_S_WPF_TRIG_ALIAS_DUPL_I"),
            duplikat.arg(QStringLiteral("KX_S_WPF_TRIG_ALIAS_DUPL_I"), QStringLiteral("INSERT"), QString()),
            QStringLiteral("934362C2-5F88-4AD2-91F5-A6FEEFAC04C7"));
  // The update variant leaves out the row's own stored range through OLD.ID, since otherwise a row
  // would clash with itself.
  wyzwalacz(QStringLiteral("KX_S_WPF_TRIG_ALIAS_DUPL_U"),
            duplikat.arg(QStringLiteral("KX_S_WPF_TRIG_ALIAS_DUPL_U"), QStringLiteral("UPDATE"),
                         QStringLiteral(" AND S.ID <> OLD.ID")),
            QStringLiteral("1EA3CB8A-5686-4DF0-8CE5-4259AC5F2F56"));
}

void TWPFwykonanieKonwersja::PoszerzKolumneKod() {
  TApdejtDane& k = katalog();
  k.ZatwierdzPrzedTestem = false;
  // A KOD of 20 characters or more is left as it is, so a repeated run changes nothing.
  if (k.DlugoscPola(QStringLiteral("KX_S_WPF"), QStringLiteral("KOD")) >= 20) return;
  DB().execute(QStringLiteral("alter table KX_S_WPF alter column KOD type CHAR(20) CHARACTER SET WIN1250"));
  // After the change the width has to be exactly 20.
  if (k.DlugoscPola(QStringLiteral("KX_S_WPF"), QStringLiteral("KOD")) != 20) Util::ZglosBlad(QStringLiteral("af10cf3a17"));
}

// Commits before and after adding the column, and checks for the column again after adding it.
void TWPFwykonanieKonwersja::dodajFlage(const QString& kolumna, const QString& blad) {
  DB().commit();
  if (jestKolumnaSlownika(kolumna)) return;
  DB().execute(QStringLiteral("alter table KX_S_WPF add %1 T_YESNO").arg(kolumna));
  DB().commit();
  if (!jestKolumnaSlownika(kolumna)) Util::ZglosBlad(blad);
}

void TWPFwykonanieKonwersja::DodajKolumneCzyPusteKwoty() {
  dodajFlage(QStringLiteral("CZY_PUSTE_KWOTY"), QStringLiteral("B4777521-BEB7-4346-92E1-EEEE7D8758F5"));
}

void TWPFwykonanieKonwersja::DodajKolumneCzySqlNaStarcie() {
  dodajFlage(QStringLiteral("CZY_SQL_NA_STARCIE"), QStringLiteral("CBC77F1C-1DE3-44F8-983D-EFC4B149A705"));
}

void TWPFwykonanieKonwersja::DodajKolumneCzyZaokraglaj() {
  dodajFlage(QStringLiteral("CZY_ZAOKRAGLAJ"), QStringLiteral("C2A7E4C9-C50D-43FE-A4A4-7D00EFCAD197"));
}
