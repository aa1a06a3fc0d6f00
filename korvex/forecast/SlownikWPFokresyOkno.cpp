/*
 * Lets the user pick the period of an execution column from the periods held by a TSlownikWPF
 * module, and edit that list on request. The grid works directly on the module's qryOkresy, so
 * moving the cursor here moves it for the module too. OK takes the code of the current row into
 * Wynik, while Anuluj, Zamknij, Esc and the frame's close leave Wynik empty. A pending edit is
 * posted before OK and before leaving edit mode, and cancelled on Anuluj.
 */
#include "korvex/forecast/SlownikWPFokresyOkno.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "korvex/forecast/SlownikWPF.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"

TSlownikWPFokresyOkno::TSlownikWPFokresyOkno(QWidget* owner, const QString& okres, TSlownikWPF& modul)
    : QDialog(owner), Modul(modul) {
  setObjectName(QStringLiteral("SlownikWPFokresyOkno"));
  setWindowTitle(QStringLiteral("Wybierz okres dla kolumny wykonania w WPF:"));
  auto* naglowek = new QLabel(QStringLiteral("OKRESY WPF WYKONANIE"), this);
  QFont f = naglowek->font();
  f.setBold(true);
  naglowek->setFont(f);
  dbgOkresy = new gui::DbGrid(this);
  dbgOkresy->setObjectName(QStringLiteral("dbgOkresy"));
  dbgOkresy->setDataset(&modul.qryOkresy);
  dbgOkresy->addColumn(QStringLiteral("OKRES"), QStringLiteral("OKRES"), 70);
  dbgOkresy->addColumn(QStringLiteral("MIESIAC"), QStringLiteral("MIESIĄC"), 80);
  dbgOkresy->addColumn(QStringLiteral("DZIEN"), QStringLiteral("DZIEŃ"), 70);
  dbgOkresy->addColumn(QStringLiteral("TUTUL"), QStringLiteral("TUTUŁ"), 200);
  dbgOkresy->setReadOnly(true);
  dbgOkresy->titleSort = false;

  auto przycisk = [this](const QString& t, const char* nazwa) {
    auto* b = new QPushButton(t, this);
    b->setObjectName(QLatin1String(nazwa));
    // With autoDefault off on every button, Enter goes to OK, the only default button.
    b->setAutoDefault(false);
    return b;
  };
  btnEdycja = przycisk(QStringLiteral("Edycja"), "btnEdycja");
  btnEdycja->setCheckable(true);
  btnDodaj = przycisk(QStringLiteral("Dodaj"), "btnDodaj");
  btnUsun = przycisk(QStringLiteral("Usuń"), "btnUsun");
  btnOK = przycisk(QStringLiteral(" OK "), "btnOK");
  btnOK->setDefault(true);
  btnAnuluj = przycisk(QStringLiteral("Anuluj"), "btnAnuluj");
  btnZamknij = przycisk(QStringLiteral("Zamknij"), "btnZamknij");
  // Adding and deleting stay off until Edycja is pressed, matching the read-only grid.
  btnDodaj->setEnabled(false);
  btnUsun->setEnabled(false);

  auto* dol = new QHBoxLayout();
  for (QPushButton* b : {btnEdycja, btnDodaj, btnUsun}) dol->addWidget(b);
  dol->addStretch(1);
  for (QPushButton* b : {btnOK, btnAnuluj, btnZamknij}) dol->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addWidget(naglowek);
  l->addWidget(dbgOkresy, 1);
  l->addLayout(dol);
  resize(460, 300);

  connect(btnEdycja, &QPushButton::toggled, this, &TSlownikWPFokresyOkno::btnEdycjaClick);
  // runGuarded reports whether the call succeeded; here its result is not used, so a refused
  // append or delete simply leaves the list as it was.
  connect(btnDodaj, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Modul.qryOkresy.append(); }); });
  connect(btnUsun, &QPushButton::clicked, this, [this] { gui::runGuarded([this] { Modul.qryOkresy.remove(); }); });
  connect(btnOK, &QPushButton::clicked, this, &TSlownikWPFokresyOkno::btnOKClick);
  connect(btnAnuluj, &QPushButton::clicked, this, &TSlownikWPFokresyOkno::btnAnulujClick);
  connect(btnZamknij, &QPushButton::clicked, this, &TSlownikWPFokresyOkno::btnAnulujClick);

  // Puts the cursor on the period passed in, trimmed, so the current choice is the row under the
  // cursor when the window opens.
  modul.qryOkresy.locate(QStringLiteral("OKRES"), okres.trimmed());
}

// Leaving edit mode first has the dataset leave its edit state. If that fails, the button is
// pressed back without sending toggled again, and the grid stays editable with Dodaj and Usuń on.
void TSlownikWPFokresyOkno::btnEdycjaClick(bool wcisniety) {
  if (!wcisniety && !gui::runGuarded([this] { Modul.qryOkresy.checkBrowseMode(); })) {
    const QSignalBlocker b(btnEdycja);
    btnEdycja->setChecked(true);
    return;
  }
  dbgOkresy->setReadOnly(!wcisniety);
  btnDodaj->setEnabled(wcisniety);
  btnUsun->setEnabled(wcisniety);
}

void TSlownikWPFokresyOkno::btnOKClick() {
  if (!gui::runGuarded([this] { Modul.qryOkresy.checkBrowseMode(); })) return;
  // An empty list gives nothing to choose, so the dialog stays open.
  if (Modul.qryOkresy.isEmpty()) return;
  wynik_ = Modul.qryOkresy.fieldByName(QStringLiteral("OKRES")).asString().trimmed();
  // konczy_ tells closeEvent that the window ends through a button, so it does not check the
  // dataset a second time.
  konczy_ = true;
  accept();
}

void TSlownikWPFokresyOkno::btnAnulujClick() {
  gui::runGuarded([this] { Modul.qryOkresy.cancel(); });
  // Cleared so that an earlier choice is never returned after a cancel.
  wynik_.clear();
  konczy_ = true;
  QDialog::reject();
}

// Esc and every other reject take the Anuluj path, so a pending edit is cancelled there too.
void TSlownikWPFokresyOkno::reject() { btnAnulujClick(); }

void TSlownikWPFokresyOkno::closeEvent(QCloseEvent* e) {
  // closed by the frame: a pending edit is saved, and nothing is chosen
  if (!konczy_ && !gui::runGuarded([this] { Modul.qryOkresy.checkBrowseMode(); })) {
    // Ignoring the event keeps the window open with the edit still pending.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}
