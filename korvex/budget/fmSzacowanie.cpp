/*
 * Builds and runs the dialog that either recalculates the positions of an execution document from
 * the plan or picks a classification line to add. TGrupaOpcji wraps a QButtonGroup whose button
 * ids equal list indices, and it emits Klik both on a user click and when an index is set in code,
 * so the dialog's handlers run either way. PokazSzacowanie checks its preconditions, creates the
 * dialog, sets the mode fields, calls FormShow, and then runs the dialog modally or hands it to a
 * test callback. In recalculation mode the button gathers the chosen tasks or paragraphs from the
 * in-memory group tables, has the execution module refill from the plan, and then scales values or
 * replaces them with commitment through Przelicz. A file-level pointer tracks the live dialog for
 * frmSzacowanie.
 */
#include "korvex/budget/fmSzacowanie.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/Klepsydra.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {
// Points at the dialog most recently constructed. The destructor clears it only while it still
// points at that instance.
TfrmSzacowanie* g_frmSzacowanie = nullptr;
// A function-local static, so the callback exists from its first use. While it is empty,
// PokazSzacowanie uses exec().
fmSzacowanie::Odpowiedz& odpowiedzSzacowania() {
  static fmSzacowanie::Odpowiedz o;
  return o;
}

// ds is nullptr when the execution module is absent. It is passed to setDataset as it is.
gui::DbGrid* siatkaSzacowania(db::Dataset* ds, QWidget* rodzic) {
  auto* g = new gui::DbGrid(rodzic);
  g->setDataset(ds);
  g->setReadOnly(true);
  g->setRowSelect(true);
  return g;
}
}  // namespace

// ------------------------------------------------------------------ radio group

TGrupaOpcji::TGrupaOpcji(const QString& tytul, const QStringList& pozycje, int kolumny, QWidget* rodzic)
    : QGroupBox(tytul, rodzic), grupa_(new QButtonGroup(this)), kolumny_(kolumny) {
  // The layout gets this as its parent, so it becomes the group box's layout, which zbuduj fetches
  // back through layout().
  new QGridLayout(this);
  // idClicked comes only from button clicks. UstawIndeks emits Klik itself, so a choice made in
  // code runs the same handlers.
  connect(grupa_, &QButtonGroup::idClicked, this, [this](int) { emit Klik(); });
  zbuduj(pozycje);
}

// Old buttons are removed from the group and deleted before the new ones get ids 0..n-1, which
// keeps ids equal to the indices that Indeks and Tekst use. After a rebuild no button is checked,
// so Indeks returns -1 until UstawIndeks is called.
void TGrupaOpcji::zbuduj(const QStringList& pozycje) {
  auto* l = static_cast<QGridLayout*>(layout());
  for (QRadioButton* b : przyciski_) {
    grupa_->removeButton(b);
    delete b;
  }
  przyciski_.clear();
  for (int i = 0; i < pozycje.size(); ++i) {
    auto* b = new QRadioButton(pozycje[i], this);
    grupa_->addButton(b, i);
    // Row i / kolumny, column i % kolumny, and max(1, …) stops a division by zero. Example: 3
    // items in 2 columns go to (0,0), (0,1), (1,0).
    l->addWidget(b, i / std::max(1, kolumny_), i % std::max(1, kolumny_));
    przyciski_.push_back(b);
  }
}

void TGrupaOpcji::UstawPozycje(const QStringList& pozycje) { zbuduj(pozycje); }

QStringList TGrupaOpcji::Pozycje() const {
  QStringList out;
  for (QRadioButton* b : przyciski_) out << b->text();
  return out;
}

// -1 while no button is checked.
int TGrupaOpcji::Indeks() const { return grupa_->checkedId(); }

void TGrupaOpcji::UstawIndeks(int i) {
  // An out-of-range index keeps the current choice, yet Klik is still emitted and the handlers
  // run.
  if (i >= 0 && i < int(przyciski_.size())) przyciski_[size_t(i)]->setChecked(true);
  emit Klik();
}

QString TGrupaOpcji::Tekst() const {
  const int i = Indeks();
  // Empty when nothing is checked.
  return i >= 0 ? przyciski_[size_t(i)]->text() : QString();
}

// ------------------------------------------------------------------ dialog

TfrmSzacowanie::TfrmSzacowanie(QWidget* parent)
    : QDialog(parent),
      qryKX_S_GRUPY_PAR(GlownyModulDanych().DB),
      qryKX_S_GRUPYZ(GlownyModulDanych().DB) {
  setObjectName(QStringLiteral("frmSzacowanie"));
  setWindowTitle(QStringLiteral("Przelicz "));
  resize(620, 460);
  setMinimumSize(620, 460);

  // Each group table starts with the Boolean "wybrane" column behind the grids' check-box column.
  // The List… methods take only rows where it is true.
  for (db::MemTable* t : {&kbmKX_S_GRUPY_PAR, &kbmKX_S_GRUPYZ})
    t->addField(QStringLiteral("wybrane"), db::FieldType::Boolean).setDisplayLabel(QStringLiteral(" "));
  kbmKX_S_GRUPY_PAR.addField(QStringLiteral("ID_GRPAR"), db::FieldType::Integer);
  kbmKX_S_GRUPY_PAR.addField(QStringLiteral("KOD_GRPAR"), db::FieldType::String, 6).setDisplayLabel(QStringLiteral("Kod"));
  kbmKX_S_GRUPY_PAR.addField(QStringLiteral("NAZWA"), db::FieldType::String, 250).setDisplayLabel(QStringLiteral("Nazwa"));
  kbmKX_S_GRUPY_PAR.addField(QStringLiteral("PRZEPLYW"), db::FieldType::String, 10)
      .setDisplayLabel(QStringLiteral("Przepływ"));
  kbmKX_S_GRUPYZ.addField(QStringLiteral("ID_GRZ"), db::FieldType::Integer);
  kbmKX_S_GRUPYZ.addField(QStringLiteral("KOD"), db::FieldType::String, 6).setDisplayLabel(QStringLiteral("Kod"));
  kbmKX_S_GRUPYZ.addField(QStringLiteral("NAZWA"), db::FieldType::String, 150).setDisplayLabel(QStringLiteral("Nazwa"));
  kbmKX_S_GRUPYZ.addField(QStringLiteral("PRZEPLYW"), db::FieldType::String, 1);
  // The field order here must match the value lists in the Wczytaj… appendRecord calls: wybrane,
  // id, code, name, flow.
  kbmKX_S_GRUPY_PAR.open();
  kbmKX_S_GRUPYZ.open();

  auto* gora = new QHBoxLayout;
  gora->addWidget(new QLabel(QStringLiteral("Jednostka:"), this));
  edtJednostka = new QLineEdit(this);
  edtJednostka->setReadOnly(true);
  gora->addWidget(edtJednostka, 1);

  PageControlSzacowanie = new QTabWidget(this);
  TabPrzelicz = new QWidget(PageControlSzacowanie);
  rgPrzeliczDla = new TGrupaOpcji(QStringLiteral("Przelicz dla"),
                                  {QStringLiteral("Całego planu"), QStringLiteral("Grupy zadań"),
                                   QStringLiteral("Grupy paragrafów")},
                                  1, TabPrzelicz);
  CheckBoxNoWsp = new QCheckBox(QStringLiteral("Tylko odśwież plan"), TabPrzelicz);
  PanelPrzeliczWsp = new QWidget(TabPrzelicz);
  RadioGroupSzacowanie =
      new TGrupaOpcji(QString(), {QStringLiteral("Plan %"), QStringLiteral("Zaangazowane ")}, 1, PanelPrzeliczWsp);
  // These initial UstawIndeks calls come before the connections further down, so they set defaults
  // without running any handler.
  RadioGroupSzacowanie->UstawIndeks(0);
  sedtPrzelPon = new QSpinBox(PanelPrzeliczWsp);
  // A percentage from 1 to 999. The default 100 leaves values unchanged when multiplied.
  sedtPrzelPon->setRange(1, 999);
  sedtPrzelPon->setValue(100);
  auto* lw = new QVBoxLayout(PanelPrzeliczWsp);
  lw->addWidget(RadioGroupSzacowanie);
  lw->addWidget(sedtPrzelPon);
  auto* lewa = new QVBoxLayout;
  lewa->addWidget(rgPrzeliczDla);
  lewa->addWidget(CheckBoxNoWsp);
  lewa->addWidget(PanelPrzeliczWsp);
  lewa->addStretch(1);

  pgctrlPrzeliczDla = new QTabWidget(TabPrzelicz);
  tabGrupPar = new QWidget(pgctrlPrzeliczDla);
  rgRodzaj2 = new TGrupaOpcji(QStringLiteral("Przepływ "), {QStringLiteral("Dochody"), QStringLiteral("Wydatki")}, 2,
                              tabGrupPar);
  rgRodzaj2->UstawIndeks(0);
  gridGrupyPar = new gui::DbGrid(tabGrupPar);
  gridGrupyPar->setDataset(&kbmKX_S_GRUPY_PAR);
  // One check-box column spec, reused for both group grids.
  gui::GridColumn wyb;
  wyb.fieldName = QStringLiteral("wybrane");
  wyb.checkBox = true;
  wyb.width = 30;
  gridGrupyPar->setColumns({wyb, {QStringLiteral("KOD_GRPAR"), QString(), 70, true},
                            {QStringLiteral("NAZWA"), QString(), 300, true}});
  auto* lp = new QVBoxLayout(tabGrupPar);
  lp->addWidget(rgRodzaj2);
  lp->addWidget(gridGrupyPar, 1);
  tabGrupZad = new QWidget(pgctrlPrzeliczDla);
  rgTypRF = new TGrupaOpcji(QString(), {QStringLiteral("Rzeczowe"), QStringLiteral("Finansowe")}, 2, tabGrupZad);
  rgTypRF->UstawIndeks(0);
  rgPrzeplyw = new TGrupaOpcji(QStringLiteral("Przepływ "), {QStringLiteral("Dochody"), QStringLiteral("Wydatki")}, 2,
                               tabGrupZad);
  rgBM = new TGrupaOpcji(QStringLiteral("Typ"), {QStringLiteral("M - majątkowe"), QStringLiteral("B - bieżące")}, 2,
                         tabGrupZad);
  rgBM->UstawIndeks(0);
  // rgBM and chkWPI stay hidden until rgPrzeplywClick shows them for the second flow.
  rgBM->setVisible(false);
  chkWPI = new QCheckBox(QStringLiteral("WPI"), tabGrupZad);
  chkWPI->setVisible(false);
  chkGrupyZad = new QCheckBox(QStringLiteral("Grupy zadań"), tabGrupZad);
  rgRodzaj = new TGrupaOpcji(QString(), {QStringLiteral("Grupy wlasne"), QStringLiteral("Grupy na podst. Ustawy o f.p.")},
                             2, tabGrupZad);
  rgRodzaj->UstawIndeks(0);
  // rgRodzaj and the task-group grid appear only while chkGrupyZad is checked.
  rgRodzaj->setVisible(false);
  exgridGrupZad = new gui::DbGrid(tabGrupZad);
  exgridGrupZad->setDataset(&kbmKX_S_GRUPYZ);
  exgridGrupZad->setColumns({wyb, {QStringLiteral("KOD"), QString(), 70, true}, {QStringLiteral("NAZWA"), QString(), 300, true}});
  exgridGrupZad->setVisible(false);
  auto* lz = new QVBoxLayout(tabGrupZad);
  for (QWidget* w : std::initializer_list<QWidget*>{rgTypRF, rgPrzeplyw, rgBM, chkWPI, chkGrupyZad, rgRodzaj})
    lz->addWidget(w);
  lz->addWidget(exgridGrupZad, 1);
  pgctrlPrzeliczDla->addTab(tabGrupZad, QStringLiteral("Grupy zadań"));
  pgctrlPrzeliczDla->addTab(tabGrupPar, QStringLiteral("Grupy paragrafów"));
  // Hidden until rgPrzeliczDla picks something other than the whole plan.
  pgctrlPrzeliczDla->setVisible(false);
  auto* lprz = new QHBoxLayout(TabPrzelicz);
  lprz->addLayout(lewa);
  lprz->addWidget(pgctrlPrzeliczDla, 1);
  PageControlSzacowanie->addTab(TabPrzelicz, QStringLiteral("Przelicz"));

  TabDodaj = new QWidget(PageControlSzacowanie);
  auto* ld = new QGridLayout(TabDodaj);
  // m can be nullptr. Each selection grid's dataset is then nullptr too.
  TdtmPrzewidWykon* m = dtmPrzewidWykon();
  struct Wybor {
    const char* etykieta;
    gui::DbGrid** siatka;
    db::Dataset* ds;
    const char* kod;
  };
  // Each entry gives a label, the member grid pointer to fill, the module dataset and its code
  // column.
  const Wybor wybory[] = {
      {"Dział:", &gridDzial, m ? &m->ROQryDzial : nullptr, "DZIAL"},
      {"Rozdział:", &gridRozdzial, m ? &m->ROQryRozdzial : nullptr, "ROZDZIAL"},
      {"Paragraf:", &gridPar, m ? &m->ROQryPar : nullptr, "PAR"},
      {"Czwarta cyfra paragrafu:", &gridPar4, m ? &m->ROQryPar4 : nullptr, "PAR4"},
      {"Zadanie:", &gridZadanie, m ? &m->ROQryZadanie : nullptr, "KOD_Z"},
      {"Dodaj do uchwały:", &gridUchwaly, m ? &m->ROQryUchwaly : nullptr, "C_STATUS"},
  };
  int i = 0;
  for (const auto& w : wybory) {
    *w.siatka = siatkaSzacowania(w.ds, TabDodaj);
    (*w.siatka)->addColumn(QString::fromLatin1(w.kod), QString(), 80);
    (*w.siatka)->addColumn(QString::fromLatin1(w.ds == (m ? &m->ROQryUchwaly : nullptr) ? "NR_U" : "NAZWA"), QString(), 200);
    // Two selectors per row, with a label above each grid. Example: i = 3 puts its label at (2,1)
    // and its grid at (3,1).
    ld->addWidget(new QLabel(QString::fromUtf8(w.etykieta), TabDodaj), (i / 2) * 2, i % 2);
    ld->addWidget(*w.siatka, (i / 2) * 2 + 1, i % 2);
    ++i;
  }
  PageControlSzacowanie->addTab(TabDodaj, QStringLiteral("Dodaj pozycję"));

  BitBtnDodaj = new QPushButton(QStringLiteral("Dodaj"), this);
  btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  dol->addWidget(BitBtnDodaj);
  dol->addWidget(btnZamknij);
  auto* l = new QVBoxLayout(this);
  l->addLayout(gora);
  l->addWidget(PageControlSzacowanie, 1);
  l->addLayout(dol);

  connect(rgPrzeliczDla, &TGrupaOpcji::Klik, this, &TfrmSzacowanie::rgPrzeliczDlaClick);
  connect(pgctrlPrzeliczDla, &QTabWidget::tabBarClicked, this, [this](int) {
    // tabBarClicked fires before the current tab changes. The handler is queued so it reads
    // currentWidget after the switch.
    QMetaObject::invokeMethod(this, [this] { pgctrlPrzeliczDlaChange(); }, Qt::QueuedConnection);
  });
  connect(CheckBoxNoWsp, &QCheckBox::toggled, this, &TfrmSzacowanie::CheckBoxNoWspClick);
  connect(rgRodzaj2, &TGrupaOpcji::Klik, this, &TfrmSzacowanie::rgRodzaj2Click);
  connect(rgRodzaj, &TGrupaOpcji::Klik, this, &TfrmSzacowanie::WczytajGrupyZadan);
  connect(rgTypRF, &TGrupaOpcji::Klik, this, &TfrmSzacowanie::rgTypRFClick);
  connect(rgPrzeplyw, &TGrupaOpcji::Klik, this, &TfrmSzacowanie::rgPrzeplywClick);
  // rgBM shares this handler, so WPI visibility follows both the flow and the type choice.
  connect(rgBM, &TGrupaOpcji::Klik, this, &TfrmSzacowanie::rgPrzeplywClick);
  connect(chkGrupyZad, &QCheckBox::toggled, this, &TfrmSzacowanie::chkGrupyZadClick);
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
  // In add mode the button closes with 1 without calculating. In recalculation mode
  // btnPrzeliczPonClick does the work and closes the dialog itself.
  connect(BitBtnDodaj, &QPushButton::clicked, this, [this] {
    if (FTrybDodawania) done(1);
    else btnPrzeliczPonClick();
  });
  // Registered last, so frmSzacowanie returns the dialog only once it is fully built.
  g_frmSzacowanie = this;
}

TfrmSzacowanie::~TfrmSzacowanie() {
  if (g_frmSzacowanie == this) g_frmSzacowanie = nullptr;
}

void TfrmSzacowanie::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
}

// Reads FPrzeplyw, so it must run after the caller sets the mode fields. It also resets the
// paragraph-group flow to 'D'. For 'F', the paragraph-group option and tab are removed and the
// flows become inflows/outflows.
void TfrmSzacowanie::FormShow() {
  // The Rzeczowe/Finansowe choice is offered only for a blank flow.
  rgTypRF->setVisible(FPrzeplyw == QLatin1Char(' '));
  FPrzeplywGrupParagrafow = QLatin1Char('D');
  if (FPrzeplyw == QLatin1Char('F')) {
    rgPrzeliczDla->UstawPozycje({QStringLiteral("Całego Planu"), QStringLiteral("Grupy Zadań")});
    pgctrlPrzeliczDla->setTabVisible(pgctrlPrzeliczDla->indexOf(tabGrupPar), false);
    rgPrzeplyw->UstawPozycje({QStringLiteral("Przychody"), QStringLiteral("Rozchody")});
  } else {
    rgPrzeliczDla->UstawPozycje(
        {QStringLiteral("Całego Planu"), QStringLiteral("Grupy Zadań"), QStringLiteral("Grupy Paragrafów")});
    rgPrzeplyw->UstawPozycje({QStringLiteral("Dochody"), QStringLiteral("Wydatki")});
  }
  // Rebuilding unchecks every button, so indices are set again here. The emitted Klik runs
  // rgPrzeplywClick, and then index 0 makes rgPrzeliczDlaClick hide the group tabs.
  rgPrzeplyw->UstawIndeks(0);
  rgPrzeliczDla->UstawIndeks(0);
  TdtmPrzewidWykon* m = dtmPrzewidWykon();
  // The unit name comes from the current record of the unit documents query, and only when the
  // module reports a document unit.
  if (m && m->IdJednostkiDok()) edtJednostka->setText(m->qryKX_PWYK_J.fieldByName(QStringLiteral("SNAZWA")).asString());
  // commitment needs the execution's header and unit: without them only the percent is offered
  RadioGroupSzacowanie->setEnabled(m && m->RejestrZainstalowany());
}

// Index 1 shows the task tab and reloads task groups. Index 2 loads paragraph groups only while
// three options exist, so never for 'F'.
void TfrmSzacowanie::rgPrzeliczDlaClick() {
  const int i = rgPrzeliczDla->Indeks();
  pgctrlPrzeliczDla->setVisible(i > 0);
  if (i == 1) {
    pgctrlPrzeliczDla->setCurrentWidget(tabGrupZad);
    WczytajGrupyZadan();
  } else if (i == 2 && rgPrzeliczDla->Pozycje().size() == 3) {
    WczytajGrupyParagrafow();
    pgctrlPrzeliczDla->setCurrentWidget(tabGrupPar);
  }
}

void TfrmSzacowanie::pgctrlPrzeliczDlaChange() {
  // Maps the tab back to an option: the task tab gives 1, any other gives 2. The Klik from
  // UstawIndeks then reloads the list for that tab.
  rgPrzeliczDla->UstawIndeks(pgctrlPrzeliczDla->currentWidget() == tabGrupZad ? 1 : 2);
}

// "Only refresh the plan" hides the percent panel and the scope choice. btnPrzeliczPonClick then
// ignores both.
void TfrmSzacowanie::CheckBoxNoWspClick() {
  const bool tylko = CheckBoxNoWsp->isChecked();
  PanelPrzeliczWsp->setVisible(!tylko);
  rgPrzeliczDla->setVisible(!tylko);
}

void TfrmSzacowanie::rgRodzaj2Click() {
  // Index 1 gives 'W', anything else 'D'. Przelicz also uses this stored flow to filter rows.
  FPrzeplywGrupParagrafow = rgRodzaj2->Indeks() == 1 ? QLatin1Char('W') : QLatin1Char('D');
  WczytajGrupyParagrafow();
}

// Reloads the groups of the chosen flow with every row checked. D and W are shown as words, and
// other codes as they are.
void TfrmSzacowanie::WczytajGrupyParagrafow() {
  qryKX_S_GRUPY_PAR.close();
  // The query is closed before the SQL and parameter change, so open() runs with the new
  // parameter.
  qryKX_S_GRUPY_PAR.setSql(QStringLiteral("select * from KX_S_GRUPY_PAR\nWHERE PRZEPLYW=:PRZEPLYW"));
  qryKX_S_GRUPY_PAR.setParam(QStringLiteral("PRZEPLYW"), rgRodzaj2->Indeks() == 1 ? QStringLiteral("W") : QStringLiteral("D"));
  qryKX_S_GRUPY_PAR.open();
  kbmKX_S_GRUPY_PAR.emptyTable();
  for (qryKX_S_GRUPY_PAR.first(); !qryKX_S_GRUPY_PAR.eof(); qryKX_S_GRUPY_PAR.next()) {
    const QString f = qryKX_S_GRUPY_PAR.fieldByName(QStringLiteral("PRZEPLYW")).asString();
    kbmKX_S_GRUPY_PAR.appendRecord({true, qryKX_S_GRUPY_PAR.fieldByName(QStringLiteral("ID_GRPAR")).value(),
                                    qryKX_S_GRUPY_PAR.fieldByName(QStringLiteral("KOD_GRPAR")).value(),
                                    qryKX_S_GRUPY_PAR.fieldByName(QStringLiteral("NAZWA")).value(),
                                    f == QLatin1String("D")   ? QStringLiteral("dochody")
                                    : f == QLatin1String("W") ? QStringLiteral("wydatki")
                                                              : f});
  }
  // Puts the memory table's cursor back on its first row after appending.
  kbmKX_S_GRUPY_PAR.first();
}

void TfrmSzacowanie::WczytajGrupyZadan() {
  qryKX_S_GRUPYZ.close();
  // Index 1 selects groups with TYP_GR=1. Any other index, including -1 when nothing is checked,
  // selects the other types.
  qryKX_S_GRUPYZ.setSql(rgRodzaj->Indeks() == 1
                            ? QStringLiteral("select * from KX_S_GRUPYZ\nWHERE TYP_GR=1\nORDER BY PRZEPLYW,KOD ")
                            : QStringLiteral("select * from KX_S_GRUPYZ\nWHERE TYP_GR<>1\nORDER BY PRZEPLYW,KOD "));
  qryKX_S_GRUPYZ.open();
  kbmKX_S_GRUPYZ.emptyTable();
  for (qryKX_S_GRUPYZ.first(); !qryKX_S_GRUPYZ.eof(); qryKX_S_GRUPYZ.next())
    kbmKX_S_GRUPYZ.appendRecord({true, qryKX_S_GRUPYZ.fieldByName(QStringLiteral("ID_GRZ")).value(),
                                 qryKX_S_GRUPYZ.fieldByName(QStringLiteral("KOD")).value(),
                                 qryKX_S_GRUPYZ.fieldByName(QStringLiteral("NAZWA")).value(),
                                 qryKX_S_GRUPYZ.fieldByName(QStringLiteral("PRZEPLYW")).value()});
  kbmKX_S_GRUPYZ.first();
}

void TfrmSzacowanie::chkGrupyZadClick() {
  // Choosing by groups disables WPI and the B/M type, because the checked groups then decide the
  // tasks.
  const bool grupy = chkGrupyZad->isChecked();
  exgridGrupZad->setVisible(grupy);
  rgRodzaj->setVisible(grupy);
  chkWPI->setEnabled(!grupy);
  rgBM->setEnabled(!grupy);
}

void TfrmSzacowanie::rgTypRFClick() {
  // Finansowe switches to inflows/outflows and hides WPI. Unchecking chkGrupyZad emits toggled, so
  // chkGrupyZadClick hides the group grid.
  if (rgTypRF->Indeks() == 1) {
    rgPrzeplyw->UstawPozycje({QStringLiteral("Przychody"), QStringLiteral("Rozchody")});
    chkWPI->setVisible(false);
    chkGrupyZad->setChecked(false);
    chkGrupyZad->setEnabled(false);
  } else {
    rgPrzeplyw->UstawPozycje({QStringLiteral("Dochody"), QStringLiteral("Wydatki")});
    chkGrupyZad->setEnabled(true);
  }
  // Resets the flow to its first item and, through Klik, runs rgPrzeplywClick.
  rgPrzeplyw->UstawIndeks(0);
}

void TfrmSzacowanie::rgPrzeplywClick() {
  // B/M is shown only for the second flow, Wydatki or Rozchody.
  rgBM->setVisible(rgPrzeplyw->Indeks() == 1);
  // WPI applies only to expenditures of type M, index 0.
  if (rgPrzeplyw->Pozycje().value(0) == QLatin1String("Dochody"))
    chkWPI->setVisible(rgPrzeplyw->Indeks() == 1 && rgBM->Indeks() == 0);
}

// Collects the ids of the checked groups. The database function expands them into paragraph codes.
QStringList TfrmSzacowanie::ListaParagrafow() {
  QList<int> grupy;
  for (kbmKX_S_GRUPY_PAR.first(); !kbmKX_S_GRUPY_PAR.eof(); kbmKX_S_GRUPY_PAR.next())
    if (kbmKX_S_GRUPY_PAR.fieldByName(QStringLiteral("wybrane")).asBoolean())
      grupy << kbmKX_S_GRUPY_PAR.fieldByName(QStringLiteral("ID_GRPAR")).asInteger();
  return fmSzacowanie::ListaParagrafow(GlownyModulDanych().DB, grupy);
}

QList<int> TfrmSzacowanie::ListaZadanGrup() {
  QList<int> grupy;
  for (kbmKX_S_GRUPYZ.first(); !kbmKX_S_GRUPYZ.eof(); kbmKX_S_GRUPYZ.next())
    if (kbmKX_S_GRUPYZ.fieldByName(QStringLiteral("wybrane")).asBoolean())
      grupy << kbmKX_S_GRUPYZ.fieldByName(QStringLiteral("ID_GRZ")).asInteger();
  return fmSzacowanie::ListaZadanGrup(GlownyModulDanych().DB, grupy);
}

// Dochody/Wydatki map to D/W and Przychody/Rozchody to P/R. A kind is set only for the second
// flow. Example: Wydatki with "B - bieżące" gives przeplyw "W", rodzaj "B". For the first flow
// rodzaj stays empty, which means no kind filter.
QList<int> TfrmSzacowanie::ListaZadanWgRodzaju(bool wpi) {
  const bool dochody = rgPrzeplyw->Pozycje().value(0) == QLatin1String("Dochody");
  QString przeplyw, rodzaj;
  if (rgPrzeplyw->Indeks() == 1) {
    przeplyw = dochody ? QStringLiteral("W") : QStringLiteral("R");
    rodzaj = rgBM->Indeks() == 1 ? QStringLiteral("B") : QStringLiteral("M");
  } else {
    przeplyw = dochody ? QStringLiteral("D") : QStringLiteral("P");
  }
  return fmSzacowanie::ListaZadanWgRodzaju(GlownyModulDanych().DB, przeplyw, rodzaj, wpi);
}

// Index 1 recalculates by tasks and index 2, offered only with three options, by paragraphs. "Only
// refresh" overrides both.
void TfrmSzacowanie::btnPrzeliczPonClick() {
  bool wgZadan = false, wgPar = false, tylkoPlan = false;
  QList<int> zadania;
  QStringList paragrafy;
  const int i = rgPrzeliczDla->Indeks();
  if (i == 1) {
    // The WPI filter counts only while its check box is visible.
    zadania = chkGrupyZad->isChecked() ? ListaZadanGrup() : ListaZadanWgRodzaju(chkWPI->isVisible() && chkWPI->isChecked());
    wgZadan = true;
  }
  if (i == 2 && rgPrzeliczDla->Pozycje().size() == 3) {
    paragrafy = ListaParagrafow();
    wgPar = true;
    wgZadan = false;
  }
  if (CheckBoxNoWsp->isChecked()) {
    wgZadan = wgPar = false;
    tylkoPlan = true;
  }
  // Commitment counts only while its choice is enabled, which FormShow ties to the register being
  // installed.
  const bool zaang = RadioGroupSzacowanie->isEnabled() && RadioGroupSzacowanie->Indeks() == 1;
  TdtmPrzewidWykon* m = dtmPrzewidWykon();
  // The module refills from the plan first, so Przelicz then works on the refilled table.
  if (m) m->WypelnijZPlanu(wgPar, wgZadan, zadania, paragrafy, tylkoPlan, FPrzeplywGrupParagrafow);
  // In refresh-only mode, or with no table, nothing is scaled.
  if (!tylkoPlan && FTabela) {
    if (m && zaang) m->OtworzZaangazowanie();
    // When m is nullptr, both the commitment and the sources datasets are passed as nullptr.
    Przelicz(*FTabela, m ? &m->qryZaangazowanie : nullptr, zadania, paragrafy, wgZadan, wgPar, sedtPrzelPon->value(), zaang,
             m ? &m->kbmZadaniaK : nullptr, FPrzeplywGrupParagrafow);
  }
  // Closes with 1 even when the module is absent.
  done(1);
}

namespace fmSzacowanie {

TfrmSzacowanie* frmSzacowanie() { return g_frmSzacowanie; }

// The callback is moved in. Passing an empty one brings back exec().
void UstawOdpowiedz(Odpowiedz odpowiedz) { odpowiedzSzacowania() = std::move(odpowiedz); }

int PokazSzacowanie(QChar przeplyw, db::Dataset* tabela, bool dodawanie) {
  // Returns 0 without building the dialog when there are no units, or, after BrakUchwal, when
  // there are no resolutions.
  if (!dmPrzewidWykon::SaJednostki()) return 0;
  if (GlownyModulDanych().qryUchwaly.isEmpty()) {
    dmPrzewidWykon::BrakUchwal();
    return 0;
  }
  std::unique_ptr<TfrmSzacowanie> f;
  {
    // The hourglass lives only while the dialog is being built.
    TKlepsydra klepsydra;
    f = std::make_unique<TfrmSzacowanie>(QApplication::activeWindow());
  }
  f->FPrzeplyw = przeplyw;
  f->FTabela = tabela;
  f->FTrybDodawania = dodawanie;
  // Tab 0 is recalculation and tab 1 is adding. Only one of them is visible.
  f->PageControlSzacowanie->setTabVisible(0, !dodawanie);
  f->PageControlSzacowanie->setTabVisible(1, dodawanie);
  f->PageControlSzacowanie->setCurrentIndex(dodawanie ? 1 : 0);
  f->BitBtnDodaj->setText(dodawanie ? QStringLiteral("Dodaj") : QStringLiteral("Przelicz"));
  f->setWindowTitle(dodawanie ? QStringLiteral("Dodaj pozycję") : QStringLiteral("Przelicz"));
  f->FormShow();
  // The test callback gets the dialog instead of exec(). In both paths the unique_ptr destroys the
  // dialog on return, which clears g_frmSzacowanie.
  if (odpowiedzSzacowania()) return odpowiedzSzacowania()(*f);
  return f->exec();
}

}  // namespace fmSzacowanie
