/*
 * Builds the folding category menu inside a scroll area. The constructor gives the inner widget a
 * vertical layout that ends in a stretch, and each added category puts a header button and a body
 * widget just before that stretch, so categories stack in the order they are added. Each category
 * keeps its actions and their item buttons in two parallel lists at the same indexes, which
 * removal and lookup rely on. Toggling a header shows or hides only its own body.
 */
#include "zaangazowanie/program/MenuKategorii.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kStylNaglowka =
    "QToolButton { color: white; font-weight: bold; padding: 3px; border: 1px solid #004e98;"
    " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #004e98, stop:1 #5cc3e5); }";
const char* const kStylPozycji =
    "QToolButton { padding: 1px; border: 1px solid #c0d8f0;"
    " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #e8f2fc, stop:1 white); }"
    " QToolButton:hover { background: #cadff7; } QToolButton:disabled { color: gray; }";

// Makes one text-only menu button with the given style sheet. Its height is fixed by the size
// hint.
QToolButton* przyciskMenu(QWidget* rodzic, const char* styl) {
  auto* b = new QToolButton(rodzic);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // a long caption is cut rather than widening the menu past its panel
  b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  b->setAutoRaise(false);
  b->setStyleSheet(QString::fromLatin1(styl));
  return b;
}

}  // namespace

TMenuKategorii::TMenuKategorii(QWidget* rodzic) : QScrollArea(rodzic) {
  auto* srodek = new QWidget(this);
  uklad_ = new QVBoxLayout(srodek);
  uklad_->setContentsMargins(2, 2, 2, 2);
  uklad_->setSpacing(1);
  uklad_->addStretch(1);
  setWidget(srodek);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The header starts checked, so a new category opens unfolded. The toggle connection uses the body
// as its context object, so it ends when the body is deleted. Duplicate names are not checked.
void TMenuKategorii::DodajKategorie(const QString& nazwa, const QList<QAction*>& akcje) {
  Kategoria k;
  k.nazwa = nazwa;
  k.naglowek = przyciskMenu(widget(), kStylNaglowka);
  k.naglowek->setText(nazwa);
  k.naglowek->setCheckable(true);
  k.naglowek->setChecked(true);
  k.cialo = new QWidget(widget());
  auto* u = new QVBoxLayout(k.cialo);
  u->setContentsMargins(0, 0, 0, 4);
  u->setSpacing(1);
  for (QAction* a : akcje) {
    QToolButton* b = przyciskMenu(k.cialo, kStylPozycji);
    b->setDefaultAction(a);
    u->addWidget(b);
    k.przyciski << b;
  }
  k.akcje = akcje;
  QWidget* cialo = k.cialo;
  QObject::connect(k.naglowek, &QToolButton::toggled, cialo, [cialo](bool rozwin) { cialo->setVisible(rozwin); });
  // Example: with two categories already added, the layout holds four widgets plus the stretch, so
  // count is 5. The header then goes at 4 and the body at 5, which pushes the stretch to 6.
  const int miejsce = uklad_->count() - 1;  // before the stretch
  uklad_->insertWidget(miejsce, k.naglowek);
  uklad_->insertWidget(miejsce + 1, k.cialo);
  kategorie_ << k;
}

// Returns the first category with that name. A later duplicate is reachable only after the first
// one is removed.
TMenuKategorii::Kategoria* TMenuKategorii::znajdz(const QString& nazwa) {
  for (Kategoria& k : kategorie_)
    if (k.nazwa == nazwa) return &k;
  return nullptr;
}

const TMenuKategorii::Kategoria* TMenuKategorii::znajdz(const QString& nazwa) const {
  for (const Kategoria& k : kategorie_)
    if (k.nazwa == nazwa) return &k;
  return nullptr;
}

// Deleting the body also deletes its item buttons, which are its children. The actions themselves
// stay alive.
void TMenuKategorii::UsunKategorie(const QString& nazwa) {
  for (int i = 0; i < kategorie_.size(); ++i) {
    if (kategorie_[i].nazwa != nazwa) continue;
    delete kategorie_[i].naglowek;
    delete kategorie_[i].cialo;
    kategorie_.removeAt(i);
    return;
  }
}

// The button and the action are removed at the same index, which keeps the two lists aligned for
// Przycisk.
void TMenuKategorii::UsunPozycje(const QString& kategoria, QAction* akcja) {
  Kategoria* k = znajdz(kategoria);
  if (!k) return;
  const int i = k->akcje.indexOf(akcja);
  if (i < 0) return;
  delete k->przyciski.takeAt(i);
  k->akcje.removeAt(i);
}

QStringList TMenuKategorii::Kategorie() const {
  QStringList lista;
  for (const Kategoria& k : kategorie_) lista << k.nazwa;
  return lista;
}

QStringList TMenuKategorii::Pozycje(const QString& kategoria) const {
  QStringList lista;
  if (const Kategoria* k = znajdz(kategoria))
    for (const QAction* a : k->akcje) lista << a->text();
  return lista;
}

// The const_cast is needed only because indexOf takes the list's non-const pointer type.
QToolButton* TMenuKategorii::Przycisk(const QAction* akcja) const {
  for (const Kategoria& k : kategorie_) {
    const int i = k.akcje.indexOf(const_cast<QAction*>(akcja));
    if (i >= 0) return k.przyciski.at(i);
  }
  return nullptr;
}
