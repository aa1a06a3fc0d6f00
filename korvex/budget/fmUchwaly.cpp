/*
 * Shows and edits the register of acts through one dataset that zbior() picks by Tryb: the list
 * tab, the description tab, the order tab and the top navigator all bind to it, so its current
 * record is the act shown everywhere. Creating, deleting and approving are handed to fmUchwaly
 * functions, and after each of them SetButProps and pokazAkt refresh the enabled state and the
 * header labels. The constructor replaces the main data module's poZmianieUchwaly callback, and
 * the destructor puts the previous one back. Opening the order tab swaps the dataset's filter for
 * a one-date filter, and przywrocFiltr restores it when another tab is chosen or the window
 * closes.
 */
#include "korvex/budget/fmUchwaly.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "korvex/budget/fmUchwalyDane.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/fmDBRichEditor.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/report/Report.h"

namespace {

// The one live window. It is set in the constructor and cleared in the destructor only if it still
// points to that window, so a newer window keeps its entry.
TfrmUchwaly* gFrmUchwaly = nullptr;

using fmUchwaly::Forma;
using fmUchwaly::Slowo;

// The picture of the description page counts its double clicks.
class ObrazekUchwaly : public QLabel {
 public:
  // Called before the base handling. When it is unset, a double click does nothing extra.
  std::function<void()> onDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (onDblClick) onDblClick();
    QLabel::mouseDoubleClickEvent(e);
  }
};

// Falls back to the bare number when the code is not in the kinds table, so an unknown code 7 is
// shown as "7".
QString nazwaRodzaju(int kod) {
  const int i = uConstSlw::IndeksRodzajuAktu(kod);
  return i < 0 ? QString::number(kod) : uConstSlw::NazwyRodzajowAktow[size_t(i)];
}

// Each item carries its kind code as item data, which edcbPodtypChange and btnNewUZapisClick read
// back.
void wypelnijRodzaje(QComboBox* cb, const QList<int>& rodzaje) {
  cb->clear();
  for (int r : rodzaje) cb->addItem(nazwaRodzaju(r), r);
}

// The five columns shared by the list grid and the order grid. The order grid then appends KOLEJ_U
// after them.
void kolumnyListy(gui::DbGrid* g) {
  g->addColumn(QStringLiteral("DATAROZP"), QStringLiteral("Data rozp."), 80);
  g->addColumn(QStringLiteral("s_STATUS"), QStringLiteral("Status"), 80);
  g->addColumn(QStringLiteral("s_TYP"), QStringLiteral("Typ"), 170);
  g->addColumn(QStringLiteral("NR_U"), QStringLiteral("Numer ") + Slowo(Forma::Gen), 150);
  g->addColumn(QStringLiteral("DATA_U"), QStringLiteral("Data ") + Slowo(Forma::Gen), 90);
}

}  // namespace

TfrmUchwaly* frmUchwaly() { return gFrmUchwaly; }

// Any mode other than 1 becomes 0, so for example 2 opens the budget-year register.
TfrmUchwaly::TfrmUchwaly(int tryb, QWidget* parent) : QDialog(parent), Tryb(tryb == 1 ? 1 : 0) {
  gFrmUchwaly = this;
  setWindowTitle(Slowo(Forma::Plural));
  auto* glowny = new QVBoxLayout(this);
  // top panel: the current act and a navigator
  auto* gora = new QHBoxLayout;
  lblNr = new QLabel(this);
  lblData = new QLabel(this);
  gora->addWidget(new QLabel(Slowo(Forma::Nom) + QStringLiteral(" nr:"), this));
  gora->addWidget(lblNr);
  gora->addSpacing(20);
  gora->addWidget(new QLabel(QStringLiteral("z dnia:"), this));
  gora->addWidget(lblData);
  gora->addStretch();
  const struct {
    QPushButton** b;
    const char* t;
    void (db::Dataset::*ruch)();
  } nawigator[] = {{&btnPierwszy, "|<", &db::Dataset::first},
                   {&btnPoprzedni, "<", &db::Dataset::prior},
                   {&btnNastepny, ">", &db::Dataset::next},
                   {&btnOstatni, ">|", &db::Dataset::last},
                   {&btnOdswiez, "Odśwież", &db::Dataset::refresh}};
  // Each button calls its Dataset member through a pointer-to-member on whatever zbior() returns
  // at click time. The member pointer is copied into ruch because n exists only during the loop.
  for (const auto& n : nawigator) {
    *n.b = new QPushButton(QString::fromUtf8(n.t), this);
    gora->addWidget(*n.b);
    auto ruch = n.ruch;
    connect(*n.b, &QPushButton::clicked, this, [this, ruch] { gui::runGuarded([&] { (zbior().*ruch)(); }); });
  }
  glowny->addLayout(gora);
  pgc = new QTabWidget(this);
  shUchw = budujListe();
  shOpis = budujOpis();
  shKolej = budujKolejnosc();
  pgc->addTab(shUchw, Slowo(Forma::Plural));
  pgc->addTab(shOpis, QStringLiteral("Opis"));
  pgc->addTab(shKolej, QStringLiteral("Kolejność"));
  glowny->addWidget(pgc);
  {
    auto* dol = new QHBoxLayout;
    dol->addStretch();
    btnZamknij = new QPushButton(QStringLiteral("&Zamknij"), this);
    btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
    btnZamknij->setAutoDefault(false);
    connect(btnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    dol->addWidget(btnZamknij);
    glowny->addLayout(dol);
  }
  // pgcChange collapses the new-act panel and installs or removes the order tab's date filter.
  connect(pgc, &QTabWidget::currentChanged, this, [this](int s) { pgcChange(s); });
  // FocusIn on either grid and double clicks on the two rich edits are routed to eventFilter. The
  // viewports are watched because they, not the editors, receive the mouse events.
  grdUchwaly->installEventFilter(this);
  grdKolej->installEventFilter(this);
  edPodstP->viewport()->installEventFilter(this);
  edTresc->viewport()->installEventFilter(this);
  resize(900, 620);

  // FormShow
  bandNewU->setChecked(false);
  pgc->setCurrentWidget(shUchw);
  // Each template row shows LP and the description. Selecting row 0 fires currentCellChanged,
  // which fills memOpisFmt and edFmt.
  memFmt = fmUchwaly::WczytajFormatki(Sesja().FrmPath);
  grdFmt->setRowCount(int(memFmt.size()));
  for (int i = 0; i < memFmt.size(); ++i) {
    grdFmt->setItem(i, 0, new QTableWidgetItem(QString::number(memFmt[i].LP)));
    grdFmt->setItem(i, 1, new QTableWidgetItem(memFmt[i].Opis));
  }
  if (!memFmt.isEmpty()) grdFmt->setCurrentCell(0, 1);
  TdtmMain& m = GlownyModulDanych();
  // The previous callback is kept only so the destructor can restore it; it is not chained. While
  // this window lives, each act change the module reports refreshes the buttons and the header.
  poprzedniaZmiana_ = m.poZmianieUchwaly;
  m.poZmianieUchwaly = [this] {
    SetButProps();
    pokazAkt();
  };
  // The dataset must be open before SetButProps and pokazAkt read its fields.
  if (!zbior().isActive()) zbior().open();
  SetButProps();
  pokazAkt();
}

// Exceptions from restoring the filter or the callback are swallowed because a destructor must not
// throw. The callback is restored only when dtmMain() returns a module.
TfrmUchwaly::~TfrmUchwaly() {
  try {
    przywrocFiltr();
    if (TdtmMain* m = dtmMain()) m->poZmianieUchwaly = poprzedniaZmiana_;
  } catch (...) {
  }
  if (gFrmUchwaly == this) gFrmUchwaly = nullptr;
}

// Mode 1 maps to the module's qryUchwalyWPF and mode 0 to qryUchwaly, so the dataset is shared
// with anything else that uses the main data module.
db::SqlQuery& TfrmUchwaly::zbior() const { return fmUchwaly::ZbiorUchwal(Tryb); }

QWidget* TfrmUchwaly::budujListe() {
  auto* w = new QWidget(this);
  auto* l = new QVBoxLayout(w);
  grdUchwaly = new gui::DbGrid(w);
  kolumnyListy(grdUchwaly);
  grdUchwaly->setDataset(&zbior());
  // The list is view-only; acts are edited on the description tab.
  grdUchwaly->setReadOnly(true);
  l->addWidget(grdUchwaly, 3);
  l->addWidget(new QLabel(QStringLiteral("Uwagi:"), w));
  edUwagiL = new TDBRichEdit(w);
  edUwagiL->setField(&zbior(), QStringLiteral("UWAGI"));
  edUwagiL->UstawTylkoDoOdczytu(true);
  l->addWidget(edUwagiL, 1);
  auto* przyciski = new QHBoxLayout;
  btnDelU = new QPushButton(QStringLiteral("Kasuj"), w);
  btnZatw = new QPushButton(QStringLiteral("Zatwierdź (") + Slowo(Forma::Adopted) + u')', w);
  przyciski->addWidget(btnDelU);
  przyciski->addWidget(btnZatw);
  przyciski->addStretch();
  l->addLayout(przyciski);
  bandNewU = new QGroupBox(QStringLiteral("Nowa ") + Slowo(Forma::Nom_), w);
  // Checking the box expands the panel and fills the offered kinds through bandNewUExpand.
  // Unchecking it hides the panel and clears it through bandNewUCollapse.
  bandNewU->setCheckable(true);
  // the panel collapses to its caption
  auto* zawartosc = new QWidget(bandNewU);
  (new QVBoxLayout(bandNewU))->addWidget(zawartosc);
  auto* g = new QGridLayout(zawartosc);
  lblTypNew = new QLabel(bandNewU);
  edNrU = new QLineEdit(bandNewU);
  edNrU->setMaxLength(25);
  edcbPodtypNew = new QComboBox(bandNewU);
  edcbPodtypNew->setMinimumContentsLength(18);
  edDataU = new QDateEdit(bandNewU);
  edDataUOD = new QDateEdit(bandNewU);
  for (QDateEdit* d : {edDataU, edDataUOD}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  btnNewUZapis = new QPushButton(QStringLiteral("Zapisz"), bandNewU);
  btnNewUCancel = new QPushButton(QStringLiteral("Anuluj"), bandNewU);
  g->addWidget(lblTypNew, 0, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Numer:"), bandNewU), 1, 0);
  g->addWidget(edNrU, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Rodzaj:"), bandNewU), 1, 2);
  g->addWidget(edcbPodtypNew, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Data:"), bandNewU), 2, 0);
  g->addWidget(edDataU, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("Obowiązuje od:"), bandNewU), 2, 2);
  g->addWidget(edDataUOD, 2, 3);
  g->addWidget(btnNewUZapis, 3, 2);
  g->addWidget(btnNewUCancel, 3, 3);
  l->addWidget(bandNewU);
  // Starts hidden to match the unchecked state the constructor sets.
  zawartosc->setVisible(false);
  connect(bandNewU, &QGroupBox::toggled, zawartosc, &QWidget::setVisible);
  connect(bandNewU, &QGroupBox::toggled, this, [this](bool on) { on ? bandNewUExpand() : bandNewUCollapse(); });
  connect(btnNewUZapis, &QPushButton::clicked, this, [this] { btnNewUZapisClick(); });
  // Cancel only unchecks the box, and the toggled signal does the clearing.
  connect(btnNewUCancel, &QPushButton::clicked, this, [this] { bandNewU->setChecked(false); });
  connect(btnDelU, &QPushButton::clicked, this, [this] { btnDelUClick(); });
  connect(btnZatw, &QPushButton::clicked, this, [this] { btnZatwClick(); });
  return w;
}

// Builds the description tab. The rich edits stay read-only and change only through EdytujOpis,
// and r is the next free grid row.
QWidget* TfrmUchwaly::budujOpis() {
  auto* w = new QWidget(this);
  auto* l = new QGridLayout(w);
  int r = 0;
  l->addWidget(new QLabel(QStringLiteral("Podstawa prawna:"), w), r, 0);
  edPodstP = new TDBRichEdit(w);
  edPodstP->setField(&zbior(), QStringLiteral("PODSTAWAP"));
  edPodstP->UstawTylkoDoOdczytu(true);
  l->addWidget(edPodstP, r, 1, 1, 3);
  btnEdytujPodst = new QPushButton(QStringLiteral("Edytuj"), w);
  l->addWidget(btnEdytujPodst, r++, 4);
  edNr = new gui::DbLineEdit(w);
  edNr->setField(&zbior(), QStringLiteral("NR_U"));
  edData = new gui::DbDateEdit(w);
  edData->setField(&zbior(), QStringLiteral("DATA_U"));
  edDataOd = new gui::DbDateEdit(w);
  edDataOd->setField(&zbior(), QStringLiteral("DATA_UOD"));
  l->addWidget(new QLabel(Slowo(Forma::Nom) + QStringLiteral(" nr:"), w), r, 0);
  l->addWidget(edNr, r, 1);
  l->addWidget(new QLabel(QStringLiteral("z dnia:"), w), r, 2);
  l->addWidget(edData, r++, 3);
  l->addWidget(new QLabel(QStringLiteral("Obowiązuje od:"), w), r, 0);
  l->addWidget(edDataOd, r, 1);
  // This combo is not bound to a field. SetButProps fills and selects it, and edcbPodtypChange
  // writes PODTYP.
  edcbPodtyp = new QComboBox(w);
  edcbPodtyp->setMinimumContentsLength(18);
  l->addWidget(new QLabel(QStringLiteral("Rodzaj:"), w), r, 2);
  l->addWidget(edcbPodtyp, r++, 3);
  edcbDecyd = new gui::DbLookupCombo(w);
  edcbDecyd->setList(&GlownyModulDanych().tblDecyd, QStringLiteral("ID_DECYD"), QStringLiteral("KOD;SKROT"));
  edcbDecyd->setField(&zbior(), QStringLiteral("ID_DECYD"));
  l->addWidget(new QLabel(QStringLiteral("Decydent:"), w), r, 0);
  l->addWidget(edcbDecyd, r++, 1, 1, 3);
  l->addWidget(new QLabel(QStringLiteral("Treść:"), w), r, 0);
  edTresc = new TDBRichEdit(w);
  edTresc->setField(&zbior(), QStringLiteral("TRESC_U"));
  edTresc->UstawTylkoDoOdczytu(true);
  l->addWidget(edTresc, r, 1, 1, 3);
  btnEdytujTresc = new QPushButton(QStringLiteral("Edytuj"), w);
  l->addWidget(btnEdytujTresc, r++, 4);
  l->addWidget(new QLabel(QStringLiteral("Uwagi:"), w), r, 0);
  edUwagi = new TDBRichEdit(w);
  edUwagi->setField(&zbior(), QStringLiteral("UWAGI"));
  l->addWidget(edUwagi, r++, 1, 1, 3);
  auto* przyciski = new QHBoxLayout;
  btnZapisOpis = new QPushButton(QStringLiteral("Zapisz do bazy"), w);
  Button5 = new QPushButton(QStringLiteral("Drukuj"), w);
  // Double clicks on this picture raise LicznikKlikniec, which Button5Click checks before opening
  // the print preview.
  auto* obrazek = new ObrazekUchwaly;
  obrazek->setParent(w);
  obrazek->setText(QStringLiteral("§"));
  obrazek->setStyleSheet(QStringLiteral("font-size: 28px"));
  obrazek->onDblClick = [this] { Image1DblClick(); };
  Image1 = obrazek;
  przyciski->addWidget(btnZapisOpis);
  przyciski->addWidget(Button5);
  przyciski->addStretch();
  przyciski->addWidget(Image1);
  l->addLayout(przyciski, r++, 0, 1, 5);

  auto* parametry = new QGroupBox(QStringLiteral("Parametry druku"), w);
  parametry->setCheckable(true);
  parametry->setChecked(false);
  auto* pl = new QHBoxLayout(parametry);
  auto* strony = new QTabWidget(parametry);
  auto* formatka = new QWidget(strony);
  auto* fl = new QVBoxLayout(formatka);
  grdFmt = new QTableWidget(0, 2, formatka);
  grdFmt->setHorizontalHeaderLabels({QStringLiteral("LP"), QStringLiteral("Formatka wydruku (opis)")});
  grdFmt->horizontalHeader()->setStretchLastSection(true);
  grdFmt->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdFmt->setSelectionBehavior(QAbstractItemView::SelectRows);
  memOpisFmt = new QPlainTextEdit(formatka);
  memOpisFmt->setReadOnly(true);
  edFmt = new QLineEdit(formatka);
  edFmt->setReadOnly(true);
  fl->addWidget(grdFmt);
  fl->addWidget(memOpisFmt);
  fl->addWidget(edFmt);
  // The new row comes first in the signal. A row out of range, such as -1 after the table is
  // emptied, clears both fields.
  connect(grdFmt, &QTableWidget::currentCellChanged, this, [this](int wiersz) {
    const bool jest = wiersz >= 0 && wiersz < memFmt.size();
    memOpisFmt->setPlainText(jest ? memFmt[wiersz].Opis : QString());
    edFmt->setText(jest ? memFmt[wiersz].Fmt : QString());
  });
  strony->addTab(formatka, QStringLiteral("Formatka"));
  auto* numeracja = new QWidget(strony);
  auto* nl = new QHBoxLayout(numeracja);
  cbKreska = new QCheckBox(QStringLiteral("Kreska oddzielająca"), numeracja);
  cbKreska->setChecked(true);
  nl->addWidget(cbKreska);
  // Each list receives its radio buttons in order, so a button's index is its option number.
  // wybrana is the preset option, for example 2 for right alignment.
  const struct {
    const char* tytul;
    QList<QRadioButton*>* lista;
    std::initializer_list<const char*> pozycje;
    int wybrana;
  } grupy[] = {{"Postać", &rgPostac, {"brak numeracji", "<nr strony>", "<nr strony> / <stron>"}, 0},
               {"Tekst", &rgTekst, {"brak tekstu", "- ... -", "Strona: ..."}, 0},
               {"Wyrównanie", &rgWyrownanie, {"do lewej", "środek", "do prawej"}, 2}};
  for (const auto& gr : grupy) {
    auto* box = new QGroupBox(QString::fromUtf8(gr.tytul), numeracja);
    auto* bl = new QVBoxLayout(box);
    auto* grupa = new QButtonGroup(box);
    for (const char* p : gr.pozycje) {
      auto* rb = new QRadioButton(QString::fromUtf8(p), box);
      grupa->addButton(rb);
      bl->addWidget(rb);
      *gr.lista << rb;
    }
    (*gr.lista)[gr.wybrana]->setChecked(true);
    nl->addWidget(box);
  }
  strony->addTab(numeracja, QStringLiteral("Numeracja stron (stopka strony)"));
  pl->addWidget(strony);
  strony->setVisible(false);
  connect(parametry, &QGroupBox::toggled, strony, &QWidget::setVisible);
  l->addWidget(parametry, r++, 0, 1, 5);

  connect(btnEdytujPodst, &QPushButton::clicked, this, [this] { EdytujOpis(QStringLiteral("PODSTAWAP")); });
  connect(btnEdytujTresc, &QPushButton::clicked, this, [this] { EdytujOpis(QStringLiteral("TRESC_U")); });
  connect(btnZapisOpis, &QPushButton::clicked, this, [this] { btnZapisOpisClick(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  // activated fires only on user picks, so the programmatic fill in SetButProps does not write
  // PODTYP; ustawianie_ guards that fill as well.
  connect(edcbPodtyp, &QComboBox::activated, this, [this](int i) { edcbPodtypChange(i); });
  return w;
}

QWidget* TfrmUchwaly::budujKolejnosc() {
  auto* w = new QWidget(this);
  auto* l = new QVBoxLayout(w);
  grdKolej = new gui::DbGrid(w);
  kolumnyListy(grdKolej);
  grdKolej->addColumn(QStringLiteral("KOLEJ_U"), QStringLiteral("Kolejność"), 80);
  std::vector<gui::GridColumn> kolumny = grdKolej->columns();
  // All columns are read-only except KOLEJ_U.
  for (gui::GridColumn& k : kolumny) k.readOnly = k.fieldName != QLatin1String("KOLEJ_U");
  grdKolej->setColumns(kolumny);
  grdKolej->setDataset(&zbior());
  // only the order is edited here: the cursor stays in its column
  connect(grdKolej->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& biezacy) {
            // If the cursor lands in any other column, it is moved to KOLEJ_U on the same row.
            const int kolumna = grdKolej->columnOf(QStringLiteral("KOLEJ_U"));
            if (biezacy.isValid() && biezacy.column() != kolumna)
              grdKolej->setCurrentIndex(biezacy.sibling(biezacy.row(), kolumna));
          });
  l->addWidget(grdKolej);
  return w;
}

bool TfrmUchwaly::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  // entering either grid gives the new act up
  if (zdarzenie->type() == QEvent::FocusIn && bandNewU && bandNewU->isChecked()) bandNewU->setChecked(false);
  // a double click on the legal basis or the content opens its editor, as "Edytuj" does
  if (zdarzenie->type() == QEvent::MouseButtonDblClick) {
    // Returning true consumes the double click, so the read-only editor does not handle it too.
    if (edPodstP && obiekt == edPodstP->viewport()) {
      EdytujOpis(QStringLiteral("PODSTAWAP"));
      return true;
    }
    if (edTresc && obiekt == edTresc->viewport()) {
      EdytujOpis(QStringLiteral("TRESC_U"));
      return true;
    }
  }
  return QDialog::eventFilter(obiekt, zdarzenie);
}

// Both labels are cleared when the dataset is closed or empty.
void TfrmUchwaly::pokazAkt() {
  db::SqlQuery& ds = zbior();
  const bool jest = ds.isActive() && !ds.isEmpty();
  lblNr->setText(jest ? ds.fieldByName(QStringLiteral("NR_U")).asString() : QString());
  lblData->setText(jest ? ds.fieldByName(QStringLiteral("DATA_U")).value().toDate().toString(QStringLiteral("yyyy-MM-dd"))
                        : QString());
}

// Editing needs the editor right and a current act that is not adopted (STATUS 9). Approving needs
// the approver right instead. For example, an adopted act disables every edit control even for an
// editor. The kind combo is refilled while ustawianie_ is set, so the refill does not write back.
void TfrmUchwaly::SetButProps() {
  db::SqlQuery& ds = zbior();
  const bool pusty = !ds.isActive() || ds.isEmpty();
  const bool uchwalona = !pusty && ds.fieldByName(QStringLiteral("STATUS")).asInteger() == 9;
  const bool edytor = fmUchwaly::Edytor();
  const bool zatwierdzajacy = fmUchwaly::Zatwierdzajacy();
  const bool edycja = !uchwalona && !pusty && edytor;
  bandNewU->setEnabled(edytor);
  for (QWidget* w : std::initializer_list<QWidget*>{btnDelU, btnZapisOpis, btnEdytujPodst, btnEdytujTresc, edcbDecyd,
                                                    edcbPodtyp})
    w->setEnabled(edycja);
  for (QWidget* w : std::initializer_list<QWidget*>{edNr, edData, edDataOd}) w->setEnabled(edycja);
  btnZatw->setEnabled(!uchwalona && !pusty && zatwierdzajacy);
  edUwagi->UstawTylkoDoOdczytu(!edytor);
  ustawianie_ = true;
  // Kinds 2, 3 and 9 may be switched among those the wording allows; any other kind offers only
  // itself.
  RodzajeOpisu = pusty ? QList<int>{} : fmUchwaly::RodzajeOpisu(ds.fieldByName(QStringLiteral("PODTYP")).asInteger());
  wypelnijRodzaje(edcbPodtyp, RodzajeOpisu);
  // If PODTYP is not in the list, indexOf returns -1 and the combo is left with nothing selected.
  if (!pusty) edcbPodtyp->setCurrentIndex(int(RodzajeOpisu.indexOf(ds.fieldByName(QStringLiteral("PODTYP")).asInteger())));
  ustawianie_ = false;
}

// Puts the dataset into edit mode if needed and writes the chosen code. The change stays pending
// until something posts it, such as btnZapisOpisClick, pgcChange or przywrocFiltr.
void TfrmUchwaly::edcbPodtypChange(int indeks) {
  if (ustawianie_ || indeks < 0) return;
  gui::runGuarded([&] {
    db::SqlQuery& ds = zbior();
    if (!ds.isEditing()) ds.edit();
    ds.fieldByName(QStringLiteral("PODTYP")).setValue(edcbPodtyp->itemData(indeks));
  });
}

// Resets the number field, sets both dates to today, and takes the label, offered kinds and preset
// from RodzajeNowegoAktu for this mode.
void TfrmUchwaly::bandNewUExpand() {
  const QDate dzis = QDate::currentDate();
  edNrU->clear();
  edDataU->setDate(dzis);
  edDataUOD->setDate(dzis);
  gui::runGuarded([&] {
    const fmUchwaly::TRodzajeNowego r = fmUchwaly::RodzajeNowegoAktu(Tryb);
    RodzajeNowego = r.rodzaje;
    lblTypNew->setText(r.etykieta);
    wypelnijRodzaje(edcbPodtypNew, r.rodzaje);
    edcbPodtypNew->setCurrentIndex(int(r.rodzaje.indexOf(r.domyslny)));
  });
}

void TfrmUchwaly::bandNewUCollapse() {
  lblTypNew->clear();
  edcbPodtypNew->clear();
}

// Returns false when the panel is closed or no kind is chosen. nowy stays 0 when ZapiszNowyAkt
// refuses or fails, and the panel then stays open for correction. On success ZapiszNowyAkt has
// already reopened the dataset on the new act.
bool TfrmUchwaly::btnNewUZapisClick() {
  if (!bandNewU->isChecked() || edcbPodtypNew->currentIndex() < 0) return false;
  int nowy = 0;
  gui::runGuarded([&] {
    fmUchwaly::TNowyAkt a;
    a.nr = edNrU->text();
    a.podtyp = edcbPodtypNew->currentData().toInt();
    a.dataU = edDataU->date();
    a.dataUod = edDataUOD->date();
    nowy = fmUchwaly::ZapiszNowyAkt(Tryb, a);
  });
  if (nowy == 0) return false;
  bandNewU->setChecked(false);
  SetButProps();
  pokazAkt();
  return true;
}

// The buttons and header are refreshed whatever the outcome.
void TfrmUchwaly::btnDelUClick() {
  gui::runGuarded([&] { fmUchwaly::UsunAkt(Tryb); });
  SetButProps();
  pokazAkt();
}

void TfrmUchwaly::btnZatwClick() {
  gui::runGuarded([&] { fmUchwaly::ZatwierdzAkt(Tryb); });
  SetButProps();
  pokazAkt();
}

void TfrmUchwaly::btnZapisOpisClick() {
  gui::runGuarded([&] {
    db::SqlQuery& ds = zbior();
    // Commits the notes editor first, so its text is in the field before the post.
    edUwagi->Zatwierdz();
    if (ds.isEditing()) ds.post();
  });
}

void TfrmUchwaly::EdytujOpis(const QString& pole) {
  // Gated on btnEdytujPodst because SetButProps enables it together with the other edit controls,
  // so a double click follows the same rule as the buttons.
  if (!btnEdytujPodst->isEnabled()) return;
  const QString tytul = pole == QLatin1String("PODSTAWAP") ? QStringLiteral("Edycja podstawy prawnej ") + Slowo(Forma::Gen)
                                                          : QStringLiteral("Edycja treści ") + Slowo(Forma::Gen);
  gui::runGuarded([&] { fmDBRichEditor::EdytujTekst(zbior(), pole, tytul); });
}

// For each group, the index of the checked radio button, or 0 when none is checked.
fmUchwaly::TStopka TfrmUchwaly::Stopka() const {
  auto indeks = [](const QList<QRadioButton*>& l) {
    for (int i = 0; i < l.size(); ++i)
      if (l[i]->isChecked()) return i;
    return 0;
  };
  return {cbKreska->isChecked(), indeks(rgPostac), indeks(rgTekst), indeks(rgWyrownanie)};
}

// Needs a selected template with a non-empty Fmt. The preview opens in edit mode only when the
// picture has been double-clicked at least four times, and the count then starts over. For
// example, 5 double clicks give one edit-mode preview and reset the count to 0.
void TfrmUchwaly::Button5Click() {
  const int wiersz = grdFmt->currentRow();
  if (wiersz < 0 || wiersz >= memFmt.size() || memFmt[wiersz].Fmt.isEmpty()) return;
  gui::runGuarded([&] {
    report::Report r;
    fmUchwaly::PrzygotujWydruk(r, Sesja().FrmPath, memFmt[wiersz].Fmt, zbior(), Stopka());
    const bool edycja = LicznikKlikniec >= 4;
    if (edycja) LicznikKlikniec = 0;
    PodgladWydruku::PokazWydruk(r, this, edycja);
  });
}

void TfrmUchwaly::Image1DblClick() { ++LicznikKlikniec; }

// Any tab change first closes the new-act panel. Entering the order tab remembers the current
// act's date and posts pending edits. It then filters the dataset to acts of that date, relocates
// the same act, and puts the cursor in KOLEJ_U, using row 0 when there is no current row. An empty
// dataset is left unfiltered.
void TfrmUchwaly::pgcChange(int strona) {
  if (bandNewU->isChecked()) bandNewU->setChecked(false);
  if (pgc->widget(strona) == shKolej) {
    db::SqlQuery& ds = zbior();
    if (ds.isEmpty()) return;
    DataKolejnosci = ds.fieldByName(QStringLiteral("DATA_U")).value().toDate();
    gui::runGuarded([&] {
      if (ds.isEditing()) ds.post();
      const QVariant id = ds.fieldByName(QStringLiteral("ID_UCHWALY")).value();
      // Set before the filter is installed, so przywrocFiltr knows there is a filter to undo.
      filtrKolejnosci_ = true;
      ds.onFilterRecord = [this](db::Dataset& d, bool& a) {
        a = d.fieldByName(QStringLiteral("DATA_U")).value().toDate() == DataKolejnosci;
      };
      ds.setFiltered(true);
      ds.refilter();
      ds.locate(QStringLiteral("ID_UCHWALY"), id);
    });
    grdKolej->setCurrentIndex(grdKolej->model()->index(grdKolej->currentIndex().row() < 0 ? 0 : grdKolej->currentIndex().row(),
                                                       grdKolej->columnOf(QStringLiteral("KOLEJ_U"))));
    return;
  }
  gui::runGuarded([&] { przywrocFiltr(); });
  SetButProps();
}

// Does nothing unless the order filter is on. In mode 0 it reinstates the main module's record
// filter, and in mode 1 it removes filtering. It then refreshes and returns to the act that was
// current, when there was one.
void TfrmUchwaly::przywrocFiltr() {
  if (!filtrKolejnosci_) return;
  filtrKolejnosci_ = false;
  TdtmMain& m = GlownyModulDanych();
  db::SqlQuery& ds = zbior();
  if (ds.isEditing()) ds.post();
  if (Tryb == 0) {
    ds.onFilterRecord = [&m](db::Dataset& d, bool& a) { m.qryUchwalyFilterRecord(d, a); };
    ds.setFiltered(true);
  } else {
    ds.onFilterRecord = nullptr;
    ds.setFiltered(false);
  }
  const QVariant id = ds.isEmpty() ? QVariant() : ds.fieldByName(QStringLiteral("ID_UCHWALY")).value();
  ds.refresh();
  if (!id.isNull()) ds.locate(QStringLiteral("ID_UCHWALY"), id);
}
