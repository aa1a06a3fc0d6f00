/*
 * Drives the unit budget window in two modes: tryb 1 handles a unit's change requests and their
 * versions, any other value the versions of the unit's plan under the main module's current
 * resolution. The first show runs FormShow, which opens the dictionary and budget data modules,
 * registers okno_ with the budget module together with its unit and version callbacks, and binds
 * the grids. Each tab change goes through wolnoOpuscic, which may refuse or save positions, then
 * wejdzNaStrone, which opens the new page's data. Rights are read once from kKodyPraw; every edit
 * control also needs FPoziomJednostki 5.
 */
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/budget/fmBudzetJdruk.h"
#include "korvex/budget/fmWnioskiDruk.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/DbError.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The window being shown: showEvent sets it, the destructor clears it only while it still points
// at this window, and fmBudzetJ::frmBudzetJ returns it, so callers get null before the first show
// and after the window is gone.
TfrmBudzetJ* gOknoBudzetuJ = nullptr;

// Null is taken as 0, so a missing row, a null STATUS or a null IDSPRAW all compare like 0 in the
// status and id tests below.
int calkowita(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

// Gives the button an object name as well as a caption; the navigator buttons get their action
// name ("insert", "post" ...) as object name this way.
QPushButton* przycisk(const char* nazwa, const char* tekst, QWidget* rodzic) {
  auto* b = new QPushButton(QString::fromUtf8(tekst), rodzic);
  b->setObjectName(QString::fromLatin1(nazwa));
  return b;
}
// The initial state is set before any signal is connected, so it triggers no handler.
QCheckBox* pole(const char* nazwa, const char* tekst, QWidget* rodzic, bool zaznaczone = false) {
  auto* b = new QCheckBox(QString::fromUtf8(tekst), rodzic);
  b->setObjectName(QString::fromLatin1(nazwa));
  b->setChecked(zaznaczone);
  return b;
}

// Rights codes: the member, plan mode, plan mode on a project resolution, request mode.
struct KodPrawa {
  // Member of the form that receives the grant.
  int TfrmBudzetJ::*pole;
  // One right code per mode; a null code makes WczytajUprawnienia store DostepBrak without asking
  // dmMain, e.g. FPrawoWlacz outside request mode.
  const char *plan, *projekt, *wniosek;
};
// WczytajUprawnienia walks this table once per window and picks one column: request mode takes
// wniosek, plan mode on a project resolution takes projekt, otherwise plan. Members that share a
// code in a column get the same grant there, as FPrawoZatw and FPrawoOstateczna both read "P_BJz"
// in plan mode.
const KodPrawa kKodyPraw[] = {
    {&TfrmBudzetJ::FPrawoBJ, "P_BJ", "P_W", "P_W"},
    {&TfrmBudzetJ::FPrawoNowa, "P_BJn", "P_Wn", "P_Wn"},
    {&TfrmBudzetJ::FPrawoZatw, "P_BJz", "P_Wz", "P_Wz"},
    {&TfrmBudzetJ::FPrawoZatwEdycja, "P_BJze", "P_Wze", "P_Wze"},
    {&TfrmBudzetJ::FPrawoArch, "P_BJa", "P_Wa", "P_Wa"},
    {&TfrmBudzetJ::FPrawoDochody, "P_BJd", "P_Wd", "P_Wd"},
    {&TfrmBudzetJ::FPrawoWydatki, "P_BJw", "P_Ww", "P_Ww"},
    {&TfrmBudzetJ::FPrawoPrzychody, "P_BJp", "P_Wp", "P_Wp"},
    {&TfrmBudzetJ::FPrawoRozchody, "P_BJr", "P_Wr", "P_Wr"},
    {&TfrmBudzetJ::FPrawoStan, "P_BJs", "P_Ws", "P_Ws"},
    {&TfrmBudzetJ::FPrawoOstateczna, "P_BJz", "P_BO1", nullptr},
    {&TfrmBudzetJ::FPrawoZadania, "P_BJZad", "P_WZad", nullptr},
    {&TfrmBudzetJ::FPrawoZadaniaZatw, "P_BJZadZ", "P_WZadZ", nullptr},
    {&TfrmBudzetJ::FPrawoJednostek, "I_JB", "I_JB", "I_JB"},
    {&TfrmBudzetJ::FPrawoWlacz, nullptr, nullptr, "P_WwU"},
    {&TfrmBudzetJ::FPrawoUsun, nullptr, nullptr, "P_WuU"},
    {&TfrmBudzetJ::FPrawoOdrzuc, nullptr, nullptr, "P_Wod"},
    {&TfrmBudzetJ::FPrawoUwagi, nullptr, nullptr, "P_Wu"},
    {&TfrmBudzetJ::FPrawoUwagiJST, nullptr, nullptr, "P_WuJST"},
    {&TfrmBudzetJ::FPrawoZadaniaWn, nullptr, nullptr, "P_WZad"},
    {&TfrmBudzetJ::FPrawoZadaniaWnZatw, nullptr, nullptr, "P_WZadZ"},
};

// Shown by wolnoOpuscic when the plans page is left in plan mode while the unit has no version.
const QString kBrakPlanu = QStringLiteral("Brak wybranego lub zainicjowanego planu dla aktualnej jednostki!");
// Shown in request mode when the plans page or the requests page is left with no version of the
// request; on the requests page it can come with an offer to add one.
const QString kBrakWersjiWniosku =
    QStringLiteral("Brak wybranej lub zainicjowanej wersji wniosku o zmianę planu dla aktualnej jednostki!");

}  // namespace

// ------------------------------------------------------------------ construction

TfrmBudzetJ::TfrmBudzetJ(int tryb, QWidget* parent)
    : QDialog(parent), FTryb(tryb == 1 ? 1 : 0), qryWnioski(GlownyModulDanych().DB) {
  setObjectName(QStringLiteral("frmBudzetJ"));
  setWindowTitle(QStringLiteral("Budżet jednostki"));
  // Created before zbudujOkno, because the page builders bind every grid and editor of both amount
  // pages to its memBudzet_J_POZ.
  Pozycje = std::make_unique<TPozycjeBudzetuJ>(GlownyModulDanych().DB);
  // FTryb is already 0 or 1 here (any tryb but 1 becomes plan mode); the positions logic keeps its
  // own copy of it.
  Pozycje->U.Tryb = FTryb;
  // Lets the positions logic switch the window into or out of editing mode, which locks or frees
  // the flow radios and the grids.
  Pozycje->trybEdycjiPozycji = [this](bool a) { TrybEdycjiPozycji(a); };
  qryWnioski.setName(QStringLiteral("qryWnioski"));
  zbudujOkno();
  polaczWersje();
  // Watches key presses of the whole application so that shortcuts typed in any child widget reach
  // FormKeyDown; eventFilter passes on events of other windows, and the destructor removes the
  // filter.
  qApp->installEventFilter(this);
}

TfrmBudzetJ::~TfrmBudzetJ() {
  niszczenie_ = true;
  qApp->removeEventFilter(this);
  if (gOknoBudzetuJ == this) gOknoBudzetuJ = nullptr;
  // The change links go first, so closing the positions table afterwards reaches no handler of
  // this window while it is being torn down.
  dsWnioski_.reset();
  dsPozycje_.reset();
  Pozycje->memBudzet_J_POZ.close();
  // Only when FormShow opened both modules; the module's window pointer is cleared before the
  // modules are released, so no pointer into okno_ is left behind.
  if (dtmOtwarty_) {
    dmBudzetJ::UstawOkno(nullptr);
    dmBudzetJ::ZwolnijDtmBudzetJ();
    dmSlwB::ZwolnijDtmSlwB();
  }
}

// Builds the fixed widgets: a header with the unit and the resolution or request, the tab pages,
// the administrator's SQL panel and the bottom buttons. Visibility that depends on mode or rights
// is left to FormShow.
void TfrmBudzetJ::zbudujOkno() {
  auto* glowny = new QVBoxLayout(this);
  // ---- header: unit, resolution or request
  auto* naglowek = new QHBoxLayout;
  lblJednostka = new QLabel(this);
  lblJednostka->setObjectName(QStringLiteral("lblJednostka"));
  QFont f = lblJednostka->font();
  f.setBold(true);
  lblJednostka->setFont(f);
  pnlUchwala = new QWidget(this);
  pnlUchwala->setObjectName(QStringLiteral("pnlUchwala"));
  lblUchwala = new QLabel(pnlUchwala);
  (new QHBoxLayout(pnlUchwala))->addWidget(lblUchwala);
  pnlWniosek = new QWidget(this);
  pnlWniosek->setObjectName(QStringLiteral("pnlWniosek"));
  lblWniosek = new QLabel(pnlWniosek);
  (new QHBoxLayout(pnlWniosek))->addWidget(lblWniosek);
  naglowek->addWidget(lblJednostka, 1);
  naglowek->addWidget(pnlUchwala);
  naglowek->addWidget(pnlWniosek);
  glowny->addLayout(naglowek);

  pgBudzetJ = new QTabWidget(this);
  pgBudzetJ->setObjectName(QStringLiteral("pgBudzetJ"));
  tabWnioski = zbudujStroneWnioskow();
  tabPlany = zbudujStronePlanow();
  // the unit boxes of both pages are kept equal
  for (auto [a, b] : {std::pair{CBFilterJB, CBFilterJBPlany}, std::pair{CheckBoxNotEmptyW, CheckBoxNotEmpty}}) {
    // setChecked with the state a box already has emits nothing, so each pair mirrors the other
    // without looping; the handlers below sit on the plans page boxes and the requests page boxes
    // reach them through this mirror.
    connect(a, &QCheckBox::toggled, b, &QCheckBox::setChecked);
    connect(b, &QCheckBox::toggled, a, &QCheckBox::setChecked);
  }
  // The flag goes to the budget module through okno_; here the unit query is reread with refresh,
  // while the one-type flag below only refilters the rows already read.
  connect(CheckBoxNotEmpty, &QCheckBox::toggled, this, [this](bool on) {
    okno_.UkryjBezWersji = on;
    if (dtm_) gui::runGuarded([this] { dtm_->qryJB.refresh(); });
  });
  connect(CBFilterJBPlany, &QCheckBox::toggled, this, [this](bool on) {
    okno_.JedenTyp = on;
    if (dtm_) gui::runGuarded([this] { dtm_->qryJB.refilter(); });
  });
  TabWnioskiInfo = new QWidget;
  lblInfoWniosku = new QLabel(TabWnioskiInfo);
  (new QVBoxLayout(TabWnioskiInfo))->addWidget(lblInfoWniosku);
  zbudujInformacjeWniosku();
  tabWersionInfo = new QWidget;
  lblInfoWersji = new QLabel(tabWersionInfo);
  lblInfoWersji->setObjectName(QStringLiteral("lblInfoWersji"));
  auto* lInfo = new QVBoxLayout(tabWersionInfo);
  lInfo->addWidget(lblInfoWersji);
  // the notes of the version can be edited from here as well
  SpeedButton1 = new QPushButton(QStringLiteral("Edytuj"), tabWersionInfo);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setToolTip(QStringLiteral("Uwagi do wersji projektu"));
  lInfo->addWidget(SpeedButton1, 0, Qt::AlignLeft);
  lInfo->addStretch(1);
  tabBJPoz = zbudujStronePozycji();
  TabPrzyRoz = zbudujStronePR();
  tabZadania = new QWidget;
  zbudujStroneZadan();
  // Both info tabs carry the same caption; FormShow hides the one that does not belong to the
  // mode, TabWnioskiInfo in plan mode and tabWersionInfo in request mode or the summary view.
  const std::pair<QWidget*, const char*> strony[] = {{tabWnioski, "Wnioski"},
                                                     {tabPlany, "Plany"},
                                                     {TabWnioskiInfo, "Informacje dodatkowe"},
                                                     {tabWersionInfo, "Informacje dodatkowe"},
                                                     {tabBJPoz, "Dochody/Wydatki"},
                                                     {TabPrzyRoz, "Przychody/rozchody"},
                                                     {tabZadania, "Zadania "}};
  // Object names in the same order as strony; i walks both arrays together.
  const char* nazwy[] = {"tabWnioski", "tabPlany", "TabWnioskiInfo", "tabWersionInfo", "tabBJPoz", "TabPrzyRoz",
                         "tabZadania"};
  int i = 0;
  for (const auto& [w, t] : strony) {
    w->setObjectName(QString::fromLatin1(nazwy[i++]));
    pgBudzetJ->addTab(w, QString::fromUtf8(t));
  }
  glowny->addWidget(pgBudzetJ, 1);
  // pgBudzetJChange may switch straight back to the old page, which raises this signal again;
  // zmianaStrony_ makes that nested call return at once.
  connect(pgBudzetJ, &QTabWidget::currentChanged, this, [this](int i) { pgBudzetJChange(i); });

  // ---- administrator's SQL panel
  scrlMaxSQL = new QGroupBox(QStringLiteral("SQL"), this);
  // Visible only in administrator mode (FormShow); checking the group box shows the text area
  // below.
  scrlMaxSQL->setObjectName(QStringLiteral("scrlMaxSQL"));
  scrlMaxSQL->setCheckable(true);
  scrlMaxSQL->setChecked(false);
  auto* ls = new QGridLayout(scrlMaxSQL);
  cbqq = new QComboBox(scrlMaxSQL);
  // The one preset name; Edit1 takes any other module query name for Button2.
  cbqq->addItem(QStringLiteral("qryBudzetJ_Poz"));
  auto* Button1 = przycisk("Button1", "pokaż", scrlMaxSQL);
  Edit1 = new QLineEdit(scrlMaxSQL);
  auto* Button2 = przycisk("Button2", "pokaż", scrlMaxSQL);
  Memo1 = new QPlainTextEdit(scrlMaxSQL);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  lblSQLZnak = new QLabel(scrlMaxSQL);
  lblSQLAktywne = new QLabel(scrlMaxSQL);
  ls->addWidget(cbqq, 0, 0);
  ls->addWidget(Button1, 0, 1);
  ls->addWidget(Edit1, 0, 2);
  ls->addWidget(Button2, 0, 3);
  ls->addWidget(lblSQLZnak, 0, 4);
  ls->addWidget(lblSQLAktywne, 0, 5);
  ls->addWidget(Memo1, 1, 0, 1, 6);
  connect(scrlMaxSQL, &QGroupBox::toggled, Memo1, &QWidget::setVisible);
  Memo1->setVisible(false);
  connect(Button1, &QPushButton::clicked, this, [this] { PokazSQL(cbqq->currentText()); });
  connect(Button2, &QPushButton::clicked, this, [this] { PokazSQL(Edit1->text().trimmed()); });
  glowny->addWidget(scrlMaxSQL);

  // ---- bottom panel
  auto* dol = new QHBoxLayout;
  btnPrint = przycisk("btnPrint", "Drukuj", this);
  // Request mode with a unit shown prints the current request version or reports that none exists;
  // otherwise plan mode with a unit is required. A version view outside change mode needs a
  // version; the summary view and change mode print with IDSPRAW 0 when none is current, since
  // calkowita turns null into 0.
  connect(btnPrint, &QPushButton::clicked, this, [this] {
    if (TrybWnioskow() && dtm_ && dtm_->qryJB.isActive() && !dtm_->qryJB.isEmpty())
      return wersja("IDSPRAW").isNull()
                 ? (void)gui::messageBox().show(QStringLiteral("Brak zainicjowanych wniosków."), QString())
                 : fmWnioskiDruk::DrukujWniosek(calkowita(wersja("IDSPRAW")), dtm_->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger());
    if (!TrybPlanow() || !dtm_ || !dtm_->qryJB.isActive() || dtm_->qryJB.isEmpty()) return Util::FunkcjaNiedostepna();
    if (WidokWersji() && !TrybZmian() && wersja("IDSPRAW").isNull())
      return (void)gui::messageBox().show(QStringLiteral("Brak zainicjowanych budżetów jednostkowych."), QString());
    fmBudzetJdruk::DrukujBudzetJednostki(calkowita(wersja("IDSPRAW")), dtm_->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger());
  });
  // Hidden until ustawUklad shows them for a plan-mode version view outside change mode.
  lblID_COMPARE = new QLabel(QStringLiteral("Pokazuj zmiany\nw stosunku do wersji:"), this);
  edID_COMPARE = new QLineEdit(this);
  edID_COMPARE->setObjectName(QStringLiteral("edID_COMPARE"));
  edID_COMPARE->setMaximumWidth(60);
  lblID_COMPARE->hide();
  edID_COMPARE->hide();
  // Writes the compared version into the current version; outside a working version
  // (WersjaRobocza) nothing is stored.
  connect(edID_COMPARE, &QLineEdit::editingFinished, this, [this] {
    if (!dtm_ || dtm_->qryBudzetJ.isEmpty() || !WersjaRobocza()) return;
    const QString t = edID_COMPARE->text().trimmed();
    // Skips when value and nullness both match: stored null with empty text, or stored 5 with "5",
    // returns; stored null with "0" passes, since 0 equals 0 but the text is not empty, and 0 is
    // stored.
    if (calkowita(wersja("ID_COMPARE")) == t.toInt() && !t.isEmpty() == !wersja("ID_COMPARE").isNull()) return;
    gui::runGuarded([&] {
      dtm_->qryBudzetJ.edit();
      dtm_->qryBudzetJ.fieldByName(QStringLiteral("ID_COMPARE")).setValue(t.isEmpty() ? QVariant() : QVariant(t.toInt()));
      dtm_->qryBudzetJ.post();
      // After storing, the plan before changes is reopened and the positions' base figures
      // refreshed, so the grid reflects the new comparison.
      dtm_->OtworzPlanPrzedZmianami();
      Pozycje->OdswiezPodstawy(dtm_);
    });
  });
  // Ticked by default; shown only when ParamsKX allows every unit's tasks (FormShow).
  chkZadaniaJednostek = pole("chkZadaniaJednostek", "Zadania tylko dla wybranej jednoski", this, true);
  connect(chkZadaniaJednostek, &QCheckBox::toggled, this, [this](bool on) {
    // okno_ carries the restriction only while the box is shown; ustawZadaniaJednostki itself
    // reads the box's checked state.
    okno_.ZadaniaJednostki = on && chkZadaniaJednostek->isVisible();
    if (dtm_) gui::runGuarded([this] { ustawZadaniaJednostki(); });
  });
  // Shown only on a plan under a "KX" resolution (FormShow).
  btnPrzewWyk = przycisk("btnPrzewWyk", "Przew. wykonanie", this);
  connect(btnPrzewWyk, &QPushButton::clicked, this, [this] { btnPrzewWykClick(); });
  // BtnClose is shown to ordinary users and BtnClose1 to the administrator; BtnClose leaves
  // FZapiszPrzyZamknieciu as it is.
  BtnClose = przycisk("BtnClose", "&Zamknij", this);
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  BtnClose1 = new QToolButton(this);
  BtnClose1->setObjectName(QStringLiteral("BtnClose1"));
  BtnClose1->setText(QStringLiteral("&Zamknij"));
  BtnClose1->setPopupMode(QToolButton::MenuButtonPopup);
  auto* MenuClose = new QMenu(BtnClose1);
  // Both menu entries set whether FormClose saves the positions before the window closes.
  connect(MenuClose->addAction(QStringLiteral("Zamknij i zapisz zmiany")), &QAction::triggered, this, [this] {
    FZapiszPrzyZamknieciu = true;
    close();
  });
  connect(MenuClose->addAction(QStringLiteral("Zamknij bez zapisywania zmian")), &QAction::triggered, this, [this] {
    FZapiszPrzyZamknieciu = false;
    close();
  });
  BtnClose1->setMenu(MenuClose);
  // A plain click on the administrator's button saves before closing.
  connect(BtnClose1, &QToolButton::clicked, this, [this] {
    FZapiszPrzyZamknieciu = true;
    close();
  });
  dol->addWidget(btnPrint);
  dol->addWidget(lblID_COMPARE);
  dol->addWidget(edID_COMPARE);
  dol->addWidget(chkZadaniaJednostek);
  dol->addWidget(btnPrzewWyk);
  dol->addStretch(1);
  dol->addWidget(BtnClose);
  dol->addWidget(BtnClose1);
  glowny->addLayout(dol);
  resize(1150, 720);
}

// Builds the unit panel shared by both list pages: a one-type filter, a hide-empty filter, the
// picker and a read-only unit grid. The out-parameters hand the widgets back to the caller's
// members; the grid gets its dataset in FormShow, where both grids share qryJB.
QWidget* TfrmBudzetJ::zbudujJednostki(QWidget* rodzic, const char* typ, const char* niepuste, const char* opis,
                                       const char* szukaj, const char* siatka, QCheckBox*& typBox,
                                       QCheckBox*& niepusteBox, QPushButton*& szukajBtn, gui::DbGrid*& grid) {
  auto* p = new QWidget(rodzic);
  p->setObjectName(QString::fromLatin1(siatka) + QStringLiteral("Panel"));
  auto* lj = new QVBoxLayout(p);
  typBox = pole(typ, "Pokaż tylko jeden typ jednostek", p);
  niepusteBox = pole(niepuste, opis, p);
  szukajBtn = przycisk(szukaj, "Szukaj (F5)", p);
  grid = new gui::DbGrid(p);
  grid->setObjectName(QString::fromLatin1(siatka));
  grid->setReadOnly(true);
  grid->setRowSelect(true);
  grid->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Kod"), 70);
  grid->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa jednostki"), 260);
  lj->addWidget(typBox);
  lj->addWidget(niepusteBox);
  lj->addWidget(szukajBtn);
  lj->addWidget(grid, 1);
  // the unit picker; a chosen unit becomes the current one
  connect(szukajBtn, &QPushButton::clicked, this, [this] {
    const int id = fmWybJed::WybierzJednostke(0);
    // Ids of 0 or below are ignored; a unit is located only once the budget module is open.
    if (id > 0 && dtm_) dtm_->qryJB.locate(QStringLiteral("ID_JB"), id);
  });
  return p;
}

// Builds the plans page: the unit panel at the left and, at the right, the version filters, the
// version grid and its buttons; the version grid reads qryBudzetJ, set in FormShow.
QWidget* TfrmBudzetJ::zbudujStronePlanow() {
  auto* s = new QWidget;
  auto* l = new QHBoxLayout(s);
  pnlJB = zbudujJednostki(s, "CBFilterJBPlany", "CheckBoxNotEmpty", "Ukryj jednostki bez wersji planu", "btnPickJB",
                          "dbgrdJB", CBFilterJBPlany, CheckBoxNotEmpty, btnPickJB, dbgrdJB);
  l->addWidget(pnlJB, 2);

  Panel4 = new QWidget(s);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* lw = new QVBoxLayout(Panel4);
  auto* filtr = new QHBoxLayout;
  // Working, adopted and closed versions are shown at first; archived ones are not.
  chkOst = pole("chkOst", "wersja ostateczna", Panel4, true);
  chkRob = pole("chkRob", "wersja robocza", Panel4, true);
  chkArch = pole("chkArch", "wersja robocza archiwalna (tylko odczyt)", Panel4);
  chkZamk = pole("chkZamk", "wersja zamknięta", Panel4, true);
  rgFiltry = new QComboBox(Panel4);
  rgFiltry->setObjectName(QStringLiteral("rgFiltry"));
  rgFiltry->addItems({QStringLiteral("wszystkie"), QStringLiteral("zakończone"), QStringLiteral("niezakończone")});
  // No preset is shown at first, so the four boxes decide until one is picked.
  rgFiltry->setCurrentIndex(-1);
  for (QCheckBox* b : {chkOst, chkRob, chkArch, chkZamk}) filtr->addWidget(b);
  filtr->addWidget(rgFiltry);
  lw->addLayout(filtr);
  RxDBGrid3 = new gui::DbGrid(Panel4);
  RxDBGrid3->setObjectName(QStringLiteral("RxDBGrid3"));
  RxDBGrid3->setReadOnly(true);
  RxDBGrid3->setRowSelect(true);
  RxDBGrid3->addColumn(QStringLiteral("WERSJA"), QStringLiteral("Wersja"), 60);
  RxDBGrid3->addColumn(QStringLiteral("c_status"), QStringLiteral("Status"), 130);
  RxDBGrid3->addColumn(QStringLiteral("DATAROZP"), QStringLiteral("Data rozp."), 90);
  RxDBGrid3->addColumn(QStringLiteral("DATAZATW"), QStringLiteral("Data zatw."), 90);
  RxDBGrid3->addColumn(QStringLiteral("ID_COMPARE"), QStringLiteral("Porównaj z"), 80);
  lw->addWidget(RxDBGrid3, 1);
  auto* przyciski = new QHBoxLayout;
  BtnNew = przycisk("BtnNew", "Nowa wersja", Panel4);
  btnNewMnu = przycisk("btnNewMnu", "Nowa wersja    |", Panel4);
  BtnZatw = przycisk("BtnZatw", "Zatwierdź", Panel4);
  btnWersjaOst = przycisk("btnWersjaOst", "Wersja ostateczna", Panel4);
  BtnArch = przycisk("BtnArch", "Przenieś do archiwum", Panel4);
  for (QPushButton* b : {BtnNew, btnNewMnu, BtnZatw, btnWersjaOst, BtnArch}) przyciski->addWidget(b);
  // Only the menu variant of the new-version button is offered.
  BtnNew->hide();
  btnEdPodstP = przycisk("btnEdPodstP", "Edytuj", Panel4);
  btnEdPodstP->setToolTip(QStringLiteral("Uwagi do wersji projektu"));
  przyciski->addWidget(btnEdPodstP);
  lw->addLayout(przyciski);
  l->addWidget(Panel4, 3);

  // Copies the four boxes into okno_ and refilters the versions; the archive box is also mirrored
  // onto the requests page's CBArchiveW, whose own handler refilters once more.
  auto odswiezWersje = [this] {
    okno_.chkOst = chkOst->isChecked();
    okno_.chkRob = chkRob->isChecked();
    okno_.chkArch = chkArch->isChecked();
    okno_.chkZamk = chkZamk->isChecked();
    if (dtm_ && dtm_->qryBudzetJ.isActive()) gui::runGuarded([this] { dtm_->qryBudzetJ.refilter(); });
    CBArchiveW->setChecked(chkArch->isChecked());
  };
  for (QCheckBox* b : {chkOst, chkRob, chkArch, chkZamk}) connect(b, &QCheckBox::toggled, this, odswiezWersje);
  connect(rgFiltry, &QComboBox::activated, this, [this](int i) {
    // Rows follow the combo's items (all, "zakończone", "niezakończone"). The second ticks closed,
    // adopted and archived and unticks working; the third ticks working and adopted only. Each box
    // change re-runs odswiezWersje, so one preset can refilter up to four times.
    const bool zaznacz[3][4] = {{true, true, true, true}, {true, false, true, true}, {false, true, true, false}};
    // order: chkZamk, chkRob, chkOst, chkArch
    chkZamk->setChecked(zaznacz[i][0]);
    chkRob->setChecked(zaznacz[i][1]);
    chkOst->setChecked(zaznacz[i][2]);
    chkArch->setChecked(zaznacz[i][3]);
  });
  return s;
}

// Builds the requests page: the unit panel, filters, request grid, request edit panel and the
// action buttons in rows of four.
QWidget* TfrmBudzetJ::zbudujStroneWnioskow() {
  auto* s = new QWidget;
  auto* l = new QHBoxLayout(s);
  pnlJBW = zbudujJednostki(s, "CBFilterJB", "CheckBoxNotEmptyW", "Ukryj jednostki bez wniosków", "SpeedButton5",
                           "GridJB", CBFilterJB, CheckBoxNotEmptyW, SpeedButton5, GridJB);
  l->addWidget(pnlJBW, 2);

  auto* pw = new QWidget(s);
  auto* lw = new QVBoxLayout(pw);
  auto* filtr = new QHBoxLayout;
  CBSentW = pole("CBSentW", "wysłane", pw);
  CBArchiveW = pole("CBArchiveW", "archiwalne", pw);
  ButtonRefresh = przycisk("ButtonRefresh", "Odśwież", pw);
  filtr->addWidget(CBSentW);
  filtr->addWidget(CBArchiveW);
  // The request filter widgets go between the archive box and the refresh button.
  zbudujFiltrWnioskow(pw, filtr);
  filtr->addWidget(ButtonRefresh);
  filtr->addStretch(1);
  lw->addLayout(filtr);
  GridWnioski = new gui::DbGrid(pw);
  GridWnioski->setObjectName(QStringLiteral("GridWnioski"));
  GridWnioski->setReadOnly(true);
  GridWnioski->setRowSelect(true);
  GridWnioski->addColumn(QStringLiteral("NR_W"), QStringLiteral("Numer"), 120);
  GridWnioski->addColumn(QStringLiteral("DATA_W"), QStringLiteral("Data"), 90);
  GridWnioski->addColumn(QStringLiteral("C_STATUS"), QStringLiteral("Status"), 210);
  GridWnioski->addColumn(QStringLiteral("C_PODTYP"), QStringLiteral("Podtyp"), 90);
  GridWnioski->addColumn(QStringLiteral("DATAZATW"), QStringLiteral("Data zatw."), 90);
  GridWnioski->addColumn(QStringLiteral("DECYZJAJST"), QStringLiteral("Data decyzji"), 120);
  GridWnioski->addColumn(QStringLiteral("LU_UCHWALA"), QStringLiteral("Uchwała"), 120);
  lw->addWidget(GridWnioski, 1);
  FlowPanelEditWn = new QWidget(pw);
  FlowPanelEditWn->setObjectName(QStringLiteral("FlowPanelEditWn"));
  lw->addWidget(FlowPanelEditWn);
  zbudujPanelEdycjiWniosku();
  auto* przyciski = new QGridLayout;
  ScrollNewW = przycisk("ScrollNewW", "Nowy wniosek", pw);
  BtZatwWniosek = przycisk("BtZatwWniosek", "Zatwierdź", pw);
  BtIncludeW = przycisk("BtIncludeW", "Włącz do uchwały", pw);
  BtExcludeW = przycisk("BtExcludeW", "Usuń z uchwały", pw);
  BtDiscardW = przycisk("BtDiscardW", "Odrzuć", pw);
  BtWeryfW = przycisk("BtWeryfW", "Weryfikuj (wer. ostat.)", pw);
  BtArchiveW = przycisk("BtArchiveW", "Przenieś do archiwum", pw);
  int i = 0;
  for (QPushButton* b : {ScrollNewW, BtZatwWniosek, BtIncludeW, BtExcludeW, BtDiscardW, BtWeryfW, BtArchiveW}) {
    // Four buttons a row: BtDiscardW (i = 4) lands at row 1, column 0, and BtArchiveW (i = 6) at
    // row 1, column 2.
    przyciski->addWidget(b, i / 4, i % 4);
    ++i;
  }
  lw->addLayout(przyciski);
  zbudujNowyWniosek(pw, lw);
  polaczAkcjeWnioskow();
  l->addWidget(pw, 3);
  // Commits whatever is pending on the main connection before rereading the request list, and
  // rereads only when it is open.
  connect(ButtonRefresh, &QPushButton::clicked, this, [this] {
    gui::runGuarded([this] {
      GlownyModulDanych().DB.commit();
      if (qryWnioski.isActive()) qryWnioski.refresh();
    });
  });
  // The flag reaches the version filter through okno_; it is also set from the plans page's
  // archive box.
  connect(CBArchiveW, &QCheckBox::toggled, this, [this](bool on) {
    okno_.CBArchiveW = on;
    if (dtm_ && dtm_->qryBudzetJ.isActive()) dtm_->qryBudzetJ.refilter();
  });
  return s;
}

// Builds the income/expense page: flow radios D, W and S, the positions grid, the editors bound to
// the position fields and the sources panel at the right of the grid.
QWidget* TfrmBudzetJ::zbudujStronePozycji() {
  auto* s = new QWidget;
  auto* l = new QVBoxLayout(s);
  Panel8 = new QWidget(s);
  Panel8->setObjectName(QStringLiteral("Panel8"));
  auto* lg = new QHBoxLayout(Panel8);
  rbDochody = new QRadioButton(QStringLiteral("Dochody"), Panel8);
  rbWydatki = new QRadioButton(QStringLiteral("Wydatki"), Panel8);
  rbStan = new QRadioButton(QStringLiteral("Stan środków"), Panel8);
  rbDochody->setObjectName(QStringLiteral("rbDochody"));
  rbWydatki->setObjectName(QStringLiteral("rbWydatki"));
  rbStan->setObjectName(QStringLiteral("rbStan"));
  // Matches okno_.Przeplyw "W" set in FormShow, so the first load shows expenses.
  rbWydatki->setChecked(true);
  auto* grupa = new QButtonGroup(Panel8);
  for (QRadioButton* r : {rbDochody, rbWydatki, rbStan}) {
    grupa->addButton(r);
    lg->addWidget(r);
  }
  // Ticking it lets chkWgZadanClick fill lcWgZadan with tasks and load positions of the chosen
  // task only; the combo stays hidden and disabled until then.
  chkWgZadan = pole("chkWgZadan", "W układzie zadań", Panel8);
  lcWgZadan = new QComboBox(Panel8);
  lcWgZadan->setObjectName(QStringLiteral("lcWgZadan"));
  lcWgZadan->hide();
  lcWgZadan->setEnabled(false);
  // Shown only when dmMain reports its register (FormShow); the Zodoradovorav column and editor
  // follow this box.
  cbZaang = pole("cbZaang", "Doduduvarorez", Panel8);
  spbUwagiPrzep11 = przycisk("spbUwagiPrzep11", "Uzasadnienie", Panel8);
  spbUwagiPrzep12 = przycisk("spbUwagiPrzep12", "Uzasadnienie", Panel8);
  spbUwagiPrzep11->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{chkWgZadan, lcWgZadan, cbZaang, spbUwagiPrzep11, spbUwagiPrzep12})
    lg->addWidget(w);
  lg->addStretch(1);
  l->addWidget(Panel8);
  // rgDWClick may throw to refuse the change after putting the old radio back, so the call runs
  // under runGuarded.
  connect(grupa, &QButtonGroup::buttonClicked, this, [this] { gui::runGuarded([this] { rgDWClick(); }); });
  connect(chkWgZadan, &QCheckBox::clicked, this, [this] { gui::runGuarded([this] { chkWgZadanClick(); }); });
  connect(lcWgZadan, &QComboBox::activated, this, [this] {
    gui::runGuarded([this] {
      // Reloading only after a successful save keeps unsaved edits of the previous task from being
      // dropped.
      if (!ZapiszPozycje()) return;
      WczytajPozycje();
    });
  });
  connect(cbZaang, &QCheckBox::clicked, this, [this] { gui::runGuarded([this] { cbZaangClick(); }); });

  // One in-memory table serves both amount pages; only the flow and its rows change between them.
  db::MemTable* t = &Pozycje->memBudzet_J_POZ;
  dbgrBJPoz = new gui::DbGrid(s);
  dbgrBJPoz->setObjectName(QStringLiteral("dbgrBJPoz"));
  dbgrBJPoz->setReadOnly(true);
  dbgrBJPoz->setRowSelect(true);
  dbgrBJPoz->setToolTip(QStringLiteral("Ins - wstaw pozycję (przed aktualną)\nCtrl+End\nAlt+Insert\nstrzałka w dół na "
                                       "ostatnim wierszu - dopisz pozycję"));
  // Field names with their titles; ustawUklad later swaps PLAN for PlanPoZm in change mode, hides
  // the increase and decrease outside it, and shows Zodoradovorav only while cbZaang is ticked.
  const std::pair<const char*, const char*> kolumny[] = {
      {"DZIAL", "[1]"},     {"ROZDZIAL", "[2]"}, {"PAR", "[3]"},      {"PAR4", ""},      {"KodZadania", "[4]"},
      {"PLAN", "[5]"},      {"ZMIANA_P", "[6a]"}, {"ZMIANA_M", "[6b]"}, {"PlanNowy", "[7]"}, {"5_6", "[8]"},
      {"PlanUb", "[9]"},    {"8_10", "[10]"},    {"WykPrzew", "[11]"}, {"8_14", "[12]"},  {"Wyk1", "[13]"},
      {"8_12", "[14]"},     {"Zodoradovorav", "Doduduvarorez"}};
  for (const auto& [p, tytul] : kolumny) dbgrBJPoz->addColumn(QString::fromLatin1(p), QString::fromUtf8(tytul));
  dbgrBJPoz->setDataset(t);
  // the sources panel opens at the right of the positions
  auto* gora = new QHBoxLayout;
  gora->addWidget(dbgrBJPoz, 1);
  l->addLayout(gora, 1);
  // Styles each cell in order: a negative new plan turns the text red outside the stan flow; a
  // non-zero UNI_CHK paints the whole row red and stops there; with cbZaang the PlanNowy cell
  // turns yellow when Zodoradovorav exceeds it; last, a mismatch of the sources' sum repaints the
  // background.
  dbgrBJPoz->setCellStyle([this](db::Dataset& ds, const db::Field& f, int, gui::CellStyle& st) {
    auto v = [&ds](const char* n) -> db::Field& { return ds.fieldByName(QString::fromLatin1(n)); };
    const Currency nowy = ds.fieldByName(QStringLiteral("PlanNowy")).asCurrency();
    if (!rbStan->isChecked() && nowy < Currency()) st.foreground = Qt::red;
    if (ds.fieldByName(QStringLiteral("UNI_CHK")).asInteger() != 0) {
      st.background = QColor(0xFF, 0, 0);
      st.bold = true;
      return;
    }
    if (cbZaang->isChecked() && f.name() == QLatin1String("PlanNowy") &&
        ds.fieldByName(QStringLiteral("Zodoradovorav")).asCurrency() > nowy) {
      st.background = QColor(0xFF, 0xFF, 0);
      st.foreground = Qt::red;
      st.bold = true;
    }
    // the sources' sum is known only once the sources are loaded
    if (FPokazNiezgodnosci && !v("sZrFin").isNull()) {
      // The amount the sources must add up to: the plan itself in plan mode outside change mode or
      // for a request without a resolution, otherwise the increase minus the decrease.
      const bool plan = (TrybPlanow() && !TrybZmian()) || (TrybWnioskow() && uchwala("ID_UCHWALY").isNull());
      const Currency oczekiwana =
          plan ? v("PLAN").asCurrency() : v("ZMIANA_P").asCurrency() - v("ZMIANA_M").asCurrency();
      const Currency suma = v("sZrFin").asCurrency();
      // Example: ZMIANA_P 1000 and ZMIANA_M 0 against sources of 600 give the red shades; sources
      // of 0 give the yellow shades, the darker one of each pair on a selected row.
      if (suma != oczekiwana)
        st.background = !suma.isZero() ? (st.selected ? QColor(0x80, 0, 0) : QColor(0xFF, 0xCC, 0xCC))
                                       : (st.selected ? QColor(0x80, 0x80, 0) : QColor(0xFF, 0xFF, 0xAA));
    }
  });
  // Footer texts come from the positions logic per field and are redrawn through
  // poPrzeliczeniuStopek (FormShow).
  auto stopka = [this](const QString& p) { return Pozycje->TekstStopki(p); };
  dbgrBJPoz->setFooter(QStringLiteral("KodZadania"), QStringLiteral("OGÓŁEM:"), stopka);

  // ---- edit panels
  auto* dolny = new QHBoxLayout;
  PanelDWEdit = new QWidget(s);
  PanelDWEdit->setObjectName(QStringLiteral("PanelDWEdit"));
  auto* fe = new QFormLayout(PanelDWEdit);
  RxlcDzial = new gui::DbLookupCombo(PanelDWEdit);
  rxlcRozdzial = new gui::DbLookupCombo(PanelDWEdit);
  lcPar = new gui::DbLookupCombo(PanelDWEdit);
  lcPar4 = new gui::DbLookupCombo(PanelDWEdit);
  lcZadanie = new gui::DbLookupCombo(PanelDWEdit);
  edPlan = new gui::DbLineEdit(PanelDWEdit);
  edZw = new gui::DbLineEdit(PanelDWEdit);
  edZm = new gui::DbLineEdit(PanelDWEdit);
  // Object names only; the form row labels are set below.
  const std::pair<QWidget*, const char*> edytory[] = {{RxlcDzial, "RxlcDzial"}, {rxlcRozdzial, "rxlcRozdzial"},
                                                      {lcPar, "lcPar"},         {lcPar4, "lcPar4"},
                                                      {lcZadanie, "lcZadanie"}, {edPlan, "edPlan"},
                                                      {edZw, "edZw"},           {edZm, "edZm"}};
  for (const auto& [w, n] : edytory) w->setObjectName(QString::fromLatin1(n));
  RxlcDzial->setField(t, QStringLiteral("DZIAL"));
  rxlcRozdzial->setField(t, QStringLiteral("ROZDZIAL"));
  lcPar->setField(t, QStringLiteral("PAR"));
  lcPar4->setField(t, QStringLiteral("PAR4"));
  lcZadanie->setField(t, QStringLiteral("ID_ZADANIA"));
  edPlan->setField(t, QStringLiteral("PLAN"));
  edZw->setField(t, QStringLiteral("ZMIANA_P"));
  edZm->setField(t, QStringLiteral("ZMIANA_M"));
  lblParagraf = new QLabel(QStringLiteral("Paragraf"), PanelDWEdit);
  lblZadanie = new QLabel(QStringLiteral("Zadanie"), PanelDWEdit);
  fe->addRow(QStringLiteral("Dział"), RxlcDzial);
  fe->addRow(QStringLiteral("Rozdział"), rxlcRozdzial);
  fe->addRow(lblParagraf, lcPar);
  fe->addRow(QString(), lcPar4);
  fe->addRow(lblZadanie, lcZadanie);
  fe->addRow(QStringLiteral("Plan"), edPlan);
  fe->addRow(QStringLiteral("Zwiększenie"), edZw);
  fe->addRow(QStringLiteral("Zmniejszenie"), edZm);
  dolny->addWidget(PanelDWEdit, 2);

  pnlPozEdit = new QWidget(s);
  pnlPozEdit->setObjectName(QStringLiteral("pnlPozEdit"));
  auto* fp = new QFormLayout(pnlPozEdit);
  DBNavigatorEdit = new QWidget(pnlPozEdit);
  DBNavigatorEdit->setObjectName(QStringLiteral("DBNavigatorEdit"));
  auto* ln = new QHBoxLayout(DBNavigatorEdit);
  ln->setContentsMargins(0, 0, 0, 0);
  // Each button passes its action name to naviguj, which runs the table operation under
  // runGuarded.
  const std::pair<const char*, const char*> akcje[] = {
      {"insert", "+"}, {"delete", "−"}, {"edit", "▲"}, {"post", "✓"}, {"cancel", "✗"}};
  for (const auto& [a, tekst] : akcje) {
    auto* b = przycisk(a, tekst, DBNavigatorEdit);
    b->setMaximumWidth(32);
    ln->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, a = QString::fromLatin1(a)] { naviguj(a); });
  }
  btnZatwiedzPoz = przycisk("btnZatwiedzPoz", "Zapisz zmiany do bazy", pnlPozEdit);
  connect(btnZatwiedzPoz, &QPushButton::clicked, this, [this] { zapiszPrzyciskiem(); });
  edPlanUb = new gui::DbLineEdit(pnlPozEdit);
  edPlanUb->setField(t, QStringLiteral("PlanUb"));
  spnProcentUb = new QDoubleSpinBox(pnlPozEdit);
  spnProcentUb->setObjectName(QStringLiteral("spnProcentUb"));
  spnProcentUb->setDecimals(1);
  spnProcentUb->setSingleStep(0.1);
  spnProcentUb->setRange(-100000, 100000);
  spnProcentUb->hide();
  edPlanNowy = new gui::DbLineEdit(pnlPozEdit);
  edPlanNowy->setField(t, QStringLiteral("PlanNowy"));
  ed5_6 = new gui::DbLineEdit(pnlPozEdit);
  ed5_6->setField(t, QStringLiteral("5_6"));
  lblZaang = new QLabel(QStringLiteral("Doduduvarorez:"), pnlPozEdit);
  edZaang = new QLineEdit(pnlPozEdit);
  edZaang->setObjectName(QStringLiteral("edZaang"));
  edZaang->setReadOnly(true);
  // Computed figures: shown, never typed.
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{edPlanUb, edPlanNowy, ed5_6}) e->setReadOnly(true);
  for (QWidget* w : std::initializer_list<QWidget*>{edPlanUb, edPlanNowy, ed5_6, edZaang, lblZaang})
    w->setProperty("tag", 3);
  fp->addRow(DBNavigatorEdit);
  fp->addRow(btnZatwiedzPoz);
  auto* ub = new QHBoxLayout;
  ub->addWidget(edPlanUb);
  ub->addWidget(spnProcentUb);
  fp->addRow(QStringLiteral("Plan ub. roku"), ub);
  fp->addRow(QStringLiteral("Plan po zmianie"), edPlanNowy);
  fp->addRow(QStringLiteral("%"), ed5_6);
  fp->addRow(lblZaang, edZaang);
  lblZaang->hide();
  edZaang->hide();
  dolny->addWidget(pnlPozEdit, 1);

  auto* Panel35 = new QWidget(s);
  auto* l35 = new QVBoxLayout(Panel35);
  PanelNazZDW = new QWidget(Panel35);
  PanelNazZDW->setObjectName(QStringLiteral("PanelNazZDW"));
  edNazwaZadania = new gui::DbLineEdit(PanelNazZDW);
  edNazwaZadania->setField(t, QStringLiteral("NazwaZadania"));
  edNazwaZadania->setReadOnly(true);
  (new QVBoxLayout(PanelNazZDW))->addWidget(edNazwaZadania);
  SpeedButton2 = przycisk("SpeedButton2", "Uwagi (poz.)", Panel35);
  SpeedButton2->setToolTip(QStringLiteral("Uwagi do pozycji"));
  chkEdZadK = pole("chkEdZadK", "Źródła finansowania (Ctrl+Z)", Panel35);
  connect(chkEdZadK, &QCheckBox::clicked, this, [this] { chkEdZadKClick(); });
  chkPokazNiezgodnosci = pole("chkPokazNiezgodnosci", "Pokaż niezgodności (Ctrl+N)", Panel35);
  connect(chkPokazNiezgodnosci, &QCheckBox::toggled, this, [this](bool on) {
    FPokazNiezgodnosci = on;
    dbgrBJPoz->viewport()->update();
  });
  l35->addWidget(PanelNazZDW);
  l35->addWidget(SpeedButton2);
  l35->addWidget(chkEdZadK);
  l35->addWidget(chkPokazNiezgodnosci);
  pnlEdZadK = zbudujPanelZrodel(s);
  gora->addWidget(pnlEdZadK);
  l35->addStretch(1);
  dolny->addWidget(Panel35, 1);
  l->addLayout(dolny);

  // amount edits: increase and decrease exclude each other; the percentage of last year
  for (gui::DbLineEdit* e : {edZw, edZm}) {
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      // The argument tells WykluczZmiany which of the two amounts was just typed.
      gui::runGuarded([this, e] { Pozycje->WykluczZmiany(e == edZw); });
    });
  }
  // Refreshes the percentage of last year's plan after the plan changes.
  connect(edPlan, &QLineEdit::editingFinished, this, [this] { pokazProcent(); });
  // spnProcentChange acts only while the spin box has focus, so values set by pokazProcent, which
  // also blocks signals, never write back into PLAN.
  connect(spnProcentUb, &QDoubleSpinBox::valueChanged, this, [this] { spnProcentChange(spnProcentUb); });
  connect(RxlcDzial, &QComboBox::activated, this, [this] { gui::runGuarded([this] { RxlcDzialChange(); }); });
  // Choosing a value in any other lookup puts the window into editing mode; the division's combo
  // does more in RxlcDzialChange.
  for (gui::DbLookupCombo* c : {rxlcRozdzial, lcPar, lcPar4, lcZadanie})
    connect(c, &QComboBox::activated, this, [this] { TrybEdycjiPozycji(true); });
  return s;
}

// Builds the revenue/disbursement page on the same in-memory table, with source and party lookups
// instead of division and chapter; Przeplyw maps its radios to P and R.
QWidget* TfrmBudzetJ::zbudujStronePR() {
  auto* s = new QWidget;
  auto* l = new QVBoxLayout(s);
  Panel8PR = new QWidget(s);
  auto* lg = new QHBoxLayout(Panel8PR);
  rbPrzychody = new QRadioButton(QStringLiteral("Przychody"), Panel8PR);
  rbRozchody = new QRadioButton(QStringLiteral("Rozchody"), Panel8PR);
  rbPrzychody->setObjectName(QStringLiteral("rbPrzychody"));
  rbRozchody->setObjectName(QStringLiteral("rbRozchody"));
  // Revenues are the flow on first entry to this page.
  rbPrzychody->setChecked(true);
  auto* grupa = new QButtonGroup(Panel8PR);
  grupa->addButton(rbPrzychody);
  grupa->addButton(rbRozchody);
  spbUwagiPrzep21 = przycisk("spbUwagiPrzep21", "Uzasadnienie", Panel8PR);
  spbUwagiPrzep22 = przycisk("spbUwagiPrzep22", "Uzasadnienie", Panel8PR);
  spbUwagiPrzep21->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{rbPrzychody, rbRozchody, spbUwagiPrzep21, spbUwagiPrzep22})
    lg->addWidget(w);
  lg->addStretch(1);
  l->addWidget(Panel8PR);
  connect(grupa, &QButtonGroup::buttonClicked, this, [this] { gui::runGuarded([this] { rgDWClick(); }); });

  db::MemTable* t = &Pozycje->memBudzet_J_POZ;
  dbgrBJPozPR = new gui::DbGrid(s);
  dbgrBJPozPR->setObjectName(QStringLiteral("dbgrBJPozPR"));
  dbgrBJPozPR->setReadOnly(true);
  dbgrBJPozPR->setRowSelect(true);
  // No division or chapter columns here; the source and party columns take their place.
  const std::pair<const char*, const char*> kolumny[] = {
      {"PAR", "[3]"},  {"PAR4", ""},         {"KodZadania", "[4]"}, {"ZrFin", "Źródło"}, {"Podmiot", "Podmiot"},
      {"PLAN", "[5]"}, {"ZMIANA_P", "[6a]"}, {"ZMIANA_M", "[6b]"},  {"PlanNowy", "[7]"}, {"5_6", "[8]"},
      {"PlanUb", "[9]"}, {"8_10", "[10]"},   {"Wyk1", "[11]"},      {"8_12", "[12]"},    {"WykPrzew", "[13]"},
      {"8_14", "[14]"}};
  for (const auto& [p, tytul] : kolumny) dbgrBJPozPR->addColumn(QString::fromLatin1(p), QString::fromUtf8(tytul));
  dbgrBJPozPR->setDataset(t);
  dbgrBJPozPR->setFooter(QStringLiteral("KodZadania"), QStringLiteral("OGÓŁEM:"),
                         [this](const QString& p) { return Pozycje->TekstStopki(p); });
  l->addWidget(dbgrBJPozPR, 1);

  pnlPozPREdit = new QWidget(s);
  pnlPozPREdit->setObjectName(QStringLiteral("pnlPozPREdit"));
  auto* fe = new QFormLayout(pnlPozPREdit);
  lcParPR = new gui::DbLookupCombo(pnlPozPREdit);
  lcPar4PR = new gui::DbLookupCombo(pnlPozPREdit);
  RxDBLookupCombo6 = new gui::DbLookupCombo(pnlPozPREdit);
  RxDBLookupCombo1 = new gui::DbLookupCombo(pnlPozPREdit);
  RxDBLookupCombo2 = new gui::DbLookupCombo(pnlPozPREdit);
  edPlanPR = new gui::DbLineEdit(pnlPozPREdit);
  edZwPR = new gui::DbLineEdit(pnlPozPREdit);
  edZmPR = new gui::DbLineEdit(pnlPozPREdit);
  edPlanNowyPR = new gui::DbLineEdit(pnlPozPREdit);
  ed5_6PR = new gui::DbLineEdit(pnlPozPREdit);
  edPlanUbPR = new gui::DbLineEdit(pnlPozPREdit);
  ed8_10PR = new gui::DbLineEdit(pnlPozPREdit);
  lcParPR->setObjectName(QStringLiteral("lcParPR"));
  edPlanPR->setObjectName(QStringLiteral("edPlanPR"));
  lcParPR->setField(t, QStringLiteral("PAR"));
  lcPar4PR->setField(t, QStringLiteral("PAR4"));
  RxDBLookupCombo6->setField(t, QStringLiteral("ID_ZADANIA"));
  RxDBLookupCombo1->setField(t, QStringLiteral("ID_ZRFIN"));
  RxDBLookupCombo2->setField(t, QStringLiteral("ID_KONTR"));
  edPlanPR->setField(t, QStringLiteral("PLAN"));
  edZwPR->setField(t, QStringLiteral("ZMIANA_P"));
  edZmPR->setField(t, QStringLiteral("ZMIANA_M"));
  edPlanNowyPR->setField(t, QStringLiteral("PlanNowy"));
  ed5_6PR->setField(t, QStringLiteral("5_6"));
  edPlanUbPR->setField(t, QStringLiteral("PlanUb"));
  ed8_10PR->setField(t, QStringLiteral("8_10"));
  // Computed figures stay read-only as on the income/expense page.
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{edPlanNowyPR, ed5_6PR, edPlanUbPR, ed8_10PR}) e->setReadOnly(true);
  spnProcentUbPW = new QDoubleSpinBox(pnlPozPREdit);
  spnProcentUbPW->setObjectName(QStringLiteral("spnProcentUbPW"));
  spnProcentUbPW->setDecimals(1);
  spnProcentUbPW->setSingleStep(0.1);
  spnProcentUbPW->setRange(-100000, 100000);
  spnProcentUbPW->hide();
  DBNavigatorPREdit = new QWidget(pnlPozPREdit);
  DBNavigatorPREdit->setObjectName(QStringLiteral("DBNavigatorPREdit"));
  auto* ln = new QHBoxLayout(DBNavigatorPREdit);
  ln->setContentsMargins(0, 0, 0, 0);
  const std::pair<const char*, const char*> akcje[] = {
      {"insert", "+"}, {"delete", "−"}, {"edit", "▲"}, {"post", "✓"}, {"cancel", "✗"}};
  for (const auto& [a, tekst] : akcje) {
    auto* b = przycisk(a, tekst, DBNavigatorPREdit);
    b->setMaximumWidth(32);
    ln->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, a = QString::fromLatin1(a)] { naviguj(a); });
  }
  btnZatwierdzPR = przycisk("btnZatwierdzPR", "Zapisz zmiany do bazy", pnlPozPREdit);
  connect(btnZatwierdzPR, &QPushButton::clicked, this, [this] { zapiszPrzyciskiem(); });
  SpeedButton3 = przycisk("SpeedButton3", "Uwagi (poz.)", pnlPozPREdit);
  SpeedButton3->setToolTip(QStringLiteral("Uwagi do pozycji"));
  fe->addRow(QStringLiteral("Paragraf"), lcParPR);
  fe->addRow(QString(), lcPar4PR);
  fe->addRow(QStringLiteral("Zadanie"), RxDBLookupCombo6);
  fe->addRow(QStringLiteral("Źródło"), RxDBLookupCombo1);
  fe->addRow(QStringLiteral("Podmiot"), RxDBLookupCombo2);
  fe->addRow(QStringLiteral("Plan"), edPlanPR);
  fe->addRow(QStringLiteral("Zwiększenie"), edZwPR);
  fe->addRow(QStringLiteral("Zmniejszenie"), edZmPR);
  fe->addRow(QStringLiteral("Plan po zmianie"), edPlanNowyPR);
  auto* ub = new QHBoxLayout;
  ub->addWidget(edPlanUbPR);
  ub->addWidget(ed8_10PR);
  ub->addWidget(spnProcentUbPW);
  fe->addRow(QStringLiteral("Plan ub. roku"), ub);
  fe->addRow(DBNavigatorPREdit);
  fe->addRow(btnZatwierdzPR);
  fe->addRow(SpeedButton3);
  l->addWidget(pnlPozPREdit);
  for (gui::DbLineEdit* e : {edZwPR, edZmPR}) {
    // Same exclusion of increase and decrease as on the income/expense page.
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      gui::runGuarded([this, e] { Pozycje->WykluczZmiany(e == edZwPR); });
    });
  }
  connect(edPlanPR, &QLineEdit::editingFinished, this, [this] { pokazProcent(); });
  connect(spnProcentUbPW, &QDoubleSpinBox::valueChanged, this, [this] { spnProcentChange(spnProcentUbPW); });
  for (gui::DbLookupCombo* c : {lcParPR, lcPar4PR, RxDBLookupCombo6, RxDBLookupCombo1, RxDBLookupCombo2})
    connect(c, &QComboBox::activated, this, [this] { TrybEdycjiPozycji(true); });
  return s;
}

// ------------------------------------------------------------------ mode tests

QVariant TfrmBudzetJ::uchwala(const char* p) const {
  // Field of the main module's current resolution; an empty variant when no resolution is open or
  // current, which calkowita reads as 0.
  TdtmMain* m = dtmMain();
  if (!m || !m->qryUchwaly.isActive() || m->qryUchwaly.isEmpty()) return {};
  return m->qryUchwaly.fieldByName(QString::fromLatin1(p)).value();
}

QVariant TfrmBudzetJ::wersja(const char* p) const {
  // Field of the current version; empty before FormShow opened the module or when the unit has no
  // version.
  if (!dtm_ || !dtm_->qryBudzetJ.isActive() || dtm_->qryBudzetJ.isEmpty()) return {};
  return dtm_->qryBudzetJ.fieldByName(QString::fromLatin1(p)).value();
}

QVariant TfrmBudzetJ::wniosek(const char* p) const {
  // Field of the current request; empty in plan mode, where qryWnioski is never opened.
  if (!qryWnioski.isActive() || qryWnioski.isEmpty()) return {};
  return qryWnioski.fieldByName(QString::fromLatin1(p)).value();
}

// Request mode always works on versions; plan mode does unless the resolution's PODTYP is 0 or
// null, which gives the read-only summary view.
bool TfrmBudzetJ::WidokWersji() const { return TrybWnioskow() || calkowita(uchwala("PODTYP")) != 0; }
// PODTYP 8 marks a project resolution; it picks the projekt column of kKodyPraw and allows the
// tasks page.
bool TfrmBudzetJ::UchwalaProjektu() const { return calkowita(uchwala("PODTYP")) == 8; }
bool TfrmBudzetJ::MoznaWlaczacDoUchwaly() const { return TrybPlanow() || calkowita(uchwala("PODTYP")) != 0; }
// Plan mode: change mode means a "KP" resolution. Request mode: a resolution is required, and a
// "KX" one must also be at STATUS 9; so a "KX" resolution at STATUS 2 or no resolution means plan
// amounts, a "KP" one increases and decreases.
bool TfrmBudzetJ::TrybZmian() const {
  const QString typ = uchwala("TYPSPR").toString().trimmed();
  if (TrybPlanow()) return typ == QLatin1String("KP");
  return !uchwala("ID_UCHWALY").isNull() && (typ != QLatin1String("KX") || calkowita(uchwala("STATUS")) == 9);
}

// ------------------------------------------------------------------ rights

void TfrmBudzetJ::WczytajUprawnienia() {
  // Repeat calls come from poZmianieJednostki on each unit move and only re-read the unit level;
  // the mode-dependent grants stay as first read.
  if (FPrawaWczytane) {
    // the summary view stays read only whatever the unit's grant
    if (!WidokWersji()) return;
    // Without the general grant the unit's own grant decides the level, asked anew for each
    // current unit.
    if (FPrawoBJ == dmMain::DostepBrak && dtm_ && dtm_->qryJB.isActive() && !dtm_->qryJB.isEmpty())
      FPoziomJednostki = dmMain::UprawnienieDoJednostki(dtm_->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger());
    return;
  }
  // The project column applies to a "KX" plan resolution at STATUS 2 that is also a project
  // resolution (PODTYP 8).
  const bool projekt = TrybPlanow() && calkowita(uchwala("STATUS")) == 2 &&
                       uchwala("TYPSPR").toString().trimmed() == QLatin1String("KX") && UchwalaProjektu();
  for (const KodPrawa& k : kKodyPraw) {
    const char* kod = TrybWnioskow() ? k.wniosek : (projekt ? k.projekt : k.plan);
    // Example: FPrawoOstateczna in request mode has no code and becomes DostepBrak.
    this->*k.pole = kod ? dmMain::Uprawnienie(QString::fromLatin1(kod)) : dmMain::DostepBrak;
  }
  // the summary of a budget resolution is read only
  FPoziomJednostki = WidokWersji() ? 5 : 3;
  FPrawaWczytane = true;
}

void TfrmBudzetJ::UstawPrzyciskiWgUprawnien() {
  // A control needs the DostepTak grant and unit level 5; the summary view's level 3 disables all
  // of them.
  auto pozwala = [this](int poziom) { return poziom == dmMain::DostepTak && FPoziomJednostki == 5; };
  BtnNew->setEnabled(pozwala(FPrawoNowa));
  btnNewMnu->setEnabled(pozwala(FPrawoNowa));
  BtnZatw->setEnabled(pozwala(FPrawoZatw));
  btnWersjaOst->setEnabled(pozwala(FPrawoOstateczna));
  BtnArch->setEnabled(pozwala(FPrawoArch));
  // A first setting only: UstawEdycjePozycji at the end decides these panels again from flow,
  // status and approval.
  for (QWidget* p : {pnlPozEdit, PanelDWEdit, pnlPozPREdit}) p->setEnabled(pozwala(FPrawoZatw));
  if (TrybWnioskow()) {
    // Including in or removing from a resolution needs the request to have one that is not at
    // STATUS 9.
    const bool jest = !uchwala("ID_UCHWALY").isNull();
    const bool wlaczanie = jest && calkowita(uchwala("STATUS")) != 9 && MoznaWlaczacDoUchwaly();
    // Editing the request's own fields needs the full grant, not DostepTak.
    FlowPanelEditWn->setEnabled(FPrawoBJ == dmMain::DostepPelny);
    ScrollNewW->setEnabled(pozwala(FPrawoNowa));
    BtZatwWniosek->setEnabled(pozwala(FPrawoZatw));
    BtIncludeW->setEnabled(pozwala(FPrawoWlacz) && wlaczanie);
    BtExcludeW->setEnabled(pozwala(FPrawoUsun) && wlaczanie);
    BtDiscardW->setEnabled(pozwala(FPrawoOdrzuc));
    BtWeryfW->setEnabled(pozwala(FPrawoOdrzuc));
    BtArchiveW->setEnabled(pozwala(FPrawoZatw));
    CBArchiveW->setEnabled(pozwala(FPrawoZatw));
    UstawPrzyciskiWgStanuWniosku();
  }
  // Without the archive grant archived versions are neither shown nor offered.
  if (FPrawoArch != dmMain::DostepTak) {
    chkArch->setChecked(false);
    chkArch->hide();
  }
  UstawPrzyciskiWersji();
  UstawEdycjePozycji();
}

// Decides whether positions can be edited from the current flow's grant, the state of the version
// or request, and approval; it also makes the in-memory table read-only when neither panel is
// editable, which moznaWstawiac and usunPozycje rely on.
void TfrmBudzetJ::UstawEdycjePozycji() {
  auto pozwala = [this](int poziom) { return poziom == dmMain::DostepTak && FPoziomJednostki == 5; };
  const QString p = Przeplyw();
  const bool dw = (p == QLatin1String("D") && pozwala(FPrawoDochody)) ||
                  (p == QLatin1String("W") && pozwala(FPrawoWydatki)) || (p == QLatin1String("S") && pozwala(FPrawoStan));
  const bool pr = (p == QLatin1String("P") && pozwala(FPrawoPrzychody)) ||
                  (p == QLatin1String("R") && pozwala(FPrawoRozchody));
  bool stan = true;
  bool zatwierdzona = false;
  if (TrybWnioskow()) {
    // In request mode the version must be at STATUS 0 or 1; approval is read from the request's
    // DATAZATW.
    const int s = calkowita(wersja("STATUS"));
    stan = s == 0 || s == 1;
    zatwierdzona = !wniosek("DATAZATW").isNull();
  } else {
    // In plan mode a version must exist and not be closed (STATUS 9 or 10); approval is the
    // version's DATAZATW.
    const int s = calkowita(wersja("STATUS"));
    stan = !wersja("IDSPRAW").isNull() && s != 9 && s != 10;
    zatwierdzona = !wersja("DATAZATW").isNull();
  }
  // Example: a plan version at STATUS 1 with DATAZATW set stays read-only unless FPrawoZatwEdycja
  // is DostepTak.
  if (zatwierdzona && FPrawoZatwEdycja != dmMain::DostepTak) stan = false;
  const bool edycjaDW = dw && stan && WidokWersji();
  const bool edycjaPR = pr && stan && WidokWersji();
  PanelDWEdit->setEnabled(edycjaDW);
  pnlPozPREdit->setEnabled(edycjaPR);
  DBNavigatorEdit->setEnabled(edycjaDW);
  DBNavigatorPREdit->setEnabled(edycjaPR);
  btnZatwiedzPoz->setEnabled(edycjaDW || edycjaPR);
  btnZatwierdzPR->setEnabled(edycjaDW || edycjaPR);
  spnProcentUb->setEnabled(edycjaDW);
  // the read-only figures (tagged 3) stay usable: the panel itself stays enabled
  pnlPozEdit->setEnabled(true);
  Pozycje->memBudzet_J_POZ.setReadOnly(!(edycjaDW || edycjaPR));
  // The sources panel follows the income/expense editing state only.
  UstawEdycjeZrodel(edycjaDW);
}

bool TfrmBudzetJ::BrakEdycji() const {
  // The summary view has nothing to edit, so it never blocks an action.
  if (!WidokWersji()) return true;
  // Both must hold: the window is out of editing mode and no row of the table is being edited.
  return FPozaEdycja && !Pozycje->memBudzet_J_POZ.isEditing();
}

void TfrmBudzetJ::WymagajBrakuEdycji() {
  if (BrakEdycji()) return;
  gui::messageBox().show(QStringLiteral("Pozycje budżetu albo źródła finansowania są w trybie edycji!"),
                         QStringLiteral("OSTRZEŻENIE"));
  // Abandons the caller's action after the warning; rgDWClick relies on this to restore its radio.
  throw SilentAbort();
}

// Editing mode locks the flow radios and both grids, so the current row cannot move under the
// editors.
void TfrmBudzetJ::TrybEdycjiPozycji(bool a) {
  FPozaEdycja = !a;
  for (QWidget* w : {Panel8, Panel8PR}) w->setEnabled(!a);
  // A grid with no rows stays disabled even out of editing mode, unless a new row is being typed.
  const bool wiersze = !Pozycje->memBudzet_J_POZ.isEmpty() || Pozycje->memBudzet_J_POZ.isEditing();
  dbgrBJPoz->setEnabled(!a && wiersze);
  dbgrBJPozPR->setEnabled(!a && wiersze);
}

// ------------------------------------------------------------------ show and close

void TfrmBudzetJ::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Later shows, after the window was hidden, do not reopen the modules.
  if (pokazane_) return;
  pokazane_ = true;
  gOknoBudzetuJ = this;
  FormShow();
}

// Runs once: loads parameters into Pozycje->U, registers okno_, opens the two modules, binds
// datasets, sets pages by mode, picks the starting unit and restores preferences. If a module
// fails to open, the window stays up with dtm_ null, which most handlers test.
void TfrmBudzetJ::FormShow() {
  TKlepsydra klepsydra;
  const bool admin = Util::TrybAdministratora();
  scrlMaxSQL->setVisible(admin);
  BtnClose1->setVisible(admin);
  BtnClose->setVisible(!admin);
  pnlUchwala->setVisible(TrybPlanow());
  pnlWniosek->setVisible(TrybWnioskow());
  cbZaang->setVisible(dmMain::JestRejestrZaangazowania());
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Otwieranie modułu ..."), true);
  // Eight steps, one per KrokCzekaj call below.
  fmCzekajObliczenia::UstawKrokiCzekaj(8);

  TParamsKX& par = ParamsKX();
  // A failure to read the parameters is reported and the window goes on with whatever ParamsKX
  // holds.
  try {
    par.Wczytaj();
  } catch (const std::exception& e) {
    gui::errorBox(QString::fromUtf8(e.what()));
  }
  // A non-zero "InpGr" setting means amounts with two decimals: edit format "#.00", otherwise "0".
  const int inpGr = GlownyModulDanych().ConfLiczba(QStringLiteral("InpGr"));
  FKwotyZGroszami = inpGr != 0;
  TPozycjeBudzetuJ::Ustawienia& u = Pozycje->U;
  u.KwotyZGroszami = FKwotyZGroszami;
  u.WymDzial = par.WymDzial;
  u.WymRozdzial = par.WymRozdzial;
  u.WymPar = par.WymPar;
  u.WymPar4 = par.WymPar4;
  u.ZadanieWymaganeD = par.ZadanieWymaganeD;
  u.ZadanieWymaganeW = par.ZadanieWymaganeW;
  u.PrzepDR = par.PrzepDR;
  u.TrybZmian = TrybZmian();
  // A plan under a "KX" resolution; only this offers the forecast-execution button and the copy of
  // last year.
  u.PlanKX = TrybPlanow() && uchwala("TYPSPR").toString().trimmed() == QLatin1String("KX");
  u.WidokSum = !WidokWersji();
  {
    TdtmMain& m = GlownyModulDanych();
    // The budget year comes from the main module's year list, or from the resolution's ROKB when
    // that list has no row.
    u.RokB = (m.qryLata.isActive() && !m.qryLata.isEmpty() ? m.qryLata.fieldByName(QStringLiteral("ROKB")).value()
                                                           : uchwala("ROKB"))
                 .toString()
                 .trimmed();
    u.IdJB = biezacaJednostka();
    u.DataUOd = uchwala("DATA_UOD");
    u.DataU = uchwala("DATA_U");
  }
  const QString format = FKwotyZGroszami ? QStringLiteral("#.00") : QStringLiteral("0");
  for (const char* n : {"PLAN", "ZMIANA", "PlanPoZm", "PlanUb", "WykPrzew", "ZMIANA_P", "ZMIANA_M", "Zodoradovorav", "PlanNowy"})
    Pozycje->memBudzet_J_POZ.fieldByName(QString::fromLatin1(n)).setEditFormat(format);
  btnPrzewWyk->setVisible(Pozycje->U.PlanKX);
  // copying last year's plan is refused on anything but the budget plan: not offered there
  mnuPoprzedniRok->setVisible(Pozycje->U.PlanKX);
  // Task restriction is offered only when the parameters allow every unit's tasks.
  chkZadaniaJednostek->setVisible(par.ZadaniaWszystkich);
  fmCzekajObliczenia::KrokCzekaj();

  // the module reads the window's state while it is shown
  okno_.TrybZmian = u.TrybZmian;
  okno_.FPrawoJednostek = FPrawoJednostek;
  okno_.ZadaniaJednostki = chkZadaniaJednostek->isVisible() && chkZadaniaJednostek->isChecked();
  okno_.Przeplyw = QStringLiteral("W");
  okno_.poZmianieJednostki = [this] { poZmianieJednostki(); };
  okno_.poPrzewinieciuWersji = [this] { poZmianieWersji(); };
  // Registered before the modules open and withdrawn on each failure below, so a failed open
  // leaves the module without a pointer into this window.
  dmBudzetJ::UstawOkno(&okno_);
  // Dictionaries open first and are released if the budget module then fails; dtmOtwarty_ is set
  // only when both opened, so the destructor releases only what was taken.
  if (!dmSlwB::OtworzDtmSlwB()) {
    dmBudzetJ::UstawOkno(nullptr);
    return;
  }
  fmCzekajObliczenia::KrokCzekaj();
  if (!dmBudzetJ::OtworzDtmBudzetJ(FTryb)) {
    dmSlwB::ZwolnijDtmSlwB();
    dmBudzetJ::UstawOkno(nullptr);
    return;
  }
  dtmOtwarty_ = true;
  dtm_ = dtmBudzetJ();
  FiltrujZrodlaFinansowania();
  fmCzekajObliczenia::KrokCzekaj();
  Pozycje->UstawSlowniki(&dtm_->tblZadania, &dtm_->tblKontr, &dtm_->tblZrFin);
  // Set by change mode before the table opens and any positions are loaded.
  dtm_->UstawParametryPlanuPoZ(u.TrybZmian);
  Pozycje->memBudzet_J_POZ.open();
  fmCzekajObliczenia::KrokCzekaj();

  // Both unit grids read the same unit query, so moving on one page moves the other.
  for (gui::DbGrid* g : {dbgrdJB, GridJB}) g->setDataset(&dtm_->qryJB);
  RxDBGrid3->setDataset(&dtm_->qryBudzetJ);
  RxlcDzial->setList(&dtm_->tblDzial, QStringLiteral("DZIAL"), QStringLiteral("DZIAL;NAZWA"));
  rxlcRozdzial->setList(&dtm_->tblRozdz, QStringLiteral("ROZDZIAL"), QStringLiteral("ROZDZIAL;NAZWA"));
  lcZadanie->setList(&dtm_->tblZadania, QStringLiteral("ID_ZADANIA"), QStringLiteral("KOD_Z;NAZWA"));
  RxDBLookupCombo6->setList(&dtm_->tblZadania, QStringLiteral("ID_ZADANIA"), QStringLiteral("KOD_Z;NAZWA"));
  RxDBLookupCombo1->setList(&dtm_->tblZrFin, QStringLiteral("ID_ZRFIN"), QStringLiteral("NAZWA;KOD_ZRFIN"));
  RxDBLookupCombo2->setList(&dtm_->tblKontr, QStringLiteral("ID_KONTR"), QStringLiteral("NAZWA;KOD_KONTR"));
  ustawUklad();
  fmCzekajObliczenia::KrokCzekaj();

  if (TrybWnioskow()) {
    // The current unit's requests in the current year, oldest first; with qryJB as master source
    // the list follows each unit move.
    qryWnioski.setSql(QStringLiteral("select * from KX_WNIOSKI where ID_JB=:ID_JB and ROKB=:ROKB order by DATA_W, ID_WNIOSKU"));
    qryWnioski.setUpdateTable(QStringLiteral("KX_WNIOSKI"), QStringLiteral("ID_WNIOSKU"));
    qryWnioski.setKeyFields(QStringLiteral("ID_WNIOSKU"));
    qryWnioski.setParam(QStringLiteral("ROKB"), GlownyModulDanych().RokBiezacy());
    qryWnioski.setMasterSource(&dtm_->qryJB);
    ustawFiltrWnioskow();
    qryWnioski.open();
    GridWnioski->setDataset(&qryWnioski);
    // A null field means the current request row changed rather than a field being edited; that
    // reloads the request's versions.
    dsWnioski_ = std::make_unique<db::DataChangeLink>();
    dsWnioski_->onDataChange = [this](db::Field* f) {
      if (!f) poZmianieWniosku();
    };
    dsWnioski_->setDataset(&qryWnioski);
  }
  // On each move in the positions table: restrict chapters to the row's division once loaded and
  // not while editing, update the percentage and, with cbZaang, show Zodoradovorav highlighted
  // when it exceeds PlanNowy.
  dsPozycje_ = std::make_unique<db::DataChangeLink>();
  dsPozycje_->onDataChange = [this](db::Field* f) {
    if (f) return;
    if (Pozycje->FPozycjeGotowe && !Pozycje->memBudzet_J_POZ.isEmpty() && !Pozycje->memBudzet_J_POZ.isEditing())
      dtm_->tblRozdz.setFilter(filtrDzialu(Pozycje->memBudzet_J_POZ.fieldByName(QStringLiteral("DZIAL")).asString()));
    pokazProcent();
    if (cbZaang->isChecked()) {
      const bool ponad = Pozycje->memBudzet_J_POZ.fieldByName(QStringLiteral("Zodoradovorav")).asCurrency() >
                         Pozycje->memBudzet_J_POZ.fieldByName(QStringLiteral("PlanNowy")).asCurrency();
      edZaang->setText(Pozycje->memBudzet_J_POZ.fieldByName(QStringLiteral("Zodoradovorav")).displayText());
      edZaang->setStyleSheet(ponad ? QStringLiteral("background: yellow; color: red;") : QString());
    }
  };
  dsPozycje_->setDataset(&Pozycje->memBudzet_J_POZ);
  Pozycje->poPrzeliczeniuStopek = [this] {
    dbgrBJPoz->refreshFooter();
    dbgrBJPozPR->refreshFooter();
  };
  fmCzekajObliczenia::KrokCzekaj();

  // pages
  if (TrybPlanow()) {
    pgBudzetJ->setTabVisible(pgBudzetJ->indexOf(tabWnioski), false);
    pgBudzetJ->setTabVisible(pgBudzetJ->indexOf(TabWnioskiInfo), false);
    // A window opened on a given unit hides the unit list, so the unit stays fixed.
    pnlJB->setVisible(FJednostkaStartowa == 0);
    // The tasks page needs a project resolution, the WnZad parameter and some tasks grant.
    pgBudzetJ->setTabVisible(pgBudzetJ->indexOf(tabZadania),
                             UchwalaProjektu() && par.WnZad && FPrawoZadania != dmMain::DostepBrak);
    stronaBiezaca_ = tabPlany;
    // zmianaStrony_ keeps pgBudzetJChange from treating this programmatic switch as a user's page
    // change.
    zmianaStrony_ = true;
    pgBudzetJ->setCurrentWidget(tabPlany);
    zmianaStrony_ = false;
  } else {
    pgBudzetJ->setTabVisible(pgBudzetJ->indexOf(tabPlany), false);
    pgBudzetJ->setTabVisible(pgBudzetJ->indexOf(tabWersionInfo), false);
    pnlJBW->setVisible(FJednostkaStartowa == 0);
    setWindowTitle(QStringLiteral("Wnioski"));
    pgBudzetJ->setTabVisible(pgBudzetJ->indexOf(tabZadania), par.WnZad && FPrawoZadaniaWn != dmMain::DostepBrak);
    // Sent requests are shown at first when the user holds DostepTak for including, rejecting,
    // removing or FPrawoUwagiJST.
    CBSentW->setChecked(FPrawoWlacz == dmMain::DostepTak || FPrawoOdrzuc == dmMain::DostepTak ||
                        FPrawoUsun == dmMain::DostepTak || FPrawoUwagiJST == dmMain::DostepTak);
    stronaBiezaca_ = tabWnioski;
    zmianaStrony_ = true;
    pgBudzetJ->setCurrentWidget(tabWnioski);
    zmianaStrony_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{edID_COMPARE, chkZadaniaJednostek, btnPrzewWyk})
      w->setEnabled(false);
  }
  UstawPrzyciskiWgUprawnien();
  // The summary view hides the version panel and every version-only control.
  if (!WidokWersji()) {
    for (QWidget* w : std::initializer_list<QWidget*>{Panel4, btnPrzewWyk, chkZadaniaJednostek, edID_COMPARE,
                                                      lblID_COMPARE, spbUwagiPrzep11, spbUwagiPrzep12,
                                                      spbUwagiPrzep21, spbUwagiPrzep22})
      w->hide();
    pgBudzetJ->setTabVisible(pgBudzetJ->indexOf(tabWersionInfo), false);
  }
  fmCzekajObliczenia::KrokCzekaj();

  // An unknown start unit is dropped and the first unit is taken instead.
  if (FJednostkaStartowa != 0 && !dtm_->qryJB.locate(QStringLiteral("ID_JB"), FJednostkaStartowa))
    FJednostkaStartowa = 0;
  if (FJednostkaStartowa == 0) dtm_->qryJB.first();
  // wejdzNaStrone opens these plan queries per page; closing them here leaves no rows of another
  // unit or version.
  for (db::Dataset* d : {static_cast<db::Dataset*>(&dtm_->qryPlanPoZ), static_cast<db::Dataset*>(&dtm_->qryPlanPrzew),
                         static_cast<db::Dataset*>(&dtm_->qryPlanStary), static_cast<db::Dataset*>(&dtm_->qryZadaniaKStare)})
    d->close();
  // Called directly, so the first unit gets its rights, request and header even without a move.
  poZmianieJednostki();

  // preferences
  const QString trybBJ = Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("TrybBJ")).toString();
  // Preferences stored by FormClose; the task layout is restored by ticking the box and running
  // its handler.
  if (trybBJ == QLatin1String("Zadania")) {
    chkWgZadan->setChecked(true);
    gui::runGuarded([this] { chkWgZadanClick(); });
  }
  const QString zaang = Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("cbZaangazowanie")).toString();
  // The commitment figures are restored only where the box is shown.
  if (cbZaang->isVisible() && zaang == QLatin1String("TAK")) {
    cbZaang->setChecked(true);
    gui::runGuarded([this] { cbZaangClick(); });
  }
  gui::runGuarded([this] { ZastosujSortowanie(); });
  fmCzekajObliczenia::KrokCzekaj();
}

// Lays out amounts for change mode or plan mode: the plan column shows PlanPoZm or PLAN, increase
// and decrease exist only in change mode, and outside it PlanNowy and 5_6 are retitled as the
// change and its percent.
void TfrmBudzetJ::ustawUklad() {
  const bool zmiana = Pozycje->U.TrybZmian;
  const QString plan = zmiana ? QStringLiteral("PlanPoZm") : QStringLiteral("PLAN");
  edPlan->setField(&Pozycje->memBudzet_J_POZ, plan);
  edPlanPR->setField(&Pozycje->memBudzet_J_POZ, plan);
  for (gui::DbGrid* g : {dbgrBJPoz, dbgrBJPozPR}) {
    auto cols = g->columns();
    for (auto& c : cols) {
      if (c.fieldName == QLatin1String("PLAN") || c.fieldName == QLatin1String("PlanPoZm")) c.fieldName = plan;
      if (c.fieldName == QLatin1String("ZMIANA_P") || c.fieldName == QLatin1String("ZMIANA_M")) c.visible = zmiana;
      if (!zmiana && c.fieldName == QLatin1String("PlanNowy")) c.title = QStringLiteral("Zmiana");
      if (!zmiana && c.fieldName == QLatin1String("5_6")) c.title = QStringLiteral("Zmiana %");
      if (c.fieldName == QLatin1String("Zodoradovorav")) c.visible = cbZaang->isChecked();
    }
    // Columns are edited as a copy and written back, so each column keeps its place.
    g->setColumns(cols);
  }
  // only the amounts of the mode are typed: the plan itself, or the increase and decrease
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{edPlan, edPlanPR}) e->setEnabled(!zmiana);
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{edZw, edZm, edZwPR, edZmPR}) e->setEnabled(zmiana);
  if (zmiana) {
    spnProcentUb->setVisible(false);
    spnProcentUbPW->setVisible(false);
  } else if (WidokWersji() && TrybPlanow()) {
    // The compared version is chosen only for a plan-mode version view outside change mode.
    lblID_COMPARE->show();
    edID_COMPARE->show();
  }
}

void TfrmBudzetJ::closeEvent(QCloseEvent* e) {
  // A refused FormClose keeps the window open.
  if (!FormClose()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmBudzetJ::reject() {
  // Escape goes through FormClose too; zamykanie_ then lets any later close pass without saving
  // twice.
  if (FormClose()) {
    zamykanie_ = true;
    QDialog::reject();
  }
}

bool TfrmBudzetJ::FormClose() {
  // A second call after an accepted one does nothing more.
  if (zamykanie_) return true;
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  // An unposted row blocks closing rather than being saved or dropped.
  if (t.isActive() && t.isEditing()) {
    gui::messageBox().show(QStringLiteral("Przed wyjściem należy zapisać albo anulować zmiany w planie."),
                           QStringLiteral("OSTRZEŻENIE"));
    return false;
  }
  // A pending edit of the version is posted first; if posting fails the window stays open.
  if (dtm_ && dtm_->qryBudzetJ.isActive() && dtm_->qryBudzetJ.isEditing())
    if (!gui::runGuarded([this] { dtm_->qryBudzetJ.post(); })) return false;
  if (FZapiszPrzyZamknieciu) {
    // a failed save keeps the window open, so that the changes are not lost
    if (!ZapiszPozycje()) return false;
  } else {
    // Closing without saving drops the unsaved position changes.
    Pozycje->PorzucZmiany();
  }
  // Preferences are stored only if the window was shown, since before that the boxes hold their
  // defaults.
  if (pokazane_) {
    Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("TrybBJ"),
                     chkWgZadan->isChecked() ? QStringLiteral("Zadania") : QStringLiteral("KlasB"));
    Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("cbZaangazowanie"),
                     cbZaang->isChecked() ? QStringLiteral("TAK") : QStringLiteral("NIE"));
  }
  zamykanie_ = true;
  return true;
}

// ------------------------------------------------------------------ units, versions, requests

void TfrmBudzetJ::ustawZadaniaJednostki() {
  // The module restricts tasks to the unit when the box is ticked; the dictionary is then
  // refiltered to apply it.
  dtm_->UstawZadaniaJednostki(chkZadaniaJednostek->isChecked());
  dtm_->tblZadania.refilter();
}

void TfrmBudzetJ::poZmianieJednostki() {
  if (!dtm_) return;
  // the task lists follow the unit: its own tasks, or every unit's with the box unticked
  gui::runGuarded([this] { ustawZadaniaJednostki(); });
  // Rights come first, as the request reload and the buttons below depend on them.
  WczytajUprawnienia();
  // Reloads the versions for the new unit's current request.
  if (TrybWnioskow() && qryWnioski.isActive()) poZmianieWniosku();
  odswiezNaglowek();
  UstawPrzyciskiWgUprawnien();
}

bool TfrmBudzetJ::WersjaRobocza() const {
  // A working version exists, is at STATUS 1, has no DATAZATW and the unit level allows editing.
  return !wersja("IDSPRAW").isNull() && calkowita(wersja("STATUS")) == 1 && wersja("DATAZATW").isNull() &&
         FPoziomJednostki == 5;
}

// Enables the plan version buttons from the version's status; request mode has its own buttons.
void TfrmBudzetJ::UstawPrzyciskiWersji() {
  if (!TrybPlanow() || !dtm_) return;
  auto pozwala = [this](int poziom) { return poziom == dmMain::DostepTak && FPoziomJednostki == 5; };
  const bool jest = dtm_->qryBudzetJ.isActive() && !dtm_->qryBudzetJ.isEmpty();
  const int status = calkowita(wersja("STATUS"));
  const bool zamknieta = status == 9 || status == 10;
  // Approval needs a version that is neither closed (9, 10) nor approved yet.
  BtnZatw->setEnabled(pozwala(FPrawoZatw) && jest && !zamknieta && wersja("DATAZATW").isNull());
  // an adopted version stays out of this: it would leave the plan in force
  btnWersjaOst->setEnabled(pozwala(FPrawoOstateczna) && jest && (status == 1 || status == 2));
  // Archiving needs a version that is not closed.
  BtnArch->setEnabled(pozwala(FPrawoArch) && jest && !zamknieta);
  // the compared version is chosen on a working version only
  edID_COMPARE->setReadOnly(!WersjaRobocza());
}

void TfrmBudzetJ::poZmianieWersji() {
  if (!dtm_) return;
  const QVariant porownaj = wersja("ID_COMPARE");
  // A null compared version shows an empty field, which the editor's handler writes back as null.
  edID_COMPARE->setText(porownaj.isNull() ? QString() : porownaj.toString());
  odswiezNaglowek();
  UstawPrzyciskiWersji();
  UstawEdycjePozycji();
}

void TfrmBudzetJ::poZmianieWniosku() {
  if (!dtm_) return;
  // okno_ carries the request's id, resolution, status and date to the budget module.
  okno_.IdWniosku = wniosek("ID_WNIOSKU");
  okno_.IdUchwalyWniosku = wniosek("ID_UCHWALY");
  okno_.StatusWniosku = wniosek("STATUS");
  okno_.DataW = wniosek("DATA_W").toDate();
  Pozycje->U.IdWniosku = calkowita(okno_.IdWniosku);
  gui::runGuarded([this] {
    dtm_->qryBudzetJ.close();
    // The version query takes the request's id through its ID_UCHWALY parameter; no current
    // request gives 0.
    dtm_->qryBudzetJ.setParam(QStringLiteral("ID_UCHWALY"), calkowita(okno_.IdWniosku));
    dtm_->qryBudzetJ.open();
  });
  pokazDaneWniosku();
  odswiezNaglowek();
  UstawPrzyciskiWgUprawnien();
}

void TfrmBudzetJ::odswiezNaglowek() {
  if (!dtm_) return;
  const bool jb = dtm_->qryJB.isActive() && !dtm_->qryJB.isEmpty();
  lblJednostka->setText(jb ? dtm_->qryJB.fieldByName(QStringLiteral("NAZWA")).asString() : QString());
  if (TrybPlanow()) {
    const QVariant nr = uchwala("NR_U");
    // Plan-mode header: type, status and number of the version, then the resolution's number and
    // date.
    lblUchwala->setText(QStringLiteral("%1  %2  wersja: %3  nr %4 z dnia %5")
                            .arg(wersja("c_TypSpr").toString(), wersja("c_status").toString(), wersja("WERSJA").toString(),
                                 nr.toString(), uchwala("DATA_U").toDate().toString(QStringLiteral("yyyy-MM-dd"))));
    lblInfoWersji->setText(QStringLiteral("Jednostka: %1\nWersja: %2\nStatus: %3")
                               .arg(lblJednostka->text(), wersja("WERSJA").toString(), wersja("c_status").toString()));
  } else {
    // Request-mode header: number, date and status of the request, then the resolution it changes.
    lblWniosek->setText(QStringLiteral("wniosek nr %1 z dnia %2  status: %3")
                            .arg(wniosek("NR_W").toString().trimmed(),
                                 wniosek("DATA_W").toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                 wniosek("C_STATUS").toString()) +
                        OpisUchwalyWniosku());
  }
}

QString TfrmBudzetJ::OpisUchwalyWniosku() const {
  // the request's own resolution once it was taken into one, else the one it would go into
  TdtmMain* m = dtmMain();
  // No description without a current request or an open resolution list.
  if (!m || !m->qryUchwaly.isActive() || m->qryUchwaly.isEmpty() || wniosek("ID_WNIOSKU").isNull()) return {};
  // Example: a request with its own ID_UCHWALY names that resolution even while another is current
  // in the main module.
  const QVariant id = wniosek("ID_UCHWALY").isNull() ? uchwala("ID_UCHWALY") : wniosek("ID_UCHWALY");
  auto pole = [&](const char* n) {
    return m->qryUchwaly.lookup(QStringLiteral("ID_UCHWALY"), id, QString::fromLatin1(n));
  };
  if (id.isNull() || pole("ID_UCHWALY").isNull()) return {};
  // Known type codes are shown as words; any other code is shown as it stands.
  static const QHash<QString, QString> rodzaje = {{QStringLiteral("KX"), QStringLiteral("plan")},
                                                  {QStringLiteral("KP"), QStringLiteral("korekta")},
                                                  {QStringLiteral("SP"), QStringLiteral("szkic planu")}};
  const QString rodzaj = pole("TYPSPR").toString().trimmed();
  // Example: a "KP" resolution at STATUS 9 ends the header with "(korekta, uchwalona)".
  return QStringLiteral("  zmienia uchwałę nr %1 z dnia %2 (%3%4)")
      .arg(pole("NR_U").toString().trimmed(), pole("DATA_U").toDate().toString(QStringLiteral("yyyy-MM-dd")),
           rodzaje.value(rodzaj, rodzaj), pole("STATUS").toInt() == 9 ? QStringLiteral(", uchwalona") : QString());
}

// ------------------------------------------------------------------ pages

bool TfrmBudzetJ::wolnoOpuscic(QWidget* strona) {
  // No page is left while a position is being edited.
  if (!BrakEdycji()) return false;
  // Leaving an amount page or the tasks page saves the positions; a failed save keeps the user on
  // the page.
  if (strona == tabBJPoz || strona == TabPrzyRoz || strona == tabZadania) {
    if (!ZapiszPozycje()) return false;
  }
  if (!dtm_) return true;
  // The forecast execution is reopened when a list page is left.
  if (strona == tabPlany || strona == tabWnioski) dtm_->OtworzPrzewidywaneWykonanie();
  // The plans page cannot be left for positions of a version that does not exist.
  if (strona == tabPlany && WidokWersji() && dtm_->qryBudzetJ.isEmpty()) {
    gui::messageBox().show(TrybPlanow() ? kBrakPlanu : kBrakWersjiWniosku, QString());
    return false;
  }
  if (strona == tabWnioski) {
    if (qryWnioski.isEmpty()) {
      gui::messageBox().show(QStringLiteral("Brak wybranego lub zainicjowanego wniosku dla aktualnej jednostki!"),
                             QString());
      return false;
    }
    if (dtm_->qryBudzetJ.isEmpty()) {
      const int s = calkowita(wniosek("STATUS"));
      // A closed request (STATUS 9, 10 or 11) gets only the message, and the page may be left.
      if (s == 9 || s == 10 || s == 11) {
        gui::messageBox().show(kBrakWersjiWniosku, QString());
        return true;
      }
      if (gui::messageBox().show(kBrakWersjiWniosku + QStringLiteral("\nCzy chcesz dodać nową wersję wniosku?"),
                                 QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes) {
        db::Connection& db = GlownyModulDanych().DB;
        const int idJB = biezacaJednostka(), idW = calkowita(wniosek("ID_WNIOSKU"));
        // The new version is created in one transaction and the request reloaded only on success;
        // either way the user stays on the page.
        if (BudzetJWersje::JednaTransakcja(db, [&] { BudzetJWersje::NowaWersja(db, 1, idJB, idW); })) poZmianieWniosku();
      }
      return false;
    }
  }
  return true;
}

void TfrmBudzetJ::pgBudzetJChange(int indeks) {
  // The switch back below and FormShow's programmatic switch raise this signal too.
  if (zmianaStrony_) return;
  QWidget* nowa = pgBudzetJ->widget(indeks);
  // The tab widget reports only the new index, so the page being left is kept in stronaBiezaca_.
  QWidget* stara = stronaBiezaca_;
  if (nowa == stara) return;
  bool wolno = false;
  gui::runGuarded([&] { wolno = wolnoOpuscic(stara); });
  // wolno stays false unless wolnoOpuscic returned true, and then the old tab is put back.
  if (!wolno) {
    zmianaStrony_ = true;
    pgBudzetJ->setCurrentWidget(stara);
    zmianaStrony_ = false;
    return;
  }
  stronaBiezaca_ = nowa;
  FFokusPozycji = FFokusPozycjiPR = false;
  gui::runGuarded([&] { wejdzNaStrone(nowa); });
}

void TfrmBudzetJ::wejdzNaStrone(QWidget* strona) {
  if (!dtm_) return;
  TKlepsydra klepsydra;
  ustawZadaniaJednostki();
  // The default task and the plan-before and old-tasks queries are reset on every page entry.
  Pozycje->FZadanieDomyslne = 0;
  dtm_->qryPlanPoZ.close();
  dtm_->qryZadaniaKStare.close();
  const bool pozycje = strona == tabBJPoz || strona == TabPrzyRoz;
  if (pozycje) {
    // Amount pages open last year's plan, the forecast execution and the plan before changes
    // before loading the positions.
    dtm_->WczytajPlanPoprzedniegoRoku(9);
    dtm_->OtworzPrzewidywaneWykonanie();
    dtm_->OtworzPlanPrzedZmianami();
    ustawZadanieDomyslne();
    WczytajPozycje();
    // With cbZaang ticked the commitment figures are reopened on each entry to the income/expense
    // page.
    if (strona == tabBJPoz && cbZaang->isChecked()) cbZaangClick();
  } else {
    // Other pages release the forecast and last year's plan.
    dtm_->qryPlanPrzew.close();
    dtm_->qryPlanStary.close();
  }
  if (strona == tabZadania) OtworzZadaniaWersji();
  const bool wnioski = strona == tabWnioski;
  // The compare field, task restriction and forecast button do not apply on the requests page.
  for (QWidget* w : std::initializer_list<QWidget*>{edID_COMPARE, chkZadaniaJednostek, btnPrzewWyk})
    w->setEnabled(!wnioski);
  TrybEdycjiPozycji(false);
  if (pozycje) {
    gui::DbGrid* g = strona == tabBJPoz ? dbgrBJPoz : dbgrBJPozPR;
    if (g->isEnabled()) g->setFocus();
  }
}

void TfrmBudzetJ::ustawZadanieDomyslne() {
  // The summary view marks the default task with -1.
  if (!WidokWersji()) {
    Pozycje->FZadanieDomyslne = -1;
    return;
  }
  // the unit's first task coded "SB_..." (the underscore itself, not any character)
  QVariant id;
  dmMain::WartoscSQL(QStringLiteral("SELECT FIRST 1 ID_ZADANIA AS WARTOSC FROM KX_ZADANIA WHERE ID_JB=:ID_JB AND "
                                    "KOD_Z LIKE 'SB\\_%' ESCAPE '\\' ORDER BY KOD_Z"),
                     true, false, id, {{QStringLiteral("ID_JB"), calkowita(wersja("ID_JB"))}});
  // No such task gives 0, since calkowita reads the null result as 0.
  Pozycje->FZadanieDomyslne = calkowita(id);
}

// ------------------------------------------------------------------ positions

QString TfrmBudzetJ::Przeplyw() const {
  // Only the revenue/disbursement page yields P or R; every other page, list pages included,
  // answers from the D/W/S radios.
  if (stronaBiezaca_ == TabPrzyRoz) return rbPrzychody->isChecked() ? QStringLiteral("P") : QStringLiteral("R");
  if (rbDochody->isChecked()) return QStringLiteral("D");
  if (rbStan->isChecked()) return QStringLiteral("S");
  return QStringLiteral("W");
}

void TfrmBudzetJ::WczytajPozycje() {
  if (!dtm_) return;
  TPozycjeBudzetuJ& p = *Pozycje;
  // The flow is also copied to okno_ before the dictionaries below are refiltered.
  p.FPrzeplyw = Przeplyw();
  okno_.Przeplyw = p.FPrzeplyw;
  p.FIdSpraw = calkowita(wersja("IDSPRAW"));
  // The task view needs both the box and a chosen task; that task's id then limits the loaded
  // positions.
  p.FWgZadania = chkWgZadan->isChecked() && lcWgZadan->currentIndex() >= 0;
  p.FZadanieWidoku = p.FWgZadania ? lcWgZadan->currentData().toInt() : 0;
  for (db::Dataset* d : {&dtm_->tblParD, &dtm_->tblParW, &dtm_->tblZadania, &dtm_->tblZrFin}) d->refilter();
  // Income, revenue and stan use the income paragraph lists; expenses and disbursements use the
  // expense ones.
  const bool dochodowe = p.FPrzeplyw == QLatin1String("D") || p.FPrzeplyw == QLatin1String("P") ||
                         p.FPrzeplyw == QLatin1String("S");
  db::Dataset* par = dochodowe ? static_cast<db::Dataset*>(&dtm_->tblParD) : &dtm_->tblParW;
  db::Dataset* par4 = dochodowe ? static_cast<db::Dataset*>(&dtm_->tblParD4) : &dtm_->tblParW4;
  for (gui::DbLookupCombo* c : {lcPar, lcParPR}) c->setList(par, QStringLiteral("PAR"), QStringLiteral("PAR;NAZWA"));
  for (gui::DbLookupCombo* c : {lcPar4, lcPar4PR}) c->setList(par4, QStringLiteral("PAR4"), QStringLiteral("PAR4"));

  db::SqlQuery& q = dtm_->qryBudzetJ_Poz;
  q.close();
  q.setParam(QStringLiteral("PRZEPLYW"), p.FPrzeplyw);
  // A version view loads the version's positions by IDSPRAW; the summary view loads the unit's by
  // ID_JB, 0 when there is no unit.
  if (WidokWersji())
    q.setParam(QStringLiteral("IDSPRAW"), p.FIdSpraw);
  else
    q.setParam(QStringLiteral("ID_JB"), dtm_->qryJB.isEmpty() ? 0 : dtm_->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger());
  q.open();
  // The sources plan is set before Wczytaj reads the rows; OdswiezPodstawy then takes the base
  // figures from the budget module.
  p.UstawPlanZrodel(&dtm_->qryZadaniaKStare);
  p.Wczytaj(q);
  p.OdswiezPodstawy(dtm_);
  UstawEdycjePozycji();
  // The stan flow hides the task, fourth-level paragraph and task name, except that units with
  // BUDZET 1 keep the task lookup.
  const bool stan = p.FPrzeplyw == QLatin1String("S");
  for (QWidget* w : std::initializer_list<QWidget*>{lcZadanie, lblZadanie, lcPar4, PanelNazZDW}) w->setVisible(!stan);
  if (stan && dtm_->qryJB.isActive() && !dtm_->qryJB.isEmpty() &&
      dtm_->qryJB.fieldByName(QStringLiteral("BUDZET")).asInteger() == 1) {
    lcZadanie->show();
    lblZadanie->show();
  }
  // Sources exist for expenses and incomes only; the mismatch view is switched off on each load.
  const bool zrodla = p.FPrzeplyw == QLatin1String("W") || p.FPrzeplyw == QLatin1String("D");
  chkEdZadK->setVisible(zrodla);
  chkPokazNiezgodnosci->setVisible(zrodla);
  chkPokazNiezgodnosci->setChecked(false);
  chkEdZadK->setText(p.FPrzeplyw == QLatin1String("D") ? QStringLiteral("Źródła dochodów (Ctrl+Z)")
                                                       : QStringLiteral("Źródła finansowania (Ctrl+Z)"));
  // In other flows or in the summary view the sources panel is closed.
  if (!zrodla || p.U.WidokSum) chkEdZadK->setChecked(false);
  pnlEdZadK->setVisible(chkEdZadK->isChecked() && chkEdZadK->isVisible());
  TrybEdycjiPozycji(false);
  PokazSumyZrodel();
}

bool TfrmBudzetJ::ZapiszPozycje() {
  // A table not open has nothing to save.
  if (!Pozycje->memBudzet_J_POZ.isActive()) return true;
  const int wiersz = Pozycje->memBudzet_J_POZ.recNo();
  const bool ok = Pozycje->Zapisz();
  // The cursor returns to the same row number when the table still has that many rows after
  // saving.
  if (ok && Pozycje->memBudzet_J_POZ.recordCount() >= wiersz && wiersz > 0) Pozycje->memBudzet_J_POZ.setRecNo(wiersz);
  return ok;
}

void TfrmBudzetJ::zapiszPrzyciskiem() {
  gui::runGuarded([this] {
    db::MemTable& t = Pozycje->memBudzet_J_POZ;
    // The button re-finds the row by its idd value rather than by row number.
    const QVariant idd = t.isEmpty() ? QVariant() : t.fieldByName(QStringLiteral("idd")).value();
    if (!Pozycje->Zapisz()) return;
    if (!idd.isNull()) t.locate(QStringLiteral("idd"), idd);
    TrybEdycjiPozycji(false);
  });
}

void TfrmBudzetJ::rgDWClick() {
  WymagajBrakuEdycji();
  const QString nowy = Przeplyw();
  // Clicking the flow already shown does nothing.
  if (nowy == Pozycje->FPrzeplyw) return;
  const QString stary = Pozycje->FPrzeplyw;
  try {
    // A failed save counts as a refusal: the catch below restores the radio of the flow still
    // shown and rethrows.
    if (!ZapiszPozycje()) throw SilentAbort();
    WczytajPozycje();
  } catch (...) {
    // back to the flow that is shown
    QRadioButton* r = stary == QLatin1String("D")   ? rbDochody
                      : stary == QLatin1String("S") ? rbStan
                      : stary == QLatin1String("P") ? rbPrzychody
                      : stary == QLatin1String("R") ? rbRozchody
                                                    : rbWydatki;
    r->setChecked(true);
    throw;
  }
}

// Ticked: fills lcWgZadan from the task dictionary (text "code - name", data the task id), picks
// the first and locks the position's own task editor; an empty dictionary unticks the box instead.
// Unticked: hides the combo and unlocks the editor.
void TfrmBudzetJ::chkWgZadanClick() {
  if (chkWgZadan->isChecked()) {
    if (!dtm_ || dtm_->tblZadania.isEmpty()) {
      gui::messageBox().show(QStringLiteral("Brak odpowiednich danych w słowniku zadań!"), QString());
      chkWgZadan->setChecked(false);
      return;
    }
    lcWgZadan->clear();
    db::Dataset& z = dtm_->tblZadania;
    for (int r = 0; r < z.rowCount(); ++r) {
      db::Dataset::RowContext ctx(z, r);
      lcWgZadan->addItem(z.fieldByName(QStringLiteral("KOD_Z")).asString() + QStringLiteral(" - ") +
                             z.fieldByName(QStringLiteral("NAZWA")).asString(),
                         z.fieldByName(QStringLiteral("ID_ZADANIA")).value());
    }
    lcWgZadan->setCurrentIndex(0);
    lcWgZadan->setEnabled(true);
    lcWgZadan->show();
    lcZadanie->setEnabled(false);
  } else {
    lcWgZadan->hide();
    lcWgZadan->setEnabled(false);
    lcZadanie->setEnabled(true);
  }
  // Positions are reloaded only on the income/expense page and only after a successful save.
  if (stronaBiezaca_ == tabBJPoz && ZapiszPozycje()) WczytajPozycje();
}

void TfrmBudzetJ::UstawParametryZaangazowania() {
  if (!dtm_) return;
  const int idJB = dtm_->qryJB.isEmpty() ? 0 : dtm_->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger();
  // The year comes from the resolution's ROKB, or from the current year when that is not a
  // positive number.
  int rok = uchwala("ROKB").toString().trimmed().toInt();
  if (rok <= 0) rok = GlownyModulDanych().RokBiezacy().trimmed().toInt();
  const QDate od(rok, 1, 1);
  // The end: today without a resolution, the resolution's date in plan mode, the request's date in
  // request mode.
  QDate doDnia = uchwala("ID_UCHWALY").isNull() ? QDate::currentDate()
                 : TrybPlanow()                ? uchwala("DATA_U").toDate()
                                               : okno_.DataW;
  // An invalid or too early end is moved to 1 January, so the range never runs backwards.
  if (!doDnia.isValid() || doDnia < od) doDnia = od;
  dtm_->OtworzZaangazowanie(idJB, od, doDnia);
}

void TfrmBudzetJ::cbZaangClick() {
  if (!dtm_) return;
  if (cbZaang->isChecked()) {
    // The commitment query is opened only when it could be built.
    if (dtm_->ZbudujZaangazowanie()) UstawParametryZaangazowania();
  } else {
    dtm_->qryZaangazowanie.close();
  }
  edZaang->setVisible(cbZaang->isChecked());
  lblZaang->setVisible(cbZaang->isChecked());
  // Re-layout to show or hide the Zodoradovorav column, then recompute the base figures.
  ustawUklad();
  Pozycje->OdswiezPodstawy(dtm_);
}

void TfrmBudzetJ::btnPrzewWykClick() {
  if (!dtm_ || dtm_->qryJB.isEmpty()) return;
  const QString p = Przeplyw();
  // Only W or D is passed; any other flow, P, R or S, asks for D.
  const QString przeplyw = p == QLatin1String("W") || p == QLatin1String("D") ? p : QStringLiteral("D");
  // The year before the main module's current year.
  const int rok = GlownyModulDanych().RokBiezacy().trimmed().toInt() - 1;
  const int idJB = dtm_->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger();
  const QVariant idSpraw = wersja("IDSPRAW");
  dtm_->OtworzPrzewidywaneWykonanie();
  fmPrzewidWykon::PokazWykonanieJednostki(idJB, przeplyw, QString::number(rok));
  gui::runGuarded([&] {
    // The dialog may change data, so the units are reread and the unit and version located again
    // by id.
    dtm_->qryJB.refresh();
    dtm_->qryJB.locate(QStringLiteral("ID_JB"), idJB);
    if (!idSpraw.isNull()) dtm_->qryBudzetJ.locate(QStringLiteral("IDSPRAW"), idSpraw);
    dtm_->OtworzPrzewidywaneWykonanie();
    Pozycje->OdswiezPodstawy(dtm_);
  });
}

void TfrmBudzetJ::pokazProcent() {
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  // Shown only outside change mode on a row with a non-zero last-year plan, since the percentage
  // is taken of it.
  const bool pokaz = !Pozycje->U.TrybZmian && t.isActive() && !t.isEmpty() &&
                     !t.fieldByName(QStringLiteral("PlanUb")).asCurrency().isZero();
  for (QDoubleSpinBox* s : {spnProcentUb, spnProcentUbPW}) {
    s->setVisible(pokaz);
    // A focused spin box is not overwritten while the user types in it.
    if (!pokaz || s->hasFocus()) continue;
    const QSignalBlocker cisza(s);
    s->setValue(t.fieldByName(QStringLiteral("8_10")).asFloat());
  }
}

void TfrmBudzetJ::spnProcentChange(QDoubleSpinBox* spn) {
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  if (!spn->hasFocus() || !t.isActive() || t.isEmpty()) return;
  const Currency ub = t.fieldByName(QStringLiteral("PlanUb")).asCurrency();
  // A zero last-year plan yields no amount.
  if (ub.isZero()) return;
  gui::runGuarded([&] {
    if (!t.isEditing()) t.edit();
    // PLAN = PlanUb × percent / 100, rounded to 2 decimals: PlanUb 2000.00 at 7.5 gives 150.00.
    t.fieldByName(QStringLiteral("PLAN")).setAsCurrency((ub * spn->value() / std::int64_t(100)).rounded(2));
  });
}

QString TfrmBudzetJ::filtrDzialu(const QString& dzial) const {
  // codes are digits; anything else gives no filter rather than a broken expression
  for (QChar c : dzial)
    if (!c.isLetterOrNumber()) return QString();
  // Example: "010" gives "DZIAL = '010'"; an empty code or one containing a quote gives no filter.
  return dzial.isEmpty() ? QString() : QStringLiteral("DZIAL = '%1'").arg(dzial);
}

void TfrmBudzetJ::RxlcDzialChange() {
  TrybEdycjiPozycji(true);
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  if (!t.isEditing()) return;
  const QString dzial = t.fieldByName(QStringLiteral("DZIAL")).asString();
  // A chapter starting with the division code is kept: "60014" under "600" stays.
  if (t.fieldByName(QStringLiteral("ROZDZIAL")).asString().startsWith(dzial) && !dzial.isEmpty()) return;
  // Otherwise the chapters are filtered to the division and the first of them is put in the row.
  dtm_->tblRozdz.setFilter(filtrDzialu(dzial));
  if (!dtm_->tblRozdz.isEmpty()) {
    db::Dataset::RowContext ctx(dtm_->tblRozdz, 0);
    const QString pierwszy = dtm_->tblRozdz.fieldByName(QStringLiteral("ROZDZIAL")).asString();
    t.fieldByName(QStringLiteral("ROZDZIAL")).setValue(pierwszy);
  }
  if (rxlcRozdzial->isEnabled() && rxlcRozdzial->isVisible()) rxlcRozdzial->setFocus();
}

bool TfrmBudzetJ::moznaWstawiac() const {
  // New rows need STATUS 1 on the request in request mode or on the version in plan mode.
  const int status = TrybWnioskow() ? calkowita(wniosek("STATUS")) : calkowita(wersja("STATUS"));
  const bool panel = stronaBiezaca_ == TabPrzyRoz ? pnlPozPREdit->isEnabled() : PanelDWEdit->isEnabled();
  return status == 1 && panel && !Pozycje->memBudzet_J_POZ.isReadOnly();
}

void TfrmBudzetJ::wstawPozycje(bool naKoncu) {
  if (!moznaWstawiac()) return;
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  WymagajBrakuEdycji();
  // An empty table has no row to insert before, so it appends.
  if (naKoncu || t.isEmpty())
    t.append();
  else
    t.insert();
  QWidget* cel = stronaBiezaca_ == TabPrzyRoz ? static_cast<QWidget*>(lcParPR) : RxlcDzial;
  if (cel->isEnabled() && cel->isVisible()) cel->setFocus();
}

void TfrmBudzetJ::usunPozycje() {
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  // An empty or read-only table has nothing to delete.
  if (t.isEmpty() || t.isReadOnly()) return;
  if (gui::messageBox().show(QStringLiteral("Usunąć rekord?"), QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::OkCancel) !=
      gui::MsgButton::Ok)
    return;
  Pozycje->Usun();
}

void TfrmBudzetJ::naviguj(const QString& akcja) {
  gui::runGuarded([&] {
    db::MemTable& t = Pozycje->memBudzet_J_POZ;
    if (akcja == QLatin1String("insert")) {
      // the insert button appends at the end
      wstawPozycje(true);
    } else if (akcja == QLatin1String("delete")) {
      usunPozycje();
    } else if (akcja == QLatin1String("edit")) {
      // Editing starts only when no other edit is open; WymagajBrakuEdycji aborts otherwise.
      WymagajBrakuEdycji();
      if (!t.isEmpty()) t.edit();
    } else if (akcja == QLatin1String("post")) {
      if (t.isEditing()) t.post();
    } else if (akcja == QLatin1String("cancel")) {
      if (t.isEditing()) t.cancel();
    }
  });
}

// ------------------------------------------------------------------ keys

bool TfrmBudzetJ::eventFilter(QObject* o, QEvent* e) {
  // Only key presses while this window is active are looked at.
  if (e->type() != QEvent::KeyPress || !isActiveWindow()) return QDialog::eventFilter(o, e);
  auto* w = qobject_cast<QWidget*>(o);
  // Keys of other windows, such as a dialog opened over this one, pass on unchanged.
  if (!w || w->window() != this) return QDialog::eventFilter(o, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // A handled key is consumed, so the focused widget does not see it.
  if (FormKeyDown(k->key(), k->modifiers())) return true;
  return QDialog::eventFilter(o, e);
}

bool TfrmBudzetJ::FormKeyDown(int key, Qt::KeyboardModifiers mods) {
  // The keypad flag is dropped so keypad keys with Ctrl compare as plain Ctrl; the plus test below
  // reads the original flags to require the keypad plus.
  const Qt::KeyboardModifiers m = mods & ~Qt::KeypadModifier;
  // the window's hot keys: swallowed, so that they never reach the grids
  if (m == Qt::ControlModifier && (key == Qt::Key_Insert || key == Qt::Key_Delete)) return true;
  QWidget* strona = stronaBiezaca_;
  // F5 on a list page clicks that page's unit picker.
  if (key == Qt::Key_F5 && m == Qt::NoModifier && (strona == tabPlany || strona == tabWnioski)) {
    (strona == tabPlany ? btnPickJB : SpeedButton5)->click();
    return true;
  }
  if (strona == tabBJPoz && m == Qt::ControlModifier && key == Qt::Key_N) {
    chkPokazNiezgodnosci->setChecked(!chkPokazNiezgodnosci->isChecked());
    return true;
  }
  // Enter on the requests page goes to PotwierdzPoleWniosku, whose result decides whether it is
  // consumed.
  if (strona == tabWnioski && (key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::NoModifier)
    return PotwierdzPoleWniosku();
  // The remaining keys apply to the amount pages only.
  if (strona != tabBJPoz && strona != TabPrzyRoz) return false;
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  QWidget* fokus = QApplication::focusWidget();
  // Ctrl+Z cancels the edit in progress; outside editing, on the income/expense page, it toggles
  // the sources panel.
  if (m == Qt::ControlModifier && key == Qt::Key_Z) {
    if (t.isEditing()) {
      gui::runGuarded([&] { t.cancel(); });
    } else if (strona == tabBJPoz && chkEdZadK->isVisible()) {
      // the sources panel opens and closes with the same keys
      chkEdZadK->setChecked(!chkEdZadK->isChecked());
      chkEdZadKClick();
    }
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m == Qt::NoModifier) {
    auto* combo = qobject_cast<QComboBox*>(fokus);
    // An open combo list keeps Enter for choosing an item.
    if (combo && combo->view() && combo->view()->isVisible()) return false;
    // Otherwise Enter moves on like Tab.
    if (fokus) fokus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (m == Qt::ControlModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) {
    if (fokus) (key == Qt::Key_Left ? fokus->previousInFocusChain() : fokus->nextInFocusChain())->setFocus();
    return true;
  }
  // Insertion keys: Ctrl with keypad plus, Insert, Down outside a lookup combo, and Ctrl+End or
  // Alt+Insert to append at the end.
  const bool plus = m == Qt::ControlModifier && key == Qt::Key_Plus && (mods & Qt::KeypadModifier);
  const bool ins = key == Qt::Key_Insert && m == Qt::NoModifier;
  const bool dol = key == Qt::Key_Down && m == Qt::NoModifier && !qobject_cast<gui::DbLookupCombo*>(fokus);
  const bool naKoniec = (m == Qt::ControlModifier && key == Qt::Key_End) || (m == Qt::AltModifier && key == Qt::Key_Insert);
  if (!plus && !ins && !dol && !naKoniec) return false;
  bool wykonane = false;
  gui::runGuarded([&] {
    // A row being edited is posted first, so the new row does not replace it.
    if (t.isEditing()) t.post();
    if (naKoniec) {
      t.last();
      wstawPozycje(true);
      wykonane = true;
      return;
    }
    // On the last row or an empty table every insertion key appends; elsewhere Insert and
    // Ctrl+plus insert before the current row, while Down adds nothing.
    const bool ostatni = t.isEmpty() || t.recNo() == t.recordCount();
    if (ostatni) {
      wstawPozycje(true);
      wykonane = true;
    } else if (!dol) {
      wstawPozycje(false);
      wykonane = true;
    }
  });
  // Down that added nothing is passed on so the grid moves: on row 3 of 5 it returns false, on row
  // 5 of 5 it appends and returns true.
  return wykonane || !dol;
}

// ------------------------------------------------------------------ administrator's SQL panel

void TfrmBudzetJ::PokazSQL(const QString& nazwa) {
  if (!dtm_) return;
  // only the module's own queries, found by name
  db::SqlQuery* q = nullptr;
  // Module queries matched by name regardless of case; the last match wins.
  for (db::SqlQuery* x : {static_cast<db::SqlQuery*>(&dtm_->qryBudzetJ_Poz), static_cast<db::SqlQuery*>(&dtm_->qryBudzetJ),
                          static_cast<db::SqlQuery*>(&dtm_->qryPlanPoZ), static_cast<db::SqlQuery*>(&dtm_->qryPlanStary),
                          static_cast<db::SqlQuery*>(&dtm_->qryPlanPrzew),
                          static_cast<db::SqlQuery*>(&dtm_->qryZadaniaKStare),
                          static_cast<db::SqlQuery*>(&dtm_->qryZaangazowanie), static_cast<db::SqlQuery*>(&dtm_->qryJB)})
    if (x->name().compare(nazwa, Qt::CaseInsensitive) == 0) q = x;
  if (!q) return;
  QString t = q->sql() + QStringLiteral("\n/*\n") + QString(40, QLatin1Char('-')) + QStringLiteral("\n\n");
  // Parameters are listed only when the query has them, each as name:=value.
  for (const char* p : {"ROKu", "ROK", "ID_UCHWALY", "ID_W_UCHWALY", "IDSPRAW", "DATA_U", "KOLEJ_U", "StatusU",
                        "DataUod", "DataH", "DataUdo", "IdUchw", "PRZEPLYW", "ID_JB", "ID_PWYK", "DATAOD", "DATADO"}) {
    const QString n = QString::fromLatin1(p);
    if (q->hasParam(n)) t += n + QStringLiteral(":=") + q->param(n).toString() + QLatin1Char('\n');
  }
  t += QStringLiteral("*/");
  Memo1->setPlainText(t);
  lblSQLZnak->setText(QStringLiteral("---===---"));
  // ACTIVE marks a query that is open.
  lblSQLAktywne->setText(q->isActive() ? QStringLiteral("ACTIVE") : QString());
}

// ------------------------------------------------------------------ entry

namespace fmBudzetJ {

// The window being shown, or null.
TfrmBudzetJ* frmBudzetJ() { return gOknoBudzetuJ; }

// Refuses to open when no unit is valid during the current year, or, in plan mode, when no
// resolution is current.
bool MoznaOtworzyc(int tryb) {
  const QString rok = GlownyModulDanych().RokBiezacy().trimmed();
  // A unit counts when its validity overlaps the year: starting no later than 31 December and
  // ending no earlier than 1 January.
  const QVariant ile = dmMain::WartoscSQL(
      QStringLiteral("select count(*) as wartosc from KX_S_JB where DPOCZ <= :KONIEC and DKON >= :POCZATEK"),
      {{QStringLiteral("KONIEC"), QDate(rok.toInt(), 12, 31)}, {QStringLiteral("POCZATEK"), QDate(rok.toInt(), 1, 1)}});
  if (calkowita(ile) == 0) {
    QApplication::processEvents();
    gui::messageBox().show(QStringLiteral("Brak zainicjowanych jednostek w systemie!"), QString());
    return false;
  }
  TdtmMain& m = GlownyModulDanych();
  // Only plan mode needs a current resolution.
  if (tryb == 0 && (!m.qryUchwaly.isActive() || m.qryUchwaly.isEmpty())) {
    gui::messageBox().show(QStringLiteral("Brak zainicjowanych uchwał dla aktywnego okresu w systemie!"), QString());
    return false;
  }
  return true;
}

std::unique_ptr<TfrmBudzetJ> UtworzOkno(int tryb, int idJB) {
  fmCzekajObliczenia::Czekaj czekaj(fmCzekajObliczenia::DomyslnyTekst);
  auto okno = std::make_unique<TfrmBudzetJ>(tryb);
  // Rights are read in full before the window is shown, as FormShow uses them.
  okno->FPrawaWczytane = false;
  okno->WczytajUprawnienia();
  // FormShow locates this unit and hides the unit lists when it is non-zero.
  okno->FJednostkaStartowa = idJB;
  return okno;
}

void PokazBudzetJednostki(int tryb, void*) {
  if (!MoznaOtworzyc(tryb)) return;
  const int idJB = 0;  // the menu opens at the first unit
  TKlepsydra klepsydra;
  std::unique_ptr<TfrmBudzetJ> okno = UtworzOkno(tryb, idJB);
  // Modal; the window is destroyed before the wait window is closed.
  okno->exec();
  okno.reset();
  fmCzekajObliczenia::ZamknijCzekaj();
}

}  // namespace fmBudzetJ
