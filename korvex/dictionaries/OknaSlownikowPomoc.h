#pragma once
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "korvex/shell/dmMain.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class TdtmSlwB;
class TNawigator;
namespace db {
class Dataset;
}

// What the windows of the small dictionaries build alike.
namespace OknaSlownikow {

inline QPushButton* Przycisk(const QString& tekst, const char* nazwa, QWidget* rodzic) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(QLatin1String(nazwa));
  b->setAutoDefault(false);
  return b;
}

// A data-aware editor of the field, named as the window's component.
template <class T>
T* Edytor(const char* nazwa, db::Dataset* ds, const QString& pole, QWidget* rodzic) {
  auto* e = new T(rodzic);
  e->setObjectName(QLatin1String(nazwa));
  e->setField(ds, pole);
  return e;
}

// The logged user may read and write what the right code guards.
inline bool PelnyDostep(const QString& kod) { return dmMain::Uprawnienie(kod) == dmMain::DostepPelny; }

// The bold code and name of the current group at the top of a groups window.
QHBoxLayout* NaglowekGrupy(QWidget* rodzic, QLabel*& kod, QLabel*& nazwa);

// An entry routine's work: the hourglass while the window is made, the dictionaries held for
// as long as it is shown, the window modal over the main window and freed afterwards.
void PokazZeSlownikami(const std::function<std::unique_ptr<QDialog>(TdtmSlwB& slw, QWidget* rodzic)>& utworz);

// A dictionary window shown modally. Closing it in any way (the close button, Escape, yes or
// cancel) first saves what is pending; a refused save keeps it open.
class TOknoSlownika : public QDialog {
 public:
  using QDialog::QDialog;
  // False (already reported) keeps the window open.
  virtual bool Zamknij() = 0;

 protected:
  // The window is shown for the first time (errors reported).
  virtual void FormShow() {}
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void accept() override;
};

// The browse navigator and, beside it, the edit navigator (insert, delete, edit, post, cancel)
// of one dataset. A delete asks first, as the navigator always did.
class TNawigatory : public QWidget {
 public:
  TNawigatory(db::Dataset& ds, const QString& nazwa, QWidget* rodzic);
  TNawigator* Przegladanie;
  QWidget* Edycja;  // enabled with the right to write, hidden where the window says
  TNawigator* EdycjaNawigator;
  QToolButton* Usun;
};

}  // namespace OknaSlownikow
