#pragma once
#include <QDialog>
#include <memory>

#include "korvex/forecast/TabelaWPF.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdtmWPF;

// "Eksport do Bestii": the forecast open in the forecast window (TrybWPF) or the undertakings of
// the investment-plan editor with the forecast of the current forecast resolution
// (TrybPrzedsiewziec) written as the Ministry's planning document "WPF_nr_<number>.xml" in the
// folder of the settings key BestiaDir.
class TfrmWPFBestia : public QDialog {
 public:
  explicit TfrmWPFBestia(QWidget* parent = nullptr);
  ~TfrmWPFBestia() override;

  bool TrybWPF = false;
  bool TrybPrzedsiewziec = false;
  QString NumerDokumentu;

  QComboBox* ComboBoxKategorie;
  QLineEdit* EditNumer;
  QLabel* LabelPlik;
  QPushButton *btnWykonaj, *btnAnuluj;

  void FormShow();
  void EditNumerChange();
  void btnWykonajClick();
  void btnAnulujClick();

  // The Ministry documents' folder (created when missing) and the document's path in it.
  static QString KatalogBestii();
  QString SciezkaPliku() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Eksportuj();
  // the execution columns of the forecast as the document reads them
  TTabelaWPF zakres_;
  // the forecast of the current resolution in undertakings mode, for one export
  std::unique_ptr<TdtmWPF> prognoza_;
};
