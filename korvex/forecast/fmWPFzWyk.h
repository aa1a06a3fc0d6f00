#pragma once
#include "korvex/forecast/fmWPF.h"

class QHBoxLayout;

// The forecast window as it is shown: the base window with the execution page (the execution
// values of the years before the forecast by period, and the right side of the art. 243 debt
// ratio), the debt-row buttons of both parts, the copy of the previous year's forecast and the
// editor of the statements that fill execution cells.
class TWPFzWykForm : public TfrmWPF {
  Q_OBJECT
 public:
  TWPFzWykForm(TdtmWPF& dm, QWidget* parent = nullptr);
  ~TWPFzWykForm() override;

  QPushButton* ButtonKopiaWPFdlaNowegoRoku = nullptr;
  QWidget* WykonanieTabSheet = nullptr;
  gui::DbGrid* WykonanieGrid;
  QLineEdit* edNazwaWykonania;
  QWidget* WykonanieSQLpanel;
  QPlainTextEdit* WykonanieSQLmemo;
  QComboBox* WykonanieSQLzrodlo;
  QLabel* Art243uofpWzorLabel;
  gui::DbGrid* Art243uofpGrid;
  QPushButton *ButtonKwotaDluguWykRecznie, *WykonaniePobierzDaneButton, *WykonanieSQLzapiszButton, *WykonanieWyjdzButton,
      *btnZbowiazanieWykonanie, *WykonanieSQLeditButton, *ButtonKwotaDluguWykObliczPrawe;
  QPushButton *ButtonKwotaDluguRecznie, *brnZobowiazaniaWPF, *ButtonKwotaDluguObliczPrawe;

  void UstawPrzyciski() override;
  void sbtnUstawWydrukClick() override;
  void btnEksportBestiaClick() override;
  bool UstawPanelWydruku();
  void UstawTylkoOdczytWykonania(bool tylkoOdczyt);
  void UstawEdycjeWykonania();
  void WczytajSQLKomorki();

  void WykonaniePobierzDaneButtonClick();
  void ButtonKwotaDluguWykReczneClick();
  void ButtonKwotaDluguRecznieClick();
  void ButtonKwotaDluguObliczPraweClick();
  void brnZobowiazaniaWPFClick();
  void ButtonKopiaWPFdlaNowegoRokuClick();
  void WykonanieSQLeditButtonClick();
  void WykonanieSQLzapiszButtonClick();
  void WykonanieWyjdzButtonClick();
  // The question before typing into the debt row while its sums are automatic; true when the
  // typing may go on.
  bool PytajODlugu(bool wykonanie);
  void OdswiezWykonanie();

 protected:
  void PrzedZmianaStrony(int strona) override;
  void PoZmianieStrony(int strona) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString kolumnaWykonania_;
};
