// The page "Zadania " of the unit-plan window: the tasks proposed in the current version (plan
// or request version), proposing them through the task dictionary, approving and un-approving.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "korvex/budget/BudzetJWnioski.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/Connection.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace fmBudzetJ {
// Returns a reference to a static function object that opens the task dictionary, so assigning to
// it replaces the dialog EdytujZadanieWersji opens. The arguments are mode, task id, history id,
// version, unit, kind, marker and level. A result of 1 or more is taken as a stored task.
std::function<int(int, int, int, int, int, const QString&, const QString&, int)>& OknoZadan() {
  static std::function<int(int, int, int, int, int, const QString&, const QString&, int)> f =
      &fmZadania::PokazZadaniaPoziom;
  return f;
}
}  // namespace fmBudzetJ

namespace {
// A null value counts as 0.
int zdCalk(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }
// Creates a button whose text is read as UTF-8 and whose object name is read as Latin-1.
QPushButton* zdPrzycisk(const char* nazwa, const char* tekst, QWidget* rodzic) {
  auto* b = new QPushButton(QString::fromUtf8(tekst), rodzic);
  b->setObjectName(QString::fromLatin1(nazwa));
  return b;
}
}  // namespace

// Builds the tasks page: an R/F kind switch, a read-only proposals grid, a hidden panel for
// picking a current task to propose again, and a footer with the new-task menu, change,
// new-version and approve buttons. All handlers run guarded.
void TfrmBudzetJ::zbudujStroneZadan() {
  auto* l = new QVBoxLayout(tabZadania);
  auto* rg = new QHBoxLayout;
  rg->addWidget(new QLabel(QStringLiteral("Wyświeltaj zadania:"), tabZadania));
  rgRF_R = new QRadioButton(QStringLiteral("Rzeczowe (dochody/wydatki)"), tabZadania);
  rgRF_F = new QRadioButton(QStringLiteral("Finansowe (przychody/rozchody)"), tabZadania);
  rgRF_R->setObjectName(QStringLiteral("rgRF_R"));
  rgRF_F->setObjectName(QStringLiteral("rgRF_F"));
  // "Rzeczowe" starts checked, matching the default R kind.
  rgRF_R->setChecked(true);
  rg->addWidget(rgRF_R);
  rg->addWidget(rgRF_F);
  rg->addStretch(1);
  l->addLayout(rg);
  RxDBGrid2 = new gui::DbGrid(tabZadania);
  RxDBGrid2->setObjectName(QStringLiteral("RxDBGrid2"));
  RxDBGrid2->setReadOnly(true);
  RxDBGrid2->setRowSelect(true);
  RxDBGrid2->addColumn(QStringLiteral("SSTATUS"), QStringLiteral("Status"), 140);
  RxDBGrid2->addColumn(QStringLiteral("ID_ZHIST"), QStringLiteral("Historia"), 60);
  RxDBGrid2->addColumn(QStringLiteral("PRZEPLYW"), QStringLiteral("Przepływ"), 60);
  RxDBGrid2->addColumn(QStringLiteral("KOD_Z"), QStringLiteral("Kod"), 100);
  RxDBGrid2->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 300);
  l->addWidget(RxDBGrid2, 1);

  pnlZmianaZadania = new QWidget(tabZadania);
  pnlZmianaZadania->setObjectName(QStringLiteral("pnlZmianaZadania"));
  auto* lz = new QHBoxLayout(pnlZmianaZadania);
  lz->addWidget(new QLabel(QStringLiteral("Wybierz zadanie:"), pnlZmianaZadania));
  DBLookupZadania = new QComboBox(pnlZmianaZadania);
  DBLookupZadania->setObjectName(QStringLiteral("DBLookupZadania"));
  lz->addWidget(DBLookupZadania, 1);
  chkSkopiujZad = new QCheckBox(QStringLiteral("Skopiuj dane z aktualnej wersji zadania"), pnlZmianaZadania);
  chkSkopiujZad->setObjectName(QStringLiteral("chkSkopiujZad"));
  chkSkopiujZad->setChecked(true);
  lz->addWidget(chkSkopiujZad);
  btnZadWnOK = zdPrzycisk("btnZadWnOK", "Dodaj", pnlZmianaZadania);
  btnZadWnAnuluj = zdPrzycisk("btnZadWnAnuluj", "Anuluj", pnlZmianaZadania);
  lz->addWidget(btnZadWnOK);
  lz->addWidget(btnZadWnAnuluj);
  pnlZmianaZadania->hide();
  l->addWidget(pnlZmianaZadania);

  auto* stopka = new QHBoxLayout;
  btnNewZadLevel = zdPrzycisk("btnNewZadLevel", "Nowe...", tabZadania);
  mnuLevelZ = new QMenu(btnNewZadLevel);
  // The number of level entries is clamped to between 1 and 4. Example: a dictionary with 0 levels
  // gives one entry, and one with 7 levels gives four.
  const int poziomy = std::max(1, std::min(4, fmZadania::LiczbaPoziomowZadan()));
  for (int i = 0; i < poziomy; ++i) {
    const QString nazwa = i < uConstSlw::NazwyPoziomowZadan.size() ? uConstSlw::NazwyPoziomowZadan.at(i)
                                                                    : QStringLiteral("Poziom %1").arg(i);
    QAction* a = mnuLevelZ->addAction(nazwa);
    a->setObjectName(QStringLiteral("mnuLevelZ%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] {
      // The chosen level is kept in the button's "tag" property and read as poziom in
      // EdytujZadanieWersji. Before any choice it reads as 0.
      btnNewZadLevel->setProperty("tag", i);
      gui::runGuarded([this] {
        pnlZmianaZadania->hide();
        // Mode 1 opens the dictionary for a new task.
        EdytujZadanieWersji(1, FRodzajZadan);
        UstawPrzyciskiZadan();
      });
    });
  }
  btnNewZadLevel->setMenu(mnuLevelZ);
  btnEdycjaZad = zdPrzycisk("btnEdycjaZad", "Zmień", tabZadania);
  btnNowaWerZad = zdPrzycisk("btnNowaWerZad", "Nowa wersja", tabZadania);
  FlowPanelZadaniaZatwierz = new QWidget(tabZadania);
  FlowPanelZadaniaZatwierz->setObjectName(QStringLiteral("FlowPanelZadaniaZatwierz"));
  auto* lf = new QHBoxLayout(FlowPanelZadaniaZatwierz);
  lf->setContentsMargins(0, 0, 0, 0);
  btnZatwierdzZad = zdPrzycisk("btnZatwierdzZad", "Zatwierdź zadanie", FlowPanelZadaniaZatwierz);
  btnZatwierdzZadWszystkie = zdPrzycisk("btnZatwierdzZadWszystkie", "Zatwierdź wszystkie", FlowPanelZadaniaZatwierz);
  btnOdtwierdzZad = zdPrzycisk("btnOdtwierdzZad", "Odtwierdź zadanie", FlowPanelZadaniaZatwierz);
  for (QPushButton* b : {btnZatwierdzZad, btnZatwierdzZadWszystkie, btnOdtwierdzZad}) lf->addWidget(b);
  for (QWidget* w : {static_cast<QWidget*>(btnNewZadLevel), static_cast<QWidget*>(btnEdycjaZad),
                     static_cast<QWidget*>(btnNowaWerZad), FlowPanelZadaniaZatwierz})
    stopka->addWidget(w);
  stopka->addStretch(1);
  l->addLayout(stopka);

  // Wraps a callable into a slot that runs it inside gui::runGuarded.
  auto straz = [this](auto f) { return [this, f] { gui::runGuarded([this, f] { f(); }); }; };
  // The two radios are exclusive, so any switch toggles rgRF_F, and this one connection covers
  // both directions.
  connect(rgRF_F, &QRadioButton::toggled, this, straz([this] {
            FRodzajZadan = rgRF_F->isChecked() ? QStringLiteral("F") : QStringLiteral("R");
            OtworzZadaniaWersji();
          }));
  connect(btnEdycjaZad, &QPushButton::clicked, this, straz([this] {
            pnlZmianaZadania->hide();
            EdytujZadanieWersji(4, FRodzajZadan);
            UstawPrzyciskiZadan();
          }));
  // "Nowa wersja" only shows the picking panel; the proposal is made by "Dodaj".
  connect(btnNowaWerZad, &QPushButton::clicked, pnlZmianaZadania, &QWidget::show);
  connect(btnZadWnAnuluj, &QPushButton::clicked, pnlZmianaZadania, &QWidget::hide);
  connect(btnZadWnOK, &QPushButton::clicked, this, straz([this] { btnZadWnOKClick(); }));
  connect(btnZatwierdzZad, &QPushButton::clicked, this, straz([this] { btnZatwierdzZadClick(false); }));
  connect(btnZatwierdzZadWszystkie, &QPushButton::clicked, this, straz([this] { btnZatwierdzZadClick(true); }));
  connect(btnOdtwierdzZad, &QPushButton::clicked, this, straz([this] { btnOdtwierdzZadClick(); }));
}

// Returns the ID_ZADANIA of the selected proposal, or 0 when there is none.
int TfrmBudzetJ::biezacaPropozycja() const {
  if (!dtm_ || !dtm_->qryZadaniaWn.isActive() || dtm_->qryZadaniaWn.isEmpty()) return 0;
  return dtm_->qryZadaniaWn.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
}

// Reopens the proposals of the current version and kind, keeping the selected row when it is still
// there. It then loads the tasks current on the request date in request mode, or on the
// resolution's DATA_UOD otherwise, falling back to today. Those tasks refill the picking combo,
// and the buttons are recomputed.
void TfrmBudzetJ::OtworzZadaniaWersji() {
  if (!dtm_) return;
  const int idJB = biezacaJednostka();
  const int idSpraw = zdCalk(wersja("IDSPRAW"));
  const int id = biezacaPropozycja();
  BudzetJWnioski::OtworzPropozycje(dtm_->qryZadaniaWn, FTryb, idSpraw, FRodzajZadan, idJB);
  if (id) dtm_->qryZadaniaWn.locate(QStringLiteral("ID_ZADANIA"), id);
  RxDBGrid2->setDataset(&dtm_->qryZadaniaWn);
  const QDate dzien = TrybWnioskow() ? okno_.DataW : uchwala("DATA_UOD").toDate();
  BudzetJWnioski::OtworzZadaniaAktualne(dtm_->qryZadAkt, dzien.isValid() ? dzien : QDate::currentDate(), FRodzajZadan,
                                        idJB);
  DBLookupZadania->clear();
  for (dtm_->qryZadAkt.first(); !dtm_->qryZadAkt.eof(); dtm_->qryZadAkt.next()) {
    auto v = [this](const char* p) -> db::Field& { return dtm_->qryZadAkt.fieldByName(QString::fromLatin1(p)); };
    // The item data is [ID_ZADANIA, ID_ZHIST]. Its readers reject any list that does not have
    // exactly these two elements.
    DBLookupZadania->addItem(v("KOD_Z").asString().trimmed() + QStringLiteral("  ") + v("NAZWA").asString(),
                             QVariantList{v("ID_ZADANIA").value(), v("ID_ZHIST").value()});
  }
  UstawPrzyciskiZadan();
}

// n counts the approved copies of the selected proposal, and is -1 with no selection. Approval
// needs n == 0 and un-approval needs n == 1, so n == 2 disables both. The change button likewise
// needs n == 0. Every call also hides the picking panel.
void TfrmBudzetJ::UstawPrzyciskiZadan() {
  if (!dtm_) return;
  db::Connection& db = GlownyModulDanych().DB;
  const int idSpraw = zdCalk(wersja("IDSPRAW"));
  const int id = biezacaPropozycja();
  const bool prawo = (TrybWnioskow() ? FPrawoZadaniaWnZatw : FPrawoZadaniaZatw) == dmMain::DostepTak;
  const int n = id ? BudzetJWnioski::ZatwierdzonychKopii(db, idSpraw, id) : -1;
  btnZatwierdzZad->setEnabled(id && n == 0 && prawo);
  btnOdtwierdzZad->setEnabled(id && n == 1 && prawo);
  btnZatwierdzZadWszystkie->setEnabled(idSpraw && prawo && BudzetJWnioski::NiezatwierdzonychPropozycji(db, idSpraw) > 0);
  // a new version only while the version (the request) is working and not approved
  const bool roboczy = TrybWnioskow() ? zdCalk(wniosek("STATUS")) == 1 && wniosek("DATAZATW").isNull()
                                      : zdCalk(wersja("STATUS")) == 1 && wersja("DATAZATW").isNull();
  // and only with the write right of tasks (read and write) on the unit
  const bool pisze =
      (TrybWnioskow() ? FPrawoZadaniaWn : FPrawoZadania) == dmMain::DostepPelny && FPoziomJednostki == 5;
  btnNowaWerZad->setEnabled(idSpraw && roboczy && pisze);
  btnNewZadLevel->setEnabled(idSpraw && roboczy && pisze);
  // Without writing rights, or on a version that is no longer working, the same button opens the
  // dictionary for viewing only.
  btnEdycjaZad->setText(roboczy && pisze ? QStringLiteral("Zmień") : QStringLiteral("Podgląd"));
  btnEdycjaZad->setEnabled(id && n == 0);
  pnlZmianaZadania->hide();
}

// Opens the task dictionary. Mode 1 is a new task with marker "N". Modes 2 and 3 take the task
// picked in the combo. Mode 4 takes the selected proposal and reads its existing marker. Any other
// mode passes ids of 0 with marker "Z". It does nothing without a version id.
void TfrmBudzetJ::EdytujZadanieWersji(int tryb, const QString& rodzaj) {
  if (!dtm_) return;
  const int idSpraw = zdCalk(wersja("IDSPRAW"));
  const int idJB = biezacaJednostka();
  if (!idSpraw) return;
  int idZadania = 0, hist = 0;
  if (tryb == 2 || tryb == 3) {
    const QVariantList w = DBLookupZadania->currentData().toList();
    if (w.size() != 2) return;
    idZadania = zdCalk(w.at(0));
    hist = zdCalk(w.at(1));
  } else if (tryb == 4) {
    idZadania = biezacaPropozycja();
    if (!idZadania) return;
    hist = dtm_->qryZadaniaWn.fieldByName(QStringLiteral("ID_ZHIST")).asInteger();
  }
  db::Connection& db = GlownyModulDanych().DB;
  const QString stat = tryb == 1   ? QStringLiteral("N")
                       : tryb == 4 ? BudzetJWnioski::ZnacznikZadania(db, FTryb, idSpraw, idZadania)
                                   : QStringLiteral("Z");
  const int idWniosku = zdCalk(wniosek("ID_WNIOSKU"));
  const int poziom = btnNewZadLevel->property("tag").toInt();
  // Pending work on the main connection is committed before the dialog opens.
  db.commit();
  const int wynik = fmBudzetJ::OknoZadan()(tryb, idZadania, hist, idSpraw, idJB, rodzaj, stat, poziom);
  // the marker goes with the task the dictionary stored, in its own transaction
  if (wynik >= 1 && tryb != 4)
    BudzetJWnioski::ZapiszZnacznikZadania(db, FTryb, idSpraw, tryb == 1 ? wynik : idZadania, stat);
  // Returns to the request that was current before the dialog, then reloads the proposals.
  if (TrybWnioskow() && idWniosku && qryWnioski.isActive())
    qryWnioski.locate(QStringLiteral("ID_WNIOSKU"), idWniosku);
  OtworzZadaniaWersji();
}

// Proposes the picked task again, copying its current data into mode 3 or starting without it in
// mode 2. This is refused when a newer proposal of that task already exists for the unit. Either
// way, refreshing the buttons hides the panel.
void TfrmBudzetJ::btnZadWnOKClick() {
  const QVariantList w = DBLookupZadania->currentData().toList();
  if (w.size() != 2) return;
  if (BudzetJWnioski::JestNowszaPropozycja(GlownyModulDanych().DB, FTryb, zdCalk(w.at(0)), zdCalk(w.at(1)),
                                           biezacaJednostka())) {
    gui::messageBox().show(QStringLiteral("Nie można zmienić zadania ponieważ istnieje nowsza wersja zadania "),
                           QString());
  } else {
    EdytujZadanieWersji(chkSkopiujZad->isChecked() ? 3 : 2, FRodzajZadan);
    pnlZmianaZadania->hide();
  }
  UstawPrzyciskiZadan();
}

void TfrmBudzetJ::btnZatwierdzZadClick(bool wszystkie) {
  const int idSpraw = zdCalk(wersja("IDSPRAW"));
  // The approve-all button passes 0 as the task id.
  const int id = wszystkie ? 0 : biezacaPropozycja();
  if (!idSpraw || (!wszystkie && !id)) return;
  BudzetJWnioski::ZatwierdzZadania(GlownyModulDanych().DB, FTryb, idSpraw, id);
  OtworzZadaniaWersji();
}

// Un-approves the selected proposal and reloads the page. It does nothing without both a version
// and a selection.
void TfrmBudzetJ::btnOdtwierdzZadClick() {
  const int idSpraw = zdCalk(wersja("IDSPRAW"));
  const int id = biezacaPropozycja();
  if (!idSpraw || !id) return;
  BudzetJWnioski::OdtwierdzZadanie(GlownyModulDanych().DB, idSpraw, id);
  OtworzZadaniaWersji();
}
