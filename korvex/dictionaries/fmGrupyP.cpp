/*
 * Backs the paragraph-group dictionary window, with one tab for printout groups and one for
 * schedule groups, each with a nested pair of tabs for the groups and for the paragraphs assigned
 * to them. All loading, filtering and saving goes through the TGrupyParagrafowDane object, which
 * the window drives by setting its fields (Przeplyw, Rok, TylkoRok, filters) and calling its load
 * methods, and which calls back through FokusKodu, PoEdycjiGrupy, CzwartaCyfra and PoRuchuGrupy.
 * Paired controls on the two tabs are mirrored, and the flag synchronizacja_ is set during each
 * programmatic change so their handlers return early instead of looping or reloading. Data links
 * on the current group and on the group table keep the header labels, the digit lists and the two
 * trees in step with the datasets.
 */
#include "korvex/dictionaries/fmGrupyP.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <optional>

#include "common/Util.h"
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/MainProcedury.h"
#include "common/Nawigator.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Adds one radio button to a layout and to a button group under the given id.
QRadioButton* radioGrupy(const QString& tekst, QWidget* rodzic, QLayout* uklad, QButtonGroup* grupa, int id) {
  auto* r = new QRadioButton(tekst, rodzic);
  uklad->addWidget(r);
  grupa->addButton(r, id);
  return r;
}

// Builds a framed set of radio buttons whose ids are their positions in pozycje, so the first
// entry is id 0, the second id 1 and so on; handlers read these ids through checkedId().
QButtonGroup* wybor(const QString& tytul, const QStringList& pozycje, QWidget* rodzic, QLayout* cel,
                    bool poziomo = false) {
  auto* ramka = new QGroupBox(tytul, rodzic);
  QBoxLayout* l = poziomo ? static_cast<QBoxLayout*>(new QHBoxLayout(ramka)) : new QVBoxLayout(ramka);
  auto* g = new QButtonGroup(ramka);
  for (int i = 0; i < pozycje.size(); ++i) radioGrupy(pozycje[i], ramka, l, g, i);
  cel->addWidget(ramka);
  return g;
}

// An id with no button leaves the group as it is. setChecked does not emit buttonClicked, so the
// click handlers do not run.
void ustawWybor(QButtonGroup* g, int id) {
  if (QAbstractButton* b = g->button(id)) b->setChecked(true);
}

// Subgroups stand out in the group grids; the highlighted row keeps the grid's colour.
void kolorujGrupy(gui::DbGrid* g, const QString& poleNazwy) {
  // Rows whose PARENT is 0 or less keep the default style; for the others every cell gets the
  // light background and only the column named poleNazwy is also italic.
  g->setCellStyle([poleNazwy](db::Dataset& ds, const db::Field& f, int, gui::CellStyle& st) {
    if (st.selected || ds.fieldByName(QStringLiteral("PARENT")).asInteger() <= 0) return;
    st.background = QColor(0xF0, 0xFF, 0xFF);
    if (f.name().compare(poleNazwy, Qt::CaseInsensitive) == 0) st.italic = true;
  });
}

// Rebuilds the tree when the list of groups changes.
class TLinkDrzewa : public db::DataLink {
 public:
  // Only activation changes and whole-dataset changes call the callback; moving between rows does
  // not rebuild the tree.
  explicit TLinkDrzewa(std::function<void()> f) : f_(std::move(f)) {}
  void dataEvent(db::DataEvent e, db::Field*) override {
    if (e == db::DataEvent::ActiveChanged || e == db::DataEvent::DataSetChanged) f_();
  }

 private:
  std::function<void()> f_;
};

// Shown whenever a tab change is refused because groups or memberships are being edited.
const QString kWEdycji = QStringLiteral("Jesteś w trybie edycji !!!\nZakończ lub anuluj wprowadzanie zmian");

}  // namespace

// The printout page is built before the schedule page, so TreeGrup and TreeGrupPar both exist
// before the tree signals are connected in stronaHarmonogramow.
TfrmGrupyP::TfrmGrupyP(TdtmSlwB& slw, QWidget* parent)
    : QDialog(parent), slw_(slw), dane_(std::make_unique<TGrupyParagrafowDane>(slw)) {
  setObjectName(QStringLiteral("frmGrupyP"));
  setWindowTitle(QStringLiteral("Grupy paragrafów"));
  setMinimumSize(750, 500);
  resize(980, 700);

  auto* uklad = new QVBoxLayout(this);
  PGPrntHarm = new QTabWidget(this);
  PGPrntHarm->setObjectName(QStringLiteral("PGPrntHarm"));
  PGPrntHarm->addTab(stronaWydrukow(), QStringLiteral("Grupy dla wydruków"));
  PGPrntHarm->addTab(stronaHarmonogramow(), QStringLiteral("Grupy dla harmonogramów"));
  uklad->addWidget(PGPrntHarm, 1);

  auto* dol = new QHBoxLayout;
  GrP2010 = OknaSlownikow::Przycisk(QStringLiteral("grupy 2010"), "GrP2010", this);
  GrP2010->setToolTip(QStringLiteral("Tworzy nowe grupy paragrafów obowiązujące od 01.01.2010"));
  btnGrPOpis = OknaSlownikow::Przycisk(QStringLiteral("grupy opisówki"), "btnGrPOpis", this);
  btnGrPOpis->setToolTip(QStringLiteral("Tworzy grupy dotacji dla opisówki z wykonania"));
  // Both buttons start hidden; FormShow decides whether they are shown.
  GrP2010->hide();
  btnGrPOpis->hide();
  btnZamknij = OknaSlownikow::Przycisk(QStringLiteral("Zamknij"), "btnZamknij", this);
  dol->addWidget(GrP2010);
  dol->addWidget(btnGrPOpis);
  dol->addStretch(1);
  dol->addWidget(btnZamknij);
  uklad->addLayout(dol);

  // Single-shot and restarted on each key typed in a paragraph list, so characters typed within
  // 500 ms of each other form one search text.
  SzukajTimer = new QTimer(this);
  SzukajTimer->setSingleShot(true);
  SzukajTimer->setInterval(500);

  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
  connect(GrP2010, &QPushButton::clicked, this, [this] { GrP2010Click(); });
  connect(btnGrPOpis, &QPushButton::clicked, this, [this] { btnGrPOpisClick(); });
  connect(SzukajTimer, &QTimer::timeout, this, [this] { SzukajTimerTimer(); });
  connect(PGPrntHarm, &QTabWidget::currentChanged, this, [this] { PGPrntHarmChange(); });

  // Any change on the current group, including moving to another row, refreshes the header labels,
  // both digit lists and the selected node in both trees; a state change (edit, insert, cancel)
  // only refreshes the digits.
  biezacaGrupa_ = std::make_unique<db::DataChangeLink>();
  biezacaGrupa_->onDataChange = [this](db::Field*) {
    odswiezNaglowek();
    pokazCyfry();
    pokazBiezacaWDrzewie();
  };
  biezacaGrupa_->onStateChange = [this] { pokazCyfry(); };
  biezacaGrupa_->setDataset(&slw_.qryKX_S_GRUPYP);
  // The trees follow tblS_GrupyP, the list behind the parent lookups, not the filtered group
  // query.
  drzewo_ = std::make_unique<TLinkDrzewa>([this] { zbudujDrzewo(); });
  drzewo_->setDataset(&slw_.tblS_GrupyP);

  // On the printout tab the code editor gets the focus; on the schedule tab there is no code
  // editor, so the group grid gets it.
  dane_->FokusKodu = [this] {
    if (PGPrntHarm->currentIndex() == 0)
      edKod->setFocus();
    else
      RxDBGrid1->setFocus();
  };
  // Leaves the focus on any widget whose name starts with "ed", so a user already in one of the
  // editors is not moved back to the code.
  dane_->PoEdycjiGrupy = [this] {
    if (PGPrntHarm->currentIndex() != 0) return;
    QWidget* f = QApplication::focusWidget();
    if (!f || !f->objectName().startsWith(QLatin1String("ed"))) edKod->setFocus();
  };
  // The data object reads the fourth-digit set from the list on the visible tab.
  dane_->CzwartaCyfra = [this] { return zaznaczoneCyfry(); };
  dane_->PoRuchuGrupy = [this] {
    // the paragraphs shown are those of the group that became current
    if (!pokazany_ || zakladka_ != 1) return;
    // During an insert the new group has no stored memberships, so the paragraph lists are not
    // reloaded.
    if (slw_.qryKX_S_GRUPYP.state() == db::DatasetState::Insert) return;
    dane_->WczytajParagrafy();
    wlaczCzlonkostwa();
  };
}

TfrmGrupyP::~TfrmGrupyP() {
  // the controls let go of the datasets before the window's state is taken off them
  SzukajTimer->stop();
  biezacaGrupa_.reset();
  drzewo_.reset();
  // Each editor and grid is detached explicitly so none still points at a dataset once this
  // window's links are gone.
  for (gui::DbGrid* g : {RxDBGrid4, RxDBGrid1, ParWydruki.Dostepne, ParWydruki.WGrupie, ParHarmonogramy.Dostepne,
                         ParHarmonogramy.WGrupie})
    g->setDataset(nullptr);
  for (gui::DbDateEdit* d : {edDataOd, edDataDo, ParWydruki.DataOd, ParWydruki.DataDo, ParHarmonogramy.DataOd,
                             ParHarmonogramy.DataDo})
    d->setField(nullptr, QString());
  for (gui::DbLineEdit* e : {edKod, edNazwa, edBestia, edRokOd, edRokDo}) e->setField(nullptr, QString());
  for (gui::DbLookupCombo* c : {edGrupaNadrzedna, edGrupaNadrzednaH}) c->setField(nullptr, QString());
  edWPF->setField(nullptr, QString());
}

// ------------------------------------------------------------------ layout

QListWidget* TfrmGrupyP::listaCyfr(QWidget* rodzic, const char* nazwa) {
  // Ten checkable items in one row; item i stands for the digit i, so the item index and the
  // character '0' + i always match.
  auto* l = new QListWidget(rodzic);
  l->setObjectName(QLatin1String(nazwa));
  l->setFlow(QListView::LeftToRight);
  l->setMaximumHeight(34);
  for (int i = 0; i < 10; ++i) {
    auto* it = new QListWidgetItem(QString::number(i), l);
    it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    it->setCheckState(Qt::Unchecked);
  }
  // Changes made by pokazCyfry happen under synchronizacja_ and are ignored here; only the user's
  // ticks write to the row.
  connect(l, &QListWidget::itemChanged, this, [this, l] {
    if (!synchronizacja_) clbPar4SetClickCheck(l);
  });
  return l;
}

QWidget* TfrmGrupyP::stronaWydrukow() {
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);
  // lblKod and lblNazwa are set by NaglowekGrupy and later filled by odswiezNaglowek.
  QHBoxLayout* naglowek = OknaSlownikow::NaglowekGrupy(s, lblKod, lblNazwa);
  naglowek->addWidget(new QLabel(QStringLiteral("Rok"), s));
  Edit1 = new QLineEdit(s);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaximumWidth(70);
  // The event filter calls Edit1Exit when the year edit loses focus, in addition to the Enter key
  // below.
  Edit1->installEventFilter(this);
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1Exit(); });
  naglowek->addWidget(Edit1);
  u->addLayout(naglowek);

  PgCtrl = new QTabWidget(s);
  PgCtrl->setObjectName(QStringLiteral("PgCtrl"));
  PgCtrl->addTab(zakladkaGrupWydrukow(), QStringLiteral("Grupy"));
  // The printout page passes no tree pointer, which is how zakladkaParagrafow tells it from the
  // schedule page.
  PgCtrl->addTab(zakladkaParagrafow(ParWydruki, nullptr, &cbIsActuPar), QStringLiteral("Paragrafy"));
  connect(PgCtrl, &QTabWidget::currentChanged, this, [this] { PgCtrlChange(PgCtrl); });
  u->addWidget(PgCtrl, 1);
  return s;
}

QWidget* TfrmGrupyP::zakladkaGrupWydrukow() {
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);
  auto* wybory = new QHBoxLayout;
  // Button ids follow the list order: Dochody 0 and Wydatki 1, wszystkie 0 and tylko dla roku
  // budżetowego 1, Ogólne 0 and Opisówki 1.
  rgPrzeplyw = wybor(QStringLiteral("Przepływ"), {QStringLiteral("Dochody"), QStringLiteral("Wydatki")}, s, wybory);
  rbDochody = static_cast<QRadioButton*>(rgPrzeplyw->button(0));
  rbWydatki = static_cast<QRadioButton*>(rgPrzeplyw->button(1));
  rgRok = wybor(QStringLiteral("Lata"), {QStringLiteral("wszystkie"), QStringLiteral("tylko dla roku budżetowego")},
                s, wybory);
  rbWszystkie = static_cast<QRadioButton*>(rgRok->button(0));
  rbTylkoRok = static_cast<QRadioButton*>(rgRok->button(1));
  rgGrupyRodzaj = wybor(QStringLiteral("Grupy: "), {QStringLiteral("Ogólne"), QStringLiteral("Opisówki")}, s, wybory);
  rbOgolne = static_cast<QRadioButton*>(rgGrupyRodzaj->button(0));
  rbOpisowki = static_cast<QRadioButton*>(rgGrupyRodzaj->button(1));

  // A collapsible band: the tool button toggles band2019Tresc and flips its arrow; FormShow and
  // wczytajGrupy show the band only when Przeplyw is 1.
  RAScrollMaxBand1 = new QGroupBox(s);
  RAScrollMaxBand1->setObjectName(QStringLiteral("RAScrollMaxBand1"));
  auto* lb = new QVBoxLayout(RAScrollMaxBand1);
  btnBand2019 = new QToolButton(RAScrollMaxBand1);
  btnBand2019->setText(QStringLiteral("grupy 2019"));
  btnBand2019->setCheckable(true);
  btnBand2019->setArrowType(Qt::RightArrow);
  btnBand2019->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  lb->addWidget(btnBand2019);
  band2019Tresc = new QWidget(RAScrollMaxBand1);
  auto* lt = new QHBoxLayout(band2019Tresc);
  lt->setContentsMargins(0, 0, 0, 0);
  const QStringList akcje{QStringLiteral("bez zmian"), QStringLiteral("przywróć"), QStringLiteral("wygaś")};
  rgPrzed2019 = wybor(QStringLiteral("grupy sprzed 2019"), akcje, band2019Tresc, lt);
  rgOd2019 = wybor(QStringLiteral("grupy od 2019"), akcje, band2019Tresc, lt);
  // Both 2019 choices start at id 0, so btnGrp2019Click always sends a checked id.
  ustawWybor(rgPrzed2019, 0);
  ustawWybor(rgOd2019, 0);
  btnGrp2019 = OknaSlownikow::Przycisk(QStringLiteral("wykonaj"), "btnGrp2019", band2019Tresc);
  lt->addWidget(btnGrp2019, 0, Qt::AlignBottom);
  lb->addWidget(band2019Tresc);
  band2019Tresc->hide();
  wybory->addWidget(RAScrollMaxBand1);
  wybory->addStretch(1);
  u->addLayout(wybory);
  connect(btnBand2019, &QToolButton::toggled, this, [this](bool rozwiniete) {
    band2019Tresc->setVisible(rozwiniete);
    btnBand2019->setArrowType(rozwiniete ? Qt::DownArrow : Qt::RightArrow);
  });

  RxDBGrid4 = new gui::DbGrid(s);
  RxDBGrid4->setObjectName(QStringLiteral("RxDBGrid4"));
  RxDBGrid4->setDataset(&slw_.qryKX_S_GRUPYP);
  RxDBGrid4->addColumn(QStringLiteral("Kod_X"), QStringLiteral("Kod"), 100);
  RxDBGrid4->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 560);
  // The printout grid only shows and selects groups; editing goes through the fields below and the
  // navigator.
  RxDBGrid4->setReadOnly(true);
  kolorujGrupy(RxDBGrid4, QStringLiteral("NAZWA"));
  u->addWidget(RxDBGrid4, 1);

  auto* pola = new QGridLayout;
  db::Dataset* g = &slw_.qryKX_S_GRUPYP;
  pola->addWidget(new QLabel(QStringLiteral("Kod"), s), 0, 0);
  edKod = OknaSlownikow::Edytor<gui::DbLineEdit>("edKod", g, QStringLiteral("KOD_GRPAR"), s);
  edKod->setMaxLength(6);
  pola->addWidget(edKod, 0, 1);
  pola->addWidget(new QLabel(QStringLiteral("Nazwa"), s), 0, 2);
  edNazwa = OknaSlownikow::Edytor<gui::DbLineEdit>("edNazwa", g, QStringLiteral("NAZWA"), s);
  edNazwa->setMaxLength(250);
  pola->addWidget(edNazwa, 0, 3, 1, 5);
  pola->addWidget(new QLabel(QStringLiteral("Wpis obowiązuje od"), s), 1, 0);
  edDataOd = OknaSlownikow::Edytor<gui::DbDateEdit>("edDataOd", g, QStringLiteral("DATA_OD"), s);
  pola->addWidget(edDataOd, 1, 1);
  pola->addWidget(new QLabel(QStringLiteral("do"), s), 1, 2);
  edDataDo = OknaSlownikow::Edytor<gui::DbDateEdit>("edDataDo", g, QStringLiteral("DATA_DO"), s);
  pola->addWidget(edDataDo, 1, 3);
  pola->addWidget(new QLabel(QStringLiteral("Grupa nadrzędna"), s), 1, 4);
  // Offers groups from tblS_GrupyP by Kod_X and stores their ID_GRPAR in PARENT, the same field
  // that kolorujGrupy and the trees read.
  edGrupaNadrzedna = OknaSlownikow::Edytor<gui::DbLookupCombo>("edGrupaNadrzedna", g, QStringLiteral("PARENT"), s);
  edGrupaNadrzedna->setList(&slw_.tblS_GrupyP, QStringLiteral("ID_GRPAR"), QStringLiteral("Kod_X"));
  edGrupaNadrzedna->setMinimumWidth(120);
  pola->addWidget(edGrupaNadrzedna, 1, 5);
  edWPF = new gui::DbCheckBox(QStringLiteral("WPF"), s);
  edWPF->setObjectName(QStringLiteral("edWPF"));
  // The checkbox writes "T" when checked and "N" when not.
  edWPF->setValues(QStringLiteral("T"), QStringLiteral("N"));
  edWPF->setField(g, QStringLiteral("WPF"));
  pola->addWidget(edWPF, 1, 6);
  pola->addWidget(new QLabel(QStringLiteral("Bestia"), s), 2, 0);
  edBestia = OknaSlownikow::Edytor<gui::DbLineEdit>("edBestia", g, QStringLiteral("KOD_BESTIA"), s);
  edBestia->setMaxLength(5);
  pola->addWidget(edBestia, 2, 1);
  pola->addWidget(new QLabel(QStringLiteral("Czwarta cyfra"), s), 2, 2);
  clbPar4Set = listaCyfr(s, "clbPar4Set");
  pola->addWidget(clbPar4Set, 2, 3, 1, 4);
  pola->setColumnStretch(3, 1);
  u->addLayout(pola);

  auto* nawigacja = new QHBoxLayout;
  DBNavigatorGrPar = new OknaSlownikow::TNawigatory(slw_.qryKX_S_GRUPYP, QStringLiteral("DBNavigatorGrPar"), s);
  btnOdswiez = new QToolButton(s);
  btnOdswiez->setText(QStringLiteral("Odśwież"));
  btnOdswiez->setToolTip(QStringLiteral("Odśwież"));
  nawigacja->addWidget(DBNavigatorGrPar);
  nawigacja->addWidget(btnOdswiez);
  nawigacja->addStretch(1);
  u->addLayout(nawigacja);

  connect(rgPrzeplyw, &QButtonGroup::buttonClicked, this, [this] { rgPrzeplywClick(rgPrzeplyw); });
  connect(rgRok, &QButtonGroup::buttonClicked, this, [this] { rgRokClick(rgRok); });
  connect(rgGrupyRodzaj, &QButtonGroup::buttonClicked, this, [this] { rgGrupyRodzajClick(); });
  connect(btnGrp2019, &QPushButton::clicked, this, [this] { btnGrp2019Click(); });
  // Refreshing reloads the groups with the current choices and reloads paragraphs too when their
  // tab is open.
  connect(btnOdswiez, &QToolButton::clicked, this, [this] { gui::runGuarded([this] { wczytajGrupy(); }); });
  return s;
}

// Builds a paragraph tab: the list of available paragraphs, the paragraphs in the current group
// with their validity dates, and the add and remove buttons. drzewo is non-null only for the
// schedule page, where a group tree is placed on the left; aktualne is always written, so it must
// point to a valid member.
QWidget* TfrmGrupyP::zakladkaParagrafow(TStronaParagrafow& p, QTreeWidget** drzewo, QCheckBox** aktualne) {
  auto* s = new QWidget(this);
  auto* u = new QHBoxLayout(s);
  auto* dzielnik = new QSplitter(Qt::Horizontal, s);
  if (drzewo) {
    *drzewo = new QTreeWidget(dzielnik);
    (*drzewo)->setHeaderHidden(true);
  }
  auto* prawa = new QWidget(dzielnik);
  auto* lp = new QVBoxLayout(prawa);
  lp->setContentsMargins(0, 0, 0, 0);

  p.Filtr = new QGroupBox(prawa);
  auto* lf = new QVBoxLayout(p.Filtr);
  auto* btnFiltr = new QToolButton(p.Filtr);
  btnFiltr->setText(QStringLiteral("Filtr listy paragrafów"));
  btnFiltr->setCheckable(true);
  btnFiltr->setArrowType(Qt::RightArrow);
  btnFiltr->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  lf->addWidget(btnFiltr);
  auto* tresc = new QWidget(p.Filtr);
  auto* lt = new QHBoxLayout(tresc);
  lt->setContentsMargins(0, 0, 0, 0);
  // Ids: 0 all paragraphs, 1 those for the budget year, 2 state on a chosen day; only 2 shows the
  // date edit.
  p.FiltrWybor = wybor(QStringLiteral("Pokaż na liście"),
                       {QStringLiteral("wszystkie"), QStringLiteral("tylko dla roku b."), QStringLiteral("wg stanu na dzień")},
                       tresc, lt, true);
  p.FiltrDzien = new QDateEdit(tresc);
  p.FiltrDzien->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  p.FiltrDzien->setCalendarPopup(true);
  p.FiltrDzien->hide();
  lt->addWidget(p.FiltrDzien);
  lt->addStretch(1);
  lf->addWidget(tresc);
  tresc->hide();
  lp->addWidget(p.Filtr);

  p.Dostepne = new gui::DbGrid(prawa);
  p.Dostepne->setDataset(&slw_.qryKX_SL_PARAGRAFY);
  p.Dostepne->addColumn(QStringLiteral("PAR"), QStringLiteral("Paragraf"), 70);
  p.Dostepne->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 420);
  p.Dostepne->setReadOnly(true);
  lp->addWidget(p.Dostepne, 1);

  auto* ramka = new QGroupBox(QStringLiteral("Paragrafy w grupie"), prawa);
  auto* lr = new QVBoxLayout(ramka);
  p.WGrupie = new gui::DbGrid(ramka);
  p.WGrupie->setDataset(&slw_.qryKX_GRUPY_P);
  p.WGrupie->addColumn(QStringLiteral("PAR"), QStringLiteral("Paragraf"), 70);
  p.WGrupie->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 420);
  p.WGrupie->setReadOnly(true);
  lr->addWidget(p.WGrupie, 1);
  auto* pasek = new QHBoxLayout;
  pasek->addWidget(new QLabel(QStringLiteral("Wpis obowiązuje od"), ramka));
  p.DataOd = OknaSlownikow::Edytor<gui::DbDateEdit>("edCzlonekOd", &slw_.qryKX_GRUPY_P, QStringLiteral("DATA_OD"), ramka);
  pasek->addWidget(p.DataOd);
  pasek->addWidget(new QLabel(QStringLiteral("do"), ramka));
  p.DataDo = OknaSlownikow::Edytor<gui::DbDateEdit>("edCzlonekDo", &slw_.qryKX_GRUPY_P, QStringLiteral("DATA_DO"), ramka);
  pasek->addWidget(p.DataDo);
  // Offers only Save and Cancel for memberships; adding and removing go through the Dodaj and Usun
  // buttons.
  auto* zapisz = new TNawigator(slw_.qryKX_GRUPY_P, {TNawigator::Zapisz, TNawigator::Anuluj}, ramka);
  pasek->addWidget(zapisz);
  pasek->addStretch(1);
  p.Dodaj = OknaSlownikow::Przycisk(QStringLiteral("Dodaj paragraf"), "btnDodajParagraf", ramka);
  p.Usun = OknaSlownikow::Przycisk(QStringLiteral("Usuń przypisanie"), "btnUsunParagraf", ramka);
  pasek->addWidget(p.Dodaj);
  pasek->addWidget(p.Usun);
  lr->addLayout(pasek);
  *aktualne = new QCheckBox(QStringLiteral("Tylko aktualne przypisania"), ramka);
  (*aktualne)->setChecked(true);
  lr->addWidget(*aktualne);
  lp->addWidget(ramka, 1);
  dzielnik->setStretchFactor(1, 1);
  u->addWidget(dzielnik);

  // Chooses which add routine the button, double click and Enter use for this page.
  const bool harmonogram = drzewo != nullptr;
  connect(btnFiltr, &QToolButton::toggled, this, [this, btnFiltr, tresc](bool rozwiniete) {
    tresc->setVisible(rozwiniete);
    btnFiltr->setArrowType(rozwiniete ? Qt::DownArrow : Qt::RightArrow);
    // Collapsing the filter band applies the filter with whatever choices it holds.
    if (!rozwiniete) gui::runGuarded([this] { dane_->ZastosujFiltrParagrafow(); });
  });
  QButtonGroup* fw = p.FiltrWybor;
  connect(fw, &QButtonGroup::buttonClicked, this, [this, fw] { rgFiltrParClick(fw); });
  QDateEdit* dzien = p.FiltrDzien;
  // The date is copied into the other page's edit under synchronizacja_, so that edit's own
  // handler returns early and the filter is applied once. A hidden edit (filter not 2 or band
  // collapsed) changes nothing.
  connect(dzien, &QDateEdit::dateChanged, this, [this, dzien, tresc](const QDate& d) {
    if (synchronizacja_ || !dzien->isVisible() || !tresc->isVisible()) return;
    dane_->DzienFiltru = d;
    synchronizacja_ = true;
    for (QDateEdit* e : {ParWydruki.FiltrDzien, ParHarmonogramy.FiltrDzien})
      if (e && e != dzien) e->setDate(d);
    synchronizacja_ = false;
    gui::runGuarded([this] { dane_->ZastosujFiltrParagrafow(); });
  });
  // The two "current only" boxes are kept equal, so cbIsActuParClick can read cbIsActuPar
  // whichever box was clicked.
  connect(*aktualne, &QCheckBox::clicked, this, [this, c = *aktualne](bool on) {
    synchronizacja_ = true;
    for (QCheckBox* k : {cbIsActuPar, cbIsActuParH})
      if (k && k != c) k->setChecked(on);
    synchronizacja_ = false;
    cbIsActuParClick();
  });
  connect(p.Dodaj, &QPushButton::clicked, this,
          [this, harmonogram] { harmonogram ? DodParHarmButtonClick() : btnDodajParagrafClick(); });
  connect(p.Usun, &QPushButton::clicked, this, [this] { btnUsunParagrafClick(); });
  connect(p.Dostepne, &QAbstractItemView::doubleClicked, this,
          [this, harmonogram] { harmonogram ? DodParHarmButtonClick() : btnDodajParagrafClick(); });
  connect(p.WGrupie, &QAbstractItemView::doubleClicked, this, [this] { btnUsunParagrafClick(); });
  // The filter handles Enter and type-to-search in both lists.
  p.Dostepne->installEventFilter(this);
  p.WGrupie->installEventFilter(this);
  return s;
}

QWidget* TfrmGrupyP::stronaHarmonogramow() {
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);
  auto* wybory = new QHBoxLayout;
  rgPrzeplywH = wybor(QStringLiteral("Przepływ"), {QStringLiteral("Dochody"), QStringLiteral("Wydatki")}, s, wybory);
  rgRokH = wybor(QStringLiteral("Lata"), {QStringLiteral("wszystkie"), QStringLiteral("tylko dla roku budżetowego")},
                 s, wybory);
  wybory->addStretch(1);
  u->addLayout(wybory);
  // The nested tabs here share zakladka_ with PgCtrl, and each change is copied to the other
  // control.
  PageControlGrParHarm = new QTabWidget(s);
  PageControlGrParHarm->setObjectName(QStringLiteral("PageControlGrParHarm"));
  PageControlGrParHarm->addTab(zakladkaGrupHarmonogramow(), QStringLiteral("Grupy"));
  PageControlGrParHarm->addTab(zakladkaParagrafow(ParHarmonogramy, &TreeGrupPar, &cbIsActuParH),
                               QStringLiteral("Paragrafy"));
  u->addWidget(PageControlGrParHarm, 1);
  connect(rgPrzeplywH, &QButtonGroup::buttonClicked, this, [this] { rgPrzeplywClick(rgPrzeplywH); });
  connect(rgRokH, &QButtonGroup::buttonClicked, this, [this] { rgRokClick(rgRokH); });
  connect(PageControlGrParHarm, &QTabWidget::currentChanged, this, [this] { PgCtrlChange(PageControlGrParHarm); });
  for (QTreeWidget* t : {TreeGrup, TreeGrupPar})
    connect(t, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
      if (synchronizacja_ || !it) return;
      db::SqlQuery& g = slw_.qryKX_S_GRUPYP;
      if (g.isEditing()) {
        pokazBiezacaWDrzewie();
        return;
      }
      gui::runGuarded([&] { g.locate(QStringLiteral("ID_GRPAR"), it->data(0, Qt::UserRole)); });
    });
  return s;
}

QWidget* TfrmGrupyP::zakladkaGrupHarmonogramow() {
  auto* s = new QWidget(this);
  auto* u = new QHBoxLayout(s);
  auto* dzielnik = new QSplitter(Qt::Horizontal, s);
  TreeGrup = new QTreeWidget(dzielnik);
  TreeGrup->setObjectName(QStringLiteral("TreeGrup"));
  TreeGrup->setHeaderHidden(true);
  auto* prawa = new QWidget(dzielnik);
  auto* lp = new QVBoxLayout(prawa);
  lp->setContentsMargins(0, 0, 0, 0);
  RxDBGrid1 = new gui::DbGrid(prawa);
  RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
  RxDBGrid1->setDataset(&slw_.qryKX_S_GRUPYP);
  RxDBGrid1->addColumn(QStringLiteral("KOD_GRPAR"), QStringLiteral("Kod"), 80);
  RxDBGrid1->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 460);
  kolorujGrupy(RxDBGrid1, QStringLiteral("NAZWA"));
  lp->addWidget(RxDBGrid1, 1);

  navHarm = new QWidget(prawa);
  auto* ln = new QHBoxLayout(navHarm);
  ln->setContentsMargins(0, 0, 0, 0);
  ln->setSpacing(1);
  db::SqlQuery& g = slw_.qryKX_S_GRUPYP;
  // Each button runs its action under runGuarded. ln and navHarm are captured by reference, which
  // is fine because przycisk is only called inside this method.
  auto przycisk = [&](const QString& tekst, const QString& podpowiedz, std::function<void()> akcja) {
    auto* b = new QToolButton(navHarm);
    b->setText(tekst);
    b->setToolTip(podpowiedz);
    ln->addWidget(b);
    connect(b, &QToolButton::clicked, this, [akcja = std::move(akcja)] { gui::runGuarded(akcja); });
    return b;
  };
  przycisk(QStringLiteral("|<"), QStringLiteral("Pierwsza grupa"), [&g] { g.first(); });
  przycisk(QStringLiteral("<"), QStringLiteral("Poprzednia grupa"), [&g] { g.prior(); });
  przycisk(QStringLiteral(">"), QStringLiteral("Następna grupa"), [&g] { g.next(); });
  przycisk(QStringLiteral(">|"), QStringLiteral("Ostatnia grupa"), [&g] { g.last(); });
  btnNowaGrupaH = przycisk(QStringLiteral("+"), QStringLiteral("Nowa grupa"), [this] { NowaGrupaHarmonogramuClick(); });
  btnUsunGrupeH = przycisk(QStringLiteral("-"), QStringLiteral("Usuń grupę"), [&g] {
    // Nothing happens on an inactive query, or on an empty one that is not in insert or edit;
    // otherwise the row is removed only after Yes.
    if (!g.isActive() || (g.isEmpty() && !g.isEditing())) return;
    if (gui::messageBox().show(QStringLiteral("Usunąć rekord?"), QStringLiteral("POTWIERDZENIE"),
                               gui::MsgButtons::YesNo) == gui::MsgButton::Yes)
      g.remove();
  });
  btnEdytujH = przycisk(QStringLiteral("Edytuj"), QStringLiteral("Edytuj grupę"), [&g] { g.edit(); });
  btnZapiszH = przycisk(QStringLiteral("Zapisz"), QStringLiteral("Zapisz zmiany"), [&g] {
    // Saving outside edit or insert does nothing.
    if (g.isEditing()) g.post();
  });
  btnAnulujH = przycisk(QStringLiteral("Anuluj"), QStringLiteral("Anuluj zmiany"), [&g] { g.cancel(); });
  btnOdswiezH = przycisk(QStringLiteral("Odśwież"), QStringLiteral("Odśwież"), [this] { wczytajGrupy(); });
  SpeedButtonAddSubGrPar = OknaSlownikow::Przycisk(QStringLiteral("Nowa podgrupa"), "SpeedButtonAddSubGrPar", navHarm);
  ln->addSpacing(12);
  ln->addWidget(SpeedButtonAddSubGrPar);
  ln->addStretch(1);
  lp->addWidget(navHarm);

  auto* pola = new QGridLayout;
  pola->addWidget(new QLabel(QStringLiteral("Wpis obowiązuje od"), prawa), 0, 0);
  // Years are typed as text of at most four characters into ROK_OD and ROK_DO.
  edRokOd = OknaSlownikow::Edytor<gui::DbLineEdit>("edRokOd", &g, QStringLiteral("ROK_OD"), prawa);
  edRokOd->setMaxLength(4);
  edRokOd->setMaximumWidth(60);
  pola->addWidget(edRokOd, 0, 1);
  pola->addWidget(new QLabel(QStringLiteral("do"), prawa), 0, 2);
  edRokDo = OknaSlownikow::Edytor<gui::DbLineEdit>("edRokDo", &g, QStringLiteral("ROK_DO"), prawa);
  edRokDo->setMaxLength(4);
  edRokDo->setMaximumWidth(60);
  pola->addWidget(edRokDo, 0, 3);
  pola->addWidget(new QLabel(QStringLiteral("Grupa nadrzędna"), prawa), 1, 0);
  edGrupaNadrzednaH = OknaSlownikow::Edytor<gui::DbLookupCombo>("edGrupaNadrzednaH", &g, QStringLiteral("PARENT"), prawa);
  edGrupaNadrzednaH->setList(&slw_.tblS_GrupyP, QStringLiteral("ID_GRPAR"), QStringLiteral("Kod_X"));
  pola->addWidget(edGrupaNadrzednaH, 1, 1, 1, 3);
  pola->addWidget(new QLabel(QStringLiteral("Czwarta cyfra"), prawa), 2, 0);
  clbPar4SetH = listaCyfr(prawa, "clbPar4SetH");
  pola->addWidget(clbPar4SetH, 2, 1, 1, 4);
  pola->setColumnStretch(4, 1);
  lp->addLayout(pola);
  dzielnik->setStretchFactor(1, 1);
  u->addWidget(dzielnik);
  connect(SpeedButtonAddSubGrPar, &QPushButton::clicked, this, [this] { SpeedButtonAddSubGrParClick(); });
  return s;
}

// ------------------------------------------------------------------ opening and state

void TfrmGrupyP::showEvent(QShowEvent* e) {
  // FormShow runs only on the first show; later shows, such as after minimising, keep the state.
  QDialog::showEvent(e);
  if (!pokazany_) FormShow();
}

void TfrmGrupyP::FormShow() {
  // FormCreate: the year edit holds the current budget year
  TdtmMain& m = GlownyModulDanych();
  Edit1->setText(m.RokBiezacy());
  // Under synchronizacja_ the tab and list handlers triggered by these settings return early, so
  // nothing is loaded before Otworz.
  synchronizacja_ = true;
  ustawWybor(rgPrzeplyw, 0);
  ustawWybor(rgPrzeplywH, 0);
  ustawWybor(rgRok, 0);
  ustawWybor(rgRokH, 0);
  ustawWybor(rgGrupyRodzaj, 0);
  // Both paragraph filters start at id 1, the budget year only.
  ustawWybor(ParWydruki.FiltrWybor, 1);
  ustawWybor(ParHarmonogramy.FiltrWybor, 1);
  ParWydruki.FiltrDzien->setDate(QDate::currentDate());
  ParHarmonogramy.FiltrDzien->setDate(QDate::currentDate());
  PGPrntHarm->setCurrentIndex(0);
  PgCtrl->setCurrentIndex(0);
  PageControlGrParHarm->setCurrentIndex(0);
  synchronizacja_ = false;
  TekstSzukania.clear();
  // pokazany_ is set only after Otworz, so PoRuchuGrupy does not load paragraphs while the data is
  // being opened.
  gui::runGuarded([&] { dane_->Otworz(m.RokBiezacy().toInt()); });
  pokazany_ = true;
  RAScrollMaxBand1->setVisible(dane_->Przeplyw == 1);
  // Editing is allowed only with full access to the S_GrP right.
  wlaczEdycje(dmMain::Uprawnienie(QStringLiteral("S_GrP")) == dmMain::DostepPelny);
  // The 2010 button is shown only when the GrPar2010 setting under Settings reads exactly "NO".
  GrP2010->setVisible(Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("GrPar2010")).toString() ==
                      QLatin1String("NO"));
  dane_->TylkoAktualne = cbIsActuPar->isChecked();
  if (Util::TrybAdministratora()) {
    // Counts groups with RODZAJ = 2; a failed count (no value) keeps the button hidden, and so
    // does any count other than zero.
    const std::optional<qint64> n =
        slw_.Licznik(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_S_GRUPY_PAR_X WHERE RODZAJ = 2"));
    btnGrPOpis->setVisible(n && *n == 0);
  }
  zbudujDrzewo();
  odswiezNaglowek();
  pokazCyfry();
}

// Switches every group editor, navigation button and digit list on both tabs together, then the
// membership controls, which also need a current group.
void TfrmGrupyP::wlaczEdycje(bool on) {
  edycja_ = on;
  DBNavigatorGrPar->Edycja->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{btnNowaGrupaH, btnUsunGrupeH, btnEdytujH, btnZapiszH, btnAnulujH,
                                                    SpeedButtonAddSubGrPar, edKod, edNazwa, edDataOd, edDataDo,
                                                    edGrupaNadrzedna, edWPF, edBestia, clbPar4Set, edRokOd, edRokDo,
                                                    edGrupaNadrzednaH, clbPar4SetH})
    w->setEnabled(on);
  RxDBGrid1->setReadOnly(!on);
  wlaczCzlonkostwa();
}

void TfrmGrupyP::wlaczCzlonkostwa() {
  // Membership controls need edit rights and an open group query with at least one row, so an
  // empty group list disables adding and removing.
  const bool on = edycja_ && slw_.qryKX_S_GRUPYP.isActive() && !slw_.qryKX_S_GRUPYP.isEmpty();
  for (TStronaParagrafow* p : {&ParWydruki, &ParHarmonogramy})
    for (QWidget* w : std::initializer_list<QWidget*>{p->Dodaj, p->Usun, p->DataOd, p->DataDo}) w->setEnabled(on);
}

void TfrmGrupyP::odswiezNaglowek() {
  db::Dataset& g = slw_.qryKX_S_GRUPYP;
  // With no open query or no current row both labels are cleared.
  const bool jest = g.isActive() && g.currentRow() >= 0;
  lblKod->setText(jest ? g.fieldByName(QStringLiteral("KOD_GRPAR")).asString() : QString());
  lblNazwa->setText(jest ? g.fieldByName(QStringLiteral("NAZWA")).asString() : QString());
}

void TfrmGrupyP::pokazCyfry() {
  db::Dataset& g = slw_.qryKX_S_GRUPYP;
  // PAR4GSET is read as a set of digit characters: for "37" items 3 and 7 are checked and the
  // others cleared, on both tabs.
  const QString zestaw = g.isActive() && g.currentRow() >= 0
                             ? g.fieldByName(QStringLiteral("PAR4GSET")).asString()
                             : QString();
  // Keeps the itemChanged handlers of both lists from writing back what is only being displayed.
  synchronizacja_ = true;
  for (QListWidget* l : {clbPar4Set, clbPar4SetH})
    for (int i = 0; i < 10; ++i)
      l->item(i)->setCheckState(zestaw.contains(QChar(u'0' + i)) ? Qt::Checked : Qt::Unchecked);
  synchronizacja_ = false;
}

QString TfrmGrupyP::zaznaczoneCyfry() const {
  // Digits are collected in ascending order: with 7 and 3 ticked the result is "37".
  const QListWidget* l = PGPrntHarm->currentIndex() == 1 ? clbPar4SetH : clbPar4Set;
  QString cyfry;
  for (int i = 0; i < 10; ++i)
    if (l->item(i)->checkState() == Qt::Checked) cyfry += QChar(u'0' + i);
  return cyfry;
}

void TfrmGrupyP::clbPar4SetClickCheck(QListWidget* lista) {
  db::SqlQuery& g = slw_.qryKX_S_GRUPYP;
  // With no group to edit the tick stays only on screen until the next pokazCyfry.
  if (!g.isActive() || g.isEmpty()) return;
  // read before the edit starts: starting it shows the stored set again
  QString cyfry;
  for (int i = 0; i < 10; ++i)
    if (lista->item(i)->checkState() == Qt::Checked) cyfry += QChar(u'0' + i);
  if (!g.isEditing() && !gui::runGuarded([&] { g.edit(); })) {
    pokazCyfry();  // the edit did not start: the list shows the stored set again
    return;
  }
  // the row holds the digits as checked, and both lists show them
  gui::runGuarded([&] { g.fieldByName(QStringLiteral("PAR4GSET")).setValue(cyfry); });
  // Also copies the new set to the list on the other tab.
  pokazCyfry();
}

void TfrmGrupyP::zbudujDrzewo() {
  // TreeGrup is null until the schedule tab is built, and then there is nothing to fill.
  if (!TreeGrup) return;
  db::Dataset& t = slw_.tblS_GrupyP;
  synchronizacja_ = true;
  for (QTreeWidget* drzewo : {TreeGrup, TreeGrupPar}) {
    drzewo->clear();
    if (!t.isActive()) continue;
    const db::Field& id = t.fieldByName(QStringLiteral("ID_GRPAR"));
    const db::Field& rodzic = t.fieldByName(QStringLiteral("PARENT"));
    const db::Field& nazwa = t.fieldByName(QStringLiteral("NAZWA"));
    // Nodes are made for all rows first and attached in a second pass, so a child read before its
    // parent still ends up under it. Example: rows (1, parent 0), (2, parent 1), (3, parent 9)
    // give 1 at the top with 2 below it, and 3 at the top because 9 is not in the list.
    std::map<int, QTreeWidgetItem*> wezly;
    std::vector<std::pair<int, int>> pary;
    for (int r = 0; r < t.rowCount(); ++r) {
      const int k = t.valueAt(r, id).toInt();
      auto* it = new QTreeWidgetItem(QStringList{t.valueAt(r, nazwa).toString()});
      it->setData(0, Qt::UserRole, k);
      wezly[k] = it;
      pary.emplace_back(k, t.valueAt(r, rodzic).toInt());
    }
    for (const auto& [k, p] : pary) {
      auto w = wezly.find(p);
      // a parent outside the list (or the group itself) leaves the group at the top
      if (p != 0 && p != k && w != wezly.end())
        w->second->addChild(wezly[k]);
      else
        drzewo->addTopLevelItem(wezly[k]);
    }
    // Clearing and refilling moves the current item, which the tree handler ignores under
    // synchronizacja_; the current group is selected again afterwards.
    drzewo->expandAll();
  }
  synchronizacja_ = false;
  pokazBiezacaWDrzewie();
}

void TfrmGrupyP::pokazBiezacaWDrzewie() {
  if (!TreeGrup) return;
  db::Dataset& g = slw_.qryKX_S_GRUPYP;
  if (!g.isActive() || g.currentRow() < 0) return;
  const int id = g.fieldByName(QStringLiteral("ID_GRPAR")).asInteger();
  synchronizacja_ = true;
  for (QTreeWidget* drzewo : {TreeGrup, TreeGrupPar}) {
    // The wildcard with MatchRecursive returns every node at every level; the first node with the
    // group's ID becomes current, and if none has it the selection stays.
    const QList<QTreeWidgetItem*> z = drzewo->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem* it : z)
      if (it->data(0, Qt::UserRole).toInt() == id) {
        drzewo->setCurrentItem(it);
        break;
      }
  }
  synchronizacja_ = false;
}

// ------------------------------------------------------------------ choices

void TfrmGrupyP::wczytajGrupy() {
  // Reloads the groups with the data object's current settings; the 2019 band follows the flow,
  // and paragraphs are reloaded only when their tab is open.
  dane_->WczytajGrupy();
  RAScrollMaxBand1->setVisible(dane_->Przeplyw == 1);
  if (zakladka_ == 1) dane_->WczytajParagrafy();
  wlaczCzlonkostwa();
}

bool TfrmGrupyP::wEdycji(int zakladka) const {
  // Tab 0 is the groups tab, so it checks the group query; every other tab checks the membership
  // query.
  return zakladka == 0 ? slw_.qryKX_S_GRUPYP.isEditing() : slw_.qryKX_GRUPY_P.isEditing();
}

void TfrmGrupyP::odmowZmianyZakladki() { gui::messageBox().show(kWEdycji, QStringLiteral("BŁĄD")); }

void TfrmGrupyP::PGPrntHarmChange() {
  // Before the first show the top tab is set by FormShow itself and needs no loading.
  if (synchronizacja_ || !pokazany_) return;
  const int nowa = PGPrntHarm->currentIndex();
  // A pending edit in either dataset blocks the switch: the old tab is restored under
  // synchronizacja_ so this handler does not run again, then the user is told.
  if (slw_.qryKX_S_GRUPYP.isEditing() || slw_.qryKX_GRUPY_P.isEditing()) {
    synchronizacja_ = true;
    PGPrntHarm->setCurrentIndex(strona_);
    synchronizacja_ = false;
    odmowZmianyZakladki();
    return;
  }
  strona_ = nowa;
  dane_->Harmonogramy = nowa == 1;
  gui::runGuarded([&] {
    // The kind passed is 2 on the printout tab with Opisówki checked, otherwise the tab index: 0
    // for printouts, 1 for schedules.
    dane_->UstawRodzaj(nowa == 0 && rbOpisowki->isChecked() ? 2 : nowa);
    if (zakladka_ == 1) dane_->WczytajParagrafy();
  });
  wlaczCzlonkostwa();
  pokazCyfry();
}

void TfrmGrupyP::PgCtrlChange(QTabWidget* zrodlo) {
  if (synchronizacja_) return;
  const int nowa = zrodlo->currentIndex();
  // Only the dataset of the tab being left is checked, and only when the tab really changes.
  if (pokazany_ && nowa != zakladka_ && wEdycji(zakladka_)) {
    synchronizacja_ = true;
    zrodlo->setCurrentIndex(zakladka_);
    synchronizacja_ = false;
    odmowZmianyZakladki();
    return;
  }
  zakladka_ = nowa;
  synchronizacja_ = true;
  (zrodlo == PgCtrl ? PageControlGrParHarm : PgCtrl)->setCurrentIndex(nowa);
  synchronizacja_ = false;
  // The year edit only counts on the groups tab.
  Edit1->setReadOnly(nowa != 0);
  Edit1->setEnabled(nowa == 0);
  // Before the first show only the index is recorded.
  if (!pokazany_) return;
  gui::runGuarded([this] { dane_->WczytajParagrafy(); });
  wlaczCzlonkostwa();
}

void TfrmGrupyP::rgPrzeplywClick(QButtonGroup* zrodlo) {
  const int w = zrodlo->checkedId();
  // Both flow choices are kept equal; setting the twin does not emit a click.
  ustawWybor(zrodlo == rgPrzeplyw ? rgPrzeplywH : rgPrzeplyw, w);
  dane_->Przeplyw = w;
  gui::runGuarded([this] { wczytajGrupy(); });
}

void TfrmGrupyP::rgRokClick(QButtonGroup* zrodlo) {
  const int w = zrodlo->checkedId();
  ustawWybor(zrodlo == rgRok ? rgRokH : rgRok, w);
  dane_->TylkoRok = w == 1;
  // The year is read again from the edit; text that is not a number gives 0.
  dane_->Rok = Edit1->text().trimmed().toInt();
  gui::runGuarded([this] { wczytajGrupy(); });
}

void TfrmGrupyP::Edit1Exit() {
  bool ok = false;
  // Enter and focus-out both come here, and the unchanged-year check below keeps the second call
  // from reloading.
  const int rok = Edit1->text().trimmed().toInt(&ok);
  if (!ok) {
    gui::messageBox().show(QStringLiteral("Neprawidłowo określony rok!"), QStringLiteral("BŁĄD"));
    Edit1->setFocus();
    return;
  }
  if (rok == dane_->Rok) return;
  dane_->Rok = rok;
  gui::runGuarded([this] { wczytajGrupy(); });
}

void TfrmGrupyP::rgGrupyRodzajClick() {
  // Only Ogólne (0) or Opisówki (2) can be chosen here; this choice is not shown on the schedule
  // tab.
  gui::runGuarded([this] { dane_->UstawRodzaj(rbOpisowki->isChecked() ? 2 : 0); });
  wlaczCzlonkostwa();
}

void TfrmGrupyP::ustawFiltrParagrafow(int w) {
  dane_->FiltrParagrafow = w;
  synchronizacja_ = true;
  // Both pages show the same choice; the date edit is shown only for option 2.
  for (TStronaParagrafow* p : {&ParWydruki, &ParHarmonogramy}) {
    ustawWybor(p->FiltrWybor, w);
    p->FiltrDzien->setVisible(w == 2);
  }
  synchronizacja_ = false;
  // The printout page's date is used; the two date edits are kept equal by their handler.
  if (w == 2) dane_->DzienFiltru = ParWydruki.FiltrDzien->date();
  gui::runGuarded([this] { dane_->ZastosujFiltrParagrafow(); });
}

void TfrmGrupyP::rgFiltrParClick(QButtonGroup* zrodlo) { ustawFiltrParagrafow(zrodlo->checkedId()); }

void TfrmGrupyP::cbIsActuParClick() {
  if (synchronizacja_) return;
  // Reads cbIsActuPar, which the checkbox handler keeps equal to cbIsActuParH.
  dane_->TylkoAktualne = cbIsActuPar->isChecked();
  gui::runGuarded([this] { dane_->ZastosujFiltrCzlonkow(); });
}

// ------------------------------------------------------------------ memberships and groups

void TfrmGrupyP::btnDodajParagrafClick() {
  // Double click and Enter arrive here even when the buttons are disabled, so the button state is
  // checked first. The printout button stands for both pages because wlaczCzlonkostwa switches
  // them together.
  if (!ParWydruki.Dodaj->isEnabled()) return;
  gui::runGuarded([this] { dane_->DodajParagraf(false); });
}

void TfrmGrupyP::DodParHarmButtonClick() {
  if (!ParWydruki.Dodaj->isEnabled()) return;
  gui::runGuarded([this] { dane_->DodajParagraf(true); });
}

void TfrmGrupyP::btnUsunParagrafClick() {
  if (!ParWydruki.Usun->isEnabled()) return;
  gui::runGuarded([this] { dane_->UsunPrzypisanie(); });
}

void TfrmGrupyP::SpeedButtonAddSubGrParClick() {
  // The sub-group and new-group actions are also refused without edit rights, whatever state the
  // buttons are in.
  if (!edycja_) return;
  gui::runGuarded([this] { dane_->NowaPodgrupa(); });
}

void TfrmGrupyP::NowaGrupaHarmonogramuClick() {
  if (!edycja_) return;
  gui::runGuarded([this] { dane_->NowaGrupaHarmonogramu(); });
  // The focus moves to the grid even if adding the group failed.
  RxDBGrid1->setFocus();
}

void TfrmGrupyP::SzukajTimerTimer() {
  // The text is taken and cleared first, so a key typed during the search starts a new search
  // text.
  const QString tekst = TekstSzukania;
  TekstSzukania.clear();
  if (tekst.isEmpty()) return;
  db::Dataset* ds = nullptr;
  // The focused list picks the dataset: the available list searches paragraphs, the in-group list
  // searches memberships; with neither focused nothing is searched.
  for (TStronaParagrafow* p : {&ParWydruki, &ParHarmonogramy}) {
    if (p->Dostepne->hasFocus()) ds = &slw_.qryKX_SL_PARAGRAFY;
    if (p->WGrupie->hasFocus()) ds = &slw_.qryKX_GRUPY_P;
  }
  if (!ds || !ds->isActive()) return;
  // A partial, case-insensitive match on PAR: typing "41" goes to the first row whose PAR starts
  // with "41".
  gui::runGuarded([&] {
    ds->locate(QStringLiteral("PAR"), tekst,
               db::LocateOptions(db::LocateOption::CaseInsensitive) | db::LocateOption::PartialKey);
  });
}

void TfrmGrupyP::GrP2010Click() {
  // The data file is looked for in MainPath first; if it is not there but is in the program
  // folder, that folder is used, otherwise MainPath stays as given.
  QString folder = Sesja().MainPath;
  if (folder.isEmpty() || !QFileInfo(QDir(folder).filePath(QStringLiteral("GrPar2010.dat"))).isFile())
    if (QFileInfo(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("GrPar2010.dat"))).isFile())
      folder = QCoreApplication::applicationDirPath();
  bool ok = false;
  gui::runGuarded([&] { ok = dane_->Grupy2010(folder); });
  // The button is hidden only on success, but the tree is rebuilt in either case.
  if (ok) GrP2010->hide();
  zbudujDrzewo();
}

void TfrmGrupyP::btnGrp2019Click() {
  // Each group of radios passes its id: 0 no change, 1 restore, 2 expire.
  gui::runGuarded([this] { dane_->Grupy2019(rgPrzed2019->checkedId(), rgOd2019->checkedId()); });
  // Collapses the band after the run, and the grid is repainted.
  btnBand2019->setChecked(false);
  RxDBGrid4->viewport()->update();
}

void TfrmGrupyP::btnGrPOpisClick() {
  bool ok = false;
  gui::runGuarded([&] { ok = dane_->GrupyOpisowki(); });
  // Hidden only when the operation reports success, so a failed run can be repeated.
  if (ok) btnGrPOpis->hide();
}

bool TfrmGrupyP::eventFilter(QObject* obj, QEvent* e) {
  // Returning false lets the focus change go ahead; a read-only year edit (paragraph tab) is not
  // checked.
  if (obj == Edit1 && e->type() == QEvent::FocusOut) {
    if (!Edit1->isReadOnly()) Edit1Exit();
    return false;
  }
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, e);
  auto* k = static_cast<QKeyEvent*>(e);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  for (TStronaParagrafow* p : {&ParWydruki, &ParHarmonogramy}) {
    const bool dostepne = obj == p->Dostepne;
    if (!dostepne && obj != p->WGrupie) continue;
    // Enter is always consumed in the lists; with edit rights it removes from the in-group list,
    // or adds from the available list using the add routine of its page.
    if (enter) {
      if (edycja_) {
        if (!dostepne)
          btnUsunParagrafClick();
        else if (p == &ParHarmonogramy)
          DodParHarmButtonClick();
        else
          btnDodajParagrafClick();
      }
      return true;
    }
    // a code typed in a list finds the paragraph
    const QString t = k->text();
    // Only a single letter or digit without modifiers goes to the search, so navigation keys and
    // shortcuts keep their usual meaning.
    if (t.size() == 1 && t.at(0).isLetterOrNumber() && k->modifiers() == Qt::NoModifier) {
      TekstSzukania += t;
      SzukajTimer->start();
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}

namespace fmGrupyP {

// Hands a factory for this window to PokazZeSlownikami, which supplies the dictionary data module
// and the parent widget.
void PokazGrupyParagrafow() {
  OknaSlownikow::PokazZeSlownikami(
      [](TdtmSlwB& slw, QWidget* rodzic) { return std::make_unique<TfrmGrupyP>(slw, rodzic); });
}

}  // namespace fmGrupyP
