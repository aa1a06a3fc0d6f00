#pragma once
#include <QDate>
#include <QString>
#include <vector>

namespace db {
class Connection;
}  // namespace db

// The budget classification shipped with the program (data/KlasyfikacjaBudzetowa.csv): divisions,
// chapters, paragraphs of both sides, fourth digits and expenditure groups, read from a text
// file and written into a database in one transaction. The file's format is described in its
// own header lines.
namespace WczytanieKlasyfikacji {

// The shipped rows are valid over the whole open window of the dictionaries.
inline QDate PoczatekWaznosci() { return QDate(2001, 1, 1); }
inline QDate KoniecWaznosci() { return QDate(2080, 12, 31); }

// One row of the file, as it goes into its table.
struct Pozycja {
  int wiersz = 0;    // line of the file, for messages
  QString rodzaj;    // record kind: DZ, RO, PD, PP, PW, PR, CD, CW, GW
  QString kod;       // division, chapter, paragraph, fourth digit or group code
  QString grupa;     // expenditure group of PW / PR rows
  QString gpw;       // applies-to letters of paragraphs
  QString nazwa;
};

struct Klasyfikacja {
  std::vector<Pozycja> pozycje;  // in the order of the file
  int Liczba(const QString& rodzaj) const;
};

// Reads and checks the whole file. A broken line, or a file that is not complete (its last line
// without a line end, a kind of row missing, no closing line KONIEC after the rows) raises AppError
// naming the file, the line and the fault; nothing is returned then. A file of several megabytes
// is refused unread.
Klasyfikacja Odczytaj(const QString& plik);
// The same from text already read (the name is used in messages).
Klasyfikacja OdczytajTekst(const QByteArray& tekst, const QString& nazwaPliku);

// Writes the rows in one transaction of its own, committed at the end; any failure rolls it
// back and raises AppError naming the line whose row the database refused.
void Zapisz(db::Connection& conn, const Klasyfikacja& k, const QString& nazwaPliku);

// Odczytaj, then Zapisz.
Klasyfikacja Wczytaj(db::Connection& conn, const QString& plik);

// "35 działów, 380 rozdziałów, ..." for the tool's report.
QString Podsumowanie(const Klasyfikacja& k);

}  // namespace WczytanieKlasyfikacji
