/*
 * A check box bound to a dataset field through link_. It ticks when the field's value equals the
 * checked value, and writes the checked or unchecked value back when the user clicks it.
 */
#include "platform/gui/DbCheckBox.h"

#include "platform/db/FieldType.h"

namespace gui {

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  // The link calls showValue whenever the field's value or state is to be shown again.
  link_.onShow = [this] { showValue(); };
  // clicked fires only for the user's own click, not for setChecked in showValue, so showing a
  // value never writes it back.
  connect(this, &QCheckBox::clicked, this, [this](bool on) {
    link_.write([&](db::Field& f) { f.setValue(on ? checked_ : unchecked_); });
  });
  showValue();
}

void DbCheckBox::setField(db::Dataset* ds, const QString& fieldName) { link_.setField(ds, fieldName); }

void DbCheckBox::setValues(const QVariant& checked, const QVariant& unchecked) {
  checked_ = checked;
  unchecked_ = unchecked;
  showValue();
}

void DbCheckBox::showValue() {
  db::Field* f = link_.field();
  bool on = false;
  if (f && f->dataset().isActive()) {
    bool ok = false;
    const QVariant v = f->value();
    const QVariant c = db::convertValue(f->type(), checked_, &ok);
    // This follows the same rule as a grid check box column: a null or unconvertible value shows
    // unticked.
    on = ok && !v.isNull() && db::compareValues(f->type(), v, c, false) == 0;
  }
  setChecked(on);
  // The box is enabled only while the link allows modifying the field.
  setEnabled(link_.canModify());
}

}  // namespace gui
