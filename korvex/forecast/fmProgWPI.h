#pragma once
#include <QDate>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "platform/db/Dataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbDateEdit;
class DbMemo;
}  // namespace gui

// "Programy WPF" / "Programy WPI": the programmes of the investment plan valid in the current
// budget year (dtmSlwB.qryKX_PROGRAMY_WPI), editable with the right "P_PrWPI" at level 5.
class TfrmProgWPI : public OknaSlownikow::TOknoSlownika {
 public:
  explicit TfrmProgWPI(QWidget* parent = nullptr);
  ~TfrmProgWPI() override;

  QDate DataOdNowego, DataDoNowego;  // the dates a new programme starts with
  bool JednostkiOtwarte = false;     // dtmSlwB.qryJB was open when the window was shown

  QLineEdit* edRok;
  gui::DbGrid* GridProgWPI;
  gui::DbLineEdit *Ed_Kod, *Ed_Nazwa;
  gui::DbLookupCombo* cbJB;
  QPushButton* btnPickJB;
  gui::DbDateEdit *Ed_Od, *Ed_Do;
  gui::DbMemo *Ed_Opis, *Ed_Uwagi;
  OknaSlownikow::TNawigatory* Nawigatory;  // NavigatorProgWPI1 (browse) and NavigatorProgWPI2 (edit)
  QPushButton *BtDelete, *btnZamknij;

  void FormShow() override;
  void FormClose();
  bool Zamknij() override;
  void BtDeleteClick();
  void btnPickJBClick();
  void Ed_OdChange();
  void Ed_DoChange();
  // "WPF" from the budget year 2011 on, "WPI" before.
  QString Skrot() const;
  // The year of the current budget-year row (dtmMain.qryLata), 0 without one.
  static int RokWiersza();
  // The programme's validity does not cover the year.
  static bool PozaRokiem(db::Dataset& ds, int rok);

 private:
  db::DatasetNotify staryAfterInsert_, staryBeforeInsert_, staryAfterPost_, staryAfterDelete_;
  db::DatasetErrorHandler staryOnPostError_;
  bool zamkniete_ = false;
};
