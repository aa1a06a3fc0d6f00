#pragma once
#include "zaangazowanie/dictionaries/FormSDokumenty.h"
#include "zaangazowanie/dictionaries/TypyDokumentow.h"

// Joins the document-types window and its data module: forwards the window's requests and the
// module's reports, and does what takes more than one row.
class TSDokumenty : public IFormSDokumentySluchacz, public IDataSDokumentySluchacz {
 public:
  // Registers itself as the listener of both and opens the data module.
  TSDokumenty(IFormSDokumenty& okno, IDataSDokumenty& dane, db::Connection& polaczenie);
  ~TSDokumenty() override;
  TSDokumenty(const TSDokumenty&) = delete;
  TSDokumenty& operator=(const TSDokumenty&) = delete;

  // the window's requests
  db::Connection& Polaczenie() override { return polaczenie_; }
  db::Dataset& Typy() override;
  db::Dataset& Podtypy() override;
  db::Dataset& Pola() override;
  db::Dataset& Wartosci() override;
  db::Dataset& Ksiegowanie() override;
  db::Dataset& Hierarchia() override;
  db::Dataset& KandydaciHierarchii() override;
  bool TypNieuzywany() override;
  void UstawRodzicaWHierarchii(bool pustaHierarchia) override;
  void UsunTyp() override;
  void UsunPodtyp() override;
  void UsunPole() override;
  void UsunWartosc() override;
  void UsunKsiegowanie() override;
  void UsunZHierarchii() override;
  void DodajDomyslne() override;
  void NadajBrakujaceNumeryCRU(QWidget* okno) override;

  // the data module's reports
  void UstawPustySlownik(bool pusty) override;
  void UstawEdycjeWartosci(bool lista) override;
  db::Dataset* ZrodloKont() override { return nullptr; }
  void UstawTypCRU(bool cru) override;

  // Appends the names of the types offered in the menu, in the order of their codes.
  void ListaMenu(QStringList& lista);

 private:
  IFormSDokumenty& okno_;
  IDataSDokumenty& dane_;
  db::Connection& polaczenie_;
};
