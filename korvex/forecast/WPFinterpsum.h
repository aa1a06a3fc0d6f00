#pragma once
#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/script/Program.h"
#include "platform/sys/Currency.h"

namespace db {
class Dataset;
}

// The formula engine of the forecast: the cells of a rows table computed from the formulas the
// row dictionary keeps (one currency field per column of the page). Before any evaluation it
// finds out which rows each formula reads within its own column, orders the evaluation by that
// (refusing circular references) and marks every computed cell locked and grey.
//
// Every failure ends with "Autosumowanie wg wzorów nie będzie działać": the dependencies are
// emptied and nothing is evaluated until the formulas are loaded again.
class TWPFinterpsum {
 public:
  TWPFinterpsum();
  virtual ~TWPFinterpsum();
  TWPFinterpsum(const TWPFinterpsum&) = delete;
  TWPFinterpsum& operator=(const TWPFinterpsum&) = delete;

  // ---- configuration, set by the owner
  db::Dataset* Zbior = nullptr;
  QString PoleKlucza = QStringLiteral("ID");
  QString PoleKodu = QStringLiteral("ID_ALIAS");
  QString PoleWzoru = QStringLiteral("AUTOSUMA");
  QString PoleTypuWyniku = QStringLiteral("AUTOSUMA_TYP");
  QString PoleBledu = QStringLiteral("AUTOSUMA_EXCEPTNOLOCK");
  // The debt at the end of the year before the forecast, and whether the debt row is typed by
  // hand (KWOTADLUGU, CZYKWOTADLUGURECZNIE); unset: 0 and false.
  std::function<Currency()> KwotaDlugu;
  std::function<bool()> CzyKwotaDluguRecznie;
  // Colours of a failed cell: red with the window's text colour in the administrator mode.
  bool KoloryAdministratora;

  // ---- the calling order: WyczyscPola and DodajPole for the page's columns, fill the rows,
  // WczytajWzory, then Oblicz whenever values change.
  virtual void WyczyscPola();
  virtual void DodajPole(const QString& pole);
  virtual void UsunPole(const QString& pole);
  const QStringList& Pola() const { return Fields; }

  // Loads the formulas and their dependencies; false after an error (reported).
  virtual bool WczytajWzory(int r, int k);
  // Evaluates the columns from the start on; false when nothing was evaluated or a run failed
  // (reported).
  virtual bool Oblicz(const QString& start);
  // Reads one row's formula again (by key) and recomputes the levels.
  virtual bool WczytajWzorWiersza(const QVariant& klucz);

  // ---- for the grids
  virtual bool KomorkaZablokowana(const QString& pole, const QString& kod) const;
  // The colour of a grey cell that is not highlighted; false when the cell keeps its own.
  virtual bool KolorKomorki(const QString& pole, const QString& kod, bool podswietlona, QColor& tlo,
                            QColor& czcionka) const;

  int R() const { return R_; }
  int K() const { return K_; }
  bool PoziomyGotowe() const { return poziomyGotowe_; }
  // The level of a row that reads others of its column (-1: it reads none); for tests.
  int Poziom(const QString& kod) const { return Superiors.value(kod, -1); }
  // Whether a formula ran in the cell (it is evaluated), and whether it is typed by hand.
  bool KomorkaObliczana(const QString& pole, const QString& kod) const;

 protected:
  // A cell of a formula row in one column.
  struct TKomorka {
    bool IsSyntaxOK = false;
    bool LOCK = false;
    bool GREY = false;
    bool IsSuperior = false;
    int SuperiorLevel = 0;
  };
  // Where a column's values are kept: a field of the rows table, or of the execution rows.
  struct TMiejsce {
    enum class Zbior { Brak, Wiersze, Wykonanie } Gdzie = Zbior::Brak;
    QString Pole;
  };

  // ---- the name resolution of a run (the interpreter's callback); nullopt: unknown name
  virtual std::optional<script::Value> bejzikGetValue(const QString& nazwa, const std::vector<script::Value>& args);
  // The value of the row with the code in the current column, or in the column the arguments
  // (year[, period]) give; nullopt when the row or the column does not exist.
  virtual std::optional<script::Value> WartoscWiersza(const QString& kod, const std::vector<script::Value>& args);
  virtual void PrzygotujObliczenia(const QString& start) = 0;
  // The dependency pass of the current row over the page's columns.
  virtual void AnalizujWiersz() = 0;
  virtual bool DodajNadrzedny();
  virtual bool DodajPodrzedny(const QString& kod);
  virtual TMiejsce ZnajdzKolumne(int rok, const QString& okres) = 0;
  TMiejsce ZnajdzKolumneArg(const std::vector<script::Value>& args);
  virtual int NumerKolumny(int rok, const QString& okres) = 0;
  int NumerKolumnyArg(const std::vector<script::Value>& args);
  virtual bool WyznaczPoziomy();
  virtual int Glebokosc(const QString& kod);
  virtual void WyczyscZaleznosci();
  virtual void ResetujKomorki();
  virtual void ObliczKolumny(const QString& start) = 0;
  virtual void ObliczKolumne();
  virtual void ObliczKomorke(const QString& kod);
  virtual void WykonajWzor();
  // The value read from a row, with that row's rounding flag (unchanged here).
  virtual Currency Zaokraglij(Currency kwota, const QString& flagaZaokraglenia);
  virtual bool UruchomWzor();
  virtual bool AnalizujKomorke();

  // ---- helpers for the pages
  void UstawKolumne(const QString& pole, int rok, const QString& okres);
  bool JestPole(const QString& pole) const { return Fields.contains(pole, Qt::CaseInsensitive); }
  // The year an argument names: below 1900 an offset from the current column's year.
  std::optional<int> RokArgumentu(const script::Value& v) const;
  static std::optional<QString> OkresArgumentu(const std::vector<script::Value>& args, size_t i);
  // The key of the row with the code in a table (codes compare upper-cased), or null.
  QVariant KluczKodu(const QString& kod) const;
  QVariant KluczKoduWykonania(const QString& kod) const;
  // A field of the row with the key (lookup, the cursor stays).
  QVariant WartoscPola(db::Dataset& ds, const QVariant& klucz, const QString& pole, const QString& poleKlucza) const;
  // The row (of the visible ones) with the key, -1 when none.
  int WierszKlucza(db::Dataset& ds, const QVariant& klucz, const QString& poleKlucza) const;
  std::optional<script::Value> KwotaZ(db::Dataset& ds, const QVariant& klucz, const QString& pole, bool zaokraglij);
  // The execution rows, when the page has them.
  virtual db::Dataset* ZbiorWykonania() { return nullptr; }
  void IndeksujKody();
  // Makes the row current: its code, the key to return to, its formula and settings.
  void UstawBiezacyWiersz(const QString& kod, const QVariant& klucz);
  // The dependency pass of one row and the rows its formula names in any branch.
  void PrzeczytajWiersz(const QString& kod, const QVariant& klucz);
  void DodajZaleznosciStatyczne();
  // Error box of a failure that stops the formulas; the dependencies are emptied first.
  void ZglosAwarie(const QString& naglowek, const QString& znacznik, const std::exception& e);

  // ---- state
  int R_ = 0, K_ = 0;
  QString kolumnaPole_;
  int kolumnaRok_ = 0;
  QString kolumnaOkres_;
  QString biezacyKod_;
  QVariant biezacyKlucz_;
  int rokStart_ = 0;
  QString okresStart_;
  bool bezZmian_ = false;
  bool recznie_ = false;
  bool odczytWiersza_ = false;
  bool wlasnaKolumna_ = false;
  bool trybZaleznosci_ = false;
  bool poziomyGotowe_ = false;
  script::Value wynik_;
  QString wzorBiezacy_;
  int typBiezacy_ = 0;
  int bladBiezacy_ = 0;
  int veralgBiezacy_ = 0;
  QString flagaBiezaca_;

  QStringList Fields;
  QHash<QString, QHash<QString, TKomorka>> Cells;  // field -> code -> cell
  QStringList kolejnoscWierszy_;                   // codes of the formula rows, in row order
  QHash<QString, int> Superiors;                   // code -> level
  QStringList kolejnoscNadrzednych_;
  QHash<QString, QStringList> InferiorSuperiors;  // the row read -> the rows reading it
  QSet<QString> StackOverflow;
  QHash<QString, int> glebokosci_;
  QHash<QString, QVariant> kluczeKodow_, kluczeWykonania_;
  script::ProgramCache programy_;
  mutable QHash<const db::Dataset*, QHash<QString, int>> wierszeKluczy_;
};
