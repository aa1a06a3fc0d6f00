/*
 * Implements the budget years window over qryLataB of the TdtmSlwB module. It offers a grid, New
 * and Delete buttons, and a hidden panel where a spin box proposes a year that Zapisz appends.
 * FormShow commits the main database, reloads the list and moves to the current year. FormClose
 * drops or saves pending rows, commits, reloads the main years query and writes the selected year
 * into memMain before calling UstawRok. PokazLataBudzetowe runs the window modally under a dmSlwB
 * hold.
 */
#include "korvex/dictionaries/fmLataB.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

using OknaSlownikow::Przycisk;
using OknaSlownikow::TOknoSlownika;

TfrmLataB::TfrmLataB(QWidget* parent) : TOknoSlownika(parent) {
  setObjectName(QStringLiteral("frmLataB"));
  setWindowTitle(QStringLiteral("Lata budżetowe"));
  TdtmSlwB& s = *dtmSlwB();

  grdLata = new gui::DbGrid(this);
  grdLata->setObjectName(QStringLiteral("grdLata"));
  grdLata->setDataset(&s.qryLataB);
  grdLata->addColumn(QStringLiteral("ROKB"), QStringLiteral("Rok budżetowy"), 120);
  grdLata->titleSort = false;

  btnNew = Przycisk(QStringLiteral("Nowy"), "btnNew", this);
  btnDel = Przycisk(QStringLiteral("Usuń"), "btnDel", this);
  btnClose = Przycisk(QStringLiteral("Zamknij"), "btnClose", this);

  pnlNewU = new QWidget(this);
  pnlNewU->setObjectName(QStringLiteral("pnlNewU"));
  edRokNowy = new QSpinBox(pnlNewU);
  edRokNowy->setObjectName(QStringLiteral("edRokNowy"));
  // QSpinBox clamps values outside this range. Example: with 2080 as the highest stored year,
  // ProponowanyRok gives 2081 but the box shows 2080.
  edRokNowy->setRange(2000, 2080);
  btnNewUCancel = Przycisk(QStringLiteral("Anuluj"), "btnNewUCancel", pnlNewU);
  btnNewUZapis = Przycisk(QStringLiteral("Zapisz"), "btnNewUZapis", pnlNewU);
  auto* ln = new QHBoxLayout(pnlNewU);
  ln->setContentsMargins(0, 0, 0, 0);
  ln->addWidget(new QLabel(QStringLiteral("Rok:"), pnlNewU));
  ln->addWidget(edRokNowy);
  ln->addWidget(btnNewUCancel);
  ln->addWidget(btnNewUZapis);
  pnlNewU->setVisible(false);

  auto* przyciski = new QVBoxLayout;
  przyciski->addWidget(btnNew);
  przyciski->addWidget(btnDel);
  przyciski->addStretch(1);
  przyciski->addWidget(btnClose);
  auto* gora = new QHBoxLayout;
  gora->addWidget(grdLata, 1);
  gora->addLayout(przyciski);
  auto* l = new QVBoxLayout(this);
  l->addLayout(gora, 1);
  l->addWidget(pnlNewU);
  resize(320, 360);

  connect(btnNew, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnNewClick(); }); });
  connect(btnDel, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnDelClick(); }); });
  connect(btnNewUZapis, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { btnNewUZapisClick(); }); });
  // Cancel is not guarded because it only hides the panel.
  connect(btnNewUCancel, &QPushButton::clicked, this, [this] { btnNewUCancelClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
  // the new-year panel goes away when the user turns to the list or the other buttons
  for (QWidget* w : {static_cast<QWidget*>(grdLata), static_cast<QWidget*>(btnClose), static_cast<QWidget*>(btnDel)})
    w->installEventFilter(this);
}

TfrmLataB::~TfrmLataB() = default;

void TfrmLataB::FormShow() {
  TdtmSlwB& s = *dtmSlwB();
  // Committing before the reload makes the list show the committed state of KX_LATA.
  GlownyModulDanych().DB.commit();
  dmMain::OtworzPonownie(s.qryLataB);
  // the list starts on the current year, so closing at once keeps it
  const QString biezacy = GlownyModulDanych().RokBiezacy().trimmed();
  // When there is no current year, the list stays on whatever row the reload left current.
  if (!biezacy.isEmpty()) s.qryLataB.locate(QStringLiteral("ROKB"), biezacy);
  prawo_ = OknaSlownikow::PelnyDostep(QStringLiteral("S_Lata"));
  grdLata->setReadOnly(!prawo_);
  ustawPrzyciski();
}

void TfrmLataB::ustawPrzyciski() {
  btnNew->setEnabled(prawo_);
  // Delete needs the right and at least one row.
  btnDel->setEnabled(prawo_ && !dtmSlwB()->qryLataB.isEmpty());
}

int TfrmLataB::ProponowanyRok() {
  // Counting first avoids reading MAX of an empty table. Example: stored years 2023 and 2024 give
  // 2025; an empty table gives the calendar year.
  if (dmMain::WartoscSQL(QStringLiteral("SELECT COUNT(*) AS wartosc FROM KX_LATA")).toLongLong() > 0)
    return dmMain::WartoscSQL(QStringLiteral("SELECT MAX(ROKB) AS wartosc FROM KX_LATA")).toString().trimmed().toInt() + 1;
  return QDate::currentDate().year();
}

void TfrmLataB::btnNewClick() {
  pnlNewU->setVisible(true);
  edRokNowy->setValue(ProponowanyRok());
  edRokNowy->setFocus();
}

void TfrmLataB::btnNewUZapisClick() {
  db::SqlQuery& q = dtmSlwB()->qryLataB;
  q.append();
  q.fieldByName(QStringLiteral("ROKB")).setValue(QString::number(edRokNowy->value()));
  q.post();  // a refused year stays in the list unsaved; the panel stays for another try
  pnlNewU->setVisible(false);
  // The reload re-reads the years from the database, and last() then moves to the last row of the
  // reloaded list.
  dmMain::OtworzPonownie(q);
  q.last();
  ustawPrzyciski();
}

void TfrmLataB::btnNewUCancelClick() { pnlNewU->setVisible(false); }

void TfrmLataB::btnDelClick() {
  db::SqlQuery& q = dtmSlwB()->qryLataB;
  if (q.isEmpty()) return;
  // The row is removed with no confirmation.
  q.remove();
  ustawPrzyciski();
}

bool TfrmLataB::FormClose() {
  if (zamkniete_) return true;
  TdtmSlwB& s = *dtmSlwB();
  TdtmMain& m = GlownyModulDanych();
  // a year the database refused is given up; a changed year is saved first
  if (s.qryLataB.state() == db::DatasetState::Insert) s.qryLataB.cancel();
  if (!gui::runGuarded([&] { s.qryLataB.checkBrowseMode(); })) return false;
  const bool ok = gui::runGuarded([&] {
    m.DB.commit();
    dmMain::OtworzPonownie(m.qryLata);
  });
  if (!ok) return false;
  // With no year in the main query, a message box is shown and false keeps the window open.
  if (m.qryLata.isEmpty()) {
    gui::messageBox().show(QStringLiteral("Musisz wprowadzić rok!!!"), QStringLiteral("INFORMACJA"));
    return false;
  }
  // With no row selected there is no year to make current, so the window stays open.
  if (s.qryLataB.isEmpty()) return false;
  const QString rok = s.qryLataB.fieldByName(QStringLiteral("ROKB")).asString().trimmed();
  const bool ustawiony = gui::runGuarded([&] {
    if (!m.memMain.isActive()) m.memMain.open();
    // memMain is treated as a single row: it is appended when empty and edited otherwise.
    if (m.memMain.isEmpty())
      m.memMain.append();
    else
      m.memMain.edit();
    m.memMain.fieldByName(QStringLiteral("ROKB")).setValue(rok);
    m.memMain.post();
    m.UstawRok(rok);  // the years list and the resolutions follow the current year
  });
  if (!ustawiony) return false;
  // The flag is set only after every step succeeded, so a refused close can be tried again in
  // full.
  zamkniete_ = true;
  return true;
}

bool TfrmLataB::eventFilter(QObject* o, QEvent* e) {
  // A FocusIn on any watched widget hides the panel, and the event still goes on to the base
  // class.
  if (e->type() == QEvent::FocusIn) pnlNewU->setVisible(false);
  return QDialog::eventFilter(o, e);
}

namespace fmLataB {

void PokazLataBudzetowe() {
  std::optional<dmSlwB::Trzymanie> trzymanie;
  std::unique_ptr<TfrmLataB> okno;  // freed before the hold is given back
  {
    TKlepsydra klepsydra;
    trzymanie.emplace();
    // When the hold cannot be opened, the window is never created.
    if (!trzymanie->Otwarty()) return;
    okno = std::make_unique<TfrmLataB>(MainForm());
  }
  okno->exec();
}

}  // namespace fmLataB
