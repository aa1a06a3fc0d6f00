/*
 * Builds a five-page print wizard over a TZadaniaCeleDruk held in druk_. The pages are the print
 * parameters, the three header lines, four grids of units and unit types, a disabled "Profile"
 * page and an empty confirmation page. The chosen print kind (button ids 0–7) drives most of the
 * dialog: RodzajWydrukuRadioGroupClick enables controls and grid tabs through
 * TWyborDrukuZadan::Wlaczone, rewrites the headers and refreshes the page map. Clicks in the grids
 * toggle codes in the TListaWyboru lists that Siatki points at inside druk_. "Drukuj" runs
 * wezWybor to copy every widget into druk_->Wybor, then Przygotuj fills the tasks window's report,
 * the preview runs, and a scope guard closes the print data.
 */
#include "korvex/dictionaries/frmZadaniaCeleDruk.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Util.h"
#include "common/UtilOkna.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmZadania.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/report/Report.h"

namespace {

using L = TWyborDrukuZadan;

// A button's id is its index here and becomes Wybor.Rodzaj, so this order must match the rows of
// the enable table, the template table and the header choice in UstawNaglowki.
const char* const kRodzaje[8] = {"Format podstawowy",
                                 "Plan i wykonanie",
                                 "Projekt",
                                 "Sprawozdanie roczne",
                                 "Plan działalności",
                                 "Zestawienie celów strategicznych",
                                 "Plan strategii rozwoju",
                                 "Wykonanie planu strategii rozwoju"};

// Same order as the pages added to Strony below; stronaDostepna and the navigation treat index 3
// as never reachable and the last index as the print page.
const char* const kStrony[5] = {"Szczegóły wydruku", "Nagłówek", "Jednostki", "Profile", "Potwierdź wydruk"};

QDateEdit* nowaData(QWidget* rodzic) {
  auto* d = new QDateEdit(rodzic);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

// Returns an empty string when the dataset is closed or has no rows, so the callbacks built from
// it can be called at any time without a current row.
QString kodBiezacy(db::Dataset& ds, const char* pole) {
  if (!ds.isActive() || ds.isEmpty()) return {};
  return ds.fieldByName(QString::fromLatin1(pole)).asString();
}

}  // namespace

TfrmZadaniaCeleDruk::TfrmZadaniaCeleDruk(TfrmZadania& okno, TdtmSlwB& slw, QWidget* rodzic)
    : QDialog(rodzic ? rodzic : Util::UchwytAktywnegoOkna()), okno_(okno), slw_(slw) {
  setWindowTitle(QStringLiteral("Wydruk"));
  TdtmMain& m = GlownyModulDanych();
  druk_ = std::make_unique<TZadaniaCeleDruk>(slw, m.DB);
  // The year comes as text; it is trimmed and parsed, and a non-numeric value gives 0.
  const int rok = m.RokBiezacy().trimmed().toInt();
  druk_->RokBudzetu = rok;
  druk_->ZPoz = m.ConfLiczba(QStringLiteral("ZPoz"));
  druk_->NajwyzszyPoziom = TZadaniaDane::NajwyzszyPoziomZadan();
  druk_->DaneZadan.UstawRokBudzetu(rok);
  druk_->DaneZadan.OtworzJednostki();
  druk_->DaneZadan.OtworzTypyJednostek();
  // The table is opened only when it is closed, and otartoTypy_ records this so the destructor
  // closes only what this dialog opened.
  if (!slw_.tblTypyJB.isActive()) {
    slw_.tblTypyJB.open();
    otwartoTypy_ = true;
  }
  if (!slw_.qryJB.isActive()) slw_.qryJB.open();
  // These callbacks read the current row of each grid's dataset only when the print is prepared.
  // ListaDoSQL falls back to the current code when a "Wybrane" list is empty, and NapiszZapytania
  // takes the names for the report.
  druk_->BiezacyTypZadan = [this] { return kodBiezacy(slw_.tblTypyJB, "TYP_JB"); };
  druk_->BiezacaJednostkaZadan = [this] { return kodBiezacy(slw_.qryJB, "KOD_JB"); };
  druk_->BiezacyTypMiernikow = [this] { return kodBiezacy(druk_->DaneZadan.S_JB_TYPY, "TYP_JB"); };
  druk_->BiezacaJednostkaMiernikow = [this] { return kodBiezacy(druk_->DaneZadan.S_JB, "KOD_JB"); };
  druk_->NazwaTypuZadanBiezacego = [this] { return kodBiezacy(slw_.tblTypyJB, "NAZWA"); };
  druk_->NazwaJednostkiZadanBiezacej = [this] { return kodBiezacy(slw_.qryJB, "NAZWA"); };

  auto* uklad = new QVBoxLayout(this);
  auto* srodek = new QHBoxLayout;
  // The map only shows page titles. It takes no selection or focus, so pages change only through
  // the Previous and Next buttons.
  Mapa = new QListWidget(this);
  for (const char* s : kStrony) Mapa->addItem(QString::fromUtf8(s));
  Mapa->setFixedWidth(190);
  Mapa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Mapa->setSelectionMode(QAbstractItemView::NoSelection);
  Mapa->setFocusPolicy(Qt::NoFocus);
  srodek->addWidget(Mapa);
  Strony = new QStackedWidget(this);
  Strony->addWidget(stronaParametrow());
  Strony->addWidget(stronaNaglowka());
  Strony->addWidget(stronaJednostek());
  auto* profile = new QWidget(this);  // "Profile": disabled, passed over
  profile->setEnabled(false);
  Strony->addWidget(profile);
  Strony->addWidget(new QWidget(this));  // "Potwierdź wydruk"
  srodek->addWidget(Strony, 1);
  uklad->addLayout(srodek, 1);
  auto* dol = new QHBoxLayout;
  dol->addStretch(1);
  btnPoprzedni = new QPushButton(QStringLiteral("< &Poprzedni"), this);
  btnNastepny = new QPushButton(QStringLiteral("&Następny >"), this);
  btnDrukuj = new QPushButton(QStringLiteral("&Drukuj"), this);
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  // Auto-default is off, so Enter in a text or date field does not press Previous or Next.
  for (QPushButton* b : {btnPoprzedni, btnNastepny, btnDrukuj, btnAnuluj}) {
    b->setAutoDefault(false);
    dol->addWidget(b);
  }
  uklad->addLayout(dol);
  connect(btnPoprzedni, &QPushButton::clicked, this, [this] {
    // Steps back over unavailable pages but never below 0, because page 0 is always available.
    int i = Strony->currentIndex() - 1;
    while (i > 0 && !stronaDostepna(i)) --i;
    ustawStrone(i);
  });
  connect(btnNastepny, &QPushButton::clicked, this, [this] {
    // Steps forward over unavailable pages and stops at the last page. Example: on page 1 with a
    // kind lacking R, i goes 2 (skipped), then 3 (skipped, "Profile"), then lands on 4.
    int i = Strony->currentIndex() + 1;
    while (i < Strony->count() - 1 && !stronaDostepna(i)) ++i;
    ustawStrone(i);
  });
  // Errors thrown while preparing the print go through gui::runGuarded instead of escaping the
  // slot.
  connect(btnDrukuj, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { JvWizard1FinishButtonClick(); }); });
  connect(btnAnuluj, &QPushButton::clicked, this, [this] { reject(); });

  // The combos were created by stronaParametrow above, so they can only be filled after the pages
  // exist.
  WypelnijPoziomy(ZadanLevelPoczComboBox);
  WypelnijPoziomy(ZadanLevelKoncComboBox);
  // Only the hint labels, whose text starts with '(', are set in italics.
  for (QGroupBox* g : {ZadanLevelGroupBox}) {
    for (QLabel* l : g->findChildren<QLabel*>())
      if (l->text().startsWith(QLatin1Char('('))) {
        QFont f = l->font();
        f.setItalic(true);
        l->setFont(f);
      }
  }
  // The grids exist at this point because stronaJednostek has already run.
  for (const Siatka& s : Siatki) Util::RozciagnijKolumne(s.grid, QStringLiteral("NAZWA"));

  // dates of the budget year
  druk_->Wybor.UstawDaty(rok, QDate::currentDate());
  const TWyborDrukuZadan& w = druk_->Wybor;
  dateHistoria->setDate(w.DataWydruku);
  PlanNaDzienDateEdit->setDate(w.PlanNaDzien);
  WykonanieNaDzienDateEdit->setDate(w.WykonanieNaDzien);
  deDataOD->setDate(w.DataOd);
  deDataDO->setDate(w.DataDo);
  MiernikiFiltrDataPoczEdit->setDate(w.MiernikiOd);
  MiernikiFiltrDataKoncEdit->setDate(w.MiernikiDo);
  // Applies the default kind 0 before page 0 is shown: it enables controls by letter, fills the
  // header edits from UstawNaglowki and sets the state of the date edits.
  RodzajWydrukuRadioGroupClick();
  ustawStrone(0);
  resize(900, 620);
}

TfrmZadaniaCeleDruk::~TfrmZadaniaCeleDruk() {
  // The table is closed only if the constructor opened it; errors are swallowed so the destructor
  // never throws.
  if (otwartoTypy_) {
    try {
      slw_.tblTypyJB.close();
    } catch (...) {
      // freeing the wizard ignores errors
    }
  }
}

QWidget* TfrmZadaniaCeleDruk::stronaParametrow() {
  auto* s = new QWidget(this);
  auto* g = new QGridLayout(s);
  auto* rodzaje = new QGroupBox(QStringLiteral(" Rodzaj wydruku: "), s);
  auto* rl = new QVBoxLayout(rodzaje);
  RodzajWydrukuRadioGroup = new QButtonGroup(this);
  // The ids 0..7 equal the kRodzaje index that checkedId later hands to Wybor.Rodzaj.
  for (int i = 0; i < 8; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kRodzaje[i]), rodzaje);
    RodzajWydrukuRadioGroup->addButton(r, i);
    rl->addWidget(r);
  }
  RodzajWydrukuRadioGroup->button(0)->setChecked(true);
  connect(RodzajWydrukuRadioGroup, &QButtonGroup::idClicked, this,
          [this] { gui::runGuarded([this] { RodzajWydrukuRadioGroupClick(); }); });
  g->addWidget(rodzaje, 0, 0, 6, 1);

  auto* prawa = new QVBoxLayout;
  ZadanTylkoJednoWybraneCheckBox = new QCheckBox(QStringLiteral("Drukuj tylko jedno wybrane zadanie"), s);
  // Re-running the kind handler lets kinds 0–3 switch the first header between "Karta zadania" and
  // "Karta zadań".
  connect(ZadanTylkoJednoWybraneCheckBox, &QCheckBox::toggled, this, [this] {
    druk_->Wybor.JednoZadanie = ZadanTylkoJednoWybraneCheckBox->isChecked();
    RodzajWydrukuRadioGroupClick();
  });
  prawa->addWidget(ZadanTylkoJednoWybraneCheckBox);
  ZadanLevelGroupBox = new QGroupBox(QStringLiteral(" Drukuj zadania z zakresu poziomów: "), s);
  auto* lg = new QGridLayout(ZadanLevelGroupBox);
  ZadanLevelPoczComboBox = new QComboBox(ZadanLevelGroupBox);
  ZadanLevelKoncComboBox = new QComboBox(ZadanLevelGroupBox);
  auto* lOd = new QLabel(QStringLiteral("Od: "), ZadanLevelGroupBox);
  auto* lDo = new QLabel(QStringLiteral("Do: "), ZadanLevelGroupBox);
  lg->addWidget(lOd, 0, 0);
  lg->addWidget(ZadanLevelPoczComboBox, 0, 1);
  lg->addWidget(new QLabel(QStringLiteral("(od np. poddziałań ...) "), ZadanLevelGroupBox), 0, 2);
  lg->addWidget(lDo, 1, 0);
  lg->addWidget(ZadanLevelKoncComboBox, 1, 1);
  lg->addWidget(new QLabel(QStringLiteral("(... do np. zadań) "), ZadanLevelGroupBox), 1, 2);
  // These pairs let ustawOkna grey out each label together with the control it describes.
  etykiety_.push_back({lOd, ZadanLevelPoczComboBox});
  etykiety_.push_back({lDo, ZadanLevelKoncComboBox});
  prawa->addWidget(ZadanLevelGroupBox);
  PlanyMiernikiTylkoZatwierdzoneCheckBox = new QCheckBox(QStringLiteral("Drukuj tylko zatwierdzone plany i mierniki"), s);
  MiernikiFiltrKodyUkryjCheckBox = new QCheckBox(QStringLiteral("Ukryj kody mierników"), s);
  MiernikiFiltrNazwyUkryjCheckBox = new QCheckBox(QStringLiteral("Ukryj nazwy mierników"), s);
  // The box stays hidden but is still enabled or disabled by letter E, and wezWybor still reads
  // it.
  MiernikiFiltrNazwyUkryjCheckBox->hide();
  MiernikiBezWartosciUkryjCheckBox = new QCheckBox(QStringLiteral("Ukryj mierniki bez wprowadzonych wartości"), s);
  MiernikiBezWartosciUkryjCheckBox->setChecked(true);
  ZadanKodyUkryjCheckBox = new QCheckBox(QStringLiteral("Ukryj kody zadań"), s);
  MiernikaZeraUkryjCheckBox = new QCheckBox(QStringLiteral("Ukryj zerowe pozycje planu miernika"), s);
  CeluKodPokazCheckBox = new QCheckBox(QStringLiteral("Pokaż kody celów"), s);
  MiernikaWartoscProtokoluPomiaruCheckBox =
      new QCheckBox(QStringLiteral("Pokaż wartości mierników z protokołów pomiarów"), s);
  for (QCheckBox* c : {PlanyMiernikiTylkoZatwierdzoneCheckBox, MiernikiFiltrKodyUkryjCheckBox, MiernikiFiltrNazwyUkryjCheckBox,
                       MiernikiBezWartosciUkryjCheckBox, ZadanKodyUkryjCheckBox, MiernikaZeraUkryjCheckBox,
                       CeluKodPokazCheckBox, MiernikaWartoscProtokoluPomiaruCheckBox})
    prawa->addWidget(c);

  auto* daty = new QGridLayout;
  // Adds one row with a label and a date edit, storing the edit through the reference and
  // recording the label pair.
  const auto wierszDaty = [&](int r, const QString& tekst, QDateEdit*& d) {
    auto* l = new QLabel(tekst, s);
    d = nowaData(s);
    daty->addWidget(l, r, 0);
    daty->addWidget(d, r, 1);
    etykiety_.push_back({l, d});
  };
  wierszDaty(0, QStringLiteral("Wydruk na dzień: "), dateHistoria);
  wierszDaty(1, QStringLiteral("Plan na dzień: "), PlanNaDzienDateEdit);
  wierszDaty(2, QStringLiteral("Wykonanie na dzień: "), WykonanieNaDzienDateEdit);
  prawa->addLayout(daty);

  // Builds a check box followed by from/to date edits. Toggling the box re-runs ustawOkna, so the
  // dates are usable only while it is ticked.
  const auto okno = [&](const QString& tytul, QCheckBox*& box, QDateEdit*& od, QDateEdit*& do_) {
    auto* w = new QHBoxLayout;
    box = new QCheckBox(tytul, s);
    w->addWidget(box);
    auto* lOd2 = new QLabel(QStringLiteral("Od: "), s);
    auto* lDo2 = new QLabel(QStringLiteral("Do: "), s);
    od = nowaData(s);
    do_ = nowaData(s);
    for (QWidget* x : {static_cast<QWidget*>(lOd2), static_cast<QWidget*>(od), static_cast<QWidget*>(lDo2),
                       static_cast<QWidget*>(do_)})
      w->addWidget(x);
    etykiety_.push_back({lOd2, od});
    etykiety_.push_back({lDo2, do_});
    connect(box, &QCheckBox::toggled, this, [this] { ustawOkna(); });
    prawa->addLayout(w);
  };
  okno(QStringLiteral("Wydruk w przedziale czasu:"), WydrukDlaDatCheckBox, deDataOD, deDataDO);
  okno(QStringLiteral("Tylko mierniki ważne w okresie:"), MiernikiFiltrDatyCheckBox, MiernikiFiltrDataPoczEdit,
       MiernikiFiltrDataKoncEdit);

  rgTypDatyBox = new QGroupBox(QStringLiteral(" Interpretacja daty planu miernika: "), s);
  auto* tl = new QHBoxLayout(rgTypDatyBox);
  rgTypDaty = new QButtonGroup(this);
  // The ids 0..2 become Wybor.TypDaty and then Parametry.TypDaty.
  const char* typy[] = {"Data", "Półrocze", "Kwartał"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(typy[i]), rgTypDatyBox);
    rgTypDaty->addButton(r, i);
    tl->addWidget(r);
  }
  rgTypDaty->button(0)->setChecked(true);
  prawa->addWidget(rgTypDatyBox);
  prawa->addStretch(1);
  g->addLayout(prawa, 0, 1, 6, 1);
  return s;
}

QWidget* TfrmZadaniaCeleDruk::stronaNaglowka() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  auto* g = new QGroupBox(QStringLiteral("Nagłówek"), s);
  auto* gl = new QVBoxLayout(g);
  // These initial texts are replaced as soon as the constructor runs RodzajWydrukuRadioGroupClick.
  memNag1 = new QPlainTextEdit(QStringLiteral("Karta zadań"), g);
  memNag2 = new QPlainTextEdit(QStringLiteral("Nagłówek II"), g);
  memNag3 = new QPlainTextEdit(QStringLiteral("Nagłówek III"), g);
  for (QPlainTextEdit* m : {memNag1, memNag2, memNag3}) gl->addWidget(m);
  l->addWidget(g);
  return s;
}

// Builds the page for Siatki slot nr over ds. The slot's lista must already be set, because the
// row style and the handlers read it.
QWidget* TfrmZadaniaCeleDruk::siatka(int nr, db::Dataset& ds, bool typy) {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  Siatka& x = Siatki[size_t(nr)];
  auto* rg = new QGroupBox(typy ? QStringLiteral("Typy jednostek") : QStringLiteral("Jednostki"), s);
  auto* rl = new QHBoxLayout(rg);
  // Id 0 means all codes and id 1 means only the chosen ones; RadioGroupClick treats id 1 as
  // "Wybrane".
  x.radio = new QButtonGroup(s);
  auto* wsz = new QRadioButton(QStringLiteral("Wszystkie"), rg);
  auto* wyb = new QRadioButton(QStringLiteral("Wybrane"), rg);
  x.radio->addButton(wsz, 0);
  x.radio->addButton(wyb, 1);
  wsz->setChecked(true);
  rl->addWidget(wsz);
  rl->addWidget(wyb);
  x.btn0 = new QPushButton(QStringLiteral("Usuń zaznaczenie"), rg);
  x.btn0->setToolTip(QStringLiteral("Usuń zaznaczenie"));
  rl->addStretch(1);
  rl->addWidget(x.btn0);
  // Only the type grids get the "B" button, since it works on their IsB column.
  if (typy) {
    x.btn1 = new QPushButton(QStringLiteral("B"), rg);
    x.btn1->setToolTip(QStringLiteral("Zaznacz budżetowe"));
    rl->addWidget(x.btn1);
    connect(x.btn1, &QPushButton::clicked, this, [this, nr] { gui::runGuarded([this, nr] { btn1grid(nr); }); });
  }
  l->addWidget(rg);
  x.grid = new gui::DbGrid(s);
  x.grid->setDataset(&ds);
  x.grid->setReadOnly(true);
  x.grid->setRowSelect(true);
  if (typy) {
    x.grid->addColumn(QStringLiteral("TYP_JB"), QStringLiteral("Kod"), 60);
    x.grid->addColumn(QStringLiteral("IsB"), QString(), 24);
    x.grid->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Typ jednostki"), 300);
  } else {
    x.grid->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Kod"), 80);
    x.grid->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa jednostki"), 300);
  }
  x.grid->setToolTip(QStringLiteral("Zaznacz/odznacz = dwuklik myszą lub klawisz spacji"));
  // The grid and its buttons start disabled to match the initially checked "Wszystkie".
  x.grid->setEnabled(false);
  x.btn0->setEnabled(false);
  if (x.btn1) x.btn1->setEnabled(false);
  const QString pole = typy ? QStringLiteral("TYP_JB") : QStringLiteral("KOD_JB");
  // The slot is looked up by nr at paint time. A row whose code is in the list is painted light
  // green, or dark green with white text when it is selected.
  x.grid->setRowStyle([this, nr, pole](db::Dataset& d, gui::CellStyle& st) {
    const Siatka& y = Siatki[size_t(nr)];
    if (!y.lista->Wybrany(d.fieldByName(pole).asString())) return;
    st.background = st.selected ? QColor(0, 128, 0) : QColor(0, 255, 0);
    st.foreground = st.selected ? QColor(Qt::white) : QColor(Qt::black);
  });
  // Space on the grid is handled in eventFilter.
  x.grid->installEventFilter(this);
  connect(x.grid, &QAbstractItemView::doubleClicked, this, [this, nr] { gui::runGuarded([this, nr] { gridDblClick(nr); }); });
  connect(x.radio, &QButtonGroup::idClicked, this, [this, nr] { RadioGroupClick(nr); });
  connect(x.btn0, &QPushButton::clicked, this, [this, nr] { gui::runGuarded([this, nr] { btn0grid(nr); }); });
  l->addWidget(x.grid, 1);
  return s;
}

QWidget* TfrmZadaniaCeleDruk::stronaJednostek() {
  TZadaniaCeleDruk& d = *druk_;
  // The list pointers must be set before siatka builds the grids. Slots 0 and 1 hold the task
  // units and types; slots 2 and 3 hold the measure units and types.
  Siatki[0].lista = &d.JednostkiZadan;
  Siatki[0].wybrane = &d.WybraneJednostkiZadan;
  Siatki[1].lista = &d.TypyZadan;
  Siatki[1].wybrane = &d.WybraneTypyZadan;
  Siatki[2].lista = &d.JednostkiMiernikow;
  Siatki[2].wybrane = &d.WybraneJednostkiMiernikow;
  Siatki[3].lista = &d.TypyMiernikow;
  Siatki[3].wybrane = &d.WybraneTypyMiernikow;
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  JBfiltr = new QTabWidget(s);
  const auto zakladka = [&](int pierwsza, db::Dataset& jb, db::Dataset& typy) {
    auto* t = new QTabWidget(s);
    t->addTab(siatka(pierwsza, jb, false), QStringLiteral("     Jednostki     "));
    t->addTab(siatka(pierwsza + 1, typy, true), QStringLiteral("     Typy jednostek     "));
    return t;
  };
  JBzadanTabSheet = zakladka(0, slw_.qryJB, slw_.tblTypyJB);
  // The measure grids show the DaneZadan datasets that the constructor opened.
  JBmiernikowTabSheet = zakladka(2, d.DaneZadan.S_JB, d.DaneZadan.S_JB_TYPY);
  JBfiltr->addTab(JBzadanTabSheet, QStringLiteral("     ... dla zadań     "));
  JBfiltr->addTab(JBmiernikowTabSheet, QStringLiteral("     ... dla mierników     "));
  l->addWidget(JBfiltr);
  return s;
}

void TfrmZadaniaCeleDruk::WypelnijPoziomy(QComboBox* combo) {
  combo->clear();
  const int liczba = TZadaniaDane::LiczbaPoziomowZadan();
  // The level count picks the first config key number: 2 gives 0, 3 gives 10 and 4 gives 20. Any
  // other count leaves the combo empty.
  const int pierwszy = liczba == 2 ? 0 : liczba == 3 ? 10 : liczba == 4 ? 20 : -1;
  if (pierwszy < 0) return;
  for (int i = 0; i < liczba; ++i)
    combo->addItem(GlownyModulDanych().ConfTekst(QStringLiteral("ZPoz%1").arg(pierwszy + i, 2, 10, QLatin1Char('0'))));
  // Nothing is selected, so index -1 reaches Wybor and means no level bound.
  combo->setCurrentIndex(-1);
}

bool TfrmZadaniaCeleDruk::stronaDostepna(int i) const {
  // The "Profile" page is never available, and the "Jednostki" page only when the kind enables R.
  if (i == 3) return false;  // "Profile"
  if (i == 2) return L::Wlaczone(druk_->Wybor.Rodzaj, L::R);
  return true;
}

void TfrmZadaniaCeleDruk::ustawStrone(int i) {
  Strony->setCurrentIndex(i);
  for (int k = 0; k < Mapa->count(); ++k) {
    QFont f = Mapa->item(k)->font();
    f.setBold(k == i);
    Mapa->item(k)->setFont(f);
    // Unavailable pages are hidden from the map unless one of them is the current page.
    Mapa->item(k)->setHidden(!stronaDostepna(k) && k != i);
  }
  btnPoprzedni->setEnabled(i > 0);
  // On the last page, Next gives way to Drukuj.
  btnNastepny->setVisible(i < Strony->count() - 1);
  btnDrukuj->setVisible(i == Strony->count() - 1);
}

void TfrmZadaniaCeleDruk::ustawOkna() {
  const int r = druk_->Wybor.Rodzaj;
  // The print range dates are usable only when the kind enables L and its box is ticked; the
  // measure range follows M the same way.
  const bool l = L::Wlaczone(r, L::L) && WydrukDlaDatCheckBox->isChecked();
  deDataOD->setEnabled(l);
  deDataDO->setEnabled(l);
  const bool m = L::Wlaczone(r, L::M) && MiernikiFiltrDatyCheckBox->isChecked();
  MiernikiFiltrDataPoczEdit->setEnabled(m);
  MiernikiFiltrDataKoncEdit->setEnabled(m);
  // Runs after the edits are set, so each label copies its control's final enabled state.
  for (const auto& [etykieta, kontrolka] : etykiety_) etykieta->setEnabled(kontrolka->isEnabled());
}

void TfrmZadaniaCeleDruk::RodzajWydrukuRadioGroupClick() {
  TWyborDrukuZadan& w = druk_->Wybor;
  const int stary = w.Rodzaj;
  // The old kind is kept to detect a change; the new one selects the row of the enable table.
  w.Rodzaj = RodzajWydrukuRadioGroup->checkedId();
  const int r = w.Rodzaj;
  // Pairs each control with its letter, so its enabled state follows the chosen kind's row of the
  // table.
  const std::pair<QWidget*, L::Litera> kontrolki[] = {
      {ZadanTylkoJednoWybraneCheckBox, L::A}, {ZadanLevelGroupBox, L::B},
      {PlanyMiernikiTylkoZatwierdzoneCheckBox, L::C}, {MiernikiFiltrKodyUkryjCheckBox, L::D},
      {MiernikiFiltrNazwyUkryjCheckBox, L::E}, {PlanNaDzienDateEdit, L::F},
      {WykonanieNaDzienDateEdit, L::G}, {MiernikiBezWartosciUkryjCheckBox, L::H},
      {dateHistoria, L::J}, {rgTypDatyBox, L::K},
      {WydrukDlaDatCheckBox, L::L}, {MiernikiFiltrDatyCheckBox, L::M},
      {ZadanKodyUkryjCheckBox, L::N}, {MiernikaZeraUkryjCheckBox, L::O},
      {CeluKodPokazCheckBox, L::P}, {MiernikaWartoscProtokoluPomiaruCheckBox, L::Q}};
  for (const auto& [k, litera] : kontrolki) k->setEnabled(L::Wlaczone(r, litera));
  // Tab 0 holds the task unit grids and follows S; tab 1 holds the measure grids and follows T.
  JBfiltr->setTabVisible(0, L::Wlaczone(r, L::S));
  JBfiltr->setTabVisible(1, L::Wlaczone(r, L::T));
  // the header lines follow the kind (and, for the task cards, the one-task box)
  if (stary != r || r <= 3) {
    w.JednoZadanie = ZadanTylkoJednoWybraneCheckBox->isChecked();
    w.UstawNaglowki();
    memNag1->setPlainText(w.Naglowek1);
    memNag2->setPlainText(w.Naglowek2);
    memNag3->setPlainText(w.Naglowek3);
  }
  ustawOkna();
  // Shows or hides the "Jednostki" entry as R changes; this is skipped while Strony does not exist
  // yet.
  if (Strony) ustawStrone(Strony->currentIndex());
}

void TfrmZadaniaCeleDruk::RadioGroupClick(int nr) {
  Siatka& s = Siatki[size_t(nr)];
  const bool wybrane = s.radio->checkedId() == 1;
  *s.wybrane = wybrane;
  s.grid->setEnabled(wybrane);
  s.btn0->setEnabled(wybrane);
  if (s.btn1) s.btn1->setEnabled(wybrane);
  s.grid->viewport()->update();
}

void TfrmZadaniaCeleDruk::gridDblClick(int nr) {
  Siatka& s = Siatki[size_t(nr)];
  db::Dataset* ds = s.grid->dataset();
  if (!ds || !ds->isActive() || ds->isEmpty()) return;
  // Odd slots are type grids keyed by TYP_JB and even slots are unit grids keyed by KOD_JB. A
  // second toggle of the same code removes it again.
  s.lista->Przelacz(ds->fieldByName(nr % 2 ? QStringLiteral("TYP_JB") : QStringLiteral("KOD_JB")).asString());
  s.grid->viewport()->update();
}

void TfrmZadaniaCeleDruk::btn0grid(int nr) {
  Siatka& s = Siatki[size_t(nr)];
  s.lista->Wyczysc();
  // The refresh and repaint make the row style show the emptied list.
  if (s.grid->dataset() && s.grid->dataset()->isActive()) s.grid->dataset()->refresh();
  s.grid->viewport()->update();
}

void TfrmZadaniaCeleDruk::btn1grid(int nr) {
  Siatka& s = Siatki[size_t(nr)];
  if (!s.btn1) Util::ZglosBlad(QStringLiteral("fmZadaniaCeleDruk-btn1grid-U5K8: Unknown sender"));
  // PrzelaczBudzetowe returns the opposite direction, so the next click undoes this one; the
  // caption shows the action the next click will perform ("B" adds, "-B" removes).
  s.dodawanieB = PrzelaczBudzetowe(*s.grid->dataset(), *s.lista, s.dodawanieB);
  s.btn1->setText(s.dodawanieB ? QStringLiteral("B") : QStringLiteral("-B"));
  s.grid->viewport()->update();
}

bool TfrmZadaniaCeleDruk::eventFilter(QObject* o, QEvent* e) {
  // Space on any of the four grids toggles the current row as a double click does, then moves one
  // row down unless the current row is the last one. The event is consumed so the grid does not
  // handle Space itself.
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    for (int nr = 0; nr < 4; ++nr) {
      if (o != Siatki[size_t(nr)].grid) continue;
      gui::runGuarded([this, nr] {
        gridDblClick(nr);
        db::Dataset* ds = Siatki[size_t(nr)].grid->dataset();
        try {
          if (ds && !ds->isEmpty() && ds->currentRow() < ds->rowCount() - 1) ds->next();
        } catch (...) {
          // the move to the next row may fail quietly
        }
      });
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmZadaniaCeleDruk::wezWybor() {
  TWyborDrukuZadan& w = druk_->Wybor;
  w.Rodzaj = RodzajWydrukuRadioGroup->checkedId();
  w.JednoZadanie = ZadanTylkoJednoWybraneCheckBox->isChecked();
  // The combo index is stored as the level, and -1 (nothing chosen) means no bound in
  // NapiszZapytania and Przygotuj.
  w.PoziomPocz = ZadanLevelPoczComboBox->currentIndex();
  w.PoziomKonc = ZadanLevelKoncComboBox->currentIndex();
  w.TylkoZatwierdzone = PlanyMiernikiTylkoZatwierdzoneCheckBox->isChecked();
  w.UkryjKodyMiernikow = MiernikiFiltrKodyUkryjCheckBox->isChecked();
  w.UkryjNazwyMiernikow = MiernikiFiltrNazwyUkryjCheckBox->isChecked();
  w.PlanNaDzien = PlanNaDzienDateEdit->date();
  w.WykonanieNaDzien = WykonanieNaDzienDateEdit->date();
  w.BezWartosciUkryj = MiernikiBezWartosciUkryjCheckBox->isChecked();
  w.DataWydruku = dateHistoria->date();
  w.TypDaty = rgTypDaty->checkedId();
  w.OknoDat = WydrukDlaDatCheckBox->isChecked();
  w.DataOd = deDataOD->date();
  w.DataDo = deDataDO->date();
  w.OknoMiernikow = MiernikiFiltrDatyCheckBox->isChecked();
  w.MiernikiOd = MiernikiFiltrDataPoczEdit->date();
  w.MiernikiDo = MiernikiFiltrDataKoncEdit->date();
  w.UkryjKodyZadan = ZadanKodyUkryjCheckBox->isChecked();
  w.ZeraUkryj = MiernikaZeraUkryjCheckBox->isChecked();
  w.KodyCelow = CeluKodPokazCheckBox->isChecked();
  w.ProtokolPomiaru = MiernikaWartoscProtokoluPomiaruCheckBox->isChecked();
  w.Naglowek1 = memNag1->toPlainText();
  w.Naglowek2 = memNag2->toPlainText();
  w.Naglowek3 = memNag3->toPlainText();
  // The task level and id come from the current row of the main tasks query, or 0 when it has no
  // row. They choose the single-task template and its filter.
  db::Dataset& gl = slw_.qryKX_ZADANIA_GL;
  const bool jest = gl.isActive() && !gl.isEmpty();
  druk_->PoziomZadania = jest ? gl.fieldByName(QStringLiteral("LEVEL_NO")).asInteger() : 0;
  druk_->IdZadania = jest ? gl.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger() : 0;
}

void TfrmZadaniaCeleDruk::JvWizard1FinishButtonClick() {
  wezWybor();
  report::Report& raport = *okno_.frReport1;
  // The guard runs on every exit, including exceptions from Przygotuj or the preview. It clears
  // okno_.Wydruk before closing, so the window holds no pointer into a closed print.
  const auto sprzatanie = qScopeGuard([this, &raport] {
    okno_.Wydruk = nullptr;
    druk_->Zamknij(raport);
  });
  druk_->Przygotuj(raport, Sesja().FrmPath);
  // The tasks window sees the print parameters only while the preview is open.
  okno_.Wydruk = &druk_->Parametry;
  PodgladWydruku::PokazWydruk(raport, this);
}
