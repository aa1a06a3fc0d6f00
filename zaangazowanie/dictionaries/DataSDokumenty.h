#pragma once
#include <QDate>
#include <QVariant>
#include <functional>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"
#include "zaangazowanie/dictionaries/TypyDokumentow.h"

// The CRU number and the counter given to one document.
struct NumerCRU {
  QString numer;
  int licznik = 0;
};
// Builds the number of the document at the current row of the given dataset (its ID, ID_JB,
// ID_S_DOKUMENTY, ID_SCALENIA_CRU, DATA_DOK), reserving its counter.
using NumeratorCRU = std::function<NumerCRU(db::Dataset& dokument)>;

// The data module of the document-types dictionary.
class TDataSDokumenty : public IDataSDokumenty {
 public:
  TDataSDokumenty(int rok, int miesiac);
  ~TDataSDokumenty() override;

  void UstawPolaczenie(db::Connection& polaczenie) override;
  void UstawSluchacza(IDataSDokumentySluchacz* sluchacz) override { sluchacz_ = sluchacz; }
  void Otworz() override;

  db::Dataset& Typy() override { return *QueryDok; }
  db::Dataset& Podtypy() override { return *QuerySPodtypy; }
  db::Dataset& Pola() override { return *QueryPola; }
  db::Dataset& Wartosci() override { return *QueryEnum; }
  db::Dataset& Rodzice() override { return *QueryParents; }
  db::Dataset& Dzieci() override { return *QueryChildren; }
  db::Dataset& Poziomy() override { return *QueryPoziomy; }
  db::Dataset& TypyDanych() override { return *QueryTypyDanych; }
  db::Dataset& Ksiegowanie() override { return *QueryKsiegowanie; }
  db::Dataset& Hierarchia() override { return *QueryDokHierarchia; }
  db::Dataset& KandydaciHierarchii() override { return *QueryHierarchLookup; }
  db::Dataset& KandydaciRodzicow() { return *QueryParentLookup; }
  db::Dataset& KandydaciDzieci() { return *QueryChildLookup; }

  bool TypNieuzywany() override;
  void PrzejdzDoNadrzednego() override;
  void PrzejdzDoPodrzednego() override;
  void UstawRodzicaWHierarchii(bool pustaHierarchia) override;
  QStringList ListaWartosci() override;
  void UsunTyp() override;
  void UsunPole() override;
  void NadajBrakujaceNumeryCRU(QWidget* okno) override;
  // The same with the numbering given (the program's is the CRU numbering object).
  void NadajBrakujaceNumeryCRU(QWidget* okno, const NumeratorCRU& numerator);

  // The first and last day of the caller's period (the whole year for month 0).
  QDate PoczatekOkresu() const;
  QDate KoniecOkresu() const;
  // The dictionary counts as empty: no type, or only "NIEOKRESLONY".
  static bool PustySlownik(db::Dataset& typy);

 private:
  void QueryDokBeforePost(db::Dataset& d);
  void QueryDokAfterPost(db::Dataset& d);
  void QueryDokAfterScroll(db::Dataset& d);
  void QueryPolaBeforePost(db::Dataset& d);
  void QueryKsiegowanieBeforePost(db::Dataset& d);
  void ZglosPustySlownik();
  void ZglosTypDanych();
  void OdswiezWszystko();
  void OdswiezKandydatow();
  void OtworzHierarchie();
  QVariant IdTypu() const;

  int rok_;
  int miesiac_;
  db::Connection* polaczenie_ = nullptr;
  IDataSDokumentySluchacz* sluchacz_ = nullptr;
  QString kodCruPrzedEdycja_;
  bool zapamietanoKodCru_ = false;
  QVariant wezelHierarchii_;
  bool odswiezanie_ = false;

  std::unique_ptr<db::MemTable> StronyZaangazowania;
  db::UpdateSql updTree_, updParents_, updChildren_;
  std::unique_ptr<db::SqlQuery> QueryTypyDanych, QueryBoolean, QueryPoziomy, QueryDok, QuerySPodtypy, QueryPola,
      QueryEnum, QueryParents, QueryChildren, QueryParentLookup, QueryChildLookup, QueryKsiegowanie,
      QueryDokHierarchia, QueryHierarchLookup;
};
