/*
 * Provides the base dialog shared by the users windows. The constructor creates only pcMain. A
 * derived window calls the build helpers, then ulozOkno, and then polaczZModulem. Each helper
 * fills the fields that later handlers dereference, for example btnUsun, btnBlokuj and bandUsun in
 * UstawKontrolkiKonta, so those helpers must run before the handlers can fire. polaczZModulem
 * installs three hooks that capture this into the module, and the destructor clears them. Handlers
 * run their work through uruchom, which turns exceptions into pokazBlad calls.
 */
#include "common/OknoUzytkownikow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "common/KontaUzytkownikow.h"
#include "common/ModulUzytkownikow.h"
#include "common/Nawigator.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"
#include "platform/sys/SilentAbort.h"

TOknoUzytkownikow::TOknoUzytkownikow(TModulUzytkownikow& modul, QWidget* parent) : QDialog(parent), modul_(modul) {
  setObjectName(QStringLiteral("frmUzytkownicy"));
  setWindowTitle(QStringLiteral("Użytkownicy programu"));
  pcMain = new QTabWidget(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
}

// The hooks capture this, so clearing them keeps the module from calling into a destroyed window.
TOknoUzytkownikow::~TOknoUzytkownikow() {
  modul_.UkryjStan = nullptr;
  modul_.PoWczytaniuPraw = nullptr;
  modul_.PoZmianieKonta = nullptr;
}

// With autoDefault off, a focused button in the dialog does not become the default button, so
// Enter in an editor does not press it.
QPushButton* TOknoUzytkownikow::przycisk(const QString& tekst, const char* nazwa, QWidget* rodzic) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(QLatin1String(nazwa));
  b->setAutoDefault(false);
  return b;
}

// The pages must come in the order accounts, rights, groups, catalogue, because strony[1] becomes
// tsUprawnienia, which the tab-change handler below tests.
void TOknoUzytkownikow::ulozOkno(const std::array<QWidget*, 4>& strony, const QString& tekstZamknij, int wysokosc) {
  tsUzytkownicy = strony[0];
  tsUprawnienia = strony[1];
  tsProfile = strony[2];
  tsFunkcje = strony[3];
  pcMain->addTab(tsUzytkownicy, QStringLiteral("Użytkownicy"));
  pcMain->addTab(tsUprawnienia, QStringLiteral("Uprawnienia"));
  pcMain->addTab(tsProfile, QStringLiteral("Profile uprawnień"));
  pcMain->addTab(tsFunkcje, QStringLiteral("Funkcje programu"));
  btnZamknij = przycisk(tekstZamknij, "btnZamknij", this);
  auto* dol = new QHBoxLayout();
  dol->addStretch(1);
  dol->addWidget(btnZamknij);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pcMain, 1);
  l->addLayout(dol);
  connect(pcMain, &QTabWidget::currentChanged, this, [this](int) {
    if (pcMain->currentWidget() == tsUprawnienia) uruchom([this] { naStronieUprawnien(); });
  });
  resize(900, wysokosc);
}

QGroupBox* TOknoUzytkownikow::budujUkryjKonta(QWidget* rodzic, bool poziomo, std::function<void()> poZmianie) {
  auto* ukryj = new QGroupBox(QStringLiteral("Ukryj konta:"), rodzic);
  // The cast gives the conditional operator one common type. A box's index i stands for account
  // state i-1, matching the kStany order from -1 to 3.
  QBoxLayout* l = poziomo ? static_cast<QBoxLayout*>(new QHBoxLayout(ukryj)) : new QVBoxLayout(ukryj);
  static const char* const kStany[] = {"przed pierwszym logowaniem", "nieaktywne", "aktywne",
                                       "zablokowane po przekroczeniu limitu", "czasowo zablokowane"};
  for (std::size_t i = 0; i < cbUkryj.size(); ++i) {
    cbUkryj[i] = new QCheckBox(QString::fromUtf8(kStany[i]), ukryj);
    l->addWidget(cbUkryj[i]);
    // poZmianie is captured by copy, and each toggle runs it through uruchom, so an error it
    // raises is shown and not thrown into Qt.
    connect(cbUkryj[i], &QCheckBox::toggled, this, [this, poZmianie] { uruchom(poZmianie); });
  }
  return ukryj;
}

void TOknoUzytkownikow::menuKolumnKont() {
  dbgUsers->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built afresh on each request, so its checks reflect the columns' current
  // visibility.
  connect(dbgUsers, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    const auto kolumny = dbgUsers->columns();
    for (std::size_t i = 0; i < kolumny.size(); ++i) {
      QAction* a = menu.addAction(kolumny[i].title);
      a->setObjectName(QStringLiteral("pguItem") + QString::number(i));
      a->setCheckable(true);
      a->setChecked(kolumny[i].visible);
      connect(a, &QAction::triggered, this, [this, i](bool on) {
        // The columns are read again at click time, and only column i is changed before the whole
        // list is written back.
        auto k = dbgUsers->columns();
        k[i].visible = on;
        dbgUsers->setColumns(k);
      });
    }
    menu.exec(dbgUsers->viewport()->mapToGlobal(p));
  });
}

QWidget* TOknoUzytkownikow::budujPasmoUsun(QWidget* rodzic, const QString& tytul, int wysokoscUwag, bool panel) {
  bandUsun = new QGroupBox(tytul, rodzic);
  bandUsun->setObjectName(QStringLiteral("bandUsun"));
  // An unchecked checkable group box disables its children in Qt, so the remarks and the three
  // buttons stay inert until the band is ticked. btnAnulujStanClick unticks it again.
  bandUsun->setCheckable(true);
  bandUsun->setChecked(false);
  // With panel set, the controls sit in an inner widget that the caller lays out; otherwise they
  // sit directly in the band.
  QWidget* przyciski = panel ? new QWidget(bandUsun) : bandUsun;
  memUwagiStanu = new QPlainTextEdit(przyciski);
  memUwagiStanu->setObjectName(QStringLiteral("memUwagiStanu"));
  memUwagiStanu->setMaximumHeight(wysokoscUwag);
  btnUsun = przycisk(QStringLiteral("Usuń"), "btnUsun", przyciski);
  btnBlokuj = przycisk(QStringLiteral("Czasowo zablokuj"), "btnBlokuj", przyciski);
  btnAnulujStan = przycisk(QStringLiteral("Anuluj"), "btnAnulujStan", przyciski);
  connect(btnUsun, &QPushButton::clicked, this, [this] { btnUsunClick(); });
  connect(btnBlokuj, &QPushButton::clicked, this, [this] { btnBlokujClick(); });
  connect(btnAnulujStan, &QPushButton::clicked, this, [this] { btnAnulujStanClick(); });
  return przyciski;
}

void TOknoUzytkownikow::budujPrzyciskiHasla(QWidget* rodzic) {
  btnZmienHaslo = przycisk(QStringLiteral("Zmień &hasło ..."), "btnZmienHaslo", rodzic);
  btnDrukujHaslo = przycisk(QStringLiteral("&Drukuj hasło ..."), "btnDrukujHaslo", rodzic);
  btnWyslijHaslo = przycisk(QStringLiteral("&Wyślij hasło ..."), "btnWyslijHaslo", rodzic);
}

void TOknoUzytkownikow::budujGrupeKonta(QWidget* rodzic) {
  cbGrupa = new gui::DbLookupCombo(rodzic);
  cbGrupa->setObjectName(QStringLiteral("cbGrupa"));
  // The combo edits GRUPA of the current account, choosing from qryUserGroups by ID while showing
  // USERID. It starts disabled.
  cbGrupa->setField(&modul_.qryUsers, QStringLiteral("GRUPA"));
  cbGrupa->setList(&modul_.qryUserGroups, QStringLiteral("ID"), QStringLiteral("USERID"));
  cbGrupa->setEnabled(false);
  btnZatwierdzGrupe = przycisk(QStringLiteral("Zatwierdź zmiany"), "btnZatwierdzGrupe", rodzic);
  btnPorzucGrupe = przycisk(QStringLiteral("Porzuć zmiany"), "btnPorzucGrupe", rodzic);
  btnUsunWybor = przycisk(QStringLiteral("Usuń wybór"), "btnUsunWybor", rodzic);
  btnZmienGrupe = przycisk(QStringLiteral("Zmień grupę"), "btnZmienGrupe", rodzic);
  connect(btnZmienGrupe, &QPushButton::clicked, this, [this] { btnZmienGrupeClick(); });
  connect(btnZatwierdzGrupe, &QPushButton::clicked, this, [this] { btnZatwierdzGrupeClick(); });
  connect(btnPorzucGrupe, &QPushButton::clicked, this, [this] { btnPorzucGrupeClick(); });
  connect(btnUsunWybor, &QPushButton::clicked, this, [this] { btnUsunWyborClick(); });
}

void TOknoUzytkownikow::budujSiatkeJednostek(QWidget* rodzic, int szerokoscKodu, const QString& pole, const QString& tytul,
                                             int szerokosc) {
  dbgJednostki = new gui::DbGrid(rodzic);
  dbgJednostki->setObjectName(QStringLiteral("dbgJednostki"));
  dbgJednostki->setDataset(&modul_.memSSecJB);
  dbgJednostki->addColumn(QStringLiteral("KOD_JB"), QStringLiteral("Kod"), szerokoscKodu).readOnly = true;
  dbgJednostki->addColumn(pole, tytul, szerokosc).readOnly = true;
  dbgJednostki->addColumn(QStringLiteral("READ"), QStringLiteral("Odczyt"), 60).checkBox = true;
  dbgJednostki->addColumn(QStringLiteral("WRITE"), QStringLiteral("Zapis"), 60).checkBox = true;
  dbgJednostki->setReadOnly(true);
  dbgJednostki->setRowSelect(true);
  // A row is bold when its ID_JB equals the account's ID_JEDN; for example, ID_JEDN 7 makes the
  // row with ID_JB 7 bold. The null check matters because a null converts to 0 and would otherwise
  // match a row whose ID_JB is 0 or null.
  dbgJednostki->setRowStyle([this](db::Dataset& d, gui::CellStyle& s) {
    if (modul_.qryUsers.isEmpty()) return;
    const db::Field& wlasna = modul_.qryUsers.fieldByName(QStringLiteral("ID_JEDN"));
    s.bold = !wlasna.isNull() && wlasna.value().toLongLong() == d.fieldByName(QStringLiteral("ID_JB")).value().toLongLong();
  });
}

void TOknoUzytkownikow::budujPrzyciskiJednostek(QWidget* rodzic) {
  btnUstawTypy = przycisk(QStringLiteral("Ustaw uprawnienia"), "btnUstawTypy", rodzic);
  btnUsunWszystkie = przycisk(QStringLiteral("Usuń wszystkie uprawnienia"), "btnUsunWszystkie", rodzic);
  btnTylkoOdczyt = przycisk(QStringLiteral("Wszystkie tylko do odczytu"), "btnTylkoOdczyt", rodzic);
  btnOdczytZapis = przycisk(QStringLiteral("Wszystkie do odczytu i zapisu"), "btnOdczytZapis", rodzic);
  connect(btnUstawTypy, &QPushButton::clicked, this, [this] { uruchom([this] { modul_.UstawTypyJednostek(); }); });
  // Each pair is (read, write) for UstawWszystkieJednostki; btnTylkoOdczyt, for example, passes
  // true, false.
  const std::pair<QPushButton*, std::pair<bool, bool>> wypelnienia[] = {
      {btnUsunWszystkie, {false, false}}, {btnTylkoOdczyt, {true, false}}, {btnOdczytZapis, {true, true}}};
  // The init-capture prawa = prawa is needed because a structured binding cannot be captured
  // directly by a lambda in C++17.
  for (const auto& [b, prawa] : wypelnienia)
    connect(b, &QPushButton::clicked, this,
            [this, prawa = prawa] { uruchom([this, prawa] { modul_.UstawWszystkieJednostki(prawa.first, prawa.second); }); });
}

QFormLayout* TOknoUzytkownikow::budujGrupy(QWidget* rodzic, const QString& tytulKodu, int szerokoscKodu) {
  dbgGrupy = new gui::DbGrid(rodzic);
  dbgGrupy->setObjectName(QStringLiteral("dbgGrupy"));
  dbgGrupy->setDataset(&modul_.qryUserGrp);
  dbgGrupy->addColumn(QStringLiteral("USERID"), tytulKodu, szerokoscKodu);
  dbgGrupy->addColumn(QStringLiteral("POSITION_"), QStringLiteral("Nazwa"), 200);
  dbgGrupy->setReadOnly(true);
  dbgGrupy->setRowSelect(true);
  // The group navigator gets all eight buttons; tylkoPodglad later hides the four editing ones.
  navGrupy = new TNawigator(modul_.qryUserGrp,
                            {TNawigator::Pierwszy, TNawigator::Poprzedni, TNawigator::Nastepny, TNawigator::Ostatni,
                             TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj},
                            rodzic);
  auto* dane = new QFormLayout();
  for (const auto& [pole, etykieta] : {std::pair{"USERID", "Identyfikator:"}, std::pair{"POSITION_", "Nazwa:"}}) {
    auto* e = new gui::DbLineEdit(rodzic);
    e->setField(&modul_.qryUserGrp, QLatin1String(pole));
    dane->addRow(QString::fromUtf8(etykieta), e);
  }
  auto* uwagi = new gui::DbMemo(rodzic);
  uwagi->setField(&modul_.qryUserGrp, QStringLiteral("NOTE"));
  uwagi->setMaximumHeight(60);
  dane->addRow(QStringLiteral("Uwagi:"), uwagi);
  return dane;
}

// Requires btnUsun and navGrupy to be built already, since both are dereferenced without a check.
void TOknoUzytkownikow::tylkoPodglad(std::initializer_list<QWidget*> ukryte) {
  btnUsun->setVisible(false);
  for (QWidget* w : ukryte) w->setVisible(false);
  for (auto p : {TNawigator::Wstaw, TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}) navGrupy->pokaz(p, false);
  modul_.qryUsers.setReadOnly(true);
  modul_.qryUserGrp.setReadOnly(true);
}

void TOknoUzytkownikow::loginWielkimiLiterami() {
  connect(edtLogin, &QLineEdit::textEdited, this, [this](const QString& t) {
    // Text that is already upper case returns early, so setText runs only when something changes.
    // setText moves the cursor to the end, so it is saved and restored: typing "a" after "AB"
    // gives "ABA" with the cursor kept at 3.
    if (t == t.toUpper()) return;
    const int kursor = edtLogin->cursorPosition();
    edtLogin->setText(t.toUpper());
    edtLogin->setCursorPosition(kursor);
  });
}

void TOknoUzytkownikow::polaczZModulem() {
  // States -1 to 3 map to indexes 0 to 4; for example, state 2 reads cbUkryj[3]. A state out of
  // range, or a box not built, never hides an account.
  modul_.UkryjStan = [this](int stan) {
    const int i = stan + 1;
    return i >= 0 && i < int(cbUkryj.size()) && cbUkryj[std::size_t(i)] && cbUkryj[std::size_t(i)]->isChecked();
  };
  modul_.PoWczytaniuPraw = [this] { UstawZakladkeJednostek(); };
  modul_.PoZmianieKonta = [this] { UstawKontrolkiKonta(); };
}

void TOknoUzytkownikow::siatkiPrawWEdycji(bool edycja) {
  // All four grids must exist. In edit mode, whole-row selection is turned off so single cells can
  // be edited.
  for (gui::DbGrid* g : {dbgFunkcjeKonta, dbgJednostki, dbgFunkcjeGrupy, dbgTypyJB}) {
    g->setReadOnly(!edycja);
    g->setRowSelect(!edycja);
  }
}

void TOknoUzytkownikow::ustawKolumne(gui::DbGrid* g, const QString& pole,
                                     const std::function<void(gui::GridColumn&)>& zmiana) {
  // Works on a copy of the columns; a missing column returns before anything is written back.
  auto kolumny = g->columns();
  const int i = g->columnOf(pole);
  if (i < 0) return;
  zmiana(kolumny[std::size_t(i)]);
  g->setColumns(kolumny);
}

// A SilentAbort ends quietly, and any other std::exception goes to pokazBlad. An exception of
// another type propagates to the caller.
void TOknoUzytkownikow::uruchom(const std::function<void()>& praca) {
  try {
    praca();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    pokazBlad(e);
  }
}

bool TOknoUzytkownikow::kontoZalogowane() const {
  const db::SqlQuery& u = modul_.qryUsers;
  // An empty accounts dataset never counts as the logged-in user's account.
  return !u.isEmpty() && u.fieldByName(QStringLiteral("ID")).value().toLongLong() == modul_.IdOperatora();
}

// ---------------------------------------------------------------- account state

void TOknoUzytkownikow::UstawKontrolkiKonta() {
  const db::SqlQuery& u = modul_.qryUsers;
  const bool jest = u.isActive() && !u.isEmpty();
  // With no account, state 0 is passed to Przyciski, the state label is blank, and the password
  // buttons are disabled.
  const int stan = jest ? u.fieldByName(QStringLiteral("ISACTIVE")).asInteger() : 0;
  const bool haslo = jest && hasloDoPrzekazania();
  btnDrukujHaslo->setEnabled(haslo);
  btnWyslijHaslo->setEnabled(haslo);
  lblStanKonta->setText(jest ? KontaUzytkownikow::NazwaStanu(stan) : QString());
  const KontaUzytkownikow::PrzyciskiStanu p = KontaUzytkownikow::Przyciski(jest, stan);
  btnUsun->setEnabled(p.usun);
  btnBlokuj->setEnabled(p.blokuj);
  btnBlokuj->setText(p.tekstBlokady);
  bandUsun->setTitle(p.tytulPasma);
}

void TOknoUzytkownikow::btnUsunClick() {
  uruchom([this] {
    if (modul_.qryUsers.isEmpty()) return;
    // The logged-in user's own account is refused before anything is deleted.
    if (kontoZalogowane()) {
      odmowa(KontaUzytkownikow::TekstWlasneKonto());  // he would lock himself out
      return;
    }
    modul_.UsunKonto(memUwagiStanu->toPlainText());
    // After a deletion, the remarks are cleared and the band closed, and only then are the
    // controls refreshed for the account now current.
    btnAnulujStanClick();
    UstawKontrolkiKonta();
  });
}

void TOknoUzytkownikow::btnBlokujClick() {
  uruchom([this] {
    if (modul_.qryUsers.isEmpty()) return;
    // The own account may be toggled only in state 3, which the hide boxes label as temporarily
    // blocked; any other state of it is refused.
    if (kontoZalogowane() && modul_.qryUsers.fieldByName(QStringLiteral("ISACTIVE")).asInteger() != 3) {
      odmowa(KontaUzytkownikow::TekstWlasneKonto());
      return;
    }
    modul_.PrzelaczBlokade(memUwagiStanu->toPlainText());
    btnAnulujStanClick();
    UstawKontrolkiKonta();
  });
}

void TOknoUzytkownikow::btnAnulujStanClick() {
  memUwagiStanu->clear();
  bandUsun->setChecked(false);
}

// ---------------------------------------------------------------- units and password

void TOknoUzytkownikow::UstawZakladkeJednostek() {
  // Nothing happens until the account's menu rights are loaded.
  if (!modul_.memSSecMenuUser.isActive()) return;
  const auto [odczyt, zapis] = modul_.WszystkieJednostki();
  const int strona = pcUprawnienia->indexOf(tsJednostki);
  if (odczyt && zapis) {
    pcUprawnienia->setTabVisible(strona, false);
    pcUprawnienia->setCurrentWidget(tsFunkcjeKonta);
    return;
  }
  pcUprawnienia->setTabVisible(strona, true);
  // The READ column should be hidden exactly when odczyt is true, so it is rewritten only when its
  // visibility equals odczyt. For example, odczyt true with the column visible hides it.
  const int kolumna = dbgJednostki->columnOf(QStringLiteral("READ"));
  if (kolumna >= 0 && dbgJednostki->columns()[std::size_t(kolumna)].visible == odczyt)
    ustawKolumne(dbgJednostki, QStringLiteral("READ"), [odczyt = odczyt](gui::GridColumn& k) { k.visible = !odczyt; });
}

db::MemTable& TOknoUzytkownikow::wierszKonta(const QString& haslo) {
  db::SqlQuery& u = modul_.qryUsers;
  // The single-row table is rebuilt from the accounts query on every call and stays owned by the
  // window; the next call replaces it.
  memWydruk_.close();
  memWydruk_.loadFromDataset(u, true);  // the account's columns
  // The table is closed again so PAS can be widened to 255 before reopening it.
  memWydruk_.close();
  memWydruk_.fieldByName(QStringLiteral("PAS")).setSize(255);  // a password of any length
  memWydruk_.open();
  memWydruk_.append();
  for (int i = 0; i < memWydruk_.fieldCount(); ++i) {
    db::Field& f = memWydruk_.field(i);
    // Values are copied by field name, and fields the query lacks stay empty.
    if (const db::Field* zrodlo = u.findField(f.name())) f.setValue(zrodlo->value());
  }
  // what the database holds as the password is never shown: only a password set just now
  memWydruk_.fieldByName(QStringLiteral("PAS")).setValue(haslo.isNull() ? QVariant() : QVariant(haslo));
  // PREV_PASS, when present, is cleared like PAS.
  if (db::Field* f = memWydruk_.findField(QStringLiteral("PREV_PASS"))) f->setValue(QVariant());
  memWydruk_.post();
  return memWydruk_;
}
