// The unit-plan window's version actions, notes and financing-source panel.
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/ZQueryMakra.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmDBRichEditor.h"
#include "platform/db/Connection.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Only an explicit Yes counts as consent; No or closing the box returns false, and every caller
// then stops without changing anything.
bool potwierdz(const QString& tekst) {
  return gui::messageBox().show(tekst, QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) == gui::MsgButton::Yes;
}
// Money for the source labels, with two decimals and the space and comma characters handed to
// Currency::format.
QString pieniadze(const Currency& c) { return c.format(2, QLatin1Char(' '), QLatin1Char(',')); }

}  // namespace

// Answers 0 when there is no data module, or the unit query is closed or empty; otherwise the
// ID_JB of the unit row now current. The version actions pass this id straight on, so they act on
// whichever unit is selected.
int TfrmBudzetJ::biezacaJednostka() const {
  if (!dtm_ || !dtm_->qryJB.isActive() || dtm_->qryJB.isEmpty()) return 0;
  return dtm_->qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger();
}

// Builds the hidden financing-source panel of the current position. It dereferences Pozycje and
// lcZadanie, so both must exist before it is called. Every control here is bound to the one memory
// table kbmZadaniaK, which holds the sources of the position now current.
QWidget* TfrmBudzetJ::zbudujPanelZrodel(QWidget* rodzic) {
  auto* p = new QWidget(rodzic);
  p->setObjectName(QStringLiteral("pnlEdZadK"));
  p->setFixedWidth(380);
  auto* l = new QVBoxLayout(p);
  // The grid, the editors, the navigator and the note editor all read and write this table, so a
  // row change in one shows at once in the others.
  db::MemTable* z = &Pozycje->kbmZadaniaK;
  GridZrFin = new gui::DbGrid(p);
  GridZrFin->setObjectName(QStringLiteral("GridZrFin"));
  GridZrFin->setReadOnly(true);
  GridZrFin->setRowSelect(true);
  GridZrFin->addColumn(QStringLiteral("ZrFin"), QStringLiteral("Źródło finansowania"), 160);
  GridZrFin->addColumn(QStringLiteral("PLAN"), QStringLiteral("Plan"), 90);
  GridZrFin->addColumn(QStringLiteral("ZMIANA_P"), QStringLiteral("Zwiększenie"), 90);
  GridZrFin->addColumn(QStringLiteral("ZMIANA_M"), QStringLiteral("Zmniejszenie"), 90);
  GridZrFin->addColumn(QStringLiteral("PlanNowy"), QStringLiteral("Plan po zmianach"), 90);
  GridZrFin->setDataset(z);
  GridZrFin->setMinimumHeight(100);
  l->addWidget(GridZrFin, 1);
  auto* f = new QFormLayout;
  DBZrFin = new gui::DbLookupCombo(p);
  DBZrFin->setObjectName(QStringLiteral("DBZrFin"));
  DBZrFin->setField(z, QStringLiteral("ID_ZF"));
  DBPlan = new gui::DbLineEdit(p);
  DBPlan->setField(z, QStringLiteral("PLAN"));
  DBZmianaP = new gui::DbLineEdit(p);
  DBZmianaP->setField(z, QStringLiteral("ZMIANA_P"));
  DBZmianaM = new gui::DbLineEdit(p);
  DBZmianaM->setField(z, QStringLiteral("ZMIANA_M"));
  f->addRow(QStringLiteral("Źr. fin.:"), DBZrFin);
  f->addRow(QStringLiteral("Plan:"), DBPlan);
  f->addRow(QStringLiteral("Zwiększenie:"), DBZmianaP);
  f->addRow(QStringLiteral("Zmniejszenie:"), DBZmianaM);
  l->addLayout(f);
  auto* nav = new QHBoxLayout;
  // The action name is captured per button and chooses the branch inside the shared handler.
  const std::pair<const char*, const char*> akcje[] = {{"insert", "+"}, {"delete", "−"}, {"post", "✓"}, {"cancel", "✗"}};
  for (const auto& [a, tekst] : akcje) {
    auto* b = new QPushButton(QString::fromUtf8(tekst), p);
    b->setObjectName(QStringLiteral("zr_") + QString::fromLatin1(a));
    b->setMaximumWidth(32);
    nav->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, z, akcja = QString::fromLatin1(a)] {
      gui::runGuarded([&] {
        if (akcja == QLatin1String("insert")) {
          // A source row needs a position to belong to, so with no positions "+" does nothing.
          if (!Pozycje->memBudzet_J_POZ.isEmpty()) z->append();
        } else if (akcja == QLatin1String("delete")) {
          // Delete on an empty table, post while browsing and cancel while browsing are each
          // skipped, so a stray click is a no-op.
          if (!z->isEmpty()) z->remove();
        } else if (akcja == QLatin1String("post")) {
          if (z->isEditing()) z->post();
        } else if (z->isEditing()) {
          z->cancel();
        }
      });
    });
  }
  ButtonSumaZrFin = new QPushButton(QStringLiteral("Przepisz sumę"), p);
  ButtonSumaZrFin->setObjectName(QStringLiteral("ButtonSumaZrFin"));
  ButtonSumaZrFin->setToolTip(QStringLiteral("Przepisz sumę źródeł do pozycji planu/wniosku"));
  // "Przepisz sumę" hands the work to btnPrzepiszSumeZrodelClick, which asks Pozycje to write the
  // sources' total into the position.
  connect(ButtonSumaZrFin, &QPushButton::clicked, this, [this] { btnPrzepiszSumeZrodelClick(); });
  nav->addWidget(ButtonSumaZrFin);
  l->addLayout(nav);
  auto* szer = new QHBoxLayout;
  spbPnlZadKChW1 = new QPushButton(QStringLiteral("Rozszerz panel"), p);
  spbPnlZadKChW2 = new QPushButton(QStringLiteral("Zwęź panel"), p);
  // Only one of the two width buttons is visible at a time; the narrow state (380) is the starting
  // one.
  spbPnlZadKChW2->hide();
  for (QPushButton* b : {spbPnlZadKChW1, spbPnlZadKChW2}) {
    szer->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, b] {
      // The clicked button decides the width: the first widens to 600 and swaps in the second, and
      // the second restores 380.
      const bool szeroki = b == spbPnlZadKChW1;
      pnlEdZadK->setFixedWidth(szeroki ? 600 : 380);
      spbPnlZadKChW1->setVisible(!szeroki);
      spbPnlZadKChW2->setVisible(szeroki);
    });
  }
  SpeedButton4 = new QPushButton(QStringLiteral("Uwagi"), p);
  SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
  szer->addWidget(SpeedButton4);
  l->addLayout(szer);
  edUwagiZF = new QPlainTextEdit(p);
  edUwagiZF->setObjectName(QStringLiteral("edUwagiZF"));
  edUwagiZF->hide();
  l->addWidget(edUwagiZF);
  // This is a toggle. A second click only hides the editor, because the text has already been
  // written into the row while typing.
  connect(SpeedButton4, &QPushButton::clicked, this, [this, z] {
    if (edUwagiZF->isVisible()) {
      edUwagiZF->hide();
      return;
    }
    // The editor loads the current row's UWAGI, or blank when there is no source row.
    edUwagiZF->setPlainText(z->isEmpty() ? QString() : z->fieldByName(QStringLiteral("UWAGI")).asString());
    // The note is read-only with no source row or when the positions table is read-only.
    edUwagiZF->setReadOnly(z->isEmpty() || Pozycje->memBudzet_J_POZ.isReadOnly());
    edUwagiZF->show();
  });
  // the note goes into the source row when the editor is left; the save writes it
  connect(edUwagiZF, &QPlainTextEdit::textChanged, this, [this, z] {
    // The focus test keeps the loads done by setPlainText (from the button or from scrolling) from
    // putting the row into edit. Only the user's typing, while the editor holds the focus, writes
    // into UWAGI. Each keystroke stores the whole text; the row is not posted here.
    if (edUwagiZF->isReadOnly() || !edUwagiZF->hasFocus() || z->isEmpty()) return;
    gui::runGuarded([&] {
      if (!z->isEditing()) z->edit();
      z->fieldByName(QStringLiteral("UWAGI")).setValue(edUwagiZF->toPlainText());
    });
  });
  // A plain assignment, so any earlier afterScroll of kbmZadaniaK is dropped. Moving to another
  // source row reloads the note only while the editor is visible.
  z->afterScroll = [this](db::Dataset& ds) {
    if (edUwagiZF->isVisible())
      edUwagiZF->setPlainText(ds.isEmpty() ? QString() : ds.fieldByName(QStringLiteral("UWAGI")).asString());
  };
  // increase and decrease exclude each other, as for positions
  for (gui::DbLineEdit* e : {DBZmianaP, DBZmianaM})
    connect(e, &QLineEdit::editingFinished, this, [this, z, e] {
      gui::runGuarded([&] {
        // Runs only while the source row is being edited. Leaving the field of a browsed row
        // changes nothing.
        if (!z->isEditing()) return;
        db::Field& ta = z->fieldByName(e == DBZmianaP ? QStringLiteral("ZMIANA_P") : QStringLiteral("ZMIANA_M"));
        db::Field& druga = z->fieldByName(e == DBZmianaP ? QStringLiteral("ZMIANA_M") : QStringLiteral("ZMIANA_P"));
        // A non-zero amount in one field clears the other with Currency(). Example: typing 500
        // into Zwiększenie on a row with Zmniejszenie 200 clears Zmniejszenie; typing 0 leaves the
        // other field as it was.
        if (!ta.asCurrency().isZero()) druga.setAsCurrency(Currency());
      });
    });
  // a chosen source brings its plan before the change; the amount is typed next
  connect(DBZrFin, QOverload<int>::of(&QComboBox::activated), this, [this, z](int) {
    gui::runGuarded([&] {
      Pozycje->WybranoZrodlo();
      // The tooltip shows the chosen source's ZrFin text, since the combo may be too narrow to
      // show it whole.
      DBZrFin->setToolTip(z->isEmpty() ? QString() : z->fieldByName(QStringLiteral("ZrFin")).asString());
      (DBPlan->isEnabled() ? DBPlan : DBZmianaP)->setFocus();
    });
  });
  DBZrFin->setContextMenuPolicy(Qt::ActionsContextMenu);
  mniSWK = new QAction(QStringLiteral("Sortuj wg kodu"), DBZrFin);
  mniSWN = new QAction(QStringLiteral("Sortuj wg nazwy"), DBZrFin);
  for (QAction* a : {mniSWK, mniSWN}) {
    a->setCheckable(true);
    DBZrFin->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] {
      // choosing the ticked item does nothing
      if (!a->isChecked()) {
        a->setChecked(true);
        return;
      }
      gui::runGuarded([&] {
        UstawSortowanieZrodel(a == mniSWK ? QStringLiteral("KOD_ZRFIN") : QStringLiteral("NAZWA"), true);
      });
    });
  }
  // This is the same pair of sort actions for the task picker, kept in the ini key lcZadanie.
  lcZadanie->setContextMenuPolicy(Qt::ActionsContextMenu);
  mniSWKZ = new QAction(QStringLiteral("Sortuj wg kodu"), lcZadanie);
  mniSWNZ = new QAction(QStringLiteral("Sortuj wg nazwy"), lcZadanie);
  for (QAction* a : {mniSWKZ, mniSWNZ}) {
    a->setCheckable(true);
    lcZadanie->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] {
      if (!a->isChecked()) {
        a->setChecked(true);
        return;
      }
      gui::runGuarded([&] { UstawSortowanieZadan(a == mniSWKZ ? QStringLiteral("KOD_Z") : QStringLiteral("NAZWA"), true); });
    });
  }
  auto* sumy = new QFormLayout;
  lblWartoscPlanu = new QLabel(QStringLiteral("0"), p);
  lblSumaZadaniaK = new QLabel(QStringLiteral("0"), p);
  lblRoznicaPlanu = new QLabel(QStringLiteral("0"), p);
  lblRoznica = new QLabel(QStringLiteral("Różnica:"), p);
  // The difference row is red; PokazSumyZrodel shows it only when the sum and the value differ.
  for (QLabel* x : {lblRoznicaPlanu, lblRoznica}) x->setStyleSheet(QStringLiteral("color: red"));
  lblWartoscPlanu->setObjectName(QStringLiteral("lblWartoscPlanu"));
  lblSumaZadaniaK->setObjectName(QStringLiteral("lblSumaZadaniaK"));
  lblRoznicaPlanu->setObjectName(QStringLiteral("lblRoznicaPlanu"));
  sumy->addRow(QStringLiteral("Wartość:"), lblWartoscPlanu);
  sumy->addRow(QStringLiteral("Suma:"), lblSumaZadaniaK);
  sumy->addRow(lblRoznica, lblRoznicaPlanu);
  l->addLayout(sumy);
  // The panel starts hidden; chkEdZadKClick shows it.
  p->hide();
  // Pozycje calls this after any change of the sources, so the three labels follow edits as well
  // as scrolling.
  Pozycje->poZmianieZrodel = [this] { PokazSumyZrodel(); };
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  // The previous afterScroll of the positions table is captured and runs first; the source sums
  // are refreshed after it for the newly current position.
  t.afterScroll = [this, dalej = t.afterScroll](db::Dataset& ds) {
    if (dalej) dalej(ds);
    PokazSumyZrodel();
  };
  return p;
}

// Creates the popup menu of btnNewMnu and connects the version buttons. The buttons used here must
// already be built. Each handler runs inside gui::runGuarded.
void TfrmBudzetJ::polaczWersje() {
  PopupMenu1 = new QMenu(this);
  mnuNowaWersja = PopupMenu1->addAction(QStringLiteral("Nowa wersja"));
  mnuKopiujDane = PopupMenu1->addAction(QStringLiteral("Skopiuj dane z aktywnej wersji projektu"));
  mnuPoprzedniRok = PopupMenu1->addAction(QStringLiteral("Przepisz dane z poprzedniego roku"));
  mnuNowaWersja->setObjectName(QStringLiteral("mnuNowaWersja"));
  mnuKopiujDane->setObjectName(QStringLiteral("mnuKopiujDane"));
  mnuPoprzedniRok->setObjectName(QStringLiteral("mnuPoprzedniRok"));
  // "Skopiuj dane" is offered only while the versions query is open and has a row, and this is
  // checked each time the menu opens.
  connect(PopupMenu1, &QMenu::aboutToShow, this,
          [this] { mnuKopiujDane->setVisible(dtm_ && dtm_->qryBudzetJ.isActive() && !dtm_->qryBudzetJ.isEmpty()); });
  btnNewMnu->setMenu(PopupMenu1);
  connect(mnuNowaWersja, &QAction::triggered, this, [this] { gui::runGuarded([this] { mnuNowaWersjaClick(); }); });
  connect(mnuKopiujDane, &QAction::triggered, this, [this] { gui::runGuarded([this] { mnuKopiujDaneClick(); }); });
  connect(mnuPoprzedniRok, &QAction::triggered, this, [this] { gui::runGuarded([this] { mnuPoprzedniRokClick(); }); });
  // The plain "new" button does the same as the menu's "Nowa wersja".
  connect(BtnNew, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { mnuNowaWersjaClick(); }); });
  connect(BtnZatw, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { BtnZatwClick(); }); });
  connect(BtnArch, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { BtnArchClick(); }); });
  connect(btnWersjaOst, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnWersjaOstClick(); }); });
  // The button on the plans page and the one on the information page both edit the current
  // version's notes.
  for (QPushButton* b : {btnEdPodstP, SpeedButton1})
    connect(b, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnEdPodstPClick(); }); });
  // All four justification buttons share one handler; the flow shown decides which justification
  // is edited.
  for (QPushButton* b : {spbUwagiPrzep11, spbUwagiPrzep12, spbUwagiPrzep21, spbUwagiPrzep22})
    connect(b, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { spbUwagiPrzepClick(); }); });
  for (QPushButton* b : {SpeedButton2, SpeedButton3})
    connect(b, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { SpeedButton2Click(); }); });
}

// Refreshes the versions list and moves to idSpraw when it is non-zero. With 0, or when the row is
// not found, the current row is whatever the refresh left.
void TfrmBudzetJ::PokazWersje(int idSpraw) {
  if (!dtm_) return;
  dtm_->qryBudzetJ.refresh();
  if (idSpraw) dtm_->qryBudzetJ.locate(QStringLiteral("IDSPRAW"), idSpraw);
  // the header and the enabling follow the row now current, also when the filter hid the other
  poZmianieWersji();
}

// Only in plan mode. WymagajBrakuEdycji throws SilentAbort while something is being edited, so no
// question is asked then.
void TfrmBudzetJ::mnuNowaWersjaClick() {
  if (!dtm_ || !TrybPlanow()) return;
  WymagajBrakuEdycji();
  if (!potwierdz(QStringLiteral("Czy chcesz utworzyć nową wersję projektu?"))) return;
  const int id = BudzetJWersje::NowaPustaWersja(GlownyModulDanych().DB, biezacaJednostka(), uchwala("ID_UCHWALY").toInt());
  // An id of 0 means no version was created: the list and printing stay as they were.
  if (!id) return;
  btnPrint->setEnabled(true);
  PokazWersje(id);
}

// A source version is required; the question names its WERSJA number so the user sees what is
// copied.
void TfrmBudzetJ::mnuKopiujDaneClick() {
  if (!dtm_ || !TrybPlanow() || dtm_->qryBudzetJ.isEmpty()) return;
  WymagajBrakuEdycji();
  if (!potwierdz(QStringLiteral("Czy chcesz utworzyć nową wersję projektu i skopiować dane z wersji nr ") +
                 wersja("WERSJA").toString() + QStringLiteral("?")))
    return;
  const int id = BudzetJWersje::KopiujWersje(GlownyModulDanych().DB, wersja("IDSPRAW").toInt(), biezacaJednostka(),
                                             uchwala("ID_UCHWALY").toInt());
  PokazWersje(id);
}

// Allowed only in plan mode for a resolution whose trimmed TYPSPR is "KX"; otherwise a message is
// shown and nothing happens.
void TfrmBudzetJ::mnuPoprzedniRokClick() {
  if (!dtm_) return;
  if (!TrybPlanow() || uchwala("TYPSPR").toString().trimmed() != QLatin1String("KX")) {
    gui::messageBox().show(QStringLiteral("Przepisanie danych z poprzedniego roku jest możliwe tylko dla projektu "
                                          "budżetu! Operacja anulowana!"),
                           QString());
    return;
  }
  WymagajBrakuEdycji();
  if (!potwierdz(QStringLiteral("Czy chcesz utworzyć nową wersję projektu i skopiować dane z poprzedniego roku?")))
    return;
  // the tasks of last year's plan may belong to any unit: the dictionary shows them all from now on
  dtm_->UstawZadaniaJednostki(false);
  // The first read uses 9. Only when that gives no rows is the user asked about the final version,
  // and 0 is tried; a second empty result ends with a message.
  dtm_->WczytajPlanPoprzedniegoRoku(9);
  if (dtm_->kbmPlanPrzepisany.isEmpty()) {
    if (!potwierdz(QStringLiteral("Brak wersji uchwalonej! Czy chcesz pobrać z wersji ostatecznej ?"))) return;
    dtm_->WczytajPlanPoprzedniegoRoku(0);
    if (dtm_->kbmPlanPrzepisany.isEmpty()) {
      gui::messageBox().show(QStringLiteral("Brak pozycji z poprzedniego roku do przepisania!"), QString());
      return;
    }
  }
  // Predicted execution is opened before the recalculation, which then runs over the copied rows
  // in place before they are written.
  dtm_->OtworzPrzewidywaneWykonanie();
  BudzetJWersje::PrzeliczeniePlanuPoprzedniegoRoku()(dtm_->kbmPlanPrzepisany);
  // The year is the main module's RokBiezacy as an integer. It is 0 with no main module or a
  // non-numeric text, since QString::toInt returns 0 on failure.
  const int rok = dtmMain() ? dtmMain()->RokBiezacy().trimmed().toInt() : 0;
  const int id = BudzetJWersje::PrzepiszPlanPoprzedniegoRoku(GlownyModulDanych().DB, biezacaJednostka(),
                                                             uchwala("ID_UCHWALY").toInt(), rok, dtm_->kbmPlanPrzepisany);
  PokazWersje(id);
}

void TfrmBudzetJ::BtnZatwClick() {
  if (!dtm_ || dtm_->qryBudzetJ.isEmpty()) return;
  const int status = wersja("STATUS").toInt();
  // Only status 0 or 1 with no DATAZATW is approved, and only after Yes. In every case the list is
  // refreshed at the same version so the buttons follow its state.
  if ((status == 0 || status == 1) && wersja("DATAZATW").isNull() &&
      potwierdz(QStringLiteral("Czy jesteś pewien, że chcesz zatwierdzić wybraną wersję projektu.")))
    BudzetJWersje::Zatwierdz(GlownyModulDanych().DB, FTryb, wersja("IDSPRAW").toInt());
  PokazWersje(wersja("IDSPRAW").toInt());
}

void TfrmBudzetJ::BtnArchClick() {
  if (!dtm_ || dtm_->qryBudzetJ.isEmpty()) return;
  const int status = wersja("STATUS").toInt();
  // Archiving takes status 0 or 1 and needs Yes; other statuses only refresh.
  if ((status == 0 || status == 1) &&
      potwierdz(QStringLiteral("Czy chcesz zablokować i przenieść do archiwim wybraną wersję projektu?")))
    BudzetJWersje::Archiwizuj(GlownyModulDanych().DB, FTryb, wersja("IDSPRAW").toInt());
  PokazWersje(wersja("IDSPRAW").toInt());
}

void TfrmBudzetJ::btnWersjaOstClick() {
  if (!dtm_ || dtm_->qryBudzetJ.isEmpty()) return;
  const int status = wersja("STATUS").toInt();
  // The id is read before the call, so the refresh returns to this version even if its status
  // change moves it in the list.
  const int id = wersja("IDSPRAW").toInt();
  // A final version can be set from status 1 or 2 only.
  if ((status == 1 || status == 2) &&
      potwierdz(QStringLiteral("Czy chcesz ustawić wybraną wersję projektu jako ostateczną?")))
    BudzetJWersje::UstawOstateczna(GlownyModulDanych().DB, FTryb, id);
  PokazWersje(id);
}

void TfrmBudzetJ::btnEdPodstPClick() {
  if (!dtm_ || dtm_->qryBudzetJ.isEmpty()) return;
  // The rich editor works directly on UWAGI of the current row of the versions query.
  fmDBRichEditor::EdytujTekst(dtm_->qryBudzetJ, QStringLiteral("UWAGI"), QStringLiteral("Edycja uwag do wersji projektu"));
}

void TfrmBudzetJ::spbUwagiPrzepClick() {
  if (!dtm_ || dtm_->qryBudzetJ.isEmpty()) return;
  // A flow missing from the table gets an empty title from QHash::value.
  static const QHash<QString, QString> tytuly = {{QStringLiteral("D"), QStringLiteral("Uzasadnienie dochodów")},
                                                 {QStringLiteral("W"), QStringLiteral("Uzasadnienie wydatków")},
                                                 {QStringLiteral("S"), QStringLiteral("Uzasadnienie stanu środków")},
                                                 {QStringLiteral("P"), QStringLiteral("Uzasadnienie przychodów")},
                                                 {QStringLiteral("R"), QStringLiteral("Uzasadnienie rozchodów")}};
  const int idSpraw = wersja("IDSPRAW").toInt();
  const QString przeplyw = Przeplyw();
  db::Connection& db = GlownyModulDanych().DB;
  // A one-field memory table lets the dataset-based editor edit a text that is not a field of any
  // open query.
  db::MemTable t;
  t.addField(QStringLiteral("UWAGI"), db::FieldType::Memo);
  t.open();
  t.appendRecord({BudzetJWersje::Uzasadnienie(db, FTryb, idSpraw, przeplyw)});
  // If the editor returns false, nothing is written.
  if (!fmDBRichEditor::EdytujTekst(t, QStringLiteral("UWAGI"), tytuly.value(przeplyw))) return;
  BudzetJWersje::ZapiszUzasadnienie(db, FTryb, idSpraw, przeplyw, t.fieldByName(QStringLiteral("UWAGI")).asString());
  // The text is read back after saving, so the buttons show what is stored. The …1 button appears
  // when a justification exists and …2 when none; P and R use the 21/22 pair, the other flows the
  // 11/12 pair.
  const bool jest = !BudzetJWersje::Uzasadnienie(db, FTryb, idSpraw, przeplyw).isEmpty();
  const bool pr = przeplyw == QLatin1String("P") || przeplyw == QLatin1String("R");
  (pr ? spbUwagiPrzep21 : spbUwagiPrzep11)->setVisible(jest);
  (pr ? spbUwagiPrzep22 : spbUwagiPrzep12)->setVisible(!jest);
}

void TfrmBudzetJ::SpeedButton2Click() {
  db::MemTable& t = Pozycje->memBudzet_J_POZ;
  // Without an open table holding a current position there is no note to show.
  if (!t.isActive() || t.isEmpty()) return;
  bool ok = false;
  const QString tekst = QInputDialog::getMultiLineText(this, QStringLiteral("Uwagi do pozycji"), QString(),
                                                       t.fieldByName(QStringLiteral("UWAGI")).asString(), &ok);
  // a version that may not be changed only shows its note
  if (!ok || t.isReadOnly()) return;
  // The note is posted at once, so it does not wait for the position's own save.
  if (!t.isEditing()) t.edit();
  t.fieldByName(QStringLiteral("UWAGI")).setValue(tekst);
  t.post();
}

void TfrmBudzetJ::chkEdZadKClick() {
  gui::runGuarded([this] {
    // The box stays ticked only when there is a current position and its flow has financing
    // sources; otherwise it is unticked again.
    const bool on = chkEdZadK->isChecked() && !Pozycje->memBudzet_J_POZ.isEmpty() && Pozycje->ZrodlaWPrzeplywie();
    chkEdZadK->setChecked(on);
    if (on && dtm_) {
      // The source dictionary is filtered to the flow before the combo's list is set. The list's
      // column order follows the sort menu, and ZrFin shows the source's NAZWA by ID_ZF.
      db::Dataset& zr = dtm_->tblZrFin;
      FiltrujZrodlaFinansowania();
      DBZrFin->setList(&zr, QStringLiteral("ID_ZRFIN"),
                       mniSWN->isChecked() ? QStringLiteral("NAZWA;KOD_ZRFIN") : QStringLiteral("KOD_ZRFIN;NAZWA"));
      SpeedButton4->setToolTip(Przeplyw() == QLatin1String("D") ? QStringLiteral("Uwagi do źródła dochodów")
                                                                : QStringLiteral("Uwagi do źródła finansowania"));
      Pozycje->kbmZadaniaK.fieldByName(QStringLiteral("ZrFin"))
          .setLookup(QStringLiteral("ID_ZF"), &zr, QStringLiteral("ID_ZRFIN"), QStringLiteral("NAZWA"));
      // kbmZadaniaK is opened only once; later ticks reuse it.
      if (!Pozycje->kbmZadaniaK.isActive()) Pozycje->kbmZadaniaK.open();
      UstawEdycjeZrodel(!Pozycje->memBudzet_J_POZ.isReadOnly());
    }
    // The panel visibility follows the box, the note editor always starts closed, and the sums are
    // recalculated.
    pnlEdZadK->setVisible(on);
    edUwagiZF->hide();
    PokazSumyZrodel();
  });
}

void TfrmBudzetJ::FiltrujZrodlaFinansowania() {
  if (!dtm_) return;
  db::Dataset& zr = dtm_->tblZrFin;
  // The filter handler is installed once and calls Przeplyw() for each record. A refilter after a
  // flow change therefore applies the new flow without reinstalling it.
  if (!zr.onFilterRecord)
    zr.onFilterRecord = [this](db::Dataset& ds, bool& a) {
      a = TPozycjeBudzetuJ::ZrodloDlaPrzeplywu(Przeplyw(), ds.fieldByName(QStringLiteral("PRZEPLYW")).asString());
    };
  zr.setFiltered(true);
  // Only an open table is refiltered; a closed one gets the filter when it is opened.
  if (zr.isActive()) zr.refilter();
}

void TfrmBudzetJ::UstawEdycjeZrodel(bool edycja) {
  if (!pnlEdZadK) return;
  // Every push button of the panel follows edycja except the two width toggles and the note
  // button, which stay usable on a read-only position.
  for (QWidget* w : pnlEdZadK->findChildren<QPushButton*>())
    if (w != spbPnlZadKChW1 && w != spbPnlZadKChW2 && w != SpeedButton4) w->setEnabled(edycja);
  DBZrFin->setEnabled(edycja);
  const bool zmiana = Pozycje->U.TrybZmian;
  // Plan is typed only outside change mode, and increases and decreases only in change mode.
  // Example: in change mode with edycja true, DBPlan is disabled and both change fields are
  // enabled.
  DBPlan->setEnabled(edycja && !zmiana);
  DBZmianaP->setEnabled(edycja && zmiana);
  DBZmianaM->setEnabled(edycja && zmiana);
  edUwagiZF->setReadOnly(!edycja);
}

void TfrmBudzetJ::btnPrzepiszSumeZrodelClick() {
  gui::runGuarded([this] { Pozycje->PrzepiszSumeZrodel(); });
}

void TfrmBudzetJ::PokazSumyZrodel() {
  // Before the panel is built there are no labels to fill.
  if (!lblSumaZadaniaK) return;
  // With no current position the labels show 0 and the difference row is hidden.
  if (!Pozycje->memBudzet_J_POZ.isActive() || Pozycje->memBudzet_J_POZ.isEmpty()) {
    for (QLabel* l : {lblWartoscPlanu, lblSumaZadaniaK, lblRoznicaPlanu}) l->setText(QStringLiteral("0"));
    lblRoznica->hide();
    lblRoznicaPlanu->hide();
    return;
  }
  // In the sum view the sources are first loaded for that view, so the totals match what the grid
  // shows.
  if (Pozycje->U.WidokSum) gui::runGuarded([this] { Pozycje->PokazZrodlaWidoku(); });
  const Currency suma = Pozycje->SumaZrodel(), wartosc = Pozycje->WartoscPozycji();
  lblSumaZadaniaK->setText(pieniadze(suma));
  lblWartoscPlanu->setText(pieniadze(wartosc));
  // The difference is the sum minus the value. Example: value 1000 and sources 800 give -200,
  // shown in red; equal amounts hide the row.
  const bool rozne = !(suma - wartosc).isZero();
  lblRoznicaPlanu->setText(pieniadze(suma - wartosc));
  lblRoznica->setVisible(rozne);
  lblRoznicaPlanu->setVisible(rozne);
}

// ------------------------------------------------------------------ sort preferences of the pickers

void TfrmBudzetJ::UstawSortowanieZrodel(const QString& wartosc, bool zapisz) {
  // Any other value is ignored, with no tick changed and nothing written.
  if (wartosc != QLatin1String("KOD_ZRFIN") && wartosc != QLatin1String("NAZWA")) return;
  const bool kod = wartosc == QLatin1String("KOD_ZRFIN");
  mniSWK->setChecked(kod);
  mniSWN->setChecked(!kod);
  if (zapisz) Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("DBZrFinSort"), wartosc);
  if (!dtm_) return;
  // The table is reopened only if it was open before, so the macro change does not open a closed
  // dictionary.
  const bool otwarty = dtm_->tblZrFin.isActive();
  dtm_->FMakraZrodel->UstawMakro(QStringLiteral("Sorted_Fields"), wartosc);
  dtm_->FMakraZrodel->Zastosuj();
  if (otwarty) dtm_->tblZrFin.open();
  // The list shows the sort key first, e.g. NAZWA;KOD_ZRFIN for the name order.
  DBZrFin->setList(&dtm_->tblZrFin, QStringLiteral("ID_ZRFIN"),
                   kod ? QStringLiteral("KOD_ZRFIN;NAZWA") : QStringLiteral("NAZWA;KOD_ZRFIN"));
}

void TfrmBudzetJ::UstawSortowanieZadan(const QString& wartosc, bool zapisz) {
  // Only KOD_Z or NAZWA are accepted; anything else leaves the task picker as it was.
  if (wartosc != QLatin1String("KOD_Z") && wartosc != QLatin1String("NAZWA")) return;
  const bool kod = wartosc == QLatin1String("KOD_Z");
  mniSWKZ->setChecked(kod);
  mniSWNZ->setChecked(!kod);
  if (zapisz) Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("lcZadanie"), wartosc);
  if (!dtm_) return;
  const bool otwarty = dtm_->tblZadania.isActive();
  dtm_->FMakraZadan->UstawMakro(QStringLiteral("Sorted_Fields"), wartosc);
  dtm_->FMakraZadan->Zastosuj();
  if (otwarty) dtm_->tblZadania.open();
  if (kod) lcZadanie->setList(&dtm_->tblZadania, QStringLiteral("ID_ZADANIA"), QStringLiteral("KOD_Z;NAZWA"));
}

void TfrmBudzetJ::ZastosujSortowanie() {
  // An empty or missing ini value falls back to the default, which is also written back so the
  // file holds it from then on.
  auto czytaj = [](const char* klucz, const char* domyslna) {
    QString v = Main::WartoscIni(QStringLiteral("Settings"), QString::fromLatin1(klucz)).toString().trimmed();
    if (v.isEmpty()) {
      v = QString::fromLatin1(domyslna);
      Main::WartoscIni(QStringLiteral("Settings"), QString::fromLatin1(klucz), v);
    }
    return v;
  };
  UstawSortowanieZrodel(czytaj("DBZrFinSort", "KOD_ZRFIN"), false);
  UstawSortowanieZadan(czytaj("lcZadanie", "KOD_Z"), false);
  bool ok = false;
  // A missing, non-numeric or non-positive width becomes 600 and is written back. Example: "abc"
  // or "0" gives 600.
  int szer = Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("ZadComboWidth")).toString().toInt(&ok);
  if (!ok || szer <= 0) {
    szer = 600;
    Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("ZadComboWidth"), QString::number(szer));
  }
  // Only the popup list is widened, so long task names fit without widening the combo itself.
  lcZadanie->view()->setMinimumWidth(szer);
}
