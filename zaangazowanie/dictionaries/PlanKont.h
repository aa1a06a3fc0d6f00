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

namespace SPlanKont {
// The eighteenth character of a full code, empty when the code is shorter.
QString ZnakKoduKonta(const QString& kodPelny);
}  // namespace SPlanKont
