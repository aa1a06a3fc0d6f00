/*
 * Binds a line edit to a field through a FieldLink and holds typed text under modified_ until it
 * is written. The first edited keystroke puts the row into edit, and editingFinished, focus loss
 * or the dataset's record update write it through setText. While modified_ is set, showValue
 * leaves the text alone.
 */
#include "platform/gui/DbLineEdit.h"

#include <QKeyEvent>

namespace gui {

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent) {
  link_.onShow = [this] { showValue(); };
  link_.onUpdateRecord = [this] { commit(); };
  connect(this, &QLineEdit::textEdited, this, &DbLineEdit::startEdit);
  connect(this, &QLineEdit::editingFinished, this, &DbLineEdit::commit);
  showValue();
}

void DbLineEdit::setField(db::Dataset* ds, const QString& fieldName) { link_.setField(ds, fieldName); }

void DbLineEdit::showValue() {
  if (modified_) return;  // the user's text stays until it is written or given up
  db::Field* f = link_.field();
  const bool live = f && f->dataset().isActive();
  setText(live ? (hasFocus() ? f->editText() : f->displayText()) : QString());
  setReadOnly(!link_.canModify());
  // Non-string fields, and string fields of size zero, get QLineEdit's default limit.
  setMaxLength(f && f->type() == db::FieldType::String && f->size() > 0 ? f->size() : 32767);
}

void DbLineEdit::startEdit() {
  if (modified_) return;
  modified_ = true;
  // If the row cannot go into edit, the keystroke is undone by showing the field's value again.
  if (!link_.edit()) {
    modified_ = false;
    showValue();
  }
}

void DbLineEdit::commit() {
  if (!modified_) return;
  modified_ = false;
  const QString typed = text();
  link_.write([&](db::Field& f) { f.setText(typed); });
}

void DbLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  showValue();
}

void DbLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  commit();
  showValue();
}

void DbLineEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && modified_) {
    modified_ = false;
    showValue();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace gui
