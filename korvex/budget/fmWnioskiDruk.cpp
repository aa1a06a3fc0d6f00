/*
 * Dialog that prints a budget request for a case and an organisational unit. It opens the request
 * data module, then builds three tabs (header texts, template list, parameters) and an SQL panel
 * shown only in administrator mode. On print it has the data module prepare its queries, loads the
 * chosen .fr3 template and fills the report variables. The three header memos may hold <NR_U>,
 * <DATA_U>, <NR_W> and <DATA_W>; these are filled just before printing and the typed texts are
 * restored afterwards. Standard header texts are saved to and read from versions 1–3, and version
 * 0 is the built-in default.
 */
#include "korvex/budget/fmWnioskiDruk.h"

#include <QApplication>
#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/budget/dtmWnioskiDruk.h"
#include "korvex/shell/AI_Date.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/db/Field.h"
#include "platform/gui/DataError.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

namespace {

// Shown by DrukujWniosek when both the case id and the unit id are zero.
const QString kWnNicDoDruku = QStringLiteral(" Nie ma nic do drukowania !!! ");

}  // namespace

// ---------------------------------------------------------------- header texts

namespace WnioskiDruk {

// An invalid date, such as a null one, gives a dotted blank line to be filled by hand.
QString LiniaDaty(const QDate& data) {
  return QStringLiteral("z dnia ") + (data.isValid() ? AI_Date::DataSlownie(data) : QStringLiteral("............................"));
}

// Part 0 gets the request number and its date line, and part 2 a blank for the case mark. Part 1
// and any other index stay empty.
QString TekstDomyslny(int czesc, const QString& nrW, const QDate& dataW) {
  switch (czesc) {
    case 0: return QStringLiteral("Wniosek nr ") + nrW + QLatin1Char('\n') + LiniaDaty(dataW);
    case 2: return QStringLiteral("...................................\n       znak sprawy");
    default: return {};
  }
}

// Each line is filled separately, then the lines are joined again. An invalid act date gives an
// empty <DATA_U> and an invalid request date gives dots for <DATA_W>; otherwise <DATA_U> is
// yyyy-MM-dd and <DATA_W> is written in words.
QString WstawWartosciPol(const QString& tekst, const TPolaNaglowka& p) {
  QStringList linie = tekst.split(QLatin1Char('\n'));
  for (QString& l : linie) {
    l = dmMain::ZamienWszystko(l, QStringLiteral("<NR_U>"), p.NrU);
    l = dmMain::ZamienWszystko(l, QStringLiteral("<DATA_U>"), p.DataU.isValid() ? p.DataU.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    l = dmMain::ZamienWszystko(l, QStringLiteral("<NR_W>"), p.NrW);
    l = dmMain::ZamienWszystko(l, QStringLiteral("<DATA_W>"), p.DataW.isValid() ? AI_Date::DataSlownie(p.DataW)
                                                                                 : QStringLiteral("............................"));
  }
  return linie.join(QLatin1Char('\n'));
}

QList<TFormatDruku> CzytajFormaty(const QString& plikIni) {
  // the correction sections zF<n> of the unit-plan reader are the request print's sections
  QList<TFormatDruku> l = BudzetJdruk::CzytajFormaty(plikIni, QStringLiteral("KP"));
  // Drops every format whose IdPos is above 6; only the remaining ones can be listed for the print
  // choices.
  l.erase(std::remove_if(l.begin(), l.end(), [](const TFormatDruku& f) { return f.IdPos > 6; }), l.end());
  return l;
}

}  // namespace WnioskiDruk

using namespace WnioskiDruk;

// ---------------------------------------------------------------- the window

TfrmWnioskiDruk::TfrmWnioskiDruk(int idSpraw, int idJB, QWidget* rodzic)
    : QDialog(rodzic), FIdSpraw(idSpraw), FIdJB(idJB), frReport1(std::make_unique<report::Report>()) {
  setWindowTitle(QStringLiteral("Wydruki"));
  resize(760, 540);
  // the unit's type names variant 3
  FTypJB = dmMain::WartoscSQL(QStringLiteral("SELECT TYP_JB AS wartosc FROM KX_S_JB WHERE ID_JB = :ID_JB"),
                              {{QStringLiteral("ID_JB"), FIdJB}})
               .toString()
               .trimmed();
  // The type's name becomes the fourth print option and the TypJB_N report variable.
  FNazwaTypuJB = dmMain::WartoscSQL(QStringLiteral("SELECT NAZWA AS wartosc FROM KX_S_JB_TYPY WHERE TYP_JB = :TYP_JB"),
                                    {{QStringLiteral("TYP_JB"), FTypJB}})
                     .toString()
                     .trimmed();
  // When the data module cannot be opened, the window is left unbuilt and otwarte_ stays false.
  // DrukujWniosek then returns without showing it, and the destructor neither saves settings nor
  // releases the module.
  if (!dmWnioskiDruk::OtworzDtmWnioskiDruk(FIdSpraw, FIdJB)) return;
  otwarte_ = true;
  TdtmWnioskiDruk& d = *dtmWnioskiDruk();

  auto* glowny = new QVBoxLayout(this);
  lblNaglowek = new QLabel(this);
  // The label is filled only when the unit's query has a row; otherwise it stays blank.
  if (!d.qryMain.isEmpty())
    lblNaglowek->setText(QStringLiteral("Wersja %1   %2 %3   Wniosek numer %4 z dnia %5")
                             .arg(d.qryMain.fieldByName(QStringLiteral("WERSJA")).asString(),
                                  d.qryMain.fieldByName(QStringLiteral("KOD_JB")).asString().trimmed(),
                                  d.qryMain.fieldByName(QStringLiteral("NAZWA")).asString().trimmed(), d.NrWniosku(),
                                  d.DataWniosku().toString(QStringLiteral("yyyy-MM-dd"))));
  auto* gora = new QHBoxLayout;
  gora->addWidget(lblNaglowek, 1);
  Image1 = StopkaDruku::ObrazekDrukarki(this);
  gora->addWidget(Image1);
  glowny->addLayout(gora);

  auto* srodek = new QHBoxLayout;
  auto* zakladki = new QTabWidget(this);
  zakladki->addTab(stronaNaglowka(), QStringLiteral("Nagłówek"));
  zakladki->addTab(stronaFormatki(), QStringLiteral("Formatka"));
  zakladki->addTab(stronaParametrow(), QStringLiteral("Parametry"));
  srodek->addWidget(zakladki, 1);
  auto* prawy = new QVBoxLayout;
  auto* wydruk = StopkaDruku::Ramka(QStringLiteral("Wydruk:"), this);
  // The fourth caption is the unit type's name read in the constructor, so it differs between unit
  // types.
  rgDruk = StopkaDruku::GrupaRadiowa(wydruk, wydruk->layout(),
                   {QStringLiteral("Dochody w układzie klasyfikacji budżetowej"),
                    QStringLiteral("Wydatki w układzie klasyfikacji budżetowej"),
                    QStringLiteral("Stan środków w układzie klasyfikacji budżetowej"), FNazwaTypuJB,
                    QStringLiteral("Przychody i rozchody")},
                   0);
  prawy->addWidget(wydruk);
  btnDruk = new QPushButton(QStringLiteral("Drukuj"), this);
  btnDruk->setObjectName(QStringLiteral("btnDruk"));
  prawy->addWidget(btnDruk);
  auto* zamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
  prawy->addWidget(zamknij);
  prawy->addStretch();
  srodek->addLayout(prawy);
  glowny->addLayout(srodek);
  glowny->addWidget(ramkaSQL());

  // The memos exist by now because stronaNaglowka ran in the addTab call above. Each part starts
  // from its default text, which reflects the request's number and date.
  for (int c = 0; c < 3; ++c) Memo(c)->setPlainText(TekstDomyslny(c, d.NrWniosku(), d.DataWniosku()));
  const QString plik = StopkaDruku::Folder() + QStringLiteral("FRM_W.ini");
  // every show starts with footer version 0, whatever the previous window kept
  StopkaDruku::WczytajWersjeStopki(cbFootVer, plik, QStringLiteral("FootVerWn"));
  // memFmt holds the formats of every print; rgDrukClick shows in the list only those of the
  // chosen print.
  memFmt = WnioskiDruk::CzytajFormaty(plik);
  cbGrosze->setChecked(StopkaDruku::CzytajGrosze(QStringLiteral("Wnioski_Druk")));
  FPrefixStdB = StopkaDruku::PrefiksStd(QStringLiteral("pzB"));
  FPrefixStdM = StopkaDruku::PrefiksStd(QStringLiteral("pzM"));

  // Both handlers capture this, so they rely on the dialog outliving its own buttons, which it
  // owns.
  StopkaDruku::PolaczPrzyciski(this, rgDruk, btnDruk, zamknij, [this] { rgDrukClick(); }, [this] { btnDrukClick(); });
}

TfrmWnioskiDruk::~TfrmWnioskiDruk() {
  if (otwarte_) {
    // The pennies choice is written only for a window that was opened, matching the read in the
    // constructor.
    StopkaDruku::ZapiszGrosze(QStringLiteral("Wnioski_Druk"), cbGrosze->isChecked());
    // the report reads the module's queries: it goes first
    frReport1.reset();
    dmWnioskiDruk::ZwolnijDtmWnioskiDruk();
  }
}

// Any part other than 0 and 1 gives the third memo, so callers keep czesc within 0..2 themselves.
QPlainTextEdit* TfrmWnioskiDruk::Memo(int czesc) const {
  switch (czesc) {
    case 0: return DBMemoNag0;
    case 1: return DBMemoNag1;
    default: return DBMemoNag2;
  }
}

QWidget* TfrmWnioskiDruk::stronaNaglowka() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  lblFormat = new QLabel(s);
  auto* format = StopkaDruku::Ramka(QStringLiteral("Format wydruku"), s);
  format->layout()->addWidget(lblFormat);
  l->addWidget(format);
  auto* nag = StopkaDruku::Ramka(QStringLiteral("Nagłówek"), s);
  auto* przyciski = new QHBoxLayout;
  // "standard" comes last. Each button reloads all three parts at once and reports every version
  // code that was never stored.
  for (int v : {1, 2, 3, 0}) {
    auto* b = new QPushButton(v ? QStringLiteral("wersja %1").arg(v) : QStringLiteral("standard"), nag);
    connect(b, &QPushButton::clicked, this, [this, v] {
      gui::runGuarded([this, v] { ReadStdNagWszystkie(v); });
    });
    przyciski->addWidget(b);
  }
  przyciski->addStretch();
  nag->layout()->addItem(przyciski);
  // Naglowki gives the three memos in part order, indexed 0 to 2.
  const auto memo = StopkaDruku::Naglowki(nag, nag->layout(), 60);
  DBMemoNag0 = memo[0];
  DBMemoNag1 = memo[1];
  DBMemoNag2 = memo[2];
  for (int c = 0; c < 3; ++c) {
    QPlainTextEdit* m = Memo(c);
    m->setObjectName(QStringLiteral("DBMemoNag%1").arg(c));
    m->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens the insertion and save/load menu for that memo's part only.
    connect(m, &QWidget::customContextMenuRequested, this, [this, m, c] { menuNaglowka(m, c); });
  }
  l->addWidget(nag);

  Numeracja = StopkaDruku::NumeracjaStron(QStringLiteral("Stopka strony / Numeracja stron"), s);
  cbFootVer = StopkaDruku::WersjaStopki(Numeracja);
  l->addWidget(Numeracja.ramka);
  return s;
}

void TfrmWnioskiDruk::menuNaglowka(QPlainTextEdit* memo, int czesc) {
  // Indexed by czesc, so the menu works only for parts 0 to 2.
  static const char* const kRzymskie[] = {"I", "II", "III"};
  QMenu menu(this);
  auto wstaw = [memo](const QString& pole) { memo->insertPlainText(pole); };
  connect(menu.addAction(QStringLiteral("wstaw: &numer wniosku")), &QAction::triggered, this,
          [wstaw] { wstaw(QStringLiteral("<NR_W>")); });
  connect(menu.addAction(QStringLiteral("wstaw: &data wniosku")), &QAction::triggered, this,
          [wstaw] { wstaw(QStringLiteral("<DATA_W>")); });
  menu.addSeparator();
  // Save menus offer versions 1–3 only, since version 0 is the built-in default and WriteStdNag
  // ignores it. A "wszystkie" menu loops over parts 0..2; the others touch only this memo's part.
  auto podmenu = [&](const QString& tytul, bool zapis, bool wszystkie) {
    QMenu* m = menu.addMenu(tytul);
    for (int v : zapis ? QList<int>{1, 2, 3} : QList<int>{1, 2, 3, 0})
      connect(m->addAction(v ? QStringLiteral("wersja %1").arg(v) : QStringLiteral("standard")), &QAction::triggered, this,
              [this, v, zapis, wszystkie, czesc] {
                gui::runGuarded([&] {
                  if (!zapis)
                    wszystkie ? ReadStdNagWszystkie(v) : ReadStdNag(czesc, v);
                  else
                    for (int c = wszystkie ? 0 : czesc; c <= (wszystkie ? 2 : czesc); ++c) WriteStdNag(c, v);
                });
              });
  };
  podmenu(QStringLiteral("Zapisz wszystkie pola"), true, true);
  podmenu(QStringLiteral("Wczytaj wszystkie pola"), false, true);
  podmenu(QStringLiteral("Zapisz pole ") + QString::fromLatin1(kRzymskie[czesc]), true, false);
  podmenu(QStringLiteral("Wczytaj pole ") + QString::fromLatin1(kRzymskie[czesc]), false, false);
  // Blocks until an action is chosen or the menu is dismissed; the actions run before it returns.
  menu.exec(QCursor::pos());
}

QWidget* TfrmWnioskiDruk::stronaFormatki() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  ExDBGrid1 = StopkaDruku::ListaFormatek(s, l);
  cbDrukKodZ = new QCheckBox(QStringLiteral("drukuj kody zadań"), s);
  cbGrosze = StopkaDruku::WGroszach(s);
  l->addWidget(cbDrukKodZ);
  l->addWidget(cbGrosze);
  // On a new row, the pennies box is shown only when the format's parameters contain 'g'. The SQL
  // panel's field shows those parameters, and the format tab shows the description and template
  // name; no current format clears both.
  connect(ExDBGrid1, &QListWidget::currentRowChanged, this, [this] {
    const TFormatDruku* f = formatBiezacy();
    cbGrosze->setVisible(f && f->Param.contains(QLatin1Char('g')));
    edRob_->setText(f ? f->Param : QString());
    lblFormat->setText(f ? f->Opis + QStringLiteral("\n") + f->Fmt : QString());
  });
  return s;
}

QWidget* TfrmWnioskiDruk::ramkaSQL() {
  auto* ramka = new QGroupBox(QStringLiteral("SQL"), this);
  scrlMaxSQL = ramka;
  auto* l = new QGridLayout(ramka);
  edRob_ = new QLineEdit(ramka);
  edRob_->setReadOnly(true);
  cbqq = new QComboBox(ramka);
  cbqq->addItems(TdtmWnioskiDruk::NazwyZapytanSQL());
  auto* Button1 = new QPushButton(QStringLiteral("pokaż"), ramka);
  Edit1 = new QLineEdit(ramka);
  auto* Button2 = new QPushButton(QStringLiteral("pokaż"), ramka);
  Label51 = new QLabel(ramka);
  // the statements are only shown: nothing typed here runs
  Memo1 = new QPlainTextEdit(ramka);
  Memo1->setReadOnly(true);
  Memo1->setMaximumHeight(160);
  l->addWidget(edRob_, 0, 0);
  l->addWidget(cbqq, 0, 1);
  l->addWidget(Button1, 0, 2);
  l->addWidget(Edit1, 0, 3);
  l->addWidget(Button2, 0, 4);
  l->addWidget(Label51, 0, 5);
  l->addWidget(Memo1, 1, 0, 1, 6);
  connect(Button1, &QPushButton::clicked, this, [this] { PokazSQL(cbqq->currentText()); });
  connect(Button2, &QPushButton::clicked, this, [this] { PokazSQL(Edit1->text()); });
  // Built for every window but visible only in administrator mode.
  ramka->setVisible(Util::TrybAdministratora());
  return ramka;
}

// Safe to click with the module closed or an unknown query name: the memo and the ACTIVE marker
// are then cleared.
void TfrmWnioskiDruk::PokazSQL(const QString& nazwa) {
  const TdtmWnioskiDruk* d = otwarte_ ? dtmWnioskiDruk() : nullptr;
  const db::SqlQuery* q = d ? d->Zapytanie(nazwa) : nullptr;
  Memo1->setPlainText(q ? TdtmWnioskiDruk::TekstSQL(*q) : QString());
  Label51->setText(q && q->isActive() ? QStringLiteral("ACTIVE") : QString());
}

QWidget* TfrmWnioskiDruk::stronaParametrow() {
  auto* s = new QWidget(this);
  auto* l = new QVBoxLayout(s);
  grpCB = StopkaDruku::CzesciBudzetu(s, cbTypPG_G, cbTypPG_P);
  l->addWidget(grpCB);
  l->addStretch();
  return s;
}

const TFormatDruku* TfrmWnioskiDruk::formatBiezacy() const {
  return StopkaDruku::FormatBiezacy(ExDBGrid1, memFmt, FWydruk);
}

void TfrmWnioskiDruk::rgDrukClick() {
  // checkedId gives -1 when no option is checked; this is clamped to 0, the first print.
  FWydruk = std::max(0, rgDruk->checkedId());
  StopkaDruku::PokazFormaty(ExDBGrid1, memFmt, FWydruk);
  // The flow setting follows the chosen print and is passed to the report as Przeplyw.
  FPrzeplywy = WnioskiDruk::Przeplywy(FWydruk);
}

QString TfrmWnioskiDruk::TypPG() const { return StopkaDruku::TypPG(cbTypPG_G, cbTypPG_P); }

WnioskiDruk::TPolaNaglowka TfrmWnioskiDruk::pola() const {
  TPolaNaglowka p;
  // Act number and date come from the main module's resolution query only when it is open and has
  // a row. Otherwise <NR_U> and <DATA_U> are filled with empty text.
  auto& u = GlownyModulDanych().qryUchwaly;
  if (u.isActive() && !u.isEmpty()) {
    p.NrU = u.fieldByName(QStringLiteral("NR_U")).asString().trimmed();
    p.DataU = u.fieldByName(QStringLiteral("DATA_UOD")).value().toDate();
  }
  if (const TdtmWnioskiDruk* d = dtmWnioskiDruk()) {
    p.NrW = d->NrWniosku();
    p.DataW = d->DataWniosku();
  }
  return p;
}

// Mode 0 keeps the three typed texts in kopie_ and shows them filled. Any other mode restores them
// only when exactly three copies exist, then clears them. A second restore, or one without a prior
// fill, therefore does nothing.
void TfrmWnioskiDruk::PrzygotujNaglowek(int tryb) {
  if (tryb == 0) {
    kopie_.clear();
    const TPolaNaglowka p = pola();
    for (int c = 0; c < 3; ++c) {
      kopie_ << Memo(c)->toPlainText();
      Memo(c)->setPlainText(WstawWartosciPol(kopie_.last(), p));
    }
  } else if (kopie_.size() == 3) {
    for (int c = 0; c < 3; ++c) Memo(c)->setPlainText(kopie_[c]);
    kopie_.clear();
  }
}

void TfrmWnioskiDruk::WriteStdNag(int czesc, int wersja) {
  // Parts outside 0..2 and versions outside 1..3 are ignored, so the default text (version 0) is
  // never stored.
  if (wersja < 1 || wersja > 3 || czesc < 0 || czesc > 2) return;
  dtmWnioskiDruk()->ZapiszTekstStd(czesc, wersja, Memo(czesc)->toPlainText());
}

bool TfrmWnioskiDruk::wczytajTekst(int czesc, int wersja) {
  TdtmWnioskiDruk& d = *dtmWnioskiDruk();
  // Version 0 always succeeds because it is built from the request's number and date, not read
  // from storage.
  if (wersja == 0) {
    Memo(czesc)->setPlainText(TekstDomyslny(czesc, d.NrWniosku(), d.DataWniosku()));
    return true;
  }
  // a code never stored leaves the memo as it is
  const std::optional<QString> t = d.CzytajTekstStd(czesc, wersja);
  if (!t) return false;
  Memo(czesc)->setPlainText(*t);
  return true;
}

void TfrmWnioskiDruk::brakTekstu(const QStringList& kody) {
  gui::messageBox().show(QStringLiteral("Brak zapisanego tekstu standardowego: ") + kody.join(QStringLiteral(", ")),
                         QStringLiteral("Uwaga"), gui::MsgButtons::Ok);
}

void TfrmWnioskiDruk::ReadStdNag(int czesc, int wersja) {
  if (czesc < 0 || czesc > 2) return;
  if (!wczytajTekst(czesc, wersja)) brakTekstu({TdtmWnioskiDruk::KodTekstu(czesc, wersja)});
}

// All three parts are tried even after a failure. The missing codes are gathered into a single
// message instead of one per part.
void TfrmWnioskiDruk::ReadStdNagWszystkie(int wersja) {
  QStringList brak;
  for (int c = 0; c < 3; ++c)
    if (!wczytajTekst(c, wersja)) brak << TdtmWnioskiDruk::KodTekstu(c, wersja);
  if (!brak.isEmpty()) brakTekstu(brak);
}

void TfrmWnioskiDruk::UstawZmienne(report::Report& r) const {
  const TFormatDruku* f = formatBiezacy();
  const TdtmWnioskiDruk& d = *dtmWnioskiDruk();
  r.setVariable(QStringLiteral("ParFRF"), f ? f->Param : QString());
  r.setVariable(QStringLiteral("Przeplyw"), FPrzeplywy);
  r.setVariable(QStringLiteral("TypJB"), FTypJB);
  r.setVariable(QStringLiteral("TypJB_N"), FNazwaTypuJB);
  r.setVariable(QStringLiteral("Grosze"), cbGrosze->isChecked());
  r.setVariable(QStringLiteral("DrukujKodZ"), cbDrukKodZ->isChecked());
  // An empty footer-version box gives -1, which is sent as 0.
  r.setVariable(QStringLiteral("FootVer"), std::max(0, cbFootVer->currentIndex()));
  StopkaDruku::UstawZmienne(r, Numeracja);
  r.setVariable(QStringLiteral("PrefixStdM"), FPrefixStdM);
  r.setVariable(QStringLiteral("PrefixStdB"), FPrefixStdB);
  r.setVariable(QStringLiteral("TypPG"), FTypPG);
  // The values from here down are fixed for the request print; the dialog offers no control for
  // them.
  r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
  r.setVariable(QStringLiteral("DrukujPar"), true);
  r.setVariable(QStringLiteral("TylkoZmiany"), false);
  r.setVariable(QStringLiteral("PoziomK"), 0);
  r.setVariable(QStringLiteral("PoziomKt"), QStringLiteral("dział, rozdział, paragraf, grupa"));
  r.setVariable(QStringLiteral("DrukZadStd"), false);
  r.setVariable(QStringLiteral("IsSumZad"), false);
  r.setVariable(QStringLiteral("IsSumGrP"), true);
  // the header texts (with their placeholders filled while printing) and the request
  StopkaDruku::UstawNaglowki(r, {DBMemoNag0, DBMemoNag1, DBMemoNag2});
  StopkaDruku::UstawJednostke(r, d.qryMain);
  r.setVariable(QStringLiteral("WniosekNr"), d.NrWniosku());
  r.setVariable(QStringLiteral("WniosekData"), d.DataWniosku().isValid() ? QVariant(d.DataWniosku()) : QVariant());
}

bool TfrmWnioskiDruk::btnDrukClick() {
  const TFormatDruku* f = formatBiezacy();
  // Without a current format or template name nothing is prepared, and the memos are left
  // untouched.
  if (!f || f->Fmt.isEmpty()) return false;
  // The placeholders must be filled before UstawZmienne hands the memos to the report; the guard
  // below puts the typed texts back.
  PrzygotujNaglowek(0);
  // the header texts come back whatever happens below
  const auto przywroc = qScopeGuard([this] { PrzygotujNaglowek(1); });
  report::Report& r = *frReport1;
  const QString szablon = f->Fmt + QStringLiteral(".fr3");
  // a template outside the reports folder or missing is reported before anything is prepared
  report::Report::templatePath(StopkaDruku::Folder(), szablon);
  // Kept in a field because UstawZmienne sends FTypPG, not the current checkboxes.
  FTypPG = TypPG();
  TdtmWnioskiDruk& d = *dtmWnioskiDruk();
  try {
    // The wait window belongs to the try block, so it is closed before any error message appears.
    fmCzekajObliczenia::Czekaj czekaj(fmCzekajObliczenia::DomyslnyTekst);
    d.Przygotuj(TWyborDrukuW{FWydruk, f->Param, FTypPG}, r);
  } catch (const std::exception& e) {
    // a half-built print is not shown
    gui::messageBox().show(QStringLiteral("Bład przy tworzeniu wydruku wniosku\n\n") + QString::fromUtf8(e.what()),
                           QStringLiteral("BŁĄD"), gui::MsgButtons::Ok);
    return false;
  }
  // The template is loaded only after the data is prepared. Clearing the variables keeps a
  // previous print from this window from leaving values behind.
  r.load(StopkaDruku::Folder(), szablon);
  r.clearVariables();
  UstawZmienne(r);
  StopkaDruku::DodajImieNazwisko(r);
  // Amount formatting applies only to formats whose parameters contain 'g', the same rule that
  // shows the pennies box.
  if (f->Param.contains(QLatin1Char('g'))) StopkaDruku::FormatujKwoty(r, cbGrosze->isChecked());
  // licznikProjektanta_ is shared with the printer-image click handling in eventFilter.
  StopkaDruku::Pokaz(r, this, licznikProjektanta_);
  return true;
}

bool TfrmWnioskiDruk::eventFilter(QObject* o, QEvent* e) {
  // Clicks on the printer image are handled by StopkaDruku and can start a print; every other
  // event goes to the base dialog.
  return StopkaDruku::KlikniecieDrukarki(o, e, Image1, licznikProjektanta_, [this] { btnDrukClick(); }) ||
         QDialog::eventFilter(o, e);
}

namespace fmWnioskiDruk {

// Stores the function used to show windows of this type; PokazOkno is later called with the built
// window.
void UstawPokaz(std::function<void(TfrmWnioskiDruk&)> pokaz) {
  StopkaDruku::PokazOkna<TfrmWnioskiDruk>() = std::move(pokaz);
}

void DrukujWniosek(int idSpraw, int idJB) {
  // Only both ids being zero is refused; a request with just one of them set still opens the
  // window.
  if (idSpraw == 0 && idJB == 0) {
    gui::messageBox().show(kWnNicDoDruku, QStringLiteral("Uwaga"), gui::MsgButtons::Ok);
    return;
  }
  // The busy cursor covers only the building of the window, which runs the queries; it is removed
  // before anything is shown.
  TKlepsydra kursor;
  TfrmWnioskiDruk okno(idSpraw, idJB, QApplication::activeWindow());
  kursor.Zdejmij();
  // A window whose data module failed to open is dropped without a message at this point.
  if (!okno.Otwarte()) return;
  StopkaDruku::PokazOkno(okno);
}

}  // namespace fmWnioskiDruk
