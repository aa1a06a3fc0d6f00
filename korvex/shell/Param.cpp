/*
 * Implements the "Parametry" settings dialog and the Param helpers that other code uses to read
 * the schedule breakdown stored in CONF. The constructor builds every widget through budujWidok
 * and reads a few CONF codes. On first show, FormShow fills the boxes from CONF, from the
 * TParamsKX ini object and from the two identity datasets that the ZbioryJST provider hands over.
 * btnZapiszClick writes the CONF rows and commits them together, then copies the boxes back into
 * TParamsKX and saves it; the PlanGy box is committed on its own at each click. FormClose runs
 * once, from done or from the destructor, and posts any pending identity edit before it closes
 * both datasets.
 */
#include "korvex/shell/Param.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "korvex/shell/Main.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbLineEdit.h"

namespace Param {

// FormShow calls this provider. When it is empty, or returns null pointers, the dialog disables
// the identity tab instead of touching the datasets.
std::function<TZbioryJST()> ZbioryJST;

// The array position is the breakdown index, stored as PARNUM of CONF HKlB and used as the radio
// button id, so reordering entries changes the meaning of saved rows. Each field list starts with
// ';' so it can be appended straight after "PRZEPLYW". The long and short lists differ only in
// ROZDZIAL against ROZDZ. The last entry is empty, so the result is plain "PRZEPLYW".
const std::array<TPodzialka, 7> Podzialki = {{
    {u"dział, rozdział, paragraf, zadanie", u";DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA",
     u";DZIAL;ROZDZ;PAR;PAR4;ID_ZADANIA"},
    {u"dział, rozdział, paragraf", u";DZIAL;ROZDZIAL;PAR;PAR4", u";DZIAL;ROZDZ;PAR;PAR4"},
    {u"dział, rozdział", u";DZIAL;ROZDZIAL", u";DZIAL;ROZDZ"},
    {u"dział", u";DZIAL", u";DZIAL"},
    {u"zadanie", u";ID_ZADANIA", u";ID_ZADANIA"},
    {u"paragraf", u";PAR;PAR4", u";PAR;PAR4"},
    {u"jedna kwota dla jednostki", u"", u""},
}};

// With no data module the sentinel -1 is used. Any value outside 0..6 falls back to 0: for
// example, a stored 7 gives 0 and a stored 3 gives 3. Callers can therefore index Podzialki
// without a check.
int PodzialkaHarmonogramow() {
  TdtmMain* m = dtmMain();
  const int n = m ? m->ConfLiczba(QStringLiteral("HKlB")) : -1;
  return n >= 0 && n < int(Podzialki.size()) ? n : 0;
}

QString PolaPodzialki() {
  // For example, with breakdown index 2 the result is "PRZEPLYW;DZIAL;ROZDZIAL".
  return QStringLiteral("PRZEPLYW") + QString::fromUtf16(Podzialki[size_t(PodzialkaHarmonogramow())].pola);
}

QString PolaPodzialkiKrotkie() {
  // For the same index 2 the short form gives "PRZEPLYW;DZIAL;ROZDZ".
  return QStringLiteral("PRZEPLYW") + QString::fromUtf16(Podzialki[size_t(PodzialkaHarmonogramow())].polaKrotkie);
}

// The match is exact and case-sensitive: "DZIAL" is true, "dzial" and "ROZDZ" are false. The list
// is built once, on the first call.
bool JestPolemKlasyfikacji(const QString& pole) {
  static const QStringList pola = {QStringLiteral("DZIAL"), QStringLiteral("ROZDZIAL"),   QStringLiteral("PAR"),
                                   QStringLiteral("PAR4"),  QStringLiteral("ID_ZADANIA"), QStringLiteral("PRZEPLYW")};
  return pola.contains(pole);
}

// Element 0 of the split is the text before the first '/', so levels come from elements 1..4. For
// example, "/Rok budżetowy/Brak/Własny/Kod jednostki" fills all four levels. "/a/b" gives "a",
// "b", "", "". In "/a/b/c/d/e" the "e" is dropped. Text with no '/' yields four empty levels.
std::array<QString, 4> PoziomyFolderu(const QString& schemat) {
  std::array<QString, 4> poziomy;
  const QStringList czesci = schemat.split(u'/');
  for (int i = 0; i < 4 && i + 1 < czesci.size(); ++i) poziomy[size_t(i)] = czesci[i + 1];
  return poziomy;
}

// The dialog lives on the stack, so its destructor, and through it FormClose, runs even when exec
// throws. The exception is only marked, never rethrown.
void PokazParametry() {
  try {
    TfrmParams okno(MainForm());
    okno.exec();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Param-PokazParametry-T3J6"));
  }
}

}  // namespace Param

// These captions are the exact texts written into the ini FTPFolder scheme and matched back with
// indexOf on load. Renaming one makes stored schemes fall back to index 0 ("Brak"). "Własny" is
// also the text that ustawPoziomyFTP compares to show the custom-name fields.
const QStringList TfrmParams::PoziomyFTP = {QStringLiteral("Brak"), QStringLiteral("Rok budżetowy"),
                                            QStringLiteral("Typ uchwaly"), QStringLiteral("Kod jednostki"),
                                            QStringLiteral("Własny")};

namespace {

// This is the OPIS written with the PlanGy row, both when the constructor creates a missing row
// and on each click.
const QString kOpisPlanGy = QStringLiteral("mantis #7039,#7041: Podziałka: paragrafy grupujące");

// Creates a checkbox with the given parent and caption and appends it to the layout. The pointer
// is returned so the caller can keep it in a member.
QCheckBox* pole(QWidget* rodzic, QLayout* uklad, const QString& opis) {
  auto* c = new QCheckBox(opis, rodzic);
  uklad->addWidget(c);
  return c;
}

// Chooses entry 4 of SlowaUchwalDecyzji, or entry 5 when TrybDokumentow is 1. The result is put
// into two checkbox captions in FormShow.
QString slowoDokumentu() { return uConstSlw::SlowaUchwalDecyzji[size_t(4 + (dmMain::TrybDokumentow == 1 ? 1 : 0))]; }

}  // namespace

// The widgets must exist before any box is set, so budujWidok runs first. Only UsrCap, ZapHVO,
// UchTmp and PlanGy are read here; a CONF value of 1 means checked. The remaining boxes are filled
// in FormShow.
TfrmParams::TfrmParams(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmParams"));
  setWindowTitle(QStringLiteral("Parametry"));
  budujWidok();
  try {
    ParamsKX();
    TdtmMain& m = GlownyModulDanych();
    cbUsrCap->setChecked(m.ConfLiczba(QStringLiteral("UsrCap")) == 1);
    cbZapHVO->setChecked(m.ConfLiczba(QStringLiteral("ZapHVO")) == 1);
    cbUchTmp->setChecked(m.ConfLiczba(QStringLiteral("UchTmp")) == 1);
    const int planGy = m.ConfLiczba(QStringLiteral("PlanGy"));
    // A negative PlanGy value is taken as an absent row. The row is created with PARNUM 0 and
    // committed at once, so the box starts unchecked and later clicks find a row to update.
    if (planGy < 0) {
      m.DB.execute(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARNUM) values ('PlanGy', 0, :OPIS, 0)"),
                   {{QStringLiteral("OPIS"), kOpisPlanGy}});
      m.DB.commit();
    }
    // The box is set without running its click handler, so opening the dialog does not write
    // PlanGy back.
    Util::ZaznaczBezZdarzenia(cbPlanGy, planGy == 1);
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Param-FormCreate-Y5C1"));
  }
}

// FormClose is skipped when done has already run it. Any exception is swallowed so that none
// leaves the destructor.
TfrmParams::~TfrmParams() {
  if (!zamkniety_) {
    try {
      FormClose();
    } catch (...) {
    }
  }
}

// Builds the widget tree only and reads no data. There are three top tabs: global CONF settings,
// local ini settings with sub-tabs, and the local government identity. The member pointers set
// here are used by every other method, and each widget is owned through its Qt parent or layout.
void TfrmParams::budujWidok() {
  auto* glowny = new QVBoxLayout(this);
  pcParametry = new QTabWidget(this);
  glowny->addWidget(pcParametry);

  // ---- global parameters (CONF)
  auto* tsGlobalne = new QWidget;
  auto* g = new QVBoxLayout(tsGlobalne);
  cbUsrCap = pole(tsGlobalne, g, QStringLiteral("Identyfikator użytkownika WIELKIMI literami"));
  cbZapHVO =
      pole(tsGlobalne, g,
           QStringLiteral("Dodanie wersji ostatecznej harmonogramu do informacji w zapotrzebowaniach i przelewach"));
  rgHKlB = new QGroupBox(QStringLiteral("Podziałka klasyfikacyjna w harmonogramach: "), tsGlobalne);
  auto* h = new QVBoxLayout(rgHKlB);
  // Button ids equal Podzialki indexes, so checkedId() is directly the PARNUM that is saved.
  bgHKlB = new QButtonGroup(this);
  for (int i = 0; i < int(Param::Podzialki.size()); ++i) {
    auto* r = new QRadioButton(QString::fromUtf16(Param::Podzialki[size_t(i)].opis), rgHKlB);
    bgHKlB->addButton(r, i);
    h->addWidget(r);
  }
  g->addWidget(rgHKlB);
  cbWnZad = pole(tsGlobalne, g, QStringLiteral("Wniosek  o  zmianę zadania"));
  cbBlkMin = pole(tsGlobalne, g, QStringLiteral("Blokuj wprowadzenie ujemnych wartości planu"));
  rgZPoz = new QGroupBox(QStringLiteral("Układ zadań:"), tsGlobalne);
  auto* z = new QVBoxLayout(rgZPoz);
  // Ids 0..2 are the ZPoz PARNUM values read in FormShow and written in btnZapiszClick.
  bgZPoz = new QButtonGroup(this);
  const QStringList uklady = {QStringLiteral("Zadanie nadrzędne, Zadanie"),
                              QStringLiteral("Zadanie, Podzadanie, Działanie"),
                              QStringLiteral("Zadanie, Podzadanie, Działanie, Poddziałanie")};
  for (int i = 0; i < uklady.size(); ++i) {
    auto* r = new QRadioButton(uklady[i], rgZPoz);
    bgZPoz->addButton(r, i);
    z->addWidget(r);
  }
  g->addWidget(rgZPoz);
  cbZrPozBudz = pole(tsGlobalne, g, QStringLiteral("Występowanie źródeł pozabudżetowych"));
  cbZ_AllW = pole(tsGlobalne, g, QStringLiteral("Zezwól na stosowanie zadań WSZYSTKICH jednostek na wnioskach i BJ"));
  cbPEdL = pole(tsGlobalne, g, QStringLiteral("Blokada edycji limitów wydatków dla roku bieżącego"));
  cbZadCtrD = pole(tsGlobalne, g, QStringLiteral("Wymagane zadanie (BJ,Wn) - Dochody"));
  cbZadCtrW = pole(tsGlobalne, g, QStringLiteral("Wydatki"));
  cbInpGr = pole(tsGlobalne, g, QStringLiteral("Wmioski i budżet w groszach"));
  cbEWHARM = pole(tsGlobalne, g, QStringLiteral("Edycja wcześniejszych miesięcy Harmonogramu"));
  cbPlanGy = pole(tsGlobalne, g,
                  QStringLiteral("Podziałka klasyfikacyjna planowania ze specjalnymi paragrafami grupującymi "
                                 "(tzw. ''grupoparagrafami'')"));
  cbPlanGy->setToolTip(
      QStringLiteral("Decyduje, czy eksport grup paragrafów o kodach od 1100 do 1810 jest "
                     "dostępny i jak rejestr zaangażowania sprawdza wolne środki grup paragrafów."));
  // clicked fires only on user action, and the choice is committed immediately rather than waiting
  // for "Zapisz parametry".
  connect(cbPlanGy, &QCheckBox::clicked, this, [this] { cbPlanGyClick(); });
  g->addStretch();
  auto* przewijanie = new QScrollArea;
  przewijanie->setWidget(tsGlobalne);
  przewijanie->setWidgetResizable(true);
  pcParametry->addTab(przewijanie, QStringLiteral("Parametry globalne"));

  // ---- local parameters (this workstation's ini)
  auto* pcLokalne = new QTabWidget;
  pcParametry->addTab(pcLokalne, QStringLiteral("Parametry lokalne"));

  auto* tsKatalogi = new QWidget;
  auto* k = new QVBoxLayout(tsKatalogi);
  auto* gbKatalogi = new QGroupBox(QStringLiteral("Katalogi programu"), tsKatalogi);
  auto* kg = new QGridLayout(gbKatalogi);
  edExportDir = new QLineEdit(gbKatalogi);
  btnExportDir = new QPushButton(QStringLiteral("..."), gbKatalogi);
  kg->addWidget(new QLabel(QStringLiteral("Katalog eksportu"), gbKatalogi), 0, 0);
  kg->addWidget(edExportDir, 0, 1);
  kg->addWidget(btnExportDir, 0, 2);
  lblBestiaDir = new QLabel(QStringLiteral("Katalog eksportu\ndo systemu  Bestia"), gbKatalogi);
  edBestiaDir = new QLineEdit(gbKatalogi);
  btnBestiaDir = new QPushButton(QStringLiteral("..."), gbKatalogi);
  kg->addWidget(lblBestiaDir, 1, 0);
  kg->addWidget(edBestiaDir, 1, 1);
  kg->addWidget(btnBestiaDir, 1, 2);
  k->addWidget(gbKatalogi);
  // textEdited fires only for typing, not for the setText calls in FormShow, so loading does not
  // write the folders back into TParamsKX.
  connect(edExportDir, &QLineEdit::textEdited, this, [this] { folderZmieniony(edExportDir, &TParamsKX::ExportDir); });
  connect(edBestiaDir, &QLineEdit::textEdited, this, [this] { folderZmieniony(edBestiaDir, &TParamsKX::BestiaDir); });
  connect(btnExportDir, &QPushButton::clicked, this, [this] { wybierzFolder(edExportDir, &TParamsKX::ExportDir); });
  connect(btnBestiaDir, &QPushButton::clicked, this, [this] { wybierzFolder(edBestiaDir, &TParamsKX::BestiaDir); });

  pnlFTP = new QWidget(tsKatalogi);
  auto* f = new QGridLayout(pnlFTP);
  f->addWidget(new QLabel(QStringLiteral("Domyślny katalog  serwera FTP"), pnlFTP), 0, 0, 1, 8);
  // In each of the four grid columns, column 2i holds the "/" separator and column 2i+1 stacks the
  // level combo, the custom-name label and the custom-name edit.
  for (int i = 0; i < 4; ++i) {
    f->addWidget(new QLabel(QStringLiteral("/"), pnlFTP), 1, 2 * i);
    cbPoziomFTP[size_t(i)] = new QComboBox(pnlFTP);
    cbPoziomFTP[size_t(i)]->addItems(PoziomyFTP);
    f->addWidget(cbPoziomFTP[size_t(i)], 1, 2 * i + 1);
    lblWlasnyFTP[size_t(i)] = new QLabel(QStringLiteral("Własna nazwa"), pnlFTP);
    edWlasnyFTP[size_t(i)] = new QLineEdit(pnlFTP);
    f->addWidget(lblWlasnyFTP[size_t(i)], 2, 2 * i + 1);
    f->addWidget(edWlasnyFTP[size_t(i)], 3, 2 * i + 1);
    // This also fires when FormShow sets the index, which only refreshes the custom-name
    // visibility.
    connect(cbPoziomFTP[size_t(i)], &QComboBox::currentIndexChanged, this, [this] { ustawPoziomyFTP(); });
  }
  f->addWidget(new QLabel(QStringLiteral("Katalog nadrzędny serwera FTP"), pnlFTP), 4, 0, 1, 8);
  edFTPFolderRoot = new QLineEdit(pnlFTP);
  f->addWidget(edFTPFolderRoot, 5, 0, 1, 8);
  k->addWidget(pnlFTP);
  k->addStretch();
  pcLokalne->addTab(tsKatalogi, QStringLiteral("Katalogi"));
  // Every combo starts at index 0 ("Brak"), so this hides all custom-name fields at first.
  ustawPoziomyFTP();

  auto* tsEdycja = new QWidget;
  auto* e = new QVBoxLayout(tsEdycja);
  auto* gbEdycja = new QGroupBox(QStringLiteral("Edycja danych pozycji planu"), tsEdycja);
  auto* ge = new QVBoxLayout(gbEdycja);
  cbWymRozdzial = pole(gbEdycja, ge, QStringLiteral("Wymagany rozdział"));
  cbWymDzial = pole(gbEdycja, ge, QStringLiteral("Wymagany dział"));
  cbWymPar = pole(gbEdycja, ge, QStringLiteral("Wymagany paragraf"));
  cbWymPar4 = pole(gbEdycja, ge, QStringLiteral("Wymagana 4 cyfra paragr."));
  cbPrzepDR = pole(gbEdycja, ge, QStringLiteral("Przepisywanie Dział, Rozdział"));
  cbEnterNew = pole(gbEdycja, ge, QStringLiteral("Nowy wpis klawiszem Enter na ostatnim polu"));
  // The box is hidden but still listed in lokalne_, so its ini value is loaded and saved
  // unchanged.
  cbEnterNew->setVisible(false);
  e->addWidget(gbEdycja);
  cbPobUmZZaa = pole(tsEdycja, e, QStringLiteral("Pobieraj umowy z zaangażowania"));
  e->addStretch();
  pcLokalne->addTab(tsEdycja, QStringLiteral("Edycja Danych"));

  auto* tsKomunikacja = new QWidget;
  auto* c = new QVBoxLayout(tsKomunikacja);
  auto* gbUzgadnianie = new QGroupBox(QStringLiteral("Uzgadnianie"), tsKomunikacja);
  auto* gu = new QVBoxLayout(gbUzgadnianie);
  cbRozJedRegon = pole(gbUzgadnianie, gu, QStringLiteral("Rozp.  Jednstek Budżetowych na podstawie kodu REGON"));
  // The caption is left empty here; FormShow sets it once the document word is known. The same
  // applies to cbEksportKolejnoscBestia below.
  cbRozUchwNazw = pole(gbUzgadnianie, gu, QString());
  cbRozZadKod = pole(gbUzgadnianie, gu, QStringLiteral("Rozp.  Zadań na podstawie kodu"));
  cbRozZFKod = pole(gbUzgadnianie, gu, QStringLiteral("Rozp.  Źródeł finans. na podstawie kodu"));
  cbRozTZFKod = pole(gbUzgadnianie, gu, QStringLiteral("Rozp.  Typów źródeł finans. na podstawie kodu"));
  c->addWidget(gbUzgadnianie);
  auto* gbKomunikacja = new QGroupBox(QStringLiteral("Komunikacja"), tsKomunikacja);
  auto* gk = new QVBoxLayout(gbKomunikacja);
  cbWymZatwWn = pole(gbKomunikacja, gk, QStringLiteral("Wymuszaj zatwierdzenia wniosku przed eksportem"));
  cbEksportZatwWn = pole(gbKomunikacja, gk, QStringLiteral("Eksport tylko zatwierdzonych wniosków"));
  cbWysFTP = pole(gbKomunikacja, gk, QStringLiteral("Pobieranie/Wysyłanie plików na serwer FTP "));
  cbPonImpUchw = pole(gbKomunikacja, gk, QStringLiteral("Zezwalaj na ponowny import uchwalonego planu"));
  cbUchTmp = pole(gbKomunikacja, gk, QStringLiteral("Tworzenie tymczasowego planu-projektu"));
  cbNadpisZad = pole(gbKomunikacja, gk, QStringLiteral("Nadpisuj dane w zadaniu podczas importu planu"));
  c->addWidget(gbKomunikacja);
  auto* gbBestia = new QGroupBox(QStringLiteral("Bestia"), tsKomunikacja);
  auto* gb = new QVBoxLayout(gbBestia);
  cbEksportZadaniaBestia = pole(gbBestia, gb, QStringLiteral("Eksport pozycji wraz z zadaniami"));
  cbEksportSymbolJBBestia = pole(gbBestia, gb, QStringLiteral("Eksport pozycji z z symbolem jednostki"));
  cbEksportKolejnoscBestia = pole(gbBestia, gb, QString());
  cbEksportDaneJBBestia = pole(gbBestia, gb, QStringLiteral("Eksport jednostki  z danymi"));
  cbEksportGrupyBestia = pole(gbBestia, gb, QStringLiteral("Eksport pozycji do grup paragrafów"));
  cbEksportDzialyBestia = pole(gbBestia, gb, QStringLiteral("Eksport pozycji dochodow do  działu"));
  cbEksportZadaniaMajatkoweBestia = pole(gbBestia, gb, QStringLiteral("Eksport z zadaniami majątkowymi"));
  cbEksportPozycjeKodJB = pole(gbBestia, gb, QStringLiteral("Eksport pozycji z kodem jednostki"));
  cbEksportPozycjeTypJB = pole(gbBestia, gb, QStringLiteral("Eksport pozycji z typem jednostki"));
  cbKodBestiaOdUrzedu = pole(gbBestia, gb, QStringLiteral("Dodaj do jednostki kod Bestii od jednostki „Urząd”"));
  c->addWidget(gbBestia);
  cbAktualizacja = pole(tsKomunikacja, c, QStringLiteral("Automatyczne aktualizacje"));
  c->addStretch();
  auto* przewijanieK = new QScrollArea;
  przewijanieK->setWidget(tsKomunikacja);
  przewijanieK->setWidgetResizable(true);
  pcLokalne->addTab(przewijanieK, QStringLiteral("Komunikacja"));

  // ---- identity of the local government
  tsJednostka = new QWidget;
  auto* j = new QGridLayout(tsJednostka);
  cbJST = new QComboBox(tsJednostka);
  j->addWidget(new QLabel(QStringLiteral("JST"), tsJednostka), 0, 0);
  j->addWidget(cbJST, 0, 1);
  lblKodGUS = new QLabel(tsJednostka);
  j->addWidget(new QLabel(QStringLiteral("Kod GUS"), tsJednostka), 1, 0);
  j->addWidget(lblKodGUS, 1, 1);
  edRegon = new gui::DbLineEdit(tsJednostka);
  j->addWidget(new QLabel(QStringLiteral("Kod REGON"), tsJednostka), 2, 0);
  j->addWidget(edRegon, 2, 1);
  lblJednostka = new QLabel(tsJednostka);
  j->addWidget(new QLabel(QStringLiteral("Jednostka"), tsJednostka), 3, 0);
  j->addWidget(lblJednostka, 3, 1);
  lblTypJST = new QLabel(QStringLiteral("Typ JST"), tsJednostka);
  edTypJST = new gui::DbLineEdit(tsJednostka);
  j->addWidget(lblTypJST, 4, 0);
  j->addWidget(edTypJST, 4, 1);
  j->setRowStretch(5, 1);
  // activated is emitted only for a user choice, so the programmatic index changes in pokazJST do
  // not write PARAMS.
  connect(cbJST, &QComboBox::activated, this, [this](int i) { cbJSTChange(i); });
  pcParametry->addTab(tsJednostka, QStringLiteral("Dane o jednostce"));

  // ---- bottom bar
  auto* pasek = new QHBoxLayout;
  pasek->addStretch();
  btnZapisz = new QPushButton(QStringLiteral("Zapisz parametry"), this);
  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  pasek->addWidget(btnZapisz);
  pasek->addWidget(btnZamknij);
  glowny->addLayout(pasek);
  connect(btnZapisz, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
  // Closing goes through done, which runs FormClose before the dialog ends.
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::accept);

  // Each pair links a checkbox to a bool member of TParamsKX. FormShow copies member to box and
  // btnZapiszClick copies box to member, so adding a pair is enough to load and save a new ini
  // flag. cbZrPozBudz sits on the global tab but is stored through this list.
  lokalne_ = {{cbRozJedRegon, &TParamsKX::RozJedRegon},
              {cbRozUchwNazw, &TParamsKX::RozUchwNazw},
              {cbPonImpUchw, &TParamsKX::PonImpUchw},
              {cbWymDzial, &TParamsKX::WymDzial},
              {cbWymRozdzial, &TParamsKX::WymRozdzial},
              {cbWymPar, &TParamsKX::WymPar},
              {cbWymPar4, &TParamsKX::WymPar4},
              {cbPrzepDR, &TParamsKX::PrzepDR},
              {cbEnterNew, &TParamsKX::EnterNew},
              {cbWysFTP, &TParamsKX::WysFTP},
              {cbNadpisZad, &TParamsKX::NadpisZad},
              {cbPobUmZZaa, &TParamsKX::PobUmZZaa},
              {cbZrPozBudz, &TParamsKX::ZrPozBudz},
              {cbRozZadKod, &TParamsKX::RozZadKod},
              {cbRozZFKod, &TParamsKX::RozZFKod},
              {cbRozTZFKod, &TParamsKX::RozTZFKod},
              {cbWymZatwWn, &TParamsKX::WymZatwWn},
              {cbEksportZatwWn, &TParamsKX::EksportZatwWn},
              {cbEksportZadaniaBestia, &TParamsKX::EksportZadaniaBestia},
              {cbEksportGrupyBestia, &TParamsKX::EksportGrupyBestia},
              {cbEksportDzialyBestia, &TParamsKX::EksportDzialyBestia},
              {cbEksportSymbolJBBestia, &TParamsKX::EksportSymbolJBBestia},
              {cbEksportKolejnoscBestia, &TParamsKX::EksportKolejnoscBestia},
              {cbEksportDaneJBBestia, &TParamsKX::EksportDaneJBBestia},
              {cbEksportZadaniaMajatkoweBestia, &TParamsKX::EksportZadaniaMajatkoweBestia},
              {cbEksportPozycjeKodJB, &TParamsKX::EksportPozycjeKodJB},
              {cbEksportPozycjeTypJB, &TParamsKX::EksportPozycjeTypJB},
              {cbKodBestiaOdUrzedu, &TParamsKX::KodBestiaOdUrzedu},
              {cbAktualizacja, &TParamsKX::AktualizacjaWlaczona}};
}

// FormShow runs only on the first show, so hiding and re-showing the dialog does not reload data
// over unsaved edits.
void TfrmParams::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (pokazany_) return;
  pokazany_ = true;
  FormShow();
}

// Reloads tblConf when it is open, sets up the identity datasets, then fills the boxes from the
// ini object and CONF. The identity part runs only when both datasets exist. Any exception is
// marked and leaves the rest of the window unfilled.
void TfrmParams::FormShow() {
  try {
    TdtmMain& m = GlownyModulDanych();
    if (m.tblConf.isActive()) m.tblConf.refresh();
    const Param::TZbioryJST zbiory = Param::ZbioryJST ? Param::ZbioryJST() : Param::TZbioryJST{};
    qryParams_ = zbiory.qryParams;
    qryS_JSTWyk_ = zbiory.qryS_JSTWyk;
    if (qryParams_ && qryS_JSTWyk_) {
      qryParams_->open();
      qryS_JSTWyk_->open();
      // a row that was never set up
      if (!qryParams_->isEmpty() && qryParams_->fieldByName(QStringLiteral("POP3PORT")).isNull()) {
        qryParams_->edit();
        qryParams_->fieldByName(QStringLiteral("IDJST")).setValue(0);
        qryParams_->fieldByName(QStringLiteral("TYPJST")).setValue(QString());
        for (const char* p : {"NAZWA", "REGON", "WK", "PK", "GK", "GT", "PT", "WOJEWODZTWO", "POWIAT", "GMINA",
                              "TYPGMINY", "RIOW", "KODRIO"})
          qryParams_->fieldByName(QString::fromLatin1(p)).clear();
        qryParams_->fieldByName(QStringLiteral("POP3PORT")).setValue(110);
        qryParams_->post();
      }
      // The database edits are bound only after the reset, so they show the cleaned row.
      edRegon->setField(qryParams_, QStringLiteral("REGON"));
      edTypJST->setField(qryParams_, QStringLiteral("TYPJST"));
      wypelnijJST();
      pokazJST();
    } else {
      tsJednostka->setEnabled(false);  // no dictionaries module to read the identity from
    }

    TParamsKX& p = ParamsKX();
    p.Wczytaj();
    pnlFTP->setVisible(p.JestProgFTP);
    cbWysFTP->setVisible(p.JestProgFTP);
    cbAktualizacja->setVisible(p.SciezkaAktualizacji);
    for (const auto& [pole, wartosc] : lokalne_) pole->setChecked(p.*wartosc);
    cbWnZad->setChecked(p.WnZad);
    cbBlkMin->setChecked(p.BlkMin);
    cbZ_AllW->setChecked(p.ZadaniaWszystkich);
    cbPEdL->setChecked(p.BlokadaLimitow);
    cbZadCtrD->setChecked(p.ZadanieWymaganeD);
    cbZadCtrW->setChecked(p.ZadanieWymaganeW);
    cbInpGr->setChecked(p.WGroszach);
    cbEWHARM->setChecked(p.EWHARM);
    edExportDir->setText(p.ExportDir);
    edBestiaDir->setText(p.BestiaDir);
    // The export folders are created, with any missing parents, when they are not empty. An empty
    // path is skipped.
    for (const QString& folder : {p.ExportDir, p.BestiaDir})
      if (!folder.isEmpty()) QDir().mkpath(folder);

    // PodzialkaHarmonogramow always returns 0..6, which matches the button ids, so button() finds
    // a button here.
    bgHKlB->button(Param::PodzialkaHarmonogramow())->setChecked(true);
    const int zpoz = m.ConfLiczba(QStringLiteral("ZPoz"));
    // An exclusive group will not leave every button unchecked, so exclusivity is dropped while
    // clearing. When ZPoz is missing or outside 0..2, no button is found and none stays checked;
    // btnZapiszClick then sees checkedId -1 and skips ZPoz.
    bgZPoz->setExclusive(false);
    for (QAbstractButton* b : bgZPoz->buttons()) b->setChecked(false);
    bgZPoz->setExclusive(true);
    if (QAbstractButton* b = bgZPoz->button(zpoz)) b->setChecked(true);

    // FTPFolder holds combo captions and FTPFolderW holds custom names, with "Brak" as the
    // placeholder for an empty name. A caption not in PoziomyFTP selects index 0.
    const std::array<QString, 4> poziomy = Param::PoziomyFolderu(p.FTPFolder);
    const std::array<QString, 4> wlasne = Param::PoziomyFolderu(p.FTPFolderW);
    for (size_t i = 0; i < 4; ++i) {
      const int n = int(PoziomyFTP.indexOf(poziomy[i]));
      cbPoziomFTP[i]->setCurrentIndex(n < 0 ? 0 : n);
      edWlasnyFTP[i]->setText(wlasne[i] == QLatin1String("Brak") ? QString() : wlasne[i]);
    }
    ustawPoziomyFTP();
    edFTPFolderRoot->setText(p.FTPFolderRoot);

    // When TrybDokumentow is 1, the Typ JST and Bestia folder widgets are hidden.
    const bool decyzje = dmMain::TrybDokumentow == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{lblTypJST, edTypJST, lblBestiaDir, edBestiaDir, btnBestiaDir})
      w->setVisible(!decyzje);
    cbRozUchwNazw->setText(QStringLiteral("Rozp. ") + slowoDokumentu() + QStringLiteral(" na podstawie numeru"));
    cbEksportKolejnoscBestia->setText(QStringLiteral("Eksport nagłowka z kolejnością ") + slowoDokumentu());
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Param-FormShow-V8R4"));
  }
}

// Rebuilds the list from the rows of qryS_JSTWyk_. Each item shows the five GUS code parts joined
// by spaces, two spaces and the name. For example, WK "12", PK "61", GK "01", GT "1" and PT ""
// give "12 61 01 1   Name". The item data is ID_JST, which pokazJST and cbJSTChange use to find
// the item. Signals are blocked while the list is rebuilt.
void TfrmParams::wypelnijJST() {
  const QSignalBlocker cicho(cbJST);
  cbJST->clear();
  db::Dataset& lista = *qryS_JSTWyk_;
  const QStringList pola = {QStringLiteral("WK"), QStringLiteral("PK"), QStringLiteral("GK"), QStringLiteral("GT"),
                            QStringLiteral("PT")};
  db::Field& id = lista.fieldByName(QStringLiteral("ID_JST"));
  db::Field& nazwa = lista.fieldByName(QStringLiteral("NAZWA"));
  for (int r = 0; r < lista.rowCount(); ++r) {
    QStringList kody;
    for (const QString& k : pola) kody << lista.valueAt(r, lista.fieldByName(k)).toString();
    cbJST->addItem(kody.join(u' ') + QStringLiteral("  ") + lista.valueAt(r, nazwa).toString(), lista.valueAt(r, id));
  }
}

// Selects the item whose data equals PARAMS.IDJST; findData gives -1 when that id is not listed,
// leaving no selection. The joined codes are trimmed, so five empty parts give an empty label. An
// empty PARAMS dataset clears all three widgets.
void TfrmParams::pokazJST() {
  const QSignalBlocker cicho(cbJST);
  db::Dataset& p = *qryParams_;
  const bool jest = !p.isEmpty();
  cbJST->setCurrentIndex(jest ? cbJST->findData(p.fieldByName(QStringLiteral("IDJST")).value()) : -1);
  QStringList kody;
  for (const char* k : {"WK", "PK", "GK", "GT", "PT"})
    kody << (jest ? p.fieldByName(QString::fromLatin1(k)).asString() : QString());
  lblKodGUS->setText(kody.join(u' ').trimmed());
  lblJednostka->setText(jest ? p.fieldByName(QStringLiteral("NAZWA")).asString() : QString());
}

// Does nothing without both datasets or for index -1. locate moves the list cursor to the chosen
// ID_JST so that its fields can be copied.
void TfrmParams::cbJSTChange(int indeks) {
  if (!qryParams_ || !qryS_JSTWyk_ || indeks < 0) return;
  try {
    db::Dataset& lista = *qryS_JSTWyk_;
    // If the id is no longer in the list, PARAMS is left untouched.
    if (!lista.locate(QStringLiteral("ID_JST"), cbJST->itemData(indeks))) return;
    db::SqlQuery& p = *qryParams_;
    p.edit();
    p.fieldByName(QStringLiteral("IDJST")).setValue(lista.fieldByName(QStringLiteral("ID_JST")).value());
    p.fieldByName(QStringLiteral("TYPJST")).setValue(lista.fieldByName(QStringLiteral("TYPJST")).asString());
    for (const char* k : {"NAZWA", "REGON", "WK", "PK", "GK", "GT", "PT"})
      p.fieldByName(QString::fromLatin1(k)).setValue(lista.fieldByName(QString::fromLatin1(k)).value());
    // The address fields are blanked and POP3PORT is set to 110, so FormShow does not reset the
    // row again at the next opening.
    for (const char* k : {"WOJEWODZTWO", "POWIAT", "GMINA", "TYPGMINY", "RIOW", "KODRIO"})
      p.fieldByName(QString::fromLatin1(k)).setValue(QString());
    p.fieldByName(QStringLiteral("POP3PORT")).setValue(110);
    p.post();
    pokazJST();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Param-cbJSTChange-L2F9"));
  }
}

// Updates PARNUM when a row with this code exists and inserts one otherwise. It does not commit;
// the caller commits. OPIS is written, cut to 50 characters, only on insert, and an update leaves
// the existing OPIS as it is.
void TfrmParams::zapiszConf(const QString& kod, int parnum, const QString& opis) {
  db::Connection& db = GlownyModulDanych().DB;
  const QVariantMap k{{QStringLiteral("KOD"), kod}};
  // a missing row is created, so that the choice is not lost
  if (db.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = :KOD"), k).toInt() > 0)
    db.execute(QStringLiteral("UPDATE CONF SET PARNUM = :PARNUM WHERE KOD = :KOD"),
               {{QStringLiteral("KOD"), kod}, {QStringLiteral("PARNUM"), parnum}});
  else
    db.execute(
        QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARNUM) VALUES (:KOD, 0, :OPIS, :PARNUM)"),
        {{QStringLiteral("KOD"), kod}, {QStringLiteral("OPIS"), opis.left(50)}, {QStringLiteral("PARNUM"), parnum}});
}

// Runs in two independent phases. The CONF phase commits once at the end and rolls back and marks
// on any exception. The ini phase runs even when the CONF phase failed.
void TfrmParams::btnZapiszClick() {
  TdtmMain& m = GlownyModulDanych();
  try {
    // the CONF codes as one transaction: all of them or none
    const int zpoz = bgZPoz->checkedId();
    // With no ZPoz button checked, checkedId is -1 and the stored ZPoz row is left unchanged.
    if (zpoz >= 0) zapiszConf(QStringLiteral("ZPoz"), zpoz, QStringLiteral("Oznaczenie Poziomów Zadań"));

    // With no checked button, -1 becomes 0. PARSTR gets the long field list and PARNUM the index;
    // for example, index 3 stores ";DZIAL" and 3.
    const int hklb = std::max(0, bgHKlB->checkedId());
    const QString pola = QString::fromUtf16(Param::Podzialki[size_t(hklb)].pola);
    const QVariantMap hk{{QStringLiteral("PARSTR"), pola}, {QStringLiteral("PARNUM"), hklb}};
    if (m.DB.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'HKlB'")).toInt() > 0)
      m.DB.execute(QStringLiteral("update CONF set PARSTR = :PARSTR, PARNUM = :PARNUM where KOD = 'HKlB'"), hk);
    else
      m.DB.execute(QStringLiteral("insert into CONF (IDPAR, KOD, PARSTR, PARNUM, OPIS) values (0, 'HKlB', :PARSTR, "
                                  ":PARNUM, 'Podziałka klasyfikacyjna harmonogramów.')"),
                   hk);

    // Each entry holds the CONF code, its box and the OPIS used if the row must be created. A
    // checked box stores 1 and an unchecked box stores 0.
    const std::tuple<const char*, QCheckBox*, const char*> przelaczniki[] = {
        {"EWHARM", cbEWHARM, "Edycja harmonogramu dla poprzednich miesięcy"},
        {"UsrCap", cbUsrCap, "Identyfikator użytkownika WIELKIMI literami"},
        {"ZapHVO", cbZapHVO, "Wersja ostateczna harmonogramu w zapotrzebowaniach"},
        {"WnZad", cbWnZad, "Wniosek o zmianę zadania"},
        {"BlkMin", cbBlkMin, "Blokuj wprowadzenie ujemnych wartości planu"},
        {"UchTmp", cbUchTmp, "Tworzenie tymczasowego planu-projektu"},
        {"Z_AllW", cbZ_AllW, "Zadania WSZYSTKICH jedn. na wnioskach i BJ"},
        {"PEdL", cbPEdL, "Blokada edycji limitów wydatków roku bieżącego"}};
    for (const auto& [kod, pole, opis] : przelaczniki)
      zapiszConf(QString::fromLatin1(kod), pole->isChecked() ? 1 : 0, QString::fromUtf8(opis));

    // PARSTR gets "D" and/or "W": both boxes give "DW", only Wydatki gives "W", and neither gives
    // an empty string.
    QString zadCtr;
    if (cbZadCtrD->isChecked()) zadCtr += u'D';
    if (cbZadCtrW->isChecked()) zadCtr += u'W';
    const QVariantMap zc{{QStringLiteral("PARSTR"), zadCtr}};
    if (m.DB.value(QStringLiteral("SELECT count(*) as wartosc FROM CONF WHERE KOD='ZadCtr'")).toInt() == 0)
      m.DB.execute(QStringLiteral("INSERT INTO CONF (IDPAR, KOD, PARSTR, PARNUM, OPIS) VALUES (0, 'ZadCtr', :PARSTR, "
                                  "null, ' Wymagalność zadania w BJ/Wn')"),
                   zc);
    else
      m.DB.execute(QStringLiteral("UPDATE CONF SET PARSTR = :PARSTR WHERE KOD='ZadCtr'"), zc);

    // PARNUM stores the input precision: 2 decimal places when the box is checked, otherwise 0.
    const int grosze = cbInpGr->isChecked() ? 2 : 0;
    if (m.DB.value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = 'InpGr'")).toInt() == 0)
      m.DB.execute(QStringLiteral("insert into CONF (KOD, IDPAR, OPIS, PARNUM, PARSTR) values ('InpGr', 0, ' Wnioski "
                                  "i budżet w groszach (dokładność)', :PARNUM, null)"),
                   {{QStringLiteral("PARNUM"), grosze}});
    else
      m.DB.execute(QStringLiteral("UPDATE CONF SET PARNUM = :PARNUM WHERE KOD = 'InpGr'"),
                   {{QStringLiteral("PARNUM"), grosze}});
    m.DB.commit();
  } catch (...) {
    try {
      // The rollback has its own guard so that a failing rollback still lets the original error be
      // marked.
      m.DB.rollback();
    } catch (...) {
    }
    Util::OznaczBlad(QStringLiteral("Param-btnZapiszClick-CONF-M6X2"));
  }

  try {
    TParamsKX& p = ParamsKX();
    for (const auto& [pole, wartosc] : lokalne_) p.*wartosc = pole->isChecked();
    p.ZadaniaWszystkich = cbZ_AllW->isChecked();
    p.BlokadaLimitow = cbPEdL->isChecked();
    p.ZadanieWymaganeD = cbZadCtrD->isChecked();
    p.ZadanieWymaganeW = cbZadCtrW->isChecked();
    p.WGroszach = cbInpGr->isChecked();
    // Builds both schemes in the form PoziomyFolderu reads. For example, combos Rok budżetowy,
    // Brak, Własny and Brak with custom text "x" on level 3 give FTPFolder "/Rok
    // budżetowy/Brak/Własny/Brak" and FTPFolderW "/Brak/Brak/x/Brak". Custom text is saved for
    // every level, whichever caption that level's combo shows.
    QString folder, wlasne;
    for (size_t i = 0; i < 4; ++i) {
      folder += u'/' + cbPoziomFTP[i]->currentText();
      const QString w = edWlasnyFTP[i]->text().trimmed();
      wlasne += u'/' + (w.isEmpty() ? QStringLiteral("Brak") : w);
    }
    p.FTPFolder = folder;
    p.FTPFolderW = wlasne;
    p.FTPFolderRoot = edFTPFolderRoot->text();
    // Writes the ini, then reloads tblConf when it is open so that it shows the CONF rows just
    // committed.
    p.Zapisz();
    if (m.tblConf.isActive()) m.tblConf.refresh();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Param-btnZapiszClick-Ini-E1P5"));
  }
}

// Writes and commits only PlanGy, separately from the "Zapisz parametry" button, and marks any
// failure.
void TfrmParams::cbPlanGyClick() {
  TdtmMain& m = GlownyModulDanych();
  try {
    zapiszConf(QStringLiteral("PlanGy"), cbPlanGy->isChecked() ? 1 : 0, kOpisPlanGy);
    m.DB.commit();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Param-cbPlanGyClick-K7S4"));
  }
}

// Each keystroke is stored in the TParamsKX object returned by ParamsKX(), which btnZapiszClick
// later saves.
void TfrmParams::folderZmieniony(QLineEdit* ed, QString TParamsKX::*pole) {
  TParamsKX& p = ParamsKX();
  // an emptied box gives the previous folder back
  if (ed->text().isEmpty())
    ed->setText(p.*pole);
  else
    p.*pole = ed->text();
}

// A cancelled dialog returns an empty string, and then neither the box nor the setting changes.
// The folder shown in the box is the one the dialog opens in.
void TfrmParams::wybierzFolder(QLineEdit* ed, QString TParamsKX::*pole) {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Wybierz katalog"), ed->text());
  if (folder.isEmpty()) return;
  ed->setText(folder);
  ParamsKX().*pole = folder;
}

// The custom-name edit and its label are visible only when that level's combo shows "Własny".
void TfrmParams::ustawPoziomyFTP() {
  for (size_t i = 0; i < 4; ++i) {
    const bool wlasny = cbPoziomFTP[i]->currentText() == QStringLiteral("Własny");
    edWlasnyFTP[i]->setVisible(wlasny);
    lblWlasnyFTP[i]->setVisible(wlasny);
  }
}

// A failed post is marked, but both datasets are still closed. zamkniety_ makes the later
// destructor skip a second run.
void TfrmParams::FormClose() {
  try {
    if (qryParams_ && qryParams_->isActive() && qryParams_->isEditing()) qryParams_->post();
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("Param-FormClose-A2W8"));
  }
  if (qryParams_) qryParams_->close();
  if (qryS_JSTWyk_) qryS_JSTWyk_->close();
  zamkniety_ = true;
}

// accept, reject and closing the window all pass through here, so pending identity edits are
// posted before the dialog ends.
void TfrmParams::done(int r) {
  if (!zamkniety_) FormClose();
  QDialog::done(r);
}
