/*
 * Shows a modal dialog for browsing and editing measurement documents and their tasks, goals,
 * measures and values, on top of a TdtmSprM data module held by reference. The first tab lists
 * documents with editors, navigators, approval, copying, export/import and a date filter; the
 * second shows the current document's tasks, goals, measures and dated values with an inline value
 * editor. The window registers callbacks in the module's Okno member so the module can ask it to
 * refresh controls, and clears them again in its destructor. fmSprM::PokazOkno opens the module,
 * sets the mode with UstawTryb before exec (FormShow reads Tryb), and releases the module after
 * the window is gone.
 */
#include "korvex/dictionaries/fmSprM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Klepsydra.h"
#include "common/Nawigator.h"
#include "common/SzybkieSzukanie_f.h"
#include "common/Util.h"
#include "common/UtilOkna.h"
#include "korvex/dictionaries/dmMiernikiEksportImport.h"
#include "korvex/dictionaries/dtmSprM.h"
#include "korvex/exchange/uImport.h"
#include "korvex/shell/AI_Date.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DatasetModel.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Points at the dialog only while fmSprM::PokazOkno is inside exec; it is null at every other
// time, so callers of fmSprM::Okno must check it.
TfrmSprM* g_oknoSprM = nullptr;

const QColor kZielonaSprM(192, 220, 192);
const QColor kNiebieskaSprM(202, 223, 247);
// Separator placed between the parts of each entry text in the task combo box.
const QString kSeparatorSprM = QStringLiteral("    \u2022    ");

// The click runs the member function through gui::runGuarded, and okno is cast to TfrmSprM without
// a check, so it must be one. Because okno is the connection context, the slot is dropped when the
// window is destroyed.
QPushButton* przyciskSprM(const QString& tekst, QWidget* rodzic, QWidget* okno, void (TfrmSprM::*akcja)()) {
  auto* b = new QPushButton(tekst, rodzic);
  QObject::connect(b, &QPushButton::clicked, okno, [okno, akcja] {
    gui::runGuarded([okno, akcja] { (static_cast<TfrmSprM*>(okno)->*akcja)(); });
  });
  return b;
}

// A null DATA_ZATW marks a document that is not approved: such a row keeps the default background
// and turns blue only when selected. An approved row is bright green, or a softer green while
// selected.
void kolorDokumentuSprM(db::Dataset& ds, gui::CellStyle& s) {
  if (ds.fieldByName(QStringLiteral("DATA_ZATW")).isNull()) {
    if (s.selected) s.background = kNiebieskaSprM;
  } else {
    s.background = s.selected ? kZielonaSprM : QColor(0, 255, 0);
  }
}

}  // namespace

// The widgets are built first because the callbacks below reach them. Every callback captures
// this, which is why the destructor resets dane_.Okno.
TfrmSprM::TfrmSprM(TdtmSprM& dane, QWidget* parent) : QDialog(parent), dane_(dane) {
  setObjectName(QStringLiteral("frmSprM"));
  setMinimumSize(719, 624);
  TrybAdministratora = Util::TrybAdministratora();
  Zbuduj();
  // DokumentOtwarty is refreshed from the module before SetEdProps, because SetEdProps reads it
  // through MoznaEdytowac.
  dane_.Okno.UstawKontrolki = [this] {
    DokumentOtwarty = dane_.DokumentOtwarty();
    SetEdProps();
  };
  dane_.Okno.UstawWartosc = [this] { UstawKontrolkiWartosci(); };
  dane_.Okno.PokazCeleIMierniki = [this](bool w) { zawartoscCele->setVisible(w); };
  dane_.Okno.NaNumer = [this] { edNumer->setFocus(); };
  // When tab 1 is already current, setCurrentIndex(1) would emit no currentChanged signal, so the
  // reload is done by calling ZmienStrone directly. Otherwise the tab change runs the handler
  // connected in Zbuduj.
  dane_.Okno.PrzejdzDoCeliIMiernikow = [this] {
    if (JvPageControl1->currentIndex() == 1)
      ZmienStrone(1);
    else
      JvPageControl1->setCurrentIndex(1);
  };
}

// Resets the callbacks so the data module, which outlives the window, never calls into a destroyed
// dialog.
TfrmSprM::~TfrmSprM() { dane_.Okno = {}; }

// Grid object names set here are the keys eventFilter uses to pick the column to stretch, so
// renaming a grid breaks that stretching.
void TfrmSprM::Zbuduj() {
  auto* glowny = new QVBoxLayout(this);
  lblNaglowek = new QLabel(this);
  glowny->addWidget(lblNaglowek);
  JvPageControl1 = new QTabWidget(this);
  glowny->addWidget(JvPageControl1, 1);

  // ---- "Dokumenty"
  stronaDokumenty = new QWidget(JvPageControl1);
  auto* ld = new QVBoxLayout(stronaDokumenty);
  panelKopiiPlanu = new QWidget(stronaDokumenty);
  auto* lkp = new QVBoxLayout(panelKopiiPlanu);
  lblPlany = new QLabel(QStringLiteral("Plan mierników"), panelKopiiPlanu);
  // This panel is shown only in mode 1 (see FormShow); its grid supplies the source row for the
  // copy.
  KopiaJakoProtokolPomiaruButton = przyciskSprM(QStringLiteral("Utwórz kopię dokumentu jako protokół pomiaru"), panelKopiiPlanu, this,
                                                &TfrmSprM::KopiaJakoProtokolPomiaruButtonClick);
  KopiaJakoProtokolPomiaruGrid = new gui::DbGrid(panelKopiiPlanu);
  KopiaJakoProtokolPomiaruGrid->setObjectName(QStringLiteral("KopiaJakoProtokolPomiaruGrid"));
  // The current row of PlanMiernikowQuery is the source document for
  // KopiaJakoProtokolPomiaruButtonClick.
  KopiaJakoProtokolPomiaruGrid->setDataset(&dane_.PlanMiernikowQuery);
  lkp->addWidget(lblPlany);
  lkp->addWidget(KopiaJakoProtokolPomiaruButton);
  lkp->addWidget(KopiaJakoProtokolPomiaruGrid);
  panelKopiiProtokolu = new QWidget(stronaDokumenty);
  auto* lkr = new QHBoxLayout(panelKopiiProtokolu);
  KopiaJakoPlanMiernikaButton = przyciskSprM(QStringLiteral("Utwórz kopię dokumentu jako plan miernika"), panelKopiiProtokolu, this,
                                             &TfrmSprM::KopiaJakoPlanMiernikaButtonClick);
  lkr->addWidget(KopiaJakoPlanMiernikaButton);
  lkr->addStretch();

  DokumentyGrid = new gui::DbGrid(stronaDokumenty);
  DokumentyGrid->setObjectName(QStringLiteral("DokumentyGrid"));
  DokumentyGrid->setDataset(&dane_.qrySprM);
  DokumentyGrid->setToolTip(QStringLiteral("F3 = Szukaj..."));
  // Both document grids get the same three columns and the approval colouring.
  for (gui::DbGrid* g : {DokumentyGrid, KopiaJakoProtokolPomiaruGrid}) {
    g->addColumn(QStringLiteral("NUMER_S"), QStringLiteral("Numer dokumentu"), 200);
    g->addColumn(QStringLiteral("DATA_S"), QStringLiteral("Data"), 90);
    g->addColumn(QStringLiteral("DATA_OD"), QStringLiteral("Obowiązuje od"), 90);
    g->setRowStyle(kolorDokumentuSprM);
  }
  KopiaJakoProtokolPomiaruGrid->setReadOnly(true);

  auto* panelDok = new QGroupBox(stronaDokumenty);
  auto* lpd = new QGridLayout(panelDok);
  edNumer = new gui::DbLineEdit(panelDok);
  edNumer->setField(&dane_.qrySprM, QStringLiteral("NUMER_S"));
  edDataS = new gui::DbDateEdit(panelDok);
  edDataS->setField(&dane_.qrySprM, QStringLiteral("DATA_S"));
  edDataOd = new gui::DbDateEdit(panelDok);
  edDataOd->setField(&dane_.qrySprM, QStringLiteral("DATA_OD"));
  lblZatwierdzony = new QLabel(QStringLiteral("ZATWIERDZONY"), panelDok);
  lblZatwierdzony->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  // One navigator only moves between documents; the second only saves or cancels the edit of the
  // current document.
  navDokumenty = new TNawigator(dane_.qrySprM, {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni},
                                panelDok);
  navDokumentEdycja = new TNawigator(dane_.qrySprM, {TNawigator::Zapisz, TNawigator::Anuluj}, panelDok);
  btnNewD = przyciskSprM(QStringLiteral("Nowy"), panelDok, this, &TfrmSprM::btnNewDClick);
  btnDelS = przyciskSprM(QStringLiteral("Usuń"), panelDok, this, &TfrmSprM::btnDelSClick);
  BtZatw = przyciskSprM(QStringLiteral("Zatwierdź"), panelDok, this, &TfrmSprM::BtZatwClick);
  btnOdtwierdz = przyciskSprM(QStringLiteral("Odtwierdź"), panelDok, this, &TfrmSprM::btnOdtwierdzClick);
  lpd->addWidget(new QLabel(QStringLiteral("Numer dokumentu"), panelDok), 0, 0);
  lpd->addWidget(edNumer, 0, 1, 1, 3);
  lpd->addWidget(new QLabel(QStringLiteral("Data dokumentu"), panelDok), 1, 0);
  lpd->addWidget(edDataS, 1, 1);
  lpd->addWidget(new QLabel(QStringLiteral("Obowiązuje od:"), panelDok), 1, 2);
  lpd->addWidget(edDataOd, 1, 3);
  lpd->addWidget(lblZatwierdzony, 2, 0);
  lpd->addWidget(navDokumenty, 2, 1);
  lpd->addWidget(navDokumentEdycja, 2, 2);
  auto* lprz = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{btnNewD, btnDelS, BtZatw, btnOdtwierdz}) lprz->addWidget(w);
  lpd->addLayout(lprz, 3, 0, 1, 4);

  auto* lwym = new QHBoxLayout;
  ButtonEksDok = przyciskSprM(QStringLiteral("Eksport"), stronaDokumenty, this, &TfrmSprM::ButtonEksDokClick);
  ButtonImpDok = przyciskSprM(QStringLiteral("Import"), stronaDokumenty, this, &TfrmSprM::ButtonImpDokClick);
  // The button is checkable; FiltrDatyButtonClick restores the previous checked state whenever the
  // filter cannot be applied.
  FiltrDatyButton = new QToolButton(stronaDokumenty);
  FiltrDatyButton->setText(QStringLiteral(" Filtruj wg okresu: "));
  FiltrDatyButton->setCheckable(true);
  connect(FiltrDatyButton, &QToolButton::clicked, this, [this] { gui::runGuarded([this] { FiltrDatyButtonClick(); }); });
  // The default period covers one calendar year.
  edFiltrOd = new QDateEdit(QDate(2000, 1, 1), stronaDokumenty);
  edFiltrDo = new QDateEdit(QDate(2000, 12, 31), stronaDokumenty);
  for (QDateEdit* e : {edFiltrOd, edFiltrDo}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
  }
  lwym->addWidget(ButtonEksDok);
  lwym->addWidget(ButtonImpDok);
  lwym->addStretch();
  lwym->addWidget(FiltrDatyButton);
  lwym->addWidget(edFiltrOd);
  lwym->addWidget(new QLabel(QStringLiteral(" - "), stronaDokumenty));
  lwym->addWidget(edFiltrDo);

  auto* gora = new QHBoxLayout;
  auto* lewa = new QVBoxLayout;
  lewa->addWidget(panelKopiiProtokolu);
  lewa->addWidget(DokumentyGrid, 1);
  gora->addLayout(lewa, 3);
  gora->addWidget(panelKopiiPlanu, 2);
  ld->addLayout(gora, 1);
  ld->addWidget(panelDok);
  ld->addLayout(lwym);
  JvPageControl1->addTab(stronaDokumenty, QStringLiteral("Dokumenty"));

  // ---- "Cele i mierniki..."
  stronaCele = new QWidget(JvPageControl1);
  auto* lc0 = new QVBoxLayout(stronaCele);
  zawartoscCele = new QWidget(stronaCele);
  lc0->addWidget(zawartoscCele);
  auto* lc = new QVBoxLayout(zawartoscCele);
  auto* grZad = new QGroupBox(QStringLiteral("Zadania"), zawartoscCele);
  auto* lz = new QVBoxLayout(grZad);
  ZadaniaGrid = new gui::DbGrid(grZad);
  ZadaniaGrid->setObjectName(QStringLiteral("ZadaniaGrid"));
  ZadaniaGrid->setDataset(&dane_.kbmListZad);
  ZadaniaGrid->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Jednostka"), 80);
  ZadaniaGrid->addColumn(QStringLiteral("KOD_Z"), QStringLiteral("Kod"), 90);
  ZadaniaGrid->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa zadania"), 300);
  ZadaniaGrid->setReadOnly(true);
  lz->addWidget(ZadaniaGrid);
  auto* lwyb = new QHBoxLayout;
  cmbKodyZ = new QComboBox(grZad);
  cmbKodyZ->setMaxVisibleItems(20);
  // QComboBox::activated fires only on a user choice, so refilling the list in WypelnijWyborZadan
  // does not reload the tasks.
  connect(cmbKodyZ, &QComboBox::activated, this, [this] { gui::runGuarded([this] { cmbKodyZClick(); }); });
  JBczyscButton = new QToolButton(grZad);
  JBczyscButton->setText(QStringLiteral("X"));
  JBczyscButton->setToolTip(QStringLiteral("Usuń wybór jednostki (nie filtruj wyboru zadań)"));
  connect(JBczyscButton, &QToolButton::clicked, this, [this] { gui::runGuarded([this] { JBczyscButtonClick(); }); });
  cmbZadania = new QComboBox(grZad);
  cmbZadania->setMaxVisibleItems(20);
  btnZadWnOK = przyciskSprM(QStringLiteral("Dodaj"), grZad, this, &TfrmSprM::btnZadWnOKClick);
  lwyb->addWidget(new QLabel(QStringLiteral("Kod jednostki"), grZad));
  lwyb->addWidget(cmbKodyZ);
  lwyb->addWidget(JBczyscButton);
  lwyb->addWidget(new QLabel(QStringLiteral("Nazwa zadania"), grZad));
  lwyb->addWidget(cmbZadania, 1);
  lwyb->addWidget(btnZadWnOK);
  lz->addLayout(lwyb);
  auto* lsz = new QHBoxLayout;
  edSzukajKod = new QLineEdit(grZad);
  edSzukajNazwa = new QLineEdit(grZad);
  ZadaniaSzukajKodButton = przyciskSprM(QStringLiteral("Szukaj kodu"), grZad, this, &TfrmSprM::ZadaniaSzukajKodButtonClick);
  ZadaniaSzukajNazwaButton = przyciskSprM(QStringLiteral("Szukaj nazwy"), grZad, this, &TfrmSprM::ZadaniaSzukajNazwaButtonClick);
  lsz->addWidget(new QLabel(QStringLiteral("Kod: "), grZad));
  lsz->addWidget(edSzukajKod);
  lsz->addWidget(ZadaniaSzukajKodButton);
  lsz->addWidget(new QLabel(QStringLiteral("Nazwa: "), grZad));
  lsz->addWidget(edSzukajNazwa);
  lsz->addWidget(ZadaniaSzukajNazwaButton);
  lz->addLayout(lsz);
  lc->addWidget(grZad, 2);

  auto* grCele = new QGroupBox(QStringLiteral("Cele"), zawartoscCele);
  auto* lce = new QHBoxLayout(grCele);
  CeleGrid = new gui::DbGrid(grCele);
  CeleGrid->setObjectName(QStringLiteral("CeleGrid"));
  CeleGrid->setDataset(&dane_.kbmListCel);
  CeleGrid->addColumn(QStringLiteral("CEL"), QStringLiteral("Cel"), 400);
  CeleGrid->setReadOnly(true);
  CeleFiltrButton = new QToolButton(grCele);
  CeleFiltrButton->setCheckable(true);
  // The \r\n sequences break the button caption into several lines.
  CeleFiltrButton->setText(QStringLiteral("Pokaż\r\ncele\r\ntylko\r\nprzypisane:"));
  CeleFiltrButton->setToolTip(QStringLiteral("Ukrywa cele nie posiadające wartości wprowadzonej dla bieżącego dokumentu."));
  connect(CeleFiltrButton, &QToolButton::clicked, this,
          [this] { gui::runGuarded([this] { dane_.UstawFiltrCeliDokumentu(CeleFiltrButton->isChecked()); }); });
  lce->addWidget(CeleGrid, 1);
  lce->addWidget(CeleFiltrButton);
  lc->addWidget(grCele, 1);

  auto* grMi = new QGroupBox(QStringLiteral("Mierniki"), zawartoscCele);
  auto* lmi = new QHBoxLayout(grMi);
  MiernikiGrid = new gui::DbGrid(grMi);
  MiernikiGrid->setObjectName(QStringLiteral("MiernikiGrid"));
  MiernikiGrid->setDataset(&dane_.kbmListMi);
  MiernikiGrid->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod miernika"), 90);
  MiernikiGrid->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa miernika"), 200);
  MiernikiGrid->addColumn(QStringLiteral("JMIARY"), QStringLiteral("Jedn. miary"), 70);
  MiernikiGrid->setReadOnly(true);
  lmi->addWidget(MiernikiGrid, 1);
  grpWartosci = new QGroupBox(grMi);
  auto* lw = new QVBoxLayout(grpWartosci);
  WartosciGrid = new gui::DbGrid(grpWartosci);
  WartosciGrid->setObjectName(QStringLiteral("WartosciGrid"));
  WartosciGrid->setDataset(&dane_.kbmListMiW);
  WartosciGrid->addColumn(QStringLiteral("RODZAJ"), QStringLiteral("Rodzaj"), 160);
  WartosciGrid->addColumn(QStringLiteral("WART"), QStringLiteral("Wartość"), 90);
  WartosciGrid->setReadOnly(true);
  // A value row is coloured green when its document is approved or when it belongs to a document
  // other than the current one (ID_SPRAW differs from IdDokumentu). Both colours used here are the
  // same pure green, so selection does not change such rows.
  WartosciGrid->setRowStyle([this](db::Dataset& ds, gui::CellStyle& s) {
    const int sp = ds.fieldByName(QStringLiteral("ID_SPRAW")).asInteger();
    if (!ds.fieldByName(QStringLiteral("DATA_ZATW")).isNull() || sp != dane_.IdDokumentu())
      s.background = s.selected ? QColor(Qt::green) : QColor(0, 255, 0);
  });
  lw->addWidget(WartosciGrid, 1);
  panelMenuWartosci = new QWidget(grpWartosci);
  auto* lmw = new QGridLayout(panelMenuWartosci);
  WartoscDodajButton = przyciskSprM(QStringLiteral("Dodaj"), panelMenuWartosci, this, &TfrmSprM::WartoscDodajButtonClick);
  WartoscZmienButton = przyciskSprM(QStringLiteral("Modyfikuj"), panelMenuWartosci, this, &TfrmSprM::WartoscZmienButtonClick);
  WartoscUsunButton = przyciskSprM(QStringLiteral("Usuń"), panelMenuWartosci, this, &TfrmSprM::WartoscUsunButtonClick);
  lblUwagi = new QLabel(panelMenuWartosci);
  UwagiDoWartosciEdit = new gui::DbLineEdit(panelMenuWartosci);
  UwagiDoWartosciEdit->setField(&dane_.kbmListMiW, QStringLiteral("UWAGI"));
  // The window filters focus events so eventFilter can set UwagiEdytowane when this editor gains
  // focus.
  UwagiDoWartosciEdit->installEventFilter(this);
  navUwagi = new TNawigator(dane_.kbmListMiW, {TNawigator::Zapisz, TNawigator::Anuluj}, panelMenuWartosci);
  lmw->addWidget(WartoscDodajButton, 0, 0);
  lmw->addWidget(WartoscZmienButton, 0, 1);
  lmw->addWidget(WartoscUsunButton, 0, 2);
  lmw->addWidget(lblUwagi, 1, 0);
  lmw->addWidget(UwagiDoWartosciEdit, 1, 1, 1, 2);
  lmw->addWidget(navUwagi, 1, 3);
  lw->addWidget(panelMenuWartosci);
  // The editor panel starts hidden; PokazEdytor always shows either it or the button panel, never
  // both.
  panelEdytora = new QWidget(grpWartosci);
  auto* led = new QFormLayout(panelEdytora);
  lblTypWartosci = new QLabel(panelEdytora);
  edDzien = new QLineEdit(panelEdytora);
  edDzien->setPlaceholderText(QStringLiteral("rrrr-mm-dd"));
  edWartosc = new QLineEdit(panelEdytora);
  edKwota = new QLineEdit(panelEdytora);
  cmbTakNie = new QComboBox(panelEdytora);
  cmbTakNie->addItems({QStringLiteral("TAK"), QStringLiteral("NIE")});
  lblUwagiEdytora = new QLabel(panelEdytora);
  edUwagiNowej = new QLineEdit(panelEdytora);
  edUwagiNowej->setMaxLength(512);
  WartoscZapiszButton = przyciskSprM(QStringLiteral("Zapisz"), panelEdytora, this, &TfrmSprM::WartoscZapiszButtonClick);
  WartoscAnulujButton = przyciskSprM(QStringLiteral("Anuluj"), panelEdytora, this, &TfrmSprM::WartoscAnulujButtonClick);
  led->addRow(QStringLiteral("Na dzień"), edDzien);
  auto* pole = new QHBoxLayout;
  pole->addWidget(edWartosc);
  pole->addWidget(edKwota);
  pole->addWidget(cmbTakNie);
  led->addRow(lblTypWartosci, pole);
  led->addRow(lblUwagiEdytora, edUwagiNowej);
  auto* lzap = new QHBoxLayout;
  lzap->addWidget(WartoscZapiszButton);
  lzap->addWidget(WartoscAnulujButton);
  led->addRow(lzap);
  lw->addWidget(panelEdytora);
  panelEdytora->hide();
  lmi->addWidget(grpWartosci, 1);
  lc->addWidget(grMi, 2);
  JvPageControl1->addTab(stronaCele, QStringLiteral("Cele i mierniki..."));
  // Choosing the current tab again is ignored. If ZmienStrone refuses or throws, ok stays false
  // and the old tab is restored with signals blocked, so this handler does not run a second time.
  connect(JvPageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == biezacaStrona_) return;
    bool ok = false;
    gui::runGuarded([&] { ok = ZmienStrone(i); });
    if (!ok) {
      const QSignalBlocker b(JvPageControl1);
      JvPageControl1->setCurrentIndex(biezacaStrona_);
    }
  });

  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  // Closing goes through closeEvent, which can keep the window open.
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::close);
  auto* ldol = new QHBoxLayout;
  ldol->addStretch();
  ldol->addWidget(btnZamknij);
  glowny->addLayout(ldol);

  // Every grid gets quick search and the window's event filter; the filter stretches one column on
  // resize.
  for (gui::DbGrid* g : {DokumentyGrid, KopiaJakoProtokolPomiaruGrid, ZadaniaGrid, CeleGrid, MiernikiGrid, WartosciGrid}) {
    SzybkieSzukanie_f::Podlacz(g);
    g->installEventFilter(this);
  }
}

// Mode 1 uses permission code P_BZpp and any other mode P_BZzz. This must run before the dialog is
// shown, because FormShow and WczytajUprawnienia read Tryb and KodUprawnienia.
void TfrmSprM::UstawTryb(int tryb) {
  Tryb = tryb;
  KodUprawnienia = tryb == 1 ? QStringLiteral("P_BZpp") : QStringLiteral("P_BZzz");
  dane_.Tryb = tryb;
}

// Mode 1 gets protocol captions and any other mode gets plan captions.
void TfrmSprM::UstawPodpisy() {
  const bool protokol = Tryb == 1;
  setWindowTitle(protokol ? QStringLiteral("Protokół pomiaru") : QStringLiteral("Plan mierników"));
  grpWartosci->setTitle(protokol ? QStringLiteral("Wykonanie na dzień") : QStringLiteral("Plan na dzień"));
  lblUwagi->setText(protokol ? QStringLiteral("Odchylenie") : QStringLiteral("Uwagi"));
  // Copies the text so the editor's remark label always matches the grid panel's label.
  lblUwagiEdytora->setText(lblUwagi->text());
  QFont f = lblPlany->font();
  f.setBold(true);
  lblPlany->setFont(f);
}

void TfrmSprM::WczytajUprawnienia() {
  // Changes are refused only when the level for KodUprawnienia equals 3; any other level allows
  // them.
  MoznaZmieniac = dmMain::Uprawnienie(KodUprawnienia) != 3;
  PoziomZatwierdzania = dmMain::Uprawnienie(QStringLiteral("P_BZzatw"));
  PoziomNowego = dmMain::Uprawnienie(QStringLiteral("P_BZnowy"));
  PoziomUsuwania = dmMain::Uprawnienie(QStringLiteral("P_BZusun"));
  // Creating, importing and both copy actions share one condition: changes allowed and the level
  // for new documents granted.
  const bool nowe = MoznaZmieniac && Przyznany(PoziomNowego);
  btnNewD->setEnabled(nowe);
  ButtonImpDok->setEnabled(nowe);
  KopiaJakoPlanMiernikaButton->setEnabled(nowe);
  KopiaJakoProtokolPomiaruButton->setEnabled(nowe);
}

bool TfrmSprM::MoznaEdytowac() { return DokumentOtwarty && MoznaZmieniac; }

void TfrmSprM::UstawEdycjeWartosci(bool mozna) {
  panelMenuWartosci->setEnabled(mozna);
  WartoscDodajButton->setEnabled(mozna);
  WartoscZmienButton->setEnabled(mozna);
  WartoscUsunButton->setEnabled(mozna);
  UstawEdycjeUwag(mozna);
  panelEdytora->setEnabled(mozna);
}

void TfrmSprM::UstawEdycjeUwag(bool mozna) {
  UwagiDoWartosciEdit->setReadOnly(!mozna);
  navUwagi->setEnabled(mozna);
}

// Recomputes the header and the enabled state of the document controls from DokumentOtwarty,
// MoznaZmieniac, the permission levels and the approval state, then refreshes the value controls
// as well.
void TfrmSprM::SetEdProps() {
  const bool e = MoznaEdytowac();
  const bool zatw = dane_.Zatwierdzony();
  QString n;
  // The header stays empty when the query is closed or has no rows; otherwise it shows the number,
  // the date as yyyy-MM-dd and, once approved, the approval date in words.
  if (dane_.qrySprM.isActive() && !dane_.qrySprM.isEmpty()) {
    n = QStringLiteral("Dokument nr  ") + dane_.qrySprM.fieldByName(QStringLiteral("NUMER_S")).asString() + QStringLiteral("  z dnia  ") +
        dane_.qrySprM.fieldByName(QStringLiteral("DATA_S")).asDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (zatw)
      n += QStringLiteral("   zatwierdzony ") + AI_Date::DataSlownie(dane_.qrySprM.fieldByName(QStringLiteral("DATA_ZATW")).asDate());
  }
  lblNaglowek->setText(n);
  lblZatwierdzony->setVisible(zatw);
  DokumentyGrid->setReadOnly(!e);
  for (QWidget* w : std::initializer_list<QWidget*>{edNumer, edDataS, edDataOd, navDokumentEdycja}) w->setEnabled(e);
  // Once a document is approved, the approve button is hidden and the withdraw button is shown.
  BtZatw->setVisible(!zatw);
  BtZatw->setEnabled(e && Przyznany(PoziomZatwierdzania));
  btnDelS->setEnabled(e && Przyznany(PoziomUsuwania));
  // withdrawal of an approval only in the hidden administrator mode
  btnOdtwierdz->setVisible(zatw);
  // Withdrawal needs all four conditions: administrator mode, an approved document, change rights
  // and the approval level.
  btnOdtwierdz->setEnabled(TrybAdministratora && zatw && MoznaZmieniac && Przyznany(PoziomZatwierdzania));
  for (QWidget* w : std::initializer_list<QWidget*>{cmbKodyZ, cmbZadania, btnZadWnOK}) w->setEnabled(e);
  // Clearing the unit makes sense only when a unit is chosen; OstatniaJednostka 0 means no unit.
  JBczyscButton->setEnabled(e && OstatniaJednostka != 0);
  UstawKontrolkiWartosci();
}

// Values can be edited only when the document is editable and the module allows writing to the
// unit (ZapisDoJednostki).
void TfrmSprM::UstawKontrolkiWartosci() {
  const bool mozna = MoznaEdytowac() && dane_.ZapisDoJednostki;
  UstawEdycjeWartosci(mozna);
  // Adding needs at least one row in both the measure list and the task list.
  WartoscDodajButton->setEnabled(mozna && !dane_.kbmListMi.isEmpty() && !dane_.kbmListZad.isEmpty());
  db::MemTable& w = dane_.kbmListMiW;
  const bool jest = !w.isEmpty();
  // Deleting needs a current value row whose DATA_M2 is not null.
  WartoscUsunButton->setEnabled(mozna && jest && !w.fieldByName(QStringLiteral("DATA_M2")).isNull());
  // Modify is shown only for rows whose RODZAJ starts with "Plan na d". It is not tied to mozna,
  // but the disabled panel still blocks it.
  WartoscZmienButton->setVisible(jest && w.fieldByName(QStringLiteral("RODZAJ")).asString().startsWith(QStringLiteral("Plan na d")));
  // UstawEdycjeWartosci above already set the remark state from mozna alone; this later call wins
  // and also requires a current value row.
  UstawEdycjeUwag(mozna && jest);
  const int typ = dane_.TypMiernika();
  // Index 0 is an empty label; labels exist only for types 1 to 5. For example, typ 4 gives
  // "Wartość (kwota)" and shows only edKwota.
  static const char* const etykiety[] = {"", "Wartość (opis)", "Wartość (TAK/NIE)", "Wartość (liczba naturalna)", "Wartość (kwota)",
                                         "Wartość (procent)"};
  lblTypWartosci->setText(typ >= 1 && typ <= 5 ? QString::fromUtf8(etykiety[typ]) : QString());
  // Types 0, 1 and 3 use the plain text field. A type outside 0 to 5 shows none of the three
  // inputs.
  edWartosc->setVisible(typ == 1 || typ == 3 || typ == 0);
  cmbTakNie->setVisible(typ == 2);
  edKwota->setVisible(typ == 4 || typ == 5);
}

// Runs on every show. DokumentOtwarty and the permissions are loaded before SetEdProps, because it
// reads both.
void TfrmSprM::FormShow() {
  // Mode 1 offers copying a plan as a protocol, and mode 2 offers copying the current document as
  // a plan.
  panelKopiiPlanu->setVisible(Tryb == 1);
  panelKopiiProtokolu->setVisible(Tryb == 2);
  DokumentOtwarty = dane_.DokumentOtwarty();
  WczytajUprawnienia();
  WypelnijWyborZadan();
  SetEdProps();
  zawartoscCele->setVisible(dane_.DokumentMaKlucz());
  DokumentyGrid->setFocus();
}

void TfrmSprM::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// Signals are blocked while the unit combo is refilled. Its first entry is blank with data 0,
// meaning no unit.
void TfrmSprM::WypelnijWyborZadan() {
  const QSignalBlocker b(cmbKodyZ);
  cmbKodyZ->clear();
  cmbKodyZ->addItem(QString(), 0);
  db::Dataset& jb = dane_.qryListJB1;
  if (jb.isActive())
    for (jb.first(); !jb.eof(); jb.next())
      cmbKodyZ->addItem(jb.fieldByName(QStringLiteral("KOD_JB")).asString(), jb.fieldByName(QStringLiteral("ID_JB")).asInteger());
  // findData gives -1 when the remembered unit is no longer listed, and qMax turns that into the
  // blank entry.
  cmbKodyZ->setCurrentIndex(qMax(0, cmbKodyZ->findData(OstatniaJednostka)));
  cmbZadania->clear();
  db::Dataset& z = dane_.qryListZadCB1;
  if (!z.isActive()) return;
  for (z.first(); !z.eof(); z.next()) {
    // The entry text holds the name, unit code, parent code and validity range joined by the
    // separator; administrator mode adds the two IDs.
    QString t = z.fieldByName(QStringLiteral("NAZWA")).asString() + kSeparatorSprM + QStringLiteral("JB:  ") +
                z.fieldByName(QStringLiteral("KOD_JB")).asString() + kSeparatorSprM + QStringLiteral("Nadrz:  ") +
                z.fieldByName(QStringLiteral("NADKOD_Z")).asString() + kSeparatorSprM +
                z.fieldByName(QStringLiteral("DATAH_OD")).asString() + QStringLiteral("÷") + z.fieldByName(QStringLiteral("DATAH_DO")).asString();
    if (TrybAdministratora)
      t += kSeparatorSprM + QStringLiteral("ID:  ") + z.fieldByName(QStringLiteral("ID_ZADANIA")).asString() + QLatin1Char('/') +
           z.fieldByName(QStringLiteral("ID_ZHIST")).asString();
    // The item data is the two-element list (ID_ZADANIA, ID_ZHIST) that btnZadWnOKClick uses to
    // find the row again.
    cmbZadania->addItem(z.fieldByName(QStringLiteral("KOD_Z")).asString() + QStringLiteral("  ") + t,
                        QVariantList{z.fieldByName(QStringLiteral("ID_ZADANIA")).value(), z.fieldByName(QStringLiteral("ID_ZHIST")).value()});
  }
}

// Hands the chosen unit to the module, reloads the task choice and refills both combos while the
// hourglass is shown.
void TfrmSprM::OdswiezWyborZadan() {
  TKlepsydra k;
  dane_.JednostkaWyboru = OstatniaJednostka;
  dane_.WczytajWyborZadan();
  WypelnijWyborZadan();
  JBczyscButton->setEnabled(MoznaEdytowac() && OstatniaJednostka != 0);
}

void TfrmSprM::cmbKodyZClick() {
  const int jb = cmbKodyZ->currentData().toInt();
  // Picking the unit that is already active does not reload anything.
  if (jb == OstatniaJednostka) return;
  OstatniaJednostka = jb;
  OdswiezWyborZadan();
}

void TfrmSprM::JBczyscButtonClick() {
  OstatniaJednostka = 0;
  OdswiezWyborZadan();
}

void TfrmSprM::btnZadWnOKClick() {
  const QVariantList k = cmbZadania->currentData().toList();
  // With an empty combo, currentData is invalid and converts to an empty list, so nothing is
  // added.
  if (k.size() != 2) return;
  // Positions qryListZadCB1 on the chosen task before DodajZadanie. If the row is gone, nothing is
  // added.
  if (!dane_.qryListZadCB1.locate(QStringLiteral("ID_ZADANIA;ID_ZHIST"), k)) return;
  dane_.DodajZadanie();
}

void TfrmSprM::ZadaniaSzukajKodButtonClick() {
  const QString t = edSzukajKod->text();
  // Text that is blank after trimming does not trigger a search. The kod search matches the whole
  // code, ignoring case.
  if (t.trimmed().isEmpty()) return;
  if (!dane_.kbmListZad.locate(QStringLiteral("KOD_Z"), t, db::LocateOption::CaseInsensitive))
    Util::KomunikatWgTytuluOkno(this, QStringLiteral("Nie znaleziono zadania z kodem \"%1\"").arg(t), QStringLiteral("INFORMACJA"));
}

void TfrmSprM::ZadaniaSzukajNazwaButtonClick() {
  const QString t = edSzukajNazwa->text();
  if (t.trimmed().isEmpty()) return;
  // Unlike the code search, a name matches on its beginning (PartialKey), ignoring case.
  if (!dane_.kbmListZad.locate(QStringLiteral("NAZWA"), t, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey))
    Util::KomunikatWgTytuluOkno(this, QStringLiteral("Nie znaleziono zadania o nazwie \"%1\"").arg(t), QStringLiteral("INFORMACJA"));
}

// ---- documents

void TfrmSprM::btnNewDClick() {
  // Does nothing while the current document's edit cannot be finished. DokumentOtwarty is set so
  // the editors are enabled for the new row.
  if (!dane_.ZakonczEdycjeDokumentu()) return;
  dane_.qrySprM.first();
  dane_.qrySprM.insert();
  DokumentOtwarty = true;
  SetEdProps();
  edNumer->setFocus();
}

void TfrmSprM::btnDelSClick() {
  if (!dane_.ZakonczEdycjeDokumentu()) return;
  // Only Yes deletes; No and Cancel both leave the document.
  if (gui::messageBox().show(QStringLiteral("UWAGA!\r\nCzy na pewno skasować ten dokument, spowoduje to również usunięcie wszystkich "
                                            "przypisanych wartości mierników?"),
                             QStringLiteral("PYTANIE"), gui::MsgButtons::YesNoCancel) != gui::MsgButton::Yes)
    return;
  dane_.UsunDokument();
  DokumentyGrid->setFocus();
}

void TfrmSprM::BtZatwClick() {
  if (!dane_.ZakonczEdycjeDokumentu()) return;
  // Approval stores the current session user's ID.
  if (gui::messageBox().show(QStringLiteral("UWAGA! Operacja zatwierdzaania jest nieodwracalna!.\r\nDokumentu zatwierdzonego nie będzie "
                                            "można edytować!\r\nCzy kontynuować?"),
                             QStringLiteral("PYTANIE"), gui::MsgButtons::YesNoCancel) != gui::MsgButton::Yes)
    return;
  dane_.ZatwierdzDokument(Sesja().UserID);
}

void TfrmSprM::btnOdtwierdzClick() {
  // Repeats the enabled check, because the slot can also be reached without the button being
  // clickable.
  if (!btnOdtwierdz->isEnabled()) return;
  dane_.OdtwierdzDokument();
}

void TfrmSprM::KopiaJakoPlanMiernikaButtonClick() {
  // Copies the current document under a new ID taken from generator GEN_KX. The last argument 2 is
  // the same number as the mode that shows plan captions.
  if (!dane_.ZakonczEdycjeDokumentu() || !dane_.DokumentMaKlucz()) return;
  const int zrodlo = dane_.IdDokumentu();
  dane_.KopiujDokument(zrodlo, int(Util::NastepnaWartoscGeneratora(QStringLiteral("GEN_KX"))), 2);
}

void TfrmSprM::KopiaJakoProtokolPomiaruButtonClick() {
  // The source here is the selected row of the plan grid, not the current document. Nothing
  // happens if that grid is empty.
  if (!dane_.ZakonczEdycjeDokumentu() || dane_.PlanMiernikowQuery.isEmpty()) return;
  const int zrodlo = dane_.PlanMiernikowQuery.fieldByName(QStringLiteral("ID_SPRAW")).asInteger();
  dane_.KopiujDokument(zrodlo, int(Util::NastepnaWartoscGeneratora(QStringLiteral("GEN_KX"))), 1);
}

void TfrmSprM::ButtonEksDokClick() {
  if (!dane_.ZakonczEdycjeDokumentu() || !dane_.DokumentMaKlucz()) return;
  // The exchange object is created on the main connection. Its default file name is built from the
  // document number, passed to uImport::NazwaPliku with a limit of 256.
  TdtmMiernikiEksportImport m(GlownyModulDanych().DB);
  m.Okno = this;
  m.DomyslnaNazwaPliku =
      QStringLiteral("Mierniki_Dokument_") + uImport::NazwaPliku(dane_.qrySprM.fieldByName(QStringLiteral("NUMER_S")).asString(), 256);
  // PrzygotujWymiane is optional and, when set, can adjust the exchange object before use.
  if (PrzygotujWymiane) PrzygotujWymiane(m);
  m.EksportujDokument(dane_.IdDokumentu());
  DokumentyGrid->setFocus();
}

void TfrmSprM::ButtonImpDokClick() {
  if (!dane_.ZakonczEdycjeDokumentu()) return;
  {
    // The inner scope destroys the import object before the commit and the refreshes.
    TdtmMiernikiEksportImport m(GlownyModulDanych().DB);
    m.Okno = this;
    if (PrzygotujWymiane) PrzygotujWymiane(m);
    m.ImportujDokument(QString());
  }
  GlownyModulDanych().DB.commit();
  dane_.refreshZadaniaCeleMieniki();
  // In mode 1 the plan grid is refreshed as well, since an import may add a plan.
  if (Tryb == 1) dane_.PlanMiernikowQuery.refresh();
  DokumentyGrid->setFocus();
}

void TfrmSprM::FiltrDatyButtonClick() {
  // The checked state has already toggled when this runs, so every early return has to set it back
  // itself.
  const bool wlacz = FiltrDatyButton->isChecked();
  if (!dane_.ZakonczEdycjeDokumentu()) {
    FiltrDatyButton->setChecked(!wlacz);
    return;
  }
  const QDate od = edFiltrOd->date(), doD = edFiltrDo->date();
  // Invalid dates or an end before the start switch the filter off instead of applying it.
  if (!od.isValid() || !doD.isValid() || doD < od) {
    FiltrDatyButton->setChecked(false);
    gui::messageBox().show(QStringLiteral("Nieprawidłowe daty okresu filtrowania!"), QStringLiteral("BŁĄD - daty okresu filtrowania"),
                           gui::MsgIcon::Warning);
    return;
  }
  try {
    dane_.UstawFiltrOkresu(wlacz, od, doD);
  } catch (const SilentAbort&) {
    FiltrDatyButton->setChecked(!wlacz);
    return;
  }
  // While the filter is on, the dates are locked and shown red so the active period stays visible.
  for (QDateEdit* e : {edFiltrOd, edFiltrDo}) {
    e->setReadOnly(wlacz);
    e->setStyleSheet(wlacz ? QStringLiteral("background: red") : QString());
  }
}

// ---- values

void TfrmSprM::PokazEdytor(bool pokaz) {
  panelEdytora->setVisible(pokaz);
  panelMenuWartosci->setVisible(!pokaz);
}

void TfrmSprM::WartoscDodajButtonClick() {
  PokazEdytor(true);
  edDzien->clear();
  edWartosc->clear();
  edKwota->clear();
  edUwagiNowej->clear();
  // Index 1 is "NIE", the default answer for a new TAK/NIE value.
  cmbTakNie->setCurrentIndex(1);
  // This flag selects save mode 1 (add) instead of 2 (modify) in WartoscZapiszButtonClick.
  DodawanieWartosci = true;
}

void TfrmSprM::WartoscZmienButtonClick() {
  db::MemTable& w = dane_.kbmListMiW;
  if (w.isEmpty()) return;
  PokazEdytor(true);
  edDzien->setText(w.fieldByName(QStringLiteral("DATA_M")).asDate().toString(QStringLiteral("yyyy-MM-dd")));
  const QString wart = w.fieldByName(QStringLiteral("WART")).asString();
  edWartosc->setText(wart);
  // The value goes into both text fields because only the field matching the measure type is
  // visible.
  edKwota->setText(wart);
  cmbTakNie->setCurrentText(wart == QStringLiteral("TAK") ? QStringLiteral("TAK") : QStringLiteral("NIE"));
  edUwagiNowej->setText(w.fieldByName(QStringLiteral("UWAGI")).asString());
  DodawanieWartosci = false;
}

void TfrmSprM::WartoscAnulujButtonClick() { PokazEdytor(false); }

void TfrmSprM::WartoscZapiszButtonClick() {
  const int typ = dane_.TypMiernika();
  // Types 4 and 5 read the amount field and the others read the plain field; the TAK/NIE choice is
  // always passed along.
  TWartoscEdytora w{edDzien->text(), typ == 4 || typ == 5 ? edKwota->text() : edWartosc->text(), cmbTakNie->currentText(),
                    edUwagiNowej->text()};
  // the editor stays open on a refusal, so the typed value is not lost
  if (dane_.ZapiszWartosc(DodawanieWartosci ? 1 : 2, w)) PokazEdytor(false);
}

void TfrmSprM::WartoscUsunButtonClick() { dane_.UsunWartosc(); }

// Leaving tab 1 always ends value editing. Leaving tab 0 for another tab is refused, keeping the
// old tab, while the document edit cannot be finished.
bool TfrmSprM::ZmienStrone(int strona) {
  if (biezacaStrona_ == 1) dane_.ZakonczEdycjeWartosci();
  if (biezacaStrona_ == 0 && strona != 0 && !dane_.ZakonczEdycjeDokumentu()) return false;
  // After a successful switch the remark flag, search fields and editor are reset, and the
  // document's tasks are reloaded.
  dane_.UwagiEdytowane = false;
  biezacaStrona_ = strona;
  edSzukajKod->clear();
  edSzukajNazwa->clear();
  PokazEdytor(false);
  dane_.WczytajZadaniaDokumentu();
  zawartoscCele->setVisible(dane_.DokumentMaKlucz());
  return true;
}

// ---- closing

void TfrmSprM::closeEvent(QCloseEvent* e) {
  // ok becomes true only if the lambda reaches its end; a refusal or a caught exception leaves it
  // false, and the window stays open.
  bool ok = false;
  gui::runGuarded([&] {
    if (!dane_.ZakonczEdycjeDokumentu()) return;
    dane_.ZakonczEdycjeWartosci();
    dane_.UwagiEdytowane = false;
    ok = true;
  });
  if (ok)
    e->accept();
  else
    e->ignore();
}

// Escape and other rejects go through close, so closeEvent's checks always apply.
void TfrmSprM::reject() { close(); }

bool TfrmSprM::eventFilter(QObject* o, QEvent* e) {
  // Marks the remarks as being edited as soon as the field gains focus.
  if (o == UwagiDoWartosciEdit && e->type() == QEvent::FocusIn) dane_.UwagiEdytowane = true;
  if (e->type() == QEvent::Resize) {
    // one column of each grid takes the free width
    static const std::pair<const char*, const char*> rozciagane[] = {
        {"DokumentyGrid", "NUMER_S"}, {"KopiaJakoProtokolPomiaruGrid", "NUMER_S"}, {"ZadaniaGrid", "NAZWA"},
        {"CeleGrid", "CEL"},          {"MiernikiGrid", "NAZWA"},                   {"WartosciGrid", "RODZAJ"}};
    // Grids are matched by object name, so only the six names listed here get a stretched column.
    for (const auto& [siatka, pole] : rozciagane)
      if (o->objectName() == QLatin1String(siatka)) {
        // after the grid has laid its viewport out at the new size
        QPointer<gui::DbGrid> g = static_cast<gui::DbGrid*>(o);
        const QString p = QLatin1String(pole);
        QMetaObject::invokeMethod(
            this, [g, p] { if (g) Util::RozciagnijKolumne(g, p); }, Qt::QueuedConnection);
      }
  }
  // The event is always passed on, so filtering never consumes it.
  return QDialog::eventFilter(o, e);
}

// ---- entry

namespace fmSprM {

TfrmSprM* Okno() { return g_oknoSprM; }

// Scope guards run in reverse order: first the global pointer is cleared, then the dialog is
// destroyed and resets the callbacks, and only then are the module's data released.
void PokazOkno(int tryb) {
  dmSprM::OtworzDtmSprM(tryb);
  // the module goes with the window: nothing of it may outlive the core connection
  const auto zwolnienie = qScopeGuard([] { ZwolnijDane(); });
  // The dialog's parent is the session window's parent window when a session window exists,
  // otherwise none.
  TfrmSprM o(*dtmSprM(), Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  g_oknoSprM = &o;
  const auto odlacz = qScopeGuard([] { g_oknoSprM = nullptr; });
  o.UstawTryb(tryb);
  o.UstawPodpisy();
  // exec blocks until the dialog closes, so the guards above run only after the user is done.
  o.exec();
}

void ZwolnijDane() { dmSprM::ZwolnijDtmSprM(); }

}  // namespace fmSprM
