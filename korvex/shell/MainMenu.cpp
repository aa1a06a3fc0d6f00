// The commands of the main window: menu, navigation bars, the dispatcher, the rights-driven
// menu, the layout switches, the resolution filter and the calendar.
#include "korvex/shell/MainMenu.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolBox>
#include <QVBoxLayout>

#include "korvex/shell/Main.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/SilentAbort.h"

namespace {

// Prefix of every main-menu action name. The command key that ItemClick dispatches is this prefix
// plus the item's suffix, and UstawUprawnieniaMenu looks actions up in PozycjeMenu by the same
// key.
const QString kPrefiks = QStringLiteral("MMb_");

// Builds a flat, left-aligned navigation button. Its style sheet has exactly two declarations.
// UstawUprawnieniaMenu keeps the first two ';' sections and appends a colour, so editing this
// string changes what survives that pass.
QPushButton* przycisk(const QString& nazwa, const QString& tytul, QWidget* rodzic) {
  auto* b = new QPushButton(tytul, rodzic);
  b->setObjectName(nazwa);
  b->setFlat(true);
  b->setStyleSheet(QStringLiteral("text-align: left; padding: 2px 8px;"));
  return b;
}

}  // namespace

// Fills the menu bar from MainMenu::MenuGlowne in table order. Each action with a suffix is
// registered in PozycjeMenu under "MMb_" + suffix so the rights pass can enable it later. The
// suffix-less item closes the window instead of dispatching.
void TMainForm::budujMenu() {
  for (const MainMenu::Menu& m : MainMenu::MenuGlowne()) {
    QMenu* menu = menuBar()->addMenu(m.tytul);
    // Kept so other code can reach this menu. The caption must match exactly, ampersand included.
    if (m.tytul == QLatin1String("&Wieloletni plan")) mnuWieloletni = menu;
    for (const MainMenu::Pozycja& p : m.pozycje) {
      QAction* a = menu->addAction(p.tytul);
      if (p.sufiks.isEmpty()) {  // "Koniec"
        a->setObjectName(QStringLiteral("MMb_koniec"));
        connect(a, &QAction::triggered, this, &QWidget::close);
        continue;
      }
      a->setObjectName(kPrefiks + p.sufiks);
      PozycjeMenu.insert(a->objectName(), a);
      // Items marked without a handler still appear and are enabled or disabled by the rights
      // pass, but a click on them does nothing.
      if (p.zObsluga) connect(a, &QAction::triggered, this, [this, a] { MenuButtonClick(a); });
      // Hidden from the start, and nothing in this code shows it again.
      if (p.sufiks == QLatin1String("limityWPF")) a->setVisible(false);
    }
  }
}

// Builds the navigation toolbox with one page per MainMenu::PaskiNawigacji entry, then the fixed
// "KONIEC" and "Kalendarz" pages. Buttons are named "bMb_" + suffix and stored in Przyciski, where
// the rights pass and JvNavPanelButtonClick find them by name. The zObsluga flag is not read here,
// so every bar button dispatches.
QWidget* TMainForm::budujPaski(QWidget* rodzic) {
  tbNawigacja = new QToolBox(rodzic);
  tbNawigacja->setObjectName(QStringLiteral("tbNawigacja"));
  for (const MainMenu::Menu& m : MainMenu::PaskiNawigacji()) {
    auto* strona = new QWidget(tbNawigacja);
    strona->setObjectName(QStringLiteral("bar") + m.tytul);
    auto* l = new QVBoxLayout(strona);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(0);
    for (const MainMenu::Pozycja& p : m.pozycje) {
      // On the planning bar a bold caption goes before each of these two buttons, so their
      // position in the table decides where the group headers fall.
      if (m.tytul == QLatin1String("Planowanie") && (p.sufiks == QLatin1String("wnios") || p.sufiks == QLatin1String("uchw"))) {
        auto* naglowek = new QLabel(p.sufiks == QLatin1String("wnios") ? QStringLiteral("Jednostka") : QStringLiteral("Organ"), strona);
        QFont f = naglowek->font();
        f.setBold(true);
        naglowek->setFont(f);
        l->addWidget(naglowek);
      }
      QPushButton* b = przycisk(QStringLiteral("bMb_") + p.sufiks, p.tytul, strona);
      Przyciski.insert(b->objectName(), b);
      connect(b, &QPushButton::clicked, this, [this, b] { JvNavPanelButtonClick(b); });
      if (p.sufiks == QLatin1String("limityWPF")) b->setVisible(false);
      // This button does two things on click: it dispatches "MMb_InterfO" through
      // JvNavPanelButtonClick like every other button, and it also stores interface "2".
      if (p.sufiks == QLatin1String("InterfO"))
        connect(b, &QPushButton::clicked, this, [this] { przelaczInterfejs(QStringLiteral("2")); });
      l->addWidget(b);
    }
    if (m.tytul == QLatin1String("Opcje")) {
      // Not stored in Przyciski, so the rights loops never touch it; it starts hidden and every
      // UstawUprawnieniaMenu call hides it again.
      QPushButton* b = przycisk(QStringLiteral("btnInterfJB"), QStringLiteral("Interfejs jednostki"), strona);
      connect(b, &QPushButton::clicked, this, [this] { pcMenu->setCurrentWidget(pnlJednostka); });
      b->setVisible(false);
      l->addWidget(b);
    }
    l->addStretch(1);
    // The page is built and its buttons registered in Przyciski, so the rights pass still sets
    // them. It is never added to the toolbox, though.
    if (m.tytul == QLatin1String("Komunikacja")) {
      // the bar is hidden: the exchange commands are reached through the main menu
      strona->setVisible(false);
      continue;
    }
    tbNawigacja->addItem(strona, m.tytul);
  }
  // "KONIEC": log out and close
  auto* koniec = new QWidget(tbNawigacja);
  auto* lk = new QVBoxLayout(koniec);
  QPushButton* zamknij = przycisk(QStringLiteral("bMb_close"), QStringLiteral("Zamknij program"), koniec);
  connect(zamknij, &QPushButton::clicked, this, &QWidget::close);
  lk->addWidget(zamknij);
  lk->addStretch(1);
  tbNawigacja->addItem(koniec, QStringLiteral("KONIEC"));
  // "Kalendarz": the state of the resolutions on a day
  auto* kal = new QWidget(tbNawigacja);
  auto* lc = new QVBoxLayout(kal);
  // Starts on today. The button caption follows every selection change, so it always shows the day
  // BtnCalClick will use.
  Kalendarz = new QCalendarWidget(kal);
  Kalendarz->setObjectName(QStringLiteral("Kalendarz"));
  Kalendarz->setSelectedDate(QDate::currentDate());
  BtnCal = new QPushButton(kal);
  BtnCal->setObjectName(QStringLiteral("BtnCal"));
  BtnCal->setText(QStringLiteral("Stan na dzień ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
  connect(Kalendarz, &QCalendarWidget::selectionChanged, this, [this] {
    BtnCal->setText(QStringLiteral("Stan na dzień ") + Kalendarz->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
  });
  connect(BtnCal, &QPushButton::clicked, this, [this] { BtnCalClick(); });
  lc->addWidget(Kalendarz);
  lc->addWidget(BtnCal);
  lc->addStretch(1);
  tbNawigacja->addItem(kal, QStringLiteral("Kalendarz"));
  return tbNawigacja;
}

// Builds the unit page. Its buttons are named "JBMb_" + suffix, stored in Przyciski and dispatched
// through JvNavPanelButtonClick, which maps them to the same "MMb_" keys as the full page. The
// last buttons switch back to the full page, log in and close.
QWidget* TMainForm::budujStroneJednostki(QWidget* rodzic) {
  // The unit page: the same commands for a unit's everyday work.
  auto* w = new QWidget(rodzic);
  auto* l = new QVBoxLayout(w);
  // The unit page has its own operator row, and the year selector it returns is kept in rlcRokJ.
  rlcRokJ = budujOperatora(l, w, QStringLiteral("SpeedButton1"), QStringLiteral("J"), SpeedButton1, ActiveUserJ);
  const std::pair<const char*, const char16_t*> przyciski[] = {
      {"wnios", u"Wniosek"},          {"Wn_import", u"Pobierz wniosek"},      {"Wn_eksport", u"Wyślij wniosek"},
      {"WPI", u"Zadania WPI"},        {"WPIprg", u"Programy WPI"},            {"ZadUE", u"Zadania UE"},
      {"jed", u"Budżet"},             {"harm_jed", u"Harmonogram"},           {"PWyk_import", u"Pobierz wykonanie"},
      {"PWyk_eksport", u"Wyślij wykonanie"}, {"zapotrz", u"Zapotrzebowania"}, {"przelewy", u"Przelewy"},
      {"pWyk", u"Przwidywane wykonanie"}, {"pass", u"Hasło"},                {"oper", u"Operatorzy"},
      {"options", u"Parametry"},      {"about", u"O programie ..."}};
  // Array order is on-screen order. A suffix needs a matching TabelaUprawnien row for the rights
  // pass to enable or disable its button.
  for (const auto& [s, t] : przyciski) {
    QPushButton* b = przycisk(QStringLiteral("JBMb_") + QLatin1String(s), QString::fromUtf16(t), w);
    Przyciski.insert(b->objectName(), b);
    connect(b, &QPushButton::clicked, this, [this, b] { JvNavPanelButtonClick(b); });
    l->addWidget(b);
  }
  QPushButton* std = przycisk(QStringLiteral("btnInterfStd"), QStringLiteral("Interfejs standardowy"), w);
  connect(std, &QPushButton::clicked, this, [this] { pcMenu->setCurrentWidget(pnlPelny); });
  l->addWidget(std);
  JBMb_logout = przycisk(QStringLiteral("JBMb_logout"), QStringLiteral("Zaloguj"), w);
  connect(JBMb_logout, &QPushButton::clicked, this, [this] { bMb_logoutClick(); });
  l->addWidget(JBMb_logout);
  QPushButton* zamknij = przycisk(QStringLiteral("JBMb_close"), QStringLiteral("Zamknij program"), w);
  connect(zamknij, &QPushButton::clicked, this, &QWidget::close);
  l->addWidget(zamknij);
  l->addStretch(1);
  return w;
}

// Builds the descriptive-reports panel with buttons named "oMb_" + suffix. As on the unit page,
// they go into Przyciski and dispatch through JvNavPanelButtonClick.
QWidget* TMainForm::budujPanelOpisowek(QWidget* rodzic) {
  auto* w = new QWidget(rodzic);
  auto* l = new QVBoxLayout(w);
  rlcRokO = budujOperatora(l, w, QStringLiteral("SetUserO"), QStringLiteral("O"), SetUserO, ActiveUserO);
  const std::pair<const char*, const char16_t*> przyciski[] = {
      {"about", u"O programie ..."}, {"oper", u"Operatorzy"},        {"pass", u"Hasło"},
      {"klasb", u"Klasyfikacja budżetowa"}, {"LataB", u"Lata budżetowe"}, {"grp", u"Grupy paragrafów"},
      {"Opis", u"Opisówki"}};
  for (const auto& [s, t] : przyciski) {
    QPushButton* b = przycisk(QStringLiteral("oMb_") + QLatin1String(s), QString::fromUtf16(t), w);
    Przyciski.insert(b->objectName(), b);
    connect(b, &QPushButton::clicked, this, [this, b] { JvNavPanelButtonClick(b); });
    l->addWidget(b);
  }
  // "interf" is not a table suffix, so the rights loop never reaches this button.
  // UstawUprawnieniaMenu enables it explicitly, which keeps the way back always open.
  QPushButton* interf = przycisk(QStringLiteral("oMb_interf"), QStringLiteral("Interfejs standardowy"), w);
  connect(interf, &QPushButton::clicked, this, [this] {
    przelaczInterfejs(QStringLiteral("0"));
    // Keeps the horizontal position and puts the window's top edge at y = 1 after the switch.
    move(x(), 1);
  });
  l->addWidget(interf);
  oMb_logout = przycisk(QStringLiteral("oMb_logout"), QStringLiteral("Zaloguj"), w);
  connect(oMb_logout, &QPushButton::clicked, this, [this] { oMb_logoutClick(); });
  l->addWidget(oMb_logout);
  QPushButton* zamknij = przycisk(QStringLiteral("oMb_close"), QStringLiteral("Zamknij program"), w);
  connect(zamknij, &QPushButton::clicked, this, &QWidget::close);
  l->addWidget(zamknij);
  l->addStretch(1);
  return w;
}

// Builds the hidden filter band, its five action buttons and the grid's context menu. Checkbox
// states reach the data module only through UstawStatusyFiltru and OdswiezUchwaly, so ticking
// boxes changes nothing until a button or the menu item is used.
QGroupBox* TMainForm::budujFiltr(QWidget* rodzic) {
  bandFiltr = new QGroupBox(QStringLiteral("Parametry filtrowania"), rodzic);
  bandFiltr->setObjectName(QStringLiteral("bandFiltr"));
  auto* l = new QHBoxLayout(bandFiltr);
  auto* typ = new QGroupBox(QStringLiteral("Typ"), bandFiltr);
  auto* lt = new QVBoxLayout(typ);
  cbUchwaly = new QCheckBox(QStringLiteral("uchwały"), typ);
  cbZarzadzenia = new QCheckBox(QStringLiteral("zarządzenia"), typ);
  lt->addWidget(cbUchwaly);
  lt->addWidget(cbZarzadzenia);
  auto* status = new QGroupBox(QStringLiteral("Status"), bandFiltr);
  auto* ls = new QVBoxLayout(status);
  cbZamkniety = new QCheckBox(QStringLiteral("zamknnięty"), status);
  cbUchwalona = new QCheckBox(QStringLiteral("uchwalona"), status);
  cbOtwarty = new QCheckBox(QStringLiteral("otwarty"), status);
  cbTymczasowy = new QCheckBox(QStringLiteral("tymczasowy"), status);
  // Every box starts checked, which is the same state CzyscFiltr restores.
  for (QCheckBox* c : {cbUchwaly, cbZarzadzenia, cbZamkniety, cbUchwalona, cbOtwarty, cbTymczasowy}) c->setChecked(true);
  for (QCheckBox* c : {cbZamkniety, cbUchwalona, cbOtwarty, cbTymczasowy}) ls->addWidget(c);
  auto* przyciski = new QVBoxLayout();
  const std::pair<const char16_t*, std::function<void()>> akcje[] = {
      {u"OK", [this] {
         bandFiltr->setVisible(false);
         UstawStatusyFiltru();
       }},
      {u"Filtruj", [this] { FiltrujUchwaly(true); }},
      {u"Anuluj", [this] { bandFiltr->setVisible(false); }},
      {u"Nie filtruj", [this] { FiltrujUchwaly(false); }},
      {u"Czyść", [this] { CzyscFiltr(); }}};
  for (const auto& [t, f] : akcje) {
    auto* b = new QPushButton(QString::fromUtf16(t), bandFiltr);
    connect(b, &QPushButton::clicked, this, f);
    przyciski->addWidget(b);
  }
  l->addWidget(typ);
  l->addWidget(status);
  l->addLayout(przyciski);
  bandFiltr->setVisible(false);

  // Context menu of the resolutions grid. It opens at the click point, mapped from viewport to
  // screen coordinates.
  pmUchwaly = new QMenu(this);
  QAction* weryfikacja = pmUchwaly->addAction(QStringLiteral("Weryfikacja"));
  weryfikacja->setObjectName(QStringLiteral("mnuWeryfikacja"));
  connect(weryfikacja, &QAction::triggered, this, [this] {
    try {
      // The event is recorded before the command runs, so it is logged even if the command then
      // fails. A SilentAbort is swallowed, and any other error goes to the application handler.
      dmMain::ZapiszZdarzenie(QStringLiteral("V_Weryf"));
      if (auto it = Polecenia.find(QStringLiteral("Weryfikacja")); it != Polecenia.end() && it->second) it->second();
    } catch (const SilentAbort&) {
    } catch (...) {
      AppException1.ObsluzWyjatek(this, std::current_exception());
    }
  });
  QAction* parametry = pmUchwaly->addAction(QStringLiteral("Parametry filtrowania"));
  connect(parametry, &QAction::triggered, this, [this] { bandFiltr->setVisible(true); });
  mnuF = pmUchwaly->addAction(QStringLiteral("Filtruj"));
  mnuF->setObjectName(QStringLiteral("mnuF"));
  // Its checked state is what OdswiezUchwaly copies into the filter's on/off flag. Toggling it
  // refreshes with the statuses stored last, not with the current checkboxes.
  mnuF->setCheckable(true);
  connect(mnuF, &QAction::triggered, this, [this](bool) { OdswiezUchwaly(); });
  gridU->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gridU, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmUchwaly->exec(gridU->viewport()->mapToGlobal(p)); });
  return bandFiltr;
}

void TMainForm::MenuButtonClick(QAction* pozycja) {
  // "M" + the item's name from its second character on: the item's own name
  ItemClick(QStringLiteral("M") + pozycja->objectName().mid(1));
}

// Maps a button name to a command key. "bMb_jed" becomes "Mb_jed", then "MMb_jed"; "oMb_Opis"
// gives "MMb_Opis". "JBMb_oper" first loses one character to "BMb_oper" and then gives "MMb_oper".
// mid(1, 98) also caps the key at 99 characters.
void TMainForm::JvNavPanelButtonClick(QAbstractButton* przycisk) {
  QString nazwa = przycisk->objectName();
  // the unit page's buttons ("JBMb_oper") run the command of the same name as the others
  if (nazwa.startsWith(QLatin1String("JBMb_"))) nazwa = nazwa.mid(1);
  ItemClick(QStringLiteral("M") + nazwa.mid(1, 98));
  update();
}

// Runs one command by key from Polecenia. Unless the key is in BezSlownikow, the dictionaries are
// opened first and released afterwards; a failed open resets the user and stops. Errors are caught
// so that UstawUzytkownika and the release always run, and only the first error is reported, at
// the very end.
void TMainForm::ItemClick(const QString& klucz) {
  bool trzymane = false;
  if (!MainMenu::BezSlownikow(klucz)) {
    // the command needs the dictionaries: without them it does not run
    if (OtworzSlowniki && !OtworzSlowniki()) {
      UstawUzytkownika(UserLogin);
      return;
    }
    // Records whether this call holds the dictionaries, so they are released only then. With no
    // OtworzSlowniki callback, nothing is held or released.
    trzymane = static_cast<bool>(OtworzSlowniki);
  }
  std::exception_ptr blad;
  try {
    // Before the project plan opens, a temporary resolution is located or created and made
    // current.
    if (klucz == QLatin1String("MMb_plan_pr")) ZapewnijUchwaleTymczasowa();
    const bool harmonogram = klucz == QLatin1String("MMb_harm_jed") || klucz == QLatin1String("MMb_harm_org");
    // When VerHarm equals "9", both schedule commands only show the message and their Polecenia
    // entry is not called.
    if (harmonogram && VerHarm == QLatin1String("9")) {
      gui::messageBox().show(QStringLiteral(" Nie wybrano wersji harmonogramu przy starcie programu.\r Uruchom program "
                                            "ponownie i podejmij decyzję. "),
                             QString(), gui::MsgIcon::Error);
    } else if (auto it = Polecenia.find(klucz); it != Polecenia.end() && it->second) {
      // A key with no entry, or with an empty function, does nothing and is not treated as an
      // error.
      it->second();
    }
  } catch (const SilentAbort&) {
  } catch (...) {
    blad = std::current_exception();
  }
  try {
    // Runs after success, a SilentAbort or an error alike. Its own error is kept only if the
    // command did not fail first.
    UstawUzytkownika(UserLogin);
  } catch (...) {
    if (!blad) blad = std::current_exception();
  }
  if (trzymane && ZwolnijSlowniki) ZwolnijSlowniki();
  // Runs even when the command failed, so the year selector is always rebuilt after the years
  // dictionary.
  if (klucz == QLatin1String("MMb_LataB")) {
    wypelnijLata();  // the years window may have added years and chosen another one
    rlcRokChange();
  }
  // Reported last, after the user state, the dictionaries and the years have been restored.
  if (blad) AppException1.ObsluzWyjatek(this, blad);
}

// Enables each command for tryb and for the data present. When not logged in, a row is on only if
// its code has '1' as its second character. When logged in, the row's Warunek is checked against
// the data counts, and then dmMain::Uprawnienie must not return DostepBrak. The result goes to the
// matching button on all three pages and to the menu action.
void TMainForm::UstawUprawnieniaMenu(const QString& tryb, const QString& login) {
  Q_UNUSED(login);
  TdtmMain* d = dtmMain_.get();
  QVariant v;
  bool saJednostki = false, saLata = false, jestTymczasowa = false;
  QString rok;
  // rok stays empty without an open, non-empty years query. The temporary-resolution count then
  // runs with an empty year, and the 2010 test below is false.
  if (d && d->qryLata.isActive() && !d->qryLata.isEmpty()) rok = d->qryLata.fieldByName(QStringLiteral("ROKB")).asString();
  if (d) {
    // Each count sets its flag only if WartoscSQL succeeds; a failed query leaves the flag false.
    if (dmMain::WartoscSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_S_JB"), true, false, v))
      saJednostki = v.toInt() > 0;
    if (dmMain::WartoscSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_LATA"), true, false, v))
      saLata = v.toInt() > 0;
    if (dmMain::WartoscSQL(QStringLiteral("select count (1) as wartosc from KX_UCHWALY where ROKB=:ROKB and TYPSPR= "
                                          "'KX' and PODTYP=8 and STATUS=2"),
                           true, false, v, {{QStringLiteral("ROKB"), rok}}))
      jestTymczasowa = v.toInt() > 0;
  }
  const bool saUchwaly = d && d->qryUchwaly.isActive() && !d->qryUchwaly.isEmpty();
  const bool saUchwalyWpf = d && d->qryUchwalyWPF.isActive() && !d->qryUchwalyWPF.isEmpty();
  const bool zalogowany = tryb == QLatin1String("1");
  for (const MainMenu::Uprawnienie& u : MainMenu::TabelaUprawnien()) {
    bool wlaczone;
    if (!zalogowany) {
      // For example, "-1" has '1' there and is enabled, while "P_W" has '_' and is disabled. A
      // one-character code is disabled.
      wlaczone = u.kod.size() > 1 && u.kod[1] == u'1';
    } else {
      wlaczone = true;
      using W = MainMenu::Warunek;
      if (u.warunek == W::UchwalyIJednostki || u.warunek == W::Wpi) wlaczone = saUchwaly && saJednostki;
      if (u.warunek == W::Jednostki) wlaczone = saJednostki;
      // This is a string comparison, for example "2011" > "2010". For such years the WPF query
      // replaces the resolutions query for the Wpi and LimityWpf rows.
      if (rok > QLatin1String("2010") && (u.warunek == W::Wpi || u.warunek == W::LimityWpf))
        wlaczone = saUchwalyWpf && saJednostki;
      // Applied after the conditions: with no budget years, every command except the years
      // dictionary is disabled, whatever the conditions gave.
      if (!saLata) wlaczone = u.sufiks == QLatin1String("LataB");
      if (wlaczone) wlaczone = dmMain::Uprawnienie(u.kod) != dmMain::DostepBrak;
    }
    for (const QString& nazwa : {QStringLiteral("bMb_") + u.sufiks, QStringLiteral("JBMb_") + u.sufiks,
                                 QStringLiteral("oMb_") + u.sufiks}) {
      if (QAbstractButton* b = Przyciski.value(nazwa)) {
        b->setEnabled(wlaczone);
        // Trace: "text-align: left; padding: 2px 8px;" keeps sections 0 and 1, "text-align: left"
        // and " padding: 2px 8px", and then gets "; color: black;" appended. On the next call the
        // first two sections are the same again, so colours never pile up.
        b->setStyleSheet(b->styleSheet().section(u';', 0, 1) + QStringLiteral("; color: ") +
                         (wlaczone ? QStringLiteral("black") : QStringLiteral("rgb(130,130,130)")) + u';');
      }
    }
    if (QAction* a = PozycjeMenu.value(kPrefiks + u.sufiks)) a->setEnabled(wlaczone);
  }
  // commands outside the rights table: offered to a logged user only
  for (const QString& s : {QStringLiteral("Hrm_eksport"), QStringLiteral("Hrm_import"),
                           QStringLiteral("ProgWPF_eksport"), QStringLiteral("ProgWPF_import"),
                           QStringLiteral("Wn_WPF_eksport"), QStringLiteral("Wn_WPF_import"), QStringLiteral("RejZ")}) {
    // These suffixes have no row in TabelaUprawnien, so they depend only on the login.
    if (QAbstractButton* b = Przyciski.value(QStringLiteral("bMb_") + s)) b->setEnabled(zalogowany);
    if (QAction* a = PozycjeMenu.value(kPrefiks + s)) a->setEnabled(zalogowany);
  }
  for (QAbstractButton* b : Przyciski)
    if (b->objectName() == QLatin1String("oMb_interf")) b->setEnabled(true);
  // "Plan - projekt" only where the configuration offers it
  const bool planProjekt = d && d->ConfLiczba(QStringLiteral("UchTmp")) == 1 && (!saUchwaly || jestTymczasowa);
  if (QAbstractButton* b = Przyciski.value(QStringLiteral("bMb_plan_pr"))) b->setVisible(planProjekt);
  if (QAction* a = PozycjeMenu.value(QStringLiteral("MMb_plan_pr"))) a->setVisible(planProjekt);
  // Hidden on every pass, whatever the rights.
  if (QAbstractButton* b = Przyciski.value(QStringLiteral("btnInterfJB"))) b->setVisible(false);
  // "Dług publiczny" in versions above 1.2.1
  if (tbNawigacja)
    for (int i = 0; i < tbNawigacja->count(); ++i)
      if (tbNawigacja->itemText(i) == QLatin1String("Dług publiczny"))
        tbNawigacja->setItemEnabled(i, Main::WersjaProgramu() > QLatin1String("1.2.1"));
}

// Stores the interface choice under Settings/Interface in Ini, then applies it through
// UstawInterfejs. The callers in this code pass "0" or "2".
void TMainForm::przelaczInterfejs(const QString& interfejs) {
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(QStringLiteral("Interface"));
  Ini.setText(interfejs);
  UstawInterfejs();
}

// Rebuilds the status set from scratch: cbZamkniety adds 0, cbOtwarty 1, cbTymczasowy 2 and
// cbUchwalona 9. With nothing checked, the set is empty.
void TMainForm::UstawStatusyFiltru() {
  FiltrStatusow.clear();
  if (cbZamkniety->isChecked()) FiltrStatusow.insert(0);
  if (cbOtwarty->isChecked()) FiltrStatusow.insert(1);
  if (cbTymczasowy->isChecked()) FiltrStatusow.insert(2);
  if (cbUchwalona->isChecked()) FiltrStatusow.insert(9);
}

// Copies the menu check state, the two type checkboxes and the stored status set into the data
// module's filter, then refilters the open query. Statuses come from FiltrStatusow, so they are
// the ones UstawStatusyFiltru stored last.
void TMainForm::OdswiezUchwaly() {
  if (!dtmMain_) return;
  TFiltrUchwal& f = dtmMain_->FiltrUchwal;
  f.Wlaczony = mnuF->isChecked();
  f.Uchwaly = cbUchwaly->isChecked();
  f.Zarzadzenia = cbZarzadzenia->isChecked();
  f.Statusy = FiltrStatusow;
  if (dtmMain_->qryUchwaly.isActive()) dtmMain_->qryUchwaly.refilter();
}

void TMainForm::FiltrujUchwaly(bool wlaczony) {
  // Set first, because OdswiezUchwaly reads it.
  mnuF->setChecked(wlaczony);
  UstawStatusyFiltru();
  OdswiezUchwaly();
}

// Checks every box again, then switches the filter off. FiltrujUchwaly also stores the now-full
// status set.
void TMainForm::CzyscFiltr() {
  for (QCheckBox* c : {cbUchwaly, cbZarzadzenia, cbZamkniety, cbUchwalona, cbOtwarty, cbTymczasowy}) c->setChecked(true);
  OdswiezUchwaly();
  FiltrujUchwaly(false);
}

// Scans from the first row and stops on the first whose DATA_U is on or before the chosen day. If
// no row matches, it moves to the last row. It does nothing without an open query.
void TMainForm::BtnCalClick() {
  if (!dtmMain_ || !dtmMain_->qryUchwaly.isActive()) return;
  db::SqlQuery& q = dtmMain_->qryUchwaly;
  const QDate dzien = Kalendarz->selectedDate();
  // Keeps bound controls from following each step of the scan until this object goes out of scope.
  db::ControlsDisabled wstrzymane(q);
  for (q.first(); !q.eof(); q.next())
    if (q.fieldByName(QStringLiteral("DATA_U")).asDate() <= dzien) return;
  q.last();
}

// Makes the KX resolution with status 2 and subtype 8 current, creating it if it is absent. It
// uses dtmMain_ and the years query without checks, so both must be open.
void TMainForm::ZapewnijUchwaleTymczasowa() {
  db::SqlQuery& q = dtmMain_->qryUchwaly;
  if (q.locate(QStringLiteral("TYPSPR;STATUS;PODTYP"), {QStringLiteral("KX"), 2, 8})) return;
  const int rokBiezacy = dtmMain_->RokBiezacy().toInt();
  q.append();
  q.fieldByName(QStringLiteral("ID_UCHWALY")).setValue(0);
  q.fieldByName(QStringLiteral("ROKB")).setValue(dtmMain_->qryLata.fieldByName(QStringLiteral("ROKB")).asString());
  q.fieldByName(QStringLiteral("STATUS")).setValue(2);
  q.fieldByName(QStringLiteral("TYPSPR")).setValue(QStringLiteral("KX"));
  q.fieldByName(QStringLiteral("DATAROZP")).setValue(QDate::currentDate());
  q.fieldByName(QStringLiteral("STARTOPER")).setValue(UserID);
  // DATA_U becomes 15 November of the year before rokBiezacy, and DATA_UOD becomes 1 January of
  // rokBiezacy.
  q.fieldByName(QStringLiteral("DATA_U")).setValue(QDate(rokBiezacy - 1, 11, 15));
  q.fieldByName(QStringLiteral("DATA_UOD")).setValue(QDate(rokBiezacy, 1, 1));
  q.fieldByName(QStringLiteral("PODTYP")).setValue(8);
  q.fieldByName(QStringLiteral("KOLEJ_U")).setValue(100);
  q.fieldByName(QStringLiteral("STATUS_H")).setValue(1);
  // The new row is posted and committed at once, then located again so it is the current row.
  q.post();
  dtmMain_->DB.commit();
  q.locate(QStringLiteral("TYPSPR;STATUS;PODTYP"), {QStringLiteral("KX"), 2, 8});
}
