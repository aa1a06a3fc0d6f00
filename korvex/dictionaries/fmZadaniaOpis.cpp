// The page "Opis" of the tasks window: the editor of the current task, its descriptions, its
// sub-tasks and its group memberships.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmStdT.h"
#include "korvex/dictionaries/fmZadania.h"
#include "korvex/dictionaries/fmZadaniaPola.h"
#include "common/Nawigator.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/MessageBox.h"

namespace {

// Creates a radio button in the given box, stores its column value in the "wartosc" property, and
// adds it to the layout and to the group, which is exclusive by Qt's default.
QRadioButton* radioOpisu(const QString& tekst, const QString& wartosc, QWidget* rodzic, QLayout* uklad,
                         QButtonGroup* grupa) {
  auto* r = new QRadioButton(tekst, rodzic);
  r->setProperty("wartosc", wartosc);
  uklad->addWidget(r);
  grupa->addButton(r);
  return r;
}

// Creates a rich-text editor bound to one column of the dataset and names it edm plus the column;
// for example, OPIS gives "edmOPIS".
TRichEdytor* edytorOpisu(db::Dataset* ds, const QString& pole, QWidget* rodzic) {
  auto* e = new TRichEdytor(rodzic);
  e->setObjectName(QStringLiteral("edm") + pole);
  e->SetDataSource(ds);
  e->SetDataField(pole);
  return e;
}

// Wraps an editor in a page of its own. The editor comes back through the reference, so the caller
// can keep it in its member pointer.
QWidget* stronaOpisuZEdytorem(TRichEdytor*& edytor, db::Dataset* ds, const QString& pole, QWidget* rodzic) {
  auto* s = new QWidget(rodzic);
  auto* l = new QVBoxLayout(s);
  edytor = edytorOpisu(ds, pole, s);
  l->addWidget(edytor);
  return s;
}

// Creates a lookup combo that writes the key column of the list dataset into the task's field and
// shows the semicolon-separated columns. Its object name is cb plus the field, for example
// "cbID_JB".
gui::DbLookupCombo* listaPolaZadania(db::Dataset* ds, const QString& pole, db::Dataset* lista, const QString& klucz,
                              const QString& pola, QWidget* rodzic) {
  auto* c = new gui::DbLookupCombo(rodzic);
  c->setObjectName(QStringLiteral("cb") + pole);
  c->setField(ds, pole);
  c->setList(lista, klucz, pola);
  c->setMinimumWidth(200);
  return c;
}

}  // namespace

// Builds the page. It holds a grid of fields bound to qryKX_ZADANIA_GL, a tab set with sub-tasks,
// descriptions, values, yearly texts and groups, and a bottom bar with the navigator. The radio
// bindings, the data-change link and the signal handlers are created last because they read
// widgets made above. Handlers that touch the database run inside gui::runGuarded.
QWidget* TfrmZadania::stronaOpisu() {
  db::SqlQuery* z = &slw_.qryKX_ZADANIA_GL;
  auto* s = new QWidget(this);
  auto* u = new QVBoxLayout(s);
  auto* pola = new QGridLayout;
  int r = 0;

  pola->addWidget(new QLabel(QStringLiteral("Symbol zadania"), s), r, 0);
  edKod = new gui::DbLineEdit(s);
  edKod->setObjectName(QStringLiteral("edKod"));
  edKod->setField(z, QStringLiteral("KOD_Z"));
  edKod->setMaxLength(15);
  pola->addWidget(edKod, r, 1);
  RGprzeplyw = new QGroupBox(QStringLiteral("Przepływ"), s);
  auto* lprz = new QHBoxLayout(RGprzeplyw);
  auto* gprz = new QButtonGroup(RGprzeplyw);
  rbPrzeplyw0 = radioOpisu(QStringLiteral("D - dochody"), QStringLiteral("D"), RGprzeplyw, lprz, gprz);
  rbPrzeplyw1 = radioOpisu(QStringLiteral("W - wydatki"), QStringLiteral("W"), RGprzeplyw, lprz, gprz);
  pola->addWidget(RGprzeplyw, r, 2);
  RGrodzaj = new QGroupBox(QStringLiteral("Typ"), s);
  auto* lrodz = new QHBoxLayout(RGrodzaj);
  auto* grodz = new QButtonGroup(RGrodzaj);
  rbRodzajM = radioOpisu(QStringLiteral("M - majątkowe"), QStringLiteral("M"), RGrodzaj, lrodz, grodz);
  rbRodzajB = radioOpisu(QStringLiteral("B - bieżące"), QStringLiteral("B"), RGrodzaj, lrodz, grodz);
  pola->addWidget(RGrodzaj, r, 3);
  ++r;
  pola->addWidget(new QLabel(QStringLiteral("Nazwa zadania"), s), r, 0);
  edNazwa = new gui::DbLineEdit(s);
  edNazwa->setObjectName(QStringLiteral("edNazwa"));
  edNazwa->setField(z, QStringLiteral("NAZWA"));
  pola->addWidget(edNazwa, r, 1, 1, 3);
  ++r;
  pola->addWidget(new QLabel(QStringLiteral("Jednostka realizująca"), s), r, 0);
  auto* jb = new QHBoxLayout;
  // ID_JB, ID_INWESTOR and ID_DYSP all pick from the same tblJB list, keyed by ID_JB.
  cbJednostka = listaPolaZadania(z, QStringLiteral("ID_JB"), &slw_.tblJB, QStringLiteral("ID_JB"), QStringLiteral("KOD_JB;NAZWA"), s);
  btnJB = new QToolButton(s);
  btnJB->setText(QStringLiteral("..."));
  jb->addWidget(cbJednostka, 1);
  jb->addWidget(btnJB);
  pola->addLayout(jb, r, 1);
  rgTypPG = new QGroupBox(QStringLiteral("Typ jedn."), s);
  lblTypPG = new QLabel(s);  // the group carries its own title
  lblTypPG->hide();
  auto* ltyp = new QHBoxLayout(rgTypPG);
  auto* gtyp = new QButtonGroup(rgTypPG);
  rbTypG = radioOpisu(QStringLiteral("G - gmina"), QStringLiteral("G"), rgTypPG, ltyp, gtyp);
  rbTypP = radioOpisu(QStringLiteral("P - powiat"), QStringLiteral("P"), rgTypPG, ltyp, gtyp);
  pola->addWidget(rgTypPG, r, 2, 1, 2);
  ++r;
  pola->addWidget(new QLabel(QStringLiteral("Inwestor"), s), r, 0);
  cbInwestor =
      listaPolaZadania(z, QStringLiteral("ID_INWESTOR"), &slw_.tblJB, QStringLiteral("ID_JB"), QStringLiteral("KOD_JB;NAZWA"), s);
  pola->addWidget(cbInwestor, r, 1);
  pola->addWidget(new QLabel(QStringLiteral("Dysponent"), s), r, 2);
  cbDysponent =
      listaPolaZadania(z, QStringLiteral("ID_DYSP"), &slw_.tblJB, QStringLiteral("ID_JB"), QStringLiteral("KOD_JB;NAZWA"), s);
  pola->addWidget(cbDysponent, r, 3);
  ++r;
  lblParent = new QLabel(QStringLiteral("Zadanie nadrzędne"), s);
  pola->addWidget(lblParent, r, 0);
  auto* rodzic = new QHBoxLayout;
  cbParent = listaPolaZadania(z, QStringLiteral("ZAD_PARENT"), &slw_.qryZADANIA_PARENT, QStringLiteral("ID_ZADANIA"),
                       QStringLiteral("KOD_Z;NAZWA"), s);
  // 0 is set as the combo's null key. Both parent-clearing paths write 0 to ZAD_PARENT.
  cbParent->setNullKey(0);
  btnParent = new QToolButton(s);
  btnParent->setText(QStringLiteral("..."));
  btnParentClear = new QToolButton(s);
  btnParentClear->setText(QStringLiteral("wybierz ..."));
  rodzic->addWidget(cbParent, 1);
  rodzic->addWidget(btnParent);
  rodzic->addWidget(btnParentClear);
  pola->addLayout(rodzic, r, 1);
  lblGrupa = new QLabel(QStringLiteral("Rodzaj"), s);
  pola->addWidget(lblGrupa, r, 2);
  cbGrupa = listaPolaZadania(z, QStringLiteral("GRUPA_WZP"), &slw_.tblS_GrupyZ, QStringLiteral("ID_GRZ"),
                      QStringLiteral("KOD;NAZWA"), s);
  pola->addWidget(cbGrupa, r, 3);
  ++r;
  lblProgram = new QLabel(QStringLiteral("Program WPI"), s);
  pola->addWidget(lblProgram, r, 0);
  auto* prog = new QHBoxLayout;
  cbProgram = listaPolaZadania(z, QStringLiteral("ID_PROG"), &slw_.qryKX_PROGRAMY_WPI, QStringLiteral("ID_PROG"),
                        QStringLiteral("NAZWA"), s);
  chkWPI = new gui::DbCheckBox(QStringLiteral("WPI"), s);
  chkWPI->setField(z, QStringLiteral("STATUS_WPI"));
  // STATUS_WPI is stored as 1 or 0 through setValues(1, 0).
  chkWPI->setValues(1, 0);
  prog->addWidget(cbProgram, 1);
  prog->addWidget(chkWPI);
  pola->addLayout(prog, r, 1);
  lblTypWPF = new QLabel(QStringLiteral("Typ WPF"), s);
  pola->addWidget(lblTypWPF, r, 2);
  cbTypWPF = listaPolaZadania(z, QStringLiteral("TYP_WPF"), &slw_.qryKX_S_TYPY_WPF, QStringLiteral("ID"),
                       QStringLiteral("NAZWA"), s);
  btnTypWPFUsun = new QToolButton(s);
  btnTypWPFUsun->setText(QStringLiteral("x"));
  btnTypWPFUsun->setToolTip(QStringLiteral("Usuń typ WPF"));
  auto* typWpf = new QHBoxLayout;
  typWpf->addWidget(cbTypWPF, 1);
  typWpf->addWidget(btnTypWPFUsun);
  pola->addLayout(typWpf, r, 3);
  ++r;
  lblProjektUE = new QLabel(QStringLiteral("Projekt UE"), s);
  pola->addWidget(lblProjektUE, r, 0);
  auto* ue = new QHBoxLayout;
  // chkUE is not bound to a column. It is set from ID_UE being non-zero, and unchecking it writes
  // ID_UE 0.
  chkUE = new QCheckBox(QStringLiteral("UE"), s);
  cbProjektUE = listaPolaZadania(z, QStringLiteral("ID_UE"), &slw_.qryProjektyUE, QStringLiteral("ID_UE"),
                          QStringLiteral("KOD;NAZWA"), s);
  ue->addWidget(chkUE);
  ue->addWidget(cbProjektUE, 1);
  pola->addLayout(ue, r, 1);
  pola->addWidget(new QLabel(QStringLiteral("Wartość kosztorysowa"), s), r, 2);
  edWartoscK = new gui::DbLineEdit(s);
  edWartoscK->setField(z, QStringLiteral("WARTOSC_K"));
  pola->addWidget(edWartoscK, r, 3);
  ++r;
  pola->addWidget(new QLabel(QStringLiteral("Okres realizacji\nzadania"), s), r, 0);
  auto* okres = new QHBoxLayout;
  edDataOd = new gui::DbDateEdit(s);
  edDataOd->setField(z, QStringLiteral("DATA_OD"));
  edDataDo = new gui::DbDateEdit(s);
  edDataDo->setField(z, QStringLiteral("DATA_DO"));
  okres->addWidget(edDataOd);
  okres->addWidget(new QLabel(QStringLiteral("do"), s));
  okres->addWidget(edDataDo);
  okres->addStretch(1);
  pola->addLayout(okres, r, 1);
  pola->addWidget(new QLabel(QStringLiteral("Okres obowiązywania wpisu"), s), r, 2);
  auto* wpis = new QHBoxLayout;
  edtDataH_Od = new gui::DbDateEdit(s);
  edtDataH_Od->setObjectName(QStringLiteral("edtDataH_Od"));
  edtDataH_Od->setField(z, QStringLiteral("DATAH_OD"));
  edtDataH_Do = new gui::DbDateEdit(s);
  edtDataH_Do->setField(z, QStringLiteral("DATAH_DO"));
  wpis->addWidget(edtDataH_Od);
  wpis->addWidget(new QLabel(QStringLiteral("do"), s));
  wpis->addWidget(edtDataH_Do);
  wpis->addStretch(1);
  pola->addLayout(wpis, r, 3);
  ++r;
  pola->addWidget(new QLabel(QStringLiteral("Kod RADIX"), s), r, 0);
  edKodRadix = new gui::DbLineEdit(s);
  edKodRadix->setField(z, QStringLiteral("KOD_RADIX"));
  // The input mask takes twelve required digits and uses '_' as the blank character.
  edKodRadix->setInputMask(QStringLiteral("999999999999;_"));
  pola->addWidget(edKodRadix, r, 1);
  lblKONTO = new QLabel(QStringLiteral("KONTO: "), s);
  pola->addWidget(lblKONTO, r, 2);
  edtKONTO = new gui::DbLineEdit(s);
  edtKONTO->setField(z, QStringLiteral("KONTO"));
  edtKONTO->setMaxLength(26);
  // Upper-cases typed text in place and restores the cursor, so typing in the middle does not jump
  // to the end. Qt emits textEdited only for user edits, so the setText call here does not fire
  // the handler again.
  connect(edtKONTO, &QLineEdit::textEdited, edtKONTO, [this](const QString& t) {
    if (t != t.toUpper()) {
      const int k = edtKONTO->cursorPosition();
      edtKONTO->setText(t.toUpper());
      edtKONTO->setCursorPosition(k);
    }
  });
  pola->addWidget(edtKONTO, r, 3);
  pola->setColumnStretch(1, 1);
  pola->setColumnStretch(3, 1);
  u->addLayout(pola);

  PageControl3 = new QTabWidget(s);
  tsPodrzedne = new QWidget(PageControl3);
  {
    auto* l = new QVBoxLayout(tsPodrzedne);
    gridPodrzedne = new gui::DbGrid(tsPodrzedne);
    gridPodrzedne->setDataset(&slw_.qryZADANIA_POD);
    gridPodrzedne->addColumn(QStringLiteral("KOD_Z"), QStringLiteral("Symbol zadania"), 120);
    gridPodrzedne->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa zadania"), 500);
    gridPodrzedne->setReadOnly(true);
    l->addWidget(gridPodrzedne, 1);
    btnUsunPrzypisanie = new QPushButton(QStringLiteral("Usuń przypisanie"), tsPodrzedne);
    btnUsunPrzypisanie->setAutoDefault(false);
    l->addWidget(btnUsunPrzypisanie, 0, Qt::AlignLeft);
  }
  PageControl3->addTab(tsPodrzedne, QStringLiteral("Podrzędne"));
  // Opis and Cel are bound to the list query. The five yearly texts further down are bound to
  // qryKX_ZADANIA, which edRokChange reopens for the chosen year and task.
  tsOpis = stronaOpisuZEdytorem(edmOpis, z, QStringLiteral("OPIS"), PageControl3);
  PageControl3->addTab(tsOpis, QStringLiteral("Opis"));
  tsWartosc = new QWidget(PageControl3);
  {
    auto* l = new QVBoxLayout(tsWartosc);
    l->addWidget(new QLabel(QStringLiteral("Wartość ogólna zadania"), tsWartosc));
    gridWartosc = new gui::DbGrid(tsWartosc);
    // Shows qryKX_ZADANIA_K, which OdswiezSzczegoly opens once with the budget year.
    gridWartosc->setDataset(&slw_.qryKX_ZADANIA_K);
    gridWartosc->addColumn(QStringLiteral("DATA_OD"), QStringLiteral("Od"), 100);
    gridWartosc->addColumn(QStringLiteral("DATA_DO"), QStringLiteral("Do"), 100);
    gridWartosc->addColumn(QStringLiteral("KWOTA"), QStringLiteral("Wartość"), 140);
    l->addWidget(gridWartosc, 1);
  }
  PageControl3->addTab(tsWartosc, QStringLiteral("Wartość"));
  tsCel = stronaOpisuZEdytorem(edmCel, z, QStringLiteral("CEL"), PageControl3);
  PageControl3->addTab(tsCel, QStringLiteral("Cel Zadania"));
  db::SqlQuery* rok = &slw_.qryKX_ZADANIA;
  tsStanFP = stronaOpisuZEdytorem(edmStanFP, rok, QStringLiteral("STAN_FP"), PageControl3);
  PageControl3->addTab(tsStanFP, QStringLiteral("Stan formalno-prawny"));
  tsDokT = stronaOpisuZEdytorem(edmDokT, rok, QStringLiteral("STAN_DT"), PageControl3);
  PageControl3->addTab(tsDokT, QStringLiteral("Dok. techniczna"));
  tsZaaw = stronaOpisuZEdytorem(edmZaaw, rok, QStringLiteral("ZAAWANS"), PageControl3);
  PageControl3->addTab(tsZaaw, QStringLiteral("Zaawansowanie"));
  tsZakresRB = stronaOpisuZEdytorem(edmZakresRB, rok, QStringLiteral("ZAKRES_RB"), PageControl3);
  PageControl3->addTab(tsZakresRB, QStringLiteral("Zakres - rok bieżący"));
  tsZakresLN = stronaOpisuZEdytorem(edmZakresLN, rok, QStringLiteral("ZAKRES_N"), PageControl3);
  PageControl3->addTab(tsZakresLN, QStringLiteral("Zakres - lata następne"));
  tsGrupy = new QWidget(PageControl3);
  {
    auto* l = new QHBoxLayout(tsGrupy);
    auto* lewa = new QVBoxLayout;
    // Shows the task's memberships from qryKX_GRZ. Its date editors below change the selected
    // membership.
    gridGrupy = new gui::DbGrid(tsGrupy);
    gridGrupy->setObjectName(QStringLiteral("gridGrupy"));
    gridGrupy->setDataset(&slw_.qryKX_GRZ);
    gridGrupy->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 70);
    gridGrupy->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 260);
    gridGrupy->addColumn(QStringLiteral("DATA_OD_1"), QStringLiteral("Obowiązuje od"), 100);
    gridGrupy->addColumn(QStringLiteral("DATA_DO_1"), QStringLiteral("do"), 100);
    gridGrupy->setReadOnly(true);
    lewa->addWidget(gridGrupy, 1);
    auto* daty = new QHBoxLayout;
    daty->addWidget(new QLabel(QStringLiteral("Obowiązuje od"), tsGrupy));
    edGrOd = new gui::DbDateEdit(tsGrupy);
    edGrOd->setField(&slw_.qryKX_GRZ, QStringLiteral("DATA_OD_1"));
    daty->addWidget(edGrOd);
    daty->addWidget(new QLabel(QStringLiteral("do"), tsGrupy));
    edGrDo = new gui::DbDateEdit(tsGrupy);
    edGrDo->setField(&slw_.qryKX_GRZ, QStringLiteral("DATA_DO_1"));
    daty->addWidget(edGrDo);
    btnGZDel = new QPushButton(QStringLiteral("Usuń"), tsGrupy);
    btnGZDel->setAutoDefault(false);
    daty->addWidget(btnGZDel);
    daty->addStretch(1);
    lewa->addLayout(daty);
    l->addLayout(lewa, 1);
    auto* srodek = new QVBoxLayout;
    btnGZAdd = new QPushButton(QStringLiteral("Przypisz"), tsGrupy);
    btnGZAdd->setAutoDefault(false);
    srodek->addStretch(1);
    srodek->addWidget(btnGZAdd);
    srodek->addStretch(1);
    l->addLayout(srodek);
    gridGrupyWolne = new gui::DbGrid(tsGrupy);
    gridGrupyWolne->setObjectName(QStringLiteral("gridGrupyWolne"));
    // Lists groups not yet assigned to the task, excluding TYP_GR 1. OdswiezSzczegoly binds its
    // ID_ZADANIA and reopens it.
    qryGrupyWolne_.setName(QStringLiteral("qryGrupyWolne"));
    qryGrupyWolne_.setSql(QStringLiteral(
        "select * from KX_S_GRUPYZ SL WHERE NOT EXISTS(select * from KX_GRUPY_Z grz WHERE grz.ID_GRZ=SL.ID_GRZ AND "
        "grz.ID_ZADANIA=:ID_ZADANIA) AND TYP_GR <> 1 order by SL.kod"));
    gridGrupyWolne->setDataset(&qryGrupyWolne_);
    gridGrupyWolne->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 70);
    gridGrupyWolne->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 260);
    gridGrupyWolne->setReadOnly(true);
    l->addWidget(gridGrupyWolne, 1);
  }
  PageControl3->addTab(tsGrupy, QStringLiteral("Grupy zadań"));
  u->addWidget(PageControl3, 1);

  auto* dol = new QHBoxLayout;
  lblRok = new QLabel(QStringLiteral("Rok budżetowy"), s);
  edRok = new QComboBox(s);
  edRok->setObjectName(QStringLiteral("edRok"));
  dol->addWidget(lblRok);
  dol->addWidget(edRok);
  dol->addStretch(1);
  // The navigator works on the list query with insert, edit, save and cancel only. Deleting goes
  // through btnUsunZadanie, which asks for confirmation.
  navEdycja = new TNawigator(*z, {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, s);
  btnUsunZadanie = new QToolButton(s);
  btnUsunZadanie->setText(QStringLiteral("Usuń"));
  dol->addWidget(navEdycja);
  dol->addWidget(btnUsunZadanie);
  u->addLayout(dol);
  // The year chooser stays hidden until one of the yearly tabs is current.
  lblRok->hide();
  edRok->hide();

  // Binds the flow radios to PRZEPLYW. A change reapplies the visibility rules and reloads the
  // candidate parents, whose query filters by PrzeplywEdytora.
  wybory_.push_back(std::make_unique<TWyborPola>(z, QStringLiteral("PRZEPLYW"),
                                                 std::vector<QAbstractButton*>{rbPrzeplyw0, rbPrzeplyw1}, [this] {
                                                   RGprzeplywChange();
                                                   // superior tasks of the chosen flow only
                                                   gui::runGuarded([this] { dane_->OdswiezZadaniaNadrzedne(); });
                                                 }));
  // Binds the type radios to RODZAJ. A change reruns the rules, which can reset GRUPA_WZP on a new
  // row.
  wybory_.push_back(std::make_unique<TWyborPola>(z, QStringLiteral("RODZAJ"),
                                                 std::vector<QAbstractButton*>{rbRodzajM, rbRodzajB},
                                                 [this] { RGprzeplywChange(); }));
  wybory_.push_back(
      std::make_unique<TWyborPola>(z, QStringLiteral("TYP_PG"), std::vector<QAbstractButton*>{rbTypG, rbTypP}));
  // the window's flow and type radios as the rules read them
  auto stanRadia = std::make_unique<db::DataChangeLink>();
  // Runs when the list dataset reports a data change. It copies the radios into the shared state,
  // syncs the WPF type tooltip, shows the type box only for "W" rows and sets chkUE from ID_UE.
  stanRadia->onDataChange = [this](db::Field*) {
    dane_->PrzeplywEdytora = rbPrzeplyw0->isChecked() ? 0 : rbPrzeplyw1->isChecked() ? 1 : -1;
    dane_->RodzajEdytora = rbRodzajB->isChecked() ? 1 : 0;
    // the programme belongs to an undertaking type (from 2011) and the type's name is its hint
    const bool typ = slw_.qryKX_ZADANIA_GL.isActive() && slw_.qryKX_ZADANIA_GL.currentRow() >= 0 &&
                     slw_.qryKX_ZADANIA_GL.fieldByName(QStringLiteral("TYP_WPF")).asInteger() != 0;
    // Applies only while the WPF type combo would be shown. isVisibleTo(this) judges by the
    // window, so this also holds before the window appears. The programme combo is enabled only
    // with a non-zero TYP_WPF, full access and rbWPIWybrany unchecked.
    if (cbTypWPF->isVisibleTo(this)) cbProgram->setEnabled(typ && prawa_ == dmMain::DostepPelny && !rbWPIWybrany->isChecked());
    cbTypWPF->setToolTip(cbTypWPF->currentText());
    RGrodzaj->setVisible(slw_.qryKX_ZADANIA_GL.isActive() && slw_.qryKX_ZADANIA_GL.currentRow() >= 0 &&
                         slw_.qryKX_ZADANIA_GL.fieldByName(QStringLiteral("PRZEPLYW")).asString() == QLatin1String("W"));
    chkUE->setChecked(slw_.qryKX_ZADANIA_GL.isActive() && slw_.qryKX_ZADANIA_GL.currentRow() >= 0 &&
                      slw_.qryKX_ZADANIA_GL.fieldByName(QStringLiteral("ID_UE")).asInteger() != 0);
  };
  stanRadia->setDataset(z);
  linki_.push_back(std::move(stanRadia));

  // Switching tabs shows the year chooser only on the five yearly tabs, then refreshes the
  // details.
  connect(PageControl3, &QTabWidget::currentChanged, this, [this] {
    const QWidget* w = PageControl3->currentWidget();
    const bool roczna = w == tsStanFP || w == tsDokT || w == tsZaaw || w == tsZakresRB || w == tsZakresLN;
    lblRok->setVisible(roczna);
    edRok->setVisible(roczna);
    gui::runGuarded([this] { OdswiezSzczegoly(); });
  });
  connect(edRok, &QComboBox::activated, this, [this] { edRokChange(); });
  connect(btnJB, &QToolButton::clicked, this, [this] { btnJBClick(); });
  connect(btnParent, &QToolButton::clicked, this, [this] { btnParentClick(); });
  connect(btnParentClear, &QToolButton::clicked, this, [this] { btnParentClearClick(); });
  connect(btnUsunPrzypisanie, &QPushButton::clicked, this, [this] { btnUsunPrzypisanieClick(); });
  connect(btnGZAdd, &QPushButton::clicked, this, [this] { btnGZAddClick(); });
  connect(btnGZDel, &QPushButton::clicked, this, [this] { btnGZDelClick(); });
  // Double-clicking a row moves the group between the two grids, but only with full access.
  connect(gridGrupy, &QAbstractItemView::doubleClicked, this, [this] {
    if (prawa_ == dmMain::DostepPelny) btnGZDelClick();
  });
  connect(gridGrupyWolne, &QAbstractItemView::doubleClicked, this, [this] {
    if (prawa_ == dmMain::DostepPelny) btnGZAddClick();
  });
  // Does nothing on a closed or empty list. A row being inserted is simply cancelled, and a stored
  // task is removed only after the user answers Yes.
  connect(btnUsunZadanie, &QToolButton::clicked, this, [this] {
    db::Dataset& ds = slw_.qryKX_ZADANIA_GL;
    if (!ds.isActive() || ds.isEmpty()) return;
    if (ds.state() == db::DatasetState::Insert) {
      gui::runGuarded([&] { ds.cancel(); });
      return;
    }
    if (gui::messageBox().show(QStringLiteral("Usunąć zadanie?"), QStringLiteral("POTWIERDZENIE"),
                               gui::MsgButtons::YesNo) == gui::MsgButton::Yes)
      gui::runGuarded([&] { ds.remove(); });
  });
  connect(btnTypWPFUsun, &QToolButton::clicked, this, [this] { gui::runGuarded([this] { dane_->UsunTypWPF(); }); });
  // Enables the project combo only when the box is checked and access is full. Unchecking writes
  // ID_UE 0 to the current row, entering edit if needed, while checking writes nothing.
  connect(chkUE, &QCheckBox::clicked, this, [this](bool zaznaczony) {
    cbProjektUE->setEnabled(zaznaczony && prawa_ == dmMain::DostepPelny);
    db::Dataset& ds = slw_.qryKX_ZADANIA_GL;
    if (zaznaczony || !ds.isActive() || ds.currentRow() < 0) return;
    gui::runGuarded([&] {
      if (!ds.isEditing()) ds.edit();
      ds.fieldByName(QStringLiteral("ID_UE")).setValue(0);
    });
  });
  return s;
}

// Copies the radios into TZadaniaDane, then applies the field rules at level 0 only. For a
// material (RodzajRF 0) expenditure (flow index 1), the programme is shown, with the WPF type
// editors for budget years after 2010 and the WPI box up to 2010. EU project editors follow the
// material kind alone.
void TfrmZadania::RGprzeplywChange() {
  TZadaniaDane& d = *dane_;
  d.PrzeplywEdytora = rbPrzeplyw0->isChecked() ? 0 : rbPrzeplyw1->isChecked() ? 1 : -1;
  d.RodzajEdytora = rbRodzajB->isChecked() ? 1 : 0;
  if (d.Poziom != 0) return;
  const bool material = d.RodzajRF == 0;
  const bool wydatki = material && d.PrzeplywEdytora == 1;
  TdtmMain& m = GlownyModulDanych();
  const bool wpf = m.RokBiezacy().toInt() > 2010;
  cbProgram->setVisible(wydatki);
  lblProgram->setVisible(wydatki);
  chkWPI->setVisible(wydatki && !wpf);
  cbTypWPF->setVisible(wydatki && wpf);
  btnTypWPFUsun->setVisible(wydatki && wpf);
  lblTypWPF->setVisible(wydatki && wpf);
  cbProjektUE->setVisible(material);
  lblProjektUE->setVisible(material);
  chkUE->setVisible(material);
  // The type radios are shown only for flow index 1.
  RGrodzaj->setVisible(d.PrzeplywEdytora == 1);
  // a new level-0 task takes the statutory kind "100" while it is a material expenditure of type "M"
  db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
  // Only a row being inserted gets the default group, so an edited task keeps its own GRUPA_WZP.
  if (z.state() != db::DatasetState::Insert) return;
  // Looks up the group whose KOD_0 is "100". A closed table or no match yields null.
  const QVariant grupa = slw_.tblS_GrupyZ.isActive()
                             ? slw_.tblS_GrupyZ.lookup(QStringLiteral("KOD_0"), QStringLiteral("100"), QStringLiteral("ID_GRZ"))
                             : QVariant();
  // For example, RodzajRF 0 with flow index 1, type index 0 and a found group writes that group's
  // ID_GRZ. Any other combination writes 0.
  const bool sto = wydatki && d.RodzajEdytora == 0 && !grupa.isNull();
  gui::runGuarded([&] { z.fieldByName(QStringLiteral("GRUPA_WZP")).setValue(sto ? grupa : QVariant(0)); });
}

// Reloads the detail queries for the current task and reapplies the enabling rules. It does
// nothing until Przygotowane is set. Without a current row the id is 0, so the group queries are
// bound to 0.
void TfrmZadania::OdswiezSzczegoly() {
  if (!dane_->Przygotowane) return;
  TZadaniaDane& d = *dane_;
  db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
  const bool jest = z.isActive() && z.currentRow() >= 0;
  const int id = jest ? z.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger() : 0;
  // 1.
  if (!slw_.qryKX_GRZ.isEditing()) {
    slw_.qryKX_GRZ.close();
    slw_.qryKX_GRZ.setParam(QStringLiteral("ID_ZADANIA"), id);
    slw_.qryKX_GRZ.open();
  }
  qryGrupyWolne_.close();
  qryGrupyWolne_.setParam(QStringLiteral("ID_ZADANIA"), id);
  qryGrupyWolne_.open();
  // The value query is opened only once, and only when its statement has a ROKB parameter, which
  // is bound to the budget year.
  if (!slw_.qryKX_ZADANIA_K.isActive() && slw_.qryKX_ZADANIA_K.hasParam(QStringLiteral("ROKB"))) {
    slw_.qryKX_ZADANIA_K.setParam(QStringLiteral("ROKB"), GlownyModulDanych().RokBiezacy());
    slw_.qryKX_ZADANIA_K.open();
  }
  // Without a current row, the widget rules below are skipped.
  if (!jest) return;
  // 2. - 3.
  const bool wydatki = z.fieldByName(QStringLiteral("PRZEPLYW")).asString() == QLatin1String("W");
  if (d.Poziom == 0) {
    chkUE->setChecked(z.fieldByName(QStringLiteral("ID_UE")).asInteger() != 0);
    RGprzeplywChange();
  }
  RGrodzaj->setVisible(wydatki);
  // 4. a task that plans use, or a proposed version, keeps its identity
  const int zapisy = slw_.qryKX_ZADANIA_LUK.isActive() && slw_.qryKX_ZADANIA_LUK.currentRow() >= 0
                         ? slw_.qryKX_ZADANIA_LUK.fieldByName(QStringLiteral("ZAPISY")).asInteger()
                         : 0;
  // Identity widgets are locked in modes 2 and 3 and whenever qryKX_ZADANIA_LUK reports ZAPISY >=
  // 1. Modes 1 to 4 count as full rights even without full access. In mode 5 these widgets keep
  // their current state.
  const bool zablokowane = d.Tryb == 2 || d.Tryb == 3 || zapisy >= 1;
  const bool pelne = prawa_ == dmMain::DostepPelny || (d.Tryb >= 1 && d.Tryb <= 4);
  if (d.Tryb != 5) {
    for (QWidget* w : std::initializer_list<QWidget*>{RGprzeplyw, cbJednostka, edKod, RGrodzaj})
      w->setEnabled(pelne && !zablokowane);
    // The unit picker button follows the unit combo's state.
    btnJB->setEnabled(cbJednostka->isEnabled());
  }
  // 5.
  if (d.Poziom >= 1) {
    const int pod = z.connection()
                        .value(QStringLiteral("select Count(*) ZAPISY from KX_ZADANIA where ZAD_PARENT=:ZAD_PARENT "
                                              "and ZAD_PARENT<>0"),
                               {{QStringLiteral("ZAD_PARENT"), id}})
                        .toInt();
    slw_.MaPodrzedne = pod > 0;
    if (slw_.MaPodrzedne) RGprzeplyw->setEnabled(false);
  }
}

// Any error goes to Util::OznaczBlad with this tag.
void TfrmZadania::OdswiezZadaniaPodrzedne() {
  if (!dane_->Przygotowane) return;
  try {
    dane_->OdswiezZadaniaPodrzedne();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("fmZadania-OdswiezZadaniaPodrzedne-P6N4"));
  }
}

void TfrmZadania::btnGZAddClick() {
  db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
  // A task that is still being inserted is refused with a message before any membership is
  // written.
  if (z.state() == db::DatasetState::Insert) {
    gui::messageBox().show(QStringLiteral("Zpisz zadanie !!"), QStringLiteral("INFORMACJA"));
    return;
  }
  // Needs a current task and a selected free group.
  if (!z.isActive() || z.currentRow() < 0 || qryGrupyWolne_.currentRow() < 0) return;
  gui::runGuarded([&] {
    db::Connection& db = z.connection();
    // The membership takes the proposed range CzlonekOd–CzlonekDo, which by default runs from 1
    // January of the budget year to kKoniecWersji.
    db.execute(QStringLiteral("insert into KX_GRUPY_Z (ID_ZADANIA,ID_GRZ,DATA_OD,DATA_DO) values "
                              "(:ID_ZADANIA,:ID_GRZ,:DATA_OD,:DATA_DO)"),
               {{QStringLiteral("ID_ZADANIA"), z.fieldByName(QStringLiteral("ID_ZADANIA")).value()},
                {QStringLiteral("ID_GRZ"), qryGrupyWolne_.fieldByName(QStringLiteral("ID_GRZ")).value()},
                {QStringLiteral("DATA_OD"), dane_->CzlonekOd},
                {QStringLiteral("DATA_DO"), dane_->CzlonekDo}});
    // an assignment is saved at once, as every change of the dictionary
    db.commit();
    // The refresh moves the group from the free list to the assigned list.
    OdswiezSzczegoly();
  });
}

void TfrmZadania::btnGZDelClick() {
  db::SqlQuery& g = slw_.qryKX_GRZ;
  if (!g.isActive() || g.currentRow() < 0) return;
  gui::runGuarded([&] {
    // Removes the selected membership, then reloads both group lists.
    g.remove();
    OdswiezSzczegoly();
  });
}

void TfrmZadania::btnUsunPrzypisanieClick() {
  db::SqlQuery& p = slw_.qryZADANIA_POD;
  if (!p.isActive() || p.currentRow() < 0) return;
  gui::runGuarded([&] {
    // Detaches the selected sub-task by writing ZAD_PARENT 0 and committing at once. The reload
    // then drops it because of the ZAD_PARENT<>0 condition.
    p.edit();
    p.fieldByName(QStringLiteral("ZAD_PARENT")).setValue(0);
    p.post();
    p.connection().commit();
    OdswiezZadaniaPodrzedne();
    OdswiezSzczegoly();
  });
}

void TfrmZadania::btnJBClick() {
  const int jb = fmWybJed::WybierzJednostke(0);
  // A result of 0 or less counts as no choice and leaves the row untouched.
  if (jb <= 0) return;
  gui::runGuarded([&] {
    db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
    if (!z.isEditing()) z.edit();
    z.fieldByName(QStringLiteral("ID_JB")).setValue(jb);
  });
}

void TfrmZadania::btnParentClick() {
  db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
  const int id = z.isActive() && z.currentRow() >= 0 ? z.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger() : 0;
  // The current task id goes to the picker. A positive result becomes ZAD_PARENT and is located in
  // the parent list so the combo can show it.
  const int wybrane = fmStdT::WybierzZadanie(id);
  if (wybrane <= 0) return;
  gui::runGuarded([&] {
    if (!z.isEditing()) z.edit();
    z.fieldByName(QStringLiteral("ZAD_PARENT")).setValue(wybrane);
    slw_.qryZADANIA_PARENT.locate(QStringLiteral("ID_ZADANIA"), wybrane);
  });
  // The flow radios are disabled after any positive choice.
  RGprzeplyw->setEnabled(false);
}

// Writes ZAD_PARENT 0 on the current row. The flow radios are enabled again only with full access,
// whether or not there was a row.
void TfrmZadania::btnParentClearClick() {
  gui::runGuarded([this] {
    db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
    if (!z.isActive() || z.currentRow() < 0) return;
    if (!z.isEditing()) z.edit();
    z.fieldByName(QStringLiteral("ZAD_PARENT")).setValue(0);
  });
  RGprzeplyw->setEnabled(prawa_ == dmMain::DostepPelny);
}

// Posts a pending yearly edit and moves the years list to the chosen year. It then reopens
// qryKX_ZADANIA for that year and the current task, binding 0 when there is none.
void TfrmZadania::edRokChange() {
  gui::runGuarded([this] {
    db::SqlQuery& r = slw_.qryKX_ZADANIA;
    if (r.isActive() && r.isEditing()) r.post();
    // the before-scroll rule of the years posts as well; the task stays current
    slw_.qryLataB.locate(QStringLiteral("ROKB"), edRok->currentText());
    db::SqlQuery& z = slw_.qryKX_ZADANIA_GL;
    r.close();
    r.setParam(QStringLiteral("ROK"), edRok->currentText());
    r.setParam(QStringLiteral("ID_ZADANIA"),
               z.isActive() && z.currentRow() >= 0 ? z.fieldByName(QStringLiteral("ID_ZADANIA")).value() : QVariant(0));
    r.open();
  });
}
