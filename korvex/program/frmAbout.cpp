/*
 * Builds the About dialog, which shows the program's version with its date and the database
 * version, and runs it modally. The constructor reads both values once and lays out two labels
 * above a centred OK button that accepts the dialog. PokazOProgramie builds the window while a
 * TKlepsydra exists and runs exec only after that scope has closed.
 */
#include "korvex/program/frmAbout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Klepsydra.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/Sesja.h"

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmAbout"));
  setWindowTitle(QStringLiteral("O programie ..."));
  // value() gives an empty string for a missing element, so the label is built even if the list is
  // short.
  const QStringList wersja = Main::WersjaIDataProgramu();
  lblWersja = new QLabel(QStringLiteral("wersja: ") + wersja.value(0) + QStringLiteral("  (") + wersja.value(1) +
                             QStringLiteral(")"),
                         this);
  lblWersja->setObjectName(QStringLiteral("lblWersja"));
  lblBaza = new QLabel(QStringLiteral("baza: ") + Sesja().DBVersion, this);
  lblBaza->setObjectName(QStringLiteral("lblBaza"));
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* przycisk = new QHBoxLayout;
  przycisk->addStretch(1);
  przycisk->addWidget(btnOK);
  przycisk->addStretch(1);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblWersja);
  l->addWidget(lblBaza);
  l->addSpacing(8);
  l->addLayout(przycisk);
  setMinimumWidth(280);
}

namespace frmAbout {

void PokazOProgramie() {
  std::unique_ptr<TfmAbout> okno;
  {
    TKlepsydra klepsydra;
    // no parent: the window is centred on the screen
    okno = std::make_unique<TfmAbout>();
  }
  // The unique_ptr deletes the dialog when the routine returns, and also when an exception passes
  // through.
  okno->exec();
}

}  // namespace frmAbout
