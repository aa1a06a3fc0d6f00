/*
 * Builds the register's message dialog: a picture on the left, a scrollable text with a hidden
 * progress bar under it, and a bottom row holding Pomoc, ten result buttons and the "?" hint
 * button. Each result button ends the modal run through done() with the number from
 * kPrzyciskiDialogu, so the dialog's result equals that table's wynik for the clicked bit.
 * UtworzDialog turns a bit mask into the visible buttons, sets the picture and the default button,
 * lets Dopasuj size the box to the text and then widens it until the row fits. The wait box in
 * DlgBox uses the same class with the bottom row hidden.
 */
#include "zaangazowanie/shell/DialogBox.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// One result button: object name, caption, tooltip, and the number done() returns when it is
// clicked.
struct OpisPrzycisku {
  const char* nazwa;
  const char* podpis;
  const char* podpowiedz;
  int wynik;
};

// Bits 0-9 of the button set.
constexpr OpisPrzycisku kPrzyciskiDialogu[] = {
    {"ButtonTak", "Tak", "Tak", 6},
    {"ButtonNie", "Nie", "Nie", 7},
    {"ButtonOK", "OK", "OK", 1},
    {"ButtonAnuluj", "Anuluj", "Anuluj", 2},
    {"ButtonPrzerwij", "Przerwij", "Przerwij", 3},
    {"ButtonPonow", "Ponów próbę", "Ponów próbę", 4},
    {"ButtonIgnoruj", "Ignoruj", "Ignoruj", 5},
    {"ButtonWszystkie", "Wszystkie", "Wszystkie", 8},
    {"ButtonZawszeNie", "Zawsze nie", "Nie dla wszystkich", 9},
    {"ButtonZawszeTak", "Zawsze tak", "Tak dla wszystkich", 10},
};

// Left to right in the button row, by bit.
constexpr int kKolejnoscPrzyciskow[] = {0, 9, 1, 8, 7, 5, 4, 6, 2, 3, 10};

}  // namespace

TDialogBox::TDialogBox(QWidget* owner)
    : TFormAutoSize(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("DialogBox"));
  setWindowTitle(QStringLiteral("DialogBox"));
  Help::UstawSlowoPomocy(this, QStringLiteral("DlgBox"));
  MarginesBoczny = UtilRejestru::SkalujDoDPI(128);
  DodatekSzerokosci = UtilRejestru::SkalujDoDPI(100);
  DodatekWysokosci = UtilRejestru::SkalujDoDPI(100);
  setMinimumHeight(UtilRejestru::SkalujDoDPI(150));
  QFont czcionka(QStringLiteral("Tahoma"));
  czcionka.setPointSize(8);
  setFont(czcionka);

  // Fixed to the same scaled 64 that UstawObrazek uses for the picture's side, so the text column
  // starts at the same place whatever the picture.
  ImageDialog = new QLabel(this);
  ImageDialog->setObjectName(QStringLiteral("ImageDialog"));
  ImageDialog->setFixedWidth(UtilRejestru::SkalujDoDPI(64));
  ImageDialog->setAlignment(Qt::AlignCenter);

  ScrollBox = new QScrollArea(this);
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setWidgetResizable(true);
  auto* tresc = new QWidget(ScrollBox);
  LabelDialog = new QLabel(tresc);
  LabelDialog->setObjectName(QStringLiteral("LabelDialog"));
  LabelDialog->setWordWrap(true);
  // Plain text, so characters in a message that look like markup are shown literally rather than
  // interpreted.
  LabelDialog->setTextFormat(Qt::PlainText);
  LabelDialog->setMargin(4);
  QFont tekst(QStringLiteral("Tahoma"));
  tekst.setPixelSize(12);
  LabelDialog->setFont(tekst);
  // The message can be selected and copied but not edited.
  LabelDialog->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ProgressBar = new QProgressBar(tresc);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setTextVisible(false);
  ProgressBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: rgb(92, 195, 229); }"));
  // Stays hidden in message dialogs; only the wait box's UstawKrokiCzekaj shows it.
  ProgressBar->setVisible(false);
  auto* ukladTresci = new QVBoxLayout(tresc);
  ukladTresci->setContentsMargins(0, 0, 0, 0);
  ukladTresci->addWidget(LabelDialog);
  ukladTresci->addWidget(ProgressBar);
  // The stretch keeps a short text at the top of the scroll area instead of centred.
  ukladTresci->addStretch();
  ScrollBox->setWidget(tresc);

  PanelDolny = new QFrame(this);
  PanelDolny->setObjectName(QStringLiteral("PanelDolny"));
  PanelDolny->setFixedHeight(UtilRejestru::SkalujDoDPI(29));
  PanelDolny->setFrameShape(QFrame::HLine);
  PanelDolny->setFrameShadow(QFrame::Sunken);
  auto* wiersz = new QHBoxLayout(PanelDolny);
  const int margines = UtilRejestru::SkalujDoDPI(4);
  wiersz->setContentsMargins(margines, 0, margines, 0);
  wiersz->setSpacing(2 * margines);
  const int szerokosc = UtilRejestru::SkalujDoDPI(75);
  ButtonPomoc = new QPushButton(QStringLiteral("Pomoc"), PanelDolny);
  ButtonPomoc->setObjectName(QStringLiteral("ButtonPomoc"));
  ButtonPomoc->setToolTip(QStringLiteral("Otwórz pomoc"));
  ButtonPomoc->setFixedWidth(szerokosc);
  // Without auto-default, whichever button had focus would take Enter; this way only the one
  // UtworzDialog marks as default does.
  ButtonPomoc->setAutoDefault(false);
  connect(ButtonPomoc, &QPushButton::clicked, this, [this] { HotKeyF1HotKey(); });
  wiersz->addWidget(ButtonPomoc);
  wiersz->addStretch();

  // Indexed by bit, so this order must match kPrzyciskiDialogu: entry 0 is ButtonTak, entry 9
  // ButtonZawszeTak.
  QPushButton** pola[] = {&ButtonTak,       &ButtonNie,       &ButtonOK,         &ButtonAnuluj,
                          &ButtonPrzerwij,  &ButtonPonow,     &ButtonIgnoruj,    &ButtonWszystkie,
                          &ButtonZawszeNie, &ButtonZawszeTak};
  for (int bit = 0; bit < 10; ++bit) {
    const OpisPrzycisku& o = kPrzyciskiDialogu[bit];
    auto* b = new QPushButton(QString::fromUtf8(o.podpis), PanelDolny);
    b->setObjectName(QString::fromLatin1(o.nazwa));
    b->setToolTip(QString::fromUtf8(o.podpowiedz));
    b->setFixedWidth(szerokosc);
    b->setAutoDefault(false);
    const int wynik = o.wynik;
    // wynik is captured by value; e.g. ButtonNie, bit 1, calls done(7).
    connect(b, &QPushButton::clicked, this, [this, wynik] { done(wynik); });
    *pola[bit] = b;
    Przyciski[size_t(bit)] = b;
  }
  ButtonPomocDialog = new QToolButton(PanelDolny);
  ButtonPomocDialog->setObjectName(QStringLiteral("ButtonPomocDialog"));
  ButtonPomocDialog->setText(QStringLiteral("?"));
  ButtonPomocDialog->setToolTip(QStringLiteral("Kliknij, aby uzyskać pomoc o tym elemencie"));
  ButtonPomocDialog->setFixedWidth(szerokosc);
  connect(ButtonPomocDialog, &QToolButton::clicked, this, [this] { ButtonPomocDialogClick(); });
  // The "?" button takes slot 10 but is never connected to done(), so it never closes the dialog.
  Przyciski[10] = ButtonPomocDialog;
  // Adds the buttons after the stretch in the order Tak, Zawsze tak, Nie, Zawsze nie, Wszystkie,
  // Ponów, Przerwij, Ignoruj, OK, Anuluj, "?".
  for (int bit : kKolejnoscPrzyciskow) wiersz->addWidget(Przyciski[size_t(bit)]);

  auto* gora = new QHBoxLayout;
  gora->addWidget(ImageDialog);
  gora->addWidget(ScrollBox, 1);
  auto* uklad = new QVBoxLayout(this);
  uklad->setContentsMargins(margines, margines, margines, 0);
  uklad->addLayout(gora, 1);
  uklad->addWidget(PanelDolny);
}

// Bit 10 and any number outside 0-9 give 0, which matches no button's result.
int TDialogBox::WynikPrzycisku(int bit) { return bit >= 0 && bit < 10 ? kPrzyciskiDialogu[bit].wynik : 0; }

int TDialogBox::RozstawPrzyciskow() { return UtilRejestru::SkalujDoDPI(83); }

void TDialogBox::UstawObrazek(int obrazek) {
  QIcon ikona;
  switch (obrazek) {
    case 0: ikona = style()->standardIcon(QStyle::SP_MessageBoxWarning); break;
    case 1: ikona = style()->standardIcon(QStyle::SP_MessageBoxCritical); break;
    case 2: ikona = style()->standardIcon(QStyle::SP_MessageBoxInformation); break;
    case 3: ikona = style()->standardIcon(QStyle::SP_MessageBoxQuestion); break;
    case 4:
      // The application's own icon, falling back to the style's computer icon when the application
      // has none.
      ikona = QApplication::windowIcon();
      if (ikona.isNull()) ikona = style()->standardIcon(QStyle::SP_ComputerIcon);
      break;
    default: return;  // no such picture: the one shown stays
  }
  // Only a picture that was actually set is remembered; an unknown number leaves both the pixmap
  // and Obrazek() unchanged.
  obrazek_ = obrazek;
  const int bok = UtilRejestru::SkalujDoDPI(64);
  ImageDialog->setPixmap(ikona.pixmap(bok, bok));
}

QString TDialogBox::TekstKomunikatu() const { return LabelDialog->text(); }

void TDialogBox::UstawTytul(const QString& tytul) { setWindowTitle(tytul); }

void TDialogBox::UstawTekst(const QString& tekst) {
  LabelDialog->setText(ZLiniami(tekst));
}

QWidget* TDialogBox::KontrolkaRamki() { return PanelDolny; }

QLabel* TDialogBox::KontrolkaTekstu() { return LabelDialog; }

void TDialogBox::ButtonPomocDialogClick() {
  FmPomoc::PokazPodpowiedz(TrescPodpowiedzi, TytulPodpowiedzi, 0, 500, 400);
}

void TDialogBox::HotKeyF1HotKey() { Help::PokazPomoc(this); }

void TDialogBox::keyPressEvent(QKeyEvent* e) {
  // F1 is caught before the base class sees it and opens the window's help page.
  if (e->key() == Qt::Key_F1) {
    HotKeyF1HotKey();
    return;
  }
  TFormAutoSize::keyPressEvent(e);
}

namespace DlgBox {

std::unique_ptr<TDialogBox> UtworzDialog(const QString& tekst, const QString& tytul, std::uint16_t przyciski,
                                         int obrazek, int domyslny, int maxSzerokosc, int maxWysokosc,
                                         const QString& trescPodpowiedzi, const QString& tytulPodpowiedzi) {
  auto d = std::make_unique<TDialogBox>(QApplication::activeWindow());
  // Starts at 1 to count the Pomoc button, which is always in the row.
  int liczba = 1;
  for (int bit = 0; bit < TDialogBox::LiczbaPrzyciskow; ++bit) {
    // E.g. przyciski 0x000C (OK | Anuluj) shows bits 2 and 3 and hides the rest; liczba ends at 3.
    const bool widoczny = (przyciski >> bit) & 1u;
    d->Przyciski[size_t(bit)]->setVisible(widoczny);
    if (widoczny) ++liczba;
  }
  d->UstawObrazek(obrazek);
  // Only bits 0-9 are QPushButtons, so the "?" bit is never made default and the cast below stays
  // within push buttons.
  if (domyslny >= 0 && domyslny < 10) {
    auto* b = static_cast<QPushButton*>(d->Przyciski[size_t(domyslny)]);
    b->setDefault(true);
    b->setFocus();
  }
  d->Dopasuj(tekst, tytul, maxSzerokosc, maxWysokosc);
  // every shown button and the help button must fit in the row
  const int potrzeba = liczba * TDialogBox::RozstawPrzyciskow();
  // E.g. with three buttons and a step of 83 pixels, potrzeba is 249; a box Dopasuj made 200 wide
  // grows to 249, and its maximum width is raised first so the resize is not clipped.
  if (d->width() < potrzeba) {
    d->setMaximumWidth(std::max(d->maximumWidth(), potrzeba));
    d->resize(potrzeba, d->height());
  }
  d->TrescPodpowiedzi = trescPodpowiedzi;
  d->TytulPodpowiedzi = tytulPodpowiedzi;
  return d;
}

}  // namespace DlgBox
