#pragma once
#include <QDialog>
#include <array>
#include <memory>

#include "korvex/dictionaries/frmZadaniaCeleDrukDane.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TfrmZadania;
class TdtmSlwB;
namespace gui {
class DbGrid;
}

// The print wizard of the tasks dictionary ("Wydruk"): the kind of print and its choices, the
// header lines, the units and unit types for tasks and for measures, and "Drukuj", which loads
// the kind's template into the tasks window's report and shows it.
class TfrmZadaniaCeleDruk : public QDialog {
 public:
  TfrmZadaniaCeleDruk(TfrmZadania& okno, TdtmSlwB& slw, QWidget* rodzic = nullptr);
  ~TfrmZadaniaCeleDruk() override;

  void WypelnijPoziomy(QComboBox* combo);
  void RodzajWydrukuRadioGroupClick();
  void JvWizard1FinishButtonClick();
  TZadaniaCeleDruk& Druk() { return *druk_; }

  // ---- page "Szczegóły wydruku"
  QButtonGroup* RodzajWydrukuRadioGroup = nullptr;
  QCheckBox* ZadanTylkoJednoWybraneCheckBox = nullptr;                                       // A
  QGroupBox* ZadanLevelGroupBox = nullptr;                                                    // B
  QComboBox *ZadanLevelPoczComboBox = nullptr, *ZadanLevelKoncComboBox = nullptr;
  QCheckBox* PlanyMiernikiTylkoZatwierdzoneCheckBox = nullptr;                                // C
  QCheckBox* MiernikiFiltrKodyUkryjCheckBox = nullptr;                                        // D
  QCheckBox* MiernikiFiltrNazwyUkryjCheckBox = nullptr;                                       // E (never shown)
  QDateEdit *PlanNaDzienDateEdit = nullptr, *WykonanieNaDzienDateEdit = nullptr;              // F, G
  QCheckBox* MiernikiBezWartosciUkryjCheckBox = nullptr;                                      // H
  QDateEdit* dateHistoria = nullptr;                                                          // J
  QButtonGroup* rgTypDaty = nullptr;                                                          // K
  QGroupBox* rgTypDatyBox = nullptr;
  QCheckBox* WydrukDlaDatCheckBox = nullptr;                                                  // L
  QDateEdit *deDataOD = nullptr, *deDataDO = nullptr;
  QCheckBox* MiernikiFiltrDatyCheckBox = nullptr;                                             // M
  QDateEdit *MiernikiFiltrDataPoczEdit = nullptr, *MiernikiFiltrDataKoncEdit = nullptr;
  QCheckBox* ZadanKodyUkryjCheckBox = nullptr;                                                // N
  QCheckBox* MiernikaZeraUkryjCheckBox = nullptr;                                             // O
  QCheckBox* CeluKodPokazCheckBox = nullptr;                                                  // P
  QCheckBox* MiernikaWartoscProtokoluPomiaruCheckBox = nullptr;                               // Q
  // ---- page "Nagłówek"
  QPlainTextEdit *memNag1 = nullptr, *memNag2 = nullptr, *memNag3 = nullptr;
  // ---- page "Jednostki": for tasks 0 units, 1 types; for measures 2 units, 3 types
  QTabWidget* JBfiltr = nullptr;
  QWidget *JBzadanTabSheet = nullptr, *JBmiernikowTabSheet = nullptr;
  struct Siatka {
    QButtonGroup* radio = nullptr;
    gui::DbGrid* grid = nullptr;
    QPushButton* btn0 = nullptr;  // "Usuń zaznaczenie"
    QPushButton* btn1 = nullptr;  // "B" (type grids)
    TListaWyboru* lista = nullptr;
    bool* wybrane = nullptr;
    bool dodawanieB = true;
  };
  std::array<Siatka, 4> Siatki;
  // ---- the wizard
  QStackedWidget* Strony = nullptr;
  QListWidget* Mapa = nullptr;
  QPushButton *btnPoprzedni = nullptr, *btnNastepny = nullptr, *btnDrukuj = nullptr, *btnAnuluj = nullptr;

  // The grid handlers (a double click and Space toggle the row's code).
  void gridDblClick(int siatka);
  void btn0grid(int siatka);
  void btn1grid(int siatka);
  void RadioGroupClick(int siatka);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* stronaParametrow();
  QWidget* stronaNaglowka();
  QWidget* stronaJednostek();
  QWidget* siatka(int nr, db::Dataset& ds, bool typy);
  void ustawStrone(int i);
  bool stronaDostepna(int i) const;
  void wezWybor();
  void ustawOkna();

  TfrmZadania& okno_;
  TdtmSlwB& slw_;
  std::unique_ptr<TZadaniaCeleDruk> druk_;
  std::vector<std::pair<QWidget*, QWidget*>> etykiety_;  // a label and the control it follows
  bool otwartoTypy_ = false;
};
