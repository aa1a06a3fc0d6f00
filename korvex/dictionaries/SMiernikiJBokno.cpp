/*
 * Shows the units assigned to one measure version above the units still free, with a button strip
 * between them, and lets the user move units across by button or by Enter or Space in a grid. Both
 * grids read the queries of a TSMiernikiDane owned by the dialog; UstawIdMiernika and
 * UstawIdWersji must set the keys before the first show, when FormShow opens the header and both
 * lists. Each list has five filter edits and a toggle; pressing it copies the trimmed texts into
 * that list's TFiltryJB and reopens the list. Every change releases the filter that could hide its
 * result, writes through TSMiernikiDane, reopens the lists and puts the cursors back near where
 * they were.
 */
#include "korvex/dictionaries/SMiernikiJBokno.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <functional>

#include "common/Klepsydra.h"
#include "common/UtilOkna.h"
#include "common/SzybkieSzukanie_f.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"

namespace {

// Background of the filter edits: the stronger cyan while the list's filter is pressed, the paler
// one while it is released.
const QColor kKolorFiltruWlaczonego(0, 255, 255);
const QColor kKolorFiltruWylaczonego(223, 255, 255);

void kolumnyJB(gui::DbGrid* g) {
  g->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("KOD"), 90);
  g->addColumn(QStringLiteral("TYP_JB"), QStringLiteral("TYP"), 40);
  g->addColumn(QStringLiteral("SKROT"), QStringLiteral("SKRÓT"), 120);
  g->addColumn(QStringLiteral("NAZWA"), QStringLiteral("NAZWA"), 300);
  g->addColumn(QStringLiteral("REGON"), QStringLiteral("REGON"), 110);
  g->addColumn(QStringLiteral("KOD_GUS"), QStringLiteral("KOD GUS"), 80);
  g->addColumn(QStringLiteral("DPOCZ"), QStringLiteral("OD"), 80);
  g->addColumn(QStringLiteral("DKON"), QStringLiteral("DO"), 80);
  g->setReadOnly(true);
  // Only cells of the selected row are restyled, so the current column stands out within the
  // highlighted row.
  g->setCellStyle([g](db::Dataset&, const db::Field&, int kolumna, gui::CellStyle& st) {
    if (st.selected)
      Util::KolorBiezacejKomorki(g, kolumna, QColor(202, 223, 247), g->currentIndex().column() == kolumna, st.background);
  });
}

void kolorFiltru(QLineEdit* e, const QColor& c) {
  e->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(c.name()));
}

}  // namespace

TSMiernikiJBokno::TSMiernikiJBokno(QWidget* parent)
    : QDialog(parent), dane_(std::make_unique<TSMiernikiDane>(GlownyModulDanych().DB)) {
  setObjectName(QStringLiteral("SMiernikiJBokno"));
  setWindowTitle(QStringLiteral("Jednostki przyporządkowane do miernika"));
  auto* naglowek = new QWidget(this);
  lblKod = new QLabel(naglowek);
  lblNazwa = new QLabel(naglowek);
  lblNazwa->setWordWrap(true);
  lblOkres = new QLabel(naglowek);
  auto* fn = new QFormLayout(naglowek);
  fn->addRow(QStringLiteral("Kod miernika:"), lblKod);
  fn->addRow(QStringLiteral("Nazwa miernika:"), lblNazwa);
  fn->addRow(QStringLiteral("Okres ważności wpisu: "), lblOkres);

  auto* dzielnik = new QSplitter(Qt::Vertical, this);
  // panelListy fills FiltrGorny and gridPrzypisane through its reference parameters; the lower
  // call fills FiltrDolny and gridWolne.
  dzielnik->addWidget(panelListy(FiltrGorny, gridPrzypisane, dane_->SMiernikiJB, QStringLiteral("Przypisane"),
                                 QStringLiteral("Klawisz F3 = szybkie szukanie\r\nKlawisz Enter lub spacja = usunięcie "
                                                "przypisania")));
  auto* przyciski = new QWidget(dzielnik);
  auto* lp = new QHBoxLayout(przyciski);
  lp->addStretch(1);
  btnPrzypisz = new QPushButton(QStringLiteral("Przypisz "), przyciski);
  btnUsun = new QPushButton(QStringLiteral("Usuń przypisanie "), przyciski);
  btnPrzypiszWszystkie = new QPushButton(QStringLiteral("Przypisz wszystkie "), przyciski);
  btnUsunWszystkie = new QPushButton(QStringLiteral("Usuń wszystkie przypisania "), przyciski);
  for (QPushButton* b : {btnPrzypisz, btnUsun, btnPrzypiszWszystkie, btnUsunWszystkie}) {
    // None of the four buttons is auto-default, so Enter in the dialog does not press one of them.
    b->setAutoDefault(false);
    lp->addWidget(b);
  }
  lp->addStretch(1);
  dzielnik->addWidget(przyciski);
  dzielnik->addWidget(panelListy(FiltrDolny, gridWolne, dane_->SJBbezPrzypisanych, QStringLiteral("Nieprzypisane"),
                                 QStringLiteral("Klawisz F3 = szybkie szukanie\r\nKlawisz Enter lub spacja = "
                                                "przypisanie jednostki")));
  // Indices 0 and 2 are the two list panels; the button strip at index 1 gets no stretch, so extra
  // height goes to the lists.
  dzielnik->setStretchFactor(0, 1);
  dzielnik->setStretchFactor(2, 1);
  auto* l = new QVBoxLayout(this);
  l->addWidget(naglowek);
  l->addWidget(dzielnik, 1);
  resize(1000, 700);

  connect(btnPrzypisz, &QPushButton::clicked, this, [this] { Przypisz(); });
  connect(btnUsun, &QPushButton::clicked, this, [this] { UsunPrzypisanie(); });
  connect(btnPrzypiszWszystkie, &QPushButton::clicked, this, [this] { PrzypiszWszystkie(); });
  connect(btnUsunWszystkie, &QPushButton::clicked, this, [this] { UsunWszystkie(); });
}

TSMiernikiJBokno::~TSMiernikiJBokno() {
  // Members, dane_ with its queries, are destroyed before the QDialog base deletes the child
  // grids, so the grids are detached here and never reach a destroyed dataset.
  for (gui::DbGrid* g : {gridPrzypisane, gridWolne}) g->setDataset(nullptr);
}

// Creates one list's widgets and writes them into f and grid by reference. The toggle's handler
// keeps a pointer to f, a member of this dialog, so the pointer stays valid for the dialog's
// lifetime.
QWidget* TSMiernikiJBokno::panelListy(TFiltrListy& f, gui::DbGrid*& grid, db::Dataset& ds, const QString& tytul,
                                      const QString& podpowiedz) {
  auto* panel = new QWidget(this);
  auto* filtry = new QHBoxLayout;
  f.Filtruj = new QPushButton(QStringLiteral("Filtruj:"), panel);
  f.Filtruj->setCheckable(true);
  f.Filtruj->setAutoDefault(false);
  f.Filtruj->setToolTip(QStringLiteral("Wciśnij przycisk, aby filtrowanie zadziałało"));
  filtry->addWidget(new QLabel(tytul, panel));
  filtry->addWidget(f.Filtruj);
  const std::pair<QLineEdit**, const char*> pola[] = {
      {&f.Kod, "Kod: "}, {&f.Typ, "Typ: "}, {&f.Skrot, "Skrót: "}, {&f.Nazwa, "Nazwa: "}, {&f.Regon, "REGON: "}};
  for (const auto& [pole, etykieta] : pola) {
    filtry->addWidget(new QLabel(QString::fromUtf8(etykieta), panel));
    *pole = new QLineEdit(panel);
    kolorFiltru(*pole, kKolorFiltruWylaczonego);
    // The Nazwa edit takes three shares of the width, the others one each.
    filtry->addWidget(*pole, pole == &f.Nazwa ? 3 : 1);
  }
  grid = new gui::DbGrid(panel);
  grid->setDataset(&ds);
  kolumnyJB(grid);
  grid->setToolTip(podpowiedz);
  SzybkieSzukanie_f::Podlacz(grid);
  // Lets eventFilter turn Enter and Space on this grid into assigning or removing.
  grid->installEventFilter(this);
  auto* l = new QVBoxLayout(panel);
  l->setContentsMargins(0, 0, 0, 0);
  l->addLayout(filtry);
  l->addWidget(grid, 1);
  TFiltrListy* wsk = &f;
  connect(f.Filtruj, &QPushButton::toggled, this, [this, wsk](bool on) {
    gui::runGuarded([&] { UstawFiltr(*wsk, on); });
  });
  return panel;
}

void TSMiernikiJBokno::UstawIdMiernika(int id) {
  // An unchanged id is ignored; a new one only reaches dane_ for the next opens, and nothing is
  // reopened here.
  if (id == idMiernika_) return;
  idMiernika_ = id;
  dane_->IdMiernika = id;
}

void TSMiernikiJBokno::UstawIdWersji(int id) {
  if (id == idWersji_) return;
  idWersji_ = id;
  dane_->IdWersji = id;
}

// Limits each edit to its field's size in the opened list, so it must run after the open. REGON,
// built by the query from two columns, gets no limit, nor does a field whose size is not positive.
void TSMiernikiJBokno::UstawDlugosciFiltrowPrzypisanych() {
  db::Dataset& ds = dane_->SMiernikiJB;
  const std::pair<QLineEdit*, const char*> pola[] = {
      {FiltrGorny.Kod, "KOD_JB"}, {FiltrGorny.Typ, "TYP_JB"}, {FiltrGorny.Skrot, "SKROT"}, {FiltrGorny.Nazwa, "NAZWA"}};
  for (const auto& [e, pole] : pola)
    if (const db::Field* f = ds.findField(QLatin1String(pole)); f && f->size() > 0) e->setMaxLength(f->size());
}

void TSMiernikiJBokno::UstawDlugosciFiltrowWolnych() {
  db::Dataset& ds = dane_->SJBbezPrzypisanych;
  const std::pair<QLineEdit*, const char*> pola[] = {
      {FiltrDolny.Kod, "KOD_JB"}, {FiltrDolny.Typ, "TYP_JB"}, {FiltrDolny.Skrot, "SKROT"}, {FiltrDolny.Nazwa, "NAZWA"}};
  for (const auto& [e, pole] : pola)
    if (const db::Field* f = ds.findField(QLatin1String(pole)); f && f->size() > 0) e->setMaxLength(f->size());
}

// Clears only the data filters; the edits and toggles keep their state, and the lists change only
// at their next open.
void TSMiernikiJBokno::WyczyscFiltry() {
  dane_->FiltryPrzypisanych = {};
  dane_->FiltryWolnych = {};
}

void TSMiernikiJBokno::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // FormShow runs on the first show only; pokazany_ is set first, so a failing FormShow is not
  // retried, and from then on UstawFiltr may reopen lists.
  if (!pokazany_) {
    pokazany_ = true;
    gui::runGuarded([this] { FormShow(); });
  }
}

void TSMiernikiJBokno::FormShow() {
  TSMiernikiDane& d = *dane_;
  d.OtworzMiernik();
  // The header labels are filled only when the version row exists, otherwise they stay empty.
  if (d.SMierniki.currentRow() >= 0) {
    lblKod->setText(d.SMierniki.fieldByName(QStringLiteral("KOD")).asString());
    lblNazwa->setText(d.SMierniki.fieldByName(QStringLiteral("NAZWA")).asString());
    lblOkres->setText(d.SMierniki.fieldByName(QStringLiteral("DATA_OD")).asDate().toString(QStringLiteral("yyyy-MM-dd")) +
                      QStringLiteral(" - ") +
                      d.SMierniki.fieldByName(QStringLiteral("DATA_DO")).asDate().toString(QStringLiteral("yyyy-MM-dd")));
  }
  // Each list is opened before its edit lengths are set, because those lengths come from its
  // fields.
  d.OtworzPrzypisane();
  UstawDlugosciFiltrowPrzypisanych();
  d.OtworzWolne();
  UstawDlugosciFiltrowWolnych();
  Util::MaksymalizujNaMonitorze(this);
  Util::RozciagnijKolumne(gridPrzypisane, QStringLiteral("NAZWA"));
  Util::RozciagnijKolumne(gridWolne, QStringLiteral("NAZWA"));
}

TFiltryJB& TSMiernikiJBokno::filtryDanych(const TFiltrListy& f) {
  // Chooses by the identity of the struct: FiltrGorny stands for the assigned list, anything else
  // for the free list.
  return &f == &FiltrGorny ? dane_->FiltryPrzypisanych : dane_->FiltryWolnych;
}

void TSMiernikiJBokno::otworzListe(const TFiltrListy& f) {
  if (&f == &FiltrGorny)
    dane_->OtworzPrzypisane();
  else
    dane_->OtworzWolne();
}

void TSMiernikiJBokno::UstawFiltr(TFiltrListy& f, bool wcisniety) {
  // The toggle is set only when it differs, and with its signals blocked, so a call from code does
  // not run this method again through toggled.
  if (f.Filtruj->isChecked() != wcisniety) {
    const QSignalBlocker b(f.Filtruj);
    f.Filtruj->setChecked(wcisniety);
  }
  TFiltryJB& dane = filtryDanych(f);
  bool jakis = false;
  for (QLineEdit* e : {f.Kod, f.Typ, f.Skrot, f.Nazwa, f.Regon}) {
    // While pressed the edits are disabled, so their text always matches the filter in force.
    e->setEnabled(!wcisniety);
    kolorFiltru(e, wcisniety ? kKolorFiltruWlaczonego : kKolorFiltruWylaczonego);
    jakis = jakis || !e->text().trimmed().isEmpty();
  }
  QFont czcionka = f.Filtruj->font();
  czcionka.setBold(wcisniety);
  f.Filtruj->setFont(czcionka);
  f.Filtruj->setStyleSheet(wcisniety ? QStringLiteral("color: red;") : QString());
  // Texts are stored trimmed, so " ab " filters by the pattern %ab%; releasing empties all five.
  if (wcisniety)
    dane = {f.Kod->text().trimmed(), f.Typ->text().trimmed(), f.Skrot->text().trimmed(), f.Nazwa->text().trimmed(),
            f.Regon->text().trimmed()};
  else
    dane = {};
  // Reopens only when some edit holds non-blank text, since with all blank the SQL is the same
  // pressed or released, and only after the first show, once the lists are open.
  if (jakis && pokazany_) otworzListe(f);
}

void TSMiernikiJBokno::operacja(const std::function<void()>& f) {
  // The hourglass object lives until this method returns, so it spans the whole operation.
  TKlepsydra klepsydra;
  gui::runGuarded(f);
}

void TSMiernikiJBokno::Przypisz() {
  db::Dataset& wolne = dane_->SJBbezPrzypisanych;
  db::Dataset& przypisane = dane_->SMiernikiJB;
  // Nothing happens while the free list is closed or empty.
  if (!wolne.isActive() || wolne.isEmpty()) return;
  operacja([&] {
    // The upper filter is released so the new assignment is visible and can be located.
    UstawFiltr(FiltrGorny, false);
    const int idJB = wolne.fieldByName(QStringLiteral("ID_JB")).asInteger();
    // the lower list goes on at the neighbour of the assigned unit
    QVariant sasiad;
    // The neighbour is the next row, else the previous one: with rows 0 to 4 and row 4 current it
    // is row 3; with a single row there is none and the list goes to its first row.
    const int r = wolne.currentRow();
    const db::Field& id = wolne.fieldByName(QStringLiteral("ID_JB"));
    if (r + 1 < wolne.rowCount())
      sasiad = wolne.valueAt(r + 1, id);
    else if (r > 0)
      sasiad = wolne.valueAt(r - 1, id);
    // The key of the new assignment, or of the one that already existed, to which the upper cursor
    // then moves.
    const qint64 przypisanie = dane_->PrzypiszJednostke(idJB);
    dane_->OtworzPrzypisane();
    if (!przypisane.locate(QStringLiteral("ID"), przypisanie)) przypisane.first();
    dane_->OtworzWolne();
    if (sasiad.isNull() || !wolne.locate(QStringLiteral("ID_JB"), sasiad)) wolne.first();
    // When the filter has hidden every remaining free unit, it is released so the list shows them
    // again.
    if (wolne.isEmpty() && FiltrDolny.Filtruj->isChecked()) UstawFiltr(FiltrDolny, false);
  });
}

void TSMiernikiJBokno::UsunPrzypisanie() {
  db::Dataset& przypisane = dane_->SMiernikiJB;
  if (!przypisane.isActive() || przypisane.isEmpty()) return;
  operacja([&] {
    // Mirrors Przypisz: the lower filter is released so the freed unit reappears, and the upper
    // cursor goes to the neighbour of the removed assignment.
    UstawFiltr(FiltrDolny, false);
    const qint64 id = przypisane.fieldByName(QStringLiteral("ID")).value().toLongLong();
    QVariant sasiad;
    const int r = przypisane.currentRow();
    const db::Field& pole = przypisane.fieldByName(QStringLiteral("ID"));
    if (r + 1 < przypisane.rowCount())
      sasiad = przypisane.valueAt(r + 1, pole);
    else if (r > 0)
      sasiad = przypisane.valueAt(r - 1, pole);
    dane_->UsunPrzypisanie(id);
    dane_->OtworzPrzypisane();
    if (sasiad.isNull() || !przypisane.locate(QStringLiteral("ID"), sasiad)) przypisane.first();
    dane_->OtworzWolne();
    // An upper list emptied under its filter has that filter released.
    if (przypisane.isEmpty() && FiltrGorny.Filtruj->isChecked()) UstawFiltr(FiltrGorny, false);
  });
}

void TSMiernikiJBokno::PrzypiszWszystkie() {
  if (!dane_->SJBbezPrzypisanych.isActive() || dane_->SJBbezPrzypisanych.isEmpty()) return;
  operacja([&] {
    // Both filters are released, because the insert ignores them and also assigns units the lower
    // filter hid.
    UstawFiltr(FiltrGorny, false);
    UstawFiltr(FiltrDolny, false);
    dane_->PrzypiszWszystkie();
    dane_->OtworzPrzypisane();
    dane_->OtworzWolne();
  });
}

void TSMiernikiJBokno::UsunWszystkie() {
  if (!dane_->SMiernikiJB.isActive() || dane_->SMiernikiJB.isEmpty()) return;
  operacja([&] {
    // Both filters are released; every assignment of the version is removed, including those the
    // upper filter hid.
    UstawFiltr(FiltrGorny, false);
    UstawFiltr(FiltrDolny, false);
    dane_->UsunWszystkie();
    dane_->OtworzPrzypisane();
    dane_->OtworzWolne();
  });
}

bool TSMiernikiJBokno::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && (o == gridPrzypisane || o == gridWolne)) {
    const auto* k = static_cast<QKeyEvent*>(e);
    // Enter, Return and Space are consumed: on the free grid they assign, on the assigned grid
    // they remove. Other keys and objects go on to QDialog.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space) {
      if (o == gridWolne)
        Przypisz();
      else
        UsunPrzypisanie();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}
