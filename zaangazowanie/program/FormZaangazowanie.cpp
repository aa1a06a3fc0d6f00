/*
 * The main window of the register: a left column with the login panel and a category menu of
 * commands, a right column with the period (month and year) and a read-only grid of units bound to
 * dm_.QueryJB, and a footer. The constructor builds the widgets, then the actions, fills the
 * combos while wypelnianie_ holds back their handlers, then logs in and applies rights. Each
 * command is a QAction made by akcja, which keeps its callback in wlasne_ and a state in stan_;
 * uruchomAkcje reads that state, so rights set by UprawnieniaOknaGlownego decide whether a command
 * runs, shows the no-rights message, or does nothing. The chosen year lives as the current row of
 * dm_.QueryRok, which wybranyRok reads back.
 */
#include "zaangazowanie/program/FormZaangazowanie.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Util.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/dictionaries/ParagrafyGrupujaceOkno.h"
#include "zaangazowanie/documents/DlgTypyDok.h"
#include "zaangazowanie/exchange/ImportEZD_f.h"
#include "zaangazowanie/exchange/ImportZLotusa.h"
#include "zaangazowanie/program/DLLInterface.h"
#include "zaangazowanie/program/FmAbout.h"
#include "zaangazowanie/program/MenuKategorii.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/FmZaangazowanieProcedury.h"
#include "zaangazowanie/shell/InstalacjaSchematu.h"
#include "zaangazowanie/shell/Sesja.h"
#include "zaangazowanie/shell/Uprawnienia.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so destroying an older window never clears the pointer to a newer one.
TFormZaangazowanie* gOkno = nullptr;

// The category names are the keys used both to add items in zbudujMenu and to remove them in
// PrzytnijMenu, so both must use these constants.
const QString kKategoriaDokumenty = QStringLiteral("Dokumenty");
const QString kKategoriaRaporty = QStringLiteral("Raporty");
const QString kKategoriaSlowniki = QStringLiteral("Słowniki");
const QString kKategoriaKomunikacja = QStringLiteral("Komunikacja");
const QString kKategoriaProgram = QStringLiteral("Program");
// Initial text of both search edits; eventFilter clears an edit when it gains focus, so the user
// types over it.
const QString kSzukaj = QStringLiteral("(wyszukaj)");

// Builds one fixed-height column header; the caller keeps it in naglowki_, where its Resize events
// set the width of the grid column with the same index.
QWidget* panelNaglowka(QWidget* rodzic, const QString& tekst) {
  auto* p = new UtilRejestru::TPanelNaglowka(rodzic);
  auto* u = new QHBoxLayout(p);
  u->setContentsMargins(4, 2, 4, 2);
  auto* l = new QLabel(tekst, p);
  l->setStyleSheet(QStringLiteral("color: #00264d; font-weight: bold; background: transparent;"));
  u->addWidget(l);
  p->setFixedHeight(22);
  return p;
}

}  // namespace

// Returns the live window, or nullptr before the first one is built and after it is destroyed.
TFormZaangazowanie* FormZaangazowanie() { return gOkno; }

// The order matters: widgets must exist before zbudujMenu wires ButtonZamknij and the category
// menu, and the combos must be filled before the first login reads the month and year from them.
TFormZaangazowanie::TFormZaangazowanie(TDataZaangazowanie& dm, QWidget* rodzic) : QMainWindow(rodzic), dm_(dm) {
  gOkno = this;
  zbudujOkno();
  zbudujMenu();
  // the program already reads and writes dates as "yyyy-MM-dd" without touching the process's
  // regional settings, so nothing is switched here

  // unit types
  wypelnianie_ = true;
  // Index 0 stands for no filter: ComboBoxJBTypChange turns any index of 0 or less into an empty
  // type.
  ComboBoxJBTyp->addItem(QStringLiteral("Wszystkie"));
  ComboBoxJBTyp->addItems(dm_.ListaTypowJednostek());
  if (Ustawienia() && !Ustawienia()->DomyslnyTypJednostki.isEmpty()) {
    const int i = ComboBoxJBTyp->findText(Ustawienia()->DomyslnyTypJednostki);
    // i > 0 skips both a type not in the list (-1) and a match on the "Wszystkie" item itself.
    if (i > 0) ComboBoxJBTyp->setCurrentIndex(i);
  }
  wypelnianie_ = false;
  // Called by hand because the signal was held back while filling, so the saved default type is
  // applied exactly once here.
  ComboBoxJBTypChange();

  wypelnianie_ = true;
  // The month number 1–12 is used directly as the index, and that index is later passed unchanged
  // to OtworzJednostki and UruchomPozycjeMenu as the month.
  JvComboMonth->setCurrentIndex(QDate::currentDate().month());
  // Kept inside the flag so that clearing and refilling DBRok does not run wybierzRok and
  // OdswiezJednostki before anyone is logged in.
  wypelnijLata();
  wypelnianie_ = false;

  // Shows or hides the red footer label and mirrors the saved setting; with no settings object the
  // switch is requested off.
  UstawSilowaEdycjeCPV(Ustawienia() && Ustawienia()->SilowaEdycjaCPV);
  ustawTytul();
  // Fits the window to a monitor only when no monitor was chosen by the switch.
  if (!UtilRejestru::UstawNaMonitorzeZPrzelacznika(this)) UtilRejestru::DopasujDoMonitora(this);

  // The rights module must exist before Zaloguj opens the logged-in user's rights, and
  // PokazStanLogowania runs before rights are applied so the menu state matches the login outcome.
  dmUprawnienia::UtworzModul();
  Zaloguj();
  PokazStanLogowania();
  UprawnieniaOknaGlownego();
  PrzytnijMenu();
}

TFormZaangazowanie::~TFormZaangazowanie() {
  if (gOkno == this) gOkno = nullptr;
}

// ---------------------------------------------------------------- layout

void TFormZaangazowanie::zbudujOkno() {
  setWindowTitle(dm_.TytulProgramu);
  QFont czcionka(QStringLiteral("Tahoma"));
  czcionka.setPointSize(8);
  setFont(czcionka);
  // LabelUser gets an event filter so a modified double-click can toggle the hidden switch in
  // LabelUserDblClick.
  resize(960, 668);

  auto* srodek = new QWidget(this);
  auto* glowny = new QVBoxLayout(srodek);
  auto* gora = new QHBoxLayout();
  glowny->addLayout(gora, 1);

  // left: the user and the menu
  auto* lewy = new QVBoxLayout();
  PanelUser = new QFrame(srodek);
  PanelUser->setFrameShape(QFrame::StyledPanel);
  PanelUser->setFixedSize(200, 80);
  auto* uUser = new QVBoxLayout(PanelUser);
  uUser->addWidget(new QLabel(QStringLiteral("Użytkownik:"), PanelUser));
  LabelUser = new QLabel(QStringLiteral("NIEZALOGOWANY"), PanelUser);
  QFont pogrubiona = LabelUser->font();
  pogrubiona.setBold(true);
  LabelUser->setFont(pogrubiona);
  LabelUser->installEventFilter(this);
  uUser->addWidget(LabelUser);
  auto* uPrzyciski = new QHBoxLayout();
  ButtonZaloguj = new QPushButton(QStringLiteral("Zaloguj"), PanelUser);
  ButtonZaloguj->setToolTip(QStringLiteral("Zaloguj się do systemu"));
  ButtonWyloguj = new QPushButton(QStringLiteral("Wyloguj"), PanelUser);
  ButtonWyloguj->setToolTip(QStringLiteral("Wyloguj się z systemu"));
  uPrzyciski->addWidget(ButtonZaloguj);
  uPrzyciski->addWidget(ButtonWyloguj);
  uUser->addLayout(uPrzyciski);
  lewy->addWidget(PanelUser);
  CategoryButtonsMenu = new TMenuKategorii(srodek);
  CategoryButtonsMenu->setFixedWidth(200);
  lewy->addWidget(CategoryButtonsMenu, 1);
  gora->addLayout(lewy);

  // right: the period and the units
  auto* prawy = new QVBoxLayout();
  auto* okres = new QHBoxLayout();
  okres->addWidget(new QLabel(QStringLiteral("Okres rozliczeniowy:"), srodek));
  JvComboMonth = new QComboBox(srodek);
  JvComboMonth->addItems(FmZaangazowanie::PozycjeMiesiecy());
  okres->addWidget(JvComboMonth);
  DBRok = new QComboBox(srodek);
  okres->addWidget(DBRok);
  // Hidden until ustawTytul finds that the database version differs from the required one.
  NiezgodnaBazaInfoLabel = new QLabel(QStringLiteral(" UWAGA - niezgodna z programem wersja bazy"), srodek);
  NiezgodnaBazaInfoLabel->setStyleSheet(QStringLiteral("color: white; background: #c00000; font-weight: bold;"));
  NiezgodnaBazaInfoLabel->hide();
  okres->addWidget(NiezgodnaBazaInfoLabel);
  okres->addStretch(1);
  prawy->addLayout(okres);

  auto* naglowki = new QHBoxLayout();
  naglowki->setSpacing(0);
  // Only the name header stretches; the other two get fixed widths just below.
  for (const QString& t : {QStringLiteral("Identyfikator"), QStringLiteral("Nazwa jednostki"), QStringLiteral("Typ")}) {
    naglowki_ << panelNaglowka(srodek, t);
    naglowki->addWidget(naglowki_.last(), t == QLatin1String("Nazwa jednostki") ? 1 : 0);
  }
  // 120 and 160 match the widths of EditSzukajKod, ComboBoxJBTyp and the grid's first and third
  // columns, so the headers, search row and columns line up.
  naglowki_[0]->setFixedWidth(120);
  naglowki_[2]->setFixedWidth(160);
  // Every header's Resize event reaches eventFilter, which copies its width onto the grid column
  // of the same index.
  for (QWidget* n : naglowki_) n->installEventFilter(this);
  prawy->addLayout(naglowki);
  auto* szukanie = new QHBoxLayout();
  szukanie->setSpacing(0);
  EditSzukajKod = new QLineEdit(kSzukaj, srodek);
  EditSzukajKod->setFixedWidth(120);
  EditSzukajNazwa = new QLineEdit(kSzukaj, srodek);
  ComboBoxJBTyp = new QComboBox(srodek);
  ComboBoxJBTyp->setFixedWidth(160);
  for (QLineEdit* e : {EditSzukajKod, EditSzukajNazwa}) e->installEventFilter(this);
  szukanie->addWidget(EditSzukajKod);
  szukanie->addWidget(EditSzukajNazwa, 1);
  szukanie->addWidget(ComboBoxJBTyp);
  prawy->addLayout(szukanie);
  GridJB = new gui::DbGrid(srodek);
  // Column order must follow the order of naglowki_, since eventFilter matches them by index.
  GridJB->addColumn(QStringLiteral("KOD_JB"), QString(), 120);
  GridJB->addColumn(QStringLiteral("NAZWA"), QString(), 400);
  GridJB->addColumn(QStringLiteral("TYP_JB"), QString(), 160);
  // The grid's current row is the dataset row that UruchomPozycjeMenu and OdswiezJednostki read
  // ID_JB and KOD_JB from.
  GridJB->setDataset(&dm_.QueryJB);
  GridJB->setReadOnly(true);
  GridJB->setRowSelect(true);
  GridJB->titleSort = false;
  // The header panels above stand in for the grid's own header, and with column widths driven by
  // them no horizontal scrolling is needed.
  GridJB->horizontalHeader()->hide();
  GridJB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GridJB->verticalHeader()->setDefaultSectionSize(17);
  GridJB->setToolTip(QStringLiteral("Dwuklik lub Enter = Dokumenty–>Wszystkie"));
  GridJB->installEventFilter(this);
  prawy->addWidget(GridJB, 1);
  prawy->addStretch(0);  // holds the rows above in place while the grid is hidden
  gora->addLayout(prawy, 1);

  // footer
  auto* stopka = new QHBoxLayout();
  ButtonPomoc = new QPushButton(QStringLiteral("Pomoc"), srodek);
  ButtonPomoc->setToolTip(QStringLiteral("Otwórz pomoc"));
  stopka->addWidget(ButtonPomoc);
  CpvEdycjaNaSileLabel =
      new QLabel(QStringLiteral(" Opcja administracyjna dla „Zamówień publicznych”: aktywna"), srodek);
  CpvEdycjaNaSileLabel->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  CpvEdycjaNaSileLabel->hide();
  stopka->addWidget(CpvEdycjaNaSileLabel);
  stopka->addStretch(1);
  ButtonZamknij = new QPushButton(QStringLiteral("Zamknij"), srodek);
  stopka->addWidget(ButtonZamknij);
  glowny->addLayout(stopka);
  setCentralWidget(srodek);

  connect(ButtonZaloguj, &QPushButton::clicked, this, [this] { ZalogujClick(); });
  connect(ButtonWyloguj, &QPushButton::clicked, this, [this] { WylogujClick(); });
  connect(ButtonPomoc, &QPushButton::clicked, this,
          [this] { Help::PokazPomoc(this, QStringLiteral("FmZaangazowanie")); });
  // Each combo handler is skipped while wypelnianie_ is set, so programmatic filling does not
  // reload units.
  connect(ComboBoxJBTyp, &QComboBox::currentIndexChanged, this, [this] {
    if (!wypelnianie_) ComboBoxJBTypChange();
  });
  connect(JvComboMonth, &QComboBox::currentIndexChanged, this, [this] {
    if (!wypelnianie_) OdswiezJednostki();
  });
  // The year's row is located in QueryRok first, because OdswiezJednostki reads the year back
  // through wybranyRok.
  connect(DBRok, &QComboBox::currentIndexChanged, this, [this] {
    if (wypelnianie_) return;
    wybierzRok(DBRok->currentText());
    OdswiezJednostki();
  });
  // textEdited fires only on user edits, not on clear(), so the clearing done on focus does not
  // start a search.
  connect(EditSzukajKod, &QLineEdit::textEdited, this,
          [this](const QString& t) { szukaj(QStringLiteral("KOD_JB"), t); });
  connect(EditSzukajNazwa, &QLineEdit::textEdited, this,
          [this](const QString& t) { szukaj(QStringLiteral("NAZWA"), t); });
  connect(GridJB, &QAbstractItemView::doubleClicked, this, [this] { OtworzDokumentyJednostki(); });
}

// The object name given here is the key AkcjeBezUprawnien matches against; every action starts in
// state Brak and does nothing until UprawnieniaOknaGlownego sets it.
QAction* TFormZaangazowanie::akcja(const char* nazwa, const QString& tekst, const QString& podpowiedz,
                                   std::function<void()> polecenie) {
  auto* a = new QAction(tekst, this);
  a->setObjectName(QString::fromLatin1(nazwa));
  if (!podpowiedz.isEmpty()) a->setToolTip(podpowiedz);
  wlasne_.insert(a, std::move(polecenie));
  stan_.insert(a, Polecenie::Brak);
  // Connected with this as context, so the connection ends with the window; the click always goes
  // through uruchomAkcje and its rights check.
  connect(a, &QAction::triggered, this, [this, a] { uruchomAkcje(a); });
  return a;
}

void TFormZaangazowanie::zbudujMenu() {
  // The two numbers are the module category and item handed to DLLInterface::UruchomModul: 0 for
  // dictionaries, 1 for documents, 2 for reports, 3 for communication, matching the menu groups
  // below.
  ActionDokumentyAll = akcja("ActionDokumentyAll", QStringLiteral("Wszystkie"), {}, [this] { UruchomPozycjeMenu(1, 0); });
  ActionDokumentySearch =
      akcja("ActionDokumentySearch", QStringLiteral("Wyszukaj"), {}, [this] { UruchomPozycjeMenu(1, 2); });
  ActionDokumenty = akcja("ActionDokumenty", QStringLiteral("Wybrany typ"), {}, [this] { wybranyTyp(); });
  ActionReportZ = akcja("ActionReportZ", QStringLiteral("Doduduvarorez"),
                        QStringLiteral("Raport z realizacji zaangażowania"), [this] { UruchomPozycjeMenu(2, 0); });
  ActionReportPZR = akcja("ActionReportPZR", QStringLiteral("Plan, zaangażowanie, realizacja"), {},
                          [this] { UruchomPozycjeMenu(2, 0); });
  ActionReportPZR_W = akcja("ActionReportPZR_W", QStringLiteral("Plan, zaang., realizacja - Wydziały"), {},
                            [this] { UruchomPozycjeMenu(2, 1); });
  ActionReport998 = akcja("ActionReport998", QStringLiteral("Obroty konta 998"), {}, [this] { UruchomPozycjeMenu(2, 2); });
  ActionSDokumenty = akcja("ActionSDokumenty", QStringLiteral("Dokumenty"), {}, [this] { UruchomPozycjeMenu(0, 0); });
  ActionSEtykiety = akcja("ActionSEtykiety", QStringLiteral("Etykiety"), {}, [this] { UruchomPozycjeMenu(0, 1); });
  ActionSPlanKont = akcja("ActionSPlanKont", QStringLiteral("Plan kont"), {}, [this] { UruchomPozycjeMenu(0, 2); });
  ActionOkresy = akcja("ActionOkresy", QStringLiteral("Okresy"), {}, [this] { UruchomPozycjeMenu(0, 3); });
  ActionSCPV = akcja("ActionSCPV", QStringLiteral("Zamówienia publiczne"), {}, [this] { UruchomPozycjeMenu(0, 4); });
  ParagrafyGrupujaceAction =
      akcja("ParagrafyGrupujaceAction", QStringLiteral("Paragrafy grupujące"),
            QStringLiteral("Informacja o paragrafach w planowaniu, które reprezentują grupę paragrafów"),
            [this] { ParagrafyGrupujace::PokazOkno(this); });
  ActionEksport =
      akcja("ActionEksport", QStringLiteral("Eksport do systemu Wendaro"), {}, [this] { UruchomPozycjeMenu(3, 0); });
  ActionEksportFTP = akcja("ActionEksportFTP", QStringLiteral("Eksport"), {}, [this] { UruchomPozycjeMenu(3, 1); });
  ActionImportFTP = akcja("ActionImportFTP", QStringLiteral("Import"), {}, [this] { UruchomPozycjeMenu(3, 2); });
  ActionEksportZewnetrzny = akcja("ActionEksportZewnetrzny", QStringLiteral("Eksport do systemów zewnętrznych"), {},
                                  [this] { UruchomPozycjeMenu(3, 3); });
  ImportZLotusaAction = akcja("ImportZLotusaAction", QStringLiteral("Import z Lotusa"),
                              QStringLiteral("Importuje dokumenty z systemu „Lotus”"),
                              [this] { ImportZLotusa::UruchomImportZLotusa(this); });
  ImportEzdAction = akcja("ImportEzdAction", QStringLiteral("Import z EZD E-Instytucje"),
                          QStringLiteral("Importuje dokumenty z pliku CSV z systemu „EZD E-Instytucje”"),
                          [this] { ImportEZD_f::UruchomImportEZD(this, this); });
  // Has no capture, so it does not depend on this window.
  ActionAbout = akcja("ActionAbout", QStringLiteral("Administracja"), {}, [] { FmAbout::PokazOpcje(); });
  ActionUzytkownicy = akcja("ActionUzytkownicy", QStringLiteral("Użytkownicy"), {}, [this] {
    Rejestr::fmUzytkownicy::PokazUzytkownikow();
    // the window may have changed the logged-in user's own rights: read them again first
    if (const IUser* u = Session::Sesja().Uzytkownik()) dmUprawnienia::OtworzPrawaZalogowanego(u->ID());
    // Reapplies the menu states after the rights were reread.
    UprawnieniaOknaGlownego();
  });
  ActionReportBug = akcja("ActionReportBug", QStringLiteral("Zgłoś błąd"), {},
                          [] { FmBugReport::PokazRaportBledu(QStringLiteral("Zgłoszenie użytkownika.")); });
  ActionClose = akcja("ActionClose", QStringLiteral("Zamknij"), {}, [this] { close(); });
  UprawnienBrakAction = akcja("UprawnienBrakAction", QStringLiteral("Brak uprawnień"), {}, [this] { brakUprawnien(); });
  // Set after akcja, and skipped by UprawnieniaOknaGlownego, so this command always runs its own
  // callback, even when nobody is logged in.
  stan_[UprawnienBrakAction] = Polecenie::Wlasne;
  // The footer button triggers ActionClose, so it passes through uruchomAkcje and the action's
  // rights state like any menu command.
  connect(ButtonZamknij, &QPushButton::clicked, ActionClose, &QAction::trigger);

  // The order of the lists sets the order of items inside each category.
  CategoryButtonsMenu->DodajKategorie(kKategoriaDokumenty, {ActionDokumentyAll, ActionDokumentySearch, ActionDokumenty});
  CategoryButtonsMenu->DodajKategorie(kKategoriaRaporty, {ActionReportZ});
  CategoryButtonsMenu->DodajKategorie(kKategoriaSlowniki, {ActionSDokumenty, ActionSEtykiety, ActionSPlanKont,
                                                           ActionOkresy, ActionSCPV, ParagrafyGrupujaceAction});
  CategoryButtonsMenu->DodajKategorie(kKategoriaKomunikacja,
                                      {ActionEksport, ActionEksportFTP, ActionImportFTP, ActionEksportZewnetrzny,
                                       ImportZLotusaAction, ImportEzdAction});
  CategoryButtonsMenu->DodajKategorie(kKategoriaProgram, {ActionAbout, ActionUzytkownicy, ActionReportBug, ActionClose});
}

// ---------------------------------------------------------------- caption and years

QString TFormZaangazowanie::WersjaDoTytulu(const QString& wersjaPliku) {
  // Missing or non-numeric parts count as 0; "2.0.4" gives "2.0.4", "2.3.0" gives "2.3", "2.0.0"
  // gives "2", and any fourth part is dropped.
  const QStringList c = wersjaPliku.split(u'.');
  auto liczba = [&c](int i) { return i < c.size() ? c.at(i).trimmed().toInt() : 0; };
  QString w = QString::number(liczba(0));
  // "2.0.4" must not read as "2.4"
  if (liczba(1) != 0 || liczba(2) != 0) w += u'.' + QString::number(liczba(1));
  if (liczba(2) != 0) w += u'.' + QString::number(liczba(2));
  return w;
}

void TFormZaangazowanie::ustawTytul() {
  try {
    UtilRejestru::TUtilDataModule u(&dm_.Connection);
    // The database's schema version is kept in the CONF row with KOD 'VerDBZ'.
    u.Query.setSql(QStringLiteral("select PARNUM, PARSTR from CONF where KOD = 'VerDBZ'"));
    u.Query.open();
    QString wersjaBazy;
    if (!u.Query.isEmpty()) {
      wersjaBazy = u.Query.fieldByName(QStringLiteral("PARSTR")).asString();
      const db::Field& parnum = u.Query.fieldByName(QStringLiteral("PARNUM"));
      // The version text is PARSTR followed by the digits of PARNUM, so PARSTR "A" with PARNUM 12
      // reads "A12"; a missing row leaves it empty.
      if (!parnum.isNull()) wersjaBazy += QString::number(parnum.asInteger());
    }
    u.Query.close();
    const QString wymagana = QString::number(Rejestr::kWersjaSchematu);
    QString tytul = dm_.TytulProgramu + QStringLiteral(" (wersja: ") + WersjaDoTytulu(VersionInfo::WersjaPliku()) +
                    QStringLiteral(" baza: ") + wymagana;
    // Compared as text with the required schema number; an empty or different value adds
    // "/version" to the caption and shows the warning label.
    if (wersjaBazy != wymagana) {
      tytul += u'/' + wersjaBazy;
      // Appends to the label's current text, so repeated calls would append the version again; the
      // shown code calls this once, from the constructor.
      NiezgodnaBazaInfoLabel->setText(NiezgodnaBazaInfoLabel->text() + QStringLiteral(": ") + wersjaBazy + u' ');
      NiezgodnaBazaInfoLabel->show();
    }
    setWindowTitle(tytul + u')');
  } catch (const std::exception& e) {
    // On failure the caption keeps the plain program title set in zbudujOkno.
    UtilRejestru::PokazBlad(&e, QString(), QStringLiteral("Błąd w trakcie odczytu wersji programu/bazy"),
                            QStringLiteral(" BŁĄD "));
  }
}

void TFormZaangazowanie::wypelnijLata() {
  // The year of the current row is read before first() moves the cursor, and the cursor is put
  // back on it afterwards.
  if (!dm_.QueryRok.isActive()) dm_.QueryRok.open();
  const QString biezacy = dm_.QueryRok.isEmpty()
                              ? QString()
                              : dm_.QueryRok.fieldByName(QStringLiteral("ROKB")).asString();
  DBRok->clear();
  // Walking the dataset fills DBRok in dataset order; the caller holds wypelnianie_ so the combo's
  // signals do not reload units meanwhile.
  dm_.QueryRok.first();
  while (!dm_.QueryRok.eof()) {
    DBRok->addItem(dm_.QueryRok.fieldByName(QStringLiteral("ROKB")).asString());
    dm_.QueryRok.next();
  }
  if (!biezacy.isEmpty()) {
    dm_.QueryRok.locate(QStringLiteral("ROKB"), biezacy);
    DBRok->setCurrentText(biezacy);
  }
}

void TFormZaangazowanie::wybierzRok(const QString& rok) {
  // An empty text, as sent while DBRok is being cleared, leaves the cursor where it is.
  if (!rok.isEmpty()) dm_.QueryRok.locate(QStringLiteral("ROKB"), rok);
}

// Returns an empty string when the year dataset is closed or has no rows; callers then turn it
// into year 0.
QString TFormZaangazowanie::wybranyRok() const {
  if (!dm_.QueryRok.isActive() || dm_.QueryRok.isEmpty()) return QString();
  return dm_.QueryRok.fieldByName(QStringLiteral("ROKB")).asString();
}

// ---------------------------------------------------------------- login and rights

bool TFormZaangazowanie::Zaloguj() {
  // A cancelled or failed login, or one with no user, returns false and leaves the rights
  // unopened.
  if (!Session::Sesja().Zaloguj() || !Session::Sesja().Uzytkownik()) return false;
  dmUprawnienia::OtworzPrawaZalogowanego(Session::Sesja().Uzytkownik()->ID());
  return true;
}

void TFormZaangazowanie::PokazStanLogowania() {
  // A session that reports no login counts as logged out even if a user object exists.
  const IUser* u = Session::Sesja().Zalogowany() ? Session::Sesja().Uzytkownik() : nullptr;
  if (!u) {
    LabelUser->setText(QStringLiteral("NIEZALOGOWANY"));
    GridJB->hide();
    CategoryButtonsMenu->setEnabled(false);
    ButtonZaloguj->show();
    ButtonWyloguj->hide();
    return;
  }
  // Falls back to the login when the full name is blank or only spaces.
  LabelUser->setText(u->FullName().trimmed().isEmpty() ? u->Login() : u->FullName());
  GridJB->show();
  CategoryButtonsMenu->setEnabled(true);
  ButtonZaloguj->hide();
  ButtonWyloguj->show();
  bool ok = false;
  // An empty or non-numeric year becomes 0.
  const int rok = wybranyRok().toInt(&ok);
  dm_.OtworzJednostki(ok ? rok : 0, JvComboMonth->currentIndex());
}

// Returns the object names of actions to block; a level of exactly 1 for a code means no right.
// Group codes block a whole category, so "ZaDok" at level 1 blocks all three document commands
// whatever "ZaDokW" says; the set makes repeated names harmless.
QSet<QString> TFormZaangazowanie::AkcjeBezUprawnien(const std::function<int(const QString&)>& poziom) {
  QSet<QString> brak;
  auto gdyBrak = [&](const char* kod, std::initializer_list<const char*> akcje) {
    if (poziom(QString::fromLatin1(kod)) != 1) return;
    for (const char* a : akcje) brak.insert(QString::fromLatin1(a));
  };
  gdyBrak("ZaDokW", {"ActionDokumentyAll"});
  gdyBrak("ZaDokWy", {"ActionDokumentySearch"});
  gdyBrak("ZaDokTyp", {"ActionDokumenty"});
  gdyBrak("ZaDok", {"ActionDokumentyAll", "ActionDokumentySearch", "ActionDokumenty"});
  gdyBrak("ZaRapt", {"ActionReportZ"});
  gdyBrak("ZaSlwDok", {"ActionSDokumenty"});
  gdyBrak("ZaSlwEty", {"ActionSEtykiety"});
  gdyBrak("ZaSlwPlnK", {"ActionSPlanKont"});
  gdyBrak("ZaSlwOkr", {"ActionOkresy"});
  gdyBrak("ZaS_Zam", {"ActionSCPV"});
  gdyBrak("ZaSlw", {"ActionSDokumenty", "ActionSEtykiety", "ActionSPlanKont", "ActionOkresy", "ActionSCPV"});
  gdyBrak("ZaKom", {"ActionEksport", "ActionEksportFTP", "ActionImportFTP", "ActionEksportZewnetrzny",
                    "ImportZLotusaAction"});
  // When "ZaKom" is 1 the action was already blocked above; otherwise it is blocked unless
  // "ZaImpLotus" grants write, so it needs both rights.
  if (poziom(QStringLiteral("ZaKom")) != 1 && !dmUprawnienia::UprawnienieZapisu(poziom(QStringLiteral("ZaImpLotus"))))
    brak.insert(QStringLiteral("ImportZLotusaAction"));
  gdyBrak("ZaProg", {"ActionUzytkownicy"});
  // The administration window needs any right at all on "ZaAdminist", not only write.
  if (!dmUprawnienia::JakiekolwiekUprawnienie(poziom(QStringLiteral("ZaAdminist"))))
    brak.insert(QStringLiteral("ActionAbout"));
  return brak;
}

// Logged out, every command except UprawnienBrakAction becomes Brak; logged in, each becomes
// BrakUprawnien or Wlasne by its object name.
void TFormZaangazowanie::UprawnieniaOknaGlownego() {
  try {
    const bool zalogowany = Session::Sesja().Zalogowany();
    QSet<QString> brak;
    if (zalogowany)
      brak = AkcjeBezUprawnien([](const QString& kod) { return dmUprawnienia::PoziomUprawnienia(kod); });
    for (auto it = stan_.begin(); it != stan_.end(); ++it) {
      if (it.key() == UprawnienBrakAction) continue;
      if (!zalogowany)
        it.value() = Polecenie::Brak;
      else
        it.value() = brak.contains(it.key()->objectName()) ? Polecenie::BrakUprawnien : Polecenie::Wlasne;
    }
  } catch (const std::exception& e) {
    UtilRejestru::PokazBlad(&e, QString(), QString(), QStringLiteral(" BŁĄD "));
    // The error is shown to the user and then rethrown to the caller.
    throw;
  }
}

TFormZaangazowanie::Polecenie TFormZaangazowanie::StanPolecenia(const QAction* a) const {
  // An action not in stan_ counts as Brak.
  return stan_.value(a, Polecenie::Brak);
}

// Brak does nothing, BrakUprawnien shows the message, Wlasne runs the stored callback if there is
// one.
void TFormZaangazowanie::uruchomAkcje(QAction* a) {
  try {
    switch (stan_.value(a, Polecenie::Brak)) {
      case Polecenie::Brak:
        break;
      case Polecenie::BrakUprawnien:
        brakUprawnien();
        break;
      case Polecenie::Wlasne:
        if (const auto it = wlasne_.constFind(a); it != wlasne_.constEnd() && it.value()) it.value()();
        break;
    }
  } catch (...) {
    Util::OznaczBlad(QStringLiteral("FZ-Polecenie-7HD3QX5M"));
  }
}

void TFormZaangazowanie::brakUprawnien() {
  UtilRejestru::KomunikatDlg(QStringLiteral("Brak uprawnień do wybranej opcji"), UtilRejestru::TypDialogu::Informacja,
                             gui::MsgButtons::Ok);
}

void TFormZaangazowanie::ZalogujClick() {
  Zaloguj();
  PokazStanLogowania();
  UprawnieniaOknaGlownego();
}

void TFormZaangazowanie::WylogujClick() {
  // The session is ended and the rights closed before the window shows the logged-out state and
  // clears every command's state.
  Session::Sesja().Wyloguj();
  dmUprawnienia::ZamknijPrawaZalogowanego();
  PokazStanLogowania();
  UprawnieniaOknaGlownego();
}

// ---------------------------------------------------------------- menu

void TFormZaangazowanie::PrzytnijMenu() {
  const TUstawienia* u = Ustawienia();
  // With that settings flag set, a fixed set of items and the whole communication category are
  // removed and the other checks below are skipped.
  if (u && u->TylkoMerrow) {
    CategoryButtonsMenu->UsunPozycje(kKategoriaSlowniki, ParagrafyGrupujaceAction);
    CategoryButtonsMenu->UsunPozycje(kKategoriaSlowniki, ActionSPlanKont);
    CategoryButtonsMenu->UsunPozycje(kKategoriaProgram, ActionClose);
    CategoryButtonsMenu->UsunPozycje(kKategoriaProgram, ActionReportBug);
    CategoryButtonsMenu->UsunPozycje(kKategoriaProgram, ActionUzytkownicy);
    CategoryButtonsMenu->UsunKategorie(kKategoriaKomunikacja);
    return;
  }
  // Otherwise these two items never appear in the category menu; closing stays possible through
  // the footer button.
  CategoryButtonsMenu->UsunPozycje(kKategoriaProgram, ActionClose);
  CategoryButtonsMenu->UsunPozycje(kKategoriaProgram, ActionReportBug);
  // The import item stays only when a BazaLotusa value is set, and the grouping-paragraphs item
  // only when ParagrafyGrupujace is on.
  if (!u || u->BazaLotusa.trimmed().isEmpty())
    CategoryButtonsMenu->UsunPozycje(kKategoriaKomunikacja, ImportZLotusaAction);
  if (!u || !u->ParagrafyGrupujace) CategoryButtonsMenu->UsunPozycje(kKategoriaSlowniki, ParagrafyGrupujaceAction);
}

void TFormZaangazowanie::UruchomPozycjeMenu(int kategoria, int pozycja) {
  (void)winId();
  QString kod;
  qint64 idJb = 0;
  // With no unit row the module gets unit id 0 and an empty code.
  if (dm_.QueryJB.isActive() && !dm_.QueryJB.isEmpty()) {
    idJb = dm_.QueryJB.fieldByName(QStringLiteral("ID_JB")).asLargeInt();
    kod = dm_.QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString();
  }
  DLLInterface::UruchomModul(dm_.Connection, kategoria, pozycja, wybranyRok(),
                             QString::number(JvComboMonth->currentIndex()), 0, idJb, kod);
}

void TFormZaangazowanie::wybranyTyp() {
  // the type commands open every unit's documents, which a user limited to his units must not
  if (dm_.TylkoJednostkiUzytkownika()) return;
  const int i = DlgTypyDok::WybierzTyp(dm_.Connection);
  if (i < 0) return;
  // The type dialog's index is shifted by 4, so the first type (0) opens item (1, 4); items 0 and
  // 2 belong to the "all" and search commands.
  UruchomPozycjeMenu(1, 4 + i);
}

void TFormZaangazowanie::OtworzDokumentyJednostki() {
  // Goes through the action rather than calling the module directly, so the user's rights still
  // apply; the hint tooltip is dropped after first use.
  ActionDokumentyAll->trigger();
  GridJB->setToolTip(QString());
}

// ---------------------------------------------------------------- units

void TFormZaangazowanie::ComboBoxJBTypChange() {
  // Index 0 ("Wszystkie") and no selection (-1) both send an empty type, which clears the filter.
  dm_.FiltrujTypJednostek(ComboBoxJBTyp->currentIndex() <= 0 ? QString() : ComboBoxJBTyp->currentText());
}

// Keeps the selection across a reload: the current ID_JB is remembered, the units reopened for the
// year and month, and the same unit located, or the first row when it is gone or there was none
// (id 0).
void TFormZaangazowanie::OdswiezJednostki() {
  qint64 id = 0;
  if (dm_.QueryJB.isActive() && !dm_.QueryJB.isEmpty() && dm_.QueryJB.findField(QStringLiteral("ID_JB")))
    id = dm_.QueryJB.fieldByName(QStringLiteral("ID_JB")).asLargeInt();
  bool ok = false;
  const int rok = wybranyRok().toInt(&ok);
  dm_.OtworzJednostki(ok ? rok : 0, JvComboMonth->currentIndex());
  if (!dm_.QueryJB.locate(QStringLiteral("ID_JB"), id)) dm_.QueryJB.first();
}

void TFormZaangazowanie::szukaj(const QString& pole, const QString& tekst) {
  if (tekst.isEmpty() || !dm_.QueryJB.isActive()) return;
  // Moves to the first row whose field starts with the typed text, ignoring case; empty text
  // leaves the cursor alone.
  dm_.QueryJB.locate(pole, tekst, db::LocateOptions(db::LocateOption::CaseInsensitive) | db::LocateOption::PartialKey);
}

// ---------------------------------------------------------------- events

void TFormZaangazowanie::LabelUserDblClick(Qt::KeyboardModifiers klawisze) {
  const Qt::KeyboardModifiers wszystkie = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
  // Shift, Alt and Ctrl must all be held; other modifiers held as well do not stop it.
  if ((klawisze & wszystkie) != wszystkie) return;
  // a hidden switch for administrators: it changes how every user edits procurement data
  if (!dmUprawnienia::UprawnienieZapisu(dmUprawnienia::PoziomUprawnienia(QStringLiteral("ZaAdminist")))) {
    brakUprawnien();
    return;
  }
  UstawSilowaEdycjeCPV(!silowaEdycjaCPV_);
  // Only this path saves the switch; UstawSilowaEdycjeCPV alone just changes the in-memory
  // setting.
  if (Ustawienia()) Ustawienia()->ZapiszSilowaEdycjeCPV();
  UtilRejestru::KomunikatZTytulem(silowaEdycjaCPV_ ? QStringLiteral("Włączono siłową edycję „Zamówień publicznych”")
                                                   : QStringLiteral("Wyłączono siłową edycję „Zamówień publicznych”"),
                                  QStringLiteral("Informacja"), 2);
}

void TFormZaangazowanie::UstawSilowaEdycjeCPV(bool wlacz) {
  // Returns early when nothing changes, so setting the same value twice touches neither the label
  // nor the settings.
  if (wlacz == silowaEdycjaCPV_) return;
  silowaEdycjaCPV_ = wlacz;
  CpvEdycjaNaSileLabel->setVisible(wlacz);
  if (Ustawienia()) Ustawienia()->SilowaEdycjaCPV = wlacz;
}

bool TFormZaangazowanie::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  // the grid's columns keep the widths of the header panels above them
  if (zdarzenie->type() == QEvent::Resize) {
    // indexOf gives -1 for any object that is not one of the three header panels, including
    // non-widgets, for which qobject_cast yields nullptr.
    const int kolumna = naglowki_.indexOf(qobject_cast<QWidget*>(obiekt));
    if (kolumna >= 0) GridJB->setColumnWidth(kolumna, naglowki_[kolumna]->width());
  }
  if (obiekt == LabelUser && zdarzenie->type() == QEvent::MouseButtonDblClick) {
    LabelUserDblClick(static_cast<QMouseEvent*>(zdarzenie)->modifiers());
    // The double-click is consumed so the label does no further handling.
    return true;
  }
  if ((obiekt == EditSzukajKod || obiekt == EditSzukajNazwa) && zdarzenie->type() == QEvent::FocusIn) {
    // Clears the placeholder or old search text on focus; the event is not consumed, so the edit
    // still takes the focus normally.
    static_cast<QLineEdit*>(obiekt)->clear();
  }
  if (obiekt == GridJB && zdarzenie->type() == QEvent::KeyPress) {
    const int klawisz = static_cast<QKeyEvent*>(zdarzenie)->key();
    // Enter and Return on the grid open the current unit's documents, like a double-click, and are
    // consumed.
    if (klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter) {
      OtworzDokumentyJednostki();
      return true;
    }
  }
  return QMainWindow::eventFilter(obiekt, zdarzenie);
}

void TFormZaangazowanie::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Gives the grid keyboard focus on show only when the user is logged in and the grid is shown
  // and enabled.
  if (GridJB->isVisible() && GridJB->isEnabled()) GridJB->setFocus();
}

