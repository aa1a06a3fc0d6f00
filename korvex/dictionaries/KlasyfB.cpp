/*
 * Builds and runs the budget classification dialog. It has six tab pages over the classification
 * module's datasets (divisions, chapters, revenue and expenditure paragraphs, and the fourth digit
 * of each kind), a filter strip and a close button. Each editable page keeps its widgets in a
 * StronaUI record, so shared helpers can switch enabling, focus and the period boxes without
 * knowing which page they serve. The module reaches the window through its Okno pointer and the
 * global FrmKlasyfB, while the four main lists stay filtered as long as the window lives. Buttons
 * start, confirm or cancel an insert, edit or delete on the page's dataset, and OperacjaWToku
 * blocks changing the page and closing while one is pending. PokazKlasyfikacjeBudzetowa creates
 * the module and the window when they are absent, runs the dialog modally, and destroys what it
 * created.
 */
#include "korvex/dictionaries/KlasyfB.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <utility>
#include <vector>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DatasetModel.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/FieldLink.h"
#include "platform/gui/MessageBox.h"

namespace {

// Set by the constructor and cleared by the destructor only while it still points to that window;
// FrmKlasyfB returns it.
TFrmKlasyfB* g_frmKlasyfB = nullptr;

const QString kPrzedZmianaZakladki =
    QStringLiteral("Przed zmianą zakładki musisz dokończyć lub anulować rozpoczętą operację!");
const QString kPrzedZamknieciem =
    QStringLiteral("Przed zamknięciem formularza musisz dokończyć lub anulować rozpoczętą operację!");

// The flow of a paragraph as a group of radio buttons bound to PRZEPLYW.
class TRadioPrzeplywu : public QGroupBox {
 public:
  // Button ids follow the order of the pairs, and wartosci_ holds the stored value at the same
  // index, so a click on id i writes wartosci_[i] into the field.
  TRadioPrzeplywu(const std::vector<std::pair<QString, QString>>& pozycje, QWidget* rodzic)
      : QGroupBox(rodzic), grupa_(new QButtonGroup(this)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 2);
    int i = 0;
    for (const auto& [tekst, wartosc] : pozycje) {
      auto* r = new QRadioButton(tekst, this);
      grupa_->addButton(r, i++);
      wartosci_ << wartosc;
      l->addWidget(r);
    }
    l->addStretch(1);
    // The field link calls this to bring the buttons in line with the field.
    link_.onShow = [this] { pokaz(); };
    connect(grupa_, &QButtonGroup::idClicked, this, [this](int id) {
      // QStringList::value gives an empty string for an id outside the list.
      link_.write([&](db::Field& f) { f.setValue(wartosci_.value(id)); });
    });
  }
  void setField(db::Dataset* ds, const QString& pole) { link_.setField(ds, pole); }

 private:
  void pokaz() {
    const db::Field* f = link_.field();
    // No field, a closed dataset or no current row all give -1, and so does a value not in the
    // list; in every such case all buttons end unchecked. Values are trimmed, so "D " still
    // matches "D".
    const int i = f && f->dataset().isActive() && f->dataset().currentRow() >= 0
                      ? int(wartosci_.indexOf(f->asString().trimmed()))
                      : -1;
    // Exclusivity is dropped while the buttons are set, because an exclusive QButtonGroup will not
    // let its checked button be unchecked, and -1 needs all of them off.
    grupa_->setExclusive(false);
    for (QAbstractButton* b : grupa_->buttons()) b->setChecked(grupa_->id(b) == i);
    grupa_->setExclusive(true);
  }
  QButtonGroup* grupa_;
  QStringList wartosci_;
  gui::FieldLink link_;
};

// Combo index 0 to 3 stands for quarters 1 to 4, and Okres converts between them by one. The combo
// is disabled because the period is only displayed.
QComboBox* kwartaly(const char* nazwa, QWidget* rodzic) {
  auto* c = new QComboBox(rodzic);
  c->setObjectName(QLatin1String(nazwa));
  c->addItems({QStringLiteral("I kwart."), QStringLiteral("II kwart."), QStringLiteral("III kwart."),
               QStringLiteral("IV kwart.")});
  c->setEnabled(false);
  return c;
}

// Year boxes are read-only; only Okres fills them.
QLineEdit* rokEdit(const char* nazwa, QWidget* rodzic) {
  auto* e = new QLineEdit(rodzic);
  e->setObjectName(QLatin1String(nazwa));
  e->setReadOnly(true);
  e->setMaximumWidth(60);
  return e;
}

}  // namespace

TFrmKlasyfB* FrmKlasyfB() { return g_frmKlasyfB; }

// Gives the first day of the quarter that holds dzis, built by the module's helpers from its year
// text and quarter number.
QDate TFrmKlasyfB::PoczatekOkresu(const QDate& dzis) {
  return DmKlasyfb::PoczatekKwartalu(DmKlasyfb::RokDatyTekst(dzis), DmKlasyfb::KwartalDaty(dzis));
}

// ------------------------------------------------------------------ layout

gui::DbGrid* TFrmKlasyfB::budujSiatke(const char* nazwa, db::Dataset* ds, const QString& kod, const QString& tytulKodu,
                                      QWidget* rodzic) {
  auto* g = new gui::DbGrid(rodzic);
  g->setObjectName(QLatin1String(nazwa));
  g->setDataset(ds);
  // Division codes get a narrow column (32) and every other code gets 70; the fourth-digit lists
  // title their name column Opis.
  g->addColumn(kod, tytulKodu, kod == QLatin1String("DZIAL") ? 32 : 70);
  g->addColumn(QStringLiteral("NAZWA"), kod == QLatin1String("PAR4") ? QStringLiteral("Opis") : QStringLiteral("Nazwa"));
  g->setReadOnly(true);
  g->setRowSelect(true);
  // the name takes the width the code leaves
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

QWidget* TFrmKlasyfB::budujOkres(StronaUI& u, const char* rokPocz, const char* kwPocz, const char* rokKon,
                                 const char* kwKon, QWidget* rodzic) {
  auto* w = new QWidget(rodzic);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  // Fills the period fields of u, which Okres later writes through; the given names become the
  // widgets' object names.
  u.rokPocz = rokEdit(rokPocz, w);
  u.kwPocz = kwartaly(kwPocz, w);
  u.rokKon = rokEdit(rokKon, w);
  u.kwKon = kwartaly(kwKon, w);
  l->addWidget(new QLabel(QStringLiteral("od:"), w));
  l->addWidget(u.rokPocz);
  l->addWidget(u.kwPocz);
  l->addWidget(new QLabel(QStringLiteral("do:"), w));
  l->addWidget(u.rokKon);
  l->addWidget(u.kwKon);
  l->addStretch(1);
  return w;
}

QWidget* TFrmKlasyfB::budujPrzyciski(StronaUI& u, const char* nowy, const char* edytuj, const char* usun,
                                     const char* anuluj, const char* zatwierdz, QWidget* rodzic) {
  auto* w = new QWidget(rodzic);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  u.nowy = OknaSlownikow::Przycisk(QStringLiteral("&Dopisz nową"), nowy, w);
  u.edytuj = OknaSlownikow::Przycisk(QStringLiteral("&Edytuj"), edytuj, w);
  u.usun = OknaSlownikow::Przycisk(QStringLiteral("&Usuń"), usun, w);
  u.anuluj = OknaSlownikow::Przycisk(QStringLiteral("Anuluj zmiany"), anuluj, w);
  u.zatwierdz = OknaSlownikow::Przycisk(QStringLiteral("&Zatwierdź zmiany"), zatwierdz, w);
  // New, edit and delete sit on the left and cancel and confirm on the right. The last two start
  // disabled, and StanStrony turns them on during an edit.
  for (QPushButton* b : {u.nowy, u.edytuj, u.usun}) l->addWidget(b);
  l->addStretch(1);
  l->addWidget(u.anuluj);
  l->addWidget(u.zatwierdz);
  u.anuluj->setEnabled(false);
  u.zatwierdz->setEnabled(false);
  return w;
}

QWidget* TFrmKlasyfB::budujDzialy() {
  auto* t = new QWidget(PageCtrl);
  t->setObjectName(QStringLiteral("TabD"));
  db::Dataset* ds = &dm_.TblDzialy;
  StronaUI& u = strona(StronaKlasyf::Dzialy);
  u.ds = ds;
  gridd = budujSiatke("gridd", ds, QStringLiteral("DZIAL"), QStringLiteral("Dział"), t);
  u.grid = gridd;
  // divisions are not edited here: every field stays read-only
  u.pola = new QWidget(t);
  u.pola->setEnabled(false);
  auto* f = new QGridLayout(u.pola);
  DBMemo5 = OknaSlownikow::Edytor<gui::DbMemo>("DBMemo5", ds, QStringLiteral("UWAGI"), u.pola);
  DBMemo5->setMaximumHeight(44);
  EdDz = OknaSlownikow::Edytor<gui::DbLineEdit>("EdDz", ds, QStringLiteral("DZIAL"), u.pola);
  EdNazDz = OknaSlownikow::Edytor<gui::DbLineEdit>("EdNazDz", ds, QStringLiteral("NAZWA"), u.pola);
  DBDateEdit1 = OknaSlownikow::Edytor<gui::DbDateEdit>("DBDateEdit1", ds, QStringLiteral("DPOCZ"), u.pola);
  DBDateEdit2 = OknaSlownikow::Edytor<gui::DbDateEdit>("DBDateEdit2", ds, QStringLiteral("DKON"), u.pola);
  EdDz->setMaximumWidth(60);
  // edKod, edNazwa and dataOd let StanStrony and FokusDatyOd move the focus without knowing which
  // page they are on.
  u.edKod = EdDz;
  u.edNazwa = EdNazDz;
  u.dataOd = DBDateEdit1;
  f->addWidget(new QLabel(QStringLiteral("Uwagi:"), u.pola), 0, 0);
  f->addWidget(DBMemo5, 0, 1, 1, 5);
  f->addWidget(new QLabel(QStringLiteral("Dział"), u.pola), 1, 0);
  f->addWidget(EdDz, 1, 1);
  f->addWidget(EdNazDz, 1, 2, 1, 4);
  for (QWidget* w : {static_cast<QWidget*>(DBDateEdit1), static_cast<QWidget*>(DBDateEdit2)}) w->setMinimumWidth(150);
  f->addWidget(new QLabel(QStringLiteral("Data od:"), u.pola), 2, 0);
  f->addWidget(DBDateEdit1, 2, 1);
  f->addWidget(new QLabel(QStringLiteral("Data do:"), u.pola), 2, 2);
  f->addWidget(DBDateEdit2, 2, 3);
  f->setColumnStretch(5, 1);
  auto* l = new QVBoxLayout(t);
  l->addWidget(gridd, 1);
  l->addWidget(u.pola);
  return t;
}

QWidget* TFrmKlasyfB::budujRozdzialy() {
  auto* t = new QWidget(PageCtrl);
  t->setObjectName(QStringLiteral("TabR"));
  db::Dataset* ds = &dm_.TblRozdz;
  StronaUI& u = strona(StronaKlasyf::Rozdzialy);
  u.ds = ds;

  // the strip over the divisions
  auto* pasek = new QWidget(t);
  auto* lp = new QHBoxLayout(pasek);
  lp->setContentsMargins(0, 0, 0, 0);
  btnDzialPoprzedni = OknaSlownikow::Przycisk(QStringLiteral("◀"), "btnDzialPoprzedni", pasek);
  btnDzialNastepny = OknaSlownikow::Przycisk(QStringLiteral("▶"), "btnDzialNastepny", pasek);
  // The strip shows the current row of TblDzialy itself, disabled, and the two arrows move that
  // division list.
  EdDzR = OknaSlownikow::Edytor<gui::DbLineEdit>("EdDzR", &dm_.TblDzialy, QStringLiteral("DZIAL"), pasek);
  EdNazDzR = OknaSlownikow::Edytor<gui::DbLineEdit>("EdNazDzR", &dm_.TblDzialy, QStringLiteral("NAZWA"), pasek);
  EdDzR->setEnabled(false);
  EdNazDzR->setEnabled(false);
  EdDzR->setMaximumWidth(50);
  lp->addWidget(btnDzialPoprzedni);
  lp->addWidget(btnDzialNastepny);
  lp->addWidget(EdDzR);
  lp->addWidget(EdNazDzR, 1);

  GridR = budujSiatke("GridR", ds, QStringLiteral("ROZDZIAL"), QStringLiteral("Rozdział"), t);
  u.grid = GridR;
  // u.kod holds only the code edit, which StanStrony enables for inserts alone, so the code of a
  // stored chapter cannot be changed in an edit.
  u.kod = new QWidget(t);
  auto* lk = new QHBoxLayout(u.kod);
  lk->setContentsMargins(0, 0, 0, 0);
  EdRoz = OknaSlownikow::Edytor<gui::DbLineEdit>("EdRoz", ds, QStringLiteral("ROZDZIAL"), u.kod);
  EdRoz->setMaxLength(5);
  EdRoz->setFixedWidth(70);
  lk->addWidget(new QLabel(QStringLiteral("Rozdział"), u.kod));
  lk->addWidget(EdRoz);
  lk->addStretch(1);
  u.pola = new QWidget(t);
  auto* f = new QGridLayout(u.pola);
  f->setContentsMargins(0, 0, 0, 0);
  DBMemoR = OknaSlownikow::Edytor<gui::DbMemo>("DBMemoR", ds, QStringLiteral("UWAGI"), u.pola);
  DBMemoR->setMaximumHeight(44);
  EdNazR = OknaSlownikow::Edytor<gui::DbLineEdit>("EdNazR", ds, QStringLiteral("NAZWA"), u.pola);
  DBDateEdit3 = OknaSlownikow::Edytor<gui::DbDateEdit>("DBDateEdit3", ds, QStringLiteral("DPOCZ"), u.pola);
  DBDateEdit4 = OknaSlownikow::Edytor<gui::DbDateEdit>("DBDateEdit4", ds, QStringLiteral("DKON"), u.pola);
  u.edKod = EdRoz;
  u.edNazwa = EdNazR;
  u.dataOd = DBDateEdit3;
  f->addWidget(new QLabel(QStringLiteral("Uwagi:"), u.pola), 0, 0);
  f->addWidget(DBMemoR, 0, 1, 1, 4);
  f->addWidget(new QLabel(QStringLiteral("Nazwa"), u.pola), 1, 0);
  f->addWidget(EdNazR, 1, 1, 1, 4);
  f->addWidget(new QLabel(QStringLiteral("Data od:"), u.pola), 2, 0);
  f->addWidget(DBDateEdit3, 2, 1);
  f->addWidget(new QLabel(QStringLiteral("Data do:"), u.pola), 2, 2);
  f->addWidget(DBDateEdit4, 2, 3);
  f->setColumnStretch(4, 1);
  DBDateEdit3->setMinimumWidth(150);
  DBDateEdit4->setMinimumWidth(150);
  QWidget* okres = budujOkres(u, "eRokPoczRozdz", "cKwartPoczRozdz", "eRokKonRozdz", "cKwartKonRozdz", t);
  // The helper fills u, and its widgets are then copied out to the named members.
  eRokPoczRozdz = u.rokPocz;
  cKwartPoczRozdz = u.kwPocz;
  eRokKonRozdz = u.rokKon;
  cKwartKonRozdz = u.kwKon;
  QWidget* przyciski =
      budujPrzyciski(u, "btnNowyRozdz", "btnEdytujRozdz", "btnUsunRozdz", "btnAnulujRozdz", "ZatwierdzBtnR", t);
  btnNowyRozdz = u.nowy;
  btnNowyRozdz->setToolTip(QStringLiteral("Dopisanie nowej pozycji do słownika rozdziałów"));
  btnEdytujRozdz = u.edytuj;
  btnUsunRozdz = u.usun;
  btnAnulujRozdz = u.anuluj;
  ZatwierdzBtnR = u.zatwierdz;

  auto* l = new QVBoxLayout(t);
  l->addWidget(pasek);
  l->addWidget(GridR, 1);
  auto* dane = new QHBoxLayout;
  dane->addWidget(u.kod, 0, Qt::AlignTop);
  dane->addWidget(u.pola, 1);
  l->addLayout(dane);
  l->addWidget(okres);
  l->addWidget(przyciski);
  return t;
}

QWidget* TFrmKlasyfB::budujParagrafy(bool dochody) {
  auto* t = new QWidget(PageCtrl);
  t->setObjectName(dochody ? QStringLiteral("TabPD") : QStringLiteral("TabPW"));
  db::Dataset* ds = dochody ? static_cast<db::Dataset*>(&dm_.TblParD) : &dm_.TblParW;
  // The applicability flags live in a separate table (TblParDR or TblParWR), not in the paragraph
  // row, and nowyParagraf resets them.
  db::Dataset* flagi = dochody ? &dm_.TblParDR : &dm_.TblParWR;
  StronaUI& u = strona(dochody ? StronaKlasyf::ParD : StronaKlasyf::ParW);
  u.ds = ds;
  // Picks the revenue or the expenditure variant of an object name.
  auto nazwa = [&](const char* d, const char* w) { return dochody ? d : w; };

  u.grid = budujSiatke(nazwa("GridPD", "GridPW"), ds, QStringLiteral("PAR"), QStringLiteral("Paragraf"), t);
  u.kod = new QWidget(t);
  auto* lk = new QHBoxLayout(u.kod);
  lk->setContentsMargins(0, 0, 0, 0);
  auto* kod = OknaSlownikow::Edytor<gui::DbLineEdit>(nazwa("EdParD", "EdParW"), ds, QStringLiteral("PAR"), u.kod);
  kod->setMaxLength(3);
  kod->setFixedWidth(50);
  lk->addWidget(new QLabel(QStringLiteral("Paragraf"), u.kod));
  lk->addWidget(kod);
  lk->addStretch(1);
  u.pola = new QWidget(t);
  auto* f = new QGridLayout(u.pola);
  f->setContentsMargins(0, 0, 0, 0);
  auto* memo = OknaSlownikow::Edytor<gui::DbMemo>(nazwa("DBMemoD", "DBMemoW"), ds, QStringLiteral("UWAGI"), u.pola);
  memo->setMaximumHeight(44);
  auto* naz = OknaSlownikow::Edytor<gui::DbLineEdit>(nazwa("EdNazD", "EdNazW"), ds, QStringLiteral("NAZWA"), u.pola);

  auto* dotyczy = new QGroupBox(QStringLiteral("Dotyczy:"), u.pola);
  auto* ld = new QHBoxLayout(dotyczy);
  ld->setContentsMargins(6, 2, 6, 2);
  // Letter i names both the flag field Is<letter> and the object Check<D or W><letter>. For
  // example, index 1 on the revenue page gives CheckDP bound to IsP.
  const char* const litery[] = {"G", "P", "W", "M", "Z", "S"};
  const QString podpisy[] = {QStringLiteral("gmin"),
                             QStringLiteral("powiatów"),
                             QStringLiteral("województw"),
                             QStringLiteral("miast na pr. pow."),
                             QStringLiteral("związków JST"),
                             QStringLiteral("sprawozd RB-3x")};
  gui::DbCheckBox* pola[6];
  for (int i = 0; i < 6; ++i) {
    pola[i] = new gui::DbCheckBox(podpisy[i], dotyczy);
    pola[i]->setObjectName(QStringLiteral("Check%1%2").arg(dochody ? u'D' : u'W').arg(QLatin1String(litery[i])));
    pola[i]->setField(flagi, QStringLiteral("Is%1").arg(QLatin1String(litery[i])));
    ld->addWidget(pola[i]);
  }
  pola[5]->setVisible(false);  // kept, not shown
  (dochody ? CheckDG : CheckWG) = pola[0];
  (dochody ? CheckDP : CheckWP) = pola[1];
  (dochody ? CheckDW : CheckWW) = pola[2];
  (dochody ? CheckDM : CheckWM) = pola[3];
  (dochody ? CheckDZ : CheckWZ) = pola[4];
  (dochody ? CheckDS : CheckWS) = pola[5];
  ld->addStretch(1);

  // Revenue paragraphs offer flows D, P and S, and expenditure paragraphs W and R. The letter is
  // what PRZEPLYW stores.
  auto* radio = dochody ? new TRadioPrzeplywu({{QStringLiteral("Dochody"), QStringLiteral("D")},
                                               {QStringLiteral("Przychody"), QStringLiteral("P")},
                                               {QStringLiteral("Stan środków"), QStringLiteral("S")}},
                                              u.pola)
                        : new TRadioPrzeplywu({{QStringLiteral("Wydatki"), QStringLiteral("W")},
                                               {QStringLiteral("Rozchody"), QStringLiteral("R")}},
                                              u.pola);
  radio->setObjectName(nazwa("rgPrzeplywD", "rgPrzeplywW"));
  radio->setField(ds, QStringLiteral("PRZEPLYW"));
  auto* od = OknaSlownikow::Edytor<gui::DbDateEdit>(nazwa("DBDateEdit5", "DBDateEdit7"), ds, QStringLiteral("DPOCZ"), u.pola);
  auto* do_ = OknaSlownikow::Edytor<gui::DbDateEdit>(nazwa("DBDateEdit6", "DBDateEdit8"), ds, QStringLiteral("DKON"), u.pola);
  // w counts grid rows, so the group combo on the expenditure page pushes the following rows down
  // by one.
  int w = 0;
  f->addWidget(new QLabel(QStringLiteral("Uwagi:"), u.pola), w, 0);
  f->addWidget(memo, w++, 1, 1, 4);
  f->addWidget(new QLabel(QStringLiteral("Nazwa"), u.pola), w, 0);
  f->addWidget(naz, w++, 1, 1, 4);
  // Only expenditure paragraphs have a group, picked from TblGpParw by GRUPA and shown by NAZWA.
  if (!dochody) {
    CmbGrupaParW = OknaSlownikow::Edytor<gui::DbLookupCombo>("CmbGrupaParW", ds, QStringLiteral("GRUPA"), u.pola);
    CmbGrupaParW->setList(&dm_.TblGpParw, QStringLiteral("GRUPA"), QStringLiteral("NAZWA"));
    f->addWidget(new QLabel(QStringLiteral("Grupa:"), u.pola), w, 0);
    f->addWidget(CmbGrupaParW, w++, 1, 1, 4);
  }
  f->addWidget(dotyczy, w++, 0, 1, 5);
  f->addWidget(radio, w++, 0, 1, 5);
  f->addWidget(new QLabel(QStringLiteral("Data od:"), u.pola), w, 0);
  f->addWidget(od, w, 1);
  f->addWidget(new QLabel(QStringLiteral("Data do:"), u.pola), w, 2);
  f->addWidget(do_, w++, 3);
  f->setColumnStretch(4, 1);
  od->setMinimumWidth(150);
  do_->setMinimumWidth(150);
  u.edKod = kod;
  u.edNazwa = naz;
  u.dataOd = od;
  QWidget* okres = dochody ? budujOkres(u, "eRokPoczParD", "cKwartPoczParD", "eRokKonParD", "cKwartKonParD", t)
                           : budujOkres(u, "eRokPoczParW", "cKwartPoczParW", "eRokKonParW", "cKwartKonParW", t);
  QWidget* przyciski =
      dochody ? budujPrzyciski(u, "btnNowyParD", "btnEdytujParD", "btnUsunParD", "btnAnulujParD", "ZatwierdzBtnParD", t)
              : budujPrzyciski(u, "btnNowyParW", "btnEdytujParW", "btnUsunParW", "BtnAnulujParW", "ZatwierdzBtnParW", t);
  // The page-local widgets are copied out to the members of the revenue or the expenditure
  // variant.
  if (dochody) {
    GridPD = u.grid;
    EdParD = kod;
    EdNazD = naz;
    rgPrzeplywD = radio;
    DBDateEdit5 = od;
    DBDateEdit6 = do_;
    DBMemoD = memo;
    btnNowyParD = u.nowy;
    btnEdytujParD = u.edytuj;
    btnUsunParD = u.usun;
    btnAnulujParD = u.anuluj;
    ZatwierdzBtnParD = u.zatwierdz;
    eRokPoczParD = u.rokPocz;
    cKwartPoczParD = u.kwPocz;
    eRokKonParD = u.rokKon;
    cKwartKonParD = u.kwKon;
  } else {
    GridPW = u.grid;
    EdParW = kod;
    EdNazW = naz;
    rgPrzeplywW = radio;
    DBDateEdit7 = od;
    DBDateEdit8 = do_;
    DBMemoW = memo;
    btnNowyParW = u.nowy;
    btnEdytujParW = u.edytuj;
    btnUsunParW = u.usun;
    BtnAnulujParW = u.anuluj;
    ZatwierdzBtnParW = u.zatwierdz;
    eRokPoczParW = u.rokPocz;
    cKwartPoczParW = u.kwPocz;
    eRokKonParW = u.rokKon;
    cKwartKonParW = u.kwKon;
  }
  auto* l = new QVBoxLayout(t);
  l->addWidget(u.grid, 1);
  auto* dane = new QHBoxLayout;
  dane->addWidget(u.kod, 0, Qt::AlignTop);
  dane->addWidget(u.pola, 1);
  l->addLayout(dane);
  l->addWidget(okres);
  l->addWidget(przyciski);
  return t;
}

QWidget* TFrmKlasyfB::budujCzwarta(bool wydatki) {
  auto* t = new QWidget(PageCtrl);
  t->setObjectName(wydatki ? QStringLiteral("TabPW4") : QStringLiteral("TabPD4"));
  // A fourth-digit page is read-only: the grid is read-only, the memo's box is disabled, and there
  // are no buttons or period boxes.
  db::Dataset* ds = wydatki ? static_cast<db::Dataset*>(&dm_.tblParW4) : &dm_.tblParD4;
  auto* g = budujSiatke(wydatki ? "GridPW4" : "GridPD4", ds, QStringLiteral("PAR4"), QStringLiteral("4.cyfra"), t);
  auto* uwagi = new QGroupBox(QStringLiteral("Uwagi"), t);
  auto* memo = OknaSlownikow::Edytor<gui::DbMemo>(wydatki ? "DBMemoPW4" : "DBMemoPD4", ds, QStringLiteral("UWAGI"), uwagi);
  memo->setMaximumHeight(80);
  auto* lu = new QVBoxLayout(uwagi);
  lu->addWidget(memo);
  uwagi->setEnabled(false);
  (wydatki ? GridPW4 : GridPD4) = g;
  (wydatki ? DBMemoPW4 : DBMemoPD4) = memo;
  auto* l = new QVBoxLayout(t);
  l->addWidget(g, 1);
  l->addWidget(uwagi);
  return t;
}

// dm_ binds to the module returned by dtmKlasyFb(), which is dereferenced here and so must already
// exist.
TFrmKlasyfB::TFrmKlasyfB(int tryb, QWidget* parent) : QDialog(parent), dm_(*dtmKlasyFb()), tryb_(tryb) {
  setObjectName(QStringLiteral("FrmKlasyfB"));
  setWindowTitle(QStringLiteral("Klasyfikacja budżetowa"));
  PageCtrl = new QTabWidget(this);
  PageCtrl->setObjectName(QStringLiteral("PageCtrl"));
  // The pages are built first and added in this order, so index 0 to 5 matches the grid array in
  // PageCtrlChange.
  TabD = budujDzialy();
  TabR = budujRozdzialy();
  TabPD = budujParagrafy(true);
  TabPW = budujParagrafy(false);
  TabPW4 = budujCzwarta(true);
  TabPD4 = budujCzwarta(false);
  PageCtrl->addTab(TabD, QStringLiteral("Działy"));
  PageCtrl->addTab(TabR, QStringLiteral("Rozdziały"));
  PageCtrl->addTab(TabPD, QStringLiteral("Paragrafy - dochody"));
  PageCtrl->addTab(TabPW, QStringLiteral("Paragrafy - wydatki"));
  PageCtrl->addTab(TabPW4, QStringLiteral("Czwarta cyfra paragrafów - wydatki"));
  PageCtrl->addTab(TabPD4, QStringLiteral("Czwarta cyfra paragrafów - dochody"));

  lblHint = new QLabel(this);
  lblHint->setObjectName(QStringLiteral("lblHint"));
  auto* pokaz = new QGroupBox(QStringLiteral("Pokaż"), this);
  filterBox = new QComboBox(pokaz);
  filterBox->setObjectName(QStringLiteral("filterBox"));
  filterBox->addItems({QStringLiteral("wszystkie"), QStringLiteral("tylko dla roku b."), QStringLiteral("wg stanu na dzień")});
  edRokBKB = new QLineEdit(pokaz);
  edRokBKB->setObjectName(QStringLiteral("edRokBKB"));
  edRokBKB->setMaximumWidth(70);
  edDataFiltrKB = new QDateEdit(QDate::currentDate(), pokaz);
  edDataFiltrKB->setObjectName(QStringLiteral("edDataFiltrKB"));
  edDataFiltrKB->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edDataFiltrKB->setCalendarPopup(true);
  auto* lf = new QHBoxLayout(pokaz);
  lf->addWidget(filterBox);
  lf->addWidget(edRokBKB);
  lf->addWidget(edDataFiltrKB);
  btnZamknij = OknaSlownikow::Przycisk(QStringLiteral("&Zamknij"), "btnZamknij", this);
  auto* dol = new QHBoxLayout;
  dol->addWidget(lblHint, 1);
  dol->addWidget(pokaz);
  dol->addWidget(btnZamknij);
  auto* l = new QVBoxLayout(this);
  l->addWidget(PageCtrl, 1);
  l->addLayout(dol);
  resize(861, 589);

  // expired versions in the muted colour
  for (gui::DbGrid* g : {gridd, GridR, GridPD, GridPW}) {
    // Rows whose DKON is already past are muted, and a null DKON never mutes a row. A selected row
    // keeps the highlight colour but gets yellow text, and any other row takes the button colour.
    g->setRowStyle([](db::Dataset& ds, gui::CellStyle& s) {
      const QDate kon = ds.fieldByName(QStringLiteral("DKON")).asDate();
      if (!kon.isValid() || QDate::currentDate() <= kon) return;
      if (s.selected) {
        s.background = QApplication::palette().color(QPalette::Highlight);
        s.foreground = Qt::yellow;
      } else {
        s.background = QApplication::palette().color(QPalette::Button);
      }
    });
  }

  // Connects a button to a handler given as a member pointer, running it through gui::runGuarded
  // like every other handler here.
  auto klik = [this](QPushButton* b, void (TFrmKlasyfB::*h)()) {
    connect(b, &QPushButton::clicked, this, [this, h] { gui::runGuarded([this, h] { (this->*h)(); }); });
  };
  klik(btnNowyRozdz, &TFrmKlasyfB::btnNowyRozdzClick);
  klik(btnNowyParD, &TFrmKlasyfB::btnNowyParDClick);
  klik(btnNowyParW, &TFrmKlasyfB::btnNowyParWClick);
  klik(btnEdytujRozdz, &TFrmKlasyfB::btnEdytujRozdzClick);
  klik(btnEdytujParD, &TFrmKlasyfB::btnEdytujParDClick);
  klik(btnEdytujParW, &TFrmKlasyfB::btnEdytujParWClick);
  klik(btnUsunRozdz, &TFrmKlasyfB::btnUsunRozdzClick);
  klik(btnUsunParD, &TFrmKlasyfB::btnUsunParDClick);
  klik(btnUsunParW, &TFrmKlasyfB::btnUsunParWClick);
  klik(ZatwierdzBtnR, &TFrmKlasyfB::ZatwierdzBtnRClick);
  klik(ZatwierdzBtnParD, &TFrmKlasyfB::ZatwierdzBtnParDClick);
  klik(ZatwierdzBtnParW, &TFrmKlasyfB::ZatwierdzBtnParWClick);
  klik(btnAnulujRozdz, &TFrmKlasyfB::btnAnulujRozdzClick);
  klik(btnAnulujParD, &TFrmKlasyfB::btnAnulujParDClick);
  klik(BtnAnulujParW, &TFrmKlasyfB::BtnAnulujParWClick);
  connect(btnDzialPoprzedni, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { dm_.TblDzialy.prior(); }); });
  connect(btnDzialNastepny, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { dm_.TblDzialy.next(); }); });
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::close);
  connect(PageCtrl, &QTabWidget::currentChanged, this, [this] { gui::runGuarded([this] { PageCtrlChange(); }); });
  connect(filterBox, &QComboBox::currentIndexChanged, this, [this] { gui::runGuarded([this] { filterBoxChange(); }); });
  connect(edRokBKB, &QLineEdit::textChanged, this, [this] { gui::runGuarded([this] { edRokBKBChange(); }); });
  connect(edDataFiltrKB, &QDateEdit::dateChanged, this, [this] { gui::runGuarded([this] { edDataFiltrKBChange(); }); });
  // The filter covers hover hints on the new-chapter button, the page control and the chapter
  // page, focus entering the division grid, and focus leaving either division date.
  for (QWidget* w : {static_cast<QWidget*>(btnNowyRozdz), static_cast<QWidget*>(PageCtrl), TabR,
                     static_cast<QWidget*>(DBDateEdit1), static_cast<QWidget*>(DBDateEdit2),
                     static_cast<QWidget*>(gridd)})
    w->installEventFilter(this);

  // Okno and the global pointer are set before FormCreate switches the filters on, because the
  // filters read this window.
  dm_.Okno = this;
  g_frmKlasyfB = this;
  FormCreate();
}

TFrmKlasyfB::~TFrmKlasyfB() {
  // The pointer is cleared only when it still names this window.
  if (g_frmKlasyfB == this) g_frmKlasyfB = nullptr;
  // The module is touched only if it is still the one bound to dm_ and still points back here.
  if (dtmKlasyFb() == &dm_ && dm_.Okno == this) dm_.Okno = nullptr;
  // the filters read this window: none of them may outlive it
  for (db::Dataset* ds : {static_cast<db::Dataset*>(&dm_.TblDzialy), static_cast<db::Dataset*>(&dm_.TblRozdz),
                          static_cast<db::Dataset*>(&dm_.TblParD), static_cast<db::Dataset*>(&dm_.TblParW)}) {
    // A failure to switch off one filter does not stop the others.
    try {
      ds->setFiltered(false);
    } catch (...) {
    }
  }
}

// ------------------------------------------------------------------ opening and state

void TFrmKlasyfB::FormCreate() {
  // Signals are blocked so that setting the first index and year does not run the change handlers
  // before the lists are set up.
  filterBox->blockSignals(true);
  filterBox->setCurrentIndex(0);
  filterBox->blockSignals(false);
  edRokBKB->blockSignals(true);
  edRokBKB->setText(GlownyModulDanych().RokBiezacy());
  edRokBKB->blockSignals(false);
  // rokFiltru_ holds the year the lists filter by, and it changes only when a valid number is
  // typed.
  rokFiltru_ = edRokBKB->text();
  edRokBKB->setVisible(false);
  edDataFiltrKB->setVisible(false);
  for (db::Dataset* ds : {static_cast<db::Dataset*>(&dm_.TblDzialy), static_cast<db::Dataset*>(&dm_.TblRozdz),
                          static_cast<db::Dataset*>(&dm_.TblParD), static_cast<db::Dataset*>(&dm_.TblParW)})
    ds->setFiltered(true);
  // Only full access to S_KlB enables new, edit and delete; StanStrony keeps them off otherwise.
  prawo_ = dmMain::Uprawnienie(QStringLiteral("S_KlB")) == dmMain::DostepPelny;
  // Divisions are left out because StanStrony returns at once for them.
  for (StronaKlasyf s : {StronaKlasyf::Rozdzialy, StronaKlasyf::ParD, StronaKlasyf::ParW})
    StanStrony(s, Stan::PoAnulowaniu);
}

void TFrmKlasyfB::FormActivate() {
  OperacjaWToku = false;
  // The dialog starts on the divisions page with nothing pending, and stronaBiezaca_ is set to
  // match, so PageCtrlChange sees no change of page.
  PageCtrl->setCurrentIndex(0);
  stronaBiezaca_ = 0;
  gridd->setFocus();
}

void TFrmKlasyfB::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // This runs only on the first show, so showing the window again does not reset the page.
  if (aktywowane_) return;
  aktywowane_ = true;
  FormActivate();
  // the period boxes follow the rows now that the window shows
  gui::runGuarded([this] {
    dm_.SrcRozdzDataChange(nullptr);
    dm_.SrcParDDataChange(nullptr);
    dm_.SrcParWDataChange(nullptr);
  });
}

void TFrmKlasyfB::StanStrony(StronaKlasyf s, Stan stan) {
  StronaUI& u = strona(s);
  if (s == StronaKlasyf::Dzialy) return;  // nothing of a division is edited here
  // An insert enables the code and the fields, and an edit the fields only; confirm and cancel
  // follow the fields. New, edit and delete are enabled only when idle and prawo_ is set. For
  // example, Edycja with prawo_ true leaves the code off, the fields, cancel and confirm on, and
  // new, edit and delete off.
  const bool wstawianie = stan == Stan::Wstawianie;
  const bool edycja = wstawianie || stan == Stan::Edycja;
  u.kod->setEnabled(wstawianie);
  u.pola->setEnabled(edycja);
  u.anuluj->setEnabled(edycja);
  u.zatwierdz->setEnabled(edycja);
  for (QPushButton* b : {u.nowy, u.edytuj, u.usun}) b->setEnabled(!edycja && prawo_);
  if (s == StronaKlasyf::Rozdzialy) {
    // another division would take the pending chapter with it
    btnDzialPoprzedni->setEnabled(!edycja);
    btnDzialNastepny->setEnabled(!edycja);
  }
  // Focus goes to the code on an insert, to the name on an edit, and otherwise to the grid if it
  // is enabled.
  if (wstawianie)
    u.edKod->setFocus();
  else if (edycja)
    u.edNazwa->setFocus();
  else if (u.grid->isEnabled())
    u.grid->setFocus();
}

void TFrmKlasyfB::FokusDatyOd(StronaKlasyf s) {
  // Does nothing on a page without a start-date edit.
  if (QWidget* w = strona(s).dataOd) w->setFocus();
}

void TFrmKlasyfB::Okres(StronaKlasyf s, const QString& rokPocz, int kwPocz, const QString& rokKon, int kwKon) {
  StronaUI& u = strona(s);
  // Pages without period boxes are skipped.
  if (!u.rokPocz) return;
  if (u.rokPocz->text() != rokPocz) u.rokPocz->setText(rokPocz);
  // Quarters arrive as 1 to 4 and the combo uses 0 to 3, so kwPocz 3 selects index 2. Each widget
  // is written only when its value differs.
  if (u.kwPocz->currentIndex() + 1 != kwPocz) u.kwPocz->setCurrentIndex(kwPocz - 1);
  if (u.rokKon->text() != rokKon) u.rokKon->setText(rokKon);
  if (u.kwKon->currentIndex() + 1 != kwKon) u.kwKon->setCurrentIndex(kwKon - 1);
}

bool TFrmKlasyfB::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Enter) {
    if (o == btnNowyRozdz)
      lblHint->setText(btnNowyRozdz->toolTip());
    else if (o == PageCtrl || o == TabR)
      lblHint->clear();
  } else if (e->type() == QEvent::FocusIn && o == gridd) {
    // griddEnter: nothing of a division stays pending
    gui::runGuarded([this] { dm_.TblDzialy.cancel(); });
  } else if (e->type() == QEvent::FocusOut && (o == DBDateEdit1 || o == DBDateEdit2)) {
    DBDateEdit1Exit();
  }
  // Events are only watched here; whether they go on is left to the base class.
  return QDialog::eventFilter(o, e);
}

void TFrmKlasyfB::DBDateEdit1Exit() {
  db::Dataset& d = dm_.TblDzialy;
  // Runs when focus leaves a division date. A null end is accepted; an end before the start
  // reports the error and puts focus on the end date if that is now focused, otherwise on the
  // start date.
  if (!d.isActive() || d.currentRow() < 0) return;
  const db::Field& od = d.fieldByName(QStringLiteral("DPOCZ"));
  const db::Field& do_ = d.fieldByName(QStringLiteral("DKON"));
  if (!do_.isNull() && do_.asDate() < od.asDate()) {
    QWidget* w = QApplication::focusWidget() == DBDateEdit2 ? static_cast<QWidget*>(DBDateEdit2) : DBDateEdit1;
    w->setFocus();
    gui::messageBox().show(QStringLiteral("Bląd zakresu daty początkowej i daty końcowej!"), QStringLiteral("Popraw dane"),
                           gui::MsgIcon::Error);
  }
}

// ------------------------------------------------------------------ pages and filter

void TFrmKlasyfB::PageCtrlChange() {
  const int i = PageCtrl->currentIndex();
  // Nothing happens when the index did not really change.
  if (i == stronaBiezaca_) return;
  if (OperacjaWToku) {
    // PageCtrlChanging: the page stays until the operation is finished
    PageCtrl->blockSignals(true);
    PageCtrl->setCurrentIndex(stronaBiezaca_);
    PageCtrl->blockSignals(false);
    Util::KomunikatWgTytulu(kPrzedZmianaZakladki, QStringLiteral("BŁĄD"));
    return;
  }
  stronaBiezaca_ = i;
  // A pending FiltrGrupy request from the module is served once, on the next page change, by
  // refiltering all four lists.
  if (dm_.FiltrGrupy) {
    dm_.FiltrGrupy = false;
    OdswiezListy();
  }
  gui::DbGrid* const siatki[] = {gridd, GridR, GridPD, GridPW, GridPW4, GridPD4};
  // Only the first four pages move focus to their grid; the fourth-digit pages (4 and 5) do not.
  if (i >= 0 && i < 4) siatki[i]->setFocus();
}

// The filter choice and the date, for the module's filters.
int TFrmKlasyfB::FiltrIndeks() const { return filterBox->currentIndex(); }

QDate TFrmKlasyfB::FiltrData() const { return edDataFiltrKB->date(); }

// Applies the current filter choice again to the four filtered lists; the fourth-digit lists are
// not among them.
void TFrmKlasyfB::OdswiezListy() {
  for (db::Dataset* ds : {static_cast<db::Dataset*>(&dm_.TblDzialy), static_cast<db::Dataset*>(&dm_.TblRozdz),
                          static_cast<db::Dataset*>(&dm_.TblParD), static_cast<db::Dataset*>(&dm_.TblParW)})
    ds->refilter();
}

void TFrmKlasyfB::filterBoxChange() {
  const int i = filterBox->currentIndex();
  // Index 0 shows all rows, 1 filters by budget year (year edit shown), and 2 filters by date
  // (date edit shown).
  edRokBKB->setVisible(i == 1);
  edDataFiltrKB->setVisible(i == 2);
  if (i != 2) OdswiezListy();  // by date the lists follow the date
}

void TFrmKlasyfB::edRokBKBChange() {
  bool ok = false;
  // Text that is not a whole number warns, keeps the focus in the edit and leaves rokFiltru_
  // unchanged.
  edRokBKB->text().trimmed().toInt(&ok);
  if (!ok) {
    // the lists keep the year they were filtered by
    Util::KomunikatWgTytulu(QStringLiteral("Neprawidłowo określony rok!"), QStringLiteral("BŁĄD"));
    edRokBKB->setFocus();
    return;
  }
  rokFiltru_ = edRokBKB->text().trimmed();
  // The year is refiltered only while the year edit shows, that is with filter 1; under another
  // filter it is just stored.
  if (edRokBKB->isVisibleTo(this)) OdswiezListy();
}

void TFrmKlasyfB::edDataFiltrKBChange() {
  // Refilters only while the date filter is chosen.
  if (edDataFiltrKB->isVisibleTo(this)) OdswiezListy();
}

// ------------------------------------------------------------------ buttons

void TFrmKlasyfB::btnNowyRozdzClick() {
  db::SqlQuery& ds = dm_.TblRozdz;
  ds.append();
  // With no division, both DZIAL and the code start empty. Otherwise the division code is also
  // written as the start of the chapter code, for the user to complete with the cursor at the end.
  const QString dzial =
      dm_.TblDzialy.isEmpty() ? QString() : dm_.TblDzialy.fieldByName(QStringLiteral("DZIAL")).asString().trimmed();
  ds.fieldByName(QStringLiteral("HIST")).setValue(0);
  ds.fieldByName(QStringLiteral("DZIAL")).setValue(dzial);
  ds.fieldByName(QStringLiteral("ROZDZIAL")).setValue(dzial);
  // A new chapter is valid from the start of the current quarter to the same far end that other
  // code here uses as the open end.
  ds.fieldByName(QStringLiteral("DPOCZ")).setValue(PoczatekOkresu(QDate::currentDate()));
  ds.fieldByName(QStringLiteral("DKON")).setValue(QDate(2080, 12, 31));
  // The grid is disabled so the current row cannot change while the insert is pending, and
  // OperacjaWToku blocks page changes and closing.
  OperacjaWToku = true;
  GridR->setEnabled(false);
  EdRoz->setFocus();
  EdRoz->setCursorPosition(EdRoz->text().length());
}

void TFrmKlasyfB::nowyParagraf(db::MemTable& flagi, db::SqlQuery& ds, gui::DbGrid* grid) {
  // The flags table holds one row, appended on first use and edited after that; all six flags are
  // cleared before the paragraph row is appended.
  if (flagi.isEmpty())
    flagi.append();
  else
    flagi.edit();
  for (const char* f : {"IsG", "IsW", "IsP", "IsM", "IsZ", "IsS"}) flagi.fieldByName(QLatin1String(f)).setValue(false);
  flagi.post();
  ds.append();
  ds.fieldByName(QStringLiteral("HIST")).setValue(0);
  ds.fieldByName(QStringLiteral("DPOCZ")).setValue(PoczatekOkresu(QDate::currentDate()));
  ds.fieldByName(QStringLiteral("DKON")).setValue(QDate(2080, 12, 31));
  OperacjaWToku = true;
  grid->setEnabled(false);
}

void TFrmKlasyfB::btnNowyParDClick() { nowyParagraf(dm_.TblParDR, dm_.TblParD, GridPD); }

void TFrmKlasyfB::btnNowyParWClick() { nowyParagraf(dm_.TblParWR, dm_.TblParW, GridPW); }

void TFrmKlasyfB::rozpocznij(db::Dataset& ds, gui::DbGrid* grid) {
  // an empty list would start an insert instead
  if (!ds.isActive() || ds.currentRow() < 0) return;
  ds.edit();  // the module commits, locks the row and may refuse
  OperacjaWToku = true;
  grid->setEnabled(false);
}

void TFrmKlasyfB::btnEdytujRozdzClick() { rozpocznij(dm_.TblRozdz, GridR); }

void TFrmKlasyfB::btnEdytujParDClick() { rozpocznij(dm_.TblParD, GridPD); }

void TFrmKlasyfB::btnEdytujParWClick() { rozpocznij(dm_.TblParW, GridPW); }

void TFrmKlasyfB::usun(db::Dataset& ds, const QString& pytanie) {
  // Only an explicit Yes removes the row; both No and Cancel leave it.
  if (!ds.isActive() || ds.currentRow() < 0) return;
  if (gui::messageBox().show(pytanie, QStringLiteral("Potwierdź usunięcie"), gui::MsgIcon::Question,
                             gui::MsgButtons::YesNoCancel) != gui::MsgButton::Yes)
    return;
  ds.remove();
}

void TFrmKlasyfB::btnUsunRozdzClick() {
  usun(dm_.TblRozdz, QStringLiteral("Za chwilę rozdział zostanie usunięty. Czy kontynuować ?"));
}

void TFrmKlasyfB::btnUsunParDClick() {
  usun(dm_.TblParD, QStringLiteral("Za chwilę paragraf zostanie usunięty. Czy kontynuować ?"));
}

void TFrmKlasyfB::btnUsunParWClick() {
  usun(dm_.TblParW, QStringLiteral("Za chwilę paragraf zostanie usunięty. Czy kontynuować ?"));
}

void TFrmKlasyfB::zatwierdz(db::Dataset& ds, gui::DbGrid* grid) {
  // The grid is enabled again even when post then throws; in that case the line that clears
  // OperacjaWToku does not run.
  grid->setEnabled(true);
  if (ds.isEditing()) ds.post();  // a refused check keeps the row and the operation open
  OperacjaWToku = false;
}

void TFrmKlasyfB::ZatwierdzBtnRClick() { zatwierdz(dm_.TblRozdz, GridR); }

void TFrmKlasyfB::ZatwierdzBtnParDClick() { zatwierdz(dm_.TblParD, GridPD); }

void TFrmKlasyfB::ZatwierdzBtnParWClick() { zatwierdz(dm_.TblParW, GridPW); }

void TFrmKlasyfB::anuluj(db::Dataset& ds, gui::DbGrid* grid) {
  grid->setEnabled(true);
  // Cancels only when an edit or insert is pending; the grid and the flag are reset either way.
  if (ds.isEditing()) ds.cancel();
  OperacjaWToku = false;
}

void TFrmKlasyfB::btnAnulujRozdzClick() { anuluj(dm_.TblRozdz, GridR); }

void TFrmKlasyfB::btnAnulujParDClick() { anuluj(dm_.TblParD, GridPD); }

void TFrmKlasyfB::BtnAnulujParWClick() { anuluj(dm_.TblParW, GridPW); }

// ------------------------------------------------------------------ closing

bool TFrmKlasyfB::mozeZamknac() {
  // Shared by closeEvent and reject, so both closing the window and Escape are stopped while an
  // operation is pending.
  if (!OperacjaWToku) return true;
  Util::KomunikatWgTytulu(kPrzedZamknieciem, QStringLiteral("BŁĄD"));
  return false;
}

void TFrmKlasyfB::closeEvent(QCloseEvent* e) {
  if (!mozeZamknac()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TFrmKlasyfB::reject() {
  if (mozeZamknac()) QDialog::reject();
}

// ------------------------------------------------------------------ entry

namespace KlasyfB {

void PokazKlasyfikacjeBudzetowa(int tryb) {
  // Each unique_ptr owns only what was created here. The window is declared later, so it is
  // destroyed before the module after exec returns, while dm_ is still valid for its destructor.
  std::unique_ptr<TdtmKlasyFb> modul;
  std::unique_ptr<TFrmKlasyfB> okno;
  {
    // The hourglass lasts only while objects are created and the period boxes refreshed, not
    // during the modal run.
    TKlepsydra klepsydra;
    if (!dtmKlasyFb()) modul = std::make_unique<TdtmKlasyFb>();
    if (!FrmKlasyfB()) okno = std::make_unique<TFrmKlasyfB>(tryb, MainForm());
    TdtmKlasyFb& dm = *dtmKlasyFb();
    dm.SrcRozdzDataChange(nullptr);
    dm.SrcParDDataChange(nullptr);
    dm.SrcParWDataChange(nullptr);
  }
  // If a window already existed, it is not shown again; only its period boxes were refreshed.
  if (okno) okno->exec();
}

}  // namespace KlasyfB
