#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The document-types dictionary as the documents folder and the dictionary window see it.

// What the data module reports to its owner.
class IDataSDokumentySluchacz {
 public:
  virtual ~IDataSDokumentySluchacz() = default;
  // The dictionary is empty or holds only the type "NIEOKRESLONY".
  virtual void UstawPustySlownik(bool pusty) = 0;
  // The current field is a list of values.
  virtual void UstawEdycjeWartosci(bool lista) = 0;
  // The chart of accounts (none when the owner has no chart module).
  virtual db::Dataset* ZrodloKont() = 0;
  // The current type has a contract code of the contract register.
  virtual void UstawTypCRU(bool cru) = 0;
};
using IDataSDokumentyListener = IDataSDokumentySluchacz;

// The data module of the document types: its datasets and their rules.
class IDataSDokumenty {
 public:
  virtual ~IDataSDokumenty() = default;

  virtual void UstawPolaczenie(db::Connection& polaczenie) = 0;
  virtual void UstawSluchacza(IDataSDokumentySluchacz* sluchacz) = 0;
  virtual void Otworz() = 0;

  virtual db::Dataset& Typy() = 0;         // FK_S_DOKUMENTY by KOD, with LICZNIK_CRU
  virtual db::Dataset& Podtypy() = 0;      // FK_S_PODTYPY of the current type
  virtual db::Dataset& Pola() = 0;         // FK_S_POZYCJE of the current type
  virtual db::Dataset& Wartosci() = 0;     // FK_S_POZYCJE_ENUM of the current field
  virtual db::Dataset& Rodzice() = 0;      // links whose child is the current type
  virtual db::Dataset& Dzieci() = 0;       // links whose parent is the current type
  virtual db::Dataset& Poziomy() = 0;      // FK_S_POZIOMY
  virtual db::Dataset& TypyDanych() = 0;   // FK_S_TYPY_DANYCH
  virtual db::Dataset& Ksiegowanie() = 0;  // booking schemes of the current type
  virtual db::Dataset& Hierarchia() = 0;   // the tree below the current type (root: parent 0)
  virtual db::Dataset& KandydaciHierarchii() = 0;

  // No document of the current type exists.
  virtual bool TypNieuzywany() = 0;
  virtual void PrzejdzDoNadrzednego() = 0;
  virtual void PrzejdzDoPodrzednego() = 0;
  // Parent of the hierarchy row being inserted: the current type when the tree is empty, else
  // the node remembered when the row was appended.
  virtual void UstawRodzicaWHierarchii(bool pustaHierarchia) = 0;
  // VAL_STR of the current field's values in their order.
  virtual QStringList ListaWartosci() = 0;
  // The current type with its subtypes, fields, values, links and booking schemes, in one
  // transaction.
  virtual void UsunTyp() = 0;
  // The current field with its values, in one transaction.
  virtual void UsunPole() = 0;
  // Gives the documents of the current type's contract code in the caller's period the CRU
  // numbers they lack; the boxes are above the window (none: the application window).
  virtual void NadajBrakujaceNumeryCRU(QWidget* okno) = 0;
};

// A data module of the year and month (0: the whole year) of the caller.
std::unique_ptr<IDataSDokumenty> UtworzDataSDokumenty(int rok, int miesiac);
