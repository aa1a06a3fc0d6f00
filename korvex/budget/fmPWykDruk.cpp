/*
 * Builds the execution print dialog and the entry point that opens it. The constructor lays the
 * window out with the StopkaDruku helpers, reads the formats from frmPWYK.ini and connects the
 * variant radio group and the print button. FWydruk, the chosen variant, decides which formats the
 * list offers and which flows are printed. btnDrukujClick opens the datasets through the print
 * data module, loads the format's template, binds datasets and variables and shows the report.
 * DrukujWykonanie opens that module around the window's life and releases it afterwards.
 */
#include "korvex/budget/fmPWykDruk.h"

#include <QApplication>
#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/Klepsydra.h"
#include "korvex/budget/dtmPWykDruk.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Field.h"
#include "platform/gui/DataError.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

namespace PWykDruk {

// Only entries with IdPos above 3 are dropped. Entries from 0 to 3 stay, as do any with a lower
// IdPos.
QList<TFormatDruku> CzytajFormaty(const QString& plikIni) {
  // the plan sections F<n> of the unit-plan reader are the execution print's sections
  QList<TFormatDruku> l = BudzetJdruk::CzytajFormaty(plikIni, QStringLiteral("KX"));
  l.erase(std::remove_if(l.begin(), l.end(), [](const TFormatDruku& f) { return f.IdPos > 3; }), l.end());
  return l;
}

// A mode outside 0 to 2 gives an empty string, and that empty text becomes the report's
// TypWykonania variable.
QString TypWykonania(int rodzaj) {
  switch (rodzaj) {
    case 0: return QStringLiteral("Przewidywane Wykonanie");
    case 1: return QStringLiteral("Wykonanie");
    case 2: return QStringLiteral("Doduduvarorez");
    default: return {};
  }
}

// QString::arg fills only the lowest placeholder, %1, and leaves %2 as it is. A spin value of 2
// gives "%2.2n". A negative value such as -3 is clamped to 0 and gives "%2.0n".
QString FormatWskaznikow(double zaokraglenie) {
  return QStringLiteral("%2.%1n").arg(std::max(0, static_cast<int>(std::lround(zaokraglenie))));
}

}  // namespace PWykDruk

// The unit name is read only when the execution module exists and stands on a unit document;
// otherwise the label stays empty. The same label text is later passed to the report as
// JednostkaNazwa.
TfrmPWykDruk::TfrmPWykDruk(int rodzaj, QWidget* rodzic)
    : QDialog(rodzic), FRodzaj(rodzaj), frReport(std::make_unique<report::Report>()) {
  setWindowTitle(QStringLiteral("Wydruki"));
  resize(720, 520);
  auto* glowny = new QVBoxLayout(this);
  TdtmPrzewidWykon* pw = dtmPrzewidWykon();
  lblJednostka = new QLabel(this);
  if (pw && pw->IdJednostkiDok()) lblJednostka->setText(pw->qryKX_PWYK_J.fieldByName(QStringLiteral("sNAZWA")).asString().trimmed());
  auto* gora = new QHBoxLayout;
  gora->addWidget(new QLabel(QStringLiteral("Jednostka:"), this));
  gora->addWidget(lblJednostka, 1);
  glowny->addLayout(gora);

  auto* srodek = new QHBoxLayout;
  auto* lewy = new QVBoxLayout;
  auto* wydruk = StopkaDruku::Ramka(QStringLiteral("Wydruk"), this);
  rgWydruk = StopkaDruku::GrupaRadiowa(wydruk, wydruk->layout(),
                     {QStringLiteral("Dochody"), QStringLiteral("Wydatki"), QStringLiteral("Dochody i Wydatki"),
                      QStringLiteral("Przychody i Rozchody")},
                     0);
  lewy->addWidget(wydruk);
  auto* przyciski = new QHBoxLayout;
  btnDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
  Image1 = StopkaDruku::ObrazekDrukarki(this);
  przyciski->addWidget(btnDrukuj);
  przyciski->addWidget(Image1);
  lewy->addLayout(przyciski);
  lewy->addStretch();
  srodek->addLayout(lewy);

  auto* zakladki = new QTabWidget(this);
  // "Nagłówek"
  auto* sn = new QWidget(this);
  auto* ln = new QVBoxLayout(sn);
  auto* format = StopkaDruku::Ramka(QStringLiteral("Format wydruku"), sn);
  lblFormat = new QLabel(format);
  format->layout()->addWidget(lblFormat);
  ln->addWidget(format);
  auto* nag = StopkaDruku::Ramka(QStringLiteral("Nagłówek"), sn);
  // StopkaDruku::Naglowki is expected to return at least three edits; the first one starts with a
  // default heading text.
  const auto memo = StopkaDruku::Naglowki(nag, nag->layout(), 50);
  memoNag0 = memo[0];
  memoNag1 = memo[1];
  memoNag2 = memo[2];
  memoNag0->setPlainText(QStringLiteral("Przewidywane wykonanie "));
  ln->addWidget(nag);
  Numeracja = StopkaDruku::NumeracjaStron(QStringLiteral("Numeracja stron (stopka strony)"), sn);
  QGroupBox* stopka = Numeracja.ramka;
  memoNag0f = new QPlainTextEdit(stopka);
  memoNag0f->setMaximumHeight(40);
  cbPgFtIsText = new QCheckBox(QStringLiteral("Tekst stopki"), stopka);
  stopka->layout()->addWidget(memoNag0f);
  stopka->layout()->addWidget(cbPgFtIsText);
  ln->addWidget(stopka);
  zakladki->addTab(sn, QStringLiteral("Nagłówek"));
  // "Formatka"
  auto* sf = new QWidget(this);
  auto* lf = new QVBoxLayout(sf);
  ExDBGrid1 = StopkaDruku::ListaFormatek(sf, lf);
  cbGrosze = StopkaDruku::WGroszach(sf);
  cbHidePosZero = new QCheckBox(QStringLiteral("ukryj pozycje zerowe"), sf);
  lf->addWidget(cbGrosze);
  lf->addWidget(cbHidePosZero);
  auto* z = new QHBoxLayout;
  z->addWidget(new QLabel(QStringLiteral("Zaokrąglenie wskaźników %:"), sf));
  SpinEdZaokr = new QSpinBox(sf);
  // The range allows negative values, but FormatWskaznikow clamps them to zero decimals.
  SpinEdZaokr->setRange(-6, 4);
  z->addWidget(SpinEdZaokr);
  z->addStretch();
  lf->addLayout(z);
  zakladki->addTab(sf, QStringLiteral("Formatka"));
  // "Parametry"
  auto* sp = new QWidget(this);
  auto* lp = new QVBoxLayout(sp);
  grpCB = StopkaDruku::CzesciBudzetu(sp, cbTypPG_G, cbTypPG_P);
  lp->addWidget(grpCB);
  lp->addStretch();
  zakladki->addTab(sp, QStringLiteral("Parametry"));
  srodek->addWidget(zakladki, 1);
  glowny->addLayout(srodek);
  auto* zamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
  glowny->addWidget(zamknij, 0, Qt::AlignRight);

  // The formats are read after the list widget exists. The list is filled per variant by
  // rgWydrukClick.
  memFmt = PWykDruk::CzytajFormaty(StopkaDruku::Folder() + QStringLiteral("frmPWYK.ini"));
  // The cents checkbox is shown only for formats whose Param contains 'g'. btnDrukujClick uses the
  // same test to decide whether to format the amounts.
  connect(ExDBGrid1, &QListWidget::currentRowChanged, this, [this] {
    const TFormatDruku* f = formatBiezacy();
    cbGrosze->setVisible(f && f->Param.contains(QLatin1Char('g')));
    lblFormat->setText(f ? f->Opis + QStringLiteral("\n") + f->Fmt : QString());
  });
  StopkaDruku::PolaczPrzyciski(this, rgWydruk, btnDrukuj, zamknij, [this] { rgWydrukClick(); }, [this] { btnDrukujClick(); });
}

TfrmPWykDruk::~TfrmPWykDruk() {
  // the report reads the module's datasets: it goes first
  frReport.reset();
}

const TFormatDruku* TfrmPWykDruk::formatBiezacy() const {
  return StopkaDruku::FormatBiezacy(ExDBGrid1, memFmt, FWydruk);
}

// checkedId is -1 when no button is checked, which the code treats as variant 0.
void TfrmPWykDruk::rgWydrukClick() {
  FWydruk = std::max(0, rgWydruk->checkedId());
  StopkaDruku::PokazFormaty(ExDBGrid1, memFmt, FWydruk);
}

QString TfrmPWykDruk::TypPG() const { return StopkaDruku::TypPG(cbTypPG_G, cbTypPG_P); }

// FPrzeplywy must already be set, which btnDrukujClick does before it calls this. JednostkaKod is
// empty and DataWykonania is null when there is no unit document.
void TfrmPWykDruk::UstawZmienne(report::Report& r) const {
  TdtmPrzewidWykon* pw = dtmPrzewidWykon();
  const bool jest = pw && pw->IdJednostkiDok();
  r.setVariable(QStringLiteral("Grosze"), cbGrosze->isChecked());
  r.setVariable(QStringLiteral("TypWykonania"), PWykDruk::TypWykonania(FRodzaj));
  r.setVariable(QStringLiteral("UkryjPozZerowe"), cbHidePosZero->isChecked());
  r.setVariable(QStringLiteral("DrukujKodZ"), false);
  r.setVariable(QStringLiteral("DrukujPar"), true);
  r.setVariable(QStringLiteral("PgFtIsText"), cbPgFtIsText->isChecked());
  StopkaDruku::UstawZmienne(r, Numeracja);
  StopkaDruku::UstawNaglowki(r, {memoNag0, memoNag1, memoNag2});
  r.setVariable(QStringLiteral("Nag0f"), memoNag0f->toPlainText());
  r.setVariable(QStringLiteral("Przeplyw"), FPrzeplywy);
  r.setVariable(QStringLiteral("JednostkaKod"),
                jest ? pw->qryKX_PWYK_J.fieldByName(QStringLiteral("sKOD")).asString().trimmed() : QString());
  r.setVariable(QStringLiteral("JednostkaNazwa"), lblJednostka->text());
  r.setVariable(QStringLiteral("DataWykonania"), jest ? QVariant(pw->DataNaglowka()) : QVariant());
}

// The datasets are opened even when no format is chosen or the format has no template name. In
// those cases the method returns false without showing anything. The wait object lives in its own
// block so the waiting indicator ends before the report appears.
bool TfrmPWykDruk::btnDrukujClick() {
  TdtmPWykDruk* d = dtmPWykDruk();
  if (!d) return false;
  const TFormatDruku* f = formatBiezacy();
  FPrzeplywy = PWykDruk::Przeplywy(FWydruk);
  FTypPG = TypPG();
  {
    fmCzekajObliczenia::Czekaj czekaj(fmCzekajObliczenia::DomyslnyTekst);
    d->Otworz(TWyborDrukuPW{FPrzeplywy, f ? f->Param : QString(), FTypPG});
  }
  if (!f || f->Fmt.isEmpty()) return false;
  report::Report& r = *frReport;
  // Example: a format with Fmt "A1" loads "PWYK/A1.fr3" from the print folder.
  const QString szablon = QStringLiteral("PWYK/") + f->Fmt + QStringLiteral(".fr3");
  r.load(StopkaDruku::Folder(), szablon);
  r.setDataset(QStringLiteral("frdsWykPoz_O"), d->qryWykPoz_O);
  r.setDataset(QStringLiteral("frdsWykPoz_P"), d->qryWykPoz_P);
  r.setDataset(QStringLiteral("frdsWykPoz_Z"), d->qryWykPoz_Z);
  r.setDataset(QStringLiteral("frdsPlanPierw"), d->qryPlanPierw);
  // Variables are cleared first so values from an earlier print in the same window do not carry
  // over.
  r.clearVariables();
  UstawZmienne(r);
  if (f->Param.contains(QLatin1Char('g')))
    StopkaDruku::FormatujKwoty(r, cbGrosze->isChecked(), PWykDruk::FormatWskaznikow(SpinEdZaokr->value()));
  StopkaDruku::Pokaz(r, this, licznikProjektanta_);
  return true;
}

// A click on the printer image runs the same print path. The helper receives licznikProjektanta_,
// the counter its shared rule uses to choose between preview and designer.
bool TfrmPWykDruk::eventFilter(QObject* o, QEvent* e) {
  return StopkaDruku::KlikniecieDrukarki(o, e, Image1, licznikProjektanta_, [this] { btnDrukujClick(); }) ||
         QDialog::eventFilter(o, e);
}

namespace fmPWykDruk {

// The function is stored in the shared slot used by PokazOkno for this window type.
void UstawPokaz(std::function<void(TfrmPWykDruk&)> pokaz) { StopkaDruku::PokazOkna<TfrmPWykDruk>() = std::move(pokaz); }

// The first argument is ignored. The guard is declared first, so it runs last: the window, and
// with it the report, is destroyed, then the cursor is restored, and only then is the module
// released. The guard also runs when the module fails to open.
void DrukujWykonanie(int /*zarezerwowane*/, int rodzaj) {
  // the module goes after the cursor is back, whatever happens
  const auto zwolnij = qScopeGuard([] { dmPWykDruk::ZwolnijDtmPWykDruk(); });
  TKlepsydra kursor;
  if (!dmPWykDruk::OtworzDtmPWykDruk()) return;
  TfrmPWykDruk okno(rodzaj, QApplication::activeWindow());
  // The waiting cursor is removed before the window is shown, so it does not stay on while the
  // user works in the window.
  kursor.Zdejmij();
  StopkaDruku::PokazOkno(okno);
}

}  // namespace fmPWykDruk
