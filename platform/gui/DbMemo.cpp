/*
 * Binds a plain-text editor to a field through a FieldLink. The first change after a shown value
 * puts the row into edit and sets modified_; focus loss or the dataset's record update then writes
 * the whole text with setText.
 */
#include "platform/gui/DbMemo.h"

namespace gui {

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent) {
  link_.onShow = [this] { showValue(); };
  link_.onUpdateRecord = [this] { commit(); };
  // showing_ skips the textChanged signal that setPlainText itself emits.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (showing_ || modified_) return;
    modified_ = true;
    if (!link_.edit()) {
      modified_ = false;
      showValue();
    }
  });
  showValue();
}

void DbMemo::setField(db::Dataset* ds, const QString& fieldName) { link_.setField(ds, fieldName); }

void DbMemo::showValue() {
  if (modified_) return;
  showing_ = true;
  db::Field* f = link_.field();
  const QString text = f && f->dataset().isActive() ? f->asString() : QString();
  // Unchanged text is not set again, which keeps the cursor where it is.
  if (toPlainText() != text) setPlainText(text);
  setReadOnly(!link_.canModify());
  showing_ = false;
}

void DbMemo::commit() {
  if (!modified_) return;
  modified_ = false;
  const QString typed = toPlainText();
  link_.write([&](db::Field& f) { f.setText(typed); });
}

void DbMemo::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  commit();
}

}  // namespace gui
