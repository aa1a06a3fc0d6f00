/*
 * Builds and drives the single popup hint: a frameless, always-on-top tool window whose title
 * strip (kind icon, bold title, close button) sits over a scrolling, word-wrapped text label.
 * FmPomoc::PokazPodpowiedz reuses the one instance held in a guarded static pointer. It has the
 * base class size the window to the text, moves it next to the mouse pointer, colours it by kind
 * and activates it. The hint hides again when it loses activation or when its close button is
 * clicked, and the instance is kept for the next hint.
 */
#include "zaangazowanie/shell/FmPomoc.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// A QPointer, so the stored pointer reads as null once the window is destroyed; the function-local
// static is made on the first call.
QPointer<TFormPomoc>& podpowiedz() {
  static QPointer<TFormPomoc> okno;
  return okno;
}

// Each kind's icon starts hidden; UstawRodzaj shows exactly one of the three at a time.
QLabel* obrazekPodpowiedzi(QWidget* rodzic, const char* nazwa, QStyle::StandardPixmap ikona) {
  auto* l = new QLabel(rodzic);
  l->setObjectName(QString::fromLatin1(nazwa));
  l->setPixmap(rodzic->style()->standardIcon(ikona).pixmap(16, 16));
  l->setFixedSize(16, 16);
  l->setVisible(false);
  return l;
}

}  // namespace

TFormPomoc::TFormPomoc(QWidget* owner)
    : TFormAutoSize(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormPomoc"));
  setWindowTitle(QStringLiteral("Pomoc"));
  // About 94% opaque (240 of 255).
  setWindowOpacity(240.0 / 255.0);
  Help::UstawSlowoPomocy(this, QStringLiteral("FmPomoc"));
  // These three values are scaled to the screen density and feed Dopasuj: the margin raises the
  // least width, the two extras are added around the label's size.
  MarginesBoczny = UtilRejestru::SkalujDoDPI(40);
  DodatekSzerokosci = UtilRejestru::SkalujDoDPI(30);
  DodatekWysokosci = UtilRejestru::SkalujDoDPI(30);

  PanelPomoc = new QFrame(this);
  PanelPomoc->setObjectName(QStringLiteral("PanelPomoc"));
  PanelPomoc->setFrameShape(QFrame::Box);
  PanelPomoc->setAutoFillBackground(true);
  PanelTytul = new QFrame(PanelPomoc);
  PanelTytul->setObjectName(QStringLiteral("PanelTytul"));
  PanelTytul->setFixedHeight(16);
  ImageUwaga = obrazekPodpowiedzi(PanelTytul, "ImageUwaga", QStyle::SP_MessageBoxWarning);
  ImageBlad = obrazekPodpowiedzi(PanelTytul, "ImageBlad", QStyle::SP_MessageBoxCritical);
  ImagePomoc = obrazekPodpowiedzi(PanelTytul, "ImagePomoc", QStyle::SP_MessageBoxQuestion);
  LabelTytul = new QLabel(PanelTytul);
  LabelTytul->setObjectName(QStringLiteral("LabelTytul"));
  QFont pogrubiona = LabelTytul->font();
  pogrubiona.setBold(true);
  LabelTytul->setFont(pogrubiona);
  ButtonZamknij = new QToolButton(PanelTytul);
  ButtonZamknij->setObjectName(QStringLiteral("ButtonZamknij"));
  ButtonZamknij->setText(QStringLiteral("×"));
  ButtonZamknij->setToolTip(QStringLiteral("Zamknij podpowiedź"));
  ButtonZamknij->setAutoRaise(true);
  ButtonZamknij->setFixedSize(16, 16);
  connect(ButtonZamknij, &QToolButton::clicked, this, [this] { ZamknijPomoc(); });
  auto* naglowek = new QHBoxLayout(PanelTytul);
  naglowek->setContentsMargins(0, 0, 0, 0);
  naglowek->setSpacing(2);
  naglowek->addWidget(ImageUwaga);
  naglowek->addWidget(ImageBlad);
  naglowek->addWidget(ImagePomoc);
  naglowek->addWidget(LabelTytul, 1);
  naglowek->addWidget(ButtonZamknij);

  ScrollBox = new QScrollArea(PanelPomoc);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setWidgetResizable(true);
  // Made without a parent; setWidget passes ownership to the scroll area, and widgetResizable lets
  // the label take the viewport's width so its word wrap follows the window.
  LabelPomoc = new QLabel;
  LabelPomoc->setObjectName(QStringLiteral("LabelPomoc"));
  LabelPomoc->setWordWrap(true);
  // Plain text, so markup characters in a hint show as typed.
  LabelPomoc->setTextFormat(Qt::PlainText);
  LabelPomoc->setMargin(4);
  LabelPomoc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ScrollBox->setWidget(LabelPomoc);
  auto* panel = new QVBoxLayout(PanelPomoc);
  panel->setContentsMargins(1, 1, 1, 1);
  panel->setSpacing(0);
  panel->addWidget(PanelTytul);
  panel->addWidget(ScrollBox, 1);
  auto* uklad = new QVBoxLayout(this);
  uklad->setContentsMargins(0, 0, 0, 0);
  uklad->addWidget(PanelPomoc);
  // Kind 0 gives a new window the help colour and icon, and moves rodzaj_ off its initial -1.
  UstawRodzaj(0);
}

void TFormPomoc::UstawRodzaj(int rodzaj) {
  QColor kolor;
  QLabel* obrazek = nullptr;
  switch (rodzaj) {
    case 0:
      kolor = QColor(223, 255, 255);
      obrazek = ImagePomoc;
      break;
    case 1:
      kolor = QColor(255, 223, 223);
      obrazek = ImageBlad;
      break;
    case 2:
      kolor = QColor(255, 255, 191);
      obrazek = ImageUwaga;
      break;
    // An unknown kind returns before any state changes, so Rodzaj(), Kolor(), the icon and the
    // colours stay as they were.
    default: return;
  }
  rodzaj_ = rodzaj;
  kolor_ = kolor;
  for (QLabel* l : {ImageUwaga, ImageBlad, ImagePomoc}) l->setVisible(l == obrazek);
  // The object-name selectors keep the colour on these two frames and stop it from cascading into
  // the child labels and button; the title strip fades from white at its top to the kind's colour.
  PanelPomoc->setStyleSheet(QStringLiteral("#PanelPomoc { background-color: %1; }").arg(kolor.name()));
  PanelTytul->setStyleSheet(
      QStringLiteral("#PanelTytul { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %1); }")
          .arg(kolor.name()));
}

// Example: a desktop of (0,0,1920,1080), pointer (1500,200) and size 300×200. Since x is past 960,
// x becomes 1200; y stays 200 because it is not past 540. The clamps give min(1200,1620) and
// min(200,880), so the result is (1200,200).
QPoint TFormPomoc::Polozenie(QPoint kursor, QSize rozmiar, const QRect& pulpit) {
  int x = kursor.x();
  int y = kursor.y();
  if (x > pulpit.left() + pulpit.width() / 2) x -= rozmiar.width();
  if (y > pulpit.top() + pulpit.height() / 2) y -= rozmiar.height();
  // The clamps run after the flip, and the final max wins, so a window larger than the desktop is
  // pinned to its left or top edge.
  x = std::min(x, pulpit.left() + pulpit.width() - rozmiar.width());
  y = std::min(y, pulpit.top() + pulpit.height() - rozmiar.height());
  return {std::max(x, pulpit.left()), std::max(y, pulpit.top())};
}

void TFormPomoc::UstawPolozenie() {
  // The pointer's screen, or the primary one, only provides the virtual desktop rectangle, so the
  // clamping spans all monitors; with no screen at all a 1024×768 area is assumed.
  const QScreen* ekran = QGuiApplication::screenAt(QCursor::pos());
  if (!ekran) ekran = QGuiApplication::primaryScreen();
  const QRect pulpit = ekran ? ekran->virtualGeometry() : QRect(0, 0, 1024, 768);
  // frameGeometry reflects the last resize, so Dopasuj has to run before this.
  move(Polozenie(QCursor::pos(), frameGeometry().size(), pulpit));
}

// Hides only; the instance is kept and reused by the next hint.
void TFormPomoc::ZamknijPomoc() { hide(); }

void TFormPomoc::UstawTytul(const QString& tytul) { LabelTytul->setText(tytul); }

void TFormPomoc::UstawTekst(const QString& tekst) {
  LabelPomoc->setText(ZLiniami(tekst));
}

// The title label's natural width is what Dopasuj treats as the least text width.
QWidget* TFormPomoc::KontrolkaRamki() { return LabelTytul; }

QLabel* TFormPomoc::KontrolkaTekstu() { return LabelPomoc; }

void TFormPomoc::changeEvent(QEvent* e) {
  TFormAutoSize::changeEvent(e);
  // Hides a visible hint once it stops being the active window, for example after a click
  // elsewhere; this works because PokazPodpowiedz activates the hint right after showing it.
  if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) ZamknijPomoc();
}

namespace FmPomoc {

void PokazPodpowiedz(const QString& tekst, const QString& tytul, int rodzaj, int maxSzerokosc, int maxWysokosc) {
  // An existing hint is hidden while it is refilled, resized and moved. Otherwise a new hint is
  // made without an owner, so closing any other window does not take it away.
  if (podpowiedz())
    podpowiedz()->hide();
  else
    podpowiedz() = new TFormPomoc(nullptr);  // lives until the end of the program
  TFormPomoc* okno = podpowiedz();
  // The order matters: size to the text first, then place by the new size, then apply the kind's
  // colour and icon.
  okno->Dopasuj(tekst, tytul, maxSzerokosc, maxWysokosc);
  okno->UstawPolozenie();
  okno->UstawRodzaj(rodzaj);
  okno->show();
  // Activation is what lets changeEvent hide the hint when the user moves on.
  okno->activateWindow();
}

TFormPomoc* Podpowiedz() { return podpowiedz(); }

}  // namespace FmPomoc
