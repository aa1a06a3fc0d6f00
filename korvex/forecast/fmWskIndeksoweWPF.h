#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "korvex/forecast/TabelaWPF.h"
#include "platform/db/SqlQuery.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TdtmWPF;
namespace db {
class Connection;
}
namespace gui {
class DbGrid;
}
namespace OknaSlownikow {
class TNawigatory;
}

// "Model prognozowania na podstawie wskaźników globalnych": sets of macro-economic indicators
// with a value per year, and the forecast model built from them (a forecast row, an indicator
// and a weight give an index per chosen year), stored under a name and written into the loaded
// forecast's indicators as typed by hand.
class TfrmWskaznikiIndeksoweWPF : public QDialog {
 public:
  TfrmWskaznikiIndeksoweWPF(TdtmWPF& dm, db::Connection& db, QWidget* parent = nullptr);
  ~TfrmWskaznikiIndeksoweWPF() override;

  db::SqlQuery qryKX_WPF_ZESTAWY_WSKIND;
  db::SqlQuery qryKX_WPF_WSKAZNIK_INDEKSOWY;  // the indicators of the current set
  db::SqlQuery qryKX_WPF_WSKAZNIKI_ROCZNE;    // the yearly values of the current indicator
  db::SqlQuery qryKX_S_WPF;
  db::SqlQuery ztblWPF_Modele;
  TTabelaWPF kbmSWPF;  // the forecast rows a model row may take

  QTabWidget* pgStrony;
  gui::DbGrid* grdZestawy;
  gui::DbGrid* grdWskazniki;
  gui::DbGrid* grdWartosciRoczne;
  OknaSlownikow::TNawigatory* navZestawy;
  OknaSlownikow::TNawigatory* navWskazniki;
  gui::DbGrid* grdListaWskaznikow;
  QTableWidget* grdWskMakro;
  QComboBox* cbPozycja;
  QDoubleSpinBox* edWaga;
  QPushButton *btnZaznacz, *btnOdznacz, *btnDodajWiersz, *btnUsunZaznaczone, *btnWyczysc;
  QTableWidget* grdWskIndeksowe;
  QLineEdit* edNazwaModelu;
  QWidget* pnlModele;  // "Zapisane modele - modyfikacja i wybór"
  QListWidget* lstModele;
  QPushButton *btnZapiszZmiany, *btnZapiszNowy, *btnUsunModel;
  QPushButton* btnAktualizuj;
  QPushButton* btnAnuluj;

  // The name box of a new model ("Nazwa modelu"); empty: cancelled. Tests put their own.
  std::function<std::optional<QString>(const QString& proponowana)> PodajNazweModelu;

  // "Pozycja prognozy" (idWPF) and the model loaded or last stored (nazwaModelu).
  QString idWPF;
  QString nazwaModelu;
  int IdModelu() const { return idModelu_; }

  void FormShow();
  void WypelnijSlownikPozycji();
  // Refuses (false) leaving the first page while the current indicator has no yearly values.
  bool MoznaOpuscicPierwszaStrone();
  void WypelnijMakro();
  // Marks or clears the chosen years of the macro grid's selected columns (toggle: each flips).
  void ZaznaczLata(bool zaznacz);
  void PrzelaczLata();
  void UtworzWartosciRoczne();
  void DodajWiersz();
  void UsunZaznaczone();
  void WyczyscModel();
  void ZapiszNowyModel();
  void ZapiszZmianyWModelu();
  void UsunModel();
  void WczytajModel(int idModelu);
  void PrzeniesModelDoPrognozy();
  bool ZmienionoPrognoze() const { return zmienionoPrognoze_; }
  // The model grid: a cell's text and its number (null for "X" or an empty cell).
  QString Tekst(int wiersz, int kolumna) const;
  QVariant Liczba(int wiersz, int kolumna) const;
  int KolumnaRoku(int rok) const { return rok - FRokOd + 3; }
  // An index as the grid shows it: "%8.2f" with the system's decimal separator.
  static QString FormatIndeksu(double v);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void utworzStroneZestawow(QWidget* strona);
  void utworzStroneModelu(QWidget* strona);
  void podlaczZdarzenia();
  void wypelnijListeModeli();
  void lataEdytowalne(bool edytowalne);
  void ustawKomorke(int w, int k, const QString& tekst, const QVariant& liczba = {});
  int pustyWiersz() const;
  bool siatkaPusta() const;
  void zapiszWierszeModelu(int idModelu);
  void usunWierszeModelu(int idModelu);
  void jednaTransakcja(const std::function<void()>& praca);
  static std::optional<int> rokZakresu(const QVariant& v);

  TdtmWPF& dm_;
  db::Connection& DB;
  int FRokOd = 0, FRokDo = 0;
  bool FBlokujWstawianie = true;
  bool nowyWskaznik_ = false;
  int idModelu_ = 0;
  int strona_ = 0;
  bool pokazane_ = false;
  bool zmienionoPrognoze_ = false;
};
