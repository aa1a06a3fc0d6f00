#pragma once
// The labels dictionary's window and the facade between it and its data module.
#include <QDialog>

class QPushButton;
class QToolButton;
class TDataSEtykiety;
class TNawigator;
namespace db {
class Dataset;
}
namespace gui {
class DbGrid;
}

class IFormSEtykietyListener {
 public:
  virtual ~IFormSEtykietyListener() = default;
  virtual db::Dataset& ZrodloSlownika() = 0;
  virtual bool MoznaUsunac() = 0;
  virtual void UsunEtykiete() = 0;
};

class IFormSEtykiety {
 public:
  virtual ~IFormSEtykiety() = default;
  virtual void UstawSluchacza(IFormSEtykietyListener* sluchacz) = 0;
  virtual int Pokaz() = 0;
};

class TFormSEtykiety : public QDialog, public IFormSEtykiety {
 public:
  explicit TFormSEtykiety(QWidget* rodzic = nullptr);
  ~TFormSEtykiety() override;

  // Binds the grid and the navigator to the listener's dictionary.
  void UstawSluchacza(IFormSEtykietyListener* sluchacz) override;
  int Pokaz() override { return exec(); }

  // "Usuń": the label goes only when no document carries it and the user says yes.
  void btnUsunClick();

  gui::DbGrid* GridEtykiety = nullptr;
  QPushButton* btnUsun = nullptr;
  QPushButton* btnPomoc = nullptr;
  QToolButton* btnOdswiez = nullptr;
  TNawigator* Nawigator = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  IFormSEtykietyListener* sluchacz_ = nullptr;
};

// The facade: registered as the listener of the window and the data module.
class TSEtykiety : public IFormSEtykietyListener {
 public:
  TSEtykiety(TFormSEtykiety& okno, TDataSEtykiety& dane);
  db::Dataset& ZrodloSlownika() override;
  bool MoznaUsunac() override;
  void UsunEtykiete() override;

 private:
  TFormSEtykiety& okno_;
  TDataSEtykiety& dane_;
};
