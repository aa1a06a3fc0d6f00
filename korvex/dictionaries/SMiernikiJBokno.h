#pragma once
#include <QDialog>
#include <memory>

#include "korvex/dictionaries/SMiernikiDane.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace gui {
class DbGrid;
}

// "Jednostki przyporządkowane do miernika": the units assigned to one version of a measure
// (upper list) and the units still free (lower list), each with its own filters.
class TSMiernikiJBokno : public QDialog {
 public:
  explicit TSMiernikiJBokno(QWidget* parent = nullptr);
  ~TSMiernikiJBokno() override;

  TSMiernikiDane& Dane() { return *dane_; }
  int IdMiernika() const { return idMiernika_; }
  int IdWersji() const { return idWersji_; }
  void UstawIdMiernika(int id);
  void UstawIdWersji(int id);
  void UstawDlugosciFiltrowPrzypisanych();
  void UstawDlugosciFiltrowWolnych();
  void WyczyscFiltry();

  void FormShow();
  // "Przypisz ", "Usuń przypisanie ", "Przypisz wszystkie ", "Usuń wszystkie przypisania ".
  void Przypisz();
  void UsunPrzypisanie();
  void PrzypiszWszystkie();
  void UsunWszystkie();

  // The five filter edits and the toggle "Filtruj:" of one list.
  struct TFiltrListy {
    QLineEdit *Kod, *Typ, *Skrot, *Nazwa, *Regon;
    QPushButton* Filtruj;
  };
  TFiltrListy FiltrGorny{}, FiltrDolny{};
  // Pressing down or releasing a list's filter (the toggle follows).
  void UstawFiltr(TFiltrListy& f, bool wcisniety);

  QLabel *lblKod, *lblNazwa, *lblOkres;
  gui::DbGrid *gridPrzypisane, *gridWolne;
  QPushButton *btnPrzypisz, *btnUsun, *btnPrzypiszWszystkie, *btnUsunWszystkie;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* panelListy(TFiltrListy& f, gui::DbGrid*& grid, db::Dataset& ds, const QString& tytul, const QString& podpowiedz);
  TFiltryJB& filtryDanych(const TFiltrListy& f);
  void otworzListe(const TFiltrListy& f);
  // Runs an assignment operation under the hourglass; errors are shown.
  void operacja(const std::function<void()>& f);
  std::unique_ptr<TSMiernikiDane> dane_;
  int idMiernika_ = 0;
  int idWersji_ = 0;
  bool pokazany_ = false;
};
