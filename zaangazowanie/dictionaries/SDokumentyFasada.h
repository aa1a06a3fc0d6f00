#pragma once
#include "zaangazowanie/dictionaries/FormSDokumenty.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/dictionaries/TypyDokumentow.h"

// Joins the document-types window, its data module and the chart of accounts (the booking
// schemes name its synthetic accounts): forwards the window's requests and the module's reports,
// and does what takes more than one row.
class TSDokumenty : public IFormSDokumentySluchacz, public IDataSDokumentySluchacz, public IDataSPlanKontListener {
 public:
  // Registers itself as the listener of all three, opens the data module and lets the chart
  // report whether it is empty.
  TSDokumenty(IFormSDokumenty& okno, IDataSPlanKont& plan, IDataSDokumenty& dane, db::Connection& polaczenie);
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
  db::Dataset* ZrodloKont() override { return &plan_.Konta(); }
  void UstawTypCRU(bool cru) override;

  // the chart's reports concern only its own window
  void ZmianaJednostki() override {}
  void UstawPusty(bool) override {}

  // Appends the names of the types offered in the menu, in the order of their codes.
  void ListaMenu(QStringList& lista);

 private:
  IFormSDokumenty& okno_;
  IDataSPlanKont& plan_;
  IDataSDokumenty& dane_;
  db::Connection& polaczenie_;
};
