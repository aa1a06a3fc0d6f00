/*
 * Builds and runs the five-page dialog that edits document types: types, subtypes, extra fields
 * with their values and form, the type hierarchy, and booking schemes. All data lives in datasets
 * owned by the listener (IFormSDokumentySluchacz); the dialog only binds widgets to them and hands
 * every deletion, default filling and CRU numbering back to the listener. The constructor makes
 * only the tab widget and the bottom buttons, and Pokaz calls Przygotuj, which builds the pages
 * once a listener is set. Flags the owner reports earlier (empty dictionary, list field, CRU type)
 * are stored and applied at the end of Przygotuj. Button actions and combo choices run through
 * gui::runGuarded. A tab change closes pending edits and reloads the form designer or the
 * hierarchy tree.
 */
#include "zaangazowanie/dictionaries/FormSDokumenty.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "common/Klepsydra.h"
#include "common/Nawigator.h"
#include "common/SzybkieSzukanie_f.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbMemo.h"
#include "zaangazowanie/dictionaries/CRUautonumer.h"
#include "zaangazowanie/dictionaries/FrameFieldDesigner.h"
#include "zaangazowanie/dictionaries/SlownikiWspolne.h"
#include "zaangazowanie/shell/DlgBox.h"

namespace {

// Title shared by both dialogs of PotwierdzUsuniecie, the refusal and the question.
const QString kTytulUsun = QStringLiteral("Usuń");

// Indices follow the order of the addTab calls in Przygotuj. ZmianaZakladki and UstawPustySlownik
// compare them with QTabWidget indices, so adding a page elsewhere than at the end shifts every
// value after it.
enum Zakladka { zDokumenty, zRodzaje, zPola, zHierarchia, zSchemat };

// A push button whose click runs akcja through gui::runGuarded. The tooltip is set only when one
// is given. The connection's context is rodzic, so the lambda goes when the parent does.
QPushButton* przyciskOknaTypow(const QString& tekst, QWidget* rodzic, const std::function<void()>& akcja,
                      const QString& podpowiedz = {}) {
  auto* b = new QPushButton(tekst, rodzic);
  if (!podpowiedz.isEmpty()) b->setToolTip(podpowiedz);
  // The std::function is captured by value, so the caller's temporary lambda may be gone by the
  // time of the click.
  QObject::connect(b, &QPushButton::clicked, rodzic, [akcja] { gui::runGuarded(akcja); });
  return b;
}

// The navigator of the window: edit, save, cancel and refresh (and new where asked for).
QWidget* nawigatorOknaTypow(db::Dataset& ds, QWidget* rodzic, bool nowy) {
  auto* w = new QWidget(rodzic);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  // The two button sets differ only in Wstaw.
  std::initializer_list<TNawigator::Przycisk> zNowym{TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny,
                                                     TNawigator::Ostatni,  TNawigator::Wstaw,     TNawigator::Edytuj,
                                                     TNawigator::Zapisz,   TNawigator::Anuluj};
  std::initializer_list<TNawigator::Przycisk> bezNowego{
      TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni,
      TNawigator::Edytuj,   TNawigator::Zapisz,    TNawigator::Anuluj};
  auto* n = new TNawigator(ds, nowy ? zNowym : bezNowego, w);
  // Each tooltip is set only when przycisk gives a button, so a set without Wstaw skips the last
  // line.
  if (auto* b = n->przycisk(TNawigator::Edytuj)) b->setToolTip(QStringLiteral("Edytuj dokument"));
  if (auto* b = n->przycisk(TNawigator::Zapisz)) b->setToolTip(QStringLiteral("Zatwierdź zmiany"));
  if (auto* b = n->przycisk(TNawigator::Anuluj)) b->setToolTip(QStringLiteral("Anuluj zmiany"));
  if (auto* b = n->przycisk(TNawigator::Wstaw)) b->setToolTip(QStringLiteral("Nowy dokument"));
  l->addWidget(n);
  auto* odswiez = new QToolButton(w);
  odswiez->setText(QStringLiteral("Odśwież"));
  odswiez->setToolTip(QStringLiteral("Odśwież dane"));
  // ds is captured by reference, so the dataset must outlive this widget. A row still being edited
  // is posted before the refresh rather than left open across it.
  QObject::connect(odswiez, &QToolButton::clicked, w, [&ds] {
    gui::runGuarded([&ds] {
      if (ds.isEditing()) ds.post();
      ds.refresh();
    });
  });
  l->addWidget(odswiez);
  l->addStretch(1);
  return w;
}

// Shown both by the "Pomoc" button and by F1 in keyPressEvent.
const QString kPomocOgolna = QStringLiteral(
    "Ten moduł pozwala na edycję typów dokumentów.\r\n\r\nUwaga! Ze słownika powinni korzystać wyłącznie "
    "zaawansowani użytkownicy: zmiany typów wpływają na wszystkie dokumenty w bazie.");

}  // namespace

// Only the tab widget and the bottom row are made here. The pages need the listener's datasets, so
// Przygotuj adds them later.
TFormSDokumenty::TFormSDokumenty(QWidget* wlasciciel) : QDialog(wlasciciel), zakladki_(new QTabWidget(this)) {
  setWindowTitle(QStringLiteral("Edycja typów dokumentów"));
  setObjectName(QStringLiteral("FmSDokumenty"));
  Help::UstawSlowoPomocy(this, QStringLiteral("FmSDokumenty"));
  setMinimumSize(800, 600);
  resize(1000, 720);
  auto* l = new QVBoxLayout(this);
  l->addWidget(zakladki_, 1);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  dol->addWidget(przyciskOknaTypow(
      QStringLiteral("Pomoc"), this,
      [] { FmPomoc::PokazPodpowiedz(kPomocOgolna, QStringLiteral("Słownik typów dokumentów"), 0, 500, 400); },
      QStringLiteral("Otwórz pomoc")));
  // Closing goes through accept, so Pokaz returns exec's accepted result for this button.
  dol->addWidget(przyciskOknaTypow(
      QStringLiteral("Zamknij"), this, [this] { accept(); }, QStringLiteral("Zamknij okno")));
  l->addLayout(dol);
}

// Przygotuj runs before exec so the pages exist when the window shows. Without a listener the
// dialog shows with no pages.
int TFormSDokumenty::Pokaz() {
  Przygotuj();
  return exec();
}

void TFormSDokumenty::Przygotuj() {
  // Returning before przygotowane_ is set when there is no listener lets a later call, made after
  // UstawSluchacza, still build the pages. Once built, the pages are never built again.
  if (przygotowane_ || !sluchacz_) return;
  przygotowane_ = true;
  IFormSDokumentySluchacz& s = *sluchacz_;

  // types
  auto* strTypy = new QWidget;
  {
    auto* l = new QVBoxLayout(strTypy);
    gridTypy_ = Siatka(strTypy, &s.Typy(),
                       {{"KOD", QStringLiteral("Typ"), 70},
                        {"NAZWA", QStringLiteral("Nazwa typu"), 200},
                        {"POZIOM", QStringLiteral("Poziom"), 80},
                        {"CZY_SAMODZIELNY_S", QStringLiteral("Samo-\ndzielny"), 55},
                        {"CZY_RATY_S", QStringLiteral("Kalku-\nlator rat"), 55},
                        {"CZY_MENU_S", QStringLiteral("Pokaż\nw menu"), 55},
                        {"ZAANGAZOWANIE_S", QStringLiteral("Zaanga-\nżowanie"), 55},
                        {"CZY_CPV_S", QStringLiteral("Zamów.\npublicz."), 55},
                        {"KOD_UMOWY_CRU", QStringLiteral("Kod umowy CRU"), 100},
                        {"MASKA_NUMERU_CRU", QStringLiteral("Maska numeru CRU"), 160}});

    gridTypy_->setObjectName(QStringLiteral("gridTypy"));
    l->addWidget(gridTypy_, 1);
    auto* opisy = new QGridLayout;
    auto* naglowek = new QLabel(QStringLiteral("Opis: "), strTypy);
    auto* uwaga = new QLabel(QStringLiteral("(podpowiedź do informacji dodatkowych)"), strTypy);
    QFont f = uwaga->font();
    f.setItalic(true);
    // One point smaller, but never under 1. For example, 9 pt becomes 8 pt. A font sized in pixels
    // reports -1, giving -2, which is clamped to 1.0.
    f.setPointSizeF(std::max(1.0, f.pointSizeF() - 1));
    uwaga->setFont(f);
    auto* opis = new gui::DbMemo(strTypy);
    opis->setField(&s.Typy(), "OPIS");
    opis->setMaximumHeight(80);
    auto* maska = new gui::DbLineEdit(strTypy);
    maska->setObjectName(QStringLiteral("editMaska"));
    maska->setField(&s.Typy(), "MASKA_NUMERU_CRU");
    // The counter is shown only; here the user edits just the mask next to it.
    auto* licznik = new gui::DbLineEdit(strTypy);
    licznik->setField(&s.Typy(), "LICZNIK_CRU");
    licznik->setReadOnly(true);
    opisy->addWidget(naglowek, 0, 0);
    opisy->addWidget(uwaga, 0, 1);
    // The description memo spans row 1 across all four columns, under the two labels.
    opisy->addWidget(opis, 1, 0, 1, 4);
    opisy->addWidget(new QLabel(QStringLiteral("Maska numeru CRU: "), strTypy), 2, 0);
    opisy->addWidget(maska, 2, 1);
    opisy->addWidget(new QLabel(QStringLiteral("Licznik CRU: "), strTypy), 2, 2);
    opisy->addWidget(licznik, 2, 3);
    l->addLayout(opisy);
    l->addWidget(nawigatorOknaTypow(s.Typy(), strTypy, true));
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(przyciskOknaTypow(QStringLiteral("Usuń dokument"), strTypy, [this] { UsunDokumentClick(); }));
    // Kept so UstawPustySlownik can show this button only while the dictionary is empty.
    btnDodajDomyslne_ = przyciskOknaTypow(QStringLiteral("Dodaj domyślne"), strTypy, [this] { DodajDomyslneClick(); });
    przyciski->addWidget(btnDodajDomyslne_);
    przyciski->addStretch(1);
    // Kept so UstawTypCRU can enable it. The listener gets the dialog as the window for its own
    // messages.
    btnNadajCRU_ = przyciskOknaTypow(
        QStringLiteral("Nadaj brakujące numery CRU"), strTypy, [this] { sluchacz_->NadajBrakujaceNumeryCRU(this); },
        QStringLiteral("Numery CRU zostaną nadane wszystkim dokumentom, które nie były umowami CRU, a "
                       "stały się nimi po wprowadzeniu dla ich typu kodu umowy i maski numeru CRU.\n"
                       "Operacja obejmuje okres wybrany w oknie głównym programu i jest nieodwracalna."));
    przyciski->addWidget(btnNadajCRU_);
    przyciski->addWidget(przyciskOknaTypow(QStringLiteral("Pomoc CRU"), strTypy, [this] { PomocCRUClick(); }));
    przyciski->addWidget(przyciskOknaTypow(QStringLiteral("Sprawdź maskę CRU"), strTypy, [this] { SprawdzMaskeClick(); }));
    przyciski->addWidget(
        SlownikiWspolne::PrzyciskPodpowiedzi(QStringLiteral("Podstawowe informacje o typach dokumentów:"),
              QStringLiteral("Typ - kod używany w numerze według jednolitego rzeczowego wykazu akt (JRWA),\r\n"
                             "Nazwa typu - nazwa dokumentu,\r\n"
                             "Poziom - poziom dokumentu (realizacja: przelewy, gotówka),\r\n"
                             "Samodzielny - dokument może istnieć bez dokumentu nadrzędnego,\r\n"
                             "Kalkulator rat - dla dokumentu liczone są raty (np. umowy kredytowe),\r\n"
                             "Pokaż w menu - typ jest dostępny w menu,\r\n"
                             "Opis - podpowiedź do informacji dodatkowych w oknie edycji dokumentu."), strTypy));
    l->addLayout(przyciski);
  }
  zakladki_->addTab(strTypy, QStringLiteral("Dokumenty"));

  // subtypes
  auto* strPodtypy = new QWidget;
  {
    auto* l = new QVBoxLayout(strPodtypy);
    gridPodtypy_ = Siatka(strPodtypy, &s.Podtypy(),
                          {{"KOD", QStringLiteral("Kod"), 100}, {"NAZWA", QStringLiteral("Nazwa podtypu"), 400}});
    l->addWidget(gridPodtypy_, 1);
    auto* p = new QHBoxLayout;
    p->addWidget(nawigatorOknaTypow(s.Podtypy(), strPodtypy, true));
    p->addWidget(przyciskOknaTypow(QStringLiteral("Usuń podtyp"), strPodtypy, [this] { UsunPodtypClick(); }));
    l->addLayout(p);
  }
  zakladki_->addTab(strPodtypy, QStringLiteral("Rodzaje dokumentu"));

  // fields, values and the form
  auto* strPola = new QWidget;
  {
    auto* l = new QVBoxLayout(strPola);
    auto* gora = new QHBoxLayout;
    auto* lewa = new QVBoxLayout;
    gridPola_ = Siatka(strPola, &s.Pola(),
                       {{"KOD", QStringLiteral("Kod"), 90},
                        {"NAZWA", QStringLiteral("Nazwa pola"), 200},
                        {"TYP_DANYCH_S", QStringLiteral("Typ danych"), 100}});
    lewa->addWidget(gridPola_, 1);
    lewa->addWidget(nawigatorOknaTypow(s.Pola(), strPola, true));
    auto* pp = new QHBoxLayout;
    pp->addWidget(przyciskOknaTypow(QStringLiteral("Usuń pole"), strPola, [this] { UsunPoleClick(); }));
    pp->addWidget(przyciskOknaTypow(
        QStringLiteral("Na formularz"), strPola, [this] { NaFormularzClick(); },
        QStringLiteral("Dodaj pole do formularza")));
    pp->addWidget(przyciskOknaTypow(
        QStringLiteral("Zapisz formularz"), strPola, [this] { ZapiszFormularzClick(); },
        QStringLiteral("Zapisz formularz do bazy danych")));
    pp->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(QStringLiteral("Pola dokumetnu:"),
                        QStringLiteral("Kod, nazwa i typ danych pola: liczba całkowita, tekst do 250 znaków, data z "
                                       "czasem albo lista wartości.\r\nKażdy dokument ma ponadto numer, datę, opis i "
                                       "kontrahenta."), strPola));
    lewa->addLayout(pp);
    gora->addLayout(lewa, 2);
    // The values grid, its navigator and its buttons sit in one panel, so UstawEdycjeWartosci
    // enables or disables them together.
    panelWartosci_ = new QWidget(strPola);
    auto* prawa = new QVBoxLayout(panelWartosci_);
    prawa->setContentsMargins(0, 0, 0, 0);
    gridWartosci_ = Siatka(panelWartosci_, &s.Wartosci(), {{"VAL_STR", QStringLiteral("Możliwe wartości pola"), 240}});
    prawa->addWidget(gridWartosci_, 1);
    prawa->addWidget(nawigatorOknaTypow(s.Wartosci(), panelWartosci_, true));
    auto* pw = new QHBoxLayout;
    pw->addWidget(przyciskOknaTypow(QStringLiteral("Usuń wartość pola"), panelWartosci_, [this] { UsunWartoscClick(); }));
    pw->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(QStringLiteral("Wartości pola"),
                        QStringLiteral("Pole typu lista wartości musi mieć co najmniej jedną wartość.\r\n"
                                       "Wszystkie wartości są tekstami do 250 znaków."), panelWartosci_));
    prawa->addLayout(pw);
    gora->addWidget(panelWartosci_, 1);
    l->addLayout(gora, 1);
    // The designer gets stretch 2 against 1 for the grids above, so it takes two thirds of the
    // page height.
    projektant_ = new TFrameFieldDesigner(strPola);
    projektant_->setObjectName(QStringLiteral("FrameFieldDesigner"));
    l->addWidget(projektant_, 2);
  }
  zakladki_->addTab(strPola, QStringLiteral("Pola dokumentu"));

  // hierarchy
  auto* strHier = new QWidget;
  {
    auto* l = new QVBoxLayout(strHier);
    l->addWidget(new QLabel(QStringLiteral("Hierarchia dokumentów  dla wybranego typu:"), strHier));
    drzewo_ = new QTreeWidget(strHier);
    drzewo_->setHeaderHidden(true);
    // The tree is watched by eventFilter like the grids, so Ctrl+Delete is swallowed here too.
    drzewo_->installEventFilter(this);
    l->addWidget(drzewo_, 1);
    // Hidden until DodajDoHierarchiiClick fills it. Activating an item saves that type as the
    // child of the appended row through ZapiszDziecko.
    wyborDziecka_ = new QComboBox(strHier);
    wyborDziecka_->setObjectName(QStringLiteral("wyborDziecka"));
    wyborDziecka_->hide();
    connect(wyborDziecka_, &QComboBox::activated, this,
            [this](int i) { gui::runGuarded([this, i] { ZapiszDziecko(i); }); });
    l->addWidget(wyborDziecka_);
    auto* p = new QHBoxLayout;
    p->addWidget(przyciskOknaTypow(QStringLiteral("Dodaj do hierarchi"), strHier, [this] { DodajDoHierarchiiClick(); }));
    p->addWidget(przyciskOknaTypow(QStringLiteral("Usuń z hierarchi"), strHier, [this] { UsunZHierarchiiClick(); }));
    // Hides the picker and cancels a half-added hierarchy row before rebuilding. Otherwise an
    // appended row without a child would stay open.
    auto* odswiez = przyciskOknaTypow(QStringLiteral("Odśwież"), strHier, [this] {
      wyborDziecka_->hide();
      if (sluchacz_->Hierarchia().isEditing()) sluchacz_->Hierarchia().cancel();
      OdswiezDrzewo();
    });
    odswiez->setToolTip(QStringLiteral("Odśwież dane"));
    p->addWidget(odswiez);
    p->addStretch(1);
    p->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(QStringLiteral("Dokumenty nadrzędne"),
                       QStringLiteral("Typ dokumentu może zostać przypisany do innego typu.\r\nTyp, który nie jest "
                                      "samodzielny, musi mieć co najmniej jeden typ nadrzędny."), strHier));
    l->addLayout(p);
  }
  zakladki_->addTab(strHier, QStringLiteral("Hierarchia dokumentów"));

  // booking schemes
  auto* strSchemat = new QWidget;
  {
    auto* l = new QVBoxLayout(strSchemat);
    gridKsiegowanie_ =
        Siatka(strSchemat, &s.Ksiegowanie(),
               {{"KONTO_WN", QStringLiteral("Konto Wn"), 100}, {"KONTO_MA", QStringLiteral("Konto Ma"), 100}});
    l->addWidget(gridKsiegowanie_, 1);
    auto* p = new QHBoxLayout;
    p->addWidget(nawigatorOknaTypow(s.Ksiegowanie(), strSchemat, true));
    p->addWidget(przyciskOknaTypow(QStringLiteral("Usuń księgowanie"), strSchemat, [this] { UsunKsiegowanieClick(); }));
    p->addWidget(new QLabel(QStringLiteral("Doduduvarorez:"), strSchemat));
    // Choosing an item writes its text straight into ZAANGAZOWANIE of the current type and posts
    // it at once. With no types nothing is written.
    zaangazowanie_ = new QComboBox(strSchemat);
    zaangazowanie_->addItems({QStringLiteral("Wn"), QStringLiteral("Ma"), QStringLiteral("--")});
    connect(zaangazowanie_, &QComboBox::activated, this, [this](int) {
      gui::runGuarded([this] {
        db::Dataset& t = sluchacz_->Typy();
        if (t.isEmpty()) return;
        t.edit();
        t.fieldByName("ZAANGAZOWANIE").setValue(zaangazowanie_->currentText());
        t.post();
      });
    });
    p->addWidget(zaangazowanie_);
    p->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(QStringLiteral("Schematy księgowania"),
                       QStringLiteral("Schemat księgowania dla dokumentu pozwala na automatyczne zaksięgowanie "
                                      "dokumentu określonego typu.\r\nKonto syntetyczne pochodzi ze schematu, konto "
                                      "analityczne jest dobierane z dekretacji dokumentu, a zaangażowanie jest "
                                      "księgowane po wybranej stronie konta 998."), strSchemat));
    l->addLayout(p);
  }
  zakladki_->addTab(strSchemat, QStringLiteral("Schemat księgowania"));

  // the commitment side follows the current type
  linkTypu_ = std::make_unique<db::DataChangeLink>();
  // Runs on each data change of the types dataset and copies the current type's side into the
  // combo. An inactive or empty dataset leaves the combo as it was. Because the combo is not
  // editable, a stored text matching none of the three items leaves its selection unchanged.
  linkTypu_->onDataChange = [this](db::Field*) {
    db::Dataset& t = *linkTypu_->dataset();
    if (t.isActive() && !t.isEmpty()) zaangazowanie_->setCurrentText(t.fieldByName("ZAANGAZOWANIE").asString());
  };
  // The dataset is attached only after the callback is set, so the first change already finds
  // onDataChange in place.
  linkTypu_->setDataset(&s.Typy());

  // Connected after every page is added. The page at index 0 is then already current, so
  // setCurrentIndex(zDokumenty) emits no change and ZmianaZakladki first runs on the user's first
  // switch.
  connect(zakladki_, &QTabWidget::currentChanged, this,
          [this](int i) { gui::runGuarded([this, i] { ZmianaZakladki(i); }); });
  zakladki_->setCurrentIndex(zDokumenty);
  // Starts the types grid, and the fields grid when active, at their first rows, so the linked
  // combo and designer begin on a real record.
  s.Typy().first();
  if (s.Pola().isActive()) s.Pola().first();
  projektant_->WlaczProjektowanie();
  // what the data module reported before the pages existed
  UstawPustySlownik(pusty_);
  // Each setter stores its flag first and touches widgets only once they exist. Replaying the
  // stored flags here is what applies them to the new pages.
  UstawEdycjeWartosci(lista_);
  UstawTypCRU(cru_);
}

gui::DbGrid* TFormSDokumenty::Siatka(QWidget* strona, db::Dataset* zrodlo,
                                     std::initializer_list<KolumnaSiatki> kolumny) {
  // Every grid gets this window as its event filter, so eventFilter can stop Ctrl+Delete and
  // handle Enter in the booking grid.
  auto* siatka = new gui::DbGrid(strona);
  siatka->setDataset(zrodlo);
  // Field names are plain ASCII literals, turned into QString with fromLatin1. The widths go to
  // addColumn as given.
  for (const KolumnaSiatki& k : kolumny) siatka->addColumn(QString::fromLatin1(k.pole), k.tytul, k.szerokosc);
  siatka->installEventFilter(this);
  // installed last, so F3 reaches the quick search before the window's own keys
  SzybkieSzukanie_f::Podlacz(siatka);
  return siatka;
}

// The flag is always stored; widgets change only after Przygotuj. An empty dictionary disables
// every tab but the first, since the loop starts at 1 (with five tabs, tabs 1 to 4), and forces
// the first tab current. "Dodaj domyślne" is shown only while the dictionary is empty.
void TFormSDokumenty::UstawPustySlownik(bool pusty) {
  pusty_ = pusty;
  if (!przygotowane_) return;
  for (int i = 1; i < zakladki_->count(); ++i) zakladki_->setTabEnabled(i, !pusty);
  if (pusty) zakladki_->setCurrentIndex(zDokumenty);
  if (btnDodajDomyslne_) btnDodajDomyslne_->setVisible(pusty);
}

// Called before the pages exist as well, hence the check of panelWartosci_. The values panel is
// enabled only when lista is true.
void TFormSDokumenty::UstawEdycjeWartosci(bool lista) {
  lista_ = lista;
  if (!panelWartosci_) return;
  panelWartosci_->setEnabled(lista);
  // a grid that takes values is white, one that does not has the colour of the buttons
  QPalette p = gridWartosci_->palette();
  // The unused colour is taken from the dialog's own palette, not from the grid's.
  p.setColor(QPalette::Base, lista ? QColor(Qt::white) : palette().color(QPalette::Button));
  gridWartosci_->setPalette(p);
}

void TFormSDokumenty::UstawTypCRU(bool cru) {
  cru_ = cru;
  if (btnNadajCRU_) btnNadajCRU_->setEnabled(cru);
}

// With sprawdzUzycie set, a type the listener reports as used is refused with a message, and false
// comes back without any question. Otherwise the question is asked, and only a result of 6 returns
// true. Subtypes, fields and values are checked against the same type usage as the type itself.
bool TFormSDokumenty::PotwierdzUsuniecie(bool sprawdzUzycie) {
  if (sprawdzUzycie && !sluchacz_->TypNieuzywany()) {
    DlgBox::Komunikat(
        QStringLiteral("Ten typ dokumentu występuje już w bazie.\r\nNie można usunąć informacji z nim powiązanych."),
        kTytulUsun, DlgBox::OK, 0, 2, 500, 400);
    return false;
  }
  return DlgBox::Komunikat(
             QStringLiteral("Czy na pewno chcesz usunąć wybrane informacje z bazy?\r\nTa operacja jest nieodwracalna."),
             kTytulUsun, DlgBox::Tak | DlgBox::Nie, 3, 1, 500, 400) == 6;
}

void TFormSDokumenty::UsunDokumentClick() {
  if (PotwierdzUsuniecie(true)) sluchacz_->UsunTyp();
}
void TFormSDokumenty::UsunPodtypClick() {
  if (PotwierdzUsuniecie(true)) sluchacz_->UsunPodtyp();
}
void TFormSDokumenty::UsunPoleClick() {
  if (PotwierdzUsuniecie(true)) sluchacz_->UsunPole();
}
void TFormSDokumenty::UsunWartoscClick() {
  if (PotwierdzUsuniecie(true)) sluchacz_->UsunWartosc();
}
// Only booking rows skip the usage check, so they can be deleted even for a type already present
// in documents.
void TFormSDokumenty::UsunKsiegowanieClick() {
  if (PotwierdzUsuniecie(false)) sluchacz_->UsunKsiegowanie();
}

// Asks first; any result but 6 leaves the dictionary untouched. The wait box is closed on a normal
// return and also when DodajDomyslne throws. The exception is then rethrown, so the runGuarded of
// the button reports it.
void TFormSDokumenty::DodajDomyslneClick() {
  if (DlgBox::Komunikat(QStringLiteral("Czy dodać do słownika typów dokumentów predefiniowane typy dokumentów?"),
                        QStringLiteral(" PYTANIE "), DlgBox::Tak | DlgBox::Nie, 3, 0, 500, 400) != 6)
    return;
  DlgBox::PokazCzekaj(QStringLiteral("Proszę czekać..."), QStringLiteral("Proszę czekać"), 400, 200);
  try {
    sluchacz_->DodajDomyslne();
  } catch (...) {
    DlgBox::ZamknijCzekaj();
    throw;
  }
  DlgBox::ZamknijCzekaj();
}

// Adds the current field's code and name to the designer. Nothing happens when the fields dataset
// is inactive or empty. Design mode is switched on again and the designer is shown in case it was
// hidden.
void TFormSDokumenty::NaFormularzClick() {
  db::Dataset& pola = sluchacz_->Pola();
  if (!pola.isActive() || pola.isEmpty()) return;
  projektant_->DodajPole(pola.fieldByName("KOD").asString(), pola.fieldByName("NAZWA").asString());
  projektant_->WlaczProjektowanie();
  projektant_->show();
}

// Stores the designer's layout in FORMULARZ of the current type, between edit and post. With no
// types nothing is written.
void TFormSDokumenty::ZapiszFormularzClick() {
  db::Dataset& typy = sluchacz_->Typy();
  if (typy.isEmpty()) return;
  typy.edit();
  projektant_->Zapisz(typy.fieldByName("FORMULARZ"));
  typy.post();
}

// The designer is cleared first, so with no types, or when Wczytaj returns false, the page shows
// an empty form rather than the previous type's.
void TFormSDokumenty::StronaPolPokazana() {
  db::Dataset& typy = sluchacz_->Typy();
  projektant_->Wyczysc();
  if (typy.isEmpty()) return;
  if (projektant_->Wczytaj(typy.fieldByName("FORMULARZ")))
    projektant_->WlaczProjektowanie();  // the types window is where the form is laid out
}

// Builds a sample number for the current type's mask with today's date, through TCRUautonumer on
// the listener's connection. Podglad runs before Numer is read. The mask and the result are shown
// in quotes, so an empty mask or number stays visible as "".
void TFormSDokumenty::SprawdzMaskeClick() {
  db::Dataset& typy = sluchacz_->Typy();
  if (typy.isEmpty()) return;
  const QString maska = typy.fieldByName("MASKA_NUMERU_CRU").asString();
  TCRUautonumer numer(sluchacz_->Polaczenie());
  numer.UstawDate(QDate::currentDate());
  numer.UstawMaske(maska);
  numer.Podglad();
  DlgBox::Komunikat(QStringLiteral("Przykładowy numer CRU utworzony na podstawie wprowadzonej maski \"") + maska +
                        QStringLiteral("\":\r\n\r\n\"") + numer.Numer() + QStringLiteral("\""),
                    QStringLiteral(" INFORMACJA "), DlgBox::OK, 2, 2, 500, 400);
}

// pomocCru_ is a QPointer, so it reads null once the help window is destroyed, and a new one is
// made. A live window is shown and raised instead of being duplicated. If
// TSDokumentyHelpCRU::Pokaz gives null, nothing shows.
void TFormSDokumenty::PomocCRUClick() {
  if (!pomocCru_) pomocCru_ = TSDokumentyHelpCRU::Pokaz(this);
  if (pomocCru_) {
    pomocCru_->show();
    pomocCru_->raise();
  }
}

// The dataset is refreshed before the tree is rebuilt from its rows. The rows are grouped by
// parent id in a multi-hash. They are inserted from last to first because QMultiHash::values
// returns the most recently inserted first, so children come back in dataset order.
void TFormSDokumenty::OdswiezDrzewo() {
  db::Dataset& h = sluchacz_->Hierarchia();
  h.refresh();
  drzewo_->clear();
  // parent → its rows; the walk starts at parent 0 and never visits a type twice on one branch
  QMultiHash<qint64, int> dzieci;
  const db::Field& fRodzic = h.fieldByName("ID_PARENT");
  const db::Field& fDziecko = h.fieldByName("ID_CHILD");
  const db::Field& fNazwa = h.fieldByName("NAZWA");
  for (int i = h.rowCount() - 1; i >= 0; --i) dzieci.insert(h.valueAt(i, fRodzic).toLongLong(), i);
  // The path is passed by value, so each branch keeps its own set. A type already on the path is
  // skipped, which stops cycles while letting a type appear on several branches. For example, with
  // rows 0→1, 1→2 and 2→1, the walk goes 0→1→2, and child 1 of 2 is skipped because the path is
  // {1,2}.
  std::function<void(QTreeWidgetItem*, qint64, QSet<qint64>)> dodaj = [&](QTreeWidgetItem* wezel, qint64 rodzic,
                                                                          QSet<qint64> sciezka) {
    for (int i : dzieci.values(rodzic)) {
      const qint64 id = h.valueAt(i, fDziecko).toLongLong();
      if (sciezka.contains(id)) continue;
      // Rows of parent 0 are called with a null node and become top-level items.
      auto* it = wezel ? new QTreeWidgetItem(wezel) : new QTreeWidgetItem(drzewo_);
      it->setText(0, h.valueAt(i, fNazwa).toString());
      // Each item keeps its parent id and its own id. DodajDoHierarchiiClick and
      // UsunZHierarchiiClick use this pair to locate the hierarchy row.
      it->setData(0, Qt::UserRole, rodzic);
      it->setData(0, Qt::UserRole + 1, id);
      QSet<qint64> dalej = sciezka;
      dalej.insert(id);
      dodaj(it, id, dalej);
    }
  };
  dodaj(nullptr, 0, {});
  drzewo_->expandAll();
  // The first top-level item is made current, so "Dodaj do hierarchi" has a parent to start from.
  if (drzewo_->topLevelItemCount()) drzewo_->setCurrentItem(drzewo_->topLevelItem(0));
}

// Locating the current item's row tells the listener which parent is chosen. With no current item,
// the dataset's position is left as it was.
void TFormSDokumenty::DodajDoHierarchiiClick() {
  db::Dataset& h = sluchacz_->Hierarchia();
  QTreeWidgetItem* it = drzewo_->currentItem();
  if (it) h.locate("ID_PARENT;ID_CHILD", {it->data(0, Qt::UserRole), it->data(0, Qt::UserRole + 1)});
  // Read before append, which adds a row.
  const bool pusta = h.isEmpty();
  h.append();
  sluchacz_->UstawRodzicaWHierarchii(pusta);
  db::Dataset& kandydaci = sluchacz_->KandydaciHierarchii();
  wyborDziecka_->clear();
  for (int i = 0; i < kandydaci.rowCount(); ++i)
    wyborDziecka_->addItem(kandydaci.valueAt(i, kandydaci.fieldByName("NAZWA")).toString(),
                           kandydaci.valueAt(i, kandydaci.fieldByName("ID")));
  // With index -1 nothing is preselected, so only an explicit choice fires activated. The appended
  // row stays open until ZapiszDziecko posts it, or until a tab change or refresh cancels it.
  wyborDziecka_->setCurrentIndex(-1);
  wyborDziecka_->show();
  wyborDziecka_->setFocus();
}

// The picker is hidden first, so it is hidden on every path. A negative index, or no row being
// edited, saves nothing. After the post, the tree is rebuilt to show the new link.
void TFormSDokumenty::ZapiszDziecko(int indeks) {
  db::Dataset& h = sluchacz_->Hierarchia();
  wyborDziecka_->hide();
  if (indeks < 0 || !h.isEditing()) return;
  h.fieldByName("ID_CHILD").setValue(wyborDziecka_->itemData(indeks));
  h.post();
  OdswiezDrzewo();
}

void TFormSDokumenty::UsunZHierarchiiClick() {
  db::Dataset& h = sluchacz_->Hierarchia();
  QTreeWidgetItem* it = drzewo_->currentItem();
  // Top-level items carry parent 0, so they are refused before any lookup.
  if (!it || it->data(0, Qt::UserRole).toLongLong() == 0) return;  // the type itself is no link
  // Deletes only when the exact parent–child pair is found. The tree is rebuilt either way.
  if (h.locate("ID_PARENT;ID_CHILD", {it->data(0, Qt::UserRole), it->data(0, Qt::UserRole + 1)}))
    sluchacz_->UsunZHierarchii();
  OdswiezDrzewo();
}

// The hourglass and the wait box live in this inner block. The scope guard closes the box even
// when a step throws. Focus moves after the block, so it lands once the box is gone.
void TFormSDokumenty::ZmianaZakladki(int indeks) {
  {
    TKlepsydra klepsydra;
    DlgBox::PokazCzekaj(QStringLiteral("Proszę czekać..."), QStringLiteral("Proszę czekać"), 200, 400);
    const auto zamknij = qScopeGuard([] { DlgBox::ZamknijCzekaj(); });
    // Every active dataset but the hierarchy is brought back to browse mode. A half-added
    // hierarchy row is cancelled below instead of posted, since it has no child yet.
    for (db::Dataset* d : {&sluchacz_->Typy(), &sluchacz_->Pola(), &sluchacz_->Podtypy(), &sluchacz_->Wartosci(),
                           &sluchacz_->Ksiegowanie()})
      if (d->isActive()) d->checkBrowseMode();
    if (wyborDziecka_->isVisible()) {
      wyborDziecka_->hide();
      if (sluchacz_->Hierarchia().isEditing()) sluchacz_->Hierarchia().cancel();
    }
    if (indeks == zPola) StronaPolPokazana();
    if (indeks == zHierarchia) OdswiezDrzewo();
  }
  // Focus goes to the page's main widget. Any index past zHierarchia falls to the booking grid.
  QWidget* cel = indeks == zDokumenty    ? static_cast<QWidget*>(gridTypy_)
                 : indeks == zRodzaje    ? static_cast<QWidget*>(gridPodtypy_)
                 : indeks == zPola       ? static_cast<QWidget*>(gridPola_)
                 : indeks == zHierarchia ? static_cast<QWidget*>(drzewo_)
                                         : static_cast<QWidget*>(gridKsiegowanie_);
  cel->setFocus();
}

bool TFormSDokumenty::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  // Runs for every grid made by Siatka and for the tree, so Ctrl+Delete is swallowed in all of
  // them.
  if (zdarzenie->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(zdarzenie);
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
      return true;  // rows go only by the buttons
    // Enter in the booking grid walks across the row and then down. From column 0 it moves to
    // column 1. From column 1 it posts, moves to the next row, and appends one when past the end.
    // For example, Enter in column 1 of the last row posts it, reaches eof, appends, and puts the
    // cursor in column 0 of the new row.
    if (obiekt == gridKsiegowanie_ && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
      gui::runGuarded([this] {
        const QModelIndex i = gridKsiegowanie_->currentIndex();
        db::Dataset& ks = sluchacz_->Ksiegowanie();
        if (i.column() == 0) {
          gridKsiegowanie_->setCurrentIndex(i.sibling(i.row(), 1));
          return;
        }
        if (ks.isEditing()) ks.post();
        ks.next();
        if (ks.eof()) ks.append();
        gridKsiegowanie_->setCurrentIndex(gridKsiegowanie_->model()->index(ks.currentRow(), 0));
      });
      // Consumed, so the grid does not handle Enter itself on top of this.
      return true;
    }
  }
  return QDialog::eventFilter(obiekt, zdarzenie);
}

void TFormSDokumenty::keyPressEvent(QKeyEvent* e) {
  // Ctrl+Delete is also ignored at the dialog level, so it never reaches QDialog.
  if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) return;
  if (e->key() == Qt::Key_F1) {
    FmPomoc::PokazPodpowiedz(kPomocOgolna, QStringLiteral("Słownik typów dokumentów"), 0, 500, 400);
    return;
  }
  QDialog::keyPressEvent(e);
}
