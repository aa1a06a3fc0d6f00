// The page "Cele i mierniki" of the tasks window: goals of the current task, the measures of the
// current goal and their values.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmZadania.h"
#include "korvex/dictionaries/fmZadaniaPola.h"
#include "common/Nawigator.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"

namespace {

// Creates a line edit owned by rodzic, bound to field pole of ds and named "ed" plus the field, so
// "KOD_CELU" gives "edKOD_CELU".
gui::DbLineEdit* poleCelu(db::Dataset* ds, const QString& pole, QWidget* rodzic) {
  auto* e = new gui::DbLineEdit(rodzic);
  e->setObjectName(QStringLiteral("ed") + pole);
  e->setField(ds, pole);
  return e;
}

// The date counterpart of poleCelu, with the same naming and binding.
gui::DbDateEdit* dataCelu(db::Dataset* ds, const QString& pole, QWidget* rodzic) {
  auto* e = new gui::DbDateEdit(rodzic);
  e->setObjectName(QStringLiteral("ed") + pole);
  e->setField(ds, pole);
  return e;
}

// A delete button for a dataset: an inserted row is cancelled, a stored one deleted.
QToolButton* przyciskUsunCele(db::Dataset& ds, QWidget* rodzic) {
  auto* b = new QToolButton(rodzic);
  b->setText(QStringLiteral("Usuń"));
  // The lambda holds ds by reference, so the dataset must outlive the button; the button is the
  // context object, so the connection ends with it.
  QObject::connect(b, &QToolButton::clicked, b, [&ds] {
    // Does nothing on a closed or empty dataset.
    if (!ds.isActive() || ds.isEmpty()) return;
    // A row still in Insert state is cancelled because it is not stored yet; any other state, an
    // edit included, goes to remove.
    gui::runGuarded([&] { ds.state() == db::DatasetState::Insert ? ds.cancel() : ds.remove(); });
  });
  return b;
}

}  // namespace

// Builds the goals tab over qryKX_CELE and the measures tab over qryKX_MIERNIKI and qryS_MIERNIKI.
// It also registers the goal type binding and the goals change link, which keep the label and the
// measures in step with the current goal.
QWidget* TfrmZadania::stronaCelow() {
  db::SqlQuery* c = &slw_.qryKX_CELE;
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);
  lblCelTekst = new QLabel(s);
  lblCelTekst->setWordWrap(true);
  lblCelTekst->setObjectName(QStringLiteral("lblCelTekst"));
  u->addWidget(lblCelTekst);
  PageControl2 = new QTabWidget(s);

  auto* cele = new QWidget(PageControl2);
  {
    auto* l = new QVBoxLayout(cele);
    gridCele = new gui::DbGrid(cele);
    gridCele->setObjectName(QStringLiteral("gridCele"));
    gridCele->setDataset(c);
    gridCele->addColumn(QStringLiteral("CelTekst"), QStringLiteral("Cel"), 520);
    gridCele->addColumn(QStringLiteral("KOD_CELU"), QStringLiteral("Kod"), 110);
    gridCele->setReadOnly(true);
    gridCele->setMaximumHeight(200);
    l->addWidget(gridCele);
    auto* p = new QGridLayout;
    p->addWidget(new QLabel(QStringLiteral("Kod celu"), cele), 0, 0);
    edKodCelu = poleCelu(c, QStringLiteral("KOD_CELU"), cele);
    // Input is capped at 32 characters.
    edKodCelu->setMaxLength(32);
    p->addWidget(edKodCelu, 0, 1);
    p->addWidget(new QLabel(QStringLiteral("Typ celu"), cele), 0, 2);
    cmbTypCelu = new QComboBox(cele);
    // The item data are the codes written to TYP_CELU by the TWyborPola made below. The codes are
    // not consecutive, so the item index is not the code.
    cmbTypCelu->addItem(QStringLiteral("Nieokreślony"), 0);
    cmbTypCelu->addItem(QStringLiteral("Strategiczny"), 1);
    cmbTypCelu->addItem(QStringLiteral("Operacyjny"), 3);
    p->addWidget(cmbTypCelu, 0, 3);
    p->addWidget(new QLabel(QStringLiteral("Cel strategiczny obcy:"), cele), 1, 0);
    cbCelStrat = new gui::DbLookupCombo(cele);
    cbCelStrat->setField(c, QStringLiteral("ID_CELSTRAT"));
    // The list stores ID_CELSTRAT and displays KOD and NAZWA.
    cbCelStrat->setList(&slw_.S_CELSTRAT, QStringLiteral("ID_CELSTRAT"), QStringLiteral("KOD;NAZWA"));
    p->addWidget(cbCelStrat, 1, 1, 1, 3);
    p->addWidget(new QLabel(QStringLiteral("Termin osiągnięcia celu:"), cele), 2, 0);
    edDataC = dataCelu(c, QStringLiteral("DATA_C"), cele);
    p->addWidget(edDataC, 2, 1);
    p->addWidget(new QLabel(QStringLiteral("Okres obowiązywania wpisu "), cele), 2, 2);
    auto* okres = new QHBoxLayout;
    edCelOd = dataCelu(c, QStringLiteral("DATA_OD"), cele);
    edCelDo = dataCelu(c, QStringLiteral("DATA_DO"), cele);
    okres->addWidget(edCelOd);
    okres->addWidget(new QLabel(QStringLiteral("do"), cele));
    okres->addWidget(edCelDo);
    p->addLayout(okres, 2, 3);
    l->addLayout(p);
    edmCelTekst = new TRichEdytor(cele);
    edmCelTekst->setObjectName(QStringLiteral("edmCelTekst"));
    edmCelTekst->SetDataSource(c);
    edmCelTekst->SetDataField(QStringLiteral("CEL"));
    l->addWidget(edmCelTekst, 1);
    auto* nav = new QHBoxLayout;
    // This navigator only moves between goals; editing goes through navCele, so the two can be
    // enabled apart.
    nav->addWidget(new TNawigator(*c, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny,
                                        TNawigator::Ostatni},
                                  cele));
    nav->addSpacing(16);
    navCele = new TNawigator(*c, {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, cele);
    btnUsunCel = przyciskUsunCele(*c, cele);
    nav->addWidget(navCele);
    nav->addWidget(btnUsunCel);
    nav->addStretch(1);
    l->addLayout(nav);
  }
  PageControl2->addTab(cele, QStringLiteral("Cele"));

  auto* mierniki = new QWidget(PageControl2);
  {
    auto* l = new QVBoxLayout(mierniki);
    auto* gora = new QHBoxLayout;
    gridMierniki = new gui::DbGrid(mierniki);
    gridMierniki->setObjectName(QStringLiteral("gridMierniki"));
    // The grid shows qryKX_MIERNIKI, the measures linked to the goal. The fields beside it edit
    // qryS_MIERNIKI, which PageControl2Change opens with the same ID_CEL.
    gridMierniki->setDataset(&slw_.qryKX_MIERNIKI);
    gridMierniki->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 90);
    gridMierniki->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Miernik"), 300);
    gridMierniki->setReadOnly(true);
    gora->addWidget(gridMierniki, 1);
    auto* opis = new QGridLayout;
    db::SqlQuery* sm = &slw_.qryS_MIERNIKI;
    opis->addWidget(new QLabel(QStringLiteral("Kod"), mierniki), 0, 0);
    edMiernikKod = poleCelu(sm, QStringLiteral("KOD"), mierniki);
    // The code of a dictionary measure cannot be changed here, while its name and period can.
    edMiernikKod->setReadOnly(true);
    opis->addWidget(edMiernikKod, 0, 1);
    opis->addWidget(new QLabel(QStringLiteral("Nazwa"), mierniki), 1, 0);
    edMiernikNazwa = poleCelu(sm, QStringLiteral("NAZWA"), mierniki);
    opis->addWidget(edMiernikNazwa, 1, 1);
    opis->addWidget(new QLabel(QStringLiteral("Okres obowiązywania wpisu "), mierniki), 2, 0);
    auto* okres = new QHBoxLayout;
    edMiernikOd = dataCelu(sm, QStringLiteral("DATA_OD"), mierniki);
    edMiernikDo = dataCelu(sm, QStringLiteral("DATA_DO"), mierniki);
    okres->addWidget(edMiernikOd);
    okres->addWidget(edMiernikDo);
    opis->addLayout(okres, 2, 1);
    auto* przyciski = new QHBoxLayout;
    // Deletes the link row in qryKX_MIERNIKI, not the dictionary entry.
    btnUsunMiernik = przyciskUsunCele(slw_.qryKX_MIERNIKI, mierniki);
    Button1 = new QPushButton(QStringLiteral("Słownik"), mierniki);
    // Keeps Enter in the dialog from pressing this button when it has focus.
    Button1->setAutoDefault(false);
    przyciski->addWidget(btnUsunMiernik);
    przyciski->addWidget(Button1);
    przyciski->addStretch(1);
    opis->addLayout(przyciski, 3, 1);
    gora->addLayout(opis, 1);
    l->addLayout(gora, 1);
    l->addWidget(stronaWartosci(mierniki), 1);
  }
  PageControl2->addTab(mierniki, QStringLiteral("Mierniki"));
  u->addWidget(PageControl2, 1);

  // Ties cmbTypCelu to TYP_CELU of the current goal.
  wybory_.push_back(std::make_unique<TWyborPola>(c, QStringLiteral("TYP_CELU"), cmbTypCelu));
  auto celLink = std::make_unique<db::DataChangeLink>();
  // A null field means the goal row changed as a whole. The label is always refreshed, but
  // measures are reloaded only on such a change with a current goal, outside an edit and while
  // index 2 of PageControl1 is shown.
  celLink->onDataChange = [this](db::Field* f) {
    db::Dataset& ds = slw_.qryKX_CELE;
    const bool jest = ds.isActive() && ds.currentRow() >= 0;
    lblCelTekst->setText(jest ? ds.fieldByName(QStringLiteral("CelTekst")).asString() : QString());
    if (f || !jest || ds.isEditing() || PageControl1->currentIndex() != 2) return;
    // another goal: its measures valid on the day the resolution is in force
    gui::runGuarded([&] {
      const QVariant cel = ds.fieldByName(QStringLiteral("ID_CEL")).value();
      // Skips the reload when the open measures already belong to this ID_CEL, so repeated notices
      // for one goal do not reopen the queries.
      if (slw_.qryKX_MIERNIKI.param(QStringLiteral("ID_CEL")) == cel && slw_.qryKX_MIERNIKI.isActive()) return;
      PageControl2Change();
    });
  };
  // The callback is set before the link is attached, so the first notice already finds it.
  celLink->setDataset(c);
  linki_.push_back(std::move(celLink));

  // Switching between Cele and Mierniki re-reads the measures for the current goal.
  connect(PageControl2, &QTabWidget::currentChanged, this, [this] { gui::runGuarded([this] { PageControl2Change(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  return s;
}

// Builds the values box over qryKX_MIERNIKI_W inside rodzic and binds RODZAJ and WART_I to their
// combo boxes.
QWidget* TfrmZadania::stronaWartosci(QWidget* rodzic) {
  db::SqlQuery* w = &slw_.qryKX_MIERNIKI_W;
  gbWartosci = new QGroupBox(QStringLiteral("Wartości"), rodzic);
  auto* l = new QHBoxLayout(gbWartosci);
  gridWartosci = new gui::DbGrid(gbWartosci);
  gridWartosci->setObjectName(QStringLiteral("gridWartosci"));
  gridWartosci->setDataset(w);
  gridWartosci->addColumn(QStringLiteral("Nazwa"), QStringLiteral("Rodzaj"), 170);
  gridWartosci->addColumn(QStringLiteral("WARTOSC"), QStringLiteral("Wartość"), 140);
  gridWartosci->addColumn(QStringLiteral("DATA_M"), QStringLiteral("Data"), 95);
  gridWartosci->addColumn(QStringLiteral("ROKB_P"), QStringLiteral("Rok"), 50);
  gridWartosci->setReadOnly(true);
  l->addWidget(gridWartosci, 1);
  auto* e = new QGridLayout;
  JvDBComboBox1 = new QComboBox(gbWartosci);
  JvDBComboBox1->setObjectName(QStringLiteral("JvDBComboBox1"));
  // The item data 1 to 4 are the RODZAJ codes handled by JvDBComboBox1Change, where 2, 3 and 4
  // change the date label.
  JvDBComboBox1->addItem(QStringLiteral("Wartość Bazowa"), 1);
  JvDBComboBox1->addItem(QStringLiteral("Plan na rok"), 2);
  JvDBComboBox1->addItem(QStringLiteral("Plan (globalnie) "), 3);
  JvDBComboBox1->addItem(QStringLiteral("Wykonanie"), 4);
  e->addWidget(JvDBComboBox1, 0, 0, 1, 2);
  e->addWidget(new QLabel(QStringLiteral("Wartość"), gbWartosci), 1, 0);
  auto* wartosci = new QHBoxLayout;
  edWartT = poleCelu(w, QStringLiteral("WART_T"), gbWartosci);
  edWartI = poleCelu(w, QStringLiteral("WART_I"), gbWartosci);
  edWartF = poleCelu(w, QStringLiteral("WART_F"), gbWartosci);
  // Same field as edWartF. It is renamed because both edits would otherwise get the name edWART_F.
  edWartProc = poleCelu(w, QStringLiteral("WART_F"), gbWartosci);
  edWartProc->setObjectName(QStringLiteral("edWART_F_proc"));
  cmbTakNie = new QComboBox(gbWartosci);
  cmbTakNie->addItem(QStringLiteral("TAK"), 1);
  cmbTakNie->addItem(QStringLiteral("NIE"), 0);
  for (QWidget* x : std::initializer_list<QWidget*>{edWartT, edWartI, edWartF, edWartProc, cmbTakNie})
    wartosci->addWidget(x);
  e->addLayout(wartosci, 1, 1);
  lblDataM = new QLabel(QStringLiteral("Data pomiaru"), gbWartosci);
  e->addWidget(lblDataM, 2, 0);
  auto* data = new QHBoxLayout;
  edDataM = dataCelu(w, QStringLiteral("DATA_M"), gbWartosci);
  edRokP = poleCelu(w, QStringLiteral("ROKB_P"), gbWartosci);
  // Accepts a four-digit year, with blanks shown as underscores.
  edRokP->setInputMask(QStringLiteral("9999;_"));
  data->addWidget(edDataM);
  data->addWidget(edRokP);
  e->addLayout(data, 2, 1);
  lblWskF = new QLabel(QStringLiteral("Poziom realizacji"), gbWartosci);
  e->addWidget(lblWskF, 3, 0);
  auto* wsk = new QHBoxLayout;
  edWskF = poleCelu(w, QStringLiteral("WSK_F"), gbWartosci);
  lblWskProc = new QLabel(QStringLiteral("%"), gbWartosci);
  wsk->addWidget(edWskF);
  wsk->addWidget(lblWskProc);
  e->addLayout(wsk, 3, 1);
  lblWskT = new QLabel(QStringLiteral("Uwagi"), gbWartosci);
  e->addWidget(lblWskT, 4, 0);
  edWskT = poleCelu(w, QStringLiteral("WSK_T"), gbWartosci);
  e->addWidget(edWskT, 4, 1);
  auto* nav = new QHBoxLayout;
  navWartosci = new TNawigator(*w, {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj},
                               gbWartosci);
  btnUsunWartosc = przyciskUsunCele(*w, gbWartosci);
  nav->addWidget(navWartosci);
  nav->addWidget(btnUsunWartosc);
  nav->addStretch(1);
  e->addLayout(nav, 5, 0, 1, 2);
  l->addLayout(e, 1);
  // Choosing a kind writes RODZAJ and then calls JvDBComboBox1Change to redraw the editors.
  wybory_.push_back(std::make_unique<TWyborPola>(w, QStringLiteral("RODZAJ"), JvDBComboBox1,
                                                 [this] { JvDBComboBox1Change(); }));
  wybory_.push_back(std::make_unique<TWyborPola>(w, QStringLiteral("WART_I"), cmbTakNie));
  // Draws the first view from dane_->Widok, so dane_ must be set before the page is built.
  odswiezWidokWartosci();
  return gbWartosci;
}

void TfrmZadania::otworzCele() {
  db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
  db::SqlQuery& c = slw_.qryKX_CELE;
  // The query is closed before the parameter is set, so the new ID_ZADANIA takes effect on open; 0
  // is passed when there is no current task.
  c.close();
  c.setParam(QStringLiteral("ID_ZADANIA"),
             z.isActive() && z.currentRow() >= 0 ? z.fieldByName(QStringLiteral("ID_ZADANIA")).value() : QVariant(0));
  c.open();
  // Reloads the measures for the first goal of the newly opened list.
  PageControl2Change();
}

void TfrmZadania::zamknijCele() {
  for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&slw_.qryKX_MIERNIKI_W, &slw_.qryS_MIERNIKI,
                                                             &slw_.qryKX_MIERNIKI, &slw_.qryKX_CELE}) {
    // Cancels an open edit rather than posting it; the value rows are closed before the goals they
    // hang on.
    if (ds->isEditing()) ds->cancel();
    ds->close();
  }
}

// Does nothing while the goals are closed; with no current goal, ID_CEL 0 is used.
void TfrmZadania::PageControl2Change() {
  db::SqlQuery& c = slw_.qryKX_CELE;
  if (!c.isActive()) return;
  const QVariant cel = c.currentRow() >= 0 ? c.fieldByName(QStringLiteral("ID_CEL")).value() : QVariant(0);
  TdtmMain& m = GlownyModulDanych();
  QDate dzien;
  // Measures are filtered by the DATA_UOD of the current resolution. Without one, or with an
  // invalid date, today's date is used.
  if (m.qryUchwaly.isActive() && m.qryUchwaly.currentRow() >= 0)
    dzien = m.qryUchwaly.fieldByName(QStringLiteral("DATA_UOD")).asDate();
  if (!dzien.isValid()) dzien = QDate::currentDate();
  db::SqlQuery& mier = slw_.qryKX_MIERNIKI;
  // Both measure queries are closed before their parameters change, so the new values apply when
  // they reopen.
  mier.close();
  mier.setParam(QStringLiteral("ID_CEL"), cel);
  mier.setParam(QStringLiteral("DATAH"), dzien);
  db::SqlQuery& sm = slw_.qryS_MIERNIKI;
  sm.close();
  sm.setParam(QStringLiteral("ID_CEL"), cel);
  sm.open();
  mier.open();
  // The values are opened only if closed and are not reparametrized here.
  if (!slw_.qryKX_MIERNIKI_W.isActive()) slw_.qryKX_MIERNIKI_W.open();
  // With no measures, the value grid is disabled, the flag is stored in Widok.SiatkaWartosci and
  // only Wstaw stays enabled.
  const bool brak = mier.isEmpty();
  gridWartosci->setEnabled(!brak);
  dane_->Widok.SiatkaWartosci = !brak;
  if (brak) {
    UstawPrzyciskiWartosci(0);
    return;
  }
  db::Dataset& w = slw_.qryKX_MIERNIKI_W;
  // A current value of kind 4 or 6 turns the edit buttons off, so for a row of kind 4 only Wstaw
  // remains enabled; any other kind, or no row, enables them subject to rights.
  const int rodzaj = w.isActive() && w.currentRow() >= 0 ? w.fieldByName(QStringLiteral("RODZAJ")).asInteger() : 0;
  UstawPrzyciskiWartosci(rodzaj == 4 || rodzaj == 6 ? 0 : 1);
}

void TfrmZadania::UstawPrzyciskiWartosci(int wlacz) {
  const bool on = wlacz != 0 && (prawa_ == dmMain::DostepPelny || (dane_->Tryb >= 1 && dane_->Tryb <= 4));
  // Wstaw stays usable regardless of rights or kind.
  navWartosci->przycisk(TNawigator::Wstaw)->setEnabled(true);
  for (TNawigator::Przycisk p : {TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj})
    navWartosci->przycisk(p)->setEnabled(on);
  btnUsunWartosc->setEnabled(on);
}

void TfrmZadania::odswiezWidokWartosci() {
  const TZadaniaDane::TWidokWartosci& v = dane_->Widok;
  gridWartosci->setEnabled(v.SiatkaWartosci);
  // Typ 1 to 5 each show exactly one value editor; any other Typ hides them all. For example, Typ
  // 2 shows cmbTakNie and also swaps the date for the year field.
  edWartT->setVisible(v.Typ == 1);
  cmbTakNie->setVisible(v.Typ == 2);
  edWartI->setVisible(v.Typ == 3);
  edWartF->setVisible(v.Typ == 4);
  edWartProc->setVisible(v.Typ == 5);
  const bool rok = v.Typ == 2 || v.Rok;
  edRokP->setVisible(rok);
  edDataM->setVisible(!rok);
  // An empty label falls back to "Data pomiaru".
  lblDataM->setText(v.EtykietaDaty.isEmpty() ? QStringLiteral("Data pomiaru") : v.EtykietaDaty);
  for (QWidget* w : std::initializer_list<QWidget*>{lblWskF, edWskF, lblWskProc, lblWskT, edWskT})
    w->setVisible(v.Realizacja);
}

// Changes only the label, Realizacja and Rok, leaving Typ as it is. For example, kind 4 gives
// "Data wykonania", shows the achievement fields and keeps the date edit unless Typ is 2.
void TfrmZadania::JvDBComboBox1Change() {
  const int rodzaj = JvDBComboBox1->currentData().toInt();
  TZadaniaDane::TWidokWartosci& v = dane_->Widok;
  v.EtykietaDaty = rodzaj == 2   ? QStringLiteral("Rok")
                   : rodzaj == 3 ? QStringLiteral("Termin realizacji")
                   : rodzaj == 4 ? QStringLiteral("Data wykonania")
                                 : QStringLiteral("Data pomiaru");
  v.Realizacja = rodzaj == 4;
  v.Rok = rodzaj == 2;
  odswiezWidokWartosci();
}

// Needs a current goal. A picked id below 1 ends the call without changes; otherwise a link row
// naming the chosen measure and the current ID_CEL is appended, posted, and the measures are
// re-read.
void TfrmZadania::Button1Click() {
  db::SqlQuery& c = slw_.qryKX_CELE;
  if (!c.isActive() || c.currentRow() < 0) return;
  const int miernik = fmS_Mierniki::WybierzMiernik(this, false, 0);
  if (miernik < 1) return;
  gui::runGuarded([&] {
    try {
      db::SqlQuery& m = slw_.qryKX_MIERNIKI;
      m.append();
      m.fieldByName(QStringLiteral("ID_MIERNIKI")).setValue(0);
      m.fieldByName(QStringLiteral("ID_MIERNIK")).setValue(miernik);
      m.fieldByName(QStringLiteral("ID_CEL")).setValue(c.fieldByName(QStringLiteral("ID_CEL")).value());
      m.post();
      slw_.OdswiezMierniki();
    } catch (...) {
      // Any failure while appending or posting is caught and marked with this tag.
      Util::OznaczBlad(QStringLiteral("fmZadania-Button1Click-M7Z3"));
    }
  });
}
