/*
 * Keeps one process-wide wait window and a stack of its messages. PokazCzekaj pushes a message and
 * shows the window, CofnijCzekaj pops one and hides the window when the last goes, and
 * ZamknijCzekaj frees the window. The text, step and bar functions act on whatever window exists
 * and return false when there is none. An error raised through Util::ZglosBlad pops one message
 * first.
 */
#include "korvex/shell/fmCzekajObliczenia.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "korvex/shell/UtilZbiory.h"

namespace {
// Guarded pointer: it turns null when the window is deleted, so every function can test it after
// ZamknijCzekaj.
QPointer<TfrmCzekajObliczenia> gOkno;

// Lets the window paint and move without letting clicks or keys reach the program during the
// operation.
void przetworzKomunikaty() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// An error raised by Util::ZglosBlad closes one message of the wait window.
const bool gCzekajZamykanePrzyBledzie =
    (Util::UstawPrzedZgloszeniemBledu([] { fmCzekajObliczenia::CofnijCzekaj(); }), true);
}  // namespace

TfrmCzekajObliczenia::TfrmCzekajObliczenia(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmCzekajObliczenia"));
  setWindowTitle(QStringLiteral("Obliczenia..."));
  setCursor(Qt::WaitCursor);
  setModal(false);
  lblKomunikat = new QLabel(fmCzekajObliczenia::DomyslnyTekst, this);
  lblKomunikat->setAlignment(Qt::AlignCenter);
  lblKomunikat->setWordWrap(true);
  pbPostep = new QProgressBar(this);
  pbPostep->setVisible(false);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblKomunikat, 1);
  l->addWidget(pbPostep);
  resize(360, 120);
}

namespace fmCzekajObliczenia {

TfrmCzekajObliczenia* frmCzekajObliczenia() { return gOkno.data(); }

bool PokazCzekaj(const QString& komunikat, bool pokazPasek) {
  try {
    if (!gOkno) gOkno = new TfrmCzekajObliczenia();
    gOkno->lblKomunikat->setText(komunikat.isEmpty() ? DomyslnyTekst : komunikat);
    gOkno->pbPostep->setVisible(pokazPasek);
    gOkno->show();
    gOkno->raise();
    przetworzKomunikaty();
    // The stack keeps the message as passed, so popping back to an empty one leaves the label
    // empty instead of showing DomyslnyTekst.
    gOkno->Stos.push_back(komunikat);
    return true;
  } catch (...) {
    return false;
  }
}

bool PokazCzekajBlokuj(QWidget* okno, const QString& komunikat, bool pokazPasek) {
  try {
    // The old window goes with its whole stack, so the blocking message starts a fresh stack of
    // one.
    if (gOkno) {
      delete gOkno.data();
    }
    const bool wynik = PokazCzekaj(komunikat, pokazPasek);
    if (okno) okno->setEnabled(false);
    if (gOkno) gOkno->raise();
    przetworzKomunikaty();
    return wynik;
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmCzekaj-Blokuj-6VQ3"));
  }
}

void ZamknijCzekaj(QWidget* okno) {
  try {
    delete gOkno.data();
  } catch (...) {
  }
  // Only a disabled window is re-enabled and focused, which is the state PokazCzekajBlokuj leaves
  // its caller in.
  if (okno && !okno->isEnabled()) {
    okno->setEnabled(true);
    okno->setFocus();
  }
}

bool CofnijCzekaj() {
  try {
    if (!gOkno) return false;
    QStringList& stos = gOkno->Stos;
    // When one message or none is left, the stack empties and the window only hides; it is kept
    // for the next PokazCzekaj.
    if (stos.size() > 1) {
      stos.removeLast();
      gOkno->lblKomunikat->setText(stos.last());
      gOkno->raise();
    } else {
      stos.clear();
      gOkno->hide();
    }
    przetworzKomunikaty();
    return true;
  } catch (...) {
    return false;
  }
}

bool ZmienTekstCzekaj(const QString& komunikat) {
  if (!gOkno) return false;
  gOkno->lblKomunikat->setText(komunikat.isEmpty() ? DomyslnyTekst : komunikat);
  przetworzKomunikaty();
  return true;
}

bool UstawKrokiCzekaj(int kroki) {
  if (!gOkno) return false;
  // The bar restarts at 0 of kroki and is shown even if the message asked for no bar; repaint
  // draws it before the loop starts.
  gOkno->pbPostep->setMaximum(kroki);
  gOkno->pbPostep->setValue(0);
  gOkno->pbPostep->setVisible(true);
  gOkno->repaint();
  return true;
}

bool KrokCzekaj() {
  if (!gOkno) return false;
  // the bar repaints itself at once whenever what it shows changes (its percentage); a repaint
  // forced on every step cost more than the loops it accompanies (a 2,000-row plan load)
  gOkno->pbPostep->setValue(gOkno->pbPostep->value() + 1);
  return true;
}

}  // namespace fmCzekajObliczenia
