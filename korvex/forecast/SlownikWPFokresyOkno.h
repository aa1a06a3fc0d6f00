#pragma once
#include <QDialog>
#include <QString>

class QPushButton;
class TSlownikWPF;
namespace gui {
class DbGrid;
}

// "Wybierz okres dla kolumny wykonania w WPF:": the periods of the execution data, read-only
// until "Edycja" is pressed (then they may be added, deleted and edited). " OK " gives the
// current period's code; "Anuluj" and "Zamknij" give nothing.
class TSlownikWPFokresyOkno : public QDialog {
  Q_OBJECT
 public:
  TSlownikWPFokresyOkno(QWidget* owner, const QString& okres, TSlownikWPF& modul);

  TSlownikWPF& Modul;
  gui::DbGrid* dbgOkresy;
  QPushButton* btnEdycja;
  QPushButton* btnDodaj;
  QPushButton* btnUsun;
  QPushButton* btnOK;
  QPushButton* btnAnuluj;
  QPushButton* btnZamknij;

  // The chosen code after OK.
  const QString& Wynik() const { return wynik_; }

  void btnEdycjaClick(bool wcisniety);
  void btnOKClick();
  void btnAnulujClick();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QString wynik_;
  bool konczy_ = false;
};
