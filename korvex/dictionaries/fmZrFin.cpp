/*
 * Shows a modal dictionary window for financing sources and their types, on two tabs over the
 * `qryZrFin` and `qryTypyZrFin` queries of the `dtmSlwB()` module. While the window lives it
 * replaces the sources query's record filter with its own, which keeps only rows whose `PRZEPLYW`
 * matches the letter chosen by the radio group; the destructor puts the earlier filter back.
 * `FormCreate` must run after the widgets exist: it installs the filter, fills the in-memory
 * origin list, applies the write right and registers callbacks in `dmSlwB::Okna()` that reach back
 * into this window. Closing posts pending edits on both queries and commits the main database
 * once.
 */
#include "korvex/dictionaries/fmZrFin.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwBOkna.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"

using OknaSlownikow::Edytor;
using OknaSlownikow::TOknoSlownika;

TfrmZrFin::TfrmZrFin(QWidget* parent) : TOknoSlownika(parent) {
  setObjectName(QStringLiteral("frmZrFin"));
  setWindowTitle(QStringLiteral("Źródła / kierunki finansowania"));
  // The module is dereferenced without a check; `PokazZrodlaFinansowania` returns before
  // construction when `dtmSlwB()` is null.
  TdtmSlwB& s = *dtmSlwB();
  db::SqlQuery* q = &s.qryZrFin;
  db::SqlQuery* t = &s.qryTypyZrFin;

  // The origin lookup reads from this table; its three rows are appended in `FormCreate`, after
  // the list is bound.
  memPochodzenie.setName(QStringLiteral("memPochodzenie"));
  memPochodzenie.addField(QStringLiteral("POCHODZENIE"), db::FieldType::Integer);
  memPochodzenie.addField(QStringLiteral("NAZWA"), db::FieldType::String, 30);

  PageControlZrFin = new QTabWidget(this);
  PageControlZrFin->setObjectName(QStringLiteral("PageControlZrFin"));

  // ---- sources
  auto* strZr = new QWidget(PageControlZrFin);
  auto* pokaz = new QGroupBox(QStringLiteral("Pokaż:"), strZr);
  rgZrKier = new QButtonGroup(this);
  auto* lp = new QHBoxLayout(pokaz);
  // The label order must match `kLitery` in `rgZrKierClick`: button id 0 is Z, 1 is K and 2 is D.
  const char16_t* pozycje[] = {u"źródła", u"kierunki", u"źr. doch."};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf16(pozycje[i]), pokaz);
    r->setObjectName(QStringLiteral("rgZrKier%1").arg(i));
    // The id given here is what `idClicked` passes on to `rgZrKierClick`.
    rgZrKier->addButton(r, i);
    lp->addWidget(r);
  }
  grdZrFin = new gui::DbGrid(strZr);
  grdZrFin->setObjectName(QStringLiteral("grdZrFin"));
  grdZrFin->setDataset(q);
  grdZrFin->addColumn(QStringLiteral("KOD_ZRFIN"), QStringLiteral("Kod"), 70);
  grdZrFin->addColumn(QStringLiteral("SKROT"), QStringLiteral("Nazwa (skrócona)"), 200);
  grdZrFin->addColumn(QStringLiteral("LU_TYP"), QStringLiteral("Typ"), 140);
  grdZrFin->setReadOnly(true);
  grdZrFin->setRowSelect(true);
  edKOD_ZRFIN = Edytor<gui::DbLineEdit>("edKOD_ZRFIN", q, QStringLiteral("KOD_ZRFIN"), strZr);
  edSKROT = Edytor<gui::DbLineEdit>("edSKROT", q, QStringLiteral("SKROT"), strZr);
  edNAZWA = Edytor<gui::DbLineEdit>("edNAZWA", q, QStringLiteral("NAZWA"), strZr);
  // Named with the "ed" prefix, like `edPOCHODZENIE`, so `fokusPrzyEdycji` treats these combos as
  // editors.
  cbTYP = Edytor<gui::DbLookupCombo>("edTYP", q, QStringLiteral("ID_TYP"), strZr);
  // The combo stores `ID_TYP` in the source row and lists `KOD` and `NAZWA` from the types query.
  cbTYP->setList(t, QStringLiteral("ID_TYP"), QStringLiteral("KOD;NAZWA"));
  edOPIS = Edytor<gui::DbMemo>("edOPIS", q, QStringLiteral("OPIS"), strZr);
  cbPOCHODZENIE = Edytor<gui::DbLookupCombo>("edPOCHODZENIE", q, QStringLiteral("POCHODZENIE"), strZr);
  cbPOCHODZENIE->setList(&memPochodzenie, QStringLiteral("POCHODZENIE"), QStringLiteral("NAZWA"));
  nawZrFin = new OknaSlownikow::TNawigatory(*q, QStringLiteral("nawZrFin"), strZr);
  auto* fz = new QFormLayout;
  fz->addRow(QStringLiteral("Kod"), edKOD_ZRFIN);
  fz->addRow(QStringLiteral("Nazwa (skrócona)"), edSKROT);
  fz->addRow(QStringLiteral("Pełna nazwa"), edNAZWA);
  fz->addRow(QStringLiteral("Typ"), cbTYP);
  fz->addRow(QStringLiteral("Opis"), edOPIS);
  fz->addRow(QStringLiteral("Pochodzenie"), cbPOCHODZENIE);
  auto* lz = new QVBoxLayout(strZr);
  lz->addWidget(pokaz);
  auto* sz = new QHBoxLayout;
  sz->addWidget(grdZrFin, 1);
  sz->addLayout(fz, 1);
  lz->addLayout(sz, 1);
  lz->addWidget(nawZrFin);
  PageControlZrFin->addTab(strZr, QStringLiteral("Źródła / kierunki finansowania"));

  // ---- types
  auto* strTypy = new QWidget(PageControlZrFin);
  grdTypy = new gui::DbGrid(strTypy);
  grdTypy->setObjectName(QStringLiteral("grdTypy"));
  grdTypy->setDataset(t);
  grdTypy->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 140);
  grdTypy->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 260);
  grdTypy->setReadOnly(true);
  grdTypy->setRowSelect(true);
  edKOD_TYP = Edytor<gui::DbLineEdit>("edKOD_TYP", t, QStringLiteral("KOD"), strTypy);
  edNAZWA_TYP = Edytor<gui::DbLineEdit>("edNAZWA_TYP", t, QStringLiteral("NAZWA"), strTypy);
  edOPIS_TYP = Edytor<gui::DbMemo>("edOPIS_TYP", t, QStringLiteral("OPIS"), strTypy);
  lblTypPrzypisany = new QLabel(QStringLiteral("Typ został przypisany do źródeł finansowania"), strTypy);
  lblTypPrzypisany->setObjectName(QStringLiteral("lblTypPrzypisany"));
  // Hidden until `typyPoRuchu` finds the current type used by a source, which it checks only while
  // the types tab is shown.
  lblTypPrzypisany->setVisible(false);
  nawTypy = new OknaSlownikow::TNawigatory(*t, QStringLiteral("nawTypy"), strTypy);
  auto* ft = new QFormLayout;
  ft->addRow(QStringLiteral("Kod"), edKOD_TYP);
  ft->addRow(QStringLiteral("Nazwa"), edNAZWA_TYP);
  ft->addRow(QStringLiteral("Opis"), edOPIS_TYP);
  ft->addRow(lblTypPrzypisany);
  auto* st = new QHBoxLayout;
  st->addWidget(grdTypy, 1);
  st->addLayout(ft, 1);
  auto* lt = new QVBoxLayout(strTypy);
  lt->addLayout(st, 1);
  lt->addWidget(nawTypy);
  PageControlZrFin->addTab(strTypy, QStringLiteral("Typy źródeł finansowania"));

  btnClose = OknaSlownikow::Przycisk(QStringLiteral("Zamknij"), "btnClose", this);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  auto* l = new QVBoxLayout(this);
  l->addWidget(PageControlZrFin, 1);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  dol->addWidget(btnClose);
  l->addLayout(dol);
  resize(900, 560);

  // Handlers run through `runGuarded`, so an exception, such as a refused post in
  // `checkBrowseMode`, is handled there and does not escape the Qt slot.
  connect(rgZrKier, &QButtonGroup::idClicked, this, [this](int i) { gui::runGuarded([this, i] { rgZrKierClick(i); }); });
  connect(PageControlZrFin, &QTabWidget::currentChanged, this,
          [this] { gui::runGuarded([this] { PageControlZrFinChange(); }); });

  FormCreate();
}

TfrmZrFin::~TfrmZrFin() {
  dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  // These callbacks capture `this`, so they are cleared before the window is gone.
  o.ZrFinFokusKodu = nullptr;
  o.ZrFinLitera = nullptr;
  o.ZrFinKodEdytowalny = nullptr;
  o.ZrFinFokusPrzyEdycji = nullptr;
  o.TypyZrFinPoRuchu = nullptr;
  // the module outlives the window: its sources must not keep a filter that refers to it
  if (TdtmSlwB* s = dtmSlwB()) {
    // Exceptions are swallowed so that a failing refilter cannot escape the destructor.
    try {
      s->qryZrFin.onFilterRecord = poprzedniFiltr_;
      s->qryZrFin.setFiltered(poprzednioFiltrowane_);
      if (s->qryZrFin.isActive()) s->qryZrFin.refilter();
    } catch (...) {
    }
  }
}

void TfrmZrFin::FormCreate() {
  db::SqlQuery& q = dtmSlwB()->qryZrFin;
  // The handler and flag in place before this window are saved so the destructor can restore them
  // exactly.
  poprzedniFiltr_ = q.onFilterRecord;
  poprzednioFiltrowane_ = q.isFiltered();
  q.onFilterRecord = [this](db::Dataset& ds, bool& a) { qryZrFinFilterRecord(ds, a); };
  // Set directly because `setChecked` below does not emit `clicked`, so `rgZrKierClick` is not run
  // for the initial choice.
  Litera = QStringLiteral("Z");
  q.setFiltered(true);
  // An inactive query applies the filter when it opens; an active one must be filtered again now.
  if (q.isActive()) q.refilter();
  rgZrKier->button(0)->setChecked(true);
  memPochodzenie.open();
  memPochodzenie.appendRecord({1, QStringLiteral("Budżet krajowy")});
  memPochodzenie.appendRecord({2, QStringLiteral("Unia europejska")});
  memPochodzenie.appendRecord({3, QStringLiteral("inne")});
  // without the right to write nothing of the dictionary can be changed here
  prawo_ = OknaSlownikow::PelnyDostep(QStringLiteral("S_ZrF"));
  // Navigator edit controls are included, so without the right neither tab can enter edit.
  for (QWidget* w : {static_cast<QWidget*>(edKOD_ZRFIN), static_cast<QWidget*>(edSKROT),
                     static_cast<QWidget*>(edNAZWA), static_cast<QWidget*>(cbTYP), static_cast<QWidget*>(edOPIS),
                     static_cast<QWidget*>(cbPOCHODZENIE), nawZrFin->Edycja, static_cast<QWidget*>(edKOD_TYP),
                     static_cast<QWidget*>(edNAZWA_TYP), static_cast<QWidget*>(edOPIS_TYP), nawTypy->Edycja})
    w->setEnabled(prawo_);

  dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  o.ZrFinFokusKodu = [this] { edKOD_ZRFIN->setFocus(); };
  o.ZrFinLitera = [this] { return Litera; };
  // the editor follows the field's own state, so a code in use is kept by disabling it
  o.ZrFinKodEdytowalny = [this](bool tak) {
    // `KodZablokowany` keeps the module's view even when the editor stays disabled for lack of the
    // right.
    KodZablokowany = !tak;
    edKOD_ZRFIN->setEnabled(tak && prawo_);
  };
  o.ZrFinFokusPrzyEdycji = [this] { fokusPrzyEdycji(); };
  o.TypyZrFinPoRuchu = [this] { typyPoRuchu(); };
}

void TfrmZrFin::qryZrFinFilterRecord(db::Dataset& ds, bool& accept) {
  // `PRZEPLYW` is trimmed before comparing, so "K " is accepted while `Litera` is "K".
  accept = ds.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed() == Litera;
}

void TfrmZrFin::rgZrKierClick(int indeks) {
  static const char* const kLitery[] = {"Z", "K", "D"};
  // Ids outside 0–2 have no letter in `kLitery` and are ignored.
  if (indeks < 0 || indeks > 2) return;
  db::SqlQuery& q = dtmSlwB()->qryZrFin;
  // A pending edit is posted first; if that throws, `Litera` and the filter stay as they were.
  q.checkBrowseMode();
  Litera = QLatin1String(kLitery[indeks]);
  q.refilter();
  // After refiltering, the cursor goes to the first visible row of the new letter.
  q.first();
}

void TfrmZrFin::PageControlZrFinChange() {
  TdtmSlwB& s = *dtmSlwB();
  // Both queries are rewound on every tab change, and the label is then updated for the current
  // type.
  s.qryZrFin.first();
  s.qryTypyZrFin.first();
  typyPoRuchu();
}

bool TfrmZrFin::TypPrzypisany() {
  TdtmSlwB& s = *dtmSlwB();
  // With no current type, or either query closed, the type counts as unused.
  if (!s.qryTypyZrFin.isActive() || s.qryTypyZrFin.currentRow() < 0 || !s.qryZrFin.isActive()) return false;
  const QVariant typ = s.qryTypyZrFin.fieldByName(QStringLiteral("ID_TYP")).value();
  if (typ.isNull()) return false;
  const db::Field& pole = s.qryZrFin.fieldByName(QStringLiteral("ID_TYP"));
  // Each row of the sources query is compared by `ID_TYP`. For example, a current type with id 5
  // returns true as soon as one source row holds 5.
  for (int r = 0; r < s.qryZrFin.rowCount(); ++r)
    if (s.qryZrFin.valueAt(r, pole) == typ) return true;
  return false;
}

void TfrmZrFin::typyPoRuchu() {
  // Index 1 is the types tab; on the sources tab the label is left as it is.
  if (PageControlZrFin->currentIndex() != 1) return;
  lblTypPrzypisany->setVisible(TypPrzypisany());
}

void TfrmZrFin::fokusPrzyEdycji() {
  const QWidget* f = QApplication::focusWidget();
  // Focus already on an editor (any object name starting with "ed") is left where it is.
  if (f && f->objectName().startsWith(QLatin1String("ed"))) return;
  // The code editor is preferred; when it is disabled, because the code is in use or the write
  // right is missing, focus goes to the short name.
  if (edKOD_ZRFIN->isEnabled())
    edKOD_ZRFIN->setFocus();
  else
    edSKROT->setFocus();
}

void TfrmZrFin::FormClose() {
  // `zamkniete_` makes the commit happen at most once, however many close paths reach here.
  if (zamkniete_) return;
  zamkniete_ = true;
  GlownyModulDanych().DB.commit();
}

bool TfrmZrFin::Zamknij() {
  if (zamkniete_) return true;
  TdtmSlwB& s = *dtmSlwB();
  // a pending change is saved first; a refused one keeps the window open
  return gui::runGuarded([&] {
    // Both queries leave edit mode before committing. The commit is reached only if both posts
    // succeed.
    s.qryZrFin.checkBrowseMode();
    s.qryTypyZrFin.checkBrowseMode();
    FormClose();
  });
}

namespace fmZrFin {

void PokazZrodlaFinansowania() {
  std::unique_ptr<TfrmZrFin> okno;
  {
    // The hourglass lives only in this block, so it is gone before the modal loop starts.
    TKlepsydra klepsydra;
    if (!dtmSlwB()) return;  // the dispatcher's hold failed and has been reported
    okno = std::make_unique<TfrmZrFin>(MainForm());
  }
  // The window is destroyed when `exec` returns, which runs the destructor that restores the
  // sources filter.
  okno->exec();
}

}  // namespace fmZrFin
