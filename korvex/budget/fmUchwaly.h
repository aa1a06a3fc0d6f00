/*
 * Declares the register dialog for either mode. All widgets are public pointers, null until the
 * constructor builds the three tabs, and the handlers are public methods the constructor connects.
 */
#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include <functional>

#include "korvex/budget/fmUchwalyDruk.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;
class TDBRichEdit;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbDateEdit;
class DbLookupCombo;
}  // namespace gui
namespace db {
class SqlQuery;
}

// The resolution register: the acts of the budget year (mode 0) or the forecast acts (mode 1),
// a new act with its kind, the descriptions, the order of the acts of one date, deleting,
// approving and the act print.
class TfrmUchwaly : public QDialog {
 public:
  explicit TfrmUchwaly(int tryb, QWidget* parent = nullptr);
  ~TfrmUchwaly() override;

  // 0 or 1, fixed in the constructor; it selects the dataset and the table through fmUchwaly.
  int Tryb;
  // The date the order tab filters on, set by pgcChange.
  QDate DataKolejnosci;
  int LicznikKlikniec = 0;  // double clicks on the picture

  // ---- top panel
  QLabel* lblNr = nullptr;
  QLabel* lblData = nullptr;
  QPushButton *btnPierwszy = nullptr, *btnPoprzedni = nullptr, *btnNastepny = nullptr, *btnOstatni = nullptr,
              *btnOdswiez = nullptr;
  QTabWidget* pgc = nullptr;
  QWidget *shUchw = nullptr, *shOpis = nullptr, *shKolej = nullptr;
  // ---- list
  gui::DbGrid* grdUchwaly = nullptr;
  TDBRichEdit* edUwagiL = nullptr;
  QPushButton* btnDelU = nullptr;
  QPushButton* btnZamknij = nullptr;
  QPushButton* btnZatw = nullptr;
  QGroupBox* bandNewU = nullptr;
  QLabel* lblTypNew = nullptr;
  QLineEdit* edNrU = nullptr;
  QComboBox* edcbPodtypNew = nullptr;
  QDateEdit* edDataU = nullptr;
  QDateEdit* edDataUOD = nullptr;
  QPushButton* btnNewUZapis = nullptr;
  QPushButton* btnNewUCancel = nullptr;
  // ---- descriptions
  TDBRichEdit* edPodstP = nullptr;
  QPushButton* btnEdytujPodst = nullptr;
  gui::DbLineEdit* edNr = nullptr;
  gui::DbDateEdit* edData = nullptr;
  gui::DbDateEdit* edDataOd = nullptr;
  QComboBox* edcbPodtyp = nullptr;
  gui::DbLookupCombo* edcbDecyd = nullptr;
  TDBRichEdit* edTresc = nullptr;
  QPushButton* btnEdytujTresc = nullptr;
  TDBRichEdit* edUwagi = nullptr;
  QPushButton* btnZapisOpis = nullptr;
  QPushButton* Button5 = nullptr;  // "Drukuj"
  QLabel* Image1 = nullptr;
  QTableWidget* grdFmt = nullptr;
  QPlainTextEdit* memOpisFmt = nullptr;
  QLineEdit* edFmt = nullptr;
  QCheckBox* cbKreska = nullptr;
  // Radio buttons of the footer groups; a button's position in the list is the option number
  // Stopka reports.
  QList<QRadioButton*> rgPostac, rgTekst, rgWyrownanie;
  // ---- order
  gui::DbGrid* grdKolej = nullptr;

  // Print templates loaded at construction. Entry i backs row i of grdFmt.
  QList<fmUchwaly::TFormatka> memFmt;
  // RodzajeNowego holds the kinds offered in the new-act panel, and RodzajeOpisu those in the
  // description combo.
  QList<int> RodzajeNowego, RodzajeOpisu;

  void SetButProps();
  void bandNewUExpand();
  void bandNewUCollapse();
  bool btnNewUZapisClick();
  void btnDelUClick();
  void btnZatwClick();
  void btnZapisOpisClick();
  void EdytujOpis(const QString& pole);
  void Button5Click();
  void Image1DblClick();
  void pgcChange(int strona);
  fmUchwaly::TStopka Stopka() const;

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

 private:
  db::SqlQuery& zbior() const;
  QWidget* budujListe();
  QWidget* budujOpis();
  QWidget* budujKolejnosc();
  void pokazAkt();
  void edcbPodtypChange(int indeks);
  void przywrocFiltr();
  // The data module's callback from before construction, put back by the destructor.
  std::function<void()> poprzedniaZmiana_;
  // True while the order tab's one-date filter is installed.
  bool filtrKolejnosci_ = false;
  // True while SetButProps refills the kind combo, so that edcbPodtypChange ignores the fill.
  bool ustawianie_ = false;
};

// The live register window, or nullptr.
TfrmUchwaly* frmUchwaly();
