/*
 * Binds a date editor to a field through a FieldLink. showValue copies the field's date in, the
 * dateChanged handler writes the user's date back, and the minimum date stands for a null field.
 */
#include "platform/gui/DbDateEdit.h"

namespace gui {

DbDateEdit::DbDateEdit(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  setMinimumDate(QDate(1899, 12, 30));
  setSpecialValueText(QStringLiteral(" "));
  setCalendarPopup(true);
  link_.onShow = [this] { showValue(); };
  connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
    if (showing_) return;
    // Picking the minimum date writes null, which matches how showValue shows an empty field.
    link_.write([&](db::Field& f) { f.setValue(d == minimumDate() ? QVariant() : QVariant(d)); });
  });
  showValue();
}

void DbDateEdit::setField(db::Dataset* ds, const QString& fieldName) { link_.setField(ds, fieldName); }

void DbDateEdit::showValue() {
  showing_ = true;
  db::Field* f = link_.field();
  const QDate d = f && f->dataset().isActive() ? f->asDate() : QDate();
  setDate(d.isValid() ? d : minimumDate());
  setReadOnly(!link_.canModify());
  showing_ = false;
}

}  // namespace gui
