/*
 * A dialog for browsing and editing budget tasks, built as three tabs: the filtered list (index
 * 0), the task description (index 1) and goals with measures (index 2), above a bottom bar of
 * navigation, print, export, import, save, cancel and close. TZadaniaDane holds the dataset rules.
 * The window hands it callbacks, copies the list filters into it before each refresh and reads the
 * result key from it after exec. FormShow runs once, on the first show: it reads the user's
 * rights, fixes the history date, opens the unit table and lookup queries, then adapts the widgets
 * to Tryb (0 dictionary, 1 to 4 planning with only save or cancel, 5 seen only as an
 * edit-navigator case). done refuses to close while the main task query is in edit, and closes
 * only the datasets this window opened. The fmZadania entry routines build the window, set its
 * arguments, run it and return the chosen key.
 */
#include "korvex/dictionaries/fmZadania.h"
#include "korvex/dictionaries/fmMiernikiEksport.h"
#include "korvex/dictionaries/frmZadaniaCeleDruk.h"
#include "korvex/shell/PodgladWydruku.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "common/Klepsydra.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmZadaniaPola.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "common/Nawigator.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"

namespace {

// Creates the radio button inside the group box and adds it both to the layout and to the
// QButtonGroup, so its choice excludes the group's other buttons. The pointer is returned so
// callers can keep it as a member.
QRadioButton* radioZadan(const QString& tekst, QGroupBox* grupa, QLayout* uklad, QButtonGroup* przyciski) {
  auto* r = new QRadioButton(tekst, grupa);
  uklad->addWidget(r);
  przyciski->addButton(r);
  return r;
}

// A two-choice filter ("Wszystkie"/"Wybrana") with its list.
QGroupBox* filtrZadan(const QString& tytul, const QString& wybor, QRadioButton*& wszystkie, QRadioButton*& wybrany,
                      QComboBox*& lista, QWidget* rodzic) {
  // The reference parameters leave the caller's members pointing at the widgets created here.
  // "Wszystkie" starts checked, so the filter stays off until the user picks the second choice,
  // and the combo takes the layout's stretch.
  auto* g = new QGroupBox(tytul, rodzic);
  auto* l = new QHBoxLayout(g);
  auto* b = new QButtonGroup(g);
  wszystkie = radioZadan(QStringLiteral("Wszystkie"), g, l, b);
  wybrany = radioZadan(wybor, g, l, b);
  lista = new QComboBox(g);
  lista->setMinimumWidth(160);
  l->addWidget(lista, 1);
  wszystkie->setChecked(true);
  return g;
}

// Shown by PageControl1Change and done whenever qryKX_ZADANIA_GL is still in edit.
const QString kZatwierdzAlboPorzuc = QStringLiteral("Zatwierdź albo porzuć zmiany przed zamknięciem formatki!");

}  // namespace

// slw_ is held by reference and must outlive the window. qryGrupyWolne_ is built on the same
// connection as qryKX_ZADANIA_GL.
TfrmZadania::TfrmZadania(TdtmSlwB& slw, QWidget* parent)
    : QDialog(parent), slw_(slw), dane_(std::make_unique<TZadaniaDane>(slw)), qryGrupyWolne_(slw.qryKX_ZADANIA_GL.connection()) {
  setObjectName(QStringLiteral("frmZadania"));
  setWindowTitle(QStringLiteral("Zadania"));
  resize(1040, 720);
  // Creation: the settings read anew, versioning follows them
  TParamsKX& params = ParamsKX();
  // The settings are read again so that versioning follows the current WnZad value. Wynik starts
  // true, and btnAnulujClick is the only place shown that clears it.
  params.Wczytaj();
  dane_->Wersjonowanie = params.WnZad;
  dane_->Wynik = true;

  auto* uklad = new QVBoxLayout(this);
  auto* naglowek = new QHBoxLayout;
  lblSymbol = new QLabel(this);
  lblNazwaZad = new QLabel(this);
  lblCanEdit = new QLabel(this);
  QFont gruby = lblSymbol->font();
  gruby.setBold(true);
  // The same bold font goes to all three header labels, which odswiezNaglowek fills. lblCanEdit is
  // also drawn in red.
  for (QLabel* l : {lblSymbol, lblNazwaZad, lblCanEdit}) l->setFont(gruby);
  lblCanEdit->setStyleSheet(QStringLiteral("color: #b00000;"));
  lblNazwaZad->setWordWrap(true);
  naglowek->addWidget(lblSymbol);
  naglowek->addWidget(lblNazwaZad, 1);
  naglowek->addWidget(lblCanEdit);
  uklad->addLayout(naglowek);

  // Other code relies on the tab order: FokusKodu and PageControl1Change test index 1 for the
  // description and index 2 for the goals, and the double click on the grid opens index 1.
  PageControl1 = new QTabWidget(this);
  PageControl1->addTab(stronaListy(), QStringLiteral("Zadania"));
  PageControl1->addTab(stronaOpisu(), QStringLiteral("Opis"));
  PageControl1->addTab(stronaCelow(), QStringLiteral("Cele i mierniki"));
  uklad->addWidget(PageControl1, 1);

  auto* dol = new QHBoxLayout;
  // The list navigator moves through qryKX_ZADANIA_GL only; it has no editing buttons. FormShow
  // hides it in planning modes.
  navLista = new TNawigator(slw_.qryKX_ZADANIA_GL,
                            {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni}, this);
  dol->addWidget(navLista);
  auto* btnOdswiez = new QToolButton(this);
  btnOdswiez->setText(QStringLiteral("Odśwież"));
  connect(btnOdswiez, &QToolButton::clicked, this, [this] { gui::runGuarded([this] { OdswiezListeZadan(); }); });
  dol->addWidget(btnOdswiez);
  dol->addSpacing(16);
  btnDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
  btnEksport = new QPushButton(QStringLiteral("Eksport"), this);
  btnImport = new QPushButton(QStringLiteral("Import"), this);
  // The "x" button is shown only in administrator mode (set in FormShow). It reprints the last
  // loaded report, or reports the function as unavailable when frReport1 has nothing loaded.
  wydruk = new QPushButton(QStringLiteral("x"), this);
  btnZapisz = new QPushButton(QStringLiteral("Zapisz"), this);
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  for (QPushButton* b : {btnDrukuj, btnEksport, btnImport, wydruk}) {
    b->setAutoDefault(false);
    dol->addWidget(b);
  }
  // the print wizard; in the administrator mode "x" shows its last print again
  connect(btnDrukuj, &QPushButton::clicked, this,
          [this] { gui::runGuarded([this] { TfrmZadaniaCeleDruk(*this, slw_, this).exec(); }); });
  connect(wydruk, &QPushButton::clicked, this, [this] {
    gui::runGuarded([this] {
      if (frReport1->isLoaded())
        PodgladWydruku::PokazWydruk(*frReport1, this);
      else
        Util::FunkcjaNiedostepna();
    });
  });
  // MMb_zad and MMb_Z_zad: the measures exchange of the current task's unit
  connect(btnEksport, &QPushButton::clicked, this, [this] {
    gui::runGuarded([this] {
      db::Dataset& z = slw_.qryKX_ZADANIA_GL;
      // With a closed or empty task query the export gets unit ID 0.
      const int idJb = z.isActive() && !z.isEmpty() ? z.fieldByName(QStringLiteral("ID_JB")).asInteger() : 0;
      PokazEksportMiernikow(idJb, this);
    });
  });
  connect(btnImport, &QPushButton::clicked, this, [this] {
    gui::runGuarded([this] {
      PokazImportMiernikow(this);
      // The task list is refreshed after the import so it shows whatever the import changed.
      OdswiezListeZadan();
    });
  });
  dol->addStretch(1);
  for (QPushButton* b : {btnAnuluj, btnZapisz, btnZamknij}) {
    b->setAutoDefault(false);
    dol->addWidget(b);
  }
  uklad->addLayout(dol);
  // Save and cancel start hidden; FormShow shows them only for the planning modes 1 to 4.
  btnZapisz->hide();
  btnAnuluj->hide();
  connect(btnZapisz, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
  connect(btnAnuluj, &QPushButton::clicked, this, [this] { btnAnulujClick(); });
  // Close goes through the overridden done, which can refuse while a task is being edited.
  connect(btnZamknij, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { PageControl1Change(i); });

  // what the dataset rules ask of the window
  dane_->TekstKodu = [this] { return edKod->text(); };
  dane_->FokusKodu = [this] {
    if (PageControl1->currentIndex() == 1) edKod->setFocus();
  };
  dane_->OdswiezSzczegolyOkna = [this] { OdswiezSzczegoly(); };
  dane_->OdswiezPodrzedneOkna = [this] { OdswiezZadaniaPodrzedne(); };
  // After a version change, the identifying fields stay editable only with full rights to S_Zad.
  dane_->PoWersji = [this] {
    const bool edycja = prawa_ == dmMain::DostepPelny;
    edKod->setEnabled(edycja);
    RGprzeplyw->setEnabled(edycja);
    cbJednostka->setEnabled(edycja);
    btnJB->setEnabled(edycja);
  };
  dane_->PokazKonto = [this](bool widoczne) {
    lblKONTO->setVisible(widoczne);
    edtKONTO->setVisible(widoczne);
  };
  dane_->UstawPrzyciskiWartosci = [this](int w) { UstawPrzyciskiWartosci(w); };
  dane_->WidokWartosciZmieniony = [this] { odswiezWidokWartosci(); };

  frReport1 = std::make_unique<report::Report>();
  // Each report band name is bound to one of the module's queries; the band names must match the
  // ones the report definition uses.
  const std::pair<const char*, db::Dataset*> zbioryRaportu[] = {
      {"frxDBZadania", &slw_.qryBZ},         {"frxDBZadania0", &slw_.qryBZlvl0},    {"frxDBZadania1", &slw_.qryBZlvl1},
      {"frxDBZadania2", &slw_.qryBZlvl2},    {"frxDBZadania3", &slw_.qryBZlvl3},    {"frxDBZadaniaPoz", &slw_.qryBZPoz},
      {"frxDBZadaniaCel0", &slw_.qryBZCel0}, {"frxDBZadaniaCel1", &slw_.qryBZCel1}, {"frxDBZadaniaCel2", &slw_.qryBZCel2},
      {"frxDBZadaniaCel3", &slw_.qryBZCel3}, {"frxDBZadaniaPozW", &slw_.qryBZPozW}};
  for (const auto& [nazwa, ds] : zbioryRaportu) frReport1->setDataset(QString::fromLatin1(nazwa), *ds);
  // Report variables resolve only while Wydruk is set, otherwise nullopt is returned. The year
  // comes from ROKB of the current resolution row, or from the current budget year when qryUchwaly
  // is closed or has no current row.
  frReport1->setVariableHandler([this](const QString& nazwa) -> std::optional<QVariant> {
    if (!Wydruk) return std::nullopt;
    TdtmMain& m = GlownyModulDanych();
    const QString rok = m.qryUchwaly.isActive() && m.qryUchwaly.currentRow() >= 0
                            ? m.qryUchwaly.fieldByName(QStringLiteral("ROKB")).asString()
                            : m.RokBiezacy();
    return TZadaniaDane::WartoscZmiennejRaportu(nazwa, *Wydruk, rok);
  });

  // Every change in qryKX_ZADANIA_LUK refreshes the header labels. The link is kept in linki_ so
  // the destructor can drop it before the widgets go.
  auto naglowekLink = std::make_unique<db::DataChangeLink>();
  naglowekLink->onDataChange = [this](db::Field*) { odswiezNaglowek(); };
  naglowekLink->setDataset(&slw_.qryKX_ZADANIA_LUK);
  linki_.push_back(std::move(naglowekLink));
}

TfrmZadania::~TfrmZadania() {
  // editors and grids let go of the datasets before the window's state leaves the module
  linki_.clear();
  wybory_.clear();
  for (QWidget* w : findChildren<QWidget*>()) {
    if (auto* g = dynamic_cast<gui::DbGrid*>(w)) g->setDataset(nullptr);
    if (auto* e = dynamic_cast<gui::DbLineEdit*>(w)) e->setField(nullptr, QString());
    if (auto* d = dynamic_cast<gui::DbDateEdit*>(w)) d->setField(nullptr, QString());
    if (auto* c = dynamic_cast<gui::DbLookupCombo*>(w)) c->setField(nullptr, QString());
    if (auto* k = dynamic_cast<gui::DbCheckBox*>(w)) k->setField(nullptr, QString());
    if (auto* r = dynamic_cast<TRichEdytor*>(w)) r->SetDataSource(nullptr);
  }
  // The goal and measure queries are cancelled if in edit and then closed. Any exception is
  // swallowed so the destructor never throws.
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&slw_.qryKX_CELE, &slw_.qryKX_MIERNIKI,
                                                             &slw_.qryKX_MIERNIKI_W, &slw_.qryS_MIERNIKI}) {
    try {
      if (ds->isEditing()) ds->cancel();
      ds->close();
    } catch (...) {
    }
  }
}

// Must be called before exec, because FormShow reads Tryb, the IDs and Poziom. A rodzajRF other
// than "R" or "F" leaves the radio as it is (Rzeczowe by default). For example, "F" checks
// rbFinansowe and gives RodzajRF 1. Slownik is true only for mode 0.
void TfrmZadania::UstawArgumenty(int tryb, int idZadania, int idWersji, int idDokumentu, int idJednostki,
                                 const QString& rodzajRF, const QString& statusKontrahenta, int poziom) {
  TZadaniaDane& d = *dane_;
  d.Tryb = tryb;
  d.IdZadania = idZadania;
  d.IdWersji = idWersji;
  d.IdDokumentu = idDokumentu;
  d.IdJednostki = idJednostki;
  d.StatusKontrahenta = statusKontrahenta;
  d.Poziom = poziom;
  if (rodzajRF == QLatin1String("R")) rbRzeczowe->setChecked(true);
  if (rodzajRF == QLatin1String("F")) rbFinansowe->setChecked(true);
  d.RodzajRF = rbFinansowe->isChecked() ? 1 : 0;
  d.Slownik = tryb == 0;
}

// ------------------------------------------------------------------ the list page

QWidget* TfrmZadania::stronaListy() {
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);
  auto* rzad1 = new QHBoxLayout;

  rgRF = new QGroupBox(QStringLiteral("Rodzaj zadań"), s);
  auto* lrf = new QVBoxLayout(rgRF);
  auto* grf = new QButtonGroup(rgRF);
  rbRzeczowe = radioZadan(QStringLiteral("Rzeczowe"), rgRF, lrf, grf);
  rbFinansowe = radioZadan(QStringLiteral("Finansowe"), rgRF, lrf, grf);
  rbRzeczowe->setChecked(true);
  rzad1->addWidget(rgRF);

  rgZadParent = new QGroupBox(QStringLiteral("Poziom"), s);
  auto* lp = new QVBoxLayout(rgZadParent);
  auto* gp = new QButtonGroup(rgZadParent);
  // Four level radios, captioned Poziom0 to Poziom3 until ustawPoziomy replaces the captions from
  // configuration. rgZadParentClick reads the level from their position.
  for (int i = 0; i < 4; ++i) rbPoziomy.push_back(radioZadan(QStringLiteral("Poziom%1").arg(i), rgZadParent, lp, gp));
  rbPoziomy[0]->setChecked(true);
  lblLevelZ = new QLabel(rgZadParent);
  lp->addWidget(lblLevelZ);
  rzad1->addWidget(rgZadParent);

  auto* filtry = new QGridLayout;
  lblRodzaj = new QLabel(QStringLiteral("Typ:"), s);
  cmbRodzaj = new QComboBox(s);
  // OdswiezListeZadan passes the combo index on unchanged, so 0 means all and 1 and 2 are the two
  // codes. ustawEtykietyPrzeplywu rewrites items 1 and 2 of cmbPrzeplyw for financial tasks.
  cmbRodzaj->addItems({QStringLiteral("-- wszystkie --"), QStringLiteral("B - bieżące"), QStringLiteral("M - majątkowe")});
  cmbPrzeplyw = new QComboBox(s);
  cmbPrzeplyw->addItems({QStringLiteral("-- wszystkie --"), QStringLiteral("D - dochody"), QStringLiteral("W - wydatki")});
  lblTypJedn = new QLabel(QStringLiteral("Typ jedn.:"), s);
  cmbTypJedn = new QComboBox(s);
  cmbTypJedn->addItems({QStringLiteral("-- wszystkie --"), QStringLiteral("G - gmina"), QStringLiteral("P - powiat")});
  filtry->addWidget(lblRodzaj, 0, 0);
  filtry->addWidget(cmbRodzaj, 0, 1);
  filtry->addWidget(new QLabel(QStringLiteral("Przepływ:"), s), 1, 0);
  filtry->addWidget(cmbPrzeplyw, 1, 1);
  filtry->addWidget(lblTypJedn, 2, 0);
  filtry->addWidget(cmbTypJedn, 2, 1);
  rzad1->addLayout(filtry);

  auto* filtryWybrane = new QVBoxLayout;
  rgJB = filtrZadan(QStringLiteral("Jednostka"), QStringLiteral("Wybrana"), rbJBWszystkie, rbJBWybrana, cbJB, s);
  rgFiltrRodzaj = filtrZadan(QStringLiteral("Rodzaj"), QStringLiteral("Wybrany"), rbRodzajWszystkie, rbRodzajWybrany,
                             cbFiltrRodzaj, s);
  rgFiltrWPI = filtrZadan(QStringLiteral("WPI"), QStringLiteral("Wybrany"), rbWPIWszystkie, rbWPIWybrany, cbFiltrWPI, s);
  rgFiltrUE = filtrZadan(QStringLiteral("UE"), QStringLiteral("Wybrany"), rbUEWszystkie, rbUEWybrany, cbFiltrUE, s);
  for (QGroupBox* g : {rgJB, rgFiltrRodzaj, rgFiltrWPI, rgFiltrUE}) filtryWybrane->addWidget(g);
  rzad1->addLayout(filtryWybrane, 1);
  u->addLayout(rzad1);

  auto* rzad2 = new QHBoxLayout;
  pnlHistZad = new QGroupBox(QStringLiteral("Historia zadań"), s);
  auto* lh = new QHBoxLayout(pnlHistZad);
  dateHistoria = new QDateEdit(QDate::currentDate(), pnlHistZad);
  dateHistoria->setObjectName(QStringLiteral("dateHistoria"));
  dateHistoria->setCalendarPopup(true);
  dateHistoria->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  lh->addWidget(dateHistoria);
  auto* ga = new QButtonGroup(pnlHistZad);
  rbAktualne = radioZadan(QStringLiteral("Aktualne"), pnlHistZad, lh, ga);
  rbWszystkie = radioZadan(QStringLiteral("Wszystkie "), pnlHistZad, lh, ga);
  rbAktualne->setChecked(true);
  btnNowaWerZad = new QPushButton(QStringLiteral("Nowa wersja"), pnlHistZad);
  btnNowaWerZad->setAutoDefault(false);
  lh->addWidget(btnNowaWerZad);
  rzad2->addWidget(pnlHistZad);
  auto* szukaj = new QGroupBox(QStringLiteral("Szukaj"), s);
  auto* ls = new QHBoxLayout(szukaj);
  edSzukajKod = new QLineEdit(szukaj);
  edSzukajKod->setObjectName(QStringLiteral("edSzukajKod"));
  edSzukajKod->setPlaceholderText(QStringLiteral("(po symbolu)"));
  edSzukajNazwa = new QLineEdit(szukaj);
  edSzukajNazwa->setObjectName(QStringLiteral("edSzukajNazwa"));
  edSzukajNazwa->setPlaceholderText(QStringLiteral("(po nazwie)"));
  ls->addWidget(edSzukajKod);
  ls->addWidget(edSzukajNazwa, 1);
  rzad2->addWidget(szukaj, 1);
  u->addLayout(rzad2);

  gridZadania = new gui::DbGrid(s);
  gridZadania->setObjectName(QStringLiteral("gridZadania"));
  gridZadania->setDataset(&slw_.qryKX_ZADANIA_GL);
  gridZadania->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Jednostka"), 90);
  gridZadania->addColumn(QStringLiteral("KOD_Z"), QStringLiteral("Symbol zadania"), 120);
  gridZadania->addColumn(QStringLiteral("ID_ZHIST"), QStringLiteral("Historia"), 60);
  gridZadania->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa zadania"), 600);
  gridZadania->setReadOnly(true);
  // Rows are greyed only while versioning is on and DATAH_OD is set. A row turns grey when its
  // validity range lies outside the history date (it starts after it or ends before it), or when
  // its ID_UCHWALY is negative.
  gridZadania->setRowStyle([this](db::Dataset& ds, gui::CellStyle& st) {
    if (!dane_->Wersjonowanie) return;
    const db::Field& od = ds.fieldByName(QStringLiteral("DATAH_OD"));
    if (od.isNull()) return;
    const QDate d = dane_->DataHistorii;
    const bool poza = od.asDate() > d || ds.fieldByName(QStringLiteral("DATAH_DO")).asDate() < d;
    if (poza || ds.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger() < 0) st.background = QColor(0x80, 0x80, 0x80);
  });
  u->addWidget(gridZadania, 1);

  connect(grf, &QButtonGroup::buttonClicked, this, [this] { rgRFClick(); });
  connect(gp, &QButtonGroup::buttonClicked, this, [this] { rgZadParentClick(); });
  for (QComboBox* c : {cmbRodzaj, cmbPrzeplyw, cmbTypJedn})
    connect(c, &QComboBox::activated, this, [this] { cmbRodzajChange(); });
  for (QRadioButton* r : {rbJBWszystkie, rbJBWybrana, rbRodzajWszystkie, rbRodzajWybrany, rbWPIWszystkie, rbWPIWybrany,
                          rbUEWszystkie, rbUEWybrany})
    connect(r, &QRadioButton::clicked, this, [this] { FiltrWyborChange(); });
  for (QComboBox* c : {cbJB, cbFiltrRodzaj, cbFiltrWPI, cbFiltrUE})
    connect(c, &QComboBox::activated, this, [this] { FiltrWyborChange(); });
  connect(ga, &QButtonGroup::buttonClicked, this, [this] {
    // rbAktualne is copied into the rules before the refresh, because the refresh reads it from
    // there.
    dane_->Aktualne = rbAktualne->isChecked();
    gui::runGuarded([this] { OdswiezListeZadan(); });
  });
  connect(dateHistoria, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    // Date changes are ignored before the first show and in planning modes 1 to 4, where FormShow
    // takes the date from the resolution instead.
    if (!pokazany_ || (dane_->Tryb >= 1 && dane_->Tryb <= 4)) return;
    dane_->DataHistorii = d;
    gui::runGuarded([this] {
      OdswiezListeZadan();
      dane_->OdswiezZadaniaNadrzedne();
    });
  });
  connect(btnNowaWerZad, &QPushButton::clicked, this, [this] { btnNowaWerZadClick(); });
  // Case-insensitive, partial-key search on the list query. Empty text is skipped, so clearing the
  // field leaves the current row where it is.
  connect(edSzukajKod, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (!t.isEmpty())
      slw_.qryKX_ZADANIA_GL.locate(QStringLiteral("KOD_Z"), t,
                                   db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
  });
  connect(edSzukajNazwa, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (!t.isEmpty())
      slw_.qryKX_ZADANIA_GL.locate(QStringLiteral("NAZWA"), t,
                                   db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
  });
  connect(gridZadania, &QAbstractItemView::doubleClicked, this, [this] { PageControl1->setCurrentIndex(1); });
  return s;
}

// Each combo is cleared and then filled with "code - name" items that carry the key as item data,
// so code "A1" with name "X" shows as "A1 - X". A closed dataset leaves the combo empty. For WPI
// the program ID serves as both code and key.
void TfrmZadania::wypelnijFiltry() {
  auto wypelnij = [](QComboBox* c, db::Dataset& ds, const char* klucz, const char* kod, const char* nazwa) {
    c->clear();
    if (!ds.isActive()) return;
    for (int r = 0; r < ds.rowCount(); ++r) {
      const QString k = ds.valueAt(r, ds.fieldByName(QString::fromLatin1(kod))).toString().trimmed();
      const QString n = ds.valueAt(r, ds.fieldByName(QString::fromLatin1(nazwa))).toString().trimmed();
      c->addItem(k + QStringLiteral(" - ") + n, ds.valueAt(r, ds.fieldByName(QString::fromLatin1(klucz))));
    }
  };
  wypelnij(cbJB, slw_.tblJB, "ID_JB", "KOD_JB", "NAZWA");
  wypelnij(cbFiltrRodzaj, slw_.tblS_GrupyZ, "ID_GRZ", "KOD", "NAZWA");
  // The WPI and UE combos are refilled only while their queries are open; otherwise they keep
  // their earlier items.
  if (slw_.qryKX_PROGRAMY_WPI.isActive()) wypelnij(cbFiltrWPI, slw_.qryKX_PROGRAMY_WPI, "ID_PROG", "ID_PROG", "NAZWA");
  if (slw_.qryProjektyUE.isActive()) wypelnij(cbFiltrUE, slw_.qryProjektyUE, "ID_UE", "KOD", "NAZWA");
}

void TfrmZadania::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // FormShow runs only on the first show, because it sets pokazany_ before anything else.
  if (!pokazany_) gui::runGuarded([this] { FormShow(); });
}

// A negative ZPoz shows all four levels with their design captions. Otherwise min(4, ZPoz + 2)
// levels are shown. For example, ZPoz 1 shows three levels captioned from ZPoz10, ZPoz11 and
// ZPoz12, and a blank entry keeps the design caption.
void TfrmZadania::ustawPoziomy() {
  TdtmMain& m = GlownyModulDanych();
  const int zpoz = m.ConfLiczba(QStringLiteral("ZPoz"));
  const int liczba = zpoz < 0 ? 4 : std::min(4, zpoz + 2);
  for (int i = 0; i < 4; ++i) rbPoziomy[size_t(i)]->setVisible(i < liczba);
  if (zpoz < 0) return;  // the design captions stay
  for (int i = 0; i < liczba; ++i) {
    const QString t = m.ConfTekst(QStringLiteral("ZPoz%1%2").arg(zpoz).arg(i));
    if (!t.trimmed().isEmpty()) rbPoziomy[size_t(i)]->setText(t.trimmed());
  }
}

void TfrmZadania::FormShow() {
  pokazany_ = true;
  TZadaniaDane& d = *dane_;
  TdtmMain& m = GlownyModulDanych();
  const bool planowy = d.Tryb >= 1 && d.Tryb <= 4;
  // 1. - 4.
  prawa_ = dmMain::Uprawnienie(QStringLiteral("S_Zad"));
  prawaOpisu_ = dmMain::Uprawnienie(QStringLiteral("S_ZadO")) == dmMain::DostepTak;
  // UstawWidokWPF must run before rgZadParentClick, which reads the WPF widgets' visibility.
  UstawWidokWPF();
  wydruk->setVisible(Util::TrybAdministratora());
  ustawPoziomy();
  // 5.
  if (planowy) {
    // Planning modes take DATA_U of the current resolution as the history date, and today when
    // there is no valid one.
    const QVariant u = m.qryUchwaly.isActive() && m.qryUchwaly.currentRow() >= 0
                           ? m.qryUchwaly.fieldByName(QStringLiteral("DATA_U")).value()
                           : QVariant();
    d.DataHistorii = u.toDate().isValid() ? u.toDate() : QDate::currentDate();
  } else {
    d.DataHistorii = dateHistoria->date();
  }
  pnlHistZad->setVisible(d.Wersjonowanie);
  // 6. - 7.
  cmbRodzaj->setCurrentIndex(0);
  cmbPrzeplyw->setCurrentIndex(0);
  cmbTypJedn->setCurrentIndex(0);
  // In modes 2 to 4 the level of the located task replaces the level passed in. An out-of-range
  // level leaves the checked radio as it was.
  if (d.Tryb >= 2 && d.Tryb <= 4 &&
      slw_.qryKX_ZADANIA_GL.locate(QStringLiteral("ID_ZADANIA;ID_ZHIST"), {d.IdZadania, d.IdWersji}))
    d.Poziom = slw_.qryKX_ZADANIA_GL.fieldByName(QStringLiteral("LEVEL_NO")).asInteger();
  if (d.Poziom >= 0 && d.Poziom < 4) rbPoziomy[size_t(d.Poziom)]->setChecked(true);
  // 9. (the units first: the filters and the editor's lists read them)
  otwartoTblJB_ = !slw_.tblJB.isActive();
  if (otwartoTblJB_) slw_.tblJB.open();
  slw_.tblJB.first();
  if (!slw_.qryKX_PROGRAMY_WPI.isActive() && slw_.JestWBazie(QStringLiteral("KX_S_PROGRAMY_WPI")))
    slw_.qryKX_PROGRAMY_WPI.open();
  wypelnijFiltry();
  rbJBWszystkie->setChecked(true);
  // 8.
  d.Przygotowane = true;
  d.RodzajRF = rbFinansowe->isChecked() ? 1 : 0;
  ustawEtykietyPrzeplywu();
  // The year combo lists qryLataB and selects the current budget year.
  if (slw_.qryLataB.isActive()) {
    edRok->clear();
    for (int r = 0; r < slw_.qryLataB.rowCount(); ++r)
      edRok->addItem(slw_.qryLataB.valueAt(r, slw_.qryLataB.fieldByName(QStringLiteral("ROKB"))).toString());
    slw_.qryLataB.locate(QStringLiteral("ROKB"), m.RokBiezacy());
    edRok->setCurrentText(m.RokBiezacy());
  }
  rgZadParentClick();
  PageControl1->setCurrentIndex(0);
  PageControl3->setCurrentWidget(tsOpis);
  PageControl3->setTabVisible(PageControl3->indexOf(tsPodrzedne), d.Poziom > 0);
  // 9.
  slw_.qryZ0.open();
  slw_.qryKX_ZADANIA_LUK.open();
  RGprzeplywChange();
  // 10. - 11.
  wlaczEdycje();
  // 12.
  if (!d.Slownik) {
    PageControl1->setCurrentIndex(1);
    PageControl1->setTabVisible(0, false);
    for (QWidget* w : {tsStanFP, tsDokT, tsZaaw, tsZakresRB, tsZakresLN})
      PageControl3->setTabVisible(PageControl3->indexOf(w), false);
  }
  // 14.
  if (planowy) {
    edSzukajKod->setEnabled(false);
    edSzukajNazwa->setEnabled(false);
    navLista->hide();
    navEdycja->hide();
    btnUsunZadanie->hide();
    btnZapisz->show();
    btnAnuluj->show();
    rbJBWybrana->setChecked(true);
    // Modes 1 to 3 create a version of the task through the rules, while mode 4 only moves to the
    // task's version. Modes 2 and 3 also lock the flow, the code and the kind.
    if (d.Tryb <= 3) {
      d.UtworzWersjeZadania(d.Tryb, d.IdZadania, d.IdWersji);
    } else {
      slw_.qryKX_ZADANIA_GL.locate(QStringLiteral("ID_ZADANIA;ID_ZHIST"), {d.IdZadania, d.IdWersji});
    }
    if (d.Tryb == 2 || d.Tryb == 3) {
      for (QWidget* w : std::initializer_list<QWidget*>{RGprzeplyw, edKod, RGrodzaj}) w->setEnabled(false);
    }
  }
  // 15.
  if (!slw_.S_CELSTRAT.isActive() && slw_.JestWBazie(QStringLiteral("S_CELSTRAT"))) slw_.S_CELSTRAT.open();
  odswiezNaglowek();
}

// In planning modes editing is on regardless of rights; otherwise it needs full rights to S_Zad.
// The rich editors follow the separate S_ZadO right, except the goal text, whose content follows
// the general editing state.
void TfrmZadania::wlaczEdycje() {
  const bool planowy = dane_->Tryb >= 1 && dane_->Tryb <= 4;
  const bool edycja = planowy || prawa_ == dmMain::DostepPelny;
  for (QWidget* w : std::initializer_list<QWidget*>{
           navEdycja, btnUsunZadanie, edKod, cbJednostka, btnJB, cbInwestor, cbDysponent, btnParent, btnParentClear,
           edNazwa, cbGrupa, btnNowaWerZad, RGprzeplyw, RGrodzaj, rgTypPG, edDataOd, edDataDo, edtDataH_Od, edtDataH_Do,
           edWartoscK, edGrOd, edGrDo, btnGZAdd, btnGZDel, btnUsunPrzypisanie, edtKONTO, cbParent, btnEksport,
           btnImport, cbProjektUE, cbProgram, chkWPI, chkUE, cbTypWPF, btnTypWPFUsun, navCele, btnUsunCel, edmCelTekst, edKodCelu,
           cmbTypCelu, cbCelStrat, edDataC, edCelOd, edCelDo, edMiernikNazwa, edMiernikOd, edMiernikDo, btnUsunMiernik,
           Button1, gbWartosci})
    w->setEnabled(edycja);
  for (TRichEdytor* r : {edmOpis, edmStanFP, edmDokT, edmZaaw, edmZakresRB, edmZakresLN, edmCel}) {
    r->Tresc->UstawTylkoDoOdczytu(!prawaOpisu_);
    r->PnlEdytor->setEnabled(prawaOpisu_);
  }
  edmCelTekst->Tresc->UstawTylkoDoOdczytu(!edycja);
  gridWartosc->setReadOnly(!edycja);
}

// The year comes from the current qryLata row, or from the current budget year. A year above 2010
// switches to the WPF view: 2011 shows the WPF type combo, while 2010 shows the WPI checkbox. The
// rest of the function only applies to the WPF view.
void TfrmZadania::UstawWidokWPF() {
  TdtmMain& m = GlownyModulDanych();
  const int rok = m.qryLata.isActive() && m.qryLata.currentRow() >= 0
                      ? m.qryLata.fieldByName(QStringLiteral("ROKB")).asString().toInt()
                      : m.RokBiezacy().toInt();
  const bool wpf = rok > 2010;
  chkWPI->setVisible(!wpf);
  cbTypWPF->setVisible(wpf);
  btnTypWPFUsun->setVisible(wpf);
  lblTypWPF->setVisible(wpf);
  lblProgram->setText(wpf ? QStringLiteral("Program WPF") : QStringLiteral("Program WPI"));
  rgFiltrWPI->setTitle(wpf ? QStringLiteral("WPF") : QStringLiteral("WPI"));
  if (!wpf) return;
  // When the ini flag PobUmZZaa is "True" and the relation FK_DOKUMENTY exists, the 'umowy' type
  // is filtered out of the WPF types. The contains check keeps the condition from being appended a
  // second time on a later call.
  if (Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("PobUmZZaa")).toString() == QLatin1String("True") &&
      slw_.Wartosc(QStringLiteral("select count(rdb$relation_name) as wartosc from rdb$relations where rdb$flags IS "
                                  "NOT NULL and rdb$relation_name='FK_DOKUMENTY'"))
              .toInt() != 0) {
    // contracts come from the commitment register, never by hand
    db::ReadOnlySqlQuery& t = slw_.qryKX_S_TYPY_WPF;
    if (!t.sql().contains(QLatin1String("'umowy'"))) {
      t.setSql(t.sql() + QStringLiteral(" and KOD<>'umowy'"));
      t.setParam(QStringLiteral("NOW"), QDate::currentDate());
      t.open();
    }
  }
}

// Tasks with RodzajRF 0 use the flows D and W, financial tasks use P and R. The "wartosc" property
// carries that letter, the filter combo mirrors the labels, and every entry of wybory_ is shown
// again with the new texts.
void TfrmZadania::ustawEtykietyPrzeplywu() {
  const bool material = dane_->RodzajRF == 0;
  rbPrzeplyw0->setText(material ? QStringLiteral("D - dochody") : QStringLiteral("P - przychody"));
  rbPrzeplyw1->setText(material ? QStringLiteral("W - wydatki") : QStringLiteral("R - rozchody"));
  rbPrzeplyw0->setProperty("wartosc", material ? QStringLiteral("D") : QStringLiteral("P"));
  rbPrzeplyw1->setProperty("wartosc", material ? QStringLiteral("W") : QStringLiteral("R"));
  cmbPrzeplyw->setItemText(1, rbPrzeplyw0->text());
  cmbPrzeplyw->setItemText(2, rbPrzeplyw1->text());
  for (auto& w : wybory_) w->pokaz();
}

void TfrmZadania::OdswiezListeZadan() {
  TZadaniaDane& d = *dane_;
  if (!d.Przygotowane) return;
  d.FiltrTyp = cmbRodzaj->currentIndex();
  d.FiltrPrzeplyw = cmbPrzeplyw->currentIndex();
  d.FiltrTypJedn = cmbTypJedn->currentIndex();
  // A "chosen" filter applies only when its radio is checked and its combo has a current item. The
  // key is copied either way, and an empty combo gives 0.
  d.FiltrJB = rbJBWybrana->isChecked() && cbJB->currentIndex() >= 0;
  d.WybranaJB = cbJB->currentData().toInt();
  d.FiltrRodzaj = rbRodzajWybrany->isChecked() && cbFiltrRodzaj->currentIndex() >= 0;
  d.FiltrGrupa = cbFiltrRodzaj->currentData().toInt();
  d.FiltrWPI = rbWPIWybrany->isChecked() && cbFiltrWPI->currentIndex() >= 0;
  d.FiltrProg = cbFiltrWPI->currentData().toInt();
  d.FiltrUE = rbUEWybrany->isChecked() && cbFiltrUE->currentIndex() >= 0;
  d.FiltrProjekt = cbFiltrUE->currentData().toInt();
  // With the unit filter on, tblJB is moved to the chosen unit before the rules refresh.
  if (d.FiltrJB) slw_.tblJB.locate(QStringLiteral("ID_JB"), d.WybranaJB);
  try {
    d.OdswiezListeZadan();
  } catch (...) {
    // A failed refresh is recorded through OznaczBlad rather than thrown to the caller.
    Util::OznaczBlad(QStringLiteral("fmZadania-OdswiezListeZadan-T3M8"));
  }
}

void TfrmZadania::rgZadParentClick() {
  TZadaniaDane& d = *dane_;
  // The level is the index of the checked radio, and 0 when none is checked.
  int poziom = 0;
  for (size_t i = 0; i < rbPoziomy.size(); ++i)
    if (rbPoziomy[i]->isChecked()) poziom = int(i);
  d.Poziom = poziom;
  lblLevelZ->setText(rbPoziomy[size_t(poziom)]->text());
  const bool zero = poziom == 0;
  const bool material = d.RodzajRF == 0;
  const bool wpf = cbTypWPF->isVisibleTo(this) || !chkWPI->isVisibleTo(this);
  // The unit, group, UE and type controls, and the unit and kind filters, are shown only at level
  // 0. WPI and WPF controls additionally need tasks with RodzajRF 0.
  for (QWidget* w : std::initializer_list<QWidget*>{btnNowaWerZad, cbJB, cbGrupa, lblGrupa, rgTypPG, lblTypPG,
                                                    cbProjektUE, lblProjektUE, chkUE, lblTypJedn, cmbTypJedn,
                                                    rgFiltrRodzaj, cbJednostka, btnJB})
    w->setVisible(zero);
  cbProgram->setVisible(zero && material);
  lblProgram->setVisible(zero && material);
  chkWPI->setVisible(zero && material && !wpf);
  cbTypWPF->setVisible(zero && material && wpf);
  btnTypWPFUsun->setVisible(cbTypWPF->isVisibleTo(this));
  lblTypWPF->setVisible(zero && material && wpf);
  rgFiltrWPI->setVisible(zero && material && cmbPrzeplyw->currentIndex() != 1);
  rgFiltrUE->setVisible(zero && material);
  // Above level 0 the unit filter is forced back to all.
  if (!zero) rbJBWszystkie->setChecked(true);
  // The parent controls are shown at level 0 and at any level below NajwyzszyPoziomZadan. For
  // example, with 3 returned they show at levels 0, 1 and 2 and hide at 3.
  const bool rodzic = poziom < TZadaniaDane::NajwyzszyPoziomZadan() || poziom == 0;
  cbParent->setVisible(rodzic);
  lblParent->setVisible(rodzic);
  btnParent->setVisible(rodzic);
  btnParentClear->setVisible(rodzic);
  PageControl3->setTabVisible(PageControl3->indexOf(tsPodrzedne), !zero);
  if (!zero) PageControl3->setCurrentWidget(tsPodrzedne);
  // The new level has to be in dane_ before the refresh of the list and of the parent and child
  // tasks.
  ustawWidokFiltrow();
  OdswiezListeZadan();
  dane_->OdswiezZadaniaNadrzedne();
  OdswiezZadaniaPodrzedne();
}

void TfrmZadania::rgRFClick() {
  dane_->RodzajRF = rbFinansowe->isChecked() ? 1 : 0;
  ustawEtykietyPrzeplywu();
  const bool material = dane_->RodzajRF == 0;
  // Financial tasks have no type filter, and the WPI and UE filters are hidden for them.
  lblRodzaj->setVisible(material);
  cmbRodzaj->setVisible(material);
  if (!material) {
    rgFiltrWPI->hide();
    rgFiltrUE->hide();
  }
  gui::runGuarded([this] {
    OdswiezListeZadan();
    dane_->OdswiezZadaniaNadrzedne();
  });
}

void TfrmZadania::cmbRodzajChange() {
  // The list is refreshed first, then the enabled states follow the filters. The type combo needs
  // RodzajRF 0 and the flow at all or at expenses (index 0 or 2). The WPI filter hides when the
  // flow is index 1.
  gui::runGuarded([this] { OdswiezListeZadan(); });
  const bool pelne = prawa_ == dmMain::DostepPelny;
  const bool material = dane_->RodzajRF == 0;
  const bool wydatki = cmbPrzeplyw->currentIndex() == 2;
  cmbRodzaj->setEnabled(material && (wydatki || cmbPrzeplyw->currentIndex() == 0));
  rgFiltrWPI->setVisible(material && dane_->Poziom == 0 && cmbPrzeplyw->currentIndex() != 1);
  RGprzeplyw->setEnabled(cmbPrzeplyw->currentIndex() == 0 && pelne);
  RGrodzaj->setEnabled(wydatki && cmbRodzaj->currentIndex() == 0 && pelne);
  rgTypPG->setEnabled(cmbTypJedn->currentIndex() == 0 && pelne);
}

void TfrmZadania::FiltrWyborChange() {
  ustawWidokFiltrow();
  // Before the first show, and in mode 1, only the filter widgets change; the list is not
  // refreshed.
  if (!pokazany_ || dane_->Tryb == 1) return;
  gui::runGuarded([this] {
    OdswiezListeZadan();
    dane_->OdswiezZadaniaNadrzedne();
  });
}

void TfrmZadania::ustawWidokFiltrow() {
  const bool pelne = prawa_ == dmMain::DostepPelny;
  cbJB->setVisible(rbJBWybrana->isChecked() && dane_->Poziom == 0);
  cbFiltrRodzaj->setVisible(rbRodzajWybrany->isChecked());
  cbFiltrWPI->setVisible(rbWPIWybrany->isChecked());
  cbFiltrUE->setVisible(rbUEWybrany->isChecked());
  // a value the filter forces is not typed in the editor
  cbGrupa->setEnabled(pelne && !rbRodzajWybrany->isChecked());
  cbProgram->setEnabled(pelne && !rbWPIWybrany->isChecked());
  cbProjektUE->setEnabled(pelne && !rbUEWybrany->isChecked());
  cbJednostka->setEnabled(pelne && !rbJBWybrana->isChecked());
  btnJB->setEnabled(cbJednostka->isEnabled());
}

void TfrmZadania::PageControl1Change(int nowa) {
  // Before the first show only the page is remembered, so the check below has a previous page to
  // compare.
  if (!pokazany_) {
    poprzedniaStrona_ = nowa;
    return;
  }
  // Leaving the description tab (index 1) while the task is in edit warns and switches back.
  // Signals are blocked for that switch so this handler is not re-entered, and poprzedniaStrona_
  // stays 1.
  if (poprzedniaStrona_ == 1 && nowa != 1 && edytowane()) {
    gui::messageBox().show(kZatwierdzAlboPorzuc, QStringLiteral("OSTRZEŻENIE"));
    const QSignalBlocker blokada(PageControl1);
    PageControl1->setCurrentIndex(1);
    return;
  }
  poprzedniaStrona_ = nowa;
  // The edit navigator and the delete button appear only on the description tab, and only in modes
  // 0 and 5.
  navEdycja->setVisible(nowa == 1 && (dane_->Tryb == 0 || dane_->Tryb == 5));
  btnUsunZadanie->setVisible(navEdycja->isVisible());
  PageControl2->setCurrentIndex(0);
  gui::runGuarded([this, nowa] {
    // The current task counts as material unless its TYP_RF is "F". With no current row it is not
    // material, and the status and documents pages are hidden in dictionary mode.
    const bool material = slw_.qryKX_ZADANIA_GL.isActive() && slw_.qryKX_ZADANIA_GL.currentRow() >= 0 &&
                          slw_.qryKX_ZADANIA_GL.fieldByName(QStringLiteral("TYP_RF")).asString() != QLatin1String("F");
    if (dane_->Slownik) {
      PageControl3->setTabVisible(PageControl3->indexOf(tsStanFP), material);
      PageControl3->setTabVisible(PageControl3->indexOf(tsDokT), material);
    }
    if (nowa == 0) {
      OdswiezListeZadan();
      OdswiezZadaniaPodrzedne();
    }
    dane_->OdswiezZadaniaNadrzedne();
    // The goal queries are open only while the goals tab (index 2) is current.
    if (nowa == 2)
      otworzCele();
    else
      zamknijCele();
    if (nowa == 1) {
      // On the description tab the flow is editable only with full rights and for a task whose
      // ZAD_PARENT is 0.
      RGprzeplyw->setEnabled(prawa_ == dmMain::DostepPelny &&
                             slw_.qryKX_ZADANIA_GL.fieldByName(QStringLiteral("ZAD_PARENT")).asInteger() == 0);
      if (slw_.qryKX_ZADANIA_K.isActive()) slw_.qryKX_ZADANIA_K.refresh();
    }
  });
}

bool TfrmZadania::edytowane() const {
  return slw_.qryKX_ZADANIA_GL.isActive() && slw_.qryKX_ZADANIA_GL.isEditing();
}

void TfrmZadania::btnNowaWerZadClick() {
  db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
  // Nothing happens without a current task or while it is in edit. The wait window stays up until
  // the function returns.
  if (!z.isActive() || z.currentRow() < 0 || z.isEditing()) return;
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Tworzę nową wersję zadania ") +
                                    z.fieldByName(QStringLiteral("KOD_Z")).asString() + QStringLiteral("..."));
  PageControl1->setCurrentIndex(1);
  // The code, flow and unit stay enabled if NowaWersja fails; they are locked only after it
  // succeeds.
  if (!gui::runGuarded([this] { dane_->NowaWersja(); })) return;
  for (QWidget* w : std::initializer_list<QWidget*>{edKod, RGprzeplyw, cbJednostka, btnJB}) w->setEnabled(false);
  navEdycja->show();
}

void TfrmZadania::btnZapiszClick() {
  gui::runGuarded([this] { dane_->Zapisz(); });
}

// Anuluj runs through the rules, Wynik becomes false, and the base QDialog::done closes the
// window, so the edit check in the override is skipped.
void TfrmZadania::btnAnulujClick() {
  gui::runGuarded([this] { dane_->Anuluj(); });
  dane_->Wynik = false;
  QDialog::done(QDialog::Rejected);
}

void TfrmZadania::done(int r) {
  // a pending yearly description goes with the task
  if (slw_.qryKX_ZADANIA.isActive() && slw_.qryKX_ZADANIA.isEditing() && !edytowane())
    if (!gui::runGuarded([this] { slw_.qryKX_ZADANIA.post(); })) return;
  if (edytowane()) {
    gui::messageBox().show(kZatwierdzAlboPorzuc, QStringLiteral("OSTRZEŻENIE"));
    return;
  }
  // Only the datasets this window or its rules opened are closed here, and a failure to close
  // S_CELSTRAT is ignored.
  if (dane_->OtwartoJB) slw_.qryJB.close();
  if (otwartoTblJB_) slw_.tblJB.close();
  try {
    slw_.S_CELSTRAT.close();
  } catch (...) {
  }
  QDialog::done(r);
}

void TfrmZadania::odswiezNaglowek() {
  db::Dataset& l = slw_.qryKX_ZADANIA_LUK;
  // With no current row the header labels are cleared.
  const bool jest = l.isActive() && l.currentRow() >= 0;
  lblSymbol->setText(jest ? l.fieldByName(QStringLiteral("KOD_Z")).asString() : QString());
  lblNazwaZad->setText(jest ? l.fieldByName(QStringLiteral("NAZWA")).asString() : QString());
  lblCanEdit->setText(jest ? l.fieldByName(QStringLiteral("CanEdit")).asString() : QString());
}

// ------------------------------------------------------------------ entry routines

namespace fmZadania {

// The hourglass is shown until just before exec. When the module hold cannot be taken, or no
// module exists, 0 is returned. The parent is the session window's parent when a session window
// exists. Errors are recorded through OznaczBlad.
int PokazZadaniaPoziom(int tryb, int idZadania, int idWersji, int idDokumentu, int idJednostki,
                       const QString& rodzajRF, const QString& statusKontrahenta, int poziom) {
  std::optional<TKlepsydra> klepsydra(std::in_place);
  try {
    dmSlwB::Trzymanie trzymanie;
    if (!trzymanie.Otwarty() || !dtmSlwB()) return 0;
    TfrmZadania okno(*dtmSlwB(), Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
    okno.UstawArgumenty(tryb, idZadania, idWersji, idDokumentu, idJednostki, rodzajRF, statusKontrahenta, poziom);
    // The task query is opened after the arguments are set and before the window is shown.
    dtmSlwB()->OpenQryZadania();
    klepsydra.reset();
    okno.exec();
    return okno.Dane().KluczWyniku();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmZadania-PokazZadaniaPoziom-R8D2"));
  }
}

int PokazZadania(int tryb, int idZadania, int idWersji, int idDokumentu, int idJednostki, const QString& rodzajRF,
                 const QString& statusKontrahenta) {
  // Same as PokazZadaniaPoziom, with level 0.
  return PokazZadaniaPoziom(tryb, idZadania, idWersji, idDokumentu, idJednostki, rodzajRF, statusKontrahenta, 0);
}

// Errors from the rules are recorded through OznaczBlad rather than thrown.
int LiczbaPoziomowZadan() {
  try {
    return TZadaniaDane::LiczbaPoziomowZadan();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmZadania-LiczbaPoziomowZadan-H2J6"));
  }
}

// Errors are recorded the same way as in LiczbaPoziomowZadan.
int NajwyzszyPoziomZadan() {
  try {
    return TZadaniaDane::NajwyzszyPoziomZadan();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmZadania-NajwyzszyPoziomZadan-V5C1"));
  }
}

}  // namespace fmZadania
