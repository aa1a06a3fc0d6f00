/*
 * A dialog that edits the three lists of the structural-fund module on three tabs: items, level
 * kinds and categories. Each tab binds its grid, editors and navigators to one module dataset. The
 * module calls back through the Okno hooks set at the end of the constructor to refresh enabled
 * states and "in use" labels; the destructor clears those hooks. FormShow runs once, on the first
 * show, to apply the S_UE permission and the initial states. Switching tabs and closing the dialog
 * first settle any pending edit. PokazFunduszeStrukturalne keeps the module alive for the whole
 * modal session.
 */
#include "korvex/dictionaries/FundStruktOkno.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "common/Klepsydra.h"
#include "common/Nawigator.h"
#include "korvex/dictionaries/FundStruktDane.h"
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"

using OknaSlownikow::Edytor;

namespace {

const QString kPytanieUsun = QStringLiteral(
    "Czasami zamiast usuwać pozycję, wystarczy zmienić jej datę ważności.\rCzy na pewno usunąć tę pozycję?");

// These labels start hidden; the after-scroll methods show them when the current row is in use.
QLabel* etykietaUzycia(const QString& tekst, const char* nazwa, QWidget* rodzic) {
  auto* l = new QLabel(tekst, rodzic);
  l->setObjectName(QLatin1String(nazwa));
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setVisible(false);
  return l;
}

// The editing navigator offers insert, edit, save and cancel; the browsing navigators are built
// separately.
TNawigator* nawigatorEdycji(db::Dataset& ds, const char* nazwa, QWidget* rodzic) {
  auto* n = new TNawigator(ds, {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, rodzic);
  n->setObjectName(QLatin1String(nazwa));
  return n;
}

// An item outside the current budget year is greyed.
bool pozaRokiem(db::Dataset& ds, int rok) {
  // An item is inside the year when year(DATA_OD) ≤ rok ≤ year(DATA_DO); a start year after rok or
  // an end year before it greys the row.
  return ds.fieldByName(QStringLiteral("DATA_OD")).asDate().year() > rok ||
         ds.fieldByName(QStringLiteral("DATA_DO")).asDate().year() < rok;
}

}  // namespace

TfrmFundStrukt::TfrmFundStrukt(TdtmFundStrukt& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("frmFundStrukt"));
  setWindowTitle(QStringLiteral("Fundusze strukturalne"));
  pgKlas = new QTabWidget(this);
  pgKlas->setObjectName(QStringLiteral("pgKlas"));

  // ---- items
  auto* stronaKlas = new QWidget(pgKlas);
  db::Dataset* k = &dm_.qryKlasUE;
  GridKlasUE = new gui::DbGrid(stronaKlas);
  GridKlasUE->setObjectName(QStringLiteral("GridKlasUE"));
  GridKlasUE->setDataset(k);
  GridKlasUE->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 90);
  GridKlasUE->addColumn(QStringLiteral("C_NAZWA"), QStringLiteral("Nazwa"), 400);
  GridKlasUE->addColumn(QStringLiteral("LU_POZ_KOD"), QStringLiteral("Poziom"), 120);
  GridKlasUE->setReadOnly(true);
  GridKlasUE->setRowSelect(true);
  // Top-level rows are bold, and rows outside the budget year get a changed background. A
  // non-empty WOJEWODZTWA is coloured by a substring match with the installation's code: red when
  // the code is not contained or is unknown, otherwise the other colour. An empty WOJEWODZTWA,
  // meaning all voivodeships, keeps the default colour.
  GridKlasUE->setRowStyle([this](db::Dataset& ds, gui::CellStyle& s) {
    if (ds.fieldByName(QStringLiteral("POZIOM")).asInteger() == 1) s.bold = true;
    if (pozaRokiem(ds, dm_.RokBudzetowy())) s.background = s.selected ? QColor(0x808080) : QColor(0xC0C0C0);
    const QString woj = ds.fieldByName(QStringLiteral("WOJEWODZTWA")).asString().trimmed();
    if (!woj.isEmpty()) {
      const bool nasze = !dm_.WojewodztwoInstalacji().isEmpty() && woj.contains(dm_.WojewodztwoInstalacji());
      s.foreground = !nasze ? QColor(Qt::red) : (s.selected ? QColor(0x00FF00) : QColor(0x008000));
    }
  });
  edKod = Edytor<gui::DbLineEdit>("edKod", k, QStringLiteral("KOD"), stronaKlas);
  edNazwa = Edytor<gui::DbLineEdit>("edNazwa", k, QStringLiteral("NAZWA"), stronaKlas);
  edParent = Edytor<gui::DbLookupCombo>("edParent", k, QStringLiteral("ID_PARENT"), stronaKlas);
  // The parent picker lists every item from qryKlasUEParents, showing KOD and NAZWA, and stores
  // ID_KLAS_UE.
  edParent->setList(&dm_.qryKlasUEParents, QStringLiteral("ID_KLAS_UE"), QStringLiteral("KOD;NAZWA"));
  edPoziom = Edytor<gui::DbLookupCombo>("edPoziom", k, QStringLiteral("ID_POZIOM"), stronaKlas);
  edPoziom->setList(&dm_.qryPoziomy, QStringLiteral("ID_POZIOM"), QStringLiteral("KOD"));
  edDataOd = Edytor<gui::DbDateEdit>("edDataOd", k, QStringLiteral("DATA_OD"), stronaKlas);
  edDataDo = Edytor<gui::DbDateEdit>("edDataDo", k, QStringLiteral("DATA_DO"), stronaKlas);
  edOpis = Edytor<gui::DbMemo>("edOpis", k, QStringLiteral("OPIS"), stronaKlas);
  edOpis->setMaximumHeight(70);
  GridKlasUEWoj = new gui::DbGrid(stronaKlas);
  GridKlasUEWoj->setObjectName(QStringLiteral("GridKlasUEWoj"));
  GridKlasUEWoj->setDataset(&dm_.memKlasUEWoj);
  // Column 0 is the tick box; the click handler below reacts only to that column.
  GridKlasUEWoj->addColumn(QStringLiteral("CHECKED"), QStringLiteral(" "), 24).checkBox = true;
  GridKlasUEWoj->addColumn(QStringLiteral("KW"), QStringLiteral("Kod"), 40);
  GridKlasUEWoj->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Województwo"), 200);
  GridKlasUEWoj->refreshColumns();
  GridKlasUEWoj->setReadOnly(true);
  GridKlasUEWoj->setMinimumWidth(300);
  // The tick list takes the plain button and text colours of the palette.
  GridKlasUEWoj->setRowStyle([this](db::Dataset&, gui::CellStyle& s) {
    s.background = palette().color(QPalette::Button);
    s.foreground = palette().color(QPalette::WindowText);
  });
  connect(GridKlasUEWoj, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
    // The row passed is 0-based, which is the numbering PrzelaczWojewodztwo expects.
    if (i.column() == 0) GridKlasUEWojCellClick(i.row());
  });
  BtApplyWojToChildren = OknaSlownikow::Przycisk(QStringLiteral("Jak wyżej"), "BtApplyWojToChildren", stronaKlas);
  connect(BtApplyWojToChildren, &QPushButton::clicked, this, [this] { BtApplyWojToChildrenClick(); });
  auto* navKlas = new TNawigator(
      *k, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, stronaKlas);
  navKlasEdycja = nawigatorEdycji(*k, "navKlasEdycja", stronaKlas);
  btnUsunKlas = OknaSlownikow::Przycisk(QStringLiteral("Usuń"), "btnUsunKlas", stronaKlas);
  // The number passed to usun picks the dataset: 0 for items, 1 for level kinds, 2 for categories.
  connect(btnUsunKlas, &QPushButton::clicked, this, [this] { usun(0); });
  lblKlasUzyta = etykietaUzycia(QStringLiteral("Pozycja użyta w programach UE"), "lblKlasUzyta", stronaKlas);
  lblOstatniaModyfikacja = new QLabel(stronaKlas);
  lblOstatniaModyfikacja->setObjectName(QStringLiteral("lblOstatniaModyfikacja"));

  auto* pola = new QFormLayout;
  pola->addRow(QStringLiteral("Kod:"), edKod);
  pola->addRow(QStringLiteral("Nazwa:"), edNazwa);
  pola->addRow(QStringLiteral("Należy do:"), edParent);
  pola->addRow(QStringLiteral("Poziom klasyfikacji:"), edPoziom);
  auto* daty = new QHBoxLayout;
  daty->addWidget(new QLabel(QStringLiteral("Data od:"), stronaKlas));
  daty->addWidget(edDataOd);
  daty->addWidget(new QLabel(QStringLiteral("Data do:"), stronaKlas));
  daty->addWidget(edDataDo);
  daty->addStretch(1);
  pola->addRow(daty);
  pola->addRow(QStringLiteral("Opis:"), edOpis);
  auto* woj = new QVBoxLayout;
  woj->addWidget(GridKlasUEWoj, 1);
  woj->addWidget(BtApplyWojToChildren);
  auto* edytor = new QHBoxLayout;
  edytor->addLayout(pola, 3);
  edytor->addLayout(woj, 2);
  auto* przyciski = new QHBoxLayout;
  przyciski->addWidget(navKlas);
  przyciski->addWidget(navKlasEdycja);
  przyciski->addWidget(btnUsunKlas);
  przyciski->addWidget(lblKlasUzyta);
  przyciski->addStretch(1);
  auto* lk = new QVBoxLayout(stronaKlas);
  lk->addWidget(GridKlasUE, 3);
  lk->addLayout(edytor, 2);
  lk->addLayout(przyciski);
  lk->addWidget(lblOstatniaModyfikacja);
  pgKlas->addTab(stronaKlas, QStringLiteral("Klasyfikacja programów operacyjnych"));

  // ---- level kinds
  auto* stronaPoz = new QWidget(pgKlas);
  db::Dataset* p = &dm_.qryPoziomy;
  GridPoziomy = new gui::DbGrid(stronaPoz);
  GridPoziomy->setObjectName(QStringLiteral("GridPoziomy"));
  GridPoziomy->setDataset(p);
  GridPoziomy->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 150);
  GridPoziomy->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 400);
  GridPoziomy->setReadOnly(true);
  GridPoziomy->setRowSelect(true);
  edPozKod = Edytor<gui::DbLineEdit>("edPozKod", p, QStringLiteral("KOD"), stronaPoz);
  edPozNazwa = Edytor<gui::DbLineEdit>("edPozNazwa", p, QStringLiteral("NAZWA"), stronaPoz);
  auto* navPoz = new TNawigator(
      *p, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, stronaPoz);
  navPozEdycja = nawigatorEdycji(*p, "navPozEdycja", stronaPoz);
  btnUsunPoziom = OknaSlownikow::Przycisk(QStringLiteral("Usuń"), "btnUsunPoziom", stronaPoz);
  connect(btnUsunPoziom, &QPushButton::clicked, this, [this] { usun(1); });
  lblPoziomUzyty = etykietaUzycia(QStringLiteral("Poziom użyty w klasyfikacji"), "lblPoziomUzyty", stronaPoz);
  auto* pp = new QFormLayout;
  pp->addRow(QStringLiteral("Kod:"), edPozKod);
  pp->addRow(QStringLiteral("Nazwa:"), edPozNazwa);
  auto* pprz = new QHBoxLayout;
  pprz->addWidget(navPoz);
  pprz->addWidget(navPozEdycja);
  pprz->addWidget(btnUsunPoziom);
  pprz->addWidget(lblPoziomUzyty);
  pprz->addStretch(1);
  auto* lp = new QVBoxLayout(stronaPoz);
  lp->addWidget(GridPoziomy, 1);
  lp->addLayout(pp);
  lp->addLayout(pprz);
  pgKlas->addTab(stronaPoz, QStringLiteral("Poziomy klasyfikacji"));

  // ---- categories
  auto* stronaKat = new QWidget(pgKlas);
  db::Dataset* c = &dm_.qryKategorieUE;
  GridKategorie = new gui::DbGrid(stronaKat);
  GridKategorie->setObjectName(QStringLiteral("GridKategorie"));
  GridKategorie->setDataset(c);
  GridKategorie->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 150);
  GridKategorie->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 400);
  GridKategorie->setReadOnly(true);
  GridKategorie->setRowSelect(true);
  GridKategorie->setRowStyle([this](db::Dataset& ds, gui::CellStyle& s) {
    if (pozaRokiem(ds, dm_.RokBudzetowy())) s.background = s.selected ? QColor(0x808080) : QColor(0xC0C0C0);
  });
  edKatKod = Edytor<gui::DbLineEdit>("edKatKod", c, QStringLiteral("KOD"), stronaKat);
  edKatNazwa = Edytor<gui::DbLineEdit>("edKatNazwa", c, QStringLiteral("NAZWA"), stronaKat);
  edKatOpis = Edytor<gui::DbMemo>("edKatOpis", c, QStringLiteral("OPIS"), stronaKat);
  edKatOpis->setMaximumHeight(70);
  edKatDataOd = Edytor<gui::DbDateEdit>("edKatDataOd", c, QStringLiteral("DATA_OD"), stronaKat);
  edKatDataDo = Edytor<gui::DbDateEdit>("edKatDataDo", c, QStringLiteral("DATA_DO"), stronaKat);
  auto* navKat = new TNawigator(
      *c, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, stronaKat);
  navKatEdycja = nawigatorEdycji(*c, "navKatEdycja", stronaKat);
  btnUsunKat = OknaSlownikow::Przycisk(QStringLiteral("Usuń"), "btnUsunKat", stronaKat);
  connect(btnUsunKat, &QPushButton::clicked, this, [this] { usun(2); });
  lblKatUzyta = etykietaUzycia(QStringLiteral("Kategoria użyta w programach UE"), "lblKatUzyta", stronaKat);
  auto* pk = new QFormLayout;
  pk->addRow(QStringLiteral("Kod:"), edKatKod);
  pk->addRow(QStringLiteral("Nazwa:"), edKatNazwa);
  pk->addRow(QStringLiteral("Opis:"), edKatOpis);
  pk->addRow(QStringLiteral("Data od:"), edKatDataOd);
  pk->addRow(QStringLiteral("Data do:"), edKatDataDo);
  auto* kprz = new QHBoxLayout;
  kprz->addWidget(navKat);
  kprz->addWidget(navKatEdycja);
  kprz->addWidget(btnUsunKat);
  kprz->addWidget(lblKatUzyta);
  kprz->addStretch(1);
  auto* lc = new QVBoxLayout(stronaKat);
  lc->addWidget(GridKategorie, 1);
  lc->addLayout(pk);
  lc->addLayout(kprz);
  pgKlas->addTab(stronaKat, QStringLiteral("Kategorie interwencji"));

  auto* zamknij = OknaSlownikow::Przycisk(QStringLiteral("Zamknij"), "btnClose", this);
  connect(zamknij, &QPushButton::clicked, this, &QDialog::close);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgKlas, 1);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  dol->addWidget(zamknij);
  l->addLayout(dol);
  resize(980, 720);

  // Each tab switch goes through pgKlasChange; runGuarded catches what its posts or refreshes
  // throw.
  connect(pgKlas, &QTabWidget::currentChanged, this, [this] { gui::runGuarded([this] { pgKlasChange(); }); });
  // Page 0 is the classification page, so the module reloads voivodeships on scroll only while it
  // is shown.
  dm_.Okno.StronaKlasyfikacji = [this] { return pgKlas->currentIndex() == 0; };
  dm_.Okno.PoZmianieKlasyfikacji = [this] { qryKlasUEAfterScroll(); };
  dm_.Okno.PoZmianiePoziomu = [this] { qryPoziomyAfterScroll(); };
  dm_.Okno.PoZmianieKategorii = [this] { qryKategorieUEAfterScroll(); };
}

// The module can outlive the dialog, so the hooks are emptied before the lambdas that capture this
// become dangling.
TfrmFundStrukt::~TfrmFundStrukt() { dm_.Okno = {}; }

void TfrmFundStrukt::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // pokazane_ limits FormShow to the first show; re-showing the dialog does not reset the page or
  // the permissions.
  if (!pokazane_) {
    pokazane_ = true;
    gui::runGuarded([this] { FormShow(); });
  }
}

void TfrmFundStrukt::closeEvent(QCloseEvent* e) {
  // a pending edit is saved (or refused) before the window goes
  const bool ok = gui::runGuarded([this] {
    // Each pending edit is posted; a refusal from a before-post handler makes runGuarded return
    // false.
    dm_.qryKlasUE.checkBrowseMode();
    dm_.qryPoziomy.checkBrowseMode();
    dm_.qryKategorieUE.checkBrowseMode();
  });
  if (!ok) {
    // The close is cancelled and the dialog stays open with the failed edit.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmFundStrukt::FormShow() {
  pgKlas->setCurrentIndex(0);
  // PelnyDostep is set before the after-scroll calls below because they read it.
  PelnyDostep = dmMain::Uprawnienie(QStringLiteral("S_UE")) == dmMain::DostepPelny;
  // Without full access the editors and the voivodeship controls are disabled, and the edit
  // navigators and delete buttons are hidden.
  for (QWidget* w : {static_cast<QWidget*>(edKod), static_cast<QWidget*>(edNazwa), static_cast<QWidget*>(edParent),
                     static_cast<QWidget*>(edPoziom), static_cast<QWidget*>(edDataOd), static_cast<QWidget*>(edDataDo),
                     static_cast<QWidget*>(edOpis), static_cast<QWidget*>(GridKlasUEWoj),
                     static_cast<QWidget*>(BtApplyWojToChildren), static_cast<QWidget*>(edPozKod),
                     static_cast<QWidget*>(edPozNazwa), static_cast<QWidget*>(edKatKod),
                     static_cast<QWidget*>(edKatNazwa), static_cast<QWidget*>(edKatOpis),
                     static_cast<QWidget*>(edKatDataOd), static_cast<QWidget*>(edKatDataDo)})
    w->setEnabled(PelnyDostep);
  for (QWidget* w : {static_cast<QWidget*>(navKlasEdycja), static_cast<QWidget*>(navPozEdycja),
                     static_cast<QWidget*>(navKatEdycja), static_cast<QWidget*>(btnUsunKlas),
                     static_cast<QWidget*>(btnUsunPoziom), static_cast<QWidget*>(btnUsunKat)})
    w->setVisible(PelnyDostep);
  dm_.qryKlasUE.first();
  dm_.qryPoziomy.first();
  dm_.qryKategorieUE.first();
  dm_.WczytajWojewodztwa();
  // Called explicitly so the initial states reflect PelnyDostep even if moving to the first row
  // raised no scroll event.
  qryKlasUEAfterScroll();
  qryPoziomyAfterScroll();
  qryKategorieUEAfterScroll();
}

void TfrmFundStrukt::pgKlasChange() {
  // Each dataset is settled, refreshed and rewound on every switch, so a tab shows changes made on
  // the others, such as level kinds used by items.
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&dm_.qryKlasUE, &dm_.qryPoziomy, &dm_.qryKategorieUE}) {
    ds->checkBrowseMode();
    ds->refresh();
    ds->first();
  }
  // The voivodeship list belongs to page 0 and is loaded only when that page becomes current.
  if (pgKlas->currentIndex() == 0) {
    dm_.WczytajWojewodztwa();
    qryKlasUEAfterScroll();
  }
}

void TfrmFundStrukt::qryKlasUEAfterScroll() {
  db::Dataset& k = dm_.qryKlasUE;
  const bool jest = k.isActive() && !k.isEmpty();
  const int id = jest ? k.fieldByName(QStringLiteral("ID_KLAS_UE")).asInteger() : 0;
  // A top-level item is locked while browsed; once it is being edited, its editors unlock.
  const bool gorna = jest && k.fieldByName(QStringLiteral("POZIOM")).asInteger() == 1 && !k.isEditing();
  for (QWidget* w : {static_cast<QWidget*>(edKod), static_cast<QWidget*>(edNazwa), static_cast<QWidget*>(edParent),
                     static_cast<QWidget*>(edPoziom), static_cast<QWidget*>(edDataOd), static_cast<QWidget*>(edDataDo),
                     static_cast<QWidget*>(edOpis)})
    w->setEnabled(PelnyDostep && !gorna);
  // These two checks query the database on every row change.
  const bool dzieci = jest && id != 0 && dm_.MaPodpozycje(id);
  const bool uzyta = jest && id != 0 && dm_.PozycjaUzytaWProjektach(id);
  // An item with children cannot move to another parent.
  if (dzieci) edParent->setEnabled(false);
  // Delete is offered only for an item without children that is not used in projects, matching the
  // checks in qryKlasUEBeforeDelete.
  btnUsunKlas->setEnabled(jest && !dzieci && !uzyta);
  lblKlasUzyta->setVisible(uzyta);
  // Tick editing needs full access and a non-top current item, as decided by WczytajWojewodztwa.
  GridKlasUEWoj->setEnabled(PelnyDostep && !dm_.WojewodztwaTylkoDoOdczytu());
  if (jest) {
    // The modifier comes from the LU_USERID lookup; the date is written with Polish month names.
    lblOstatniaModyfikacja->setText(
        QStringLiteral("Ostatnia modyfikacja: ") + k.fieldByName(QStringLiteral("LU_USERID")).asString() +
        QStringLiteral(" w dniu ") +
        QLocale(QLocale::Polish)
            .toString(k.fieldByName(QStringLiteral("LASTMODIFY")).asDateTime(), QStringLiteral("d MMM yyyy 'o godzinie' H:mm")));
  } else {
    lblOstatniaModyfikacja->clear();
  }
}

void TfrmFundStrukt::qryPoziomyAfterScroll() {
  db::Dataset& p = dm_.qryPoziomy;
  // Delete is allowed only for a current level kind that no item references.
  const bool uzyty = p.isActive() && !p.isEmpty() && dm_.PoziomUzyty(p.fieldByName(QStringLiteral("ID_POZIOM")).asInteger());
  btnUsunPoziom->setEnabled(p.isActive() && !p.isEmpty() && !uzyty);
  lblPoziomUzyty->setVisible(uzyty);
}

void TfrmFundStrukt::qryKategorieUEAfterScroll() {
  db::Dataset& c = dm_.qryKategorieUE;
  const bool uzyta = c.isActive() && !c.isEmpty() && dm_.KategoriaUzyta(c.fieldByName(QStringLiteral("ID_KAT")).asInteger());
  btnUsunKat->setEnabled(c.isActive() && !c.isEmpty() && !uzyta);
  lblKatUzyta->setVisible(uzyta);
}

void TfrmFundStrukt::GridKlasUEWojCellClick(int wiersz) {
  // Without full access a click on a tick box changes nothing.
  if (!PelnyDostep) return;
  gui::runGuarded([&] { dm_.PrzelaczWojewodztwo(wiersz); });
}

void TfrmFundStrukt::BtApplyWojToChildrenClick() {
  gui::runGuarded([this] { dm_.WojewodztwaJakWyzej(); });
}

void TfrmFundStrukt::usun(int strona) {
  db::Dataset& ds = strona == 0 ? static_cast<db::Dataset&>(dm_.qryKlasUE)
                                : strona == 1 ? static_cast<db::Dataset&>(dm_.qryPoziomy) : dm_.qryKategorieUE;
  // Nothing happens on an empty list.
  if (ds.isEmpty()) return;
  // Items and categories ask for confirmation first; level kinds are deleted without asking.
  if (strona != 1 &&
      gui::messageBox().show(kPytanieUsun, QStringLiteral("Pytanie"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  // A refusal thrown by a before-delete handler is caught here, and the row stays.
  gui::runGuarded([&] { ds.remove(); });
}

void TfrmFundStrukt::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int kolumna = GridKlasUE->columnOf(QStringLiteral("C_NAZWA"));
  // The name column takes the remaining width, at least 150; a 980-wide dialog gives 730.
  if (kolumna >= 0) GridKlasUE->setColumnWidth(kolumna, qMax(150, width() - 250));
}

namespace fmFundStrukt {

void PokazFunduszeStrukturalne() {
  // the window goes before the module it shows
  std::unique_ptr<dmFundStrukt::Trzymanie> modul;
  std::unique_ptr<TfrmFundStrukt> okno;
  {
    // The hourglass lasts only while the module and the window are built, not during exec.
    TKlepsydra klepsydra;
    modul = std::make_unique<dmFundStrukt::Trzymanie>();
    // After Trzymanie, dtmFundStrukt() points to either an existing module or the one just
    // created.
    okno = std::make_unique<TfrmFundStrukt>(*dtmFundStrukt(), Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  }
  okno->exec();
}

}  // namespace fmFundStrukt
