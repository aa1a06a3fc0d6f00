#pragma once
#include <QChar>
#include <QDialog>
#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <vector>

#include "korvex/budget/fmSzacowanieObliczenia.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
namespace gui {
class DbGrid;
}

// A group of radio buttons chosen by index, as the windows of the execution use them.
class TGrupaOpcji : public QGroupBox {
  Q_OBJECT
 public:
  TGrupaOpcji(const QString& tytul, const QStringList& pozycje, int kolumny, QWidget* rodzic);
  void UstawPozycje(const QStringList& pozycje);
  QStringList Pozycje() const;
  int Indeks() const;
  void UstawIndeks(int i);  // runs the click as a user's choice does
  QString Tekst() const;
 signals:
  void Klik();

 private:
  void zbuduj(const QStringList& pozycje);
  QButtonGroup* grupa_;
  std::vector<QRadioButton*> przyciski_;
  int kolumny_;
};

// Recalculates positions from the plan ("Przelicz") or picks a revenue line to add ("Dodaj
// pozycję"). In the execution it works on the execution module's memory tables.
class TfrmSzacowanie : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSzacowanie(QWidget* parent = nullptr);
  ~TfrmSzacowanie() override;

  QChar FPrzeplyw = QLatin1Char(' ');
  db::Dataset* FTabela = nullptr;
  QChar FPrzeplywGrupParagrafow = QLatin1Char('D');
  bool FTrybDodawania = false;

  QLineEdit* edtJednostka;
  QTabWidget* PageControlSzacowanie;
  QWidget *TabPrzelicz, *TabDodaj;
  TGrupaOpcji* rgPrzeliczDla;
  QCheckBox* CheckBoxNoWsp;
  QWidget* PanelPrzeliczWsp;
  TGrupaOpcji* RadioGroupSzacowanie;
  QSpinBox* sedtPrzelPon;
  QTabWidget* pgctrlPrzeliczDla;
  QWidget *tabGrupPar, *tabGrupZad;
  TGrupaOpcji *rgRodzaj2, *rgTypRF, *rgPrzeplyw, *rgBM, *rgRodzaj;
  QCheckBox *chkWPI, *chkGrupyZad;
  gui::DbGrid *gridGrupyPar, *exgridGrupZad;
  gui::DbGrid *gridDzial, *gridRozdzial, *gridPar, *gridPar4, *gridZadanie, *gridUchwaly;
  QPushButton *BitBtnDodaj, *btnZamknij;

  db::ReadOnlySqlQuery qryKX_S_GRUPY_PAR;
  db::MemTable kbmKX_S_GRUPY_PAR;
  db::ReadOnlySqlQuery qryKX_S_GRUPYZ;
  db::MemTable kbmKX_S_GRUPYZ;

  void FormShow();
  void rgPrzeliczDlaClick();
  void pgctrlPrzeliczDlaChange();
  void CheckBoxNoWspClick();
  void rgRodzaj2Click();
  void rgTypRFClick();
  void rgPrzeplywClick();
  void chkGrupyZadClick();
  void btnPrzeliczPonClick();
  void WczytajGrupyParagrafow();
  void WczytajGrupyZadan();
  QStringList ListaParagrafow();
  QList<int> ListaZadanGrup();
  QList<int> ListaZadanWgRodzaju(bool wpi);

  static void Przelicz(db::Dataset& tabela, db::Dataset* zaangazowanie, const QList<int>& zadania,
                       const QStringList& paragrafy, bool wgZadan, bool wgParagrafow, int procent, bool zaang,
                       db::Dataset* zrodla, QChar przeplywGrup = QLatin1Char('D')) {
    fmSzacowanie::Przelicz(tabela, zaangazowanie, zadania, paragrafy, wgZadan, wgParagrafow, procent, zaang, zrodla,
                           przeplywGrup);
  }

 protected:
  void showEvent(QShowEvent* e) override;
};

namespace fmSzacowanie {
// Shows the dialog for the flow character ('R', 'F' or a blank) over the positions table, in
// add mode or recalculation mode; its result (1 = "Dodaj" or "Przelicz"), 0 when a
// precondition fails.
int PokazSzacowanie(QChar przeplyw, db::Dataset* tabela, bool dodawanie);
// The open dialog, or nullptr.
TfrmSzacowanie* frmSzacowanie();
// Tests answer the modal dialog: called with the dialog once it is shown, instead of exec().
using Odpowiedz = std::function<int(TfrmSzacowanie&)>;
void UstawOdpowiedz(Odpowiedz odpowiedz);
}  // namespace fmSzacowanie
