#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/sys/Currency.h"

// Writes into every parent row of a table the sums of its children's values, column by column;
// child and parent come from a dictionary giving each row's key and its parent's key. Deeper
// parents are summed first, so a parent's new total is in place when its own parent is summed.
// While summing, the table's handlers are detached and its controls disabled.
class TAutosumowania {
 public:
  TAutosumowania() = default;
  virtual ~TAutosumowania() = default;
  TAutosumowania(const TAutosumowania&) = delete;
  TAutosumowania& operator=(const TAutosumowania&) = delete;

  // ---- configuration
  db::Dataset* Zbior = nullptr;
  QString PoleId;        // field of Zbior by which a parent row is found
  QString PoleSlownika;  // field of Zbior holding the row's dictionary key
  db::Dataset* Slownik = nullptr;
  QString PoleKluczaSlownika;
  QString PoleRodzicaSlownika;

  // ---- the summed fields and the parents left out
  void DodajPole(const QString& nazwa);
  void UsunPole(const QString& nazwa);
  void WyczyscPola();
  void DodajWyjatek(int klucz);
  void UsunWyjatek(int klucz);
  void WyczyscWyjatki();

  // Reads the parents from the rows (with clear, the earlier ones are forgotten; without, they
  // stay and repeat). False after an error, which has been shown.
  bool ParentyWczytaj(bool wyczysc);
  // Sums every field of the list, or the one field; false after an error (shown).
  bool AutoSumuj();
  bool AutoSumujPole(const QString& nazwa);

  // A parent registered by ParentyWczytaj: the row's PoleId value, its dictionary key, its depth.
  struct TParent {
    QVariant ID;
    int SlownikID = 0;
    int POZIOM = 0;
  };
  const std::vector<TParent>& Parenty() const { return parenty_; }

 protected:
  struct TPoleSumy {
    QString NAZWA;
    Currency SUMA;
  };

  virtual void ZerujSumy();
  // Adds the current row's values to the sums.
  virtual void DodajDoSum();
  // Writes the sums into the current row (in edit).
  virtual void ZapiszSumy();
  virtual void DodajParenta(int kluczRodzica);
  virtual void ZerujSumePola();
  virtual void DodajDoSumyPola();
  virtual void ZapiszSumePola();
  // Whether the current row stays out of the parents, by whether its dictionary row was found
  // (kluczSlownika_ is its key): here never.
  virtual bool PominWiersz(bool znaleziony);

  static Currency Kwota(const db::Field& f);

  std::vector<TPoleSumy> ListaPol;
  QString PoleSumy;
  Currency SumaPola;
  QSet<int> Wyjatki;
  QVariant kluczSlownika_;  // the dictionary key of the row being read
  QSet<int> rodzice_;       // the keys that are somebody's parent in the dictionary

 private:
  bool sumuj(bool jednoPole, const QString& miejsce);
  std::vector<TParent> parenty_;
};

// Only rows marked in the dictionary as sums of their children ("Suma dzieci", SUMA 2) receive
// sums; rows not in the dictionary are left out.
class TAutosumowaniaWPF : public TAutosumowania {
 protected:
  bool PominWiersz(bool znaleziony) override;
};

// As TAutosumowaniaWPF, with every child's value rounded by the child row's CZY_ZAOKRAGLAJ
// before it is added, and every sum rounded by the parent row's flag when it is written.
class TAutosumowaniaWPFzaokr : public TAutosumowaniaWPF {
 protected:
  void DodajDoSum() override;
  void ZapiszSumy() override;
  void DodajDoSumyPola() override;
  void ZapiszSumePola() override;

 private:
  Currency zaokraglona(Currency kwota) const;
};
