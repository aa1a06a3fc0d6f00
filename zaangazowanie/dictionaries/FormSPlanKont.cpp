/*
 * Builds and runs the "Plan kont" dialog, which shows one level of a unit's chart of accounts at a
 * time, with a details tab for the current account. The window only renders and forwards: every
 * button, double-click and path click goes through Bezpiecznie to the IFormSPlanKontListener set
 * by UstawSluchacza, and the listener calls back WejdzDoKonta, WyjdzPoziomWyzej, WyjdzDoKorzenia
 * and UstawPusty to keep the path bar and buttons in step. The constructor builds widgets only, so
 * UstawSluchacza must come before Podlacz, which binds every control to the listener's datasets
 * and hooks the change links. The path bar is a vector of TElementSciezki whose first element, the
 * root with id 0, is never removed.
 */
#include "zaangazowanie/dictionaries/FormSPlanKont.h"

#include <QEnterEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Nawigator.h"
#include "common/SzybkieSzukanie_f.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/SlownikiWspolne.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// Appended to each tie's help text in the details tab, after that tie's own sentence.
const QString kPodzialka = QStringLiteral(
    "\r\nPodziałka klasyfikacji budżetowej jest wykorzystywana do automatycznego dopasowywania kont analitycznych na "
    "podstawie dekretacji dokumentu.");

// A picker with "(dowolny)" for an empty tie and a button that empties it.
QWidget* wyborPowiazania(gui::DbLookupCombo* combo, const QString& pusty, const std::function<void()>& wyczysc, QWidget* parent) {
  // The returned widget holds the combo stretched and a "×" button that runs wyczysc; the
  // placeholder text is also the button's tooltip.
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  combo->setPlaceholderText(pusty);
  combo->setMinimumContentsLength(30);
  l->addWidget(combo, 1);
  auto* b = new QToolButton(w);
  b->setText(QStringLiteral("×"));
  b->setToolTip(pusty);
  QObject::connect(b, &QToolButton::clicked, w, wyczysc);
  l->addWidget(b);
  return w;
}

}  // namespace

TElementSciezki::TElementSciezki(const QString& tekst, qint64 id, QWidget* parent) : QLabel(tekst, parent), id_(id) {}

void TElementSciezki::pogrub(bool tak) {
  QFont f = font();
  f.setBold(tak);
  setFont(f);
}

void TElementSciezki::enterEvent(QEnterEvent* e) {
  // The root element has id 0, so it never turns bold.
  if (id_ != 0) pogrub(true);
  QLabel::enterEvent(e);
}

void TElementSciezki::leaveEvent(QEvent* e) {
  pogrub(false);
  QLabel::leaveEvent(e);
}

void TElementSciezki::mousePressEvent(QMouseEvent* e) {
  // The base handler runs first; onKlik may then remove this very element, which KliknietoElement
  // does with deleteLater so the label outlives its own event.
  QLabel::mousePressEvent(e);
  if (onKlik) onKlik(this);
}

template <class F>
void TFormSPlanKont::Bezpiecznie(F f) {
  // A SilentAbort is swallowed with no message; any other std::exception is shown in an error box,
  // and other throwables propagate.
  try {
    f();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    UtilRejestru::PokazBlad(&e, QString(), QString(), QStringLiteral(" BŁĄD "));
  }
}

TFormSPlanKont::TFormSPlanKont(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Plan kont"));
  Help::UstawSlowoPomocy(this, QStringLiteral("FmSPlanKont"));
  resize(820, 600);
  auto* l = new QVBoxLayout(this);

  auto* gora = new QHBoxLayout;
  gora->addWidget(new QLabel(QStringLiteral("Jednostka:")));
  lblJednostka = new QLabel;
  lblJednostka->setFrameShape(QFrame::StyledPanel);
  lblJednostka->setTextInteractionFlags(Qt::TextSelectableByMouse);
  gora->addWidget(lblJednostka, 1);
  gora->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(QStringLiteral("Plan kont"),
                                      QStringLiteral("Niniejszy moduł służy do edycji planu kont jednostek."), this));
  l->addLayout(gora);

  auto* sciezka = new QHBoxLayout;
  btnWyzej = new QToolButton;
  btnWyzej->setArrowType(Qt::UpArrow);
  btnWyzej->setToolTip(QStringLiteral("Kliknij, aby przejść do konta nadrzędnego"));
  sciezka->addWidget(btnWyzej);
  pasekSciezki = new QHBoxLayout;
  pasekSciezki->setSpacing(0);
  sciezka->addLayout(pasekSciezki);
  sciezka->addStretch(1);
  l->addLayout(sciezka);
  // Needs pasekSciezki to exist already; this root element gets id 0 and, being first, no
  // pointing-hand cursor.
  DodajElement(QStringLiteral("Plan kont: "), QStringLiteral("Konta syntetyczne"), 0);

  Zakladki = new QTabWidget;
  auto* lista = new QWidget;
  auto* ll = new QVBoxLayout(lista);
  Siatka = new gui::DbGrid;
  Siatka->verticalHeader()->hide();
  ll->addWidget(Siatka, 3);
  ll->addWidget(new QLabel(QStringLiteral("Opis konta")));
  memoOpis = new gui::DbMemo;
  ll->addWidget(memoOpis, 1);
  Zakladki->addTab(lista, QStringLiteral("Plan kont"));

  auto* szczegoly = new QWidget;
  auto* f = new QFormLayout(szczegoly);
  edKodPelny = new gui::DbLineEdit;
  edKodPelny->setReadOnly(true);
  f->addRow(QStringLiteral("Konto:"), edKodPelny);
  edNazwa = new gui::DbLineEdit;
  f->addRow(QStringLiteral("Nazwa:"), edNazwa);
  memoOpisSzczegoly = new gui::DbMemo;
  f->addRow(QStringLiteral("Opis:"), memoOpisSzczegoly);
  cbKlasyfikacja = new gui::DbCheckBox(QStringLiteral("Konto powiązane z podziałką klasyfikacji budżetowej lub z kontrahentem"));
  cbKlasyfikacja->setValues(QStringLiteral("T"), QStringLiteral("N"));
  f->addRow(cbKlasyfikacja);
  panelPowiazan = new QWidget;
  auto* pf = new QFormLayout(panelPowiazan);
  pf->setContentsMargins(0, 0, 0, 0);
  cbDzial = new gui::DbLookupCombo;
  cbRozdzial = new gui::DbLookupCombo;
  cbParagraf = new gui::DbLookupCombo;
  cbCzwartaCyfra = new gui::DbLookupCombo;
  cbZadanie = new gui::DbLookupCombo;
  cbKontrahent = new gui::DbLookupCombo;
  // Gives each combo its own clear action: it does nothing when no field is bound or the dataset
  // has no rows, and otherwise puts the dataset into edit mode before clearing, so the cleared
  // value waits for Zapisz or Anuluj on the navigator.
  auto wyczysc = [this](gui::DbLookupCombo* c) {
    return [this, c] {
      Bezpiecznie([c] {
        if (!c->field()) return;
        db::Dataset& ds = c->field()->dataset();
        if (ds.isEmpty()) return;
        if (!ds.isEditing()) ds.edit();
        c->field()->clear();
      });
    };
  };
  struct Wiersz {
    const char* etykieta;
    const char* tytul;
    const char* tekst;
    QWidget* pole;
  };
  // Paragraph and fourth digit share one row, sized 3 to 2.
  auto* paragraf = new QWidget;
  auto* pl = new QHBoxLayout(paragraf);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(wyborPowiazania(cbParagraf, QStringLiteral("(dowolny)"), wyczysc(cbParagraf), paragraf), 3);
  pl->addWidget(wyborPowiazania(cbCzwartaCyfra, QStringLiteral("(dowolny)"), wyczysc(cbCzwartaCyfra), paragraf), 2);
  const Wiersz wiersze[] = {
      {"Dział:", "Dział", "Dział, którego dotyczy konto.", wyborPowiazania(cbDzial, QStringLiteral("(dowolny)"), wyczysc(cbDzial), this)},
      {"Rozdział:", "Rozdział", "Rozdział, którego dotyczy konto.",
       wyborPowiazania(cbRozdzial, QStringLiteral("(dowolny)"), wyczysc(cbRozdzial), this)},
      {"Paragraf:", "Paragraf", "Paragraf, którego dotyczy konto.", paragraf},
      {"Zadanie:", "Zadanie", "Zadanie, którego dotyczy konto.", wyborPowiazania(cbZadanie, QStringLiteral("(dowolne)"), wyczysc(cbZadanie), this)},
      {"Kontrahent:", "Kontrahent", "Kontrahent, którego dotyczy konto.",
       wyborPowiazania(cbKontrahent, QStringLiteral("(dowolny)"), wyczysc(cbKontrahent), this)},
  };
  for (const Wiersz& w : wiersze) {
    auto* r = new QHBoxLayout;
    r->addWidget(w.pole, 1);
    // Each help button joins the tie's own sentence with kPodzialka.
    r->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(QString::fromUtf8(w.tytul), QString::fromUtf8(w.tekst) + kPodzialka, panelPowiazan));
    pf->addRow(QString::fromUtf8(w.etykieta), r);
  }
  f->addRow(panelPowiazan);
  Zakladki->addTab(szczegoly, QStringLiteral("Szczegóły konta"));
  l->addWidget(Zakladki, 1);

  auto* dol = new QHBoxLayout;
  btnSubkonta = new QPushButton(QStringLiteral("Pokaż subkonta"));
  btnDodajKonto = new QPushButton(QStringLiteral("Dodaj konto"));
  btnDodajKonto->setToolTip(QStringLiteral("Dodaj nowe konto"));
  btnDodajStrukture = new QPushButton(QStringLiteral("Dodaj strukturę"));
  btnDodajStrukture->setToolTip(QStringLiteral("Automatycznie dodaj strukturę kont analitycznych"));
  btnDomyslne = new QPushButton(QStringLiteral("Dodaj domyślne"));
  btnDomyslne->setToolTip(QStringLiteral("Dodaj domyślne konta do słownika"));
  btnPomoc = new QPushButton(QStringLiteral("Pomoc"));
  for (QPushButton* b : {btnSubkonta, btnDodajKonto, btnDodajStrukture, btnDomyslne}) {
    b->setAutoDefault(false);
    dol->addWidget(b);
  }
  dol->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(
      QStringLiteral("Plan kont"),
      QStringLiteral("Lista pokazuje konta syntetyczne jednostki pogrupowane w zespoły. \"Pokaż subkonta\" albo "
                     "dwukrotne kliknięcie wiersza pokazuje konta analityczne wybranego konta, a pasek ścieżki nad "
                     "listą pozwala wrócić na wyższy poziom.\r\n\"Dodaj strukturę\" tworzy konta analityczne wybranego "
                     "konta według planu jednostki albo według kontrahentów.\r\n\"Dodaj konto\" dodaje subkonto: "
                     "najpierw wybierz widok subkont konta nadrzędnego.\r\n\"Dodaj domyślne\" dodaje standardowe "
                     "konta do pustego planu kont jednostki."),
      this));
  dol->addStretch(1);
  btnPomoc->setAutoDefault(false);
  dol->addWidget(btnPomoc);
  l->addLayout(dol);

  // Each handler checks sluchacz_, so clicks made before UstawSluchacza do nothing.
  connect(btnWyzej, &QToolButton::clicked, this, [this] { Bezpiecznie([this] { if (sluchacz_) sluchacz_->WyjdzWyzej(); }); });
  connect(btnSubkonta, &QPushButton::clicked, this, [this] { Bezpiecznie([this] { if (sluchacz_) sluchacz_->PokazSubkonta(); }); });
  // A double-click on an empty list is ignored; pusty_ comes from UstawPusty.
  connect(Siatka, &QAbstractItemView::doubleClicked, this,
          [this] { Bezpiecznie([this] { if (sluchacz_ && !pusty_) sluchacz_->PokazSubkonta(); }); });
  connect(btnDodajKonto, &QPushButton::clicked, this, [this] { Bezpiecznie([this] { if (sluchacz_) sluchacz_->DodajKonto(); }); });
  connect(btnDodajStrukture, &QPushButton::clicked, this, [this] {
    // The second argument is true only when the listener's StrukturaPlanuKont returns 0.
    Bezpiecznie([this] { if (sluchacz_) sluchacz_->DodajStrukture(true, sluchacz_->StrukturaPlanuKont() == 0); });
  });
  connect(btnDomyslne, &QPushButton::clicked, this,
          [this] { Bezpiecznie([this] { if (sluchacz_) sluchacz_->DodajKontaStandardowe(); }); });
  connect(btnPomoc, &QPushButton::clicked, this, [this] { Help::PokazPomoc(this); });
  connect(cbKlasyfikacja, &QCheckBox::toggled, this, [this] { PokazPowiazania(); });
  Siatka->installEventFilter(this);
  // installed last, so F3 reaches the quick search before the window's own keys
  SzybkieSzukanie_f::Podlacz(Siatka);
}

// Detaches both change links while every widget their callbacks touch still exists.
TFormSPlanKont::~TFormSPlanKont() {
  zmianyKonta_.reset();
  zmianyJednostki_.reset();
}

void TFormSPlanKont::Podlacz() {
  // Without a listener there are no sources, and nothing is bound.
  if (!sluchacz_) return;
  db::Dataset& konta = sluchacz_->ZrodloKont();
  Siatka->setDataset(&konta);
  Siatka->titleSort = false;
  gui::GridColumn& kod = Siatka->addColumn(QStringLiteral("KOD"), QStringLiteral("Konto"), 120);
  kod.readOnly = true;
  Siatka->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 560);
  Siatka->refreshColumns();
  // POZIOM 0 rows are bold, POZIOM 1 plain, and POZIOM 2 or more italic; for example, a row with
  // POZIOM 2 is drawn in italics.
  Siatka->setRowStyle([](db::Dataset& ds, gui::CellStyle& s) {
    const int poziom = ds.fieldByName(QStringLiteral("POZIOM")).value().toInt();
    s.bold = poziom == 0;
    s.italic = poziom > 1;
  });
  memoOpis->setField(&konta, QStringLiteral("OPIS"));
  edKodPelny->setField(&konta, QStringLiteral("KOD_FULL"));
  edNazwa->setField(&konta, QStringLiteral("NAZWA"));
  memoOpisSzczegoly->setField(&konta, QStringLiteral("OPIS"));
  cbKlasyfikacja->setField(&konta, QStringLiteral("CZY_KLAS_B"));
  cbDzial->setField(&konta, QStringLiteral("DZIAL"));
  cbDzial->setList(&sluchacz_->ZrodloDzialow(), QStringLiteral("DZIAL"), QStringLiteral("DZIAL;NAZWA"));
  cbRozdzial->setField(&konta, QStringLiteral("ROZDZIAL"));
  cbRozdzial->setList(&sluchacz_->ZrodloRozdzialow(), QStringLiteral("ROZDZIAL"), QStringLiteral("ROZDZIAL;NAZWA"));
  cbParagraf->setField(&konta, QStringLiteral("PAR"));
  cbParagraf->setList(&sluchacz_->ZrodloParagrafow(), QStringLiteral("PAR"), QStringLiteral("PAR;NAZWA"));
  cbCzwartaCyfra->setField(&konta, QStringLiteral("PAR4"));
  cbCzwartaCyfra->setList(&sluchacz_->ZrodloCzwartychCyfr(), QStringLiteral("PAR4"), QStringLiteral("PAR4;NAZWA"));
  cbZadanie->setField(&konta, QStringLiteral("ID_ZADANIA"));
  cbZadanie->setList(&sluchacz_->ZrodloZadan(), QStringLiteral("ID_ZADANIA"), QStringLiteral("KOD_Z;NAZWA"));
  cbKontrahent->setField(&konta, QStringLiteral("ID_KONTRAHENCI"));
  cbKontrahent->setList(&sluchacz_->ZrodloKontrahentow(), QStringLiteral("ID"), QStringLiteral("KOD;NAZWA"));

  // a section that does not start the chosen chapter's code clears the chapter
  if (db::Field* dzial = konta.findField(QStringLiteral("DZIAL"))) {
    // For example, DZIAL "801" with ROZDZIAL "75023" compares "750" to "801" and clears ROZDZIAL,
    // while "80101" is kept; an empty ROZDZIAL is never touched. UstawSekcje then moves the
    // sections list to the new DZIAL.
    dzial->onChange = [this](db::Field& f) {
      db::Dataset& ds = f.dataset();
      db::Field& rozdzial = ds.fieldByName(QStringLiteral("ROZDZIAL"));
      const QString r = rozdzial.value().toString();
      if (!r.isEmpty() && r.left(3) != f.value().toString()) rozdzial.clear();
      UstawSekcje();
    };
  }

  auto* nawigator = new TNawigator(konta,
                                   {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni,
                                    TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj},
                                   this);
  const std::pair<TNawigator::Przycisk, const char*> podpowiedzi[] = {
      {TNawigator::Pierwszy, "Pierwsze konto"}, {TNawigator::Poprzedni, "Poprzednie konto"},
      {TNawigator::Nastepny, "Następne konto"}, {TNawigator::Ostatni, "Ostatnie konto"},
      {TNawigator::Edytuj, "Edytuj konto"},     {TNawigator::Zapisz, "Zatwierdź zmiany"},
      {TNawigator::Anuluj, "Anuluj zmiany"}};
  // Buttons the navigator did not create return null and keep no tooltip.
  for (const auto& [p, t] : podpowiedzi)
    if (nawigator->przycisk(p)) nawigator->przycisk(p)->setToolTip(QString::fromUtf8(t));
  auto* odswiez = new QToolButton(this);
  odswiez->setText(QStringLiteral("↻"));
  odswiez->setToolTip(QStringLiteral("Odśwież dane"));
  // konta is a reference to the listener's dataset, captured by reference, and must outlive this
  // dialog.
  connect(odswiez, &QToolButton::clicked, this, [this, &konta] { Bezpiecznie([&konta] { konta.refresh(); }); });
  // The parent of pasekSciezki is the path row built in the constructor, so the navigator and
  // refresh button land to the right of its stretch; if the cast fails they are not placed in any
  // layout.
  auto* sciezka = qobject_cast<QHBoxLayout*>(pasekSciezki->parent());
  if (sciezka) {
    sciezka->addWidget(nawigator);
    sciezka->addWidget(odswiez);
  }

  zmianyKonta_ = std::make_unique<db::DataChangeLink>();
  // Only a null field, not a single field's edit, refreshes the tie panel and the sections
  // position, so typing in a field does not move the sections list.
  zmianyKonta_->onDataChange = [this](db::Field* f) {
    if (!f) {
      PokazPowiazania();
      UstawSekcje();
    }
  };
  zmianyKonta_->setDataset(&konta);
  zmianyJednostki_ = std::make_unique<db::DataChangeLink>();
  zmianyJednostki_->onDataChange = [this](db::Field*) {
    // Shows the unit's NAZWA, or empty text when the units dataset is closed or has no rows.
    db::Dataset& j = sluchacz_->ZrodloJednostek();
    lblJednostka->setText(j.isActive() && !j.isEmpty() ? j.fieldByName(QStringLiteral("NAZWA")).value().toString()
                                                       : QString());
  };
  zmianyJednostki_->setDataset(&sluchacz_->ZrodloJednostek());
  // Called once by hand so the label is filled before any change arrives.
  zmianyJednostki_->onDataChange(nullptr);
  PokazPowiazania();
  UstawSekcje();
}

// The chapter list follows the section of the current account.
void TFormSPlanKont::UstawSekcje() {
  if (!sluchacz_) return;
  db::Dataset& konta = sluchacz_->ZrodloKont();
  db::Dataset& dzialy = sluchacz_->ZrodloDzialow();
  // Does nothing while either dataset is closed or there is no current account; an empty DZIAL
  // leaves the sections list where it is.
  if (!konta.isActive() || konta.isEmpty() || !dzialy.isActive()) return;
  const QString d = konta.fieldByName(QStringLiteral("DZIAL")).value().toString();
  if (!d.isEmpty()) dzialy.locate(QStringLiteral("DZIAL"), d);
}

void TFormSPlanKont::PokazPowiazania() { panelPowiazan->setVisible(cbKlasyfikacja->isChecked()); }

void TFormSPlanKont::DodajElement(const QString& tekst, const QString& podpowiedz, qint64 id) {
  auto* e = new TElementSciezki(tekst, id, this);
  e->setToolTip(podpowiedz);
  // Only elements after the root get the pointing-hand cursor, although the root is clickable as
  // well.
  if (!sciezka_.empty()) e->setCursor(Qt::PointingHandCursor);
  e->onKlik = [this](TElementSciezki* el) { KliknietoElement(el); };
  pasekSciezki->addWidget(e);
  sciezka_.push_back(e);
}

void TFormSPlanKont::KliknietoElement(TElementSciezki* element) {
  // Pops elements until the clicked one is last, never the root. For example, with the path [root
  // 0, "201/" 17, "01/" 42], a click on "201/" removes "01/" and then asks the listener for the
  // children of 17; a click on the root asks for the children of 0.
  while (sciezka_.size() > 1 && sciezka_.back() != element) {
    sciezka_.back()->deleteLater();
    sciezka_.pop_back();
  }
  Bezpiecznie([this] { if (sluchacz_) sluchacz_->PokazDzieci(sciezka_.back()->Id()); });
}

qint64 TFormSPlanKont::WejdzDoKonta(db::Dataset& konta) {
  // The element's text is KOD followed by "/", its tooltip is KOD_FULL, and it keeps the account's
  // ID for later clicks.
  const qint64 id = konta.fieldByName(QStringLiteral("ID")).value().toLongLong();
  DodajElement(konta.fieldByName(QStringLiteral("KOD")).value().toString() + QLatin1Char('/'),
               konta.fieldByName(QStringLiteral("KOD_FULL")).value().toString(), id);
  return id;
}

qint64 TFormSPlanKont::WyjdzPoziomWyzej() {
  // At the root nothing is removed, and the root's id 0 is returned.
  if (sciezka_.size() > 1) {
    sciezka_.back()->deleteLater();
    sciezka_.pop_back();
  }
  return sciezka_.back()->Id();
}

void TFormSPlanKont::WyjdzDoKorzenia() {
  while (sciezka_.size() > 1) {
    sciezka_.back()->deleteLater();
    sciezka_.pop_back();
  }
}

QStringList TFormSPlanKont::Sciezka() const {
  QStringList w;
  // Index 0 is skipped because the root's tooltip is not an account code.
  for (size_t i = 1; i < sciezka_.size(); ++i) w << sciezka_[i]->toolTip();
  return w;
}

void TFormSPlanKont::UstawPusty(bool pusty) {
  pusty_ = pusty;
  // "Dodaj domyślne" is offered only for an empty list at the root level; an empty sublist
  // disables structure and subaccounts, and the details tab, index 1, is locked with the list tab
  // brought to the front.
  btnDomyslne->setVisible(pusty && sciezka_.size() <= 1);
  btnDodajStrukture->setEnabled(!pusty);
  btnSubkonta->setEnabled(!pusty);
  Zakladki->setTabEnabled(1, !pusty);
  if (pusty) Zakladki->setCurrentIndex(0);
}

// Rows are added and deleted only by the buttons.
bool TFormSPlanKont::eventFilter(QObject* obj, QEvent* e) {
  if (obj == Siatka && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Returning true keeps Insert and Ctrl+Delete from reaching the grid; a plain Delete passes
    // through.
    if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))) return true;
  }
  return QDialog::eventFilter(obj, e);
}

void TFormSPlanKont::keyPressEvent(QKeyEvent* e) {
  // F1 opens the same help as the Pomoc button; other keys go to QDialog.
  if (e->key() == Qt::Key_F1) {
    Help::PokazPomoc(this);
    return;
  }
  QDialog::keyPressEvent(e);
}
