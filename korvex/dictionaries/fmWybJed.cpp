/*
 * Runs the unit dictionary, which doubles as a unit picker. All editors and grids bind to the
 * shared dtmSlwB data module: qryJB feeds the unit list and the description tab, tblTypyJB the
 * types tab, tblJB the parent-unit lookup, qryParams the installation identity, and the in-memory
 * memZadS holds the standard-task groups to generate. WybierzJednostke takes a hold on the data
 * module and builds the window; FormShow opens the queries, loads the settings and applies the
 * rights; Zamknij posts pending edits and FormClose commits, records WynikJednostka and closes
 * what it opened. Mode 0 shows Tak and Anuluj; other modes show Zamknij and the standard-task
 * band.
 */
#include "korvex/dictionaries/fmWybJed.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

using OknaSlownikow::Edytor;

namespace {

QLineEdit* poleSzukaniaJB(const char* nazwa, QWidget* rodzic) {
  auto* e = new QLineEdit(rodzic);
  e->setObjectName(QLatin1String(nazwa));
  e->setStyleSheet(QStringLiteral("background-color: #ffffe0;"));
  return e;
}

// Gives an empty string when the field is missing, the dataset is closed or has no current row, so
// a concatenation of several calls just drops the absent parts instead of failing.
QString tekstParams(db::Dataset& ds, const char* pole) {
  const db::Field* f = ds.findField(QLatin1String(pole));
  return f && ds.isActive() && ds.currentRow() >= 0 ? f->asString().trimmed() : QString();
}

// What "Kasuj" removes with a unit, children first.
const char* const kKasowanieJednostki[] = {
    "DELETE FROM KX_GRUPY_Z WHERE ID_ZADANIA IN (SELECT ID_ZADANIA FROM KX_ZADANIA WHERE ID_JB = :ID_JB)",
    "DELETE FROM KX_ZADANIA_K WHERE ID_ZADANIA IN (SELECT ID_ZADANIA FROM KX_ZADANIA WHERE ID_JB = :ID_JB)",
    "DELETE FROM KX_ZADANIA_R WHERE ID_ZADANIA IN (SELECT ID_ZADANIA FROM KX_ZADANIA WHERE ID_JB = :ID_JB)",
    "DELETE FROM KX_ZADANIA WHERE ID_JB = :ID_JB",
    "DELETE FROM KX_BUDZET_O_J WHERE ID_JB = :ID_JB",
    "DELETE FROM KX_BUDZET_J_POZ WHERE IDSPRAW IN (SELECT IDSPRAW FROM KX_BUDZET_J WHERE ID_JB = :ID_JB)",
    "DELETE FROM KX_BUDZET_J WHERE ID_JB = :ID_JB",
    "DELETE FROM KX_S_JB WHERE ID_JB = :ID_JB",
};

// A band of labelled editors of the unit's fields, each named "ed" + its field.
struct TPoleJB {
  // Address of the window's member pointer; pasmoPol stores the new editor through it so the
  // window can reach each field editor later.
  gui::DbLineEdit** edytor;
  const char* pole;
  const char* etykieta;
};
// Builds one editor per entry, bound to field pole of q and named "ed" + pole. The returned group
// box always has a QFormLayout, which stronaOpisu relies on when it casts the layout to add more
// rows.
QGroupBox* pasmoPol(const QString& tytul, db::Dataset* q, std::initializer_list<TPoleJB> pola, QWidget* rodzic) {
  auto* pasmo = new QGroupBox(tytul, rodzic);
  auto* f = new QFormLayout(pasmo);
  for (const TPoleJB& p : pola) {
    const QString pole = QLatin1String(p.pole);
    *p.edytor = new gui::DbLineEdit(pasmo);
    (*p.edytor)->setObjectName(QStringLiteral("ed") + pole);
    (*p.edytor)->setField(q, pole);
    // Labels go through fromUtf8 because several of them hold Polish letters.
    f->addRow(QString::fromUtf8(p.etykieta), *p.edytor);
  }
  return pasmo;
}

}  // namespace

// memZadS gets its fields before stronaJednostek binds gridZadS to it, and the pages are built
// before the lower panel because bandZadStd, gridJB and the search fields are created inside the
// page builders.
TfrmWybJed::TfrmWybJed(int tryb, QWidget* parent) : TOknoSlownika(parent) {
  setObjectName(QStringLiteral("frmWybJed"));
  const bool wybor = tryb == 0;
  setWindowTitle(wybor ? QStringLiteral("Wybierz jednostkę ...") : QStringLiteral("Słownik jednostek"));
  memZadS.setName(QStringLiteral("memZadS"));
  memZadS.addField(QStringLiteral("KOD_Z"), db::FieldType::String, 15);
  memZadS.addField(QStringLiteral("Nazwa"), db::FieldType::String, 250);
  memZadS.addField(QStringLiteral("ID_G"), db::FieldType::Integer);
  memZadS.addField(QStringLiteral("IsStd"), db::FieldType::Boolean);

  pgCtrl = new QTabWidget(this);
  pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
  pgCtrl->addTab(stronaJednostek(), QStringLiteral("Jednostki"));
  pgCtrl->addTab(stronaOpisu(), QStringLiteral("Opis ..."));
  pgCtrl->addTab(stronaTypow(), QStringLiteral("Typy jednostek"));

  TdtmSlwB& s = *dtmSlwB();
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  nawJB = new OknaSlownikow::TNawigatory(s.qryJB, QStringLiteral("nawJB"), Panel1);
  nawTypy = new OknaSlownikow::TNawigatory(s.tblTypyJB, QStringLiteral("nawTypy"), Panel1);
  btnYes = OknaSlownikow::Przycisk(QStringLiteral("&Tak"), "btnYes", Panel1);
  btnCancel = OknaSlownikow::Przycisk(QStringLiteral("Anuluj"), "btnCancel", Panel1);
  btnClose = OknaSlownikow::Przycisk(QStringLiteral("&Zamknij"), "btnClose", Panel1);
  Button1 = OknaSlownikow::Przycisk(QStringLiteral("Kasuj"), "Button1", Panel1);
  // Stays hidden until Panel1DblClick shows it.
  Button1->hide();
  connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  btnYes->setVisible(wybor);
  btnCancel->setVisible(wybor);
  btnClose->setVisible(!wybor);
  bandZadStd->setVisible(!wybor);
  auto* dol = new QHBoxLayout(Panel1);
  dol->setContentsMargins(4, 4, 4, 4);
  dol->addWidget(nawJB);
  dol->addWidget(nawTypy);
  dol->addStretch(1);
  dol->addWidget(Button1);
  dol->addWidget(btnYes);
  dol->addWidget(btnCancel);
  dol->addWidget(btnClose);
  // The filter turns double clicks on the bottom panel into Panel1DblClick.
  Panel1->installEventFilter(this);

  auto* l = new QVBoxLayout(this);
  l->addWidget(pgCtrl, 1);
  l->addWidget(Panel1);
  resize(920, 640);

  connect(pgCtrl, &QTabWidget::currentChanged, this, [this] { pgCtrlChange(); });
  connect(gridJB, &QAbstractItemView::doubleClicked, this, [this] { gridJBDblClick(); });
  // Both search fields share one handler; the field passed in decides whether the code or the name
  // column is searched.
  for (QLineEdit* e : {edLocateName, edLocateID}) {
    connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) { edLocateNameChange(e, t); });
    e->installEventFilter(this);
  }
  // the unit rules put the focus into the code field on insert and after a duplicate code
  dmSlwB::Powiazania().FokusKoduJednostki = [this] {
    // Tab 1 is the description page that holds edKOD_JB, so it has to be current before the field
    // can take the focus.
    pgCtrl->setCurrentIndex(1);
    edKOD_JB->setFocus();
  };
}

// Clearing the callback keeps the shared rules from calling into a destroyed window.
TfrmWybJed::~TfrmWybJed() { dmSlwB::Powiazania().FokusKoduJednostki = nullptr; }

QWidget* TfrmWybJed::stronaJednostek() {
  TdtmSlwB& s = *dtmSlwB();
  auto* str = new QWidget(this);
  auto* szukaj = new QGroupBox(QStringLiteral("Wyszukaj..."), str);
  edLocateID = poleSzukaniaJB("edLocateID", szukaj);
  edLocateName = poleSzukaniaJB("edLocateName", szukaj);
  auto* ls = new QHBoxLayout(szukaj);
  ls->addWidget(edLocateID, 1);
  ls->addWidget(edLocateName, 4);
  gridJB = new gui::DbGrid(str);
  gridJB->setObjectName(QStringLiteral("gridJB"));
  gridJB->setDataset(&s.qryJB);
  gridJB->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Identyfikator"), 110);
  gridJB->addColumn(QStringLiteral("TYP_JB"), QStringLiteral("Typ"), 50);
  gridJB->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 420);
  gridJB->setReadOnly(true);
  gridJB->setRowSelect(true);

  // the installation's own identity
  auto* jst = new QGroupBox(str);
  lblNazwaJST = new QLabel(jst);
  lblNazwaJST->setObjectName(QStringLiteral("lblNazwaJST"));
  QFont gruby = lblNazwaJST->font();
  gruby.setBold(true);
  lblNazwaJST->setFont(gruby);
  lblJST = new QLabel(QStringLiteral("JST"), jst);
  lblKodGUS = new QLabel(jst);
  lblKodGUS->setObjectName(QStringLiteral("lblKodGUS"));
  lblREGON = new QLabel(jst);
  lblREGON->setObjectName(QStringLiteral("lblREGON"));
  // Removing the carriage return leaves a single line break in the caption.
  edPrzypiszKody = OknaSlownikow::Przycisk(QStringLiteral("Przypisz kody\r\nGUS i REGON").replace(QLatin1Char('\r'), QString()),
                                           "edPrzypiszKody", jst);
  edPrzypiszKody->setToolTip(QStringLiteral(
      "Przypisuje należący do JST\r\nkod REGON i GUS \r\ndla wszystkich jednostek.\r\n(REGON tylko dla "
      "niewypełnionych)"));
  auto* lj = new QGridLayout(jst);
  lj->addWidget(lblNazwaJST, 0, 0, 1, 4);
  lj->addWidget(lblJST, 1, 0);
  lj->addWidget(new QLabel(QStringLiteral("Kod GUS"), jst), 1, 1);
  lj->addWidget(lblKodGUS, 1, 2);
  lj->addWidget(new QLabel(QStringLiteral("Kod REGON"), jst), 2, 1);
  lj->addWidget(lblREGON, 2, 2);
  lj->addWidget(edPrzypiszKody, 1, 3, 2, 1);
  lj->setColumnStretch(2, 1);
  connect(edPrzypiszKody, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { edPrzypiszKodyClick(); }); });

  // standard tasks
  bandZadStd = new QGroupBox(str);
  bandZadStd->setObjectName(QStringLiteral("bandZadStd"));
  btnZadStdPasek = new QToolButton(bandZadStd);
  btnZadStdPasek->setText(QStringLiteral("Zadania standardowe"));
  btnZadStdPasek->setCheckable(true);
  btnZadStdPasek->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnZadStdPasek->setArrowType(Qt::RightArrow);
  pnlZadStd = new QWidget(bandZadStd);
  gridZadS = new gui::DbGrid(pnlZadStd);
  gridZadS->setObjectName(QStringLiteral("gridZadS"));
  gridZadS->setDataset(&memZadS);
  // The code and name columns are read-only, so the IsStd check box is the only thing a user can
  // change in this grid.
  gridZadS->addColumn(QStringLiteral("KOD_Z"), QStringLiteral("Kod"), 70).readOnly = true;
  gridZadS->addColumn(QStringLiteral("Nazwa"), QStringLiteral("Nazwa"), 360).readOnly = true;
  gridZadS->addColumn(QStringLiteral("IsStd"), QStringLiteral(" "), 30).checkBox = true;
  cbBiezace = new QCheckBox(QStringLiteral("Zadania bieżące"), pnlZadStd);
  cbMajatkowe = new QCheckBox(QStringLiteral("Zadania majątkowe"), pnlZadStd);
  // These defaults are overwritten by FormShow from the ZStdT setting.
  cbBiezace->setChecked(true);
  cbMajatkowe->setChecked(true);
  gbUzupelnienie = new QGroupBox(QStringLiteral("Uzupełnienie nazwy dla"), pnlZadStd);
  edNazG = new QLineEdit(gbUzupelnienie);
  edNazG->setObjectName(QStringLiteral("edNazG"));
  edNazP = new QLineEdit(gbUzupelnienie);
  edNazP->setObjectName(QStringLiteral("edNazP"));
  auto* fu = new QFormLayout(gbUzupelnienie);
  fu->addRow(QStringLiteral("Części gminnej"), edNazG);
  fu->addRow(QStringLiteral("Części powiatowej"), edNazP);
  btnZadStd = OknaSlownikow::Przycisk(QStringLiteral("Generuj zadania standardowe"), "btnZadStd", pnlZadStd);
  btnSavePar = OknaSlownikow::Przycisk(QStringLiteral("Zapisz ustawienia"), "btnSavePar", pnlZadStd);
  auto* prawa = new QVBoxLayout;
  prawa->addWidget(cbBiezace);
  prawa->addWidget(cbMajatkowe);
  prawa->addWidget(gbUzupelnienie);
  prawa->addStretch(1);
  prawa->addWidget(btnZadStd);
  prawa->addWidget(btnSavePar);
  auto* lz = new QHBoxLayout(pnlZadStd);
  lz->setContentsMargins(0, 0, 0, 0);
  lz->addWidget(gridZadS, 2);
  lz->addLayout(prawa, 1);
  auto* lb = new QVBoxLayout(bandZadStd);
  lb->addWidget(btnZadStdPasek);
  lb->addWidget(pnlZadStd, 1);
  // The button is checked when the band is open, so its state is inverted into the collapse flag.
  connect(btnZadStdPasek, &QToolButton::toggled, this, [this](bool on) { ZwinZadStd(!on); });
  connect(btnZadStd, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnZadStdClick(); }); });
  connect(btnSavePar, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnSaveParClick(); }); });

  auto* l = new QVBoxLayout(str);
  // Kept so ZwinZadStd can change the band's stretch in this layout.
  ukladJednostek_ = l;
  l->addWidget(szukaj);
  l->addWidget(gridJB, 3);
  l->addWidget(jst);
  l->addWidget(bandZadStd, 2);
  return str;
}

QWidget* TfrmWybJed::stronaOpisu() {
  TdtmSlwB& s = *dtmSlwB();
  db::SqlQuery* q = &s.qryJB;
  auto* str = new QWidget(this);
  edKOD_JB = Edytor<gui::DbLineEdit>("edKOD_JB", q, QStringLiteral("KOD_JB"), str);
  edSKROT = Edytor<gui::DbLineEdit>("edSKROT", q, QStringLiteral("SKROT"), str);
  edNAZWA = Edytor<gui::DbLineEdit>("edNAZWA", q, QStringLiteral("NAZWA"), str);
  edTYP_JB = Edytor<gui::DbLookupCombo>("edTYP_JB", q, QStringLiteral("TYP_JB"), str);
  edTYP_JB->setList(&s.tblTypyJB, QStringLiteral("TYP_JB"), QStringLiteral("TYP_JB;NAZWA"));
  edID_PARENT = Edytor<gui::DbLookupCombo>("edID_PARENT", q, QStringLiteral("ID_PARENT"), str);
  // The parent unit is stored by ID_JB but shown as code and name from tblJB, which FormShow
  // opens.
  edID_PARENT->setList(&s.tblJB, QStringLiteral("ID_JB"), QStringLiteral("KOD_JB;NAZWA"));
  edDPOCZ = Edytor<gui::DbDateEdit>("edDPOCZ", q, QStringLiteral("DPOCZ"), str);
  edDKON = Edytor<gui::DbDateEdit>("edDKON", q, QStringLiteral("DKON"), str);
  edKOD_BESTIA = Edytor<gui::DbLineEdit>("edKOD_BESTIA", q, QStringLiteral("KOD_BESTIA"), str);
  auto* fo = new QFormLayout;
  fo->addRow(QStringLiteral("Kod"), edKOD_JB);
  fo->addRow(QStringLiteral("Skrót nazwy"), edSKROT);
  fo->addRow(QStringLiteral("Pełna nazwa"), edNAZWA);
  fo->addRow(QStringLiteral("Typ jednostki"), edTYP_JB);
  fo->addRow(QStringLiteral("Jednostka nadrzędna"), edID_PARENT);
  fo->addRow(QStringLiteral("Utworzona:"), edDPOCZ);
  fo->addRow(QStringLiteral("Zlikwidowana:"), edDKON);
  fo->addRow(QStringLiteral("Kod Besti@"), edKOD_BESTIA);

  bandAdres = pasmoPol(QStringLiteral("Informacje adresowe"), q,
                       {{&edMIASTO, "MIASTO", "Miejscowość"},
                        {&edULICA, "ULICA", "Ulica"},
                        {&edPNA, "PNA", "Kod pocztowy"},
                        {&edPOCZTA, "POCZTA", "Poczta"},
                        {&edREGON, "REGON", "REGON"},
                        {&edREGON2, "REGON2", "REGON (2)"}},
                       str);
  // the territorial codes come from the installation ("Przypisz kody GUS i REGON")
  auto* gus = new QWidget(bandAdres);
  // The five territorial code fields sit read-only in one row; edPrzypiszKodyClick fills them.
  auto* lg = new QHBoxLayout(gus);
  lg->setContentsMargins(0, 0, 0, 0);
  edWK = Edytor<gui::DbLineEdit>("edWK", q, QStringLiteral("WK"), gus);
  edPK = Edytor<gui::DbLineEdit>("edPK", q, QStringLiteral("PK"), gus);
  edGK = Edytor<gui::DbLineEdit>("edGK", q, QStringLiteral("GK"), gus);
  edGT = Edytor<gui::DbLineEdit>("edGT", q, QStringLiteral("GT"), gus);
  edPT = Edytor<gui::DbLineEdit>("edPT", q, QStringLiteral("PT"), gus);
  for (gui::DbLineEdit* e : {edWK, edPK, edGK, edGT, edPT}) {
    e->setReadOnly(true);
    e->setMaximumWidth(40);
    lg->addWidget(e);
  }
  lg->addStretch(1);
  // The cast relies on pasmoPol always giving its box a QFormLayout.
  auto* fa = static_cast<QFormLayout*>(bandAdres->layout());
  fa->addRow(QStringLiteral("Kod GUS"), gus);
  edNIP = Edytor<gui::DbLineEdit>("edNIP", q, QStringLiteral("NIP"), bandAdres);
  fa->addRow(QStringLiteral("NIP"), edNIP);

  auto* bandBank = pasmoPol(QStringLiteral("Bank"), q, {{&edBANK, "BANK", "Bank"}, {&edKONTO, "KONTO", "Konto"}}, str);
  auto* bandKontakt = pasmoPol(QStringLiteral("Informacje dodatkowe - kontakt"), q,
                               {{&edTEL1, "TEL1", "Telefon 1"},
                                {&edTEL2, "TEL2", "Telefon 2"},
                                {&edTEL3, "TEL3", "Telefon 3"},
                                {&edKONTAKT, "KONTAKT", "Kontakt"},
                                {&edEMAIL, "EMAIL", "E-mail"}},
                               str);
  auto* bandKier = pasmoPol(QStringLiteral("Informacje dodatkowe - kierownictwo"), q,
                            {{&edKIEROWNIK, "KIEROWNIK", "Kierownik"},
                             {&edKIEROWNIK_F, "KIEROWNIK_F", "Kierownik (funkcja)"},
                             {&edKSIEGOWY, "KSIEGOWY", "Księgowy"},
                             {&edKSIEGOWY_F, "KSIEGOWY_F", "Księgowy (funkcja)"}},
                            str);
  auto* bandUwagi = new QGroupBox(QStringLiteral("Uwagi"), str);
  edUWAGI = Edytor<gui::DbMemo>("edUWAGI", q, QStringLiteral("UWAGI"), bandUwagi);
  (new QVBoxLayout(bandUwagi))->addWidget(edUWAGI);

  auto* lewa = new QVBoxLayout;
  lewa->addLayout(fo);
  lewa->addWidget(bandBank);
  lewa->addWidget(bandUwagi, 1);
  auto* prawa = new QVBoxLayout;
  prawa->addWidget(bandAdres);
  prawa->addWidget(bandKontakt);
  prawa->addWidget(bandKier);
  prawa->addStretch(1);
  auto* l = new QHBoxLayout(str);
  l->addLayout(lewa, 1);
  l->addLayout(prawa, 1);
  return str;
}

QWidget* TfrmWybJed::stronaTypow() {
  TdtmSlwB& s = *dtmSlwB();
  db::SqlQuery* t = &s.tblTypyJB;
  auto* str = new QWidget(this);
  gridTypy = new gui::DbGrid(str);
  gridTypy->setObjectName(QStringLiteral("gridTypy"));
  gridTypy->setDataset(t);
  gridTypy->addColumn(QStringLiteral("TYP_JB"), QStringLiteral("Kod"), 50);
  gridTypy->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 260);
  gridTypy->addColumn(QStringLiteral("t_RODZAJ"), QStringLiteral("Rodzaj jednostki"), 170);
  gridTypy->addColumn(QStringLiteral("t_BUDZET"), QStringLiteral("Kategoria"), 110);
  gridTypy->setReadOnly(true);
  gridTypy->setRowSelect(true);
  // The type editors bind to tblTypyJB; RODZAJ and BUDZET store ID_TYP and show TYP_J from the two
  // in-memory lists.
  edTYP_JB_T = Edytor<gui::DbLineEdit>("edTYP_JB_T", t, QStringLiteral("TYP_JB"), str);
  edNAZWA_T = Edytor<gui::DbLineEdit>("edNAZWA_T", t, QStringLiteral("NAZWA"), str);
  edRODZAJ_T = Edytor<gui::DbLookupCombo>("edRODZAJ_T", t, QStringLiteral("RODZAJ"), str);
  edRODZAJ_T->setList(&s.memTypyJ, QStringLiteral("ID_TYP"), QStringLiteral("TYP_J"));
  edBUDZET_T = Edytor<gui::DbLookupCombo>("edBUDZET_T", t, QStringLiteral("BUDZET"), str);
  edBUDZET_T->setList(&s.memKatJ, QStringLiteral("ID_TYP"), QStringLiteral("TYP_J"));
  auto* ft = new QFormLayout;
  ft->addRow(QStringLiteral("Kod"), edTYP_JB_T);
  ft->addRow(QStringLiteral("Nazwa"), edNAZWA_T);
  ft->addRow(QStringLiteral("Rodzaj jednostki"), edRODZAJ_T);
  ft->addRow(QStringLiteral("Kategoria"), edBUDZET_T);
  auto* l = new QHBoxLayout(str);
  l->addWidget(gridTypy, 3);
  l->addLayout(ft, 2);
  return str;
}

void TfrmWybJed::FormShow() {
  TdtmSlwB& s = *dtmSlwB();
  // 1.
  ZwinZadStd(true);
  // TYPJST decides below whether the name completion fields are shown; only "M" shows them.
  TYPJST = s.Wartosc(QStringLiteral("SELECT TYPJST AS wartosc FROM PARAMS")).toString().trimmed();
  // 2.
  BylOtwarty = s.qryJB.isActive();
  if (!BylOtwarty) s.qryJB.open();
  s.qryParams.open();
  s.qryS_JSTWyk.open();
  // 3.
  bandAdres->setVisible(true);
  pgCtrl->setCurrentIndex(0);
  gridJB->setFocus();
  // 4.
  wczytajGrupyStandardowe();
  // 5.
  s.tblJB.open();
  TdtmMain& m = GlownyModulDanych();
  edNazG->setText(m.ConfTekst(QStringLiteral("ZadS_G")));
  edNazP->setText(m.ConfTekst(QStringLiteral("ZadS_P")));
  // The completion box appears only for TYPJST "M"; for other types its saved texts are still
  // loaded and saved.
  gbUzupelnienie->setVisible(TYPJST == QLatin1String("M"));
  const QString rodzaje = m.ConfTekst(QStringLiteral("ZStdT"));
  // ZStdT holds the letters of the chosen kinds: "BM" checks both boxes, "M" only the property
  // one, and an empty value unchecks both.
  cbBiezace->setChecked(rodzaje.contains(QLatin1Char('B')));
  cbMajatkowe->setChecked(rodzaje.contains(QLatin1Char('M')));
  // 6.
  const bool zs = dmMain::Uprawnienie(QStringLiteral("S_JBzs")) == dmMain::DostepTak;
  pnlZadStd->setEnabled(zs);
  btnZadStdPasek->setEnabled(zs);
  btnZadStdPasek->setStyleSheet(zs ? QString() : QStringLiteral("color: palette(mid);"));
  // The two rights are kept in members because pgCtrlChange also uses them each time the tab
  // changes.
  prawoJB_ = OknaSlownikow::PelnyDostep(QStringLiteral("S_JB"));
  prawoTypy_ = dmMain::Uprawnienie(QStringLiteral("S_JBtj")) == dmMain::DostepTak;
  edPrzypiszKody->setEnabled(prawoJB_);
  for (QWidget* w :
       std::initializer_list<QWidget*>{edKOD_JB, edSKROT, edNAZWA, edTYP_JB, edID_PARENT, edDPOCZ, edDKON, edMIASTO,
                                        edULICA, edPNA, edPOCZTA, edREGON, edREGON2, edNIP, edBANK, edKONTO, edTEL1,
                                        edTEL2, edTEL3, edKONTAKT, edEMAIL, edKIEROWNIK, edKSIEGOWY, edKIEROWNIK_F,
                                        edKSIEGOWY_F})
    w->setEnabled(prawoJB_);
  // The memo is made read-only rather than disabled, so its text can still be scrolled and copied.
  edUWAGI->setReadOnly(!prawoJB_);
  for (QWidget* w : std::initializer_list<QWidget*>{edTYP_JB_T, edNAZWA_T, edRODZAJ_T, edBUDZET_T})
    w->setEnabled(prawoTypy_);
  // 7.
  lblJST->setVisible(dmMain::TrybDokumentow == 0);
  lblNazwaJST->setText(tekstParams(s.qryParams, "NAZWA"));
  // The GUS code shown is the five parts joined without separators, in the order WK, PK, GK, GT,
  // PT.
  lblKodGUS->setText(tekstParams(s.qryParams, "WK") + tekstParams(s.qryParams, "PK") + tekstParams(s.qryParams, "GK") +
                     tekstParams(s.qryParams, "GT") + tekstParams(s.qryParams, "PT"));
  lblREGON->setText(tekstParams(s.qryParams, "REGON"));
  // Applies the navigator choice and rights for the tab made current above.
  pgCtrlChange();
}

// Rebuilds memZadS from the type 1 groups of KX_S_GRUPYZ ordered by code, marking a group when its
// trimmed code is in the ZadStd list; with an empty setting the list "100, 200" is used. Closing
// and reopening empties the table, so repeated calls do not duplicate rows.
void TfrmWybJed::wczytajGrupyStandardowe() {
  const QString zadStd = GlownyModulDanych().ConfTekst(QStringLiteral("ZadStd")).trimmed();
  // a group is chosen only when its code is a whole element of the list ("10" is not in "100, 200")
  const QStringList wybrane = TdtmSlwB::KodyZadStd(zadStd.isEmpty() ? QStringLiteral("100, 200") : zadStd);
  memZadS.close();
  memZadS.open();
  db::Statement st(GlownyModulDanych().DB,
                   QStringLiteral("SELECT ID_GRZ, KOD, NAZWA FROM KX_S_GRUPYZ WHERE TYP_GR = 1 ORDER BY KOD"));
  st.execute();
  while (st.next()) {
    const QString kod = st.value(1).toString().trimmed();
    // Values follow the order of the fields added in the constructor: KOD_Z, Nazwa, ID_G, IsStd.
    memZadS.appendRecord({kod, st.value(2).toString(), st.value(0), wybrane.contains(kod)});
  }
  memZadS.first();
}

void TfrmWybJed::ZwinZadStd(bool zwin) {
  pnlZadStd->setVisible(!zwin);
  // Without the blocker setChecked would emit toggled and call this method again.
  const QSignalBlocker b(btnZadStdPasek);
  btnZadStdPasek->setChecked(!zwin);
  btnZadStdPasek->setArrowType(zwin ? Qt::RightArrow : Qt::DownArrow);
  // a collapsed band leaves its room to the list
  ukladJednostek_->setStretchFactor(bandZadStd, zwin ? 0 : 2);
}

// Tab 2 shows the types navigator, the others the unit navigator; on the list tab the unit
// navigator's edit part is hidden, so units are edited only from the description tab, and each
// edit part follows its right.
void TfrmWybJed::pgCtrlChange() {
  const int strona = pgCtrl->currentIndex();
  const bool typy = strona == 2;
  nawJB->setVisible(!typy);
  nawTypy->setVisible(typy);
  nawJB->Edycja->setVisible(strona != 0);
  nawJB->Edycja->setEnabled(prawoJB_);
  nawTypy->Edycja->setEnabled(prawoTypy_);
}

void TfrmWybJed::gridJBDblClick() {
  // btnYes is visible only in picker mode, so a double click in the dictionary mode does nothing.
  if (btnYes->isVisible()) accept();
}

QString TfrmWybJed::WybraneKody() {
  QString kody;
  if (!memZadS.isActive()) return kody;
  // Posts a pending check box change first so the last click is counted.
  memZadS.checkBrowseMode();
  const db::Field& kod = memZadS.fieldByName(QStringLiteral("KOD_Z"));
  const db::Field& std = memZadS.fieldByName(QStringLiteral("IsStd"));
  for (int r = 0; r < memZadS.rowCount(); ++r)
    if (memZadS.valueAt(r, std).toBool()) kody += memZadS.valueAt(r, kod).toString() + QLatin1Char(',');
  return kody;
}

QString TfrmWybJed::WybraneRodzaje() const {
  QString k;
  if (cbBiezace->isChecked()) k += QLatin1Char('B');
  if (cbMajatkowe->isChecked()) k += QLatin1Char('M');
  // Both boxes checked give "BM", matching the letters FormShow reads back from ZStdT.
  return k;
}

// Writes the four CONF rows ZadStd, ZStdT, ZadS_G and ZadS_P, updating a row that exists and
// inserting one with IDPAR 0 otherwise, then commits once. Any failure rolls back, ignoring a
// failing rollback, and rethrows, so the band is collapsed only after a successful save.
void TfrmWybJed::btnSaveParClick() {
  TdtmMain& m = GlownyModulDanych();
  db::Connection& db = m.DB;
  const std::pair<const char*, QString> ustawienia[] = {
      {"ZadStd", WybraneKody()}, {"ZStdT", WybraneRodzaje()}, {"ZadS_G", edNazG->text()}, {"ZadS_P", edNazP->text()}};
  // the four settings are saved together; a missing row is created
  try {
    for (const auto& [kod, wartosc] : ustawienia) {
      const QVariantMap k{{QStringLiteral("KOD"), QLatin1String(kod)}};
      const QVariantMap p{{QStringLiteral("KOD"), QLatin1String(kod)}, {QStringLiteral("W"), wartosc}};
      if (db.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = :KOD"), k).toInt() > 0)
        db.execute(QStringLiteral("UPDATE CONF SET PARSTR = :W WHERE KOD = :KOD"), p);
      else
        db.execute(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARSTR) VALUES (:KOD, 0, :W)"), p);
    }
    db.commit();
  } catch (...) {
    try {
      db.rollback();
    } catch (...) {
    }
    throw;
  }
  ZwinZadStd(true);
}

void TfrmWybJed::btnZadStdClick() {
  TdtmSlwB& s = *dtmSlwB();
  {
    TKlepsydra klepsydra;
    const QString kody = WybraneKody();
    const QString rodzaje = WybraneRodzaje();
    // Generation needs at least one checked group and at least one kind; with no current unit
    // nothing happens and no message is shown.
    if (kody.isEmpty() || rodzaje.isEmpty()) {
      gui::messageBox().show(QStringLiteral(" Wybierz rodzaje zadań!"), QStringLiteral("BŁĄD"));
    } else if (s.qryJB.isActive() && s.qryJB.currentRow() >= 0) {
      s.GenerujZadaniaStandardowe(s.qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger(), kody, edNazP->text(),
                                  edNazG->text(), rodzaje);
    }
  }
  ZwinZadStd(true);
}

// Copies the installation's five GUS code parts into every unit of qryJB and fills REGON only
// where it is blank. The IDs are gathered first and each unit is found again by locate, so editing
// and posting cannot disturb the walk; a unit that can no longer be found is skipped.
void TfrmWybJed::edPrzypiszKodyClick() {
  TdtmSlwB& s = *dtmSlwB();
  TKlepsydra klepsydra;
  db::SqlQuery& q = s.qryJB;
  q.checkBrowseMode();
  std::vector<int> jednostki;
  const db::Field& id = q.fieldByName(QStringLiteral("ID_JB"));
  for (int r = 0; r < q.rowCount(); ++r) jednostki.push_back(q.valueAt(r, id).toInt());
  const QString gus[] = {QStringLiteral("WK"), QStringLiteral("PK"), QStringLiteral("GK"), QStringLiteral("GT"),
                         QStringLiteral("PT")};
  for (int idJB : jednostki) {
    if (!q.locate(QStringLiteral("ID_JB"), idJB)) continue;
    q.edit();
    for (const QString& pole : gus) q.fieldByName(pole).setValue(tekstParams(s.qryParams, pole.toLatin1().constData()));
    db::Field& regon = q.fieldByName(QStringLiteral("REGON"));
    if (regon.asString().trimmed().isEmpty()) {
      const QString r = tekstParams(s.qryParams, "REGON");
      // The installation REGON is cut to the field size when the field has one: a size of 9 keeps
      // the first 9 characters of a longer value.
      regon.setValue(regon.size() > 0 ? r.left(regon.size()) : r);
    }
    q.post();  // each post commits
  }
  // The walk leaves the cursor on the last unit found, so it is moved back to the first row.
  q.first();
}

void TfrmWybJed::Panel1DblClick() {
  // the third double click shows the button, and only to those who may change units
  if (++LicznikKlikniec >= 3 && OknaSlownikow::PelnyDostep(QStringLiteral("S_JB"))) Button1->show();
}

void TfrmWybJed::Button1Click() {
  // Hiding the button and resetting the counter first means each deletion needs three new double
  // clicks, even when it is refused or cancelled.
  LicznikKlikniec = 0;
  Button1->hide();
  TdtmSlwB& s = *dtmSlwB();
  if (!OknaSlownikow::PelnyDostep(QStringLiteral("S_JB"))) return;
  db::SqlQuery& q = s.qryJB;
  // A unit being edited is not deleted, so an unsaved change is never lost along with it.
  if (!q.isActive() || q.currentRow() < 0 || q.isEditing()) return;
  const int idJB = q.fieldByName(QStringLiteral("ID_JB")).asInteger();
  const QString kod = q.fieldByName(QStringLiteral("KOD_JB")).asString();
  const QString nazwa = q.fieldByName(QStringLiteral("NAZWA")).asString().trimmed();
  const QString pytanie =
      QStringLiteral(" Skasować ") + kod + (nazwa.isEmpty() ? QString() : QStringLiteral(" (") + nazwa + QLatin1Char(')'));
  if (gui::messageBox().show(pytanie, QStringLiteral("POTWIERDZENIE"), gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  db::Connection& db = GlownyModulDanych().DB;
  TKlepsydra klepsydra;
  // Earlier work is committed first so a rollback of a failed deletion cannot undo it.
  db.commit();
  try {
    // The statements run in array order, in one transaction, all bound to the same ID_JB.
    for (const char* sql : kKasowanieJednostki) db.execute(QLatin1String(sql), {{QStringLiteral("ID_JB"), idJB}});
    db.commit();
  } catch (const std::exception& e) {
    try {
      db.rollback();
    } catch (...) {
    }
    Util::PokazBlad(&e, QStringLiteral("fmWybJed-Kasuj-7Q2D"), QStringLiteral("Jednostka nie została usunięta."), false,
                    true, nullptr, QStringLiteral("BŁĄD"));
    return;
  }
  // the removed unit leaves the lists at once
  dmMain::OtworzPonownie(q);
  // tblJB is refreshed too so the removed unit also leaves the parent-unit lookup.
  if (s.tblJB.isActive()) s.tblJB.refresh();
}

// Empty text goes back to the first row; otherwise a case-insensitive prefix search moves qryJB to
// the first match on KOD_JB for the ID field or NAZWA for the name field. A failing search only
// shows a message.
void TfrmWybJed::edLocateNameChange(QLineEdit* pole, const QString& tekst) {
  db::SqlQuery& q = dtmSlwB()->qryJB;
  try {
    if (tekst.isEmpty())
      q.first();
    else
      q.locate(pole == edLocateID ? QStringLiteral("KOD_JB") : QStringLiteral("NAZWA"), tekst,
               db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
  } catch (const std::exception&) {
    gui::messageBox().show(QStringLiteral("Błąd wyszukiwania. Spróbuj ponownie! "), QStringLiteral("BŁĄD"));
  }
}

// Clearing the field with clear emits no textEdited, so the cursor stays on the row found.
void TfrmWybJed::edLocateNameExit(QLineEdit* pole) { pole->clear(); }

bool TfrmWybJed::eventFilter(QObject* o, QEvent* e) {
  if (o == Panel1 && e->type() == QEvent::MouseButtonDblClick) {
    Panel1DblClick();
    // The double click is consumed after counting it, so the panel does no other handling of it.
    return true;
  }
  if ((o == edLocateName || o == edLocateID) && e->type() == QEvent::FocusOut)
    edLocateNameExit(static_cast<QLineEdit*>(o));
  return QDialog::eventFilter(o, e);
}

// Runs once per window, guarded by zamkniete_. It commits, keeps the current unit's ID_JB in
// WynikJednostka (0 with no current row), closes qryJB only if FormShow opened it, posts a pending
// qryParams edit and closes qryParams and qryS_JSTWyk.
void TfrmWybJed::FormClose() {
  if (zamkniete_) return;
  TdtmSlwB& s = *dtmSlwB();
  GlownyModulDanych().DB.commit();
  WynikJednostka =
      s.qryJB.isActive() && s.qryJB.currentRow() >= 0 ? s.qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger() : 0;
  if (!BylOtwarty) s.qryJB.close();
  if (s.qryParams.isActive() && s.qryParams.isEditing()) s.qryParams.post();
  s.qryS_JSTWyk.close();
  s.qryParams.close();
  zamkniete_ = true;
}

// Returns true at once after a completed close; otherwise its result is that of runGuarded over
// posting both editable datasets and FormClose.
bool TfrmWybJed::Zamknij() {
  if (zamkniete_) return true;
  TdtmSlwB& s = *dtmSlwB();
  // a pending change is saved first; a refused one keeps the window open
  return gui::runGuarded([&] {
    s.qryJB.checkBrowseMode();
    s.tblTypyJB.checkBrowseMode();
    FormClose();
  });
}

namespace fmWybJed {

int WybierzJednostke(int tryb) {
  // The hold is declared before the window, so the window is destroyed first, while the data
  // module is still held.
  std::optional<dmSlwB::Trzymanie> trzymanie;
  std::unique_ptr<TfrmWybJed> okno;  // freed before the hold is given back
  {
    TKlepsydra klepsydra;
    trzymanie.emplace();
    // Returns 0 without a window when the data module could not be opened.
    if (!trzymanie->Otwarty() || !dtmSlwB()) return 0;
    okno = std::make_unique<TfrmWybJed>(tryb, MainForm());
  }
  const int wynik = okno->exec();
  // Any result but Accepted gives 0, the same value as a picker with no current unit.
  return wynik == QDialog::Accepted ? okno->WynikJednostka : 0;
}

}  // namespace fmWybJed
