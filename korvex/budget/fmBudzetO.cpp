/*
 * Builds and drives the organ-budget window, a tab dialog with five pages: the organ's plan
 * versions, the unit plans chosen into a version, the computed organ plan with its screen filter
 * and per-type totals, reports and prints, and start-of-year states. The window shares state with
 * the data module through FOkno, which the constructor registers with dmBudzetO::UstawOkno and the
 * destructor removes; its callbacks let the module refresh the version buttons and the chosen-plan
 * count. FormShow must run after the data module exists, because M() dereferences it unchecked. A
 * page-change guard keeps the user on the versions page until a version is current, and on the
 * unit-plans page while marks are unsaved. "Licz plan organu" reveals the plan and print pages,
 * and each change of version hides them again.
 */
#include "korvex/budget/fmBudzetO.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Util.h"
#include "korvex/budget/BudzetODrukWykonanie.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetODruk.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

namespace {

// Creates a button owned by rodzic, gives it an object name so it can be found by name, and
// appends it to uklad; the caller only keeps the pointer for connections.
QPushButton* przycisk(QWidget* rodzic, QLayout* uklad, const QString& tekst, const char* nazwa) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(QString::fromLatin1(nazwa));
  uklad->addWidget(b);
  return b;
}

// When test arguments have been stored through fmBudzetO::ArgumentyTestowe, the administrator mode
// is decided from them; otherwise the default Util check runs.
bool administrator() {
  const std::optional<QStringList>& a = fmBudzetO::ArgumentyTestowe();
  return a ? Util::TrybAdministratora(*a) : Util::TrybAdministratora();
}

// Marks of the unit plans changed and not stored: may they be given up?
bool utrataZmian() {
  // Returns true only for Yes, meaning the unsaved marks may be dropped; the "\r" characters act
  // as line breaks in the message text.
  return gui::messageBox().show(
             QStringLiteral("UWAGA\rDokonano zmian w przypisaniu budżetów jednostkowych.\rAby te zmiany zostały "
                            "zapamiętane, należy wcisnąć przycisk\r[Zapisz] lub [Zapisz jako nową wersję]\r\rOpuszczenie "
                            "tej zakładki ozanacza utratę wprowadzonych zmian!\rCzy chcesz kontynuować?"),
             QStringLiteral("PYTANIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes;
}

// Zero places by default gives whole amounts; PokazRazem passes 2 when "w groszach" is ticked, and
// the totals grid always uses the default.
QString kwotaEkranu(Currency c, int miejsca = 0) { return c.format(miejsca, QLatin1Char(' '), QLatin1Char(',')); }

// "Pokaż projekty": the three status boxes (all ticked but the archived one), the choice of
// finished or unfinished ones and "Zastosuj".
QGroupBox* ramkaProjektow(QWidget* rodzic, QCheckBox*& ost, QCheckBox*& rob, QCheckBox*& arch, QRadioButton** rg,
                          QPushButton*& zastosuj, const char* nazwa) {
  // rg must point to an array of at least three radio buttons, which are filled here in the order
  // "wszystkie", "zakończone", "niezakończone"; wybranaOpcja relies on that order.
  auto* g = new QGroupBox(QStringLiteral("Pokaż projekty"), rodzic);
  g->setObjectName(QString::fromLatin1(nazwa));
  auto* l = new QHBoxLayout(g);
  ost = new QCheckBox(QStringLiteral("wersja ostateczna"), g);
  rob = new QCheckBox(QStringLiteral("wersja robocza"), g);
  arch = new QCheckBox(QStringLiteral("wersja robocza archiwalna"), g);
  ost->setChecked(true);
  rob->setChecked(true);
  for (QCheckBox* c : {ost, rob, arch}) l->addWidget(c);
  auto* zak = new QGroupBox(g);
  auto* lz = new QHBoxLayout(zak);
  const char* teksty[] = {"wszystkie", "zakończone", "niezakończone"};
  for (int i = 0; i < 3; ++i) {
    rg[i] = new QRadioButton(QString::fromUtf8(teksty[i]), zak);
    lz->addWidget(rg[i]);
  }
  rg[0]->setChecked(true);
  l->addWidget(zak);
  zastosuj = new QPushButton(QStringLiteral("Zastosuj"), g);
  l->addWidget(zastosuj);
  return g;
}

// Maps the ticked boxes to version status codes. The final box stands for statuses 0 and 9 (9 is
// the adopted status tested in uchwalona), the working box for 1 and the archive box for 10. The
// default ticks give {0, 9, 1}, and no ticks give an empty set.
QSet<int> statusyRamki(const QCheckBox* ost, const QCheckBox* rob, const QCheckBox* arch) {
  QSet<int> s;
  if (ost->isChecked()) s << 0 << 9;
  if (rob->isChecked()) s << 1;
  if (arch->isChecked()) s << 10;
  return s;
}

// Returns the index of the checked radio button, 0 to 2; when none is checked it falls back to 0,
// the "wszystkie" choice set when the frame is built.
int wybranaOpcja(QRadioButton* const* rg) {
  for (int i = 0; i < 3; ++i)
    if (rg[i]->isChecked()) return i;
  return 0;
}

// Double clicks on a picture.
class DwuklikObrazka : public QObject {
 public:
  // The filter is a child of the watched object, so it is deleted together with that object.
  DwuklikObrazka(QObject* rodzic, std::function<void()> f) : QObject(rodzic), f_(std::move(f)) {}

 protected:
  // A double click runs the callback and is consumed, so the watched widget never sees it; every
  // other event is passed on unchanged.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) {
      f_();
      return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> f_;
};

}  // namespace

// Only builds the widgets and their connections; datasets are bound later in FormShow, because the
// data module may not exist yet.
TfrmBudzetO::TfrmBudzetO(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBudzetO"));
  setWindowTitle(QStringLiteral("Budżet organu"));
  resize(1000, 640);
  auto* uklad = new QVBoxLayout(this);
  pgCtrl0 = new QTabWidget(this);
  uklad->addWidget(pgCtrl0);
  {
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    btnZamknij = przycisk(this, dol, QStringLiteral("&Zamknij"), "btnZamknij");
    btnZamknij->setAutoDefault(false);
    // Closing rejects the dialog, so the dialog's result is never Accepted through this button.
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    uklad->addLayout(dol);
  }

  // ---- versions
  tabPlany = new QWidget;
  auto* lp = new QVBoxLayout(tabPlany);
  gridWersje = new gui::DbGrid(tabPlany);
  gridWersje->setObjectName(QStringLiteral("gridWersje"));
  gridWersje->setReadOnly(true);
  gridWersje->setRowSelect(true);
  gridWersje->addColumn(QStringLiteral("c_status"), QStringLiteral("Status"));
  gridWersje->addColumn(QStringLiteral("WERSJA"), QStringLiteral("Wersja"));
  gridWersje->addColumn(QStringLiteral("DATAROZP"), QStringLiteral("Rozpoczęcie"));
  gridWersje->addColumn(QStringLiteral("DATAZATW"), QStringLiteral("Zatwierdzenie"));
  gridWersje->setContextMenuPolicy(Qt::CustomContextMenu);
  // The version grid's context menu offers only the formal verification, the same action as the
  // "Weryfikacja ..." button.
  connect(gridWersje, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Weryfikacja ..."), this, [this] { Weryfikacja(); });
    menu.exec(gridWersje->viewport()->mapToGlobal(p));
  });
  // A double click on a version jumps to the unit-plans page; the page guard below may send the
  // user back when no version is current.
  connect(gridWersje, &QAbstractItemView::doubleClicked, this, [this] { pgCtrl0->setCurrentWidget(tabPlanyJ); });
  // The style helper gets the row's status, whether the version is approved (DATAZATW set), and
  // whether this cell is an empty approval date, so that single cell can be styled on its own.
  gridWersje->setCellStyle([this](db::Dataset& ds, const db::Field& f, int, gui::CellStyle& st) {
    fmBudzetO::StylWersji(ds.fieldByName(QStringLiteral("STATUS")).asInteger(),
                          !ds.fieldByName(QStringLiteral("DATAZATW")).isNull(),
                          f.name() == QLatin1String("DATAZATW") && f.isNull(), palette(), st);
  });
  lp->addWidget(gridWersje);
  // Fills the version-filter widgets; ZastosujWersje reads them again whenever "Zastosuj" is
  // pressed.
  gbProjekty = ramkaProjektow(tabPlany, cbWerOst, cbWerRob, cbWerArch, rgProjZak, btnZastosuj, "gbProjekty");
  connect(btnZastosuj, &QPushButton::clicked, this, [this] { ZastosujWersje(); });
  lp->addWidget(gbProjekty);
  auto* pw = new QHBoxLayout;
  btnNowaZmiana = przycisk(tabPlany, pw, QStringLiteral("Nowa zmiana"), "btnNowaZmiana");
  btnOstateczna = przycisk(tabPlany, pw, QStringLiteral("Wersja ostateczna"), "btnOstateczna");
  btnArchiwum = przycisk(tabPlany, pw, QStringLiteral("Przenieś do archiwum"), "btnArchiwum");
  btnUsun = przycisk(tabPlany, pw, QStringLiteral("Usuń wersję"), "btnUsun");
  btnZatwierdz = przycisk(tabPlany, pw, QStringLiteral("Zatwierdź"), "btnZatwierdz");
  // "!" undoes the adoption of a version; it is hidden at the end of the constructor and shown
  // again in FormShow only for an administrator.
  btnCofnij = przycisk(tabPlany, pw, QStringLiteral("!"), "btnCofnij");
  btnWeryfikacja = przycisk(tabPlany, pw, QStringLiteral("Weryfikacja ..."), "btnWeryfikacja");
  lp->addLayout(pw);
  connect(btnNowaZmiana, &QPushButton::clicked, this, [this] { NowaZmiana(); });
  connect(btnOstateczna, &QPushButton::clicked, this, [this] { WersjaOstateczna(); });
  connect(btnArchiwum, &QPushButton::clicked, this, [this] { DoArchiwum(); });
  connect(btnUsun, &QPushButton::clicked, this, [this] { UsunWersje(); });
  connect(btnZatwierdz, &QPushButton::clicked, this, [this] { Zatwierdz(); });
  connect(btnCofnij, &QPushButton::clicked, this, [this] { CofnijUchwalenie(); });
  connect(btnWeryfikacja, &QPushButton::clicked, this, [this] { Weryfikacja(); });
  pgCtrl0->addTab(tabPlany, QStringLiteral("Plany organu"));

  // ---- unit plans
  tabPlanyJ = new QWidget;
  auto* lj = new QVBoxLayout(tabPlanyJ);
  gridPlanyJ = new gui::DbGrid(tabPlanyJ);
  gridPlanyJ->setObjectName(QStringLiteral("gridPlanyJ"));
  gridPlanyJ->setReadOnly(true);
  gridPlanyJ->setRowSelect(true);
  gridPlanyJ->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Jednostka"));
  gridPlanyJ->addColumn(QStringLiteral("c_Status"), QStringLiteral("Status"));
  gridPlanyJ->addColumn(QStringLiteral("WERSJA"), QStringLiteral("Wersja"));
  gridPlanyJ->addColumn(QStringLiteral("DATAROZP"), QStringLiteral("Rozpoczęcie"));
  gridPlanyJ->addColumn(QStringLiteral("DATAZATW"), QStringLiteral("Zatwierdzenie"));
  gridPlanyJ->addColumn(QStringLiteral("wybrany"), QStringLiteral("Do planu"));
  // A double click toggles the "wybrany" mark of the current unit plan, subject to the read-only
  // checks in PrzelaczPlan.
  connect(gridPlanyJ, &QAbstractItemView::doubleClicked, this, [this] { PrzelaczPlan(); });
  lj->addWidget(gridPlanyJ);
  gbProjektyJ = ramkaProjektow(tabPlanyJ, cbJedOst, cbJedRob, cbJedArch, rgJedZak, btnZastosujJ, "gbProjektyJ");
  connect(btnZastosujJ, &QPushButton::clicked, this, [this] { ZastosujPlanyJ(); });
  lj->addWidget(gbProjektyJ);
  // A hidden panel that lists, for each unit, its final version and its highest working version;
  // "Pokaż wersje" toggles it and OK hides it.
  PanelVer = new QWidget(tabPlanyJ);
  PanelVer->setObjectName(QStringLiteral("PanelVer"));
  auto* lv = new QVBoxLayout(PanelVer);
  RxDBGrid3 = new gui::DbGrid(PanelVer);
  RxDBGrid3->setObjectName(QStringLiteral("RxDBGrid3"));
  RxDBGrid3->setReadOnly(true);
  RxDBGrid3->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Jenostka"));
  RxDBGrid3->addColumn(QStringLiteral("Ostat"), QStringLiteral("Wersja ostateczna"));
  RxDBGrid3->addColumn(QStringLiteral("RobVer"), QStringLiteral("Wersja robocza (max)"));
  // Only the Ostat column is styled, from whether the unit has a final version (non-blank text).
  RxDBGrid3->setCellStyle([](db::Dataset&, const db::Field& f, int, gui::CellStyle& st) {
    if (f.name() == QLatin1String("Ostat")) fmBudzetO::StylOstatecznej(!f.asString().trimmed().isEmpty(), st);
  });
  lv->addWidget(RxDBGrid3);
  BitBtn4 = new QPushButton(QStringLiteral("OK"), PanelVer);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  connect(BitBtn4, &QPushButton::clicked, PanelVer, &QWidget::hide);
  lv->addWidget(BitBtn4);
  PanelVer->hide();
  lj->addWidget(PanelVer);
  auto* pj = new QHBoxLayout;
  btnSetAll = przycisk(tabPlanyJ, pj, QStringLiteral("Zaznacz wszystkie"), "btnSetAll");
  btnUnSelAll = przycisk(tabPlanyJ, pj, QStringLiteral("Usuń zaznaczenie"), "btnUnSelAll");
  btnSetOst = przycisk(tabPlanyJ, pj, QStringLiteral("OSTAT"), "btnSetOst");
  btnPokazWersje = przycisk(tabPlanyJ, pj, QStringLiteral("Pokaż wersje"), "btnPokazWersje");
  connect(btnPokazWersje, &QPushButton::clicked, this, [this] { PokazWersje(); });
  lblWybJB = new QLabel(tabPlanyJ);
  lblWybJB->setObjectName(QStringLiteral("lblWybJB"));
  pj->addWidget(lblWybJB);
  pj->addStretch();
  btnLicz = przycisk(tabPlanyJ, pj, QStringLiteral("Licz plan organu"), "btnLicz");
  btnZapiszNowa = przycisk(tabPlanyJ, pj, QStringLiteral("Zapisz jako nową wersję"), "btnZapiszNowa");
  btnZapisz = przycisk(tabPlanyJ, pj, QStringLiteral("Zapisz"), "btnZapisz");
  lj->addLayout(pj);
  // ZaznaczPlany modes: 0 applies the per-unit "best version" rule, 1 clears every mark and 2
  // marks only final versions.
  connect(btnSetAll, &QPushButton::clicked, this, [this] { ZaznaczPlany(0); });
  connect(btnUnSelAll, &QPushButton::clicked, this, [this] { ZaznaczPlany(1); });
  connect(btnSetOst, &QPushButton::clicked, this, [this] { ZaznaczPlany(2); });
  connect(btnLicz, &QPushButton::clicked, this, [this] { LiczPlanOrganu(); });
  connect(btnZapiszNowa, &QPushButton::clicked, this, [this] { ZapiszWersje(true); });
  connect(btnZapisz, &QPushButton::clicked, this, [this] { ZapiszWersje(false); });
  pgCtrl0->addTab(tabPlanyJ, QStringLiteral("Plany jednostkowe"));

  // ---- the organ's plan
  tabPlanO = new QWidget;
  auto* lo = new QVBoxLayout(tabPlanO);
  auto* poziomy = new QHBoxLayout;
  // The level radios: tasks, paragraphs, sections and chapters.
  rbZ = new QRadioButton(QStringLiteral("zadania"), tabPlanO);
  rbP = new QRadioButton(QStringLiteral("paragrafy"), tabPlanO);
  rbD = new QRadioButton(QStringLiteral("działy"), tabPlanO);
  rbR = new QRadioButton(QStringLiteral("rozdziały"), tabPlanO);
  auto* gbPoziom = new QGroupBox(tabPlanO);
  auto* lpoz = new QHBoxLayout(gbPoziom);
  for (QRadioButton* r : {rbZ, rbP, rbD, rbR}) {
    lpoz->addWidget(r);
    // toggled fires for the radio being switched off as well as for the one switched on, so the
    // `on` check makes UstawPoziom run once per change.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UstawPoziom();
    });
  }
  // Checking the default here already emits toggled; UstawPoziom returns early while the data
  // module or the paragraph query is not ready.
  rbP->setChecked(true);
  auto* gbPrzeplyw = new QGroupBox(tabPlanO);
  auto* lprz = new QHBoxLayout(gbPrzeplyw);
  rbDo = new QRadioButton(QStringLiteral("Dochody"), gbPrzeplyw);
  rbWy = new QRadioButton(QStringLiteral("Wydatki"), gbPrzeplyw);
  rbDo->setChecked(true);
  for (QRadioButton* r : {rbDo, rbWy}) {
    lprz->addWidget(r);
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UstawPrzeplyw();
    });
  }
  poziomy->addWidget(gbPoziom);
  poziomy->addWidget(gbPrzeplyw);
  cbGroszeScr = new QCheckBox(QStringLiteral("w groszach"), tabPlanO);
  cbGroszeScr->setObjectName(QStringLiteral("cbGroszeScr"));
  connect(cbGroszeScr, &QCheckBox::toggled, this, [this] { UstawGrosze(); });
  poziomy->addWidget(cbGroszeScr);
  lo->addLayout(poziomy);
  pgPlanO = new QTabWidget(tabPlanO);
  auto* strona0 = new QWidget;
  auto* l0 = new QVBoxLayout(strona0);
  // One grid shows every level; UstawPoziom swaps its dataset and FSzareKolumny marks the columns
  // that do not apply to that level.
  GridPar = new gui::DbGrid(strona0);
  GridPar->setObjectName(QStringLiteral("GridPar"));
  GridPar->setReadOnly(true);
  {
    // amounts 118 pixels wide, ratios 63
    const struct {
      const char* pole;
      const char* tytul;
      int szerokosc;
    } kolumny[] = {{"DZIAL", "Dział", 50},           {"ROZDZIAL", "Rozdział", 65},
                   {"PAR", "Paragraf", 65},          {"PAR4", "4 cyfra", 50},
                   {"KOD_Z", "Zadanie", 110},        {"Plan", "Plan", 118},
                   {"Zwiekszenie", "Zwiększenie", 118}, {"Zmniejszenie", "Zmniejszenie", 118},
                   {"Z_P", "% zmian", 63},           {"PlanUb", "Plan ub. roku", 118},
                   {"U_B", "% ub. roku", 63},        {"PlanWyk", "Przewidywane wykonanie", 118},
                   {"Wyk_P", "% wykonania", 63},     {"PlanZm", "Plan po zmianach", 118}};
    for (const auto& k : kolumny)
      GridPar->addColumn(QString::fromLatin1(k.pole), QString::fromUtf8(k.tytul), k.szerokosc);
  }
  l0->addWidget(GridPar);
  // FSzareKolumny is filled by UstawPoziom; the listed columns are painted in the button colour.
  GridPar->setCellStyle([this](db::Dataset&, const db::Field& f, int, gui::CellStyle& st) {
    if (FSzareKolumny.contains(f.name())) st.background = palette().color(QPalette::Button);
  });
  // The plan grid's pop-up menu: open the filter panel, toggle the stored filter on or off, and
  // print a working printout.
  PopupMenuFiltr = new QMenu(this);
  mnuParF = PopupMenuFiltr->addAction(QStringLiteral("Parametry filtrowania"), this, [this] { OtworzFiltr(); });
  mnuF = PopupMenuFiltr->addAction(QStringLiteral("Filtruj"), this, [this] { PrzelaczFiltr(); });
  // Qt switches a checkable action's state before it emits triggered, so PrzelaczFiltr reads the
  // new state from isChecked.
  mnuF->setCheckable(true);
  mnuPrint = PopupMenuFiltr->addAction(QStringLiteral("Wydruk roboczy"), this, [this] { mnuPrintClick(); });
  GridPar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(GridPar, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuFiltr->exec(GridPar->viewport()->mapToGlobal(p)); });
  pgPlanO->addTab(strona0, QStringLiteral("Dochody i wydatki"));
  pgPlanO->addTab(new QWidget, QStringLiteral("Przychody i rozchody"));
  auto* stronaR = new QWidget;
  auto* lr = new QVBoxLayout(stronaR);
  // The per-type totals table: a row change moves the FRazem cursor, a double click toggles the
  // row's mark, and every change repaints through PokazRazem.
  gridRAZEMGrJB = new QTableWidget(stronaR);
  gridRAZEMGrJB->setObjectName(QStringLiteral("gridRAZEMGrJB"));
  gridRAZEMGrJB->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridRAZEMGrJB->setSelectionBehavior(QAbstractItemView::SelectRows);
  connect(gridRAZEMGrJB, &QTableWidget::currentCellChanged, this, [this](int wiersz, int, int, int) {
    FRazem.Przewin(wiersz);
    PokazRazem();
  });
  connect(gridRAZEMGrJB, &QTableWidget::cellDoubleClicked, this, [this](int wiersz, int) {
    FRazem.Przelacz(wiersz);
    PokazRazem();
  });
  lr->addWidget(gridRAZEMGrJB);
  auto* pr = new QHBoxLayout;
  lblRazem = new QLabel(stronaR);
  lblRazem->setObjectName(QStringLiteral("lblRazem"));
  pr->addWidget(lblRazem);
  pr->addStretch();
  BtnMarkB = przycisk(stronaR, pr, QStringLiteral("Zaznacz budżetowe"), "BtnMarkB");
  btnUnMarkRAZEMTypyJB = przycisk(stronaR, pr, QStringLiteral("Usuń zaznaczenie"), "btnUnMarkRAZEMTypyJB");
  connect(BtnMarkB, &QPushButton::clicked, this, [this] {
    FRazem.ZaznaczBudzetowe(gridRAZEMGrJB->currentRow());
    PokazRazem();
  });
  connect(btnUnMarkRAZEMTypyJB, &QPushButton::clicked, this, [this] {
    FRazem.UsunZaznaczenie(gridRAZEMGrJB->currentRow());
    PokazRazem();
  });
  lr->addLayout(pr);
  pgPlanO->addTab(stronaR, QStringLiteral("RAZEM"));
  // Only page 0 shows the level radios. Page 1 relabels the flow radios as revenue and outgoings,
  // and page 2 hides the flow group altogether.
  connect(pgPlanO, &QTabWidget::currentChanged, this, [this](int strona) {
    const bool dw = strona == 0;
    rbZ->setVisible(dw);
    rbP->setVisible(dw);
    rbD->setVisible(dw);
    rbR->setVisible(dw);
    rbDo->setText(dw ? QStringLiteral("Dochody") : QStringLiteral("Przychody"));
    rbWy->setText(dw ? QStringLiteral("Wydatki") : QStringLiteral("Rozchody"));
    // parentWidget of rbDo is the gbPrzeplyw group box, so the whole flow choice is hidden on the
    // totals page.
    rbDo->parentWidget()->setVisible(strona != 2);
    if (strona == 1) {
      // the grid lives on the first page; revenue and outgoings show on the paragraph level
      pgPlanO->widget(1)->setLayout(new QVBoxLayout);
      pgPlanO->widget(1)->layout()->addWidget(GridPar);
    } else if (strona == 0 && GridPar->parentWidget() != pgPlanO->widget(0)) {
      static_cast<QVBoxLayout*>(pgPlanO->widget(0)->layout())->insertWidget(0, GridPar);
    }
    // The flow letter depends on the page, so it is recomputed on every switch except to the
    // totals page.
    if (strona != 2) UstawPrzeplyw();
    if (strona == 2) ZamknijFiltr();  // the panel filters the plan grid, not the totals
  });
  lo->addWidget(pgPlanO);
  // the screen filter, opened from the grid's pop-up menu
  scrlFiltr = new QGroupBox(QStringLiteral("Parametry filtrowania"), tabPlanO);
  scrlFiltr->setObjectName(QStringLiteral("scrlFiltr"));
  auto* lf = new QVBoxLayout(scrlFiltr);
  pgFiltr = new QTabWidget(scrlFiltr);
  tabFPodz = new QWidget;
  auto* lpd = new QGridLayout(tabFPodz);
  const struct {
    QCheckBox** cb;
    const char* tekst;
  } pola[] = {{&cbFiltrD, "Filtruj ten dział"},
              {&cbFiltrR, "Filtruj ten rozdział"},
              {&cbFiltrP, "Filtruj ten paragraf"},
              {&cbFiltrP4, "Filtruj tę 4. cyfrę paragrafu"},
              {&cbFiltrZ, "Filtruj to zadanie (wg kodu)"}};
  // Five rows, one per position level: the read-only edit shows the value of the current
  // task-level row (filled by OtworzFiltr), and the box decides whether that value is filtered on.
  for (int i = 0; i < 5; ++i) {
    *pola[i].cb = new QCheckBox(QString::fromUtf8(pola[i].tekst), tabFPodz);
    edFiltr[i] = new QLineEdit(tabFPodz);
    edFiltr[i]->setReadOnly(true);
    lpd->addWidget(edFiltr[i], i, 0);
    lpd->addWidget(*pola[i].cb, i, 1);
    connect(*pola[i].cb, &QCheckBox::clicked, this, [this] { PodswietlStrony(); });
  }
  pgFiltr->addTab(tabFPodz, QStringLiteral("Podziałka"));
  // the kinds of tasks, and the task groups of the flow
  auto stronaListy = [this](QWidget*& strona, QCheckBox*& cb, const char* tekst, gui::DbGrid*& siatka, const char* nazwa) {
    strona = new QWidget;
    auto* l = new QVBoxLayout(strona);
    cb = new QCheckBox(QString::fromUtf8(tekst), strona);
    connect(cb, &QCheckBox::clicked, this, [this] { PodswietlStrony(); });
    l->addWidget(cb);
    siatka = new gui::DbGrid(strona);
    siatka->setObjectName(QString::fromLatin1(nazwa));
    siatka->setReadOnly(true);
    siatka->setRowSelect(true);
    siatka->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"));
    siatka->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"));
    l->addWidget(siatka);
  };
  stronaListy(tabFZ_WZP, cbFiltrZwzp, "Filtruj wskazany rodzaj zadań", gridFTypZ, "gridFTypZ");
  pgFiltr->addTab(tabFZ_WZP, QStringLiteral("Zadania"));
  stronaListy(tabFGrpZ, cbFiltrGrpZ, "Filtruj wskazaną grupę zadań", gridFGrpZ, "gridFGrpZ");
  pgFiltr->addTab(tabFGrpZ, QStringLiteral("Grupy zadań"));
  tabFTypyJ = new QWidget;
  auto* ltj = new QVBoxLayout(tabFTypyJ);
  cbFiltrTypyJ = new QCheckBox(QStringLiteral("Filtruj wskazane typy jednostek"), tabFTypyJ);
  connect(cbFiltrTypyJ, &QCheckBox::clicked, this, [this] { PodswietlStrony(); });
  ltj->addWidget(cbFiltrTypyJ);
  // Rows are filled in FormShow with a checkable type code in column 0; ZapiszFiltr collects the
  // ticked codes.
  gridTypyJf = new QTableWidget(0, 2, tabFTypyJ);
  gridTypyJf->setObjectName(QStringLiteral("gridTypyJf"));
  gridTypyJf->setHorizontalHeaderLabels({QStringLiteral("Typ"), QStringLiteral("Nazwa")});
  gridTypyJf->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ltj->addWidget(gridTypyJf);
  auto* btn0gridTypyJf = new QPushButton(QStringLiteral("Usuń zaznaczenie"), tabFTypyJ);
  btn0gridTypyJf->setObjectName(QStringLiteral("btn0gridTypyJf"));
  connect(btn0gridTypyJf, &QPushButton::clicked, this, [this] {
    for (int w = 0; w < gridTypyJf->rowCount(); ++w) gridTypyJf->item(w, 0)->setCheckState(Qt::Unchecked);
  });
  ltj->addWidget(btn0gridTypyJf);
  pgFiltr->addTab(tabFTypyJ, QStringLiteral("Typ jednostki"));
  lf->addWidget(pgFiltr);
  auto* pf = new QHBoxLayout;
  BitBtn5 = przycisk(scrlFiltr, pf, QStringLiteral("OK"), "BitBtn5");
  BitBtn7 = przycisk(scrlFiltr, pf, QStringLiteral("Anuluj"), "BitBtn7");
  btnFiltrOn = przycisk(scrlFiltr, pf, QStringLiteral("Filtruj"), "btnFiltrOn");
  btnFiltrOff = przycisk(scrlFiltr, pf, QStringLiteral("Nie filtruj"), "btnFiltrOff");
  btnFiltrCzysc = przycisk(scrlFiltr, pf, QStringLiteral("Czyść"), "btnFiltrCzysc");
  lf->addLayout(pf);
  // OK closes the panel and stores the boxes; Anuluj only closes, so FFiltr keeps its earlier
  // state while the boxes keep the unsaved ticks.
  connect(BitBtn5, &QPushButton::clicked, this, [this] {
    ZamknijFiltr();
    ZapiszFiltr();
  });
  connect(BitBtn7, &QPushButton::clicked, this, [this] { ZamknijFiltr(); });
  // "Filtruj" and "Nie filtruj" store the boxes as well and then recompute the grid with the
  // filter on or off.
  connect(btnFiltrOn, &QPushButton::clicked, this, [this] { Filtruj(true); });
  connect(btnFiltrOff, &QPushButton::clicked, this, [this] { Filtruj(false); });
  connect(btnFiltrCzysc, &QPushButton::clicked, this, [this] { CzyscFiltr(); });
  scrlFiltr->hide();
  lo->addWidget(scrlFiltr);
  pgCtrl0->addTab(tabPlanO, QStringLiteral("Plan organu"));

  tabDruk = new QWidget;
  auto* ld = new QVBoxLayout(tabDruk);
  Image1 = new QLabel(tabDruk);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));
  // Double clicks on the printer picture count towards opening the designer through FProjektant.
  Image1->installEventFilter(new DwuklikObrazka(Image1, [this] { KlikProjektanta(); }));
  ld->addWidget(Image1);
  // the administrator's band: the module's statements with their parameter values, read only
  scrlMaxSQL = new QGroupBox(QStringLiteral("SQL"), tabDruk);
  scrlMaxSQL->setObjectName(QStringLiteral("scrlMaxSQL"));
  auto* lq = new QGridLayout(scrlMaxSQL);
  cbqq = new QComboBox(scrlMaxSQL);
  cbqq->setObjectName(QStringLiteral("cbqq"));
  cbqq->addItems(fmBudzetO::NazwyZapytan());
  lq->addWidget(cbqq, 0, 0);
  auto* pokaz1 = new QPushButton(QStringLiteral("pokaż"), scrlMaxSQL);
  pokaz1->setObjectName(QStringLiteral("btnPokazQq"));
  connect(pokaz1, &QPushButton::clicked, this, [this] { PokazZapytanie(cbqq->currentText()); });
  lq->addWidget(pokaz1, 0, 1);
  Edit1 = new QLineEdit(scrlMaxSQL);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  lq->addWidget(Edit1, 1, 0);
  auto* pokaz2 = new QPushButton(QStringLiteral("pokaż"), scrlMaxSQL);
  pokaz2->setObjectName(QStringLiteral("btnPokazEdit1"));
  connect(pokaz2, &QPushButton::clicked, this, [this] { PokazZapytanie(Edit1->text()); });
  lq->addWidget(pokaz2, 1, 1);
  Label51 = new QLabel(scrlMaxSQL);
  Label51->setObjectName(QStringLiteral("Label51"));
  lq->addWidget(Label51, 0, 2);
  cbTrace = new QCheckBox(QStringLiteral("trace"), scrlMaxSQL);
  cbTrace->setObjectName(QStringLiteral("cbTrace"));
  // Each click, ticking or unticking, appends a blank line and a 70-dash rule to Memo2, separating
  // trace runs.
  connect(cbTrace, &QCheckBox::clicked, this, [this] {
    Slad(QString());
    Slad(QString(70, QLatin1Char('-')));
  });
  lq->addWidget(cbTrace, 1, 2);
  auto* pokaz4 = new QPushButton(QStringLiteral("pokaż"), scrlMaxSQL);
  pokaz4->setObjectName(QStringLiteral("btnMemo"));
  // Memo1 starts visible and Memo2 hidden, so each click swaps which of the two is shown.
  connect(pokaz4, &QPushButton::clicked, this, [this] {
    Memo1->setVisible(Memo1->isHidden());
    Memo2->setVisible(Memo2->isHidden());
  });
  lq->addWidget(pokaz4, 1, 3);
  Memo1 = new QPlainTextEdit(scrlMaxSQL);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo2 = new QPlainTextEdit(scrlMaxSQL);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  Memo2->hide();
  lq->addWidget(Memo1, 2, 0, 1, 4);
  lq->addWidget(Memo2, 3, 0, 1, 4);
  scrlMaxSQL->setVisible(administrator());
  ld->addWidget(scrlMaxSQL);
  ld->addStretch();
  pgCtrl0->addTab(tabDruk, QStringLiteral("Raporty i wydruki"));
  // The print page is built by its own form; the connection uses druk as context, so it is dropped
  // if druk is destroyed, and Przygotuj runs each time the print tab becomes current.
  TfrmBudzetODruk* druk = fmBudzetODruk::UtworzStrone(*this, tabDruk);
  connect(pgCtrl0, &QTabWidget::currentChanged, druk, [this, druk](int) {
    if (pgCtrl0->currentWidget() == tabDruk) druk->Przygotuj();
  });

  // ---- start-of-year states
  TabSheet2 = new QWidget;
  auto* ls = new QVBoxLayout(TabSheet2);
  // Only column 4 (VAL_R1) is editable; WczytajStany clears the edit flag on the other four.
  gridStP = new QTableWidget(0, 5, TabSheet2);
  gridStP->setObjectName(QStringLiteral("gridStP"));
  gridStP->setHorizontalHeaderLabels({QStringLiteral("KOD_JB"), QStringLiteral("NAZWA"), QStringLiteral("DZIAL"),
                                      QStringLiteral("ROZDZIAL"), QStringLiteral("VAL_R1")});
  // Writes an edited value back into FStany. Text that does not parse as an amount is ignored, so
  // FStany keeps its old value while the cell shows the typed text; rows past FStany are skipped.
  connect(gridStP, &QTableWidget::cellChanged, this, [this](int wiersz, int kolumna) {
    if (kolumna != 4 || wiersz >= FStany.Wiersze.size()) return;
    const std::optional<Currency> c = Currency::parse(gridStP->item(wiersz, 4)->text());
    if (c) FStany.Wiersze[wiersz].Wartosc = *c;
  });
  ls->addWidget(gridStP);
  auto* ps = new QHBoxLayout;
  btnWczytajStP = przycisk(TabSheet2, ps, QStringLiteral("Wczytaj"), "btnWczytajStP");
  btnZapiszStP = przycisk(TabSheet2, ps, QStringLiteral("Zapisz"), "btnZapiszStP");
  connect(btnWczytajStP, &QPushButton::clicked, this, [this] { WczytajStany(); });
  connect(btnZapiszStP, &QPushButton::clicked, this, [this] { ZapiszStany(); });
  ls->addLayout(ps);
  pgCtrl0->addTab(TabSheet2, QStringLiteral("Stany początkowe"));

  // Guards page changes. Sending the user back with setCurrentWidget emits currentChanged again,
  // and cofamStrone_ makes that nested call return at once.
  connect(pgCtrl0, &QTabWidget::currentChanged, this, [this](int) {
    QWidget* teraz = pgCtrl0->currentWidget();
    if (cofamStrone_) return;
    // the other pages work on a version: the act must have one first (the budget resolution's
    // page has no version buttons, so nobody is held there)
    if (poprzedniaStrona_ == tabPlany && teraz != tabPlany && !FBudzetowa && BiezacaWersja() == 0) {
      cofamStrone_ = true;
      pgCtrl0->setCurrentWidget(tabPlany);
      cofamStrone_ = false;
      return;
    }
    // Leaving the unit-plans page with unsaved marks asks first; answering No returns to the page.
    if (poprzedniaStrona_ == tabPlanyJ && teraz != tabPlanyJ && !opuszczaPlanyJ()) {
      cofamStrone_ = true;
      pgCtrl0->setCurrentWidget(tabPlanyJ);
      cofamStrone_ = false;
      return;
    }
    // Recorded only after both checks pass, so a refused change leaves the previous page as the
    // reference.
    poprzedniaStrona_ = teraz;
    if (teraz != tabPlanyJ || !dtmBudzetO()) return;
    // On entering the unit-plans page the plans are read again, the version filter is reapplied
    // and the count label is refreshed.
    M().WczytajPlanyJ();
    ZastosujPlanyJ();
    PokazLiczbeWybranych();
  });

  // Only right level 5 of P_BO enables the writing buttons; UstawPrzyciskiWersji can only refine
  // them while that right holds.
  const bool zapis = dmMain::Uprawnienie(QStringLiteral("P_BO")) == 5;
  for (QPushButton* b : {btnZapisz, btnZapiszNowa, btnNowaZmiana, btnOstateczna, btnArchiwum}) b->setEnabled(zapis);
  btnCofnij->setVisible(false);
  // "D" matches the defaults chosen above: page 0 and the first flow radio.
  FOkno.FPrzeplywEkranu = QStringLiteral("D");
  // Callbacks the data module can call on this window: refresh the version buttons along with the
  // pages that depend on the version, and refresh the chosen-plan count.
  FOkno.UstawPrzyciskiWersji = [this] {
    UstawPrzyciskiWersji();
    ZmianaWersji();
  };
  FOkno.PokazLiczbeWybranych = [this] { PokazLiczbeWybranych(); };
  dmBudzetO::UstawOkno(&FOkno);
}

TfrmBudzetO::~TfrmBudzetO() {
  // Removes the registration only if it still points at this window's FOkno, so a window
  // registered later keeps its own.
  if (dmBudzetO::Okno() == &FOkno) dmBudzetO::UstawOkno(nullptr);
}

// Requires the data module to exist; methods that may run earlier test dtmBudzetO() first.
TdtmBudzetO& TfrmBudzetO::M() const { return *dtmBudzetO(); }

// 0 means no current version, for an inactive query as well as an empty one.
int TfrmBudzetO::BiezacaWersja() const {
  db::SqlQuery& q = M().qryBudzetO;
  return q.isActive() && !q.isEmpty() ? q.fieldByName(QStringLiteral("IDSPRAW")).asInteger() : 0;
}

// Status 9 is the adopted status; an inactive or empty query counts as not adopted.
bool TfrmBudzetO::uchwalona() const {
  db::SqlQuery& q = M().qryBudzetO;
  return q.isActive() && !q.isEmpty() && q.fieldByName(QStringLiteral("STATUS")).asInteger() == 9;
}

// Reads the current resolution and binds the window to the data module; it must run before any
// page change, which relies on the datasets bound here.
void TfrmBudzetO::FormShow() {
  TdtmMain& m = GlownyModulDanych();
  const QVariant typ = m.qryUchwaly.isEmpty() ? QVariant() : m.qryUchwaly.fieldByName(QStringLiteral("TYPSPR")).value();
  const QVariant podtyp = m.qryUchwaly.isEmpty() ? QVariant() : m.qryUchwaly.fieldByName(QStringLiteral("PODTYP")).value();
  const QVariant status = m.qryUchwaly.isEmpty() ? QVariant() : m.qryUchwaly.fieldByName(QStringLiteral("STATUS")).value();
  // Every kind other than "KX" counts as a correction, including no resolution row at all: a null
  // type trims to "" and differs from "KX".
  FKorekta = typ.toString().trimmed() != QLatin1String("KX");
  // A podtyp of 0 marks the budget resolution itself; a null podtyp does not.
  FBudzetowa = !podtyp.isNull() && podtyp.toInt() == 0;
  const bool admin = administrator();
  // The undo button needs administrator mode, full P_Oper access and a resolution with status 0 or
  // 9.
  btnCofnij->setVisible(admin && dmMain::Uprawnienie(QStringLiteral("P_Oper")) == dmMain::DostepPelny && !status.isNull() &&
                        (status.toInt() == 0 || status.toInt() == 9));
  gridWersje->setDataset(&M().qryBudzetO);
  gridPlanyJ->setDataset(&M().memPlanyJ);
  // the tick of a unit with a final version
  M().memOJ_Sum.fieldByName(QStringLiteral("Ostat")).onGetText = [](db::Field& f, QString& t, bool) {
    t = f.asString().trimmed().isEmpty() ? QString() : QStringLiteral("✓");
  };
  RxDBGrid3->setDataset(&M().memOJ_Sum);
  if (dtmSlwB()) gridFTypZ->setDataset(&dtmSlwB()->tblS_GrupyZ);
  gridFGrpZ->setDataset(&M().qryS_GrpZ);
  {
    // Blocks the table's signals while it is refilled, so no cell handler sees half-built rows.
    const QSignalBlocker blokada(gridTypyJf);
    db::ReadOnlySqlQuery& t = M().tblTypyJB;
    gridTypyJf->setRowCount(0);
    for (t.first(); !t.eof(); t.next()) {
      const int w = gridTypyJf->rowCount();
      gridTypyJf->insertRow(w);
      auto* typ = new QTableWidgetItem(t.fieldByName(QStringLiteral("TYP_JB")).asString().trimmed());
      typ->setCheckState(Qt::Unchecked);
      gridTypyJf->setItem(w, 0, typ);
      gridTypyJf->setItem(w, 1, new QTableWidgetItem(t.fieldByName(QStringLiteral("NAZWA")).asString().trimmed()));
    }
  }
  // Passes the screen's flow letter to the module before the first filtering of versions.
  M().FPrzeplyw = FOkno.FPrzeplywEkranu;
  ZastosujWersje();
  M().qryBudzetO.first();
  // The plan, print and start-state pages stay hidden until a plan is computed or a version allows
  // them; ZmianaWersji below decides the start-state page.
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabPlanO), false);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabDruk), false);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(TabSheet2), false);
  // For the budget resolution the window is read-only: it opens on unit plans, hides the versions
  // page from non-administrators, and hides every selecting, saving and version button.
  if (FBudzetowa) {
    pgCtrl0->setCurrentWidget(tabPlanyJ);
    M().WczytajPlanyJ();
    if (!admin) pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabPlany), false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnZapisz, btnZapiszNowa, btnSetAll, btnUnSelAll, btnSetOst,
                                                      gbProjektyJ, btnPokazWersje, gbProjekty, btnNowaZmiana,
                                                      btnOstateczna, btnArchiwum, btnUsun, btnZatwierdz})
      w->setVisible(false);
  } else {
    pgCtrl0->setCurrentWidget(tabPlany);
  }
  // Seeds the page guard with the page actually shown, so the first user change is judged from it.
  poprzedniaStrona_ = pgCtrl0->currentWidget();
  UstawPrzyciskiWersji();
  ZmianaWersji();
  PokazLiczbeWybranych();
  // The "w groszach" choice persists in the Settings section of the session profile as "YES" or
  // "NO"; FormClose writes it back.
  if (Sesja().JestKonfiguracja()) {
    TProfile& ini = Sesja().Ini;
    ini.setSection(QStringLiteral("Settings"));
    ini.setEntry(QStringLiteral("BOrg_gr_scr"));
    cbGroszeScr->setChecked(ini.Text().trimmed() == QLatin1String("YES"));
  }
  // Runs even without a profile, so the amount formats always match the box.
  UstawGrosze();
}

void TfrmBudzetO::FormClose() {
  if (!Sesja().JestKonfiguracja()) return;
  TProfile& ini = Sesja().Ini;
  ini.setSection(QStringLiteral("Settings"));
  ini.setEntry(QStringLiteral("BOrg_gr_scr"));
  ini.setText(cbGroszeScr->isChecked() ? QStringLiteral("YES") : QStringLiteral("NO"));
}

// Nothing is done before the data module exists. The enabled state comes from
// fmBudzetO::PrzyciskiWersji, given whether the version is adopted and whether there is any
// version.
void TfrmBudzetO::UstawPrzyciskiWersji() {
  if (!dtmBudzetO()) return;
  const bool pusta = !M().qryBudzetO.isActive() || M().qryBudzetO.isEmpty();
  const fmBudzetO::TPrzyciskiWersji p = fmBudzetO::PrzyciskiWersji(uchwalona(), pusta);
  btnZatwierdz->setEnabled(p.Zatwierdz);
  btnUsun->setEnabled(p.UsunWersje);
  // Without right 5 of P_BO these three buttons keep the disabled state set in the constructor.
  if (dmMain::Uprawnienie(QStringLiteral("P_BO")) == 5) {
    btnNowaZmiana->setEnabled(p.NowaZmiana);
    btnOstateczna->setEnabled(p.WersjaOstateczna);
    btnArchiwum->setEnabled(p.DoArchiwum);
  }
  // an adopted version's plans are read-only
  if (!FBudzetowa) {
    // An adopted version hides the plan-choosing controls and closes the versions panel; OSTAT
    // additionally needs right 5.
    const bool wolno = !uchwalona();
    for (QWidget* w : std::initializer_list<QWidget*>{gbProjektyJ, btnSetAll, btnUnSelAll, btnPokazWersje})
      w->setVisible(wolno);
    btnSetOst->setVisible(wolno && dmMain::Uprawnienie(QStringLiteral("P_BO")) == 5);
    if (!wolno) PanelVer->hide();
  }
}

// Example: 3 chosen of 5 units reads "Wybrano: 3 z 5" in red; for the budget resolution only
// "Wybrano: 3" is shown, never in red.
void TfrmBudzetO::PokazLiczbeWybranych() {
  if (!dtmBudzetO()) return;
  const int wybrane = M().FLiczbaWybranych;
  QString t = QStringLiteral("Wybrano: ") + QString::number(wybrane);
  if (!FBudzetowa) t += QStringLiteral(" z ") + QString::number(M().FLiczbaJednostek);
  lblWybJB->setText(t);
  lblWybJB->setStyleSheet(!FBudzetowa && wybrane != M().FLiczbaJednostek ? QStringLiteral("color: red;") : QString());
}

// Reopens the version list and moves to idSpraw when it is non-zero; with 0 the reopened query
// stays on its first row.
void TfrmBudzetO::odswiezWersje(int idSpraw) {
  db::SqlQuery& q = M().qryBudzetO;
  q.close();
  q.open();
  if (idSpraw) q.locate(QStringLiteral("IDSPRAW"), idSpraw);
  UstawPrzyciskiWersji();
}

void TfrmBudzetO::zakonczWersje(bool ok, int idSpraw) {
  (void)ok;
  odswiezWersje(idSpraw);
}

// Saving with version 0 and no plans makes a new, empty version; a returned id of 0 leaves the
// cursor where the reopen put it, otherwise it moves to the last row.
void TfrmBudzetO::NowaZmiana() {
  const int idUchwaly = GlownyModulDanych().qryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger();
  const int id = fmBudzetO::ZapiszWersje(GlownyModulDanych().DB, idUchwaly, 0, {});
  odswiezWersje(id);
  if (id) M().qryBudzetO.last();
}

void TfrmBudzetO::WersjaOstateczna() {
  const int id = BiezacaWersja();
  zakonczWersje(fmBudzetO::UstawOstateczna(GlownyModulDanych().DB, id), id);
}

void TfrmBudzetO::DoArchiwum() {
  const int id = BiezacaWersja();
  zakonczWersje(fmBudzetO::Archiwizuj(GlownyModulDanych().DB, id), id);
}

// Asks only when there is a version. After deleting, the list is refreshed with 0, since the
// deleted id can no longer be located.
void TfrmBudzetO::UsunWersje() {
  const int id = BiezacaWersja();
  if (!id || gui::messageBox().show(QStringLiteral("Czy na pewno chcesz usunąć tę wersję ?"), QStringLiteral("PYTANIE"),
                                    gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  zakonczWersje(fmBudzetO::UsunWersje(GlownyModulDanych().DB, id), 0);
}

// Approval needs right level 2 of P_BO1.
void TfrmBudzetO::Zatwierdz() {
  // the right is checked again: the button may be stale
  if (dmMain::Uprawnienie(QStringLiteral("P_BO1")) != 2) return;
  const int id = BiezacaWersja();
  zakonczWersje(fmBudzetO::Zatwierdz(GlownyModulDanych().DB, id), id);
}

void TfrmBudzetO::Weryfikacja() {
  if (const int id = BiezacaWersja()) fmKontrolaB::PokazWeryfikacjeFormalna(id, 0);
}

// Needs a current adopted version and administrator mode, then an explicit Yes. On success the
// main module's resolutions query is reopened as well as the version list.
void TfrmBudzetO::CofnijUchwalenie() {
  const int id = BiezacaWersja();
  if (!id || !uchwalona() || !administrator()) return;
  if (gui::messageBox().show(QStringLiteral("Status \"uchwalona\" zostanie zniesiony!!!\nTa operacja jest niebezpieczna "
                                            "!!!\n\n\nCzy chcesz kontynuować ?"),
                             QStringLiteral("PYTANIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  const bool ok = fmBudzetO::CofnijUchwalenie(GlownyModulDanych().DB, id);
  if (ok) dmMain::OtworzPonownie(GlownyModulDanych().qryUchwaly);
  zakonczWersje(ok, id);
}

// The read-only checks run in a fixed order (budget resolution, approved, archived status 10,
// adopted status 9), and the first match decides the warning shown.
void TfrmBudzetO::PrzelaczPlan() {
  db::MemTable& p = M().memPlanyJ;
  if (p.isEmpty()) return;
  QString ostrzezenie;
  db::SqlQuery& w = M().qryBudzetO;
  if (FBudzetowa)
    ostrzezenie = QStringLiteral("Uchwała budżetowa - tylko do odczytu!!!");
  else if (w.isActive() && !w.isEmpty() && !w.fieldByName(QStringLiteral("DATAZATW")).isNull())
    ostrzezenie = QStringLiteral("Wersja zatwierdzona - tylko do odczytu!!!");
  else if (w.isActive() && !w.isEmpty() && w.fieldByName(QStringLiteral("STATUS")).asInteger() == 10)
    ostrzezenie = QStringLiteral("Wersja archiwalna - tylko do odczytu!!!");
  else if (uchwalona())
    ostrzezenie = QStringLiteral("Wersja uchwalona - tylko do odczytu!!!");
  if (!ostrzezenie.isEmpty()) {
    gui::messageBox().show(ostrzezenie, QStringLiteral("OSTRZEŻENIE"));
    return;
  }
  // The count is adjusted by one instead of being recounted, and StanWyboru 1 marks the choice as
  // unsaved for the page guard and for LiczPlanOrganu.
  const bool teraz = !p.fieldByName(QStringLiteral("wybrany")).asBoolean();
  p.edit();
  p.fieldByName(QStringLiteral("wybrany")).setValue(teraz);
  p.post();
  M().FLiczbaWybranych += teraz ? 1 : -1;
  M().StanWyboru = 1;
  PokazLiczbeWybranych();
}

// Collects the (IDSPRAW, ID_JB) pair of every marked plan. A new version is requested with id 0,
// otherwise the current version is rewritten; a returned 0 leaves the marks unsaved.
void TfrmBudzetO::ZapiszWersje(bool nowa) {
  db::MemTable& p = M().memPlanyJ;
  QList<fmBudzetO::TPlanJ> plany;
  for (p.first(); !p.eof(); p.next())
    if (p.fieldByName(QStringLiteral("wybrany")).asBoolean())
      plany.append({p.fieldByName(QStringLiteral("IDSPRAW")).asInteger(), p.fieldByName(QStringLiteral("ID_JB")).asInteger()});
  const int idUchwaly = GlownyModulDanych().qryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger();
  const int id = fmBudzetO::ZapiszWersje(GlownyModulDanych().DB, idUchwaly, nowa ? 0 : BiezacaWersja(), plany);
  if (!id) return;
  odswiezWersje(id);
  M().WczytajPlanyJ();
  // StanWyboru 2 records a saved choice, so leaving the page or computing asks nothing.
  M().StanWyboru = 2;
  PokazLiczbeWybranych();
}

// Rewrites the mark on every row and then recounts from the module, so a stale count is corrected.
void TfrmBudzetO::ZaznaczPlany(int tryb) {
  TdtmBudzetO& m = M();
  db::MemTable& p = m.memPlanyJ;
  for (p.first(); !p.eof(); p.next()) {
    bool wybrany = false;
    const int status = p.fieldByName(QStringLiteral("STATUS")).asInteger();
    // Mode 2 marks only final versions (status 0); mode 1 falls through both branches and clears
    // every mark.
    if (tryb == 2) {
      wybrany = status == 0;
    } else if (tryb == 0 && m.memOJ_Sum.locate(QStringLiteral("KOD_JB"), p.fieldByName(QStringLiteral("KOD_JB")).value())) {
      const bool maOstateczna = !m.memOJ_Sum.fieldByName(QStringLiteral("Ostat")).asString().trimmed().isEmpty();
      wybrany = maOstateczna ? status == 0
                             : status == 1 && QString::number(p.fieldByName(QStringLiteral("WERSJA")).asInteger()) ==
                                                  m.memOJ_Sum.fieldByName(QStringLiteral("RobVer")).asString().trimmed();
    }
    p.edit();
    p.fieldByName(QStringLiteral("wybrany")).setValue(wybrany);
    p.post();
  }
  p.first();
  m.FLiczbaWybranych = m.WybranePlany().size();
  m.StanWyboru = 1;
  PokazLiczbeWybranych();
}

// Computes the organ plan from the marked plans. With unsaved marks (StanWyboru 1) the user must
// first agree to give them up, and StanWyboru 3 then records that the plan was computed from an
// unsaved choice.
void TfrmBudzetO::LiczPlanOrganu() {
  TdtmBudzetO& m = M();
  if (m.StanWyboru == 1) {
    if (!utrataZmian()) return;
    m.StanWyboru = 3;
  }
  if (m.WybranePlany().isEmpty()) {
    gui::messageBox().show(QStringLiteral("Nie wskazano żadnego planu jednostkowego !!!"), QStringLiteral("BŁĄD"));
    return;
  }
  // The wait indicator lasts for the scope of this method.
  fmCzekajObliczenia::Czekaj czekaj(QString{});
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabPlanO), true);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabDruk), true);
  pgCtrl0->setCurrentWidget(tabPlanO);
  m.FPrzeplyw = FOkno.FPrzeplywEkranu;
  m.OtworzPlanOrganu();
  // the grid applies its columns' own visibility whenever it lays them out
  for (const char* pole : {"PlanUb", "U_B", "PlanWyk", "Wyk_P"}) {
    const int k = GridPar->columnOf(QString::fromLatin1(pole));
    if (k >= 0) GridPar->datasetModel()->column(k).visible = !FKorekta;
  }
  for (const char* pole : {"Zwiekszenie", "Zmniejszenie", "Z_P", "PlanZm"}) {
    const int k = GridPar->columnOf(QString::fromLatin1(pole));
    if (k >= 0) GridPar->datasetModel()->column(k).visible = FKorekta;
  }
  if (const int k = GridPar->columnOf(QStringLiteral("Plan")); k >= 0)
    GridPar->datasetModel()->column(k).title = FKorekta ? QStringLiteral("Plan\n(po zmianach)") : QStringLiteral("Plan");
  // The visibility and title changes above only take effect once the columns are refreshed.
  GridPar->refreshColumns();
  // The display formats are reapplied because OtworzPlanOrganu has just opened the level datasets.
  UstawGrosze();
  UstawPoziom();
  WypelnijRazem();
}

// Does nothing before the plan is computed. The dataset follows the level radio, except on page 1
// where paragraphs are always shown, e.g. "zadania" ticked on page 1 still gives qryBOrgPar.
void TfrmBudzetO::UstawPoziom() {
  if (!dtmBudzetO() || !M().qryBOrgPar.isActive()) return;
  fmCzekajObliczenia::Czekaj czekaj(QString{});
  TdtmBudzetO& m = M();
  db::Dataset* ds = rbZ->isChecked() ? static_cast<db::Dataset*>(&m.qryBOrg0)
                    : rbD->isChecked() ? static_cast<db::Dataset*>(&m.qryBOrgDzial)
                    : rbR->isChecked() ? static_cast<db::Dataset*>(&m.qryBOrgRozdz)
                                       : static_cast<db::Dataset*>(&m.qryBOrgPar);
  if (pgPlanO->currentIndex() == 1) ds = &m.qryBOrgPar;
  // The level is derived from the chosen dataset rather than the radios, so the page-1 override
  // also picks the paragraph level's grey columns.
  const fmBudzetO::TPoziom poziom = ds == &m.qryBOrg0       ? fmBudzetO::TPoziom::Zadania
                                    : ds == &m.qryBOrgDzial ? fmBudzetO::TPoziom::Dzialy
                                    : ds == &m.qryBOrgRozdz ? fmBudzetO::TPoziom::Rozdzialy
                                                            : fmBudzetO::TPoziom::Paragrafy;
  FSzareKolumny = fmBudzetO::SzareKolumny(poziom);
  // Rebinding only on a real change keeps the grid's state when the level stays the same.
  if (GridPar->dataset() != ds) GridPar->setDataset(ds);
  ds->first();
  GridPar->viewport()->update();
}

// The working printout takes the paragraph level with the resolution number and date and the
// version number; an inactive or empty query supplies nulls through pole.
void TfrmBudzetO::mnuPrintClick() {
  // the plan page must have been computed ("Licz plan organu")
  if (!dtmBudzetO() || !M().qryBOrgPar.isActive()) return;
  db::SqlQuery& u = GlownyModulDanych().qryUchwaly;
  db::SqlQuery& w = M().qryBudzetO;
  auto pole = [](db::SqlQuery& q, const char* n) {
    return q.isActive() && !q.isEmpty() ? q.fieldByName(QString::fromLatin1(n)).value() : QVariant();
  };
  report::Report r;
  try {
    BudzetODrukWykonanie::WydrukRoboczy(
        r, M().qryBOrgPar, Sesja().FrmPath,
        {pole(u, "NR_U").toString(), pole(w, "WERSJA").toString(), M().FPrzeplyw, pole(u, "DATA_U").toDate()});
    BudzetODrukWykonanie::RejestrujFunkcje(r, {});
    PodgladWydruku::PokazWydruk(r, this);
  } catch (const report::ReportError& e) {
    gui::messageBox().show(e.message(), QStringLiteral("BŁĄD"));
  }
}

// Sets one display format on every amount field of the four level datasets; a field missing from a
// dataset is skipped.
void TfrmBudzetO::UstawGrosze() {
  const QString format = fmBudzetO::FormatKwot(cbGroszeScr->isChecked());
  if (dtmBudzetO()) {
    TdtmBudzetO& m = M();
    for (db::Dataset* q : std::initializer_list<db::Dataset*>{&m.qryBOrg0, &m.qryBOrgPar, &m.qryBOrgDzial, &m.qryBOrgRozdz})
      for (const QString& pole : fmBudzetO::PolaKwotPoziomu())
        if (db::Field* f = q->findField(pole)) f->setDisplayFormat(format);
  }
  GridPar->viewport()->update();
  // Repaints the totals label too, whose precision also follows the box.
  PokazRazem();
}

// Sets the flow letter: D or W on page 0, P or R on the others. E.g. "Wydatki" ticked on page 0
// gives "W", and the first radio on page 1 gives "P".
void TfrmBudzetO::UstawPrzeplyw() {
  const bool dw = pgPlanO->currentIndex() == 0;
  FOkno.FPrzeplywEkranu = rbDo->isChecked() ? (dw ? QStringLiteral("D") : QStringLiteral("P"))
                                            : (dw ? QStringLiteral("W") : QStringLiteral("R"));
  if (dtmBudzetO()) {
    M().FPrzeplyw = FOkno.FPrzeplywEkranu;
    // The task-group list is refiltered even before a plan is computed, because it follows the
    // flow letter just set.
    if (M().qryS_GrpZ.isActive()) M().qryS_GrpZ.refilter();
  }
  if (!dtmBudzetO() || !M().qryBOrgPar.isActive()) return;
  fmCzekajObliczenia::Czekaj czekaj(QString{});
  // Reapplies FFiltr to the module's data for this flow and page, then re-binds the grid's level.
  fmBudzetO::ZastosujFiltr(FFiltr, FOkno, M(), FOkno.FPrzeplywEkranu, pgPlanO->currentIndex());
  UstawPoziom();
}

// The task-kind page is offered only for expenses on page 0. The group box is ticked when a group
// is stored for the current flow, and the grid is moved to that group.
void TfrmBudzetO::OtworzFiltr() {
  const bool wydatki = pgPlanO->currentIndex() == 0 && rbWy->isChecked();
  pgFiltr->setTabVisible(pgFiltr->indexOf(tabFZ_WZP), wydatki);
  pgFiltr->setCurrentWidget(tabFPodz);
  const int grupa = rbDo->isChecked() ? FFiltr.GrpZ_D : FFiltr.GrpZ_W;
  cbFiltrGrpZ->setChecked(grupa > 0);
  if (grupa > 0 && dtmBudzetO() && M().qryS_GrpZ.isActive()) M().qryS_GrpZ.locate(QStringLiteral("ID_GRZ"), grupa);
  db::ReadOnlySqlQuery* q = dtmBudzetO() ? &M().qryBOrg0 : nullptr;
  const char* pola[] = {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "KOD_Z"};
  // The edits always show the current row of the task level, whichever level the grid shows; an
  // empty or inactive query leaves them blank.
  for (int i = 0; i < 5; ++i)
    edFiltr[i]->setText(q && q->isActive() && !q->isEmpty()
                            ? q->fieldByName(QString::fromLatin1(pola[i])).asString().trimmed()
                            : QString());
  scrlFiltr->show();
  PodswietlStrony();
}

void TfrmBudzetO::ZamknijFiltr() { scrlFiltr->hide(); }

// Colours red the tab of every filter page with a ticked box and restores the text colour on the
// others.
void TfrmBudzetO::PodswietlStrony() {
  const fmBudzetO::TPodswietlenie p = fmBudzetO::Podswietlenie(
      cbFiltrD->isChecked(), cbFiltrR->isChecked(), cbFiltrP->isChecked(), cbFiltrP4->isChecked(), cbFiltrZ->isChecked(),
      cbFiltrZwzp->isChecked(), cbFiltrGrpZ->isChecked(), cbFiltrTypyJ->isChecked());
  const std::pair<QWidget*, bool> strony[] = {
      {tabFPodz, p.Podzialka}, {tabFZ_WZP, p.Zadania}, {tabFGrpZ, p.Grupy}, {tabFTypyJ, p.Typy}};
  for (const auto& [strona, on] : strony)
    pgFiltr->tabBar()->setTabTextColor(pgFiltr->indexOf(strona), on ? QColor(Qt::red) : palette().color(QPalette::WindowText));
}

// Copies the tick boxes into FFiltr; the stored values are then taken from the current rows, not
// from the edits.
void TfrmBudzetO::ZapiszFiltr() {
  FFiltr.cbDzial = cbFiltrD->isChecked();
  FFiltr.cbRozdz = cbFiltrR->isChecked();
  FFiltr.cbPar = cbFiltrP->isChecked();
  FFiltr.cbPar4 = cbFiltrP4->isChecked();
  FFiltr.cbKodZ = cbFiltrZ->isChecked();
  FFiltr.cbZwzp = cbFiltrZwzp->isChecked();
  FFiltr.cbGrpZ = cbFiltrGrpZ->isChecked();
  FFiltr.cbTypyJ = cbFiltrTypyJ->isChecked();
  // the position values come from the current row of the task level
  QVariantMap wiersz;
  db::ReadOnlySqlQuery* q = dtmBudzetO() ? &M().qryBOrg0 : nullptr;
  if (q && q->isActive() && !q->isEmpty())
    for (const char* pole : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "KOD_Z"})
      wiersz.insert(QString::fromLatin1(pole), q->fieldByName(QString::fromLatin1(pole)).value());
  // The group id of a grid's current row, or 0 when the grid has no active, non-empty dataset.
  auto biezacaGrupa = [](db::Dataset* ds) {
    return ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(QStringLiteral("ID_GRZ")).asInteger() : 0;
  };
  QStringList typy;
  for (int w = 0; w < gridTypyJf->rowCount(); ++w)
    if (gridTypyJf->item(w, 0)->checkState() == Qt::Checked) typy << gridTypyJf->item(w, 0)->text();
  // rbDo tells the helper which flow the chosen task group belongs to.
  fmBudzetO::ZapiszFiltr(FFiltr, wiersz, biezacaGrupa(gridFTypZ->dataset()), biezacaGrupa(gridFGrpZ->dataset()),
                         rbDo->isChecked(), typy, GlownyModulDanych().DB);
}

// Stores the boxes first, then keeps the menu tick in step with the chosen state before
// recomputing.
void TfrmBudzetO::Filtruj(bool wlacz) {
  ZapiszFiltr();
  FFiltr.Wlaczony = wlacz;
  mnuF->setChecked(wlacz);
  UstawPrzeplyw();
}

// Toggles the stored filter without reading the boxes, so unsaved ticks in the panel are ignored.
void TfrmBudzetO::PrzelaczFiltr() {
  FFiltr.Wlaczony = mnuF->isChecked();
  UstawPrzeplyw();
}

// Clears FFiltr and every box, then switches filtering off; Filtruj stores the cleared boxes
// again.
void TfrmBudzetO::CzyscFiltr() {
  fmBudzetO::CzyscFiltr(FFiltr);
  for (QCheckBox* cb : {cbFiltrD, cbFiltrR, cbFiltrP, cbFiltrP4, cbFiltrZ, cbFiltrZwzp, cbFiltrGrpZ, cbFiltrTypyJ})
    cb->setChecked(false);
  for (int w = 0; w < gridTypyJf->rowCount(); ++w) gridTypyJf->item(w, 0)->setCheckState(Qt::Unchecked);
  Filtruj(false);
  PodswietlStrony();
}

// Rebuilds the per-type totals from scratch, dropping the previous marks; there is one row per
// unit type in tblTypyJB.
void TfrmBudzetO::WypelnijRazem() {
  TdtmBudzetO& m = M();
  FRazem = fmBudzetO::TRazem();
  for (m.tblTypyJB.first(); !m.tblTypyJB.eof(); m.tblTypyJB.next()) {
    fmBudzetO::TSumyTypu t;
    t.Typ = m.tblTypyJB.fieldByName(QStringLiteral("TYP_JB")).asString().trimmed();
    t.Nazwa = m.tblTypyJB.fieldByName(QStringLiteral("NAZWA")).asString().trimmed();
    t.Budzet = m.tblTypyJB.fieldByName(QStringLiteral("BUDZET")).asInteger();
    FRazem.Typy.push_back(t);
  }
  const auto& nazwy = fmBudzetO::NazwySum();
  for (m.qryBOsumy.first(); !m.qryBOsumy.eof(); m.qryBOsumy.next()) {
    const QString typ = m.qryBOsumy.fieldByName(QStringLiteral("TYP_JB")).asString().trimmed();
    auto it = std::find_if(FRazem.Typy.begin(), FRazem.Typy.end(), [&](const auto& t) { return t.Typ == typ; });
    // A type found only in the sums gets a row of its own with an empty name, BUDZET 0 and no
    // mark.
    if (it == FRazem.Typy.end()) {
      FRazem.Typy.push_back({typ, QString(), 0, {}, false});
      it = FRazem.Typy.end() - 1;
    }
    // The sum key is TYP and PRZEPLYW joined by "_". Example: TYP "X" and PRZEPLYW "D" add WARTOSC
    // to a sum named "X_D" and WARTOSC_B to one named "X_Db", when NazwySum lists them.
    const QString nazwa = m.qryBOsumy.fieldByName(QStringLiteral("TYP")).asString().trimmed() + u'_' +
                          m.qryBOsumy.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed();
    for (int i = 0; i < fmBudzetO::kLiczbaSum; ++i) {
      if (nazwa == QLatin1String(nazwy[i]))
        it->Sumy[i] += Currency::fromDouble(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC")).asFloat());
      if (nazwa + u'b' == QLatin1String(nazwy[i]))
        it->Sumy[i] += Currency::fromDouble(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC_B")).asFloat());
    }
  }
  // The table has three fixed columns (type, name, and "B" for types whose BUDZET is 0) followed
  // by one column per sum.
  gridRAZEMGrJB->clear();
  gridRAZEMGrJB->setColumnCount(3 + fmBudzetO::kLiczbaSum);
  QStringList tytuly{QStringLiteral("Typ"), QStringLiteral("Nazwa"), QStringLiteral("B")};
  for (const char* n : nazwy) tytuly << QString::fromLatin1(n);
  gridRAZEMGrJB->setHorizontalHeaderLabels(tytuly);
  gridRAZEMGrJB->setRowCount(int(FRazem.Typy.size()));
  for (int w = 0; w < int(FRazem.Typy.size()); ++w) {
    const fmBudzetO::TSumyTypu& t = FRazem.Typy[w];
    gridRAZEMGrJB->setItem(w, 0, new QTableWidgetItem(t.Typ));
    gridRAZEMGrJB->setItem(w, 1, new QTableWidgetItem(t.Nazwa));
    gridRAZEMGrJB->setItem(w, 2, new QTableWidgetItem(t.Budzet == 0 ? QStringLiteral("B") : QString()));
    for (int i = 0; i < fmBudzetO::kLiczbaSum; ++i)
      gridRAZEMGrJB->setItem(w, 3 + i, new QTableWidgetItem(kwotaEkranu(t.Sumy[i])));
  }
  // The cursor starts on the first row before the label is painted.
  FRazem.Przewin(0);
  PokazRazem();
}

void TfrmBudzetO::PokazRazem() {
  // Marked types get a green background and unmarked ones the default; rows beyond FRazem are left
  // untouched.
  for (int w = 0; w < int(FRazem.Typy.size()) && w < gridRAZEMGrJB->rowCount(); ++w)
    for (int k = 0; k < gridRAZEMGrJB->columnCount(); ++k)
      if (QTableWidgetItem* it = gridRAZEMGrJB->item(w, k))
        it->setBackground(FRazem.Typy[w].Zaznacz ? QBrush(QColor(0, 255, 0)) : QBrush());
  // The balance comes from FRazem.Suma; each amount the helper calls red is wrapped in a red span
  // in the rich-text label.
  const fmBudzetO::TBilans b = fmBudzetO::Bilans(FRazem.Suma);
  const int miejsca = cbGroszeScr->isChecked() ? 2 : 0;
  auto pole = [miejsca](const QString& n, Currency c) {
    const QString t = n + QStringLiteral(": ") + kwotaEkranu(c, miejsca);
    return fmBudzetO::Czerwony(c) ? QStringLiteral("<span style=\"color:red\">") + t + QStringLiteral("</span>") : t;
  };
  lblRazem->setText(QStringLiteral("Zaznaczono: %1; ").arg(FRazem.Licznik) + pole(QStringLiteral("D"), b.D) +
                    QStringLiteral("; ") + pole(QStringLiteral("W"), b.W) + QStringLiteral("; ") +
                    pole(QStringLiteral("D-W"), b.DminusW) + QStringLiteral("; ") +
                    pole(QStringLiteral("D-Wb"), b.DbminusWb) + QStringLiteral("; ") +
                    pole(QStringLiteral("P-R"), b.PminusR) + QStringLiteral("; ") +
                    pole(QStringLiteral("DP-WR"), b.DPminusWR));
  // "Usuń zaznaczenie" is shown only when FRazem allows it.
  btnUnMarkRAZEMTypyJB->setVisible(FRazem.PokazUsunZaznaczenie());
}

// Loads the start states of the current version. Signals are blocked so filling the cells does not
// write back through the cellChanged handler.
void TfrmBudzetO::WczytajStany() {
  FStany.Wczytaj(GlownyModulDanych().DB, BiezacaWersja());
  const QSignalBlocker blokada(gridStP);
  gridStP->setRowCount(FStany.Wiersze.size());
  for (int w = 0; w < FStany.Wiersze.size(); ++w) {
    const fmBudzetO::TStanPoczatkowy& s = FStany.Wiersze[w];
    // The value is shown with two decimal places and a comma; the four other columns are made
    // read-only.
    const QString teksty[] = {s.KodJB, s.Nazwa, s.Dzial, s.Rozdzial, s.Wartosc.format(2, QChar(), QLatin1Char(','))};
    for (int k = 0; k < 5; ++k) {
      auto* it = new QTableWidgetItem(teksty[k]);
      if (k < 4) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      gridStP->setItem(w, k, it);
    }
  }
  // Saving is enabled as FStany allows, both after loading and after saving.
  btnZapiszStP->setEnabled(FStany.ZapiszWlaczony());
}

void TfrmBudzetO::ZapiszStany() {
  FStany.Zapisz(GlownyModulDanych().DB);
  btnZapiszStP->setEnabled(FStany.ZapiszWlaczony());
}

// The ticks and the finished choice are stored in FOkno, which is registered with the data module,
// before the version list is refiltered; without an active query only the choices are stored.
void TfrmBudzetO::ZastosujWersje() {
  FOkno.FStatusyWersji = statusyRamki(cbWerOst, cbWerRob, cbWerArch);
  FOkno.rgProjZak = wybranaOpcja(rgProjZak);
  if (!dtmBudzetO() || !M().qryBudzetO.isActive()) return;
  M().qryBudzetO.refilter();
  UstawPrzyciskiWersji();
}

// The same for unit plans; the refilter runs only while memPlanyJ is active.
void TfrmBudzetO::ZastosujPlanyJ() {
  FOkno.FStatusyPlanowJ = statusyRamki(cbJedOst, cbJedRob, cbJedArch);
  FOkno.rgJedZak = wybranaOpcja(rgJedZak);
  if (dtmBudzetO() && M().memPlanyJ.isActive()) M().memPlanyJ.refilter();
}

void TfrmBudzetO::PokazWersje() { PanelVer->setVisible(PanelVer->isHidden()); }

// A change of version shows the start-state page when the helper allows it for the version's id
// and number, and hides the plan and print pages, so a plan computed for another version is never
// shown.
void TfrmBudzetO::ZmianaWersji() {
  if (!dtmBudzetO()) return;
  db::SqlQuery& w = M().qryBudzetO;
  const bool jest = w.isActive() && !w.isEmpty();
  const bool stany = jest && fmBudzetO::PokazStanyPoczatkowe(GlownyModulDanych().DB,
                                                             w.fieldByName(QStringLiteral("IDSPRAW")).asInteger(),
                                                             w.fieldByName(QStringLiteral("WERSJA")).asInteger());
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(TabSheet2), stany);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabPlanO), false);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabDruk), false);
}

// Only StanWyboru 1 (unsaved marks) asks; after Yes the state is reset to 0.
bool TfrmBudzetO::opuszczaPlanyJ() {
  if (!dtmBudzetO() || M().StanWyboru != 1) return true;
  if (!utrataZmian()) return false;
  M().StanWyboru = 0;  // the marks are read again on coming back
  return true;
}

// An unknown name, or a missing data module, shows "Brak zapytania" with the name; otherwise the
// statement text is shown and "ACTIVE" marks an open query.
void TfrmBudzetO::PokazZapytanie(const QString& nazwa) {
  db::SqlQuery* q = dtmBudzetO() ? fmBudzetO::ZapytanieModulu(M(), nazwa) : nullptr;
  if (!q) {
    Label51->clear();
    Memo1->setPlainText(QStringLiteral("Brak zapytania: ") + nazwa.trimmed());
    return;
  }
  Label51->setText(q->isActive() ? QStringLiteral("ACTIVE") : QString());
  Memo1->setPlainText(fmBudzetO::TekstZapytania(*q));
}

void TfrmBudzetO::Slad(const QString& linia) { Memo2->appendPlainText(linia); }

// Opens the query and, with "trace" ticked, logs its name, the time taken in milliseconds and its
// row count to Memo2.
void TfrmBudzetO::OtworzZapytanie(db::SqlQuery& q) {
  QElapsedTimer t;
  t.start();
  q.open();
  if (cbTrace->isChecked())
    Slad(QStringLiteral("%1: %2 ms, %3 wierszy").arg(q.name()).arg(t.elapsed()).arg(q.recordCount()));
}

// The designer opens through FProjektant, which is given administrator mode and FDrukujRoboczy.
void TfrmBudzetO::KlikProjektanta() { FProjektant.Klik(administrator(), FDrukujRoboczy); }

namespace fmBudzetO {

// A function-local static, so every call returns the same slot, which stays empty until someone
// assigns it.
std::function<void(TfrmBudzetO&)>& PokazTestowy() {
  static std::function<void(TfrmBudzetO&)> f;
  return f;
}

// Empty by default; once set, administrator() decides the mode from these arguments.
std::optional<QStringList>& ArgumentyTestowe() {
  static std::optional<QStringList> a;
  return a;
}

}  // namespace fmBudzetO
