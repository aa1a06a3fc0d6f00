/*
 * Shows a "please wait" window with a comment, up to two progress bars with optional percent
 * labels, and an optional cancel button. While the object exists, it disables the calling window's
 * direct child widgets and mirrors its comment into a status bar. The destructor restores both.
 * While the window is shown, a wait cursor is set and a 250 ms timer repaints it and processes
 * non-input events, so it stays drawn during long work on the GUI thread. Krok advances the first
 * bar and returns false once the user has confirmed cancelling.
 */
#include "common/PleaseWait2Frm.h"

#include <QApplication>
#include <QScreen>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "common/Util.h"
#include "common/UtilOkna.h"

namespace {
// Pixels of the 96 dpi design at the screen's density.
int naEkran(int piksele) {
  const QScreen* ekran = QGuiApplication::primaryScreen();
  // At 144 dpi, 98 design pixels become 98*144/96 = 147; without a screen the value is unchanged.
  return int(std::lround(piksele * (ekran ? ekran->logicalDotsPerInch() : 96.0) / 96.0));
}
}  // namespace

// The parent falls back to the active window. The flags give a tool window with a title and a
// minimize button but no close button.
TPleaseWait2Frm::TPleaseWait2Frm(QWidget* owner, QStatusBar* pasekStanu, QWidget* oknoWywolujace, Odmiana odmiana)
    : QDialog(owner ? owner : QApplication::activeWindow(),
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      odmiana_(odmiana),
      oknoWywolujace_(oknoWywolujace) {
  setObjectName(QStringLiteral("PleaseWait2Frm"));
  setWindowTitle(odmiana_ == Odmiana::Rejestr ? QStringLiteral(" ")
                                               : QStringLiteral(" ") + QApplication::applicationDisplayName());
  lblCzekaj = new QLabel(QStringLiteral("Proszę czekać..."), this);
  lblKomentarz = new QLabel(this);
  lblKomentarz->setWordWrap(true);
  pnlPaski = new QFrame(this);
  ProgressBar1 = new QProgressBar(pnlPaski);
  ProgressBar2 = new QProgressBar(pnlPaski);
  for (QProgressBar* b : {ProgressBar1, ProgressBar2}) {
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
  }
  lblProcent1 = new QLabel(QStringLiteral("0%"), pnlPaski);
  lblProcent2 = new QLabel(QStringLiteral("0%"), pnlPaski);
  lblProcent1->setVisible(false);
  lblProcent2->setVisible(false);
  auto* lp = new QVBoxLayout(pnlPaski);
  lp->setContentsMargins(0, 0, 0, 0);
  lp->addWidget(ProgressBar2);
  lp->addWidget(lblProcent2, 0, Qt::AlignHCenter);
  lp->addWidget(ProgressBar1);
  lp->addWidget(lblProcent1, 0, Qt::AlignHCenter);
  pnlPaski->setVisible(false);
  pnlPrzerwij = new QFrame(this);
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), pnlPrzerwij);
  // Checkable so that it shows as pressed once cancelling is confirmed.
  btnAnuluj->setCheckable(true);
  auto* lb = new QVBoxLayout(pnlPrzerwij);
  lb->setContentsMargins(0, 0, 0, 0);
  lb->addWidget(btnAnuluj, 0, Qt::AlignHCenter);
  pnlPrzerwij->setVisible(false);
  connect(btnAnuluj, &QPushButton::clicked, this, [this] { btnAnulujClick(); });
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblCzekaj);
  l->addWidget(lblKomentarz);
  l->addWidget(pnlPaski);
  l->addWidget(pnlPrzerwij);
  wysokoscNiska_ = naEkran(98);
  // The tall height is used only by PokazPrzerwij in the Rejestr variant, to make room for the
  // cancel panel.
  wysokoscWysoka_ = naEkran(99) + naEkran(47);
  if (odmiana_ == Odmiana::Rejestr) {
    // the register's window keeps its own heights rather than the layout's
    l->setSizeConstraint(QLayout::SetNoConstraint);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(0);
    resize(naEkran(472), wysokoscNiska_);
  } else {
    resize(360, 96);
  }
  // the window has no title bar to speak of: it is dragged by its labels, bars and panels
  przesun_ = new TPrzesunOkno(this);
  for (QWidget* w : std::initializer_list<QWidget*>{lblCzekaj, lblKomentarz, pnlPaski, ProgressBar1, ProgressBar2,
                                                    lblProcent1, lblProcent2, pnlPrzerwij})
    przesun_->Obserwuj(w);

  UstawPasekStanu(pasekStanu);
  if (oknoWywolujace_) {
    // Only direct, non-window children are disabled, this dialog excluded. Each one's former state
    // is saved, so the destructor re-enables only those that were enabled.
    for (QObject* o : oknoWywolujace_->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w == this || w->isWindow()) continue;
      stany_.push_back({w, w->isEnabled()});
      w->setEnabled(false);
    }
  }
  timer_ = new QTimer(this);
  timer_->setInterval(250);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (isVisible()) {
      repaint();
      // User input is excluded here. A click on "Anuluj" is therefore delivered only by the event
      // loop or by Krok(true).
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  });
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TPleaseWait2Frm::~TPleaseWait2Frm() {
  timer_->stop();
  // The status bar gets back its saved text, the caller's widgets their saved states, and the
  // cursor is restored if it is still overridden.
  if (pasekStanu_) pasekStanu_->showMessage(tekstPaska_);
  for (const StanKontrolki& s : stany_)
    if (s.kontrolka) s.kontrolka->setEnabled(s.wlaczone);
  if (kursorUstawiony_) QApplication::restoreOverrideCursor();
}

void TPleaseWait2Frm::UstawPasekStanu(QStatusBar* pasekStanu) {
  if (pasekStanu_ == pasekStanu) return;
  // When the bar changes, the old bar gets its text back first, and the new bar's current message
  // is saved to restore later.
  if (pasekStanu_) pasekStanu_->showMessage(tekstPaska_);
  pasekStanu_ = pasekStanu;
  tekstPaska_ = pasekStanu_ ? pasekStanu_->currentMessage() : QString();
}

void TPleaseWait2Frm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The flag keeps repeated show events from stacking override cursors; each push is paired with
  // one restore in hideEvent or the destructor.
  if (!kursorUstawiony_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    kursorUstawiony_ = true;
  }
  timer_->start();
}

void TPleaseWait2Frm::hideEvent(QHideEvent* e) {
  timer_->stop();
  if (kursorUstawiony_) {
    QApplication::restoreOverrideCursor();
    kursorUstawiony_ = false;
  }
  QDialog::hideEvent(e);
}

void TPleaseWait2Frm::Pokaz() {
  try {
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("PleaseWait2-Pokaz-2NX8"));
  }
}

void TPleaseWait2Frm::UstawKomentarz(const QString& tekst) {
  const QString komentarz = odmiana_ == Odmiana::Rejestr ? tekst.trimmed() : QStringLiteral(" ") + tekst.trimmed();
  // An unchanged comment skips the repaint and the status bar update.
  if (komentarz == lblKomentarz->text()) return;
  lblKomentarz->setText(komentarz);
  lblKomentarz->repaint();
  if (pasekStanu_) pasekStanu_->showMessage(QStringLiteral("Proszę czekać - ") + komentarz);
}

void TPleaseWait2Frm::PokazPasekPostepu() {
  pnlPaski->setVisible(true);
  ProgressBar1->repaint();
  ProgressBar2->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TPleaseWait2Frm::UkryjDrugiPasek() {
  ProgressBar2->setVisible(false);
  lblProcent2->setVisible(false);
}

QString TPleaseWait2Frm::Procent(int pozycja, int maksimum) {
  // A maximum of 0 reads as 100%. Otherwise nearbyint rounds in the default mode: 1 of 8 gives
  // 12.5, shown as 12%, and 3 of 8 gives 37.5, shown as 38%.
  if (maksimum == 0) return QStringLiteral("100%");
  const double p = double(pozycja) * 100.0 / double(maksimum);
  return QString::number(static_cast<long long>(std::nearbyint(p))) + u'%';  // halves to even
}

void TPleaseWait2Frm::odswiezProcenty() {
  if (!lblProcent1->isHidden())
    lblProcent1->setText(Procent(ProgressBar1->value(), ProgressBar1->maximum()));
  // isVisibleTo(pnlPaski) ignores whether the panel itself is shown and is false only after
  // UkryjDrugiPasek. The first label uses its own hidden flag, set by PokazProcenty.
  if (ProgressBar2->isVisibleTo(pnlPaski))
    lblProcent2->setText(Procent(ProgressBar2->value(), ProgressBar2->maximum()));
}

void TPleaseWait2Frm::PokazProcenty() {
  lblProcent1->setVisible(true);
  if (ProgressBar2->isVisibleTo(pnlPaski)) lblProcent2->setVisible(true);
  odswiezProcenty();
}

QString TPleaseWait2Frm::Komentarz() const { return lblKomentarz->text(); }

void TPleaseWait2Frm::PokazPrzerwij() {
  // Only the Rejestr variant grows, because its layout does not size the window.
  if (odmiana_ == Odmiana::Rejestr) resize(width(), wysokoscWysoka_);
  pnlPrzerwij->setVisible(true);
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TPleaseWait2Frm::UstawMaksimum(int maksimum) {
  try {
    // An unchanged maximum returns before any redraw.
    if (maksimum == ProgressBar1->maximum()) return;
    ProgressBar1->setMaximum(maksimum);
    odswiezProcenty();
    ProgressBar1->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  } catch (...) {
    // a failure to redraw must not stop the work
  }
}

bool TPleaseWait2Frm::Krok(bool przetwarzajKomunikaty) {
  try {
    // The value stops at the maximum: with a maximum of 10, a step at 10 stays at 10.
    ProgressBar1->setValue(std::min(ProgressBar1->maximum(), ProgressBar1->value() + 1));
    if (!lblProcent1->isHidden()) lblProcent1->setText(Procent(ProgressBar1->value(), ProgressBar1->maximum()));
    // Only this call processes user input as well, which is how a click on "Anuluj" reaches
    // btnAnulujClick during the work.
    if (przetwarzajKomunikaty) QCoreApplication::processEvents();
    return !przerwano_;
  } catch (...) {
    return false;
  }
}

void TPleaseWait2Frm::btnAnulujClick() {
  if (przerwano_) {
    // A click on a checkable button toggles it off before clicked fires, so it is set pressed
    // again.
    btnAnuluj->setChecked(true);  // stays pressed once chosen
    return;
  }
  Util::SygnalDzwiekowy();
  const auto odp = Util::KomunikatWgTytulu(lblKomentarz->text().trimmed() + QStringLiteral("\r\n\r\nCzy przerwać?"),
                                           QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo, 2);
  // Any answer other than Yes leaves the work running and the button unpressed.
  przerwano_ = odp == gui::MsgButton::Yes;
  btnAnuluj->setChecked(przerwano_);
}
