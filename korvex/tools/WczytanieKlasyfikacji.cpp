/*
 * Reads a budget classification text file, checks all of it, and writes it to the dictionary
 * tables in one transaction. Odczytaj limits the file size and passes the bytes to OdczytajTekst.
 * OdczytajTekst decodes each line as UTF-8 and parses data lines with rozbierz against kUklady. It
 * rejects codes repeated within a table, chapters without their division, expenditure paragraphs
 * without their group, kinds that never appear, and a missing closing line. Zapisz then inserts
 * the positions in file order, with one prepared statement per target, and rolls back on a
 * database error. Wczytaj runs reading and writing in sequence, and reading or database errors
 * come out as AppError naming the file and line.
 */
#include "korvex/tools/WczytanieKlasyfikacji.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QVariantMap>
#include <algorithm>
#include <map>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Cp1250.h"

namespace WczytanieKlasyfikacji {

namespace {

// Width of NAZWA in every classification table.
constexpr int kDlugoscNazwy = 252;

// The shipped file has some 40 KB; a file far larger is no classification and is not read whole.
constexpr qint64 kNajwiekszyPlik = 4 * 1024 * 1024;

// The line that closes the classification: a file cut anywhere before it is incomplete.
const QString kKoniec = QStringLiteral("KONIEC");

// rodzaj is the text before the first semicolon, and pola is the number of fields after it: the
// code first, the name last. dlugoscKodu is the exact code length, and tabela is the scope within
// which codes must be unique. For example, PW has four fields: code, expense group, GPW letters
// and name.
struct Uklad {
  const char* rodzaj;
  int pola;          // fields after the kind, the name last
  int dlugoscKodu;
  const char* tabela;  // the table whose codes may not repeat
};

// PD and PP share S_PARD, PW and PR share S_PARW: a code may appear once per table.
const Uklad kUklady[] = {
    {"DZ", 2, 3, "S_DZIAL"}, {"RO", 2, 5, "S_ROZDZ"}, {"PD", 3, 3, "S_PARD"}, {"PP", 3, 3, "S_PARD"},
    {"PW", 4, 3, "S_PARW"},  {"PR", 4, 3, "S_PARW"},  {"CD", 2, 1, "S_PARD4"}, {"CW", 2, 1, "S_PARW4"},
    {"GW", 2, 1, "S_GPARW"},
};

// Searches kUklady in order and returns nullptr for an unknown kind, which rozbierz reports as an
// error.
const Uklad* uklad(const QString& rodzaj) {
  for (const Uklad& u : kUklady)
    if (rodzaj == QLatin1String(u.rodzaj)) return &u;
  return nullptr;
}

// Only ASCII digits count. An empty string returns false.
bool sameCyfry(const QString& s) {
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return !s.isEmpty();
}

// Always throws. wiersz is the 1-based line number in the file.
[[noreturn]] void blad(const QString& plik, int wiersz, const QString& tekst) {
  throw AppError(QStringLiteral("Plik klasyfikacji budżetowej %1, wiersz %2: %3").arg(plik).arg(wiersz).arg(tekst));
}

// The applies-to letters in the order the dictionaries write them, each at most once.
QString sprawdzGpw(const QString& gpw, const QString& plik, int wiersz) {
  static const QString kLitery = QStringLiteral("GPWZMS");
  // Each letter must be one of G, P, W, Z, M, S and must not appear again later in the string.
  // "GW" passes, "GG" fails on the repeat, "GX" fails on X, and an empty string passes as it is.
  for (int i = 0; i < gpw.size(); ++i) {
    if (!kLitery.contains(gpw[i]))
      blad(plik, wiersz, QStringLiteral("litera „%1” w oznaczeniu GPW spoza zbioru G, P, W, Z, M, S.").arg(gpw[i]));
    if (gpw.indexOf(gpw[i], i + 1) >= 0)
      blad(plik, wiersz, QStringLiteral("litera „%1” powtórzona w oznaczeniu GPW.").arg(gpw[i]));
  }
  return gpw;
}

Pozycja rozbierz(const QString& linia, const QString& plik, int wiersz) {
  // The kind is checked before the field count, so an unknown kind is reported as unknown even on
  // a line with no semicolon.
  const int sr = linia.indexOf(QLatin1Char(';'));
  const QString rodzaj = (sr < 0 ? linia : linia.left(sr)).trimmed();
  const Uklad* u = uklad(rodzaj);
  if (!u) blad(plik, wiersz, QStringLiteral("nieznany rodzaj wiersza „%1”.").arg(rodzaj));
  // the name is the last field and may itself hold semicolons
  if (sr < 0 || linia.count(QLatin1Char(';')) < u->pola)
    blad(plik, wiersz, QStringLiteral("wiersz %1 ma mieć %2 pola po rodzaju, rozdzielone średnikami.").arg(rodzaj).arg(u->pola));
  // The first pola-1 fields are cut off at semicolons, and the rest becomes the name, semicolons
  // included. "DZ;010;Nazwa;dalej" gives code 010 and name "Nazwa;dalej". The earlier semicolon
  // count ensures each indexOf finds one.
  QStringList pola;
  QString reszta = linia.mid(sr + 1);
  for (int i = 0; i < u->pola - 1; ++i) {
    const int p = reszta.indexOf(QLatin1Char(';'));
    pola << reszta.left(p).trimmed();
    reszta = reszta.mid(p + 1);
  }
  pola << reszta.trimmed();

  Pozycja p;
  p.wiersz = wiersz;
  p.rodzaj = rodzaj;
  p.kod = pola.first();
  p.nazwa = pola.last();
  // A GW code is one letter or digit. Every other code is digits of exactly dlugoscKodu, and the
  // message names one, three or otherwise five digits.
  const bool grupa = rodzaj == QLatin1String("GW");
  if (p.kod.size() != u->dlugoscKodu || (!grupa && !sameCyfry(p.kod)) || (grupa && !p.kod[0].isLetterOrNumber()))
    blad(plik, wiersz, QStringLiteral("kod „%1” ma się składać z %2.")
                           .arg(p.kod, grupa                   ? QStringLiteral("jednego znaku (cyfry lub litery)")
                                       : u->dlugoscKodu == 1 ? QStringLiteral("jednej cyfry")
                                       : u->dlugoscKodu == 3 ? QStringLiteral("trzech cyfr")
                                                             : QStringLiteral("pięciu cyfr")));
  // For PD and PP the field between code and name holds the GPW letters. PW and PR have two such
  // fields: the one-character group, then GPW.
  if (rodzaj == QLatin1String("PD") || rodzaj == QLatin1String("PP")) p.gpw = sprawdzGpw(pola[1], plik, wiersz);
  if (rodzaj == QLatin1String("PW") || rodzaj == QLatin1String("PR")) {
    p.grupa = pola[1];
    if (p.grupa.size() != 1) blad(plik, wiersz, QStringLiteral("grupa wydatków „%1” ma mieć jeden znak.").arg(p.grupa));
    p.gpw = sprawdzGpw(pola[2], plik, wiersz);
  }
  // The name is checked for emptiness, a length of at most 252, no control characters, and CP1250
  // encodability. These problems are reported with the file line here instead of failing at the
  // database.
  if (p.nazwa.isEmpty()) blad(plik, wiersz, QStringLiteral("brak nazwy."));
  if (p.nazwa.size() > kDlugoscNazwy)
    blad(plik, wiersz, QStringLiteral("nazwa dłuższa niż %1 znaki (%2).").arg(kDlugoscNazwy).arg(p.nazwa.size()));
  for (QChar c : p.nazwa)
    if (c.category() == QChar::Other_Control) blad(plik, wiersz, QStringLiteral("znak sterujący w nazwie."));
  if (!Cp1250::canEncode(p.nazwa))
    blad(plik, wiersz, QStringLiteral("nazwa zawiera znak, którego baza danych nie zapisze (spoza strony kodowej 1250)."));
  return p;
}

// Dereferences without a check, so it is called only with kinds that rozbierz accepted.
QString tabela(const QString& rodzaj) { return QLatin1String(uklad(rodzaj)->tabela); }

}  // namespace

// Counts with a linear scan. The completeness checks and Podsumowanie call it once per kind.
int Klasyfikacja::Liczba(const QString& rodzaj) const {
  int n = 0;
  for (const Pozycja& p : pozycje)
    if (p.rodzaj == rodzaj) ++n;
  return n;
}

Klasyfikacja OdczytajTekst(const QByteArray& tekst, const QString& nazwaPliku) {
  Klasyfikacja k;
  QHash<QString, int> pierwszy;  // "table|code" -> line
  // Splitting on '\n' leaves an empty last element after a final line end. For example,
  // "DZ;010;A\nKONIEC\n" gives three elements, the last empty, and that element is removed below.
  QList<QByteArray> linie = tekst.split('\n');
  // a file cut in the middle of a line has no line end after its last line
  if (!tekst.isEmpty() && !tekst.endsWith('\n'))
    blad(nazwaPliku, static_cast<int>(linie.size()), QStringLiteral("wiersz nie jest zakończony (plik urwany)."));
  if (!linie.isEmpty() && linie.back().isEmpty()) linie.removeLast();  // after the final line end
  int wierszKonca = 0;
  for (int i = 0; i < linie.size(); ++i) {
    QByteArray surowa = linie[i];
    // CRLF line ends are accepted, and a UTF-8 byte order mark is stripped only from the first
    // line.
    if (surowa.endsWith('\r')) surowa.chop(1);
    if (i == 0 && surowa.startsWith("\xEF\xBB\xBF")) surowa.remove(0, 3);
    // A new stateless decoder per line means an invalid byte sequence is blamed on its own line
    // and never carries into the next one.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString linia = utf8.decode(surowa);
    if (utf8.hasError()) blad(nazwaPliku, i + 1, QStringLiteral("tekst nie jest zapisany w UTF-8."));
    const QString t = linia.trimmed();
    // Blank lines and # comments are skipped even after KONIEC. Any other line after KONIEC is an
    // error.
    if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
    if (wierszKonca > 0)
      blad(nazwaPliku, i + 1, QStringLiteral("wiersz danych po wierszu %1 (wiersz %2).").arg(kKoniec).arg(wierszKonca));
    if (t == kKoniec) {
      wierszKonca = i + 1;
      continue;
    }
    Pozycja p = rozbierz(t, nazwaPliku, i + 1);
    // The key uses the table, not the kind. PD 010 and PP 010 both map to S_PARD|010 and so
    // collide, and the first line is stored for the message.
    const QString klucz = tabela(p.rodzaj) + QLatin1Char('|') + p.kod;
    if (pierwszy.contains(klucz))
      blad(nazwaPliku, i + 1, QStringLiteral("kod „%1” powtórzony w tabeli %2 (pierwszy raz w wierszu %3).")
                                  .arg(p.kod, tabela(p.rodzaj))
                                  .arg(pierwszy.value(klucz)));
    pierwszy.insert(klucz, i + 1);
    k.pozycje.push_back(std::move(p));
  }
  // chapters belong to a division of the file, expenditure paragraphs to a group of it
  for (const Pozycja& p : k.pozycje) {
    // These checks run after every line is read, so a chapter may appear before its division.
    // Chapter 75023 needs S_DZIAL|750, and a PW or PR group needs a GW row with that code.
    if (p.rodzaj == QLatin1String("RO") && !pierwszy.contains(QStringLiteral("S_DZIAL|") + p.kod.left(3)))
      blad(nazwaPliku, p.wiersz, QStringLiteral("rozdział %1 bez działu %2 w pliku.").arg(p.kod, p.kod.left(3)));
    if (!p.grupa.isEmpty() && !pierwszy.contains(QStringLiteral("S_GPARW|") + p.grupa))
      blad(nazwaPliku, p.wiersz, QStringLiteral("paragraf %1 w grupie wydatków „%2”, której nie ma w pliku.").arg(p.kod, p.grupa));
  }
  const int ostatni = std::max(1, static_cast<int>(linie.size()));
  // A file with no division gets this specific message before the general per-kind check below.
  if (k.Liczba(QStringLiteral("DZ")) == 0) blad(nazwaPliku, ostatni, QStringLiteral("plik nie zawiera żadnego działu."));
  // the whole file: every kind of row, and the closing line after the last one
  for (const Uklad& u : kUklady)
    if (k.Liczba(QLatin1String(u.rodzaj)) == 0)
      blad(nazwaPliku, ostatni,
           QStringLiteral("plik kończy się bez wierszy rodzaju %1 (plik niekompletny).").arg(QLatin1String(u.rodzaj)));
  // The closing line is required, so a file cut off after complete data rows is still rejected.
  if (wierszKonca == 0)
    blad(nazwaPliku, ostatni, QStringLiteral("plik kończy się bez wiersza %1 (plik niekompletny).").arg(kKoniec));
  return k;
}

// Open failures and oversized files are reported before anything is read. Only the bare file name,
// not the path, goes into the parsing messages.
Klasyfikacja Odczytaj(const QString& plik) {
  QFile f(plik);
  if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("Nie można odczytać pliku %1.").arg(plik));
  if (f.size() > kNajwiekszyPlik)
    throw AppError(QStringLiteral("Plik klasyfikacji budżetowej %1 ma %2 bajtów, więcej niż %3: to nie jest plik "
                                  "klasyfikacji.")
                       .arg(QFileInfo(plik).fileName())
                       .arg(f.size())
                       .arg(kNajwiekszyPlik));
  return OdczytajTekst(f.readAll(), QFileInfo(plik).fileName());
}

void Zapisz(db::Connection& conn, const Klasyfikacja& k, const QString& nazwaPliku) {
  // All inserts share one transaction, so nothing is committed until every row is written.
  db::Transaction tra(conn);
  tra.start();
  // Points at the row being inserted so that a database error can name its file line. It is null
  // outside the loop, for example during commit.
  const Pozycja* biezaca = nullptr;
  try {
    // Keyed by kind for DZ, RO, CD, CW and GW, and by table for the paragraph kinds, matching
    // klucz below.
    const QHash<QString, QString> wstaw = {
        {QStringLiteral("DZ"), QStringLiteral("INSERT INTO S_DZIAL (DZIAL, HISTORIA, NAZWA, DPOCZ, DKON) "
                                              "VALUES (:KOD, 0, :NAZWA, :DPOCZ, :DKON)")},
        {QStringLiteral("RO"), QStringLiteral("INSERT INTO S_ROZDZ (DZIAL, ROZDZIAL, HIST, NAZWA, DPOCZ, DKON) "
                                              "VALUES (:DZIAL, :KOD, 0, :NAZWA, :DPOCZ, :DKON)")},
        {QStringLiteral("S_PARD"), QStringLiteral("INSERT INTO S_PARD (PAR, HIST, NAZWA, GPW, DPOCZ, DKON, PRZEPLYW) "
                                                  "VALUES (:KOD, 0, :NAZWA, :GPW, :DPOCZ, :DKON, :PRZEPLYW)")},
        {QStringLiteral("S_PARW"), QStringLiteral("INSERT INTO S_PARW (GRUPA, PAR, HIST, NAZWA, GPW, DPOCZ, DKON, PRZEPLYW) "
                                                  "VALUES (:GRUPA, :KOD, 0, :NAZWA, :GPW, :DPOCZ, :DKON, :PRZEPLYW)")},
        {QStringLiteral("CD"), QStringLiteral("INSERT INTO S_PARD4 (PAR4, NAZWA) VALUES (:KOD, :NAZWA)")},
        {QStringLiteral("CW"), QStringLiteral("INSERT INTO S_PARW4 (PAR4, NAZWA) VALUES (:KOD, :NAZWA)")},
        {QStringLiteral("GW"), QStringLiteral("INSERT INTO S_GPARW (GRUPA, NAZWA) VALUES (:KOD, :NAZWA)")},
    };
    // one prepared statement per table
    std::map<QString, std::unique_ptr<db::Statement>> instrukcje;
    for (const Pozycja& p : k.pozycje) {
      biezaca = &p;
      const bool paragraf = p.rodzaj.startsWith(QLatin1Char('P'));
      const QString klucz = paragraf ? tabela(p.rodzaj) : p.rodzaj;
      // A statement is prepared on first use of its key and reused afterwards. PD and PP share the
      // S_PARD statement, and PW and PR share the S_PARW one.
      auto& st = instrukcje[klucz];
      if (!st) st = std::make_unique<db::Statement>(conn, wstaw.value(klucz), &tra);
      st->clearParams();
      st->setParam(QStringLiteral("KOD"), p.kod);
      st->setParam(QStringLiteral("NAZWA"), p.nazwa);
      // Only the DZ, RO and paragraph statements have validity dates, and those get
      // PoczatekWaznosci and KoniecWaznosci.
      if (st->hasParam(QStringLiteral("DPOCZ"))) {
        st->setParam(QStringLiteral("DPOCZ"), PoczatekWaznosci());
        st->setParam(QStringLiteral("DKON"), KoniecWaznosci());
      }
      // A chapter's division is the first three digits of its code: 75023 gives 750.
      if (p.rodzaj == QLatin1String("RO")) st->setParam(QStringLiteral("DZIAL"), p.kod.left(3));
      if (paragraf) {
        st->setParam(QStringLiteral("GPW"), p.gpw);
        // the flow is the kind's second letter: D revenue, P inflow, W expenditure, R outflow
        st->setParam(QStringLiteral("PRZEPLYW"), p.rodzaj.mid(1, 1));
        // Only the S_PARW statement has GRUPA, so it is set for PW and PR and not for PD or PP.
        if (st->hasParam(QStringLiteral("GRUPA"))) st->setParam(QStringLiteral("GRUPA"), p.grupa);
      }
      st->execute();
    }
    // The statements are released before the commit. biezaca is cleared so that a commit failure
    // gets the general message.
    biezaca = nullptr;
    instrukcje.clear();
    tra.commit();
  } catch (const db::DbError& e) {
    // A rollback failure is ignored so that the original database error is the one reported.
    try {
      tra.rollback();
    } catch (...) {
    }
    if (!biezaca) throw AppError(QStringLiteral("Zapis klasyfikacji budżetowej nie powiódł się: %1").arg(e.text()));
    // A unique violation names the code and table. Any other rejection carries the database's
    // text.
    if (e.isUniqueViolation())
      blad(nazwaPliku, biezaca->wiersz, QStringLiteral("kod „%1” jest już w tabeli %2 bazy danych.").arg(biezaca->kod, tabela(biezaca->rodzaj)));
    blad(nazwaPliku, biezaca->wiersz, QStringLiteral("baza danych odrzuciła wiersz: %1").arg(e.text()));
  } catch (...) {
    // Any exception other than a database error is rethrown unchanged after the rollback attempt.
    try {
      tra.rollback();
    } catch (...) {
    }
    throw;
  }
}

// The whole file is read and validated before any write, so a rejected file leaves the database
// untouched.
Klasyfikacja Wczytaj(db::Connection& conn, const QString& plik) {
  Klasyfikacja k = Odczytaj(plik);
  Zapisz(conn, k, QFileInfo(plik).fileName());
  return k;
}

// The counts are given in the same kind order as kUklady.
QString Podsumowanie(const Klasyfikacja& k) {
  return QStringLiteral("działy: %1, rozdziały: %2, paragrafy dochodów: %3, przychodów: %4, wydatków: %5, rozchodów: %6, "
                        "czwarte cyfry dochodów: %7, wydatków: %8, grupy wydatków: %9")
      .arg(k.Liczba(QStringLiteral("DZ")))
      .arg(k.Liczba(QStringLiteral("RO")))
      .arg(k.Liczba(QStringLiteral("PD")))
      .arg(k.Liczba(QStringLiteral("PP")))
      .arg(k.Liczba(QStringLiteral("PW")))
      .arg(k.Liczba(QStringLiteral("PR")))
      .arg(k.Liczba(QStringLiteral("CD")))
      .arg(k.Liczba(QStringLiteral("CW")))
      .arg(k.Liczba(QStringLiteral("GW")));
}

}  // namespace WczytanieKlasyfikacji
