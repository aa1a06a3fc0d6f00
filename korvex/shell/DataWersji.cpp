#include "korvex/shell/DataWersji.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "korvex/shell/Main.h"

namespace {
std::unique_ptr<TfrmDataWersji> gOkno;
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
    if (!gOkno) gOkno = std::make_unique<TfrmDataWersji>(MainForm());
    gOkno->edData->setDate(proponowana);
    if (gOkno->exec() == QDialog::Accepted) return 1;
  } catch (...) {
  }
  gOkno.reset();
  return 2;
}

QDate DataWersji() { return gOkno ? gOkno->edData->date() : QDate(); }

void ZwolnijDateWersji() { gOkno.reset(); }

TfrmDataWersji* frmDataWersji() { return gOkno.get(); }

}  // namespace fmDataWersji
