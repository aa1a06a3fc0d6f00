#pragma once
#include <QString>
#include <memory>

#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}
class IDataSKlasB;

// The chart of accounts of the units: its data module, the account object that composes the codes
// of analytic accounts and writes them, and the generators of analytic accounts.

class IDataSPlanKontListener {
 public:
  virtual ~IDataSPlanKontListener() = default;
  virtual void ZmianaJednostki() = 0;
  virtual void UstawPusty(bool pusty) = 0;
};

class IDataSPlanKont {
 public:
  virtual ~IDataSPlanKont() = default;
  // Gives every query the connection and opens the units, the contractors, the plan
  // classifications and the accounts.
  virtual void UstawPolaczenie(db::Connection& polaczenie) = 0;
  // Only this unit in the unit list (0 keeps all).
  virtual void UstawJednostke(qint64 idJednostki) = 0;
  // The master of the accounts: the given list, or the unit list when none.
  virtual void UstawZrodloNadrzedne(db::Dataset* zrodlo) = 0;
  // Every account of the unit (true) or only the chosen level.
  virtual void PokazWszystkie(bool wszystkie) = 0;
  // Shows the children of the parent, or the classes and synthetic accounts for 0.
  virtual void UstawRodzica(qint64 idRodzica) = 0;
  virtual qint64 Rodzic() const = 0;
  virtual void SprawdzPustke() = 0;
  virtual db::Dataset& Kontrahenci() = 0;
  virtual void UstawSluchacza(IDataSPlanKontListener* sluchacz) = 0;
  virtual db::Dataset& Jednostki() = 0;
  virtual db::SqlQuery& Konta() = 0;
  // The plan classifications the generation reads (by default the unit's distinct plan positions).
  virtual db::Dataset& PlanKlasyfikacji() = 0;
  virtual void UstawZbiorZrodla(db::Dataset* zbior) = 0;
};

class TDataSPlanKont : public IDataSPlanKont {
 public:
  explicit TDataSPlanKont(db::Connection& polaczenie);
  ~TDataSPlanKont() override;

  void UstawPolaczenie(db::Connection& polaczenie) override;
  void UstawJednostke(qint64 idJednostki) override;
  void UstawZrodloNadrzedne(db::Dataset* zrodlo) override;
  void PokazWszystkie(bool wszystkie) override;
  void UstawRodzica(qint64 idRodzica) override;
  qint64 Rodzic() const override { return rodzic_; }
  void SprawdzPustke() override;
  db::Dataset& Kontrahenci() override { return QueryKontrahenci; }
  void UstawSluchacza(IDataSPlanKontListener* sluchacz) override { sluchacz_ = sluchacz; }
  db::Dataset& Jednostki() override { return QueryJednostki; }
  db::SqlQuery& Konta() override { return QueryPlanKont; }
  db::Dataset& PlanKlasyfikacji() override { return zrodloPlanu_ ? *zrodloPlanu_ : QueryPlanKlas; }
  void UstawZbiorZrodla(db::Dataset* zbior) override { zrodloPlanu_ = zbior; }

  db::ReadOnlySqlQuery QueryJednostki;
  db::ReadOnlySqlQuery QueryKontrahenci;
  db::ReadOnlySqlQuery QueryPlanKlas;
  db::SqlQuery QueryPlanKont;

 private:
  void ZglosPustke();
  IDataSPlanKontListener* sluchacz_ = nullptr;
  qint64 rodzic_ = 0;
  qint64 jednostka_ = 0;
  db::Dataset* zrodloPlanu_ = nullptr;
  std::unique_ptr<db::DataChangeLink> zmianyKont_;
  std::unique_ptr<db::DataChangeLink> zmianyJednostek_;
};

// One account of the chart: built from a row or as the child of another, composes its codes part
// by part and writes itself into the accounts.
class TKonto {
 public:
  TKonto() = default;
  // The account of the current row; an empty chart raises "Plan kont jest pusty.".
  explicit TKonto(db::Dataset& konta);

  qint64 ID = 0;
  qint64 ID_JB = 0;
  QString KOD;
  QString NAZWA;
  QString KOD_FULL;
  qint64 ID_PARENT = 0;
  int POZIOM = 0;
  bool CZY_KLAS_B = false;
  qint64 ID_KONTRAHENCI = 0;
  qint64 ID_ZADANIA = 0;
  QString DZIAL, ROZDZIAL, PAR, PAR4;
  int ROKB = 0;
  QString Separator = QStringLiteral("/");

  // A new child; the parent must be saved ("Dane konta nadrzędnego nie zostały zapisane w bazie.").
  TKonto UtworzPodkonto() const;
  void DodajKod(const QString& czesc);
  void UstawKontrahenta(qint64 id);
  void UstawZadanie(qint64 id);
  void UstawDzial(const QString& dzial);
  void UstawRozdzial(const QString& rozdzial);
  void UstawParagraf(const QString& par);
  void UstawCzwartaCyfre(const QString& par4);
  // A four-character paragraph as one code part.
  void UstawParagrafPelny(const QString& paragraf);

  bool Znajdz(db::Dataset& konta) const;
  void Zapisz(db::Dataset& konta);
  void ZapiszIOdswiez(db::Dataset& konta);

  // Generators under this account. Each writes its accounts in one transaction and refreshes the
  // accounts once; an account that exists (same unit and full code) is updated, not doubled.
  void DodajKontaKontrahentow(db::SqlQuery& konta, db::Dataset& kontrahenci, bool postep);
  void GenerujStrukture(db::SqlQuery& konta, db::Dataset& planKlasyfikacji, IDataSKlasB& klasyfikacja, bool postep,
                        bool paragrafLaczony);
  void GenerujLiniowo(db::SqlQuery& konta, db::Dataset& planKlasyfikacji, IDataSKlasB& klasyfikacja, bool postep,
                      bool paragrafLaczony);
  // One linear child per row of a list with DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KOD_Z.
  void GenerujLiniowoZWierszy(db::SqlQuery& konta, db::Dataset& wiersze, bool postep, bool paragrafLaczony);
  // The same for the list's current row only.
  void DodajKontoZPlanu(db::SqlQuery& konta, db::Dataset& wiersze, bool postep, bool paragrafLaczony);

 private:
  TKonto PodkontoLiniowe(const QString& dzial, const QString& rozdzial, const QString& par, const QString& par4,
                         qint64 idZadania, const QString& kodZadania, bool paragrafLaczony) const;
  void Generuj(db::SqlQuery& konta, db::Dataset& planKlasyfikacji, IDataSKlasB& klasyfikacja, bool postep,
               bool paragrafLaczony, bool drzewo);
};

// The chart window as its facade sees it.
class IFormSPlanKontListener;
class IFormSPlanKont {
 public:
  virtual ~IFormSPlanKont() = default;
  virtual void UstawSluchacza(IFormSPlanKontListener* sluchacz) = 0;
  virtual int Pokaz() = 0;
  // Adds a path element for the current account and returns its ID.
  virtual qint64 WejdzDoKonta(db::Dataset& konta) = 0;
  // Removes the last path element unless it is the root; the ID of the new last one (0: root).
  virtual qint64 WyjdzPoziomWyzej() = 0;
  virtual void WyjdzDoKorzenia() = 0;
  virtual void UstawPusty(bool pusty) = 0;
};

class IFormSPlanKontListener {
 public:
  virtual ~IFormSPlanKontListener() = default;
  virtual db::Dataset& ZrodloJednostek() = 0;
  virtual db::Dataset& ZrodloKont() = 0;
  virtual db::Dataset& ZrodloKontrahentow() = 0;
  virtual db::Dataset& ZrodloDzialow() = 0;
  virtual db::Dataset& ZrodloRozdzialow() = 0;
  virtual db::Dataset& ZrodloParagrafow() = 0;
  virtual db::Dataset& ZrodloCzwartychCyfr() = 0;
  virtual db::Dataset& ZrodloZadan() = 0;
  virtual int StrukturaPlanuKont() = 0;
  virtual void DodajKontaStandardowe() = 0;
  virtual void DodajKonto() = 0;
  virtual void DodajStrukture(bool pytaj, bool drzewo) = 0;
  virtual void PokazSubkonta() = 0;
  virtual void WyjdzWyzej() = 0;
  virtual void PokazDzieci(qint64 idRodzica) = 0;
};

// What the database update drives without the window.
class ISPlanKont {
 public:
  virtual ~ISPlanKont() = default;
  // The generation of the current account's analytic structure, with the dialog.
  virtual void GenerujStrukture() = 0;
  // Without the dialog: tree or linear (from the rows of the plan classifications source).
  virtual void GenerujStruktureBezDialogu(bool drzewo) = 0;
  virtual db::Dataset& ZrodloJednostek() = 0;
  virtual db::Dataset& ZrodloKont() = 0;
  virtual db::Dataset& ZrodloPlanuKlasyfikacji() = 0;
  virtual db::Dataset& ZrodloKontrahentow() = 0;
  virtual void UstawZbiorZrodla(db::Dataset* zbior) = 0;
};

// The facade between the chart window and its two data modules.
class TSPlanKont : public ISPlanKont, public IFormSPlanKontListener, public IDataSPlanKontListener {
 public:
  // okno may be none (the database update runs without the window).
  TSPlanKont(IFormSPlanKont* okno, IDataSKlasB& klasyfikacja, IDataSPlanKont& dane);
  ~TSPlanKont() override;
  void UstawStrukture(int struktura) { struktura_ = struktura; }

  // ISPlanKont
  void GenerujStrukture() override;
  void GenerujStruktureBezDialogu(bool drzewo) override;
  db::Dataset& ZrodloJednostek() override { return dane_.Jednostki(); }
  db::Dataset& ZrodloKont() override { return dane_.Konta(); }
  db::Dataset& ZrodloPlanuKlasyfikacji() override { return dane_.PlanKlasyfikacji(); }
  db::Dataset& ZrodloKontrahentow() override { return dane_.Kontrahenci(); }
  void UstawZbiorZrodla(db::Dataset* zbior) override { dane_.UstawZbiorZrodla(zbior); }

  // IFormSPlanKontListener
  db::Dataset& ZrodloDzialow() override;
  db::Dataset& ZrodloRozdzialow() override;
  db::Dataset& ZrodloParagrafow() override;
  db::Dataset& ZrodloCzwartychCyfr() override;
  db::Dataset& ZrodloZadan() override;
  int StrukturaPlanuKont() override { return struktura_; }
  void DodajKontaStandardowe() override;
  void DodajKonto() override;
  void DodajStrukture(bool pytaj, bool drzewo) override;
  void PokazSubkonta() override;
  void WyjdzWyzej() override;
  void PokazDzieci(qint64 idRodzica) override;

  // IDataSPlanKontListener
  void ZmianaJednostki() override;
  void UstawPusty(bool pusty) override;

 private:
  bool BrakKonta();
  IFormSPlanKont* okno_;
  IDataSKlasB& klas_;
  IDataSPlanKont& dane_;
  int struktura_ = 0;
};

namespace SPlanKont {
// The eighteenth character of a full code, empty when the code is shorter.
QString ZnakKoduKonta(const QString& kodPelny);
}  // namespace SPlanKont
