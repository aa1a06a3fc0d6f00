/*
 * Sizes a dialog to its message. Dopasuj fills the title and text through the subclass's hooks and
 * takes a width from the frame control and the maximum. It then asks the text label for its
 * wrapped height at that width and resizes the window within the given maxima.
 */
#include "zaangazowanie/shell/FormAutoSize.h"

#include <QLabel>
#include <algorithm>

TFormAutoSize::TFormAutoSize(QWidget* owner, Qt::WindowFlags flagi) : QDialog(owner, flagi) {}

void TFormAutoSize::Dopasuj(const QString& tekst, const QString& tytul, int maxSzerokosc, int maxWysokosc) {
  UstawTytul(tytul);
  UstawTekst(tekst);
  QWidget* ramka = KontrolkaRamki();
  QLabel* etykieta = KontrolkaTekstu();
  // the frame control at its natural width sets the least width of the text and the window
  const int minimum = (ramka ? ramka->sizeHint().width() : 0) + MarginesBoczny;
  // Example: max width 600, frame hint 100 and margin 40 give minimum 140 and width
  // min(max(300,140),600) = 300; with a width extra of 30 the window becomes 330 wide.
  const int szerokosc = std::min(std::max(maxSzerokosc / 2, minimum), maxSzerokosc);
  const int wysokosc = std::max(DodatekWysokosci, etykieta->heightForWidth(szerokosc));
  etykieta->setMinimumWidth(std::min(minimum, szerokosc));
  setMinimumWidth(std::min(minimum, maxSzerokosc));
  setMaximumSize(maxSzerokosc, maxWysokosc);
  resize(std::min(szerokosc + DodatekSzerokosci, maxSzerokosc), std::min(wysokosc + DodatekWysokosci, maxWysokosc));
}

QString TFormAutoSize::ZLiniami(QString tekst) {
  // CR LF is replaced first; replacing a lone CR first would turn each CR LF into two line breaks.
  tekst.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  tekst.replace(u'\r', u'\n');
  return tekst;
}
