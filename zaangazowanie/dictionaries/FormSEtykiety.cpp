/*
 * Shows the label dictionary in one grid, where labels are typed, saved and deleted. The
 * constructor lays out the grid and the bottom row. UstawSluchacza binds the grid to the
 * listener's dataset and adds the navigator and the refresh button, because the dataset comes only
 * from the listener. Deletion goes only through "Usuń": the listener first says whether the
 * current label may go, then the user confirms. The event filter stops Ctrl+Delete and appends a
 * row on Down from the last row. TSEtykiety joins the window and the data module, registering
 * itself as the window's listener and forwarding its three calls to the data module.
 */
#include "zaangazowanie/dictionaries/FormSEtykiety.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Nawigator.h"
#include "common/SzybkieSzukanie_f.h"
#include "platform/db/Dataset.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/dictionaries/DataSEtykiety.h"
#include "zaangazowanie/dictionaries/SlownikiWspolne.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace {
const QString kSlowoPomocyEtykiet = QStringLiteral("FmSEtykiety");
}

TFormSEtykiety::TFormSEtykiety(QWidget* rodzic) : QDialog(rodzic) {
  setObjectName(QStringLiteral("FormSEtykiety"));
  setWindowTitle(QStringLiteral("Etykiety"));
  Help::UstawSlowoPomocy(this, kSlowoPomocyEtykiet);
  resize(560, 420);
  auto* uklad = new QVBoxLayout(this);
  GridEtykiety = new gui::DbGrid(this);
  GridEtykiety->setObjectName(QStringLiteral("GridEtykiety"));
  GridEtykiety->setToolTip(QStringLiteral("Klawisz F3 = szybkie szukanie"));
  // The filter is installed before the quick search is attached, so eventFilter sees the grid's
  // keys first.
  GridEtykiety->installEventFilter(this);
  SzybkieSzukanie_f::Podlacz(GridEtykiety);
  uklad->addWidget(GridEtykiety, 1);

  auto* dol = new QHBoxLayout;
  btnUsun = new QPushButton(QStringLiteral("Usuń"), this);
  btnUsun->setObjectName(QStringLiteral("btnUsun"));
  btnUsun->setToolTip(QStringLiteral("Usuń etykietę z bazy"));
  // None of the buttons is auto-default, so Enter typed in the grid does not press "Usuń" or
  // "Pomoc".
  btnUsun->setAutoDefault(false);
  connect(btnUsun, &QPushButton::clicked, this, [this] { btnUsunClick(); });
  dol->addWidget(btnUsun);
  dol->addStretch(1);
  dol->addWidget(SlownikiWspolne::PrzyciskPodpowiedzi(
      QStringLiteral("Słownik etykiet"),
      QStringLiteral("Etykiety służą ułatwieniu wyszukiwania dokumentów. \r\n"
                     "Do dokumentu można przypisać dowolną liczbę etykiet, a etykietę do dowolnej liczby "
                     "dokumentów.\r\nEtykiety przypisanej do dokumentów nie można usunąć."),
      this));
  // "Pomoc" opens the window's help topic, as F1 does; the hint is behind "?"
  btnPomoc = new QPushButton(QStringLiteral("Pomoc"), this);
  btnPomoc->setObjectName(QStringLiteral("btnPomoc"));
  btnPomoc->setAutoDefault(false);
  connect(btnPomoc, &QPushButton::clicked, this, [this] { Help::PokazPomoc(this, kSlowoPomocyEtykiet); });
  dol->addWidget(btnPomoc);
  uklad->addLayout(dol);
}

// The grid is unbound from the listener's dataset before the window's children are torn down.
TFormSEtykiety::~TFormSEtykiety() {
  if (GridEtykiety) GridEtykiety->setDataset(nullptr);
}

void TFormSEtykiety::UstawSluchacza(IFormSEtykietyListener* sluchacz) {
  sluchacz_ = sluchacz;
  // A null listener only clears sluchacz_ and leaves the grid bound as it was.
  if (!sluchacz) return;
  db::Dataset& ds = sluchacz->ZrodloSlownika();
  GridEtykiety->setDataset(&ds);
  GridEtykiety->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 120);
  GridEtykiety->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa etykiety"), 380);
  GridEtykiety->setCellStyle([this](db::Dataset&, const db::Field&, int kolumna, gui::CellStyle& s) {
    UtilRejestru::KolorWybranejBiezacejKomorki(GridEtykiety, kolumna, s.selected, s.background);
  });
  // Deleting a null pointer does nothing, so the first call needs no check.
  delete Nawigator;
  Nawigator = new TNawigator(ds, {TNawigator::Edytuj, TNawigator::Zapisz, TNawigator::Anuluj}, this);
  Nawigator->przycisk(TNawigator::Edytuj)->setToolTip(QStringLiteral("Edytuj etykietę"));
  Nawigator->przycisk(TNawigator::Zapisz)->setToolTip(QStringLiteral("Zatwierdź zmiany"));
  Nawigator->przycisk(TNawigator::Anuluj)->setToolTip(QStringLiteral("Anuluj zmiany"));
  btnOdswiez = new QToolButton(this);
  btnOdswiez->setObjectName(QStringLiteral("btnOdswiez"));
  btnOdswiez->setText(QStringLiteral("Odśwież"));
  btnOdswiez->setToolTip(QStringLiteral("Odśwież dane"));
  // ds is captured by reference, so the listener's dataset must outlive the button.
  connect(btnOdswiez, &QToolButton::clicked, this, [&ds] { gui::runGuarded([&ds] { ds.refresh(); }); });
  // Item 0 of the main layout is the grid and item 1 the bottom row. Inserting at 1 and 2 puts the
  // navigator and refresh after "Usuń" and before the stretch.
  auto* dol = static_cast<QBoxLayout*>(layout()->itemAt(1)->layout());
  dol->insertWidget(1, Nawigator);
  dol->insertWidget(2, btnOdswiez);
}

void TFormSEtykiety::btnUsunClick() {
  // Without a listener there is nothing to delete from, so the click does nothing.
  if (!sluchacz_) return;
  gui::runGuarded([this] {
    db::Dataset& ds = sluchacz_->ZrodloSlownika();
    // The dataset goes back to browse mode before MoznaUsunac is asked, so the answer concerns the
    // stored current row.
    ds.checkBrowseMode();
    if (!sluchacz_->MoznaUsunac()) {
      DlgBox::Komunikat(QStringLiteral("Brak etykiet lub etykieta jest już przypisana do dokumentów w bazie.\r\n"
                                       "Operacja nie może zostać wykonana."),
                        QStringLiteral("Usuń etykietę"), DlgBox::OK, 0, 2);
      return;
    }
    // Only a result of 6 deletes; any other answer leaves the label.
    if (DlgBox::Komunikat(QStringLiteral("Czy na pewno chcesz usunąć bieżącą etykietę?\r\nTa operacja jest "
                                         "nieodwracalna."),
                          QStringLiteral("Usuń etykietę"), DlgBox::Tak | DlgBox::Nie, 3, 1) == 6)
      sluchacz_->UsunEtykiete();
  });
}

void TFormSEtykiety::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    Help::PokazPomoc(this, kSlowoPomocyEtykiet);
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TFormSEtykiety::eventFilter(QObject* obj, QEvent* e) {
  // rows go only through "Usuń", with its question
  if (obj == GridEtykiety && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) return true;
    // new labels are typed in the grid: down from the last row opens a new one
    // (keys typed into a cell being edited go to its editor, not here)
    if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier && sluchacz_) {
      db::Dataset& ds = sluchacz_->ZrodloSlownika();
      // Appends only when the dataset is active, not already inserting, and on its last row. For
      // example, with 5 rows only current row 4 qualifies, and a second Down on the new row is
      // passed on.
      if (ds.isActive() && ds.state() != db::DatasetState::Insert && ds.currentRow() == ds.rowCount() - 1) {
        gui::runGuarded([&ds] {
          ds.checkBrowseMode();
          ds.append();
        });
        // Consumed, so the grid does not also move the cursor after the append.
        return true;
      }
    }
  }
  return QDialog::eventFilter(obj, e);
}

// The data module's listener is cleared before the window gets this object. The window's
// UstawSluchacza then binds the grid to the data module's dataset through ZrodloSlownika.
TSEtykiety::TSEtykiety(TFormSEtykiety& okno, TDataSEtykiety& dane) : okno_(okno), dane_(dane) {
  dane_.UstawSluchacza(nullptr);
  okno_.UstawSluchacza(this);
}

// Each call is forwarded unchanged to the data module.
db::Dataset& TSEtykiety::ZrodloSlownika() { return dane_.ZrodloSlownika(); }
bool TSEtykiety::MoznaUsunac() { return dane_.MoznaUsunac(); }
void TSEtykiety::UsunEtykiete() { dane_.UsunEtykiete(); }
