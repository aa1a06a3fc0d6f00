/*
 * Runs the execution window over the datasets of the execution data module. Its four tabs are
 * headers, unit documents, revenue and expenditure positions, and inflow and outflow positions.
 * The constructor binds widgets to module datasets, registers Okno so the module can read the page
 * and flow and call back with sums, and routes most actions through uruchom so errors reach a
 * message box. Leaving a tab passes a guard: no leaving the header tab without a header, and
 * unsaved positions must be saved or dropped first. pgctrlWykonChange then opens the module level
 * for the new tab. FTryb (0, 1 or 2) sets titles and the kind of a new execution.
 */
#include "korvex/budget/fmPrzewidWykon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Util.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/budget/fmPWykDruk.h"
#include "korvex/budget/fmSzacowanie.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Set at the end of the constructor. The destructor clears it only if it still points to that
// window.
TfrmPrzewidWykon* g_frmPrzewidWykon = nullptr;

// Dereferences the module without a check, so the module must exist for as long as the window uses
// it.
TdtmPrzewidWykon& modulPW() { return *dtmPrzewidWykon(); }

// Read-only grids select whole rows. The editable position grids keep cell selection so amounts
// can be typed.
gui::DbGrid* siatkaPW(const char* nazwa, db::Dataset* ds, QWidget* rodzic, bool tylkoOdczyt = true) {
  auto* g = new gui::DbGrid(rodzic);
  g->setObjectName(QLatin1String(nazwa));
  g->setDataset(ds);
  g->setReadOnly(tylkoOdczyt);
  if (tylkoOdczyt) g->setRowSelect(true);
  return g;
}

QPushButton* przyciskPW(const char* nazwa, const QString& tekst, QWidget* rodzic) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(QLatin1String(nazwa));
  return b;
}

// Formats with the Polish locale, two decimals and the "zł" symbol.
QString kwotaPW(double v) { return QLocale(QLocale::Polish).toCurrencyString(v, QStringLiteral("zł"), 2); }

// The kind combo: one item per kind of the modes 0 and 1.
const QStringList kRodzajeCombo = {QStringLiteral("Wykonanie Przewidywane"), QStringLiteral("Wykonanie Rzeczywiste"),
                                   QStringLiteral("Wykonanie Roczne")};

// A function-local static, built on first use and shared by UstawPokaz and PokazTestowy.
std::function<int(TfrmPrzewidWykon&)>& pokazPW() {
  static std::function<int(TfrmPrzewidWykon&)> p;
  return p;
}

}  // namespace

TfrmPrzewidWykon* frmPrzewidWykon() { return g_frmPrzewidWykon; }

namespace fmPrzewidWykon {
// The default is '0'. FormShow reopens level 0 and returns to the first tab only for '0'; any
// other value keeps the datasets and page that are already set.
QChar& ZrodloOtwarcia() {
  static QChar z = QLatin1Char('0');
  return z;
}
// Set just before the estimation dialog is shown: 'F' on the inflow/outflow tab, 'R' on the other
// position tab, and ' ' when a line is added.
QChar& PrzeplywPrzeliczenia() {
  static QChar p = QLatin1Char(' ');
  return p;
}
void UstawPokaz(std::function<int(TfrmPrzewidWykon&)> pokaz) { pokazPW() = std::move(pokaz); }
std::function<int(TfrmPrzewidWykon&)>& PokazTestowy() { return pokazPW(); }
}  // namespace fmPrzewidWykon

// Builds all four tabs, the bottom buttons and the signal connections. It registers the window as
// g_frmPrzewidWykon last, after everything is in place.
TfrmPrzewidWykon::TfrmPrzewidWykon(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPrzewidWykon"));
  setWindowTitle(QStringLiteral("Wykonanie"));
  resize(900, 560);
  TdtmPrzewidWykon& m = modulPW();

  lblTytul = new QLabel(QStringLiteral("Wykonanie na dzień:"), this);
  DATA_PWYK = new QLabel(this);
  DATA_PWYK->setObjectName(QStringLiteral("DATA_PWYK"));
  auto* gora = new QHBoxLayout;
  gora->addWidget(lblTytul);
  gora->addWidget(DATA_PWYK);
  gora->addStretch(1);

  pgctrlWykon = new QTabWidget(this);
  pgctrlWykon->setObjectName(QStringLiteral("pgctrlWykon"));

  // ---- headers
  tabWykon = new QWidget(pgctrlWykon);
  rxgridWykonNagl = siatkaPW("rxgridWykonNagl", &m.qryKX_PWYK, tabWykon);
  rxgridWykonNagl->addColumn(QStringLiteral("DATA_PWYK"), QStringLiteral("Na dzień"), 90);
  rxgridWykonNagl->addColumn(QStringLiteral("sTyp"), QStringLiteral("Typ"), 110);
  rxgridWykonNagl->addColumn(QStringLiteral("sStatus"), QStringLiteral("Status"), 100);
  rxgridWykonNagl->addColumn(QStringLiteral("DATAROZP"), QStringLiteral("Rozpoczęcie"), 90);
  rxgridWykonNagl->addColumn(QStringLiteral("DATAZATW"), QStringLiteral("Zatwierdzenie"), 90);
  RxDBRichEdit1 = new TDBRichEdit(tabWykon);
  RxDBRichEdit1->setObjectName(QStringLiteral("RxDBRichEdit1"));
  RxDBRichEdit1->setField(&m.qryKX_PWYK, QStringLiteral("UWAGI"));
  btnZatwNagl = przyciskPW("btnZatwNagl", QStringLiteral("Zatwierdź wykonanie"), tabWykon);
  btnNoweWykonanie = new QToolButton(tabWykon);
  btnNoweWykonanie->setText(QStringLiteral("Nowe wykonanie"));
  btnNoweWykonanie->setCheckable(true);
  btnNoweWykonanie->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnNoweWykonanie->setArrowType(Qt::RightArrow);
  scrllbandNoweWyk = new QWidget(tabWykon);
  scrllbandNoweWyk->setObjectName(QStringLiteral("scrllbandNoweWyk"));
  rgNoweWyk = new TGrupaOpcji(QString(),
                              {QStringLiteral("Inicjowanie dla wszystkich jednostek"),
                               QStringLiteral("Inicjowanie dla wybranych jednostek"),
                               QStringLiteral("Bez inicjowania jednostek")},
                              1, scrllbandNoweWyk);
  // Index 0 is the default. gridTypyJB starts hidden, which matches rgNoweWykClick showing it only
  // for index 1.
  rgNoweWyk->UstawIndeks(0);
  gridTypyJB = siatkaPW("gridTypyJB", &m.qryKX_S_JB_TYPY, scrllbandNoweWyk);
  gridTypyJB->addColumn(QStringLiteral("TYP_JB"), QStringLiteral("Typ"), 40);
  gridTypyJB->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 200);
  gridTypyJB->setVisible(false);
  // Each entry is stored as " TYP, ", so the match needs the leading space and the trailing comma.
  // " 11, " therefore does not match type 1, whose entry is " 1, ".
  gridTypyJB->setRowStyle([this](db::Dataset& ds, gui::CellStyle& s) {
    if (FTypyJednostek.contains(QStringLiteral(" ") + ds.fieldByName(QStringLiteral("TYP_JB")).asString().trimmed() +
                                QStringLiteral(", ")))
      s.background = QColor(Qt::green);
  });
  pnlTyp = new QWidget(scrllbandNoweWyk);
  cmbTypWyk = new QComboBox(pnlTyp);
  cmbTypWyk->setObjectName(QStringLiteral("cmbTypWyk"));
  cmbTypWyk->addItems(kRodzajeCombo);
  auto* lt = new QHBoxLayout(pnlTyp);
  lt->setContentsMargins(0, 0, 0, 0);
  lt->addWidget(new QLabel(QStringLiteral("Typ"), pnlTyp));
  lt->addWidget(cmbTypWyk, 1);
  gbSzacowanie = new QGroupBox(scrllbandNoweWyk);
  RadioGroupSzacowanie =
      new TGrupaOpcji(QString(), {QStringLiteral("Plan %"), QStringLiteral("Zaangazowane ")}, 2, gbSzacowanie);
  // This default is replaced by UstawPrzyciski, which sets the index and enabling from whether the
  // register is installed.
  RadioGroupSzacowanie->UstawIndeks(1);
  sedtNoweWyk = new QSpinBox(gbSzacowanie);
  sedtNoweWyk->setObjectName(QStringLiteral("sedtNoweWyk"));
  // The percentage runs from 1 to 999 and starts at 100. DodajWykonClick uses it only in mode 0.
  sedtNoweWyk->setRange(1, 999);
  sedtNoweWyk->setValue(100);
  auto* ls = new QHBoxLayout(gbSzacowanie);
  ls->addWidget(RadioGroupSzacowanie);
  ls->addWidget(sedtNoweWyk);
  auto* gbDodajWyk = new QWidget(scrllbandNoweWyk);
  dedtNoweWyk = new QDateEdit(QDate::currentDate(), gbDodajWyk);
  dedtNoweWyk->setObjectName(QStringLiteral("dedtNoweWyk"));
  dedtNoweWyk->setCalendarPopup(true);
  dedtNoweWyk->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  btnNoweOK = przyciskPW("btnNoweOK", QStringLiteral("Dodaj"), gbDodajWyk);
  btnNoweOK->setDefault(true);
  btnNoweAnuluj = przyciskPW("btnNoweAnuluj", QStringLiteral("Anuluj"), gbDodajWyk);
  auto* ldw = new QHBoxLayout(gbDodajWyk);
  ldw->addWidget(new QLabel(QStringLiteral("Wykonanie na dzień:"), gbDodajWyk));
  ldw->addWidget(dedtNoweWyk);
  ldw->addWidget(btnNoweOK);
  ldw->addWidget(btnNoweAnuluj);
  auto* lb = new QVBoxLayout(scrllbandNoweWyk);
  lb->addWidget(rgNoweWyk);
  lb->addWidget(gridTypyJB);
  lb->addWidget(pnlTyp);
  lb->addWidget(gbSzacowanie);
  lb->addWidget(gbDodajWyk);
  scrllbandNoweWyk->setVisible(false);
  auto* lw = new QVBoxLayout(tabWykon);
  lw->addWidget(rxgridWykonNagl, 3);
  lw->addWidget(new QLabel(QStringLiteral("Uwagi:"), tabWykon));
  lw->addWidget(RxDBRichEdit1, 1);
  lw->addWidget(btnZatwNagl, 0, Qt::AlignLeft);
  lw->addWidget(btnNoweWykonanie, 0, Qt::AlignLeft);
  lw->addWidget(scrllbandNoweWyk);
  pgctrlWykon->addTab(tabWykon, QStringLiteral("Wykonanie"));

  // ---- unit documents
  tabWykonJedn = new QWidget(pgctrlWykon);
  auto* gbJedn = new QGroupBox(QStringLiteral("Jednostkowe"), tabWykonJedn);
  rxgridWykonJedn = siatkaPW("rxgridWykonJedn", &m.qryKX_PWYK_J, gbJedn);
  rxgridWykonJedn->addColumn(QStringLiteral("SKOD"), QStringLiteral("Kod"), 80);
  rxgridWykonJedn->addColumn(QStringLiteral("SNAZWA"), QStringLiteral("Nazwa Jednostki"), 260);
  rxgridWykonJedn->addColumn(QStringLiteral("sStatus"), QStringLiteral("Status"), 90);
  rxgridWykonJedn->addColumn(QStringLiteral("DATAROZP"), QStringLiteral("Rozpoczęcie"), 90);
  rxgridWykonJedn->addColumn(QStringLiteral("DATAZATW"), QStringLiteral("Zatwierdzenie"), 90);
  // the hint disappears when the edit takes the focus, so a search starts from an empty text
  DBFindJB_NAZWA = new QLineEdit(gbJedn);
  DBFindJB_NAZWA->setPlaceholderText(QStringLiteral("(po nazwie)"));
  DBFindJB_KOD = new QLineEdit(gbJedn);
  DBFindJB_KOD->setPlaceholderText(QStringLiteral("(po identyfikatorze)"));
  for (QLineEdit* e : {DBFindJB_NAZWA, DBFindJB_KOD}) {
    e->setStyleSheet(QStringLiteral("background-color: #ffffe0"));
    const QString pole = e == DBFindJB_NAZWA ? QStringLiteral("SNAZWA") : QStringLiteral("SKOD");
    connect(e, &QLineEdit::textEdited, this, [this, pole](const QString& t) {
      // Emptied text leaves the cursor where it is. Otherwise the search finds the first row whose
      // field starts with the text, ignoring case.
      if (!t.isEmpty())
        modulPW().qryKX_PWYK_J.locate(pole, t, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
    });
  }
  auto* lszuk = new QHBoxLayout;
  lszuk->addWidget(new QLabel(QStringLiteral("Wyszukaj"), gbJedn));
  lszuk->addWidget(DBFindJB_NAZWA);
  lszuk->addWidget(DBFindJB_KOD);
  btnNowe = przyciskPW("btnNowe", QStringLiteral("Nowe"), gbJedn);
  btnZatwJed = przyciskPW("btnZatwJed", QStringLiteral("Wersja ostateczna"), gbJedn);
  btnCofnij = przyciskPW("btnCofnij", QStringLiteral("Cofnij ostateczna"), gbJedn);
  btnUsun = przyciskPW("btnUsun", QStringLiteral("Usuń"), gbJedn);
  auto* lprz = new QHBoxLayout;
  for (QPushButton* b : {btnNowe, btnZatwJed, btnCofnij, btnUsun}) lprz->addWidget(b);
  lprz->addStretch(1);
  rxDBUwagiJed = new TDBRichEdit(gbJedn);
  rxDBUwagiJed->setField(&m.qryKX_PWYK_J, QStringLiteral("UWAGI"));
  pnlDodaj = new QWidget(gbJedn);
  pnlDodaj->setObjectName(QStringLiteral("pnlDodaj"));
  DBLookupComboBox1 = new gui::DbLookupCombo(pnlDodaj);
  DBLookupComboBox1->setField(&m.kbmJBLookup, QStringLiteral("ID_JB"));
  DBLookupComboBox1->setList(&m.qryJB, QStringLiteral("ID_JB"), QStringLiteral("KOD_JB;NAZWA"));
  // Same choices as gbSzacowanie. btnDodajJednClick reads the Zaangazowane option only while the
  // group is enabled.
  gbSzacowaniePlanu = new TGrupaOpcji(QStringLiteral("Szacowanie"), {QStringLiteral("Plan %"), QStringLiteral("Zaangazowane ")},
                                      2, pnlDodaj);
  gbSzacowaniePlanu->UstawIndeks(1);
  sedtWspolNowy = new QSpinBox(pnlDodaj);
  sedtWspolNowy->setRange(1, 999);
  sedtWspolNowy->setValue(100);
  btnDodajJedn = przyciskPW("btnDodajJedn", QStringLiteral("Dodaj"), pnlDodaj);
  btnAnulujJedn = przyciskPW("btnAnulujJedn", QStringLiteral("Anuluj"), pnlDodaj);
  auto* ld = new QHBoxLayout(pnlDodaj);
  ld->addWidget(new QLabel(QStringLiteral("Jednostka:"), pnlDodaj));
  ld->addWidget(DBLookupComboBox1, 1);
  ld->addWidget(gbSzacowaniePlanu);
  ld->addWidget(sedtWspolNowy);
  ld->addWidget(btnDodajJedn);
  ld->addWidget(btnAnulujJedn);
  pnlDodaj->setVisible(false);
  auto* lj = new QVBoxLayout(gbJedn);
  lj->addWidget(rxgridWykonJedn, 3);
  lj->addLayout(lszuk);
  lj->addLayout(lprz);
  lj->addWidget(pnlDodaj);
  lj->addWidget(new QLabel(QStringLiteral("Uwagi:"), gbJedn));
  lj->addWidget(rxDBUwagiJed, 1);
  (new QVBoxLayout(tabWykonJedn))->addWidget(gbJedn);
  pgctrlWykon->addTab(tabWykonJedn, QStringLiteral("Wykonania jednostkowe"));

  // ---- positions: revenues and expenditures
  auto kolumnyPozycji = [](gui::DbGrid* g, bool klasyfikacja) {
    // Only WARTOSC stays editable. The Enter and column-hop handling below finds the amount column
    // by that field name. Dział and Rozdział are added only for the revenue/expenditure grid.
    if (klasyfikacja) {
      g->addColumn(QStringLiteral("DZIAL"), QStringLiteral("Dział"), 38).readOnly = true;
      g->addColumn(QStringLiteral("ROZDZIAL"), QStringLiteral("Rozdział"), 58).readOnly = true;
    }
    g->addColumn(QStringLiteral("sPARPAR4"), QStringLiteral("Paragraf"), 60).readOnly = true;
    g->addColumn(QStringLiteral("sKOD_Z"), QStringLiteral("Zadanie"), 60).readOnly = true;
    g->addColumn(QStringLiteral("budWARTOSC"), QStringLiteral("Plan"), 95).readOnly = true;
    g->addColumn(QStringLiteral("WARTOSC"), QStringLiteral("Wykonanie"), 95);
    g->addColumn(QStringLiteral("zmWARTOSC"), QStringLiteral("% planu"), 65).readOnly = true;
  };
  tabDW = new QWidget(pgctrlWykon);
  lblJednostkaDW = new QLabel(tabDW);
  rgDW = new TGrupaOpcji(QString(), {QStringLiteral("Dochody"), QStringLiteral("Wydatki"), QStringLiteral("Stan środ.")}, 3,
                         tabDW);
  rgDW->UstawIndeks(0);
  rxgridWykPozDW = siatkaPW("rxgridWykPozDW", &m.kbmKX_PWYK_J_POZ, tabDW, false);
  kolumnyPozycji(rxgridWykPozDW, true);
  rxgridWykPozDW->setRowStyle([this](db::Dataset& ds, gui::CellStyle& s) {
    // The comparison runs only while discrepancies are shown, and switching the option on
    // recalculates the source sums first.
    if (!FPokazNiezgodnosci) return;
    if (TdtmPrzewidWykon::RoznicaWidoczna(ds.fieldByName(QStringLiteral("WARTOSC")).asFloat(),
                                          ds.fieldByName(QStringLiteral("sZrFin")).asFloat()))
      s.background = QColor(Qt::yellow);
  });
  btnPrzelPonDW = przyciskPW("btnPrzelPonDW", QStringLiteral("Przelicz ponownie"), tabDW);
  btnDodaj = przyciskPW("btnDodaj", QStringLiteral("Dodaj pozycję"), tabDW);
  sNazwa_ZadDW = new gui::DbLineEdit(tabDW);
  sNazwa_ZadDW->setField(&m.kbmKX_PWYK_J_POZ, QStringLiteral("sNazwa_Zad"));
  sNazwa_ZadDW->setReadOnly(true);
  btnZapiszZmDW = przyciskPW("btnZapiszZmDW", QStringLiteral("Zapisz zmiany "), tabDW);
  QFont gruba = btnZapiszZmDW->font();
  gruba.setBold(true);
  btnZapiszZmDW->setFont(gruba);
  chkEdZadK = new QCheckBox(QStringLiteral("Źródła dochodów i finansowania"), tabDW);
  cbPokazNiezgodnosci = new QCheckBox(QStringLiteral("Pokaż niezgodności"), tabDW);
  pnlEdZadK = new QWidget(tabDW);
  pnlEdZadK->setObjectName(QStringLiteral("pnlEdZadK"));
  GridZrFin = siatkaPW("GridZrFin", &m.kbmZadaniaK, pnlEdZadK);
  GridZrFin->addColumn(QStringLiteral("ZrFin"), QStringLiteral("Źródło finansowania"), 90);
  GridZrFin->addColumn(QStringLiteral("PLAN"), QString(), 85);
  GridZrFin->addColumn(QStringLiteral("WYKONANIE"), QStringLiteral("Wykonanie"), 85);
  DBZmianaP = new gui::DbLineEdit(pnlEdZadK);
  DBZmianaP->setObjectName(QStringLiteral("DBZmianaP"));
  DBZmianaP->setField(&m.kbmZadaniaK, QStringLiteral("WYKONANIE"));
  DBZmianaP->setMinimumWidth(110);
  auto* btnPostZr = przyciskPW("btnPostZr", QStringLiteral("Zatwierdź"), pnlEdZadK);
  auto* btnAnulujZr = przyciskPW("btnAnulujZr", QStringLiteral("Anuluj"), pnlEdZadK);
  // The edit is posted only if one is open, and through uruchom, so a rejected post shows an error
  // and the window stays open.
  connect(btnPostZr, &QPushButton::clicked, this, [this] {
    uruchom([] {
      if (modulPW().kbmZadaniaK.isEditing()) modulPW().kbmZadaniaK.post();
    });
  });
  connect(btnAnulujZr, &QPushButton::clicked, this, [] { modulPW().kbmZadaniaK.cancel(); });
  lblWartoscPlanu = new QLabel(pnlEdZadK);
  lblSumaZadaniaK = new QLabel(pnlEdZadK);
  lblRoznicaPlanu = new QLabel(pnlEdZadK);
  LabelZFRoznica = new QLabel(QStringLiteral("Różnica:"), pnlEdZadK);
  for (QLabel* l : {lblRoznicaPlanu, LabelZFRoznica}) l->setStyleSheet(QStringLiteral("color: red"));
  ButtonSumaZrFin = przyciskPW("ButtonSumaZrFin", QStringLiteral("Przepisz sumę"), pnlEdZadK);
  ButtonSumaZrFin->setToolTip(QStringLiteral("Przepisz sumę źródeł do pozycji planu/wniosku"));
  auto* lzr = new QVBoxLayout(pnlEdZadK);
  lzr->addWidget(GridZrFin, 1);
  auto* lwyk = new QHBoxLayout;
  lwyk->addWidget(new QLabel(QStringLiteral("Wykonanie:"), pnlEdZadK));
  lwyk->addWidget(DBZmianaP, 1);
  lwyk->addWidget(btnPostZr);
  lwyk->addWidget(btnAnulujZr);
  lzr->addLayout(lwyk);
  auto* lsum = new QGridLayout;
  lsum->addWidget(new QLabel(QStringLiteral("Wartość:"), pnlEdZadK), 0, 0);
  lsum->addWidget(lblWartoscPlanu, 0, 1);
  lsum->addWidget(new QLabel(QStringLiteral("Suma:"), pnlEdZadK), 1, 0);
  lsum->addWidget(lblSumaZadaniaK, 1, 1);
  lsum->addWidget(LabelZFRoznica, 2, 0);
  lsum->addWidget(lblRoznicaPlanu, 2, 1);
  lzr->addLayout(lsum);
  lzr->addWidget(ButtonSumaZrFin);
  pnlEdZadK->setVisible(false);
  auto* lgoraDW = new QHBoxLayout;
  lgoraDW->addWidget(new QLabel(QStringLiteral("Jednostka:"), tabDW));
  lgoraDW->addWidget(lblJednostkaDW, 1);
  auto* lsrodekDW = new QHBoxLayout;
  auto* llewaDW = new QVBoxLayout;
  llewaDW->addWidget(rgDW);
  llewaDW->addWidget(rxgridWykPozDW, 1);
  auto* lprzDW = new QHBoxLayout;
  lprzDW->addWidget(btnPrzelPonDW);
  lprzDW->addWidget(btnDodaj);
  lprzDW->addStretch(1);
  llewaDW->addLayout(lprzDW);
  lsrodekDW->addLayout(llewaDW, 5);
  lsrodekDW->addWidget(pnlEdZadK, 3);
  auto* lstopaDW = new QHBoxLayout;
  lstopaDW->addWidget(new QLabel(QStringLiteral("Nazwa zadania:"), tabDW));
  lstopaDW->addWidget(sNazwa_ZadDW, 1);
  lstopaDW->addWidget(btnZapiszZmDW);
  lstopaDW->addWidget(chkEdZadK);
  lstopaDW->addWidget(cbPokazNiezgodnosci);
  auto* lDW = new QVBoxLayout(tabDW);
  lDW->addLayout(lgoraDW);
  lDW->addLayout(lsrodekDW, 1);
  lDW->addLayout(lstopaDW);
  pgctrlWykon->addTab(tabDW, QStringLiteral("Dochody/Wydatki"));

  // ---- positions: inflows and outflows
  tabPR = new QWidget(pgctrlWykon);
  lblJednostkaPR = new QLabel(tabPR);
  rgPR = new TGrupaOpcji(QString(), {QStringLiteral("Przychody"), QStringLiteral("Rozchody")}, 2, tabPR);
  rgPR->UstawIndeks(0);
  rxgridWykPozPR = siatkaPW("rxgridWykPozPR", &m.kbmKX_PWYK_J_POZ, tabPR, false);
  kolumnyPozycji(rxgridWykPozPR, false);
  btnPrzelPonPR = przyciskPW("btnPrzelPonPR", QStringLiteral("Przelicz ponownie"), tabPR);
  sNazwa_ZadPR = new gui::DbLineEdit(tabPR);
  sNazwa_ZadPR->setField(&m.kbmKX_PWYK_J_POZ, QStringLiteral("sNazwa_Zad"));
  sNazwa_ZadPR->setReadOnly(true);
  btnZapiszZmPR = przyciskPW("btnZapiszZmPR", QStringLiteral("Zapisz zmiany "), tabPR);
  btnZapiszZmPR->setFont(gruba);
  auto* lPR = new QVBoxLayout(tabPR);
  auto* lgoraPR = new QHBoxLayout;
  lgoraPR->addWidget(new QLabel(QStringLiteral("Jednostka:"), tabPR));
  lgoraPR->addWidget(lblJednostkaPR, 1);
  lPR->addLayout(lgoraPR);
  lPR->addWidget(rgPR);
  lPR->addWidget(rxgridWykPozPR, 1);
  lPR->addWidget(btnPrzelPonPR, 0, Qt::AlignLeft);
  auto* lstopaPR = new QHBoxLayout;
  lstopaPR->addWidget(new QLabel(QStringLiteral("Nazwa zadania:"), tabPR));
  lstopaPR->addWidget(sNazwa_ZadPR, 1);
  lstopaPR->addWidget(btnZapiszZmPR);
  lPR->addLayout(lstopaPR);
  pgctrlWykon->addTab(tabPR, QStringLiteral("Przychody/Rozchody"));

  // btnPrint is hidden on the header tab and enabled elsewhere only when a unit document is
  // current; UstawPrzyciski handles this.
  btnPrint = przyciskPW("btnPrint", QStringLiteral("Drukuj"), this);
  btnZamknij = przyciskPW("btnZamknij", QStringLiteral("&Zamknij"), this);
  btnUnZ = przyciskPW("btnUnZ", QStringLiteral("!"), this);
  // Stays hidden until FormShow checks UnZDostepne.
  btnUnZ->setVisible(false);
  auto* dol = new QHBoxLayout;
  dol->addWidget(btnUnZ);
  dol->addStretch(1);
  dol->addWidget(btnPrint);
  dol->addWidget(btnZamknij);
  auto* l = new QVBoxLayout(this);
  l->addLayout(gora);
  l->addWidget(pgctrlWykon, 1);
  l->addLayout(dol);

  // ---- window state read by the module
  Okno.PokazSumy = [this](double wartosc, double suma, double roznica, bool pokaz) {
    lblWartoscPlanu->setText(kwotaPW(wartosc));
    lblSumaZadaniaK->setText(kwotaPW(suma));
    lblRoznicaPlanu->setText(kwotaPW(roznica));
    lblRoznicaPlanu->setVisible(pokaz);
    LabelZFRoznica->setVisible(pokaz);
  };
  // The destructor removes this registration only if the module still points to this window's
  // Okno.
  dmPrzewidWykon::UstawOkno(&Okno);

  // ---- events
  connect(pgctrlWykon, &QTabWidget::currentChanged, this, [this](int nowa) {
    // zmianaStrony_ is set whenever the window switches pages itself, so this handler does not run
    // again. poprzedniaStrona_ keeps the page being left, because the signal carries only the new
    // index.
    if (zmianaStrony_) return;
    const int stara = poprzedniaStrona_;
    auto cofnij = [&] {
      zmianaStrony_ = true;
      pgctrlWykon->setCurrentIndex(stara);
      zmianaStrony_ = false;
    };
    // Without a header there is nothing to show on the other tabs, so the switch is undone.
    if (stara == 0 && !modulPW().IdNaglowka()) return cofnij();
    // the positions are read again on every page: unsaved edits are saved or given up first
    if ((stara == 2 || stara == 3) && dmPrzewidWykon::ZmianyPozycji()) {
      const auto o = gui::messageBox().show(QStringLiteral("Pozycje wykonania uległy zmianie! Czy chcesz zapisać zmiany?"),
                                            QStringLiteral("Potwierdzenie"), gui::MsgButtons::YesNoCancel);
      // Cancel, or Yes followed by a failed save, returns to the old page. No drops the unsaved
      // flag and lets the switch go ahead.
      if (o == gui::MsgButton::Cancel || (o == gui::MsgButton::Yes && !ZapiszPozycje())) return cofnij();
      dmPrzewidWykon::ZmianyPozycji() = false;
    }
    // The new page is recorded before pgctrlWykonChange runs, so an error inside it still leaves
    // the tab index and poprzedniaStrona_ in step.
    poprzedniaStrona_ = nowa;
    uruchom([this] { pgctrlWykonChange(); });
  });
  connect(btnNoweWykonanie, &QToolButton::toggled, this, [this](bool on) {
    scrllbandNoweWyk->setVisible(on);
    btnNoweWykonanie->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
  });
  connect(btnNoweOK, &QPushButton::clicked, this, [this] { uruchom([this] { DodajWykonClick(); }); });
  // Unchecking the toggle hides the band through the toggled handler above.
  connect(btnNoweAnuluj, &QPushButton::clicked, this, [this] { btnNoweWykonanie->setChecked(false); });
  connect(rgNoweWyk, &TGrupaOpcji::Klik, this, [this] { rgNoweWykClick(); });
  // activated fires only on a user's choice. The index changes made by UstawTryb therefore do not
  // run cmbTypWykChange again.
  connect(cmbTypWyk, &QComboBox::activated, this, [this](int) { uruchom([this] { cmbTypWykChange(); }); });
  connect(gridTypyJB, &QAbstractItemView::doubleClicked, this, [this] { gridTypyJBDblClick(); });
  connect(btnZatwNagl, &QPushButton::clicked, this, [this] { uruchom([this] { btnZatwNaglClick(); }); });
  connect(btnNowe, &QPushButton::clicked, this, [this] { uruchom([this] { btnNoweClick(); }); });
  connect(btnDodajJedn, &QPushButton::clicked, this, [this] { uruchom([this] { btnDodajJednClick(); }); });
  connect(btnAnulujJedn, &QPushButton::clicked, this, [this] { pnlDodaj->setVisible(false); });
  connect(btnZatwJed, &QPushButton::clicked, this, [this] { uruchom([this] { btnZatwJedClick(); }); });
  connect(btnCofnij, &QPushButton::clicked, this, [this] { uruchom([this] { btnCofnijClick(); }); });
  connect(btnUsun, &QPushButton::clicked, this, [this] { uruchom([this] { btnUsunClick(); }); });
  connect(rgDW, &TGrupaOpcji::Klik, this, [this] { uruchom([this] { rgDWClick(); }); });
  connect(rgPR, &TGrupaOpcji::Klik, this, [this] { uruchom([this] { rgDWClick(); }); });
  connect(btnPrzelPonDW, &QPushButton::clicked, this, [this] { uruchom([this] { btnPrzelPonClick(); }); });
  connect(btnPrzelPonPR, &QPushButton::clicked, this, [this] { uruchom([this] { btnPrzelPonClick(); }); });
  connect(btnDodaj, &QPushButton::clicked, this, [this] { uruchom([this] { btnDodajClick(); }); });
  connect(btnZapiszZmDW, &QPushButton::clicked, this, [this] { uruchom([this] { ZapiszPozycje(); }); });
  connect(btnZapiszZmPR, &QPushButton::clicked, this, [this] { uruchom([this] { ZapiszPozycje(); }); });
  connect(chkEdZadK, &QCheckBox::toggled, this, [this] { chkEdZadKClick(); });
  connect(cbPokazNiezgodnosci, &QCheckBox::toggled, this, [this] { uruchom([this] { cbPokazNiezgodnosciClick(); }); });
  connect(ButtonSumaZrFin, &QPushButton::clicked, this, [this] { uruchom([this] { ButtonSumaZrFinClick(); }); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
  connect(btnUnZ, &QPushButton::clicked, this, [this] { uruchom([this] { btnUnZClick(); }); });
  // Zamknij goes through reject and so through done, where unsaved positions are offered for
  // saving.
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
  // amounts are typed in "Wykonanie": the other columns hand the cursor over, Enter goes down
  for (gui::DbGrid* g : {rxgridWykPozDW, rxgridWykPozPR}) {
    g->installEventFilter(this);
    // When the cursor lands in another column, a zero-delay timer moves it back to WARTOSC in the
    // same row after this change has finished. Read-only grids are left alone. If several columns
    // had that field, the last one would win.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [g](const QModelIndex& i) {
      if (!i.isValid() || g->isReadOnly()) return;
      int kolumna = -1;
      for (int k = 0; k < int(g->columns().size()); ++k)
        if (g->columns()[size_t(k)].fieldName == QLatin1String("WARTOSC")) kolumna = k;
      if (kolumna < 0 || i.column() == kolumna) return;
      QTimer::singleShot(0, g, [g, kolumna] {
        const QModelIndex c = g->currentIndex();
        if (c.isValid() && c.column() != kolumna) g->setCurrentIndex(g->model()->index(c.row(), kolumna));
      });
    });
  }
  // Cursor moves in the header and unit grids refresh the buttons, except during the window's own
  // page switches.
  for (gui::DbGrid* g : {rxgridWykonNagl, rxgridWykonJedn})
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
      if (!zmianaStrony_) UstawPrzyciski();
    });
  g_frmPrzewidWykon = this;
}

TfrmPrzewidWykon::~TfrmPrzewidWykon() {
  if (g_frmPrzewidWykon == this) g_frmPrzewidWykon = nullptr;
  if (dmPrzewidWykon::Okno() == &Okno) dmPrzewidWykon::UstawOkno(nullptr);
}

// An action's error reaches the user's box; the window stays open.
void TfrmPrzewidWykon::uruchom(const std::function<void()>& f) {
  // SilentAbort ends the action without a message. Other std::exception errors are shown, and any
  // other exception type propagates to the caller.
  try {
    f();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    gui::errorBox(QString::fromUtf8(e.what()));
  }
}

// The tab is reset inside the zmianaStrony_ guard, so the page-change handler does not run
// pgctrlWykonChange here. The refreshes that follow reload the header and unit lists.
void TfrmPrzewidWykon::FormShow() {
  TdtmPrzewidWykon& m = modulPW();
  m.FFiltrujJednostki = true;
  if (fmPrzewidWykon::ZrodloOtwarcia() == QLatin1Char('0')) m.OtworzPoziom(0);
  m.qryKX_PWYK_J.open();
  m.qryJB.open();
  if (!m.kbmJBLookup.isActive()) m.kbmJBLookup.open();
  m.qryKX_S_JB_TYPY.open();
  // Positions left unsaved from an earlier opening of the window are not offered for saving again.
  dmPrzewidWykon::ZmianyPozycji() = false;
  dedtNoweWyk->setDate(QDate::currentDate());
  if (fmPrzewidWykon::ZrodloOtwarcia() == QLatin1Char('0')) {
    zmianaStrony_ = true;
    pgctrlWykon->setCurrentIndex(0);
    poprzedniaStrona_ = 0;
    zmianaStrony_ = false;
    m.qryKX_PWYK.refresh();
    m.qryKX_PWYK_J.refresh();
  }
  btnNoweWykonanie->setChecked(false);
  btnUnZ->setVisible(UnZDostepne());
  UstawTryb();
  UstawPrzyciski();
}

// True only in administrator mode with full R_PWz access, and it relies on CzytajUprawnienia
// having read R_PWz.
bool TfrmPrzewidWykon::UnZDostepne() const { return UnZDostepne(Util::TrybAdministratora()); }
bool TfrmPrzewidWykon::UnZDostepne(bool trybAdministratora) const {
  return trybAdministratora && R_PWz == dmMain::DostepPelny;
}

// The rights are read once. Later calls return at once, so changed rights take effect only in a
// new window object.
void TfrmPrzewidWykon::CzytajUprawnienia() {
  if (FUprawnieniaWczytane) return;
  R_PWn = dmMain::Uprawnienie(QStringLiteral("R_PWn"));
  R_PWz = dmMain::Uprawnienie(QStringLiteral("R_PWz"));
  R_PWnj = dmMain::Uprawnienie(QStringLiteral("R_PWnj"));
  R_PWoj = dmMain::Uprawnienie(QStringLiteral("R_PWoj"));
  R_PWuj = dmMain::Uprawnienie(QStringLiteral("R_PWuj"));
  R_PWe = dmMain::Uprawnienie(QStringLiteral("R_PWe"));
  P_BJd = dmMain::Uprawnienie(QStringLiteral("P_BJd"));
  FUprawnieniaWczytane = true;
}

// A mode outside 0 to 2 uses the titles of row 0, but pnlTyp still follows FTryb itself. The
// column titles are changed on a copy of the columns, which is then set back on the grid.
void TfrmPrzewidWykon::UstawTryb() {
  struct Tytuly {
    const char16_t *tytul, *pasmo, *zatw, *strona1, *strona2, *kwota;
  };
  static const Tytuly kTytuly[3] = {
      {u"Przewidywane Wykonanie", u"Nowe wykonanie", u"Zatwierdź wykonanie", u"Wykonanie", u"Wykonania jednstkowe",
       u"Wykonanie"},
      {u"Wykonanie", u"Nowe wykonanie", u"Zatwierdź wykonanie", u"Wykonanie", u"Wykonania jednstkowe", u"Wykonanie"},
      {u"Doduduvarorez", u"Nowe zaangażowanie", u"Zatwierdź zaangazowanie", u"Doduduvarorez", u"Doduduvarorez jednstkowe",
       u"Doduduvarorez"}};
  const Tytuly& t = kTytuly[FTryb >= 0 && FTryb <= 2 ? FTryb : 0];
  pnlTyp->setVisible(FTryb != 2);
  lblTytul->setText(QString::fromUtf16(t.tytul));
  setWindowTitle(QString::fromUtf16(t.tytul));
  btnNoweWykonanie->setText(QString::fromUtf16(t.pasmo));
  btnZatwNagl->setText(QString::fromUtf16(t.zatw));
  pgctrlWykon->setTabText(0, QString::fromUtf16(t.strona1));
  pgctrlWykon->setTabText(1, QString::fromUtf16(t.strona2));
  for (gui::DbGrid* g : {rxgridWykPozDW, rxgridWykPozPR}) {
    std::vector<gui::GridColumn> k = g->columns();
    for (auto& c : k)
      if (c.fieldName == QLatin1String("WARTOSC")) c.title = QString::fromUtf16(t.kwota);
    g->setColumns(k);
  }
  // the combo shows the kind the mode lists first
  if (FTryb == 0 && cmbTypWyk->currentIndex() != 0) cmbTypWyk->setCurrentIndex(0);
  // Mode 1 moves the combo off index 0 only. If "Wykonanie Roczne" (index 2) is chosen, it stays.
  if (FTryb == 1 && cmbTypWyk->currentIndex() == 0) cmbTypWyk->setCurrentIndex(1);
}

// Mode 2 gives 4 and mode 0 gives 1. Otherwise "Wykonanie Roczne" in the combo gives 3 and any
// other entry gives 2. The value is passed to NoweWykonanie as the kind of the new execution.
int TfrmPrzewidWykon::rodzajNowego() const {
  if (FTryb == 2) return 4;
  if (FTryb == 0) return 1;
  return cmbTypWyk->currentText() == QLatin1String("Wykonanie Roczne") ? 3 : 2;
}

// Controls are first enabled from the data of the current tab. UstawPrzyciskiWgUprawnien then
// switches off whatever the user's rights forbid, so it must run last.
void TfrmPrzewidWykon::UstawPrzyciski() {
  TdtmPrzewidWykon& m = modulPW();
  QWidget* s = pgctrlWykon->currentWidget();
  const bool jestNaglowek = m.IdNaglowka() != 0;
  const bool jestDok = m.qryKX_PWYK_J.isActive() && m.IdJednostkiDok() != 0;
  DATA_PWYK->setText(jestNaglowek ? m.DataNaglowka().toString(QStringLiteral("yyyy-MM-dd")) : QString());
  if (s == tabWykon) {
    const bool rejestr = m.RejestrZainstalowany();
    RadioGroupSzacowanie->UstawIndeks(rejestr ? 1 : 0);
    RadioGroupSzacowanie->setEnabled(rejestr);
    btnZatwNagl->setEnabled(jestNaglowek && m.StatusNaglowka() != 9);
    btnPrint->setVisible(false);
    RxDBRichEdit1->UstawTylkoDoOdczytu(!jestNaglowek);
    // An annual execution is dated the last day of the budget year. The year comes from the main
    // module's act, or from RokWykonania when no act is open, and the date edit is locked.
    if (cmbTypWyk->currentText() == QLatin1String("Wykonanie Roczne") && FTryb != 2) {
      const QString rok = GlownyModulDanych().qryUchwaly.isEmpty()
                              ? fmPrzewidWykon::RokWykonania()
                              : GlownyModulDanych().qryUchwaly.fieldByName(QStringLiteral("ROKB")).asString().trimmed();
      dedtNoweWyk->setDate(QDate(rok.toInt(), 12, 31));
      dedtNoweWyk->setEnabled(false);
    } else {
      // Today's date is restored only when the edit was locked by the annual case, so a date the
      // user picked survives other refreshes.
      if (!dedtNoweWyk->isEnabled()) dedtNoweWyk->setDate(QDate::currentDate());
      dedtNoweWyk->setEnabled(true);
    }
    gbSzacowanie->setVisible(FTryb == 0 && rgNoweWyk->Indeks() != 2);
  } else {
    btnPrint->setEnabled(jestDok);
    btnPrint->setVisible(true);
  }
  if (s == tabWykonJedn) {
    // All four buttons are enabled first, then disabled again when no unit document is current or
    // the header has status 9.
    for (QPushButton* b : {btnNowe, btnZatwJed, btnCofnij, btnUsun}) b->setEnabled(true);
    const bool rejestr = m.RejestrZainstalowany();
    gbSzacowaniePlanu->UstawIndeks(rejestr ? 1 : 0);
    gbSzacowaniePlanu->setEnabled(rejestr);
    if (!jestDok)
      for (QPushButton* b : {btnZatwJed, btnCofnij, btnUsun}) b->setEnabled(false);
    if (m.StatusNaglowka() == 9)
      for (QPushButton* b : {btnNowe, btnZatwJed, btnCofnij, btnUsun}) b->setEnabled(false);
  }
  // Positions count as editable only on a unit document with STATUS 1 whose position dataset is
  // open and not empty.
  const bool roboczy = jestDok && m.qryKX_PWYK_J.fieldByName(QStringLiteral("STATUS")).asInteger() == 1 &&
                       m.qryKX_PWYK_J_POZ.isActive() && !m.qryKX_PWYK_J_POZ.isEmpty();
  if (s == tabDW || s == tabPR) {
    const QString nazwa = jestDok ? m.qryKX_PWYK_J.fieldByName(QStringLiteral("SNAZWA")).asString() : QString();
    lblJednostkaDW->setText(nazwa);
    lblJednostkaPR->setText(nazwa);
  }
  if (s == tabDW) {
    btnZapiszZmDW->setEnabled(roboczy);
    btnPrzelPonDW->setEnabled(roboczy);
    btnDodaj->setVisible(rgDW->Indeks() == 0);
    btnDodaj->setEnabled(roboczy);
  }
  if (s == tabPR) {
    btnZapiszZmPR->setEnabled(roboczy);
    btnPrzelPonPR->setEnabled(roboczy);
  }
  // amounts are typed only into a working document the user may edit
  const bool edycja = roboczy && R_PWe != dmMain::DostepBrak;
  ButtonSumaZrFin->setEnabled(edycja);
  rxgridWykPozDW->setReadOnly(!edycja);
  rxgridWykPozPR->setReadOnly(!edycja);
  DBZmianaP->setReadOnly(!edycja);
  UstawPrzyciskiWgUprawnien();
}

// prawo only ever disables, so it never undoes what UstawPrzyciski switched off. btnNoweOK is the
// one control set both ways here. btnDodaj needs both R_PWe and P_BJd.
void TfrmPrzewidWykon::UstawPrzyciskiWgUprawnien() {
  auto prawo = [](QWidget* w, int poziom) {
    if (poziom == dmMain::DostepBrak) w->setEnabled(false);
  };
  btnNoweOK->setEnabled(R_PWn != dmMain::DostepBrak);
  prawo(btnZatwNagl, R_PWz);
  prawo(btnNowe, R_PWnj);
  prawo(btnZatwJed, R_PWoj);
  prawo(btnCofnij, R_PWoj);
  prawo(btnUsun, R_PWuj);
  for (QWidget* w : std::initializer_list<QWidget*>{btnPrzelPonDW, btnZapiszZmDW, btnPrzelPonPR, btnZapiszZmPR, btnDodaj,
                                                    ButtonSumaZrFin})
    prawo(w, R_PWe);
  // an added line goes into the unit's plan: the right to enter plan revenues as well
  prawo(btnDodaj, P_BJd);
}

// Pending header and unit edits are posted before the module reopens a level. Okno.StronaPozycji
// becomes 1 for revenue/expenditure, 2 for inflow/outflow and 0 otherwise.
void TfrmPrzewidWykon::pgctrlWykonChange() {
  TdtmPrzewidWykon& m = modulPW();
  pnlDodaj->setVisible(false);
  QWidget* s = pgctrlWykon->currentWidget();
  if (m.qryKX_PWYK.isEditing()) m.qryKX_PWYK.post();
  if (m.qryKX_PWYK_J.isActive() && m.qryKX_PWYK_J.isEditing()) m.qryKX_PWYK_J.post();
  Okno.StronaPozycji = s == tabDW ? 1 : s == tabPR ? 2 : 0;
  // The option index picks the flow letter: on this tab 0 gives 'D', 1 'W', 2 'S'. On the other
  // tab 0 gives 'P' and 1 'R', and an index of -1 is read as 0.
  if (s == tabDW) Okno.Przeplyw = QString(QStringLiteral("DWS")).at(std::max(0, rgDW->Indeks()));
  if (s == tabPR) Okno.Przeplyw = QString(QStringLiteral("PR")).at(std::max(0, rgPR->Indeks()));
  if (s == tabWykon) m.OtworzPoziom(0);
  else if (s == tabWykonJedn) m.OtworzPoziom(1);
  else {
    m.OtworzPoziom(2);
    // Positions have just been read again, so nothing is unsaved.
    dmPrzewidWykon::ZmianyPozycji() = false;
  }
  UstawPrzyciski();
  // Source sums are recalculated only on the position tabs and only while discrepancies are shown.
  if (FPokazNiezgodnosci && Okno.StronaPozycji) m.PrzeliczSumyZrodel();
}

// The estimate box is shown only in mode 0 and not for "Bez inicjowania jednostek". The type grid
// is shown only for "Inicjowanie dla wybranych jednostek".
void TfrmPrzewidWykon::rgNoweWykClick() {
  gbSzacowanie->setVisible(rgNoweWyk->Indeks() != 2 && FTryb == 0);
  gridTypyJB->setVisible(rgNoweWyk->Indeks() == 1);
}

// Combo index 0 gives mode 0 and any other index gives mode 1, so the combo never selects mode 2.
// The first UstawPrzyciski runs even when the mode does not change, for example when moving from
// index 1 to 2, so the annual date lock still follows the combo.
void TfrmPrzewidWykon::cmbTypWykChange() {
  UstawPrzyciski();
  const int tryb = cmbTypWyk->currentIndex() == 0 ? 0 : 1;
  if (tryb != FTryb) {
    FTryb = tryb;
    modulPW().OtworzNaglowki(FTryb);
    UstawTryb();
    UstawPrzyciski();
  }
}

// Double-clicking a type adds or removes its " TYP, " entry. The repaint makes the green row
// background follow the change.
void TfrmPrzewidWykon::gridTypyJBDblClick() {
  db::Dataset& t = modulPW().qryKX_S_JB_TYPY;
  if (t.isEmpty()) return;
  const QString wpis = QStringLiteral(" ") + t.fieldByName(QStringLiteral("TYP_JB")).asString().trimmed() + QStringLiteral(", ");
  if (FTypyJednostek.contains(wpis)) FTypyJednostek.remove(wpis);
  else FTypyJednostek += wpis;
  gridTypyJB->viewport()->update();
}

// The type list is normalised before use. Example: " 1,  3, " is trimmed to "1,  3,", loses its
// spaces to become "1,3," and splits into "1" and "3".
void TfrmPrzewidWykon::DodajWykonClick() {
  TdtmPrzewidWykon& m = modulPW();
  QString lista = FTypyJednostek.trimmed();
  lista.remove(QLatin1Char(' '));
  const QStringList typy = lista.split(QLatin1Char(','), Qt::SkipEmptyParts);
  // The percentage counts only in mode 0. Commitment-based estimation needs the radio group
  // enabled, which depends on the register being installed, and option 1 chosen.
  const int procent = FTryb == 0 ? sedtNoweWyk->value() : 0;
  const bool zaang = RadioGroupSzacowanie->isEnabled() && RadioGroupSzacowanie->Indeks() == 1;
  const int wybor = std::max(0, rgNoweWyk->Indeks());
  // The date is stored in Okno before the call, because the module reads the window state through
  // Okno.
  Okno.DataNowego = dedtNoweWyk->date();
  {
    fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Proszę czekać..."), true);
    // On the first step the callback sets the number of steps to n; every call then advances the
    // progress by one.
    m.NoweWykonanie(rodzajNowego(), dedtNoweWyk->date(), procent, zaang, wybor, typy, [](int i, int n) {
      if (i == 0) fmCzekajObliczenia::UstawKrokiCzekaj(n);
      fmCzekajObliczenia::KrokCzekaj();
    });
  }
  btnNoweWykonanie->setChecked(false);
  UstawTryb();
  UstawPrzyciski();
}

void TfrmPrzewidWykon::btnZatwNaglClick() {
  TdtmPrzewidWykon& m = modulPW();
  // Nothing happens without a header or when the header already has status 9, even though the
  // button is normally disabled in both cases.
  if (!m.IdNaglowka() || m.StatusNaglowka() == 9) return;
  if (gui::messageBox().show(
          QStringLiteral("Uwaga zatwierdzenie jest operacją nieodwracalną!\rCzy chcesz  zatwierdzić wybrane Wykonanie?"),
          QStringLiteral("Potwierdzenie"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  {
    fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Trwa zatwierdzanie"));
    m.ZatwierdzWykonNagl();
  }
  // Approval leaves no positions to save.
  dmPrzewidWykon::ZmianyPozycji() = false;
  UstawPrzyciski();
}

void TfrmPrzewidWykon::btnNoweClick() {
  // The unit list is reopened so units added since the window opened can be chosen.
  modulPW().qryJB.close();
  modulPW().qryJB.open();
  if (!modulPW().kbmJBLookup.isActive()) modulPW().kbmJBLookup.open();
  pnlDodaj->setVisible(true);
}

void TfrmPrzewidWykon::btnDodajJednClick() {
  TdtmPrzewidWykon& m = modulPW();
  auto& wybor = m.kbmJBLookup;
  // A unit must be chosen in the lookup before anything is created.
  if (!wybor.isActive() || wybor.isEmpty() || wybor.fieldByName(QStringLiteral("ID_JB")).isNull()) {
    gui::messageBox().show(QStringLiteral("Wybierz jednostkę budżetową dla której chcesz zainicjować wykonanie!"), QString());
    return;
  }
  // The open edit is posted so the chosen unit is in the lookup dataset before the module is
  // called.
  if (wybor.isEditing()) wybor.post();
  const bool zaang = gbSzacowaniePlanu->isEnabled() && gbSzacowaniePlanu->Indeks() == 1;
  try {
    // On failure the panel is hidden and the buttons refreshed, then the error is rethrown for
    // uruchom to show.
    m.DodajJednostke(sedtWspolNowy->value(), zaang);
  } catch (...) {
    pnlDodaj->setVisible(false);
    UstawPrzyciski();
    throw;
  }
  m.OtworzPoziom(1);
  pnlDodaj->setVisible(false);
  UstawPrzyciski();
}

void TfrmPrzewidWykon::btnZatwJedClick() {
  modulPW().ZatwierdzWykonJednost(0);
  UstawPrzyciski();
}

void TfrmPrzewidWykon::btnCofnijClick() {
  modulPW().CofnijZatwierdzJedn();
  UstawPrzyciski();
}

void TfrmPrzewidWykon::btnUsunClick() {
  if (gui::messageBox().show(QStringLiteral("Czy napewno chcesz usunąć wybrane wykonanie?"), QStringLiteral("Potwierdzenie"),
                             gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  modulPW().UsunWykonJednost();
  UstawPrzyciski();
}

// Okno.Przeplyw is updated before refiltering, since the module reads the flow through Okno.
// Nothing more is done while the position dataset is closed. The open edit is finished first, so
// refiltering does not meet an unfinished row.
void TfrmPrzewidWykon::rgDWClick() {
  TdtmPrzewidWykon& m = modulPW();
  QWidget* s = pgctrlWykon->currentWidget();
  if (s == tabDW) Okno.Przeplyw = QString(QStringLiteral("DWS")).at(std::max(0, rgDW->Indeks()));
  if (s == tabPR) Okno.Przeplyw = QString(QStringLiteral("PR")).at(std::max(0, rgPR->Indeks()));
  if (!m.kbmKX_PWYK_J_POZ.isActive()) return;
  m.kbmKX_PWYK_J_POZ.checkBrowseMode();
  if (FPokazNiezgodnosci) m.PrzeliczSumyZrodel();
  m.kbmKX_PWYK_J_POZ.refilter();
  m.kbmKX_PWYK_J_POZ.first();
  m.kbmZadaniaK.refilter();
  m.PokazSumyZrodel();
  UstawPrzyciski();
}

// Both datasets leave edit mode before the save. When Zapis_PozWyk fails, the unsaved flag stays
// set and false is returned, so the page switch or the closing of the window is stopped.
bool TfrmPrzewidWykon::ZapiszPozycje() {
  TdtmPrzewidWykon& m = modulPW();
  m.kbmKX_PWYK_J_POZ.checkBrowseMode();
  m.kbmZadaniaK.checkBrowseMode();
  if (!m.Zapis_PozWyk(m.IdJednostkiDok())) return false;
  dmPrzewidWykon::ZmianyPozycji() = false;
  return true;
}

void TfrmPrzewidWykon::btnPrzelPonClick() {
  TdtmPrzewidWykon& m = modulPW();
  m.kbmKX_PWYK_J_POZ.checkBrowseMode();
  // 'F' is used on the inflow/outflow tab and 'R' otherwise. The estimation dialog receives the
  // same value.
  fmPrzewidWykon::PrzeplywPrzeliczenia() =
      pgctrlWykon->currentWidget() == tabPR ? QLatin1Char('F') : QLatin1Char('R');
  // Only a result of 1 marks the positions as changed. The source sums are refreshed whatever the
  // dialog returned.
  if (fmSzacowanie::PokazSzacowanie(fmPrzewidWykon::PrzeplywPrzeliczenia(), &m.kbmKX_PWYK_J_POZ, false) == 1)
    dmPrzewidWykon::ZmianyPozycji() = true;
  if (FPokazNiezgodnosci) m.PrzeliczSumyZrodel();
  m.kbmZadaniaK.refilter();
  m.PokazSumyZrodel();
}

// Adds a zero revenue line to the current unit document. The unit's working plan versions get the
// same zero line.
void TfrmPrzewidWykon::btnDodajClick() {
  TdtmPrzewidWykon& m = modulPW();
  TdtmMain& g = GlownyModulDanych();
  // The year comes from the main module's year list, or from RokWykonania when that list is empty.
  const int rok = g.qryLata.isEmpty() ? fmPrzewidWykon::RokWykonania().toInt()
                                      : g.qryLata.fieldByName(QStringLiteral("ROKB")).asString().trimmed().toInt();
  db::ReadOnlySqlQuery* wybory[] = {&m.ROQryDzial, &m.ROQryRozdzial, &m.ROQryPar, &m.ROQryPar4, &m.ROQryZadanie,
                                    &m.ROQryUchwaly};
  // The guard closes all six lookup queries on every way out, including the early returns and
  // errors below.
  const auto zamknij = qScopeGuard([&wybory] {
    for (db::ReadOnlySqlQuery* q : wybory) q->close();
  });
  // items valid at any time of the year
  for (db::ReadOnlySqlQuery* q : {&m.ROQryDzial, &m.ROQryRozdzial, &m.ROQryPar, &m.ROQryZadanie}) {
    q->close();
    q->setParam(QStringLiteral("DPOCZ"), QDate(rok, 12, 31));
    q->setParam(QStringLiteral("DKON"), QDate(rok, 1, 1));
  }
  m.ROQryZadanie.setParam(QStringLiteral("ID_JB"), m.IdJB());
  m.ROQryUchwaly.close();
  m.ROQryUchwaly.setParam(QStringLiteral("ROKB"), QString::number(rok));
  for (db::ReadOnlySqlQuery* q : wybory) q->open();
  fmPrzewidWykon::PrzeplywPrzeliczenia() = QLatin1Char(' ');
  // Anything other than a result of 1 from the dialog cancels the addition.
  if (fmSzacowanie::PokazSzacowanie(QLatin1Char(' '), &m.kbmKX_PWYK_J_POZ, true) != 1) return;
  auto wartosc = [](db::Dataset& q, const char* pole) {
    return q.isEmpty() ? QVariant() : q.fieldByName(QString::fromLatin1(pole)).value();
  };
  const QVariant dzial = wartosc(m.ROQryDzial, "DZIAL"), rozdzial = wartosc(m.ROQryRozdzial, "ROZDZIAL"),
                 par = wartosc(m.ROQryPar, "PAR"), par4 = wartosc(m.ROQryPar4, "PAR4");
  // A classification with any missing level adds nothing. So does a task-and-classification
  // revenue line that the document already holds.
  if (dzial.isNull() || rozdzial.isNull() || par.isNull() || par4.isNull()) return;
  const int zadanie = m.ROQryZadanie.isEmpty() ? 0 : m.ROQryZadanie.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
  auto& p = m.kbmKX_PWYK_J_POZ;
  p.checkBrowseMode();
  if (p.locate(QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA;PRZEPLYW"),
               {dzial, rozdzial, par, par4, zadanie, QStringLiteral("D")}))
    return;
  // a zero line in the unit's working versions of the chosen resolution and of next year's
  // budget projects; approved versions stay as adopted
  if (!m.ROQryUchwaly.isEmpty()) {
    db::Statement wersje(GlownyModulDanych().DB,
                         QStringLiteral("select IDSPRAW from KX_BUDZET_J where ID_JB=:ID_JB and STATUS=1 and "
                                        "(ID_UCHWALY=:ID_UCHWALY or ID_UCHWALY in (select ID_UCHWALY from KX_UCHWALY where "
                                        "TYPSPR = 'KX' and PODTYP = 8 and ROKB = :ROK_NEXT))"));
    wersje.setParams({{QStringLiteral("ID_JB"), m.IdJB()},
                      {QStringLiteral("ID_UCHWALY"), m.ROQryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).value()},
                      {QStringLiteral("ROK_NEXT"), QString::number(rok + 1)}});
    wersje.execute();
    // The IDs are collected and the select statement closed before any insert runs, so no cursor
    // is left open while the rows are written.
    QList<QVariant> lista;
    while (wersje.next()) lista.append(wersje.value(0));
    wersje.close();
    for (const QVariant& idSpraw : lista)
      dmMain::WykonajSQL(QStringLiteral("INSERT INTO \"KX_BUDZET_J_POZ\" (\"IDD\", \"IDSPRAW\", \"ID_ZADANIA\", "
                                        "\"DZIAL\", \"ROZDZIAL\", \"PAR\", \"PAR4\", \"WARTOSC\", \"PRZEPLYW\", "
                                        "\"ID_ZRFIN\", \"ID_KONTR\", \"STAT_KONTR\") VALUES (0, :S, :Z, :DZ, :RO, :PA, "
                                        ":P4, 0, 'D', 0, 0, '')"),
                         true, false,
                         {{QStringLiteral("S"), idSpraw},
                          {QStringLiteral("Z"), zadanie},
                          {QStringLiteral("DZ"), dzial},
                          {QStringLiteral("RO"), rozdzial},
                          {QStringLiteral("PA"), par},
                          {QStringLiteral("P4"), par4}});
    // The plan lines are committed at once and do not wait for the positions to be saved.
    GlownyModulDanych().DB.commit();
  }
  // The new row gets a temporary key from the module and zero amounts. Task code and name are
  // filled only when a task was chosen. Posting marks the positions as unsaved.
  p.append();
  p.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).setValue(m.KluczTymczasowy());
  p.fieldByName(QStringLiteral("ID_PWYK_J")).setValue(m.IdJednostkiDok());
  p.fieldByName(QStringLiteral("PRZEPLYW")).setValue(QStringLiteral("D"));
  p.fieldByName(QStringLiteral("DZIAL")).setValue(dzial);
  p.fieldByName(QStringLiteral("ROZDZIAL")).setValue(rozdzial);
  p.fieldByName(QStringLiteral("PAR")).setValue(par);
  p.fieldByName(QStringLiteral("PAR4")).setValue(par4);
  p.fieldByName(QStringLiteral("ID_ZADANIA")).setValue(zadanie);
  p.fieldByName(QStringLiteral("WARTOSC")).setValue(0.0);
  p.fieldByName(QStringLiteral("budWARTOSC")).setValue(0.0);
  if (zadanie) {
    p.fieldByName(QStringLiteral("sKOD_Z")).setValue(m.ROQryZadanie.fieldByName(QStringLiteral("KOD_Z")).value());
    p.fieldByName(QStringLiteral("sNazwa_Zad")).setValue(m.ROQryZadanie.fieldByName(QStringLiteral("NAZWA")).value());
  }
  p.post();
  dmPrzewidWykon::ZmianyPozycji() = true;
}

// The sources table is opened the first time the panel is used. Sums are refreshed whether the
// panel is being shown or hidden.
void TfrmPrzewidWykon::chkEdZadKClick() {
  pnlEdZadK->setVisible(chkEdZadK->isChecked());
  if (!modulPW().tblZrFin.isActive()) modulPW().tblZrFin.open();
  modulPW().PokazSumyZrodel();
}

// Turning the option on recalculates the source sums before the repaint colours the rows.
void TfrmPrzewidWykon::cbPokazNiezgodnosciClick() {
  FPokazNiezgodnosci = cbPokazNiezgodnosci->isChecked();
  if (FPokazNiezgodnosci) modulPW().PrzeliczSumyZrodel();
  rxgridWykPozDW->viewport()->update();
}

// The sums are shown first, then the module copies the sources sum into the position, which leaves
// the positions unsaved.
void TfrmPrzewidWykon::ButtonSumaZrFinClick() {
  modulPW().PokazSumyZrodel();
  modulPW().PrzepiszSumeZrodel();
  dmPrzewidWykon::ZmianyPozycji() = true;
}

// The window's mode becomes the print's kind; the first argument is unused by DrukujWykonanie.
void TfrmPrzewidWykon::btnPrintClick() { fmPWykDruk::DrukujWykonanie(0, FTryb); }

void TfrmPrzewidWykon::btnUnZClick() {
  // The right is checked again here, not only through the button's visibility.
  if (!UnZDostepne()) return;
  if (gui::messageBox().show(QStringLiteral("Status \"zatwierdzone \" zostanie zniesiony!!!\nTa operacja jest niebezpieczna "
                                            "!!!\n\n\nCzy chcesz kontynuować ?"),
                             QStringLiteral("Potwierdzenie"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  modulPW().CofnijZatwierdzenieNaglowka();
  UstawPrzyciski();
}

// The first header is used and the unit level opened before the unit is searched. The flow picks
// the option: D, W and S choose 0, 1 and 2 on the revenue/expenditure tab, and P chooses 0 on the
// other tab. Any other value, "R" or an empty one, chooses index 1 there.
void TfrmPrzewidWykon::PokazJednostke(int idJB, const QString& przeplyw) {
  TdtmPrzewidWykon& m = modulPW();
  m.qryKX_PWYK.first();
  m.OtworzPoziom(1);
  if (m.qryKX_PWYK_J.locate(QStringLiteral("ID_JB"), idJB)) {
    const QString f = przeplyw.trimmed().toUpper();
    const bool dw = f == QLatin1String("D") || f == QLatin1String("S") || f == QLatin1String("W");
    if (dw) rgDW->UstawIndeks(f == QLatin1String("D") ? 0 : f == QLatin1String("W") ? 1 : 2);
    else rgPR->UstawIndeks(f == QLatin1String("P") ? 0 : 1);
    // The switch is made under zmianaStrony_, so the header and unsaved-positions guard of the tab
    // handler is skipped. The page work then runs directly.
    zmianaStrony_ = true;
    pgctrlWykon->setCurrentWidget(dw ? tabDW : tabPR);
    poprzedniaStrona_ = pgctrlWykon->currentIndex();
    zmianaStrony_ = false;
    pgctrlWykonChange();
    rgDWClick();
  } else {
    // When the unit is not found, the window shows the unit tab before the warning.
    zmianaStrony_ = true;
    pgctrlWykon->setCurrentWidget(tabWykonJedn);
    poprzedniaStrona_ = pgctrlWykon->currentIndex();
    zmianaStrony_ = false;
    pgctrlWykonChange();
    gui::messageBox().show(QStringLiteral("Brak jednostki w przewidywanym wykonaniu!"), QStringLiteral("OSTRZEŻENIE"));
  }
}

bool TfrmPrzewidWykon::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  auto* g = qobject_cast<gui::DbGrid*>(obiekt);
  // keys of a cell being edited go to its editor, so the grid sees Enter only between edits
  if (g && zdarzenie->type() == QEvent::KeyPress) {
    const int klawisz = static_cast<QKeyEvent*>(zdarzenie)->key();
    if (klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter) {
      uruchom([g] {
        db::Dataset* ds = g->dataset();
        if (!ds || !ds->isActive()) return;
        ds->checkBrowseMode();
        ds->next();
      });
      return true;
    }
  }
  return QDialog::eventFilter(obiekt, zdarzenie);
}

// Unsaved positions are offered for saving; a failed save keeps the window open.
void TfrmPrzewidWykon::done(int r) {
  // Answering No drops the unsaved flag. Only a failed save stops the window from closing.
  if (dmPrzewidWykon::ZmianyPozycji()) {
    if (gui::messageBox().show(QStringLiteral("Pozycje wykonania uległy zmianie! Czy chcesz zapisać zmiany?"),
                               QStringLiteral("Potwierdzenie"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes) {
      bool ok = false;
      uruchom([&] { ok = ZapiszPozycje(); });
      if (!ok) return;
    }
    dmPrzewidWykon::ZmianyPozycji() = false;
  }
  TdtmPrzewidWykon& m = modulPW();
  // The notes and any open header or unit edit are committed. An error here is shown, but the
  // window still closes.
  uruchom([&] {
    RxDBRichEdit1->Zatwierdz();
    rxDBUwagiJed->Zatwierdz();
    if (m.qryKX_PWYK.isEditing()) m.qryKX_PWYK.post();
    if (m.qryKX_PWYK_J.isActive() && m.qryKX_PWYK_J.isEditing()) m.qryKX_PWYK_J.post();
  });
  QDialog::done(r);
}
