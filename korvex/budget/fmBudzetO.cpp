#include "korvex/budget/fmBudzetO.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Util.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetODruk.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {

QPushButton* przycisk(QWidget* rodzic, QLayout* uklad, const QString& tekst, const char* nazwa) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(QString::fromLatin1(nazwa));
  uklad->addWidget(b);
  return b;
}

QString kwotaEkranu(Currency c) { return c.format(0, QLatin1Char(' ')); }

}  // namespace

TfrmBudzetO::TfrmBudzetO(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBudzetO"));
  setWindowTitle(QStringLiteral("Budżet organu"));
  resize(1000, 640);
  auto* uklad = new QVBoxLayout(this);
  pgCtrl0 = new QTabWidget(this);
  uklad->addWidget(pgCtrl0);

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
  connect(gridWersje, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Weryfikacja ..."), this, [this] { Weryfikacja(); });
    menu.exec(gridWersje->viewport()->mapToGlobal(p));
  });
  connect(gridWersje, &QAbstractItemView::doubleClicked, this, [this] { pgCtrl0->setCurrentWidget(tabPlanyJ); });
  lp->addWidget(gridWersje);
  auto* pw = new QHBoxLayout;
  btnNowaZmiana = przycisk(tabPlany, pw, QStringLiteral("Nowa zmiana"), "btnNowaZmiana");
  btnOstateczna = przycisk(tabPlany, pw, QStringLiteral("Wersja ostateczna"), "btnOstateczna");
  btnArchiwum = przycisk(tabPlany, pw, QStringLiteral("Przenieś do archiwum"), "btnArchiwum");
  btnUsun = przycisk(tabPlany, pw, QStringLiteral("Usuń wersję"), "btnUsun");
  btnZatwierdz = przycisk(tabPlany, pw, QStringLiteral("Zatwierdź"), "btnZatwierdz");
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
  connect(gridPlanyJ, &QAbstractItemView::doubleClicked, this, [this] { PrzelaczPlan(); });
  lj->addWidget(gridPlanyJ);
  auto* pj = new QHBoxLayout;
  btnSetAll = przycisk(tabPlanyJ, pj, QStringLiteral("Zaznacz wszystkie"), "btnSetAll");
  btnUnSelAll = przycisk(tabPlanyJ, pj, QStringLiteral("Usuń zaznaczenie"), "btnUnSelAll");
  btnSetOst = przycisk(tabPlanyJ, pj, QStringLiteral("OSTAT"), "btnSetOst");
  lblWybJB = new QLabel(tabPlanyJ);
  lblWybJB->setObjectName(QStringLiteral("lblWybJB"));
  pj->addWidget(lblWybJB);
  pj->addStretch();
  btnLicz = przycisk(tabPlanyJ, pj, QStringLiteral("Licz plan organu"), "btnLicz");
  btnZapiszNowa = przycisk(tabPlanyJ, pj, QStringLiteral("Zapisz jako nową wersję"), "btnZapiszNowa");
  btnZapisz = przycisk(tabPlanyJ, pj, QStringLiteral("Zapisz"), "btnZapisz");
  lj->addLayout(pj);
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
  rbZ = new QRadioButton(QStringLiteral("zadania"), tabPlanO);
  rbP = new QRadioButton(QStringLiteral("paragrafy"), tabPlanO);
  rbD = new QRadioButton(QStringLiteral("działy"), tabPlanO);
  rbR = new QRadioButton(QStringLiteral("rozdziały"), tabPlanO);
  auto* gbPoziom = new QGroupBox(tabPlanO);
  auto* lpoz = new QHBoxLayout(gbPoziom);
  for (QRadioButton* r : {rbZ, rbP, rbD, rbR}) {
    lpoz->addWidget(r);
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UstawPoziom();
    });
  }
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
  lo->addLayout(poziomy);
  pgPlanO = new QTabWidget(tabPlanO);
  auto* strona0 = new QWidget;
  auto* l0 = new QVBoxLayout(strona0);
  GridPar = new gui::DbGrid(strona0);
  GridPar->setObjectName(QStringLiteral("GridPar"));
  GridPar->setReadOnly(true);
  for (const char* pole : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "KOD_Z", "Plan", "Zwiekszenie", "Zmniejszenie", "Z_P",
                           "PlanUb", "U_B", "PlanWyk", "Wyk_P", "PlanZm"})
    GridPar->addColumn(QString::fromLatin1(pole));
  l0->addWidget(GridPar);
  // the screen filter
  auto* gbFiltr = new QGroupBox(QStringLiteral("Parametry filtrowania"), strona0);
  auto* lf = new QGridLayout(gbFiltr);
  const struct {
    QCheckBox** cb;
    const char* tekst;
  } pola[] = {{&cbFiltrD, "Filtruj ten dział"},
              {&cbFiltrR, "Filtruj ten rozdział"},
              {&cbFiltrP, "Filtruj ten paragraf"},
              {&cbFiltrP4, "Filtruj tę 4. cyfrę paragrafu"},
              {&cbFiltrZ, "Filtruj to zadanie (wg kodu)"},
              {&cbFiltrZwzp, "Filtruj wskazany rodzaj zadań"},
              {&cbFiltrGrpZ, "Filtruj wskazaną grupę zadań"},
              {&cbFiltrTypyJ, "Filtruj wskazane typy jednostek"}};
  int i = 0;
  for (const auto& p : pola) {
    *p.cb = new QCheckBox(QString::fromUtf8(p.tekst), gbFiltr);
    lf->addWidget(*p.cb, i / 4, i % 4);
    ++i;
  }
  auto* pf = new QHBoxLayout;
  btnFiltrOn = przycisk(gbFiltr, pf, QStringLiteral("Filtruj"), "btnFiltrOn");
  btnFiltrOff = przycisk(gbFiltr, pf, QStringLiteral("Nie filtruj"), "btnFiltrOff");
  btnFiltrCzysc = przycisk(gbFiltr, pf, QStringLiteral("Czyść"), "btnFiltrCzysc");
  lf->addLayout(pf, 2, 0, 1, 4);
  connect(btnFiltrOn, &QPushButton::clicked, this, [this] { Filtruj(true); });
  connect(btnFiltrOff, &QPushButton::clicked, this, [this] { Filtruj(false); });
  connect(btnFiltrCzysc, &QPushButton::clicked, this, [this] { CzyscFiltr(); });
  l0->addWidget(gbFiltr);
  pgPlanO->addTab(strona0, QStringLiteral("Dochody i wydatki"));
  pgPlanO->addTab(new QWidget, QStringLiteral("Przychody i rozchody"));
  auto* stronaR = new QWidget;
  auto* lr = new QVBoxLayout(stronaR);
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
  connect(pgPlanO, &QTabWidget::currentChanged, this, [this](int strona) {
    const bool dw = strona == 0;
    rbZ->setVisible(dw);
    rbP->setVisible(dw);
    rbD->setVisible(dw);
    rbR->setVisible(dw);
    rbDo->setText(dw ? QStringLiteral("Dochody") : QStringLiteral("Przychody"));
    rbWy->setText(dw ? QStringLiteral("Wydatki") : QStringLiteral("Rozchody"));
    rbDo->parentWidget()->setVisible(strona != 2);
    if (strona == 1) {
      // the grid lives on the first page; revenue and outgoings show on the paragraph level
      pgPlanO->widget(1)->setLayout(new QVBoxLayout);
      pgPlanO->widget(1)->layout()->addWidget(GridPar);
    } else if (strona == 0 && GridPar->parentWidget() != pgPlanO->widget(0)) {
      static_cast<QVBoxLayout*>(pgPlanO->widget(0)->layout())->insertWidget(0, GridPar);
    }
    if (strona != 2) UstawPrzeplyw();
  });
  lo->addWidget(pgPlanO);
  pgCtrl0->addTab(tabPlanO, QStringLiteral("Plan organu"));

  tabDruk = new QWidget;
  pgCtrl0->addTab(tabDruk, QStringLiteral("Raporty i wydruki"));
  TfrmBudzetODruk* druk = fmBudzetODruk::UtworzStrone(*this, tabDruk);
  connect(pgCtrl0, &QTabWidget::currentChanged, druk, [this, druk](int) {
    if (pgCtrl0->currentWidget() == tabDruk) druk->Przygotuj();
  });

  // ---- start-of-year states
  TabSheet2 = new QWidget;
  auto* ls = new QVBoxLayout(TabSheet2);
  gridStP = new QTableWidget(0, 5, TabSheet2);
  gridStP->setObjectName(QStringLiteral("gridStP"));
  gridStP->setHorizontalHeaderLabels({QStringLiteral("KOD_JB"), QStringLiteral("NAZWA"), QStringLiteral("DZIAL"),
                                      QStringLiteral("ROZDZIAL"), QStringLiteral("VAL_R1")});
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

  connect(pgCtrl0, &QTabWidget::currentChanged, this, [this](int) {
    if (pgCtrl0->currentWidget() != tabPlanyJ || !dtmBudzetO()) return;
    M().WczytajPlanyJ();
    PokazLiczbeWybranych();
  });

  const bool zapis = dmMain::Uprawnienie(QStringLiteral("P_BO")) == 5;
  for (QPushButton* b : {btnZapisz, btnZapiszNowa, btnNowaZmiana, btnOstateczna, btnArchiwum}) b->setEnabled(zapis);
  btnCofnij->setVisible(false);
  FOkno.FPrzeplywEkranu = QStringLiteral("D");
  FOkno.UstawPrzyciskiWersji = [this] { UstawPrzyciskiWersji(); };
  FOkno.PokazLiczbeWybranych = [this] { PokazLiczbeWybranych(); };
  dmBudzetO::UstawOkno(&FOkno);
}

TfrmBudzetO::~TfrmBudzetO() {
  if (dmBudzetO::Okno() == &FOkno) dmBudzetO::UstawOkno(nullptr);
}

TdtmBudzetO& TfrmBudzetO::M() const { return *dtmBudzetO(); }

int TfrmBudzetO::BiezacaWersja() const {
  db::SqlQuery& q = M().qryBudzetO;
  return q.isActive() && !q.isEmpty() ? q.fieldByName(QStringLiteral("IDSPRAW")).asInteger() : 0;
}

bool TfrmBudzetO::uchwalona() const {
  db::SqlQuery& q = M().qryBudzetO;
  return q.isActive() && !q.isEmpty() && q.fieldByName(QStringLiteral("STATUS")).asInteger() == 9;
}

void TfrmBudzetO::FormShow() {
  TdtmMain& m = GlownyModulDanych();
  const QVariant typ = m.qryUchwaly.isEmpty() ? QVariant() : m.qryUchwaly.fieldByName(QStringLiteral("TYPSPR")).value();
  const QVariant podtyp = m.qryUchwaly.isEmpty() ? QVariant() : m.qryUchwaly.fieldByName(QStringLiteral("PODTYP")).value();
  const QVariant status = m.qryUchwaly.isEmpty() ? QVariant() : m.qryUchwaly.fieldByName(QStringLiteral("STATUS")).value();
  FKorekta = typ.toString().trimmed() != QLatin1String("KX");
  FBudzetowa = !podtyp.isNull() && podtyp.toInt() == 0;
  const bool admin = Util::TrybAdministratora();
  btnCofnij->setVisible(admin && !status.isNull() && (status.toInt() == 0 || status.toInt() == 9));
  gridWersje->setDataset(&M().qryBudzetO);
  gridPlanyJ->setDataset(&M().memPlanyJ);
  M().FPrzeplyw = FOkno.FPrzeplywEkranu;
  M().qryBudzetO.first();
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabPlanO), false);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabDruk), false);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(TabSheet2), false);
  if (FBudzetowa) {
    pgCtrl0->setCurrentWidget(tabPlanyJ);
    M().WczytajPlanyJ();
    if (!admin) pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabPlany), false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnZapisz, btnZapiszNowa, btnSetAll, btnUnSelAll, btnSetOst})
      w->setVisible(false);
  } else {
    pgCtrl0->setCurrentWidget(tabPlany);
  }
  UstawPrzyciskiWersji();
  PokazLiczbeWybranych();
}

void TfrmBudzetO::UstawPrzyciskiWersji() {
  if (!dtmBudzetO()) return;
  const bool pusta = !M().qryBudzetO.isActive() || M().qryBudzetO.isEmpty();
  const fmBudzetO::TPrzyciskiWersji p = fmBudzetO::PrzyciskiWersji(uchwalona(), pusta);
  btnZatwierdz->setEnabled(p.Zatwierdz);
  btnUsun->setEnabled(p.UsunWersje);
  if (dmMain::Uprawnienie(QStringLiteral("P_BO")) == 5) {
    btnNowaZmiana->setEnabled(p.NowaZmiana);
    btnOstateczna->setEnabled(p.WersjaOstateczna);
    btnArchiwum->setEnabled(p.DoArchiwum);
  }
  // an adopted version's plans are read-only
  if (!FBudzetowa)
    for (QWidget* w : std::initializer_list<QWidget*>{btnSetAll, btnUnSelAll, btnSetOst}) w->setVisible(!uchwalona());
}

void TfrmBudzetO::PokazLiczbeWybranych() {
  if (!dtmBudzetO()) return;
  const int wybrane = M().FLiczbaWybranych;
  QString t = QStringLiteral("Wybrano: ") + QString::number(wybrane);
  if (!FBudzetowa) t += QStringLiteral(" z ") + QString::number(M().FLiczbaJednostek);
  lblWybJB->setText(t);
  lblWybJB->setStyleSheet(!FBudzetowa && wybrane != M().FLiczbaJednostek ? QStringLiteral("color: red;") : QString());
}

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

void TfrmBudzetO::UsunWersje() {
  const int id = BiezacaWersja();
  if (!id || gui::messageBox().show(QStringLiteral("Czy na pewno chcesz usunąć tę wersję ?"), QStringLiteral("PYTANIE"),
                                    gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  zakonczWersje(fmBudzetO::UsunWersje(GlownyModulDanych().DB, id), 0);
}

void TfrmBudzetO::Zatwierdz() {
  // the right is checked again: the button may be stale
  if (dmMain::Uprawnienie(QStringLiteral("P_BO1")) != 2) return;
  const int id = BiezacaWersja();
  zakonczWersje(fmBudzetO::Zatwierdz(GlownyModulDanych().DB, id), id);
}

void TfrmBudzetO::Weryfikacja() {
  if (const int id = BiezacaWersja()) fmKontrolaB::PokazWeryfikacjeFormalna(id, 0);
}

void TfrmBudzetO::CofnijUchwalenie() {
  const int id = BiezacaWersja();
  if (!id || !uchwalona()) return;
  if (gui::messageBox().show(QStringLiteral("Status \"uchwalona\" zostanie zniesiony!!!\nTa operacja jest niebezpieczna "
                                            "!!!\n\n\nCzy chcesz kontynuować ?"),
                             QStringLiteral("PYTANIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  const bool ok = fmBudzetO::CofnijUchwalenie(GlownyModulDanych().DB, id);
  if (ok) dmMain::OtworzPonownie(GlownyModulDanych().qryUchwaly);
  zakonczWersje(ok, id);
}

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
  const bool teraz = !p.fieldByName(QStringLiteral("wybrany")).asBoolean();
  p.edit();
  p.fieldByName(QStringLiteral("wybrany")).setValue(teraz);
  p.post();
  M().FLiczbaWybranych += teraz ? 1 : -1;
  M().StanWyboru = 1;
  PokazLiczbeWybranych();
}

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
  M().StanWyboru = 2;
  PokazLiczbeWybranych();
}

void TfrmBudzetO::ZaznaczPlany(int tryb) {
  TdtmBudzetO& m = M();
  db::MemTable& p = m.memPlanyJ;
  for (p.first(); !p.eof(); p.next()) {
    bool wybrany = false;
    const int status = p.fieldByName(QStringLiteral("STATUS")).asInteger();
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

void TfrmBudzetO::LiczPlanOrganu() {
  TdtmBudzetO& m = M();
  if (m.StanWyboru == 1) {
    if (gui::messageBox().show(
            QStringLiteral("UWAGA\rDokonano zmian w przypisaniu budżetów jednostkowych.\rAby te zmiany zostały "
                           "zapamiętane, należy wcisnąć przycisk\r[Zapisz] lub [Zapisz jako nową wersję]\r\rOpuszczenie "
                           "tej zakładki ozanacza utratę wprowadzonych zmian!\rCzy chcesz kontynuować?"),
            QStringLiteral("PYTANIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
      return;
    m.StanWyboru = 3;
  }
  if (m.WybranePlany().isEmpty()) {
    gui::messageBox().show(QStringLiteral("Nie wskazano żadnego planu jednostkowego !!!"), QStringLiteral("BŁĄD"));
    return;
  }
  fmCzekajObliczenia::Czekaj czekaj(QString{});
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabPlanO), true);
  pgCtrl0->setTabVisible(pgCtrl0->indexOf(tabDruk), true);
  pgCtrl0->setCurrentWidget(tabPlanO);
  m.FPrzeplyw = FOkno.FPrzeplywEkranu;
  m.OtworzPlanOrganu();
  for (const char* pole : {"PlanUb", "U_B", "PlanWyk", "Wyk_P"}) {
    const int k = GridPar->columnOf(QString::fromLatin1(pole));
    if (k >= 0) GridPar->setColumnHidden(k, FKorekta);
  }
  for (const char* pole : {"Zwiekszenie", "Zmniejszenie", "Z_P", "PlanZm"}) {
    const int k = GridPar->columnOf(QString::fromLatin1(pole));
    if (k >= 0) GridPar->setColumnHidden(k, !FKorekta);
  }
  UstawPoziom();
  WypelnijRazem();
}

void TfrmBudzetO::UstawPoziom() {
  if (!dtmBudzetO() || !M().qryBOrgPar.isActive()) return;
  fmCzekajObliczenia::Czekaj czekaj(QString{});
  TdtmBudzetO& m = M();
  db::Dataset* ds = rbZ->isChecked() ? static_cast<db::Dataset*>(&m.qryBOrg0)
                    : rbD->isChecked() ? static_cast<db::Dataset*>(&m.qryBOrgDzial)
                    : rbR->isChecked() ? static_cast<db::Dataset*>(&m.qryBOrgRozdz)
                                       : static_cast<db::Dataset*>(&m.qryBOrgPar);
  if (pgPlanO->currentIndex() == 1) ds = &m.qryBOrgPar;
  if (GridPar->dataset() != ds) GridPar->setDataset(ds);
  ds->first();
}

void TfrmBudzetO::UstawPrzeplyw() {
  const bool dw = pgPlanO->currentIndex() == 0;
  FOkno.FPrzeplywEkranu = rbDo->isChecked() ? (dw ? QStringLiteral("D") : QStringLiteral("P"))
                                            : (dw ? QStringLiteral("W") : QStringLiteral("R"));
  if (!dtmBudzetO() || !M().qryBOrgPar.isActive()) return;
  fmCzekajObliczenia::Czekaj czekaj(QString{});
  fmBudzetO::ZastosujFiltr(FFiltr, FOkno, M(), FOkno.FPrzeplywEkranu, pgPlanO->currentIndex());
  UstawPoziom();
}

void TfrmBudzetO::Filtruj(bool wlacz) {
  FFiltr.cbDzial = cbFiltrD->isChecked();
  FFiltr.cbRozdz = cbFiltrR->isChecked();
  FFiltr.cbPar = cbFiltrP->isChecked();
  FFiltr.cbPar4 = cbFiltrP4->isChecked();
  FFiltr.cbKodZ = cbFiltrZ->isChecked();
  FFiltr.cbZwzp = cbFiltrZwzp->isChecked();
  FFiltr.cbGrpZ = cbFiltrGrpZ->isChecked();
  FFiltr.cbTypyJ = cbFiltrTypyJ->isChecked();
  QVariantMap wiersz;
  db::Dataset* ds = GridPar->dataset();
  if (ds && ds->isActive() && !ds->isEmpty())
    for (const char* pole : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "KOD_Z"})
      if (ds->findField(QString::fromLatin1(pole)))
        wiersz.insert(QString::fromLatin1(pole), ds->fieldByName(QString::fromLatin1(pole)).value());
  QStringList typy;
  for (const fmBudzetO::TSumyTypu& t : FRazem.Typy)
    if (t.Zaznacz) typy << t.Typ;
  fmBudzetO::ZapiszFiltr(FFiltr, wiersz, FFiltr.Zwzp, FOkno.filtrGrpZ, rbDo->isChecked(), typy, GlownyModulDanych().DB);
  FFiltr.Wlaczony = wlacz;
  UstawPrzeplyw();
}

void TfrmBudzetO::CzyscFiltr() {
  fmBudzetO::CzyscFiltr(FFiltr);
  for (QCheckBox* cb : {cbFiltrD, cbFiltrR, cbFiltrP, cbFiltrP4, cbFiltrZ, cbFiltrZwzp, cbFiltrGrpZ, cbFiltrTypyJ})
    cb->setChecked(false);
  UstawPrzeplyw();
}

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
    if (it == FRazem.Typy.end()) {
      FRazem.Typy.push_back({typ, QString(), 0, {}, false});
      it = FRazem.Typy.end() - 1;
    }
    const QString nazwa = m.qryBOsumy.fieldByName(QStringLiteral("TYP")).asString().trimmed() + u'_' +
                          m.qryBOsumy.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed();
    for (int i = 0; i < fmBudzetO::kLiczbaSum; ++i) {
      if (nazwa == QLatin1String(nazwy[i]))
        it->Sumy[i] += Currency::fromDouble(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC")).asFloat());
      if (nazwa + u'b' == QLatin1String(nazwy[i]))
        it->Sumy[i] += Currency::fromDouble(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC_B")).asFloat());
    }
  }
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
  FRazem.Przewin(0);
  PokazRazem();
}

void TfrmBudzetO::PokazRazem() {
  for (int w = 0; w < int(FRazem.Typy.size()) && w < gridRAZEMGrJB->rowCount(); ++w)
    for (int k = 0; k < gridRAZEMGrJB->columnCount(); ++k)
      if (QTableWidgetItem* it = gridRAZEMGrJB->item(w, k))
        it->setBackground(FRazem.Typy[w].Zaznacz ? QBrush(QColor(0, 255, 0)) : QBrush());
  const fmBudzetO::TBilans b = fmBudzetO::Bilans(FRazem.Suma);
  auto pole = [](const QString& n, Currency c) {
    const QString t = n + QStringLiteral(": ") + kwotaEkranu(c);
    return fmBudzetO::Czerwony(c) ? QStringLiteral("<span style=\"color:red\">") + t + QStringLiteral("</span>") : t;
  };
  lblRazem->setText(QStringLiteral("Zaznaczono: %1; ").arg(FRazem.Licznik) + pole(QStringLiteral("D"), b.D) +
                    QStringLiteral("; ") + pole(QStringLiteral("W"), b.W) + QStringLiteral("; ") +
                    pole(QStringLiteral("D-W"), b.DminusW) + QStringLiteral("; ") +
                    pole(QStringLiteral("D-Wb"), b.DbminusWb) + QStringLiteral("; ") +
                    pole(QStringLiteral("P-R"), b.PminusR) + QStringLiteral("; ") +
                    pole(QStringLiteral("DP-WR"), b.DPminusWR));
  btnUnMarkRAZEMTypyJB->setVisible(FRazem.PokazUsunZaznaczenie());
}

void TfrmBudzetO::WczytajStany() {
  FStany.Wczytaj(GlownyModulDanych().DB, BiezacaWersja());
  const QSignalBlocker blokada(gridStP);
  gridStP->setRowCount(FStany.Wiersze.size());
  for (int w = 0; w < FStany.Wiersze.size(); ++w) {
    const fmBudzetO::TStanPoczatkowy& s = FStany.Wiersze[w];
    const QString teksty[] = {s.KodJB, s.Nazwa, s.Dzial, s.Rozdzial, s.Wartosc.format(2, QChar(), QLatin1Char(','))};
    for (int k = 0; k < 5; ++k) {
      auto* it = new QTableWidgetItem(teksty[k]);
      if (k < 4) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
      gridStP->setItem(w, k, it);
    }
  }
  btnZapiszStP->setEnabled(FStany.ZapiszWlaczony());
}

void TfrmBudzetO::ZapiszStany() {
  FStany.Zapisz(GlownyModulDanych().DB);
  btnZapiszStP->setEnabled(FStany.ZapiszWlaczony());
}

namespace fmBudzetO {

std::function<void(TfrmBudzetO&)>& PokazTestowy() {
  static std::function<void(TfrmBudzetO&)> f;
  return f;
}

}  // namespace fmBudzetO
