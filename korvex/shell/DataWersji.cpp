/*
 * Builds the dialog that asks from which day a new entry is valid, and keeps one instance of it in
 * a file-local pointer. PokazDateWersji creates the dialog when needed and runs it; after OK the
 * dialog stays, so DataWersji can read the chosen date. Cancel, an error or ZwolnijDateWersji free
 * it.
 */
#include "korvex/shell/DataWersji.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "korvex/shell/Main.h"

namespace {
// The single dialog instance; null before the first show and after it is freed.
std::unique_ptr<TfrmDataWersji> gOknoDaty;
}

TfrmDataWersji::TfrmDataWersji(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDataWersji"));
  setWindowTitle(QStringLiteral("Data obowiązywania wpisu"));
  auto* uklad = new QVBoxLayout(this);
  lblOpis = new QLabel(QStringLiteral("Wybierz datę, od której będzie obowiązywał\r\nnowy wpis. Poprzedni wpis otrzyma "
                                      "datę zamknięcia \r\no jeden dzień wcześniejszą"),
                       this);
  uklad->addWidget(lblOpis);
  uklad->addWidget(new QLabel(QStringLiteral("Data początku obowiązywania nowego wpisu"), this));
  edData = new QDateEdit(this);
  edData->setCalendarPopup(true);
  edData->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  uklad->addWidget(edData);
  auto* przyciski = new QHBoxLayout;
  przyciski->addStretch();
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  btnOK->setDefault(true);
  przyciski->addWidget(btnOK);
  przyciski->addWidget(btnAnuluj);
  uklad->addLayout(przyciski);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

namespace fmDataWersji {

int PokazDateWersji(const QDate& proponowana) {
  try {
    // The main window is the parent; when MainForm() is null the dialog has no parent.
    if (!gOknoDaty) gOknoDaty = std::make_unique<TfrmDataWersji>(MainForm());
    gOknoDaty->edData->setDate(proponowana);
    // Only OK keeps the dialog alive, so its date stays readable through DataWersji.
    if (gOknoDaty->exec() == QDialog::Accepted) return 1;
  } catch (...) {
  }
  // Reached on cancel and on any exception, both of which report 2.
  gOknoDaty.reset();
  return 2;
}

// The date is read only while the dialog exists; otherwise it is invalid.
QDate DataWersji() { return gOknoDaty ? gOknoDaty->edData->date() : QDate(); }

void ZwolnijDateWersji() { gOknoDaty.reset(); }

TfrmDataWersji* frmDataWersji() { return gOknoDaty.get(); }

}  // namespace fmDataWersji
