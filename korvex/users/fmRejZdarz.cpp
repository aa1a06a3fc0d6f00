/*
 * Builds the event register dialog over a TdtmRejZdarz module. The sessions page holds the two
 * filter boxes, the sessions grid and the logins grid; the events and codes pages share the
 * module's datasets. The boxes' states are copied into the module's flags before it opens and on
 * every toggle, and the destructor resets those flags. Printing asks the module for the report and
 * shows a preview, or the template editor after four double-clicks on the picture.
 * PokazRejestrZdarzen opens the module and shows the dialog modally.
 */
#include "korvex/users/fmRejZdarz.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "common/Klepsydra.h"
#include "common/Util.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "korvex/users/dmRejZdarz.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/report/Report.h"

namespace {

// Common setup for every grid: read-only, whole-row selection, owned by the given page.
gui::DbGrid* siatkaRejestru(const char* nazwa, db::Dataset* ds, QWidget* rodzic) {
  auto* g = new gui::DbGrid(rodzic);
  g->setObjectName(QLatin1String(nazwa));
  g->setDataset(ds);
  g->setReadOnly(true);
  g->setRowSelect(true);
  return g;
}

// The same four login columns appear on both grids over qrySEC_LOG.
void kolumnyLogowan(gui::DbGrid* g) {
  g->addColumn(QStringLiteral("DATA_LOG"), QStringLiteral("Data logowania"), 150);
  g->addColumn(QStringLiteral("USERID"), QStringLiteral("Identyfikator"), 110);
  g->addColumn(QStringLiteral("IMIE"), QStringLiteral("Imię"), 120);
  g->addColumn(QStringLiteral("NAZWISKO"), QStringLiteral("Nazwisko"), 160);
}

}  // namespace

TfrmRejZdarz::TfrmRejZdarz(TdtmRejZdarz& dm_, const QStringList& argumenty, QWidget* parent)
    : QDialog(parent), dm(dm_), argumenty_(argumenty) {
  setObjectName(QStringLiteral("frmRejZdarz"));
  setWindowTitle(QStringLiteral("frmRejZdarz"));

  PageControl1 = new QTabWidget(this);
  tsSesje = new QWidget(PageControl1);
  gridSession = siatkaRejestru("gridSession", &dm.qrySEC_SESSION, tsSesje);
  gridSession->addColumn(QStringLiteral("MACADDRESS"), QStringLiteral("Adres MAC"), 120);
  gridSession->addColumn(QStringLiteral("IPADDRESS"), QStringLiteral("Adres IP"), 120);
  gridSession->addColumn(QStringLiteral("DATA_START"), QStringLiteral("Początek sesji"), 150);
  gridSession->addColumn(QStringLiteral("DATA_STOP"), QStringLiteral("Koniec sesji"), 150);
  gridSessionEvent = siatkaRejestru("gridSessionEvent", &dm.qrySEC_LOG, tsSesje);
  kolumnyLogowan(gridSessionEvent);
  cbDzisiejsze = new QCheckBox(QStringLiteral("tylko dzisiejsze"), tsSesje);
  cbDzisiejsze->setObjectName(QStringLiteral("cbDzisiejsze"));
  // Today's sessions are the default view.
  cbDzisiejsze->setChecked(true);
  cbNiezamkniete = new QCheckBox(QStringLiteral("tylko niezamknęte"), tsSesje);
  cbNiezamkniete->setObjectName(QStringLiteral("cbNiezamkniete"));
  auto* filtr = new QHBoxLayout;
  filtr->addWidget(cbDzisiejsze);
  filtr->addWidget(cbNiezamkniete);
  filtr->addStretch(1);
  auto* ls = new QVBoxLayout(tsSesje);
  ls->addLayout(filtr);
  ls->addWidget(gridSession, 3);
  ls->addWidget(gridSessionEvent, 2);
  PageControl1->addTab(tsSesje, QStringLiteral("Sesje"));

  tsZdarzenia = new QWidget(PageControl1);
  // This grid shows the same qrySEC_LOG as gridSessionEvent, so it also lists the logins of the
  // current session.
  gridZdarzenia = siatkaRejestru("gridZdarzenia", &dm.qrySEC_LOG, tsZdarzenia);
  kolumnyLogowan(gridZdarzenia);
  (new QVBoxLayout(tsZdarzenia))->addWidget(gridZdarzenia);
  PageControl1->addTab(tsZdarzenia, QStringLiteral("Zdarzenia"));

  tsSlownik = new QWidget(PageControl1);
  gridSlownik = siatkaRejestru("gridSlownik", &dm.qryS_Sec_LOG_S, tsSlownik);
  gridSlownik->addColumn(QStringLiteral("KOD_LOG_S"), QStringLiteral("Kod"), 90);
  gridSlownik->addColumn(QStringLiteral("MODUL"), QStringLiteral("Moduł"), 120);
  gridSlownik->addColumn(QStringLiteral("FUNKCJA"), QStringLiteral("Funkcja"), 200);
  gridSlownik->addColumn(QStringLiteral("SEC_LOG_TRYB"), QStringLiteral("Tryb"), 50);
  gridSlownik->addColumn(QStringLiteral("UWAGI"), QStringLiteral("Uwagi"), 200);
  (new QVBoxLayout(tsSlownik))->addWidget(gridSlownik);
  PageControl1->addTab(tsSlownik, QStringLiteral("Slownik"));
  // argumenty_ excludes the program name, so index 1 is the second real argument. When it is
  // missing, value returns an empty string and both pages stay hidden.
  const bool wszystkieStrony = argumenty_.value(1) == QLatin1String("RejZ");
  PageControl1->setTabVisible(PageControl1->indexOf(tsZdarzenia), wszystkieStrony);
  PageControl1->setTabVisible(PageControl1->indexOf(tsSlownik), wszystkieStrony);

  btnDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
  btnDrukuj->setObjectName(QStringLiteral("btnDrukuj"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(16, 16));
  // QLabel has no double-click signal, so eventFilter catches the event.
  Image1->installEventFilter(this);
  btnZamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  btnZamknij->setObjectName(QStringLiteral("btnZamknij"));
  auto* dol = new QHBoxLayout;
  dol->addWidget(btnDrukuj);
  dol->addWidget(Image1);
  dol->addStretch(1);
  dol->addWidget(btnZamknij);
  auto* l = new QVBoxLayout(this);
  l->addWidget(PageControl1, 1);
  l->addLayout(dol);
  resize(760, 560);

  connect(cbDzisiejsze, &QCheckBox::toggled, this, [this] { cbFiltrClick(); });
  connect(cbNiezamkniete, &QCheckBox::toggled, this, [this] { cbFiltrClick(); });
  connect(btnDrukuj, &QPushButton::clicked, this, [this] { btnDrukujClick(); });
  connect(btnZamknij, &QPushButton::clicked, this, &QDialog::accept);

  // The filter is copied into the module before Otworz, so the first query already shows today's
  // sessions only.
  dm.TylkoDzisiejsze = cbDzisiejsze->isChecked();
  dm.TylkoNiezamkniete = cbNiezamkniete->isChecked();
  dm.Otworz();
}

TfrmRejZdarz::~TfrmRejZdarz() {
  // without the window every session is shown
  dm.TylkoDzisiejsze = false;
  dm.TylkoNiezamkniete = false;
}

void TfrmRejZdarz::cbFiltrClick() {
  dm.TylkoDzisiejsze = cbDzisiejsze->isChecked();
  dm.TylkoNiezamkniete = cbNiezamkniete->isChecked();
  gui::runGuarded([this] { dm.OdswiezSesje(); });
}

void TfrmRejZdarz::btnDrukujClick() {
  gui::runGuarded([this] {
    report::Report r;
    dm.PrzygotujWydruk(r, Sesja().FrmPath);
    // Four or more counted double-clicks open the template editor once and reset the count; fewer
    // give the plain preview.
    const bool edycja = Licznik >= 4;
    if (edycja) Licznik = 0;
    PodgladWydruku::PokazWydruk(r, this, edycja);
  });
}

void TfrmRejZdarz::Image1DblClick() {
  // in the hidden mode one double-click is enough
  if (Util::TrybAdministratora(QStringList{argumenty_.value(0)})) {
    Licznik = 4;
    btnDrukujClick();
  }
  ++Licznik;
}

bool TfrmRejZdarz::eventFilter(QObject* obj, QEvent* event) {
  // The double-click is consumed here and goes no further.
  if (obj == Image1 && event->type() == QEvent::MouseButtonDblClick) {
    Image1DblClick();
    return true;
  }
  return QDialog::eventFilter(obj, event);
}

namespace fmRejZdarz {

void PokazRejestrZdarzen() {
  // The hourglass covers only opening the module and building the window; the inner scope ends it
  // before the modal exec. The window is destroyed after exec, which resets the filter, while the
  // module stays open.
  std::unique_ptr<TfrmRejZdarz> okno;
  {
    TKlepsydra klepsydra;
    if (!dmRejZdarz::OtworzDtmRejZdarz()) return;
    okno = std::make_unique<TfrmRejZdarz>(*dmRejZdarz::dtmRejZdarz(), QCoreApplication::arguments().mid(1),
                                          Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  }
  okno->exec();
}

}  // namespace fmRejZdarz
