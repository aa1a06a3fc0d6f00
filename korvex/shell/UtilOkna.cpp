// Window, grid and monitor helpers of the toolbox.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "korvex/shell/UtilZbiory.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/Cp1250.h"

namespace Util {

gui::MsgButton KomunikatWgTytuluOkno(QWidget* okno, const QString& tekst, const QString& tytul, int domyslny,
                                     gui::MsgButtons przyciski) {
  // the service shows its boxes over the active window; the given one becomes active first
  if (okno && okno->isVisible()) okno->window()->activateWindow();
  return gui::messageBox().show(tekst, tytul, przyciski, domyslny);
}

QWidget* UchwytAktywnegoOkna() {
  if (QWidget* w = QApplication::activeWindow()) return w;
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return nullptr;
}

void SygnalDzwiekowy() { QApplication::beep(); }

bool TekstJestPoczatkiemPozycji(const QComboBox* lista) {
  if (!lista) return false;
  const QString tekst = lista->currentText();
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
  if (!plik.isOpen() || !plik.seek(plik.size())) return false;
  const QByteArray bajty = Cp1250::encode(QStringLiteral("\r\n") + tekst);
  return plik.write(bajty) == bajty.size() && plik.flush();
}

void KolorBiezacejKomorki(const gui::DbGrid* siatka, int kolumna, const QColor& kolor, bool podswietlona,
                          QColor& tlo) {
  if (!siatka || !siatka->isEnabled() || siatka->selectionBehavior() == QAbstractItemView::SelectRows) return;
  if (kolumna == siatka->currentIndex().column() && !podswietlona) tlo = kolor;
}

void RysujTakNie(QPainter& malarz, const QRect& komorka, const db::Field& pole) {
  malarz.fillRect(komorka, malarz.background());
  const bool tak = !pole.asCurrency().isZero();
  malarz.drawText(komorka.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                  tak ? QStringLiteral("TAK") : QStringLiteral("NIE"));
}

int SzerokoscPaskaPrzewijania() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

int SzerokoscRoboczaSiatki(const gui::DbGrid* siatka, int margines) {
  // the viewport already leaves out the row indicator and the frame
  return siatka ? siatka->viewport()->width() - margines : 0;
}

int RozciagnijKolumneNr(gui::DbGrid* siatka, int kol) {
  if (!siatka || kol < 0 || kol >= siatka->model()->columnCount() || siatka->isColumnHidden(kol)) return -1;
  int reszta = SzerokoscRoboczaSiatki(siatka, 2);
  for (int c = 0; c < siatka->model()->columnCount(); ++c)
    if (c != kol && !siatka->isColumnHidden(c)) reszta -= siatka->columnWidth(c) + (siatka->showGrid() ? 1 : 0);
  const int szer = std::max(20, reszta);
  siatka->setColumnWidth(kol, szer);
  return szer;
}

int RozciagnijKolumne(gui::DbGrid* siatka, const QString& nazwaPola) {
  if (!siatka) return -1;
  const auto& kolumny = siatka->columns();
  for (int i = 0; i < int(kolumny.size()); ++i)
    if (kolumny[size_t(i)].fieldName == nazwaPola && !siatka->isColumnHidden(i)) return RozciagnijKolumneNr(siatka, i);
  return -1;
}

int WysokoscTekstu(QWidget* rodzic, const QString& tekst, const QString& czcionka, bool kursywa, bool pogrubienie,
                   int rozmiar, int szerokosc) {
  QFont f = rodzic ? rodzic->font() : QApplication::font();
  f.setFamily(czcionka);
  f.setItalic(kursywa);
  f.setBold(pogrubienie);
  if (rozmiar > 0) f.setPointSize(rozmiar);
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
  okno->move(monitor.topLeft());
  okno->showMaximized();
}

}  // namespace Util

TPrzesunOkno::TPrzesunOkno(QWidget* okno) : QObject(okno), okno_(okno) {}

void TPrzesunOkno::Obserwuj(QWidget* kontrolka) {
  if (kontrolka) kontrolka->installEventFilter(this);
}

void TPrzesunOkno::RuchMyszy(Qt::MouseButtons przyciski, int x, int y) {
  if (przyciski & Qt::LeftButton) {
    okno_->move(okno_->x() + (x - ostatnia_.x()), okno_->y() + (y - ostatnia_.y()));
  } else {
    ostatnia_ = QPoint(x, y);
  }
}

bool TPrzesunOkno::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  const auto typ = zdarzenie->type();
  if (typ == QEvent::MouseButtonPress || typ == QEvent::MouseMove) {
    const auto* m = static_cast<QMouseEvent*>(zdarzenie);
    const QPoint p = m->position().toPoint();
    // a press only remembers where the drag starts: moves without a button come only with tracking
    RuchMyszy(typ == QEvent::MouseButtonPress ? Qt::NoButton : m->buttons(), p.x(), p.y());
    return true;  // taken here, so a watched panel does not move the window a second time
  }
  return QObject::eventFilter(obiekt, zdarzenie);
}
