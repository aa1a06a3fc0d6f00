#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "korvex/exchange/XMLDataset.h"
#include "platform/db/MemTable.h"

namespace db {
class Connection;
}

// The forecast exchange file "WPFPg": one forecast version with its resolution, positions,
// values and the dictionary rows they use, written by one installation and imported by another
// in one transaction.
class TWPFWymiana {
 public:
  explicit TWPFWymiana(db::Connection& polaczenie);
  TWPFWymiana(const TWPFWymiana&) = delete;
  TWPFWymiana& operator=(const TWPFWymiana&) = delete;

  // The six datasets in slot order; the first is the header.
  db::MemTable memNaglowek, memUchwala, memWersja, memPozycje, memWartosci, memSlownik;
  TXMLDataset XMLDataset;
  static const QStringList NazwyZbiorow;
  static inline const QString TypPliku = QStringLiteral("WPFPg");

  // ---- export
  // The header row: the budget year, this moment, the versions and the installation's number.
  void WypelnijNaglowek(const QString& rokB, const QString& verBazy, const QString& verKorvex, int idZrodla);
  // The resolution, the version, its positions, values and dictionary rows.
  void Wypelnij(int idUchwaly, int idWersji);
  // "ProgWPF_" and the version's number and start date, usable as a file name.
  QString ProponowanaNazwa();
  // Writes the file whole or not at all (AppError/DbError on failure).
  void Zapisz(const QString& plik);

  // ---- import
  // Reads a NUL-free copy of the file (the file itself is never changed) and checks its kind,
  // its datasets and its budget year; AppError with the message to show.
  void Wczytaj(const QString& plik, const QString& rokB);
  // Stores the file's version under the resolution of its number, in one transaction: all of it
  // or nothing. AppError with the message to show; the version's key on success.
  int Importuj(const QString& rokB);

  // "ostateczny", "roboczy", "zatwierdzony" or nothing.
  static QString TekstStatusu(int status);

 private:
  void ZdefiniujZbiory();
  void SprawdzPozycje();
  bool PolaZgodne() const;
  int UchwalaDlaImportu(const QString& rokB, QDate& dataUod);
  int WersjaDlaImportu(int idUchwaly);
  db::Connection& c_;
};
