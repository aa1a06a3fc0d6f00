#pragma once
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "zaangazowanie/shell/FormAutoSize.h"

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

// The popup hint: a borderless, slightly transparent note at the mouse pointer, coloured by its
// kind; it hides itself when it loses activation.
class TFormPomoc : public TFormAutoSize {
 public:
  explicit TFormPomoc(QWidget* owner);

  // Kind 0 help, 1 error, 2 warning; any other keeps the colour and picture shown.
  void UstawRodzaj(int rodzaj);
  int Rodzaj() const { return rodzaj_; }
  QColor Kolor() const { return kolor_; }
  // At the pointer; a window right of or below the desktop's middle opens to the left of or above
  // it, and the whole window stays on the desktop.
  static QPoint Polozenie(QPoint kursor, QSize rozmiar, const QRect& pulpit);
  void UstawPolozenie();
  void ZamknijPomoc();

  QFrame* PanelPomoc;
  QFrame* PanelTytul;
  QLabel* ImageUwaga;
  QLabel* ImageBlad;
  QLabel* ImagePomoc;
  QLabel* LabelTytul;
  QToolButton* ButtonZamknij;
  QScrollArea* ScrollBox;
  QLabel* LabelPomoc;

 protected:
  void UstawTytul(const QString& tytul) override;
  void UstawTekst(const QString& tekst) override;
  QWidget* KontrolkaRamki() override;
  QLabel* KontrolkaTekstu() override;
  void changeEvent(QEvent* e) override;

 private:
  int rodzaj_ = -1;
  QColor kolor_;
};

namespace FmPomoc {
// The popup hint while it exists, or nullptr.
TFormPomoc* Podpowiedz();
}  // namespace FmPomoc
