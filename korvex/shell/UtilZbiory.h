#pragma once
#include <QString>
#include <functional>

#include "common/Util.h"
#include "platform/db/Dataset.h"

class QAbstractButton;
class QWidget;
namespace gui {
class DbGrid;
}

// The part of Korvex's toolbox that works on its datasets, grids and core data module.
namespace Util {

// ---- datasets

// The field's text cut at its first NUL.
QString TekstPolaDoNul(const db::Field& pole);

// The five handlers a long operation suspends, and a bookmark.
struct TDataSetPostZdarzeniaX {
  db::DatasetNotify afterScroll, beforeEdit, afterEdit, beforePost, afterPost;
  db::Bookmark zakladka;
};
void ZapamietajZdarzenia(db::Dataset& ds, TDataSetPostZdarzeniaX& zapis);
void PrzywrocZdarzenia(db::Dataset& ds, const TDataSetPostZdarzeniaX& zapis);
// Disables controls, saves and clears the handlers, remembers the row; WznowZbior undoes it.
void WstrzymajZbior(db::Dataset& ds, TDataSetPostZdarzeniaX& zapis);
void WznowZbior(db::Dataset& ds, const TDataSetPostZdarzeniaX& zapis);

using WalidacjaPola = std::function<void(db::Field&)>;
// Clears, or sets, the validation handler of every currency and floating field.
void UsunWalidacjeKwot(db::Dataset& ds);
void UstawWalidacjeKwot(db::Dataset& ds, const WalidacjaPola& obsluga);
// Currency (respectively floating) fields show ",0.00" and edit "#0.00".
void UstawFormatKwot(db::Dataset& ds);
void UstawFormatLiczb(db::Dataset& ds);

// The next value of a database generator on the core connection (the name is an identifier).
qint64 NastepnaWartoscGeneratora(const QString& generator);
// Runs one statement through a TUtilDane.
bool WykonajSQLRaz(const QString& sql, bool ponownieZglaszaj, bool pokazujKomunikaty);

// ---- windows and grids

void SiatkaTylkoDoOdczytu(gui::DbGrid* siatka, bool tylkoDoOdczytu);
// The named visible column takes the width the other visible columns leave; -1 when no
// visible column shows that field (names compare exactly).
int RozciagnijKolumne(gui::DbGrid* siatka, const QString& nazwaPola);
// Enables or disables every child control, recursively.
void WlaczKontrolki(QWidget* kontrolka, bool wlaczone);
// Checks the box without running its click handlers.
void ZaznaczBezZdarzenia(QAbstractButton* pole, bool zaznaczone);
QWidget* AktywnyFormularz();

}  // namespace Util

// Suspends one memory table for a long operation and resumes it afterwards: handlers, the
// current row, the grids following it and the validation of its amount fields.
class TDataSetStatus {
 public:
  explicit TDataSetStatus(db::Dataset& tabela);
  virtual ~TDataSetStatus() = default;
  void Wstrzymaj();
  void Wznow();
  int Stan() const { return stan_; }  // 0 new, -1 suspended, 1 resumed
  Util::WalidacjaPola ObslugaWalidacji;
  // For a currency field: a value outside the range or no number shows the message and aborts.
  virtual void SprawdzKwote(db::Field& pole);

 private:
  db::Dataset& tabela_;
  Util::TDataSetPostZdarzeniaX zapis_;
  int stan_ = 0;
};
