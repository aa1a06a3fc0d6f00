#pragma once
#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;
class QFrame;
class TPrzesunOkno;

// The progress window of one long operation: a comment line, two progress bars with
// percentages, an optional abort button; while it lives the calling window's controls are
// disabled and afterwards restored as they were.
class TPleaseWait2Frm : public QDialog {
  Q_OBJECT
 public:
  TPleaseWait2Frm(QWidget* owner, QStatusBar* pasekStanu = nullptr, QWidget* oknoWywolujace = nullptr);
  ~TPleaseWait2Frm() override;

  void Pokaz();
  void UstawKomentarz(const QString& tekst);
  void PokazPasekPostepu();
  void UkryjDrugiPasek();
  void PokazProcenty();
  void PokazPrzerwanie();  // shows the abort panel with its "Anuluj" button
  void UstawMaksimum(int maksimum);
  // Advances the first bar; false once the user chose to abort.
  bool Krok(bool przetwarzajKomunikaty = true);
  bool Przerwano() const { return przerwano_; }

  // "33%": position * 100 / maximum to the nearest integer, halves to the even neighbour;
  // a maximum of 0 gives "100%".
  static QString Procent(int pozycja, int maksimum);

  QLabel* lblCzekaj;
  QLabel* lblKomentarz;
  QFrame* pnlPaski;
  QProgressBar* ProgressBar1;
  QProgressBar* ProgressBar2;
  QLabel* lblProcent1;
  QLabel* lblProcent2;
  QFrame* pnlPrzerwij;
  QPushButton* btnAnuluj;
  TPrzesunOkno* przesun_;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void btnAnulujClick();
  void odswiezProcenty();

  struct StanKontrolki {
    QWidget* kontrolka;
    bool wlaczone;
  };
  QWidget* oknoWywolujace_ = nullptr;
  std::vector<StanKontrolki> stany_;
  QStatusBar* pasekStanu_ = nullptr;
  QString tekstPaska_;
  QTimer* timer_;
  bool przerwano_ = false;
  bool kursorUstawiony_ = false;
};
