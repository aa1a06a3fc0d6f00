/*
 * A modal dictionary window for decision makers. A read-only grid and a set of field editors are
 * all bound to the shared query dtmSlwB()->qryDecyd. While the window exists it registers three
 * callbacks in dmSlwB::Okna(): moving focus to the code field and supplying the default start and
 * end dates. Its destructor clears them again. FormShow sets the default dates and enables editing
 * only for users with the S_Dec right. Changing a date while a row is being edited makes that date
 * the next default.
 */
#include "korvex/dictionaries/fmDecydenci.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwBOkna.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/RichEdytor.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"

using OknaSlownikow::Edytor;
using OknaSlownikow::TOknoSlownika;


namespace {

// Builds a formatted-text editor bound to one field. The object name given here should start with
// "ed" so that fokusKodu treats the widget as one of the form's editors.
QWidget* edytorFormatowany(const char* nazwa, db::Dataset* ds, const QString& pole, QWidget* rodzic) {
  auto* w = new TRichEdytor(rodzic);
  w->SetDataSource(ds);
  w->SetDataField(pole);
  w->setObjectName(QLatin1String(nazwa));
  return w;
}

}  // namespace

TfrmDecydenci::TfrmDecydenci(QWidget* parent) : TOknoSlownika(parent) {
  setObjectName(QStringLiteral("frmDecydenci"));
  setWindowTitle(QStringLiteral("Słownik decydentów"));
  db::SqlQuery* q = &dtmSlwB()->qryDecyd;

  // An in-memory lookup list for TYP_D. Key 0 is the prompt row, and it is the key handed to
  // setNullKey below.
  memTypD.setName(QStringLiteral("memTypD"));
  memTypD.addField(QStringLiteral("TYP_D"), db::FieldType::Integer);
  memTypD.addField(QStringLiteral("NAZWA"), db::FieldType::String, 40);
  memTypD.open();
  memTypD.appendRecord({0, QStringLiteral("--== wybierz ==--")});
  memTypD.appendRecord({1, QStringLiteral("organ stanowiący")});
  memTypD.appendRecord({2, QStringLiteral("organ wykonawczy")});
  memTypD.appendRecord({3, QStringLiteral("kierownik jednostki")});

  grdDecyd = new gui::DbGrid(this);
  grdDecyd->setObjectName(QStringLiteral("grdDecyd"));
  grdDecyd->setDataset(q);
  grdDecyd->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 90);
  grdDecyd->addColumn(QStringLiteral("SKROT"), QStringLiteral("Skrót"), 200);
  grdDecyd->addColumn(QStringLiteral("TYP_U"), QStringLiteral("Rodzaj aktu"), 200);
  // The grid only selects rows; every change goes through the editors on the right.
  grdDecyd->setReadOnly(true);
  grdDecyd->setRowSelect(true);

  edKOD = Edytor<gui::DbLineEdit>("edKOD", q, QStringLiteral("KOD"), this);
  edSKROT = Edytor<gui::DbLineEdit>("edSKROT", q, QStringLiteral("SKROT"), this);
  edTYP_U = Edytor<gui::DbLineEdit>("edTYP_U", q, QStringLiteral("TYP_U"), this);
  edTYP_D = Edytor<gui::DbLookupCombo>("edTYP_D", q, QStringLiteral("TYP_D"), this);
  edTYP_D->setList(&memTypD, QStringLiteral("TYP_D"), QStringLiteral("NAZWA"));
  edTYP_D->setNullKey(0);
  edDataOd = Edytor<gui::DbDateEdit>("edDataOd", q, QStringLiteral("DATA_OD"), this);
  edDataDo = Edytor<gui::DbDateEdit>("edDataDo", q, QStringLiteral("DATA_DO"), this);
  edNAZWA = edytorFormatowany("edNAZWA", q, QStringLiteral("NAZWA"), this);
  edUPOWAZNIENIE = edytorFormatowany("edUPOWAZNIENIE", q, QStringLiteral("UPOWAZNIENIE"), this);
  edUWAGI = edytorFormatowany("edUWAGI", q, QStringLiteral("UWAGI"), this);

  auto* pola = new QFormLayout;
  pola->addRow(QStringLiteral("Kod"), edKOD);
  pola->addRow(QStringLiteral("Skrót"), edSKROT);
  pola->addRow(QStringLiteral("Rodzaj aktu"), edTYP_U);
  pola->addRow(QStringLiteral("Rodzaj decydenta"), edTYP_D);
  auto* wpis = new QGroupBox(QStringLiteral("Wpis obowiązuje"), this);
  auto* lw = new QHBoxLayout(wpis);
  lw->addWidget(new QLabel(QStringLiteral("od"), wpis));
  lw->addWidget(edDataOd);
  lw->addWidget(new QLabel(QStringLiteral("do"), wpis));
  lw->addWidget(edDataDo);
  lw->addStretch(1);
  pola->addRow(wpis);
  pola->addRow(QStringLiteral("Pełna nazwa"), edNAZWA);
  pola->addRow(QStringLiteral("Upoważnienie"), edUPOWAZNIENIE);
  pola->addRow(QStringLiteral("Uwagi"), edUWAGI);

  nawDecyd = new OknaSlownikow::TNawigatory(*q, QStringLiteral("nawDecyd"), this);
  btnClose = OknaSlownikow::Przycisk(QStringLiteral("Zamknij"), "btnClose", this);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

  auto* srodek = new QHBoxLayout;
  srodek->addWidget(grdDecyd, 2);
  srodek->addLayout(pola, 3);
  auto* dol = new QHBoxLayout;
  dol->addWidget(nawDecyd, 1);
  dol->addWidget(btnClose);
  auto* l = new QVBoxLayout(this);
  l->addLayout(srodek, 1);
  l->addLayout(dol);
  resize(900, 520);

  // Each date change is passed on, but domyslnaData only keeps it when a row is being edited.
  connect(edDataOd, &QDateEdit::dateChanged, this, [this] { edDataOdChange(); });
  connect(edDataDo, &QDateEdit::dateChanged, this, [this] { edDataDoChange(); });

  // The lambdas capture this, so the destructor must reset them before the window is gone.
  dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  o.DecydFokusKodu = [this](bool przyEdycji) { fokusKodu(przyEdycji); };
  o.DecydDomyslnaOd = [this] { return DataOd; };
  o.DecydDomyslnaDo = [this] { return DataDo; };
}

// Clearing the callbacks stops the dictionary module from calling into a destroyed window.
TfrmDecydenci::~TfrmDecydenci() {
  dmSlwB::TOknaSlownikow& o = dmSlwB::Okna();
  o.DecydFokusKodu = nullptr;
  o.DecydDomyslnaOd = nullptr;
  o.DecydDomyslnaDo = nullptr;
}

void TfrmDecydenci::FormShow() {
  bool ok = false;
  // When there is no dtmMain, or the trimmed year is empty, non-numeric or not above zero, ok
  // stays false or rok is not positive. In that case the year of the system clock becomes the
  // start of DataOd.
  const int rok = dtmMain() ? dtmMain()->RokBiezacy().trimmed().toInt(&ok) : 0;
  DataOd = QDate(ok && rok > 0 ? rok : QDate::currentDate().year(), 1, 1);
  // The default end date is a constant and does not depend on the budget year.
  DataDo = QDate(2080, 12, 31);
  // without the right to write the dictionary nothing of it can be changed here
  const bool prawo = OknaSlownikow::PelnyDostep(QStringLiteral("S_Dec"));
  // The navigator's Edycja part is switched together with the editors, so without the right no row
  // can be inserted or edited either.
  for (QWidget* w : {static_cast<QWidget*>(edKOD), static_cast<QWidget*>(edSKROT), static_cast<QWidget*>(edTYP_U),
                     static_cast<QWidget*>(edTYP_D), static_cast<QWidget*>(edDataOd), static_cast<QWidget*>(edDataDo),
                     edNAZWA, edUPOWAZNIENIE, edUWAGI, nawDecyd->Edycja})
    w->setEnabled(prawo);
}

// When the call comes during editing, focus moves only if this window is active and focus is not
// already on a widget named "ed…". Without that guard the cursor would be pulled back to KOD while
// the user types in another field. Outside editing, KOD always gets the focus.
void TfrmDecydenci::fokusKodu(bool przyEdycji) {
  if (przyEdycji) {
    if (!isActiveWindow()) return;
    const QWidget* f = QApplication::focusWidget();
    if (f && f->objectName().startsWith(QLatin1String("ed"))) return;
  }
  edKOD->setFocus();
}

namespace {
// The date the user set in an entry being edited becomes the next default.
void domyslnaData(gui::DbDateEdit* ed, QDate& domyslna) {
  // Skipping non-edit states keeps dates shown while scrolling through rows from replacing the
  // defaults; a null date never becomes a default.
  const db::Field* f = ed->field();
  if (!f || !f->dataset().isEditing() || f->isNull()) return;
  domyslna = f->asDate();
}
}  // namespace

void TfrmDecydenci::edDataOdChange() { domyslnaData(edDataOd, DataOd); }
void TfrmDecydenci::edDataDoChange() { domyslnaData(edDataDo, DataDo); }

bool TfrmDecydenci::Zamknij() {
  // Whether the window may close is decided by what runGuarded returns for the query's
  // checkBrowseMode call.
  return gui::runGuarded([] { dtmSlwB()->qryDecyd.checkBrowseMode(); });
}

namespace fmDecydenci {

void PokazSlownikDecydentow() {
  // The hourglass lives only for the inner block, so it covers building the window but not the
  // modal exec. The unique_ptr destroys the window on return, which unregisters its callbacks.
  std::unique_ptr<TfrmDecydenci> okno;
  {
    TKlepsydra klepsydra;
    if (!dtmSlwB()) return;  // the dispatcher's hold failed and has been reported
    okno = std::make_unique<TfrmDecydenci>(MainForm());
  }
  okno->exec();
}

}  // namespace fmDecydenci
