/*
 * Edits task groups in a two-tab dialog. The first tab lists and edits the groups in
 * slw_.qryKX_S_GRUPYZ. The second pairs the available tasks in dane_->qryZadania with the group's
 * members in slw_.qryKX_GRUPYZ. Each filter control writes its choice into a TGrupyZadanDane field
 * and then reloads through WczytajGrupy or WczytajZadania inside gui::runGuarded. The constructor
 * only builds widgets; the first showEvent runs FormShow, which sets the defaults and opens the
 * data, and handlers that would reload before then return early on pokazany_. The S_GrZ permission
 * decides through edycja_ whether the edit, add and remove controls and keys do anything.
 */
#include "korvex/dictionaries/fmGrupyZ.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "common/Nawigator.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/RichEdytor.h"
#include "common/SzybkieSzukanie_f.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/MessageBox.h"

namespace {

// The radio is parented to the box and placed in its layout. Joining the QButtonGroup gives the
// page one buttonClicked signal per choice for the handlers to connect to.
QRadioButton* radio(const QString& tekst, QWidget* rodzic, QLayout* uklad, QButtonGroup* grupa) {
  auto* r = new QRadioButton(tekst, rodzic);
  uklad->addWidget(r);
  grupa->addButton(r);
  return r;
}

// Both task grids get the same columns, so a title click on GridZadS maps a column index to the
// same field names as in the member grid.
void kolumnyZadan(gui::DbGrid* g) {
  g->addColumn(QStringLiteral("KOD_Z"), QStringLiteral("Kod"), 110);
  g->addColumn(QStringLiteral("ID_ZHIST"), QStringLiteral("*"), 28);
  g->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Jednostka"), 80);
  g->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 340);
  g->setReadOnly(true);
}

}  // namespace

TfrmGrupyZ::TfrmGrupyZ(TdtmSlwB& slw, QWidget* parent)
    : QDialog(parent), slw_(slw), dane_(std::make_unique<TGrupyZadanDane>(slw)) {
  setObjectName(QStringLiteral("frmGrupyZ"));
  setWindowTitle(QStringLiteral("Grupy zadań"));
  resize(900, 640);
  // FormCreate: the shared settings say whether task versions are shown
  TParamsKX& params = ParamsKX();
  params.Wczytaj();
  dane_->HistoriaZadan = params.WnZad;

  auto* uklad = new QVBoxLayout(this);
  // The header labels come back from the helper into lblKod and lblNazwa; odswiezNaglowek writes
  // to them later.
  uklad->addLayout(OknaSlownikow::NaglowekGrupy(this, lblKod, lblNazwa));

  PageControl1 = new QTabWidget(this);
  PageControl1->addTab(stronaGrup(), QStringLiteral("Grupy"));
  PageControl1->addTab(stronaZadan(), QStringLiteral("Zadania"));
  uklad->addWidget(PageControl1, 1);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  // A QPushButton in a QDialog is auto-default, and Enter would then close the dialog. Switching
  // that off leaves Enter to the year field and the task-grid key handling.
  btnZamknij->setAutoDefault(false);
  dol->addWidget(btnZamknij);
  uklad->addLayout(dol);
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after both tabs are added, so the currentChanged signals fired by addTab do not
  // reach PageControl1Change.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

  // Any data change in the group dataset, including moving to another row, repaints the header
  // labels. The link is created after the labels exist.
  naglowek_ = std::make_unique<db::DataChangeLink>();
  naglowek_->onDataChange = [this](db::Field*) { odswiezNaglowek(); };
  naglowek_->setDataset(&slw_.qryKX_S_GRUPYZ);

  dane_->FokusKodu = [this] { edKod->setFocus(); };
  // an edit started from the navigator goes on in the code; one started by typing in an editor
  // (also inside the notes editor) stays where the user types
  dane_->PoEdycjiGrupy = [this] {
    // Walks up from the focused widget to the dialog. If any ancestor's object name starts with
    // ed, focus stays put. For example, focus in the text area inside edUwagi reaches the edUwagi
    // parent and returns. edtRokB and edLocateID also match the prefix.
    for (QWidget* f = QApplication::focusWidget(); f && f != this; f = f->parentWidget())
      if (f->objectName().startsWith(QLatin1String("ed"))) return;
    edKod->setFocus();
  };
}

TfrmGrupyZ::~TfrmGrupyZ() {
  // the grids and editors let go of the datasets before the rules are taken off them
  naglowek_.reset();
  // Child widgets are deleted by the QDialog base destructor, which runs after members such as
  // dane_ are destroyed. GridZadS is bound to dane_->qryZadania, so the grids are detached here
  // first.
  for (gui::DbGrid* g : {GridGrupy, GridZadS, GridZadG}) g->setDataset(nullptr);
  for (gui::DbDateEdit* d : {DBDateEdit1, DBDateEdit2, DBDateEdit3, DBDateEdit4}) d->setField(nullptr, QString());
  for (gui::DbLineEdit* e : {edKod, edNazwa, edKOD_0}) e->setField(nullptr, QString());
  edUwagi->SetDataSource(nullptr);
}

QWidget* TfrmGrupyZ::stronaGrup() {
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);
  auto* wybory = new QHBoxLayout;

  auto* rgPrzeplyw = new QGroupBox(QStringLiteral("Przepływ"), s);
  auto* lp = new QVBoxLayout(rgPrzeplyw);
  auto* gp = new QButtonGroup(rgPrzeplyw);
  rbDochody = radio(QStringLiteral("Dochody"), rgPrzeplyw, lp, gp);
  rbWydatki = radio(QStringLiteral("Wydatki"), rgPrzeplyw, lp, gp);
  wybory->addWidget(rgPrzeplyw);

  // Shown only when Wydatki is chosen, in rgPrzeplywClick; FormShow hides it.
  rgRodzaj = new QGroupBox(QStringLiteral("Rodzaj"), s);
  auto* lr = new QVBoxLayout(rgRodzaj);
  auto* gr = new QButtonGroup(rgRodzaj);
  rbWlasne = radio(QStringLiteral("Grupy własne"), rgRodzaj, lr, gr);
  rbUstawa = radio(QStringLiteral("Grupy na podst. Ustawy o f.p."), rgRodzaj, lr, gr);
  wybory->addWidget(rgRodzaj);

  // Disabled on the Zadania tab by PageControl1Change.
  rgPokaz = new QGroupBox(QStringLiteral("Pokaż"), s);
  auto* lk = new QGridLayout(rgPokaz);
  auto* gk = new QButtonGroup(rgPokaz);
  rbWszystkie = new QRadioButton(QStringLiteral("wszystkie"), rgPokaz);
  rbRok = new QRadioButton(QStringLiteral("tylko dla roku budżetowego"), rgPokaz);
  gk->addButton(rbWszystkie);
  gk->addButton(rbRok);
  lk->addWidget(rbWszystkie, 0, 0, 1, 2);
  lk->addWidget(rbRok, 1, 0, 1, 2);
  lk->addWidget(new QLabel(QStringLiteral("Rok budżetowy"), rgPokaz), 2, 0);
  // Read-only and unfocusable unless tylko dla roku budżetowego is chosen; ustawEdycjeRoku
  // switches this.
  edtRokB = new QLineEdit(rgPokaz);
  edtRokB->setObjectName(QStringLiteral("edtRokB"));
  edtRokB->setMaximumWidth(70);
  lk->addWidget(edtRokB, 2, 1);
  wybory->addWidget(rgPokaz);
  wybory->addStretch(1);
  u->addLayout(wybory);

  // Read-only: a group is changed through the fields below and the edit navigator.
  GridGrupy = new gui::DbGrid(s);
  GridGrupy->setObjectName(QStringLiteral("GridGrupy"));
  GridGrupy->setDataset(&slw_.qryKX_S_GRUPYZ);
  GridGrupy->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 80);
  GridGrupy->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 520);
  GridGrupy->setReadOnly(true);
  SzybkieSzukanie_f::Podlacz(GridGrupy);
  u->addWidget(GridGrupy, 1);

  auto* pola = new QGridLayout;
  pola->addWidget(new QLabel(QStringLiteral("Kod"), s), 0, 0);
  edKod = new gui::DbLineEdit(s);
  edKod->setObjectName(QStringLiteral("edKod"));
  edKod->setField(&slw_.qryKX_S_GRUPYZ, QStringLiteral("KOD"));
  pola->addWidget(edKod, 0, 1);
  // The statutory code field and its label are visible only when rbUstawa is checked, as set by
  // ustawEdycjeRoku.
  lblKOD_0 = new QLabel(QStringLiteral("Kod ustawowy"), s);
  pola->addWidget(lblKOD_0, 0, 2);
  edKOD_0 = new gui::DbLineEdit(s);
  edKOD_0->setObjectName(QStringLiteral("edKOD_0"));
  edKOD_0->setField(&slw_.qryKX_S_GRUPYZ, QStringLiteral("KOD_0"));
  pola->addWidget(edKOD_0, 0, 3);
  pola->addWidget(new QLabel(QStringLiteral("Nazwa"), s), 1, 0);
  edNazwa = new gui::DbLineEdit(s);
  edNazwa->setObjectName(QStringLiteral("edNazwa"));
  edNazwa->setField(&slw_.qryKX_S_GRUPYZ, QStringLiteral("NAZWA"));
  pola->addWidget(edNazwa, 1, 1, 1, 5);
  pola->addWidget(new QLabel(QStringLiteral("Wpis obowiązuje od"), s), 2, 0);
  DBDateEdit1 = new gui::DbDateEdit(s);
  // The object names of the date editors start with ed, which the PoEdycjiGrupy focus test relies
  // on. The member names would not match it.
  DBDateEdit1->setObjectName(QStringLiteral("edDataOd"));
  DBDateEdit1->setField(&slw_.qryKX_S_GRUPYZ, QStringLiteral("DATA_OD"));
  pola->addWidget(DBDateEdit1, 2, 1);
  pola->addWidget(new QLabel(QStringLiteral("do"), s), 2, 2);
  DBDateEdit2 = new gui::DbDateEdit(s);
  DBDateEdit2->setObjectName(QStringLiteral("edDataDo"));
  DBDateEdit2->setField(&slw_.qryKX_S_GRUPYZ, QStringLiteral("DATA_DO"));
  pola->addWidget(DBDateEdit2, 2, 3);
  pola->addWidget(new QLabel(QStringLiteral("Uwagi"), s), 3, 0, Qt::AlignTop);
  edUwagi = new TRichEdytor(s);
  edUwagi->setObjectName(QStringLiteral("edUwagi"));
  edUwagi->SetDataSource(&slw_.qryKX_S_GRUPYZ);
  edUwagi->SetDataField(QStringLiteral("UWAGI"));
  edUwagi->setMinimumHeight(90);
  edUwagi->setMaximumHeight(130);
  pola->addWidget(edUwagi, 3, 1, 1, 5);
  // Column 5 takes the spare width, so Nazwa and Uwagi, which span columns 1 to 5, stretch with
  // the dialog.
  pola->setColumnStretch(5, 1);
  u->addLayout(pola);

  auto* nawigacja = new QHBoxLayout;
  // Moving and editing are split into two navigators so that wlaczEdycje can disable only the
  // editing one.
  navGrupy = new TNawigator(slw_.qryKX_S_GRUPYZ,
                            {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, s);
  btnOdswiez = new QToolButton(s);
  btnOdswiez->setText(QStringLiteral("Odśwież"));
  connect(btnOdswiez, &QToolButton::clicked, this, [this] { gui::runGuarded([this] { dane_->WczytajGrupy(); }); });
  navGrupyEdycja = new TNawigator(slw_.qryKX_S_GRUPYZ,
                                  {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, s);
  btnUsunGrupe = new QToolButton(s);
  btnUsunGrupe->setText(QStringLiteral("Usuń"));
  btnUsunGrupe->setToolTip(QStringLiteral("Usuń"));
  // Does nothing on an inactive or empty dataset. An unsaved insert is cancelled instead of being
  // removed, so no stored row is touched.
  connect(btnUsunGrupe, &QToolButton::clicked, this, [this] {
    db::Dataset& g = slw_.qryKX_S_GRUPYZ;
    if (!g.isActive() || g.isEmpty()) return;
    if (g.state() == db::DatasetState::Insert) {
      gui::runGuarded([&] { g.cancel(); });
      return;
    }
    gui::runGuarded([&] { g.remove(); });
  });
  nawigacja->addWidget(navGrupy);
  nawigacja->addWidget(btnOdswiez);
  nawigacja->addSpacing(20);
  nawigacja->addWidget(navGrupyEdycja);
  nawigacja->addWidget(btnUsunGrupe);
  nawigacja->addStretch(1);
  u->addLayout(nawigacja);

  // Rodzaj and Pokaż both go to rgPokazClick because each changes the filters of the group list.
  connect(gp, &QButtonGroup::buttonClicked, this, [this] { rgPrzeplywClick(); });
  connect(gr, &QButtonGroup::buttonClicked, this, [this] { rgPokazClick(); });
  connect(gk, &QButtonGroup::buttonClicked, this, [this] { rgPokazClick(); });
  // Enter moves focus on, and the resulting FocusOut triggers edtRokBExit through the event
  // filter.
  connect(edtRokB, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  edtRokB->installEventFilter(this);
  return s;
}

QWidget* TfrmGrupyZ::stronaZadan() {
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);

  // The box is shown only when HistoriaZadan is set (see FormShow). It holds two independent
  // choices: gh picks the day the versions are taken at, and ga picks current or all versions.
  gbHistoria = new QGroupBox(QStringLiteral("Historia zadań"), s);
  auto* lh = new QHBoxLayout(gbHistoria);
  auto* gh = new QButtonGroup(gbHistoria);
  rbNaDzienUchwaly = radio(QStringLiteral("Na dzień uchwały"), gbHistoria, lh, gh);
  rbNaWybranyDzien = radio(QStringLiteral("Na wybrany dzień"), gbHistoria, lh, gh);
  dateHistoria = new QDateEdit(gbHistoria);
  dateHistoria->setObjectName(QStringLiteral("dateHistoria"));
  dateHistoria->setCalendarPopup(true);
  dateHistoria->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  lh->addWidget(dateHistoria);
  lh->addSpacing(30);
  auto* ga = new QButtonGroup(gbHistoria);
  rbAktualne = radio(QStringLiteral("Aktualne"), gbHistoria, lh, ga);
  rbWszystkieWersje = radio(QStringLiteral("Wszystkie "), gbHistoria, lh, ga);
  lh->addStretch(1);
  u->addWidget(gbHistoria);

  auto* dzielnik = new QSplitter(Qt::Vertical, s);
  auto* gora = new QWidget(dzielnik);
  auto* lg = new QVBoxLayout(gora);
  lg->setContentsMargins(0, 0, 0, 0);
  // The left margin and width of this box are changed in GridZadSTitleBtnClick so the search field
  // lines up with the sorted column.
  auto* szukaj = new QGroupBox(QStringLiteral("Szukaj ...   "), gora);
  auto* ls = new QHBoxLayout(szukaj);
  edLocateID = new QLineEdit(szukaj);
  edLocateID->setObjectName(QStringLiteral("edLocateID"));
  edLocateID->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
  edLocateID->setMaximumWidth(110);
  ls->addWidget(edLocateID);
  ls->addStretch(1);
  lg->addWidget(szukaj);
  GridZadS = new gui::DbGrid(gora);
  GridZadS->setObjectName(QStringLiteral("GridZadS"));
  GridZadS->setDataset(&dane_->qryZadania);
  kolumnyZadan(GridZadS);
  GridZadS->onTitleClick = [this](int k) { GridZadSTitleBtnClick(k); };
  lg->addWidget(GridZadS, 1);

  auto* dolny = new QGroupBox(QStringLiteral("Zadania w grupie"), dzielnik);
  auto* ld = new QVBoxLayout(dolny);
  GridZadG = new gui::DbGrid(dolny);
  GridZadG->setObjectName(QStringLiteral("GridZadG"));
  GridZadG->setDataset(&slw_.qryKX_GRUPYZ);
  kolumnyZadan(GridZadG);
  // Rows for which dane_->CzlonekPozaDniem returns true are painted grey.
  GridZadG->setRowStyle([this](db::Dataset& ds, gui::CellStyle& st) {
    if (dane_->CzlonekPozaDniem(ds)) st.background = QColor(0x80, 0x80, 0x80);
  });
  SzybkieSzukanie_f::Podlacz(GridZadG);
  ld->addWidget(GridZadG, 1);
  auto* pasek = new QHBoxLayout;
  pasek->addWidget(new QLabel(QStringLiteral("Wpis obowiązuje od"), dolny));
  DBDateEdit3 = new gui::DbDateEdit(dolny);
  DBDateEdit3->setObjectName(QStringLiteral("edCzlonekOd"));
  DBDateEdit3->setField(&slw_.qryKX_GRUPYZ, QStringLiteral("DATA_OD"));
  pasek->addWidget(DBDateEdit3);
  pasek->addWidget(new QLabel(QStringLiteral("do"), dolny));
  DBDateEdit4 = new gui::DbDateEdit(dolny);
  DBDateEdit4->setObjectName(QStringLiteral("edCzlonekDo"));
  DBDateEdit4->setField(&slw_.qryKX_GRUPYZ, QStringLiteral("DATA_DO"));
  pasek->addWidget(DBDateEdit4);
  pasek->addSpacing(20);
  btnAddZ = new QPushButton(QStringLiteral("Dodaj zadanie"), dolny);
  btnDelZ = new QPushButton(QStringLiteral("Usuń przypisanie"), dolny);
  for (QPushButton* b : {btnAddZ, btnDelZ}) {
    b->setAutoDefault(false);
    pasek->addWidget(b);
  }
  // Only edit, save and cancel: members are added and removed through btnAddZ and btnDelZ.
  navCzlonkowie =
      new TNawigator(slw_.qryKX_GRUPYZ, {TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, dolny);
  pasek->addWidget(navCzlonkowie);
  pasek->addStretch(1);
  ld->addLayout(pasek);
  u->addWidget(dzielnik, 1);

  connect(gh, &QButtonGroup::buttonClicked, this, [this] { rgHistoriaClick(); });
  connect(ga, &QButtonGroup::buttonClicked, this, [this] { rgAktualneClick(); });
  // FormShow sets pokazany_ first but checks rbNaDzienUchwaly before it calls setDate. That makes
  // the second test the one that keeps that call from reloading before Otworz.
  connect(dateHistoria, &QDateEdit::dateChanged, this, [this] {
    if (!pokazany_ || !rbNaWybranyDzien->isChecked()) return;
    dane_->DataHistorii = dateHistoria->date();
    gui::runGuarded([this] { dane_->WczytajZadania(); });
  });
  connect(btnAddZ, &QPushButton::clicked, this, [this] { btnAddZClick(); });
  connect(btnDelZ, &QPushButton::clicked, this, [this] { btnDelZClick(); });
  connect(edLocateID, &QLineEdit::textEdited, this, [this] { edLocateIDChange(); });
  // A double click acts only with edit rights; without them it does nothing.
  connect(GridZadS, &QAbstractItemView::doubleClicked, this, [this] {
    if (edycja_) btnAddZClick();
  });
  connect(GridZadG, &QAbstractItemView::doubleClicked, this, [this] {
    if (edycja_) btnDelZClick();
  });
  GridZadS->installEventFilter(this);
  GridZadG->installEventFilter(this);
  edLocateID->installEventFilter(this);
  return s;
}

void TfrmGrupyZ::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // FormShow sets pokazany_, so this runs only at the first show, not each time the dialog is
  // shown again.
  if (!pokazany_) FormShow();
}

void TfrmGrupyZ::FormShow() {
  pokazany_ = true;
  TdtmMain& m = GlownyModulDanych();
  edLocateID->clear();
  // setChecked does not emit clicked or buttonClicked, so the defaults set here run no handlers.
  // The data fields are set directly further on.
  rbDochody->setChecked(true);
  QDate dataUchwaly;
  // With no active uchwała row, dataUchwaly stays invalid, and the history date falls back to
  // today.
  if (m.qryUchwaly.isActive() && m.qryUchwaly.currentRow() >= 0)
    dataUchwaly = m.qryUchwaly.fieldByName(QStringLiteral("DATA_U")).asDate();
  PageControl1->setCurrentIndex(0);
  rgRodzaj->hide();
  rbWlasne->setChecked(true);
  rbWszystkie->setChecked(true);
  rbNaDzienUchwaly->setChecked(true);
  rbAktualne->setChecked(true);
  dateHistoria->hide();
  dateHistoria->setDate(dataUchwaly.isValid() ? dataUchwaly : QDate::currentDate());
  // Otworz gets the current budget year as an int, which is 0 if RokBiezacy is not a number, along
  // with a date that may be invalid.
  gui::runGuarded([&] { dane_->Otworz(m.RokBiezacy().toInt(), dataUchwaly); });
  // Runs after Otworz. With wszystkie checked, it clears the year field, so TylkoRok is false and
  // Rok becomes 0.
  ustawEdycjeRoku();
  gbHistoria->setVisible(dane_->HistoriaZadan);
  // Only full access to S_GrZ enables editing; any other level leaves the dialog read-only.
  wlaczEdycje(dmMain::Uprawnienie(QStringLiteral("S_GrZ")) == dmMain::DostepPelny);
  edLocateID->setPlaceholderText(dane_->PodpowiedzSzukania());
  odswiezNaglowek();
}

void TfrmGrupyZ::wlaczEdycje(bool on) {
  edycja_ = on;
  navGrupyEdycja->setEnabled(on);
  btnUsunGrupe->setEnabled(on);
  navCzlonkowie->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{DBDateEdit1, DBDateEdit2, edKod, edNazwa, edKOD_0, btnAddZ, btnDelZ,
                                                    DBDateEdit3, DBDateEdit4})
    w->setEnabled(on);
  // The notes editor is switched through its own read-only flag and its toolbar panel rather than
  // setEnabled.
  edUwagi->Tresc->UstawTylkoDoOdczytu(!on);
  edUwagi->PnlEdytor->setEnabled(on);
}

void TfrmGrupyZ::odswiezNaglowek() {
  db::Dataset& g = slw_.qryKX_S_GRUPYZ;
  // With no active dataset or no current row, both labels are blanked.
  const bool jest = g.isActive() && g.currentRow() >= 0;
  lblKod->setText(jest ? g.fieldByName(QStringLiteral("KOD")).asString() : QString());
  lblNazwa->setText(jest ? g.fieldByName(QStringLiteral("NAZWA")).asString() : QString());
}

void TfrmGrupyZ::ustawEdycjeRoku() {
  const bool rok = rbRok->isChecked();
  edtRokB->setReadOnly(!rok);
  edtRokB->setFocusPolicy(rok ? Qt::StrongFocus : Qt::NoFocus);
  edtRokB->setStyleSheet(rok ? QString() : QStringLiteral("QLineEdit { background: palette(button); }"));
  // Turning year mode off clears the field. Turning it on with an empty field fills in RokBiezacy,
  // so Rok never stays 0 in year mode unless that text is not a number.
  if (!rok)
    edtRokB->clear();
  else if (edtRokB->text().isEmpty())
    edtRokB->setText(GlownyModulDanych().RokBiezacy());
  dane_->TylkoRok = rok;
  dane_->Rok = edtRokB->text().toInt();
  const bool ustawa = rbUstawa->isChecked();
  edKOD_0->setVisible(ustawa);
  lblKOD_0->setVisible(ustawa);
}

void TfrmGrupyZ::rgPokazClick() {
  // Runs before the reload so that TylkoRok and Rok match the radios when WczytajGrupy reads them.
  ustawEdycjeRoku();
  gui::runGuarded([this] {
    dane_->GrupyUstawy = rbUstawa->isChecked();
    dane_->WczytajGrupy();
  });
}

void TfrmGrupyZ::rgPrzeplywClick() {
  const bool wydatki = rbWydatki->isChecked();
  rgRodzaj->setVisible(wydatki);
  // Switching the flow always drops back to own groups, and the kind choice is visible only for
  // expenditure.
  rbWlasne->setChecked(true);
  gui::runGuarded([&] { dane_->UstawPrzeplyw(wydatki ? QStringLiteral("W") : QStringLiteral("D")); });
  ustawEdycjeRoku();
}

void TfrmGrupyZ::edtRokBExit() {
  if (!rbRok->isChecked()) return;
  bool ok = false;
  // Spaces are trimmed first, so " 12 " gives 12, while "abc" fails and keeps focus in the field
  // until a number is entered.
  const int rok = edtRokB->text().trimmed().toInt(&ok);
  if (!ok) {
    gui::messageBox().show(QStringLiteral("Neprawidłowo określony rok!"), QStringLiteral("BŁĄD"));
    edtRokB->setFocus();
    return;
  }
  // An unchanged year skips the reload.
  if (rok == dane_->Rok) return;
  dane_->Rok = rok;
  gui::runGuarded([this] { dane_->WczytajGrupy(); });
}

void TfrmGrupyZ::PageControl1Change() {
  // The year and show filters apply only to the groups tab.
  rgPokaz->setEnabled(PageControl1->currentIndex() == 0);
  if (!pokazany_) return;
  gui::runGuarded([this] {
    db::Dataset& g = slw_.qryKX_S_GRUPYZ;
    // An open edit of the group is posted before the tasks reload. If post throws, WczytajZadania
    // is not reached.
    if (g.isEditing()) g.post();
    dane_->WczytajZadania();
  });
}

void TfrmGrupyZ::rgHistoriaClick() {
  const bool wybrany = rbNaWybranyDzien->isChecked();
  dateHistoria->setVisible(wybrany);
  // A picked day uses the date editor; otherwise the uchwała date stored in dane_ is used.
  dane_->DataHistorii = wybrany ? dateHistoria->date() : dane_->DataUchwaly;
  gui::runGuarded([this] { dane_->WczytajZadania(); });
}

void TfrmGrupyZ::rgAktualneClick() {
  dane_->Aktualne = rbAktualne->isChecked();
  gui::runGuarded([this] { dane_->WczytajZadania(); });
}

void TfrmGrupyZ::btnAddZClick() {
  // Every caller goes through here (buttons, double click and Enter), so the rights check covers
  // all of them.
  if (!edycja_) return;
  gui::runGuarded([this] { dane_->Dodaj(); });
}

void TfrmGrupyZ::btnDelZClick() {
  if (!edycja_) return;
  gui::runGuarded([this] { dane_->Usun(); });
}

void TfrmGrupyZ::GridZadSTitleBtnClick(int kolumna) {
  // Only these three fields sort. A click on the * column or an unknown field returns before
  // anything changes.
  static const QStringList sortowalne{QStringLiteral("KOD_Z"), QStringLiteral("KOD_JB"), QStringLiteral("NAZWA")};
  const QString pole = GridZadS->columns().at(size_t(kolumna)).fieldName;
  if (!sortowalne.contains(pole)) return;
  gui::runGuarded([&] { dane_->Sortuj(pole); });
  // the search box stands over the sorted column and takes its width
  edLocateID->setMaximumWidth(std::max(60, GridZadS->columnWidth(kolumna)));
  edLocateID->setMinimumWidth(std::max(60, GridZadS->columnWidth(kolumna)));
  if (QLayout* l = edLocateID->parentWidget()->layout()) {
    const int kolumnaX =
        GridZadS->viewport()->mapTo(this, QPoint(GridZadS->columnViewportPosition(kolumna), 0)).x();
    QWidget* ramka = edLocateID->parentWidget();
    const int ramkaX = ramka->mapTo(this, ramka->contentsRect().topLeft()).x();
    QMargins m = l->contentsMargins();
    // The column's left edge and the search box's content edge are both mapped into dialog
    // coordinates. A column at x 250 with the box content at x 20 gives a left margin of 230, and
    // a negative difference is clamped to 0.
    m.setLeft(std::max(0, kolumnaX - ramkaX));
    l->setContentsMargins(m);
  }
  edLocateID->setPlaceholderText(dane_->PodpowiedzSzukania());
}

// The whole text is passed on each edit, not only the typed character.
void TfrmGrupyZ::edLocateIDChange() { dane_->Szukaj(edLocateID->text()); }

bool TfrmGrupyZ::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edtRokB && e->type() == QEvent::FocusOut) {
    edtRokBExit();
    // Returning false lets the field still receive its own focus-out after validation.
    return false;
  }
  if (obj == edLocateID) {
    if (e->type() == QEvent::FocusIn) {
      // Focus-in empties the box and focus-out restores the placeholder hint, so the hint shows
      // whenever the box is not in use.
      edLocateID->clear();
    } else if (e->type() == QEvent::FocusOut) {
      edLocateID->setPlaceholderText(dane_->PodpowiedzSzukania());
    } else if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        GridZadS->setFocus();
        // A copy of the key is sent to the grid so that Up and Down move the task list while
        // typing, and the original is swallowed.
        QKeyEvent kopia(QEvent::KeyPress, k->key(), k->modifiers());
        QApplication::sendEvent(GridZadS, &kopia);
        return true;
      }
    }
    return false;
  }
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, e);
  auto* k = static_cast<QKeyEvent*>(e);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (obj == GridZadS) {
    // Enter is swallowed even without edit rights, so it never reaches the dialog's default
    // handling.
    if (enter) {
      if (edycja_) btnAddZClick();
      return true;
    }
    const QString t = k->text();
    // Only a single ASCII letter or digit with no modifiers starts a search. Non-ASCII letters and
    // shortcuts go to the grid as usual.
    if (t.size() == 1 && t.at(0).unicode() < 128 && t.at(0).isLetterOrNumber() && k->modifiers() == Qt::NoModifier) {
      edLocateID->setFocus();
      // setText comes after setFocus, so the clearing done on FocusIn does not wipe the typed
      // character.
      edLocateID->setText(t);
      edLocateID->setCursorPosition(1);
      // setText does not emit textEdited, so the search is run here directly.
      edLocateIDChange();
      return true;
    }
  } else if (obj == GridZadG && enter) {
    if (edycja_) btnDelZClick();
    return true;
  }
  return QDialog::eventFilter(obj, e);
}

namespace fmGrupyZ {

void PokazGrupyZadan() {
  // The factory builds the dialog from the TdtmSlwB and parent that PokazZeSlownikami passes in.
  OknaSlownikow::PokazZeSlownikami(
      [](TdtmSlwB& slw, QWidget* rodzic) { return std::make_unique<TfrmGrupyZ>(slw, rodzic); });
}

}  // namespace fmGrupyZ
