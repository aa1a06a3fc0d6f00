#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "korvex/exchange/XMLDataset.h"
#include "korvex/exchange/uImport.h"
#include "platform/db/MemTable.h"

namespace db {
class Connection;
}

// The request file "WPFWn": one investment-plan request of a unit with its undertakings,
// financing rows, sources and the undertaking kinds, for the organ's installation.
class TWPFWnioskiEksport {
 public:
  explicit TWPFWnioskiEksport(db::Connection& polaczenie);
  TWPFWnioskiEksport(const TWPFWnioskiEksport&) = delete;
  TWPFWnioskiEksport& operator=(const TWPFWnioskiEksport&) = delete;

  db::MemTable memNaglowek, memJB, memWniosek, memZadaniaWniosku, memZrodlaWniosku, memZadania, memZrodla, memTypy;
  TXMLDataset XMLDataset;
  static const QStringList NazwyZbiorow;
  static inline const QString TypPliku = QStringLiteral("WPFWn");
  static inline const QString SlowoWniosku = QStringLiteral("WniosekWPF");

  void WypelnijNaglowek(const QString& rokB, const QString& verBazy, const QString& verKorvex, int idZrodla, int idJb);
  // The unit, the request and what it refers to; the undertakings in their version valid on dzis.
  void Wypelnij(int idJb, int idWniosku, int idZrodla, const QDate& dzis);
  // "WniosekWPF_" and the request's number and start date, usable as a file name.
  QString ProponowanaNazwa();
  void Zapisz(const QString& plik);
  // The file in the folder scheme of the transfer program under the export folder: its path.
  QString ZapiszWFolderze(const QString& folderEksportu, const QString& rokB);
  // The remote folder of a request of the unit in the year.
  static QString FolderZdalny(const uImport::UstawieniaFTP& u, const QString& kodJb, const QString& rokB);

 private:
  void ZdefiniujZbiory();
  QString czescNazwy();
  db::Connection& c_;
};
