#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "zaangazowanie/shell/FormAutoSize.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QFrame;

// The register's message dialog; without its button row it is the wait box.
class TDialogBox : public TFormAutoSize {
 public:
  explicit TDialogBox(QWidget* owner);

  virtual QString TekstKomunikatu() const;
  QString TrescPodpowiedzi;
  QString TytulPodpowiedzi;

  // Buttons in bit order (bit 10 is the "?" button).
  static constexpr int LiczbaPrzyciskow = 11;
  std::array<QWidget*, LiczbaPrzyciskow> Przyciski{};
  // The result of the button of each bit (0 for the "?" button).
  static int WynikPrzycisku(int bit);
  // The distance between the left edges of neighbouring buttons.
  static int RozstawPrzyciskow();
  // Picture 0-4 into ImageDialog.
  void UstawObrazek(int obrazek);
  int Obrazek() const { return obrazek_; }

  QLabel* ImageDialog;
  QScrollArea* ScrollBox;
  QLabel* LabelDialog;
  QProgressBar* ProgressBar;
  QFrame* PanelDolny;
  QPushButton* ButtonPomoc;
  QPushButton* ButtonTak;
  QPushButton* ButtonNie;
  QPushButton* ButtonOK;
  QPushButton* ButtonAnuluj;
  QPushButton* ButtonPrzerwij;
  QPushButton* ButtonPonow;
  QPushButton* ButtonIgnoruj;
  QPushButton* ButtonWszystkie;
  QPushButton* ButtonZawszeNie;
  QPushButton* ButtonZawszeTak;
  QToolButton* ButtonPomocDialog;

  void ButtonPomocDialogClick();
  void HotKeyF1HotKey();
  void UstawTytul(const QString& tytul) override;
  // Line breaks CR LF or CR alone.
  void UstawTekst(const QString& tekst) override;

 protected:
  QWidget* KontrolkaRamki() override;
  QLabel* KontrolkaTekstu() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int obrazek_ = -1;
};

namespace DlgBox {
// The message dialog as Komunikat shows it, not yet shown: buttons, picture, default button,
// size and hint.
std::unique_ptr<TDialogBox> UtworzDialog(const QString& tekst, const QString& tytul, std::uint16_t przyciski,
                                         int obrazek, int domyslny, int maxSzerokosc, int maxWysokosc,
                                         const QString& trescPodpowiedzi, const QString& tytulPodpowiedzi);
}  // namespace DlgBox
