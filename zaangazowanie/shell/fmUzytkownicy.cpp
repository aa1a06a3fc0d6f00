/*
 * Builds and runs a modal dialog over a user-accounts data module, with four pages: accounts, one
 * user's rights, groups with their rights, and the catalogue of entries. The constructor builds
 * the pages, hands them to the base window's layout, then opens the module and adjusts the
 * controls. Two modes lock the rest of the window. Rights editing starts in PoczatekEdycji and
 * ends in KoniecEdycji, either on discard or after a save that returns no error. Group choice
 * starts in btnZmienGrupeClick and ends through zakonczWyborGrupy. Both modes remember the current
 * account's ID, and after a refresh or post they locate that row again.
 */
#include "zaangazowanie/shell/fmUzytkownicy.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/KontaUzytkownikow.h"
#include "common/Nawigator.h"
#include "common/SiatkaPraw.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/shell/dtmUzytkownicy.h"

namespace Rejestr {

namespace {

// The rights grid, with the group-derived columns for a user's rights.
gui::DbGrid* siatkaPraw(db::Dataset& ds, QWidget* rodzic, bool grupowe) {
  // The extra columns are added only when grupowe is true; this file passes true only for the user
  // functions grid, and pokazKolumnyGrupy later shows or hides exactly these three fields.
  gui::DbGrid* g = SiatkaPraw(ds, rodzic, false);
  if (grupowe) {
    for (const auto& [pole, tytul] : {std::pair{"RIGHTS_G", "Są uprawnienia?"}, std::pair{"READ_G", "Jest odczyt?"},
                                      std::pair{"WRITE_G", "Jest zapis?"}}) {
      gui::GridColumn& k = g->addColumn(QLatin1String(pole), QString::fromUtf8(tytul), 90);
      k.checkBox = true;
      k.readOnly = true;
    }
  }
  return g;
}

}  // namespace

TfrmUzytkownicy::TfrmUzytkownicy(TdtmUzytkownicy& modul, QWidget* parent) : TOknoUzytkownikow(modul, parent), dm(modul) {
  // Edycja is read once, before otworz, which hides or disables the editing controls by it; a
  // change of the level while the window is open is not seen.
  Edycja = dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaProg")) == 5;
  // The four pages must exist before otworz runs, because it hides tsFunkcje, selects
  // tsUzytkownicy and reads dbgUsers' width.
  ulozOkno({budujUzytkownikow(), budujUprawnienia(), budujProfile(), budujKatalog()}, QStringLiteral("Za&mknij"), 620);
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::accept);
  otworz();
}

TfrmUzytkownicy::~TfrmUzytkownicy() = default;

QWidget* TfrmUzytkownicy::budujUzytkownikow() {
  auto* w = new QWidget(this);
  // Any change in the hide-accounts box refreshes qryUsers, so the grid, the detail fields and the
  // history all follow the new row set.
  QGroupBox* ukryj = budujUkryjKonta(w, true, [this] { dm.qryUsers.refresh(); });
  dbgUsers = new gui::DbGrid(w);
  dbgUsers->setObjectName(QStringLiteral("dbgUsers"));
  dbgUsers->setDataset(&dm.qryUsers);
  dbgUsers->addColumn(QStringLiteral("USERID"), QStringLiteral("Login"));
  dbgUsers->addColumn(QStringLiteral("IMIE"), QStringLiteral("Imię"));
  dbgUsers->addColumn(QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko"));
  dbgUsers->addColumn(QStringLiteral("POSITION_"), QStringLiteral("Stanowisko"));
  dbgUsers->setReadOnly(true);
  dbgUsers->setRowSelect(true);
  // the pop-up menu shows and hides the columns
  menuKolumnKont();
  // The last four buttons of this navigator are the ones otworz hides when Edycja is false.
  navUsers = new TNawigator(dm.qryUsers,
                            {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni,
                             TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj},
                            w);
  auto* dane = new QFormLayout();
  edtLogin = new gui::DbLineEdit(w);
  edtLogin->setObjectName(QStringLiteral("edtLogin"));
  edtLogin->setField(&dm.qryUsers, QStringLiteral("USERID"));
  dane->addRow(QStringLiteral("Login"), edtLogin);
  // Each pair is a field name and a label; field names are ASCII and go through QLatin1String,
  // while labels carry Polish letters and so go through fromUtf8.
  for (const auto& [pole, etykieta] : {std::pair{"IMIE", "Imię"}, std::pair{"NAZWISKO", "Nazwisko"},
                                       std::pair{"POSITION_", "Stanowisko"}, std::pair{"CONTACT", "E-mail"},
                                       std::pair{"TEL1", "Telefon"}}) {
    auto* e = new gui::DbLineEdit(w);
    e->setField(&dm.qryUsers, QLatin1String(pole));
    dane->addRow(QString::fromUtf8(etykieta), e);
  }
  auto* uwagi = new gui::DbMemo(w);
  uwagi->setField(&dm.qryUsers, QStringLiteral("NOTE"));
  uwagi->setMaximumHeight(60);
  dane->addRow(QStringLiteral("Uwagi"), uwagi);
  lblStanKonta = new QLabel(w);
  lblStanKonta->setObjectName(QStringLiteral("lblStanKonta"));
  dane->addRow(QStringLiteral("Stan konta"), lblStanKonta);

  // budujPrzyciskiHasla creates the three password buttons; this file connects only the print and
  // send buttons.
  budujPrzyciskiHasla(w);
  connect(btnDrukujHaslo, &QPushButton::clicked, this, [this] { btnDrukujHasloClick(); });
  connect(btnWyslijHaslo, &QPushButton::clicked, this, [this] { btnWyslijHasloClick(); });
  auto* haslo = new QHBoxLayout();
  for (QPushButton* b : {btnZmienHaslo, btnDrukujHaslo, btnWyslijHaslo}) haslo->addWidget(b);

  // budujPasmoUsun creates bandUsun, memUwagiStanu and the three state buttons, so it must run
  // before the lines below that place them.
  budujPasmoUsun(w, QStringLiteral("Usuń użytkownika"), 50, false);
  auto* lb = new QVBoxLayout(bandUsun);
  lb->addWidget(memUwagiStanu);
  auto* lbp = new QHBoxLayout();
  for (QPushButton* b : {btnUsun, btnBlokuj, btnAnulujStan}) lbp->addWidget(b);
  lb->addLayout(lbp);

  dbgHistoria = new gui::DbGrid(w);
  dbgHistoria->setDataset(&dm.qryUsersHist);
  dbgHistoria->addColumn(QStringLiteral("OPER_DATE"), QStringLiteral("Data"));
  dbgHistoria->addColumn(QStringLiteral("C_OPER_TYPE"), QStringLiteral("Operacja"));
  dbgHistoria->addColumn(QStringLiteral("LAST_VALUE"), QStringLiteral("Poprzednia wartość"));
  dbgHistoria->addColumn(QStringLiteral("C_OPERATOR"), QStringLiteral("Operator"));
  dbgHistoria->addColumn(QStringLiteral("NOTE"), QStringLiteral("Uwagi"));
  dbgHistoria->setReadOnly(true);

  auto* prawa = new QVBoxLayout();
  prawa->addLayout(dane);
  prawa->addLayout(haslo);
  prawa->addWidget(bandUsun);
  prawa->addWidget(dbgHistoria, 1);
  auto* lewa = new QVBoxLayout();
  lewa->addWidget(ukryj);
  lewa->addWidget(dbgUsers, 1);
  lewa->addWidget(navUsers);
  // The account grid gets 3 parts of the width and the detail column 2.
  auto* l = new QHBoxLayout(w);
  l->addLayout(lewa, 3);
  l->addLayout(prawa, 2);
  return w;
}

QWidget* TfrmUzytkownicy::budujUprawnienia() {
  auto* w = new QWidget(this);
  auto* grupa = new QHBoxLayout();
  grupa->addWidget(new QLabel(QStringLiteral("Przynależność do grupy:"), w));
  budujGrupeKonta(w);
  grupa->addWidget(cbGrupa, 1);
  for (QPushButton* b : {btnZmienGrupe, btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor}) grupa->addWidget(b);
  // The three choice buttons stay hidden until btnZmienGrupeClick shows them, and
  // zakonczWyborGrupy hides them again.
  for (QPushButton* b : {btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor}) b->setVisible(false);

  pcUprawnienia = new QTabWidget(w);
  tsFunkcjeKonta = new QWidget(pcUprawnienia);
  dbgFunkcjeKonta = siatkaPraw(dm.memSSecMenuUser, tsFunkcjeKonta, true);
  (new QVBoxLayout(tsFunkcjeKonta))->addWidget(dbgFunkcjeKonta);
  tsJednostki = new QWidget(pcUprawnienia);
  // budujSiatkeJednostek creates dbgJednostki, which is placed beside pnlJednostki below.
  budujSiatkeJednostek(tsJednostki, -1, QStringLiteral("NAZWA"), QStringLiteral("Jednostka"), 300);
  pnlJednostki = new QWidget(tsJednostki);
  dbgTypyJB = new gui::DbGrid(pnlJednostki);
  dbgTypyJB->setDataset(&dm.memSSecJBTyp);
  dbgTypyJB->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Typ jednostki"), 160).readOnly = true;
  dbgTypyJB->addColumn(QStringLiteral("READ"), QStringLiteral("Odczyt"), 55).checkBox = true;
  dbgTypyJB->addColumn(QStringLiteral("WRITE"), QStringLiteral("Zapis"), 55).checkBox = true;
  dbgTypyJB->addColumn(QStringLiteral("CHANGE"), QStringLiteral("Zmiana"), 55).checkBox = true;
  budujPrzyciskiJednostek(pnlJednostki);
  auto* lp = new QVBoxLayout(pnlJednostki);
  lp->addWidget(dbgTypyJB, 1);
  for (QPushButton* b : {btnUstawTypy, btnUsunWszystkie, btnTylkoOdczyt, btnOdczytZapis}) lp->addWidget(b);
  // The unit-type panel appears only in edit mode; ustawTrybEdycji sets its visibility.
  pnlJednostki->setVisible(false);
  auto* lj = new QHBoxLayout(tsJednostki);
  lj->addWidget(dbgJednostki, 3);
  lj->addWidget(pnlJednostki, 1);
  pcUprawnienia->addTab(tsFunkcjeKonta, QStringLiteral("Funkcje"));
  pcUprawnienia->addTab(tsJednostki, QStringLiteral("Jednostki"));

  btnEdytuj = przycisk(QStringLiteral("Edytuj uprawnienia"), "btnEdytuj", w);
  btnZapisz = przycisk(QStringLiteral("Zapisz zmiany"), "btnZapisz", w);
  btnPorzuc = przycisk(QStringLiteral("Porzuć zmiany"), "btnPorzuc", w);
  // Save and discard stay disabled until ustawTrybEdycji(true) enables them.
  btnZapisz->setEnabled(false);
  btnPorzuc->setEnabled(false);
  connect(btnEdytuj, &QPushButton::clicked, this, [this] { uruchom([this] { PoczatekEdycji(); }); });
  connect(btnZapisz, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
  connect(btnPorzuc, &QPushButton::clicked, this, [this] { uruchom([this] { KoniecEdycji(); }); });
  auto* przyciski = new QHBoxLayout();
  przyciski->addStretch(1);
  for (QPushButton* b : {btnEdytuj, btnZapisz, btnPorzuc}) przyciski->addWidget(b);
  auto* l = new QVBoxLayout(w);
  l->addLayout(grupa);
  l->addWidget(pcUprawnienia, 1);
  l->addLayout(przyciski);
  return w;
}

QWidget* TfrmUzytkownicy::budujProfile() {
  auto* w = new QWidget(this);
  QFormLayout* dane = budujGrupy(w, QStringLiteral("Identyfikator"), -1);
  dbgFunkcjeGrupy = siatkaPraw(dm.memSSecMenuGrp, w, false);
  btnEdytujGrupe = przycisk(QStringLiteral("Edytuj uprawnienia"), "btnEdytujGrupe", w);
  btnZapiszGrupe = przycisk(QStringLiteral("Zapisz zmiany"), "btnZapiszGrupe", w);
  btnPorzucGrupeP = przycisk(QStringLiteral("Porzuć zmiany"), "btnPorzucGrupeP", w);
  btnZapiszGrupe->setEnabled(false);
  btnPorzucGrupeP->setEnabled(false);
  // The group page's buttons call the same handlers as the rights page. PoczatekEdycji and
  // btnZapiszClick tell the two pages apart by pcMain's current widget.
  connect(btnEdytujGrupe, &QPushButton::clicked, this, [this] { uruchom([this] { PoczatekEdycji(); }); });
  connect(btnZapiszGrupe, &QPushButton::clicked, this, [this] { btnZapiszClick(); });
  connect(btnPorzucGrupeP, &QPushButton::clicked, this, [this] { uruchom([this] { KoniecEdycji(); }); });
  auto* lewa = new QVBoxLayout();
  lewa->addWidget(dbgGrupy, 1);
  lewa->addWidget(navGrupy);
  lewa->addLayout(dane);
  auto* przyciski = new QHBoxLayout();
  przyciski->addStretch(1);
  for (QPushButton* b : {btnEdytujGrupe, btnZapiszGrupe, btnPorzucGrupeP}) przyciski->addWidget(b);
  auto* prawa = new QVBoxLayout();
  prawa->addWidget(dbgFunkcjeGrupy, 1);
  prawa->addLayout(przyciski);
  auto* l = new QHBoxLayout(w);
  l->addLayout(lewa, 1);
  l->addLayout(prawa, 1);
  return w;
}

QWidget* TfrmUzytkownicy::budujKatalog() {
  auto* w = new QWidget(this);
  dbgKatalog = new gui::DbGrid(w);
  dbgKatalog->setDataset(&dm.qrySSecMenu);
  dbgKatalog->addColumn(QStringLiteral("c_SYSTEM"), QStringLiteral("System"));
  dbgKatalog->addColumn(QStringLiteral("KOD_POZ"), QStringLiteral("Kod"));
  dbgKatalog->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 260);
  dbgKatalog->addColumn(QStringLiteral("c_TYP_U"), QStringLiteral("Rodzaj"));
  dbgKatalog->addColumn(QStringLiteral("c_TYP"), QStringLiteral("Typ"));
  dbgKatalog->setReadOnly(true);
  (new QVBoxLayout(w))->addWidget(dbgKatalog);
  return w;
}

void TfrmUzytkownicy::otworz() {
  // The module is connected before it is opened; the width and control adjustments below then work
  // on the opened datasets.
  polaczZModulem();
  dm.Otworz();
  pcMain->setTabVisible(pcMain->indexOf(tsFunkcje), false);
  // the four columns share the grid's width
  const int szerokosc = (dbgUsers->viewport()->width() - dbgUsers->verticalScrollBar()->sizeHint().width()) / 4;
  if (szerokosc > 20)
    for (const char* pole : {"USERID", "IMIE", "NAZWISKO", "POSITION_"})
      ustawKolumne(dbgUsers, QLatin1String(pole), [szerokosc](gui::GridColumn& k) { k.width = szerokosc; });
  // Without the level, the navigator keeps only movement buttons, and tylkoPodglad receives the
  // removal band and every rights and group-change button.
  if (!Edycja) {
    for (auto p : {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}) navUsers->pokaz(p, false);
    tylkoPodglad({bandUsun, btnEdytuj, btnZapisz, btnPorzuc, btnEdytujGrupe, btnZapiszGrupe, btnPorzucGrupeP, btnZmienGrupe,
                  btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor});
  }
  // Ustawienia() can be null, so it is checked before its field is read.
  if (Ustawienia() && Ustawienia()->LoginWielkimiLiterami) loginWielkimiLiterami();
  // The account page is selected before the account and unit controls are set, so they start from
  // that page.
  pcMain->setCurrentWidget(tsUzytkownicy);
  UstawKontrolkiKonta();
  UstawZakladkeJednostek();
  if (TDataZaangazowanie* dz = DataZaangazowanie()) dz->KolorujNaglowkiSiatek(this);
}

void TfrmUzytkownicy::pokazBlad(const std::exception& e) {
  UtilRejestru::PokazBlad(&e, QString(), QString(), QStringLiteral(" BŁĄD "));
}

void TfrmUzytkownicy::odmowa(const QString& tekst) { UtilRejestru::Komunikat(tekst, 1); }

// a plain password may be handed over
bool TfrmUzytkownicy::hasloDoPrzekazania() const {
  // Reads the current row of qryUsers, so the answer changes with the cursor.
  return dm.qryUsers.fieldByName(QStringLiteral("PASS_HASH")).asInteger() == 0;
}

// This affects only dbgFunkcjeKonta, the one grid built with these columns.
void TfrmUzytkownicy::pokazKolumnyGrupy(bool widoczne) {
  for (const char* pole : {"RIGHTS_G", "READ_G", "WRITE_G"})
    ustawKolumne(dbgFunkcjeKonta, QLatin1String(pole), [widoczne](gui::GridColumn& k) { k.visible = widoczne; });
}

void TfrmUzytkownicy::PokazUprawnienia() {
  // The rights are loaded first; the group columns are then shown only when GrupaIstnieje reports
  // a group for the user.
  dm.WczytajUprawnieniaUzytkownika();
  pokazKolumnyGrupy(dm.GrupaIstnieje());
}

// ---------------------------------------------------------------- password

db::MemTable& TfrmUzytkownicy::WierszWydruku() {
  // what the database holds as the password is never shown: the print names the login only
  return wierszKonta(QString());
}

void TfrmUzytkownicy::btnDrukujHasloClick() {
  uruchom([this] {
    // With no account there is nothing to print, and no report is loaded.
    if (dm.qryUsers.isEmpty()) return;
    report::Report r;
    TDataZaangazowanie* dz = DataZaangazowanie();
    // The report path comes from the program's data module when one exists; otherwise the bare
    // file name is used.
    const QString sciezka = dz ? dz->SciezkaRaportu(QStringLiteral("userpass.fr3")) : QStringLiteral("userpass.fr3");
    r.loadFile(sciezka);
    // The dataset name setUsers is the one the report file binds to; it receives only the row
    // WierszWydruku builds.
    r.setDataset(QStringLiteral("setUsers"), WierszWydruku());
    r.showPreview(this);
  });
}

QUrl TfrmUzytkownicy::AdresPocztyHasla() const {
  const db::Dataset& u = dm.qryUsers;
  // Without the program's data module, a fixed literal serves as the title.
  const QString tytul = DataZaangazowanie() ? DataZaangazowanie()->TytulProgramu : QStringLiteral("Zodoradovorav");
  return KontaUzytkownikow::PocztaKonta(u, tytul, std::nullopt);
}

void TfrmUzytkownicy::btnWyslijHasloClick() {
  if (dm.qryUsers.isEmpty()) return;
  // The result of openUrl is not checked; with no account, nothing is opened.
  QDesktopServices::openUrl(AdresPocztyHasla());
}

// ---------------------------------------------------------------- rights edit mode

void TfrmUzytkownicy::PoczatekEdycji() {
  // On the groups page the user must answer Yes; any other answer leaves without entering the
  // mode. On other pages no question is asked.
  const bool grupy = pcMain->currentWidget() == tsProfile;
  if (grupy && UtilRejestru::KomunikatZTytulem(
                   QStringLiteral("Edycja uprawnień grupy może spowodować zmianę uprawnień należących do niej użytkowników.") +
                       QStringLiteral("\r\nCzy kontynuować?"),
                   QStringLiteral(" PYTANIE "), 3, gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  // Each ID is null when its dataset is empty, and KoniecEdycji then skips the locate for it.
  pozycjaKonta_ = dm.qryUsers.isEmpty() ? QVariant() : dm.qryUsers.fieldByName(QStringLiteral("ID")).value();
  pozycjaGrupy_ = dm.qryUserGrp.isEmpty() ? QVariant() : dm.qryUserGrp.fieldByName(QStringLiteral("ID")).value();
  ustawTrybEdycji(true);
}

void TfrmUzytkownicy::ustawTrybEdycji(bool edycja) {
  trybEdycji_ = edycja;
  // Save and discard are toggled on both pages together, so whichever page is current has working
  // buttons.
  for (QPushButton* b : {btnZapisz, btnPorzuc, btnZapiszGrupe, btnPorzucGrupeP}) b->setEnabled(edycja);
  for (QWidget* x : std::initializer_list<QWidget*>{btnEdytuj, btnEdytujGrupe, btnZmienGrupe, dbgGrupy, navGrupy, btnZamknij})
    x->setEnabled(!edycja);
  // The tab bars are locked because btnZapiszClick chooses what to save by the current page and
  // tab; switching mid-edit would save a different set.
  pcMain->tabBar()->setEnabled(!edycja);
  pcUprawnienia->tabBar()->setEnabled(!edycja);
  siatkiPrawWEdycji(edycja);
  pnlJednostki->setVisible(edycja);
}

void TfrmUzytkownicy::KoniecEdycji() {
  ustawTrybEdycji(false);
  // the stored rights come back into every box: what was not saved is dropped
  dm.qryUserGroups.refresh();
  if (!pozycjaGrupy_.isNull()) dm.qryUserGrp.locate(QStringLiteral("ID"), pozycjaGrupy_);
  if (!pozycjaKonta_.isNull()) dm.qryUsers.locate(QStringLiteral("ID"), pozycjaKonta_);
  dm.WczytajUprawnieniaGrupy();
  // The user's rights are reloaded only when their page is showing; naStronieUprawnien loads them
  // when the page is entered later.
  if (pcMain->currentWidget() == tsUprawnienia) PokazUprawnienia();
  UstawZakladkeJednostek();
}

void TfrmUzytkownicy::btnZapiszClick() {
  uruchom([this] {
    QString blad;
    // Cases: on the units tab the units are saved and no error text comes back; on the functions
    // tab the error text decides; on the groups page the group functions are saved; on any other
    // page nothing is saved and the mode simply ends.
    if (pcMain->currentWidget() == tsUprawnienia) {
      if (pcUprawnienia->currentWidget() == tsJednostki)
        dm.ZapiszJednostkiUzytkownika();
      else
        blad = dm.ZapiszFunkcjeUzytkownika();
    } else if (pcMain->currentWidget() == tsProfile) {
      blad = dm.ZapiszFunkcjeGrupy();
    }
    if (!blad.isEmpty()) {
      UtilRejestru::Komunikat(blad, 1);  // edit mode stays
      return;
    }
    KoniecEdycji();
  });
}

// ---------------------------------------------------------------- group of a user

void TfrmUzytkownicy::btnZmienGrupeClick() {
  uruchom([this] {
    // With no account, nothing happens and the mode is not entered.
    if (dm.qryUsers.isEmpty()) return;
    if (UtilRejestru::KomunikatZTytulem(QStringLiteral("Ta operacja może spowodować zmianę nawet wszystkich faktycznych "
                                                       "uprawnień użytkownika.\r\nCzy kontynuować?"),
                                        QStringLiteral(" PYTANIE "), 3, gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
      return;
    // Unlike rights editing, this mode leaves dbgGrupy and navGrupy enabled and locks only the
    // buttons and tab bars below.
    trybGrupy_ = true;
    // The old group is kept for btnPorzucGrupeClick, and the ID lets zakonczWyborGrupy return to
    // this account.
    staraGrupa_ = dm.qryUsers.fieldByName(QStringLiteral("GRUPA")).value();
    pozycjaKonta_ = dm.qryUsers.fieldByName(QStringLiteral("ID")).value();
    cbGrupa->setEnabled(true);
    for (QPushButton* b : {btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor}) b->setVisible(true);
    btnZmienGrupe->setEnabled(false);
    btnEdytuj->setEnabled(false);
    btnZamknij->setEnabled(false);
    pcMain->tabBar()->setEnabled(false);
    pcUprawnienia->tabBar()->setEnabled(false);
  });
}

void TfrmUzytkownicy::zakonczWyborGrupy(const QVariant& grupa) {
  uruchom([&] {
    db::SqlQuery& u = dm.qryUsers;
    // Edit is entered only when the row is not already in it, then GRUPA is set and the row posted
    // in one step.
    if (u.state() != db::DatasetState::Edit) u.edit();
    u.fieldByName(QStringLiteral("GRUPA")).setValue(grupa);
    u.post();
  });
  // These lines undo every lock btnZmienGrupeClick set, in the same controls.
  trybGrupy_ = false;
  cbGrupa->setEnabled(false);
  for (QPushButton* b : {btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor}) b->setVisible(false);
  btnZmienGrupe->setEnabled(true);
  btnEdytuj->setEnabled(true);
  btnZamknij->setEnabled(true);
  pcMain->tabBar()->setEnabled(true);
  pcUprawnienia->tabBar()->setEnabled(true);
  // After the post, the remembered account is located again and its rights reloaded, so the group
  // columns match the new group.
  if (!pozycjaKonta_.isNull()) dm.qryUsers.locate(QStringLiteral("ID"), pozycjaKonta_);
  uruchom([this] { PokazUprawnienia(); });
}

void TfrmUzytkownicy::btnZatwierdzGrupeClick() {
  // Passes on whatever the GRUPA field of the current row holds at the moment of confirming.
  const db::Field& g = dm.qryUsers.fieldByName(QStringLiteral("GRUPA"));
  zakonczWyborGrupy(g.value());
}

// Writing a null value leaves the account with no group.
void TfrmUzytkownicy::btnUsunWyborClick() { zakonczWyborGrupy(QVariant()); }

void TfrmUzytkownicy::btnPorzucGrupeClick() {
  // A pending edit is cancelled first, then the remembered group is written back and posted.
  if (dm.qryUsers.state() == db::DatasetState::Edit) dm.qryUsers.cancel();
  zakonczWyborGrupy(staraGrupa_);
}

void TfrmUzytkownicy::reject() {
  // the modes end with their own buttons
  if (trybEdycji_ || trybGrupy_) return;
  QDialog::reject();
}

}  // namespace Rejestr

namespace Rejestr::fmUzytkownicy {

void PokazUzytkownikow() {
  TDataZaangazowanie* dz = DataZaangazowanie();
  // Without the program's data module, no window is shown.
  if (!dz) return;
  // The module is declared before the window, so it is destroyed after the window that refers to
  // it.
  TdtmUzytkownicy dm(dz->Connection);
  TfrmUzytkownicy okno(dm, QApplication::activeWindow());
  // exec shows the window modally over the active window and returns when it closes.
  okno.exec();
}

}  // namespace Rejestr::fmUzytkownicy
