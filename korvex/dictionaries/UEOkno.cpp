/*
 * Shows and edits projects, their tasks, the yearly limits and earlier expenditures of a task, and
 * the unit's budget plan, in four tabs bound to datasets of the TdtmUE module. The constructor
 * opens that module, builds every tab and registers callbacks in m.Okno so the module can read the
 * filter controls and push amounts and totals back; the destructor clears them and releases the
 * module. FormShow runs once on the first show to open the datasets and apply access rights.
 * Leaving the list tab recomputes totals and year lists through PrzeliczSumy.
 * fmUE::PokazProjektyUE holds the fund-structure module and runs the dialog modally.
 */
#include "korvex/dictionaries/UEOkno.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolBox>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/Nawigator.h"
#include "korvex/dictionaries/FundStruktDane.h"
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/UEDruk.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/dtmUE.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "platform/db/DisplayFormat.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

using OknaSlownikow::Edytor;

namespace {

// Every amount label and the three change edits use this one mask. ZakonczEdycjeKwoty strips
// spaces and turns dots into commas before parsing, so text produced here can be typed back.
const QString kMaskaKwot = QStringLiteral("### ### ### ### ##0.00");
QString kwotaTekst(double v) { return db::DisplayFormat::formatNumber(kMaskaKwot, v).trimmed(); }

// Adds the columns in the order given as (field, title, width) tuples. ds may be null, as for
// gridJB when dtmSlwB() returns null. Every grid built here is read-only with whole-row selection;
// editing goes through the separate editors.
gui::DbGrid* siatka(const char* nazwa, db::Dataset* ds, QWidget* rodzic,
                    std::initializer_list<std::tuple<const char*, const char*, int>> kolumny) {
  auto* g = new gui::DbGrid(rodzic);
  g->setObjectName(QLatin1String(nazwa));
  g->setDataset(ds);
  for (const auto& [pole, tytul, szer] : kolumny) g->addColumn(QLatin1String(pole), QString::fromUtf8(tytul), szer);
  g->setReadOnly(true);
  g->setRowSelect(true);
  return g;
}

// The label starts empty; FormShow, PrzeliczSumy and poZmianieZadania fill its text later.
QLabel* etykieta(QWidget* rodzic, const char* nazwa) {
  auto* l = new QLabel(rodzic);
  l->setObjectName(QLatin1String(nazwa));
  return l;
}

// Years are kept as four-character text. This is why PrzeliczSumy can compare them as strings: for
// four-digit years, string order matches numeric order.
void rokDoListy(db::MemTable& t) {
  t.addField(QStringLiteral("Rok"), db::FieldType::String, 4);
}

}  // namespace

// Initialisation order matters here. The three year tables get their field and are opened before
// edRok and edRokU bind to them. The module is opened before any control is bound to its datasets.
TfrmUE::TfrmUE(TdtmFundStrukt& fs, QWidget* parent) : QDialog(parent), fs_(fs) {
  setObjectName(QStringLiteral("frmUE"));
  setWindowTitle(QString::fromUtf8("Projekty współfinansowane przez Unię Europejską"));
  // memLata, memLataEd and memLataEdN start empty; PrzeliczSumy fills them from the task's dates.
  for (db::MemTable* t : {&memLata, &memLataEd, &memLataEdN}) {
    rokDoListy(*t);
    t->open();
  }
  // the module is opened here so the controls can bind to it; the show handler opens its lists
  if (!dmUE::OtworzDtmUE()) throw SilentAbort();
  // This is set only after the module opened. The destructor releases the module only when it is
  // true. A throw above leaves the object unbuilt, so no destructor runs for it.
  otwarty_ = true;
  dm_ = dtmUE();
  TdtmUE& m = *dm_;

  lblRokB = etykieta(this, "lblRokB");
  lblZadanieJB = etykieta(this, "lblZadanieJB");
  lblZadanieKod = etykieta(this, "lblZadanieKod");
  lblZadanieNazwa = etykieta(this, "lblZadanieNazwa");
  pgUE = new QTabWidget(this);
  pgUE->setObjectName(QStringLiteral("pgUE"));

  // ---- "Lista"
  auto* lista = new QWidget(pgUE);
  gridProjekty = siatka("gridProjekty", &m.qryProjektyUE, lista, {{"KOD", "Kod", 90}, {"NAZWA", "Nazwa projektu", 400}});
  cbRokB = new QCheckBox(QString::fromUtf8("Tylko bieżący rok budżetowy"), lista);
  cbRokB->setObjectName(QStringLiteral("cbRokB"));
  rbWszystkie = new QRadioButton(QStringLiteral("Wszystkie"), lista);
  rbWybrana = new QRadioButton(QStringLiteral("Wybrana"), lista);
  // The JednostkaWybrana callback reads rbWybrana, so this default means tasks of all units are
  // listed.
  rbWszystkie->setChecked(true);
  bandJB = new QWidget(lista);
  // The unit list comes from the dtmSlwB module when it exists; otherwise the grid has no dataset.
  gridJB = siatka("gridJB", dtmSlwB() ? &dtmSlwB()->qryJB : nullptr, bandJB, {{"KOD_JB", "Kod", 90}, {"SKROT", "Skrót", 200}});
  (new QVBoxLayout(bandJB))->addWidget(gridJB);
  bandJB->setMaximumHeight(160);
  bandJB->setVisible(false);
  // The module reads cbRokB through Okno.TylkoBiezacyRok, so the refilter picks up the new state.
  connect(cbRokB, &QCheckBox::toggled, this, [this] { odswiezZadania(); });
  // This fires on both check and uncheck. It shows or hides the unit band and refilters, because
  // JednostkaWybrana changes in both cases.
  connect(rbWybrana, &QRadioButton::toggled, this, [this](bool on) {
    bandJB->setVisible(on);
    odswiezZadania();
  });
  // A double-click accepts the current qryJB row, which IdJednostki reads during the refilter. The
  // band is then hidden.
  connect(gridJB, &QAbstractItemView::doubleClicked, this, [this] {
    bandJB->setVisible(false);
    odswiezZadania();
  });

  bandy = new QToolBox(lista);
  bandy->setObjectName(QStringLiteral("bandy"));
  auto* edycja = new QWidget(bandy);
  // Every editor in the project band binds to a field of this dataset.
  db::Dataset* p = &m.qryProjektyUE;
  edKod = Edytor<gui::DbLineEdit>("edKod", p, QStringLiteral("KOD"), edycja);
  edNazwa = Edytor<gui::DbLineEdit>("edNazwa", p, QStringLiteral("NAZWA"), edycja);
  edKategoria = Edytor<gui::DbLookupCombo>("edKategoria", p, QStringLiteral("ID_KAT"), edycja);
  edKategoria->setList(&fs_.qryKategorieUE, QStringLiteral("ID_KAT"), QStringLiteral("KOD;NAZWA"));
  // These three combos are not bound to data. Each choice only narrows the list of the level
  // below, and finally the list of Ed_KlasUE, which holds the bound field ID_KLAS_UE.
  Ed_KlasUEGrpPoz1 = new QComboBox(edycja);
  Ed_KlasUEGrpPoz2 = new QComboBox(edycja);
  Ed_KlasUEGrpPoz3 = new QComboBox(edycja);
  Ed_KlasUE = Edytor<gui::DbLookupCombo>("Ed_KlasUE", p, QStringLiteral("ID_KLAS_UE"), edycja);
  Ed_KlasUE->setList(&fs_.qryKlasUE, QStringLiteral("ID_KLAS_UE"), QStringLiteral("KOD;NAZWA"));
  edDataOd = Edytor<gui::DbDateEdit>("edDataOd", p, QStringLiteral("DATA_OD"), edycja);
  edDataDo = Edytor<gui::DbDateEdit>("edDataDo", p, QStringLiteral("DATA_DO"), edycja);
  edOpis = Edytor<gui::DbMemo>("edOpis", p, QStringLiteral("OPIS"), edycja);
  edOpis->setMaximumHeight(60);
  // gridKlas and gridKlas2 both show memKlas, so the classification is visible in both bands.
  gridKlas = siatka("gridKlas", &m.memKlas, edycja, {{"LU_KOD_POZIOM", "Poziom klasyf.", 140}, {"KOD", "Kod pozycji", 120}});
  gridKlas->setMaximumHeight(120);
  // This navigator only moves between records. FormShow disables the second navigator, which
  // edits, when the user lacks full access.
  auto* navProjekty = new TNawigator(
      *p, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, edycja);
  navProjektyEdycja =
      new TNawigator(*p, {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, edycja);
  auto* fe = new QFormLayout;
  fe->addRow(QStringLiteral("Kod:"), edKod);
  fe->addRow(QStringLiteral("Nazwa:"), edNazwa);
  fe->addRow(QStringLiteral("Kategoria interwencji:"), edKategoria);
  auto* pickery = new QVBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Ed_KlasUEGrpPoz1), static_cast<QWidget*>(Ed_KlasUEGrpPoz2),
                     static_cast<QWidget*>(Ed_KlasUEGrpPoz3), static_cast<QWidget*>(Ed_KlasUE)})
    pickery->addWidget(w);
  fe->addRow(QString::fromUtf8("Pozycja klasyfikacji funduszy strukturalnych:"), pickery);
  fe->addRow(QStringLiteral("Data od:"), edDataOd);
  fe->addRow(QStringLiteral("Data do:"), edDataDo);
  fe->addRow(QStringLiteral("Opis:"), edOpis);
  fe->addRow(QStringLiteral("Klasyfikacja:"), gridKlas);
  auto* ne = new QHBoxLayout;
  ne->addWidget(navProjekty);
  ne->addWidget(navProjektyEdycja);
  ne->addStretch(1);
  fe->addRow(ne);
  edycja->setLayout(fe);
  bandy->addItem(edycja, QStringLiteral("Edycja projektu UE"));

  auto* zadania = new QWidget(bandy);
  gridLista = siatka("gridLista", &m.qryZadaniaUE, zadania, {{"KodJB", "JB", 70}, {"KOD_Z", "Kod", 90}, {"NAZWA", "Nazwa zadania", 380}});
  // Rows are coloured by the task's roznica. Example: -150 gives red text on yellow; 200 gives
  // blue text on yellow, or white text when selected; 0 keeps the default colours.
  gridLista->setRowStyle([](db::Dataset& ds, gui::CellStyle& s) {
    const double r = ds.fieldByName(QStringLiteral("roznica")).asFloat();
    if (r < 0) s.foreground = Qt::red;
    else if (r > 0) s.foreground = s.selected ? QColor(Qt::white) : QColor(Qt::blue);
    if (r != 0 && !s.selected) s.background = Qt::yellow;
  });
  gridKlas2 = siatka("gridKlas2", &m.memKlas, zadania, {{"LU_KOD_POZIOM", "Poziom klasyf.", 140}, {"KOD", "Kod pozycji", 120}});
  gridKlas2->setMaximumHeight(110);
  // The memo is read-only because the task description is only displayed here.
  edOpisZadania = Edytor<gui::DbMemo>("edOpisZadania", &m.qryZadaniaUE, QStringLiteral("OPIS"), zadania);
  edOpisZadania->setReadOnly(true);
  edOpisZadania->setMaximumHeight(60);
  lblWartoscK = etykieta(zadania, "lblWartoscK");
  lblNaklady = etykieta(zadania, "lblNaklady");
  lblPlanowane = etykieta(zadania, "lblPlanowane");
  lblRoznica = etykieta(zadania, "lblRoznica");
  lblRazem = etykieta(zadania, "lblRazem");
  auto* fz = new QFormLayout;
  fz->addRow(QStringLiteral("Opis zadania:"), edOpisZadania);
  fz->addRow(QString::fromUtf8("Wartość kosztorysowa"), lblWartoscK);
  fz->addRow(QString::fromUtf8("Nakłady z lat ubiegłych"), lblNaklady);
  fz->addRow(QStringLiteral("Planowane limity"), lblPlanowane);
  fz->addRow(QString::fromUtf8("Różnica"), lblRoznica);
  fz->addRow(QString::fromUtf8("Łączne koszty finansowe"), lblRazem);
  auto* lz = new QHBoxLayout(zadania);
  lz->addWidget(gridLista, 3);
  auto* pz = new QVBoxLayout;
  pz->addWidget(gridKlas2);
  pz->addLayout(fz);
  lz->addLayout(pz, 2);
  bandy->addItem(zadania, QStringLiteral("Zadania"));
  // The "Zadania" band, at index 1, is open by default.
  bandy->setCurrentIndex(1);

  auto* filtry = new QHBoxLayout;
  filtry->addWidget(cbRokB);
  filtry->addWidget(new QLabel(QStringLiteral("Jednostki"), lista));
  filtry->addWidget(rbWszystkie);
  filtry->addWidget(rbWybrana);
  filtry->addStretch(1);
  auto* ll = new QVBoxLayout(lista);
  ll->addWidget(new QLabel(QStringLiteral("Projekty UE"), lista));
  ll->addWidget(gridProjekty, 1);
  ll->addLayout(filtry);
  ll->addWidget(bandJB);
  ll->addWidget(bandy, 3);
  pgUE->addTab(lista, QStringLiteral("Lista"));

  // ---- "Plan limitów"
  auto* plan = new QWidget(pgUE);
  lblLimityTytul = etykieta(plan, "lblLimityTytul");
  // KWOTA and the pair C_PRZED/C_PO are alternatives. UstawWidokPlanu shows one set or the other,
  // depending on the resolution type.
  gridLimity = siatka("gridLimity", &m.qryZadaniaKUE, plan,
                      {{"ROK", "Rok", 50}, {"KodZrFin", " ", 50}, {"ZrodloF", "Żródło finansowania", 160},
                       {"KWOTA", "Kwota", 100}, {"C_PRZED", "Przed zmianą", 100}, {"C_PO", "Po zmianie", 100}});
  lblNakladyTytul = etykieta(plan, "lblNakladyTytul");
  // gridNakladyRok and gridNakladyRok2 share qryZadaniaKSumNU. PrzeliczSumy hides this copy when
  // there are no earlier years.
  gridNakladyRok = siatka("gridNakladyRok", &m.qryZadaniaKSumNU, plan, {{"ROK", "Rok", 50}, {"KWOTA", "Kwota", 110}});
  lblRazemNaklady = etykieta(plan, "lblRazemNaklady");
  // edRok offers only memLataEd, which holds the budget year and later years. edRokU, below,
  // offers only memLataEdN, which holds the earlier years.
  edRok = Edytor<gui::DbLookupCombo>("edRok", &m.qryZadaniaKUE, QStringLiteral("ROK"), plan);
  edRok->setList(&memLataEd, QStringLiteral("Rok"), QStringLiteral("Rok"));
  edZrodlo = Edytor<gui::DbLookupCombo>("edZrodlo", &m.qryZadaniaKUE, QStringLiteral("ID_ZF"), plan);
  edZrodlo->setList(&m.qryZrFin, QStringLiteral("ID_ZRFIN"), QStringLiteral("KOD_ZRFIN;SKROT"));
  edKwota = Edytor<gui::DbLineEdit>("edKwota", &m.qryZadaniaKUE, QStringLiteral("KWOTA"), plan);
  // These three edits are unbound: decrease, increase and amount after the change. The module
  // fills them through Okno.PokazKwoty, and ZakonczEdycjeKwoty writes them back.
  ZmCalcEdit = new QLineEdit(plan);
  ZwCalcEdit = new QLineEdit(plan);
  PoCalcEdit = new QLineEdit(plan);
  // ktora is captured by value, so each lambda keeps its own index: 0, 1 or 2. ZakonczEdycjeKwoty
  // maps this index to a TEdycja value.
  int ktora = 0;
  for (QLineEdit* e : {ZmCalcEdit, ZwCalcEdit, PoCalcEdit}) {
    e->setObjectName(ktora == 0 ? QStringLiteral("ZmCalcEdit") : ktora == 1 ? QStringLiteral("ZwCalcEdit") : QStringLiteral("PoCalcEdit"));
    // The filter redirects focus away when the limit row has no year or no source yet.
    e->installEventFilter(this);
    // textEdited fires only on user typing, not on setText. The flag therefore marks real input.
    // PokazKwoty leaves the edits alone while it is set, so typed text is not overwritten.
    connect(e, &QLineEdit::textEdited, this, [this] { EdycjaKwoty = true; });
    connect(e, &QLineEdit::editingFinished, this, [this, ktora] { ZakonczEdycjeKwoty(ktora); });
    ++ktora;
  }
  auto* navLimity = new TNawigator(
      m.qryZadaniaKUE, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, plan);
  navLimityEdycja = new TNawigator(m.qryZadaniaKUE,
                                   {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, plan);
  // The button is parented to the navigator. Errors from remove() are handled by runGuarded, so
  // they do not escape the slot.
  auto* usunLimit = OknaSlownikow::Przycisk(QStringLiteral("Usuń"), "btnUsunLimit", navLimityEdycja);
  connect(usunLimit, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { dm_->qryZadaniaKUE.remove(); }); });
  lblRazemLimity = etykieta(plan, "lblRazemLimity");
  lblRazemPrzed = etykieta(plan, "lblRazemPrzed");
  lblRazemPo = etykieta(plan, "lblRazemPo");
  lblPWartoscK = etykieta(plan, "lblPWartoscK");
  lblPNaklady = etykieta(plan, "lblPNaklady");
  lblPPlanowane = etykieta(plan, "lblPPlanowane");
  lblPRoznica = etykieta(plan, "lblPRoznica");
  lblPRazemL = etykieta(plan, "lblPRazemL");
  ButtonBJToUE = OknaSlownikow::Przycisk(QStringLiteral("Pobierz dane z planu"), "ButtonBJToUE", plan);
  connect(ButtonBJToUE, &QPushButton::clicked, this, [this] { ButtonBJToUEClick(); });
  gridLimityRok = siatka("gridLimityRok", &m.qryZadaniaKSum, plan,
                         {{"ROK", "Rok", 50}, {"KWOTA", "Kwota", 100}, {"c_PRZED", "Przed zmianą", 100}, {"c_PO", "Po zmianie", 100}});
  auto* fl = new QFormLayout;
  // The layout is kept so UstawWidokPlanu can hide or show individual rows later.
  formaLimitu_ = fl;
  fl->addRow(QStringLiteral("Rok"), edRok);
  fl->addRow(QString::fromUtf8("Źródło finansowania"), edZrodlo);
  fl->addRow(QStringLiteral("Kwota:"), edKwota);
  fl->addRow(QStringLiteral("Zmniejszenie:"), ZmCalcEdit);
  fl->addRow(QString::fromUtf8("Zwiększenie:"), ZwCalcEdit);
  fl->addRow(QStringLiteral("Kwota po zmianach:"), PoCalcEdit);
  auto* nl = new QHBoxLayout;
  nl->addWidget(navLimity);
  nl->addWidget(navLimityEdycja);
  nl->addWidget(usunLimit);
  nl->addStretch(1);
  fl->addRow(nl);
  auto* razem = new QHBoxLayout;
  razem->addWidget(new QLabel(QStringLiteral("RAZEM"), plan));
  razem->addWidget(lblRazemLimity);
  razem->addWidget(lblRazemPrzed);
  razem->addWidget(lblRazemPo);
  razem->addStretch(1);
  auto* fs2 = new QFormLayout;
  fs2->addRow(QString::fromUtf8("Wartość kosztorysowa:"), lblPWartoscK);
  fs2->addRow(QString::fromUtf8("Nakłady z lat ubiegłych:"), lblPNaklady);
  fs2->addRow(QStringLiteral("Planowane limity:"), lblPPlanowane);
  fs2->addRow(QString::fromUtf8("Różnica:"), lblPRoznica);
  fs2->addRow(QString::fromUtf8("Łączne koszty finansowe:"), lblPRazemL);
  fs2->addRow(ButtonBJToUE);
  auto* lewa = new QVBoxLayout;
  lewa->addWidget(lblLimityTytul);
  lewa->addWidget(gridLimity, 2);
  lewa->addLayout(razem);
  lewa->addLayout(fl);
  auto* prawa = new QVBoxLayout;
  prawa->addWidget(lblNakladyTytul);
  prawa->addWidget(gridNakladyRok, 1);
  prawa->addWidget(lblRazemNaklady);
  prawa->addWidget(new QLabel(QStringLiteral("Planowane limity"), plan));
  prawa->addWidget(gridLimityRok, 1);
  prawa->addLayout(fs2);
  auto* lp = new QHBoxLayout(plan);
  lp->addLayout(lewa, 3);
  lp->addLayout(prawa, 2);
  pgUE->addTab(plan, QString::fromUtf8("Plan limitów"));

  // ---- "Nakłady"
  auto* naklady = new QWidget(pgUE);
  lblNakladyTytul2 = etykieta(naklady, "lblNakladyTytul2");
  // Expenditures are edited in qryZadaniaKUEu, separately from the limits in qryZadaniaKUE.
  gridNaklady = siatka("gridNaklady", &m.qryZadaniaKUEu, naklady,
                       {{"ROK", "Rok", 50}, {"KodZrFin", " ", 50}, {"ZrodloF", "Żródło finansowania", 160}, {"KWOTA", "Kwota", 100}});
  edRokU = Edytor<gui::DbLookupCombo>("edRokU", &m.qryZadaniaKUEu, QStringLiteral("ROK"), naklady);
  edRokU->setList(&memLataEdN, QStringLiteral("Rok"), QStringLiteral("Rok"));
  edZrodloU = Edytor<gui::DbLookupCombo>("edZrodloU", &m.qryZadaniaKUEu, QStringLiteral("ID_ZF"), naklady);
  edZrodloU->setList(&m.qryZrFin, QStringLiteral("ID_ZRFIN"), QStringLiteral("KOD_ZRFIN;SKROT"));
  edKwotaU = Edytor<gui::DbLineEdit>("edKwotaU", &m.qryZadaniaKUEu, QStringLiteral("KWOTA"), naklady);
  edDataU = Edytor<gui::DbDateEdit>("edDataU", &m.qryZadaniaKUEu, QStringLiteral("DATA"), naklady);
  navNakladyEdycja = new TNawigator(m.qryZadaniaKUEu,
                                    {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, naklady);
  auto* usunNaklad = OknaSlownikow::Przycisk(QStringLiteral("Usuń"), "btnUsunNaklad", navNakladyEdycja);
  connect(usunNaklad, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { dm_->qryZadaniaKUEu.remove(); }); });
  gridNakladyRok2 = siatka("gridNakladyRok2", &m.qryZadaniaKSumNU, naklady, {{"ROK", "Rok", 50}, {"KWOTA", "Kwota", 110}});
  lblRazemNaklady2 = etykieta(naklady, "lblRazemNaklady2");
  auto* fn = new QFormLayout;
  fn->addRow(QStringLiteral("Rok"), edRokU);
  fn->addRow(QString::fromUtf8("Źródło finansowania"), edZrodloU);
  fn->addRow(QStringLiteral("Kwota"), edKwotaU);
  fn->addRow(QStringLiteral("Data"), edDataU);
  auto* nn = new QHBoxLayout;
  nn->addWidget(navNakladyEdycja);
  nn->addWidget(usunNaklad);
  nn->addStretch(1);
  fn->addRow(nn);
  auto* ln = new QVBoxLayout(naklady);
  ln->addWidget(lblNakladyTytul2);
  auto* ln2 = new QHBoxLayout;
  auto* ln3 = new QVBoxLayout;
  ln3->addWidget(gridNaklady, 1);
  ln3->addLayout(fn);
  ln2->addLayout(ln3, 3);
  auto* ln4 = new QVBoxLayout;
  ln4->addWidget(gridNakladyRok2, 1);
  ln4->addWidget(lblRazemNaklady2);
  ln2->addLayout(ln4, 2);
  ln->addLayout(ln2);
  pgUE->addTab(naklady, QString::fromUtf8("Nakłady"));

  // ---- "Budżet jednostki"
  auto* budzet = new QWidget(pgUE);
  lblBudzetTytul = etykieta(budzet, "lblBudzetTytul");
  // The module sets the total under this grid through Okno.PokazRazemBJ.
  gridPlanJ = siatka("gridPlanJ", &m.qryPlanJ, budzet, {{"KOD_ZRFIN", "Kod", 70}, {"SKROT", "Skrót", 200}, {"KWOTA", "Kwota", 120}});
  lblRazemBJ = etykieta(budzet, "lblRazemBJ");
  auto* lb = new QVBoxLayout(budzet);
  lb->addWidget(lblBudzetTytul);
  lb->addWidget(gridPlanJ, 1);
  auto* rb = new QHBoxLayout;
  rb->addWidget(new QLabel(QStringLiteral("Razem:"), budzet));
  rb->addWidget(lblRazemBJ);
  rb->addStretch(1);
  lb->addLayout(rb);
  pgUE->addTab(budzet, QString::fromUtf8("Budżet jednostki"));

  // ---- frame
  BitBtnPrint = OknaSlownikow::Przycisk(QStringLiteral("Drukuj"), "BitBtnPrint", this);
  connect(BitBtnPrint, &QPushButton::clicked, this, [] { gui::runGuarded([] { fmUEDruk::PokazWydrukUE(); }); });
  auto* zamknij = OknaSlownikow::Przycisk(QStringLiteral("Zamknij"), "btnClose", this);
  // Closing goes through closeEvent, which can refuse to close when pending edits fail.
  connect(zamknij, &QPushButton::clicked, this, &QDialog::close);
  auto* gora = new QHBoxLayout;
  gora->addWidget(new QLabel(QString::fromUtf8("Rok budżetowy"), this));
  gora->addWidget(lblRokB);
  gora->addSpacing(20);
  gora->addWidget(new QLabel(QStringLiteral("Zadanie"), this));
  gora->addWidget(lblZadanieJB);
  gora->addWidget(lblZadanieKod);
  gora->addWidget(lblZadanieNazwa, 1);
  auto* dol = new QHBoxLayout;
  dol->addWidget(BitBtnPrint);
  dol->addStretch(1);
  dol->addWidget(zamknij);
  auto* l = new QVBoxLayout(this);
  l->addLayout(gora);
  l->addWidget(pgUE, 1);
  l->addLayout(dol);
  resize(1100, 760);

  // Every tab change passes through pgUEChange, which may switch back to the previous tab.
  connect(pgUE, &QTabWidget::currentChanged, this, [this](int s) { pgUEChange(s); });
  // activated is emitted only for a user choice. Filling the combos in code therefore does not
  // start the cascade.
  connect(Ed_KlasUEGrpPoz1, QOverload<int>::of(&QComboBox::activated), this, [this] { Ed_KlasUEGrpPoz1Change(); });
  connect(Ed_KlasUEGrpPoz2, QOverload<int>::of(&QComboBox::activated), this, [this] { Ed_KlasUEGrpPoz2Change(); });
  connect(Ed_KlasUEGrpPoz3, QOverload<int>::of(&QComboBox::activated), this, [this] { Ed_KlasUEGrpPoz3Change(); });

  // The module calls back into the window through these callbacks. The destructor resets Okno, so
  // they never run after this object is gone.
  m.Okno.TylkoBiezacyRok = [this] { return cbRokB->isChecked(); };
  m.Okno.JednostkaWybrana = [this] { return rbWybrana->isChecked(); };
  // This returns 0 when the unit module is missing, inactive or empty.
  m.Okno.IdJednostki = [] {
    TdtmSlwB* s = dtmSlwB();
    return s && s->qryJB.isActive() && !s->qryJB.isEmpty() ? s->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger() : 0;
  };
  // Index 2 is the "Nakłady" tab.
  m.Okno.StronaNakladow = [this] { return pgUE->currentIndex() == 2; };
  // Nothing is updated while the user is typing an amount, so the typed text survives record
  // changes until editing finishes.
  m.Okno.PokazKwoty = [this](double zm, double zw, double po) {
    if (EdycjaKwoty) return;
    ZmCalcEdit->setText(kwotaTekst(zm));
    ZwCalcEdit->setText(kwotaTekst(zw));
    PoCalcEdit->setText(kwotaTekst(po));
  };
  m.Okno.PokazRazemBJ = [this](const QString& t) { lblRazemBJ->setText(t); };
  m.Okno.PrzeliczSumy = [this] { PrzeliczSumy(); };
  // The link fires on record moves and on field changes of the limit dataset. It pushes the
  // current row's C_ZM, C_ZW and C_PO to the three edits. An inactive dataset, or an empty one
  // with no row being inserted, shows zeros.
  linkLimitu_ = std::make_unique<db::DataChangeLink>();
  linkLimitu_->onDataChange = [this](db::Field*) {
    db::Dataset& q = dm_->qryZadaniaKUE;
    if (!dm_->Okno.PokazKwoty) return;
    if (!q.isActive() || (q.isEmpty() && !q.isEditing())) return dm_->Okno.PokazKwoty(0, 0, 0);
    dm_->Okno.PokazKwoty(q.fieldByName(QStringLiteral("C_ZM")).asFloat(), q.fieldByName(QStringLiteral("C_ZW")).asFloat(),
                         q.fieldByName(QStringLiteral("C_PO")).asFloat());
  };
  linkLimitu_->setDataset(&m.qryZadaniaKUE);
  linkZadania_ = std::make_unique<db::DataChangeLink>();
  // Only a null field, meaning a record-level change such as a scroll or refresh, refreshes the
  // task header. Single field edits are ignored.
  linkZadania_->onDataChange = [this](db::Field* f) {
    if (!f) poZmianieZadania();
  };
  linkZadania_->setDataset(&m.qryZadaniaUE);
}

// The links are reset first so no data-change callback reaches widgets being destroyed. The module
// is released only when the constructor managed to open it.
TfrmUE::~TfrmUE() {
  linkLimitu_.reset();
  linkZadania_.reset();
  if (dm_) dm_->Okno = {};
  if (otwarty_) dmUE::ZwolnijDtmUE();
}

// FormShow runs once. The show must not be spontaneous, and lblRokB must still be empty; FormShow
// fills that label.
void TfrmUE::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous() && lblRokB->text().isEmpty()) gui::runGuarded([this] { FormShow(); });
}

// checkBrowseMode is called on each of the three editable datasets that is active. If it fails,
// runGuarded returns false and the close is ignored, so the dialog stays open.
void TfrmUE::closeEvent(QCloseEvent* e) {
  const bool ok = gui::runGuarded([this] {
    for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&dm_->qryProjektyUE, &dm_->qryZadaniaKUE, &dm_->qryZadaniaKUEu})
      if (ds->isActive()) ds->checkBrowseMode();
  });
  if (!ok) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmUE::FormShow() {
  TdtmUE& m = *dm_;
  lblRokB->setText(m.RokB());
  lblBudzetTytul->setText(QString::fromUtf8("Budżet na rok ") + m.RokB());
  // Before the datasets open, the final position list is narrowed by the current level-2 row, or
  // by 0 when that list is empty.
  fs_.ZawezListePozycji(3, fs_.qryKlasUEPoz2.isEmpty() ? 0 : fs_.qryKlasUEPoz2.fieldByName(QStringLiteral("ID_KLAS_UE")).asInteger());
  m.OtworzZbiory();
  pgUE->setCurrentIndex(0);
  gridLista->setFocus();
  UstawWidokPlanu();
  // Only full P_UE access enables editing. Grids and the moving navigators stay usable either way.
  PelnyDostep = dmMain::Uprawnienie(QStringLiteral("P_UE")) == dmMain::DostepPelny;
  for (QWidget* w : {static_cast<QWidget*>(edRok), static_cast<QWidget*>(edZrodlo), static_cast<QWidget*>(edKwota),
                     static_cast<QWidget*>(ZmCalcEdit), static_cast<QWidget*>(ZwCalcEdit), static_cast<QWidget*>(PoCalcEdit),
                     static_cast<QWidget*>(navLimityEdycja), static_cast<QWidget*>(edKod), static_cast<QWidget*>(edNazwa),
                     static_cast<QWidget*>(edKategoria), static_cast<QWidget*>(Ed_KlasUE), static_cast<QWidget*>(edDataOd),
                     static_cast<QWidget*>(edDataDo), static_cast<QWidget*>(edOpis), static_cast<QWidget*>(navProjektyEdycja),
                     static_cast<QWidget*>(ButtonBJToUE), static_cast<QWidget*>(edRokU), static_cast<QWidget*>(edZrodloU),
                     static_cast<QWidget*>(edKwotaU), static_cast<QWidget*>(edDataU), static_cast<QWidget*>(navNakladyEdycja)})
    w->setEnabled(PelnyDostep);
  Ed_KlasUEGrpPoz1->clear();
  // The isEmpty test ends the loop at once on an empty list. Each item shows "KOD - NAZWA" and
  // carries ID_KLAS_UE as its data.
  for (fs_.qryKlasUEPoz1.first(); !fs_.qryKlasUEPoz1.isEmpty() && !fs_.qryKlasUEPoz1.eof(); fs_.qryKlasUEPoz1.next())
    Ed_KlasUEGrpPoz1->addItem(fs_.qryKlasUEPoz1.fieldByName(QStringLiteral("KOD")).asString() + QStringLiteral(" - ") +
                                  fs_.qryKlasUEPoz1.fieldByName(QStringLiteral("NAZWA")).asString(),
                              fs_.qryKlasUEPoz1.fieldByName(QStringLiteral("ID_KLAS_UE")).value());
  // With no selection the user must choose a group. The deeper levels stay hidden until a choice
  // is made.
  Ed_KlasUEGrpPoz1->setCurrentIndex(-1);
  Ed_KlasUEGrpPoz1->setVisible(true);
  Ed_KlasUEGrpPoz2->setVisible(false);
  Ed_KlasUEGrpPoz3->setVisible(false);
  Ed_KlasUE->setVisible(false);
  poZmianieZadania();
}

namespace {
// Fills a picker the same way FormShow fills the first level, and leaves it with no selection.
void wypelnijPicker(QComboBox* c, db::Dataset& ds) {
  c->clear();
  for (ds.first(); !ds.isEmpty() && !ds.eof(); ds.next())
    c->addItem(ds.fieldByName(QStringLiteral("KOD")).asString() + QStringLiteral(" - ") +
                   ds.fieldByName(QStringLiteral("NAZWA")).asString(),
               ds.fieldByName(QStringLiteral("ID_KLAS_UE")).value());
  c->setCurrentIndex(-1);
}
}  // namespace

// Choosing level 1 reopens level 2 for that id. Levels 3 and Ed_KlasUE are hidden so no stale
// deeper choice stays visible.
void TfrmUE::Ed_KlasUEGrpPoz1Change() {
  gui::runGuarded([this] {
    fs_.OtworzPoz2(Ed_KlasUEGrpPoz1->currentData().toInt());
    wypelnijPicker(Ed_KlasUEGrpPoz2, fs_.qryKlasUEPoz2);
    Ed_KlasUEGrpPoz2->setVisible(true);
    Ed_KlasUEGrpPoz3->setVisible(false);
    Ed_KlasUE->setVisible(false);
  });
}

// A level-2 entry whose LU_POZ_KOD is "Program" has no third level. Its id then narrows the final
// list at level 3 directly, and Ed_KlasUE is shown. Any other entry opens level 3 for the user to
// choose from.
void TfrmUE::Ed_KlasUEGrpPoz2Change() {
  gui::runGuarded([this] {
    const int id = Ed_KlasUEGrpPoz2->currentData().toInt();
    const bool program = fs_.qryKlasUEPoz2.lookup(QStringLiteral("ID_KLAS_UE"), id, QStringLiteral("LU_POZ_KOD")).toString() ==
                         QLatin1String("Program");
    if (program) {
      fs_.ZawezListePozycji(3, id);
      Ed_KlasUE->refreshList();
      Ed_KlasUEGrpPoz3->setVisible(false);
      Ed_KlasUE->setVisible(true);
    } else {
      fs_.OtworzPoz3(id);
      wypelnijPicker(Ed_KlasUEGrpPoz3, fs_.qryKlasUEPoz3);
      Ed_KlasUEGrpPoz3->setVisible(true);
      Ed_KlasUE->setVisible(false);
    }
  });
}

// The level-3 choice narrows the final list at level 4, and Ed_KlasUE is shown.
void TfrmUE::Ed_KlasUEGrpPoz3Change() {
  gui::runGuarded([this] {
    fs_.ZawezListePozycji(4, Ed_KlasUEGrpPoz3->currentData().toInt());
    Ed_KlasUE->refreshList();
    Ed_KlasUE->setVisible(true);
  });
}

// The current task may change after a refilter, so the header is refreshed even when the dataset
// was inactive.
void TfrmUE::odswiezZadania() {
  gui::runGuarded([this] {
    if (dm_->qryZadaniaUE.isActive()) dm_->qryZadaniaUE.refilter();
    poZmianieZadania();
  });
}

// Fills the header and the task summary from the current task row. With no active row it shows
// empty texts and zero amounts. A negative roznica turns both lblRoznica and lblRazem red.
void TfrmUE::poZmianieZadania() {
  db::Dataset& z = dm_->qryZadaniaUE;
  const bool jest = z.isActive() && !z.isEmpty();
  lblZadanieJB->setText(jest ? z.fieldByName(QStringLiteral("KodJB")).asString() : QString());
  lblZadanieKod->setText(jest ? z.fieldByName(QStringLiteral("KOD_Z")).asString() : QString());
  lblZadanieNazwa->setText(jest ? z.fieldByName(QStringLiteral("NAZWA")).asString() : QString());
  const double roznica = jest ? z.fieldByName(QStringLiteral("roznica")).asFloat() : 0;
  lblWartoscK->setText(kwotaTekst(jest ? z.fieldByName(QStringLiteral("WARTOSC_K")).asFloat() : 0));
  lblNaklady->setText(kwotaTekst(jest ? z.fieldByName(QStringLiteral("SumNaklady")).asFloat() : 0));
  lblPlanowane->setText(kwotaTekst(jest ? z.fieldByName(QStringLiteral("SumPlany")).asFloat() : 0));
  lblRoznica->setText(kwotaTekst(roznica));
  lblRazem->setText(kwotaTekst(jest ? z.fieldByName(QStringLiteral("SumRazem")).asFloat() : 0));
  const QString kolor = roznica < 0 ? QStringLiteral("color: red") : QString();
  lblRoznica->setStyleSheet(kolor);
  lblRazem->setStyleSheet(kolor);
}

// Capturing by reference is sufficient here because runGuarded runs the lambda before this method
// returns.
void TfrmUE::pgUEChange(int strona) {
  gui::runGuarded([&] {
    // no page but the list without a task
    if (strona != 0 && (!dm_->qryZadaniaUE.isActive() || dm_->qryZadaniaUE.isEmpty())) {
      // Signals are blocked so switching back does not re-enter this handler. Example: with no
      // task, clicking tab 2 returns to poprzedniaStrona_.
      QSignalBlocker b(pgUE);
      pgUE->setCurrentIndex(poprzedniaStrona_);
      return;
    }
    poprzedniaStrona_ = strona;
    // Every tab other than the list works on the current task's totals, so they are recomputed on
    // each visit.
    if (strona != 0) PrzeliczSumy();
    if (strona == 1) {
      dm_->qryZadaniaKUE.first();
      UstawWidokPlanu();
    }
  });
}

// A budget resolution shows the single KWOTA column and the Kwota editor. Any other resolution
// shows the before and after columns and the three change edits. Each grid carries only one
// spelling of the change columns, so columnOf fails the c >= 0 test for the other spelling.
void TfrmUE::UstawWidokPlanu() {
  const bool budzetowa = dm_->Uchwala().Budzetowa();
  gridLimity->setMinimumWidth(budzetowa ? 395 : 483);
  gridLimityRok->setMinimumWidth(budzetowa ? 194 : 318);
  for (gui::DbGrid* g : {gridLimity, gridLimityRok}) {
    const int k = g->columnOf(QStringLiteral("KWOTA"));
    if (k >= 0) g->setColumnHidden(k, !budzetowa);
    for (const char* f : {"C_PRZED", "C_PO", "c_PRZED", "c_PO"}) {
      const int c = g->columnOf(QLatin1String(f));
      if (c >= 0) g->setColumnHidden(c, budzetowa);
    }
  }
  formaLimitu_->setRowVisible(edKwota, budzetowa);
  for (QWidget* w : {static_cast<QWidget*>(ZmCalcEdit), static_cast<QWidget*>(ZwCalcEdit), static_cast<QWidget*>(PoCalcEdit)})
    formaLimitu_->setRowVisible(w, !budzetowa);
  for (QWidget* w : {static_cast<QWidget*>(lblRazemPrzed), static_cast<QWidget*>(lblRazemPo)}) w->setVisible(!budzetowa);
  lblRazemLimity->setVisible(budzetowa);
}

// The amounts are reopened before PoliczSumy computes the totals. The year lists are then rebuilt
// from the task's DATA_OD and DATA_DO, with the budget year used for a missing date. Example: a
// task from rok-2 to rok+1 puts rok-2 and rok-1 in memLataEdN, rok and rok+1 in memLataEd, and
// shows the Nakłady tab.
void TfrmUE::PrzeliczSumy() {
  TdtmUE& m = *dm_;
  dm_->OtworzKwoty();
  const TdtmUE::TSumy s = m.PoliczSumy();
  lblRazemNaklady->setText(QStringLiteral("RAZEM ") + kwotaTekst(s.Naklady));
  lblRazemNaklady2->setText(QStringLiteral("RAZEM ") + kwotaTekst(s.Naklady));
  lblRazemLimity->setText(kwotaTekst(s.Limity));
  lblRazemPrzed->setText(kwotaTekst(s.Przed));
  lblRazemPo->setText(kwotaTekst(s.Po));
  lblPWartoscK->setText(kwotaTekst(s.WartoscK));
  lblPNaklady->setText(kwotaTekst(s.Naklady));
  // The planned-limits label shows the after-change total, s.Po.
  lblPPlanowane->setText(kwotaTekst(s.Po));
  lblPRoznica->setText(kwotaTekst(s.Roznica));
  lblPRoznica->setStyleSheet(s.Roznica < 0 ? QStringLiteral("color: red") : QString());

  db::Dataset& z = m.qryZadaniaUE;
  const int rok = m.RokB().toInt();
  const bool jest = z.isActive() && !z.isEmpty();
  const QDate od = jest ? z.fieldByName(QStringLiteral("DATA_OD")).asDate() : QDate();
  const QDate do_ = jest ? z.fieldByName(QStringLiteral("DATA_DO")).asDate() : QDate();
  const int S = od.isValid() ? od.year() : rok;
  const int E = do_.isValid() ? do_.year() : rok;
  NakladyWidoczne = S < rok;
  for (db::MemTable* t : {&memLata, &memLataEd, &memLataEdN}) t->emptyTable();
  // At most 200 years are added. An end year before the start year adds none.
  for (int r = S; r <= E && r - S < 200; ++r) {
    const QString t = QString::number(r);
    memLata.appendRecord({t});
    (t < m.RokB() ? memLataEdN : memLataEd).appendRecord({t});
  }
  edRok->refreshList();
  edRokU->refreshList();
  // The limit range starts at whichever is later, the budget year or the start year.
  lblLimityTytul->setText(QStringLiteral("Planowane limity finansowe na lata %1 - %2").arg(qMax(rok, S)).arg(E));
  const QString naklady = QString::fromUtf8("Nakłady poniesione w latach %1 - %2").arg(S).arg(rok - 1);
  lblNakladyTytul->setText(naklady);
  lblNakladyTytul2->setText(naklady);
  for (QWidget* w : {static_cast<QWidget*>(lblNakladyTytul), static_cast<QWidget*>(gridNakladyRok),
                     static_cast<QWidget*>(lblRazemNaklady)})
    w->setVisible(NakladyWidoczne);
  // Without earlier years, the expenditure tab at index 2 is hidden.
  pgUE->setTabVisible(2, NakladyWidoczne);
  UstawWidokPlanu();  // the reopened lists show their columns anew
  // The header is refreshed because OtworzKwoty may have moved the task row.
  poZmianieZadania();
}

// Entering a change edit needs a limit row with a year and a source. The year is checked first.
// The event is consumed, and focus moves to the first missing editor.
bool TfrmUE::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn && (o == ZmCalcEdit || o == ZwCalcEdit || o == PoCalcEdit)) {
    db::Dataset& q = dm_->qryZadaniaKUE;
    const bool wiersz = q.isActive() && (q.isEditing() || !q.isEmpty());
    if (!wiersz || q.fieldByName(QStringLiteral("ROK")).isNull()) {
      edRok->setFocus();
      return true;
    }
    if (q.fieldByName(QStringLiteral("ID_ZF")).isNull()) {
      edZrodlo->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// The amount is applied only after user typing. Spaces from the mask are removed and dots become
// commas before parsing with the Polish locale. Example: "1 234.50" becomes "1234,50", which gives
// 1234.5.
void TfrmUE::ZakonczEdycjeKwoty(int ktora) {
  if (!EdycjaKwoty) return;
  QLineEdit* e = ktora == 0 ? ZmCalcEdit : ktora == 1 ? ZwCalcEdit : PoCalcEdit;
  bool ok = false;
  QString t = e->text().trimmed();
  t.remove(QLatin1Char(' '));
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  const double v = QLocale(QLocale::Polish).toDouble(t, &ok);
  // The flag is cleared before ZastosujZmiane, so the PokazKwoty call that follows the change can
  // refresh all three edits. On a parse error the text stays and the dataset is untouched.
  EdycjaKwoty = false;
  if (!ok) {
    gui::messageBox().show(QString::fromUtf8("Niepoprawna kwota: ") + e->text(), QStringLiteral("BŁĄD"));
    return;
  }
  gui::runGuarded([&] {
    dm_->ZastosujZmiane(ktora == 0   ? TdtmUE::TEdycja::Zmniejszenie
                        : ktora == 1 ? TdtmUE::TEdycja::Zwiekszenie
                                     : TdtmUE::TEdycja::PoZmianie,
                        v);
  });
}

// Answering No leaves the data unchanged. Otherwise the module's PobierzDaneZPlanu runs, with
// errors handled by runGuarded.
void TfrmUE::ButtonBJToUEClick() {
  if (gui::messageBox().show(QString::fromUtf8("Ta operacja spowoduje usunięcie zmian limitów planowanych na bieżący\n"
                                               "rok budżetowy w bieżącej uchwale. Czy na pewno kontynuować?"),
                             QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo, 2) == gui::MsgButton::No)
    return;
  gui::runGuarded([this] { dm_->PobierzDaneZPlanu(); });
}

namespace fmUE {

// The hourglass covers only the creation of the module holder and the window, not the modal run.
// modul is declared before okno, so it is destroyed after it; the window's destructor therefore
// runs while the module is still held. On SilentAbort the holder is released on return.
void PokazProjektyUE() {
  std::unique_ptr<dmFundStrukt::Trzymanie> modul;
  std::unique_ptr<TfrmUE> okno;
  {
    TKlepsydra klepsydra;
    modul = std::make_unique<dmFundStrukt::Trzymanie>();
    try {
      // The dialog is parented to the session window when one exists; otherwise it has no parent.
      okno = std::make_unique<TfrmUE>(*dtmFundStrukt(), Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
    } catch (const SilentAbort&) {
      return;  // the module could not be opened, which has been reported
    }
  }
  okno->exec();
}

}  // namespace fmUE
