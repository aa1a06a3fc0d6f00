#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TdtmRejZdarz;
namespace gui {
class DbGrid;
}

// "Rejestr zdarzeń": the session records of every run of the program with the logins of the
// selected one, and the print of the whole event log. The pages of events and event codes show
// only when the second program argument is "RejZ".
class TfrmRejZdarz : public QDialog {
  Q_OBJECT
 public:
  // argumenty: the program arguments without the program's name.
  TfrmRejZdarz(TdtmRejZdarz& dm, const QStringList& argumenty, QWidget* parent = nullptr);
  ~TfrmRejZdarz() override;

  TdtmRejZdarz& dm;

  QTabWidget* PageControl1;
  QWidget* tsSesje;
  QWidget* tsZdarzenia;
  QWidget* tsSlownik;
  gui::DbGrid* gridSession;
  gui::DbGrid* gridSessionEvent;
  gui::DbGrid* gridZdarzenia;
  gui::DbGrid* gridSlownik;
  QCheckBox* cbDzisiejsze;
  QCheckBox* cbNiezamkniete;
  QPushButton* btnDrukuj;
  QLabel* Image1;
  QPushButton* btnZamknij;

  // The double-clicks on the picture; four of them ask the next print for the template editor.
  int Licznik = 0;

  // The filter boxes changed: the sessions again.
  void cbFiltrClick();
  // "Drukuj": the event log, in the preview (or the template editor by the shell's rule).
  void btnDrukujClick();
  // A double-click on the picture.
  void Image1DblClick();

 protected:
  bool eventFilter(QObject* obj, QEvent* event) override;

 private:
  QStringList argumenty_;
};

namespace fmRejZdarz {

// The viewer, modal; its data module stays for the next showing.
void PokazRejestrZdarzen();

}  // namespace fmRejZdarz
