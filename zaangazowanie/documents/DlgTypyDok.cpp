/*
 * Shows the document type names from SDokumenty::PobierzTypyDokumentow in a list and returns the
 * row the user picks. Double-clicking a row or pressing OK ends the dialog with result 1, and
 * WybierzTyp turns that into the selected index; Anuluj or closing the window gives -1.
 */
#include "zaangazowanie/documents/DlgTypyDok.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "zaangazowanie/dictionaries/SDokumenty.h"

TDialogTypyDok::TDialogTypyDok(QWidget* wlasciciel, const QStringList& typy) : QDialog(wlasciciel) {
  setWindowTitle(QStringLiteral("Wybierz typ dokumentów"));
  resize(320, 360);
  auto* uklad = new QVBoxLayout(this);
  ListTypyDok = new QListWidget(this);
  ListTypyDok->setObjectName(QStringLiteral("ListTypyDok"));
  ListTypyDok->addItems(typy);
  // Selecting the first row up front means OK always returns a real index, never -1 for "no
  // selection".
  if (!typy.isEmpty()) ListTypyDok->setCurrentRow(0);
  uklad->addWidget(ListTypyDok);
  auto* przyciski = new QHBoxLayout();
  przyciski->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  // With an empty list OK is disabled and there is no row to double-click, so the dialog can only
  // be cancelled.
  ok->setEnabled(!typy.isEmpty());
  auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  przyciski->addWidget(ok);
  przyciski->addWidget(anuluj);
  uklad->addLayout(przyciski);
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(anuluj, &QPushButton::clicked, this, [this] { done(2); });
  connect(ListTypyDok, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
}

namespace DlgTypyDok {

int WybierzTyp(db::Connection& polaczenie) {
  QStringList typy;
  SDokumenty::PobierzTypyDokumentow(polaczenie, typy);
  TDialogTypyDok okno(QApplication::activeWindow(), typy);
  // Anuluj ends with 2 and closing the window with 0; both give -1.
  if (okno.exec() != 1) return -1;
  return okno.ListTypyDok->currentRow();
}

}  // namespace DlgTypyDok
