/*
 * Shows the WPF dictionary (table KX_S_WPF) in a dialog and lets the user edit it: a read-only
 * grid of rows ordered by KOLEJ sits beside data-bound editors for the current row, and two
 * administrator bands hold the interpreted formulas and the execution-page SQL columns. Every edit
 * goes through qrySlownik, whose event handlers keep the rules. A non-administrator may edit only
 * rows with EDYCJA set, gets KOLEJ and POZIOM derived from the chosen parent, and must keep KOLEJ
 * in the range of its level. Each post and delete is committed at once, and the parent and
 * last-sibling lists are then refreshed. UstawKontrolki reruns on each scroll and state change to
 * enable the controls that fit the current row and mode, and the statement band builds its
 * TSlownikWPF only while it is open.
 */
#include "korvex/forecast/fmSlownikWPF.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "korvex/forecast/SlownikWPF.h"
#include "korvex/forecast/SlownikWPFinterpHelpOkno.h"
#include "korvex/forecast/SlownikWPFokresyOkno.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/DbError.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Passed to Util::OznaczBlad when copying a row fails with anything other than SilentAbort.
const QString kKopiaMiejsce = QStringLiteral("fmSlownikWPF-Kopia-7Q2W");
// Passed to Util::OznaczBlad when building or opening the window throws, so the constructor itself
// never throws.
const QString kOtwarcieMiejsce = QStringLiteral("fmSlownikWPF-Otwarcie-3K8D");

using SlownikWPF::Polaczenie;

// An integer column of the current row, read as 0 when the column is absent or null. A null EDYCJA
// therefore counts as "not editable", and a null TYPSLOWNIKA counts as a forecast item.
int liczba(const db::Dataset& ds, const char* pole) {
  const db::Field* f = ds.findField(QLatin1String(pole));
  return f && !f->isNull() ? f->asInteger() : 0;
}

// A list of fixed choices for a lookup box: the stored value and its name.
void lista(db::MemTable& t, const QString& nazwa, std::initializer_list<std::pair<int, const char16_t*>> pozycje) {
  // Each list has the same two columns, WARTOSC (integer) and NAZWA (up to 60 characters), which
  // are the key and display fields the lookup combos and the t_SUMA lookup field are given.
  t.setName(nazwa);
  t.addField(QStringLiteral("WARTOSC"), db::FieldType::Integer);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 60);
  t.open();
  for (const auto& [w, n] : pozycje) t.appendRecord({w, QString::fromUtf16(n)});
}

// Auto-default is switched off so that Enter typed in an editor does not press whichever button
// happens to be the dialog's default.
QPushButton* przycisk(const QString& tekst, const char* nazwa, QWidget* rodzic) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(QLatin1String(nazwa));
  b->setAutoDefault(false);
  return b;
}

// Creates an editor of any data-aware type, names it and binds it to one column of the dataset in
// a single call, so each bound control is made in one line.
template <class T>
T* edytor(const char* nazwa, db::Dataset* ds, const QString& pole, QWidget* rodzic) {
  auto* e = new T(rodzic);
  e->setObjectName(QLatin1String(nazwa));
  e->setField(ds, pole);
  return e;
}

// A data-bound combo whose choices come from a fixed memory list: the field stores WARTOSC and the
// combo shows NAZWA.
gui::DbLookupCombo* wybor(const char* nazwa, db::Dataset* ds, const QString& pole, db::MemTable& lista, QWidget* r) {
  auto* c = edytor<gui::DbLookupCombo>(nazwa, ds, pole, r);
  c->setList(&lista, QStringLiteral("WARTOSC"), QStringLiteral("NAZWA"));
  return c;
}

// A data-bound check box that writes `tak` when ticked and `nie` when cleared. This lets one
// helper serve both the 1/0 column DRUKOWANIE and the "T"/"N" columns.
gui::DbCheckBox* pole(const QString& tekst, const char* nazwa, db::Dataset* ds, const QString& p, const QVariant& tak,
                      const QVariant& nie, QWidget* r) {
  auto* c = new gui::DbCheckBox(tekst, r);
  c->setObjectName(QLatin1String(nazwa));
  c->setField(ds, p);
  c->setValues(tak, nie);
  return c;
}

// The numbering step of a level: the next sibling's KOLEJ is the last one's plus this; 0 for the
// levels numbered freely.
int krokPoziomu(int poziom) { return poziom == 0 ? 1000 : poziom == 1 ? 10 : poziom == 2 ? 1 : 0; }

// A panel that opens and closes under its title.
QWidget* pasek(const QString& tytul, QToolButton*& przelacznik, QWidget* tresc, QWidget* rodzic) {
  // The band holds the title button and the content; the content starts hidden, and the caller
  // connects the button's toggled signal to show it and to resize the band in the splitter.
  auto* band = new QWidget(rodzic);
  przelacznik = new QToolButton(band);
  przelacznik->setText(tytul);
  przelacznik->setCheckable(true);
  przelacznik->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  przelacznik->setArrowType(Qt::RightArrow);
  przelacznik->setAutoRaise(true);
  tresc->setParent(band);
  tresc->setVisible(false);
  auto* l = new QVBoxLayout(band);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(przelacznik);
  l->addWidget(tresc, 1);
  return band;
}

}  // namespace

// ------------------------------------------------------------------ building

TfrmSlownikWPF::TfrmSlownikWPF(QWidget* parent, std::optional<bool> administrator)
    : QDialog(parent),
      TrybAdministratora(administrator.value_or(Util::TrybAdministratora())),
      qrySlownik(Polaczenie()),
      qryRodzice(Polaczenie()),
      qryOstatnie(Polaczenie()),
      qryUzycia(Polaczenie()) {
  // The building steps run in order: datasets first, because the controls bind to them; then
  // controls; then opening, which fires afterScroll and so needs the controls to exist.
  setObjectName(QStringLiteral("frmSlownikWPF"));
  setWindowTitle(QStringLiteral("Słownik WPF"));
  try {
    przygotujZbiory();
    buduj();
    otworz();
  } catch (...) {
    Util::OznaczBlad(kOtwarcieMiejsce);
  }
}

// The change link and the statement helper both hang on qrySlownik. Dropping them in the body,
// before any member destructor runs, means no callback reaches a window that is half torn down.
TfrmSlownikWPF::~TfrmSlownikWPF() {
  link_.reset();
  SlownikWPF.reset();
}

// The main dataset is filtered through qrySlownikFilterRecord, and every post, delete and scroll
// is routed to the handlers below.
void TfrmSlownikWPF::przygotujZbiory() {
  qrySlownik.setName(QStringLiteral("qrySlownik"));
  qrySlownik.setSql(QStringLiteral("select * from KX_S_WPF order by KOLEJ"));
  qrySlownik.setKeyFields(QStringLiteral("ID"));
  qrySlownik.setUpdateTable(QStringLiteral("KX_S_WPF"), QStringLiteral("ID"));
  // The full list of sum kinds, used only by the grid's t_SUMA lookup column, so a computed row
  // (3) is always named. The editable combo uses memSuma, which holds 3 only when ustawWyliczana
  // puts it there.
  lista(memSumaWszystkie, QStringLiteral("memSumaWszystkie"),
        {{1, u"Wpisywana ręcznie"}, {2, u"Suma dzieci"}, {3, u"Wyliczana"}});
  qrySlownik.addLookupField(QStringLiteral("t_SUMA"), db::FieldType::String, 30, QStringLiteral("SUMA"),
                            &memSumaWszystkie, QStringLiteral("WARTOSC"), QStringLiteral("NAZWA"));
  qrySlownik.onNewRecord = [this](db::Dataset& ds) { qrySlownikNewRecord(ds); };
  qrySlownik.onFilterRecord = [this](db::Dataset& ds, bool& a) { qrySlownikFilterRecord(ds, a); };
  qrySlownik.setFiltered(true);
  qrySlownik.beforePost = [this](db::Dataset& ds) { qrySlownikBeforePost(ds); };
  qrySlownik.afterPost = [this](db::Dataset& ds) { qrySlownikAfterPost(ds); };
  qrySlownik.onPostError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qrySlownikPostError(ds, e, a);
  };
  qrySlownik.beforeDelete = [this](db::Dataset& ds) { qrySlownikBeforeDelete(ds); };
  qrySlownik.afterDelete = [this](db::Dataset& ds) { qrySlownikAfterDelete(ds); };
  qrySlownik.onDeleteError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
    qrySlownikDeleteError(ds, e, a);
  };
  // Each row change re-evaluates which controls may be used, since EDYCJA, USUWANIE, TYPSLOWNIKA
  // and KOLEJ differ per row.
  qrySlownik.afterScroll = [this](db::Dataset&) { UstawKontrolki(); };
  // a row the user may not edit stays as it is, whatever control he types into
  qrySlownik.beforeEdit = [this](db::Dataset& ds) {
    if (!TrybAdministratora && liczba(ds, "EDYCJA") == 0) throw SilentAbort();
  };
  // Relocating by KolejBiezacy only makes sense for a row being inserted; wstawianie_ is cleared
  // in every case so that a later plain cancel of an edit does not jump.
  qrySlownik.afterCancel = [this](db::Dataset& ds) {
    // a new row given up: back to the row it was started from
    if (wstawianie_) ds.locate(QStringLiteral("KOLEJ"), KolejBiezacy);
    wstawianie_ = false;
  };
  // The field handlers are attached after opening, where the fields can be looked up by name.
  qrySlownik.afterOpen = [this](db::Dataset& ds) {
    ds.fieldByName(QStringLiteral("PARENT")).onChange = [this](db::Field&) { ZasadaRodzica(); };
    // Accepts only a positive whole number, so "3" stores 3, while "0", "-5" and "abc" raise the
    // AppError message and leave the field unchanged.
    ds.fieldByName(QStringLiteral("VERALG")).onSetText = [](db::Field& f, const QString& tekst) {
      bool ok = false;
      const int v = tekst.trimmed().toInt(&ok);
      if (!ok || v <= 0) throw AppError(QStringLiteral("Wartość pola musi być większa od 0"));
      f.setValue(v);
    };
  };

  qryRodzice.setName(QStringLiteral("qryRodzice"));
  // The union adds one row with KOLEJ 0 and POZIOM 0, which makes 0 a choosable parent for
  // top-level rows; 0 also passes the filter below, because 0 % 10 is 0.
  qryRodzice.setSql(QStringLiteral("select KOLEJ,POZIOM from KX_S_WPF union select 0,0 from KX_S_WPF"));
  // only rows numbered in tens (levels 0 and 1) can be parents
  qryRodzice.onFilterRecord = [](db::Dataset& ds, bool& a) { a = liczba(ds, "KOLEJ") % 10 == 0; };
  qryRodzice.setFiltered(true);

  // Gives, for each level and parent, the highest KOLEJ used so far; ZasadaRodzica adds the
  // level's step to it to number the next sibling.
  qryOstatnie.setName(QStringLiteral("qryOstatnie"));
  // control values are numbered apart (1000001, 2000001) and are no siblings of the forecast's rows
  qryOstatnie.setSql(QStringLiteral("select POZIOM,PARENT, max(KOLEJ) as LAST from KX_S_WPF where "
                                    "coalesce(TYPSLOWNIKA, 0) = 0 group by POZIOM,PARENT"));

  // Lists the forecasts and resolutions in which a dictionary row is used, ordered by resolution
  // date and number, so the first row is the earliest use shown in the delete refusal.
  qryUzycia.setName(QStringLiteral("qryUzycia"));
  qryUzycia.setSql(QStringLiteral(
      "select distinct B.ID_WPF_PROG, P.NR, P.WERSJA, U.NR_U, U.DATA_U from KX_WPF_PROG_POZ B left join KX_WPF_PROG P "
      "on (B.ID_WPF_PROG = P.ID_WPF_PROG) left join KX_UCHWALY_N U on (P.ID_UCHWALY = U.ID_UCHWALY) where B.ID_S_POZ "
      "= :ID order by U.DATA_U, U.NR_U, P.WERSJA, P.NR"));
  // Only named here; its structure is loaded from qrySlownik each time a row is copied.
  memKopia.setName(QStringLiteral("memKopia"));

  // The sum kinds the combo offers; ustawWyliczana adds or removes the computed kind (3) on each
  // row change.
  lista(memSuma, QStringLiteral("memSuma"), {{1, u"Wpisywana ręcznie"}, {2, u"Suma dzieci"}});
  lista(memKategorie, QStringLiteral("memKategorie"),
        {{0, u"pozycja „WPF”/„Wykonanie”(*)"}, {1, u"wielkość kontrolna „WPF”"}, {2, u"wielkość kontrolna „Wykonanie”"}});
  lista(memTypyWyniku, QStringLiteral("memTypyWyniku"), {{0, u"kwota(*)"}, {1, u"TAK/NIE"}});
  lista(memPoBledzie, QStringLiteral("memPoBledzie"),
        {{0, u"zablokuj i „wyszarz”(*)"}, {1, u"zablokuj"}, {2, u"nie blokuj"}});
  // Sources of the execution statements, used as the list of cbZRODLO once the statement band is
  // open.
  lista(memZrodla, QStringLiteral("memZrodla"), {{1, u"Wendaro "}, {2, u"Korvex/Zaangaż. "}});
}

// The date filter works through qrySlownikFilterRecord. The button is checkable, and its pressed
// state is the filter's on/off switch.
void TfrmSlownikWPF::buduj() {
  // the date filter
  btnFiltrDaty = przycisk(QStringLiteral("Pokaż tylko aktualne na dzień:"), "btnFiltrDaty", this);
  btnFiltrDaty->setCheckable(true);
  edtDataFiltra = new QDateEdit(QDate::currentDate(), this);
  edtDataFiltra->setObjectName(QStringLiteral("edtDataFiltra"));
  edtDataFiltra->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edtDataFiltra->setCalendarPopup(true);
  lblFiltr = new QLabel(this);
  lblFiltr->setObjectName(QStringLiteral("lblFiltr"));
  lblFiltr->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
  lblFiltr->setVisible(false);
  auto* filtr = new QHBoxLayout();
  filtr->addWidget(btnFiltrDaty);
  filtr->addWidget(edtDataFiltra);
  filtr->addWidget(lblFiltr);
  filtr->addStretch(1);
  // Wrapped in runGuarded because btnFiltrDatyClick rethrows after undoing its state.
  connect(btnFiltrDaty, &QPushButton::clicked, this,
          [this](bool w) { gui::runGuarded([this, w] { btnFiltrDatyClick(w); }); });

  // the rows
  dbgSlownik = new gui::DbGrid(this);
  dbgSlownik->setObjectName(QStringLiteral("dbgSlownik"));
  dbgSlownik->setDataset(&qrySlownik);
  dbgSlownik->addColumn(QStringLiteral("KOLEJ"), QStringLiteral("Kolejność"), 80);
  dbgSlownik->addColumn(QStringLiteral("KOD"), QStringLiteral("Symbol"), 60);
  dbgSlownik->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 300);
  dbgSlownik->addColumn(QStringLiteral("ID_ALIAS"), QStringLiteral("KOD pozycji"), 80);
  dbgSlownik->addColumn(QStringLiteral("ID"), QStringLiteral("KOD unikalny"), 80);
  dbgSlownik->addColumn(QStringLiteral("t_SUMA"), QStringLiteral("Suma"), 120);
  dbgSlownik->addColumn(QStringLiteral("DATA_OD"), QStringLiteral("Ważna od"), 90);
  dbgSlownik->addColumn(QStringLiteral("DATA_DO"), QStringLiteral("Ważna do"), 90);
  dbgSlownik->setReadOnly(true);
  dbgSlownik->setRowSelect(true);
  dbgSlownik->titleSort = false;
  // Level-0 rows are bold and control values italic. Rows with USUWANIE 0 are shaded, except in
  // the ID_ALIAS column and on the selected row, so the selection stays visible.
  dbgSlownik->setCellStyle([](db::Dataset& d, const db::Field& f, int, gui::CellStyle& s) {
    s.bold = liczba(d, "POZIOM") == 0;
    s.italic = liczba(d, "TYPSLOWNIKA") > 0;
    if (f.name() != QLatin1String("ID_ALIAS") && !s.selected && liczba(d, "USUWANIE") == 0)
      s.background = QColor(0xF2, 0xEC, 0xDC);  // rows the user may not delete
  });

  // Dodaj, Usuń, Zapisz and Anuluj guard themselves inside their handlers; Kopia is wrapped here
  // because btnKopiaClick lets SilentAbort and post errors escape.
  btnWstaw = przycisk(QStringLiteral("Dodaj"), "btnWstaw", this);
  btnUsun = przycisk(QStringLiteral("Usuń"), "btnUsun", this);
  btnZapisz = przycisk(QStringLiteral("Zapisz"), "btnZapisz", this);
  btnAnuluj = przycisk(QStringLiteral("Anuluj"), "btnAnuluj", this);
  btnKopia = przycisk(QStringLiteral("Utwórz kopię pozycji"), "btnKopia", this);
  btnZamknij = przycisk(QStringLiteral("Zamknij"), "btnZamknij", this);
  connect(btnWstaw, &QPushButton::clicked, this, [this] { btnWstawClick(); });
  connect(btnUsun, &QPushButton::clicked, this, [this] { btnUsunClick(); });
  connect(btnZapisz, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
  connect(btnAnuluj, &QPushButton::clicked, this, [this] { btnAnulujClick(); });
  connect(btnKopia, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnKopiaClick(); }); });
  // Closing goes through closeEvent, which asks Zamknij whether pending edits could be saved.
  connect(btnZamknij, &QPushButton::clicked, this, &QWidget::close);

  // The grid takes three parts of the width and the scrollable field panel two.
  auto* gora = new QSplitter(Qt::Horizontal, this);
  gora->addWidget(dbgSlownik);
  auto* przewijanie = new QScrollArea(gora);
  przewijanie->setWidgetResizable(true);
  przewijanie->setWidget(budujPola());
  gora->addWidget(przewijanie);
  gora->setStretchFactor(0, 3);
  gora->setStretchFactor(1, 2);

  bandPascal = pasek(QStringLiteral("Interpretowany kod Pascal"), btnBandPascal, budujPascal(), this);
  bandSQLWykonania =
      pasek(QStringLiteral("Zapytania SQL z wykonania"), btnBandSQLWykonania, budujSQLWykonania(), this);
  // Both bands stay hidden for non-administrators, so their toggles, and the helper created when
  // the statement band opens, are reached only in administrator mode.
  connect(btnBandPascal, &QToolButton::toggled, this, [this](bool r) { gui::runGuarded([this, r] { RozwinPascal(r); }); });
  connect(btnBandSQLWykonania, &QToolButton::toggled, this,
          [this](bool r) { gui::runGuarded([this, r] { RozwinSQLWykonania(r); }); });
  bandPascal->setVisible(TrybAdministratora);
  bandSQLWykonania->setVisible(TrybAdministratora);

  // the rows above, the administrator's bands below, each as high as the user pulls it
  splPionowy = new QSplitter(Qt::Vertical, this);
  // Children cannot collapse to nothing, so a band's title button always stays reachable.
  splPionowy->setChildrenCollapsible(false);
  splPionowy->addWidget(gora);
  splPionowy->addWidget(bandPascal);
  splPionowy->addWidget(bandSQLWykonania);
  splPionowy->setStretchFactor(0, 1);
  auto* dol = new QHBoxLayout();
  for (QPushButton* b : {btnWstaw, btnUsun, btnZapisz, btnAnuluj, btnKopia}) dol->addWidget(b);
  dol->addStretch(1);
  dol->addWidget(btnZamknij);
  auto* l = new QVBoxLayout(this);
  l->addLayout(filtr);
  l->addWidget(splPionowy, 1);
  l->addLayout(dol);
  // as large as the dictionary wants, but never beyond the screen it opens on
  resize(QSize(1360, 860).boundedTo(screen()->availableGeometry().size() * 0.95));
  gora->setSizes({860, 500});

  // Besides afterScroll, state changes (edit, insert, browse) and changes to VERALG or EDYCJA also
  // need UstawKontrolki, because those two fields decide panel visibility and whether the row's
  // controls are enabled.
  link_ = std::make_unique<db::DataChangeLink>();
  link_->onStateChange = [this] { UstawKontrolki(); };
  link_->onDataChange = [this](db::Field* f) {
    // A null field means the whole record changed.
    if (!f || f->name() == QLatin1String("VERALG") || f->name() == QLatin1String("EDYCJA")) UstawKontrolki();
  };
  link_->setDataset(&qrySlownik);
}

// Builds the panel for the current row's columns. The unique code and the level sit in their own
// wrapper widgets so that UstawKontrolki can enable them apart from the rest of pnlGlowne.
QWidget* TfrmSlownikWPF::budujPola() {
  auto* strona = new QWidget();
  pnlGlowne = new QWidget(strona);
  pnlGlowne->setObjectName(QStringLiteral("pnlGlowne"));
  db::Dataset* s = &qrySlownik;
  pnlID = new QWidget(pnlGlowne);
  edtID = edytor<gui::DbLineEdit>("edtID", s, QStringLiteral("ID"), pnlID);
  auto* lid = new QHBoxLayout(pnlID);
  lid->setContentsMargins(0, 0, 0, 0);
  lid->addWidget(edtID);
  edtID_ALIAS = edytor<gui::DbLineEdit>("edtID_ALIAS", s, QStringLiteral("ID_ALIAS"), pnlGlowne);
  edtKOLEJ = edytor<gui::DbLineEdit>("edtKOLEJ", s, QStringLiteral("KOLEJ"), pnlGlowne);
  edtKOD = edytor<gui::DbLineEdit>("edtKOD", s, QStringLiteral("KOD"), pnlGlowne);
  edtNAZWA = edytor<gui::DbLineEdit>("edtNAZWA", s, QStringLiteral("NAZWA"), pnlGlowne);
  edtSKROT = edytor<gui::DbLineEdit>("edtSKROT", s, QStringLiteral("SKROT"), pnlGlowne);
  cbPARENT = edytor<gui::DbLookupCombo>("cbPARENT", s, QStringLiteral("PARENT"), pnlGlowne);
  cbPARENT->setList(&qryRodzice, QStringLiteral("KOLEJ"), QStringLiteral("KOLEJ"));
  pnlPoziom = new QWidget(pnlGlowne);
  edtPOZIOM = edytor<gui::DbLineEdit>("edtPOZIOM", s, QStringLiteral("POZIOM"), pnlPoziom);
  auto* lpoz = new QHBoxLayout(pnlPoziom);
  lpoz->setContentsMargins(0, 0, 0, 0);
  lpoz->addWidget(edtPOZIOM);
  cbSUMA = wybor("cbSUMA", s, QStringLiteral("SUMA"), memSuma, pnlGlowne);
  edtDATA_OD = edytor<gui::DbDateEdit>("edtDATA_OD", s, QStringLiteral("DATA_OD"), pnlGlowne);
  edtDATA_DO = edytor<gui::DbDateEdit>("edtDATA_DO", s, QStringLiteral("DATA_DO"), pnlGlowne);
  edtKOD_BESTIA = edytor<gui::DbLineEdit>("edtKOD_BESTIA", s, QStringLiteral("KOD_BESTIA"), pnlGlowne);
  // DRUKOWANIE is stored as 1/0, while the other flags are stored as "T"/"N".
  chkDRUKOWANIE = pole(QStringLiteral("Drukuj"), "chkDRUKOWANIE", s, QStringLiteral("DRUKOWANIE"), 1, 0, pnlGlowne);
  chkCZY_PUSTE_KWOTY = pole(QStringLiteral("Wyświetlaj puste pola zamiast kwot"), "chkCZY_PUSTE_KWOTY", s,
                            QStringLiteral("CZY_PUSTE_KWOTY"), QStringLiteral("T"), QStringLiteral("N"), pnlGlowne);
  chkCZY_SQL_NA_STARCIE =
      pole(QStringLiteral("Wczytuj na starcie kwotę z SQL (jak B150, J110)"), "chkCZY_SQL_NA_STARCIE", s,
           QStringLiteral("CZY_SQL_NA_STARCIE"), QStringLiteral("T"), QStringLiteral("N"), pnlGlowne);
  chkCZY_ZAOKRAGLAJ = pole(QStringLiteral("Zaokrąglaj do pełnych złotych kwoty na zakładce „WPF”"),
                           "chkCZY_ZAOKRAGLAJ", s, QStringLiteral("CZY_ZAOKRAGLAJ"), QStringLiteral("T"),
                           QStringLiteral("N"), pnlGlowne);
  // Shown by UstawKontrolki only when the row's VERALG is above 0; new rows start at 0, so it
  // stays hidden for them.
  pnlVERALG = new QWidget(pnlGlowne);
  edtVERALG = edytor<gui::DbLineEdit>("edtVERALG", s, QStringLiteral("VERALG"), pnlVERALG);
  auto* lver = new QHBoxLayout(pnlVERALG);
  lver->setContentsMargins(0, 0, 0, 0);
  lver->addWidget(new QLabel(QStringLiteral("Wersja algorytmu:"), pnlVERALG));
  lver->addWidget(edtVERALG, 1);

  auto* f = new QFormLayout(pnlGlowne);
  f->addRow(QStringLiteral("KOD unikalny:"), pnlID);
  f->addRow(QStringLiteral("KOD pozycji:"), edtID_ALIAS);
  f->addRow(QStringLiteral("Kolejność:"), edtKOLEJ);
  f->addRow(QStringLiteral("Symbol:"), edtKOD);
  f->addRow(QStringLiteral("Nazwa:"), edtNAZWA);
  f->addRow(QStringLiteral("Skrót:"), edtSKROT);
  f->addRow(QStringLiteral("Rodzic:"), cbPARENT);
  f->addRow(QStringLiteral("Poziom:"), pnlPoziom);
  f->addRow(QStringLiteral("Suma:"), cbSUMA);
  f->addRow(QStringLiteral("Obowiązuje od:"), edtDATA_OD);
  f->addRow(QStringLiteral("Obowiązuje do:"), edtDATA_DO);
  f->addRow(QStringLiteral("Kod Bestii:"), edtKOD_BESTIA);
  f->addRow(QString(), chkDRUKOWANIE);
  f->addRow(QString(), chkCZY_PUSTE_KWOTY);
  f->addRow(QString(), chkCZY_SQL_NA_STARCIE);
  f->addRow(QString(), chkCZY_ZAOKRAGLAJ);
  f->addRow(QString(), pnlVERALG);

  // EDYCJA and USUWANIE are typed as 0 or 1 and only administrators see them. For other users,
  // qrySlownikBeforePost sets both to 1 on new rows.
  gbUmozliwienie = new QGroupBox(QStringLiteral(" Umożliwienie użytkownikowi: "), strona);
  gbUmozliwienie->setObjectName(QStringLiteral("gbUmozliwienie"));
  edtEDYCJA = edytor<gui::DbLineEdit>("edtEDYCJA", s, QStringLiteral("EDYCJA"), gbUmozliwienie);
  edtUSUWANIE = edytor<gui::DbLineEdit>("edtUSUWANIE", s, QStringLiteral("USUWANIE"), gbUmozliwienie);
  for (QWidget* w : {static_cast<QWidget*>(edtEDYCJA), static_cast<QWidget*>(edtUSUWANIE)}) {
    w->setToolTip(QStringLiteral("0 = NIE\r\n1 = TAK"));
    w->setToolTipDuration(6000);
  }
  auto* fu = new QFormLayout(gbUmozliwienie);
  fu->addRow(QStringLiteral("Edycja:"), edtEDYCJA);
  fu->addRow(QStringLiteral("Usuwanie:"), edtUSUWANIE);
  gbUmozliwienie->setVisible(TrybAdministratora);

  // the notes and the statements of the forecast page
  auto* zakladki = new QTabWidget(strona);
  memUWAGI = edytor<gui::DbMemo>("memUWAGI", s, QStringLiteral("UWAGI"), zakladki);
  zakladki->addTab(memUWAGI, QStringLiteral("Informacje dodatkowe"));
  auto* sql = new QWidget(zakladki);
  // The three buttons form an exclusive group, and each one rebinds the single memo memSQL to a
  // different column: SQL, SQLJST or SQLKORVEX.
  btnSQL = przycisk(QStringLiteral("SQL "), "btnSQL", sql);
  btnSQLJST = przycisk(QStringLiteral("SQL JST "), "btnSQLJST", sql);
  btnSQLKorvex = przycisk(QStringLiteral("SQL Korvex"), "btnSQLKorvex", sql);
  auto* grupa = new QButtonGroup(sql);
  for (QPushButton* b : {btnSQL, btnSQLJST, btnSQLKorvex}) {
    b->setCheckable(true);
    grupa->addButton(b);
  }
  btnSQL->setChecked(true);
  memSQL = edytor<gui::DbMemo>("memSQL", s, QStringLiteral("SQL"), sql);
  connect(btnSQL, &QPushButton::clicked, this, [this] { btnSQLClick(QStringLiteral("SQL")); });
  connect(btnSQLJST, &QPushButton::clicked, this, [this] { btnSQLClick(QStringLiteral("SQLJST")); });
  connect(btnSQLKorvex, &QPushButton::clicked, this, [this] { btnSQLClick(QStringLiteral("SQLKORVEX")); });
  auto* przyciskiSQL = new QHBoxLayout();
  for (QPushButton* b : {btnSQL, btnSQLJST, btnSQLKorvex}) przyciskiSQL->addWidget(b);
  przyciskiSQL->addStretch(1);
  auto* lsql = new QVBoxLayout(sql);
  lsql->addLayout(przyciskiSQL);
  lsql->addWidget(memSQL, 1);
  zakladki->addTab(sql, QStringLiteral("Zapytania SQL"));

  auto* l = new QVBoxLayout(strona);
  l->addWidget(pnlGlowne);
  l->addWidget(gbUmozliwienie);
  l->addWidget(zakladki, 1);
  return strona;
}

// Builds the administrator's formula panel: the category of the row and, for the WPF page and the
// execution page, the result type, the behaviour after a failing formula and the formula text.
QWidget* TfrmSlownikWPF::budujPascal() {
  pnlWzory = new QWidget();
  pnlWzory->setObjectName(QStringLiteral("pnlWzory"));
  db::Dataset* s = &qrySlownik;
  cbTYPSLOWNIKA = wybor("cbTYPSLOWNIKA", s, QStringLiteral("TYPSLOWNIKA"), memKategorie, pnlWzory);
  // an empty category, result type or after-error choice is the one marked (*)
  cbTYPSLOWNIKA->setNullKey(0);
  // Builds one page's group from the column names with a suffix: empty for the WPF page, "_W" for
  // the execution page. For example, AUTOSUMA_TYP and AUTOSUMA_TYP_W.
  auto strona = [&](const QString& tytul, const QString& przyrostek, gui::DbLookupCombo*& typ,
                    gui::DbLookupCombo*& poBledzie, gui::DbMemo*& wzor) {
    auto* g = new QGroupBox(tytul, pnlWzory);
    typ = wybor("cbTyp", s, QStringLiteral("AUTOSUMA_TYP") + przyrostek, memTypyWyniku, g);
    poBledzie = wybor("cbPoBledzie", s, QStringLiteral("AUTOSUMA_EXCEPTNOLOCK") + przyrostek, memPoBledzie, g);
    typ->setNullKey(0);
    poBledzie->setNullKey(0);
    wzor = edytor<gui::DbMemo>("memWzor", s, QStringLiteral("AUTOSUMA") + przyrostek, g);
    wzor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The names are set again after creation, because wybor and edytor gave both pages the same
    // generic names.
    typ->setObjectName(QStringLiteral("cbAUTOSUMA_TYP") + przyrostek);
    poBledzie->setObjectName(QStringLiteral("cbAUTOSUMA_EXCEPTNOLOCK") + przyrostek);
    wzor->setObjectName(QStringLiteral("memAUTOSUMA") + przyrostek);
    auto* f = new QFormLayout(g);
    f->addRow(QStringLiteral("Typ wyniku:"), typ);
    f->addRow(QStringLiteral("Gdy wzór zawiedzie:"), poBledzie);
    f->addRow(wzor);
    return g;
  };
  QGroupBox* wpf =
      strona(QStringLiteral("ZAKŁADKA \"WPF\""), QString(), cbAUTOSUMA_TYP, cbAUTOSUMA_EXCEPTNOLOCK, memAUTOSUMA);
  QGroupBox* wyk = strona(QStringLiteral("ZAKŁADKA \"WYKONANIE\""), QStringLiteral("_W"), cbAUTOSUMA_TYP_W,
                          cbAUTOSUMA_EXCEPTNOLOCK_W, memAUTOSUMA_W);
  btnPomoc = przycisk(QStringLiteral("Pomoc"), "btnPomoc", pnlWzory);
  connect(btnPomoc, &QPushButton::clicked, this, [this] { btnPomocClick(); });
  auto* gora = new QHBoxLayout();
  gora->addWidget(new QLabel(QStringLiteral("Kategoria pozycji:"), pnlWzory));
  gora->addWidget(cbTYPSLOWNIKA, 1);
  gora->addStretch(1);
  gora->addWidget(btnPomoc);
  auto* strony = new QHBoxLayout();
  strony->addWidget(wpf, 1);
  strony->addWidget(wyk, 1);
  auto* l = new QVBoxLayout(pnlWzory);
  l->addLayout(gora);
  l->addLayout(strony, 1);
  return pnlWzory;
}

// Builds the execution-statement band: the columns of the current row on the left and the
// statement of the chosen column on the right. Nothing is bound here; RozwinSQLWykonania binds the
// controls when the band is opened.
QWidget* TfrmSlownikWPF::budujSQLWykonania() {
  pnlSQLWykonania = new QWidget();
  pnlSQLWykonania->setObjectName(QStringLiteral("pnlSQLWykonania"));
  auto* lewa = new QWidget(pnlSQLWykonania);
  auto* naglowek = new QLabel(QStringLiteral(" KOLUMNY WPF WYKONANIE "), lewa);
  dbgKolumny = new gui::DbGrid(lewa);
  dbgKolumny->setObjectName(QStringLiteral("dbgKolumny"));
  dbgKolumny->titleSort = false;
  // The filter turns key presses on this grid into the pickers of KlawiszKolumny.
  dbgKolumny->installEventFilter(this);
  // A double click acts like pressing Space, which opens the picker of the column under the
  // cursor.
  connect(dbgKolumny, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    KlawiszKolumny(Qt::Key_Space, QStringLiteral(" "));
  });
  btnDodajKolumne = przycisk(QStringLiteral("Dodaj kolumnę"), "btnDodajKolumne", lewa);
  btnUsunKolumne = przycisk(QStringLiteral("Usuń kolumnę"), "btnUsunKolumne", lewa);
  connect(btnDodajKolumne, &QPushButton::clicked, this, [this] {
    gui::runGuarded([this] {
      // A no-op until the band has been opened and SlownikWPF exists.
      if (SlownikWPF) SlownikWPF->qryKolumny.append();
    });
  });
  connect(btnUsunKolumne, &QPushButton::clicked, this, [this] {
    gui::runGuarded([this] {
      if (SlownikWPF) SlownikWPF->qryKolumny.remove();
    });
  });
  auto* pk = new QHBoxLayout();
  pk->addWidget(btnDodajKolumne);
  pk->addWidget(btnUsunKolumne);
  pk->addStretch(1);
  auto* ll = new QVBoxLayout(lewa);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->addWidget(naglowek);
  ll->addWidget(dbgKolumny, 1);
  ll->addLayout(pk);

  auto* prawa = new QWidget(pnlSQLWykonania);
  auto* naglowekSQL = new QLabel(QStringLiteral("SQL POZYCJI/KOLUMNY"), prawa);
  cbZRODLO = new gui::DbLookupCombo(prawa);
  cbZRODLO->setObjectName(QStringLiteral("cbZRODLO"));
  memSQLWykonania = new gui::DbMemo(prawa);
  memSQLWykonania->setObjectName(QStringLiteral("memSQLWykonania"));
  // The filter on the memo and the source combo posts a pending column edit when either one gets
  // focus.
  memSQLWykonania->installEventFilter(this);
  cbZRODLO->installEventFilter(this);
  memSQLWykonania->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  btnUsunSQL = przycisk(QStringLiteral("Usuń polecenie"), "btnUsunSQL", prawa);
  connect(btnUsunSQL, &QPushButton::clicked, this, [this] {
    gui::runGuarded([this] {
      if (SlownikWPF && !SlownikWPF->qrySQL.isEmpty()) SlownikWPF->qrySQL.remove();
    });
  });
  auto* zr = new QHBoxLayout();
  zr->addWidget(new QLabel(QStringLiteral("Źródło danych:"), prawa));
  zr->addWidget(cbZRODLO);
  zr->addStretch(1);
  zr->addWidget(btnUsunSQL);
  auto* lp = new QVBoxLayout(prawa);
  lp->setContentsMargins(0, 0, 0, 0);
  lp->addWidget(naglowekSQL);
  lp->addLayout(zr);
  lp->addWidget(memSQLWykonania, 1);

  auto* l = new QHBoxLayout(pnlSQLWykonania);
  l->addWidget(lewa, 3);
  l->addWidget(prawa, 2);
  return pnlSQLWykonania;
}

// qryOstatnie and qryRodzice feed ZasadaRodzica and the parent combo. dataFiltra_ takes the date
// edit's start value, so the filter has a date before its button is first pressed.
void TfrmSlownikWPF::otworz() {
  qryOstatnie.open();
  qrySlownik.open();
  qryRodzice.open();
  dataFiltra_ = edtDataFiltra->date();
  UstawKontrolki();
}

// Called after each committed post or delete, because new, moved or deleted rows change the
// parents on offer and the last KOLEJ of each sibling group.
void TfrmSlownikWPF::odswiezListy() {
  qryRodzice.refresh();
  qryOstatnie.refresh();
}

// ------------------------------------------------------------------ row rules

void TfrmSlownikWPF::ustawWyliczana(bool obecna) {
  // locate also moves memSuma's cursor onto the row with value 3, which is what lets remove() take
  // out exactly that row.
  const bool jest = memSuma.locate(QStringLiteral("WARTOSC"), 3);
  if (obecna == jest) return;
  if (obecna)
    memSuma.appendRecord({3, QStringLiteral("Wyliczana")});
  else
    memSuma.remove();
}

// Computes the enabled state from the current row and mode. Example: a non-administrator on a row
// with EDYCJA 0 while browsing gets disabled panels, no Kopia button and the "Wyliczana" choice in
// memSuma, so the row's kind is shown. On a row with EDYCJA 1, the panels are enabled and
// "Wyliczana" is removed, so the user cannot pick it.
void TfrmSlownikWPF::UstawKontrolki() {
  if (!qrySlownik.isActive()) return;
  const bool edytuje = qrySlownik.isEditing();
  // Editing is counted too, so a row inserted by a non-administrator stays editable even before
  // EDYCJA has been set.
  const bool wlaczone = liczba(qrySlownik, "EDYCJA") != 0 || TrybAdministratora || edytuje;
  pnlGlowne->setEnabled(wlaczone);
  pnlWzory->setEnabled(wlaczone);
  btnKopia->setEnabled(wlaczone);
  // the unique code is given once, when the row is made
  pnlID->setEnabled(qrySlownik.state() == db::DatasetState::Insert);
  pnlPoziom->setEnabled(TrybAdministratora);
  // computed rows show their kind; an administrator may also choose it
  ustawWyliczana(!wlaczone || TrybAdministratora);
  pnlVERALG->setVisible(liczba(qrySlownik, "VERALG") > 0);
  // Deleting needs browse mode, plus either administrator mode or USUWANIE set.
  btnUsun->setEnabled(!edytuje && (TrybAdministratora || liczba(qrySlownik, "USUWANIE") != 0));
  // Only forecast items (TYPSLOWNIKA 0) accept siblings. For a non-administrator, the current row
  // must also be numbered in tens, which covers levels 0 and 1, since the new row becomes its
  // child.
  btnWstaw->setEnabled(liczba(qrySlownik, "TYPSLOWNIKA") == 0 &&
                       (TrybAdministratora || (liczba(qrySlownik, "KOLEJ") % 10 == 0 && !edytuje)));
  btnZapisz->setEnabled(edytuje);
  btnAnuluj->setEnabled(edytuje);
  dbgSlownik->setEnabled(!edytuje);
}

// Non-administrators never see control values (TYPSLOWNIKA above 0). With the date filter on, a
// row stays only if the date lies within DATA_OD..DATA_DO, both ends included: for 2015-06-30, a
// row valid 2015-01-01..2015-06-30 stays.
void TfrmSlownikWPF::qrySlownikFilterRecord(db::Dataset& ds, bool& accept) {
  accept = TrybAdministratora || liczba(ds, "TYPSLOWNIKA") <= 0;
  if (accept && filtrDaty_) {
    const QDate od = ds.fieldByName(QStringLiteral("DATA_OD")).asDate();
    const QDate do_ = ds.fieldByName(QStringLiteral("DATA_DO")).asDate();
    accept = od <= dataFiltra_ && dataFiltra_ <= do_;
  }
}

void TfrmSlownikWPF::btnFiltrDatyClick(bool wcisniety) {
  const bool poprzedni = filtrDaty_;
  try {
    // The pending edit is finished first, because refreshing would lose it. If anything throws,
    // the flag and the button go back to their earlier state.
    qrySlownik.checkBrowseMode();
    filtrDaty_ = wcisniety;
    dataFiltra_ = edtDataFiltra->date();
    qrySlownik.refresh();
  } catch (...) {
    filtrDaty_ = poprzedni;
    // The signal is blocked so that unchecking the button does not call this handler again.
    const QSignalBlocker b(btnFiltrDaty);
    btnFiltrDaty->setChecked(poprzedni);
    throw;
  }
  // While filtering, the date cannot be changed, so the red label always shows the date actually
  // in force.
  edtDataFiltra->setEnabled(!wcisniety);
  lblFiltr->setText(QStringLiteral(" FILTROWANE WG DATY: ") + dataFiltra_.toString(QStringLiteral("yyyy-MM-dd")));
  lblFiltr->setVisible(wcisniety);
  UstawKontrolki();
}

// ------------------------------------------------------------------ new rows and the parent rule

void TfrmSlownikWPF::btnWstawClick() {
  // The new row goes right after the current row's subtree and gets the current row as its parent.
  // Example: with the current row at index 4 on level 1, rows 5 and 6 on level 2 and row 7 on
  // level 1, cel is 7, and the row is inserted before index 7, below row 6.
  gui::runGuarded([this] {
    qrySlownik.checkBrowseMode();
    // Kept for qrySlownikNewRecord, which makes it the new row's PARENT, and for afterCancel and
    // the order check, which return to this row.
    KolejBiezacy = liczba(qrySlownik, "KOLEJ");
    const int poziom = liczba(qrySlownik, "POZIOM");
    // past the current row's subtree: the first following row that is not deeper
    int cel = -1;
    for (int r = qrySlownik.currentRow() + 1; r < qrySlownik.rowCount() && cel < 0; ++r) {
      db::Dataset::RowContext ctx(qrySlownik, r);
      // RowContext makes row r the one liczba reads, for the duration of one pass through the
      // loop.
      if (liczba(qrySlownik, "POZIOM") <= poziom) cel = r;
    }
    wstawianie_ = true;
    // When no shallower row follows, the subtree runs to the end, so the row is appended.
    if (cel < 0 || qrySlownik.isEmpty()) {
      qrySlownik.append();
    } else {
      // The record number is the row index plus one, which points the insert at row cel.
      qrySlownik.setRecNo(cel + 1);
      qrySlownik.insert();
    }
  });
}

// Fills the defaults of a row made by Dodaj. A copied row skips all of this, because btnKopiaClick
// sets kopiowanie_ before appending and then writes every value itself.
void TfrmSlownikWPF::qrySlownikNewRecord(db::Dataset& ds) {
  if (kopiowanie_) return;
  // The budget year comes from dtmMain when one is set; otherwise the calendar year is used. The
  // row's dates are the bounds that dmMain::DataGraniczna returns for selectors 2 and 0 of that
  // year.
  const int rok = dtmMain() && !dtmMain()->RokBiezacy().isEmpty() ? dtmMain()->RokBiezacy().toInt()
                                                                   : QDate::currentDate().year();
  ds.fieldByName(QStringLiteral("DATA_OD")).setValue(dmMain::DataGraniczna(2, rok));
  ds.fieldByName(QStringLiteral("DATA_DO")).setValue(dmMain::DataGraniczna(0, rok));
  ds.fieldByName(QStringLiteral("DRUKOWANIE")).setValue(1);
  // columns the window does not show; the database's defaults
  ds.fieldByName(QStringLiteral("POKAZYWANIE")).setValue(1);
  ds.fieldByName(QStringLiteral("VERALG")).setValue(0);
  ds.fieldByName(QStringLiteral("TYPSLOWNIKA")).setValue(0);
  ds.fieldByName(QStringLiteral("PARENT")).setValue(KolejBiezacy);  // the parent rule runs on the change
}

// Derives POZIOM and KOLEJ from PARENT for non-administrators. Example: if parent 2100's last
// child on level 1 is 2130, the new row gets level 1 and KOLEJ 2130 + 10 = 2140. If parent 2110
// (level 1) has no children yet, the row gets level 2 and KOLEJ 2110 + 1 = 2111.
void TfrmSlownikWPF::ZasadaRodzica() {
  // Administrators number rows freely, and a copy keeps its values. stosujeRegule_ stops this from
  // running again while it writes the fields.
  if (TrybAdministratora || kopiowanie_ || stosujeRegule_ || !qrySlownik.isEditing()) return;
  stosujeRegule_ = true;
  try {
    const int rodzic = liczba(qrySlownik, "PARENT");
    int poziom = 0;
    int kolej = 0;
    if (qryOstatnie.locate(QStringLiteral("PARENT"), rodzic)) {
      // the next sibling after the parent's last child
      poziom = liczba(qryOstatnie, "POZIOM");
      kolej = liczba(qryOstatnie, "LAST") + krokPoziomu(poziom);
    } else {
      // The parent has no children yet: the level is one below the parent's, and the first child
      // sits one step above the parent.
      poziom = qryRodzice.lookup(QStringLiteral("KOLEJ"), rodzic, QStringLiteral("POZIOM")).toInt() + 1;
      kolej = rodzic + krokPoziomu(poziom);
    }
    qrySlownik.fieldByName(QStringLiteral("POZIOM")).setValue(poziom);
    // Levels beyond 2 have step 0, so their KOLEJ is left to the user.
    if (krokPoziomu(poziom) > 0) qrySlownik.fieldByName(QStringLiteral("KOLEJ")).setValue(kolej);
  } catch (...) {
    // The flag is cleared on the way out in both paths, or else a single failure would switch the
    // rule off for the rest of the session.
    stosujeRegule_ = false;
    throw;
  }
  stosujeRegule_ = false;
}

// The range allowed for each level. Level 0 needs a positive multiple of 100 that is not a
// multiple of 1000: 2100 passes, 2000 fails. Level 1 needs a step of 10 to 890 above the parent:
// under 2100, 2110..2990 pass. Level 2 needs 1 to 9 above the parent. Any deeper level passes.
bool TfrmSlownikWPF::KolejnoscPoprawna(int kolej, int poziom, int rodzic) {
  const int d = kolej - rodzic;
  switch (poziom) {
    case 0: return kolej > 0 && kolej % 100 == 0 && kolej % 1000 != 0;
    case 1: return d >= 10 && d <= 890 && d % 10 == 0;
    case 2: return d >= 1 && d <= 9;
    default: return true;
  }
}

// ------------------------------------------------------------------ saving

void TfrmSlownikWPF::btnZapiszClick() { gui::runGuarded([this] { qrySlownik.post(); }); }

void TfrmSlownikWPF::btnAnulujClick() { gui::runGuarded([this] { qrySlownik.cancel(); }); }

// Administrators skip every check here. For everyone else, a new row becomes editable and
// deletable by its author, and the KOLEJ range is checked for forecast items only.
void TfrmSlownikWPF::qrySlownikBeforePost(db::Dataset& ds) {
  if (TrybAdministratora) return;
  if (ds.state() == db::DatasetState::Insert) {
    ds.fieldByName(QStringLiteral("USUWANIE")).setValue(1);
    ds.fieldByName(QStringLiteral("EDYCJA")).setValue(1);
  }
  if (liczba(ds, "TYPSLOWNIKA") > 0) return;
  if (!KolejnoscPoprawna(liczba(ds, "KOLEJ"), liczba(ds, "POZIOM"), liczba(ds, "PARENT"))) {
    gui::messageBox().show(QStringLiteral("Niewłaściwa wartość pola \"Kolejność\" dla tego poziomu !"), QString(),
                           gui::MsgIcon::Warning);
    // The row is given up rather than left open. The cursor returns to the row the insert or edit
    // started from, and SilentAbort stops the post without an error dialog.
    ds.cancel();
    ds.locate(QStringLiteral("KOLEJ"), KolejBiezacy);
    throw SilentAbort();
  }
}

// Commits right away, so a saved row is never left pending in the transaction. The ID is saved
// before the refresh, because the refresh reorders the rows by KOLEJ, and the cursor is then
// relocated by that ID.
void TfrmSlownikWPF::qrySlownikAfterPost(db::Dataset& ds) {
  wstawianie_ = false;
  Polaczenie().commit();
  const QVariant id = ds.fieldByName(QStringLiteral("ID")).value();
  odswiezListy();
  ds.refresh();
  ds.locate(QStringLiteral("ID"), id);
}

// Turns the database errors this table is known to raise into user messages by matching constraint
// and exception names. For any other error, komunikat stays empty and goes to SlownikWPF::Odmowa
// as it is.
void TfrmSlownikWPF::qrySlownikPostError(db::Dataset&, const std::exception& e, db::ErrorAction& akcja) {
  const auto* de = dynamic_cast<const db::DbError*>(&e);
  QString komunikat;
  if (de && de->isUniqueViolation() && de->namesObject(QStringLiteral("KX_S_WPF_PRIMARY"))) {
    komunikat = QStringLiteral("Pole „KOD unikalny” musi być unikalne!");
  } else if (de && de->isUniqueViolation() && de->namesObject(QStringLiteral("KX_S_WPF_KOLEJ_UNIQUE"))) {
    komunikat = QStringLiteral("Pole „Kolejność” musi być unikalne!");
  } else if (de && de->isNotNullViolation()) {
    // Only administrators see, and can therefore leave empty, the Edycja and Usuwanie fields, so
    // only their message names them.
    komunikat = TrybAdministratora
                    ? QStringLiteral("Pola „KOD unikalny”, „KOD pozycji”, „Kolejność”, „Nazwa”, „Poziom”, „Rodzic”, "
                                     "„Suma”, „Edycja”, „Usuwanie” nie mogą być puste!")
                    : QStringLiteral("Pola „KOD unikalny”, „KOD pozycji”, „Kolejność”, „Nazwa”, „Poziom”, „Rodzic”, "
                                     "„Suma” nie mogą być puste!");
  } else if (de && de->isUserException() && de->namesObject(QStringLiteral("DUPLIKAT_ZAKRESU_DAT"))) {
    komunikat = QStringLiteral("Niedopuszczalny duplikat zakresu lub części zakresu dat ważności!\r\n\r\n(Przed "
                               "dodaniem nowej wersji pozycji słownikowej należy zmienić daty obowiązywania "
                               "dotychczasowej wersji tej pozycji)");
  } else if (de && de->isUserException() && de->namesObject(QStringLiteral("BLEDNA_KOLEJNOSC_DAT"))) {
    komunikat = QStringLiteral("Data początkowa jest późniejsza od daty końcowej");
  }
  SlownikWPF::Odmowa(komunikat, akcja);
}

// ------------------------------------------------------------------ deleting

void TfrmSlownikWPF::btnUsunClick() { gui::runGuarded([this] { qrySlownik.remove(); }); }

// Forecast items (TYPSLOWNIKA below 1) may be deleted only while no forecast uses them. Control
// values skip that check but need an explicit Yes.
void TfrmSlownikWPF::qrySlownikBeforeDelete(db::Dataset& ds) {
  if (liczba(ds, "TYPSLOWNIKA") < 1) {
    const QString id = ds.fieldByName(QStringLiteral("ID")).asString();
    // The query is closed and reopened so that the new :ID parameter takes effect.
    qryUzycia.close();
    qryUzycia.setParam(QStringLiteral("ID"), id);
    qryUzycia.open();
    if (qryUzycia.isEmpty()) return;
    qryUzycia.first();
    auto tekst = [&](const char* p) { return qryUzycia.fieldByName(QLatin1String(p)).asString().trimmed(); };
    gui::messageBox().show(
        QStringLiteral("Pozycja „%1” występuje w prognozach - nie można jej usunąć!\r\n\r\n(Pierwsze wystąpienie w "
                       "prognozie nr: \"%2\", wersja: %3,\r\n w uchwale nr: \"%4\", z dnia: %5.)")
            .arg(id, tekst("NR"), tekst("WERSJA"), tekst("NR_U"),
                 qryUzycia.fieldByName(QStringLiteral("DATA_U")).asDate().toString(QStringLiteral("yyyy-MM-dd"))),
        QStringLiteral("Ostrzeżenie"));
    throw SilentAbort();
  }
  if (gui::messageBox().show(QStringLiteral("Na pewno?...\r\n\r\nTo jest wielkość kontrolna, jej usunięcie spowoduje "
                                            "zmianę autosumowań istniejących prognoz!"),
                             QStringLiteral("Potwierdzenie"), gui::MsgButtons::YesNo, 2) != gui::MsgButton::Yes)
    throw SilentAbort();
}

// Like saving, a delete is committed at once, and the sibling and parent lists are refreshed.
void TfrmSlownikWPF::qrySlownikAfterDelete(db::Dataset&) {
  Polaczenie().commit();
  odswiezListy();
}

// The foreign key from the stored execution statements gets its own message naming the row; any
// other error is worded by SlownikWPF::KomunikatOdmowy.
void TfrmSlownikWPF::qrySlownikDeleteError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
  const auto* de = dynamic_cast<const db::DbError*>(&e);
  if (de && de->isForeignKeyViolation() && de->namesObject(QStringLiteral("FK_KX_WPF_SQL_ID_S_WPF")))
    SlownikWPF::Odmowa(QStringLiteral("Pozycja „%1” ma zapisane zapytania SQL z wykonania - nie można jej usunąć!")
                           .arg(ds.fieldByName(QStringLiteral("ID")).asString()),
                       akcja);
  else
    SlownikWPF::Odmowa(SlownikWPF::KomunikatOdmowy(e, {}), akcja);
}

// ------------------------------------------------------------------ a copy of a row

void TfrmSlownikWPF::btnKopiaClick() {
  if (qrySlownik.isEditing()) {
    gui::messageBox().show(QStringLiteral("Przed dodaniem nowej pozycji słownika jako kopii bieżącej pozycji, zakończ "
                                          "edycję bieżącej pozycji słownika"),
                           QStringLiteral("OSTRZEŻENIE"));
    return;
  }
  // An empty dictionary has nothing to copy.
  if (qrySlownik.isEmpty()) return;
  try {
    // the row with all its columns into the memory table, and from there a new row
    memKopia.close();
    // memKopia takes qrySlownik's structure and is then emptied. Only data columns are collected,
    // so lookup columns such as t_SUMA are left out. Their values are read before the append,
    // because appending moves qrySlownik off the source row.
    memKopia.loadFromDataset(qrySlownik, true);
    memKopia.emptyTable();
    std::vector<db::Field*> dane;
    QVariantList wartosci;
    for (int i = 0; i < qrySlownik.fieldCount(); ++i) {
      db::Field& f = qrySlownik.field(i);
      if (f.kind() != db::FieldKind::Data) continue;
      dane.push_back(&f);
      wartosci << f.value();
    }
    memKopia.append();
    for (size_t i = 0; i < dane.size(); ++i) memKopia.fieldByName(dane[i]->name()).setValue(wartosci[int(i)]);
    memKopia.post();
    KolejBiezacy = liczba(qrySlownik, "KOLEJ");
    // kopiowanie_ keeps qrySlownikNewRecord and ZasadaRodzica from overwriting the copied dates,
    // level and order while the values are written.
    kopiowanie_ = true;
    qrySlownik.append();
    wstawianie_ = true;
    for (db::Field* f : dane) f->setValue(memKopia.fieldByName(f->name()).value());
    kopiowanie_ = false;
  } catch (const SilentAbort&) {
    kopiowanie_ = false;
    throw;
  } catch (...) {
    kopiowanie_ = false;
    if (qrySlownik.isEditing()) qrySlownik.cancel();
    Util::OznaczBlad(kKopiaMiejsce);
  }
  // saved at once: the database refuses the repeated code, order and validity, the message says
  // which, and the new row stays open for its own values
  qrySlownik.post();
}

// ------------------------------------------------------------------ the statements of the forecast page

void TfrmSlownikWPF::btnSQLClick(const QString& pole) { memSQL->setField(&qrySlownik, pole); }

// Shows the interpreter help modally; it closes before control returns.
void TfrmSlownikWPF::btnPomocClick() {
  TSlownikWPFinterpHelpOkno okno(this);
  okno.exec();
}

// ------------------------------------------------------------------ the administrator's bands

// A band's height in the splitter: its title alone when closed.
void TfrmSlownikWPF::ustawWysokoscPaska(QWidget* band, QToolButton* tytul, int wysokosc) {
  // Example: with sizes {600, 30, 30} and the first band asked for 200, the top pane gets max(600
  // + 30 − 200, 120) = 430 and the band 200. The rows never drop below 120 pixels, and a closed
  // band keeps its title's height.
  QList<int> rozmiary = splPionowy->sizes();
  const int i = splPionowy->indexOf(band);
  if (i < 0) return;
  const int nowa = std::max(wysokosc, tytul->sizeHint().height());
  rozmiary[0] = std::max(rozmiary[0] + rozmiary[i] - nowa, 120);
  rozmiary[i] = nowa;
  splPionowy->setSizes(rozmiary);
}

// The formula panel opens to its natural height, at most a third of the window's height.
void TfrmSlownikWPF::RozwinPascal(bool rozwin) {
  pnlWzory->setVisible(rozwin);
  btnBandPascal->setArrowType(rozwin ? Qt::DownArrow : Qt::RightArrow);
  ustawWysokoscPaska(bandPascal, btnBandPascal, rozwin ? std::min(bandPascal->sizeHint().height(), height() / 3) : 0);
}

// Closing unbinds the grid, memo and combo before dropping SlownikWPF, so no control keeps
// pointing at its datasets. Opening builds a fresh TSlownikWPF over qrySlownik each time.
void TfrmSlownikWPF::RozwinSQLWykonania(bool rozwin) {
  btnBandSQLWykonania->setArrowType(rozwin ? Qt::DownArrow : Qt::RightArrow);
  if (!rozwin) {
    dbgKolumny->setDataset(nullptr);
    memSQLWykonania->setField(nullptr, QString());
    cbZRODLO->setField(nullptr, QString());
    SlownikWPF.reset();
    pnlSQLWykonania->setVisible(false);
    ustawWysokoscPaska(bandSQLWykonania, btnBandSQLWykonania, 0);
    return;
  }
  SlownikWPF = std::make_unique<TSlownikWPF>(qrySlownik);
  dbgKolumny->setDataset(&SlownikWPF->qryKolumny);
  auto kolumna = [this](const char* pole, const char* tytul, int szerokosc, bool tylkoOdczyt = false) {
    dbgKolumny->addColumn(QLatin1String(pole), QString::fromUtf8(tytul), szerokosc).readOnly = tylkoOdczyt;
  };
  // Columns are rebuilt on each opening, because the grid gets a new dataset each time. TYPSPR,
  // OKRES, OPCJONALNA and NIEDRUKOWALNA are read-only cells, changed only through KlawiszKolumny's
  // pickers.
  dbgKolumny->setColumns({});
  kolumna("TYPSPR", "TYP WPF", 70, true);
  kolumna("R", "ROK „OD” + x", 90);
  kolumna("OKRES", "OKRES", 60, true);
  kolumna("WAZNY_OD", "WAŻNOŚĆ „OD”", 100);
  kolumna("WAZNY_DO", "WAŻNOŚĆ „DO”", 100);
  kolumna("KOLEJNOSC", "KOLEJNOŚĆ", 80);
  kolumna("TYTUL", "TYTUŁ", 160);
  kolumna("OPCJONALNA", "CZY OPCJONALNA", 110, true);
  kolumna("NIEDRUKOWALNA", "UKRYJ NA WYDRUKU", 120, true);
  memSQLWykonania->setField(&SlownikWPF->qrySQL, QStringLiteral("SQL"));
  cbZRODLO->setField(&SlownikWPF->qrySQL, QStringLiteral("ZRODLO"));
  cbZRODLO->setList(&memZrodla, QStringLiteral("WARTOSC"), QStringLiteral("NAZWA"));
  pnlSQLWykonania->setVisible(true);
  ustawWysokoscPaska(bandSQLWykonania, btnBandSQLWykonania, height() / 2);
}

// The global bottom-left corner of the current cell, where the pickers open. It is a null point
// when no cell is current or the grid is hidden, and callers then fall back to the window's
// centre.
QPoint TfrmSlownikWPF::pozycjaKomorki() const {
  const QModelIndex i = dbgKolumny->currentIndex();
  if (!i.isValid() || !dbgKolumny->isVisible()) return {};
  return dbgKolumny->viewport()->mapToGlobal(dbgKolumny->visualRect(i).bottomLeft());
}

// When WybierzZMenu is set, it chooses instead of the popup menu. The result is the index of the
// chosen entry, or −1 when the menu is dismissed.
int TfrmSlownikWPF::wybierz(const QStringList& pozycje) {
  const QPoint gdzie = pozycjaKomorki();
  if (WybierzZMenu) return WybierzZMenu(pozycje, gdzie);
  QMenu menu(this);
  for (const QString& p : pozycje) menu.addAction(p);
  QAction* a = menu.exec(gdzie.isNull() ? mapToGlobal(rect().center()) : gdzie);
  return a ? int(menu.actions().indexOf(a)) : -1;
}

// KlawiszKolumny only reaches this and UstawTakNie once it has checked that SlownikWPF exists. The
// column row is put into edit mode before the value is written.
void TfrmSlownikWPF::UstawTypSpr(const QString& typ) {
  gui::runGuarded([&] {
    db::Dataset& k = SlownikWPF->qryKolumny;
    k.edit();
    k.fieldByName(QStringLiteral("TYPSPR")).setValue(typ);
  });
}

void TfrmSlownikWPF::UstawTakNie(const QString& pole, const QString& wartosc) {
  gui::runGuarded([&] {
    db::Dataset& k = SlownikWPF->qryKolumny;
    k.edit();
    k.fieldByName(pole).setValue(wartosc);
  });
}

// Asks for the current column's period, starting from its stored value (empty on an empty column
// list). When WybierzOkresOkno is set, it chooses instead of the dialog, and a nullopt result
// leaves the field unchanged.
void TfrmSlownikWPF::WybierzOkres() {
  if (!SlownikWPF) return;
  db::Dataset& k = SlownikWPF->qryKolumny;
  const QString okres = k.isEmpty() ? QString() : k.fieldByName(QStringLiteral("OKRES")).asString();
  std::optional<QString> wybrany;
  const QPoint gdzie = pozycjaKomorki();
  if (WybierzOkresOkno) {
    wybrany = WybierzOkresOkno(okres, gdzie);
  } else {
    TSlownikWPFokresyOkno okno(this, okres, *SlownikWPF);
    okno.adjustSize();
    // under the cell, above it when it would leave the screen, centred without a cell
    QPoint p = gdzie;
    // Example: when the cell's corner is 40 pixels above the screen's bottom and the dialog is 300
    // high, it is moved up by its own height plus the cell's height, so it opens above the cell.
    if (p.isNull()) {
      p = mapToGlobal(rect().center()) - QPoint(okno.width() / 2, okno.height() / 2);
    } else if (const QScreen* ekran = QGuiApplication::screenAt(p);
               ekran && p.y() + okno.height() > ekran->availableGeometry().bottom()) {
      p.ry() -= okno.height() + dbgKolumny->visualRect(dbgKolumny->currentIndex()).height();
    }
    okno.move(p);
    if (okno.exec() == QDialog::Accepted) wybrany = okno.Wynik();
  }
  if (!wybrany) return;
  gui::runGuarded([&] {
    k.edit();
    k.fieldByName(QStringLiteral("OKRES")).setValue(*wybrany);
  });
}

// Returns true when the key was consumed. Typing "t" on OPCJONALNA stores "T" directly; "x",
// Backspace or Delete open the TAK/NIE menu; Enter (code 13) is neither a character nor a
// deletion, so the grid handles it.
bool TfrmSlownikWPF::KlawiszKolumny(int klawisz, const QString& tekst) {
  if (!SlownikWPF || !dbgKolumny->currentIndex().isValid()) return false;
  const int c = dbgKolumny->currentIndex().column();
  if (c < 0 || size_t(c) >= dbgKolumny->columns().size()) return false;
  const QString pole = dbgKolumny->columns()[size_t(c)].fieldName;
  const ushort kod = tekst.isEmpty() ? 0 : tekst[0].unicode();
  // Only codes 32 to 254 count as typed characters, so control keys and arrows pass through to the
  // grid.
  const bool znak = kod >= 32 && kod <= 254;
  const bool kasowanie = klawisz == Qt::Key_Backspace || klawisz == Qt::Key_Delete;
  if (pole == QLatin1String("OPCJONALNA") || pole == QLatin1String("NIEDRUKOWALNA")) {
    const QString litera = tekst.toUpper();
    if (litera == QLatin1String("T") || litera == QLatin1String("N")) {
      UstawTakNie(pole, litera);
      return true;
    }
    if (!znak && !kasowanie) return false;
    const int w = wybierz({QStringLiteral("TAK"), QStringLiteral("NIE")});
    if (w >= 0) UstawTakNie(pole, w == 0 ? QStringLiteral("T") : QStringLiteral("N"));
    return true;
  }
  if (pole == QLatin1String("TYPSPR") && (znak || kasowanie)) {
    const int w = wybierz({QStringLiteral("PW"), QStringLiteral("KW")});
    if (w >= 0) UstawTypSpr(w == 0 ? QStringLiteral("PW") : QStringLiteral("KW"));
    return true;
  }
  if (pole == QLatin1String("OKRES") && (znak || kasowanie)) {
    WybierzOkres();
    return true;
  }
  return false;
}

// Ctrl and Alt combinations are not intercepted, so grid shortcuts keep working.
bool TfrmSlownikWPF::eventFilter(QObject* o, QEvent* e) {
  // starting to edit a statement saves the column edited meanwhile
  if ((o == memSQLWykonania || o == cbZRODLO) && e->type() == QEvent::FocusIn && SlownikWPF)
    gui::runGuarded([this] { SlownikWPF->qryKolumny.checkBrowseMode(); });
  if (o == dbgKolumny && e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && KlawiszKolumny(k->key(), k->text())) return true;
  }
  return QDialog::eventFilter(o, e);
}

// ------------------------------------------------------------------ closing

bool TfrmSlownikWPF::Zamknij() {
  // Safe to call more than once: closeEvent and reject both call it, and after the first success
  // it does nothing.
  if (zamkniete_) return true;
  // Any edit still pending is posted first. If the post fails, runGuarded reports it and the
  // window stays open.
  if (!gui::runGuarded([this] { qrySlownik.checkBrowseMode(); })) return false;
  if (SlownikWPF && !gui::runGuarded([this] {
        SlownikWPF->qryKolumny.checkBrowseMode();
        SlownikWPF->qrySQL.checkBrowseMode();
      }))
    return false;
  // Teardown order: controls are unbound and the helper is dropped before qrySlownik closes, and
  // the commit comes after the main dataset is closed.
  return gui::runGuarded([this] {
    dbgKolumny->setDataset(nullptr);
    memSQLWykonania->setField(nullptr, QString());
    cbZRODLO->setField(nullptr, QString());
    SlownikWPF.reset();
    qrySlownik.close();
    Polaczenie().commit();
    qryRodzice.close();
    qryOstatnie.close();
    zamkniete_ = true;
  });
}

void TfrmSlownikWPF::closeEvent(QCloseEvent* e) {
  if (!Zamknij()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Escape goes here rather than through closeEvent, so it too must ask Zamknij before the dialog
// closes.
void TfrmSlownikWPF::reject() {
  if (Zamknij()) QDialog::reject();
}

// ------------------------------------------------------------------ entry

namespace fmSlownikWPF {

// The hourglass is shown only while the window is being built; its scope ends before the modal
// loop starts.
void PokazSlownikWPF() {
  std::unique_ptr<TfrmSlownikWPF> okno;
  {
    TKlepsydra klepsydra;
    okno = std::make_unique<TfrmSlownikWPF>(MainForm());
  }
  okno->exec();
}

}  // namespace fmSlownikWPF
