#pragma once
// The execution print window ("Wydruki"): the expected execution, execution or commitment of the
// unit document on which the execution window stands, in one of four variants, a format of the
// print-format file frmPWYK.ini (templates in its subfolder PWYK), beside the plan after changes.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "korvex/budget/StopkaDruku.h"
#include "korvex/budget/fmBudzetJdruk.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;
namespace report {
class Report;
}

namespace PWykDruk {
// The formats of the four variants: sections F0 to F3 of frmPWYK.ini.
QList<TFormatDruku> CzytajFormaty(const QString& plikIni);
// The kind printed by the mode: 0 "Przewidywane Wykonanie", 1 "Wykonanie", 2 "Doduduvarorez".
QString TypWykonania(int rodzaj);
// The display format of the percentage indicators for the spin value (no fewer than 0 decimals).
QString FormatWskaznikow(double zaokraglenie);
}  // namespace PWykDruk

class TfrmPWykDruk : public QDialog {
 public:
  explicit TfrmPWykDruk(int rodzaj, QWidget* rodzic = nullptr);
  ~TfrmPWykDruk() override;

  // Builds the four datasets for the chosen variant and shows the chosen format (preview, or the
  // designer by the shared rule). False when nothing was shown.
  bool btnDrukujClick();
  void rgWydrukClick();
  void UstawZmienne(report::Report& r) const;
  QString TypPG() const;

  int FRodzaj = 0, FWydruk = 0;
  QString FPrzeplywy, FTypPG;
  QList<TFormatDruku> memFmt;
  std::unique_ptr<report::Report> frReport;

  QLabel* lblJednostka = nullptr;
  QButtonGroup* rgWydruk = nullptr;
  QPushButton* btnDrukuj = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* lblFormat = nullptr;
  QPlainTextEdit *memoNag0 = nullptr, *memoNag1 = nullptr, *memoNag2 = nullptr, *memoNag0f = nullptr;
  QCheckBox* cbPgFtIsText = nullptr;
  TNumeracjaStron Numeracja;
  QListWidget* ExDBGrid1 = nullptr;
  QCheckBox *cbGrosze = nullptr, *cbHidePosZero = nullptr;
  QSpinBox* SpinEdZaokr = nullptr;
  QWidget* grpCB = nullptr;
  QCheckBox *cbTypPG_G = nullptr, *cbTypPG_P = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  const TFormatDruku* formatBiezacy() const;
  int licznikProjektanta_ = 0;
};

namespace fmPWykDruk {
// Entry from the execution window: a reserved value (unused) and the window's mode.
void DrukujWykonanie(int zarezerwowane, int rodzaj);
// What shows the window instead of its modal loop (tests); empty restores the loop.
void UstawPokaz(std::function<void(TfrmPWykDruk&)> pokaz);
}  // namespace fmPWykDruk
