/*
 * Builds the multi-year forecast window: a tabbed dialog over a TdtmWPF data module whose version
 * list (qryProg) decides which forecast the forecast, indicator and control-value grids show. The
 * constructor builds every widget and installs filter, scroll, post and cell-style handlers on the
 * module's datasets; the destructor removes them, because the module outlives the window. Workflow
 * buttons ask for confirmation, run a status action through fmWPF::WykonajAkcje and refresh the
 * list on the same version. idWczytanej_ holds the version loaded into the data pages, and -1
 * makes WczytajWybrana reload on the next data page. wczytywanie_ counts loading blocks, during
 * which the selection and scroll handlers skip their work; saving goes through dm_.Zapisz, and
 * leaving for the list page or closing asks to save pending changes.
 */
#include "korvex/forecast/fmWPF.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "common/Util.h"
#include "korvex/forecast/KwotyWPF.h"
#include "korvex/forecast/Wejscia.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "korvex/shell/fmDBRichEditor.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Rtf.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Prefix for save-error messages: every caller appends the exception text and a closing brace,
// matching the opening brace this text ends with.
const QString kBladZapisu =
    QStringLiteral("Wystąpił błąd w czasie zapisywania danych. Zmiany nie zostały zapisane do bazy danych. \r\n\r\n{");

QPushButton* przycisk(const QString& tekst, QWidget* rodzic) { return new QPushButton(tekst, rodzic); }

// Reads the named field of the dataset's current row as trimmed text. A missing field gives an
// empty string, so the comparisons with "T", "0" or "1" elsewhere treat an absent column as not
// set.
QString tekstPola(db::Dataset& ds, const char* pole) {
  db::Field* f = ds.findField(QLatin1String(pole));
  return f ? f->value().toString().trimmed() : QString();
}

// The value cells of a forecast grid after the two fixed columns, as TekstKomorki says.
class TDelegatKwot : public QStyledItemDelegate {
 public:
  // The grid becomes the delegate's Qt parent and deletes it. poleAutosumy names the field holding
  // the auto-sum type; p100 turns on the TAK/NIE display of the P100 row; tylkoPuste makes the
  // delegate only blank cells.
  TDelegatKwot(gui::DbGrid* siatka, QString poleAutosumy, bool p100, bool tylkoPuste)
      : QStyledItemDelegate(siatka), siatka_(siatka), poleAutosumy_(std::move(poleAutosumy)), p100_(p100), tylkoPuste_(tylkoPuste) {}

 protected:
  // Sets only the displayed text of a cell; the value in the dataset is left as it is.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    db::Dataset* ds = siatka_->dataset();
    // Columns 0 and 1 are the code and name, so only amount columns are handled. A row index past
    // the dataset's row count keeps the default text.
    if (!ds || !ds->isActive() || i.column() < 2 || i.row() >= ds->rowCount()) return;
    db::Field* f = siatka_->datasetModel()->fieldAt(i.column());
    if (!f) return;
    // Ties the dataset to the painted row for this scope, so the tekstPola reads below take that
    // row's values and not the current row's.
    db::Dataset::RowContext ctx(*ds, i.row());
    const QString alias = tekstPola(*ds, "ID_ALIAS");
    const bool puste = tekstPola(*ds, "CZY_PUSTE_KWOTY") == QLatin1String("T");
    // tekstPola takes a C string, so the field name is converted to Latin-1. A missing or
    // non-numeric value gives 0, which matches no auto-sum case.
    const int autosuma = tekstPola(*ds, poleAutosumy_.toLatin1().constData()).toInt();
    // Indicator grid mode: a cell is blanked when its row has empty amounts or auto-sum type 1;
    // any other cell keeps its formatted amount.
    if (tylkoPuste_) {
      if (puste || autosuma == 1) o->text.clear();
      return;
    }
    // A nullopt result keeps the amount as the grid formatted it.
    if (const auto t = fmWPF::TekstKomorki(alias, puste, autosuma, KwotyWPF::Kwota(f->value()), p100_)) o->text = *t;
  }

 private:
  gui::DbGrid* siatka_;
  QString poleAutosumy_;
  bool p100_, tylkoPuste_;
};

// The list's scroll handler detached for a block; its filter stays in force.
class BezPrzewijania {
 public:
  // The handler is moved out and cleared, so navigation inside the block fires nothing. The
  // destructor moves it back even when an exception leaves the block. Copying is deleted because
  // two guards over one dataset would each restore a handler.
  explicit BezPrzewijania(db::Dataset& ds) : ds_(ds), obsluga_(std::move(ds.afterScroll)) { ds_.afterScroll = nullptr; }
  ~BezPrzewijania() { ds_.afterScroll = std::move(obsluga_); }
  BezPrzewijania(const BezPrzewijania&) = delete;
  BezPrzewijania& operator=(const BezPrzewijania&) = delete;

 private:
  db::Dataset& ds_;
  db::DatasetNotify obsluga_;
};

}  // namespace

// Builds the amount delegate and wires its editor closing to an immediate post of the row.
QStyledItemDelegate* fmWPF::DelegatKwot(gui::DbGrid* siatka, const QString& poleAutosumy, bool p100, bool tylkoPuste) {
  auto* d = new TDelegatKwot(siatka, poleAutosumy, p100, tylkoPuste);
  // Enter posts the row at once, so the sums and formulas follow the typed amount
  QObject::connect(d, &QAbstractItemDelegate::closeEditor, siatka, [siatka](QWidget*, QAbstractItemDelegate::EndEditHint h) {
    db::Dataset* ds = siatka->dataset();
    // RevertModelCache means the edit was cancelled, so nothing is posted. Nothing is posted
    // either when the grid has no dataset or the dataset is not in edit.
    if (h == QAbstractItemDelegate::RevertModelCache || !ds || !ds->isEditing()) return;
    try {
      // SilentAbort is swallowed, because a handler has already stopped the post on purpose. Any
      // other error is shown, and the row stays in edit with the typed value.
      ds->post();
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
      gui::messageBox().show(QString::fromUtf8(e.what()), QStringLiteral("BŁĄD"));
    }
  });
  return d;
}

namespace {

// Years of a version's list row.
int rokPola(db::Dataset& ds, const char* pole) { return tekstPola(ds, pole).toInt(); }

}  // namespace

namespace fmWPF {
// The order of checks sets the priority. With p100 on, the P100 row shows TAK for any amount at or
// above zero and NIE below it, even when its amounts are flagged empty. Otherwise, empty-amount
// rows show an empty text, and auto-sum type 1 shows TAK for a non-zero amount. Example: alias
// "S1", not empty, type 1, amount 0 gives "NIE". Every other case returns nullopt and keeps the
// amount.
std::optional<QString> TekstKomorki(const QString& alias, bool pusteKwoty, int autosumaTyp, Currency kwota, bool p100) {
  if (p100 && alias == QLatin1String("P100")) return kwota >= Currency() ? QStringLiteral("TAK") : QStringLiteral("NIE");
  if (pusteKwoty) return QString();
  if (autosumaTyp == 1) return kwota.isZero() ? QStringLiteral("NIE") : QStringLiteral("TAK");
  return std::nullopt;
}

// Trimmed so that space-padded values still match. Only "PW" and "KW" give true.
bool JestUchwalaWPF(const QString& typSpr) {
  const QString t = typSpr.trimmed();
  return t == QLatin1String("PW") || t == QLatin1String("KW");
}
}  // namespace fmWPF

// qryUwagi is opened on qryProg's connection, so the DB.commit and DB.rollback calls in the notes
// editor act on its changes too.
TfrmWPF::TfrmWPF(TdtmWPF& dm, QWidget* parent) : QDialog(parent), dm_(dm), qryUwagi(dm.qryProg.connection()) {
  setWindowTitle(QStringLiteral("Wieloletnia Prognoza Finansowa"));
  // The list is refreshed only when DolaczWersjeBezUchwaly reports that it added something and the
  // list is already open.
  db::Connection& DB = dm_.qryProg.connection();
  // 1. the old versions without a resolution, once per database
  if (fmWPF::DolaczWersjeBezUchwaly(DB) && dm_.qryProg.isActive()) dm_.qryProg.refresh();
  // The wait window lives as long as this local object, that is, until the constructor ends.
  fmCzekajObliczenia::Czekaj czekaj(QStringLiteral("Otwieranie modułu..."));
  // Read once: every administrator check in the window uses this value.
  admin_ = Util::TrybAdministratora();

  auto* glowny = new QVBoxLayout(this);
  // ---- top panel
  auto* gora = new QHBoxLayout;
  lblUchwala = new QLabel(this);
  lblWersja = new QLabel(this);
  gora->addWidget(lblUchwala, 1);
  gora->addWidget(lblWersja, 1);
  glowny->addLayout(gora);

  // Tab order matters: 0 is the version list, 1 the extra information, and 2 to 4 the data pages
  // (forecast, indicators, other indicators). PageControl1Change treats any index of 2 or more as
  // a data page.
  PageControl1 = new QTabWidget(this);
  glowny->addWidget(PageControl1, 1);

  // ---- "Wersje WPF"
  TabSheet3 = new QWidget;
  {
    auto* l = new QVBoxLayout(TabSheet3);
    l->addWidget(new QLabel(QStringLiteral("Wieloletnie Prognozy Finansowe"), TabSheet3));
    // The checkable group boxes work as bands: toggling one collapses or expands its contents
    // through UstawPasmo (connected further down).
    BandNewP = new QGroupBox(QStringLiteral("Nowy WPF"), TabSheet3);
    BandNewP->setCheckable(true);
    {
      auto* b = new QHBoxLayout(BandNewP);
      b->addWidget(new QLabel(QStringLiteral("Numer:")));
      Ed_Numer_NEW = new QLineEdit;
      // A version number takes at most 25 characters; years take at most 4.
      Ed_Numer_NEW->setMaxLength(25);
      b->addWidget(Ed_Numer_NEW);
      b->addWidget(new QLabel(QStringLiteral("Na lata:")));
      edOd = new QLineEdit;
      edOd->setMaxLength(4);
      // The start year is not typed: BandNewPExpand fills it from the budget year, and only the
      // end year can be edited.
      edOd->setEnabled(false);
      edDo = new QLineEdit;
      edDo->setMaxLength(4);
      b->addWidget(edOd);
      b->addWidget(new QLabel(QStringLiteral("-")));
      b->addWidget(edDo);
      BtCancelNew = przycisk(QStringLiteral("Anuluj"), BandNewP);
      btnNProgOk = przycisk(QStringLiteral("Ok"), BandNewP);
      b->addWidget(BtCancelNew);
      b->addWidget(btnNProgOk);
    }
    l->addWidget(BandNewP);
    BandEditP = new QGroupBox(QStringLiteral("Edytuj WPF"), TabSheet3);
    BandEditP->setCheckable(true);
    {
      auto* b = new QHBoxLayout(BandEditP);
      b->addWidget(new QLabel(QStringLiteral("Numer:")));
      dbeNrEdit = new QLineEdit;
      dbeNrEdit->setMaxLength(25);
      b->addWidget(dbeNrEdit);
      b->addWidget(new QLabel(QStringLiteral("Na lata:")));
      dbeOdEdit = new QLineEdit;
      dbeOdEdit->setMaxLength(4);
      dbeDoEdit = new QLineEdit;
      dbeDoEdit->setMaxLength(4);
      b->addWidget(dbeOdEdit);
      b->addWidget(new QLabel(QStringLiteral("-")));
      b->addWidget(dbeDoEdit);
      Button1 = przycisk(QStringLiteral("Anuluj"), BandEditP);
      Button2 = przycisk(QStringLiteral("Ok"), BandEditP);
      b->addWidget(Button1);
      b->addWidget(Button2);
    }
    l->addWidget(BandEditP);
    auto* akcje = new QHBoxLayout;
    BtZatw = przycisk(QStringLiteral("Zatwierdź"), TabSheet3);
    BtWeryf = przycisk(QStringLiteral("Weryfikuj (wer. ostat.)"), TabSheet3);
    BtInclude = przycisk(QStringLiteral("Włącz do uchwały"), TabSheet3);
    BtExclude = przycisk(QStringLiteral("Usuń z uchwały"), TabSheet3);
    BtDiscard = przycisk(QStringLiteral("Odrzuć"), TabSheet3);
    BtArchive = przycisk(QStringLiteral("Przenieś do archiwum"), TabSheet3);
    for (QPushButton* p : {BtZatw, BtWeryf, BtInclude, BtExclude, BtDiscard, BtArchive}) akcje->addWidget(p);
    akcje->addStretch();
    l->addLayout(akcje);
    // The version list shows qryProg read-only, one whole row selected at a time; its current row
    // drives everything else through afterScroll.
    JvDBUltimGrid1 = new gui::DbGrid(TabSheet3);
    JvDBUltimGrid1->setDataset(&dm_.qryProg);
    JvDBUltimGrid1->addColumn(QStringLiteral("NR"), QStringLiteral("Numer"), 160);
    JvDBUltimGrid1->addColumn(QStringLiteral("ROK_OD"), QStringLiteral("Rok rozpoczęcia"), 110);
    JvDBUltimGrid1->addColumn(QStringLiteral("ROK_DO"), QStringLiteral("Rok zakończenia"), 110);
    JvDBUltimGrid1->addColumn(QStringLiteral("WERSJA"), QStringLiteral("Wersja"), 70);
    JvDBUltimGrid1->addColumn(QStringLiteral("C_STATUS"), QStringLiteral("Status"), 180);
    JvDBUltimGrid1->setReadOnly(true);
    JvDBUltimGrid1->setRowSelect(true);
    l->addWidget(JvDBUltimGrid1, 1);
    auto* filtr = new QGroupBox(QStringLiteral("Pokaż prognozy: "), TabSheet3);
    auto* f = new QHBoxLayout(filtr);
    CBArchiveP = new QCheckBox(QStringLiteral("archiwalne"));
    CBAllP = new QCheckBox(QStringLiteral("Wszystkie"));
    CBRobP = new QCheckBox(QStringLiteral("robocze"));
    CBZatwP = new QCheckBox(QStringLiteral("zatwierdzone"));
    CBWeryfP = new QCheckBox(QStringLiteral("zweryfikowane"));
    CBAcceptedP = new QCheckBox(QStringLiteral("przyjęte"));
    CBRejectedP = new QCheckBox(QStringLiteral("odrzucone"));
    // Default filter: working, approved, verified and accepted versions are shown; archived,
    // rejected and "all" start unchecked.
    for (QCheckBox* c : {CBRobP, CBZatwP, CBWeryfP, CBAcceptedP}) c->setChecked(true);
    for (QCheckBox* c : {CBArchiveP, CBAllP, CBRobP, CBZatwP, CBWeryfP, CBAcceptedP, CBRejectedP}) f->addWidget(c);
    // Its visibility is set in UstawPrzyciski: only the administrator with the undo right, and
    // only for some resolution states, see it.
    Button3 = przycisk(QStringLiteral("!"), filtr);
    f->addWidget(Button3);
    l->addWidget(filtr);
  }
  PageControl1->addTab(TabSheet3, QStringLiteral("Wersje WPF"));

  // ---- "Informacje dodatkowe"
  TabSheet4 = new QWidget;
  {
    auto* l = new QGridLayout(TabSheet4);
    // The four labels get the authors and dates of the version from PodlaczInformacje and show "-"
    // when there is none.
    const char* etykiety[] = {"Sporządził:", "Zatwierdził:", "Zweryfikował:", "Ostatnio zmieniał:"};
    QLabel** pola[] = {&lblSporzadzil, &lblZatwierdzil, &lblZweryfikowal, &lblZmienial};
    for (int i = 0; i < 4; ++i) {
      l->addWidget(new QLabel(QString::fromUtf8(etykiety[i])), i, 0);
      *pola[i] = new QLabel(QStringLiteral("-"));
      l->addWidget(*pola[i], i, 1);
    }
    CofnijZatwierdzenieButton = przycisk(QStringLiteral("Cofnij zatwierdzenie!"), TabSheet4);
    l->addWidget(CofnijZatwierdzenieButton, 4, 0);
    Ed_Uwagi = new QTextEdit(TabSheet4);
    // The notes are shown read-only here; they are changed only through the rich-text editor
    // behind SpeedButtonUwagiEdit.
    Ed_Uwagi->setReadOnly(true);
    l->addWidget(Ed_Uwagi, 5, 0, 1, 3);
    SpeedButtonUwagiEdit = przycisk(QStringLiteral("Edytuj"), TabSheet4);
    l->addWidget(SpeedButtonUwagiEdit, 6, 0);
  }
  PageControl1->addTab(TabSheet4, QStringLiteral("Informacje dodatkowe"));

  // ---- "WPF"
  TabSheet1 = new QWidget;
  {
    auto* l = new QVBoxLayout(TabSheet1);
    l->addWidget(new QLabel(QStringLiteral("Wieloletnia Prognoza Finansowa"), TabSheet1));
    grdPrognoza = new gui::DbGrid(TabSheet1);
    grdPrognoza->setDataset(&dm_.memPrognoza);
    grdPrognoza->titleSort = false;
    l->addWidget(grdPrognoza, 1);
    // The SQL editor stays hidden until the administrator opens it with btnSQLE.
    mSQL = new QPlainTextEdit(TabSheet1);
    mSQL->setVisible(false);
    l->addWidget(mSQL);
    edNazwaPrognozy = new QLineEdit(TabSheet1);
    edNazwaPrognozy->setReadOnly(true);
    l->addWidget(edNazwaPrognozy);
    auto* p = new QHBoxLayout;
    btnPobDane = przycisk(QStringLiteral("Pobierz dane budżetowe"), TabSheet1);
    lblZRoku = new QLabel(QStringLiteral("z roku"), TabSheet1);
    cbRokPob = new QComboBox(TabSheet1);
    btnSQLE = przycisk(QStringLiteral("SQL Edit"), TabSheet1);
    btnSQLW = przycisk(QStringLiteral("Wyjdź"), TabSheet1);
    btnSQLZ = przycisk(QStringLiteral("Zapisz"), TabSheet1);
    btnWyliczProg = przycisk(QStringLiteral("Wylicz prognozę wg wskaźników"), TabSheet1);
    btnEksportBestia = przycisk(QStringLiteral("Eksport do Bestii"), TabSheet1);
    btnSQLW->setVisible(false);
    btnSQLZ->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnPobDane, lblZRoku, cbRokPob, btnSQLE, btnSQLW, btnSQLZ,
                                                      btnWyliczProg, btnEksportBestia})
      p->addWidget(w);
    p->addStretch();
    l->addLayout(p);
    przyciskiPrognozy_ = p;
  }
  PageControl1->addTab(TabSheet1, QStringLiteral("WPF"));

  // ---- "Wskaźniki"
  TabSheet5 = new QWidget;
  {
    auto* l = new QVBoxLayout(TabSheet5);
    l->addWidget(new QLabel(QStringLiteral("Wskaźniki"), TabSheet5));
    grdWskazniki = new gui::DbGrid(TabSheet5);
    grdWskazniki->setDataset(&dm_.memWskazniki);
    grdWskazniki->titleSort = false;
    l->addWidget(grdWskazniki, 1);
    edNazwaWskaznika = new QLineEdit(TabSheet5);
    edNazwaWskaznika->setReadOnly(true);
    l->addWidget(edNazwaWskaznika);
    auto* p = new QHBoxLayout;
    lblOdRoku = new QLabel(QStringLiteral("od roku"), TabSheet5);
    cbRokAuto = new QComboBox(TabSheet5);
    lblWskDef = new QLabel(QStringLiteral("Wartość domyślna wskaźnika:"), TabSheet5);
    vedWskDef = new QDoubleSpinBox(TabSheet5);
    vedWskDef->setDecimals(2);
    vedWskDef->setRange(-999999.99, 999999.99);
    vedWskDef->setSuffix(QStringLiteral(" %"));
    // The default value is set before valueChanged is connected, so building the window does not
    // push 100 into the data module.
    vedWskDef->setValue(100.0);
    btnWartDom = przycisk(QStringLiteral("Wypełni automatycznie wartością domyślną"), TabSheet5);
    btnWskG = przycisk(QStringLiteral("Wskaźniki grupowe"), TabSheet5);
    WskaznikiIndeksoweButton = przycisk(QStringLiteral("Wskaźniki indeksowe"), TabSheet5);
    for (QWidget* w : std::initializer_list<QWidget*>{lblOdRoku, cbRokAuto, lblWskDef, vedWskDef, btnWartDom, btnWskG,
                                                      WskaznikiIndeksoweButton})
      p->addWidget(w);
    p->addStretch();
    l->addLayout(p);
  }
  PageControl1->addTab(TabSheet5, QStringLiteral("Wskaźniki"));

  // ---- "Pozostałe wskaźniki"
  TabSheet2 = new QWidget;
  {
    auto* l = new QVBoxLayout(TabSheet2);
    l->addWidget(new QLabel(QStringLiteral("Pozostałe wskaźniki i relacje"), TabSheet2));
    grdWKontr = new gui::DbGrid(TabSheet2);
    grdWKontr->setDataset(&dm_.memWielkosciKontrolne);
    grdWKontr->setReadOnly(true);
    grdWKontr->titleSort = false;
    l->addWidget(grdWKontr, 1);
    auto* legenda = new QHBoxLayout;
    auto* probka = new QLabel(QStringLiteral("     "), TabSheet2);
    probka->setAutoFillBackground(true);
    // The same colour as the cell style of rows "1." and "2." in the other-indicators grid, so the
    // sample explains those cells.
    probka->setStyleSheet(QStringLiteral("background-color: #a6caf0"));
    legenda->addWidget(probka);
    legenda->addWidget(new QLabel(QStringLiteral("Szacowane wielkości wskaźników dla lat większych od roku projektowanego."),
                                  TabSheet2));
    legenda->addStretch();
    l->addLayout(legenda);
    auto* d = new QHBoxLayout;
    lblDlug = new QLabel(TabSheet2);
    edKwDlugu = new QLineEdit(TabSheet2);
    d->addWidget(lblDlug);
    d->addWidget(edKwDlugu);
    d->addStretch();
    l->addLayout(d);
  }
  PageControl1->addTab(TabSheet2, QStringLiteral("Pozostałe wskaźniki"));

  // ---- print settings panel
  pnlUstDruk = new QGroupBox(QStringLiteral("Opcje wydruku"), this);
  {
    auto* l = new QVBoxLayout(pnlUstDruk);
    auto* opcje = new QGroupBox(QStringLiteral(" OPCJE: "), pnlUstDruk);
    auto* o = new QVBoxLayout(opcje);
    cbxKG = new QCheckBox(QStringLiteral("Kwoty z groszami"));
    // Checked before the toggled handler is connected, so the rounding box starts enabled.
    cbxKG->setChecked(true);
    cbxSzacW = new QCheckBox(QStringLiteral("Szacowane wskaźniki"));
    WykonanieR_1NaWPFcheckbox = new QCheckBox(QStringLiteral("Przenieś ostatni rok z wykonania do WPF"));
    WskaznikiDrukujCheckBox = new QCheckBox(QStringLiteral("Drukuj stronę ze wskaźnikami"));
    ZaokragloneBezGroszyCheckBox = new QCheckBox(QStringLiteral("Kwoty zaokrąglane bez groszy"));
    for (QCheckBox* c : {cbxKG, cbxSzacW, WykonanieR_1NaWPFcheckbox, WskaznikiDrukujCheckBox, ZaokragloneBezGroszyCheckBox})
      o->addWidget(c);
    l->addWidget(opcje);
    auto* rodzaj = new QGroupBox(QStringLiteral(" WYBIERZ WYDRUK: "), pnlUstDruk);
    auto* r = new QVBoxLayout(rodzaj);
    OpcjeRodzaj = new QComboBox;
    OpcjeRodzaj->addItems({QStringLiteral("WPF"), QStringLiteral("Różnica WPF")});
    r->addWidget(OpcjeRodzaj);
    l->addWidget(rodzaj);
    auto* wyglad = new QGroupBox(QStringLiteral(" WYGLĄD: "), pnlUstDruk);
    auto* w = new QGridLayout(wyglad);
    w->addWidget(new QLabel(QStringLiteral("Rozmiar czcionki: ")), 0, 0);
    cbxRC = new QComboBox;
    // Font sizes 5 to 10 are offered; 8 is preselected.
    for (int i = 5; i <= 10; ++i) cbxRC->addItem(QString::number(i));
    cbxRC->setCurrentText(QStringLiteral("8"));
    w->addWidget(cbxRC, 0, 1);
    w->addWidget(new QLabel(QStringLiteral("Nagłówek: ")), 1, 0);
    edNag = new QLineEdit(QStringLiteral("Wieloletnia prognoza finansowa"));
    w->addWidget(edNag, 1, 1);
    cbxNS = new QCheckBox(QStringLiteral("Numeracja stron"));
    cbxNS->setChecked(true);
    cbxDW = new QCheckBox(QStringLiteral("Data wydruku"));
    cbxDW->setChecked(true);
    w->addWidget(cbxNS, 2, 0);
    w->addWidget(cbxDW, 2, 1);
    l->addWidget(wyglad);
    pnlUstDruk->adjustSize();
  }
  // the panel floats over the pages: it paints its own background
  pnlUstDruk->setAutoFillBackground(true);
  pnlUstDruk->setMinimumWidth(420);
  // The border rule picks the panel by its object name, so the nested group boxes do not inherit
  // the border.
  pnlUstDruk->setStyleSheet(QStringLiteral("QGroupBox#pnlUstDruk { border: 1px solid gray; }"));
  pnlUstDruk->setObjectName(QStringLiteral("pnlUstDruk"));
  // The print panel starts hidden; sbtnUstawWydruk toggles it and every page change hides it
  // again.
  pnlUstDruk->setVisible(false);

  // ---- bottom panel
  auto* dol = new QHBoxLayout;
  sbtnCopy = przycisk(QStringLiteral("Kopiuj do schowka"), this);
  sbtnDrukuj = przycisk(QStringLiteral("Drukuj"), this);
  sbtnUstawWydruk = przycisk(QStringLiteral("..."), this);
  sbtnUstawWydruk->setToolTip(QStringLiteral("Ustawienia wydruku"));
  btnZapisz = przycisk(QStringLiteral("Zapisz do bazy"), this);
  // Closing goes through reject and so through done, which offers to save pending changes.
  BitBtn1 = przycisk(QStringLiteral("&Zamknij"), this);
  for (QPushButton* p : {sbtnCopy, sbtnDrukuj, sbtnUstawWydruk}) dol->addWidget(p);
  dol->addStretch();
  dol->addWidget(btnZapisz);
  dol->addWidget(BitBtn1);
  glowny->addLayout(dol);
  dolnyPanel_ = dol;

  // ---- the resolution in the top panel
  {
    // Fills the top label from the resolution of the data module. Status 9 reads as accepted, 10
    // as archived, and any other as open; with no row the label stays empty.
    db::Statement u(DB, QStringLiteral("select NR_U, DATA_U, STATUS from KX_UCHWALY_N where ID_UCHWALY = :U"));
    u.setParam(QStringLiteral("U"), dm_.IdUchwaly());
    u.execute();
    if (u.next()) {
      const int st = u.value(2).toInt();
      const QString status = st == 9 ? QStringLiteral("przyjęta") : st == 10 ? QStringLiteral("archiwalna")
                                                                             : QStringLiteral("otwarta");
      lblUchwala->setText(QStringLiteral("Uchwała: %1 z dnia %2 %3")
                              .arg(u.value(0).toString().trimmed(), u.value(1).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                   status));
    }
  }

  // ---- 4.-9.
  btnSQLE->setVisible(admin_);
  // The window opens on the version list, so the data-page buttons and the print panel are hidden
  // until a data page is chosen.
  PageControl1->setCurrentIndex(0);
  for (QWidget* w : std::initializer_list<QWidget*>{btnZapisz, pnlUstDruk, sbtnCopy, sbtnDrukuj, sbtnUstawWydruk})
    w->setVisible(false);
  ZwinPasma();
  // The debt label names the year before the budget year: a budget year Y gives "Dług na koniec
  // roku" Y-1.
  lblDlug->setText(QStringLiteral("Dług na koniec roku ") + QString::number(dm_.Rok().toInt() - 1) + QStringLiteral(":"));
  // Computed once here; BandNewPExpand uses it as the default end year of a new version when it is
  // positive.
  rokKoncaPrzedsiewziec_ = fmWPF::RokKoncaPrzedsiewziec(DB, QDate::currentDate());

  // ---- the version list and its filter
  dm_.qryProg.onFilterRecord = [this](db::Dataset& ds, bool& ok) {
    ok = fmWPF::PokazWersje(FiltrWersji(), ds.fieldByName(QStringLiteral("STATUS")).value().toInt(),
                            !ds.fieldByName(QStringLiteral("DATAZATW")).isNull(),
                            !ds.fieldByName(QStringLiteral("DATAWERYF")).isNull());
  };
  dm_.qryProg.setFiltered(true);
  dm_.qryProg.first();
  // Installed after first(), so that positioning runs no handler; the closing UstawPrzyciski call
  // sets the buttons for the first row instead.
  dm_.qryProg.afterScroll = [this](db::Dataset&) { ZmianaWersji(); };
  for (QCheckBox* c : {CBArchiveP, CBAllP, CBRobP, CBZatwP, CBWeryfP, CBAcceptedP, CBRejectedP})
    connect(c, &QCheckBox::toggled, this, [this] {
      // The selected id is taken before refiltering. If the version is still visible after the
      // refilter, the cursor goes back to it; otherwise it stays where the refilter left it.
      const int id = IdWybranejWersji();
      dm_.qryProg.refilter();
      if (id > 0) dm_.qryProg.locate(QStringLiteral("ID_WPF_PROG"), id);
      UstawPrzyciski();
    });

  // ---- handlers
  connect(BtZatw, &QPushButton::clicked, this, &TfrmWPF::BtZatwClick);
  connect(BtWeryf, &QPushButton::clicked, this, &TfrmWPF::BtWeryfClick);
  connect(BtInclude, &QPushButton::clicked, this, &TfrmWPF::BtIncludeClick);
  connect(BtExclude, &QPushButton::clicked, this, &TfrmWPF::BtExcludeClick);
  connect(BtDiscard, &QPushButton::clicked, this, &TfrmWPF::BtDiscardClick);
  connect(BtArchive, &QPushButton::clicked, this, &TfrmWPF::BtArchiveClick);
  connect(CofnijZatwierdzenieButton, &QPushButton::clicked, this, &TfrmWPF::CofnijZatwierdzenieButtonClick);
  connect(Button3, &QPushButton::clicked, this, &TfrmWPF::Button3Click);
  // Expanding one band fills its fields, and each Expand routine unchecks the other band, so at
  // most one is open.
  connect(BandNewP, &QGroupBox::toggled, this, [this](bool on) {
    UstawPasmo(BandNewP, on);
    if (on) BandNewPExpand();
  });
  connect(BandEditP, &QGroupBox::toggled, this, [this](bool on) {
    UstawPasmo(BandEditP, on);
    if (on) BandEditPExpand();
  });
  // ZwinPasma ran before these connections existed, so no toggled signal hid the band contents;
  // these calls hide them explicitly.
  UstawPasmo(BandNewP, false);
  UstawPasmo(BandEditP, false);
  connect(BtCancelNew, &QPushButton::clicked, this, &TfrmWPF::BtCancelNewClick);
  connect(btnNProgOk, &QPushButton::clicked, this, &TfrmWPF::btnNProgOkClick);
  connect(Button1, &QPushButton::clicked, this, &TfrmWPF::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmWPF::Button2Click);
  connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmWPF::PageControl1Change);
  connect(btnZapisz, &QPushButton::clicked, this, &TfrmWPF::btnZapiszClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnPobDane, &QPushButton::clicked, this, &TfrmWPF::btnPobDaneClick);
  connect(btnWyliczProg, &QPushButton::clicked, this, &TfrmWPF::btnWyliczProgClick);
  connect(btnWartDom, &QPushButton::clicked, this, &TfrmWPF::btnWartDomClick);
  connect(btnWskG, &QPushButton::clicked, this, &TfrmWPF::btnWskGClick);
  connect(WskaznikiIndeksoweButton, &QPushButton::clicked, this, &TfrmWPF::WskaznikiIndeksoweButtonClick);
  connect(btnEksportBestia, &QPushButton::clicked, this, &TfrmWPF::btnEksportBestiaClick);
  connect(sbtnDrukuj, &QPushButton::clicked, this, &TfrmWPF::sbtnDrukujClick);
  connect(sbtnUstawWydruk, &QPushButton::clicked, this, [this] { sbtnUstawWydrukClick(); });
  connect(sbtnCopy, &QPushButton::clicked, this, [this] { dmMain::KopiujSiatkeDoSchowka(grdPrognoza); });
  connect(SpeedButtonUwagiEdit, &QPushButton::clicked, this, &TfrmWPF::SpeedButtonUwagiEditClick);
  connect(btnSQLE, &QPushButton::clicked, this, &TfrmWPF::btnSQLEClick);
  connect(btnSQLW, &QPushButton::clicked, this, &TfrmWPF::btnSQLWClick);
  connect(btnSQLZ, &QPushButton::clicked, this, &TfrmWPF::btnSQLZClick);
  // Every change of the spin box becomes the data module's default indicator value.
  connect(vedWskDef, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { dm_.UstawWskaznikDomyslny(Currency::fromDouble(v)); });
  // Unchecking amounts with grosze clears and disables rounding without grosze, with the rounding
  // box's signals blocked meanwhile. KwotyBezGroszy needs both boxes checked.
  connect(cbxKG, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) {
      const QSignalBlocker b(ZaokragloneBezGroszyCheckBox);
      ZaokragloneBezGroszyCheckBox->setChecked(false);
    }
    ZaokragloneBezGroszyCheckBox->setEnabled(on);
  });
  connect(edKwDlugu, &QLineEdit::textEdited, this, [this](const QString& t) {
    // A decimal comma becomes a dot before parsing, so "1234,50" sets 1234.50. Text that does not
    // parse leaves the module's amount unchanged. The recalculation waits for editingFinished
    // (edKwDluguExit).
    if (const auto k = Currency::parse(QString(t).replace(QLatin1Char(','), QLatin1Char('.')))) dm_.UstawKwoteDlugu(*k);
  });
  connect(edKwDlugu, &QLineEdit::editingFinished, this, &TfrmWPF::edKwDluguExit);
  connect(edKwDlugu, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
  connect(grdPrognoza->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& c, const QModelIndex& p) {
            // Selection changes made while data is loading are ignored, and so are cells beyond
            // the configured columns.
            if (!c.isValid() || wczytywanie_ > 0) return;
            const auto& kolumny = grdPrognoza->columns();
            if (c.column() >= int(kolumny.size())) return;
            if (c.column() != p.column()) {
              // A pending edit is posted before the module switches to the new column, so the
              // typed value lands in the column it was typed in.
              dm_.memPrognoza.checkBrowseMode();
              dm_.UstawKolumnePrognozy(kolumny[size_t(c.column())].fieldName);
            }
            UstawEdycjeSiatek();
          });
  connect(grdWskazniki->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& c, const QModelIndex& p) {
            if (!c.isValid() || wczytywanie_ > 0) return;
            const auto& kolumny = grdWskazniki->columns();
            if (c.column() >= int(kolumny.size())) return;
            if (c.column() != p.column()) {
              dm_.memWskazniki.checkBrowseMode();
              dm_.UstawKolumneWskaznikow(kolumny[size_t(c.column())].fieldName);
            }
            UstawEdycjeSiatek();
          });
  // an indicator typed back to the default value is the default again
  dm_.memWskazniki.beforePost = [this](db::Dataset& t) {
    // Skipped while the module is recalculating indicators itself.
    if (dm_.PrzeliczWskaznik()) return;
    db::Field* w = t.findField(dm_.KolumnaWskaznikow());
    db::Field* a = t.findField(KwotyWPF::PoleAtrybutu(dm_.KolumnaWskaznikow().toInt()));
    // Both the value field and the attribute field of the current column must exist and differ.
    // Example: with the default at 100, typing 100 into a cell whose attribute is -1 sets the
    // attribute to 0.
    if (!w || !a || w == a) return;
    if (a->value().toInt() == -1 && KwotyWPF::Kwota(w->value()) == dm_.WskaznikDomyslny()) a->setValue(0);
  };
  dm_.memWskazniki.afterPost = [this](db::Dataset&) {
    // Only user edits (not loading) of a working version mark it as changed.
    if (wczytywanie_ == 0 && dm_.JestRobocza()) dm_.UstawZmieniony(true);
  };
  dm_.memPrognoza.afterScroll = [this](db::Dataset& d) {
    edNazwaPrognozy->setText(tekstPola(d, "NAZWA"));
    // When the SQL editor is open, it follows the row: it shows the SQL stored in KX_S_WPF for the
    // row's ID.
    if (!mSQL->isHidden()) mSQL->setPlainText(dm_.KX_S_WPF.lookup(QStringLiteral("ID"), tekstPola(d, "ID"), QStringLiteral("SQL")).toString());
    if (wczytywanie_ == 0) UstawEdycjeSiatek();
  };
  dm_.memWskazniki.afterScroll = [this](db::Dataset& d) {
    edNazwaWskaznika->setText(tekstPola(d, "NAZWA"));
    if (wczytywanie_ == 0) UstawEdycjeSiatek();
  };
  grdPrognoza->installEventFilter(this);
  grdWskazniki->installEventFilter(this);
  // The forecast grid shows P100 as TAK/NIE and auto-sum cells as TAK/NIE; the indicator grid only
  // blanks empty and auto-sum cells.
  grdPrognoza->setItemDelegate(fmWPF::DelegatKwot(grdPrognoza, QStringLiteral("AUTOSUMA_TYP"), true, false));
  grdWskazniki->setItemDelegate(fmWPF::DelegatKwot(grdWskazniki, QStringLiteral("AUTOSUMA_TYP"), false, true));
  // Level-0 rows are bold. Only columns whose names start with "20" (the year columns) are
  // coloured: empty-amount rows get the button colour, and otherwise the interpreter's colours
  // apply when it returns true.
  grdPrognoza->setCellStyle([this](db::Dataset& ds, const db::Field& f, int, gui::CellStyle& st) {
    if (tekstPola(ds, "POZIOM") == QLatin1String("0")) st.bold = true;
    if (!f.name().startsWith(QLatin1String("20"))) return;
    if (tekstPola(ds, "CZY_PUSTE_KWOTY") == QLatin1String("T")) {
      st.background = palette().color(st.selected ? QPalette::Highlight : QPalette::Button);
      return;
    }
    QColor tlo, czcionka;
    if (dm_.Interpreter().KolorKomorki(f.name(), tekstPola(ds, "ID_ALIAS"), st.selected, tlo, czcionka)) {
      st.background = tlo;
      st.foreground = czcionka;
    }
  });
  // In the amount columns, SUMA 2 gets the inactive window colour and SUMA above 2 the button
  // colour, unless the cell is selected. The interpreter's colours, when it returns true, override
  // both.
  grdWskazniki->setCellStyle([this](db::Dataset& ds, const db::Field& f, int kolumna, gui::CellStyle& st) {
    if (tekstPola(ds, "POZIOM") == QLatin1String("0")) st.bold = true;
    if (kolumna < 2) return;
    const int suma = tekstPola(ds, "SUMA").toInt();
    if (tekstPola(ds, "CZY_PUSTE_KWOTY") == QLatin1String("T"))
      st.background = palette().color(QPalette::Button);
    else if (suma == 2)
      st.background = st.selected ? palette().color(QPalette::Highlight) : palette().color(QPalette::Inactive, QPalette::Window);
    else if (suma > 2)
      st.background = palette().color(st.selected ? QPalette::Highlight : QPalette::Button);
    QColor tlo, czcionka;
    if (dm_.Interpreter().KolorKomorki(f.name(), tekstPola(ds, "ID_ALIAS"), st.selected, tlo, czcionka)) {
      st.background = tlo;
      st.foreground = czcionka;
    }
  });
  grdWKontr->setCellStyle([this](db::Dataset& ds, const db::Field&, int kolumna, gui::CellStyle& st) {
    const QString lp = tekstPola(ds, "LP");
    // In the amount columns, rows "1." and "2." get the light blue of the legend sample, or the
    // highlight colour when selected.
    if (kolumna >= 2 && (lp == QLatin1String("1.") || lp == QLatin1String("2.")))
      st.background = st.selected ? palette().color(QPalette::Highlight) : QColor(0xA6, 0xCA, 0xF0);
  });

  // Loads the notes of one version; the update table and key let the rich-text editor write UWAGI
  // back.
  qryUwagi.setSql(QStringLiteral("select ID_WPF_PROG, UWAGI from KX_WPF_PROG where ID_WPF_PROG = :ID"));
  qryUwagi.setUpdateTable(QStringLiteral("KX_WPF_PROG"), QStringLiteral("ID_WPF_PROG"));

  resize(1100, 700);
  UstawPrzyciski();
}

TfrmWPF::~TfrmWPF() {
  // the data module outlives the window: its handlers must not call into it
  dm_.qryProg.afterScroll = nullptr;
  // The filter is switched off before its handler is cleared, so no later refilter calls an empty
  // handler.
  dm_.qryProg.setFiltered(false);
  dm_.qryProg.onFilterRecord = nullptr;
  dm_.memPrognoza.afterScroll = nullptr;
  dm_.memWskazniki.afterScroll = nullptr;
  dm_.memWskazniki.beforePost = nullptr;
  dm_.memWskazniki.afterPost = nullptr;
}

// Makes each whole grid read-only or editable from its current row and its current column.
void TfrmWPF::UstawEdycjeSiatek() {
  // the cell decides: a version that is not working, a row without amounts, a computed cell
  const auto tylkoOdczyt = [this](db::Dataset& t, const QString& pole, bool wskaznik) {
    if (!dm_.JestRobocza() || !t.isActive() || t.isEmpty()) return true;
    // A row already in edit stays editable, so a pending value can still be finished.
    if (t.isEditing()) return false;
    if (tekstPola(t, "CZY_PUSTE_KWOTY") == QLatin1String("T")) return true;
    // In the indicator grid only rows with SUMA "1" are typed in; a missing SUMA also counts as
    // read-only.
    if (wskaznik && tekstPola(t, "SUMA") != QLatin1String("1")) return true;
    // Columns other than the year columns, and cells the interpreter locks for the row's alias,
    // are read-only.
    return !pole.startsWith(QLatin1String("20")) || dm_.Interpreter().KomorkaZablokowana(pole, tekstPola(t, "ID_ALIAS"));
  };
  grdPrognoza->setReadOnly(tylkoOdczyt(dm_.memPrognoza, dm_.KolumnaPrognozy(), false));
  grdWskazniki->setReadOnly(tylkoOdczyt(dm_.memWskazniki, dm_.KolumnaWskaznikow(), true));
}

// ------------------------------------------------------------------ state

int TfrmWPF::RokOd() { return JestWersja() ? rokPola(dm_.qryProg, "ROK_OD") : 0; }
// Returns 0 when no version is selected, like RokOd.
int TfrmWPF::RokDo() { return JestWersja() ? rokPola(dm_.qryProg, "ROK_DO") : 0; }

bool TfrmWPF::JestWersja() const { return dm_.qryProg.isActive() && !dm_.qryProg.isEmpty(); }

// Returns 0 when no version is selected; callers treat any id up to 0 as none.
int TfrmWPF::IdWybranejWersji() const {
  return JestWersja() ? dm_.qryProg.fieldByName(QStringLiteral("ID_WPF_PROG")).value().toInt() : 0;
}

fmWPF::TFiltrWersjiWPF TfrmWPF::FiltrWersji() const {
  fmWPF::TFiltrWersjiWPF f;
  f.Wszystkie = CBAllP->isChecked();
  f.Robocze = CBRobP->isChecked();
  f.Zatwierdzone = CBZatwP->isChecked();
  f.Zweryfikowane = CBWeryfP->isChecked();
  f.Przyjete = CBAcceptedP->isChecked();
  f.Odrzucone = CBRejectedP->isChecked();
  f.Archiwalne = CBArchiveP->isChecked();
  return f;
}

// Collects the flags for PrzyciskiWPF. The version part comes from the current list row. U is true
// only when the resolution row exists with a non-null status. A counts the resolution's versions
// with STATUS 9. The rights come from the fmWPF checks, and two queries run on every call.
fmWPF::TStanWersjiWPF TfrmWPF::StanWersji() {
  fmWPF::TStanWersjiWPF s;
  db::Connection& DB = dm_.qryProg.connection();
  s.V = JestWersja();
  if (s.V) {
    s.S = dm_.qryProg.fieldByName(QStringLiteral("STATUS")).value().toInt();
    s.Z = !dm_.qryProg.fieldByName(QStringLiteral("DATAZATW")).isNull();
    s.W = !dm_.qryProg.fieldByName(QStringLiteral("DATAWERYF")).isNull();
  }
  const QVariantMap u{{QStringLiteral("U"), dm_.IdUchwaly()}};
  const QVariant us = DB.value(QStringLiteral("select STATUS from KX_UCHWALY_N where ID_UCHWALY = :U"), u);
  s.U = us.isValid() && !us.isNull();
  s.US = us.toInt();
  s.A = DB.value(QStringLiteral("select count(1) from KX_WPF_PROG where ID_UCHWALY = :U and STATUS = 9"), u).toInt();
  s.Admin = admin_;
  s.Zapis = fmWPF::PrawoZmianyWPF();
  s.Zatwierdzanie = fmWPF::PrawoZatwierdzaniaWPF();
  s.Operator = fmWPF::PrawoCofaniaWPF();
  return s;
}

void TfrmWPF::UstawPrzyciski() {
  const fmWPF::TStanWersjiWPF s = StanWersji();
  const fmWPF::TPrzyciskiWPF p = fmWPF::PrzyciskiWPF(s);
  // The four data and information tabs are hidden as one group unless the state allows pages.
  for (QWidget* t : {TabSheet4, TabSheet1, TabSheet5, TabSheet2}) PageControl1->setTabVisible(PageControl1->indexOf(t), p.Strony);
  BtZatw->setEnabled(p.Zatwierdz);
  BtWeryf->setEnabled(p.Weryfikuj);
  BtInclude->setEnabled(p.Wlacz);
  BtExclude->setEnabled(p.Usun);
  BtDiscard->setEnabled(p.Odrzuc);
  // Archiving is allowed exactly when discarding is.
  BtArchive->setEnabled(p.Odrzuc);
  for (QWidget* w : std::initializer_list<QWidget*>{btnPobDane, btnWyliczProg, btnWskG, WskaznikiIndeksoweButton, lblZRoku,
                                                    cbRokPob, btnWartDom, lblOdRoku, cbRokAuto, lblWskDef, vedWskDef,
                                                    btnZapisz, edKwDlugu})
    w->setEnabled(p.Edycja);
  BandEditP->setEnabled(p.EdytujWPF);
  // A new version is allowed only while the resolution has no version with STATUS 9 and the user
  // has the save right.
  BandNewP->setEnabled(s.A == 0 && s.Zapis);
  SpeedButtonUwagiEdit->setEnabled(s.Zapis);
  // the administrator word alone is no right: the users' administrator only
  Button3->setVisible(admin_ && s.Operator && (s.US == 0 || s.US == 9));
  lblWersja->setText(s.V ? QStringLiteral("WPF: %1 %2").arg(tekstPola(dm_.qryProg, "NR"), tekstPola(dm_.qryProg, "C_STATUS"))
                         : QStringLiteral("WPF:"));
  UstawCofnijZatwierdzenie();
}

void TfrmWPF::UstawCofnijZatwierdzenie() {
  // Computes the state again, so its two queries run once more.
  CofnijZatwierdzenieButton->setVisible(fmWPF::PrzyciskiWPF(StanWersji()).CofnijZatwierdzenie);
}

// Runs on each move in the version list: the buttons follow the new row, and the bands collapse so
// the edit band never shows the previous row's values.
void TfrmWPF::ZmianaWersji() {
  UstawPrzyciski();
  ZwinPasma();
}

// A collapsed band is drawn flat, and all its descendant widgets are hidden or shown together.
void TfrmWPF::UstawPasmo(QGroupBox* pasmo, bool rozwiniete) {
  pasmo->setFlat(!rozwiniete);
  for (QWidget* w : pasmo->findChildren<QWidget*>()) w->setVisible(rozwiniete);
}

void TfrmWPF::ZwinPasma() {
  BandNewP->setChecked(false);
  BandEditP->setChecked(false);
}

void TfrmWPF::OdswiezListe(int idWersji) {
  {
    // the filter stays: only the scroll handler waits until the list is in place
    BezPrzewijania z(dm_.qryProg);
    dm_.qryProg.refresh();
    // An id of 0 or less, or one the filter hides or the refresh removed, puts the cursor on the
    // first row.
    if (idWersji <= 0 || !dm_.qryProg.locate(QStringLiteral("ID_WPF_PROG"), idWersji)) dm_.qryProg.first();
  }
  // The scroll handler was detached during the refresh, so the state is updated once here.
  ZmianaWersji();
}

// ------------------------------------------------------------------ workflow

bool TfrmWPF::Akcja(fmWPF::TAkcjaWPF akcja, const QString& pytanie) {
  // Returns false without asking when no version is selected.
  if (!JestWersja()) return false;
  if (gui::messageBox().show(pytanie, QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return false;
  const int id = IdWybranejWersji();
  // The result of the action is returned; the list is refreshed whether or not it succeeded.
  const bool ok = fmWPF::WykonajAkcje(dm_.qryProg.connection(), id, akcja, Sesja().UserID);
  OdswiezListe(id);
  if (id == idWczytanej_) idWczytanej_ = -1;  // its state changed: the next data page reloads it
  return ok;
}

void TfrmWPF::BtZatwClick() {
  if (!JestWersja()) return;
  const int id = IdWybranejWersji();
  // Changes count only when the selected version is the one open in the data module and it is
  // marked changed.
  const bool zmiany = id == dm_.IdWersji() && dm_.JestZmieniony();
  QString pytanie = zmiany ? QStringLiteral("Czy chcesz zapisać dokonane zmiany w bazie danych i zatwierdzić wybraną prognozę?")
                           : QStringLiteral("Czy jesteś pewien, że chcesz zatwierdzić wybraną prognozę?");
  // the question opens another version in the execution module: the data pages reload then
  if (id != idWczytanej_) idWczytanej_ = -1;
  // A warning about zero amounts in "wydatki bieżące razem" rows is put before the question.
  if (dm_.Wykonanie().MaZeroweS100(id))
    pytanie = QStringLiteral("UWAGA: W prognozie znaleziono pozycje \"wydatki bieżące razem\" z zerową kwotą!\r\n\r\n") + pytanie;
  if (gui::messageBox().show(pytanie, QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes) return;
  if (zmiany) {
    // A failed save returns before approving; the error is shown by the save.
    try {
      dm_.Zapisz(true);
    } catch (const std::exception&) {
      return;  // shown by the save; the version stays open
    }
  }
  // The approval result is not checked; the list is refreshed on the same version in any case.
  fmWPF::WykonajAkcje(dm_.qryProg.connection(), id, fmWPF::TAkcjaWPF::Zatwierdz, Sesja().UserID);
  OdswiezListe(id);
  if (id == idWczytanej_) idWczytanej_ = -1;
}

void TfrmWPF::BtWeryfClick() {
  Akcja(fmWPF::TAkcjaWPF::Weryfikuj, QStringLiteral("Czy jesteś pewien, że chcesz wstępnie przyjąć wybraną prognozę ?"));
}

void TfrmWPF::BtIncludeClick() {
  Akcja(fmWPF::TAkcjaWPF::Wlacz,
        QStringLiteral("Czy jesteś pewien, że chcesz włączyć wybrany projekt prognozy do uchwały?"));
}

void TfrmWPF::BtExcludeClick() {
  Akcja(fmWPF::TAkcjaWPF::Usun, QStringLiteral("Czy jesteś pewien, że chcesz usunąć wybrany projekt prognozy z uchwały ?"));
}

void TfrmWPF::BtDiscardClick() {
  Akcja(fmWPF::TAkcjaWPF::Odrzuc,
        QStringLiteral("Operacja jest nieodwracalna! Czy jesteś pewien, że chcesz odrzucić wybraną prognozę ?"));
}

void TfrmWPF::BtArchiveClick() {
  Akcja(fmWPF::TAkcjaWPF::Archiwizuj, QStringLiteral("Czy jesteś pewien, że chcesz przenieść wybraną prognozę do archiwum?"));
}

void TfrmWPF::CofnijZatwierdzenieButtonClick() {
  // Only the administrator may undo an approval.
  if (!JestWersja() || !admin_) return;
  if (gui::messageBox().show(QStringLiteral("Status \"zatwierdzona\" dla wybranej prognozy zostanie zniesiony!\r\nPrognoza "
                                            "otrzyma status \"otwarta\".\r\nCzy chcesz kontynuować ?"),
                             QString(), gui::MsgIcon::Question, gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  const int id = IdWybranejWersji();
  fmWPF::WykonajAkcje(dm_.qryProg.connection(), id, fmWPF::TAkcjaWPF::CofnijZatwierdzenie, Sesja().UserID);
  OdswiezListe(id);
  if (id == idWczytanej_) idWczytanej_ = -1;
}

void TfrmWPF::Button3Click() {
  if (!admin_) return;
  if (gui::messageBox().show(QStringLiteral("Status \"uchwalona\" zostanie zniesiony!!!\nTa operacja jest niebezpieczna "
                                            "!!!\n\nCzy chcesz kontynuować ?"),
                             QString(), gui::MsgIcon::Question, gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  const int id = IdWybranejWersji();
  // Undoes the resolution of the data module, not the selected version. idWczytanej_ is reset on
  // every call because any version of that resolution may change.
  fmWPF::CofnijUchwalenie(dm_.qryProg.connection(), dm_.IdUchwaly());
  OdswiezListe(id);
  idWczytanej_ = -1;
}

// ------------------------------------------------------------------ new and edited versions

void TfrmWPF::BandNewPExpand() {
  // Start year is the budget year. The end year is the computed project end year when positive,
  // otherwise start plus 3: budget year Y gives Y to Y+3.
  const int rokB = dm_.Rok().toInt();
  edOd->setText(QString::number(rokB));
  edDo->setText(QString::number(rokKoncaPrzedsiewziec_ > 0 ? rokKoncaPrzedsiewziec_ : rokB + 3));
  BandEditP->setChecked(false);
}

void TfrmWPF::BtCancelNewClick() {
  Ed_Numer_NEW->clear();
  BandNewP->setChecked(false);
}

void TfrmWPF::btnNProgOkClick() {
  db::Connection& DB = dm_.qryProg.connection();
  const int rokOd = edOd->text().trimmed().toInt();
  const int rokDo = edDo->text().trimmed().toInt();
  // The guard clears the number and collapses the band on every way out: the range check, success
  // and both error paths.
  const auto sprzatanie = qScopeGuard([this] {
    Ed_Numer_NEW->clear();
    BandNewP->setChecked(false);
  });
  // A non-numeric start or end gives 0; any start of 0 or less, or an end before the start, is
  // refused.
  if (rokOd <= 0 || rokDo < rokOd) {
    gui::messageBox().show(QStringLiteral("Niepoprawny zakres lat prognozy."), QStringLiteral("BŁĄD"));
    return;
  }
  // Makes working versions visible, so the new version passes the filter and can be located.
  // Checking the box also runs its toggle handler and refilters.
  CBRobP->setChecked(true);
  // wczytywanie_ stays held through this guard for the rest of the method, so the grid handlers
  // that test it skip their work during the copy.
  TWczytywanie wczytywanie(wczytywanie_);
  // The copy source is read before the new version exists; a value of 0 or less means there is
  // none.
  const int zrodlo = dm_.WersjaZrodlaKopii();
  try {
    const int id = fmWPF::NowaWersja(DB, dm_.IdUchwaly(), Ed_Numer_NEW->text().trimmed(), dm_.Rok(), rokOd, rokDo,
                                     Sesja().UserID);
    {
      // The scroll handler is detached while the new version is located; OdswiezListe later
      // updates the buttons once.
      BezPrzewijania z(dm_.qryProg);
      dm_.qryProg.refresh();
      dm_.qryProg.locate(QStringLiteral("ID_WPF_PROG"), id);
    }
    dm_.OtworzWersje();
    idWczytanej_ = id;
    if (zrodlo > 0) {
      // The answer chooses how the copy is updated. Yes: budget data, execution, and a
      // recalculation of all years by indicators. No: budget data, execution, and indicators
      // updated. Cancel: indicators only. The accepted version is copied whatever the answer.
      const gui::MsgButton odp = gui::messageBox().show(
          QStringLiteral("Jeżeli chcesz zaktualizować WPF wg wskaźników kliknij TAK, \r\naby tylko pobrać dane roku "
                         "budżetowego kliknij NIE.\r\nAnuluj, aby pozostawić bieżące wartości."),
          QStringLiteral("Kopia WPF"), gui::MsgIcon::Question, gui::MsgButtons::YesNoCancel);
      dm_.KopiujPrzyjetaWersje();
      dm_.OtworzWersje();
      const int od = dm_.RokOd(), doR = dm_.RokDo();
      const auto pobierzWykonanie = [&] {
        // The execution is recalculated only when its data were fetched.
        if (dm_.Wykonanie().PobierzDane(false)) {
          dm_.Wykonanie().Przelicz();
          dm_.Przelicz(0, -1);
        }
      };
      if (odp == gui::MsgButton::Yes) {
        gui::messageBox().show(QStringLiteral("Uwaga, prognoza zostanie przeliczona na podstawie wskaźników - wartości w "
                                              "\n\rcałym okresie prognozy mogą ulec zmianie."),
                               QStringLiteral("Kopia WPF"));
        dm_.PobierzDaneBudzetowe(od, false);
        pobierzWykonanie();
        dm_.PrzeliczWgWskaznikow(true);
      } else if (odp == gui::MsgButton::No) {
        dm_.PobierzDaneBudzetowe(od, false);
        pobierzWykonanie();
        dm_.AktualizujWskazniki(od, doR);
      } else {
        dm_.AktualizujWskazniki(od, doR);
      }
      // Execution and forecast are recalculated once more before the save, whichever answer was
      // given.
      dm_.Wykonanie().Przelicz();
      dm_.Przelicz(0, -1);
      dm_.Zapisz(false);  // commits the version with its copy
    } else {
      // Without a source only the new, empty version is committed.
      DB.commit();
    }
    OdswiezListe(id);
    OdswiezSiatki();
    if (zrodlo <= 0) {
      // Without a source, copying from the previous budget year is offered after the commit.
      if (gui::messageBox().show(QStringLiteral("Utworzono nową prognozę.\r\n\r\nNie znaleziono przyjętej WPF w bieżącym roku "
                                                "budżetowym.\r\nCzy skopiować dane z poprzedniego roku budżetowego?"),
                                 QStringLiteral("PYTANIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes) {
        dm_.KopiujZPoprzedniegoRoku(true);
        OdswiezSiatki();
      }
    } else {
      gui::messageBox().show(QStringLiteral("Utworzono nową prognozę"), QStringLiteral("INFORMACJA"));
    }
  } catch (const SilentAbort&) {
    // A silent abort rolls back without a message. A failing rollback is ignored so that the
    // original error still decides what is shown.
    try {
      DB.rollback();
    } catch (...) {
    }
    OdswiezListe(IdWybranejWersji());
  } catch (const std::exception& e) {
    try {
      DB.rollback();
    } catch (...) {
    }
    // After any other error the loaded mark is cleared, the list returns to its first row and the
    // error is shown.
    idWczytanej_ = -1;
    OdswiezListe(0);
    Util::PokazBlad(&e, QString(), QStringLiteral("Wystąpił błąd w czasie tworzenia nowej prognozy"), false, true, this,
                    QStringLiteral("BŁĄD"));
  }
}

void TfrmWPF::BandEditPExpand() {
  BandNewP->setChecked(false);
  // The edit fields are filled from the current list row each time the band opens.
  dbeNrEdit->setText(tekstPola(dm_.qryProg, "NR"));
  dbeOdEdit->setText(tekstPola(dm_.qryProg, "ROK_OD"));
  dbeDoEdit->setText(tekstPola(dm_.qryProg, "ROK_DO"));
}

void TfrmWPF::Button1Click() { BandEditP->setChecked(false); }

void TfrmWPF::Button2Click() {
  if (!JestWersja()) return;
  const int id = IdWybranejWersji();
  // The loaded mark is cleared only when the edit succeeds; the list is refreshed either way.
  if (fmWPF::EdytujWersje(dm_.qryProg.connection(), id, dbeNrEdit->text().trimmed(), dbeOdEdit->text().trimmed().toInt(),
                          dbeDoEdit->text().trimmed().toInt()))
    idWczytanej_ = -1;  // the next data page reloads it
  OdswiezListe(id);
}

// ------------------------------------------------------------------ pages

void TfrmWPF::WczytajWybrana() {
  const int id = IdWybranejWersji();
  // Nothing happens with no version, or when the selected one is already loaded, so moving between
  // data pages does not reload.
  if (id <= 0 || id == idWczytanej_) return;
  fmCzekajObliczenia::Czekaj czekaj(fmCzekajObliczenia::DomyslnyTekst);
  TWczytywanie w(wczytywanie_);
  dm_.OtworzWersje();
  idWczytanej_ = id;
  OdswiezSiatki();
}

void TfrmWPF::OdswiezSiatki() {
  // Builds a grid's columns: code and name first, both read-only (the second reuses the first's
  // settings), then one column per year. The indicator grid starts a year later: years A to B give
  // B-A+1 forecast columns and B-A indicator columns.
  const auto lata = [this](gui::DbGrid* g, const QString& kod, const QString& nazwa, bool wskazniki) {
    std::vector<gui::GridColumn> k;
    gui::GridColumn c;
    c.fieldName = kod;
    c.title = QStringLiteral("Lp.");
    c.width = 60;
    c.readOnly = true;
    k.push_back(c);
    c.fieldName = nazwa;
    c.title = QStringLiteral("Nazwa");
    c.width = 300;
    k.push_back(c);  // read-only as the first
    for (int rok = dm_.RokOd() + (wskazniki ? 1 : 0); rok <= dm_.RokDo(); ++rok) {
      gui::GridColumn r;
      r.fieldName = KwotyWPF::PoleRoku(rok);
      r.title = r.fieldName;
      r.width = 110;
      k.push_back(r);
    }
    g->setColumns(std::move(k));
  };
  lata(grdPrognoza, QStringLiteral("KOD"), QStringLiteral("SKROT"), false);
  lata(grdWskazniki, QStringLiteral("KOD"), QStringLiteral("SKROT"), true);
  lata(grdWKontr, QStringLiteral("LP"), QStringLiteral("NAZWA"), false);
  // Each grid's current column becomes its first year column.
  dm_.UstawKolumnePrognozy(KwotyWPF::PoleRoku(dm_.RokOd()));
  dm_.UstawKolumneWskaznikow(KwotyWPF::PoleRoku(dm_.RokOd() + 1));
  UstawEdycjeSiatek();
  // Both year lists run from RokOd to RokDo. Fetching defaults to the budget year, and auto-fill
  // to the second year when there is one.
  for (QComboBox* c : {cbRokPob, cbRokAuto}) {
    c->clear();
    for (int rok = dm_.RokOd(); rok <= dm_.RokDo(); ++rok) c->addItem(QString::number(rok));
  }
  cbRokPob->setCurrentText(dm_.Rok());
  if (cbRokAuto->count() > 1) cbRokAuto->setCurrentIndex(1);
  // The debt is shown with two decimals and a decimal comma, and the shown value becomes the
  // baseline that edKwDluguExit compares with.
  edKwDlugu->setText(dm_.KwotaDlugu().format(2, QChar(), QLatin1Char(',')));
  dlugPrzyWejsciu_ = dm_.KwotaDlugu();
}

void TfrmWPF::PrzedZmianaStrony(int) {}
void TfrmWPF::PoZmianieStrony(int) {}

void TfrmWPF::PageControl1Change(int strona) {
  ZwinPasma();
  PrzedZmianaStrony(strona);
  // The previous page is kept so that leaving the information page clears its labels.
  const int poprzednia = poprzedniaStrona_;
  poprzedniaStrona_ = strona;
  QWidget* w = PageControl1->widget(strona);
  if (poprzednia == PageControl1->indexOf(TabSheet4) && w != TabSheet4) PodlaczInformacje(false);
  // Going back to the list with a changed loaded version offers a save. A failed save is shown and
  // the page change still goes on.
  if (w == TabSheet3 && idWczytanej_ > 0 && dm_.JestZmieniony()) {
    if (gui::messageBox().show(QStringLiteral("Przy przejściu na inną prognozę wprowadzone zmiany zostaną utracone.\r\nCzy "
                                              "chcesz zapisać zmiany do bazy?"),
                               QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes) {
      try {
        dm_.Zapisz(false);
      } catch (const std::exception& e) {
        gui::messageBox().show(kBladZapisu + QString::fromUtf8(e.what()) + QLatin1Char('}'), QStringLiteral("BŁĄD"));
      }
    }
  }
  if (w == TabSheet4) {
    try {
      PodlaczInformacje(true);
    } catch (const std::exception& e) {
      gui::messageBox().show(QStringLiteral("2EE7E4C3-24D5-4FB7-AA5C-0BDC2F1339D0:\r\n") + QString::fromUtf8(e.what()),
                             QStringLiteral("BŁĄD"));
    }
  }
  // Pages at index 2 or more are the data pages: the selected version is loaded, and their buttons
  // show only there.
  if (strona >= 2) {
    try {
      WczytajWybrana();
    } catch (const std::exception& e) {
      Util::PokazBlad(&e, QString(), QString(), false, true, this, QStringLiteral("BŁĄD"));
    }
  }
  const bool dane = strona >= 2;
  for (QWidget* x : std::initializer_list<QWidget*>{btnZapisz, sbtnCopy, sbtnDrukuj, sbtnUstawWydruk}) x->setVisible(dane);
  pnlUstDruk->setVisible(false);
  PoZmianieStrony(strona);
}

void TfrmWPF::PodlaczInformacje(bool zrodlo) {
  // Clears the information page when asked to, or when no version is selected.
  if (!zrodlo || !JestWersja()) {
    for (QLabel* l : {lblSporzadzil, lblZatwierdzil, lblZweryfikowal, lblZmienial}) l->setText(QStringLiteral("-"));
    Ed_Uwagi->clear();
    return;
  }
  db::Connection& DB = dm_.qryProg.connection();
  // Gives "user id name" of the operator, or "-" for a null or zero id, then three spaces and the
  // date in yyyy-MM-dd when the date is set.
  const auto kto = [&](const char* oper, const char* data) {
    const QVariant id = dm_.qryProg.fieldByName(QLatin1String(oper)).value();
    QString tekst = QStringLiteral("-");
    if (!id.isNull() && id.toInt() != 0) {
      db::Statement u(DB, QStringLiteral("select USERID, trim(coalesce(IMIE, '') || ' ' || coalesce(NAZWISKO, '')) from USER_ where ID = :ID"));
      u.setParam(QStringLiteral("ID"), id.toInt());
      u.execute();
      if (u.next()) tekst = u.value(0).toString().trimmed() + QStringLiteral(" ") + u.value(1).toString().trimmed();
    }
    const QVariant d = dm_.qryProg.fieldByName(QLatin1String(data)).value();
    if (!d.isNull()) tekst += QStringLiteral("   ") + d.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return tekst;
  };
  lblSporzadzil->setText(kto("STARTOPER", "DATAROZP"));
  lblZatwierdzil->setText(kto("ZATWOPER", "DATAZATW"));
  lblZweryfikowal->setText(kto("WERYFOPER", "DATAWERYF"));
  lblZmienial->setText(kto("LASTOPERMOD", "LASTMODIFY"));
  const QString uwagi = dm_.qryProg.fieldByName(QStringLiteral("UWAGI")).value().toString();
  // the notes are kept as RTF by the rich-text editor
  if (report::isRtf(uwagi))
    Ed_Uwagi->setHtml(report::rtfToHtml(uwagi).html);
  else
    Ed_Uwagi->setPlainText(uwagi);
}

void TfrmWPF::SpeedButtonUwagiEditClick() {
  if (!JestWersja()) return;
  if (!fmWPF::PrawoZmianyWPF()) {
    dmMain::OdmowaUprawnien();
    return;
  }
  const int id = IdWybranejWersji();
  // The query is closed first so that it reopens with the new parameter; a version without a row
  // is left alone.
  qryUwagi.close();
  qryUwagi.setParam(QStringLiteral("ID"), id);
  qryUwagi.open();
  if (qryUwagi.isEmpty()) return;
  db::Connection& DB = dm_.qryProg.connection();
  try {
    // Commits only when the editor returns true; an error rolls back and shows the save message.
    if (fmDBRichEditor::EdytujTekst(qryUwagi, QStringLiteral("UWAGI"),
                                    QStringLiteral("Edycja uwag do wieloletniego programu finansowego")))
      DB.commit();
  } catch (const std::exception& e) {
    try {
      DB.rollback();
    } catch (...) {
    }
    gui::messageBox().show(kBladZapisu + QString::fromUtf8(e.what()) + QLatin1Char('}'), QStringLiteral("BŁĄD"));
  }
  // The list is refreshed so that qryProg carries the new notes, then the page shows them again.
  qryUwagi.close();
  OdswiezListe(id);
  PodlaczInformacje(true);
}

// ------------------------------------------------------------------ saving and closing

void TfrmWPF::btnZapiszClick() {
  try {
    dm_.Zapisz(false);
  } catch (const std::exception& e) {
    gui::messageBox().show(kBladZapisu + QString::fromUtf8(e.what()) + QLatin1Char('}'), QStringLiteral("BŁĄD"));
  }
}

void TfrmWPF::done(int wynik) {
  // A save is offered only outside the list page, with a version loaded and marked changed.
  if (PageControl1->currentWidget() != TabSheet3 && idWczytanej_ > 0 && dm_.JestZmieniony()) {
    if (gui::messageBox().show(QStringLiteral("Czy chcesz zapisać dokonane zmiany w bazie danych?"),
                               QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes) {
      try {
        dm_.Zapisz(false);
      } catch (const std::exception& e) {
        // After a failed save the user is asked again; any answer other than Yes returns before
        // QDialog::done and keeps the window open.
        if (gui::messageBox().show(QStringLiteral("Wystąpił błąd w czasie zapisywania danych. Zmiany nie zostały zapisane do "
                                                  "bazy danych.\r\n\r\n{") +
                                       QString::fromUtf8(e.what()) + QStringLiteral("}\r\n\r\nCzy chcesz wyjść bez zapisywania ?"),
                                   QStringLiteral("BŁĄD"), gui::MsgIcon::Error,
                                   gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
          return;
      }
    }
  }
  QDialog::done(wynik);
}

void TfrmWPF::closeEvent(QCloseEvent* e) {
  // A close from the title bar goes through done. If the window is still visible afterwards, the
  // user chose to stay, so the close is ignored.
  const bool otwarte = isVisible();
  done(QDialog::Rejected);
  if (otwarte && isVisible())
    e->ignore();
  else
    e->accept();
}

// ------------------------------------------------------------------ the forecast and indicator pages

void TfrmWPF::btnPobDaneClick() {
  try {
    // Fetches budget data for the chosen year. On error the wait window is closed before the
    // message appears.
    dm_.PobierzDaneBudzetowe(cbRokPob->currentText().toInt(), true);
  } catch (const std::exception&) {
    fmCzekajObliczenia::ZamknijCzekaj();
    gui::messageBox().show(QStringLiteral("Wystąpił błąd w czasie pobierania danych."), QStringLiteral("BŁĄD"));
  }
  grdPrognoza->viewport()->update();
}

void TfrmWPF::PrzeliczWgWskaznikow(bool wszystkie) {
  dm_.PrzeliczWgWskaznikow(wszystkie);
  // After recalculating, the forecast's current column becomes its first year column, and both
  // grids move to row 0, column 2.
  if (grdPrognoza->columns().size() > 2) dm_.UstawKolumnePrognozy(grdPrognoza->columns()[2].fieldName);
  for (gui::DbGrid* g : {grdPrognoza, grdWskazniki}) {
    if (g->model()->columnCount() > 2) g->setCurrentIndex(g->model()->index(0, 2));
    g->viewport()->update();
  }
}

void TfrmWPF::btnWyliczProgClick() { PrzeliczWgWskaznikow(false); }

void TfrmWPF::btnWartDomClick() {
  // Only a working version can be filled.
  if (!dm_.JestRobocza()) return;
  db::MemTable& t = dm_.memWskazniki;
  // A pending edit is posted first, so it is not overwritten unnoticed.
  t.checkBrowseMode();
  // The start is the chosen year, but never before the first indicator year: choosing RokOd gives
  // RokOd+1.
  const int od = qMax(cbRokAuto->currentText().toInt(), dm_.RokOd() + 1);
  const Currency wartosc = Currency::fromDouble(vedWskDef->value());
  {
    // The table's events are detached during the loop, so the per-row post handlers do not run;
    // the version is marked changed once afterwards.
    db::DetachedEvents z(t);
    // Walks from the last row to the first. Only SUMA 1 rows get the value and attribute 0 in each
    // year from the start year on. The recNo test ends the loop once the first row is done.
    for (t.last(); !t.bof(); t.prior()) {
      if (t.fieldByName(QStringLiteral("SUMA")).value().toInt() == 1) {
        t.edit();
        for (int rok = od; rok <= dm_.RokDo(); ++rok) {
          t.fieldByName(KwotyWPF::PoleRoku(rok)).setValue(QVariant::fromValue(wartosc));
          t.fieldByName(KwotyWPF::PoleAtrybutu(rok)).setValue(0);
        }
        t.post();
      }
      if (t.recNo() <= 1) break;
    }
  }
  dm_.UstawZmieniony(true);
  grdWskazniki->viewport()->update();
}

void TfrmWPF::btnWskGClick() {
  if (WPFOknaDodatkowe::PokazWskaznikiGrupowe(dm_, this)) OdswiezSiatki();
}

void TfrmWPF::WskaznikiIndeksoweButtonClick() {
  if (WPFOknaDodatkowe::PokazWskaznikiIndeksowe(dm_, this)) OdswiezSiatki();
}

void TfrmWPF::btnEksportBestiaClick() { fmWPFBestia::PokazEksportDoBestiiWPF(); }

bool TfrmWPF::KwotyBezGroszy() const { return cbxKG->isChecked() && ZaokragloneBezGroszyCheckBox->isChecked(); }

WPFOknaDodatkowe::TOpcjeWydrukuWPF TfrmWPF::OpcjeWydruku() const {
  WPFOknaDodatkowe::TOpcjeWydrukuWPF o;
  o.Rodzaj = OpcjeRodzaj->currentIndex();
  o.KwotyZGroszami = cbxKG->isChecked();
  o.SzacowaneWskazniki = cbxSzacW->isChecked();
  o.OstatniRokZWykonania = WykonanieR_1NaWPFcheckbox->isChecked();
  o.DrukujWskazniki = WskaznikiDrukujCheckBox->isChecked();
  o.ZaokragloneBezGroszy = ZaokragloneBezGroszyCheckBox->isChecked();
  o.RozmiarCzcionki = cbxRC->currentText().toInt();
  o.Naglowek = edNag->text();
  o.NumeracjaStron = cbxNS->isChecked();
  o.DataWydruku = cbxDW->isChecked();
  o.TrybAdministratora = admin_;
  return o;
}

void TfrmWPF::sbtnDrukujClick() { WPFOknaDodatkowe::DrukujWPF(dm_, OpcjeWydruku(), this); }

void TfrmWPF::sbtnUstawWydrukClick() {
  // Toggles the print panel and, when it is shown, raises it above the pages it floats over.
  pnlUstDruk->setVisible(pnlUstDruk->isHidden());
  if (!pnlUstDruk->isHidden()) pnlUstDruk->raise();
}

void TfrmWPF::btnSQLEClick() {
  // Administrator only: shows the SQL stored for the current forecast row's ID and swaps the edit
  // button for exit and save.
  if (!admin_) return;
  const QString id = tekstPola(dm_.memPrognoza, "ID");
  mSQL->setPlainText(dm_.KX_S_WPF.lookup(QStringLiteral("ID"), id, QStringLiteral("SQL")).toString());
  mSQL->setVisible(true);
  btnSQLE->setVisible(false);
  btnSQLW->setVisible(true);
  btnSQLZ->setVisible(true);
}

void TfrmWPF::btnSQLWClick() {
  mSQL->setVisible(false);
  btnSQLW->setVisible(false);
  btnSQLZ->setVisible(false);
  // Leaving the SQL editor brings the edit button back only for the administrator.
  btnSQLE->setVisible(admin_);
}

void TfrmWPF::btnSQLZClick() {
  if (!admin_) return;
  const QString id = tekstPola(dm_.memPrognoza, "ID");
  db::Connection& DB = dm_.qryProg.connection();
  try {
    // Writes the edited SQL for the current forecast row's ID and commits; an error rolls back and
    // is shown.
    DB.execute(QStringLiteral("update KX_S_WPF set SQL = :SQL where ID = :ID"),
               {{QStringLiteral("SQL"), mSQL->toPlainText()}, {QStringLiteral("ID"), id}});
    DB.commit();
  } catch (const std::exception& e) {
    try {
      DB.rollback();
    } catch (...) {
    }
    gui::messageBox().show(kBladZapisu + QString::fromUtf8(e.what()) + QLatin1Char('}'), QStringLiteral("BŁĄD"));
  }
}

void TfrmWPF::edKwDluguExit() {
  // Recalculates only when the debt differs from the value at the last check, so leaving the field
  // without a change costs nothing; the new value becomes the baseline.
  if (dm_.KwotaDlugu() == dlugPrzyWejsciu_) return;
  dlugPrzyWejsciu_ = dm_.KwotaDlugu();
  dm_.Wykonanie().Przelicz();
  dm_.Przelicz(0, -1);
  grdWKontr->viewport()->update();
}
