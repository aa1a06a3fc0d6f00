/*
 * Builds the print page of the organ budget window: a list of print kinds, a grid of print formats
 * with tabbed option pages, and a band of saved print profiles. TGrupaRadiowa, TSiatkaWyboru and
 * TPasek are the parts it is built from: a radio group that reports clicks by index, a read-only
 * grid whose double-click or Space toggles a key in a marked-key string, and a collapsible strip.
 * Przygotuj does the one-time loading from the act row of the main data module's qryUchwaly
 * (formats, dictionaries, settings), then calls rgDrukClick, which shows the tabs of the chosen
 * kind. Choosing a format row runs memFmtAfterScroll, which refines those tabs further. SetPar
 * ties each profile parameter to one control, so profiles can be saved, read back and reset to the
 * defaults captured in Przygotuj.
 */
#include "korvex/budget/fmBudzetODruk.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Util.h"
#include "korvex/budget/BudzetODrukWykonanie.h"
#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

using namespace BudzetODruk;

namespace BudzetODruk {

TGrupaRadiowa::TGrupaRadiowa(const QString& tytul, const QStringList& pozycje, int wybrana, QWidget* rodzic)
    : QGroupBox(tytul, rodzic), grupa_(new QButtonGroup(this)) {
  // The layout has to exist before setPozycje, which adds every new button through layout().
  new QVBoxLayout(this);
  setPozycje(pozycje);
  // setItemIndex emits klik here too, but nothing can be connected yet, so the initial choice
  // reaches no listener; code that depends on klik runs only after a later setItemIndex or a user
  // click.
  setItemIndex(wybrana);
  // idClicked fires only on user clicks, so programmatic changes reach listeners through the klik
  // emitted by setItemIndex.
  connect(grupa_, &QButtonGroup::idClicked, this, [this](int i) { emit klik(i); });
}

// Rebuilds the buttons and keeps the checked index, without emitting klik: with index 2 checked
// and a new list of three, the third new button is checked; with a new list of two, none is and
// ItemIndex returns -1.
void TGrupaRadiowa::setPozycje(const QStringList& pozycje) {
  const int i = ItemIndex();
  // buttons() returns a copy of the list, so removing and deleting buttons inside this loop does
  // not disturb the iteration.
  for (QAbstractButton* b : grupa_->buttons()) {
    grupa_->removeButton(b);
    delete b;
  }
  for (int n = 0; n < pozycje.size(); ++n) {
    auto* r = new QRadioButton(pozycje[n], this);
    // A button's id is its position in the list; ItemIndex and setItemIndex depend on that.
    grupa_->addButton(r, n);
    layout()->addWidget(r);
  }
  if (i >= 0 && grupa_->button(i)) grupa_->button(i)->setChecked(true);
}

// Returns -1 when nothing is checked; rgDrukClick clamps that to kind 0.
int TGrupaRadiowa::ItemIndex() const { return grupa_->checkedId(); }

// An index with no button is ignored. A valid index emits klik even when it is already checked, so
// calling this with the current index reruns the handlers, which wczytajSlowniki uses for
// rgZrTypZr.
void TGrupaRadiowa::setItemIndex(int i) {
  if (QAbstractButton* b = grupa_->button(i)) {
    b->setChecked(true);
    emit klik(i);
  }
}

// Empty when nothing is checked; poziomKlik matches on this text rather than on the index.
QString TGrupaRadiowa::TekstWybranej() const {
  QAbstractButton* b = grupa_->checkedButton();
  return b ? b->text() : QString();
}

// pola_ gives, for each column in the order of tytuly, the row field it shows. The column count
// comes from tytuly, and fields past it are not shown.
TSiatkaWyboru::TSiatkaWyboru(const QStringList& pola, const QStringList& tytuly, QWidget* rodzic)
    : QTableWidget(0, int(tytuly.size()), rodzic), pola_(pola) {
  setHorizontalHeaderLabels(tytuly);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  // Double-click toggles the row's mark, the same as Space in keyPressEvent.
  connect(this, &QTableWidget::cellDoubleClicked, this, [this](int w, int) { Przelacz(w); });
}

// Runs the statement with the named parameters and keeps every row as a map of upper-cased column
// name to value. The cells show only the pola_ fields, trimmed, but Pole and Idz read the full
// map, so keys such as ID_GRPAR need no column. An empty result leaves no rows and no current
// cell.
void TSiatkaWyboru::Wczytaj(db::Connection& db, const QString& sql, const QVariantMap& parametry) {
  wiersze_.clear();
  db::Statement q(db, sql);
  for (auto it = parametry.begin(); it != parametry.end(); ++it) q.setParam(it.key(), it.value());
  q.execute();
  while (q.next()) {
    QVariantMap w;
    // Names are upper-cased so that the upper-case field names used across this file find their
    // values, whatever case the statement reports.
    for (int i = 0; i < q.columnCount(); ++i) w.insert(q.column(i).name.toUpper(), q.value(i));
    wiersze_ << w;
  }
  setRowCount(int(wiersze_.size()));
  for (int r = 0; r < wiersze_.size(); ++r)
    for (int k = 0; k < columnCount() && k < pola_.size(); ++k)
      setItem(r, k, new QTableWidgetItem(wiersze_[r].value(pola_[k]).toString().trimmed()));
  // New items have default backgrounds, so Odswiez recolours them from the marked list after the
  // first row is made current.
  if (!wiersze_.isEmpty()) setCurrentCell(0, 0);
  Odswiez();
}

// Rows out of range, including -1 when there is no current row, give an invalid QVariant. Strings
// come back trimmed to match the shown cells.
QVariant TSiatkaWyboru::Pole(int wiersz, const QString& pole) const {
  if (wiersz < 0 || wiersz >= wiersze_.size()) return {};
  const QVariant v = wiersze_[wiersz].value(pole);
  return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v;
}

QVariant TSiatkaWyboru::Biezacy(const QString& pole) const { return Pole(currentRow(), pole); }

// Moves to the first row whose field matches. With poczatek the match is a case-insensitive
// prefix, otherwise exact after trimming. Searching "a" among "B1", "A2", "A3" stops on "A2"; an
// empty prefix matches the first row. No match returns false and leaves the current row as it was.
bool TSiatkaWyboru::Idz(const QString& pole, const QVariant& wartosc, bool poczatek) {
  const QString t = wartosc.toString().trimmed();
  for (int r = 0; r < wiersze_.size(); ++r) {
    const QString v = Pole(r, pole).toString();
    if (poczatek ? v.startsWith(t, Qt::CaseInsensitive) : v == t) {
      setCurrentCell(r, 0);
      return true;
    }
  }
  return false;
}

// Does nothing for a grid with no bound list, a disabled grid or a row out of range.
// BudzetODruk::Przelacz does the toggling of the row's poleKlucza value in the string.
void TSiatkaWyboru::Przelacz(int wiersz) {
  if (!lista || !isEnabled() || wiersz < 0 || wiersz >= wiersze_.size()) return;
  BudzetODruk::Przelacz(*lista, Pole(wiersz, poleKlucza).toString());
  Odswiez();
}

// Every cell of a marked row gets a green background and the others get the default one. A grid
// with no list shows no row as marked.
void TSiatkaWyboru::Odswiez() {
  for (int r = 0; r < rowCount(); ++r) {
    const bool z = lista && Zaznaczony(*lista, Pole(r, poleKlucza).toString());
    for (int k = 0; k < columnCount(); ++k)
      if (QTableWidgetItem* it = item(r, k)) it->setBackground(z ? QBrush(QColor(0, 255, 0)) : QBrush());
  }
}

// Typing in the bound box jumps by prefix on the given field, and emptying the box returns to the
// first row. The event filter installed here handles focus changes and the arrow keys.
void TSiatkaWyboru::PolaczWyszukiwanie(QLineEdit* ed, const QString& pole) {
  szukaj_ = ed;
  poleSzukania_ = pole;
  ed->installEventFilter(this);
  // textEdited fires only for user edits, never for setText, so keyPressEvent has to run its own
  // search after filling the box.
  connect(ed, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.isEmpty()) {
      if (rowCount() > 0) setCurrentCell(0, 0);
    } else {
      Idz(poleSzukania_, t, true);
    }
  });
}

// Space toggles the current row's mark and then still reaches the normal table handling. A single
// ASCII letter or digit moves focus to the search box, puts that character in it and searches;
// that key is consumed.
void TSiatkaWyboru::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  if (e->key() == Qt::Key_Space) {
    Przelacz(currentRow());
  } else if (szukaj_ && t.size() == 1 && (t[0].isLetter() || t[0].isDigit()) && t[0].unicode() < 128) {
    szukaj_->setFocus();
    // setText raises no textEdited, which is why Idz is called directly below.
    szukaj_->setText(t);
    szukaj_->setCursorPosition(1);
    szukaj_->setModified(true);
    Idz(poleSzukania_, t, true);
    return;
  }
  QTableWidget::keyPressEvent(e);
}

// Only the bound search box is filtered. Focus in empties the box for a new search, and focus out
// puts back the "Szukaj..." text.
bool TSiatkaWyboru::eventFilter(QObject* o, QEvent* e) {
  if (o == szukaj_) {
    if (e->type() == QEvent::FocusIn) szukaj_->clear();
    if (e->type() == QEvent::FocusOut) szukaj_->setText(QStringLiteral("Szukaj..."));
    if (e->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(e)->key();
      if (k == Qt::Key_Up || k == Qt::Key_Down) {
        setFocus();
        // Up or Down moves the grid's current row by one, clamped to the row range, and returns
        // focus to the grid; the key is consumed. max(0, ...) keeps the clamp range valid when the
        // grid is empty, and then no row is set.
        const int w = std::clamp(currentRow() + (k == Qt::Key_Up ? -1 : 1), 0, std::max(0, rowCount() - 1));
        if (rowCount() > 0) setCurrentCell(w, 0);
        return true;
      }
    }
  }
  return QTableWidget::eventFilter(o, e);
}

// The title button spans the width and toggles the content; callers build their own layout inside
// tresc().
TPasek::TPasek(const QString& tytul, QWidget* rodzic) : QWidget(rodzic) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  tytul_ = new QToolButton(this);
  tytul_->setText(tytul);
  tytul_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tytul_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  tytul_->setArrowType(Qt::DownArrow);
  tresc_ = new QWidget(this);
  l->addWidget(tytul_);
  l->addWidget(tresc_, 1);
  connect(tytul_, &QToolButton::clicked, this, [this] { Rozwin(!Rozwiniety()); });
}

// Each signal is emitted before the change, so listeners can set wysokoscRozwinieta or re-lay the
// page first. Expanded, the strip is fixed to the title height plus wysokoscRozwinieta when that
// is positive (250 gives title + 250), otherwise its height is freed. Collapsed, it is fixed to
// the title alone.
void TPasek::Rozwin(bool rozwin) {
  if (rozwin) {
    emit przedRozwinieciem();
    tresc_->show();
    tytul_->setArrowType(Qt::DownArrow);
    if (wysokoscRozwinieta > 0) {
      setFixedHeight(tytul_->sizeHint().height() + wysokoscRozwinieta);
    } else {
      setMinimumHeight(0);
      setMaximumHeight(QWIDGETSIZE_MAX);
    }
  } else {
    emit przedZwinieciem();
    tresc_->hide();
    tytul_->setArrowType(Qt::RightArrow);
    setFixedHeight(tytul_->sizeHint().height());
  }
}

}  // namespace BudzetODruk

namespace {

// The print kinds in the order of rgDruk. The chosen index becomes FRodzajWydruku, which the rest
// of the file tests by number; for example 12 is "Dochody i wydatki w układzie klasyfikacji
// budżetowej".
const char* const kRodzaje[] = {"Dochody w układzie klasyfikacji budżetowej",
                                "Dochody wg. paragrafów / żródeł",
                                "Wydatki w układzie klasyfikacji budżetowej",
                                "Wydatki wg. paragrafów / żródeł",
                                "Przychody i rozchody",
                                "Zestawienie zadań",
                                "Przychody i wydatki jednostek",
                                "WPI",
                                "Dochody jednostek w układzie klasyf.budż.",
                                "Wydatki jednostek w układzie klasyf.budż.",
                                "Dochody i wydatki jedn. w układzie klasyf.budż.",
                                "Dochody i wydatki jedn. wg. paragrafów",
                                "Dochody i wydatki w układzie klasyfikacji budżetowej",
                                "Zadania inwestycyjne (jednoroczne)",
                                "Inne zestawienia"};
// One flow string per kind, in the same order and count (15) as kRodzaje. rgDrukClick copies the
// kind's entry into FPrzeplywy, which filters the paragraph groups and the parent-task list.
const char* const kPrzeplywy[] = {"D", "D", "W", "W", "PR", "W", "DWS", "W", "DS", "W", "DWS", "DWS", "DWS", "W", "DWSPR"};

// Turns UTF-8 literals into the item list of a radio group.
QStringList pozycje(std::initializer_list<const char*> l) {
  QStringList w;
  for (const char* s : l) w << QString::fromUtf8(s);
  return w;
}

// Adds a checkbox to the layout and returns it; the initial tick given here becomes part of the
// defaults Przygotuj captures.
QCheckBox* pole(QWidget* r, QLayout* l, const char* tekst, bool zaznaczone = false) {
  auto* c = new QCheckBox(QString::fromUtf8(tekst), r);
  c->setChecked(zaznaczone);
  l->addWidget(c);
  return c;
}

// w is the initially checked index; its klik reaches no one because the group is still being
// constructed.
TGrupaRadiowa* radio(QWidget* r, QLayout* l, const char* tytul, std::initializer_list<const char*> p, int w = 0) {
  auto* g = new TGrupaRadiowa(QString::fromUtf8(tytul), pozycje(p), w, r);
  l->addWidget(g);
  return g;
}

QPushButton* przycisk(QWidget* r, QLayout* l, const char* tekst) {
  auto* b = new QPushButton(QString::fromUtf8(tekst), r);
  l->addWidget(b);
  return b;
}

// Creates a choice grid bound to a marked-key string and the field used as key. A null lista gives
// a grid that shows rows but cannot mark any (Przelacz returns at once); such grids serve as
// single choices by current row.
TSiatkaWyboru* siatka(QWidget* r, QLayout* l, QString* lista, const char* klucz, const QStringList& pola,
                      const QStringList& tytuly) {
  auto* s = new TSiatkaWyboru(pola, tytuly, r);
  s->lista = lista;
  s->poleKlucza = QString::fromLatin1(klucz);
  l->addWidget(s);
  return s;
}

// Paragraph-group grids are keyed by ID_GRPAR and show KOD_GRPAR and NAZWA; task-group grids show
// KOD and NAZWA. Both use the titles of kTytulyGrupP.
const QStringList kPolaGrupP{QStringLiteral("KOD_GRPAR"), QStringLiteral("NAZWA")};
const QStringList kTytulyGrupP{QStringLiteral("Kod"), QStringLiteral("Nazwa")};
const QStringList kPolaGrupZ{QStringLiteral("KOD"), QStringLiteral("NAZWA")};

}  // namespace

// The left column holds the kind list and the profile band, the right column holds the option tabs
// and the print button. The build order matters: zbudujDochody uses tabDotD, gridGrParSel and the
// preset boxes made by zbudujWydatki, and zbudujParametry connects to pgSubPgWyd and pgSubPgDoch.
TfrmBudzetODruk::TfrmBudzetODruk(TfrmBudzetO& okno, QWidget* rodzic) : QWidget(rodzic), okno_(okno) {
  setObjectName(QStringLiteral("frmBudzetODruk"));
  auto* glowny = new QHBoxLayout(this);
  auto* lewy = new QVBoxLayout;
  QStringList rodzaje;
  for (const char* r : kRodzaje) rodzaje << QString::fromUtf8(r);
  // Kind 0 is checked here, but its klik comes before the connection below, so rgDrukClick first
  // runs from Przygotuj.
  rgDruk = new TGrupaRadiowa(QStringLiteral("Wydruk:"), rodzaje, 0, this);
  rgDruk->setObjectName(QStringLiteral("rgDruk"));
  lewy->addWidget(rgDruk);
  pnlBandProfW = new QWidget(this);
  zbudujProfile(pnlBandProfW);
  lewy->addWidget(pnlBandProfW, 1);
  glowny->addLayout(lewy);

  kolumnaOpcji_ = new QWidget(this);
  auto* prawy = new QVBoxLayout(kolumnaOpcji_);
  prawy->setContentsMargins(0, 0, 0, 0);
  pgPar = new QTabWidget(this);
  pgPar->setObjectName(QStringLiteral("pgPar"));
  zbudujFormatke();
  zbudujNaglowek();
  tabZadania = new QWidget;
  {
    auto* l = new QVBoxLayout(tabZadania);
    rgGrZ = radio(tabZadania, l, "Pokaż:", {"Wszystkie zadania", "Wybrane grupy zadań"});
    gridGrZ = siatka(tabZadania, l, &FGrZ, "ID_GRZ", kPolaGrupZ, kTytulyGrupP);
  }
  zbudujWydatki();
  zbudujDochody();
  zbudujParametry();
  zbudujJednostki();
  zbudujWybor();
  // Tab indices follow this order; memNag stores them as each kind's last tab.
  const std::pair<QWidget*, const char*> zakladki[] = {
      {tabFormatka, "Formatka"}, {tabNaglowek, "Nagłówek"},   {tabZadania, "Zadania"},     {tabWydatki, "Wydatki"},
      {tabDochody, "Dochody"},   {tabParametry, "Parametry"}, {tabJednostki, "Jednostki"}, {tabWybor, "Wybór"}};
  for (const auto& [w, n] : zakladki) pgPar->addTab(w, QString::fromUtf8(n));
  prawy->addWidget(pgPar);
  auto* dol = new QHBoxLayout;
  dol->addStretch();
  btnDruk = przycisk(this, dol, "Drukuj");
  btnDruk->setObjectName(QStringLiteral("btnDruk"));
  prawy->addLayout(dol);
  glowny->addWidget(kolumnaOpcji_, 1);

  // Handlers are connected only after every page exists, so building the pages, including the
  // first addTab's currentChanged, triggers none of them.
  connect(rgDruk, &TGrupaRadiowa::klik, this, [this] { rgDrukClick(); });
  connect(btnDruk, &QPushButton::clicked, this, [this] { btnDrukClick(); });
  connect(pgPar, &QTabWidget::currentChanged, this, [this](int i) { pgParChange(i); });
  // "Usuń zaznaczenie" under the grids with a marked list
  const std::pair<TSiatkaWyboru*, const char*> czyszczone[] = {
      {gridGrZ, "btn0gridGrZ"},           {gridGrZW, "btn0gridGrZW"},       {gridGrParSel, "btn0gridGrParSel"},
      {gridGrP0, "btn0gridGrP0"},         {gridGrP, "btn0gridGrP"},         {gridGrParDSel, "btn0gridParDSel"},
      {gridRozdzSel, "btn0gridRozdzSel"}, {gridZadNSel, "btn0gridZadNSel"}};
  // Each button goes right after its grid in the parent's box layout; a parent with another kind
  // of layout leaves it unplaced. Every grid listed has a marked list bound, so the handler can
  // empty g->lista and recolour without checking for null.
  for (const auto& [g, nazwa] : czyszczone) {
    auto* b = new QPushButton(QStringLiteral("Usuń zaznaczenie"), g->parentWidget());
    b->setObjectName(QString::fromLatin1(nazwa));
    auto* bl = qobject_cast<QBoxLayout*>(g->parentWidget()->layout());
    if (bl) bl->insertWidget(bl->indexOf(g) + 1, b, 0, Qt::AlignLeft);
    connect(b, &QPushButton::clicked, this, [g = g] {
      g->lista->clear();
      g->Odswiez();
    });
  }
}

// Builds the "Parametry" tab: one read-only edit per code from KodyGrupListy, split between the
// revenue and expenditure sub-tabs, each with an assign button, beside the multi-select group grid
// gridGrPd. Assigning takes the selected groups of gridGrPd in the order they were selected.
void TfrmBudzetODruk::zbudujParametry() {
  tabParametry = new QWidget;
  auto* l = new QHBoxLayout(tabParametry);
  auto* gb = new QGroupBox(QStringLiteral("Grupy paragrafów:"), tabParametry);
  auto* gl = new QVBoxLayout(gb);
  pgGrP = new QTabWidget(gb);
  pgGrP->setObjectName(QStringLiteral("pgGrP"));
  gl->addWidget(pgGrP);
  tabGrPD = new QWidget;
  tabGrPW = new QWidget;
  auto* ld = new QGridLayout(tabGrPD);
  auto* lw = new QGridLayout(tabGrPW);
  pgGrP->addTab(tabGrPD, QStringLiteral("Dochody"));
  pgGrP->addTab(tabGrPW, QStringLiteral("Wydatki"));
  // Labels by position in KodyGrupListy: the first four go to Dochody, the others to Wydatki. The
  // code list must not be longer than these eight labels.
  const char* const etykiety[] = {"1. Dotacje z budżetu", "2. dotacje przedm.         dla zakł. budżet.",
                                  "3. dotacje na inwesycje", "4. Własne", "1. Wpłaty do budżetu",
                                  "2. Wynagrodzenia         i pochodne", "3. Pozostałe bieżące", "4. Inwestycje"};
  for (int i = 0; i < KodyGrupListy().size(); ++i) {
    const QString kod = KodyGrupListy()[i];
    QWidget* strona = i < 4 ? tabGrPD : tabGrPW;
    QGridLayout* sl = i < 4 ? ld : lw;
    auto* lbl = new QLabel(QString::fromUtf8(etykiety[i]), strona);
    lbl->setWordWrap(true);
    auto* ed = new QLineEdit(strona);
    ed->setReadOnly(true);
    // Object names carry the code: the button of "GrPD" is named "btnGrPD", and its click handler
    // gets "GrPD" back with mid(3).
    ed->setObjectName(QStringLiteral("ed") + kod);
    // The filter clears the edit's assignment on Delete.
    ed->installEventFilter(this);
    auto* b = new QPushButton(QStringLiteral("przypisz"), strona);
    b->setObjectName(QStringLiteral("btn") + kod);
    if (kod == QLatin1String("GrPDa"))
      for (QWidget* w : std::initializer_list<QWidget*>{lbl, ed, b})
        w->setToolTip(QStringLiteral("Grupy paragrafów obejmujące dotacje przedmiotowe dla zakładów budżetowych"));
    // i % 4 gives the row within its sub-tab, so the fifth code takes row 0 of Wydatki.
    sl->addWidget(lbl, i % 4, 0);
    sl->addWidget(ed, i % 4, 1);
    sl->addWidget(b, i % 4, 2);
    // These maps let rgDrukClick, eventFilter and SetGrPDLists find the controls of a code.
    edGrP.insert(kod, ed);
    btnGrP.insert(kod, b);
    lblGrP.insert(kod, lbl);
    connect(b, &QPushButton::clicked, this, [this, b] { btnGrPDClick(b->objectName().mid(3)); });
  }
  ld->setRowStretch(4, 1);
  lw->setRowStretch(4, 1);
  edGrPD = edGrP.value(QStringLiteral("GrPD"));
  // rgDrukClick turns on the custom menu policy only for kind 12, so this menu appears only there;
  // saving checks the kind once more in case it changed while the menu was open.
  connect(edGrPD, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu m(this);
    m.addAction(QStringLiteral("Zapisz parametr"), this, [this] {
      if (FRodzajWydruku != 12) return;
      BudzetOUstawienia::ZapiszDrO12d(db(), edGrPD->text(), FGrPLists.value(QStringLiteral("GrPD")));
    });
    // The stored group goes through ustawDrO12d, which refuses an invalid id list.
    m.addAction(QStringLiteral("Wczytaj parametr"), this, [this] { ustawDrO12d(BudzetOUstawienia::CzytajDrO12d(db())); });
    m.exec(edGrPD->mapToGlobal(p));
  });
  l->addWidget(gb);
  gridGrPd = new TSiatkaWyboru(kPolaGrupP, kTytulyGrupP, tabParametry);
  gridGrPd->setObjectName(QStringLiteral("gridGrPd"));
  gridGrPd->poleKlucza = QStringLiteral("ID_GRPAR");
  // kolejnoscGrPd_ keeps the selected rows in the order they were picked: selecting row 5, then
  // row 2 gives [5, 2], and deselecting 5 leaves [2]. indexes() yields one index per cell, so the
  // contains check keeps each row once.
  gridGrPd->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(gridGrPd->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& dodane, const QItemSelection& usuniete) {
            for (const QModelIndex& i : usuniete.indexes()) kolejnoscGrPd_.removeAll(i.row());
            for (const QModelIndex& i : dodane.indexes())
              if (!kolejnoscGrPd_.contains(i.row())) kolejnoscGrPd_ << i.row();
          });
  // the groups listed follow the side shown
  for (QTabWidget* t : {pgGrP, pgSubPgWyd, pgSubPgDoch}) connect(t, &QTabWidget::currentChanged, this, [this] { filtrujGrupy(); });
  l->addWidget(gridGrPd, 1);
}

// Closes the classification band on every tab switch. The tab is recorded as the current kind's
// last tab only once a header record is shown and not while rgDrukClick is switching tabs, so the
// switches rgDrukClick makes are not stored.
void TfrmBudzetODruk::pgParChange(int i) {
  if (raPoziomKB1->Rozwiniety()) raPoziomKB1->Rozwin(false);
  if (rodzajNaglowka_ >= 0 && !zmianaRodzaju_) memNag[FRodzajWydruku].lastTab = i;
  // Focus moves to the format grid only when this page is the window's current page.
  if (pgPar->widget(i) == tabFormatka && okno_.pgCtrl0->currentWidget() == okno_.tabDruk) ExDBGrid1->setFocus();
  if (FRodzajWydruku == 12) filtrujGrupy();
}

// The setting is written only after Przygotuj has run, so a page that was never prepared does not
// overwrite the stored "w groszach" with the unticked default.
TfrmBudzetODruk::~TfrmBudzetODruk() {
  if (przygotowana_)
    Main::WartoscIni(QStringLiteral("BOrg_Druk"), QStringLiteral("bIsGrosze"),
                     cbGrosze->isChecked() ? QStringLiteral("T") : QStringLiteral("N"));
}

db::Connection& TfrmBudzetODruk::db() const { return GlownyModulDanych().DB; }

// Reads a field of the main module's current act row. An inactive or empty query gives an invalid
// QVariant, which callers turn into 0, an empty string or an invalid date.
QVariant TfrmBudzetODruk::uchwala(const char* pole) const {
  db::SqlQuery& u = GlownyModulDanych().qryUchwaly;
  return u.isActive() && !u.isEmpty() ? u.fieldByName(QString::fromLatin1(pole)).value() : QVariant();
}

// True when the act's trimmed TYPSPR is "KX"; with no act row it is false, so otworzWybor then
// adds the WhereUchwalyPrzed clause.
bool TfrmBudzetODruk::planUchwaly() const { return uchwala("TYPSPR").toString().trimmed() == QLatin1String("KX"); }

// The format grid is filled by FiltrujFormaty. Moving its current row runs memFmtAfterScroll, and
// a double-click prints as the "Drukuj" button does.
void TfrmBudzetODruk::zbudujFormatke() {
  tabFormatka = new QWidget;
  auto* l = new QVBoxLayout(tabFormatka);
  ExDBGrid1 = new QTableWidget(0, 3, tabFormatka);
  ExDBGrid1->setObjectName(QStringLiteral("ExDBGrid1"));
  ExDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Lp"), QStringLiteral("Opis"), QStringLiteral("Szablon")});
  ExDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ExDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ExDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  ExDBGrid1->horizontalHeader()->setStretchLastSection(true);
  ExDBGrid1->verticalHeader()->hide();
  ExDBGrid1->setColumnWidth(0, 40);
  ExDBGrid1->setColumnWidth(1, 420);
  ExDBGrid1->setMinimumHeight(120);
  connect(ExDBGrid1, &QTableWidget::currentCellChanged, this, [this] { memFmtAfterScroll(); });
  connect(ExDBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnDrukClick(); });
  l->addWidget(ExDBGrid1, 1);
  {
    // the administrator sees the current format's letters and sub-version
    auto* adm = new QHBoxLayout;
    edParamFmt = new QLineEdit(tabFormatka);
    edParamFmt->setReadOnly(true);
    DBEdit16 = new QLineEdit(tabFormatka);
    DBEdit16->setObjectName(QStringLiteral("DBEdit16"));
    DBEdit16->setReadOnly(true);
    DBEdit16->setMaximumWidth(40);
    DBEdit16->installEventFilter(this);
    adm->addWidget(edParamFmt);
    adm->addWidget(DBEdit16);
    adm->addStretch();
    l->addLayout(adm);
    // The letters and sub-version are shown only in administrator mode; a double-click on the
    // sub-version reloads the paragraph groups (eventFilter).
    for (QWidget* w : std::initializer_list<QWidget*>{edParamFmt, DBEdit16}) w->setVisible(Util::TrybAdministratora());
  }
  auto* opcje = new QGridLayout;
  auto* k1 = new QVBoxLayout;
  cbUklWyk = pole(tabFormatka, k1, "układ wykonawczy do uchwały ");
  cbGrosze = pole(tabFormatka, k1, "w groszach");
  cbJBparent = pole(tabFormatka, k1, "wg. jednostki nadrzędnej");
  cbStany = pole(tabFormatka, k1, "ze stanem środków");
  cbDrukKodZ = pole(tabFormatka, k1, "drukuj kody zadań");
  // The ticks set here and the other control defaults are what Przygotuj captures into FDomyslne,
  // the values a profile falls back to for unsaved parameters.
  cbHidePosZero = pole(tabFormatka, k1, "ukryj pozycje zerowe", true);
  cbDrukPar = pole(tabFormatka, k1, "drukuj paragrafy", true);
  cbDaneUbR = pole(tabFormatka, k1, "uwzględnij dane z ub.roku");
  cbZadN = pole(tabFormatka, k1, "wg. zadań nadrz.");
  cbBiez = pole(tabFormatka, k1, "pokaż zadania bieżące");
  cb1Rok = pole(tabFormatka, k1, "filtruj jednoroczne wg dat zadania");
  cbWPI = pole(tabFormatka, k1, "uwzględniaj zadania WPI");
  auto* rez = new QHBoxLayout;
  cbRezWyn = pole(tabFormatka, rez, "Uwzględnij zadanie \"rezerwa na wynagrodzenia\"", true);
  edRezWyn = new QLineEdit(QStringLiteral("REZWYN%"), tabFormatka);
  rez->addWidget(edRezWyn);
  k1->addLayout(rez);
  auto* font = new QHBoxLayout;
  font->addWidget(new QLabel(QStringLiteral("Zmiana rozmiaru czcionki:"), tabFormatka));
  SpinEdFontS = new QSpinBox(tabFormatka);
  // The font change is an offset from -6 to 4, starting at 0.
  SpinEdFontS->setRange(-6, 4);
  font->addWidget(SpinEdFontS);
  k1->addLayout(font);
  rgZmW = radio(tabFormatka, k1, "Pokaż pozycje planu", {"Zmienione", "Wszystkie "});
  opcje->addLayout(k1, 0, 0);
  // raPoziomK holds the band so that it can be hidden per kind and sized when the band opens.
  raPoziomK = new QWidget(tabFormatka);
  auto* lra = new QVBoxLayout(raPoziomK);
  lra->setContentsMargins(0, 0, 0, 0);
  raPoziomKB1 = new TPasek(QStringLiteral("Poziom klasyfikacji"), raPoziomK);
  raPoziomKB1->setObjectName(QStringLiteral("raPoziomKB1"));
  lra->addWidget(raPoziomKB1);
  lra->addStretch();
  QWidget* poziom = raPoziomKB1->tresc();
  auto* lp = new QVBoxLayout(poziom);
  // Starts on index 1, "dział, rozdział, paragraf".
  rgPoziomK = radio(poziom, lp, "Poziom klasyfikacji",
                    {"dział, rozdział, paragraf, grupa", "dział, rozdział, paragraf", "dział, rozdział, grupa",
                     "dział, paragraf", "dział, rozdział, paragraf, zadanie, grupa  ", "dział, rozdział, paragraf, zadanie ",
                     "dział, paragraf, grupa", "dział, rozdział", "dział, paragraf, zadanie, grupa", "dział, grupa",
                     "dział, rozdział, zadanie "},
                    1);
  cbDrukZadStd = pole(poziom, lp, "Drukuj zadania standardowe");
  cbDrZad0 = pole(poziom, lp, "Drukuj zadania nieokreślone (jako inne)");
  // The K1 panel stays hidden until memFmtAfterScroll shows it for a format and hides rgPoziomK in
  // its place.
  panelPoziomK1 = new QWidget(poziom);
  auto* lk1 = new QVBoxLayout(panelPoziomK1);
  rgPoziomK1 = radio(panelPoziomK1, lk1, "Poziom klasyfikacji",
                     {"dział, rozdział, [jednostka], paragraf, zadanie ", "dział, rozdział, [jednostka], paragraf",
                      "dział, rozdział, [jednostka]"},
                     1);
  cbPoziomK1_J = pole(panelPoziomK1, lk1, "z podziałem na jednostki");
  lp->addWidget(panelPoziomK1);
  panelPoziomK1->hide();
  // Shows the two task checkboxes only while the text chosen in rgPoziomK contains "zadanie":
  // index 5 "dział, rozdział, paragraf, zadanie " shows them, index 1 hides them. Both level
  // groups are connected to it.
  auto poziomKlik = [this] {
    const bool z = rgPoziomK->TekstWybranej().contains(QStringLiteral("zadanie"));
    cbDrukZadStd->setVisible(z);
    cbDrZad0->setVisible(z);
  };
  connect(rgPoziomK, &TGrupaRadiowa::klik, this, poziomKlik);
  connect(rgPoziomK1, &TGrupaRadiowa::klik, this, poziomKlik);
  // The items change with "z podziałem na jednostki"; setPozycje keeps the checked index.
  connect(cbPoziomK1_J, &QCheckBox::clicked, this, [this](bool on) { rgPoziomK1->setPozycje(PozycjePoziomuK1(on)); });
  // Run once by hand because the construction-time klik reached no listener; with index 1 it hides
  // both checkboxes.
  poziomKlik();
  // the band opens to the height of what it shows
  connect(raPoziomKB1, &TPasek::przedRozwinieciem, this, [this] {
    const bool k1 = !panelPoziomK1->isHidden();
    // With the K1 panel shown, the height is its size hint plus 25, otherwise 250; the width of
    // raPoziomK follows the same choice.
    raPoziomKB1->wysokoscRozwinieta = k1 ? panelPoziomK1->sizeHint().height() + 25 : 250;
    raPoziomK->setFixedWidth(k1 ? 264 : 252);
  });
  raPoziomKB1->wysokoscRozwinieta = 250;
  // Collapsed from the start; pgParChange and every page change of the window collapse it again.
  raPoziomKB1->Rozwin(false);
  opcje->addWidget(raPoziomK, 0, 1);
  pasekParF = new TPasek(QStringLiteral("Parametry formatki"), tabFormatka);
  pasekParF->setObjectName(QStringLiteral("scrlParF"));
  // scrlParF and pasekParF name the same strip.
  scrlParF = pasekParF;
  QWidget* parF = pasekParF->tresc();
  auto* lf = new QGridLayout(parF);
  const char* etykiety[] = {"Stan na dzień", "Wykonanie na dzień", "Przewidywane wykonanie na dzień"};
  QDateEdit** daty[] = {&edParDataStan, &edParDataWyk, &edParDataPWyk};
  for (int i = 0; i < 3; ++i) {
    lf->addWidget(new QLabel(QString::fromUtf8(etykiety[i]), parF), i, 0);
    *daty[i] = new QDateEdit(QDate::currentDate(), parF);
    (*daty[i])->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    (*daty[i])->setCalendarPopup(true);
    lf->addWidget(*daty[i], i, 1);
  }
  btnParDr = new QPushButton(QStringLiteral("?"), parF);
  btnParDr->setMaximumWidth(40);
  btnParDr->setObjectName(QStringLiteral("btnParDr"));
  lf->addWidget(btnParDr, 0, 2);
  memParDrMemo = new QPlainTextEdit(parF);
  memParDrMemo->setObjectName(QStringLiteral("memParDr"));
  memParDrMemo->setReadOnly(true);
  memParDrMemo->setMaximumHeight(110);
  // The memo stays hidden until btnParDr asks for it; a second press hides it (PokazParDr).
  memParDrMemo->hide();
  lf->addWidget(memParDrMemo, 3, 0, 1, 3);
  connect(btnParDr, &QPushButton::clicked, this, [this] { PokazParDr(); });
  opcje->addWidget(scrlParF, 1, 0, 1, 2);
  // Hidden until a format's view rules ask for the format parameters.
  scrlParF->hide();
  l->addLayout(opcje);
  // The format list depends on "układ wykonawczy", so a click refilters it.
  connect(cbUklWyk, &QCheckBox::clicked, this, [this] { FiltrujFormaty(); });
}

// Four text fields: three header parts in the top row and the footer below, named Nag0, Nag1, Nag2
// and Nag0f. Each field's context menu inserts markers at the cursor and saves or loads one of ten
// stored texts for that field.
void TfrmBudzetODruk::zbudujNaglowek() {
  tabNaglowek = new QWidget;
  auto* l = new QGridLayout(tabNaglowek);
  QPlainTextEdit** memo[] = {&Nag0, &Nag1, &Nag2, &Nag0f};
  const char* tytuly[] = {"Nagłówek - pole 1", "Nagłówek - pole 2", "Nagłówek - pole 3", "Tekst stopki"};
  for (int i = 0; i < 4; ++i) {
    auto* p = new QPlainTextEdit(tabNaglowek);
    p->setObjectName(QStringLiteral("Nag%1").arg(i < 3 ? QString::number(i) : QStringLiteral("0f")));
    p->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(p, &QWidget::customContextMenuRequested, this, [this, p, i](const QPoint& pt) {
      // The word in the insert labels is entry 5 of uConstSlw::SlowaUchwalDecyzji when
      // dmMain::TrybDokumentow is 1, and entry 4 otherwise.
      const QString slowo = uConstSlw::SlowaUchwalDecyzji[4 + (dmMain::TrybDokumentow == 1 ? 1 : 0)];
      QMenu m(this);
      // Focus is set first because WstawZnacznik writes only into the field that has focus.
      m.addAction(QStringLiteral("wstaw: &numer ") + slowo, this, [this, p] { p->setFocus(); WstawZnacznik(QStringLiteral("<NR_U>")); });
      m.addAction(QStringLiteral("wstaw: &data ") + slowo, this, [this, p] { p->setFocus(); WstawZnacznik(QStringLiteral("<DATA_U>")); });
      m.addAction(QStringLiteral("wstaw: &wersja BOrg"), this, [this, p] { p->setFocus(); WstawZnacznik(QStringLiteral("<WERSJA>")); });
      m.addAction(QStringLiteral("wstaw: data &zatwierdzenia BOrg"), this,
                  [this, p] { p->setFocus(); WstawZnacznik(QStringLiteral("<DATA_ZATW>")); });
      QMenu* zapisz = m.addMenu(QStringLiteral("&Zapisz tekst standardowy"));
      QMenu* wczytaj = m.addMenu(QStringLiteral("&Wczytaj tekst standardowy"));
      // Versions 1 to 10; the field index i and version v are captured by value for each action.
      for (int v = 1; v <= 10; ++v) {
        zapisz->addAction(QStringLiteral("wersja %1").arg(v), this, [this, i, v] { ZapiszTekstStd(i, v); });
        wczytaj->addAction(QStringLiteral("wersja %1").arg(v), this, [this, i, v] { CzytajTekstStd(i, v); });
      }
      m.exec(p->mapToGlobal(pt));
    });
    *memo[i] = p;
    // Header parts: label in row 0 and text in row 1, one column each. Footer: label in row 2 and
    // text in row 3 across two columns, next to the footer options in column 2.
    l->addWidget(new QLabel(QString::fromUtf8(tytuly[i]), tabNaglowek), i < 3 ? 0 : 2, i < 3 ? i : 0);
    l->addWidget(p, i < 3 ? 1 : 3, i < 3 ? i : 0, 1, i < 3 ? 1 : 2);
  }
  auto* stopka = new QVBoxLayout;
  cbPgFtNumSeparator = pole(tabNaglowek, stopka, "Kreska oddzielająca");
  cbPgFtText = pole(tabNaglowek, stopka, "Tekst stopki");
  auto* nr = new QHBoxLayout;
  nr->addWidget(new QLabel(QStringLiteral("Rozpocznij numerację od"), tabNaglowek));
  NumPg = new QSpinBox(tabNaglowek);
  // Page numbering starts from any value from 0 to 9999, 1 by default.
  NumPg->setRange(0, 9999);
  NumPg->setValue(1);
  nr->addWidget(NumPg);
  stopka->addLayout(nr);
  l->addLayout(stopka, 3, 2);
  auto* numeracja = new QHBoxLayout;
  rgPgFtNumFormat = radio(tabNaglowek, numeracja, "Postać", {"brak numeracji", "<nr strony>", "<nr strony> / <stron>"});
  rgPgFtNumText = radio(tabNaglowek, numeracja, "Tekst", {"brak tekstu", "- ... -", "Strona: ..."});
  // Alignment starts on index 2, "do prawej".
  rgPgFtNumAlign = radio(tabNaglowek, numeracja, "Wyrównanie", {"do lewej", "do środka", "do prawej"}, 2);
  l->addLayout(numeracja, 4, 0, 1, 3);
}

// Builds the five expenditure sub-tabs. The dotation builder at the end also fills tabDotD, which
// zbudujDochody adds to its own tab widget.
void TfrmBudzetODruk::zbudujWydatki() {
  tabWydatki = new QWidget;
  auto* l = new QVBoxLayout(tabWydatki);
  pgSubPgWyd = new QTabWidget(tabWydatki);
  l->addWidget(pgSubPgWyd);
  tabZadW = new QWidget;
  {
    auto* z = new QVBoxLayout(tabZadW);
    rgGrZDW = radio(tabZadW, z, "Pokaż: ", {"Wszystkie", "Wybrany rodzaj"});
    cbGrZDW = pole(tabZadW, z, "Uwzględnij w kwotach planu", true);
    // No marked list: this grid is a single choice, and SetPar stores the KOD of its current row.
    gridGrZDW = siatka(tabZadW, z, nullptr, "ID_GRZ", kPolaGrupZ, kTytulyGrupP);
    pgSubPgWyd->addTab(tabZadW, QStringLiteral("Zadania"));
  }
  tabGrZW = new QWidget;
  {
    auto* z = new QVBoxLayout(tabGrZW);
    rgGrZW = radio(tabGrZW, z, "Pokaż: ", {"Wszystkie zadania", "Wybrane grupy zadań"});
    cbGrZW = pole(tabGrZW, z, "Uwzględnij w kwotach planu", true);
    auto* szukaj = new QLineEdit(QStringLiteral("szukaj..."), tabGrZW);
    z->addWidget(szukaj);
    gridGrZW = siatka(tabGrZW, z, &FGrZW, "ID_GRZ", kPolaGrupZ, kTytulyGrupP);
    // Search jumps by prefix on KOD; see PolaczWyszukiwanie.
    gridGrZW->PolaczWyszukiwanie(szukaj, QStringLiteral("KOD"));
    auto* r = new QHBoxLayout;
    btnSetRezGrZ = przycisk(tabGrZW, r, "Ustaw jako \"Rezerwa\"");
    edRezGrZ = new QLineEdit(tabGrZW);
    edRezGrZ->setReadOnly(true);
    r->addWidget(edRezGrZ);
    z->addLayout(r);
    // Stores the current group code as the reserve setting and shows it in edRezGrZ.
    connect(btnSetRezGrZ, &QPushButton::clicked, this, [this] { btnSetRezGrZClick(); });
    pgSubPgWyd->addTab(tabGrZW, QStringLiteral("Grupy zadań"));
  }
  tabParW = new QWidget;
  {
    auto* z = new QVBoxLayout(tabParW);
    rgGrParSel = radio(tabParW, z, "Pokaż:grupy paragrafów:", {"Wszystkie", "Wybrane"});
    auto* pr = new QHBoxLayout;
    cbGrParOld = pole(tabParW, pr, "sprzed 2019");
    cbGrParNew = pole(tabParW, pr, "od 2019");
    z->addLayout(pr);
    auto* szukaj = new QLineEdit(QStringLiteral("szukaj..."), tabParW);
    z->addWidget(szukaj);
    gridGrParSel = siatka(tabParW, z, &FGrParSel, "ID_GRPAR", kPolaGrupP, kTytulyGrupP);
    gridGrParSel->PolaczWyszukiwanie(szukaj, QStringLiteral("KOD_GRPAR"));
    // Each box adds or removes its preset in FGrParSel through zastosujPreset; both boxes are
    // enabled only while "Wybrane" is chosen.
    connect(cbGrParOld, &QCheckBox::clicked, this, [this] { zastosujPreset(cbGrParOld); });
    connect(cbGrParNew, &QCheckBox::clicked, this, [this] { zastosujPreset(cbGrParNew); });
    pgSubPgWyd->addTab(tabParW, QStringLiteral("Paragrafy"));
  }
  tabSumW = new QWidget;
  {
    auto* z = new QVBoxLayout(tabSumW);
    cbSumRZ = pole(tabSumW, z, "Sumuj wg. rodzajów zadań");
    cbSumGrP = pole(tabSumW, z, "Sumuj wg. grup paragrafów", true);
    rgGrP = radio(tabSumW, z, "Pokazuj sumy:", {"Wszystkie grupy paragrafów", "Wybrane grupy paragrafów"});
    gridGrP = siatka(tabSumW, z, &FGrP, "ID_GRPAR", kPolaGrupP, kTytulyGrupP);
    pgSubPgWyd->addTab(tabSumW, QStringLiteral("Sumowanie"));
  }
  tabDotW = new QWidget;
  {
    auto* z = new QVBoxLayout(tabDotW);
    // Starts on "Samodzielnie"; Przygotuj then sets the stored choice.
    rgParDot = radio(tabDotW, z, "Wybierz grupy paragrafów dotacyjnych", {"Automatycznie", "Samodzielnie"}, 1);
    cbGrZDot = pole(tabDotW, z, "Grupy zadań");
    cbGrZDot->setToolTip(QStringLiteral("Czy uwzględnić dotacyjne grupy zadań\nD1Po, D1Pr, D1C, D2Po, D2Pr i D2C?"));
    auto* styl = przycisk(tabDotW, z, "Zapisz to ustawienie");
    // Stores the chosen way and the task-group flag as set 'S' along with the current entries.
    connect(styl, &QPushButton::clicked, this, [this] { ZapiszDotacje('S'); });
    pnlParDot = new QWidget(tabDotW);
    z->addWidget(pnlParDot);
    // The initial index 1 fired no klik, so the panel and the checkbox both start visible until
    // Przygotuj calls setItemIndex with the stored choice.
    connect(rgParDot, &TGrupaRadiowa::klik, this, [this](int i) {
      pnlParDot->setVisible(i == 1);
      cbGrZDot->setVisible(i != 1);
    });
    pgSubPgWyd->addTab(tabDotW, QStringLiteral("Dotacje"));
  }
  // Lays out six read-only edits for the codes od to od+5 of KodyDotacji, a group grid with no
  // marked list, and save and load buttons bound to the set letter. od is 0 for the expenditure
  // panel and 6 for the revenue tab, so positions 0-5 of edDotacje belong to gridGrPdotW and 6-11
  // to gridGrPdotD.
  auto dotacje = [this](QWidget* strona, int od, TSiatkaWyboru*& grid, char zestaw) {
    auto* z = new QGridLayout(strona);
    const char* kol[] = {"podmiotowe", "przedmiotowe", "celowe"};
    for (int c = 0; c < 3; ++c) z->addWidget(new QLabel(QString::fromUtf8(kol[c]), strona), 0, c + 1);
    z->addWidget(new QLabel(QStringLiteral("sektora finansów publicznych"), strona), 1, 0);
    z->addWidget(new QLabel(QStringLiteral("spoza sektora finansów publicznych"), strona), 2, 0);
    for (int i = 0; i < 6; ++i) {
      auto* e = new QLineEdit(strona);
      e->setReadOnly(true);
      e->setObjectName(QStringLiteral("ed") + BudzetOUstawienia::KodyDotacji()[od + i]);
      e->installEventFilter(this);
      edDotacje[od + i] = e;
      // Two rows by three columns: i = 4 lands in row 2 ("spoza sektora") and column 2
      // ("przedmiotowe").
      z->addWidget(e, 1 + i / 3, 1 + i % 3);
    }
    // Entries are taken from this grid's current row by a double-click on an edit (eventFilter);
    // rows cannot be marked.
    grid = new TSiatkaWyboru(kPolaGrupP, kTytulyGrupP, strona);
    z->addWidget(grid, 3, 0, 1, 4);
    auto* p = new QHBoxLayout;
    auto* zap = przycisk(strona, p, "Zapisz ten zestaw grup dotacyjnych");
    auto* wcz = przycisk(strona, p, "Wczytaj zestaw grup dotacyjnych");
    auto* hlp = przycisk(strona, p, "?");
    connect(zap, &QPushButton::clicked, this, [this, zestaw] { ZapiszDotacje(zestaw); });
    connect(wcz, &QPushButton::clicked, this, [this, zestaw] { WczytajDotacje(zestaw); });
    connect(hlp, &QPushButton::clicked, this, [this] {
      gui::messageBox().show(QStringLiteral("1. wybrać grupę na liście,\n2. dwukrotnie kliknąć lewym przyciskiem myszy\n"
                                            "   na właściwym polu edycyjnym."),
                             QStringLiteral("Określanie grup dotacji"), gui::MsgIcon::Information);
    });
    z->addLayout(p, 4, 0, 1, 4);
  };
  dotacje(pnlParDot, 0, gridGrPdotW, 'W');
  tabDotD = new QWidget;
  dotacje(tabDotD, 6, gridGrPdotD, 'D');
}

// Builds the revenue sub-tabs, ending with the shared tabDotD that zbudujWydatki filled.
void TfrmBudzetODruk::zbudujDochody() {
  tabDochody = new QWidget;
  auto* l = new QVBoxLayout(tabDochody);
  pgSubPgDoch = new QTabWidget(tabDochody);
  l->addWidget(pgSubPgDoch);
  auto* zad = new QWidget;
  {
    auto* z = new QVBoxLayout(zad);
    rgGrZDWD = radio(zad, z, "Pokaż: ", {"Wszystkie", "Wybrany rodzaj"});
    cbGrZDWD = pole(zad, z, "Uwzględnij w kwotach planu", true);
    // The two task grids of this page have no marked list, so each is a single choice by current
    // row.
    gridGrZDWD = siatka(zad, z, nullptr, "ID_GRZ", kPolaGrupZ, kTytulyGrupP);
    pgSubPgDoch->addTab(zad, QStringLiteral("Zadania"));
  }
  auto* grz = new QWidget;
  {
    auto* z = new QVBoxLayout(grz);
    rgGrZDW0 = radio(grz, z, "Pokaż: ", {"Wszystkie zadania", "Wybrane grupy zadań"});
    cbGrZDW0 = pole(grz, z, "Uwzględnij w kwotach planu", true);
    gridGrZDW0 = siatka(grz, z, nullptr, "ID_GRZ", kPolaGrupZ, kTytulyGrupP);
    pgSubPgDoch->addTab(grz, QStringLiteral("Grupy zadań"));
  }
  auto* par = new QWidget;
  {
    auto* z = new QVBoxLayout(par);
    rgGrParDSel = radio(par, z, "Pokaż:grupy paragrafów:", {"Wszystkie", "Wybrane"});
    cbGrParDSel = pole(par, z, "Uwzględnij w kwotach planu", true);
    auto* szukaj = new QLineEdit(QStringLiteral("szukaj..."), par);
    z->addWidget(szukaj);
    gridGrParDSel = siatka(par, z, &FGrParDSel, "ID_GRPAR", kPolaGrupP, kTytulyGrupP);
    gridGrParDSel->PolaczWyszukiwanie(szukaj, QStringLiteral("KOD_GRPAR"));
    pgSubPgDoch->addTab(par, QStringLiteral("Paragrafy"));
  }
  auto* sum = new QWidget;
  {
    auto* z = new QVBoxLayout(sum);
    rgGrP0 = radio(sum, z, "Pokazuj sumy:", {"Wszystkie grupy paragrafów", "Wybrane grupy paragrafów"});
    gridGrP0 = siatka(sum, z, &FGrP0, "ID_GRPAR", kPolaGrupP, kTytulyGrupP);
    pgSubPgDoch->addTab(sum, QStringLiteral("Sumowanie"));
  }
  pgSubPgDoch->addTab(tabDotD, QStringLiteral("Dotacje"));
  // the grids of a "Wybrane" choice are enabled only on it
  const std::pair<TGrupaRadiowa*, QWidget*> pary[] = {
      {rgGrZDW0, gridGrZDW0}, {rgGrParDSel, gridGrParDSel}, {rgGrParSel, gridGrParSel}, {rgGrP0, gridGrP0}};
  // Each grid starts disabled and follows its radio group; a disabled grid also ignores Space and
  // double-click, since Przelacz returns at once.
  for (const auto& [rg, g] : pary) {
    g->setEnabled(false);
    connect(rg, &TGrupaRadiowa::klik, this, [this, g = g](int i) {
      g->setEnabled(i == 1);
      if (g == gridGrParSel) {
        cbGrParOld->setEnabled(i == 1);
        cbGrParNew->setEnabled(i == 1);
      }
    });
  }
  // Matches the initial "Wszystkie" choice, which sent no klik.
  cbGrParOld->setEnabled(false);
  cbGrParNew->setEnabled(false);
}

// Builds the unit tabs: unit types with a marked list, and the budget parts, which Przygotuj shows
// only for TypJST "M".
void TfrmBudzetODruk::zbudujJednostki() {
  tabJednostki = new QWidget;
  auto* l = new QVBoxLayout(tabJednostki);
  pgJedn = new QTabWidget(tabJednostki);
  l->addWidget(pgJedn);
  auto* typ = new QWidget;
  auto* z = new QVBoxLayout(typ);
  rgTypyJ = radio(typ, z, "Typy jednostek", {"Wszystkie", "Wybrane"});
  cbTypyJ = pole(typ, z, "Uwzględnij w kwotach planu", true);
  gridTypyJ = siatka(typ, z, &FTypyJ, "TYP_JB", {QStringLiteral("TYP_JB"), QStringLiteral("NAZWA")},
                     {QStringLiteral("Typ"), QStringLiteral("Nazwa")});
  auto* p = new QHBoxLayout;
  auto* usun = przycisk(typ, p, "Usuń zaznaczenie");
  // "B" alternately marks and unmarks the budget types (zaznaczBudzetowe).
  btn1gridTypyJ = przycisk(typ, p, "B");
  btn1gridTypyJ->setToolTip(QStringLiteral("Zaznacz budżetowe"));
  z->addLayout(p);
  rgJBZm = radio(typ, z, "Jednostki", {"Wszystkie", "Tylko ze zmianmi"});
  connect(usun, &QPushButton::clicked, this, [this] {
    FTypyJ.clear();
    gridTypyJ->Odswiez();
  });
  connect(btn1gridTypyJ, &QPushButton::clicked, this, [this] { zaznaczBudzetowe(); });
  // The type grid and its buttons work only while "Wybrane" is chosen.
  for (QWidget* w : std::initializer_list<QWidget*>{gridTypyJ, usun, btn1gridTypyJ}) w->setEnabled(false);
  connect(rgTypyJ, &TGrupaRadiowa::klik, this, [this, usun](int i) {
    for (QWidget* w : std::initializer_list<QWidget*>{gridTypyJ, usun, btn1gridTypyJ}) w->setEnabled(i == 1);
  });
  pgJedn->addTab(typ, QStringLiteral("Typ jednostki"));
  tabCzesci = new QWidget;
  auto* c = new QVBoxLayout(tabCzesci);
  cbTypPG_G = pole(tabCzesci, c, "Część gminna", true);
  cbTypPG_P = pole(tabCzesci, c, "Część powiatowa", true);
  // At least one part stays ticked: with only G ticked, unticking G ticks P, and the same the
  // other way round.
  connect(cbTypPG_G, &QCheckBox::clicked, this, [this] {
    if (!cbTypPG_G->isChecked() && !cbTypPG_P->isChecked()) cbTypPG_P->setChecked(true);
  });
  connect(cbTypPG_P, &QCheckBox::clicked, this, [this] {
    if (!cbTypPG_G->isChecked() && !cbTypPG_P->isChecked()) cbTypPG_G->setChecked(true);
  });
  c->addStretch();
  pgJedn->addTab(tabCzesci, QStringLiteral("Części budżetu"));
}

// Four choice boxes above a tab widget whose pages stay hidden until their box picks "Wybrane".
// The chapter and parent-task lists are queried only then, through otworzWybor, and only once
// until the "otwarta" flag is cleared.
void TfrmBudzetODruk::zbudujWybor() {
  tabWybor = new QWidget;
  auto* l = new QVBoxLayout(tabWybor);
  auto* gora = new QGridLayout;
  auto grupa = [&](const char* tytul, TGrupaRadiowa*& rg, const char* rgTytul, QCheckBox*& cb, int k) {
    auto* g = new QGroupBox(QString::fromUtf8(tytul), tabWybor);
    auto* gl = new QVBoxLayout(g);
    rg = radio(g, gl, rgTytul, {"Wszystkie", "Wybrane"});
    cb = pole(g, gl, "Uwzględnij w kwotach planu", true);
    gora->addWidget(g, 0, k);
    return g;
  };
  grupa("Rozdziały", rgRozdzSel, "  Pokaż rozdziały:  ", cbRozdzSel, 0);
  gbZadNSel = grupa("Zadania nadrzędne", rgZadNSel, "Pokaż zadania (nadrzędne):", cbZadNSel, 1);
  grupa("Rodzaj zadania", rgRodzZ, "Pokaż rodzaje zadań:", cbRodzZSel, 2);
  gbZrFSel = grupa("Źródła finansowania", rgZrFSel, "Pokaż źródła finansowania", cbZrFSel, 3);
  // The sources box also chooses between single sources and source types, with types as the
  // default.
  rgZrTypZr = radio(gbZrFSel, gbZrFSel->layout(), "", {"źródła", "typy żródeł"}, 1);
  cbFiltrSelZ = pole(gbZadNSel, gbZadNSel->layout(), "filtruj", true);
  // Only a list already loaded is reloaded: the flag is cleared so otworzWybor queries again with
  // or without the flow filter.
  connect(cbFiltrSelZ, &QCheckBox::clicked, this, [this] {
    if (!gridZadNSel->property("otwarta").toBool()) return;
    gridZadNSel->setProperty("otwarta", false);
    otworzWybor(1);
  });
  l->addLayout(gora);
  pgParSel = new QTabWidget(tabWybor);
  l->addWidget(pgParSel, 1);
  // Each selection page is added hidden; pokaz shows it and makes it current when its box picks
  // "Wybrane".
  auto strona = [&](QWidget*& s, const char* nazwa) {
    s = new QWidget;
    new QVBoxLayout(s);
    pgParSel->addTab(s, QString::fromUtf8(nazwa));
    pgParSel->setTabVisible(pgParSel->indexOf(s), false);
  };
  strona(tabSelRozdz, "Rozdziały");
  strona(tabSelZadN, "Zadania");
  strona(tabSelRodzZ, "Rodzaj zadania");
  strona(tabSelZrF, "Źródła finansowania");
  // Chapters are marked by ROZDZIAL.
  gridRozdzSel = siatka(tabSelRozdz, tabSelRozdz->layout(), &FRozdzSel, "ROZDZIAL",
                        {QStringLiteral("DZIAL"), QStringLiteral("ROZDZIAL"), QStringLiteral("NAZWA")},
                        {QStringLiteral("Dział"), QStringLiteral("Rozdział"), QStringLiteral("Nazwa")});
  // Parent tasks are marked by ZAD_PARENT; the query in otworzWybor returns these shown fields.
  gridZadNSel = siatka(tabSelZadN, tabSelZadN->layout(), &FZadNSel, "ZAD_PARENT",
                       {QStringLiteral("KOD_R"), QStringLiteral("PRZEPLYW"), QStringLiteral("NAZWA")},
                       {QStringLiteral("Kod"), QStringLiteral("."), QStringLiteral("Nazwa")});
  gridRodzZ = siatka(tabSelRodzZ, tabSelRodzZ->layout(), nullptr, "ID_GRZ", kPolaGrupZ, kTytulyGrupP);
  // The key starts as ID_TYP, matching the default "typy żródeł"; the handler below switches it.
  gridZrFSel = siatka(tabSelZrF, tabSelZrF->layout(), &FZrFSel, "ID_TYP", kPolaGrupZ, kTytulyGrupP);
  auto pokaz = [this](QWidget* s, bool on) {
    pgParSel->setTabVisible(pgParSel->indexOf(s), on);
    if (on) pgParSel->setCurrentWidget(s);
  };
  connect(rgRodzZ, &TGrupaRadiowa::klik, this, [=, this](int i) { pokaz(tabSelRodzZ, i == 1); });
  connect(rgZrFSel, &TGrupaRadiowa::klik, this, [=, this](int i) { pokaz(tabSelZrF, i == 1); });
  connect(rgRozdzSel, &TGrupaRadiowa::klik, this, [=, this](int i) {
    pokaz(tabSelRozdz, i == 1);
    if (i == 1) otworzWybor(0);
  });
  connect(rgZadNSel, &TGrupaRadiowa::klik, this, [=, this](int i) {
    pokaz(tabSelZadN, i == 1);
    if (i == 1) otworzWybor(1);
  });
  connect(rgZrTypZr, &TGrupaRadiowa::klik, this, [this](int i) {
    // the same marks serve both modes
    gridZrFSel->poleKlucza = i == 0 ? QStringLiteral("ID_ZRFIN") : QStringLiteral("ID_TYP");
    // Before Przygotuj only the key changes; wczytajSlowniki later re-sets the current index to
    // run the load.
    if (!przygotowana_) return;
    gridZrFSel->Wczytaj(db(), i == 0 ? QStringLiteral("SELECT ID_ZRFIN, KOD_ZRFIN AS KOD, NAZWA FROM KX_S_ZRFIN ORDER BY KOD_ZRFIN")
                                     : QStringLiteral("SELECT ID_TYP, KOD, NAZWA FROM KX_S_TYPY_ZRFIN ORDER BY KOD"));
  });
}

// Builds the profile band: a list with filters, code and name edits, an availability box and
// buttons, plus an info panel that swaps places with the list. Opening the band hides the kind
// list and the options, and closing it brings them back (setscmBandProfWpar).
void TfrmBudzetODruk::zbudujProfile(QWidget* pasek) {
  scmBandProfW = new TPasek(QStringLiteral("Profile wydruków"), pasek);
  scmBandProfW->setObjectName(QStringLiteral("scmBandProfW"));
  auto* zew = new QVBoxLayout(pasek);
  zew->setContentsMargins(0, 0, 0, 0);
  zew->addWidget(scmBandProfW);
  zew->addStretch();
  QWidget* g = scmBandProfW->tresc();
  auto* lz = new QVBoxLayout(g);
  // the information panel takes the place of the list above the buttons while it is shown
  listaProf_ = new QWidget(g);
  auto* l = new QVBoxLayout(listaProf_);
  l->setContentsMargins(0, 0, 0, 0);
  lz->addWidget(listaProf_, 1);
  scrlInfoProf = new QScrollArea(g);
  scrlInfoProf->setWidgetResizable(true);
  scrlInfoProf->hide();
  lz->addWidget(scrlInfoProf, 1);
  auto* pokaz = new QGroupBox(QStringLiteral("Pokaż profile"), g);
  auto* pl = new QHBoxLayout(pokaz);
  cbProfOg = pole(pokaz, pl, "ogólnie dostępne", true);
  cbProfMy = pole(pokaz, pl, "moje", true);
  l->addWidget(pokaz);
  gridProf = new QTableWidget(0, 2, g);
  gridProf->setObjectName(QStringLiteral("gridProf"));
  gridProf->setHorizontalHeaderLabels({QStringLiteral("Kod"), QStringLiteral("Nazwa")});
  gridProf->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridProf->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridProf->verticalHeader()->hide();
  gridProf->horizontalHeader()->setStretchLastSection(true);
  l->addWidget(gridProf);
  Ed_KodProf = new QLineEdit(g);
  // Profile code up to 10 characters and name up to 250.
  Ed_KodProf->setMaxLength(10);
  Ed_KodProf->setPlaceholderText(QStringLiteral("Kod"));
  Ed_NazwaProf = new QLineEdit(g);
  Ed_NazwaProf->setMaxLength(250);
  Ed_NazwaProf->setPlaceholderText(QStringLiteral("Nazwa"));
  l->addWidget(Ed_KodProf);
  l->addWidget(Ed_NazwaProf);
  Ed_DostProf = pole(g, l, "profil ogólnie dostępny", true);
  auto* p = new QHBoxLayout;
  btnNewProf = przycisk(g, p, "Nowy");
  btnSaveProf = przycisk(g, p, "Zapisz");
  btnReadProf = przycisk(g, p, "Wczytaj");
  btnDelProf = przycisk(g, p, "Usuń");
  btnInfoProf = przycisk(g, p, "i");
  lz->addLayout(p);
  // The label has no parent here; setWidget below makes the scroll area its owner.
  lblInfoProf = new QLabel(QStringLiteral("<B>Info</B>"));
  lblInfoProf->setTextFormat(Qt::RichText);
  lblInfoProf->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A press on the label or the area's viewport closes the info panel through btnInfoProf
  // (eventFilter).
  lblInfoProf->installEventFilter(this);
  scrlInfoProf->setWidget(lblInfoProf);
  scrlInfoProf->viewport()->installEventFilter(this);
  connect(cbProfOg, &QCheckBox::clicked, this, [this] { OdswiezProfile(); });
  connect(cbProfMy, &QCheckBox::clicked, this, [this] { OdswiezProfile(); });
  connect(btnNewProf, &QPushButton::clicked, this, [this] { btnNewProfClick(); });
  connect(btnSaveProf, &QPushButton::clicked, this, [this] { btnSaveProfClick(); });
  connect(btnReadProf, &QPushButton::clicked, this, [this] { btnReadProfClick(); });
  connect(btnDelProf, &QPushButton::clicked, this, [this] { btnDelProfClick(); });
  connect(btnInfoProf, &QPushButton::clicked, this, [this] {
    const bool pokaz = scrlInfoProf->isHidden();
    scrlInfoProf->setVisible(pokaz);
    listaProf_->setVisible(!pokaz);
  });
  connect(scmBandProfW, &TPasek::przedRozwinieciem, this, [this] { setscmBandProfWpar(false); });
  connect(scmBandProfW, &TPasek::przedZwinieciem, this, [this] { setscmBandProfWpar(true); });
  // Shows the chosen profile. userId 0 means a general profile, the same rule btnSaveProfClick
  // uses when saving, and the availability box is locked until the code or name is edited.
  connect(gridProf, &QTableWidget::currentCellChanged, this, [this](int w) {
    if (w < 0 || w >= profile_.size()) return;
    Ed_KodProf->setText(profile_[w].kod);
    Ed_NazwaProf->setText(profile_[w].nazwa);
    Ed_DostProf->setChecked(profile_[w].userId == 0);
    Ed_DostProf->setEnabled(false);
  });
  // general or own is chosen only while a profile is new or edited
  Ed_DostProf->setEnabled(false);
  for (QLineEdit* e : {Ed_KodProf, Ed_NazwaProf})
    connect(e, &QLineEdit::textEdited, this, [this] { Ed_DostProf->setEnabled(true); });
}

// Handles four cases: a double-click on the sub-version reloads the groups; a press on the info
// panel closes it; Delete in a group-list edit clears its text and ids; a double-click or Delete
// on a dotation edit sets or clears that entry.
bool TfrmBudzetODruk::eventFilter(QObject* o, QEvent* e) {
  if (o == DBEdit16 && e->type() == QEvent::MouseButtonDblClick) {
    wczytajGrupyP();
    return true;
  }
  if ((o == lblInfoProf || o == scrlInfoProf->viewport()) && e->type() == QEvent::MouseButtonPress) {
    btnInfoProf->click();
    return true;
  }
  auto* ed = qobject_cast<QLineEdit*>(o);
  if (ed && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    // QMap::key gives an empty string for an edit that is not a group-list edit, and then the
    // dotation checks below run instead.
    const QString kod = edGrP.key(ed);
    if (!kod.isEmpty()) {
      SetGrPDLists(kod, QString(), QString());
      return true;
    }
  }
  // i is the edit's position in edDotacje; only positions below kLiczbaDotacji are treated as
  // dotation edits.
  const int i = ed ? int(std::find(edDotacje.begin(), edDotacje.end(), ed) - edDotacje.begin()) : -1;
  if (i >= 0 && i < BudzetOUstawienia::kLiczbaDotacji) {
    const QString kod = BudzetOUstawienia::KodyDotacji()[i];
    if (e->type() == QEvent::MouseButtonDblClick) {
      // Positions 0-5 take the group from the expenditure grid and the others from the revenue
      // grid.
      TSiatkaWyboru* g = i < 6 ? gridGrPdotW : gridGrPdotD;
      // With no current row the double-click is swallowed and nothing changes.
      if (g->currentRow() >= 0) {
        FDotacje.Ustaw(kod, g->Biezacy(QStringLiteral("KOD_GRPAR")).toString(), g->Biezacy(QStringLiteral("ID_GRPAR")).toInt(),
                       g->Biezacy(QStringLiteral("NAZWA")).toString());
        ed->setText(FDotacje.wpisy[i].tekst);
        ed->setToolTip(FDotacje.wpisy[i].opis);
      }
      return true;
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
      FDotacje.Ustaw(kod, QString(), 0, QString());
      ed->clear();
      ed->setToolTip(QString());
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

// Fills every dictionary grid. Task groups with TYP_GR other than 1 go to the group grids, and
// TYP_GR 1 rows go to the task-kind grids.
void TfrmBudzetODruk::wczytajSlowniki() {
  db::Connection& c = db();
  wczytajGrupyP();
  const QString grupyZ = QStringLiteral("SELECT ID_GRZ, KOD, NAZWA FROM KX_S_GRUPYZ WHERE TYP_GR <> 1 ORDER BY KOD");
  for (TSiatkaWyboru* g : {gridGrZ, gridGrZW, gridGrZDW0}) g->Wczytaj(c, grupyZ);
  const QString rodzajeZ = QStringLiteral("SELECT ID_GRZ, KOD, NAZWA FROM KX_S_GRUPYZ WHERE TYP_GR = 1 ORDER BY KOD");
  for (TSiatkaWyboru* g : {gridGrZDW, gridGrZDWD, gridRodzZ}) g->Wczytaj(c, rodzajeZ);
  gridTypyJ->Wczytaj(c, QStringLiteral("SELECT * FROM KX_S_JB_TYPY ORDER BY TYP_JB"));
  // Re-setting the current index emits klik; now that przygotowana_ is true, the handler loads the
  // sources or source types.
  rgZrTypZr->setItemIndex(rgZrTypZr->ItemIndex());
}

// The same statement fills all seven paragraph-group grids. PRZEPLYW, ROK_OD, ROK_DO and RODZAJ
// are fetched for filtrujGrupy even though they are not shown.
void TfrmBudzetODruk::wczytajGrupyP() {
  const QString grupyP = QStringLiteral("SELECT ID_GRPAR, KOD_GRPAR, NAZWA, KOD_0, PRZEPLYW, ROK_OD, ROK_DO, RODZAJ FROM KX_S_GRUPY_PAR_X "
                                        "WHERE RODZAJ = 0 "
                                        "ORDER BY KOD_R, LEVEL_GRP, KOD_GRPAR");
  for (TSiatkaWyboru* g : {gridGrParSel, gridGrP0, gridGrP, gridGrParDSel, gridGrPdotW, gridGrPdotD, gridGrPd})
    g->Wczytaj(db(), grupyP);
  // Row numbers recorded for the previous rows no longer refer to the same groups.
  kolejnoscGrPd_.clear();
  // The hidden flags are worked out again for the new rows.
  filtrujGrupy();
}

// Loads the chapter list (0) or the parent-task list (1) of the unit plans tied to the current
// version, once per opening. When planUchwaly is false, a clause from
// dmBudzetJdruk::WhereUchwalyPrzed is OR-ed into the plan condition.
void TfrmBudzetODruk::otworzWybor(int ktory) {
  TSiatkaWyboru* g = ktory == 0 ? gridRozdzSel : gridZadNSel;
  if (g->property("otwarta").toBool()) return;
  const bool zmiana = !planUchwaly();
  QStringList l;
  if (ktory == 0) {
    l << QStringLiteral("SELECT DISTINCT poz.DZIAL, poz.ROZDZIAL, sr.NAZWA FROM KX_BUDZET_J_POZ poz")
      << QStringLiteral("JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW")
      << QStringLiteral("LEFT OUTER JOIN S_ROZDZ sr ON poz.ROZDZIAL = sr.ROZDZIAL AND :DATA_U BETWEEN sr.DPOCZ AND sr.DKON")
      << QStringLiteral("JOIN KX_UCHWALY u ON bj.ID_UCHWALY = u.ID_UCHWALY")
      << QStringLiteral("WHERE (bj.IDSPRAW IN (SELECT ID_BUD_J FROM KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW)");
    if (zmiana) l << dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral(" OR ( "), QStringLiteral("u"), QStringLiteral("bj"), true) + QStringLiteral(") ");
    // Positions with a null or empty chapter are left out.
    l << QStringLiteral(") AND NOT (poz.ROZDZIAL IS NULL OR poz.ROZDZIAL='')");
  } else {
    // Only tasks with a parent, valid at :DATA_U and with ID_UCHWALY of at least 0, take part; the
    // parent's name is joined under the same date rule.
    l << QStringLiteral("SELECT DISTINCT poz.PRZEPLYW, zad.ZAD_PARENT, zad.KOD_R, zadN.KOD_Z, zadN.NAZWA FROM KX_BUDZET_J_POZ poz")
      << QStringLiteral("JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW")
      << QStringLiteral("JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA AND (:DATA_U BETWEEN zad.DATAH_OD and zad.DATAH_DO) "
                        "AND (zad.ID_UCHWALY>=0))")
      << QStringLiteral("LEFT OUTER JOIN KX_ZADANIA zadN ON (zadN.ID_ZADANIA=zad.ZAD_PARENT AND (:DATA_U BETWEEN zadN.DATAH_OD "
                        "AND zadN.DATAH_DO) AND (zadN.ID_UCHWALY>=0))")
      << QStringLiteral("WHERE zad.ZAD_PARENT > 0 AND (bj.IDSPRAW IN (SELECT ID_BUD_J FROM KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW)");
    if (zmiana)
      l << QStringLiteral(" OR bj.IDSPRAW IN (SELECT IDSPRAW FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY ") +
               dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true) +
               QStringLiteral(")");
    l << QStringLiteral(")");
    // One parameter per flow character: FPrzeplywy "DWS" adds "AND poz.PRZEPLYW IN (:PRZ0, :PRZ1,
    // :PRZ2)" bound to "D", "W" and "S".
    if (cbFiltrSelZ->isChecked() && !FPrzeplywy.isEmpty()) {
      QStringList litery;
      for (int i = 0; i < FPrzeplywy.size(); ++i) litery << QStringLiteral(":PRZ%1").arg(i);
      l << QStringLiteral("AND poz.PRZEPLYW IN (") + litery.join(QStringLiteral(", ")) + u')';
    }
  }
  // ustawKontekst creates the print data module if needed and refreshes its context before
  // SetParamsSQL sets the statement's parameters from it.
  ustawKontekst();
  db::ReadOnlySqlQuery q(db());
  q.setSql(l.join(u'\n'));
  dtm->SetParamsSQL(q);
  // The values are copied out of the read-only query into a map because Wczytaj runs its own
  // statement; the PRZn values are added only when the filter above used them.
  QVariantMap p;
  for (const QString& n : q.paramNames()) p.insert(n, q.param(n));
  for (int i = 0; i < FPrzeplywy.size(); ++i)
    if (q.hasParam(QStringLiteral("PRZ%1").arg(i))) p.insert(QStringLiteral("PRZ%1").arg(i), QString(FPrzeplywy[i]));
  g->Wczytaj(db(), l.join(u'\n'), p);
  // Set after loading, so a failed load is tried again on the next opening.
  g->setProperty("otwarta", true);
}

// Collects the id and KOD_0 of every row, hidden ones too. ZastosujPreset then adds or removes
// marks in FGrParSel; the third argument says whether this is the "od 2019" box, the fourth
// whether it is ticked.
void TfrmBudzetODruk::zastosujPreset(QCheckBox* cb) {
  QList<TGrupaPresetu> grupy;
  for (int r = 0; r < gridGrParSel->Wierszy(); ++r)
    grupy << TGrupaPresetu{gridGrParSel->Pole(r, QStringLiteral("ID_GRPAR")).toInt(), gridGrParSel->Pole(r, QStringLiteral("KOD_0")).toString()};
  ZastosujPreset(FGrParSel, grupy, cb == cbGrParNew, cb->isChecked());
  gridGrParSel->Odswiez();
}

// Alternates between marking and unmarking budget types: with trybB_ 0, unmarked budget rows are
// toggled on; with 1, marked ones are toggled off; then trybB_ flips.
void TfrmBudzetODruk::zaznaczBudzetowe() {
  for (int r = 0; r < gridTypyJ->Wierszy(); ++r) {
    // a budget type as the dictionary shows it ("B"): BUDZET 0, or not filled in
    if (gridTypyJ->Pole(r, QStringLiteral("BUDZET")).toInt() != 0) continue;
    const bool jest = Zaznaczony(FTypyJ, gridTypyJ->Pole(r, QStringLiteral("TYP_JB")).toString());
    if (jest == (trybB_ == 1)) gridTypyJ->Przelacz(r);
  }
  trybB_ = 1 - trybB_;
}

// Creates the print data module on first use and copies into its context the act fields, the
// window's current version, ID_PWYK and DATA_PWYK of the window module's qryPWykMain (0 and an
// invalid date without a row), the kind, the level and the current format's letters and dates.
void TfrmBudzetODruk::ustawKontekst() {
  if (!dtm) dtm = std::make_unique<TdtmBudzetODruk>(db());
  TKontekstDrukuO& k = dtm->K;
  // An empty ROKB becomes 0.
  k.rokB = uchwala("ROKB").toString().trimmed().toInt();
  k.dataU = uchwala("DATA_U").toDate();
  k.dataUOD = uchwala("DATA_UOD").toDate();
  k.kolejU = uchwala("KOLEJ_U").toInt();
  k.idUchwaly = uchwala("ID_UCHWALY").toInt();
  k.typSpr = uchwala("TYPSPR").toString().trimmed();
  k.idSpraw = okno_.BiezacaWersja();
  db::ReadOnlySqlQuery& w = okno_.M().qryPWykMain;
  k.idPWyk = w.isActive() && !w.isEmpty() ? w.fieldByName(QStringLiteral("ID_PWYK")).asInteger() : 0;
  k.dataPWyk = w.isActive() && !w.isEmpty() ? w.fieldByName(QStringLiteral("DATA_PWYK")).value().toDate() : QDate();
  k.rodzaj = FRodzajWydruku;
  k.poziom = rgPoziomK->TekstWybranej();
  k.poziomIndeks = rgPoziomK->ItemIndex();
  const TFormatO* f = BiezacyFormat();
  k.param = f ? f->Param : QString();
  k.parDataStan = edParDataStan->date();
  k.parDataWyk = edParDataWyk->date();
  k.parDataPWyk = edParDataPWyk->date();
}

// Does its work only once. The order matters: settings and dictionaries are loaded, then
// rgDrukClick shows the first kind, and only then are the controls read into FDomyslne.
void TfrmBudzetODruk::Przygotuj() {
  if (przygotowana_) return;
  przygotowana_ = true;
  const QString rok = uchwala("ROKB").toString().trimmed();
  const QDate dataU = uchwala("DATA_U").toDate();
  // Without a valid act date the three dates stay at today.
  for (QDateEdit* d : {edParDataStan, edParDataWyk, edParDataPWyk})
    if (dataU.isValid()) d->setDate(dataU);
  // the format file
  QString tryb = Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("FrmUsrPath_BO")).toString();
  if (tryb.isEmpty()) {
    Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("FrmUsrPath_BO"), QStringLiteral("0"));
    tryb = QStringLiteral("0");
  }
  const QString typSpr = uchwala("TYPSPR").toString().trimmed();
  QString pierwsza;
  if (tryb == QLatin1String("0") || tryb == QLatin1String("1")) {
    const QString plik = (tryb == QLatin1String("0") ? Sesja().FrmPath : Sesja().FrmUsrPath) + QStringLiteral("FRM_O.ini");
    memFmt = CzytajFormatyO(plik, typSpr);
    pierwsza = PierwszaLiniaNaglowka(plik, typSpr);
  }
  FNaglowekStd = NaglowekStd(uchwala("PODTYP").toInt(), dmMain::TrybDokumentow, uchwala("NR_U").toString(), dataU, pierwsza);
  // Every kind's header record starts over with the standard header as part 1, so each kind begins
  // with the same text.
  for (TNaglowekDruku& n : memNag) {
    n = TNaglowekDruku{};
    n.nag0 = FNaglowekStd.join(u'\n');
  }
  // The stored "T" ticks "w groszach"; a missing value is then stored as "N".
  cbGrosze->setChecked(Main::WartoscIni(QStringLiteral("BOrg_Druk"), QStringLiteral("bIsGrosze")).toString() == QLatin1String("T"));
  if (Main::WartoscIni(QStringLiteral("BOrg_Druk"), QStringLiteral("bIsGrosze")).toString().isEmpty())
    Main::WartoscIni(QStringLiteral("BOrg_Druk"), QStringLiteral("bIsGrosze"), QStringLiteral("N"));
  pgJedn->setTabVisible(pgJedn->indexOf(tabCzesci), dmMain::TypJST == QLatin1String("M"));
  // "Pokaż pozycje planu": all positions for a plan other than the draft
  if (planUchwaly() && uchwala("PODTYP").toInt() != 8) rgZmW->setItemIndex(1);
  // "Pokaż pozycje planu" can be changed only when planUchwaly is false.
  rgZmW->setEnabled(!planUchwaly());
  wczytajSlowniki();
  edRezGrZ->setText(BudzetOUstawienia::CzytajRezerwe(db()));
  WczytajDotacje(0);
  BudzetOUstawienia::CzytajStyl(db(), FDotacje);
  // This klik is the first one the dotation page hears, so it sets which of the panel and the
  // checkbox are shown.
  rgParDot->setItemIndex(FDotacje.sposob);
  cbGrZDot->setChecked(FDotacje.grupyZadan);
  ustawDrO12d(BudzetOUstawienia::CzytajDrO12d(db()));
  rgDrukClick();
  // the defaults are the controls as they stand now
  for (int i = 1; i <= BudzetOProfile::kLiczbaParametrow; ++i) {
    SetPar(i, 0);
    FDomyslne[i] = property(QStringLiteral("par%1").arg(i).toLatin1().constData());
  }
  lblInfoProf->setText(BudzetOProfile::InfoProfilu(dmMain::TypJST));
  OdswiezProfile();
  scmBandProfW->show();
  // Collapsing emits przedZwinieciem, which gives the strip its fixed width and shows the options
  // beside it.
  scmBandProfW->Rozwin(false);
  Q_UNUSED(rok);
}

// Saves the edits into the record of the kind last shown (rodzajNaglowka_), which during
// rgDrukClick is still the previous kind; before the first display it is -1 and nothing is stored.
void TfrmBudzetODruk::zapiszNaglowek() {
  if (rodzajNaglowka_ < 0) return;
  TNaglowekDruku& n = memNag[rodzajNaglowka_];
  n.nag0 = Nag0->toPlainText();
  n.nag1 = Nag1->toPlainText();
  n.nag2 = Nag2->toPlainText();
  n.nag0f = Nag0f->toPlainText();
  n.numPg = NumPg->value();
}

// Loads the current kind's record into the fields and marks that kind as the one now shown.
void TfrmBudzetODruk::pokazNaglowek() {
  const TNaglowekDruku& n = memNag[FRodzajWydruku];
  Nag0->setPlainText(n.nag0);
  Nag1->setPlainText(n.nag1);
  Nag2->setPlainText(n.nag2);
  Nag0f->setPlainText(n.nag0f);
  NumPg->setValue(n.numPg);
  rodzajNaglowka_ = FRodzajWydruku;
}

// The edits are saved under the old kind before FRodzajWydruku changes, and then the new kind's
// record is shown. zmianaRodzaju_ stays raised while this runs and is then restored to its earlier
// value, so pgParChange does not store the tab switches made here.
void TfrmBudzetODruk::rgDrukClick() {
  const bool zmiana = zmianaRodzaju_;
  zmianaRodzaju_ = true;
  zapiszNaglowek();
  // Nothing checked gives -1, which becomes kind 0.
  FRodzajWydruku = std::max(0, rgDruk->ItemIndex());
  FPrzeplywy = QString::fromLatin1(kPrzeplywy[FRodzajWydruku]);
  pokazNaglowek();
  // the tabs of the kind (the format may show more, below)
  const int k = FRodzajWydruku;
  auto zakladka = [this](QWidget* t, bool v) { pgPar->setTabVisible(pgPar->indexOf(t), v); };
  // For example, kind 12 shows Parametry, Dochody, Wydatki and Wybór, while kind 4 shows none of
  // these five; Formatka and Nagłówek are never hidden here.
  zakladka(tabZadania, k == 5 || k == 13);
  zakladka(tabParametry, k == 6 || k == 12 || k == 14);
  zakladka(tabDochody, k == 0 || k == 8 || k == 12);
  zakladka(tabWydatki, k == 2 || k == 9 || k == 12 || k == 14);
  zakladka(tabWybor, k == 0 || k == 2 || k == 8 || k == 9 || k == 12);
  raPoziomK->setVisible(k == 0 || k == 2 || k == 8 || k == 9 || k == 14);
  cbBiez->setVisible(k == 5);
  cb1Rok->setVisible(k == 5);
  // the investment-plan flag tells the tasks apart only up to 2010
  cbWPI->setVisible(k == 5 && uchwala("ROKB").toString().trimmed() <= QLatin1String("2010"));
  // kind 12 prints only the first and the last revenue group list
  for (const char* kod : {"GrPDa", "GrPDb"}) {
    const QString kd = QString::fromLatin1(kod);
    for (QWidget* w : std::initializer_list<QWidget*>{lblGrP.value(kd), edGrP.value(kd), btnGrP.value(kd)}) w->setVisible(k != 12);
  }
  pgGrP->setTabVisible(pgGrP->indexOf(tabGrPW), k != 12);
  // "Zapisz parametr" and "Wczytaj parametr" belong to kind 12
  edGrPD->setContextMenuPolicy(k == 12 ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  // FiltrujFormaty ends in memFmtAfterScroll, which may change tab visibility again for the chosen
  // format.
  FiltrujFormaty();
  filtrujGrupy();
  if (pgPar->isTabVisible(pgPar->indexOf(tabWybor)) && gridZadNSel->property("otwarta").toBool()) {
    // the parent tasks follow the flows of the kind
    gridZadNSel->setProperty("otwarta", false);
    otworzWybor(1);
  }
  // The kind's main tab: kind 8 gives Dochody and kind 6 Parametry; kinds such as 4, 7 and 10 have
  // none and keep the current tab.
  QWidget* aktywna = (k == 0 || k == 8) ? tabDochody : (k == 2 || k == 9) ? tabWydatki : (k == 5 || k == 13) ? tabZadania
                     : k == 6 ? tabParametry : nullptr;
  if (aktywna && pgPar->isTabVisible(pgPar->indexOf(aktywna))) {
    pgPar->setCurrentWidget(aktywna);
    // Stored as the kind's last tab, so the step below selects it again.
    memNag[k].lastTab = pgPar->indexOf(aktywna);
  }
  // the tab last used with the kind
  const int ostatnia = memNag[k].lastTab;
  // The remembered tab is made visible even if the rules above hid it for this kind.
  if (ostatnia >= 0 && ostatnia < pgPar->count()) {
    pgPar->setTabVisible(ostatnia, true);
    pgPar->setCurrentIndex(ostatnia);
  }
  zmianaRodzaju_ = zmiana;
  // Focus goes to the format grid only if Formatka ended up current and this page is the window's
  // current page.
  if (pgPar->currentWidget() == tabFormatka && okno_.pgCtrl0->currentWidget() == okno_.tabDruk) ExDBGrid1->setFocus();
}

void TfrmBudzetODruk::filtrujGrupy() {
  // kinds 6 and 12 list the groups of the year, each grid those of its side
  const bool filtr = FRodzajWydruku == 6 || FRodzajWydruku == 12;
  const QString rok = uchwala("ROKB").toString().trimmed();
  // gridGrPd follows the sub-tab of pgGrP: the Wydatki page filters it as 'W', any other as 'D'.
  const QChar stronaGrP = pgGrP->currentWidget() == tabGrPW ? u'W' : u'D';
  const std::pair<TSiatkaWyboru*, QChar> siatki[] = {{gridGrParSel, u'W'}, {gridGrP, u'W'},  {gridGrPdotW, u'W'},
                                                     {gridGrParDSel, u'D'}, {gridGrP0, u'D'}, {gridGrPdotD, u'D'},
                                                     {gridGrPd, stronaGrP}};
  for (const auto& [g, strona] : siatki)
    for (int r = 0; r < g->Wierszy(); ++r)
      g->setRowHidden(r, filtr && !GrupaWidocznaDlaDruku(g->Pole(r, QStringLiteral("PRZEPLYW")).toString(), FPrzeplywy, strona,
                                                          g->Pole(r, QStringLiteral("ROK_OD")).toString(), rok,
                                                          g->Pole(r, QStringLiteral("ROK_DO")).toString(),
                                                          g->Pole(r, QStringLiteral("RODZAJ")).toInt()));
}

// formatyWidoczne maps grid rows to memFmt positions: with five formats of which the second and
// fourth are offered, row 0 maps to 1 and row 1 to 3.
void TfrmBudzetODruk::FiltrujFormaty() {
  formatyWidoczne.clear();
  for (int i = 0; i < memFmt.size(); ++i)
    if (FormatOferowany(memFmt[i], FRodzajWydruku, cbUklWyk->isChecked(), dmMain::TypJST)) formatyWidoczne << i;
  // Signals are blocked while rebuilding, so memFmtAfterScroll runs once at the end, even when the
  // list is empty.
  const QSignalBlocker b(ExDBGrid1);
  ExDBGrid1->setRowCount(int(formatyWidoczne.size()));
  for (int r = 0; r < formatyWidoczne.size(); ++r) {
    const TFormatO& f = memFmt[formatyWidoczne[r]];
    ExDBGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(f.LP)));
    ExDBGrid1->setItem(r, 1, new QTableWidgetItem(f.Opis));
    ExDBGrid1->setItem(r, 2, new QTableWidgetItem(f.Fmt));
  }
  if (!formatyWidoczne.isEmpty()) ExDBGrid1->setCurrentCell(0, 0);
  memFmtAfterScroll();
}

// Null with no current row or an empty list.
const TFormatO* TfrmBudzetODruk::BiezacyFormat() const {
  const int r = ExDBGrid1->currentRow();
  return r >= 0 && r < formatyWidoczne.size() ? &memFmt[formatyWidoczne[r]] : nullptr;
}

// Applies the rules of WidokOpcji for the kind and the current format's letters and sub-version.
// Optional flags left empty keep the visibility set by rgDrukClick. With no format, the rules get
// an empty Param and SubVer 0.
void TfrmBudzetODruk::memFmtAfterScroll() {
  const TFormatO* f = BiezacyFormat();
  const TWidokOpcji w = WidokOpcji(FRodzajWydruku, f ? f->Param : QString(), f ? f->SubVer : 0);
  edParamFmt->setText(f ? f->Param : QString());
  DBEdit16->setText(f ? QString::number(f->SubVer) : QString());
  auto zakladka = [this](QWidget* t, const std::optional<bool>& v) {
    if (v) pgPar->setTabVisible(pgPar->indexOf(t), *v);
  };
  scrlParF->setVisible(w.parametryFormatki);
  // The format parameters are opened whenever the rules show them.
  if (w.parametryFormatki) pasekParF->Rozwin(true);
  if (w.odswiezGrupy) filtrujGrupy();
  cbGrosze->setVisible(w.grosze);
  zakladka(tabParametry, w.tabParametry);
  zakladka(tabWybor, w.tabWybor);
  gbZadNSel->setVisible(w.zadaniaNadrzedne);
  cbZadN->setVisible(w.wgZadanNadrz);
  panelPoziomK1->setVisible(w.poziomK1);
  // Rebuilt with or without the unit level; the checked index is kept.
  if (w.poziomK1) rgPoziomK1->setPozycje(PozycjePoziomuK1(cbPoziomK1_J->isChecked()));
  rgPoziomK->setVisible(!w.poziomK1);
  cbRezWyn->setVisible(w.rezerwaWynagrodzen);
  edRezWyn->setVisible(w.rezerwaWynagrodzen);
  zakladka(tabDochody, w.tabDochody);
  zakladka(tabWydatki, w.tabWydatki);
  if (w.poziomK) raPoziomK->setVisible(*w.poziomK);
  // The paragraph, summing and dotation sub-tabs are hidden when the format shows only tasks; the
  // dotation sub-tab also needs dotacjeW.
  for (QWidget* s : {tabParW, tabSumW, tabDotW})
    pgSubPgWyd->setTabVisible(pgSubPgWyd->indexOf(s), !w.tylkoZadaniaWydatkow && (s != tabDotW || w.dotacjeW));
  pgSubPgDoch->setTabVisible(pgSubPgDoch->indexOf(tabDotD), w.dotacjeD);
  gbZrFSel->setVisible(w.zrodla);
  // The sources page shows only while the sources box is shown and "Wybrane" is chosen in it.
  pgParSel->setTabVisible(pgParSel->indexOf(tabSelZrF), w.zrodla && rgZrFSel->ItemIndex() == 1);
  // a format no statement is defined for is refused as soon as it is chosen
  if (f) {
    const QString blad = FormatNieokreslony(f->Param, FRodzajWydruku, f->SubVer);
    if (!blad.isEmpty()) gui::messageBox().show(blad, QStringLiteral("UWAGA"));
  }
}

// A format that cannot be printed is refused with its message. Without a current format nothing is
// checked here and the print goes ahead.
void TfrmBudzetODruk::btnDrukClick() {
  if (const TFormatO* f = BiezacyFormat()) {
    const QString blad = FormatNiewykonalny(f->Param, FRodzajWydruku, f->SubVer);
    if (!blad.isEmpty()) {
      gui::messageBox().show(blad, QStringLiteral("UWAGA"));
      return;
    }
  }
  BudzetODrukWykonanie::Drukuj(*this, okno_);
}

// A second press hides the memo; otherwise the context is refreshed first so the parameters shown
// match the current controls.
void TfrmBudzetODruk::PokazParDr() {
  if (!memParDrMemo->isHidden()) {
    memParDrMemo->hide();
    return;
  }
  ustawKontekst();
  dtm->SetmemParDr();
  memParDrMemo->setPlainText(MemoParDr(dtm->memParDr, dmMain::TrybDokumentow).join(u'\n'));
  memParDrMemo->show();
}

// Maps a list number to its radio group and grid; numbers not listed give an empty result. The
// "Wybrane" choice, the marked string (empty for grids with no list, such as gridRodzZ) and the
// current row's key are passed on.
TListaWybranych TfrmBudzetODruk::ListaWybranych(int rodzaj) {
  struct Wpis {
    TGrupaRadiowa* rg;
    TSiatkaWyboru* g;
  };
  Wpis w{};
  switch (rodzaj) {
    case 1: w = {rgTypyJ, gridTypyJ}; break;
    case 2: w = {rgGrZW, gridGrZW}; break;
    case 3: w = {rgGrParSel, gridGrParSel}; break;
    case 4: w = {rgGrZ, gridGrZ}; break;
    case 5: w = {rgGrP0, gridGrP0}; break;
    case 6: w = {rgGrP, gridGrP}; break;
    case 7: w = {rgGrParDSel, gridGrParDSel}; break;
    case 12: w = {rgRozdzSel, gridRozdzSel}; break;
    case 13: w = {rgZadNSel, gridZadNSel}; break;
    case 14: w = {rgRodzZ, gridRodzZ}; break;
    case 15: w = {rgZrFSel, gridZrFSel}; break;
    default: return {};
  }
  return BudzetODruk::ListaWybranych(rodzaj, w.rg->ItemIndex() == 1, w.g->lista ? *w.g->lista : QString(), w.g->BiezacyKlucz(), db());
}

// Ties profile parameter indeks to one control through its id in BudzetOProfile::Parametry. Mode 0
// reads the control into the property "par<indeks>", mode 1 writes wartosc into it, and mode 2
// writes the default held in FDomyslne.
void TfrmBudzetODruk::SetPar(int indeks, int tryb, const QVariant& wartosc) {
  const QByteArray nazwa = QStringLiteral("par%1").arg(indeks).toLatin1();
  // Mode 2 goes through mode 1 with the default value.
  if (tryb == 2) {
    SetPar(indeks, 1, FDomyslne[indeks]);
    return;
  }
  QWidget* c = nullptr;
  QString* lista = nullptr;
  TSiatkaWyboru* siatkaListy = nullptr;
  TSiatkaWyboru* siatkaWiersza = nullptr;
  switch (BudzetOProfile::Parametry()[indeks].id) {
    case 102: c = rgDruk; break;
    case 202: c = rgPoziomK; break;
    case 203: c = cbDrukZadStd; break;
    case 204: c = cbDrZad0; break;
    case 205: c = rgZmW; break;
    case 207: c = cbUklWyk; break;
    case 208: c = SpinEdFontS; break;
    case 209: c = cbGrosze; break;
    case 210: c = cbJBparent; break;
    case 211: c = cbStany; break;
    case 212: c = cbDrukKodZ; break;
    case 213: c = cbHidePosZero; break;
    case 214: c = cbDrukPar; break;
    case 215: c = cbDaneUbR; break;
    case 312: c = cbPgFtNumSeparator; break;
    case 313: c = NumPg; break;
    case 314: c = rgPgFtNumFormat; break;
    case 315: c = rgPgFtNumText; break;
    case 316: c = rgPgFtNumAlign; break;
    case 317: c = cbPgFtText; break;
    case 318: c = Nag0f; break;
    case 402: c = cbTypPG_G; break;
    case 403: c = cbTypPG_P; break;
    case 412: c = rgTypyJ; break;
    case 413: c = cbTypyJ; break;
    case 414: c = rgJBZm; break;
    case 415: lista = &FTypyJ; siatkaListy = gridTypyJ; break;
    case 502: c = rgGrZDW; break;
    case 503: c = cbGrZDW; break;
    case 504: siatkaWiersza = gridGrZDW; break;
    case 512: c = rgGrZW; break;
    case 513: c = cbGrZW; break;
    case 514: lista = &FGrZW; siatkaListy = gridGrZW; break;
    case 515: c = edRezGrZ; break;
    case 522: c = cbRezWyn; break;
    case 523: c = edRezWyn; break;
    case 524: c = rgGrParSel; break;
    case 525: lista = &FGrParSel; siatkaListy = gridGrParSel; break;
    case 532: c = cbSumRZ; break;
    case 533: c = cbSumGrP; break;
    case 534: c = rgGrP; break;
    case 535: lista = &FGrP; siatkaListy = gridGrP; break;
    case 602: c = rgGrZDWD; break;
    case 603: c = cbGrZDWD; break;
    case 604: siatkaWiersza = gridGrZDWD; break;
    case 612: c = rgGrZDW0; break;
    case 613: c = cbGrZDW0; break;
    case 614: siatkaWiersza = gridGrZDW0; break;
    case 622: c = rgGrParDSel; break;
    case 623: c = cbGrParDSel; break;
    case 624: lista = &FGrParDSel; siatkaListy = gridGrParDSel; break;
    case 632: c = rgGrP0; break;
    case 633: lista = &FGrP0; siatkaListy = gridGrP0; break;
    case 702: c = rgRozdzSel; break;
    case 703: c = cbRozdzSel; break;
    case 704: lista = &FRozdzSel; siatkaListy = gridRozdzSel; break;
    case 712: c = rgZadNSel; break;
    case 713: c = cbZadNSel; break;
    case 714: lista = &FZadNSel; siatkaListy = gridZadNSel; break;
    case 722: c = rgZrFSel; break;
    case 723: c = cbZrFSel; break;
    case 724: lista = &FZrFSel; siatkaListy = gridZrFSel; break;
    case 732: c = rgRodzZ; break;
    case 733: c = cbRodzZSel; break;
    case 734: siatkaWiersza = gridRodzZ; break;
    default: break;  // 206 the format, 302..304 the header parts
  }
  const int id = BudzetOProfile::Parametry()[indeks].id;
  // The control's type decides what is read: a checkbox gives bool, a radio group its index, edits
  // and memos their text, a spin box its value. Lists give the whole marked string, single-choice
  // grids the current KOD, and 206 the current format's LP (0 without one); any other id stores an
  // invalid value.
  if (tryb == 0) {
    QVariant v;
    if (auto* cb = qobject_cast<QCheckBox*>(c)) v = cb->isChecked();
    else if (auto* rg = qobject_cast<TGrupaRadiowa*>(c)) v = rg->ItemIndex();
    else if (auto* ed = qobject_cast<QLineEdit*>(c)) v = ed->text();
    else if (auto* sp = qobject_cast<QSpinBox*>(c)) v = sp->value();
    else if (auto* pt = qobject_cast<QPlainTextEdit*>(c)) v = pt->toPlainText();
    else if (lista) v = *lista;
    else if (siatkaWiersza) v = siatkaWiersza->Biezacy(QStringLiteral("KOD"));
    else if (id == 206) v = BiezacyFormat() ? BiezacyFormat()->LP : 0;
    setProperty(nazwa.constData(), v);
    return;
  }
  // Writing a radio group emits klik, so its handlers run as if clicked (kind 102 runs
  // rgDrukClick). A list is recoloured, a single-choice grid moves to the row with that KOD, and a
  // format LP that is not offered leaves the current format unchanged.
  if (auto* cb = qobject_cast<QCheckBox*>(c)) cb->setChecked(wartosc.toBool());
  else if (auto* rg = qobject_cast<TGrupaRadiowa*>(c)) rg->setItemIndex(wartosc.toInt());
  else if (auto* ed = qobject_cast<QLineEdit*>(c)) ed->setText(wartosc.toString());
  else if (auto* sp = qobject_cast<QSpinBox*>(c)) sp->setValue(wartosc.toInt());
  else if (auto* pt = qobject_cast<QPlainTextEdit*>(c)) pt->setPlainText(wartosc.toString());
  else if (lista) {
    *lista = wartosc.toString();
    siatkaListy->Odswiez();
  } else if (siatkaWiersza) siatkaWiersza->Idz(QStringLiteral("KOD"), wartosc);
  else if (id == 206) {
    for (int r = 0; r < formatyWidoczne.size(); ++r)
      if (memFmt[formatyWidoczne[r]].LP == wartosc.toInt()) ExDBGrid1->setCurrentCell(r, 0);
  }
}

// 0 when no profile row is current; saving then passes id 0.
int TfrmBudzetODruk::BiezacyProfil() const {
  const int r = gridProf->currentRow();
  return r >= 0 && r < profile_.size() ? profile_[r].id : 0;
}

// Keeps the profile that was current if it is still listed, otherwise selects the first row; an
// empty list leaves no current row.
void TfrmBudzetODruk::OdswiezProfile() {
  const int byl = BiezacyProfil();
  profile_ = BudzetOProfile::ListaProfili(db(), planUchwaly(), cbProfOg->isChecked(), cbProfMy->isChecked(), Sesja().UserID);
  gridProf->setRowCount(int(profile_.size()));
  int wiersz = profile_.isEmpty() ? -1 : 0;
  for (int r = 0; r < profile_.size(); ++r) {
    gridProf->setItem(r, 0, new QTableWidgetItem(profile_[r].kod));
    gridProf->setItem(r, 1, new QTableWidgetItem(profile_[r].nazwa));
    if (profile_[r].id == byl) wiersz = r;
  }
  if (wiersz >= 0) gridProf->setCurrentCell(wiersz, 0);
}

// Clearing the current row makes BiezacyProfil return 0, so the next save passes id 0 with the
// availability box unlocked.
void TfrmBudzetODruk::btnNewProfClick() {
  gridProf->setCurrentCell(-1, -1);
  Ed_KodProf->clear();
  Ed_NazwaProf->clear();
  Ed_DostProf->setChecked(true);
  Ed_DostProf->setEnabled(true);
  Ed_KodProf->setFocus();
}

// Header edits are stored into memNag first, so the saved header parts match the fields. userId 0
// marks a general profile. An id of 0 from ZapiszProfil ends here; otherwise the list is refreshed
// and the saved profile selected.
void TfrmBudzetODruk::btnSaveProfClick() {
  zapiszNaglowek();
  BudzetOProfile::TProfil p;
  p.id = BiezacyProfil();
  p.kod = Ed_KodProf->text();
  p.nazwa = Ed_NazwaProf->text();
  p.userId = Ed_DostProf->isChecked() ? 0 : Sesja().UserID;
  BudzetOProfile::TWartosci biezace;
  for (int i = 1; i <= BudzetOProfile::kLiczbaParametrow; ++i) {
    SetPar(i, 0);
    biezace[i] = property(QStringLiteral("par%1").arg(i).toLatin1().constData());
  }
  const TNaglowekDruku& n = memNag[FRodzajWydruku];
  const int id = BudzetOProfile::ZapiszProfil(db(), p, planUchwaly(), uchwala("ROKB").toString().trimmed().toInt(), biezace,
                                              FDomyslne, {n.nag0, n.nag1, n.nag2});
  if (!id) return;
  Ed_DostProf->setEnabled(false);
  OdswiezProfile();
  for (int r = 0; r < profile_.size(); ++r)
    if (profile_[r].id == id) gridProf->setCurrentCell(r, 0);
}

// Parameters of rodzaj 'M' are skipped; any other parameter not stored in the profile is reset to
// its default. The header parts present in the profile go into the fields, and zapiszNaglowek then
// stores them under the kind that was set.
void TfrmBudzetODruk::btnReadProfClick() {
  const int id = BiezacyProfil();
  if (!id) return;
  const BudzetOProfile::TOdczytProfilu r = BudzetOProfile::CzytajProfil(db(), id, FDomyslne);
  // the print kind first: the header parts land in its record
  for (int i = 1; i <= BudzetOProfile::kLiczbaParametrow; ++i) {
    const char rodzaj = BudzetOProfile::Parametry()[i].rodzaj;
    if (rodzaj == 'M') continue;
    if (r.zapisany[i])
      SetPar(i, 1, r.wartosci[i]);
    else
      SetPar(i, 2);
  }
  const QString naglowki[] = {r.nag.nag0, r.nag.nag1, r.nag.nag2};
  QPlainTextEdit* memo[] = {Nag0, Nag1, Nag2};
  for (int n = 0; n < 3; ++n)
    if (r.maNaglowek[n]) memo[n]->setPlainText(naglowki[n]);
  zapiszNaglowek();
  scmBandProfW->Rozwin(false);
  if (!r.bledy.isEmpty())
    gui::messageBox().show(QStringLiteral("Niektóre zapisane listy profilu są niepoprawne i zostały pominięte:\n") +
                               r.bledy.join(u'\n'),
                           QStringLiteral("UWAGA"));
}

// The neighbour is taken from the list as it stands before deleting, and then selected in the
// refreshed list.
void TfrmBudzetODruk::btnDelProfClick() {
  const int id = BiezacyProfil();
  if (!id || gui::messageBox().show(QStringLiteral("Czy na pewno chcesz usunąć ten profil ?"), QStringLiteral("PYTANIE"),
                                    gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  QList<int> ids;
  for (const BudzetOProfile::TProfil& p : profile_) ids << p.id;
  const int sasiad = BudzetOProfile::Sasiad(ids, id);
  if (!BudzetOProfile::UsunProfil(db(), id)) return;
  OdswiezProfile();
  for (int r = 0; r < profile_.size(); ++r)
    if (profile_[r].id == sasiad) gridProf->setCurrentCell(r, 0);
}

// Reads set zestaw, passing the act's DATA_UOD, and shows every entry in its edit, with the
// description as tooltip.
void TfrmBudzetODruk::WczytajDotacje(char zestaw) {
  BudzetOUstawienia::CzytajZestaw(db(), FDotacje, zestaw, uchwala("DATA_UOD").toDate());
  for (int i = 0; i < BudzetOUstawienia::kLiczbaDotacji; ++i) {
    edDotacje[i]->setText(FDotacje.wpisy[i].tekst);
    edDotacje[i]->setToolTip(FDotacje.wpisy[i].opis);
  }
}

// The current way and task-group flag are stored together with the entries under the set letter.
void TfrmBudzetODruk::ZapiszDotacje(char zestaw) {
  FDotacje.sposob = rgParDot->ItemIndex();
  FDotacje.grupyZadan = cbGrZDot->isChecked();
  BudzetOUstawienia::ZapiszZestaw(db(), FDotacje, zestaw);
}

// With no current row the stored reserve becomes an empty code.
void TfrmBudzetODruk::btnSetRezGrZClick() {
  const QString kod = gridGrZW->Biezacy(QStringLiteral("KOD")).toString();
  edRezGrZ->setText(kod);
  BudzetOUstawienia::ZapiszRezerwe(db(), kod);
}

// Writes only into the field that has focus; with none focused nothing is inserted.
void TfrmBudzetODruk::WstawZnacznik(const QString& znacznik) {
  for (QPlainTextEdit* p : {Nag0, Nag1, Nag2, Nag0f})
    if (p->hasFocus()) p->insertPlainText(znacznik);
}

// The key joins field and version: part 2, version 7 gives "Nag2_7"; the footer, version 3 gives
// "Nag0f_3". An existing row in group 'BO' is updated, otherwise one is inserted, inside one
// transaction that reports the given message on failure.
void TfrmBudzetODruk::ZapiszTekstStd(int pole, int wersja) {
  QPlainTextEdit* memo[] = {Nag0, Nag1, Nag2, Nag0f};
  const QString nazwa = pole < 3 ? QStringLiteral("Nag%1").arg(pole) : QStringLiteral("Nag0f");
  const QString klucz = nazwa + u'_' + QString::number(wersja);
  const QString opis = pole < 3 ? QStringLiteral("standardowa treść nagłówka część %1. wersja %2").arg(pole).arg(wersja)
                                : QStringLiteral("standardowa treść stopki wersja %1").arg(wersja);
  const QString tresc = memo[pole]->toPlainText();
  BudzetJWersje::JednaTransakcja(
      db(),
      [&] {
        const QVariantMap k{{QStringLiteral("K"), klucz}};
        if (db().value(QStringLiteral("SELECT COUNT(*) FROM KX_S_STD_T WHERE KOD_GRP = 'BO' AND KOD_STD = :K"), k).toInt() > 0)
          db().execute(QStringLiteral("UPDATE KX_S_STD_T SET TRESC_STD = :T WHERE KOD_GRP = 'BO' AND KOD_STD = :K"),
                       {{QStringLiteral("K"), klucz}, {QStringLiteral("T"), tresc}});
        else
          db().execute(QStringLiteral("INSERT INTO KX_S_STD_T (ID_POZ, KOD_GRP, KOD_STD, NAZWA_STD, TRESC_STD) VALUES (0, 'BO', "
                                      ":K, :N, :T)"),
                       {{QStringLiteral("K"), klucz}, {QStringLiteral("N"), opis}, {QStringLiteral("T"), tresc}});
      },
      QStringLiteral("Nie udało się zapisać tekstu standardowego."));
}

// Without a stored row the field keeps its text.
void TfrmBudzetODruk::CzytajTekstStd(int pole, int wersja) {
  QPlainTextEdit* memo[] = {Nag0, Nag1, Nag2, Nag0f};
  const QString klucz = (pole < 3 ? QStringLiteral("Nag%1").arg(pole) : QStringLiteral("Nag0f")) + u'_' + QString::number(wersja);
  db::Statement q(db(), QStringLiteral("SELECT TRESC_STD FROM KX_S_STD_T WHERE KOD_GRP = 'BO' AND KOD_STD = :K"));
  q.setParam(QStringLiteral("K"), klucz);
  q.execute();
  if (q.next()) memo[pole]->setPlainText(q.value(0).toString());
}

// Markers are replaced with the act's NR_U and DATA_UOD and with WERSJA and DATAZATW of the
// window's current qryBudzetO row, empty or invalid when there is no row.
QString TfrmBudzetODruk::ZamienZnaczniki(const QString& tekst) const {
  db::SqlQuery& w = okno_.M().qryBudzetO;
  const bool jest = w.isActive() && !w.isEmpty();
  return ZamienZnacznikiNaglowka(tekst, uchwala("NR_U").toString(), uchwala("DATA_UOD").toDate(),
                                 jest ? w.fieldByName(QStringLiteral("WERSJA")).asString() : QString(),
                                 jest ? w.fieldByName(QStringLiteral("DATAZATW")).value().toDate() : QDate());
}

// Mode 0 keeps a copy of each of the four texts and replaces their markers line by line; any other
// mode puts back what the last mode-0 call kept. The fields are redrawn from the record either
// way.
void TfrmBudzetODruk::ConvertNag(int tryb) {
  zapiszNaglowek();
  if (rodzajNaglowka_ < 0) return;
  TNaglowekDruku& n = memNag[rodzajNaglowka_];
  QString* pola[] = {&n.nag0, &n.nag1, &n.nag2, &n.nag0f};
  QString* kopie[] = {&n.nag0_o, &n.nag1_o, &n.nag2_o, &n.nag0f_o};
  for (int i = 0; i < 4; ++i) {
    if (tryb == 0) {
      *kopie[i] = *pola[i];
      QStringList linie = pola[i]->split(u'\n');
      for (QString& l : linie) l = ZamienZnaczniki(l);
      *pola[i] = linie.join(u'\n');
    } else {
      *pola[i] = *kopie[i];
    }
  }
  pokazNaglowek();
}

// Rows picked in order come first, then any other selected rows, with hidden rows skipped. A lone
// selected row that is also the current row counts as no selection, so PrzypiszGrupy gets just the
// current group; with no selection and no current row nothing is assigned.
void TfrmBudzetODruk::btnGrPDClick(const QString& kod) {
  QList<TWybranaGrupa> wybrane;
  QList<int> wiersze;
  for (int r : std::as_const(kolejnoscGrPd_))
    if (gridGrPd->selectionModel()->isRowSelected(r) && !gridGrPd->isRowHidden(r)) wiersze << r;
  const QModelIndexList zaznaczone = gridGrPd->selectionModel()->selectedRows();
  for (const QModelIndex& i : zaznaczone)
    if (!wiersze.contains(i.row()) && !gridGrPd->isRowHidden(i.row())) wiersze << i.row();
  // the row the cursor stands on alone is the current row, as in a grid without a selection
  if (wiersze.size() == 1 && wiersze[0] == gridGrPd->currentRow()) wiersze.clear();
  for (int r : std::as_const(wiersze))
    wybrane << TWybranaGrupa{gridGrPd->Pole(r, QStringLiteral("KOD_GRPAR")).toString(),
                             gridGrPd->Pole(r, QStringLiteral("ID_GRPAR")).toString()};
  const TWybranaGrupa biezaca{gridGrPd->Biezacy(QStringLiteral("KOD_GRPAR")).toString(),
                              gridGrPd->Biezacy(QStringLiteral("ID_GRPAR")).toString()};
  if (wybrane.isEmpty() && gridGrPd->currentRow() < 0) return;
  const TPrzypisanieGrup p = PrzypiszGrupy(wybrane, biezaca);
  SetGrPDLists(kod, p.tekst, p.idList);
}

// An unknown code is ignored. The text is shown and the id list kept under the code for
// ZmienneGrupList.
void TfrmBudzetODruk::SetGrPDLists(const QString& kod, const QString& tekst, const QString& idList) {
  QLineEdit* ed = edGrP.value(kod);
  if (!ed) return;
  ed->setText(tekst);
  FGrPLists[kod] = idList;
}

// One entry per code of KodyGrupListy under the name ZmiennaGrupListy gives; a code never assigned
// maps to an empty string.
QMap<QString, QString> TfrmBudzetODruk::ZmienneGrupList() const {
  QMap<QString, QString> z;
  for (const QString& kod : KodyGrupListy()) z.insert(ZmiennaGrupListy(kod), FGrPLists.value(kod));
  return z;
}

// Nothing happens when no group is stored; an id list that IdListyGrup rejects is reported and not
// applied.
void TfrmBudzetODruk::ustawDrO12d(const BudzetOUstawienia::TGrupaDrO12d& g) {
  if (!g.jest) return;
  if (!IdListyGrup(g.idList)) {
    gui::messageBox().show(QStringLiteral("Zapisana lista grup paragrafów \"1. Dotacje z budżetu\" jest niepoprawna "
                                          "i nie została wczytana."),
                           QStringLiteral("UWAGA"));
    return;
  }
  SetGrPDLists(QStringLiteral("GrPD"), g.tekst, g.idList);
}

void TfrmBudzetODruk::setscmBandProfWpar(bool pasek) {
  // open, the band covers the page; as a strip it stands beside the options
  rgDruk->setVisible(pasek);
  kolumnaOpcji_->setVisible(pasek);
  if (pasek) {
    // As a strip the band has a fixed width of 310; opened, its width is freed so it can fill the
    // page.
    pnlBandProfW->setFixedWidth(310);
  } else {
    pnlBandProfW->setMinimumWidth(0);
    pnlBandProfW->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

namespace fmBudzetODruk {

// Creates the print page inside the window's print tab and keeps the classification band closed
// whenever the window changes page.
TfrmBudzetODruk* UtworzStrone(TfrmBudzetO& okno, QWidget* zakladka) {
  auto* s = new TfrmBudzetODruk(okno, zakladka);
  // the tab may already hold the administrator's SQL band: the page goes above it
  if (auto* l = qobject_cast<QBoxLayout*>(zakladka->layout()))
    l->insertWidget(0, s, 1);
  else
    (new QVBoxLayout(zakladka))->addWidget(s);
  // every page change of the window closes the classification level
  QObject::connect(okno.pgCtrl0, &QTabWidget::currentChanged, s, [s] {
    if (s->raPoziomKB1->Rozwiniety()) s->raPoziomKB1->Rozwin(false);
  });
  return s;
}

}  // namespace fmBudzetODruk
