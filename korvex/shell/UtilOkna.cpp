// Window, grid and monitor helpers of the toolbox.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "korvex/shell/UtilZbiory.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/Cp1250.h"

namespace Util {

// domyslny and przyciski go straight to the message service; a null or hidden window is not
// activated.
gui::MsgButton KomunikatWgTytuluOkno(QWidget* okno, const QString& tekst, const QString& tytul, int domyslny,
                                     gui::MsgButtons przyciski) {
  // the service shows its boxes over the active window; the given one becomes active first
  if (okno && okno->isVisible()) okno->window()->activateWindow();
  return gui::messageBox().show(tekst, tytul, przyciski, domyslny);
}

bool TekstJestPoczatkiemPozycji(const QComboBox* lista) {
  if (!lista) return false;
  const QString tekst = lista->currentText();
  // Case-sensitive; an empty text is the start of every item, so it gives true for any non-empty
  // box and false for an empty one.
  for (int i = 0; i < lista->count(); ++i)
    if (lista->itemText(i).startsWith(tekst)) return true;
  return false;
}

QString KwotaDoTekstu(const QString& flaga, Currency kwota) {
  return ZaokraglijDoZlotych(flaga, kwota).toString().replace(u'.', u',');
}

QString FormatujPoleLiczbowe(const db::Field& pole, bool wyswietlanie) {
  try {
    return wyswietlanie ? pole.displayText() : pole.editText();
  } catch (...) {
    return pole.asString();
  }
}

bool DopiszDoPliku(QFile& plik, const QString& tekst) {
  // Seeks to the end on every call, so the text is appended wherever the file position was left;
  // the leading CR LF starts it on a new line.
  if (!plik.isOpen() || !plik.seek(plik.size())) return false;
  const QByteArray bajty = Cp1250::encode(QStringLiteral("\r\n") + tekst);
  return plik.write(bajty) == bajty.size() && plik.flush();
}

void RysujTakNie(QPainter& malarz, const QRect& komorka, const db::Field& pole) {
  // Fills with the painter's background brush first, so nothing drawn earlier stays under the
  // text.
  malarz.fillRect(komorka, malarz.background());
  const bool tak = !pole.asCurrency().isZero();
  malarz.drawText(komorka.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                  tak ? QStringLiteral("TAK") : QStringLiteral("NIE"));
}

int WysokoscTekstu(QWidget* rodzic, const QString& tekst, const QString& czcionka, bool kursywa, bool pogrubienie,
                   int rozmiar, int szerokosc) {
  QFont f = rodzic ? rodzic->font() : QApplication::font();
  f.setFamily(czcionka);
  f.setItalic(kursywa);
  f.setBold(pogrubienie);
  if (rozmiar > 0) f.setPointSize(rozmiar);
  // The height limit of 1 << 20 lets only the width wrap the text; a width below 1 is raised to 1,
  // and a size of 0 or less keeps the base font's size.
  return QFontMetrics(f).boundingRect(QRect(0, 0, std::max(1, szerokosc), 1 << 20), Qt::TextWordWrap, tekst).height();
}

namespace {
QScreen* ekranOkna(const QWidget* w) {
  QScreen* s = w ? w->screen() : nullptr;
  return s ? s : QGuiApplication::primaryScreen();
}
}  // namespace

void UstawNaMonitorze(QWidget* okno) {
  if (!okno) return;
  const QWidget* wlasciciel = okno->parentWidget() ? okno->parentWidget()->window() : nullptr;
  QScreen* ekran = ekranOkna(wlasciciel ? wlasciciel : okno);
  if (!ekran) return;
  const QRect obszar = ekran->availableGeometry();
  QRect r = okno->frameGeometry();
  // E.g. on a monitor 0..1919 wide, a window 800 wide centred on an owner at x 1900 would start at
  // 1500 and is pulled back to 1919 - 800 + 1 = 1120.
  r.moveCenter(wlasciciel ? wlasciciel->frameGeometry().center() : obszar.center());
  // a window larger than the monitor keeps its top left corner on it
  r.moveLeft(std::max(obszar.left(), std::min(r.left(), obszar.right() - r.width() + 1)));
  r.moveTop(std::max(obszar.top(), std::min(r.top(), obszar.bottom() - r.height() + 1)));
  okno->move(r.topLeft());
}

void MaksymalizujNaMonitorze(QWidget* okno) {
  if (!okno) return;
  QScreen* ekran = ekranOkna(okno);
  if (!ekran) return;
  const QRect monitor = ekran->availableGeometry();
  if (okno->isMaximized() || okno->frameGeometry().contains(monitor)) return;
  // Moved to the monitor's corner first, so maximising happens on that monitor.
  okno->move(monitor.topLeft());
  okno->showMaximized();
}

}  // namespace Util


