/*
 * Shows a modal task picker over kx_zadania. The constructor opens a read-only query, optionally
 * leaving one task ID out, and binds a name field, a code and name grid and a read-only
 * description to it, so moving in the grid updates both views. OK or a double click accepts, and
 * Wybrane then reads the ID of the current row. WybierzZadanie builds the dialog under an
 * hourglass, drops the hourglass before the modal loop, and returns the chosen ID or -1.
 */
#include "korvex/dictionaries/fmStdT.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <optional>

#include "common/Klepsydra.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"

TfrmStdT::TfrmStdT(int pomin, QWidget* parent) : QDialog(parent), qryZadania(GlownyModulDanych().DB) {
  setObjectName(QStringLiteral("frmStdT"));
  setWindowTitle(QStringLiteral("Wybierz zadanie"));
  resize(720, 520);
  qryZadania.setName(QStringLiteral("qryZadania"));
  QString sql = QStringLiteral("Select ID_ZADANIA as ID, NAZWA, KOD_Z as KOD,OPIS from kx_zadania ");
  // The WHERE clause and its parameter are added under the same test, so pomin of 0 or less lists
  // every row; the two conditions must stay in step or the query gets an unbound or unused
  // parameter.
  if (pomin > 0) sql += QStringLiteral("\nWHERE ID_ZADANIA<>:POMIN");
  qryZadania.setSql(sql);
  if (pomin > 0) qryZadania.setParam(QStringLiteral("POMIN"), pomin);
  qryZadania.open();

  auto* u = new QVBoxLayout(this);
  edNazwa = new gui::DbLineEdit(this);
  edNazwa->setObjectName(QStringLiteral("edNazwa"));
  edNazwa->setReadOnly(true);
  edNazwa->setField(&qryZadania, QStringLiteral("NAZWA"));
  u->addWidget(edNazwa);
  auto* dzielnik = new QSplitter(Qt::Vertical, this);
  RxDBGrid1 = new gui::DbGrid(dzielnik);
  RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
  RxDBGrid1->setDataset(&qryZadania);
  RxDBGrid1->addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"), 120);
  RxDBGrid1->addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 520);
  RxDBGrid1->setReadOnly(true);
  edOpis = new TRichEdytor(dzielnik);
  edOpis->setObjectName(QStringLiteral("edOpis"));
  edOpis->SetDataSource(&qryZadania);
  edOpis->SetDataField(QStringLiteral("OPIS"));
  edOpis->Tresc->UstawTylkoDoOdczytu(true);
  edOpis->PnlEdytor->hide();
  u->addWidget(dzielnik, 1);
  auto* przyciski = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  przyciski->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  przyciski->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
  u->addWidget(przyciski);
  connect(przyciski, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(RxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { RxDBGrid1DblClick(); });
}

// The widgets are children of the dialog and live on until the QDialog base is destroyed, after
// the member query; detaching them here keeps them from pointing at a destroyed query.
TfrmStdT::~TfrmStdT() {
  RxDBGrid1->setDataset(nullptr);
  edNazwa->setField(nullptr, QString());
  edOpis->SetDataSource(nullptr);
}

int TfrmStdT::Wybrane() const {
  // A closed query or an empty result both give -1, the same value as a cancelled dialog.
  if (!qryZadania.isActive() || qryZadania.currentRow() < 0) return -1;
  return qryZadania.fieldByName(QStringLiteral("ID")).asInteger();
}

void TfrmStdT::RxDBGrid1DblClick() { accept(); }

namespace fmStdT {

int WybierzZadanie(int pomin) {
  // Held in an optional so the busy cursor can be dropped before exec; otherwise it would stay on
  // for the whole time the dialog waits for the user.
  std::optional<TKlepsydra> klepsydra(std::in_place);
  TfrmStdT okno(pomin, Sesja().Okno ? Sesja().Okno->OknoRodzica() : nullptr);
  klepsydra.reset();
  return okno.exec() == QDialog::Accepted ? okno.Wybrane() : -1;
}

}  // namespace fmStdT
