/*
 * Builds and runs the modal print dialog for one unit's budget version: picking a printout and a
 * format, setting report options, and starting the report. The constructor finds the version,
 * opens the print data module, builds the tabs and reads the format file. The options are then
 * read back in two forms: Wybor() gives the data module a selection struct for preparing the
 * queries, and UstawZmienne() sets the report variables. The helpers in BudzetJdruk hold the
 * format-file parsing and the string of selected paragraph groups, and have no widget state. The
 * destructor releases the report before the data module, because the report reads that module's
 * queries.
 */
#include "korvex/budget/fmBudzetJdruk.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/Klepsydra.h"
#include "common/Profile.h"
#include "common/Util.h"
#include "korvex/budget/StopkaDruku.h"
#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/AI_Date.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/DataError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

namespace {

// The window that is open now, or null; frmBudzetJdruk() returns it and the destructor clears it
// only while it still points to that window.
TfrmBudzetJdruk* gOknoDruku = nullptr;

const QString kNicDoDruku = QStringLiteral(" Nie ma nic do drukowania !!! ");

// The position of each entry becomes its button id in rgDruk and the value of FWydruk, so
// rgDrukClick's tests by number (0, 1, 3, 7, and so on) depend on this order.
const QStringList kWydruki = {QStringLiteral("Dochody w układzie klasyfikacji budżetowej"),
                              QStringLiteral("Wydatki w układzie klasyfikacji budżetowej"),
                              QStringLiteral("Przychody i rozchody"),
                              QStringLiteral("Dochody i wydatki w układzie klasyf.budż."),
                              QStringLiteral("Zestawienie zadań"),
                              QStringLiteral("WPI"),
                              QStringLiteral("Zadania inwestycyjne (jednoroczne)"),
                              QStringLiteral("Przychody i wydatki w układzie klasyf.budż.")};

// Reads one entry of an ini-style file through TProfile; every file read below goes through this.
QString iniTekst(const QString& plik, const QString& sekcja, const QString& klucz) {
  TProfile p;
  p.setFileName(plik);
  p.setSection(sekcja);
  p.setEntry(klucz);
  return p.Text();
}

using StopkaDruku::GrupaRadiowa;
using StopkaDruku::Ramka;

// Formats with "M" only for a local government of kind M.
bool widocznyWJST(const TFormatDruku& f) { return BudzetJdruk::FormatWidoczny(f, dmMain::TypJST); }

// A read-only grid of groups: code and name.
gui::DbGrid* siatkaGrup(QWidget* rodzic, db::Dataset* ds, const char* kod) {
  // Without a dataset the grid has no columns and stays empty, but it is still read-only.
  auto* g = new gui::DbGrid(rodzic);
  if (ds) {
    g->setDataset(ds);
    g->addColumn(QString::fromLatin1(kod), QStringLiteral("Kod"), 70);
    g->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 300);
  }
  g->setReadOnly(true);
  return g;
}

// Each code here and in kStare ends with a comma, so that KodNowejKlasyfikacji and
// KodStarejKlasyfikacji can test a trimmed code plus a comma as a substring.
const QString kNowe = QStringLiteral(
    "B000,B1400,B1100,B1200,B1300,B1401,B1402,B1403,B1101,B1102,B1103,B1201,B1202,B1203,B1301,B1302, "
    "B1303,M000,M1800,M1810,M1600,M1601,M1602,M1610,M1611,M1612,M1620,M1630,");
const QString kStare = QStringLiteral("B000,B100,B110,B120,B200,B300,B400,B500,B600,B700,M000,M100,M110,M120,");

}  // namespace

// ---------------------------------------------------------------- the format file and choices

namespace BudzetJdruk {

// Only the KX and KP types have formats; any other type returns an empty list. For each kind n,
// keys Frf0, Frf1, … are read from section F<n> (KX) or zF<n> (KP) until the first empty one. For
// example, KP with n=2 reads section zF2, where Frf0 gives the template name and Frf_o0 and Frf_p0
// give the last two values of the entry.
QList<TFormatDruku> CzytajFormaty(const QString& plikIni, const QString& typSpr, int liczbaRodzajow) {
  QList<TFormatDruku> l;
  QString przedrostek;
  if (typSpr == QLatin1String("KX"))
    przedrostek = QStringLiteral("F");
  else if (typSpr == QLatin1String("KP"))
    przedrostek = QStringLiteral("zF");
  else
    return l;
  for (int n = 0; n < liczbaRodzajow; ++n) {
    const QString sekcja = przedrostek + QString::number(n);
    // No upper bound: the loop stops only on an empty key, so a gap in the numbering hides every
    // format after it.
    for (int k = 0;; ++k) {
      const QString fmt = iniTekst(plikIni, sekcja, QStringLiteral("Frf%1").arg(k)).trimmed();
      if (fmt.isEmpty()) break;
      l << TFormatDruku{n, k, fmt, iniTekst(plikIni, sekcja, QStringLiteral("Frf_o%1").arg(k)),
                        iniTekst(plikIni, sekcja, QStringLiteral("Frf_p%1").arg(k))};
    }
  }
  return l;
}

// When FootVerNo is blank, the entry is set to "0" and no versions are returned. Otherwise the
// keys FootVer0 up to FootVer<n-1> are read. A value that is not a number converts to 0 and also
// gives an empty list.
QStringList CzytajWersjeStopki(const QString& plikIni) {
  TProfile p;
  p.setFileName(plikIni);
  p.setSection(QStringLiteral("FootVer"));
  p.setEntry(QStringLiteral("FootVerNo"));
  QString n = p.Text().trimmed();
  if (n.isEmpty()) {
    p.setText(QStringLiteral("0"));
    n = QStringLiteral("0");
  }
  QStringList l;
  for (int i = 0; i < n.toInt(); ++i) l << iniTekst(plikIni, QStringLiteral("FootVer"), QStringLiteral("FootVer%1").arg(i));
  return l;
}

// Example: with Param "gM1", the format is listed only when the unit type is "M"; with Param "g1",
// it is listed for every type.
bool FormatWidoczny(const TFormatDruku& f, const QString& typJST) {
  return typJST == QLatin1String("M") || !f.Param.contains(QLatin1Char('M'));
}

// The selection string holds entries of the form " <id>, ". Because the search includes the
// leading space, id 1 does not match inside " 21," or " 11,".
bool GrupaWybrana(const QString& wybrane, int idGrupy) {
  return wybrane.contains(QStringLiteral(" %1,").arg(idGrupy));
}

// Adds the entry if it is missing and removes it if present. The entry plus its trailing space is
// removed. Example: "" → " 5, " → " 5,  12, " → (toggle 5) " 12, ".
void PrzelaczGrupe(QString& wybrane, int idGrupy) {
  const QString wpis = QStringLiteral(" %1,").arg(idGrupy);
  const int i = wybrane.indexOf(wpis);
  if (i < 0)
    wybrane += wpis + QLatin1Char(' ');
  else
    wybrane.remove(i, wpis.size() + 1);
}

// Example: " 5,  12, " splits into " 5", "  12" and " ". The blank part fails toInt and is
// skipped, giving [5, 12]. With nothing selected, the current grid row's id is used if it is
// non-zero. When not in "selected" mode the list is empty.
QList<int> GrupyDoDruku(bool wybrane, const QString& wybraneGrupy, int biezacyWiersz) {
  if (!wybrane) return {};
  QList<int> l;
  for (const QString& s : wybraneGrupy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = s.trimmed().toInt(&ok);
    if (ok) l << id;
  }
  if (l.isEmpty() && biezacyWiersz) l << biezacyWiersz;
  return l;
}

QString TekstIni(const QString& plikIni, const QString& sekcja, const QString& klucz) {
  return iniTekst(plikIni, sekcja, klucz);
}

// These are substring tests against kStare and kNowe, so the match depends on the trimmed code
// plus a comma appearing anywhere in the list.
bool KodStarejKlasyfikacji(const QString& kod0) { return kStare.contains(kod0.trimmed() + QLatin1Char(',')); }
bool KodNowejKlasyfikacji(const QString& kod0) { return kNowe.contains(kod0.trimmed() + QLatin1Char(',')); }

// For KX, the "changed/all" choice is locked and starts at 1 ("Wszystkie"), except subtype 8,
// which starts at 0. For any other type it is unlocked and starts at 0.
int PoczatekZmW(const QString& typSpr, int podtyp, bool* wlaczony) {
  const bool plan = typSpr == QLatin1String("KX");
  if (wlaczony) *wlaczony = !plan;
  return plan && podtyp != 8 ? 1 : 0;
}

}  // namespace BudzetJdruk

using namespace BudzetJdruk;

TfrmBudzetJdruk* frmBudzetJdruk() { return gOknoDruku; }

// ---------------------------------------------------------------- the window

TfrmBudzetJdruk::TfrmBudzetJdruk(int idSpraw, int idJB, QWidget* rodzic)
    : QDialog(rodzic), FIdSpraw(idSpraw), FIdJB(idJB), frReport1(std::make_unique<report::Report>()) {
  // Registered first, so that frmBudzetJdruk() returns this window even when the constructor
  // returns early below.
  gOknoDruku = this;
  setWindowTitle(QStringLiteral("Wydruki"));
  resize(760, 520);
  // The dictionary module reads the current flows through this callback; the destructor sets it
  // back to null.
  dmSlwB::Powiazania().PrzeplywyBudzetuJDruk = [this] { return FPrzeplywy; };
  TdtmMain& m = GlownyModulDanych();
  // With no version given, the latest adopted (status 9) version of the unit for the current
  // resolution's year is looked up. Only ID_JB, ROK and StatusU appear in the literal SQL; the
  // other three parameters are passed for the fragment built by WhereUchwalyPrzed.
  if (FIdSpraw == 0) {
    // the unit's adopted version of the latest earlier resolution of the year
    const QString przed = dmBudzetJdruk::WhereUchwalyPrzed(QStringLiteral("AND "), QStringLiteral("u"), QStringLiteral("bj"), true);
    const QVariant v = dmMain::WartoscSQL(
        QStringLiteral(" SELECT FIRST 1 IDSPRAW AS wartosc FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON u.ID_UCHWALY = bj.ID_UCHWALY "
                       " WHERE bj.ID_JB = :ID_JB AND u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.DATA_U = ( SELECT "
                       "MAX(u.DATA_U) FROM KX_BUDZET_J bj JOIN KX_UCHWALY u ON u.ID_UCHWALY = bj.ID_UCHWALY WHERE ID_JB = "
                       ":ID_JB ") +
            przed + QStringLiteral(" ) ORDER BY u.KOLEJ_U DESC "),
        {{QStringLiteral("ID_JB"), FIdJB},
         {QStringLiteral("ROK"), m.qryUchwaly.fieldByName(QStringLiteral("ROKB")).asString().trimmed()},
         {QStringLiteral("StatusU"), 9},
         {QStringLiteral("ID_UCHWALY"), m.qryUchwaly.fieldByName(QStringLiteral("ID_UCHWALY")).value()},
         {QStringLiteral("DATA_U"), m.qryUchwaly.fieldByName(QStringLiteral("DATA_UOD")).value()},
         {QStringLiteral("KOLEJ_U"), m.qryUchwaly.fieldByName(QStringLiteral("KOLEJ_U")).value()}});
    FIdSpraw = v.toInt();
    // If no version is found, the window stays unopened (otwarte_ false) with no widgets built,
    // and DrukujBudzetJednostki will not show it.
    if (FIdSpraw == 0) {
      gui::messageBox().show(kNicDoDruku, QStringLiteral("Uwaga"), gui::MsgButtons::Ok);
      return;
    }
  }
  // without its data module the window has nothing to show: it closes with the module's message
  if (!dmBudzetJdruk::OtworzDtmBudzetJdruk(FIdSpraw, FIdJB)) return;
  // Set only after the module opened, so the destructor frees the module and saves settings only
  // when it was really taken.
  otwarte_ = true;
  TdtmBudzetJdruk& d = *dtmBudzetJdruk();

  auto* glowny = new QVBoxLayout(this);
  lblNaglowek = new QLabel(this);
  if (!d.qryMain.isEmpty())
    lblNaglowek->setText(QStringLiteral("%1 %2   Wersja %3   Uchwała numer %4 z dnia %5")
                             .arg(d.qryMain.fieldByName(QStringLiteral("KOD_JB")).asString().trimmed(),
                                  d.qryMain.fieldByName(QStringLiteral("NAZWA")).asString().trimmed(),
                                  d.qryMain.fieldByName(QStringLiteral("WERSJA")).asString(),
                                  d.qryUchwala.fieldByName(QStringLiteral("NR_U")).asString().trimmed(),
                                  d.qryUchwala.fieldByName(QStringLiteral("DATA_U")).value().toDate().toString(QStringLiteral("yyyy-MM-dd"))));
  glowny->addWidget(lblNaglowek);
  auto* srodek = new QHBoxLayout;
  auto* lewy = new QVBoxLayout;
  auto* wydruk = Ramka(QStringLiteral("Wydruk:"), this);
  rgDruk = GrupaRadiowa(wydruk, wydruk->layout(), kWydruki, 0);
  lewy->addWidget(wydruk);
  auto* przyciski = new QHBoxLayout;
  btnDruk = new QPushButton(QStringLiteral("Drukuj"), this);
  btnDruk->setObjectName(QStringLiteral("btnDruk"));
  Image1 = StopkaDruku::ObrazekDrukarki(this);
  przyciski->addWidget(btnDruk);
  przyciski->addWidget(Image1);
  lewy->addLayout(przyciski);
  auto* zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  lewy->addWidget(zamknij);
  // the administrator sees the letters of the chosen format
  edRob_ = new QLineEdit(this);
  edRob_->setReadOnly(true);
  edRob_->setVisible(Util::TrybAdministratora());
  lewy->addWidget(edRob_);
  lewy->addStretch();
  srodek->addLayout(lewy);
  Zakladki = new QTabWidget(this);
  Zakladki->addTab(stronaNaglowka(), QStringLiteral("Nagłówek"));
  Zakladki->addTab(stronaFormatki(), QStringLiteral("Formatka"));
  Zakladki->addTab(stronaParametrow(), QStringLiteral("Parametry"));
  Zakladki->addTab(stronaZadan(), QStringLiteral("Zadania"));
  tabParagrafy = stronaParagrafow();
  Zakladki->addTab(tabParagrafy, QStringLiteral("Paragrafy"));
  srodek->addWidget(Zakladki, 1);
  glowny->addLayout(srodek);
  // the SQL band lies over the window: its collapsed strip needs room at the bottom
  ramkaSQL();
  if (Util::TrybAdministratora()) glowny->addSpacing(60);

  // header lines of every variant
  DBMemo4->setPlainText(QStringLiteral("Załącznik nr _ \ndo uchwały nr %1\nz dnia %2")
                            .arg(d.qryUchwala.fieldByName(QStringLiteral("NR_U")).asString().trimmed(),
                                 d.qryUchwala.fieldByName(QStringLiteral("DATA_U")).value().toDate().toString(QStringLiteral("yyyy-MM-dd"))));
  const QString plik = StopkaDruku::Folder() + QStringLiteral("FRM_J.ini");
  StopkaDruku::WczytajWersjeStopki(cbFootVer, plik, QStringLiteral("FootVerBJ"));
  // memFmt is filled before PolaczPrzyciski connects rgDruk, so the format list can be shown from
  // it.
  memFmt = CzytajFormaty(plik, d.TypSpr());
  // the grosze switch of the unit-plan prints
  cbGrosze->setChecked(StopkaDruku::CzytajGrosze(QStringLiteral("BJ_Druk")));
  // The stock date defaults to the resolution date; an invalid date leaves the blank minimum in
  // place.
  if (const QDate u = m.qryUchwaly.fieldByName(QStringLiteral("DATA_U")).value().toDate(); u.isValid()) edParDataStan->setDate(u);
  prefiksy_ << StopkaDruku::PrefiksStd(QStringLiteral("pzM")) << StopkaDruku::PrefiksStd(QStringLiteral("pzB"));

  // Connected last, when every widget that rgDrukClick and btnDrukClick touch already exists.
  StopkaDruku::PolaczPrzyciski(this, rgDruk, btnDruk, zamknij, [this] { rgDrukClick(); }, [this] { btnDrukClick(); });
}

TfrmBudzetJdruk::~TfrmBudzetJdruk() {
  if (otwarte_) {
    // Saved only for an opened window; before that the check box was never created.
    StopkaDruku::ZapiszGrosze(QStringLiteral("BJ_Druk"), cbGrosze->isChecked());
    // the report reads the module's queries: it goes first
    frReport1.reset();
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
  // Runs even for an unopened window, because the callback is registered before any early return.
  dmSlwB::Powiazania().PrzeplywyBudzetuJDruk = nullptr;
  if (gOknoDruku == this) gOknoDruku = nullptr;
}

QWidget* TfrmBudzetJdruk::stronaNaglowka() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  // Three header editors in order; DBMemo4 gets the default annex text in the constructor, and all
  // three go to the report in the order 4, 3, 2.
  const auto memo = StopkaDruku::Naglowki(s, l, 60);
  DBMemo4 = memo[0];
  DBMemo3 = memo[1];
  DBMemo2 = memo[2];
  Numeracja = StopkaDruku::NumeracjaStron(QStringLiteral("Stopka strony / Numeracja stron"), s);
  cbFootVer = StopkaDruku::WersjaStopki(Numeracja);
  l->addWidget(Numeracja.ramka);
  return s;
}

QWidget* TfrmBudzetJdruk::stronaFormatki() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  ExDBGrid1 = StopkaDruku::ListaFormatek(s, l);
  cbGrosze = StopkaDruku::WGroszach(s);
  cbHidePosZero = new QCheckBox(QStringLiteral("ukryj pozycje zerowe"), s);
  cbHidePosZero->setChecked(true);
  auto* f = new QHBoxLayout;
  f->addWidget(new QLabel(QStringLiteral("Zmiana rozmiaru czcionki:"), s));
  SpinEdFontS = new QSpinBox(s);
  // The value is added to every report object's font size in btnDrukClick, so 0 leaves the
  // template unchanged.
  SpinEdFontS->setRange(-6, 4);
  f->addWidget(SpinEdFontS);
  l->addWidget(cbGrosze);
  l->addWidget(cbHidePosZero);
  l->addLayout(f);
  auto* par = Ramka(QStringLiteral("Parametry formatki"), s);
  scrlParF = par;
  auto data = [&](const QString& etykieta) {
    auto* w = new QHBoxLayout;
    w->addWidget(new QLabel(etykieta, par));
    auto* d = new QDateEdit(par);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // the lowest date stands for "no date"
    d->setMinimumDate(QDate(1900, 1, 1));
    // The blank special text is shown while the date equals the minimum; Wybor turns that back
    // into an invalid QDate.
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(d->minimumDate());
    w->addWidget(d);
    par->layout()->addItem(w);
    return d;
  };
  edParDataStan = data(QStringLiteral("Stan na dzień"));
  edParDataWyk = data(QStringLiteral("Wykonanie na dzień"));
  edParDataPWyk = data(QStringLiteral("Przewidywane wykonanie na dzień"));
  cbOnlyU = new QCheckBox(QStringLiteral("tylko uchwalone"), par);
  cbOnlyU->setChecked(true);
  auto* Button3 = new QPushButton(QStringLiteral("?"), par);
  memoParD = new QPlainTextEdit(par);
  memoParD->setReadOnly(true);
  memoParD->hide();
  par->layout()->addWidget(cbOnlyU);
  par->layout()->addWidget(Button3);
  par->layout()->addWidget(memoParD);
  l->addWidget(par);
  connect(Button3, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Button3Click(); }); });
  // The grosze box is shown only for formats whose Param has 'g', and the parameters frame only
  // for formats whose Param has '1'. An empty list hides both.
  connect(ExDBGrid1, &QListWidget::currentRowChanged, this, [this] {
    const TFormatDruku* fm = formatBiezacy();
    cbGrosze->setVisible(fm && fm->Param.contains(QLatin1Char('g')));
    scrlParF->setVisible(fm && fm->Param.contains(QLatin1Char('1')));
    if (edRob_) edRob_->setText(fm ? fm->Param : QString());
  });
  return s;
}

QWidget* TfrmBudzetJdruk::ramkaSQL() {
  auto* pasek = new QGroupBox(QStringLiteral("SQL"), this);
  scrlMaxSQL = pasek;
  // the band's check box expands and collapses it
  pasek->setCheckable(true);
  pasek->setChecked(false);
  auto* l = new QGridLayout(pasek);
  cbqq = new QComboBox(pasek);
  cbqq->addItems(TdtmBudzetJdruk::NazwyZapytanSQL());
  Button1 = new QPushButton(QStringLiteral("pokaż"), pasek);
  Edit1 = new QLineEdit(pasek);
  Button2 = new QPushButton(QStringLiteral("pokaż"), pasek);
  Label51 = new QLabel(pasek);
  // the statements are only shown: nothing typed here runs
  Memo1 = new QPlainTextEdit(pasek);
  Memo1->setReadOnly(true);
  l->addWidget(cbqq, 0, 0);
  l->addWidget(Button1, 0, 1);
  l->addWidget(Edit1, 0, 2);
  l->addWidget(Button2, 0, 3);
  l->addWidget(Label51, 0, 4);
  l->addWidget(Memo1, 1, 0, 1, 5);
  connect(Button1, &QPushButton::clicked, this, [this] { PokazSQL(cbqq->currentText()); });
  connect(Button2, &QPushButton::clicked, this, [this] { PokazSQL(Edit1->text()); });
  connect(pasek, &QGroupBox::toggled, this, [this](bool on) { scrlMaxSQLZmiana(on); });
  // Starts collapsed, so only the band's title strip is visible at first.
  scrlMaxSQLZmiana(false);
  pasek->setVisible(Util::TrybAdministratora());
  return pasek;
}

void TfrmBudzetJdruk::scrlMaxSQLZmiana(bool rozwiniety) {
  // Collapsing hides every child, so the group box shrinks to its check-box title.
  for (QWidget* w : std::initializer_list<QWidget*>{cbqq, Button1, Edit1, Button2, Label51, Memo1}) w->setVisible(rozwiniety);
  if (rozwiniety) {
    // over the whole window, wide enough for the statements
    scrlMaxSQL->setGeometry(8, 12, 720, std::max(120, height() - 24));
    scrlMaxSQL->raise();
  } else {
    // Collapsed, the strip sits at a fixed position near the bottom; this is why the constructor
    // adds 60 pixels of spacing for the administrator.
    scrlMaxSQL->setGeometry(8, 458, 90, scrlMaxSQL->minimumSizeHint().height());
  }
}

void TfrmBudzetJdruk::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // the expanded band keeps covering the window
  if (scrlMaxSQL && scrlMaxSQL->isChecked()) scrlMaxSQLZmiana(true);
}

void TfrmBudzetJdruk::PokazSQL(const QString& nazwa) {
  // Before the module is opened, or for an unknown name, the memo and the label are cleared.
  const TdtmBudzetJdruk* d = otwarte_ ? dtmBudzetJdruk() : nullptr;
  const db::SqlQuery* q = d ? d->Zapytanie(nazwa) : nullptr;
  Memo1->setPlainText(q ? TdtmBudzetJdruk::TekstSQL(*q) : QString());
  Label51->setText(q && q->isActive() ? QStringLiteral("ACTIVE") : QString());
}

QWidget* TfrmBudzetJdruk::stronaParametrow() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  auto* zmw = Ramka(QStringLiteral("Pokaż pozycje planu"), s);
  rgZmW = GrupaRadiowa(zmw, zmw->layout(), {QStringLiteral("Zmienione"), QStringLiteral("Wszystkie ")}, 0);
  rgZmWBox = zmw;
  l->addWidget(zmw);
  auto* poziom = Ramka(QStringLiteral("Poziom klasyfikacji"), s);
  // The first nine levels are shown to everyone; the tenth (id 9, read as "grupa_zadanie" in
  // UstawZmienne) only in administrator mode. Level 1 is selected at start.
  QStringList poziomy = PoziomyK().mid(0, 9);
  if (Util::TrybAdministratora()) poziomy << PoziomyK().value(9);
  rgPoziomK = GrupaRadiowa(poziom, poziom->layout(), poziomy, 1);
  raPoziomK = poziom;
  cbDrukZadStd = new QCheckBox(QStringLiteral("Drukuj zadania standardowe"), poziom);
  cbDrZad0 = new QCheckBox(QStringLiteral("Drukuj zadania nieokreślone (jako inne)"), poziom);
  poziom->layout()->addWidget(cbDrukZadStd);
  poziom->layout()->addWidget(cbDrZad0);
  l->addWidget(poziom);
  auto* sum = Ramka(QStringLiteral("Sumowanie"), s);
  cbSumRZ = new QCheckBox(QStringLiteral("Sumuj wg. rodzajów zadań"), sum);
  cbSumGrP = new QCheckBox(QStringLiteral("Sumuj wg. grup paragrafów"), sum);
  cbSumGrP->setChecked(true);
  sum->layout()->addWidget(cbSumRZ);
  sum->layout()->addWidget(cbSumGrP);
  l->addWidget(sum);
  grpCB = StopkaDruku::CzesciBudzetu(s, cbTypPG_G, cbTypPG_P);
  l->addWidget(grpCB);
  // at least one part stays checked
  connect(cbTypPG_G, &QCheckBox::toggled, this, [this](bool on) { if (!on && !cbTypPG_P->isChecked()) cbTypPG_P->setChecked(true); });
  connect(cbTypPG_P, &QCheckBox::toggled, this, [this](bool on) { if (!on && !cbTypPG_G->isChecked()) cbTypPG_G->setChecked(true); });
  cbWPI = new QCheckBox(QStringLiteral("uwzględniaj zadania WPI"), s);
  cbZeStanemSrodkow = new QCheckBox(QStringLiteral("ze stanem środków"), s);
  cbDrukKodZ = new QCheckBox(QStringLiteral("drukuj kody zadań"), s);
  l->addWidget(cbWPI);
  l->addWidget(cbZeStanemSrodkow);
  l->addWidget(cbDrukKodZ);
  l->addStretch();
  auto poziomZmiana = [this] {
    const bool z = ZZadaniem(rgPoziomK->checkedId());
    cbDrZad0->setVisible(z);
    cbDrukZadStd->setVisible(z);
    // The task-code box is also tied to the level frame being visible, and rgDrukClick changes
    // that per printout.
    cbDrukKodZ->setVisible(z && raPoziomK->isVisibleTo(this));
  };
  connect(rgPoziomK, &QButtonGroup::idClicked, this, poziomZmiana);
  poziomZmiana();
  return s;
}

QWidget* TfrmBudzetJdruk::stronaZadan() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  auto* r = Ramka(QStringLiteral("Pokaż: "), s);
  rgGrZDW = GrupaRadiowa(r, r->layout(), {QStringLiteral("Wszystkie"), QStringLiteral("Wybrany rodzaj")}, 0);
  l->addWidget(r);
  // Without the dictionary module the grid has no dataset and shows nothing.
  gridGrZDW = siatkaGrup(s, dtmSlwB() ? &dtmSlwB()->tblS_GrupyZ : nullptr, "KOD");
  l->addWidget(gridGrZDW);
  return s;
}

QWidget* TfrmBudzetJdruk::stronaParagrafow() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  auto* r = Ramka(QStringLiteral("Pokaż grupy paragrafów: "), s);
  rgGrParSel = GrupaRadiowa(r, r->layout(), {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane")}, 0);
  l->addWidget(r);
  auto* w = new QHBoxLayout;
  btn0gridGrParSel = new QPushButton(QStringLiteral("0"), s);
  btn0gridGrParSel->setToolTip(QStringLiteral("Usuń zaznaczenie"));
  cbGrParOld = new QCheckBox(QStringLiteral("sprzed 2019"), s);
  cbGrParNew = new QCheckBox(QStringLiteral("od 2019"), s);
  w->addWidget(btn0gridGrParSel);
  w->addWidget(cbGrParOld);
  w->addWidget(cbGrParNew);
  w->addStretch();
  l->addLayout(w);
  gridGrParSel = siatkaGrup(s, dtmSlwB() ? &dtmSlwB()->tblS_GrupyP : nullptr, "KOD_GRPAR");
  // Rows whose ID_GRPAR is in FWybraneGrupy are painted green. Every change to the string repaints
  // the viewport, because the grid does not track that string itself.
  gridGrParSel->setRowStyle([this](db::Dataset& ds, gui::CellStyle& st) {
    if (GrupaWybrana(FWybraneGrupy, ds.fieldByName(QStringLiteral("ID_GRPAR")).asInteger())) st.background = QColor(0, 255, 0);
  });
  l->addWidget(gridGrParSel);
  connect(gridGrParSel, &QAbstractItemView::doubleClicked, this, [this] { gridGrParSelDblClick(); });
  connect(rgGrParSel, &QButtonGroup::idClicked, this, [this] { rgGrParSelClick(); });
  connect(btn0gridGrParSel, &QPushButton::clicked, this, [this] {
    FWybraneGrupy.clear();
    gridGrParSel->viewport()->update();
  });
  connect(cbGrParOld, &QCheckBox::clicked, this, [this] { cbGrParClick(cbGrParOld); });
  connect(cbGrParNew, &QCheckBox::clicked, this, [this] { cbGrParClick(cbGrParNew); });
  // Runs once at build time; "Wszystkie" is preselected, so the grid and both classification boxes
  // start disabled.
  rgGrParSelClick();
  return s;
}

void TfrmBudzetJdruk::rgGrParSelClick() {
  const bool wybrane = rgGrParSel->checkedId() == 1;
  gridGrParSel->setEnabled(wybrane);
  cbGrParOld->setEnabled(wybrane);
  cbGrParNew->setEnabled(wybrane);
  gridGrParSel->viewport()->update();
}

void TfrmBudzetJdruk::gridGrParSelDblClick() {
  // Toggling works only in "Wybrane" mode and on a current row of an open, non-empty table.
  if (rgGrParSel->checkedId() != 1) return;
  db::Dataset* ds = gridGrParSel->dataset();
  if (!ds || !ds->isActive() || ds->isEmpty()) return;
  PrzelaczGrupe(FWybraneGrupy, ds->fieldByName(QStringLiteral("ID_GRPAR")).asInteger());
  gridGrParSel->viewport()->update();
}

// Walks every row and puts the groups whose KOD_0 is in the box's list in line with the box.
// Example: checking the second box selects each listed group that is not yet selected; unchecking
// it deselects them. Rows outside the list are left as they are.
void TfrmBudzetJdruk::cbGrParClick(QCheckBox* cb) {
  db::Dataset* ds = gridGrParSel->dataset();
  if (!ds || !ds->isActive()) return;
  const bool nowe = cb == cbGrParNew;
  const db::Bookmark b = ds->bookmark();
  for (ds->first(); !ds->eof(); ds->next()) {
    const QString kod0 = ds->fieldByName(QStringLiteral("KOD_0")).asString();
    if (!(nowe ? KodNowejKlasyfikacji(kod0) : KodStarejKlasyfikacji(kod0))) continue;
    const int id = ds->fieldByName(QStringLiteral("ID_GRPAR")).asInteger();
    if (cb->isChecked() != GrupaWybrana(FWybraneGrupy, id)) PrzelaczGrupe(FWybraneGrupy, id);
  }
  // The walk moves the cursor, so the row the user was on is restored if its bookmark still holds.
  if (ds->bookmarkValid(b)) ds->gotoBookmark(b);
  gridGrParSel->viewport()->update();
}

const TFormatDruku* TfrmBudzetJdruk::formatBiezacy() const {
  return StopkaDruku::FormatBiezacy(ExDBGrid1, memFmt, FWydruk, widocznyWJST);
}

void TfrmBudzetJdruk::rgDrukClick() {
  // Clamped because checkedId() is -1 when no button is checked.
  FWydruk = std::max(0, rgDruk->checkedId());
  StopkaDruku::PokazFormaty(ExDBGrid1, memFmt, FWydruk, widocznyWJST);
  TdtmBudzetJdruk& d = *dtmBudzetJdruk();
  bool wlaczony = false;
  const int zmw = PoczatekZmW(d.TypSpr(), d.Podtyp(), &wlaczony);
  // The choice is reset on every printout change, so a value picked by hand is overwritten here.
  rgZmW->button(zmw)->setChecked(true);
  rgZmWBox->setEnabled(wlaczony);
  FPrzeplywy = Przeplywy(FWydruk);
  const int n = FWydruk;
  // Paragraph groups apply only to printouts 0, 1 and 7. When the tab is hidden, Wybor sends no
  // groups at all, even if a selection was made earlier.
  const bool paragrafy = n == 0 || n == 1 || n == 7;
  Zakladki->setTabVisible(Zakladki->indexOf(tabParagrafy), paragrafy);
  cbZeStanemSrodkow->setVisible(n == 0);
  // Hiding zero positions is offered only for a correction version; UstawZmienne also checks
  // visibility, so a hidden check box sends false.
  cbHidePosZero->setVisible((n == 0 || n == 1 || n == 3 || n == 7) && d.Korekta());
  raPoziomK->setVisible(n == 0 || n == 1 || n == 3 || n == 7);
  cbDrukKodZ->setVisible(raPoziomK->isVisibleTo(this) && ZZadaniem(rgPoziomK->checkedId()));
  cbWPI->setVisible(n == 4 || n == 6);
  const bool w = FPrzeplywy.contains(QLatin1Char('W'));
  cbGrParOld->setVisible(w);
  cbGrParNew->setVisible(w);
  // Refreshed after FPrzeplywy is updated, and the constructor's callback passes that value to the
  // dictionary module; the table then returns to its first row.
  if (TdtmSlwB* slw = dtmSlwB())
    if (slw->tblS_GrupyP.isActive()) {
      slw->tblS_GrupyP.refilter();
      slw->tblS_GrupyP.first();
    }
}

TWyborDrukuJ TfrmBudzetJdruk::Wybor() const {
  TWyborDrukuJ w;
  w.Wydruk = FWydruk;
  if (const TFormatDruku* f = formatBiezacy()) w.Param = f->Param;
  w.PoziomK = std::max(0, rgPoziomK->checkedId());
  w.Wszystkie = rgZmW->checkedId() == 1;
  w.ZeStanemSrodkow = cbZeStanemSrodkow->isVisibleTo(this) && cbZeStanemSrodkow->isChecked();
  w.TypPG = StopkaDruku::TypPG(cbTypPG_G, cbTypPG_P);
  int biezacy = 0;
  // This row's id is the fallback in GrupyDoDruku when "Wybrane" is on but nothing is marked.
  if (db::Dataset* ds = gridGrParSel->dataset(); ds && ds->isActive() && !ds->isEmpty())
    biezacy = ds->fieldByName(QStringLiteral("ID_GRPAR")).asInteger();
  if (Zakladki->isTabVisible(Zakladki->indexOf(tabParagrafy)))
    w.GrupyPar = GrupyDoDruku(rgGrParSel->checkedId() == 1, FWybraneGrupy, biezacy);
  if (rgGrZDW->checkedId() == 1)
    if (db::Dataset* ds = gridGrZDW->dataset(); ds && ds->isActive() && !ds->isEmpty())
      w.GrupaZadan = ds->fieldByName(QStringLiteral("ID_GRZ")).asInteger();
  w.ZadaniaWPI = cbWPI->isChecked();
  // The minimum date means "no date" and is sent as an invalid QDate.
  auto dzien = [](const QDateEdit* d) { return d->date() == d->minimumDate() ? QDate() : d->date(); };
  w.DataStan = dzien(edParDataStan);
  w.DataWyk = dzien(edParDataWyk);
  w.DataPWyk = dzien(edParDataPWyk);
  w.TylkoUchwalone = cbOnlyU->isChecked();
  return w;
}

void TfrmBudzetJdruk::UstawZmienne(report::Report& r) const {
  const TFormatDruku* f = formatBiezacy();
  const TdtmBudzetJdruk& d = *dtmBudzetJdruk();
  const db::ReadOnlySqlQuery& uchw = d.qryUchwala;
  r.setVariable(QStringLiteral("ParFRF"), f ? f->Param : QString());
  r.setVariable(QStringLiteral("Przeplyw"), FPrzeplywy);
  r.setVariable(QStringLiteral("UkryjPozZerowe"), cbHidePosZero->isChecked() && cbHidePosZero->isVisibleTo(this));
  r.setVariable(QStringLiteral("Grosze"), cbGrosze->isChecked());
  r.setVariable(QStringLiteral("DrukujKodZ"), cbDrukKodZ->isChecked());
  r.setVariable(QStringLiteral("DrukZadPuste"), cbDrZad0->isChecked());
  r.setVariable(QStringLiteral("FootVer"), std::max(0, cbFootVer->currentIndex()));
  StopkaDruku::UstawZmienne(r, Numeracja);
  r.setVariable(QStringLiteral("ZeStanemSrodkow"), cbZeStanemSrodkow->isChecked());
  r.setVariable(QStringLiteral("TylkoZmiany"), rgZmW->checkedId() == 1);
  r.setVariable(QStringLiteral("PoziomK"), rgPoziomK->checkedId());
  // The level's label for the report. value() gives an empty string for -1 or any id past the
  // list.
  r.setVariable(QStringLiteral("PoziomKt"), PoziomyK().value(rgPoziomK->checkedId()));
  r.setVariable(QStringLiteral("DrukZadStd"), cbDrukZadStd->isChecked());
  r.setVariable(QStringLiteral("grupa_zadanie"), rgPoziomK->checkedId() == 9);
  r.setVariable(QStringLiteral("IsSumZad"), cbSumRZ->isChecked());
  r.setVariable(QStringLiteral("IsSumGrP"), cbSumGrP->isChecked());
  // Wybor() is called only for TypPG, so the whole selection is built again here.
  r.setVariable(QStringLiteral("TypPG"), Wybor().TypPG);
  r.setVariable(QStringLiteral("IsGrupaZ"), rgGrZDW->checkedId());
  r.setVariable(QStringLiteral("PrefixStdM"), prefiksy_.value(0));
  r.setVariable(QStringLiteral("PrefixStdB"), prefiksy_.value(1));
  // the header lines and the printed unit and resolution
  StopkaDruku::UstawNaglowki(r, {DBMemo4, DBMemo3, DBMemo2});
  StopkaDruku::UstawJednostke(r, d.qryMain);
  r.setVariable(QStringLiteral("UchwalaNr"), uchw.isEmpty() ? QString() : uchw.fieldByName(QStringLiteral("NR_U")).asString().trimmed());
  r.setVariable(QStringLiteral("UchwalaData"), uchw.isEmpty() ? QVariant() : uchw.fieldByName(QStringLiteral("DATA_U")).value());
}

bool TfrmBudzetJdruk::btnDrukClick() {
  const TFormatDruku* f = formatBiezacy();
  // No current format, or one with an empty template name, does nothing and returns false.
  if (!f || f->Fmt.isEmpty()) return false;
  TdtmBudzetJdruk& d = *dtmBudzetJdruk();
  report::Report& r = *frReport1;
  // a template outside the reports folder or missing is reported before anything is prepared
  report::Report::templatePath(StopkaDruku::Folder(), f->Fmt + QStringLiteral(".fr3"));
  {
    TKlepsydra kursor;
    // The data module builds its queries from the selection before the template is loaded. The
    // hourglass object lasts only for this block.
    d.Przygotuj(Wybor(), r);
  }
  r.load(StopkaDruku::Folder(), f->Fmt + QStringLiteral(".fr3"));
  // Variables are cleared after loading and before they are set, so none carry over from an
  // earlier run of the same report object.
  r.clearVariables();
  UstawZmienne(r);
  StopkaDruku::DodajImieNazwisko(r);
  report::Template& t = r.layout();
  if (f->Param.contains(QLatin1Char('p'))) t.scaleToPage = true;
  if (f->Param.contains(QLatin1Char('g'))) StopkaDruku::FormatujKwoty(r, cbGrosze->isChecked());
  // Example: a change of -6 on a 5-point font gives max(1, -1) = 1, so no font goes below 1 point.
  if (const int zmiana = SpinEdFontS->value())
    t.forEachObject([&](report::ReportObject& o) { o.font.size = std::max(1.0, o.font.size + zmiana); });
  // a failed preparation shows its error and no preview of a half-built report
  StopkaDruku::Pokaz(r, this, licznikProjektanta_);
  return true;
}

void TfrmBudzetJdruk::Button3Click() {
  // The "?" button toggles the memo; a second press only hides it.
  if (memoParD->isVisible()) {
    memoParD->hide();
    return;
  }
  TWyborDrukuJ w = Wybor();
  // '1' is added to Param before the parameters are worked out; Button3 sits in the frame that is
  // shown only for formats whose Param already has '1'.
  w.Param += QLatin1Char('1');
  const TParametryDrukuJ p = dtmBudzetJdruk()->ParametryDruku(w);
  auto d = [](const QDate& x, const QString& brak) { return x.isValid() ? x.toString(QStringLiteral("yyyy-MM-dd")) : brak; };
  memoParD->setPlainText(
      QStringList{QStringLiteral("Stan na dzień:            ") + d(p.dataStan, QStringLiteral("BRAK")),
                  QStringLiteral("Uchwała budżetowa z dnia: ") + d(p.dataUchwB, QStringLiteral("BRAK")),
                  QStringLiteral("Projekt z dnia:           ") + d(p.dataProj, QStringLiteral("BRAK")),
                  QStringLiteral("Wykonanie za ub. rok: z dnia     ") + (p.idWykUbR ? d(p.dataWykUbR, {}) : QStringLiteral("brak")),
                  QStringLiteral("Wykonanie na dzień:              ") + (p.idWykNaDz ? d(p.dataWykNaDz, {}) : QStringLiteral("brak")),
                  QStringLiteral("Przewidywane wykonanie na dzień: ") + (p.idPWyk ? d(p.dataPWyk, {}) : QStringLiteral("brak"))}
          .join(QLatin1Char('\n')));
  memoParD->show();
}

bool TfrmBudzetJdruk::eventFilter(QObject* o, QEvent* e) {
  // A click on the printer image is handled by KlikniecieDrukarki, which may print, using the
  // counter that Pokaz also receives. Other events go to QDialog.
  return StopkaDruku::KlikniecieDrukarki(o, e, Image1, licznikProjektanta_, [this] { btnDrukClick(); }) ||
         QDialog::eventFilter(o, e);
}

namespace fmBudzetJdruk {

void DrukujBudzetJednostki(int idSpraw, int idJB) {
  // Both ids zero gives only the message, with no window and no lookup.
  if (idSpraw == 0 && idJB == 0) {
    gui::messageBox().show(kNicDoDruku, QStringLiteral("Uwaga"), gui::MsgButtons::Ok);
    return;
  }
  TfrmBudzetJdruk okno(idSpraw, idJB, QApplication::activeWindow());
  // Modal and on the stack; when the version lookup or the module opening failed, the window is
  // destroyed without being shown.
  if (okno.Otwarte()) okno.exec();
}

}  // namespace fmBudzetJdruk
