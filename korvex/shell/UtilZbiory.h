#pragma once
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "common/Util.h"
#include "common/UtilOkna.h"
#include "platform/db/Dataset.h"

class QAbstractButton;
class QColor;
class QComboBox;
class QFile;
class QPainter;
class QRect;
class QWidget;
namespace db {
class ReadOnlySqlQuery;
}
namespace gui {
class DbGrid;
}

// The part of Korvex's toolbox that works on its windows, datasets, grids and core data module.
namespace Util {

// ---- messages, amounts, files

// The same box over the given window (none: the active one).
gui::MsgButton KomunikatWgTytuluOkno(QWidget* okno, const QString& tekst, const QString& tytul, int domyslny = 1,
                                     gui::MsgButtons przyciski = gui::MsgButtons::Ok);
// The text of ZaokraglijDoZlotych: decimal comma, no trailing zeros of the fraction ("10,5").
QString KwotaDoTekstu(const QString& flaga, Currency kwota);
// The field's value in its display format (true) or edit format (false); the field's own text
// when formatting fails.
QString FormatujPoleLiczbowe(const db::Field& pole, bool wyswietlanie);
// True when the box's text is the beginning of one of its items (or a whole item).
bool TekstJestPoczatkiemPozycji(const QComboBox* lista);
// Appends CR LF and the text (in the program's single-byte code page) at the end of the open
// file; true when all of it was written.
bool DopiszDoPliku(QFile& plik, const QString& tekst);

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
// Currency (respectively floating) fields show ",0.00" and edit "#0.00"; a text handler, when
// given, takes their typed text.
using TekstPola = std::function<void(db::Field&, const QString&)>;
void UstawFormatKwot(db::Dataset& ds, const TekstPola& obslugaTekstu = nullptr);
void UstawFormatLiczb(db::Dataset& ds, const TekstPola& obslugaTekstu = nullptr);

// The next value of a database generator on the core connection (the name is an identifier).
qint64 NastepnaWartoscGeneratora(const QString& generator);
void OtworzZbior2(db::ReadOnlySqlQuery& q, const QString& wlasciciel = {});
// Runs one statement through a TUtilDane.
bool WykonajSQLRaz(const QString& sql, bool ponownieZglaszaj, bool pokazujKomunikaty);
inline bool WykonajSQL(const QString& sql, bool ponownieZglaszaj, bool pokazujKomunikaty) {
  return WykonajSQLRaz(sql, ponownieZglaszaj, pokazujKomunikaty);
}

// ---- windows and grids

void SiatkaTylkoDoOdczytu(gui::DbGrid* siatka, bool tylkoDoOdczytu);
// Paints the cell clear with "TAK" when the field (as an amount) is not 0, else "NIE",
// right-aligned and vertically centred.
void RysujTakNie(QPainter& malarz, const QRect& komorka, const db::Field& pole);
// The height of the text word-wrapped at the width in that font.
int WysokoscTekstu(QWidget* rodzic, const QString& tekst, const QString& czcionka, bool kursywa, bool pogrubienie,
                   int rozmiar, int szerokosc);
// Enables or disables every child control, recursively.
void WlaczKontrolki(QWidget* kontrolka, bool wlaczone);
// Checks the box without running its click handlers.
void ZaznaczBezZdarzenia(QAbstractButton* pole, bool zaznaczone);
inline void ZaznaczBezZdarzenia2(QAbstractButton* pole, bool zaznaczone) { ZaznaczBezZdarzenia(pole, zaznaczone); }
QWidget* AktywnyFormularz();
// Centres the window on its owner, kept on the owner's monitor.
void UstawNaMonitorze(QWidget* okno);
// Maximises the window on its monitor unless it already covers it.
void MaksymalizujNaMonitorze(QWidget* okno);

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
  // Remembers the current row (instead of an older one); goes back to it while it is valid.
  virtual void ZapamietajZakladke();
  virtual void PrzywrocZakladke();
  // Detach or attach ObslugaWalidacji on the amount fields; nothing when it is not set.
  virtual void OdlaczWalidacjeKwot();
  virtual void PodlaczWalidacjeKwot();
  // For a currency field: a value outside the range or no number shows the message and aborts.
  virtual void SprawdzKwote(db::Field& pole);

 private:
  db::Dataset& tabela_;
  Util::TDataSetPostZdarzeniaX zapis_;
  int stan_ = 0;
};
