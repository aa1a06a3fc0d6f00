/*
 * Builds and drives the users window over TdtmUzytkownicy, on top of the shared TOknoUzytkownikow,
 * with pages for accounts, account rights (functions and units), groups and the rights catalogue.
 * Rights are changed in an edit mode that locks the tabs and the Close button. Saving checks the
 * rules on the Operators right and on unit-grouping functions, writes through dm.Atomowo, and
 * reloads the remembered account and group. Changing an account's group is a second mode with its
 * own buttons. Nothing is committed until closing, and passwords set here are kept in hasla_ for
 * printing and mailing.
 */
#include "korvex/users/fmUzytkownicy.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/KontaUzytkownikow.h"
#include "common/ModulUzytkownikow.h"
#include "common/SiatkaPraw.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "common/Nawigator.h"
#include "korvex/users/PassDlg.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "common/dmUzytkownicy.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/users/dtmUzytkownicy.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/sys/SilentAbort.h"

using namespace dmUzytkownicy;

namespace {

// The window that frmUzytkownicy() returns: the first one constructed, until it is destroyed.
TfrmUzytkownicy* gFrmUzytkownicy = nullptr;

// The Operators function; full access to it makes the logged user an administrator of this window.
const QString kOper = QStringLiteral("P_Oper");
// catalogue entries 48 (P_Oper) and 51 (I_JB)
int bitOper() { return uConstSlw::FunkcjaUprawnienNr(48).BIT_POZ; }
// Both bit positions are looked up in the catalogue on every call.
int bitJednostek() { return uConstSlw::FunkcjaUprawnienNr(51).BIT_POZ; }

// The messages use \r as their line break.
const QString kBrakOper = QStringLiteral(
    "Należy nadać aktualnie zalogowanemu użytkownikowi\ruprawnienia do odczytu i zapisu dla funkcji: Operatorzy.");
const QString kBrakOperGrupy = QStringLiteral(
    "Aktualnie zalogowany użytkownik należy do tej grupy.\rTrzeba przypisać jej uprawnienia do odczytu i zapisu dla "
    "funkcji: Operatorzy.");
const QString kGrupujace = QStringLiteral(
    "Jeżeli brak uprawnień do odczytu dla funkcji: Wszystkie Jednostki,\rnależy odebrać uprawnienia do funkcji "
    "grupujących jednostki (szare tło).");

// True when any byte is non-zero; an empty string gives false.
bool jakikolwiekBit(const QByteArray& s) {
  for (const char b : s)
    if (b != 0) return true;
  return false;
}

// A function's name in the catalogue grid: the top entries bold, the third level italic.
void stylNazwyFunkcji(const QString& nazwa, gui::CellStyle& s) {
  // The catalogue level is read from leading spaces: a name with no leading space is bold, and one
  // with three or more is italic.
  s.bold = !nazwa.startsWith(u' ');
  s.italic = nazwa.startsWith(QLatin1String("   "));
}

// The mask of functions that work on the units as a whole.
QByteArray maskaGrupujacych(db::Dataset& menu) {
  // Starts from all-zero rights, sets the bit of each catalogue entry whose TYP is 1 and clears it
  // for the others, so entries that share a bit keep the last one's value.
  QByteArray m = uConstSlw::ZerowePrawa();
  TModulUzytkownikow::KazdyWiersz(menu, [&] {
    UstawBit(m, menu.fieldByName(QStringLiteral("BIT_POZ")).asInteger(),
             menu.fieldByName(QStringLiteral("TYP")).asInteger() == 1);
  });
  return m;
}

}  // namespace

// ---------------------------------------------------------------- building

TfrmUzytkownicy::TfrmUzytkownicy(TdtmUzytkownicy& modul, QWidget* parent)
    : TOknoUzytkownikow(modul, parent), dm(modul) {
  if (!gFrmUzytkownicy) gFrmUzytkownicy = this;
  // Administrator is decided once, when the window opens, from the logged user's Operators right;
  // otwórz turns the window into a view when it is false.
  Administrator = dmMain::Uprawnienie(kOper) == dmMain::DostepPelny;
  ulozOkno({budujKonta(), budujUprawnienia(), budujProfile(), budujKatalog()}, QStringLiteral("Zamknij"), 640);
  connect(btnZamknij, &QPushButton::clicked, this, &QWidget::close);
  // The tab widgets are filtered so that the keyboard cannot turn pages in the edit modes.
  for (QTabWidget* t : {pcMain, pcUprawnienia, pcKonto}) t->installEventFilter(this);
  otworz();
}

TfrmUzytkownicy::~TfrmUzytkownicy() {
  // The module can outlive the window, because PokazUzytkownikow reuses a live one, so the hook
  // that captures this is removed.
  dm.memSSecMenuUser.afterPost = nullptr;
  if (gFrmUzytkownicy == this) gFrmUzytkownicy = nullptr;
}

// Entering the rights page reloads the current account's rights from the database.
void TfrmUzytkownicy::naStronieUprawnien() { dm.WczytajUprawnieniaUzytkownika(); }

QWidget* TfrmUzytkownicy::budujKonta() {
  auto* strona = new QWidget(pcMain);
  dbgUsers = new gui::DbGrid(strona);
  dbgUsers->setObjectName(QStringLiteral("dbgUsers"));
  dbgUsers->setDataset(&dm.qryUsers);
  dbgUsers->setReadOnly(true);
  dbgUsers->setRowSelect(true);
  edtSzukaj = new QLineEdit(strona);
  edtSzukaj->setObjectName(QStringLiteral("edtSzukaj"));
  edtSzukaj->setPlaceholderText(QStringLiteral("(wyszukaj)"));
  edtSzukaj->installEventFilter(this);
  // Each edit moves qryUsers to the first login that starts with the text, ignoring case; clearing
  // the text leaves the position where it is.
  connect(edtSzukaj, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (!t.isEmpty())
      gui::runGuarded([&] {
        dm.qryUsers.locate(QStringLiteral("USERID"), t, db::LocateOption::CaseInsensitive | db::LocateOption::PartialKey);
      });
  });
  QGroupBox* ukryj = budujUkryjKonta(strona, false, [this] { dm.qryUsers.refilter(); });
  navUsers = new TNawigator(dm.qryUsers,
                            {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni},
                            strona);
  navUsersEdycja = new TNawigator(dm.qryUsers, {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj},
                                  strona);

  // the band's controls show while it is ticked
  QWidget* zawartosc = budujPasmoUsun(strona, QStringLiteral("Usuń / zablokuj użytkownika"), 60, true);
  auto* bandL = new QVBoxLayout(bandUsun);
  bandL->addWidget(zawartosc);
  auto* zl = new QGridLayout(zawartosc);
  zl->addWidget(new QLabel(QStringLiteral("Uwagi:"), zawartosc), 0, 0);
  zl->addWidget(memUwagiStanu, 1, 0, 1, 3);
  zl->addWidget(btnUsun, 2, 0);
  zl->addWidget(btnBlokuj, 2, 1);
  zl->addWidget(btnAnulujStan, 2, 2);
  zawartosc->setVisible(false);
  connect(bandUsun, &QGroupBox::toggled, zawartosc, &QWidget::setVisible);

  // "Dane konta"
  pcKonto = new QTabWidget(strona);
  auto* daneKonta = new QWidget(pcKonto);
  auto* dk = new QFormLayout(daneKonta);
  // Each field editor is named "edt" plus its field and bound to that column of qryUsers.
  auto linia = [&](QWidget* rodzic, const char* pole) {
    auto* e = new gui::DbLineEdit(rodzic);
    e->setObjectName(QStringLiteral("edt") + QLatin1String(pole));
    e->setField(&dm.qryUsers, QLatin1String(pole));
    return e;
  };
  auto data = [&](QWidget* rodzic, const char* pole) {
    auto* e = new gui::DbDateEdit(rodzic);
    e->setObjectName(QStringLiteral("edt") + QLatin1String(pole));
    e->setField(&dm.qryUsers, QLatin1String(pole));
    return e;
  };
  edtLogin = linia(daneKonta, "USERID");
  dk->addRow(QStringLiteral("Identyfikator:"), edtLogin);
  auto* proby = new QHBoxLayout();
  proby->addWidget(linia(daneKonta, "FAIL_CNT"));
  proby->addWidget(new QLabel(QStringLiteral("ostatnio:"), daneKonta));
  proby->addWidget(data(daneKonta, "FAIL_LAST"));
  proby->addWidget(new QLabel(QStringLiteral("limit:"), daneKonta));
  proby->addWidget(linia(daneKonta, "FAIL_MAX"));
  dk->addRow(QStringLiteral("Nieudane próby wpisania hasła dla tego konta:"), proby);
  auto* typHasla = new gui::DbLookupCombo(daneKonta);
  typHasla->setObjectName(QStringLiteral("cbPTYPE"));
  typHasla->setField(&dm.qryUsers, QStringLiteral("PTYPE"));
  typHasla->setList(&dm.memTypHasla, QStringLiteral("PTYPE"), QStringLiteral("NAZWA"));
  dk->addRow(QStringLiteral("Typ hasła:"), typHasla);
  dk->addRow(QStringLiteral("Wymuś zmianę:"), data(daneKonta, "NEXT_PASS_CH"));
  // The password buttons placed below come from this base call, so it must run before they are
  // used.
  budujPrzyciskiHasla(daneKonta);
  auto* ostatnia = data(daneKonta, "LAST_PASS_CH");
  ostatnia->setReadOnly(true);
  auto* haslo = new QHBoxLayout();
  haslo->addWidget(btnZmienHaslo);
  haslo->addWidget(new QLabel(QStringLiteral("Ostatnia zmiana:"), daneKonta));
  haslo->addWidget(ostatnia);
  dk->addRow(QString(), haslo);
  auto* wydruk = new QHBoxLayout();
  wydruk->addWidget(btnDrukujHaslo);
  wydruk->addWidget(btnWyslijHaslo);
  dk->addRow(QString(), wydruk);
  lblStanKonta = new QLabel(daneKonta);
  lblStanKonta->setObjectName(QStringLiteral("lblStanKonta"));
  dk->addRow(QStringLiteral("Stan konta:"), lblStanKonta);
  // lblTworca and lblEdytor get their logins from qryCreator and qryOperator in
  // UstawKontrolkiKonta.
  lblTworca = new QLabel(daneKonta);
  auto* tworca = new QHBoxLayout();
  tworca->addWidget(lblTworca);
  tworca->addWidget(new QLabel(QStringLiteral("w dniu"), daneKonta));
  auto* crDate = data(daneKonta, "CR_DATE");
  crDate->setReadOnly(true);
  tworca->addWidget(crDate);
  dk->addRow(QStringLiteral("Konto utworzone przez:"), tworca);
  lblEdytor = new QLabel(daneKonta);
  auto* edytor = new QHBoxLayout();
  edytor->addWidget(lblEdytor);
  edytor->addWidget(new QLabel(QStringLiteral("w dniu"), daneKonta));
  auto* opDate = data(daneKonta, "OP_DATE");
  opDate->setReadOnly(true);
  edytor->addWidget(opDate);
  dk->addRow(QStringLiteral("Ostatnio edytowane przez:"), edytor);
  connect(btnZmienHaslo, &QPushButton::clicked, this, [this] { btnZmienHasloClick(); });
  connect(btnDrukujHaslo, &QPushButton::clicked, this, [this] { btnDrukujHasloClick(); });
  connect(btnWyslijHaslo, &QPushButton::clicked, this, [this] { btnWyslijHasloClick(); });

  // "Dane użytkownika"
  auto* daneUzytkownika = new QWidget(pcKonto);
  auto* du = new QFormLayout(daneUzytkownika);
  du->addRow(QStringLiteral("Imię:"), linia(daneUzytkownika, "IMIE"));
  du->addRow(QStringLiteral("Nazwisko:"), linia(daneUzytkownika, "NAZWISKO"));
  du->addRow(QStringLiteral("Stanowisko:"), linia(daneUzytkownika, "POSITION_"));
  auto* uwagi = new gui::DbMemo(daneUzytkownika);
  uwagi->setField(&dm.qryUsers, QStringLiteral("NOTE"));
  du->addRow(QStringLiteral("Uwagi:"), uwagi);
  auto* jednostka = new gui::DbLookupCombo(daneUzytkownika);
  jednostka->setObjectName(QStringLiteral("cbJednostka"));
  jednostka->setField(&dm.qryUsers, QStringLiteral("ID_JEDN"));
  // The unit combo stores ID_JB from qryJedn into ID_JEDN and shows the unit's NAZWA.
  jednostka->setList(&dm.qryJedn, QStringLiteral("ID_JB"), QStringLiteral("NAZWA"));
  du->addRow(QStringLiteral("Jednostka:"), jednostka);
  auto* kontakt = new QGroupBox(QStringLiteral("Kontakt:"), daneUzytkownika);
  auto* kl = new QFormLayout(kontakt);
  kl->addRow(QStringLiteral("Email:"), linia(kontakt, "CONTACT"));
  auto* telefony = new QHBoxLayout();
  telefony->addWidget(linia(kontakt, "TEL1"));
  telefony->addWidget(linia(kontakt, "TEL2"));
  kl->addRow(QStringLiteral("Telefony:"), telefony);
  du->addRow(kontakt);

  // "Historia zmian"
  dbgHistoria = new gui::DbGrid(pcKonto);
  dbgHistoria->setObjectName(QStringLiteral("dbgHistoria"));
  dbgHistoria->setDataset(&dm.qryUsersHist);
  dbgHistoria->addColumn(QStringLiteral("C_OPER_TYPE"), QStringLiteral("Typ operacji"), 140);
  dbgHistoria->addColumn(QStringLiteral("LAST_VALUE"), QStringLiteral("Poprzednia wartość"), 200);
  dbgHistoria->addColumn(QStringLiteral("OPER_DATE"), QStringLiteral("Data operacji"), 90);
  dbgHistoria->addColumn(QStringLiteral("C_OPERATOR"), QStringLiteral("Operator"), 90);
  dbgHistoria->addColumn(QStringLiteral("NOTE"), QStringLiteral("Uwagi"), 200);
  dbgHistoria->setReadOnly(true);
  dbgHistoria->setRowSelect(true);

  pcKonto->addTab(daneKonta, QStringLiteral("Dane konta"));
  pcKonto->addTab(daneUzytkownika, QStringLiteral("Dane użytkownika"));
  pcKonto->addTab(dbgHistoria, QStringLiteral("Historia zmian"));

  auto* lewa = new QVBoxLayout();
  lewa->addWidget(edtSzukaj);
  lewa->addWidget(dbgUsers, 1);
  auto* nawigacja = new QHBoxLayout();
  nawigacja->addWidget(navUsers);
  nawigacja->addWidget(navUsersEdycja);
  lewa->addLayout(nawigacja);
  lewa->addWidget(ukryj);
  auto* prawa = new QVBoxLayout();
  prawa->addWidget(pcKonto, 1);
  prawa->addWidget(bandUsun);
  auto* l = new QHBoxLayout(strona);
  l->addLayout(lewa, 1);
  l->addLayout(prawa, 1);

  // columns: the login, names and post shown, every other column on the pop-up menu
  std::vector<gui::GridColumn> kolumny;
  // Every other field of qryUsers becomes a column that can be shown from the menu. Only USERID,
  // IMIE, NAZWISKO and POSITION_ start visible; USERID is titled Login and the rest keep their
  // field names as titles.
  for (int i = 0; i < dm.qryUsers.fieldCount(); ++i) {
    const db::Field& f = dm.qryUsers.field(i);
    // the password columns are never offered, not even hidden
    if (f.name() == QLatin1String("PAS") || f.name() == QLatin1String("PREV_PASS")) continue;
    gui::GridColumn c;
    c.fieldName = f.name();
    c.title = f.name() == QLatin1String("USERID") ? QStringLiteral("Login") : f.name();
    c.visible = QStringList{QStringLiteral("USERID"), QStringLiteral("IMIE"), QStringLiteral("NAZWISKO"),
                            QStringLiteral("POSITION_")}
                    .contains(f.name());
    kolumny.push_back(c);
  }
  dbgUsers->setColumns(kolumny);
  // Called after setColumns, once the grid holds its full column list.
  menuKolumnKont();
  return strona;
}

QWidget* TfrmUzytkownicy::budujUprawnienia() {
  auto* strona = new QWidget(pcMain);
  lblUzytkownik = new QLabel(strona);
  lblUzytkownik->setObjectName(QStringLiteral("lblUzytkownik"));
  pcUprawnienia = new QTabWidget(strona);

  // "Funkcje"
  tsFunkcjeKonta = new QWidget(pcUprawnienia);
  auto* grupa = new QGroupBox(QStringLiteral("Przynależność do grupy:"), tsFunkcjeKonta);
  auto* gl = new QHBoxLayout(grupa);
  // The base call creates cbGrupa and the four group buttons placed next.
  budujGrupeKonta(grupa);
  gl->addWidget(cbGrupa, 1);
  for (QPushButton* b : {btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor, btnZmienGrupe}) gl->addWidget(b);
  // Outside the group mode only the Change button is enabled.
  for (QPushButton* b : {btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor}) b->setEnabled(false);
  dbgFunkcjeKonta = SiatkaPraw(dm.memSSecMenuUser, tsFunkcjeKonta, true);
  dbgFunkcjeKonta->setObjectName(QStringLiteral("dbgFunkcjeKonta"));
  btnZapiszFunkcje = przycisk(QStringLiteral("Zapisz zmiany"), "btnZapiszFunkcje", tsFunkcjeKonta);
  btnPorzucFunkcje = przycisk(QStringLiteral("Porzuć zmiany"), "btnPorzucFunkcje", tsFunkcjeKonta);
  btnEdytujFunkcje = przycisk(QStringLiteral("Edytuj uprawnienia"), "btnEdytujFunkcje", tsFunkcjeKonta);
  auto* opis = new gui::DbMemo(tsFunkcjeKonta);
  opis->setField(&dm.memSSecMenuUser, QStringLiteral("UWAGI_D"));
  opis->setReadOnly(true);
  auto* uwagi = new gui::DbMemo(tsFunkcjeKonta);
  uwagi->setField(&dm.memSSecMenuUser, QStringLiteral("UWAGI"));
  uwagi->setReadOnly(true);
  auto* fl = new QVBoxLayout(tsFunkcjeKonta);
  fl->addWidget(grupa);
  fl->addWidget(dbgFunkcjeKonta, 1);
  auto* fp = new QHBoxLayout();
  fp->addWidget(btnZapiszFunkcje);
  fp->addWidget(btnPorzucFunkcje);
  fp->addWidget(btnEdytujFunkcje);
  fp->addStretch(1);
  fl->addLayout(fp);
  auto* memo = new QHBoxLayout();
  memo->addWidget(opis);
  memo->addWidget(uwagi);
  fl->addLayout(memo);

  // "Jednostki"
  tsJednostki = new QWidget(pcUprawnienia);
  // The base call creates dbgJednostki, which the layout below places.
  budujSiatkeJednostek(tsJednostki, 80, QStringLiteral("SKROT"), QStringLiteral("Nazwa skrócona"), 200);
  auto* nazwa = new gui::DbMemo(tsJednostki);
  nazwa->setField(&dm.memSSecJB, QStringLiteral("NAZWA"));
  nazwa->setReadOnly(true);
  nazwa->setMaximumHeight(50);
  btnZapiszJednostki = przycisk(QStringLiteral("Zapisz zmiany"), "btnZapiszJednostki", tsJednostki);
  btnPorzucJednostki = przycisk(QStringLiteral("Porzuć zmiany"), "btnPorzucJednostki", tsJednostki);
  btnEdytujJednostki = przycisk(QStringLiteral("Edytuj uprawnienia"), "btnEdytujJednostki", tsJednostki);
  pnlJednostkiBoczny = new QWidget(tsJednostki);
  pnlJednostkiBoczny->setObjectName(QStringLiteral("pnlJednostkiBoczny"));
  auto* bl = new QVBoxLayout(pnlJednostkiBoczny);
  // The base call creates the three quick-setting buttons and btnUstawTypy used below.
  budujPrzyciskiJednostek(pnlJednostkiBoczny);
  auto* typy = new QGroupBox(QStringLiteral("Ustaw wszystkie jednostki danego typu:"), pnlJednostkiBoczny);
  auto* tl = new QVBoxLayout(typy);
  dbgTypyJB = new gui::DbGrid(typy);
  dbgTypyJB->setObjectName(QStringLiteral("dbgTypyJB"));
  dbgTypyJB->setDataset(&dm.memSSecJBTyp);
  // The code and name columns are fixed, and READ, WRITE and CHANGE are edited as check boxes.
  dbgTypyJB->addColumn(QStringLiteral("TYP_JB"), QStringLiteral("Kod"), 40).readOnly = true;
  dbgTypyJB->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Typ jednostek"), 140).readOnly = true;
  dbgTypyJB->addColumn(QStringLiteral("READ"), QStringLiteral("Odczyt"), 50).checkBox = true;
  dbgTypyJB->addColumn(QStringLiteral("WRITE"), QStringLiteral("Zapis"), 50).checkBox = true;
  dbgTypyJB->addColumn(QStringLiteral("CHANGE"), QStringLiteral("Zmiana"), 50).checkBox = true;
  tl->addWidget(dbgTypyJB);
  tl->addWidget(btnUstawTypy);
  bl->addWidget(btnUsunWszystkie);
  bl->addWidget(btnTylkoOdczyt);
  bl->addWidget(btnOdczytZapis);
  bl->addWidget(typy, 1);
  // The side panel shows only in the rights edit mode, through ustawTrybPraw.
  pnlJednostkiBoczny->setVisible(false);
  auto* jl = new QHBoxLayout(tsJednostki);
  auto* jlewa = new QVBoxLayout();
  jlewa->addWidget(dbgJednostki, 1);
  jlewa->addWidget(nazwa);
  auto* jp = new QHBoxLayout();
  jp->addWidget(btnZapiszJednostki);
  jp->addWidget(btnPorzucJednostki);
  jp->addWidget(btnEdytujJednostki);
  jp->addStretch(1);
  jlewa->addLayout(jp);
  jl->addLayout(jlewa, 1);
  jl->addWidget(pnlJednostkiBoczny);

  pcUprawnienia->addTab(tsFunkcjeKonta, QStringLiteral("Funkcje"));
  pcUprawnienia->addTab(tsJednostki, QStringLiteral("Jednostki"));
  auto* l = new QVBoxLayout(strona);
  l->addWidget(lblUzytkownik);
  l->addWidget(pcUprawnienia, 1);

  // Edit and Discard on the function, unit and group pages share one handler, so a single edit
  // mode covers all three pages.
  for (QPushButton* b : {btnEdytujFunkcje, btnEdytujJednostki})
    connect(b, &QPushButton::clicked, this, [this] { btnEdytujUprawnieniaClick(); });
  for (QPushButton* b : {btnPorzucFunkcje, btnPorzucJednostki})
    connect(b, &QPushButton::clicked, this, [this] { btnPorzucUprawnieniaClick(); });
  connect(btnZapiszFunkcje, &QPushButton::clicked, this, [this] { btnZapiszFunkcjeClick(); });
  connect(btnZapiszJednostki, &QPushButton::clicked, this, [this] { btnZapiszJednostkiClick(); });
  return strona;
}

QWidget* TfrmUzytkownicy::budujProfile() {
  auto* strona = new QWidget(pcMain);
  // The base call creates dbgGrupy and navGrupy along with the group's form.
  QFormLayout* dane = budujGrupy(strona, QStringLiteral("Grupa"), 120);
  dbgFunkcjeGrupy = SiatkaPraw(dm.memSSecMenuGrp, strona, true);
  dbgFunkcjeGrupy->setObjectName(QStringLiteral("dbgFunkcjeGrupy"));
  btnZapiszGrupe = przycisk(QStringLiteral("Zapisz zmiany"), "btnZapiszGrupe", strona);
  btnPorzucGrupeP = przycisk(QStringLiteral("Porzuć zmiany"), "btnPorzucGrupeP", strona);
  btnEdytujGrupe = przycisk(QStringLiteral("Edytuj uprawnienia"), "btnEdytujGrupe", strona);
  auto* opis = new gui::DbMemo(strona);
  opis->setField(&dm.memSSecMenuGrp, QStringLiteral("UWAGI_D"));
  opis->setReadOnly(true);
  auto* uwagiF = new gui::DbMemo(strona);
  uwagiF->setField(&dm.memSSecMenuGrp, QStringLiteral("UWAGI"));
  uwagiF->setReadOnly(true);
  auto* lewa = new QVBoxLayout();
  lewa->addWidget(dbgGrupy, 1);
  lewa->addWidget(navGrupy);
  lewa->addLayout(dane);
  auto* prawa = new QVBoxLayout();
  prawa->addWidget(dbgFunkcjeGrupy, 1);
  auto* pp = new QHBoxLayout();
  pp->addWidget(btnZapiszGrupe);
  pp->addWidget(btnPorzucGrupeP);
  pp->addWidget(btnEdytujGrupe);
  pp->addStretch(1);
  prawa->addLayout(pp);
  auto* memo = new QHBoxLayout();
  memo->addWidget(opis);
  memo->addWidget(uwagiF);
  prawa->addLayout(memo);
  auto* l = new QHBoxLayout(strona);
  l->addLayout(lewa, 1);
  l->addLayout(prawa, 1);
  connect(btnEdytujGrupe, &QPushButton::clicked, this, [this] { btnEdytujUprawnieniaClick(); });
  connect(btnPorzucGrupeP, &QPushButton::clicked, this, [this] { btnPorzucUprawnieniaClick(); });
  connect(btnZapiszGrupe, &QPushButton::clicked, this, [this] { btnZapiszGrupeClick(); });
  return strona;
}

QWidget* TfrmUzytkownicy::budujKatalog() {
  auto* strona = new QWidget(pcMain);
  dbgKatalog = new gui::DbGrid(strona);
  dbgKatalog->setObjectName(QStringLiteral("dbgKatalog"));
  dbgKatalog->setDataset(&dm.qrySSecMenu);
  dbgKatalog->addColumn(QStringLiteral("KOD_POZ"), QStringLiteral("Kod"), 90);
  dbgKatalog->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 260);
  dbgKatalog->addColumn(QStringLiteral("c_TYP_U"), QStringLiteral("Rodzaj uprawnienia"), 120);
  dbgKatalog->addColumn(QStringLiteral("c_TYP"), QStringLiteral("Rodzaj funkcji"), 120);
  dbgKatalog->setReadOnly(true);
  dbgKatalog->setRowSelect(true);
  // Sorting by title is off, so the catalogue keeps its ID_MENU order and the indented names read
  // as a tree.
  dbgKatalog->titleSort = false;
  dbgKatalog->setCellStyle([](db::Dataset& d, const db::Field& f, int, gui::CellStyle& s) {
    // Only the NAZWA column is styled.
    if (&f == &d.fieldByName(QStringLiteral("NAZWA"))) stylNazwyFunkcji(f.asString(), s);
  });
  auto* nazwa = new gui::DbLineEdit(strona);
  nazwa->setField(&dm.qrySSecMenu, QStringLiteral("NAZWA"));
  nazwa->setReadOnly(true);
  auto* opis = new gui::DbMemo(strona);
  opis->setField(&dm.qrySSecMenu, QStringLiteral("UWAGI_D"));
  opis->setReadOnly(true);
  // The only editable catalogue field; its changes reach S_SEC_MENU through updSSecMenu.
  memKatalogUwagi = new gui::DbMemo(strona);
  memKatalogUwagi->setObjectName(QStringLiteral("memKatalogUwagi"));
  memKatalogUwagi->setField(&dm.qrySSecMenu, QStringLiteral("UWAGI"));
  auto* l = new QVBoxLayout(strona);
  l->addWidget(dbgKatalog, 1);
  l->addWidget(nazwa);
  auto* uwagi = new QGroupBox(QStringLiteral("Uwagi do funkcji:"), strona);
  auto* ul = new QHBoxLayout(uwagi);
  ul->addWidget(opis);
  ul->addWidget(memKatalogUwagi);
  l->addWidget(uwagi);
  return strona;
}

// ---------------------------------------------------------------- opening and state

void TfrmUzytkownicy::otworz() {
  polaczZModulem();
  // every edit of the account's rights may show or hide the units page
  dm.memSSecMenuUser.afterPost = [this](db::Dataset&) { UstawZakladkeJednostek(); };
  if (!Administrator) {
    // Without full access every editing control is made view-only, and the catalogue remarks are
    // locked as well.
    tylkoPodglad({navUsersEdycja, btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor, btnZmienGrupe, btnZapiszFunkcje,
                  btnPorzucFunkcje, btnEdytujFunkcje, btnZapiszJednostki, btnPorzucJednostki, btnEdytujJednostki,
                  btnZapiszGrupe, btnPorzucGrupeP, btnEdytujGrupe, btnBlokuj, btnZmienHaslo});
    memKatalogUwagi->setReadOnly(true);
    dm.qrySSecMenu.setReadOnly(true);
  }
  // When the core module's UsrCap setting is 1, logins are forced to capitals.
  if (dtmMain() && dtmMain()->ConfLiczba(QStringLiteral("UsrCap")) == 1) loginWielkimiLiterami();
  if (Main::WersjaProgramu() <= QLatin1String("0.3.8")) {
    for (QWidget* w : {tsUprawnienia, tsFunkcje, tsProfile}) pcMain->setTabVisible(pcMain->indexOf(w), false);
  }
  pcMain->setCurrentWidget(tsUzytkownicy);
  // Page changes are allowed only after the window has opened; both edit modes turn them off
  // again.
  ZmianaStronyDozwolona = true;
  memUwagiStanu->clear();
  UstawZakladkeJednostek();
}

bool TfrmUzytkownicy::eventFilter(QObject* o, QEvent* e) {
  // Focusing the search box clears it, so typing starts a new search.
  if (o == edtSzukaj && e->type() == QEvent::FocusIn) edtSzukaj->clear();
  if (e->type() == QEvent::KeyPress && !ZmianaStronyDozwolona && qobject_cast<QTabWidget*>(o)) {
    // the tab bars are disabled in the edit modes, but the keys would still turn the page
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool strona = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp ||
                        k->key() == Qt::Key_PageDown;
    // Only Ctrl with Tab, Backtab, PageUp or PageDown is swallowed; every other key passes on.
    if (strona && (k->modifiers() & Qt::ControlModifier)) return true;
  }
  return QDialog::eventFilter(o, e);
}

int TfrmUzytkownicy::idKonta() const {
  // 0 stands for no account, and wrocDoZapamietanych ignores it.
  return dm.qryUsers.isEmpty() ? 0 : dm.qryUsers.fieldByName(QStringLiteral("ID")).asInteger();
}

void TfrmUzytkownicy::pokazBlad(const std::exception& e) {
  Util::PokazBlad(&e, QString(), QString(), false, true, this, QStringLiteral("BŁĄD"));
}

void TfrmUzytkownicy::odmowa(const QString& tekst) { gui::errorBox(tekst); }

// only a password set here just now can be handed over; none is ever read back
bool TfrmUzytkownicy::hasloDoPrzekazania() const { return hasla_.contains(idKonta()); }

void TfrmUzytkownicy::UstawKontrolkiKonta() {
  // The base sets its controls first; this adds the creator and editor logins and the heading of
  // the rights page.
  TOknoUzytkownikow::UstawKontrolkiKonta();
  const bool jest = dm.qryUsers.isActive() && !dm.qryUsers.isEmpty();
  // An empty or closed lookup, for example an account without a recorded creator, gives an empty
  // label.
  auto login = [](db::Dataset& q) {
    return q.isActive() && !q.isEmpty() ? q.fieldByName(QStringLiteral("USERID")).asString() : QString();
  };
  lblTworca->setText(login(dm.qryCreator));
  lblEdytor->setText(login(dm.qryOperator));
  if (jest) {
    const db::Dataset& u = dm.qryUsers;
    // For example, login x, names A and B, and post P give "Użytkownik: x – A B (P)".
    lblUzytkownik->setText(QStringLiteral("Użytkownik: ") + u.fieldByName(QStringLiteral("USERID")).asString() +
                           QStringLiteral(" – ") + u.fieldByName(QStringLiteral("IMIE")).asString() + u' ' +
                           u.fieldByName(QStringLiteral("NAZWISKO")).asString() + QStringLiteral(" (") +
                           u.fieldByName(QStringLiteral("POSITION_")).asString() + u')');
  } else {
    lblUzytkownik->setText(QStringLiteral("Użytkownik: "));
  }
}

// ---------------------------------------------------------------- password

void TfrmUzytkownicy::btnZmienHasloClick() {
  uruchom([this] {
    // Any pending edit of the account is posted before the password dialogs.
    dm.qryUsers.checkBrowseMode();
    const QString login = dm.qryUsers.fieldByName(QStringLiteral("USERID")).asString();
    const int konto = idKonta();
    // The first dialog, on the logged user's own login with 1, must succeed, or nothing changes.
    if (!PassDlg::OknoHasla(Sesja().UserLogin, 1)) return;
    QString nowe;
    const bool zmienione = PassDlg::OknoHasla(login, 2, &nowe);
    // The refresh can lose the position, so the account is found again by its id.
    dm.qryUsers.refresh();  // the account row carries the new password's columns
    dm.qryUsers.locate(QStringLiteral("ID"), konto);
    // Only a password set now is remembered, keyed by account id, for the print and mail buttons.
    if (zmienione) hasla_.insert(konto, nowe);
    UstawKontrolkiKonta();
  });
}

void TfrmUzytkownicy::PrzygotujWydrukHasla(report::Report& r) {
  r.load(Sesja().FrmPath, QStringLiteral("userpass.fr3"));
  // the digest stays in the database: the print shows the password set just now
  r.setDataset(QStringLiteral("setUsers"), wierszKonta(hasla_.value(idKonta())));
}

void TfrmUzytkownicy::btnDrukujHasloClick() {
  // No password was set here for this account, so there is nothing to print.
  if (!hasla_.contains(idKonta())) return;
  uruchom([this] {
    report::Report r;
    PrzygotujWydrukHasla(r);
    PodgladWydruku::PokazWydruk(r, this, false);
  });
}

QUrl TfrmUzytkownicy::AdresPocztyHasla() const {
  const db::Dataset& u = dm.qryUsers;
  // With a shell window the mail carries its base caption; otherwise it uses the program name.
  const QString tytul = Sesja().Okno ? Sesja().BaseCaption : QStringLiteral("Korvex");
  return KontaUzytkownikow::PocztaKonta(u, tytul, hasla_.value(u.isEmpty() ? 0 : u.fieldByName(QStringLiteral("ID")).asInteger()));
}

void TfrmUzytkownicy::btnWyslijHasloClick() {
  if (!hasla_.contains(idKonta())) return;
  // The URL is handed to the desktop's handler; nothing is sent from here.
  QDesktopServices::openUrl(AdresPocztyHasla());
}

// ---------------------------------------------------------------- rights edit mode

void TfrmUzytkownicy::ustawTrybPraw(bool edycja) {
  trybPraw_ = edycja;
  // Page changes stay off while either mode is on.
  ZmianaStronyDozwolona = !edycja && !trybGrupy_;
  siatkiPrawWEdycji(edycja);
  for (QPushButton* b : {btnZapiszFunkcje, btnPorzucFunkcje, btnZapiszJednostki, btnPorzucJednostki, btnZapiszGrupe,
                         btnPorzucGrupeP})
    b->setEnabled(edycja);
  for (QWidget* w : std::initializer_list<QWidget*>{btnEdytujFunkcje, btnEdytujJednostki, btnEdytujGrupe, btnZmienGrupe,
                                                    btnZamknij, dbgGrupy, navGrupy})
    w->setEnabled(!edycja);
  // Only the tab bars are disabled; eventFilter blocks the keyboard shortcuts that would still
  // turn the pages.
  for (QTabWidget* t : {pcMain, pcUprawnienia, pcKonto}) t->tabBar()->setEnabled(!edycja);
  pnlJednostkiBoczny->setVisible(edycja);
}

void TfrmUzytkownicy::wejdzWTrybPraw() {
  ustawTrybPraw(true);
  // The remembered account and group let the window return to the same rows afterwards; -1 means
  // there was no group row.
  zapamietaneKonto_ = idKonta();
  zapamietanaGrupa_ = dm.qryUserGrp.isEmpty() ? -1 : dm.qryUserGrp.fieldByName(QStringLiteral("ID")).asInteger();
}

void TfrmUzytkownicy::zakonczTrybPraw() {
  ustawTrybPraw(false);
  dm.qryUserGroups.refresh();
  wrocDoZapamietanych();
}

void TfrmUzytkownicy::wrocDoZapamietanych() {
  // Ids of 0 or -1 mean nothing was remembered, and the current rows stay as they are.
  if (zapamietaneKonto_ > 0) dm.qryUsers.locate(QStringLiteral("ID"), zapamietaneKonto_);
  if (zapamietanaGrupa_ > 0) dm.qryUserGrp.locate(QStringLiteral("ID"), zapamietanaGrupa_);
  // the remembered rows' rights as they are stored now
  dm.qryUserGrpAfterScroll(dm.qryUserGrp);
  dm.WczytajUprawnieniaUzytkownika();
  UstawKontrolkiKonta();
  UstawZakladkeJednostek();
}

void TfrmUzytkownicy::btnEdytujUprawnieniaClick() {
  // Only the groups page asks first, because a group's edit rewrites its members' rows too.
  if (pcMain->currentWidget() == tsProfile &&
      gui::messageBox().show(QStringLiteral("Edycja uprawnień grupy spowoduje zmianę uprawnień należących do niej "
                                            "użytkowników.\rCzy kontynuować?"),
                             QString(), gui::MsgIcon::Question, gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  wejdzWTrybPraw();
}

void TfrmUzytkownicy::btnPorzucUprawnieniaClick() {
  uruchom([this] {
    // Pending cell edits are cancelled; nothing has been written to the database in this mode.
    for (db::Dataset* t : std::initializer_list<db::Dataset*>{&dm.memSSecMenuUser, &dm.memSSecMenuGrp, &dm.memSSecJB})
      if (t->isEditing()) t->cancel();
    zakonczTrybPraw();
  });
}

void TfrmUzytkownicy::btnZapiszFunkcjeClick() {
  uruchom([this] {
    db::MemTable& t = dm.memSSecMenuUser;
    t.checkBrowseMode();
    // Any pending catalogue remark is posted before the mask is read from the catalogue.
    dm.qrySSecMenu.checkBrowseMode();
    const QByteArray m = maskaGrupujacych(dm.qrySSecMenu);
    QByteArray grupaR, grupaW;
    dm.PrawaGrupy(dm.qryUsers.fieldByName(QStringLiteral("GRUPA")).value(), grupaR, grupaW);
    QByteArray r = uConstSlw::ZerowePrawa();
    QByteArray w = uConstSlw::ZerowePrawa();
    // r and w receive the effective rights ticked in the grid.
    TModulUzytkownikow::BityZFlag(t, r, w, false);
    // An administrator editing his own account must keep write on Operators; otherwise the commit
    // on closing would be refused.
    if (kontoZalogowane() && !CzytajBit(w, bitOper())) {
      gui::errorBox(kBrakOper);
      return;
    }
    // Any grouping function with read or write requires read on all units. For example, a TYP 1
    // entry with its write bit set while the unit function's read bit is clear is refused.
    if (jakikolwiekBit(BityAnd(m, BityOr(r, w))) && !CzytajBit(r, bitJednostek())) {
      gui::errorBox(kGrupujace);
      return;
    }
    const int id = idKonta();
    // Effective strings become own ones through XOR with the group: an effective 1 under a group 1
    // stores 0, and an effective 1 under a group 0 stores 1.
    dm.Atomowo([&] { dm.ZapiszUprawnieniaUzytkownika(id, BityXor(r, grupaR), BityXor(w, grupaW), grupaR, grupaW); });
    zakonczTrybPraw();
  });
}

void TfrmUzytkownicy::btnZapiszJednostkiClick() {
  uruchom([this] {
    // The units are saved by the base module before the mode ends.
    dm.ZapiszJednostkiUzytkownika();
    zakonczTrybPraw();
  });
}

void TfrmUzytkownicy::btnZapiszGrupeClick() {
  uruchom([this] {
    db::MemTable& t = dm.memSSecMenuGrp;
    t.checkBrowseMode();
    dm.qrySSecMenu.checkBrowseMode();
    // Without a group row nothing is saved and the edit mode stays on.
    if (dm.qryUserGrp.isEmpty()) return;
    const int grupa = dm.qryUserGrp.fieldByName(QStringLiteral("ID")).asInteger();
    const QByteArray m = maskaGrupujacych(dm.qrySSecMenu);
    QByteArray r = uConstSlw::PustePrawa();
    QByteArray w = uConstSlw::PustePrawa();
    TModulUzytkownikow::BityZFlag(t, r, w, false);
    QVariant grupaZalogowanego;
    dmMain::WartoscSQL(QStringLiteral("select GRUPA as wartosc from USER_ where ID=:ID"), true, false, grupaZalogowanego,
                       {{QStringLiteral("ID"), Sesja().UserID}});
    // The check applies only when the logged user belongs to the group being saved; a logged user
    // without a group skips it.
    if (!grupaZalogowanego.isNull() && grupaZalogowanego.toInt() == grupa && !CzytajBit(w, bitOper())) {
      gui::errorBox(kBrakOperGrupy);
      return;
    }
    if (jakikolwiekBit(BityAnd(m, BityOr(r, w))) && !CzytajBit(r, bitJednostek())) {
      gui::errorBox(kGrupujace);
      return;
    }
    // The group and all of its rewritten members are written in one savepoint.
    dm.Atomowo([&] { dm.ZapiszUprawnieniaGrupyICzlonkow(grupa, r, w); });
    zakonczTrybPraw();
  });
}

// ---------------------------------------------------------------- group of an account

void TfrmUzytkownicy::btnZmienGrupeClick() {
  // Without an account no group mode is entered.
  if (dm.qryUsers.isEmpty()) return;
  if (gui::messageBox().show(QStringLiteral("Ta operacja spowoduje całkowitą zmianę uprawnień. Czy kontynuować?"),
                             QString(), gui::MsgIcon::Question, gui::MsgButtons::YesNo) != gui::MsgButton::Yes)
    return;
  trybGrupy_ = true;
  ZmianaStronyDozwolona = false;
  cbGrupa->setEnabled(true);
  cbGrupa->setFocus();
  for (QPushButton* b : {btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor}) b->setEnabled(true);
  for (QPushButton* b : {btnZmienGrupe, btnEdytujFunkcje, btnEdytujJednostki, btnZamknij}) b->setEnabled(false);
  for (QTabWidget* t : {pcMain, pcUprawnienia, pcKonto}) t->tabBar()->setEnabled(false);
  zapamietaneKonto_ = idKonta();
  zapamietanaGrupa_ = dm.qryUserGrp.isEmpty() ? -1 : dm.qryUserGrp.fieldByName(QStringLiteral("ID")).asInteger();
  const db::Field& g = dm.qryUsers.fieldByName(QStringLiteral("GRUPA"));
  // StaraGrupa is -1 when the account had no group; the Discard and Confirm buttons rely on it.
  StaraGrupa = g.isNull() ? -1 : g.asInteger();
}

void TfrmUzytkownicy::zakonczTrybGrupy() {
  trybGrupy_ = false;
  // Page changes come back only when the rights mode is off as well.
  ZmianaStronyDozwolona = !trybPraw_;
  cbGrupa->setEnabled(false);
  for (QPushButton* b : {btnZatwierdzGrupe, btnPorzucGrupe, btnUsunWybor}) b->setEnabled(false);
  for (QPushButton* b : {btnZmienGrupe, btnEdytujFunkcje, btnEdytujJednostki, btnZamknij}) b->setEnabled(true);
  for (QTabWidget* t : {pcMain, pcUprawnienia, pcKonto}) t->tabBar()->setEnabled(true);
  wrocDoZapamietanych();
}

void TfrmUzytkownicy::btnZatwierdzGrupeClick() {
  uruchom([this] {
    db::SqlQuery& u = dm.qryUsers;
    // The group now held in the row's GRUPA field is taken as the new group.
    const QVariant nowa = u.fieldByName(QStringLiteral("GRUPA")).value();
    const int id = idKonta();
    QByteArray staraR, staraW, nowaR, nowaW;
    // The old group's strings make the archive hold the account's effective rights under the old
    // group.
    dm.PrawaGrupy(StaraGrupa < 0 ? QVariant() : QVariant(StaraGrupa), staraR, staraW);
    dm.PrawaGrupy(nowa, nowaR, nowaW);
    QByteArray r = uConstSlw::PustePrawa();
    QByteArray w = uConstSlw::PustePrawa();
    // Own strings start empty, so the account takes exactly the new group's rights. For the logged
    // user, the Operators bits are set as own bits where the new group lacks them; since own bits
    // flip the group's, this grants them.
    if (kontoZalogowane()) {
      // the logged user keeps his right to administer users through his own row
      if (!CzytajBit(nowaR, bitOper())) UstawBit(r, bitOper(), true);
      if (!CzytajBit(nowaW, bitOper())) UstawBit(w, bitOper(), true);
    }
    // The new rights row and the posted GRUPA succeed or fail together.
    dm.Atomowo([&] {
      dm.ZapiszUprawnieniaUzytkownika(id, r, w, staraR, staraW);
      if (!u.isEditing()) u.edit();
      u.fieldByName(QStringLiteral("GRUPA")).setValue(nowa);
      u.post();
    });
    zakonczTrybGrupy();
  });
}

void TfrmUzytkownicy::btnPorzucGrupeClick() {
  uruchom([this] {
    db::SqlQuery& u = dm.qryUsers;
    if (u.isEditing()) u.cancel();
    const QVariant stara = StaraGrupa < 0 ? QVariant() : QVariant(StaraGrupa);
    // The old group is written back only when the row now holds a different value.
    if (u.fieldByName(QStringLiteral("GRUPA")).value() != stara) {
      u.edit();
      u.fieldByName(QStringLiteral("GRUPA")).setValue(stara);
      u.post();
    }
    zakonczTrybGrupy();
  });
}

void TfrmUzytkownicy::btnUsunWyborClick() {
  uruchom([this] {
    if (kontoZalogowane()) {
      // no group and no rights would take the logged user's right to this window
      gui::errorBox(kBrakOper);
      return;
    }
    db::SqlQuery& u = dm.qryUsers;
    const int id = idKonta();
    QByteArray staraR, staraW;
    dm.PrawaGrupy(StaraGrupa < 0 ? QVariant() : QVariant(StaraGrupa), staraR, staraW);
    dm.Atomowo([&] {
      // Empty own rights with no group leave the account with no rights at all.
      dm.ZapiszUprawnieniaUzytkownika(id, uConstSlw::PustePrawa(), uConstSlw::PustePrawa(), staraR, staraW);
      if (!u.isEditing()) u.edit();
      u.fieldByName(QStringLiteral("GRUPA")).setValue(QVariant());
      u.post();
    });
    zakonczTrybGrupy();
  });
}

// ---------------------------------------------------------------- closing

bool TfrmUzytkownicy::Zamknij() {
  // While either mode is on the window does not close; the user must save or discard first.
  if (trybPraw_ || trybGrupy_) return false;
  TdtmMain* glowny = dtmMain();
  if (!Administrator || !glowny) return true;  // nothing was changed: nothing to commit
  try {
    // Pending edits are posted before committing. A SilentAbort keeps the window open without a
    // message.
    for (db::Dataset* ds : std::initializer_list<db::Dataset*>{&dm.qryUsers, &dm.qryUserGrp, &dm.qrySSecMenu})
      ds->checkBrowseMode();
  } catch (const SilentAbort&) {
    return false;
  } catch (const std::exception& e) {
    pokazBlad(e);
    return false;
  }
  bool zostaje = false;
  try {
    // The logged user's rights are read again on the same connection, so this window's uncommitted
    // changes are already seen.
    glowny->qryUserRights.close();
    glowny->qryUserRights.setParam(QStringLiteral("ID"), Sesja().UserID);
    glowny->qryUserRights.open();
    if (TOknoSesji* okno = Sesja().Okno) {
      Sesja().UzytkownikPrawJednostek = -1;  // unit rights may have changed too
      okno->UstawUzytkownika(Sesja().UserLogin);
    }
    // This check runs on the rights just reloaded.
    if (dmMain::Uprawnienie(kOper) != dmMain::DostepPelny) {
      // nothing is committed: the window stays open for the administrator to give the right back
      gui::errorBox(kBrakOper);
      zostaje = true;
    } else {
      glowny->DB.commit();
    }
  } catch (const std::exception& e) {
    // all of the window's work, or none of it
    try {
      glowny->DB.rollback();
    } catch (...) {
    }
    pokazBlad(e);
    // After a failed reload or commit, all changes are rolled back and the window still closes.
    return true;
  }
  return !zostaje;
}

void TfrmUzytkownicy::closeEvent(QCloseEvent* e) {
  // Closing by the window frame and by Escape both go through Zamknij, so neither can skip the
  // mode check or the commit.
  if (Zamknij())
    e->accept();
  else
    e->ignore();
}

void TfrmUzytkownicy::reject() {
  if (Zamknij()) QDialog::reject();
}

// ---------------------------------------------------------------- entry

namespace fmUzytkownicy {

TfrmUzytkownicy* frmUzytkownicy() { return gFrmUzytkownicy; }

void PokazUzytkownikow() {
  std::unique_ptr<TdtmUzytkownicy> modul;
  // A new module is created only when none is live. Since modul is declared first, it is destroyed
  // after the window; a module that was already live is reused and kept.
  if (!dtmUzytkownicy()) modul = std::make_unique<TdtmUzytkownicy>();
  TfrmUzytkownicy okno(*dtmUzytkownicy(), Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  // Fills the account controls before exec, for the row the module opened on.
  okno.UstawKontrolkiKonta();
  okno.exec();
}

}  // namespace fmUzytkownicy
