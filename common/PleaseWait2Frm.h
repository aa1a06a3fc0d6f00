#pragma once
#include <QDialog>
#include <QPointer>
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
// disabled and afterwards restored as they were. Korvex and the register share it; the register's
// window differs in its caption, its comment and its fixed heights (Odmiana::Rejestr).
class TPleaseWait2Frm : public QDialog {
  Q_OBJECT
 public:
  enum class Odmiana {
    Korvex,   // caption " " + the application's title, the comment after one blank
    Rejestr,  // caption " ", the comment as trimmed, client height 98 (99 + 47 with "Anuluj")
  };

  TPleaseWait2Frm(QWidget* owner, QStatusBar* pasekStanu = nullptr, QWidget* oknoWywolujace = nullptr,
                  Odmiana odmiana = Odmiana::Korvex);
  ~TPleaseWait2Frm() override;

  void Pokaz();
  void UstawKomentarz(const QString& tekst);
  QString Komentarz() const;
  // Takes the status bar over: its present text comes back when the window closes.
  void UstawPasekStanu(QStatusBar* pasekStanu);
  void PokazPasekPostepu();
  void UkryjDrugiPasek();
  void PokazProcenty();
  // Shows the panel with the "Anuluj" button.
  void PokazPrzerwij();
  void UstawMaksimum(int maksimum);
  // Advances the first bar; false once the user chose to abort (or on any failure).
  bool Krok(bool przetwarzajKomunikaty = true);
  bool Przerwano() const { return przerwano_; }

  // "33%": position * 100 / maximum to the nearest integer, halves to the even neighbour;
  // a maximum of 0 gives "100%".
  static QString Procent(int pozycja, int maksimum);

  // The register's client heights at the screen's density.
  int WysokoscNiska() const { return wysokoscNiska_; }
  int WysokoscWysoka() const { return wysokoscWysoka_; }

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

  // A control freed while the work runs is skipped when the flags come back.
  struct StanKontrolki {
    QPointer<QWidget> kontrolka;
    bool wlaczone;
  };
  Odmiana odmiana_;
  QWidget* oknoWywolujace_ = nullptr;
  std::vector<StanKontrolki> stany_;
  QPointer<QStatusBar> pasekStanu_;
  QString tekstPaska_;
  QTimer* timer_;
  int wysokoscNiska_ = 0;
  int wysokoscWysoka_ = 0;
  bool przerwano_ = false;
  bool kursorUstawiony_ = false;
};
