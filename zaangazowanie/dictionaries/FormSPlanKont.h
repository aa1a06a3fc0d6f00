#pragma once
#include <QDialog>
#include <QLabel>
#include <functional>
#include <vector>

#include "zaangazowanie/dictionaries/PlanKont.h"

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QToolButton;
class TNawigator;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbMemo;
class DbCheckBox;
class DbLookupCombo;
}  // namespace gui

// One element of the path bar: bold under the mouse, a click goes back to it.
class TElementSciezki : public QLabel {
 public:
  TElementSciezki(const QString& tekst, qint64 id, QWidget* parent = nullptr);
  qint64 Id() const { return id_; }
  std::function<void(TElementSciezki*)> onKlik;

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void pogrub(bool tak);
  qint64 id_;
};

// "Plan kont": one level of a unit's chart at a time, with the details of the current account.
class TFormSPlanKont : public QDialog, public IFormSPlanKont {
 public:
  explicit TFormSPlanKont(QWidget* parent = nullptr);
  ~TFormSPlanKont() override;

  // Binds the controls to the facade's sources (after the facade is set as listener).
  void Podlacz();

  void UstawSluchacza(IFormSPlanKontListener* sluchacz) override { sluchacz_ = sluchacz; }
  int Pokaz() override { return exec(); }
  qint64 WejdzDoKonta(db::Dataset& konta) override;
  qint64 WyjdzPoziomWyzej() override;
  void WyjdzDoKorzenia() override;
  void UstawPusty(bool pusty) override;

  // Full codes of the path elements after the root.
  QStringList Sciezka() const;

  QLabel* lblJednostka;
  QHBoxLayout* pasekSciezki;
  QToolButton* btnWyzej;
  QTabWidget* Zakladki;
  gui::DbGrid* Siatka;
  gui::DbMemo* memoOpis;
  QPushButton* btnSubkonta;
  QPushButton* btnDodajKonto;
  QPushButton* btnDodajStrukture;
  QPushButton* btnDomyslne;
  QPushButton* btnPomoc;
  gui::DbLineEdit* edKodPelny;
  gui::DbLineEdit* edNazwa;
  gui::DbMemo* memoOpisSzczegoly;
  gui::DbCheckBox* cbKlasyfikacja;
  QWidget* panelPowiazan;
  gui::DbLookupCombo* cbDzial;
  gui::DbLookupCombo* cbRozdzial;
  gui::DbLookupCombo* cbParagraf;
  gui::DbLookupCombo* cbCzwartaCyfra;
  gui::DbLookupCombo* cbZadanie;
  gui::DbLookupCombo* cbKontrahent;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void DodajElement(const QString& tekst, const QString& podpowiedz, qint64 id);
  void KliknietoElement(TElementSciezki* element);
  void PokazPowiazania();
  void UstawSekcje();
  template <class F>
  void Bezpiecznie(F f);

  IFormSPlanKontListener* sluchacz_ = nullptr;
  std::vector<TElementSciezki*> sciezka_;
  bool pusty_ = false;
  std::unique_ptr<db::DataChangeLink> zmianyKonta_;
  std::unique_ptr<db::DataChangeLink> zmianyJednostki_;
};
