/*
 * Shows the description (the OPIS field) of the dataset's current row in a modal memo bound to
 * that field. When editing is allowed, "OK" copies the memo text into the field before closing
 * with 1. "Anuluj" closes with 2 and changes nothing. Posting or cancelling the row is left to the
 * caller.
 */
#include "zaangazowanie/documents/DialogOpis.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/gui/DbMemo.h"

// The memo is bound to OPIS of the caller's dataset, and dane_ keeps a reference to it, so the
// dataset must outlive the window. Without edycja the memo is read-only and "OK" writes nothing.
TDialogOpis::TDialogOpis(QWidget* wlasciciel, db::Dataset& dane, bool edycja) : QDialog(wlasciciel), dane_(dane) {
  setWindowTitle(QStringLiteral("Opis"));
  resize(471, 274);
  auto* uklad = new QVBoxLayout(this);
  memo_ = new gui::DbMemo(this);
  memo_->setField(&dane, QStringLiteral("OPIS"));
  if (!edycja) memo_->setReadOnly(true);
  uklad->addWidget(memo_);
  auto* przyciski = new QHBoxLayout();
  przyciski->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  przyciski->addWidget(ok);
  przyciski->addWidget(anuluj);
  uklad->addLayout(przyciski);
  connect(ok, &QPushButton::clicked, this, [this, edycja] {
    // the typed text goes into the row before the window goes away
    if (edycja && dane_.isEditing() && dane_.fieldByName(QStringLiteral("OPIS")).asString() != memo_->toPlainText())
      dane_.fieldByName(QStringLiteral("OPIS")).setValue(memo_->toPlainText());
    done(1);
  });
  connect(anuluj, &QPushButton::clicked, this, [this] { done(2); });
}

namespace DialogOpis {

// The window is parented to whatever window is active, and exec() returns the done() value: 1
// after "OK", 2 after "Anuluj".
int PokazOpis(db::Dataset& dane, bool edycja) {
  TDialogOpis okno(QApplication::activeWindow(), dane, edycja);
  return okno.exec();
}

}  // namespace DialogOpis
