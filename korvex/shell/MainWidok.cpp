// The main window's layout: pages, labels, the budget-year box and the resolution grids.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QAbstractButton>
#include <QMenu>
#include <QToolBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "korvex/shell/Main.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {

// Both resolution grids share these five columns. showEvent renames columns 3 and 4 by index, so
// their order matters.
void kolumnyUchwal(gui::DbGrid* g) {
  g->addColumn(QStringLiteral("DATAROZP"), QStringLiteral("Data rozpoczęcia"), 110);
  g->addColumn(QStringLiteral("s_STATUS"), QStringLiteral("Status"), 90);
  g->addColumn(QStringLiteral("s_TYP"), QStringLiteral("Typ"), 190);
  g->addColumn(QStringLiteral("NR_U"), QStringLiteral("Numer uchwały"), 130);
  g->addColumn(QStringLiteral("DATA_U"), QStringLiteral("Data uchwały"), 100);
  g->setReadOnly(true);
  g->setRowSelect(true);
}

}  // namespace

void TMainForm::budujWidok() {
  auto* central = new QWidget(this);
  auto* main = new QVBoxLayout(central);
  main->setContentsMargins(0, 0, 0, 0);
  // The panel sits beside pcMenu in the same layout, starting hidden. UstawInterfejs shows one or
  // the other.
  pnlOpisowki = new QFrame(central);
  pnlOpisowki->setObjectName(QStringLiteral("pnlOpisowki"));
  pnlOpisowki->setVisible(false);
  pcMenu = new QStackedWidget(central);
  main->addWidget(pcMenu);
  main->addWidget(pnlOpisowki);

  // "Pełny": navigation bars on the left, the program's title and the resolutions on the right
  pnlPelny = new QFrame(pcMenu);
  pnlPelny->setObjectName(QStringLiteral("Pelny"));
  auto* pelny = new QHBoxLayout(pnlPelny);
  pnlNawigacja = new QFrame(pnlPelny);
  pnlNawigacja->setObjectName(QStringLiteral("pnlNawigacja"));
  pnlNawigacja->setMinimumWidth(180);
  auto* nav = new QVBoxLayout(pnlNawigacja);
  nav->addWidget(new QLabel(QStringLiteral("Rok budżetowy"), pnlNawigacja));
  rlcRok = new QComboBox(pnlNawigacja);
  rlcRok->setObjectName(QStringLiteral("rlcRok"));
  nav->addWidget(rlcRok);
  // Must follow the creation of pnlNawigacja and nav, because its widgets are parented and laid
  // out there.
  budujUzytkownika(nav);
  nav->addWidget(budujPaski(pnlNawigacja), 1);
  pelny->addWidget(pnlNawigacja);

  auto* prawa = new QVBoxLayout();
  lblTytul = new QLabel(QStringLiteral("Korvex"), pnlPelny);
  lblTytul->setObjectName(QStringLiteral("lblTytul"));
  QFont f = lblTytul->font();
  // The title font is 10 points above the default, so 9 points becomes 19.
  f.setPointSize(f.pointSize() + 10);
  f.setBold(true);
  lblTytul->setFont(f);
  lblTytul->setAlignment(Qt::AlignCenter);
  lblWersja = new QLabel(pnlPelny);
  lblWersja->setAlignment(Qt::AlignCenter);
  lblBaza = new QLabel(pnlPelny);
  lblBaza->setAlignment(Qt::AlignCenter);
  prawa->addWidget(lblTytul);
  prawa->addWidget(lblWersja);
  prawa->addWidget(lblBaza);
  gridU = new gui::DbGrid(pnlPelny);
  gridU->setObjectName(QStringLiteral("gridU"));
  kolumnyUchwal(gridU);
  prawa->addWidget(gridU, 2);
  prawa->addWidget(budujFiltr(pnlPelny));
  // The group's checked state shows or hides gridWPF through toggled. It starts unchecked, and
  // FormCreate later sets it from GridU.
  bandUchwWPF = new QGroupBox(QStringLiteral("Uchwały WPF"), pnlPelny);
  bandUchwWPF->setCheckable(true);
  bandUchwWPF->setChecked(false);
  auto* wpf = new QVBoxLayout(bandUchwWPF);
  gridWPF = new gui::DbGrid(bandUchwWPF);
  gridWPF->setObjectName(QStringLiteral("gridWPF"));
  kolumnyUchwal(gridWPF);
  wpf->addWidget(gridWPF);
  connect(bandUchwWPF, &QGroupBox::toggled, gridWPF, &QWidget::setVisible);
  // Hidden by hand to match the unchecked group, because setChecked(false) on an already unchecked
  // group emits no toggled.
  gridWPF->setVisible(false);
  prawa->addWidget(bandUchwWPF, 1);
  pelny->addLayout(prawa, 1);
  pcMenu->addWidget(pnlPelny);

  // "Jednostka": the unit page
  pnlJednostka = new QFrame(pcMenu);
  pnlJednostka->setObjectName(QStringLiteral("Jednostka"));
  auto* jednostka = new QVBoxLayout(pnlJednostka);
  jednostka->addWidget(budujStroneJednostki(pnlJednostka));
  pcMenu->addWidget(pnlJednostka);
  auto* opisowki = new QVBoxLayout(pnlOpisowki);
  opisowki->addWidget(budujPanelOpisowek(pnlOpisowki));

  setCentralWidget(central);
  budujMenu();
  // Wired after every page is built, so rokBoxy also holds the unit page and panel boxes.
  // activated fires only on a user's choice, so the setCurrentText calls on the other boxes do not
  // retrigger it.
  for (QComboBox* c : rokBoxy())
    connect(c, &QComboBox::activated, this, [this, c] {
      const QString rok = c->currentText();
      for (QComboBox* inny : rokBoxy()) inny->setCurrentText(rok);
      // The new year goes to the data module only when connected, and then rlcRokChange updates
      // the captions.
      if (dtmMain_) dtmMain_->UstawRok(rok);
      rlcRokChange();
    });
  resize(835, 760);
}

void TMainForm::wypelnijLata() {
  QStringList lista;
  db::SqlQuery& lata = dtmMain_->qryLata;
  // The years are read by walking qryLata. The bookmark puts the query back on the row it was on,
  // if that row still exists.
  const db::Bookmark b = lata.bookmark();
  for (lata.first(); !lata.eof(); lata.next()) lista << lata.fieldByName(QStringLiteral("ROKB")).asString();
  if (lata.bookmarkValid(b)) lata.gotoBookmark(b);
  for (QComboBox* c : rokBoxy()) {
    c->clear();
    c->addItems(lista);
    // On these non-editable boxes, setCurrentText selects the current year only if it is in the
    // list.
    c->setCurrentText(dtmMain_->RokBiezacy());
  }
  gridU->setDataset(&dtmMain_->qryUchwaly);
  gridWPF->setDataset(&dtmMain_->qryUchwalyWPF);
}

// "1" shows the unit page without the menu bar. "2" shows only the panel, in a window as wide as
// the title plus 50 pixels. Any other value shows the full page, and an empty value is stored as
// "0".
void TMainForm::UstawInterfejs() {
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(QStringLiteral("Interface"));
  QString i = Ini.Text();
  if (i.isEmpty()) {
    i = QStringLiteral("0");
    Ini.setText(i);
  }
  if (i == QLatin1String("1")) {
    pcMenu->setCurrentWidget(pnlJednostka);
    pcMenu->setVisible(true);
    pnlOpisowki->setVisible(false);
    menuBar()->setVisible(false);
  } else if (i == QLatin1String("2")) {
    pcMenu->setVisible(false);
    pnlOpisowki->setVisible(true);
    menuBar()->setVisible(false);
    resize(lblTytul->sizeHint().width() + 50, 600);
  } else {
    pcMenu->setCurrentWidget(pnlPelny);
    pcMenu->setVisible(true);
    pnlOpisowki->setVisible(false);
    menuBar()->setVisible(true);
    resize(835, 760);
  }
}

void TMainForm::rlcRokChange() {
  // Re-applies the current login's state on each year change. With no login it runs the logout
  // path.
  UstawUzytkownika(UserLogin);
  // A string comparison, which for four-digit years matches numeric order, so "2011" > "2010".
  // Without a data module the year counts as before 2011.
  const bool wpf = dtmMain_ && dtmMain_->RokBiezacy() > QLatin1String("2010");
  // from 2011 on the forecast (WPF) replaces the investment plan (WPI)
  for (int i = 0; i < tbNawigacja->count(); ++i)
    if (tbNawigacja->itemText(i) == QLatin1String("WPF") || tbNawigacja->itemText(i) == QLatin1String("WPI"))
      tbNawigacja->setItemText(i, wpf ? QStringLiteral("WPF") : QStringLiteral("WPI"));
  const QString zadania = wpf ? QStringLiteral("Przedsięwzięcia") : QStringLiteral("Zadania");
  if (QAbstractButton* b = Przyciski.value(QStringLiteral("bMb_WPI"))) b->setText(zadania);
  if (QAction* a = PozycjeMenu.value(QStringLiteral("MMb_WPI"))) a->setText(zadania);
  for (const QString& s : {QStringLiteral("UchwWPF"), QStringLiteral("ProgWPF"), QStringLiteral("slwWPF")}) {
    if (QAbstractButton* b = Przyciski.value(QStringLiteral("bMb_") + s)) b->setVisible(wpf);
    if (QAction* a = PozycjeMenu.value(QStringLiteral("MMb_") + s)) a->setVisible(wpf);
  }
  bandUchwWPF->setVisible(wpf);
  if (mnuWieloletni) mnuWieloletni->setTitle(wpf ? QStringLiteral("&WPF") : QStringLiteral("&WPI"));
}

void TMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // The labels and titles are set only on the first show, after start-up has read the version,
  // login and document mode. Later shows run only the base handler.
  if (pokazanoRaz_) return;
  pokazanoRaz_ = true;
  lblWersja->setText(Main::OpisWersji(Main::WersjaProgramu(), Main::DataWersji(), Main::WersjaTestowa()));
  if (!Main::WersjaTestowa().isEmpty()) lblWersja->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  lblBaza->setText(QStringLiteral("baza: ") + DBVersion);
  ustawNapisWylogowania(UserLogin.isEmpty() ? QStringLiteral("Zaloguj") : QStringLiteral("Wyloguj ") + UserLogin);
  const int tryb = dmMain::TrybDokumentow == 1 ? 1 : 0;
  // Picks index 4 of SlowaUchwalDecyzji when tryb is 0, and index 5 when tryb is 1.
  const QString slowo = uConstSlw::SlowaUchwalDecyzji[size_t(2 * 2 + tryb)];
  for (gui::DbGrid* g : {gridU, gridWPF}) {
    // Grids with fewer than five columns are skipped, since columns 3 and 4 are renamed.
    if (g->columns().size() < 5) continue;
    auto cols = g->columns();
    cols[3].title = QStringLiteral("Numer ") + slowo;
    cols[4].title = QStringLiteral("Data ") + slowo;
    g->setColumns(cols);
  }
  if (dmMain::TrybDokumentow == 1) {
    // the decisions mode names the acts "decyzje" in the commands too
    for (const char* s : {"bMb_uchw", "bMb_UchwWPF"})
      if (QAbstractButton* b = Przyciski.value(QLatin1String(s))) b->setText(QStringLiteral("Decyzje"));
    if (QAction* a = PozycjeMenu.value(QStringLiteral("MMb_uchw"))) a->setText(QStringLiteral("Decyzje budżetowe"));
    if (QAction* a = PozycjeMenu.value(QStringLiteral("MMb_UchwWPF"))) a->setText(QStringLiteral("Decyzje"));
    bandUchwWPF->setTitle(QStringLiteral("Decyzje WPF"));
  }
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(QStringLiteral("GrPar2010"));
  // The notice appears on each start while GrPar2010 holds exactly "NO". This code never changes
  // the key.
  if (Ini.Text() == QLatin1String("NO"))
    gui::messageBox().show(
        QStringLiteral("UWAGA !\rIstnieje możliwość dodania do słownika grup paragrafów\rnowych grup, wynikających z "
                       "ustawy z dnia 27 sierpnia 2009 r.\ro finansach publicznych (Dz. U. z dnia 24 września 2009 "
                       "r.)\rW funkcji | Grupy paragrafów należy nacisnąć przycisk\r[grupy 2010] znajdujący się w "
                       "lewym dolnym rogu."),
        QString(), gui::MsgIcon::Question);
  // Runs last, so the WPF or WPI captions and visibility follow the year selected during start-up.
  rlcRokChange();
}
