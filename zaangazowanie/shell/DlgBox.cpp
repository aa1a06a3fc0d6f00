/*
 * Shows the register's message dialog and runs the one shared wait box. Komunikat first offers
 * each message to a scripted message-box service when one is installed, and only otherwise builds
 * a TDialogBox and runs it modally. The wait box lives in one static QPointer: the show functions
 * create it on first use and set the wait cursor, the step functions move its progress bar only
 * while it is visible, and ZamknijCzekaj deletes it and restores the cursor. Steps before a show
 * or after a close do nothing.
 */
#include "zaangazowanie/shell/DlgBox.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QFrame>
#include <algorithm>
#include <optional>

#include "platform/gui/MessageBox.h"
#include "zaangazowanie/shell/DialogBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// The button sets the scripted service knows, by their bits (the "?" bit aside).
std::optional<gui::MsgButtons> zestawWiadomosci(std::uint16_t przyciski) {
  using namespace DlgBox;
  // The "?" bit is masked off first, so e.g. OK | PomocDialog still maps to Ok; any other
  // combination has no scripted form.
  switch (przyciski & ~std::uint16_t(PomocDialog)) {
    case OK: return gui::MsgButtons::Ok;
    case OK | Anuluj: return gui::MsgButtons::OkCancel;
    case Przerwij | Ponow | Ignoruj: return gui::MsgButtons::AbortRetryIgnore;
    case Tak | Nie | Anuluj: return gui::MsgButtons::YesNoCancel;
    case Tak | Nie: return gui::MsgButtons::YesNo;
    case Ponow | Anuluj: return gui::MsgButtons::RetryCancel;
    case Tak | Nie | Ignoruj: return gui::MsgButtons::YesNoIgnore;
    default: return std::nullopt;
  }
}

gui::MsgIcon ikonaObrazka(int obrazek) {
  switch (obrazek) {
    case 0: return gui::MsgIcon::Warning;
    case 1: return gui::MsgIcon::Error;
    case 2: return gui::MsgIcon::Information;
    case 3: return gui::MsgIcon::Question;
    default: return gui::MsgIcon::None;
  }
}

// The box goes to a scripted service in place (tests); nothing when none is, or when it cannot
// show these buttons.
std::optional<int> komunikatSkryptowany(const QString& tekst, const QString& tytul, std::uint16_t przyciski,
                                        int obrazek, int domyslny) {
  // Only a ScriptedMessageBox takes messages here; with any other message-box service the real
  // dialog is used.
  auto* skrypt = dynamic_cast<gui::ScriptedMessageBox*>(&gui::messageBox());
  if (!skrypt) return std::nullopt;
  const auto zestaw = zestawWiadomosci(przyciski);
  // A set the scripted service cannot show stops the program, printing the buttons and the text,
  // instead of opening a real modal box.
  if (!zestaw)
    qFatal("DlgBox::Komunikat: buttons %u have no scripted form: \"%s\"", unsigned(przyciski),
           qUtf8Printable(tekst));
  // The scripted service takes the default as a 1-based position in its own list: the position of
  // the entry whose value equals the default bit's result, or 1 when none does.
  const int wynikDomyslnego = TDialogBox::WynikPrzycisku(domyslny);
  int pozycja = 1;
  const auto lista = gui::buttonsOf(*zestaw);
  for (std::size_t i = 0; i < lista.size(); ++i)
    if (int(lista[i]) == wynikDomyslnego) pozycja = int(i) + 1;
  return int(skrypt->show(tekst, tytul, ikonaObrazka(obrazek), *zestaw, pozycja));
}

// One wait box for the whole program; the QPointer becomes null by itself if the box is destroyed
// elsewhere, e.g. with its owner.
QPointer<TDialogBox>& czekaj() {
  static QPointer<TDialogBox> okno;
  return okno;
}

// Override cursors stack in QApplication, so this flag keeps exactly one pushed; ZamknijCzekaj
// pops it once.
bool& kursorCzekania() {
  static bool ustawiony = false;
  return ustawiony;
}

void ustawKursorCzekania() {
  if (kursorCzekania()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kursorCzekania() = true;
}

void bladCzekania(const QString& tekst) { UtilRejestru::KomunikatZTytulem(tekst, QStringLiteral(" BŁĄD "), 1); }

bool utworzCzekaj(QWidget* wlasciciel) {
  // An existing box is reused, so a second show only changes its text, title and size.
  if (czekaj()) return true;
  try {
    QWidget* owner = wlasciciel ? wlasciciel : QApplication::activeWindow();
    auto* okno = new TDialogBox(owner);
    // Closing the box hides it without deleting it; only ZamknijCzekaj destroys it.
    okno->setAttribute(Qt::WA_DeleteOnClose, false);
    // Hiding the bottom row is what turns the message dialog into the wait box.
    okno->PanelDolny->setVisible(false);
    okno->UstawObrazek(4);
    czekaj() = okno;
    return true;
  } catch (const std::exception&) {
    bladCzekania(QStringLiteral("Błąd w czasie tworzenia komunikatu „Proszę czekać”"));
    return false;
  }
}

void pokazCzekaj(QWidget* wlasciciel, const QString& tekst, const QString& tytul, std::optional<QSize> rozmiar) {
  ustawKursorCzekania();
  if (!utworzCzekaj(wlasciciel)) return;
  try {
    TDialogBox* okno = czekaj();
    // Every show hides the progress bar again, so a changed text starts without the previous steps
    // until UstawKrokiCzekaj is called.
    okno->ProgressBar->setVisible(false);
    okno->UstawTytul(tytul);
    okno->UstawTekst(tekst);
    if (rozmiar) okno->resize(*rozmiar);
    okno->show();
    // Painted at once, since the caller usually starts blocking work right after and the event
    // loop would not paint it in time.
    okno->repaint();
  } catch (const std::exception&) {
    bladCzekania(QStringLiteral("Błąd w czasie wyświetlania komunikatu „Proszę czekać”"));
  }
}

// Shows and repaints the box and lets pending messages through once, so it redraws during loops.
void odswiezCzekaj(TDialogBox* okno) {
  okno->show();
  okno->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

namespace DlgBox {

int Komunikat(const QString& tekst, const QString& tytul, std::uint16_t przyciski, int obrazek, int domyslny,
              int maxSzerokosc, int maxWysokosc, const QString& trescPodpowiedzi, const QString& tytulPodpowiedzi) {
  if (const auto wynik = komunikatSkryptowany(tekst, tytul, przyciski, obrazek, domyslny)) return *wynik;
  auto okno = UtworzDialog(tekst, tytul, przyciski, obrazek, domyslny, maxSzerokosc, maxWysokosc, trescPodpowiedzi,
                           tytulPodpowiedzi);
  const int wynik = okno->exec();
  return wynik == QDialog::Rejected ? 2 : wynik;  // closed by its border: cancel
}

void PokazCzekaj(const QString& tekst, const QString& tytul, int szerokosc, int wysokosc) {
  pokazCzekaj(nullptr, tekst, tytul, QSize(szerokosc, wysokosc));
}

void PokazCzekajWlasciciel(QWidget* wlasciciel, const QString& tekst, const QString& tytul, int szerokosc,
                           int wysokosc) {
  pokazCzekaj(wlasciciel, tekst, tytul, QSize(szerokosc, wysokosc));
}

void ZmienCzekaj(const QString& tekst, const QString& tytul) { pokazCzekaj(nullptr, tekst, tytul, std::nullopt); }

void UstawKrokiCzekaj(int maksimum) {
  TDialogBox* okno = czekaj();
  if (!okno || !okno->isVisible()) return;
  // A negative maximum is taken as 0.
  okno->ProgressBar->setRange(0, std::max(0, maksimum));
  okno->ProgressBar->setValue(0);
  okno->ProgressBar->setVisible(true);
  odswiezCzekaj(okno);
}

void KrokiCzekaj(int kroki) {
  TDialogBox* okno = czekaj();
  if (!okno || !okno->isVisible()) return;
  QProgressBar* pasek = okno->ProgressBar;
  // The bar stops at its maximum; e.g. maximum 10, value 9, three steps leave 10.
  pasek->setValue(std::min(pasek->maximum(), pasek->value() + kroki));
  odswiezCzekaj(okno);
}

void KrokCzekaj() { KrokiCzekaj(1); }

void KrokCzekajZTekstem(const QString& tekst) {
  TDialogBox* okno = czekaj();
  if (!okno || !okno->isVisible()) return;
  okno->UstawTekst(tekst);
  // The text changes first, then the step's refresh shows both together.
  KrokiCzekaj(1);
}

void ZamknijCzekaj() {
  // Deleting a null pointer does nothing, so closing twice or without a show is harmless.
  delete czekaj().data();
  czekaj() = nullptr;
  // The cursor is restored only if a show set it, keeping the override stack balanced.
  if (kursorCzekania()) {
    QApplication::restoreOverrideCursor();
    kursorCzekania() = false;
  }
}

TDialogBox* Czekaj() { return czekaj(); }

}  // namespace DlgBox
